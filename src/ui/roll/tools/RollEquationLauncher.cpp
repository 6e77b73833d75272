/*
 * Runs the Equation window for the roll, from its start values to the notes it places. Each
 * settings change leads to updateEquationPreview, which turns the settings into notes and hands
 * them to the window, the host's playback preview and the canvas. Placing computes that preview
 * once more, adds it to the store and then closes the window. The window lives in a slot of the
 * shared tool windows, and that slot decides whether the launcher counts as open and whether a
 * late callback still has an effect. Closing, by Cancel as well, saves the settings for the next
 * opening.
 */
#include "ui/roll/tools/RollEquationLauncher.h"

#include "engine/settings/AppSettings.h"
#include "engine/tuning/NoteNames.h"
#include "model/notes/text/PitchText.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollPitchLabels.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/tools/RollSetPitch.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tools/EquationDialog.h"
#include "ui/tools/EquationText.h"
#include "ui/widgets/AppSettingsDesktop.h"

#include <cmath>
#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// An empty list with static lifetime, so getPreviewNotes can return a reference while no window is
// open.
const std::vector<NoteData> noPreview;

/** The statement a status line names: the first line, without a leading "y =" (the message puts its own). */
juce::String placedExpressionText (const juce::String& text)
{
    // For "y = 2*x" the result is "2*x". A line such as "k = 3" is kept whole because its left
    // side is not y, and a bare "y =" is kept too, since nothing would remain of it.
    auto line = text.upToFirstOccurrenceOf ("\n", false, false).trim();
    const auto withoutY = line.fromFirstOccurrenceOf ("=", false, false).trim();

    if (line.upToFirstOccurrenceOf ("=", false, false).trim().equalsIgnoreCase ("y") && withoutY.isNotEmpty())
        return withoutY;

    return line;
}
} // namespace

RollEquationLauncher::RollEquationLauncher (const RollContext& context, RollToolWindows& windows,
                                            juce::Component& canvasComponent)
    : ctx (context)
    , toolWindows (windows)
    , canvas (canvasComponent)
{
}

RollEquationLauncher::~RollEquationLauncher() = default;

bool RollEquationLauncher::isOpen() const noexcept { return toolWindows.equationDialog != nullptr; }

const std::vector<NoteData>& RollEquationLauncher::getPreviewNotes() const noexcept
{
    return isOpen() ? equationPreviewNotes : noPreview;
}

//==============================================================================
EquationGen::Settings RollEquationLauncher::getEquationStartSettings() const
{
    auto settings = equationSettings;
    const double beatsPerBar = ctx.snapping.getBeatsPerBar();

    // A loop wins over the playhead and over the remembered start and length: a loop from beat 8
    // to 16 gives start 8 and length 8. The margin keeps a loop of practically no length from
    // giving an empty range.
    if (ctx.playback.isLoopOn() && ctx.playback.getLoopEnd() > ctx.playback.getLoopStart() + 1e-6)
    {
        settings.startBeat = ctx.playback.getLoopStart();
        settings.lengthBeats = ctx.playback.getLoopEnd() - ctx.playback.getLoopStart();
    }
    else
    {
        // Without a loop only the start follows the playhead, held at 0 or later; a remembered
        // length and centre stay as they were.
        settings.startBeat = juce::jmax (0.0, ctx.snapBeat (ctx.playback.getPlayheadBeat(), false));

        if (equationSettingsRemembered)
            return settings;

        // Four bars on the first opening, which is 16 beats at 4 beats per bar.
        settings.lengthBeats = beatsPerBar * 4.0;
    }

    if (! equationSettingsRemembered)
    {
        const auto area = ctx.viewport.getNoteArea();
        // The pitch at the middle of the visible note area, so that the first curve appears in
        // view. The limits keep the centre at least an octave away from both ends of the 0 to 127
        // range.
        settings.centre =
            (double) juce::jlimit (12, 115, ctx.viewport.yToNoteNumber (area.getY() + area.getHeight() * 0.5f));
    }

    return settings;
}

juce::String RollEquationLauncher::formatEquationPitch (double pitch) const
{
    // NaN and infinity have no name and no meaningful integer conversion, so they give an empty
    // text.
    if (! std::isfinite (pitch))
        return {};

    // On an equal-division grid the step's name with the cents off it, as Set Pitch and the note labels write it
    if (ctx.keyScale.usesEdoGrid())
        return formatPitchLabel (ctx.keyScale, pitch);

    return ctx.keyScale.noteName (juce::jlimit (0, 127, (int) std::lround (pitch)));
}

// A grid step of 128 or more gives -1 straight away and is not tried again as a note name; only a
// text that is no step name reaches the second reading.
double RollEquationLauncher::parseEquationPitch (const juce::String& text) const
{
    // A step name of the equal-division grid first ("E#4" is a grid step there, not F4)
    if (const double step = RollSetPitch::parseEdoPitchName (ctx.keyScale, text.trim()); step >= 0.0)
        return step < 128.0 ? step : -1.0;

    // Note names in the user's octave numbering
    return parseNumberText (text, engine::effectiveMiddleCOctave());
}

