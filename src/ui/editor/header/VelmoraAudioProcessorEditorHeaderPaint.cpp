/*
 * Paints the window's header and answers mouse presses on it. A paint gathers the transport,
 * document and button states into a snapshot, hands it to the header painter, and then reads back
 * the painter's hit areas, status text and title extents. The mouse handlers test presses against
 * the rectangles the painter keeps, so a press is matched to what was last drawn. The call-out,
 * bevel and quick-start card are drawn over the child components in a second pass. Changes to
 * child bounds are posted as messages instead of being made inside a paint.
 */
#include "model/platform/DesktopOpen.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/header/HeaderPaintControl.h"
#include "ui/editor/header/HeaderPainter.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/pages/SynthQuickStartCard.h"
#include "ui/editor/report/EditorDiagnostics.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorParts.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/playback/RollSpaceTransport.h"

#include "engine/settings/AppSettings.h"
#include "processor/plugin/block/ProcessorPreview.h"
#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/shell/ProcessorMetronome.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/voice/VoiceInput.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Where the wordmark takes the user. */
constexpr const char* productPageAddress = "https://velmora.app";
} // namespace

//==============================================================================
void VelmoraAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Built anew for each paint, so nothing from an earlier frame survives in it. Fields not set
    // below keep the painter's defaults.
    HeaderPainter::State state;
    state.outputEnabled = side.isOutputEnabled();
    state.dotHovered = parts->headerControl->isPowerDotHovered();
    state.ownPlaying = side.getTransport().isInternalClockRunning();
    state.hostPlaying = side.getTransport().getHostTransport().hostPlaying.load();
    // Mode 1 alone is not enough: with no clips in the arrangement the scope stays on the pattern
    // even when the timeline mode is chosen.
    state.timelineScope =
        parts->pages->playlist->getPlaybackModes().getMode() == 1 && side.getDocument().hasArrangementClips();
    state.plainWithoutPlaylist = ! parts->pages->playlist->isVisible() && side.getDocument().hasPlainArrangement();
    state.standalone = isStandaloneWrapper();
    state.voiceOn = parts->header->micButton.voiceOn;
    state.micRed = parts->header->micButton.recordTakesOnPlay;
    state.recordArmed = parts->header->recordButton.armed;
    state.metronomeOn = parts->header->metronomeButton.isOn;
    state.loopOn = parts->header->loopButton.loopOn;

    // The beats are copied only while a count-in is active; otherwise the default stays, and a
    // stale count from an earlier count-in cannot be shown.
    if (const auto& countIn = parts->pages->roll->pianoRoll.getCommands().getSpaceTransport().countIn; countIn.active)
        state.countInBeatsLeft = countIn.beatsLeft;

    // A hidden pill still has its old bounds, so it is passed as an empty rectangle.
    state.pillBounds = parts->outputModePill->isVisible() ? parts->outputModePill->getBounds() : juce::Rectangle<int>();

    parts->headerPainter->paintHeader (g, getWidth(), getHeight(), *parts->header, state);

    // What the header painted, for a test to read: the power dot's hit area, whether it is lit, the status word and
    // the version (kept as they change)
    {
        // Read after paintHeader, because these values belong to the painter and describe the
        // frame just drawn.
        const auto dot = parts->headerPainter->getPowerDotHitArea();
        const juce::var area (juce::Array<juce::var> { dot.getX(), dot.getY(), dot.getWidth(), dot.getHeight() });
        const auto& status = parts->headerPainter->statusText;
        // Null until the first paint has stored an object under "state", which makes that paint
        // publish.
        auto* painted = getProperties()["state"].getDynamicObject();

        // The area is compared by value, element by element, so an unchanged header allocates no
        // new object however often it repaints.
        if (painted == nullptr || painted->getProperty ("power_dot") != area
            || (bool) painted->getProperty ("power_lit") != state.outputEnabled
            || painted->getProperty ("status").toString() != status
            || painted->getProperty ("version").toString() != parts->headerPainter->versionText)
        {
            // A new object replaces the old one instead of being edited in place, so a reader
            // still holding the previous var keeps a consistent set of values. The var shares
            // ownership by reference count, so nothing deletes it here.
            auto* now = new juce::DynamicObject();
            now->setProperty ("power_dot", area);
            now->setProperty ("power_lit", state.outputEnabled);
            now->setProperty ("status", status);
            now->setProperty ("version", parts->headerPainter->versionText);
            getProperties().set ("state", juce::var (now));
        }
    }

    // Measurements and the status suffix re-lay the header out later, never from inside a paint
    setTitleMeasurements (parts->headerPainter->titleEnd, parts->headerPainter->logoEnd);

    // The painter's suffix state is compared with the one the current layout holds; a difference
    // means the header was laid out for another status width.
    if (parts->headerPainter->suffixKept != parts->header->layout.playingTimeline)
    {
        // The editor may be deleted before the message is delivered; the SafePointer is then null
        // and the layout is skipped.
        juce::MessageManager::callAsync (
            [safeThis = juce::Component::SafePointer<VelmoraAudioProcessorEditor> (this)]
            {
                if (safeThis != nullptr)
                    safeThis->resized();
            });
    }
}

