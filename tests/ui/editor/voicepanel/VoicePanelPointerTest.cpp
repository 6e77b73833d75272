/*
 * Feeds made-up mouse events straight into a VoiceSettingsComponent and checks what each gesture
 * leaves in the panel state, the tracker's gates, the recorder and the panel's layout. A test
 * opens a panel at a UI scale, picks a page where one matters, reads a target position from the
 * panel's geometry and passes it to the panel's mouse methods or to its pointer object. The state,
 * tracker and recorder are reached through the fixture's editor and processor, so they outlive
 * each panel; loops that open several panels put back the values they depend on. Geometry is
 * mostly held by reference and changes as a drag lays the panel out again, so press positions are
 * copied before the drag and read afresh after it.
 */
#include "engine/settings/AppSettings.h"
#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::ui;

namespace
{
struct VoicePanelPointerTest : editortest::EditorFixture
{
    // The panel is sized by the same factor that goes into the setting: scale 2 stores 200 percent
    // and gives 960 by 1700 pixels. The caller owns the panel, which is built on the fixture's
    // editor and so has to be destroyed before it.
    std::unique_ptr<VoiceSettingsComponent> open (float scale = 1.0f)
    {
        // Written before the panel is constructed, so that no panel is built with the scale of the
        // previous loop pass. The setting stays after the panel is gone, which is why a plain
        // open() writes 100 percent again.
        getAppSettings().scale().setUiScalePercent (juce::roundToInt (scale * 100.0f));
        auto panel = std::make_unique<VoiceSettingsComponent> (*editor);
        panel->setSize (juce::roundToInt (480.0f * scale), juce::roundToInt (850.0f * scale));
        return panel;
    }

    // These three return references to the live objects, so a test can prepare a value before
    // open() and read the result of a gesture without going through the panel.
    VoicePanelState& state() { return editor->getVoice().voicePanelState; }
    velmora::engine::VoiceTracker& tracker() { return processor.getVoiceInput().getTracker(); }
    velmora::engine::InputRecorder& recorder() { return processor.getVoiceInput().getRecorder(); }

    /** A mouse event on a component at a position, with the buttons held and the clicks counted. */
    static juce::MouseEvent event (juce::Component& c, juce::Point<float> pos,
                                   juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1,
                                   juce::Point<float> downAt = { -1.0f, -1.0f })
    {
        // A negative downAt.x stands for "pressed at pos", which gives plain presses and hovers no
        // drag distance. Drags and releases pass the real press point. The press time equals the
        // event time, so the event reports no time held, and its moved-since-press flag is false.
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &c, &c, now, downAt.x < 0.0f ? pos : downAt, now, clicks, false);
    }

    /** Press at from, drag to each point in turn, release at the last. */
    static void drag (VoiceSettingsComponent& panel, juce::Point<float> from,
                      std::initializer_list<juce::Point<float>> to,
                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // All events after the press carry from as their press position, so a handler that
        // measures from the press and one that follows successive points both get consistent data.
        panel.mouseDown (event (panel, from, mods, 1));
        // Starts at the press point, so an empty list would release there and act as a plain
        // click.
        auto last = from;

        for (const auto p : to)
        {
            panel.mouseDrag (event (panel, p, mods, 1, from));
            last = p;
        }

        // The release has no button flags. Whatever the panel does at the end of a right or middle
        // drag has to rest on what it kept from the press, not on this event's modifiers.
        panel.mouseUp (event (panel, last, {}, 1, from));
    }

    // Expects a gain above zero: 0.5 gives about -6 dB, while 0 would give minus infinity.
    static float db (float gain) { return 20.0f * std::log10 (gain); }
};

// Scale 2 shows up any distance that is handled in pixels where design units are meant, or the
// reverse; at scale 1 the two are equal.
const float pointerUiScales[] { 1.0f, 2.0f };
} // namespace

TEST_F (VoicePanelPointerTest, TheMetersGateHandlesSetNoteOnAndNoteOffInTheTrackerAsTheyAreDragged)
{
    struct Case
    {
        // Zero-based here, while getDraggedGateHandle() answers one higher, so that its 0 can mean
        // that no handle is held.
        int handle; // 0 NOTE ON, 1 NOTE OFF
        float fraction; // where along the meter's bar the drag ends
        // The bar is linear in decibels from -60 to 0: fraction 0.25 is -60 + 0.25 * 60 = -45.
        // Past the left end the result is -60, the bar's own end, although the knobs go down to
        // -72.
        float expectedDb;
    };

    // The knobs reach from -72 to -6 dB: the right edge stops at -6
    const Case cases[] { { 0, 0.25f, -45.0f }, { 0, 0.0f, -60.0f },  { 0, 1.2f, -6.0f },
                         { 1, 0.5f, -30.0f },  { 1, -0.5f, -60.0f }, { 1, 0.8f, -12.0f } };

    for (const float scale : pointerUiScales)
        for (const auto& c : cases)
        {
            const auto panel = open (scale);
            panel->setTab (VoiceSettingsComponent::inputTab);
            // The test requires one gate to keep its value while the other is dragged, so the flag
            // is cleared on every pass.
            state().gateSame = false;
            auto& pointer = panel->pointer();
            const auto bar = pointer.meterBar();
            ASSERT_FALSE (bar.isEmpty());
            const auto handle = pointer.gateHandleBounds (c.handle).getCentre().toFloat();
            // Read before the press, so a change made to the other gate by the press alone would
            // be caught as well as one made by the drag.
            const float otherBefore = (c.handle == 0 ? tracker().gateOff : tracker().gateOn).load();

            panel->mouseDown (event (*panel, handle));
            EXPECT_EQ (pointer.getDraggedGateHandle(), c.handle + 1) << "scale " << scale;
            // The end point lies 30 pixels below the bar's centre line: once a handle is held,
            // only the horizontal position decides the value.
            const juce::Point<float> end { bar.getX() + c.fraction * bar.getWidth(), bar.getCentreY() + 30.0f };
            panel->mouseDrag (event (*panel, end, juce::ModifierKeys::leftButtonModifier, 1, handle));

            // The tracker stores a linear gain, the knob shows decibels: the -30 dB case is a gain
            // of about 0.032. Both are checked, because the drag has to keep them in step.
            const float gain = (c.handle == 0 ? tracker().gateOn : tracker().gateOff).load();
            EXPECT_NEAR (db (gain), c.expectedDb, 0.3f) << "scale " << scale << " handle " << c.handle;
            EXPECT_EQ ((c.handle == 0 ? tracker().gateOff : tracker().gateOn).load(), otherBefore)
                << "the other gate stays";
            EXPECT_NEAR ((c.handle == 0 ? panel->input().noteOnKnob : panel->input().noteOffKnob).getValue(),
                         c.expectedDb, 0.3);

            panel->mouseUp (event (*panel, end, {}, 1, handle));
            EXPECT_EQ (pointer.getDraggedGateHandle(), 0);
        }
}

