// The mixer panel's mouse as tables of synthetic presses, drags, releases and wheel turns, over the whole processor
// with the test effects in its slots (the delay, and the gain effect with its editor and its 32 samples of latency):
// the master fader, the slots' mix knobs and gain bars, reordering by drag and by wheel, the power dot and the
// remove button, and the press that opens a slot's editor.

#include "support/SynthHostTestSupport.h"

#include "processor/hosting/FxChain.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "ui/hosting/FxEditorWindows.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::ui;
using namespace testsupport;

namespace fxmixerpanelgestureshostingtest
{
namespace
{
// Drives the mixer panel through its own mouse handlers with made-up events instead of a real
// mouse, then reads the outcome from the effect chain, the panel's drag state or the owner's
// callbacks. Most tests load effects, take hit points from the panel's current layout, and run a
// table of gestures against expected values. The press position is shared state: it is stored at
// the press and travels with each later drag and release, so a drag means nothing without a press
// before it. Loading also resizes the panel, so hit points are read after it.
float decibels (float gain) { return 20.0f * std::log10 (gain); }
// The inverse of decibels(): -6 dB gives about 0.501 and 0 dB gives 1. A gain of 0 has no finite
// value in decibels, so the tables start from decibel values.
float gain (float decibels) { return std::pow (10.0f, decibels / 20.0f); }

struct FxMixerPanelGesturesTest : ::testing::Test
{
    // Declared before the panel, which is built from this processor's editor side, so the panel is
    // also destroyed first.
    VelmoraAudioProcessor processor;
    std::unique_ptr<FxMixerPanel> panel = std::make_unique<FxMixerPanel> (processor.getEditorSide());
    // Where the last press() happened. event() hands it on as the mouse-down position and compares
    // against it to tell a drag from a still press.
    juce::Point<float> pressedAt;

    FxChain& chain() { return processor.getSoundSources().getFxChain(); }

    // Loading finishes later on the message loop, so this pumps for up to 20 seconds until the
    // slot holds an instance. The resize comes after that because a used slot changes the number
    // of rows and with it the preferred height. A failed assertion leaves only this helper, not
    // the calling test.
    void load (int slot, const char* effect = "Velmora Test Delay 64")
    {
        panel->loadEffect (slot, testPlugin (effect).getFullPathName());
        ASSERT_TRUE (pumpUntil ([&] { return chain().getSlot (slot).instance != nullptr; }, 20000)) << slot;
        panel->setSize (panel->getPreferredWidth(), panel->getPreferredHeight());
    }

    // Builds a single-click event in the panel's own coordinates. The left-button flag is added to
    // whatever is passed in, so a right press carries both flags. Event time and press time are
    // equal, so no event looks like a long hold.
    juce::MouseEvent event (juce::Point<float> p, juce::ModifierKeys mods = {})
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 mods.withFlags (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 panel.get(), panel.get(), now, pressedAt, now, 1, p != pressedAt);
    }

    void press (juce::Point<float> p, juce::ModifierKeys mods = {})
    {
        // Stored before the event is built, so that the press itself doesn't count as dragged.
        pressedAt = p;
        panel->mouseDown (event (p, mods));
    }
    // Leaves pressedAt alone: several drags in a row all belong to the same press.
    void dragTo (juce::Point<float> p, juce::ModifierKeys mods = {}) { panel->mouseDrag (event (p, mods)); }
    void release (juce::Point<float> p) { panel->mouseUp (event (p)); }

    /** A press, one drag to the end point and the release. */
    void gesture (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = {})
    {
        press (from, mods);
        dragTo (to, mods);
        release (to);
    }

    // Tests keep this pointer to recognise an effect after slots change places. It is null for an
    // empty slot.
    const juce::AudioPluginInstance* pluginIn (int slot) { return chain().getSlot (slot).instance.get(); }
};
} // namespace

