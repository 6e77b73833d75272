/*
 * Turns the voice panel's mouse events into hover feedback, presses and drags on areas that are
 * painted rather than made of child components. A press is offered to a chain of handlers until
 * one takes it, and the taker notes in member fields what is being dragged. Later drag events test
 * those fields in a fixed order, and the release clears them. Hit areas are read from the panel's
 * geometry or worked out from live values, so they follow each layout. Changes go to the tracker,
 * the recorder, the editor's panel state or a knob, followed by a repaint of the affected area.
 */
#include "ui/editor/voicepanel/VoicePanelPointer.h"

#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceCalibrator.h"
#include "engine/voice/VoiceTracker.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoicePanelState.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The spectrum's frequency axis: 60 Hz at the left edge, 14 kHz at the right, logarithmic. */

float pointerGainToDb (float gain) { return gain > 0.0f ? std::max (-60.0f, 20.0f * std::log10 (gain)) : -60.0f; }

/** The three card weights of the editor's panel state, AUDIO, VOWEL, PITCH. */
std::array<float*, 3> pointerCardWeights (VoicePanelState& state)
{
    // Returns pointers so that callers write straight into the state. The order must match the
    // cards from left to right, since divider i shifts weight between entries i and i + 1.
    return { &state.cardAudio, &state.cardVowel, &state.cardPitch };
}

juce::String pointerRecordHelp()
{
    return "RECORD: arms a take - it does not start one.\nPress PLAY and the take captures while the transport runs, "
           "printing notes with their pitch curves (and CC/MPE from ROUTES) when you stop.\nTIP: independent of "
           "MONITOR - you can record without hearing yourself, or hear yourself without recording.";
}

juce::String pointerMonitorHelp()
{
    return "MONITOR: hear your input through the synth as you play.\nNothing is captured - this is only listening.\n"
           "TIP: on headphones. Through speakers the synth feeds back into the mic.";
}
} // namespace

VoicePanelPointer::VoicePanelPointer (VoiceSettingsComponent& owner, VoicePanelContext& context)
    : panel (owner)
    , ctx (context)
{
}

// Positions in an event are relative to its own component, so each mouse handler asks this before
// it compares a position with the panel's geometry.
bool VoicePanelPointer::isOwn (const juce::MouseEvent& e) const noexcept { return e.eventComponent == &panel; }

bool VoicePanelPointer::isFileInput() const noexcept { return ctx.recorder().fileInputMode.load(); }

// A length of 0 or less is treated as no file loaded.
std::int64_t VoicePanelPointer::fileLength() const noexcept { return ctx.recorder().fileLength.load(); }

// Adds 3 px on both sides of a thin divider to make it easier to hit. Without a divider the result
// is empty and contains no point.
juce::Rectangle<int> VoicePanelPointer::dividerArea (int i) const
{
    const auto divider = panel.getGeometry().cardDividers[(size_t) i];
    return divider.isEmpty() ? juce::Rectangle<int>() : divider.expanded (3, 0);
}

// Widened only up and down, as the grip is a horizontal rule. It serves for hit tests and for
// repaints alike.
juce::Rectangle<int> VoicePanelPointer::gripArea() const
{
    const auto grip = panel.getGeometry().heightGrip;
    return grip.isEmpty() ? juce::Rectangle<int>() : grip.expanded (0, 3);
}

void VoicePanelPointer::repaintFileWave() { panel.repaint (panel.getGeometry().fileWaveBounds.expanded (2)); }

//==============================================================================
juce::Rectangle<float> VoicePanelPointer::meterBar() const
{
    const auto outer = panel.getGeometry().inputMeter;

    if (outer.isEmpty())
        return {};

    // These insets must equal those of voicepaint::inputMeterBar. If only one of them changes, the
    // handles are grabbed and dragged beside the place where they are drawn.
    return outer.withTrimmedRight (ctx.scaled (52.0f)).toFloat().reduced (2.0f, 2.5f);
}

// Handle 0 is the note-on gate and 1 the note-off gate. The area is worked out from the tracker's
// present value, so it is right even if the gate moved since the last paint.
juce::Rectangle<int> VoicePanelPointer::gateHandleBounds (int handle) const
{
    const auto bar = meterBar();

    if (bar.isEmpty())
        return {};

    const auto& tracker = ctx.tracker();
    const float db = pointerGainToDb ((handle == 0 ? tracker.gateOn : tracker.gateOff).load());
    const float x = bar.getX() + juce::jlimit (0.0f, 1.0f, (db + 60.0f) / 60.0f) * bar.getWidth();
    // Rounds outwards to whole pixels: around x 100.2 the span 96.7 to 103.7 becomes 96 to 104.
    return juce::Rectangle<float> (x - 3.5f, bar.getY(), 7.0f, bar.getHeight()).getSmallestIntegerContainer();
}

