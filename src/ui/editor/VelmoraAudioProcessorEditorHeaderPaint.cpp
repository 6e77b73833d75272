/*
 * Paints the editor's header and the layers above its child components, and answers the mouse over
 * the painted parts. A paint gathers transport, document and button state into a
 * HeaderPainter::State, and the rectangles the painter leaves behind become the hit areas that
 * mouseDown() tests. Results that would move a child or change the layout go back through the
 * message queue, since a paint must not trigger them itself. The pill call-out also depends on a
 * stored setting, so dismissing it outlasts the current paint.
 */
#include "model/platform/DesktopOpen.h"
#include "ui/editor/EditorDiagnostics.h"
#include "ui/editor/EditorDialogs.h"
#include "ui/editor/EditorHeader.h"
#include "ui/editor/HeaderPaintControl.h"
#include "ui/editor/HeaderPainter.h"
#include "ui/editor/PageStack.h"
#include "ui/editor/PlaylistPage.h"
#include "ui/editor/RollPage.h"
#include "ui/editor/SynthQuickStartCard.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/VelmoraAudioProcessorEditorNested.h"

#include "engine/settings/AppSettings.h"
#include "processor/plugin/EditorSide.h"
#include "processor/plugin/MidiCapture.h"
#include "processor/plugin/ProcessorMetronome.h"
#include "processor/plugin/ProcessorPreview.h"
#include "processor/plugin/ProcessorTransport.h"
#include "processor/plugin/VelmoraDocument.h"
#include "processor/plugin/VoiceInput.h"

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
    HeaderPainter::State state;
    state.outputEnabled = side.isOutputEnabled();
    state.dotHovered = headerControl->isPowerDotHovered();
    state.ownPlaying = side.getTransport().isInternalClockRunning();
    state.hostPlaying = side.getTransport().getHostTransport().playing.load();
    // Needs both the playback mode and a clip in the arrangement: with no clips the flag stays
    // false whatever the mode.
    state.timelineScope =
        pages->playlist->getPlaybackModes().getMode() == 1 && side.getDocument().hasArrangementClips();
    state.plainWithoutPlaylist = ! pages->playlist->isVisible() && side.getDocument().hasPlainArrangement();
    state.standalone = isStandaloneWrapper();
    state.voiceOn = header->micButton.voiceOn;
    state.micRed = header->micButton.recordTakesOnPlay;
    state.recordArmed = header->recordButton.armed;
    state.metronomeOn = header->metronomeButton.isOn;
    state.loopOn = header->loopButton.loopOn;
    // A hidden pill hands over an empty rectangle, so its last bounds don't reach the painter.
    state.pillBounds = outputModePill->isVisible() ? outputModePill->getBounds() : juce::Rectangle<int>();

    headerPainter->paintHeader (g, getWidth(), getHeight(), *header, state);

    // Measurements and the status suffix re-lay the header out later, never from inside a paint
    setTitleMeasurements (headerPainter->titleEnd, headerPainter->logoEnd);

    // The comparison keeps a paint from posting a layout when nothing has changed; layoutHeader()
    // later reads suffixKept as its playingTimeline input.
    if (headerPainter->suffixKept != header->layout.playingTimeline)
    {
        juce::MessageManager::callAsync (
            [safeThis = juce::Component::SafePointer<VelmoraAudioProcessorEditor> (this)]
            {
                // The message can run after the editor has been deleted, and the SafePointer then
                // reads null.
                if (safeThis != nullptr)
                    safeThis->resized();
            });
    }
}

void VelmoraAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    diagnostics->countFrame();

    HeaderPainter::State state;
    state.pillBounds = outputModePill->isVisible() ? outputModePill->getBounds() : juce::Rectangle<int>();

    // The stored dismissal, the page, an open overlay, the synth card and a running tutorial can
    // each veto the call-out.
    const bool allowed = ! getAppSettings().getBool ("pillCalloutDismissed") && currentPage == Page::pianoRoll
                         && ! isAnyOverlayShowing() && ! synthCard->isShowing()
                         && ! pages->roll->pianoRoll.getServices().isTutorialActive();
    headerPainter->paintPillCallout (g, state, allowed);

    // The call-out's click target follows its rectangle, from a message of its own
    if (headerControl->takeCalloutArea (headerPainter->calloutArea))
    {
        // The rectangles are copied into the message, so it applies what this paint produced even
        // if a later paint has changed them by then.
        juce::MessageManager::callAsync (
            [safeThis = juce::Component::SafePointer<VelmoraAudioProcessorEditor> (this),
             area = headerPainter->calloutArea, closeArea = headerPainter->calloutCloseArea]
            {
                if (safeThis == nullptr)
                    return;

                const auto bounds = area.getSmallestIntegerContainer();
                safeThis->pillCalloutHit->setBounds (bounds);
                // The close area is moved into the click target's own coordinates: with bounds
                // starting at (100, 40), a close area at (280, 45) becomes (180, 5).
                safeThis->pillCalloutHit->dismissArea =
                    closeArea.translated ((float) -bounds.getX(), (float) -bounds.getY());
                // An empty area means no call-out, so the target hides and stops taking clicks
                // meant for what lies under it.
                safeThis->pillCalloutHit->setVisible (! area.isEmpty());
            });
    }

    HeaderPainter::paintBevel (g, getWidth(), getHeight());

    // The performance overlay while the trace runs, between the bevel and the card
    diagnostics->paintPerfOverlay (g);

    synthCard->paintSynthSectionCard (g);
}

//==============================================================================
void VelmoraAudioProcessorEditor::mouseMove (const juce::MouseEvent& e)
{
    // Converts to editor coordinates, the space of the painter's rectangles, whichever component
    // raised the event.
    headerControl->pointerMoved (e.getEventRelativeTo (this).position);
}

void VelmoraAudioProcessorEditor::mouseExit (const juce::MouseEvent&) { headerControl->pointerLeft(); }

void VelmoraAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo (this).position;

    // The tests below run in order of priority: an open synth card takes the whole click, so the
    // dot and the logo under it don't react.
    if (synthCard->isShowing())
    {
        synthCard->synthCardMouseDown (juce::roundToInt (p.x), juce::roundToInt (p.y));
        return;
    }

    if (! headerPainter->calloutCloseArea.isEmpty() && headerPainter->calloutCloseArea.contains (p))
    {
        dismissFirstRunHint();
        return;
    }

    if (headerPainter->getPowerDotHitArea().contains (p))
    {
        // Read before the toggle, because the message announces the state being switched to: true
        // here gives the OFF text.
        const bool wasOn = side.isOutputEnabled();
        headerControl->togglePower();
        getServices().showStatus (
            wasOn ? "Velmora OFF  |  No notes or MIDI out - click the dot to turn it back on" : "Velmora ON", 1800);
        repaint (headerPainter->getPowerDotHitArea().getSmallestIntegerContainer());
        pages->roll->pianoRoll.repaint();
        return;
    }

    if (! headerPainter->logoArea.isEmpty() && headerPainter->logoArea.contains (p))
    {
        platform::openAddressWithDesktop (productPageAddress);
    }
}

/** The master switch; the window's timer completes a power-off no audio block completed within 300 ms
    (HeaderPaintControl.cpp). */
void VelmoraAudioProcessorEditor::dismissFirstRunHint()
{
    // With the setting stored, paintOverChildren() refuses the call-out on the repaint requested
    // below. The click target is hidden here at once, without waiting for the message that paint
    // may post.
    getAppSettings().setBool ("pillCalloutDismissed", true);
    pillCalloutHit->setVisible (false);
    repaint();
}

} // namespace velmora::ui