TEST_F (FxMixerPanelGesturesTest, TheMasterFaderMovesPointOneTwoDecibelsAPixel)
{
    // Nothing is loaded here, so load() hasn't sized the panel; the fader's rectangle is read from
    // the layout straight afterwards.
    panel->setSize (panel->getPreferredWidth(), panel->getPreferredHeight());
    panel->updateLayout();
    const auto centre = panel->getLayout().masterFader.getCentre();
    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);

    struct Row
    {
        float startDb, dx;
        bool shift;
        float expectedDb;
    };
    // A pixel is 0.12 dB, or 0.03 dB with Shift: 10 pixels give 1.2 or 0.3, and -6 dB plus 40
    // pixels with Shift gives -4.8. The range is -24 to +6 dB, so 100 pixels (12 dB) stop at +6
    // and -300 pixels (-36 dB) stop at -24.
    const Row rows[] = {
        { 0.0f, 10.0f, false, 1.2f },    { 0.0f, -50.0f, false, -6.0f }, { 0.0f, 10.0f, true, 0.3f },
        { -6.0f, 40.0f, true, -4.8f },   { 0.0f, 100.0f, false, 6.0f },  { 0.0f, -300.0f, false, -24.0f },
        { -40.0f, 1.0f, false, -24.0f }, // the true start, then clamped at the first movement
    };

    for (const auto& row : rows)
    {
        chain().masterGain = gain (row.startDb);
        // The 7 pixels downwards must have no effect: only sideways movement counts for the fader.
        gesture (centre, centre.translated (row.dx, 7.0f), row.shift ? shift : juce::ModifierKeys());
        EXPECT_NEAR (decibels (chain().masterGain.load()), row.expectedDb, 0.001f)
            << row.startDb << " dB moved " << row.dx << (row.shift ? " with Shift" : "");
        EXPECT_FALSE (panel->getDragState().isDragging());
    }

    // A double-click puts it back at 0 dB
    panel->mouseDoubleClick (event (centre));
    EXPECT_FLOAT_EQ (chain().masterGain.load(), 1.0f);
}

TEST_F (FxMixerPanelGesturesTest, ASlotsMixSpans130PixelsAndItsGainBarMinus24ToPlus6)
{
    // Slot 1 is used while slot 0 stays empty, so the checks also show that the controls act on
    // their own slot and not on the first one.
    load (1);
    const auto knob = panel->getLayout().mixKnobs[1].getCentre();
    auto& slot = chain().getSlot (1);

    struct MixRow
    {
        float start, dy, expected;
    };
    // Up is negative y and raises the mix by 1/130 a pixel: -65 gives 0.5, and 0.5 with -13 gives
    // 0.6. The result stays within 0 to 1, so 0.5 with 200 downwards (about -1.04) ends at 0. The
    // 5 pixels sideways in each gesture don't count.
    for (const auto& row :
         { MixRow { 0.0f, -130.0f, 1.0f }, MixRow { 0.0f, -65.0f, 0.5f }, MixRow { 1.0f, 130.0f, 0.0f },
           MixRow { 0.5f, 200.0f, 0.0f }, MixRow { 0.5f, -13.0f, 0.6f } })
    {
        slot.mix = row.start;
        gesture (knob, knob.translated (5.0f, row.dy));
        EXPECT_NEAR (slot.mix.load(), row.expected, 1.0e-5f) << row.start << " moved " << row.dy;
    }

    // The gain bar: its left edge -24 dB, its right edge (its last pixel) +6 dB, its centre -9 dB; a press sets it at
    // once
    const auto bar = panel->getSlotGainBarArea (1);
    struct GainRow
    {
        float x, expectedDb;
    };
    // The bar's inside starts one pixel in and is 52 pixels wide for 30 dB. A press 14 pixels from
    // the left edge is 13 pixels in, a quarter of the way: -24 + 7.5 = -16.5 dB. The left edge
    // itself lies just before the inside and still reads -24.
    for (const auto& row :
         { GainRow { bar.getX(), -24.0f }, GainRow { bar.getRight() - 1.0f, 6.0f }, GainRow { bar.getCentreX(), -9.0f },
           GainRow { bar.getX() + 14.0f, -16.5f } }) // 13 of its 52 inner pixels
    {
        slot.gain = 1.0f;
        press ({ row.x, bar.getCentreY() });
        // Read before the release, which proves that the press alone sets the gain.
        EXPECT_NEAR (decibels (slot.gain.load()), row.expectedDb, 0.001f) << row.x - bar.getX();
        release ({ row.x, bar.getCentreY() });
    }

    // Pressed on the bar and dragged far right: +6 dB; a double-click on the bar puts 0 dB back, on the knob 100 %
    gesture ({ bar.getX() + 3.0f, bar.getCentreY() }, { bar.getRight() + 50.0f, bar.getCentreY() + 30.0f });
    EXPECT_NEAR (decibels (slot.gain.load()), 6.0f, 0.001f);
    panel->mouseDoubleClick (event (bar.getCentre()));
    EXPECT_FLOAT_EQ (slot.gain.load(), 1.0f);
    slot.mix = 0.2f;
    panel->mouseDoubleClick (event (knob));
    EXPECT_FLOAT_EQ (slot.mix.load(), 1.0f);
}