// Handle 0 is the low cut and 1 the high cut. Both exist only while the AUDIO card is in mode 1,
// and in other modes the empty result makes them impossible to grab.
juce::Rectangle<int> VoicePanelPointer::filterHandleBounds (int handle) const
{
    const auto view = panel.getGeometry().cardViews[0];

    if (panel.getAudioCardMode() != 1 || view.isEmpty())
        return {};

    const float hz = (handle == 0 ? ctx.recorder().hpfHz : ctx.recorder().lpfHz).load();
    // An open high cut (0) sits at the right edge
    const double t = hz > 0.0f ? (double) VoicePanelSignalCards::spectrumPosition (hz) : 1.0;
    // The axis leaves 2 px free at both ends. In a view 204 wide starting at x 0, the position 0.5
    // lands at 2 + 100 = 102. The filter drag in mouseDrag undoes this same mapping, so change
    // both together.
    const float x = (float) view.getX() + 2.0f + (float) t * (float) std::max (view.getWidth() - 4, 1);
    return juce::Rectangle<float> (x - 4.5f, (float) view.getY(), 9.0f, (float) view.getHeight())
        .getSmallestIntegerContainer();
}

// Reads the pointer's distance from the area's horizontal middle line as an amplitude, so dragging
// above or below it works alike. With a half height of 50, a pointer 24 px from the middle gives
// 24 / 48 = 0.5, about -6 dB on the knob.
void VoicePanelPointer::setGateFromHeight (float y)
{
    const auto area = panel.getGeometry().gateDragBounds;
    const float half = (float) area.getHeight() * 0.5f;
    // The result stays between 0.00025, about -72 dB, and 0.9. The divisor is at least 1, which
    // covers an area too low to divide by.
    const float a =
        juce::jlimit (0.00025f, 0.9f, std::abs (y - ((float) area.getY() + half)) / std::max (half - 2.0f, 1.0f));
    auto& tracker = ctx.tracker();
    (waveGateOff ? tracker.gateOff : tracker.gateOn).store (a);
    auto& knob = waveGateOff ? panel.input().noteOffKnob : panel.input().noteOnKnob;
    // The gate is already stored above, so the knob only follows and sends no notification. Its
    // lower bound of -72 matches the smallest gain.
    knob.setValue (std::max (20.0 * std::log10 ((double) a), -72.0), juce::dontSendNotification);
    panel.repaint (area);
}

// Uses whatever colour the graphics context has at that moment, so the caller sets it first. The
// bounds are in the coordinates of the component's parent.
void VoicePanelPointer::drawRuleAbove (juce::Graphics& g, const juce::Component& component)
{
    const auto r = component.getBounds();

    if (! r.isEmpty())
        g.fillRect (r.getX(), r.getY() - 3, r.getWidth(), 1);
}

