// The voice panel's own drawing, in paint order: the top strip, the signal cards, the page card with the captions
// and titles of the active page, the OUT page's output cards, the page displays, the bus status line, the height
// grip, the input meter and the separators. Everything here reads the engines and writes nothing back except the
// gate handles' hit areas.

#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "engine/settings/ThemeManager.h"
#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceBus.h"
#include "engine/voice/VoiceTracker.h"
#include "model/tuning/KeySpelling.h"
#include "processor/plugin/EditorSide.h"
#include "ui/editor/AudioSendRoute.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/MeterBar.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
juce::Colour voicePanelAccent() { return juce::Colour (getThemeManager().getAccentColour()); }
} // namespace

juce::String VoiceSettingsComponent::keyName (const KeyCandidate& key)
{
    // Spelled as the key writes its scale: flats for Eb major, sharps for F# minor
    constexpr std::uint16_t majorMask = 2741, naturalMinorMask = 1453;
    const int root = juce::jlimit (0, 11, key.tonic);
    const bool flats = spellPitchClass (root, key.isMinor() ? naturalMinorMask : majorMask);
    return spelledNoteName (root, flats) + (key.isMinor() ? " minor" : " major");
}

void VoiceSettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff050508));
    const float scale = uiScale;

    paintInputStrip (g);

    paintSignalCards (g);

    if (! geometry.pageCard.isEmpty())
        drawMeterBar (g, geometry.pageCard.toFloat(), true, false, voicePanelAccent().withAlpha (0.45f).getARGB());

    for (const auto& caption : geometry.groupCaptions)
        voicepaint::drawCaptionRule (g, caption.area, caption.text, scale);

    if (currentTab == outTab)
        paintOutputCards (g);

    for (const auto& title : geometry.sectionTitles)
        voicepaint::drawSectionTitle (g, title.area.withHeight (juce::roundToInt (13.0f * scale)), title.text, scale);

    if (currentTab == calTab)
    {
        GuidedSetupViewBounds view;
        view.guidedStatusBounds = geometry.guidedStatusBounds;
        view.calibHintBounds = geometry.calibHintBounds;
        view.measurementCardBounds = geometry.measurementCardBounds;
        view.vowelNamesBounds = geometry.vowelNamesBounds;
        view.vowelSummaryBounds = geometry.vowelSummaryBounds;
        view.takeRowBounds = geometry.takeRowBounds;
        view.takeBodyBounds = geometry.takeBodyBounds;
        view.takeScoreBounds = geometry.takeScoreBounds;
        auto& guided = calPart.guidedView;
        guided.paint (g, guided.currentState(), view, scale, voicePanelAccent());
    }

    if (currentTab == trigTab)
    {
        for (const auto& box : { geometry.soundInputBox, geometry.soundOutputBox })
            voicepaint::drawWell (g, box);

        soundsPart.paint (g);

        if (const auto off = (geometry.soundsOff.isEmpty() ? geometry.pageCard : geometry.soundsOff)
                                 .withTrimmedTop (scaled (10.0f))
                                 .reduced (scaled (18.0f), 0);
            ! trigPart.soundsActive() && ! off.isEmpty())
        {
            auto rest = off;
            g.setFont (makeUiFontSemiBold (12.0f * scale));
            g.setColour (juce::Colour (voicepaint::lightText));
            g.drawFittedText ("Sounds are off.", rest.removeFromTop (std::min (rest.getHeight(), scaled (18.0f))),
                              juce::Justification::centred, 1);
            rest.removeFromTop (std::min (rest.getHeight(), scaled (6.0f)));
            g.setFont (makeUiFont (11.0f * scale));
            g.setColour (juce::Colour (voicepaint::slateText));
            g.drawFittedText ("Switch them on above to teach percussive sounds and fire samples or notes from them. "
                              "Your sung notes are untouched either way.",
                              rest, juce::Justification::centredTop, 3);
        }
    }

    if (currentTab == trackTab && ! geometry.scopeWell.isEmpty())
    {
        voicepaint::drawWell (g, geometry.scopeWell);
        const juce::Graphics::ScopedSaveState saved (g);
        const auto scope = geometry.scopeWell.reduced (2);
        g.reduceClipRegion (scope);
        signalCardsPart.paintInputScope (g, scope.toFloat());
    }
    if (currentTab == routesTab)
        routeSlotsPart.paintRouteRows (g);

    if (currentTab == inputTab)
        voicepaint::drawWell (g, geometry.curvePad);

    paintBusStatus (g);
    paintHeightGrip (g);
    paintInputMeter (g);
    fileViewPart.paintFileBox (g);

    if (currentTab == tuneTab)
        paintTunePage (g);

    if (currentTab == routesTab)
    {
        voicepaint::drawWell (g, geometry.routeCurve);

        if (! geometry.routesHint.isEmpty())
        {
            g.setFont (makeUiFont (11.0f * scale));
            g.setColour (juce::Colour (voicepaint::slateText));
            g.drawFittedText ("No routes yet. + ADD ROUTE picks a voice signal and sends it to your synth as a "
                              "controller.",
                              geometry.routesHint, juce::Justification::centred, 3);
        }
    }

    // Separators: a faint rule above the preset box and the input device button
    g.setColour (juce::Colour (0x14ffffff));

    for (const auto* c :
         { (const juce::Component*) &presetBox, (const juce::Component*) &sourcePart.inputDeviceButton })
        if (c->isVisible() && ! c->getBounds().isEmpty())
            g.fillRect (c->getX(), c->getY() - 3, c->getWidth(), 1);
}