TEST_F (FxMixerPanelGesturesTest, TheWheelMovesASlotOnceItsTurnsAddUpWithin600Milliseconds)
{
    struct Row
    {
        std::vector<int> loaded;
        int slot;
        std::vector<std::pair<float, juce::uint32>> turns; ///< delta, time
        int movedTo; ///< where the turned slot's effect ends; the same slot when nothing moves
    };
    // A positive turn moves the effect up, a negative one down, and a full 1.0 is needed for one
    // step. Two halves 400 ms apart add up and move slot 2 to 1; 700 ms apart the first half has
    // lapsed, so nothing moves.
    const Row rows[] = {
        { { 1, 2 }, 2, { { 0.5f, 1000 }, { 0.5f, 1400 } }, 1 },
        { { 1, 2 }, 2, { { 0.5f, 1000 }, { 0.5f, 1700 } }, 2 },
        { { 0, 1 }, 0, { { 1.0f, 1000 } }, 0 }, // nothing above slot 0
        { { 0, 1 }, 0, { { -1.0f, 1000 } }, 1 },
        { { 0, 2 }, 0, { { -1.0f, 1000 } }, 0 }, // never onto an empty slot
    };

    // Goes up by 10 seconds for each row, so that a half turn left over from one row, as in the
    // second, is too old to count in the next.
    juce::uint32 clock = 0;

    for (const auto& row : rows)
    {
        // The slots still hold the effects of the previous row; without clearing them, a row that
        // needs an empty neighbour would find a used one.
        for (int i = 0; i < FxMixerPanel::numSlots; ++i)
            chain().clearSlot (i);

        for (const auto slot : row.loaded)
            load (slot);

        const auto* turned = pluginIn (row.slot);
        // The point is fixed before the turns and doesn't follow the effect if that moves away.
        const auto at = panel->getSlotArea (row.slot).getCentre();
        clock += 10000;

        // The time is passed in, so the 600 ms limit is tested without waiting.
        for (const auto& [delta, time] : row.turns)
            panel->wheelMoveAt (at, delta, clock + time);

        EXPECT_EQ (pluginIn (row.movedTo), turned) << row.slot << " to " << row.movedTo;
    }
}