//==============================================================================
void VoicePanelPointer::mouseMove (const juce::MouseEvent& e)
{
    if (! isOwn (e))
        return;

    const auto pos = e.getPosition();
    const auto& geometry = panel.getGeometry();
    const int tab = panel.getCurrentTab();

    // 1. What is clickable, for the cursor: on TRIG a pad or a tile of the grid; on CAL a measurement card (the open
    // one by its header), a vowel hold circle and a take row other than the current one
    bool clickable = (isFileInput() && geometry.fileWaveBounds.contains (pos))
                     || geometry.recordToggleBounds.contains (pos) || geometry.monitorToggleBounds.contains (pos);

    // Adds to the result so far: a point that is already clickable stays so.
    if (tab == VoiceSettingsComponent::trigTab)
        clickable = clickable || panel.trigSounds().isPressableCell (pos);

    if (tab == VoiceSettingsComponent::calTab)
    {
        const auto& calib = panel.cal().calibrator();
        const int open = calib.getCurrentMeasurement();

        for (int i = 0; i < VoiceCalibrator::numMeasurements; ++i)
            clickable = clickable
                        || (i == open ? geometry.measurementHeaderBounds[(size_t) i]
                                      : geometry.measurementCardBounds[(size_t) i])
                               .contains (pos);

        if (open == VoiceCalibrator::vowels)
            clickable = clickable || panel.cal().guidedView.holdAt (pos.toFloat()) >= 0;

        // The test of open sits in the loop condition, so getCurrentTake is not asked about a
        // measurement while none is open.
        for (int t = 0; open >= 0 && t < VoicePanelCalTab::numTakeSlots; ++t)
            clickable =
                clickable || (t != calib.getCurrentTake (open) && geometry.takeRowBounds[(size_t) t].contains (pos));
    }

    // 2. The panel's own tooltip
    updateHoverTooltip (pos);

    // 3. The spectrum band under the pointer
    const auto spectrum = panel.signalCards().getSpectrumBounds();
    const int band = panel.signalCards().spectrumBandAt (pos.toFloat());

    // Moves arrive constantly, so this and the steps below repaint only when the hovered item
    // changes.
    if (band != hoveredSpectrumBand)
    {
        hoveredSpectrumBand = band;
        panel.repaint (spectrum.getSmallestIntegerContainer().expanded (2));
    }

    // 4. The CAL page's measurement card under the pointer is drawn raised (the open card never is)
    {
        auto& guided = panel.cal().guidedView;
        // Has to be read before setHoveredCard replaces it, because the card that loses the
        // highlight needs a repaint too.
        const int previous = guided.getHoveredCard();
        const int card = tab == VoiceSettingsComponent::calTab ? closedCardAt (pos) : -1;

        if (guided.setHoveredCard (card))
            for (const int i : { previous, card })
                if (i >= 0)
                    panel.repaint (geometry.measurementCardBounds[(size_t) i].expanded (3));
    }

    // 5. The route row under the pointer
    int row = -1;

    if (tab == VoiceSettingsComponent::routesTab)
    {
        // The smaller of the two counts keeps the index valid both for the slots and for the row
        // rectangles.
        const int rows = std::min ((int) panel.getPanelState().routeSlots.size(), (int) geometry.routeRowBounds.size());

        for (int i = 0; i < rows && row < 0; ++i)
            if (geometry.routeRowBounds[(size_t) i].contains (pos))
                row = i;
    }

    if (row != hoveredRouteRow)
    {
        // Repaints the row that was left and the one that was entered; -1 stands for no row and is
        // skipped.
        for (const int i : { hoveredRouteRow, row })
            if (i >= 0)
                panel.repaint (geometry.routeRowBounds[(size_t) i]);

        hoveredRouteRow = row;
        panel.routeSlots().setHoveredRouteRow (row);
    }

    // 6. The height grip
    if (const bool hot = gripArea().contains (pos); hot != heightGripHot)
    {
        heightGripHot = hot;
        panel.repaint (gripArea());
    }

    // 7. The card dividers, the right one winning where both are near
    int divider = -1;

    // There is no early exit, so a later match replaces an earlier one.
    for (int i = 0; i < 2; ++i)
        if (dividerArea (i).contains (pos))
            divider = i;

    if (divider != hoveredCardDivider)
    {
        for (const int i : { hoveredCardDivider, divider })
            if (i >= 0)
                panel.repaint (dividerArea (i));

        hoveredCardDivider = divider;
    }

    // 8. The cursor
    updateCursor (pos, clickable);
}

// Gives -1 when the card under the pointer is the open one, so hovering and tooltips treat that
// card as no card.
int VoicePanelPointer::closedCardAt (juce::Point<int> pos) const
{
    const int card = VoicePanelGuidedView::cardAt (panel.getGeometry().measurementCardBounds, pos);
    return card != panel.cal().calibrator().getCurrentMeasurement() ? card : -1;
}

// The first match wins, so the strip's switches keep their help on every page. Where nothing
// matches the text stays empty, which removes the previous tooltip.
void VoicePanelPointer::updateHoverTooltip (juce::Point<int> pos)
{
    const auto& geometry = panel.getGeometry();
    juce::String text;

    if (geometry.recordToggleBounds.contains (pos))
        text = pointerRecordHelp();
    else if (geometry.monitorToggleBounds.contains (pos))
        text = pointerMonitorHelp();
    else if (panel.getCurrentTab() == VoiceSettingsComponent::calTab)
        text = VoicePanelGuidedView::cardTooltip (closedCardAt (pos));

    if (text != panel.getTooltip())
        panel.setTooltip (text);
}

// Dividers come first, then the grip, then the gate area, and the hand only after these. Resizing
// therefore shows its arrow even where something clickable lies underneath.
void VoicePanelPointer::updateCursor (juce::Point<int> pos, bool clickable)
{
    const auto wanted = hoveredCardDivider >= 0                             ? juce::MouseCursor::LeftRightResizeCursor
                        : heightGripHot                                     ? juce::MouseCursor::UpDownResizeCursor
                        : panel.getGeometry().gateDragBounds.contains (pos) ? juce::MouseCursor::UpDownResizeCursor
                        : clickable                                         ? juce::MouseCursor::PointingHandCursor
                                                                            : juce::MouseCursor::NormalCursor;

    // The last cursor is remembered so that it is set only on a change, not on every move.
    if (wanted != cursor)
    {
        cursor = wanted;
        panel.setMouseCursor (wanted);
    }
}