TEST_F (VoicePanelPointerTest, ACardDividerMovesWeightBetweenItsTwoCardsAndADoublePressResetsAllThree)
{
    for (const float scale : pointerUiScales)
    {
        // The previous pass leaves other weights behind, so all three are set before the panel is
        // laid out from them. They add up to 3.5.
        state().cardAudio = 1.75f;
        state().cardVowel = 0.7f;
        state().cardPitch = 1.05f;
        const auto panel = open (scale);
        const auto& geometry = panel->getGeometry();
        const int span = geometry.cards[0].getWidth() + geometry.cards[1].getWidth() + geometry.cards[2].getWidth();
        // The weight that one pixel stands for. With a span of 420 pixels, 40 pixels are worth 40
        // * 3.5 / 420 = 0.333, which takes VOWEL from 0.7 to 1.033 and PITCH from 1.05 to 0.717.
        const float perPixel = 3.5f / (float) span;
        // Copied, because the drag moves the dividers that geometry refers to.
        const auto divider = geometry.cardDividers[1].getCentre().toFloat();

        // 40 pixels to the right give the VOWEL card 40 pixels' worth of PITCH's weight
        drag (*panel, divider, { divider.translated (40.0f * scale, 5.0f) });
        // At scale 2 the drag is 80 pixels over a span about twice as wide, so the weight moved is
        // nearly the same at both scales.
        EXPECT_NEAR (state().cardVowel, 0.7f + 40.0f * scale * perPixel, 0.002f) << "scale " << scale;
        EXPECT_NEAR (state().cardVowel + state().cardPitch, 1.75f, 1.0e-5f) << "the pair's sum stays";
        EXPECT_EQ (state().cardAudio, 1.75f) << "the third card is untouched";
        EXPECT_EQ (panel->pointer().getDraggedCardDivider(), -1) << "released";
        // The right side is the width VOWEL would have at its old weight, a fifth of the span. A
        // wider card shows that the drag changed the layout and not just the stored weight.
        EXPECT_GT (geometry.cards[1].getWidth(), juce::roundToInt ((float) span * 0.7f / 3.5f)) << "laid out again";

        // Far to the left the left card stops at 0.35
        const auto first = geometry.cardDividers[0].getCentre().toFloat();
        // The drag asks for far more than AUDIO can give. VOWEL receives just what AUDIO loses
        // down to 0.35, so the pair's sum still holds when the limit cuts the move short.
        drag (*panel, first, { first.translated (-2000.0f, 0.0f) });
        EXPECT_NEAR (state().cardAudio, 0.35f, 1.0e-5f);
        EXPECT_NEAR (state().cardAudio + state().cardVowel, 1.75f + 0.7f + 40.0f * scale * perPixel, 0.002f);

        // A double press puts all three back
        const auto again = geometry.cardDividers[0].getCentre().toFloat();
        // The double press reaches the panel as a mouseDown with a click count of 2;
        // mouseDoubleClick is not called here.
        panel->mouseDown (event (*panel, again, juce::ModifierKeys::leftButtonModifier, 2));
        panel->mouseUp (event (*panel, again, {}, 2));
        EXPECT_EQ (state().cardAudio, 1.75f);
        EXPECT_EQ (state().cardVowel, 0.7f);
        EXPECT_EQ (state().cardPitch, 1.05f);
    }
}