TEST_F (FxMixerPanelGesturesTest, ADraggedSlotSwapsOnlyWithUsedSlots)
{
    load (0);
    // Leaves slot 1 empty between two used slots, so the drag has to pass over a gap.
    load (2);
    const auto* first = pluginIn (0);
    const auto* third = pluginIn (2);
    // A value that tells slot 0 apart, to show later that the levels travel with the effect.
    chain().getSlot (0).mix = 0.3f;
    // The grip lies 16 pixels left of the row's mix knob, at half the row's height.
    const auto grip = [this] (int slot)
    {
        const auto knob = panel->getLayout().mixKnobs[(size_t) slot];
        return juce::Point<float> (knob.getX() - 16.0f, panel->getSlotArea (slot).getCentreY());
    };

    press (grip (0));
    // Taken after the press, so that any change in the version comes from the drags.
    const auto revision = chain().version.load();

    // Over the empty slot 1: nothing
    dragTo (grip (1));
    EXPECT_EQ (chain().version.load(), revision);
    EXPECT_EQ (pluginIn (0), first);
    EXPECT_EQ (pluginIn (1), nullptr);

    // Into slot 2's row: the two change places, with their levels
    dragTo (grip (2));
    // The swap happens during the drag itself; the button is still down here.
    EXPECT_EQ (pluginIn (2), first);
    EXPECT_EQ (pluginIn (0), third);
    EXPECT_FLOAT_EQ (chain().getSlot (2).mix.load(), 0.3f);
    // The dragged slot's number follows the effect to its new place, so a further drag would carry
    // on with the same effect.
    EXPECT_EQ (panel->getDragState().dragSlot, 2);
    release (grip (2));
    EXPECT_EQ (panel->getDragState().dragSlot, -1);
}

TEST_F (FxMixerPanelGesturesTest, ThePowerDotAndTheRemoveButtonReportTheLatency)
{
    processor.prepareToPlay (48000.0, 256); // a hosted effect tells its latency once prepared
    load (0, "Velmora Test Gain");
    EXPECT_EQ (processor.getLatencySamples(), 32);
    const auto r = panel->getSlotArea (0);
    const juce::Point<float> dot (r.getX() + 10.0f, r.getCentreY());
    const auto remove = panel->getLayout().removeButtons[0].getCentre();

    struct Row
    {
        juce::Point<float> at;
        bool bypassed, loaded;
        int latency;
    };
    // The rows build on each other: the first press bypasses the effect and its 32 samples drop
    // out, the second brings both back, and the third removes it. A cleared slot is expected to
    // read as not bypassed.
    for (const auto& row :
         { Row { dot, true, true, 0 }, Row { dot, false, true, 32 }, Row { remove, false, false, 0 } })
    {
        press (row.at);
        release (row.at);
        EXPECT_EQ (chain().getSlot (0).bypass.load(), row.bypassed);
        EXPECT_EQ (chain().getSlot (0).instance != nullptr, row.loaded);
        EXPECT_EQ (processor.getLatencySamples(), row.latency);
    }

    processor.releaseResources();
}

