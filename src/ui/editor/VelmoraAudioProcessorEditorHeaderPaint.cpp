#include "ui/editor/EditorDiagnostics.h"
#include "ui/editor/EditorDialogs.h"
#include "ui/editor/EditorHeader.h"
#include "ui/editor/HeaderPainter.h"
#include "ui/editor/PageStack.h"
#include "ui/editor/PlaylistPage.h"
#include "ui/editor/RollPage.h"
#include "ui/editor/SoundPage.h"
#include "ui/editor/SynthQuickStartCard.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/VelmoraAudioProcessorEditorNested.h"

#include "engine/notes/InstanceSettings.h"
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

/** A power-off that no audio block completed within this time is completed by the window's timer. */
constexpr juce::uint32 powerOffCompletionMs = 300;
} // namespace

void VelmoraAudioProcessorEditor::wireHeaderPainting()
{
    headerPainter = std::make_unique<HeaderPainter>();
    synthCard = std::make_unique<SynthQuickStartCard> (*this);
    synthCard->onHidePluginEditor = [this] { pages->sound->hostedPluginEditor.hidePluginEditor(); };
    synthCard->onShowPluginEditor = [this] { pages->sound->hostedPluginEditor.showPluginEditor(); };
    synthCard->getBendRange = [this] { return side.getSettings().mpePitchBendRange.load(); };

    // The synth browser's "?" opens the quick-start card
    pages->sound->hostedPluginEditor.onBrowserHelp = [this] { showSynthSectionCard(); };

    pages->roll->designHostPanel.onClose = [this]
    {
        pages->roll->pianoRoll.repaint();

        if (pluginHiddenForDesign)
        {
            pluginHiddenForDesign = false;
            pages->sound->hostedPluginEditor.showPluginEditor();
        }
    };
}