TEST_F (VoicePanelPointerTest, TheHeightGripGrowsThePanelAndItsCardsUpToTwiceTheirHeightAndADoublePressCollapses)
{
    for (const float scale : pointerUiScales)
    {
        // The extra height lives in the editor's state and is kept between panels, so it is
        // cleared before open(); otherwise the base heights read below would include it.
        state().voicePanelExtraHeight = 0;
        state().voicePanelExtraHeightSet = false;
        const auto panel = open (scale);
        const auto& geometry = panel->getGeometry();
        const int cardHeight = geometry.cards[0].getHeight();
        const int panelHeight = panel->getHeight();
        // The grip moves with the panel's lower edge during a drag, so the press point is a copy
        // and is read again before each new drag.
        const auto grip = geometry.heightGrip.getCentre().toFloat();

        // The editor keeps the extra height in design units: 50 pixels at scale 2 are 25
        drag (*panel, grip, { grip.translated (0.0f, 30.0f), grip.translated (0.0f, 50.0f) });
        // Both drag points are measured from the press: 30 and then 50 pixels make 50, not 80.
        EXPECT_EQ (state().voicePanelExtraHeight, juce::roundToInt (50.0f / scale)) << "scale " << scale;
        EXPECT_TRUE (state().voicePanelExtraHeightSet);
        EXPECT_EQ (panel->getHeight(), panelHeight + 50);
        EXPECT_EQ (geometry.cards[0].getHeight(), cardHeight + 50);
        EXPECT_FALSE (panel->pointer().isHeightGripDragging());

        // Far down it stops at twice the cards' height; far up at none
        const auto moved = geometry.heightGrip.getCentre().toFloat();
        drag (*panel, moved, { moved.translated (0.0f, 5000.0f) });
        // The limit is on the extra height, so the cards end at three times their base: 110 + 220
        // = 330 pixels at scale 1, and 220 + 440 = 660 at scale 2. In design units the extra is
        // 220 at both.
        EXPECT_EQ (geometry.cards[0].getHeight(), cardHeight + 2 * juce::roundToInt (110.0f * scale));
        EXPECT_EQ (state().voicePanelExtraHeight, 220);
        const auto low = geometry.heightGrip.getCentre().toFloat();
        drag (*panel, low, { low.translated (0.0f, -5000.0f) });
        EXPECT_EQ (state().voicePanelExtraHeight, 0);
        EXPECT_EQ (panel->getHeight(), panelHeight);

        const auto back = geometry.heightGrip.getCentre().toFloat();
        // The grip is back at its first position exactly, so growing and shrinking leave no
        // rounding error in the layout.
        EXPECT_EQ (back, grip);
        // Gives the double press something to undo, since the drag before it ended at no extra
        // height.
        drag (*panel, back, { back.translated (0.0f, 40.0f) });
        ASSERT_EQ (state().voicePanelExtraHeight, juce::roundToInt (40.0f / scale));
        const auto again = geometry.heightGrip.getCentre().toFloat();
        // No release follows: the collapse has to happen on the press itself. The height and its
        // flag are separate values, and both have to be cleared.
        panel->mouseDown (event (*panel, again, juce::ModifierKeys::leftButtonModifier, 2));
        EXPECT_EQ (state().voicePanelExtraHeight, 0);
        EXPECT_FALSE (state().voicePanelExtraHeightSet) << "the editor's flag is cleared";
        EXPECT_EQ (geometry.cards[0].getHeight(), cardHeight) << "the cards are back at their base height";
    }
}

TEST_F (VoicePanelPointerTest, AnExtraHeightDraggedAtOneScaleOpensAsTheSameDesignHeightAtAnother)
{
    state().voicePanelExtraHeight = 0;
    state().voicePanelExtraHeightSet = false;
    int baseHeight = 0;
    {
        // This panel is destroyed at the end of the block, before the next one opens, so the
        // editor's state is what carries the height across.
        const auto panel = open (2.0f);
        const auto grip = panel->getGeometry().heightGrip.getCentre().toFloat();
        baseHeight = panel->getGeometry().cards[0].getHeight();
        drag (*panel, grip, { grip.translated (0.0f, 60.0f) });
        ASSERT_EQ (panel->getGeometry().cards[0].getHeight(), baseHeight + 60);
    }

    // Reopened at scale 1 the cards are 30 taller than their base, as they were 60 taller at scale 2
    EXPECT_EQ (baseHeight, 220);
    // 60 pixels at scale 2 are stored as 30 design units, which are 30 pixels at scale 1. Had the
    // raw pixels been stored, the cards would come out at 170 instead of 140.
    const auto panel = open (1.0f);
    EXPECT_EQ (panel->getGeometry().cards[0].getHeight(), 110 + 30);
}