TEST_F (FxMixerPanelGesturesTest, AStillPressOnASlotsBodyOpensItsEditorAndOneOnTheGripDoesNot)
{
    // Docked editors float over what holds the panel (the editor's content)
    juce::Component content;
    content.setSize (1200, 800);
    content.addAndMakeVisible (*panel);
    load (0, "Velmora Test Gain");
    // Loading opens the editor once: the table starts from a closed one
    pumpUntil ([this] { return panel->getDockedFrame (0) != nullptr; }, 2000);
    panel->closeDockedEditor (0);

    const auto r = panel->getSlotArea (0);
    const auto knob = panel->getLayout().mixKnobs[0];
    // Left of the knob and the grip, right of the power dot and a little above the middle, so the
    // press meets the row's plain body.
    const juce::Point<float> body (r.getX() + 50.0f, r.getCentreY() - 6.0f);
    const juce::Point<float> grip (knob.getX() - 16.0f, r.getCentreY());
    const juce::Point<float> dot (r.getX() + 10.0f, r.getCentreY());

    struct Row
    {
        juce::Point<float> from, to;
        bool opens;
    };
    // Vertical travel decides: 10 pixels down still count as a still press, even with 30 sideways,
    // while 11 don't. The grip and the dot keep the editor closed even without any movement.
    for (const auto& row :
         { Row { body, body, true }, Row { body, body.translated (30.0f, 10.0f), true },
           Row { body, body.translated (0.0f, 11.0f), false }, Row { grip, grip, false }, Row { dot, dot, false } })
    {
        // Closed before each gesture, so a frame found afterwards was opened by that gesture and
        // not by an earlier row.
        panel->closeDockedEditor (0);
        gesture (row.from, row.to);
        auto* frame = panel->getDockedFrame (0);
        EXPECT_EQ (frame != nullptr, row.opens) << row.from.toString() << " to " << row.to.toString();

        // The effect's own editor, in its frame on the panel
        if (frame != nullptr)
        {
            ASSERT_NE (frame->getEditor(), nullptr);
            EXPECT_NE (dynamic_cast<juce::AudioProcessorEditor*> (frame->getEditor()), nullptr);
            EXPECT_TRUE (frame->isVisible());
        }

        chain().getSlot (0).bypass = false; // the power dot's press
    }

    // An editor already open comes to the front again instead of a second one
    panel->closeDockedEditor (0);
    gesture (body, body);
    auto* first = panel->getDockedFrame (0);
    ASSERT_NE (first, nullptr);
    // Hidden but not closed, so the frame still exists. The next press must show this same frame,
    // which the pointer and the visibility together prove.
    first->setVisible (false);
    gesture (body, body);
    EXPECT_EQ (panel->getDockedFrame (0), first);
    EXPECT_TRUE (first->isVisible());
    panel->closeDockedEditor (0);
    // The content is local to this test and goes before the fixture's panel does, so the panel is
    // taken out of it first.
    content.removeChildComponent (panel.get());
}