double RollEquationLauncher::snapEquationPitch (double pitch) const
{
    if (ctx.keyScale.usesEdoGrid())
        return ctx.keyScale.snapPitchToEdo (pitch);

    // This has to come before the conversion to int below, which is undefined for NaN and
    // infinity.
    if (! std::isfinite (pitch))
        return pitch;

    const int r = juce::jlimit (0, 127, (int) std::round (pitch));

    if (! ctx.keyScale.snapsToScale() || ctx.keyScale.isPitchInScale (r))
        return (double) r;

    // The neighbour on the pitch's own side first, then the other, one step further each time
    const int towards = pitch > (double) r ? 1 : -1;

    // In C major, 61.3 rounds to 61 and tries 62 first, while 60.8 also rounds to 61 but tries 60
    // first. An exact 61.0 counts as leaning down and gives 60. Eleven steps reach every other
    // pitch class, so the fallback below applies only when no pitch of the scale lies within
    // reach.
    for (int i = 1; i <= 11; ++i)
        for (const int candidate : { r + towards * i, r - towards * i })
            if (candidate >= 0 && candidate <= 127 && ctx.keyScale.isPitchInScale (candidate))
                return (double) candidate;

    return (double) r;
}

//==============================================================================
bool RollEquationLauncher::showEquationDialog()
{
    // An open window is reused, so the equation being typed in it is not lost.
    if (auto* open = toolWindows.equationDialog.get())
    {
        open->toFront (true);
        open->getEquationEditor().grabKeyboardFocus();
        return true;
    }

    const auto settings = getEquationStartSettings();
    auto& slot = toolWindows.equationDialog;
    slot = std::make_unique<EquationDialog> (settings);
    auto& window = *slot;
    window.beatsPerBar = ctx.snapping.getBeatsPerBar();

    // A window already closed may still deliver a notice before its posted deletion: only the open one counts
    const juce::WeakReference<RollEquationLauncher> safe (this);
    // Wraps a call so that it runs only while the launcher exists and its slot still holds this
    // very window. The captured window pointer is only compared, not dereferenced, so it may
    // outlive the window.
    const auto whileOpen = [safe, open = &window] (auto&& call)
    {
        return [safe, open, call]
        {
            if (auto* l = safe.get(); l != nullptr && l->toolWindows.equationDialog.get() == open)
                call (*l);
        };
    };

    window.formatPitch = [safe] (double pitch)
    { return safe != nullptr ? safe->formatEquationPitch (pitch) : EquationDialog::formatEquationNumber (pitch); };
    // The grid's step names (^C#4) read as Set Pitch reads them, then the note names
    window.parsePitch = [safe] (const juce::String& text)
    { return safe != nullptr ? safe->parseEquationPitch (text) : -1.0; };
    // The settings passed in are ignored, because updateEquationPreview reads them from the window
    // itself.
    window.onSettingsChanged = [update = whileOpen ([] (RollEquationLauncher& l) { l.updateEquationPreview(); })] (
                                   const EquationGen::Settings&) { update(); };
    window.onPlace = whileOpen ([] (RollEquationLauncher& l) { l.placeEquationNotes(); });
    window.onCancel = whileOpen ([] (RollEquationLauncher& l) { l.closeEquationDialog(); });

    // Play and a space typed in a number field are the roll's own space bar: playback starts or stops
    const auto pressSpace =
        whileOpen ([] (RollEquationLauncher& l) { l.canvas.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)); });
    window.onPlayToggle = pressSpace;
    window.onSpaceKey = pressSpace;
    window.onLayoutChanged = whileOpen ([] (RollEquationLauncher& l) { l.layoutEquationDialog(); });
    window.onReturnFocus = whileOpen ([] (RollEquationLauncher& l) { l.canvas.grabKeyboardFocus(); });
    window.isPlaying = [safe] {
        return safe != nullptr && safe->ctx.rollHost != nullptr && safe->ctx.rollHost->transport().isTransportRunning();
    };

    // The controls are filled only now, with the pitch hooks and the bar length in place, so they
    // can already use the roll's own note names.
    window.settings = settings;
    window.syncEditorsFromSettings();
    window.layoutControls();
    window.repaint();
    window.onSettingsChanged (window.settings);

    canvas.addAndMakeVisible (window);
    window.toFront (false);
    layoutEquationDialog();
    updateEquationPreview();

    // The equation box takes the keys, its text selected, so the first keystrokes type a new equation
    if (canvas.isShowing())
        window.getEquationEditor().grabKeyboardFocus();
    else
        canvas.grabKeyboardFocus();

    return true;
}