// Runs after the children have painted, so what is drawn here covers them. The order below is the
// stacking order: call-out, bevel, performance overlay, card.
void VelmoraAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    parts->diagnostics->countFrame();

    // Only the pill's bounds are filled in here, as the anchor for the call-out; the other fields
    // keep their defaults.
    HeaderPainter::State state;
    state.pillBounds = parts->outputModePill->isVisible() ? parts->outputModePill->getBounds() : juce::Rectangle<int>();

    // The call-out gives way to anything else that wants the user's attention, and stays away for
    // good once dismissFirstRunHint has stored the setting.
    const bool allowed = ! getAppSettings().getBool ("pillCalloutDismissed") && parts->currentPage == Page::pianoRoll
                         && ! isAnyOverlayShowing() && ! parts->synthQuickStartCard->isShowing()
                         && ! parts->pages->roll->pianoRoll.getServices().isTutorialActive();
    parts->headerPainter->paintPillCallout (g, state, allowed);

    // The call-out's click target follows its rectangle, from a message of its own
    if (parts->headerControl->takeCalloutArea (parts->headerPainter->calloutArea))
    {
        // Both rectangles are captured by value when the message is posted, so the target matches
        // this frame even if another paint changes the painter's copies first.
        juce::MessageManager::callAsync (
            [safeThis = juce::Component::SafePointer<VelmoraAudioProcessorEditor> (this),
             area = parts->headerPainter->calloutArea, closeArea = parts->headerPainter->calloutCloseArea]
            {
                if (safeThis == nullptr)
                    return;

                // Rounded outwards so that no edge of the call-out is left unclickable: a span
                // from 10.4 to 50.2 becomes 10 to 51.
                const auto bounds = area.getSmallestIntegerContainer();
                safeThis->parts->pillCalloutHit->setBounds (bounds);
                auto& hit = *safeThis->parts->pillCalloutHit;
                // Moves the close mark from editor coordinates into the target's own. With bounds
                // starting at x = 10, a mark at 40.4 ends up at 30.4.
                hit.dismissArea = closeArea.translated ((float) -bounds.getX(), (float) -bounds.getY());

                // Where its close mark lies, for a test to find it
                auto* places = new juce::DynamicObject();
                places->setProperty ("close", juce::Array<juce::var> { hit.dismissArea.getX(), hit.dismissArea.getY(),
                                                                       hit.dismissArea.getWidth(),
                                                                       hit.dismissArea.getHeight() });
                hit.getProperties().set ("state", juce::var (places));
                // An empty area means no call-out was drawn, so the target is hidden and cannot
                // swallow clicks meant for the components below.
                safeThis->parts->pillCalloutHit->setVisible (! area.isEmpty());
            });
    }

    HeaderPainter::paintBevel (g, getWidth(), getHeight());

    // The performance overlay while the trace runs, between the bevel and the card
    parts->diagnostics->paintPerfOverlay (g);

    parts->synthQuickStartCard->paintSynthSectionCard (g);
}

//==============================================================================
void VelmoraAudioProcessorEditor::mouseMove (const juce::MouseEvent& e)
{
    // The position is converted to editor coordinates first, because an event can carry the
    // coordinates of another component.
    parts->headerControl->pointerMoved (e.getEventRelativeTo (this).position);
}

void VelmoraAudioProcessorEditor::mouseExit (const juce::MouseEvent&) { parts->headerControl->pointerLeft(); }

// The checks run from the topmost item down, and the first match ends the handling, so one press
// never triggers two actions.
void VelmoraAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo (this).position;

    // While the card shows it receives every press that arrives here, including those beside it;
    // the return keeps the header below from reacting.
    if (parts->synthQuickStartCard->isShowing())
    {
        parts->synthQuickStartCard->synthCardMouseDown (juce::roundToInt (p.x), juce::roundToInt (p.y));
        return;
    }

    if (! parts->headerPainter->calloutCloseArea.isEmpty() && parts->headerPainter->calloutCloseArea.contains (p))
    {
        dismissFirstRunHint();
        return;
    }

    if (parts->headerPainter->getPowerDotHitArea().contains (p))
    {
        // Read before the toggle, so the message names the change the user asked for and does not
        // depend on when the switch takes effect.
        const bool wasOn = side.isOutputEnabled();
        parts->headerControl->togglePower();
        getServices().showStatus (
            wasOn ? "Velmora OFF  |  No notes or MIDI out - click the dot to turn it back on" : "Velmora ON", 1800);
        // Only the dot's area of the header is repainted, rounded outwards so that its soft edges
        // are included.
        repaint (parts->headerPainter->getPowerDotHitArea().getSmallestIntegerContainer());
        parts->pages->roll->pianoRoll.repaint();
        return;
    }

    if (! parts->headerPainter->logoArea.isEmpty() && parts->headerPainter->logoArea.contains (p))
    {
        platform::openAddressWithDesktop (productPageAddress);
    }
}

/** The master switch; the window's timer completes a power-off no audio block completed within 300 ms
    (HeaderPaintControl.cpp). */
void VelmoraAudioProcessorEditor::dismissFirstRunHint()
{
    // The stored flag is what keeps the call-out away, since paintOverChildren reads it. The click
    // target is hidden here at once instead of waiting for the message that a later paint would
    // post.
    getAppSettings().setBool ("pillCalloutDismissed", true);
    parts->pillCalloutHit->setVisible (false);
    repaint();
}

} // namespace velmora::ui