TEST_F (FxMixerPanelGesturesTest, TheSourceKnobRackRowsAndHeaderTellTheirOwner)
{
    // The ids 7 and 9 differ from the row positions 0 and 1, so the callbacks are shown to report
    // the id and not the index.
    std::vector<FxMixerPanel::SourceRow> layers { { 7, "Keys", 0xff38bdf8, 0.5f, 0.2f, false },
                                                  { 9, "Pad", 0xfff59e0b, 1.0f, 0.0f, true } };
    // One log for all callbacks: the comparison further down checks their order and that each
    // gesture reported exactly once.
    std::vector<juce::String> heard;
    panel->getCallbacks().getSourceRows = [&layers] { return layers; };
    panel->getCallbacks().onSourceRowGain = [&] (int id, float g)
    { heard.push_back ("gain " + juce::String (id) + " " + juce::String (decibels (g), 2)); };
    panel->getCallbacks().onSourceRowMute = [&] (int id) { heard.push_back ("mute " + juce::String (id)); };
    panel->getCallbacks().onSourceClicked = [&] { heard.push_back ("source"); };
    panel->getCallbacks().onClose = [&] { heard.push_back ("close"); };
    // Fetches the two rows from the provider. It comes before the sizing because the rows add to
    // the preferred height, and the layout used below needs both.
    panel->refreshSources();
    panel->setSize (panel->getPreferredWidth(), panel->getPreferredHeight());
    panel->updateLayout();
    const auto& layout = panel->getLayout();
    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);

    // The source knob: 0.25 dB a pixel up, 0.06 with Shift, -24 ... +6
    const auto knob = layout.sourceKnob.getCentre();
    struct KnobRow
    {
        float startDb, dy;
        bool shift;
        float expectedDb;
    };
    // Up is negative y: 8 pixels up give +2 dB, and 20 down with Shift give -1.2. From -6 dB, 100
    // pixels up would reach +19 and stop at +6; 200 down from 0 dB would reach -50 and stop at
    // -24.
    for (const auto& row : { KnobRow { 0.0f, -8.0f, false, 2.0f }, KnobRow { 0.0f, 20.0f, true, -1.2f },
                             KnobRow { -6.0f, -100.0f, false, 6.0f }, KnobRow { 0.0f, 200.0f, false, -24.0f } })
    {
        chain().generatorGain = gain (row.startDb);
        gesture (knob, knob.translated (0.0f, row.dy), row.shift ? shift : juce::ModifierKeys());
        EXPECT_NEAR (decibels (chain().generatorGain.load()), row.expectedDb, 0.001f) << row.dy;
    }

    // A rack row's knob and mute pill, the source's name and the close button go to the owner
    gesture (layout.rowKnobs[0].getCentre(), layout.rowKnobs[0].getCentre().translated (0.0f, -12.0f));
    press (layout.rowMutes[1].getCentre());
    release (layout.rowMutes[1].getCentre());
    press (layout.sourceName.getCentre());
    release (layout.sourceName.getCentre());
    press (layout.closeButton.getCentre());
    release (layout.closeButton.getCentre());
    // The first row starts at a gain of 0.5, which is -6.02 dB; 12 pixels up at 0.25 dB each add 3
    // and give -3.02.
    const std::vector<juce::String> expected { "gain 7 -3.02", "mute 9", "source", "close" };
    EXPECT_EQ (heard, expected);

    // A press on the meter puts the clip light out and drops both peak marks
    panel->meters.update (1.0f, 0.5f);
    // A level of 1.0 on one side is enough to latch the light. Without this check the press below
    // could pass with nothing to clear.
    ASSERT_TRUE (panel->meters.clipLatched);
    press (panel->getMasterMeterArea().getCentre());
    EXPECT_FALSE (panel->meters.clipLatched);
    EXPECT_EQ (panel->meters.peak[0], 0.0f);
    EXPECT_EQ (panel->meters.peak[1], 0.0f);
    // Only the peak marks are dropped; the level itself stays.
    EXPECT_GT (panel->meters.level[0], 0.0f);

    // An empty slot: a left press opens its picker, a right press nothing
    const auto slot = panel->getSlotArea (0).getCentre();
    panel->mouseDown (event (slot, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    EXPECT_EQ (panel->getCurrentPicker().slot, -1);
    press (slot);
    // The picker opens on the press; no release has been sent.
    EXPECT_EQ (panel->getCurrentPicker().slot, 0);
    EXPECT_EQ (panel->getCurrentPicker().title, "Effects");

    // The header drag moves the panel inside its parent, never past its edges, and tells where it ended
    juce::Component parent;
    parent.setSize (800, 600);
    parent.addAndMakeVisible (*panel);
    panel->setTopLeftPosition (100, 100);
    std::vector<juce::Point<int>> moves, ends;
    panel->getCallbacks().onMoved = [&] (juce::Point<int> at) { moves.push_back (at); };
    panel->getCallbacks().onMoveEnded = [&] (juce::Point<int> at) { ends.push_back (at); };
    struct MoveRow
    {
        juce::Point<float> by;
        juce::Point<int> expected;
    };
    // From 100, 100 the first move ends at 150, 130. The other two overshoot and stop at the
    // edges: at 0, 0, and where the panel's right and bottom edges meet those of the 800 by 600
    // parent, so x is 470.
    for (const auto& row : { MoveRow { { 50.0f, 30.0f }, { 150, 130 } }, MoveRow { { -500.0f, -500.0f }, { 0, 0 } },
                             MoveRow { { 900.0f, 900.0f }, { 800 - 330, 600 - panel->getHeight() } } })
    {
        panel->setTopLeftPosition (100, 100);
        moves.clear();
        ends.clear();
        const juce::Point<float> header (150.0f, 15.0f);
        press (header);
        // Event positions are relative to the panel. It still stands at 100, 100 when this
        // argument is worked out, so the subtracted offset is zero and the drag covers exactly the
        // row's distance.
        dragTo (header + row.by - (panel->getPosition() - juce::Point<int> (100, 100)).toFloat());
        // Let go back at the press position, yet the panel must stay where the drag left it: the
        // release reports the end and doesn't move the panel again.
        release (header);
        EXPECT_EQ (panel->getPosition(), row.expected) << row.by.toString();
        ASSERT_EQ (moves.size(), 1u);
        EXPECT_EQ (moves[0], row.expected);
        EXPECT_EQ (ends, std::vector<juce::Point<int>> { row.expected });
    }

    parent.removeChildComponent (panel.get());
}

TEST_F (FxMixerPanelGesturesTest, TheHoverNamesThePartUnderTheMouse)
{
    // With slot 1 used there are three rows: an empty one, the effect and another empty one, so
    // the table can point at slot 2.
    load (1);
    const auto& layout = panel->getLayout();
    using Drag = MixerDragState;

    struct Row
    {
        juce::Point<float> at;
        int part, slot;
        bool hand;
    };
    // Only slot rows carry a slot number; elsewhere it is -1. The generator strip and the source's
    // name share one hover part, and the header and the mapping row keep the normal cursor.
    const Row rows[] = {
        { layout.closeButton.getCentre(), Drag::hoverClose, -1, true },
        { { 100.0f, 12.0f }, Drag::hoverHeader, -1, false },
        { layout.generatorStrip.getCentre(), Drag::hoverSource, -1, true },
        { layout.sourceName.getCentre(), Drag::hoverSource, -1, true },
        { layout.masterFader.getCentre(), Drag::hoverMaster, -1, true },
        { layout.slots[1].getCentre(), Drag::hoverSlot, 1, true },
        { layout.slots[2].getCentre(), Drag::hoverSlot, 2, true }, // the empty "+ Add effect" row
        { layout.mappingRow.getCentre(), Drag::hoverNone, -1, false },
    };

    for (const auto& row : rows)
    {
        panel->mouseMove (event (row.at));
        EXPECT_EQ (panel->getDragState().hoverPart, row.part) << row.at.toString();
        EXPECT_EQ (panel->getDragState().hoverSlotIndex, row.slot) << row.at.toString();
        EXPECT_EQ (panel->getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor), row.hand)
            << row.at.toString();
    }

    // Leaving the panel clears the hover
    panel->mouseMove (event (layout.slots[1].getCentre()));
    // The part was set to slot 1 just before, so the cleared values can only come from the exit.
    panel->mouseExit (event ({ -5.0f, -5.0f }));
    EXPECT_EQ (panel->getDragState().hoverPart, Drag::hoverNone);
    EXPECT_EQ (panel->getDragState().hoverSlotIndex, -1);
}

