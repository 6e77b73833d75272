/*
 * Drives a waveform view with wheel and drag input, without a window, and checks the results on a
 * kit pad. Each test starts with a one-second tone in pad 0, shown whole; drags write to the pad,
 * while zoom stays in the view.
 */
#include "ui/instruments/KitWaveView.h"

#include "KitPageTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
struct KitWaveViewTest : ::testing::Test
{
    kitpagetests::KitTestFolder temp;
    KitPlayer kit;
    KitWaveView view;

    void SetUp() override
    {
        const auto tone =
            kitpagetests::makeSoxSound (temp.folder.getChildFile ("tone.wav"), { "synth", "1", "sine", "220" });
        // A failed load stops here, so no test reaches frames(), which dereferences the sample.
        ASSERT_TRUE (kit.loadPadSampleFile (0, tone.getFullPathName()));
        view.syncWaveView (0, pad());
    }

    KitPad& pad() { return kit.getPad (0); }
    int frames() { return pad().sample->length; }
};
} // namespace

TEST_F (KitWaveViewTest, TheWheelZoomsAroundTheMouseAndTheInfoShowsTheZoom)
{
    EXPECT_DOUBLE_EQ (view.getViewLength(), frames());
    view.wheel (pad(), KitWaveView::viewX + 280.0f, 0.0f, 1.0f, false);
    // Eight factors of 0.8 leave 0.168 of the sound visible, and 1 / 0.168 gives the x6.0 below.
    EXPECT_NEAR (view.getViewLength(), frames() * std::pow (0.8, 8.0), 1.0);
    EXPECT_TRUE (view.infoText (pad()).startsWith ("x6.0"));

    view.setWaveView (pad(), 0.0, 3.0);
    EXPECT_DOUBLE_EQ (view.getViewLength(), 48.0) << "at least 48 frames stay visible";

    view.syncWaveView (1, kit.getPad (1));
    view.syncWaveView (0, pad());
    EXPECT_DOUBLE_EQ (view.getViewLength(), frames()) << "changing pad shows the whole sound";
    EXPECT_FALSE (view.infoText (pad()).startsWith ("x"));
}

TEST_F (KitWaveViewTest, FlagsCannotCross)
{
    view.beginFlagDrag (KitWaveView::Flag::end);
    view.drag (kit, 0, { KitWaveView::viewX + KitWaveView::viewWidth, 150.0f }, true);
    EXPECT_EQ (pad().end, 0) << "the last frame means to the end";

    pad().start = 1000;
    view.drag (kit, 0, { KitWaveView::viewX, 150.0f }, true);
    // The end stays 64 frames after the start: the mouse asks for frame 0, the start is 1000, so
    // 1064.
    EXPECT_EQ (pad().end, 1064);
    view.endDrag();

    pad().playMode = 2;
    view.beginFlagDrag (KitWaveView::Flag::loopStart);
    view.drag (kit, 0, { KitWaveView::viewX, 150.0f }, true);
    EXPECT_EQ (pad().loopStart, -1) << "a loop start before the play start goes back to none";
    view.endDrag();
}

TEST_F (KitWaveViewTest, EnvelopeHandlesSetTimesAndSustain)
{
    pad().hold = 0.0f;
    view.beginHandleDrag (KitWaveView::Handle::decay);
    view.drag (kit, 0, { KitWaveView::viewX + 280.0f, 98.0f }, false);
    EXPECT_FLOAT_EQ (pad().sustain, 1.0f);
    // Halfway across a one-second sound is 0.5 s, and with no hold nearly all of it is decay.
    EXPECT_NEAR (pad().decay, 0.5, 0.01);
    view.drag (kit, 0, { KitWaveView::viewX + 280.0f, 200.0f }, false);
    EXPECT_FLOAT_EQ (pad().sustain, 0.0f);
    view.endDrag();

    EXPECT_DOUBLE_EQ (KitWaveView::padEnvelopeLevel (pad(), -1.0), 0.0);
    // With sustain at 0 the decay ends at 0.001 (-60 dB), not at exact silence.
    EXPECT_NEAR (KitWaveView::padEnvelopeLevel (pad(), pad().attack + pad().decay), 0.001, 1.0e-6);
}
