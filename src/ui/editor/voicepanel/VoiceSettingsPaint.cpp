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
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/devices/AudioSendRoute.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/MeterBar.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Each repaint builds a short-lived painter over the panel and draws from rectangles already held
// in the panel's geometry; for most parts an empty rectangle means the part is absent and is
// skipped. The current tab decides which page content is drawn, while the strip, cards, status
// line, grip and meter are tried on each tab. Live values are gathered into small state structs
// just before drawing, so the free drawing functions never touch the engines. The input meter has
// to be painted before the placement record is taken, because that record includes the gate
// handles the meter updates. Content that must lie above child components is drawn in a separate
// pass after them.
juce::Colour voicePanelAccent() { return juce::Colour (getThemeManager().getAccentColour()); }

// The order is x, y, width, height, so a card at (10, 20) sized 100 by 50 becomes [10, 20, 100,
// 50]; the meter bar below is written in the same order, but in floats.
juce::var rectangleVar (juce::Rectangle<int> r)
{
    return juce::Array<juce::var> { r.getX(), r.getY(), r.getWidth(), r.getHeight() };
}

/** What a paint placed, in the panel's own coordinates, in the properties' "state" a test reads: the signal cards,
    their dividers, the height grip, the input meter's bar (-60 dB to 0 dB across), the note gate's handles and the
    tab whose page it painted. */
void recordPaintedPlaces (juce::Component& panel, const VoicePanelGeometry& geometry, float scale, int tab)
{
    // Reference counted: it stays a raw pointer only until the var at the end of this function
    // takes hold of it, so an early return in between would leak it.
    auto* state = new juce::DynamicObject();
    juce::Array<juce::var> cards, dividers, handles;

    for (const auto& card : geometry.cards)
        cards.add (rectangleVar (card));

    for (const auto& divider : geometry.cardDividers)
        dividers.add (rectangleVar (divider));

    for (const auto& handle : geometry.gateHandleBounds)
        handles.add (rectangleVar (handle));

    state->setProperty ("cards", cards);
    state->setProperty ("dividers", dividers);
    state->setProperty ("grip", rectangleVar (geometry.heightGrip));
    // With no meter laid out, the bar is recorded as four zeros and the helper is not asked to
    // inset an empty rectangle.
    const auto bar = geometry.inputMeter.isEmpty() ? juce::Rectangle<float>()
                                                   : voicepaint::inputMeterBar (geometry.inputMeter, scale);
    state->setProperty ("meter_bar",
                        juce::Array<juce::var> { bar.getX(), bar.getY(), bar.getWidth(), bar.getHeight() });
    state->setProperty ("gate_handles", handles);
    state->setProperty ("tab", tab);
    // Replaces the object from the previous paint as a whole, so no stale entry survives a layout
    // change. Setting a component property does not ask for a repaint, so doing this inside paint
    // cannot loop.
    panel.getProperties().set ("state", juce::var (state));
}
} // namespace

/** The panel's own drawing helpers: they read the panel's parts and geometry and draw; nothing is kept. */
struct VoiceSettingsComponent::Painter
{
    // Held by reference, since a painter lives on the stack for one paint call. Being a nested
    // struct, it can reach the panel's private parts.
    VoiceSettingsComponent& panel;

    void paintInputStrip (juce::Graphics&);
    void paintOutputCards (juce::Graphics&);
    voicepaint::BusLineState busLineState();
    voicepaint::MeterState meterState() const;
    void paintBusStatus (juce::Graphics&);
    void paintHeightGrip (juce::Graphics&);
    void paintInputMeter (juce::Graphics&);
    void paintSignalCards (juce::Graphics&);
    void paintTunePage (juce::Graphics&);
};

// The masks hold one bit per semitone above the tonic: 2741 sets bits 0, 2, 4, 5, 7, 9 and 11, and
// 1453 sets 0, 2, 3, 5, 7, 8 and 10. The choice between sharps and flats thus depends on the whole
// scale and not on the tonic alone.
juce::String VoiceSettingsComponent::keyName (const KeyCandidate& key)
{
    // Spelled as the key writes its scale: flats for Eb major, sharps for F# minor
    constexpr std::uint16_t majorMask = 2741, naturalMinorMask = 1453;
    // Keeps the root a valid pitch class: a tonic of -1 is named as 0, and 12 as 11. It clamps and
    // does not wrap round the octave.
    const int root = juce::jlimit (0, 11, key.tonic);
    const bool flats = spellPitchClass (root, key.isMinor() ? naturalMinorMask : majorMask);
    return spelledNoteName (root, flats) + (key.isMinor() ? " minor" : " major");
}