void VoiceSettingsComponent::paintInputStrip (juce::Graphics& g)
{
    if (geometry.sourceSelectorBounds.isEmpty())
        return;

    const auto& state = context.panelState();
    voicepaint::drawSegmentedControl (g, geometry.sourceSelectorBounds, { "MIC", "FILE" },
                                      context.recorder().fileInputMode.load() ? 1 : 0, voicePanelAccent(), uiScale);
    voicepaint::drawStripToggle (g, geometry.monitorToggleBounds, "MONITOR", state.voiceInputOn, voicePanelAccent(),
                                 uiScale);
    voicepaint::drawStripToggle (g, geometry.recordToggleBounds, "RECORD", state.voiceRecordOn,
                                 juce::Colour (voicepaint::red), uiScale);
}

void VoiceSettingsComponent::paintOutputCards (juce::Graphics& g)
{
    if (geometry.outputCardBounds[0].isEmpty())
        return;

    const auto& state = context.panelState();
    const bool monitors[] { state.monNotes, state.monExpr, state.monTrigs };
    const bool records[] { state.recNotes, state.recExpr, state.recTrigs };
    static const char* const names[] { "Notes", "Expression", "Sound hits" };

    for (size_t i = 0; i < 3; ++i)
        voicepaint::paintOutputCard (g, geometry.outputCardBounds[i], names[i], monitors[i], records[i], uiScale,
                                     voicePanelAccent());
}

voicepaint::BusLineState VoiceSettingsComponent::busLineState()
{
    voicepaint::BusLineState state;
    auto& bus = context.voiceBus();
    const auto& status = statusPart;
    state.feedbackSuppressed = context.tracker().steadyNoteLatch.load();
    state.receivingSideChain = status.isReceivingSideChain();
    state.receivingBus = status.isReceivingBus();
    state.senderAlive = status.isSenderAlive();
    state.dawInputSilent = status.isDawInputSilent();
    state.busVersionMismatch = status.hasBusVersionMismatch();
    state.busReaderConflict = status.hasBusReaderConflict();
    state.senderRateMismatch = status.hasSenderRateMismatch();
    state.senderRate = status.getSenderRate();
    state.busIndex = bus.getVoiceBusIndex();
    state.hostRate = bus.getHostSampleRate();

    // The bus's own problem comes first; else how to bring the mic in through the running host
    const auto problem = bus.getVoiceBusProblem();
    state.routingHint = problem.isNotEmpty() ? problem : describeAudioSendRoute (state.busIndex);
    return state;
}

voicepaint::MeterState VoiceSettingsComponent::meterState() const
{
    voicepaint::MeterState state;
    auto& tracker = context.tracker();
    state.inputPeak = statusPart.getInputPeak();
    state.inputPeakHold = statusPart.getInputPeakHold();
    state.clipHoldTicks = statusPart.getClipHoldTicks();
    state.draggedGateHandle = pointerPart.getDraggedGateHandle();
    state.gateOn = tracker.gateOn.load();
    state.gateOff = tracker.gateOff.load();

    if (isMouseOver (true))
        state.mouse = getMouseXYRelative();

    return state;
}