TEST_F (FxMixerPanelGesturesTest, ASlotsMenuOpensAtThePress)
{
    load (0);
    panel->setTopLeftPosition (200, 150);
    // The panel needs a window of its own here, as the menu is placed in screen coordinates. The
    // offset position keeps those apart from the panel's local ones.
    panel->addToDesktop (0);
    panel->setVisible (true);

    const auto at = panel->getSlotArea (0).getCentre();
    panel->mouseDown (event (at, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));

    // JUCE shows a popup menu as a desktop component of its own, so it is looked up there by name;
    // null means that none is visible.
    const auto menuWindow = []() -> juce::Component*
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* c = juce::Desktop::getInstance().getComponent (i); c->getName() == "menu" && c->isVisible())
                return c;
        return nullptr;
    };
    ASSERT_TRUE (pumpUntil ([&] { return menuWindow() != nullptr; }, 5000)) << "the slot's menu shows";

    // The press is in panel coordinates and the menu's bounds are in screen ones, so the point is
    // converted before the two are compared.
    const auto pressed = panel->localPointToGlobal (at).roundToInt();
    const auto menu = menuWindow()->getScreenBounds();
    EXPECT_LE (std::abs (menu.getY() - pressed.y), 30)
        << "menu at " << menu.toString() << ", press at " << pressed.toString();
    EXPECT_LE (std::abs (menu.getX() - pressed.x), 30);

    juce::PopupMenu::dismissAllActiveMenus();
    // Dismissing takes effect through the message loop, so this waits for the menu to go before
    // the panel leaves the desktop.
    pumpUntil ([&] { return menuWindow() == nullptr; }, 5000);
    panel->removeFromDesktop();
}

} // namespace fxmixerpanelgestureshostingtest