//==============================================================================
void VelmoraAudioProcessorEditor::paint (juce::Graphics& g)
{
    HeaderPainter::State state;
    state.outputEnabled = side.isOutputEnabled();
    state.dotHovered = powerDotHovered;
    state.ownPlaying = side.getTransport().isInternalClockRunning();
    state.hostPlaying = side.getTransport().getHostTransport().playing.load();
    state.timelineScope =
        pages->playlist->getPlaybackModes().getMode() == 1 && side.getDocument().hasArrangementClips();
    state.plainWithoutPlaylist = ! pages->playlist->isVisible() && side.getDocument().hasPlainArrangement();
    state.standalone = isStandaloneWrapper();
    state.voiceOn = header->micButton.voiceOn;
    state.micRed = header->micButton.recordTakesOnPlay;
    state.recordArmed = header->recordButton.armed;
    state.metronomeOn = header->metronomeButton.isOn;
    state.loopOn = header->loopButton.loopOn;
    state.pillBounds = outputModePill->isVisible() ? outputModePill->getBounds() : juce::Rectangle<int>();

    headerPainter->paintHeader (g, getWidth(), getHeight(), *header, state);

    // Measurements and the status suffix re-lay the header out later, never from inside a paint
    setTitleMeasurements (headerPainter->titleEnd, headerPainter->logoEnd);

    if (headerPainter->suffixKept != header->layout.playingTimeline)
    {
        juce::MessageManager::callAsync (
            [safeThis = juce::Component::SafePointer<VelmoraAudioProcessorEditor> (this)]
            {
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

    const bool allowed = ! getAppSettings().getBool ("pillCalloutDismissed") && currentPage == Page::pianoRoll
                         && ! isAnyOverlayShowing() && ! synthCard->isShowing()
                         && ! pages->roll->pianoRoll.getServices().isTutorialActive();
    headerPainter->paintPillCallout (g, state, allowed);

    // The call-out's click target follows its rectangle, from a message of its own
    if (headerPainter->calloutArea != postedCalloutArea)
    {
        postedCalloutArea = headerPainter->calloutArea;
        juce::MessageManager::callAsync (
            [safeThis = juce::Component::SafePointer<VelmoraAudioProcessorEditor> (this), area = postedCalloutArea]
            {
                if (safeThis == nullptr)
                    return;

                safeThis->pillCalloutHit->setBounds (area.getSmallestIntegerContainer());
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
    const auto p = e.getEventRelativeTo (this).position;
    const bool logoHover = headerPainter->logoArea.contains (p);
    const bool dotHover = headerPainter->getPowerDotHitArea().contains (p);

    if (logoHover == logoHovered && dotHover == powerDotHovered)
        return;

    logoHovered = logoHover;

    if (dotHover != powerDotHovered)
    {
        powerDotHovered = dotHover;
        repaint (headerPainter->getPowerDotHitArea().getSmallestIntegerContainer());

        if (dotHover)
            getServices().showStatus (side.isOutputEnabled()
                                          ? "Velmora is ON  |  Click to turn it off: no notes, no MIDI out"
                                          : "Velmora is OFF  |  Click to turn it back on",
                                      2200);
    }

    setMouseCursor (logoHovered || powerDotHovered ? juce::MouseCursor::PointingHandCursor
                                                   : juce::MouseCursor::NormalCursor);
}

void VelmoraAudioProcessorEditor::mouseExit (const juce::MouseEvent&)
{
    if (! logoHovered && ! powerDotHovered)
        return;

    if (powerDotHovered)
        repaint (headerPainter->getPowerDotHitArea().getSmallestIntegerContainer());

    logoHovered = powerDotHovered = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void VelmoraAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo (this).position;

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
        const bool wasOn = side.isOutputEnabled();
        togglePower();
        getServices().showStatus (
            wasOn ? "Velmora OFF  |  No notes or MIDI out - click the dot to turn it back on" : "Velmora ON", 1800);
        repaint (headerPainter->getPowerDotHitArea().getSmallestIntegerContainer());
        pages->roll->pianoRoll.repaint();
        return;
    }

    if (! headerPainter->logoArea.isEmpty() && headerPainter->logoArea.contains (p))
    {
        // The browser starts with an argument list, never through a shell
        juce::ChildProcess browser;
        browser.start (juce::StringArray { "xdg-open", productPageAddress }, 0);
    }
}

void VelmoraAudioProcessorEditor::togglePower()
{
    if (side.isOutputEnabled())
    {
        // The processor stops the preview and fades its next block out, then turns the output off
        side.setOutputEnabled (false);
        lastPowerToggleMs = juce::Time::getMillisecondCounter();
        powerOffPending = true;
    }
    else
    {
        powerOffPending = false;
        side.setOutputEnabled (true);
    }
}

void VelmoraAudioProcessorEditor::completePowerOff()
{
    if (! powerOffPending)
        return;

    if (! side.isOutputEnabled())
    {
        powerOffPending = false;
        return;
    }

    // No audio block ran since the switch (no device, a host that stopped processing): the window completes it
    if (juce::Time::getMillisecondCounter() - lastPowerToggleMs >= powerOffCompletionMs)
    {
        powerOffPending = false;
        side.getSettings().outputEnabled.exchange (false);
        repaint (headerPainter->getPowerDotHitArea().getSmallestIntegerContainer());
    }
}

void VelmoraAudioProcessorEditor::dismissFirstRunHint()
{
    getAppSettings().setBool ("pillCalloutDismissed", true);
    pillCalloutHit->setVisible (false);
    repaint();
}

void VelmoraAudioProcessorEditor::showSynthSectionCard() { synthCard->showSynthSectionCard(); }

void VelmoraAudioProcessorEditor::openDesignPanel()
{
    auto& panel = pages->roll->designHostPanel;
    panel.prepareModal();

    if (panel.getParentComponent() != this)
        addChildComponent (panel);

    panel.show (getLocalBounds());

    auto& hosted = pages->sound->hostedPluginEditor;

    if (auto* pluginEditor = hosted.getPluginEditor();
        pluginEditor != nullptr && ! hosted.isPluginEditorHidden() && pluginEditor->isShowing())
    {
        hosted.hidePluginEditor();
        pluginHiddenForDesign = true;
    }

    pages->roll->pianoRoll.repaint();
}

} // namespace velmora::ui