TEST_F (VoicePanelPointerTest, TheSpectrumsCutMarkersSetTheRecordersFiltersOnALogarithmicAxis)
{
    struct Case
    {
        int handle; // 0 low cut, 1 high cut
        // The frequency is 60 * (14000 / 60)^t. For t = 0.25 that is 60 * 3.908 = 234.5 Hz. For t
        // = 0.5 it is 916.5 Hz, which the high cut raises to its lower limit of 1000.
        float t; // along the view, 0 = 60 Hz, 1 = 14 kHz
        float expectedHz; // clamped to 30..800 and 1000..16000
    };

    const Case cases[] { { 0, 0.0f, 60.0f },   { 0, 0.25f, 234.5f },  { 0, 1.0f, 800.0f },
                         { 1, 0.5f, 1000.0f }, { 1, 0.75f, 3582.1f }, { 1, 1.0f, 14000.0f } };

    for (const float scale : pointerUiScales)
        for (const auto& c : cases)
        {
            // Known start values for every pass. On this axis 100 Hz lies at about t = 0.09 and
            // 8000 Hz at about 0.90, so the two markers start far apart and a press on one is not
            // taken for the other.
            recorder().hpfHz.store (100.0f);
            recorder().lpfHz.store (8000.0f);
            const auto panel = open (scale);
            panel->setTab (VoiceSettingsComponent::inputTab);
            // The markers exist in the spectrum view alone, so it has to be chosen before their
            // bounds are read.
            panel->freqCardButton.onClick();
            auto& pointer = panel->pointer();
            const auto view = panel->getGeometry().cardViews[0].toFloat();
            const auto marker = pointer.filterHandleBounds (c.handle).getCentre().toFloat();
            ASSERT_TRUE (view.contains (marker));

            // The axis starts and ends 2 pixels inside the view, so t runs over the width less 4.
            const juce::Point<float> end { view.getX() + 2.0f + c.t * (view.getWidth() - 4.0f), view.getCentreY() };
            drag (*panel, marker, { end });
            const float hz = (c.handle == 0 ? recorder().hpfHz : recorder().lpfHz).load();
            // The tolerance is a share of the value, because a small error in x on a logarithmic
            // axis changes the frequency by a ratio, not by a fixed number of hertz.
            EXPECT_NEAR (hz, c.expectedHz, c.expectedHz * 0.02f) << "scale " << scale << " t " << c.t;
            EXPECT_EQ ((c.handle == 0 ? recorder().lpfHz : recorder().hpfHz).load(), c.handle == 0 ? 8000.0f : 100.0f);
            EXPECT_EQ (pointer.getFilterHandleDrag(), 0);
        }

    // While WAVE is shown there are no markers: the press sets a gate instead (the card's view is kept in the
    // settings, so the panel is switched back to WAVE)
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::inputTab);
    // The scope test below presses in this same card view and expects a gate drag, without
    // choosing WAVE itself.
    panel->waveCardButton.onClick();
    EXPECT_TRUE (panel->pointer().filterHandleBounds (0).isEmpty());
}

TEST_F (VoicePanelPointerTest, AVerticalDragOnTheScopeSetsAGateByItsDistanceFromTheCentreLine)
{
    struct Case
    {
        int tab;
        bool rightHalf; // right of the centre: NOTE OFF
        float fromCentre; // 0 the centre line, 1 the edge
        // -1 here, and 0 in expectedKnob, mean that the value is worked out from the area's height
        // in the loop, since it depends on the scale.
        float expectedGain;
        double expectedKnob;
    };

    // The knobs stop at -6 dB; a gain of 0.00025 shows -72
    const Case cases[] { { VoiceSettingsComponent::inputTab, false, 0.0f, 0.00025f, -72.0 },
                         { VoiceSettingsComponent::inputTab, true, 0.25f, -1.0f, 0.0 },
                         { VoiceSettingsComponent::trackTab, false, 1.0f, 0.9f, -6.0 },
                         { VoiceSettingsComponent::trackTab, true, -0.25f, -1.0f, 0.0 } };

    for (const float scale : pointerUiScales)
        for (const auto& c : cases)
        {
            const auto panel = open (scale);
            panel->setTab (c.tab);
            const auto& geometry = panel->getGeometry();
            const auto area = geometry.gateDragBounds;
            // The two pages offer different areas for the same gesture, so the area is read after
            // setTab.
            EXPECT_EQ (area, c.tab == VoiceSettingsComponent::trackTab ? geometry.scopeWell : geometry.cardViews[0]);
            const float half = (float) area.getHeight() * 0.5f;
            const float x = c.rightHalf ? (float) area.getRight() - 4.0f : (float) area.getX() + 4.0f;
            // A positive fromCentre is above the centre line and a negative one below it. The gain
            // uses the distance alone, so -0.25 and 0.25 give the same result.
            const float y = (float) area.getY() + half - c.fromCentre * half;
            const auto otherBefore = (c.rightHalf ? tracker().gateOn : tracker().gateOff).load();

            // The press alone already sets the gate; the checks up to the drag rely on no
            // movement.
            panel->mouseDown (event (*panel, { x, y }));
            EXPECT_TRUE (panel->pointer().isWaveGateDragging());
            const float gain = (c.rightHalf ? tracker().gateOff : tracker().gateOn).load();
            // Full gain lies 2 pixels inside the edge. With a half height of 50, a quarter of the
            // way out gives 0.25 * 50 / 48 = 0.26, about -11.7 dB. The lower bound of 1 keeps the
            // divisor positive for a very low area.
            const float expected =
                c.expectedGain > 0.0f ? c.expectedGain : std::abs (c.fromCentre) * half / std::max (half - 2.0f, 1.0f);
            // In the edge case the gain is 0.9 while the knob stops at -6 dB, a gain of about 0.5.
            // Showing the value on the knob must therefore not write the knob's limited value back
            // to the tracker.
            EXPECT_NEAR (gain, expected, 1.0e-4f) << "scale " << scale;
            const auto& knob = c.rightHalf ? panel->input().noteOffKnob : panel->input().noteOnKnob;
            EXPECT_NEAR (knob.getValue(), c.expectedKnob != 0.0 ? c.expectedKnob : db (expected), 0.26);
            EXPECT_EQ ((c.rightHalf ? tracker().gateOn : tracker().gateOff).load(), otherBefore);

            // The drag follows the pointer; the release ends it
            panel->mouseDrag (
                event (*panel, { x, (float) area.getY() + 2.0f }, juce::ModifierKeys::leftButtonModifier, 1, { x, y }));
            // Two pixels below the top is full distance, a gain of 1, which is cut to 0.9.
            EXPECT_NEAR ((c.rightHalf ? tracker().gateOff : tracker().gateOn).load(), 0.9f, 1.0e-4f);
            panel->mouseUp (event (*panel, { x, y }, {}, 1, { x, y }));
            EXPECT_FALSE (panel->pointer().isWaveGateDragging());
        }
}

