/*
 * Opens, places, feeds and closes the oscilloscope windows that float over the note canvas.
 * Opening fills a window's callbacks first, because the code then asks the window for its focused
 * note through them, and only afterwards shows it, raises the scope tap and starts its timer. The
 * windows' own close requests go through a posted message to the close routine, which lowers the
 * tap with the last window. The list of windows owns them, while the canvas holds them as
 * children, so teardown stops the timer and detaches a window before deleting it.
 */
#include "ui/roll/playback/RollVisualisers.h"

#include "engine/settings/AppSettings.h"
#include "processor/plugin/shell/ProcessorSharedState.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/ScopeCapture.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/media/scope/Oscilloscope.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollScopeFeeds.h"
#include "ui/roll/stamp/RollChordPlacement.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Equal temperament around A at 440 Hz: pitch 69 gives 440, 81 gives 880 and 57 gives 220.
float rollVisualiserHz (int pitch) { return (float) (440.0 * std::pow (2.0, (pitch - 69) / 12.0)); }

/** The whole timeline's notes as a window last flattened them, and when. */
struct RollVisualiserTimeline
{
    std::vector<NoteData> notes;
    // Negative means nothing has been flattened yet, which forces a build on the first request.
    double builtMs = -1.0;
};

/** The timeline as the visualiser's note source: while "vizAllNotes" is on and the processor plays its timeline,
    the flattened notes (made again at most every 500 ms, so that edits reach the view) with the play position.
*/
std::function<bool (RollScopeFeeds::NoteSource&)> rollVisualiserTimelineSource (processor::EditorSide* side)
{
    if (side == nullptr)
        return {};

    // Shared ownership lets copies of the returned function use one cache, which lives as long as
    // the last copy. Each call to this function makes a separate cache.
    auto cache = std::make_shared<RollVisualiserTimeline>();
    return [side, cache] (RollScopeFeeds::NoteSource& out)
    {
        auto& transport = side->getTransport();

        // On false, out is left untouched.
        if (! transport.getArrangementPlayback().arrangementPlaybackActive.load()
            || ! getAppSettings().getBool ("vizAllNotes"))
            return false;

        const double now = juce::Time::getMillisecondCounterHiRes();

        // The last test rebuilds if the clock reads earlier than the stored time; otherwise the
        // old notes would stay until the clock caught up.
        if (cache->builtMs < 0.0 || now - cache->builtMs > 500.0 || now < cache->builtMs)
        {
            cache->notes = side->getDocument().getNotesForExport();
            cache->builtMs = now;
        }

        // Points into the cache, so it stays valid only while the source function lives, and its
        // contents change at the next rebuild.
        out.notes = &cache->notes;
        out.beat = transport.getVelmoraPlayHead().ppqPosition.load();
        out.playing = true;
        return true;
    };
}
} // namespace

RollVisualisers::RollVisualisers (const RollContext& context, juce::Component& canvasComponent,
                                  RollChordPlacement& chordPlacementToUse,
                                  std::function<processor::EditorSide*()> processorOfRoll)
    : ctx (context)
    , parent (canvasComponent)
    , chordPlacement (chordPlacementToUse)
    , processorOf (std::move (processorOfRoll))
{
}

RollVisualisers::~RollVisualisers()
{
    // Timers stop first, so no tick can reach the visualisers' members while they are being
    // destroyed.
    for (auto& w : oscilloscopeWindows)
        w->stopTimer();

    if (! oscilloscopeWindows.empty() && tapOwner != nullptr)
        tapOwner->getScopeCapture().scopeTap.store (false, std::memory_order_relaxed);
}

Oscilloscope* RollVisualisers::getWindow (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, (int) oscilloscopeWindows.size())
               ? oscilloscopeWindows[(size_t) index].get()
               : nullptr;
}

juce::Rectangle<int> RollVisualisers::boundsFor (juce::Rectangle<float> area, float s, int n)
{
    // With s = 1, an area 1000 wide at x = 0, y = 0 and n = 2, the width is min (960, 420) = 420,
    // x is 500 + 52 - 210 = 342 and y is 30 + 52 = 82. An area 400 wide narrows the window to 360.
    const int width = std::min ((int) area.getWidth() - (int) (40.0f * s), (int) (420.0f * s));
    const int height = (int) (220.0f * s);
    const int step = (int) (26.0f * s);
    const int x = (int) (area.getX() + area.getWidth() * 0.5f) + step * n - width / 2;
    const int y = (int) area.getY() + (int) (30.0f * s) + step * n;
    return { x, y, width, height };
}