void VoicePanelPointer::mouseExit (const juce::MouseEvent& e)
{
    if (! isOwn (e))
        return;

    if (heightGripHot)
    {
        heightGripHot = false;
        panel.repaint (gripArea());
    }

    if (hoveredSpectrumBand >= 0)
    {
        hoveredSpectrumBand = -1;
        panel.repaint (panel.signalCards().getSpectrumBounds().getSmallestIntegerContainer().expanded (2));
    }

    // The card's index is taken before the second part clears it. The repaint runs only if that
    // call reports a change, which is when there was a card to lower.
    if (const int card = panel.cal().guidedView.getHoveredCard(); panel.cal().guidedView.setHoveredCard (-1))
        panel.repaint (panel.getGeometry().measurementCardBounds[(size_t) card].expanded (3));
}

//==============================================================================
void VoicePanelPointer::mouseDown (const juce::MouseEvent& e)
{
    // Cleared ahead of every early return, so a press taken by another handler cannot continue an
    // old gate drag or middle-button scrub.
    waveGateDragging = false;
    fileMiddleScrub = false;

    // A press relayed from a child control carries that control's coordinates: only its own cases apply
    if (! isOwn (e))
    {
        pressChildControl (e);
        return;
    }

    const auto pos = e.getPosition();

    // The TRIG page's pads, "+" tiles and take chips
    if (panel.getCurrentTab() == VoiceSettingsComponent::trigTab && panel.trigSounds().press (e, pos))
        return;

    // On CAL a press on a vowel hold circle chooses that hold (and records it unless a hold already records), one
    // on another take row makes it the current take, one on a closed measurement card opens it and one on the
    // open card's header closes it; the take rows and the open header do nothing while a take records
    if (panel.getCurrentTab() == VoiceSettingsComponent::calTab)
    {
        auto& calib = panel.cal().calibrator();
        const auto& geometry = panel.getGeometry();
        const int open = calib.getCurrentMeasurement();

        if (open == VoiceCalibrator::vowels)
            if (const int hold = panel.cal().guidedView.holdAt (pos.toFloat()); hold >= 0)
            {
                calib.chooseVowelHold (hold);

                if (! calib.isVowelHoldActive())
                    calib.pressCalibrationTake (0);

                // The press is used up even when a hold is already recording, so it does not go on
                // to the card underneath.
                return;
            }

        // The row of the current take is skipped and its press falls through to the card tests
        // below.
        if (open >= 0 && ! calib.isCapturing())
            for (int t = 0; t < VoicePanelCalTab::numTakeSlots; ++t)
                if (t != calib.getCurrentTake (open) && geometry.takeRowBounds[(size_t) t].contains (pos))
                {
                    calib.chooseCalibrationTake (t);
                    return;
                }

        for (int i = 0; i < VoiceCalibrator::numMeasurements; ++i)
        {
            const bool onCard = i != open && geometry.measurementCardBounds[(size_t) i].contains (pos);
            const bool onOpenHeader =
                i == open && ! calib.isCapturing() && geometry.measurementHeaderBounds[(size_t) i].contains (pos);

            if (onCard || onOpenHeader)
            {
                // A closed card passes its index; the open header passes -1, which closes the
                // measurement.
                calib.openMeasurement (onCard ? i : -1);
                return;
            }
        }
    }

    // The empty file strip, while no file is loaded, asks for one
    if (isFileInput() && fileLength() <= 0 && panel.getGeometry().fileWaveBounds.contains (pos))
    {
        // Returning here keeps pressFileWave from starting a scrub in a strip that has no samples
        // yet.
        panel.fileInput().chooseAudioFile();
        return;
    }

    // Tried before the painted controls below, so the widened divider area wins where it overlaps
    // them.
    if (pressCardDivider (e, pos))
        return;

    // The right presses on GUARD and SAVE KIT arrive relayed (above)
    if (pressOutputCard (pos) || pressKeyCandidate (pos))
        return;

    // The || chain stops at the first handler that returns true, which makes its order the
    // priority between overlapping areas. A handler must return false for a press it leaves alone,
    // or the ones after it never see it.
    if (pressGateHandle (pos) || pressHeightGrip (e, pos) || pressSpectrum (pos) || pressHeaderToggles (e, pos)
        || pressRouteRows (pos) || pressFileWave (e, pos))
        return;

    // Comes last because its area is a fallback for presses that nothing else has taken.
    pressGateDrag (e, pos);
}