TEST_F (VoicePanelPointerTest, TheWheelZoomsTheTunePagesRollAndLeavesOtherPlacesToTheParent)
{
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::tuneTab);
    auto& pointer = panel->pointer();
    const auto roll = panel->getGeometry().tuneRoll.getCentre().toFloat();
    ASSERT_FALSE (panel->getGeometry().tuneRoll.isEmpty());
    juce::MouseWheelDetails up {}, down {};
    up.deltaY = 0.25f;
    down.deltaY = -0.25f;

    EXPECT_EQ (panel->signalCards().getTuneRollSpan(), 12.0f);
    EXPECT_TRUE (pointer.mouseWheelMove (event (*panel, roll), up));
    // One step changes the span by a factor of 1.25: 12 / 1.25 = 9.6, and a step down multiplies
    // it back to 12.
    EXPECT_FLOAT_EQ (panel->signalCards().getTuneRollSpan(), 9.6f) << "up zooms in";
    EXPECT_TRUE (pointer.mouseWheelMove (event (*panel, roll), down));
    EXPECT_FLOAT_EQ (panel->signalCards().getTuneRollSpan(), 12.0f);

    // Seven steps already take 12 to the lower limit of 3, and thirteen take 3 to the upper limit
    // of 48. The further steps show that the span stays at its limit.
    for (int i = 0; i < 20; ++i)
        pointer.mouseWheelMove (event (*panel, roll), up);

    EXPECT_EQ (panel->signalCards().getTuneRollSpan(), 3.0f);

    for (int i = 0; i < 30; ++i)
        pointer.mouseWheelMove (event (*panel, roll), down);

    EXPECT_EQ (panel->signalCards().getTuneRollSpan(), 48.0f);

    // Outside the roll, or on another page, the wheel is not the panel's
    EXPECT_FALSE (pointer.mouseWheelMove (event (*panel, panel->getGeometry().heightGrip.getCentre().toFloat()), up));
    panel->setTab (VoiceSettingsComponent::inputTab);
    // The point is where the roll was on the tune page, so the refusal here comes from the page
    // and not from the position.
    EXPECT_FALSE (pointer.mouseWheelMove (event (*panel, roll), up));
    EXPECT_EQ (panel->signalCards().getTuneRollSpan(), 48.0f);
}