void RollEquationLauncher::layoutEquationDialog()
{
    auto* window = toolWindows.equationDialog.get();

    if (window == nullptr)
        return;

    const float s = uiScaleLeftFor (canvas);
    const int k = window->shownSliderCount();
    // Height in unscaled units, with 22 for each shown slider: two sliders add 44 to the fixed
    // 316, and the opened extra section below adds 170 more.
    float content = window->equationBoxHeight() + window->presetsAreaHeight() + 316.0f + 22.0f * (float) k;

    if (window->moreOpen)
        content += 170.0f;

    const int h = (int) std::ceil (s * content);
    const int w = (int) (460.0f * s);
    int x = window->getX(), y = window->getY();

    // A window without a size has not been placed yet and goes near the top right of the note
    // area. At scale 1 with a right edge of 1000, x is 1000 - 460 - 70 = 470. Later calls keep the
    // position it has.
    if (window->getWidth() <= 0 || window->getHeight() <= 0)
    {
        const auto area = ctx.viewport.getNoteArea();
        x = (int) (area.getRight() - (float) w - 70.0f * s);
        y = (int) (area.getY() + 20.0f * s);
    }

    const int W = canvas.getWidth(), H = canvas.getHeight();
    // In a canvas 800 wide, a window 460 wide at x 500 is pulled back to 340. When the canvas is
    // smaller than the window, the position becomes 0 and the size shrinks to the canvas.
    x = x < 0 ? 0 : juce::jmin (x, juce::jmax (W - w, 0));
    y = y < 0 ? 0 : juce::jmin (y, juce::jmax (H - h, 0));
    window->setBounds (x, y, juce::jmin (W, w), juce::jmin (H, h));
}

void RollEquationLauncher::updateEquationPreview()
{
    auto* window = toolWindows.equationDialog.get();

    if (window == nullptr)
        return;

    const juce::WeakReference<RollEquationLauncher> safe (this);
    // Pitches are snapped while the notes are made, so the preview already holds the pitches that
    // will be placed.
    auto result = EquationGen::equationToNotes (window->settings, [safe] (double pitch)
                                                { return safe != nullptr ? safe->snapEquationPitch (pitch) : pitch; });

    equationPreviewNotes = std::move (result.notes);
    equationError = equationtext::toJuce (result.error);
    // Raised on each recomputation, even when the notes come out the same; a reader can compare it
    // with the last value it saw instead of comparing lists.
    ++previewGeneration;

    window->previewNotes = equationPreviewNotes;
    window->previewError = equationError;
    window->repaint();

    if (auto* host = ctx.rollHost)
        host->preview().setToolPreviewNotes (equationPreviewNotes);

    ctx.services.repaintCanvas();
}

void RollEquationLauncher::rememberWindowSettings()
{
    if (auto* window = toolWindows.equationDialog.get())
    {
        equationSettings = window->settings;
        equationSettingsRemembered = true;
    }
}

std::vector<int> RollEquationLauncher::placeEquationNotes()
{
    if (toolWindows.equationDialog == nullptr)
        return {};

    // Computed again so that the placed notes match the settings at this moment, and so that the
    // scale or grid in force now is the one applied.
    updateEquationPreview();
    auto* store = ctx.document.getStore();

    if (equationPreviewNotes.empty() || store == nullptr)
    {
        ctx.services.showStatusMessage (equationError.isNotEmpty() ? equationError : juce::String ("Nothing to place"),
                                        3000);
        return {};
    }

    // The preview leaves playback before the real notes enter the store, otherwise both could
    // sound together.
    if (auto* host = ctx.rollHost)
        host->preview().clearPendingPreviewNotes();

    std::vector<int> ids;
    // Pushed once, before the first note is added, so a single undo removes the whole placement.
    store->pushUndoState();

    {
        NoteSequence::ScopedBatch batch (*store);

        for (const auto& note : equationPreviewNotes)
            ids.push_back (store->addNote (note));
    }

    rememberWindowSettings();
    ctx.selection.setNoteIds ({ ids.begin(), ids.end() });
    ctx.selection.setPrimaryId (ids.empty() ? -1 : ids.front());

    closeEquationDialog();
    ctx.document.syncNotesFromStore();

    // Closing has emptied the preview list and given up the window, so the count comes from the
    // ids and the equation text from the remembered settings.
    const auto n = ids.size();
    ctx.services.showStatusMessage ("Placed " + juce::String ((int) n) + (n == 1 ? " note" : " notes") + " from y = "
                                        + placedExpressionText (equationtext::toJuce (equationSettings.text)),
                                    2500);
    return ids;
}

void RollEquationLauncher::closeEquationDialog()
{
    if (toolWindows.equationDialog == nullptr)
        return;

    if (auto* host = ctx.rollHost)
        host->preview().clearPendingPreviewNotes();

    // Has to run before the release, since it reads the settings through the slot that the release
    // gives up.
    rememberWindowSettings();
    releaseChildAsync (canvas, toolWindows.equationDialog);
    equationPreviewNotes.clear();
    equationError.clear();
    // The cleared preview counts as a change too, so a reader of the generation drops the notes it
    // had drawn.
    ++previewGeneration;

    canvas.grabKeyboardFocus();
    ctx.services.repaintCanvas();
}

} // namespace velmora::ui