bool VoicePanelPointer::pressChildControl (const juce::MouseEvent& e)
{
    // Only right presses have a meaning of their own here; the child control gets its ordinary
    // events itself.
    if (! e.mods.isPopupMenu())
        return false;

    // A right press on SAVE KIT makes its click save the kit under a new name
    if (e.eventComponent == &panel.trig().saveKitButton)
    {
        panel.trig().armSaveKitAsNew();
        return true;
    }

    // The GUARD menu: "Set from your two fastest hits..."
    if (e.eventComponent == &panel.trig().guardKnob)
    {
        panel.trigSounds().showGuardMenu();
        return true;
    }

    return false;
}

bool VoicePanelPointer::pressCardDivider (const juce::MouseEvent& e, juce::Point<int> pos)
{
    for (int i = 0; i < 2; ++i)
    {
        if (! dividerArea (i).contains (pos))
            continue;

        const auto weights = pointerCardWeights (panel.getPanelState());

        // A double click puts all three weights back to their defaults, not just the two beside
        // this divider. Clearing the dragged index keeps the rest of that press from moving the
        // divider.
        if (e.getNumberOfClicks() >= 2)
        {
            for (int k = 0; k < 3; ++k)
                *weights[(size_t) k] = defaultCardWeights[k];

            draggedCardDivider = -1;
        }
        else
        {
            draggedCardDivider = i;
            dividerPressX = pos.x;
            // Keeps the two weights as they were at the press. The drag works from these and the
            // press position, so rounding does not add up from event to event.
            dividerPressWeights = { *weights[(size_t) i], *weights[(size_t) i + 1] };
        }

        ctx.layOut();
        panel.repaint();
        return true;
    }

    return false;
}

// The page is tested first, so rectangles kept in the geometry do not react on another page.
bool VoicePanelPointer::pressOutputCard (juce::Point<int> pos)
{
    if (panel.getCurrentTab() != VoiceSettingsComponent::outTab)
        return false;

    const auto& cards = panel.getGeometry().outputCardBounds;

    for (size_t i = 0; i < cards.size(); ++i)
        if (cards[i].contains (pos))
        {
            // The index is also the output's number: 0 notes, 1 expression, 2 sound hits.
            panel.out().cycleCaptureCard ((int) i);
            return true;
        }

    return false;
}

bool VoicePanelPointer::pressKeyCandidate (juce::Point<int> pos)
{
    // While the detection is still listening the candidates cannot be pressed.
    if (panel.getCurrentTab() != VoiceSettingsComponent::tuneTab || panel.keyDetect().isListening())
        return false;

    const auto& candidates = panel.getGeometry().keyCandidates;

    for (size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].contains (pos))
        {
            panel.keyDetect().applyDetectedKey ((int) i);
            return true;
        }

    return false;
}

bool VoicePanelPointer::pressGateHandle (juce::Point<int> pos)
{
    draggedGateHandle = 0;

    // Where both handles overlap, the note-on handle is found first and is the one dragged.
    for (int h = 0; h < 2; ++h)
        if (gateHandleBounds (h).contains (pos))
        {
            // Stored as 1 or 2, since 0 means that no handle is held.
            draggedGateHandle = h + 1;
            return true;
        }

    return false;
}

bool VoicePanelPointer::pressHeightGrip (const juce::MouseEvent& e, juce::Point<int> pos)
{
    if (! gripArea().contains (pos))
        return false;

    auto& state = panel.getPanelState();

    // A double click drops the extra height in the layout and in the editor's state, both marked
    // as not set, and then lays the panel out again.
    if (e.getNumberOfClicks() >= 2)
    {
        heightGripDragging = false;
        panel.layout().setExtraHeight (0, false);
        state.voicePanelExtraHeight = 0;
        state.voicePanelExtraHeightSet = false;
        ctx.layOut();
        panel.repaint();
        return true;
    }

    heightGripDragging = true;
    // Measured against the top-level component because the panel itself changes size during the
    // drag. dragHeightGrip has to use the same frame for the difference to make sense.
    heightGripPressY = e.getEventRelativeTo (panel.getTopLevelComponent()).getPosition().y;
    heightGripPressHeight = panel.layout().getExtraHeight();
    return true;
}

bool VoicePanelPointer::pressSpectrum (juce::Point<int> pos)
{
    filterHandleDrag = 0;

    if (panel.getAudioCardMode() != 1 || ! panel.getGeometry().cardViews[0].contains (pos))
        return false;

    // The low cut is tested first and wins where the two handles meet.
    for (int h = 0; h < 2; ++h)
        if (filterHandleBounds (h).contains (pos))
        {
            filterHandleDrag = h + 1;
            return true;
        }

    // A press in the spectrum beside both handles is passed on to the later handlers.
    return false;
}