TEST_F (VoicePanelPointerTest, TheFileWaveformScrubsLoopsPansAndZoomsAroundThePointer)
{
    // The file transport is set up by hand: a length of 48000 samples, one second at this rate,
    // with no audio file behind it.
    ASSERT_TRUE (recorder().startCapture (48000.0, false));
    recorder().fileInputMode.store (true);
    recorder().filePlaying.store (true);
    recorder().fileLength.store (48000);
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::inputTab);
    auto& pointer = panel->pointer();
    const auto wave = panel->getGeometry().fileWaveBounds.toFloat();
    // 50 ms is 5 % of this file. With more than 40 pixels, the 2 pixel move made further down
    // stays below that, so it cannot count as a loop.
    ASSERT_GT (wave.getWidth(), 40.0f);
    // t is a place in the visible part of the wave. It equals the fraction of the file only while
    // the whole file is shown, that is, until the first zoom below.
    const auto at = [&wave] (float t)
    { return juce::Point<float> (wave.getX() + t * wave.getWidth(), wave.getCentreY()); };

    // Fractions across the whole file
    EXPECT_DOUBLE_EQ (panel->fileView().xToFileFraction (wave.getX()), 0.0);
    EXPECT_DOUBLE_EQ (panel->fileView().xToFileFraction (wave.getX() - 50.0f), 0.0);
    EXPECT_NEAR (panel->fileView().xToFileFraction (at (0.25f).x), 0.25, 1.0e-6);
    EXPECT_DOUBLE_EQ (panel->fileView().xToFileFraction (wave.getRight() + 50.0f), 1.0);

    // A press scrubs there, a drag follows
    drag (*panel, at (0.5f), { at (0.75f) });
    // Scrubbing maps the right end to the last sample, 47999, whereas the loop ends below are
    // fractions of the full length, 48000.
    EXPECT_NEAR ((double) recorder().filePos.load(), 0.75 * 47999.0, 1.0);

    // A right drag over more than 50 ms loops that stretch; a right click clears the loop
    drag (*panel, at (0.2f), { at (0.6f) }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (recorder().fileLoop.load());
    // A position may be off by one pixel's worth of samples, plus one sample for rounding.
    EXPECT_NEAR ((double) recorder().loopStart.load(), 0.2 * 48000.0, 48000.0 / wave.getWidth() + 1.0);
    EXPECT_NEAR ((double) recorder().loopEnd.load(), 0.6 * 48000.0, 48000.0 / wave.getWidth() + 1.0);
    drag (*panel, at (0.3f), { at (0.3f).translated (2.0f, 0.0f) }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (recorder().fileLoop.load()) << "a click, not a drag";
    // The pointer goes out and comes back to 0.4 pixels from the press. The loop is already off at
    // this point, so the check is that no new one is set.
    drag (*panel, at (0.3f), { at (0.3f).translated (1.0f, 0.0f), at (0.3f).translated (0.4f, 0.0f) },
          juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (recorder().fileLoop.load()) << "shorter than 50 ms sets no loop";

    // Wheel up zooms in and keeps the point under the pointer
    juce::MouseWheelDetails up {}, down {};
    up.deltaY = 0.25f;
    down.deltaY = -0.25f;
    const double under = panel->fileView().xToFileFraction (at (0.25f).x);
    EXPECT_TRUE (pointer.mouseWheelMove (event (*panel, at (0.25f)), up));
    // One step divides the visible length by 1.35, to 0.741 of the file. With the pointer a
    // quarter of the way in, the view becomes about 0.065 to 0.806, and 0.25 stays under the
    // pointer.
    EXPECT_NEAR (panel->fileView().getViewEnd() - panel->fileView().getViewStart(), 1.0 / 1.35, 1.0e-9);
    EXPECT_NEAR (panel->fileView().xToFileFraction (at (0.25f).x), under, 1.0e-9);

    // 21 steps are enough to reach the limit of 0.002, which is 96 of the 48000 samples.
    for (int i = 0; i < 40; ++i)
        pointer.mouseWheelMove (event (*panel, at (0.25f)), up);

    EXPECT_NEAR (panel->fileView().getViewEnd() - panel->fileView().getViewStart(), 0.002, 1.0e-9) << "in to 0.2 %";

    // A middle drag to the right shows earlier audio
    const double startBefore = panel->fileView().getViewStart();
    // A tenth of the wave's width is a tenth of the visible length, so the start moves back by
    // just 0.0002 of the file.
    drag (*panel, at (0.5f), { at (0.6f) }, juce::ModifierKeys::middleButtonModifier);
    // (the press and the drag land on whole pixels: within one pixel of the view)
    EXPECT_NEAR (panel->fileView().getViewStart(), startBefore - 0.1 * 0.002,
                 0.002 / panel->getGeometry().fileWaveBounds.getWidth());

    // Zooming out around a point near the right would push the view past the ends of the file; it
    // has to stop at exactly 0 and 1.
    for (int i = 0; i < 40; ++i)
        pointer.mouseWheelMove (event (*panel, at (0.9f)), down);

    EXPECT_DOUBLE_EQ (panel->fileView().getViewStart(), 0.0) << "out to the whole file";
    EXPECT_DOUBLE_EQ (panel->fileView().getViewEnd(), 1.0);

    // A double press shows the whole file again
    pointer.mouseWheelMove (event (*panel, at (0.5f)), up);
    // The wave is reset through mouseDoubleClick, whereas the dividers and the height grip react
    // to a click count of 2 in mouseDown. The wheel step before it gives the call something to
    // undo.
    panel->mouseDoubleClick (event (*panel, at (0.5f), juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_DOUBLE_EQ (panel->fileView().getViewStart(), 0.0);
    EXPECT_DOUBLE_EQ (panel->fileView().getViewEnd(), 1.0);

    recorder().fileInputMode.store (false);
    recorder().fileLength.store (0);
    recorder().stopCapture();
}

TEST_F (VoicePanelPointerTest, HoverSetsTheCursorAndTheHotPartsByRegion)
{
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::inputTab);
    auto& pointer = panel->pointer();
    const auto& geometry = panel->getGeometry();

    struct Case
    {
        juce::Point<float> at;
        juce::MouseCursor::StandardCursorType cursor;
        int divider;
        bool grip;
    };

    // The positions 5 and 7 pixels off the centre check that the divider and the grip can be
    // caught beside their middle. A divider of -1 means none is hovered.
    const Case cases[] {
        { geometry.cardDividers[0].getCentre().toFloat(), juce::MouseCursor::LeftRightResizeCursor, 0, false },
        { geometry.cardDividers[1].getCentre().toFloat().translated (-5.0f, 0.0f),
          juce::MouseCursor::LeftRightResizeCursor, 1, false },
        { geometry.heightGrip.getCentre().toFloat().translated (0.0f, -7.0f), juce::MouseCursor::UpDownResizeCursor, -1,
          true },
        { geometry.gateDragBounds.getCentre().toFloat(), juce::MouseCursor::UpDownResizeCursor, -1, false },
        { geometry.pageContent.getCentre().toFloat(), juce::MouseCursor::NormalCursor, -1, false },
    };

    // One panel serves all cases in turn, so each move also has to clear what the previous case
    // made hot: the case after the grip expects the grip to be cold again.
    for (const auto& c : cases)
    {
        panel->mouseMove (event (*panel, c.at, {}));
        EXPECT_EQ (panel->getMouseCursor(), juce::MouseCursor (c.cursor)) << c.at.toString();
        EXPECT_EQ (pointer.getHoveredCardDivider(), c.divider) << c.at.toString();
        EXPECT_EQ (pointer.isHeightGripHot(), c.grip) << c.at.toString();
        EXPECT_TRUE (panel->getTooltip().isEmpty()) << "no painted part here carries its own help";
    }

    // The last case left nothing hot, so the grip is hovered again before the exit is tested.
    panel->mouseMove (event (*panel, geometry.heightGrip.getCentre().toFloat(), {}));
    ASSERT_TRUE (pointer.isHeightGripHot());
    panel->mouseExit (event (*panel, { -5.0f, -5.0f }, {}));
    EXPECT_FALSE (pointer.isHeightGripHot());
}

TEST_F (VoicePanelPointerTest, OnTrigThePadsAndTheGridsTilesShowThePointingHandAndTheEmptyCellsDoNot)
{
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::trigTab);
    panel->trig().setSoundsActive (true);
    // Lays the page out again with the sounds active, so that the cell bounds read below belong to
    // the grid as it is now.
    panel->resized();
    const auto& cells = panel->getGeometry().padCellBounds;
    const auto cursorAt = [&] (int cell)
    {
        panel->mouseMove (event (*panel, cells[(size_t) cell].getCentre().toFloat(), {}));
        return panel->getMouseCursor();
    };

    // One sound: its pad, "+" and "+ REJECT"; the cell past them is empty
    ASSERT_FALSE (cells[3].isEmpty());
    for (int cell = 0; cell < 3; ++cell)
        EXPECT_EQ (cursorAt (cell), juce::MouseCursor (juce::MouseCursor::PointingHandCursor)) << cell;
    EXPECT_EQ (cursorAt (3), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // With the sounds off the grid takes no press
    panel->trig().setSoundsActive (false);
    // The cell is the one that showed the hand before, so its cursor has to follow the active flag
    // as well as the position.
    EXPECT_EQ (cursorAt (0), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST_F (VoicePanelPointerTest, PressesRelayedFromGuardAndSaveKitNeverHitThePanelsOwnRegions)
{
    state().voicePanelExtraHeight = 0;
    state().cardAudio = 1.75f;
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::trigTab);
    const auto& geometry = panel->getGeometry();

    // A position relative to the child that is, in the panel's coordinates, on the grip, a divider or the meter
    const juce::Point<float> spots[] { geometry.heightGrip.getCentre().toFloat(),
                                       geometry.cardDividers[0].getCentre().toFloat(),
                                       panel->pointer().gateHandleBounds (0).getCentre().toFloat() };
    // Taken before any press, to be compared after all twelve combinations of child, spot and
    // button.
    const float gateBefore = tracker().gateOn.load();

    // The casts give both list entries one pointer type, since the knob and the button are
    // different classes.
    for (juce::Component* child :
         { (juce::Component*) &panel->trig().guardKnob, (juce::Component*) &panel->trig().saveKitButton })
        for (const auto spot : spots)
            for (const auto mods : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                     juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier) })
            {
                // The event names the child as its component while its numbers match one of the
                // panel's own regions. The panel has to look at the component, as the position
                // alone would start a drag.
                const auto relayed = event (*child, spot, mods, 1);
                panel->mouseDown (relayed);
                EXPECT_FALSE (panel->pointer().isHeightGripDragging());
                EXPECT_EQ (panel->pointer().getDraggedCardDivider(), -1);
                EXPECT_EQ (panel->pointer().getDraggedGateHandle(), 0);
                // A region caught by mistake would now move by 60 pixels and show up in the checks
                // after the loop.
                panel->mouseDrag (event (*child, spot.translated (60.0f, 60.0f), mods, 1, spot));
                panel->mouseUp (event (*child, spot.translated (60.0f, 60.0f), {}, 1, spot));
            }

    EXPECT_EQ (state().voicePanelExtraHeight, 0);
    EXPECT_EQ (state().cardAudio, 1.75f);
    EXPECT_EQ (tracker().gateOn.load(), gateBefore);
    // Also closes the menu, so that it is not left open for the clicks that follow.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "a right press on GUARD opens its menu";

    // A right press on SAVE KIT makes its click save the kit as a new one
    state().kitFiles.setKitFile (documents.getChildFile ("Open.vlkit"));
    // triggerClick posts the click instead of running it at once, so the message loop has to run
    // before the result can be checked. The last press relayed from this button was a right press,
    // which is what turns this click into a save under a new name.
    panel->trig().saveKitButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_TRUE (choosers[0].saveMode);
    // The right press counts for one click only. This one opens no further chooser and writes to
    // the kit file set above.
    panel->trig().saveKitButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (choosers.size(), 1u);
    EXPECT_TRUE (documents.getChildFile ("Open.vlkit").existsAsFile()) << "the next click overwrites the open kit";

    // A drag the panel started is not moved by a drag relayed from a child
    const auto divider = geometry.cardDividers[0].getCentre().toFloat();
    panel->mouseDown (event (*panel, divider));
    // The panel holds the divider, but the event comes from GUARD: a weight still at 1.75 shows
    // that drags are checked for their source too, not just presses.
    panel->mouseDrag (event (panel->trig().guardKnob, divider.translated (80.0f, 0.0f),
                             juce::ModifierKeys::leftButtonModifier, 1, divider));
    EXPECT_EQ (state().cardAudio, 1.75f);
    panel->mouseUp (event (*panel, divider, {}));
}

TEST_F (VoicePanelPointerTest, AKeyChipPressSetsTheKeyAndSaysSo)
{
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::tuneTab);
    auto& detect = panel->keyDetect();
    // The first toggle starts the detection and the second, after the notes, ends it and leaves
    // the results.
    detect.toggle();

    // Each note arrives as three pitches within 0.3 of its number, followed by a pitch of 0 with
    // note -1 as a gap. The gap separates one note from the next.
    for (const int n : { 57, 60, 64, 69, 71, 72, 74, 76, 69, 57, 64 })
    {
        detect.addSungPitch ((float) n + 0.2f, n);
        detect.addSungPitch ((float) n - 0.3f, n);
        detect.addSungPitch ((float) n + 0.1f, n);
        detect.addSungPitch (0.0f, -1);
    }

    detect.toggle();
    ASSERT_EQ (detect.getResults().size(), 3u);
    const auto third = detect.getResults()[2];
    // Drops anything shown up to now, so the comparison below sees the message of the press alone.
    toasts.clear();

    panel->mouseDown (event (*panel, panel->getGeometry().keyCandidates[2].getCentre().toFloat()));
    // The box's ids start at 1, so tonic 0 has id 1. Pressing the third chip also shows that the
    // chip's own result is used and not the first one.
    EXPECT_EQ (panel->tune().keyBox.getSelectedId(), third.tonic + 1);
    EXPECT_EQ (toasts.joinIntoString ("\n"),
               "Key set|" + VoiceSettingsComponent::keyName (third) + " - auto-tune targets follow it now.");
}

TEST_F (VoicePanelPointerTest, APressOnTheEmptyFileStripAsksForAFileAndLoadsIt)
{
    // One second of a sine, written as a user's take
    const auto take = temp.folder.getChildFile ("take.wav");
    {
        juce::AudioBuffer<float> sine (1, 48000);

        // 0.0576 radians per sample is about 440 Hz at 48000 samples per second.
        for (int i = 0; i < sine.getNumSamples(); ++i)
            sine.setSample (0, i, 0.5f * std::sin ((float) i * 0.0576f));

        juce::WavAudioFormat wav;
        // On success the writer owns the stream. It is destroyed at the end of this block, which
        // completes the WAV header and closes the file before the panel is asked to load it.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (take), 48000.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (sine, 0, sine.getNumSamples());
    }

    recorder().fileInputMode.store (true);
    // In file mode, a length of 0 means that nothing is loaded, which is what makes a press ask
    // for a file.
    recorder().fileLength.store (0);
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::inputTab);
    const auto strip = panel->getGeometry().fileWaveBounds.getCentre().toFloat();
    ASSERT_FALSE (panel->getGeometry().fileWaveBounds.isEmpty());

    // A folder answered: nothing loads
    nextChoice = temp.folder;
    panel->mouseDown (event (*panel, strip));
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_EQ (choosers[0].title, "Choose an audio file");
    EXPECT_EQ (choosers[0].pattern, "*.wav;*.aif;*.aiff;*.mp3;*.flac;*.ogg");
    EXPECT_FALSE (choosers[0].saveMode);

    nextChoice = take;
    panel->mouseDown (event (*panel, strip));
    ASSERT_EQ (choosers.size(), 2u);

    // Loading runs in the background, so the messages are pumped in steps of 10 ms until the
    // length appears, for at most about 3 seconds. A load that fails ends the wait and then fails
    // the check below.
    for (int i = 0; i < 300 && recorder().fileLength.load() <= 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    // The decode's end is posted to the message thread after the length is stored: its toast follows the first
    for (int i = 0; i < 300 && toasts.size() < 2; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_GT (recorder().fileLength.load(), 40000);
    // The full list is compared, so it also shows that choosing the folder raised no message of
    // its own.
    EXPECT_EQ (toasts.joinIntoString ("\n"), "Loading take.wav...|Long files decode in the background.\n"
                                             "Loaded: take.wav|Play + PRINT, or arm record to place sections at the "
                                             "playhead.");
    EXPECT_EQ (recorder().loadedFile, take);

    // With a file loaded the press scrubs instead
    panel->mouseDown (event (*panel, strip));
    EXPECT_EQ (choosers.size(), 2u);

    recorder().fileInputMode.store (false);
}

TEST_F (VoicePanelPointerTest, ARouteRowIsHoveredAndAPressOnItSelectsItsRoute)
{
    // The entries are route numbers and their places are rows: row 2 holds route 7. The 0 in the
    // middle still takes a row, which makes three.
    state().routeSlots = { 4, 0, 7 };
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::routesTab);
    // Starts from another route, so that selecting route 7 by the press is a visible change.
    panel->routes().selectRoute (4);
    panel->resized();
    const auto& geometry = panel->getGeometry();
    ASSERT_FALSE (geometry.routeRowBounds[2].isEmpty());
    EXPECT_TRUE (geometry.routeRowBounds[3].isEmpty()) << "three rows";

    // One pixel inside the row's left edge, which still has to count as the row.
    const juce::Point<float> third { (float) geometry.routeRowBounds[2].getX() + 1.0f,
                                     (float) geometry.routeRowBounds[2].getCentreY() };
    panel->mouseMove (event (*panel, third, {}));
    EXPECT_EQ (panel->pointer().getHoveredRouteRow(), 2);

    panel->mouseDown (event (*panel, third));
    EXPECT_EQ (panel->routes().getSelectedRoute(), 7);
    // The knob of the selected route alone has bounds, so the swap shows that the press laid the
    // route editor out again.
    EXPECT_FALSE (panel->routes().routeSmoothKnob (7).getBounds().isEmpty()) << "the route editor shows route 7";
    EXPECT_TRUE (panel->routes().routeSmoothKnob (4).getBounds().isEmpty());

    // Other pages have no route rows
    panel->setTab (VoiceSettingsComponent::inputTab);
    // The same point lay on a row before. The hover has to be dropped with the page, or a row that
    // is no longer there would stay marked.
    panel->mouseMove (event (*panel, third, {}));
    EXPECT_EQ (panel->pointer().getHoveredRouteRow(), -1);
    EXPECT_TRUE (geometry.routeRowBounds[0].isEmpty());
}