void VoiceSettingsComponent::paintBusStatus (juce::Graphics& g)
{
    voicepaint::paintBusStatusLine (g, geometry.busStatus, busLineState(), uiScale);
}

void VoiceSettingsComponent::paintHeightGrip (juce::Graphics& g)
{
    const bool hot = isMouseOver (true) && geometry.heightGrip.contains (getMouseXYRelative());
    voicepaint::paintHeightGrip (g, geometry.heightGrip, hot, voicePanelAccent());
}

void VoiceSettingsComponent::paintInputMeter (juce::Graphics& g)
{
    voicepaint::paintInputMeter (g, geometry.inputMeter, meterState(), uiScale, voicePanelAccent(),
                                 geometry.gateHandleBounds);
}

void VoiceSettingsComponent::paintOverChildren (juce::Graphics& g)
{
    if (currentTab == routesTab)
        routeSlotsPart.paintRouteListFades (g);
}

void VoiceSettingsComponent::paintSignalCards (juce::Graphics& g)
{
    if (geometry.cards[0].isEmpty())
        return;

    auto& cards = signalCardsPart;
    cards.setHover ({ pointerPart.getHoveredCardDivider(), pointerPart.getDraggedCardDivider(),
                      pointerPart.getHoveredSpectrumBand() });
    cards.paintCardDividers (g, geometry.cardDividers);

    // Audio: the input level over the WAVE scope or the FREQ spectrum
    cards.drawSignalCardHeader (g, geometry.cards[0], "Audio", cards.audioCardValue(), currentTab == inputTab,
                                cards.isAudioCardLit());
    voicepaint::drawWell (g, geometry.cardViews[0]);
    {
        const juce::Graphics::ScopedSaveState saved (g);
        const auto view = geometry.cardViews[0].reduced (2);
        g.reduceClipRegion (view);

        if (audioCardMode == 1)
            cards.paintInputSpectrum (g, view.toFloat());
        else
        {
            cards.clearSpectrumBounds();
            cards.paintInputScope (g, view.toFloat());
        }
    }

    // Vowel: the map is a child that paints itself
    if (! geometry.cards[1].isEmpty())
        cards.drawSignalCardHeader (g, geometry.cards[1], "Vowel", {}, currentTab == routesTab, false);

    // Pitch: the sung note over the small roll or the wheel
    if (geometry.cards[2].isEmpty())
        return;

    cards.drawSignalCardHeader (g, geometry.cards[2], "Pitch", cards.pitchCardValue(),
                                currentTab == tuneTab || currentTab == outTab, cards.isPitchCardLit());
    voicepaint::drawWell (g, geometry.cardViews[2]);

    if (pitchCardMode == 1)
        cards.paintPitchWheel (g, geometry.cardViews[2].reduced (2).toFloat());
    else
        cards.paintCardRoll (g, geometry.cardViews[2].reduced (1).toFloat());
}

void VoiceSettingsComponent::paintTunePage (juce::Graphics& g)
{
    VoicePanelSignalCards::TunePage page;
    page.keyResults = geometry.keyResults;
    page.keyCandidates = geometry.keyCandidates;
    page.tuneRoll = geometry.tuneRoll;
    page.keyDetectActive = keyDetectPart.isListening();
    page.keyDetectNotes = keyDetectPart.getNoteCount();

    for (const auto& key : keyDetectPart.getResults())
        page.candidates.push_back ({ key.tonic, key.isMinor() });

    if (! geometry.keyResults.isEmpty())
    {
        g.setFont (makeUiFontSemiBold (9.0f));
        g.setColour (juce::Colour (voicepaint::slateText));
        g.drawText ("KEYS", geometry.keyResultsCaption, juce::Justification::centredLeft, true);
    }

    if (! page.tuneRoll.isEmpty())
        voicepaint::drawWell (g, page.tuneRoll);

    signalCardsPart.paintTunePage (g, page);
}

void VoiceSettingsComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel relayed from a child control it listens to is that control's own
    if (e.eventComponent == this && ! pointerPart.mouseWheelMove (e, wheel))
        juce::Component::mouseWheelMove (e, wheel);
}

} // namespace velmora::ui