bool VoicePanelPointer::pressHeaderToggles (const juce::MouseEvent& e, juce::Point<int> pos)
{
    const auto& geometry = panel.getGeometry();
    auto& state = panel.getPanelState();
    auto& voice = ctx.editor().getVoice();

    if (const auto selector = geometry.sourceSelectorBounds; selector.contains (pos))
    {
        // The left half is the microphone, the right half the file
        panel.source().setInputFromFile (pos.x >= selector.getCentreX());
        panel.repaint (selector);
        return true;
    }

    if (geometry.monitorToggleBounds.contains (pos))
    {
        // A right press opens the menu of the separate outputs and leaves the switch itself as it
        // is; RECORD below works the same way.
        if (e.mods.isPopupMenu())
        {
            panel.out().showOutputSwitchMenu (true, geometry.monitorToggleBounds);
            return true;
        }

        // The new value is the opposite of voiceInputOn, and the preview flag, the voice and the
        // toggle button are all set to it. Setting just some of them would let the painted switch
        // and the button disagree.
        const bool live = ! state.voiceInputOn;
        state.previewPlayback = live;
        voice.setVoiceInputActive (live);
        panel.livePreviewToggle.setToggleState (live, juce::dontSendNotification);
        panel.applyMonitorSwitches();
        panel.repaint (geometry.monitorToggleBounds);
        return true;
    }

    if (geometry.recordToggleBounds.contains (pos))
    {
        if (e.mods.isPopupMenu())
        {
            panel.out().showOutputSwitchMenu (false, geometry.recordToggleBounds);
            return true;
        }

        // Arming while voice mode is off switches voice mode on as well
        voice.setVoiceRecordOn (! state.voiceRecordOn);
        // Reads the state back after the call, so the button shows what was actually set rather
        // than what was asked for.
        panel.recordOnPlayToggle.setToggleState (state.voiceRecordOn, juce::dontSendNotification);
        panel.applyMonitorSwitches();
        panel.repaint (geometry.recordToggleBounds);
        return true;
    }

    return false;
}

bool VoicePanelPointer::pressRouteRows (juce::Point<int> pos)
{
    // On other pages the && skips pressRouteRow altogether.
    return panel.getCurrentTab() == VoiceSettingsComponent::routesTab && panel.routeSlots().pressRouteRow (pos);
}

bool VoicePanelPointer::pressFileWave (const juce::MouseEvent& e, juce::Point<int> pos)
{
    if (! isFileInput() || ! panel.getGeometry().fileWaveBounds.contains (pos))
        return false;

    const float x = (float) pos.x;
    // Kept so that mouseUp can tell a click from a drag.
    filePressX = x;

    // The right button marks a loop, the middle one pans and any other press scrubs. On macOS a
    // control click counts as a right press too.
    if (e.mods.isPopupMenu())
    {
        fileLoopDragging = true;
        // The anchor is a fraction of the file, not a pixel, so it can be compared directly with
        // the fraction under the pointer later.
        fileLoopAnchor = panel.fileView().xToFileFraction (x);
    }
    else if (e.mods.isMiddleButtonDown())
    {
        filePanning = true;
        filePanLastX = x;
    }
    else
    {
        fileScrubbing = true;
        // Moves the playhead on the press already, so a plain click seeks without any drag.
        ctx.recorder().seekFileFraction (panel.fileView().xToFileFraction (x));
    }

    repaintFileWave();
    return true;
}

bool VoicePanelPointer::pressGateDrag (const juce::MouseEvent& e, juce::Point<int> pos)
{
    const auto area = panel.getGeometry().gateDragBounds;

    if (! area.contains (pos))
        return false;

    // Middle scrubbing needs file input. With the microphone the press is still taken but does
    // nothing.
    if (e.mods.isMiddleButtonDown())
    {
        if (isFileInput())
        {
            fileMiddleScrub = true;
            fileMiddleLastX = (float) pos.x;
        }
    }
    else if (e.mods.isLeftButtonDown())
    {
        waveGateDragging = true;
        // The left half sets the note-on gate and the right half the note-off gate. The choice is
        // fixed at the press, so crossing the middle during the drag does not switch gates.
        waveGateOff = pos.x > area.getCentreX();
        setGateFromHeight (e.position.y);
    }

    return true;
}