void RollVisualisers::fillCallbacks (Oscilloscope& window)
{
    // The timeline source is bound to the processor found now, whereas the sounding pitches ask
    // for the processor again on each call. That lambda checks the canvas before touching self,
    // which is a plain pointer.
    auto feeds = RollScopeFeeds::makeCallbacks (
        ctx, parent, [chord = &chordPlacement] { return chord->getStampChordPitches(); },
        rollVisualiserTimelineSource (processorOf()),
        [safeParent = juce::Component::SafePointer<juce::Component> (&parent), self = this]
        {
            auto* processor = safeParent != nullptr ? self->processorOf() : nullptr;
            return processor != nullptr ? processor->getDisplayValues().soundingPitches() : std::vector<double> {};
        });
    window.getNoteFrequency = std::move (feeds.noteFrequency);
    window.getFocusedNote = std::move (feeds.focusNote);
    window.getBeatPosition = std::move (feeds.currentBeat);
    window.getChordPitches = std::move (feeds.targetPitches);
    window.getNoteLevel = std::move (feeds.level);
    window.getGrooveHits = std::move (feeds.grooveHits);

    // The visualisers live as long as the canvas that holds the windows
    juce::Component::SafePointer<juce::Component> safeParent (&parent);
    window.onCloseRequest = [safeParent, self = this, raw = &window]
    {
        // Only posts: deleting the window here would destroy the function object that is still
        // running.
        if (safeParent != nullptr)
            self->postClose (raw);
    };
}

Oscilloscope* RollVisualisers::showOscilloscope()
{
    auto* processor = processorOf();

    if (processor == nullptr || (int) oscilloscopeWindows.size() >= maxWindows)
        return nullptr;

    // Remembered before the tap is raised, since setTap acts on this pointer, and kept so that
    // closing reaches the same processor without asking for it again.
    tapOwner = processor;
    auto window = std::make_unique<Oscilloscope> (*processor);
    fillCallbacks (*window);
    const float s = 1.0f; // logical: the editor's transform scales the roll
    // The new window is not in the list yet, so the first one gets offset 0, the second one step,
    // and so on.
    window->setBounds (boundsFor (ctx.viewport.getNoteArea(), s, (int) oscilloscopeWindows.size()));

    // Needs the callbacks filled above. A negative id means no note; a valid id with a negative
    // pitch is learned without locking a frequency.
    const auto [id, pitch] = window->getFocusedNote();

    if (id >= 0)
    {
        window->learnedNoteId = id;

        if (pitch >= 0)
        {
            window->learnedNoteNumber = pitch;
            window->setLockedFrequency (rollVisualiserHz (pitch));
        }
    }

    window->setVisible (true);
    // Adding a child this way does not change its visibility, hence the call before it; -1 puts it
    // in front of its siblings.
    parent.addChildComponent (*window, -1);
    setTap (true);
    window->startTimer (Oscilloscope::timerIntervalMs);
    window->toFront (false);
    // Taken before the move, which leaves window empty.
    auto* raw = window.get();
    oscilloscopeWindows.push_back (std::move (window));
    parent.repaint();
    return raw;
}

Oscilloscope* RollVisualisers::openForSelection()
{
    auto* window = showOscilloscope();

    if (window == nullptr)
        return nullptr;

    const auto& selection = ctx.selection;

    if (selection.hasNotes())
    {
        // The first id in the set's own iteration order. Its note replaces whatever
        // showOscilloscope learned from the focused note; if the document has no note with this
        // id, that earlier choice stays.
        const int id = *selection.getNoteIds().begin();

        for (const auto& n : ctx.document.notes)
            if (n.id == id)
            {
                window->learnedNoteId = id;
                window->learnedNoteNumber = n.pitch;
                window->setLockedFrequency (rollVisualiserHz (n.pitch));
                break;
            }
    }

    return window;
}

void RollVisualisers::postClose (Oscilloscope* window)
{
    // The window is held by a safe pointer too: a message for a window already gone can not close another that
    // was made at the same address since
    juce::Component::SafePointer<juce::Component> safeParent (&parent);
    juce::Component::SafePointer<Oscilloscope> safeWindow (window);
    juce::MessageManager::callAsync (
        [safeParent, safeWindow, self = this]
        {
            if (safeParent != nullptr && safeWindow != nullptr)
                self->close (safeWindow.getComponent());
        });
}

void RollVisualisers::close (Oscilloscope* window)
{
    // Compares addresses only and never reads through window, so a pointer that is no longer in
    // the list, or null, ends in the early return.
    const auto found = std::find_if (oscilloscopeWindows.begin(), oscilloscopeWindows.end(),
                                     [window] (const auto& w) { return w.get() == window; });

    if (found == oscilloscopeWindows.end())
        return;

    // Ownership leaves the list before the teardown, so the window stays alive until reset while
    // the list already counts without it.
    auto owned = std::move (*found);
    oscilloscopeWindows.erase (found);
    owned->stopTimer();
    owned->setVisible (false);
    parent.removeChildComponent (owned.get());
    owned.reset();

    if (oscilloscopeWindows.empty())
        setTap (false);

    parent.repaint();
}

void RollVisualisers::closeAllOscilloscopes()
{
    // The list is emptied before the teardown, so getNumOpen reports 0 throughout. The clear makes
    // that certain, as a moved-from vector's contents are unspecified.
    auto closing = std::move (oscilloscopeWindows);
    oscilloscopeWindows.clear();

    for (auto& w : closing)
    {
        w->stopTimer();
        w->setVisible (false);
        parent.removeChildComponent (w.get());
    }

    closing.clear();
    setTap (false);
    parent.repaint();
}

// Does nothing until a first window has set tapOwner, so closing everything with none ever opened
// is harmless. The relaxed store carries just the flag and orders no other data.
void RollVisualisers::setTap (bool on)
{
    if (tapOwner != nullptr)
        tapOwner->getScopeCapture().scopeTap.store (on, std::memory_order_relaxed);
}

} // namespace velmora::ui