// Paints back to front, so a later call covers an earlier one. The first fill is opaque and covers
// the whole panel, which is why anything drawn before it would be lost.
void VoiceSettingsComponent::paint (juce::Graphics& g)
{
    Painter painter { *this };
    g.fillAll (juce::Colour (0xff050508));
    const float scale = uiScale;

    painter.paintInputStrip (g);

    painter.paintSignalCards (g);

    if (! geometry.pageCard.isEmpty())
        drawMeterBar (g, geometry.pageCard.toFloat(), true, false, voicePanelAccent().withAlpha (0.45f).getARGB());

    for (const auto& caption : geometry.groupCaptions)
        voicepaint::drawCaptionRule (g, caption.area, caption.text, scale);

    if (currentTab == outTab)
        painter.paintOutputCards (g);

    // The title keeps its laid-out position and width, but its height is set from the scale: at
    // 1.25 it is 16.25, rounded to 16 pixels.
    for (const auto& title : geometry.sectionTitles)
        voicepaint::drawSectionTitle (g, title.area.withHeight (juce::roundToInt (13.0f * scale)), title.text, scale);

    if (currentTab == calTab)
    {
        // The guided view holds no rectangles of its own for this call; it gets a fresh copy of
        // the panel's on each paint. A new area in that view has to be copied here too, or it
        // stays at its default.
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

        // The message uses its own box when the layout gives one and otherwise falls back to the
        // page card. With insets of 10 and 18 pixels, a 300 by 200 box at the origin leaves 264 by
        // 190 at (18, 10). The rectangle is worked out before the test, so a box too small for the
        // insets draws nothing.
        if (const auto off = (geometry.soundsOff.isEmpty() ? geometry.pageCard : geometry.soundsOff)
                                 .withTrimmedTop (context.scaled (10.0f))
                                 .reduced (context.scaled (18.0f), 0);
            ! trigPart.soundsActive() && ! off.isEmpty())
        {
            // Consumed from the top down: the heading takes its row, a gap follows and the
            // sentence gets what remains. From 190 pixels, a row of 18 and a gap of 6 leave 166; a
            // box 12 high gives it all to the heading.
            auto rest = off;
            g.setFont (makeUiFontSemiBold (12.0f * scale));
            g.setColour (juce::Colour (voicepaint::lightText));
            g.drawFittedText ("Sounds are off.",
                              rest.removeFromTop (std::min (rest.getHeight(), context.scaled (18.0f))),
                              juce::Justification::centred, 1);
            rest.removeFromTop (std::min (rest.getHeight(), context.scaled (6.0f)));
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
        // The clip holds until this object goes out of scope at the end of the block. It needs its
        // name: an unnamed temporary would restore the state at once, and without the restore
        // everything painted later would be cut to the scope.
        const juce::Graphics::ScopedSaveState saved (g);
        const auto scope = geometry.scopeWell.reduced (2);
        g.reduceClipRegion (scope);
        signalCardsPart.paintInputScope (g, scope.toFloat());
    }
    if (currentTab == routesTab)
        routeSlotsPart.paintRouteRows (g);

    if (currentTab == inputTab)
        voicepaint::drawWell (g, geometry.curvePad);

    painter.paintBusStatus (g);
    painter.paintHeightGrip (g);
    painter.paintInputMeter (g);
    // Must follow the input meter, which refreshes the gate handle rectangles; taken earlier, the
    // record would show the handles of the previous paint.
    recordPaintedPlaces (*this, geometry, scale, currentTab);
    fileViewPart.paintFileBox (g);

    if (currentTab == tuneTab)
        painter.paintTunePage (g);

    if (currentTab == routesTab)
    {
        // The well is drawn even when there are no routes, whereas the hint appears only if the
        // layout has given it an area.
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

    // The casts give both entries one pointer type, which the braced list needs because the
    // controls are of different classes. The rule sits 3 pixels above the control: a top edge at
    // 40 puts it at 37. Hidden or unplaced controls get none, so no stray line is left on tabs
    // without them.
    for (const auto* c :
         { (const juce::Component*) &presetBox, (const juce::Component*) &sourcePart.inputDeviceButton })
        if (c->isVisible() && ! c->getBounds().isEmpty())
            g.fillRect (c->getX(), c->getY() - 3, c->getWidth(), 1);
}

void VoiceSettingsComponent::Painter::paintInputStrip (juce::Graphics& g)
{
    // The selector's rectangle stands for the whole strip: when it is empty, the two toggles are
    // skipped as well.
    if (panel.geometry.sourceSelectorBounds.isEmpty())
        return;

    const auto& state = panel.context.panelState();
    voicepaint::drawSegmentedControl (g, panel.geometry.sourceSelectorBounds, { "MIC", "FILE" },
                                      panel.context.recorder().fileInputMode.load() ? 1 : 0, voicePanelAccent(),
                                      panel.uiScale);
    voicepaint::drawStripToggle (g, panel.geometry.monitorToggleBounds, "MONITOR", state.voiceInputOn,
                                 voicePanelAccent(), panel.uiScale);
    voicepaint::drawStripToggle (g, panel.geometry.recordToggleBounds, "RECORD", state.voiceRecordOn,
                                 juce::Colour (voicepaint::red), panel.uiScale);
}

// The first card's rectangle decides for all three, so the layout has to place them together or
// not at all.
void VoiceSettingsComponent::Painter::paintOutputCards (juce::Graphics& g)
{
    if (panel.geometry.outputCardBounds[0].isEmpty())
        return;

    const auto& state = panel.context.panelState();
    // These two arrays and the names below are matched by index, so a change of order in one must
    // be made in all three and in the card rectangles.
    const bool monitors[] { state.monNotes, state.monExpr, state.monTrigs };
    const bool records[] { state.recNotes, state.recExpr, state.recTrigs };
    static const char* const names[] { "Notes", "Expression", "Sound hits" };

    for (size_t i = 0; i < 3; ++i)
        voicepaint::paintOutputCard (g, panel.geometry.outputCardBounds[i], names[i], monitors[i], records[i],
                                     panel.uiScale, voicePanelAccent());
}

// Collects the line's inputs from the tracker, the status part and the bus in one place, so the
// drawing function works on plain values.
voicepaint::BusLineState VoiceSettingsComponent::Painter::busLineState()
{
    voicepaint::BusLineState state;
    auto& bus = panel.context.voiceBus();
    const auto& status = panel.statusPart;
    state.feedbackSuppressed = panel.context.tracker().steadyNoteLatch.load();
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
    // Reads the bus index stored in the state a few lines above, so that assignment has to come
    // first. A non-empty problem text replaces the route description entirely; the two are never
    // joined.
    state.routingHint = problem.isNotEmpty() ? problem : describeAudioSendRoute (state.busIndex);
    return state;
}

voicepaint::MeterState VoiceSettingsComponent::Painter::meterState() const
{
    voicepaint::MeterState state;
    auto& tracker = panel.context.tracker();
    state.inputPeak = panel.statusPart.getInputPeak();
    state.inputPeakHold = panel.statusPart.getInputPeakHold();
    state.clipHoldTicks = panel.statusPart.getClipHoldTicks();
    state.draggedGateHandle = panel.pointerPart.getDraggedGateHandle();
    state.gateOn = tracker.gateOn.load();
    state.gateOff = tracker.gateOff.load();

    // The position is filled in only while the pointer is over the panel or one of its children;
    // otherwise the state keeps its default, so a pointer elsewhere on the screen is not taken for
    // a hover.
    if (panel.isMouseOver (true))
        state.mouse = panel.getMouseXYRelative();

    return state;
}

void VoiceSettingsComponent::Painter::paintBusStatus (juce::Graphics& g)
{
    voicepaint::paintBusStatusLine (g, panel.geometry.busStatus, busLineState(), panel.uiScale);
}

void VoiceSettingsComponent::Painter::paintHeightGrip (juce::Graphics& g)
{
    // The mouse position is reported even when the pointer has left the panel, so the hover test
    // comes first. Passing true counts child components as part of the panel.
    const bool hot = panel.isMouseOver (true) && panel.geometry.heightGrip.contains (panel.getMouseXYRelative());
    voicepaint::paintHeightGrip (g, panel.geometry.heightGrip, hot, voicePanelAccent());
}

void VoiceSettingsComponent::Painter::paintInputMeter (juce::Graphics& g)
{
    // The last argument is the panel's own handle list, which the meter updates while it draws, so
    // the hit areas match the handles on screen.
    voicepaint::paintInputMeter (g, panel.geometry.inputMeter, meterState(), panel.uiScale, voicePanelAccent(),
                                 panel.geometry.gateHandleBounds);
}

// JUCE calls this after the children have painted, so the fades lie on top of the route list;
// drawn from paint they would be hidden beneath it.
void VoiceSettingsComponent::paintOverChildren (juce::Graphics& g)
{
    if (currentTab == routesTab)
        routeSlotsPart.paintRouteListFades (g);
}

void VoiceSettingsComponent::Painter::paintSignalCards (juce::Graphics& g)
{
    // An empty first card ends the whole row, including the hover update and the dividers.
    if (panel.geometry.cards[0].isEmpty())
        return;

    auto& cards = panel.signalCardsPart;
    // Handed over before any card is drawn, so this same paint shows the current hover and drag
    // instead of those of the last one.
    cards.setHover ({ panel.pointerPart.getHoveredCardDivider(), panel.pointerPart.getDraggedCardDivider(),
                      panel.pointerPart.getHoveredSpectrumBand() });
    cards.paintCardDividers (g, panel.geometry.cardDividers);

    // Audio: the input level over the WAVE scope or the FREQ spectrum
    cards.drawSignalCardHeader (g, panel.geometry.cards[0], "Audio", cards.audioCardValue(),
                                panel.currentTab == inputTab, cards.isAudioCardLit());
    voicepaint::drawWell (g, panel.geometry.cardViews[0]);
    {
        const juce::Graphics::ScopedSaveState saved (g);
        const auto view = panel.geometry.cardViews[0].reduced (2);
        g.reduceClipRegion (view);

        // Only mode 1 shows the spectrum; any other value falls to the scope. That branch also
        // clears the spectrum's stored bounds, so an area that is no longer drawn does not linger
        // after the switch.
        if (panel.audioCardMode == 1)
            cards.paintInputSpectrum (g, view.toFloat());
        else
        {
            cards.clearSpectrumBounds();
            cards.paintInputScope (g, view.toFloat());
        }
    }

    // Vowel: the map is a child that paints itself
    if (! panel.geometry.cards[1].isEmpty())
        cards.drawSignalCardHeader (g, panel.geometry.cards[1], "Vowel", {}, panel.currentTab == routesTab, false);

    // Pitch: the sung note over the small roll or the wheel
    if (panel.geometry.cards[2].isEmpty())
        return;

    // The pitch card is marked for two tabs, tune and out, while the audio and vowel cards each
    // answer to one.
    cards.drawSignalCardHeader (g, panel.geometry.cards[2], "Pitch", cards.pitchCardValue(),
                                panel.currentTab == tuneTab || panel.currentTab == outTab, cards.isPitchCardLit());
    voicepaint::drawWell (g, panel.geometry.cardViews[2]);

    // As with the audio card, 1 picks the alternative view and any other value the default, here
    // the small roll. The roll is inset by 1 pixel and the wheel by 2.
    if (panel.pitchCardMode == 1)
        cards.paintPitchWheel (g, panel.geometry.cardViews[2].reduced (2).toFloat());
    else
        cards.paintCardRoll (g, panel.geometry.cardViews[2].reduced (1).toFloat());
}

// Packs the key detector's state and the page's rectangles into one struct, so the signal cards
// can draw the page without knowing the detector.
void VoiceSettingsComponent::Painter::paintTunePage (juce::Graphics& g)
{
    VoicePanelSignalCards::TunePage page;
    page.keyResults = panel.geometry.keyResults;
    page.keyCandidates = panel.geometry.keyCandidates;
    page.tuneRoll = panel.geometry.tuneRoll;
    page.keyDetectActive = panel.keyDetectPart.isListening();
    page.keyDetectNotes = panel.keyDetectPart.getNoteCount();

    // Keeps the detector's order and passes on just the tonic and the minor flag. The list starts
    // empty on each paint, so old candidates cannot pile up.
    for (const auto& key : panel.keyDetectPart.getResults())
        page.candidates.push_back ({ key.tonic, key.isMinor() });

    if (! panel.geometry.keyResults.isEmpty())
    {
        g.setFont (makeUiFontSemiBold (9.0f));
        g.setColour (juce::Colour (voicepaint::slateText));
        g.drawText ("KEYS", panel.geometry.keyResultsCaption, juce::Justification::centredLeft, true);
    }

    // Comes before the page itself, since the well is the background on which the roll is then
    // drawn.
    if (! page.tuneRoll.isEmpty())
        voicepaint::drawWell (g, page.tuneRoll);

    panel.signalCardsPart.paintTunePage (g, page);
}

// The pointer part gets the first chance, and only a turn it declines goes to the JUCE default,
// which passes it to the parent. An event relayed by a listened-to child fails the first test, so
// neither happens and one turn of the wheel does not act twice.
void VoiceSettingsComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel relayed from a child control it listens to is that control's own
    if (e.eventComponent == this && ! pointerPart.mouseWheelMove (e, wheel))
        juce::Component::mouseWheelMove (e, wheel);
}

} // namespace velmora::ui