//==============================================================================
void VoicePanelPointer::mouseDrag (const juce::MouseEvent& e)
{
    if (! isOwn (e))
        return;

    const auto pos = e.position;

    // Each kind of drag returns when done, so one event moves one thing even if several fields
    // were set.
    if (draggedGateHandle > 0)
    {
        const auto bar = meterBar();
        const float f = juce::jlimit (0.0f, 1.0f, (pos.x - bar.getX()) / std::max (bar.getWidth(), 1.0f));
        auto& knob = draggedGateHandle == 1 ? panel.input().noteOnKnob : panel.input().noteOffKnob;
        // Here the knob's notification carries the change onwards, unlike setGateFromHeight, which
        // stores the gate itself. A pointer at 0.7 of the bar gives 42 - 60 = -18 dB.
        knob.setValue (f * 60.0 - 60.0, juce::sendNotificationSync);
        panel.repaint (panel.getGeometry().inputMeter.expanded (2));
        return;
    }

    if (draggedCardDivider >= 0)
    {
        dragCardDivider (e);
        return;
    }

    if (heightGripDragging)
    {
        dragHeightGrip (e);
        return;
    }

    if (filterHandleDrag > 0)
    {
        const auto view = panel.getGeometry().cardViews[0].toFloat();
        // The inverse of the mapping in filterHandleBounds, with the same 2 px margins. The limits
        // let a drag continue outside the view and stop at its ends.
        const double t = juce::jlimit (
            0.0, 1.0, (double) ((pos.x - (view.getX() + 2.0f)) / std::max (view.getWidth() - 4.0f, 1.0f)));
        const double hz = VoicePanelSignalCards::spectrumFrequency ((float) t);
        auto& recorder = ctx.recorder();

        // The low cut stays within 30 to 800 Hz and the high cut within 1000 to 16000 Hz, so
        // dragging cannot make them cross.
        if (filterHandleDrag == 1)
        {
            recorder.hpfHz.store ((float) juce::jlimit (30.0, 800.0, hz));
            // Takes the stored value, limits included, and sends no notification because the
            // recorder already has it.
            panel.input().lowCutKnob.setValue (recorder.hpfHz.load(), juce::dontSendNotification);
        }
        else
        {
            recorder.lpfHz.store ((float) juce::jlimit (1000.0, 16000.0, hz));
            panel.input().highCutKnob.setValue (recorder.lpfHz.load(), juce::dontSendNotification);
        }

        panel.repaint (panel.getGeometry().cards[0]);
        return;
    }

    if (dragFile (pos))
        return;

    if (waveGateDragging)
        setGateFromHeight (pos.y);
}

void VoicePanelPointer::dragCardDivider (const juce::MouseEvent& e)
{
    const auto& cards = panel.getGeometry().cards;
    const auto weights = pointerCardWeights (panel.getPanelState());
    const int span = cards[0].getWidth() + cards[1].getWidth() + cards[2].getWidth();
    // The weight that one pixel stands for. Weights of 1, 1 and 1 over 600 px give 0.005, so a
    // drag of 40 px to the right turns a pair of 1 and 1 into 1.2 and 0.8.
    const float perPixel = (*weights[0] + *weights[1] + *weights[2]) / (float) std::max (span, 1);
    const int x = e.getEventRelativeTo (&panel).getPosition().x;
    const float d = (float) (x - dividerPressX) * perPixel + dividerPressWeights[0];
    const float pair = dividerPressWeights[0] + dividerPressWeights[1];
    // Each card of the pair keeps at least 0.35: a pair of 2 allows 0.35 to 1.65. The inner max
    // keeps the upper limit from falling below the lower one. The pair's sum stays the same, so
    // the third card keeps its share.
    const float left = juce::jlimit (0.35f, std::max (0.35f, pair - 0.35f), d);
    *weights[(size_t) draggedCardDivider] = left;
    *weights[(size_t) draggedCardDivider + 1] = pair - left;
    ctx.layOut();
    panel.repaint();
}

void VoicePanelPointer::dragHeightGrip (const juce::MouseEvent& e)
{
    auto& state = panel.getPanelState();
    const int y = e.getEventRelativeTo (panel.getTopLevelComponent()).getPosition().y;
    // The height at the press plus the distance moved, between 0 and twice the scaled 110. Pressed
    // at 40 and dragged 30 px down, it becomes 70.
    const int h = juce::jlimit (0, 2 * ctx.scaled (110.0f), y - heightGripPressY + heightGripPressHeight);

    auto& lay = panel.layout();

    // Avoids a resize for each event once the drag has reached a limit or moves only sideways.
    if (h == lay.getExtraHeight())
        return;

    // The editor keeps the extra height, so a reopened panel starts with it
    const int change = h - lay.getExtraHeight();
    lay.setExtraHeight (h, true);
    lay.writeBackExtraHeight (state.voicePanelExtraHeight, state.voicePanelExtraHeightSet);
    // Grows by the difference to the former extra height, which was taken before setExtraHeight
    // replaced it. The panel's other height is left as it was.
    panel.setSize (panel.getWidth(), panel.getHeight() + change);
}

// Returns true whenever a file gesture is active, even if it changed nothing, so that mouseDrag
// stops there.
bool VoicePanelPointer::dragFile (juce::Point<float> pos)
{
    auto& recorder = ctx.recorder();
    const auto length = fileLength();
    const float x = pos.x;

    if (fileScrubbing || fileLoopDragging || filePanning)
    {
        // The last valid sample is length - 1: in a file of 48000 samples, the fraction 0.5 seeks
        // to 23999.
        if (fileScrubbing && length > 0)
            recorder.seekFileSample ((std::int64_t) ((double) (length - 1) * panel.fileView().xToFileFraction (x)));

        if (fileLoopDragging && length > 0)
        {
            const double a = fileLoopAnchor, b = panel.fileView().xToFileFraction (x);

            // A span of 0.05 s or less is ignored, so a small movement does not replace the loop
            // that was there.
            if (std::abs (b - a) * recorder.getFileLengthSeconds() > 0.05)
            {
                // The smaller end becomes the start, so the loop can be dragged in either
                // direction. Both ends are stored before the loop is switched on, so it does not
                // start with the old ones.
                recorder.loopStart.store ((std::int64_t) (std::min (a, b) * (double) length));
                recorder.loopEnd.store ((std::int64_t) (std::max (a, b) * (double) length));
                recorder.fileLoop.store (true);
            }
        }

        if (filePanning)
        {
            // Pans by the distance since the last event, which is why the last position is updated
            // right after.
            panel.fileView().panFileView (x - filePanLastX);
            filePanLastX = x;
        }

        repaintFileWave();
        return true;
    }

    if (fileMiddleScrub)
    {
        const float d = x - fileMiddleLastX;
        fileMiddleLastX = x;
        const double rate = recorder.getSampleRate();

        if (length > 0 && rate > 0.0)
        {
            // A relative scrub of 15 ms per pixel, whatever the zoom: 10 px at 48 kHz move the
            // playhead by 7200 samples. It needs a known sample rate, hence the test above.
            const auto step = (std::int64_t) ((double) d * 0.015 * rate);
            // Limited to the file's first and last sample, so a long drag stops at the ends.
            recorder.seekFileSample (juce::jlimit ((std::int64_t) 0, length - 1, recorder.filePos.load() + step));
        }

        return true;
    }

    return false;
}

void VoicePanelPointer::mouseUp (const juce::MouseEvent& e)
{
    if (! isOwn (e))
        return;

    // The new height was written back during the drag, so the release only ends it and redraws the
    // grip.
    if (heightGripDragging)
    {
        heightGripDragging = false;
        panel.repaint (gripArea());
    }

    if (draggedCardDivider >= 0)
    {
        draggedCardDivider = -1;
        panel.repaint();
    }

    draggedGateHandle = 0;
    filterHandleDrag = 0;

    // A right click on the waveform, not a drag, ends the loop
    if (fileLoopDragging && std::abs (e.position.x - filePressX) <= 4.0f)
    {
        // The distance runs from press to release, so a drag that comes back to within 4 px also
        // counts as a click.
        ctx.recorder().fileLoop.store (false);
        repaintFileWave();
    }

    // Has to follow the loop test above, which still needs fileLoopDragging.
    waveGateDragging = fileMiddleScrub = fileScrubbing = fileLoopDragging = filePanning = false;
}

void VoicePanelPointer::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! isOwn (e) || ! isFileInput() || ! panel.getGeometry().fileWaveBounds.contains (e.getPosition()))
        return;

    // By now the presses of a left double click have also moved the playhead, through
    // pressFileWave.
    panel.fileView().resetFileView();
}

// Returns true when the wheel was used here; false leaves it to the caller.
bool VoicePanelPointer::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isOwn (e))
        return false;

    const auto pos = e.getPosition();
    const auto& geometry = panel.getGeometry();

    if (isFileInput() && geometry.fileWaveBounds.contains (pos))
    {
        // The two factors are inverses, so one step in and one step out cancel. The pointer's x is
        // passed along with the factor.
        panel.fileView().zoomFileView (wheel.deltaY > 0.0f ? 1.0 / 1.35 : 1.35, e.position.x);
        return true;
    }

    if (panel.routeSlots().scrollRouteList (pos, wheel.deltaY))
        return true;

    // zoomTuneRoll takes only a direction, so a purely sideways wheel movement is kept out; it
    // would count as zooming the other way.
    if (panel.getCurrentTab() == VoiceSettingsComponent::tuneTab && geometry.tuneRoll.contains (pos)
        && wheel.deltaY != 0.0f)
    {
        panel.signalCards().zoomTuneRoll (wheel.deltaY > 0.0f);
        panel.repaint (geometry.tuneRoll);
        return true;
    }

    return false;
}

} // namespace velmora::ui
