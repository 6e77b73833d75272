/*
 * Paints hand-made voice trails into off-screen images and judges them by the segment count that
 * drawVoiceTrace returns and by the pixels that are no longer black. A trail is first cleared for
 * a lane and then filled with samples for that lane; paint() adds the view and hands back the
 * image. The columns to look at come from the viewport's beatToX, so they follow the known view.
 */
#include "support/PianoRollTestSupport.h"

#include "ui/roll/playback/RollLiveVoice.h"
#include "ui/roll/playback/RollVoiceTrace.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The voice trace painted into images over the roll's known view: what is culled, what breaks the lines, and how
// high each band is drawn.

namespace RollVoiceTraceTesttest
{
constexpr float noBand = -1.0f;

class VoiceTraceTest : public KnownViewFixture
{
protected:
    /** A trail of samples at one pitch from beat 0 to 8, every band at its given width (noBand = -1). */
    RollVoiceTrail flatTrail (float pitch, float pressure, float slide, float pan, int count = 33)
    {
        RollVoiceTrail trail;
        trail.clearVoiceTrace (0);

        // Samples lie a quarter beat apart, so the default 33 end at 32 * 0.25 = 8.
        for (int i = 0; i < count; ++i)
            trail.addVoiceTraceSample ({ (float) i * 0.25f, pitch, 0.0f, 0.5f, pressure, slide, pan }, 0);

        return trail;
    }

    VoiceTraceView view() const
    {
        VoiceTraceView v;
        v.noteArea = roll.getViewport().getNoteArea();
        return v;
    }

    // A view with an empty note area is replaced as a whole by view(), so a caller that sets other
    // fields must set the note area too or lose them.
    juce::Image paint (const RollVoiceTrail& trail, int* segments = nullptr, VoiceTraceView v = {})
    {
        if (v.noteArea.isEmpty())
            v = view();

        // As large as the roll, so that viewport coordinates are pixel positions in the image.
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        const int drawn = drawVoiceTrace (g, trail, roll.getViewport(), v);

        if (segments != nullptr)
            *segments = drawn;

        return image;
    }

    /** The painted rows of column x (pixels that are not black). */
    static int paintedHeight (const juce::Image& image, int x)
    {
        int rows = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getBrightness() > 0.02f)
                ++rows;

        return rows;
    }
};
} // namespace RollVoiceTraceTesttest

using RollVoiceTraceTesttest::noBand;
using RollVoiceTraceTesttest::VoiceTraceTest;

TEST_F (VoiceTraceTest, ASingleSampleDrawsNothingAndGapsBreakTheLine)
{
    // Starts at -1, so a count that was never written cannot pass for 0.
    int segments = -1;
    const auto one = flatTrail (60.0f, 1.0f, noBand, noBand, 1);
    const auto image = paint (one, &segments);
    EXPECT_EQ (segments, 0);
    EXPECT_EQ (paintedHeight (image, (int) roll.getViewport().beatToX (0.0)), 0);

    // Samples 4 to 7 carry no pitch: the segments that touch them are not drawn
    RollVoiceTrail gap;
    gap.clearVoiceTrace (0);

    for (int i = 0; i < 12; ++i)
        gap.addVoiceTraceSample (
            { (float) i * 0.5f, i >= 4 && i <= 7 ? 0.0f : 60.0f, 0.0f, 0.5f, 1.0f, noBand, noBand }, 0);

    const auto gapped = paint (gap, &segments);
    // Twelve samples make 11 segments. The five from 3-4 to 7-8 touch a sample without pitch,
    // which leaves 6.
    EXPECT_EQ (segments, 11 - 5);
    // Beat 2.75 lies between samples 5 and 6, both without pitch; 0.75 lies between samples 1 and
    // 2, which have one.
    EXPECT_EQ (paintedHeight (gapped, (int) roll.getViewport().beatToX (2.75)), 0) << "inside the gap";
    EXPECT_GT (paintedHeight (gapped, (int) roll.getViewport().beatToX (0.75)), 0) << "before it";
}

TEST_F (VoiceTraceTest, SegmentsMoreThanTwoPixelsBesideTheNoteAreaAreCulled)
{
    const auto area = view().noteArea;
    const auto& vp = roll.getViewport();
    const double left = vp.xToBeat (area.getX());
    // Beats per pixel, to turn the table's pixel distances into beats.
    const double pxBeat = 1.0 / vp.getPixelsPerBeat();

    struct Case
    {
        double rightEndPx; ///< where the only segment's right end lies, in px from the note area's left
        int drawn;
    };

    // The limit is 2 px outside the area: a segment ending 3 px left of it goes, one ending 1 px
    // left of it stays.
    for (const auto& c : { Case { -3.0, 0 }, Case { -1.0, 1 }, Case { 5.0, 1 } })
    {
        RollVoiceTrail trail;
        trail.clearVoiceTrace (0);
        // The segment runs half a beat leftwards from here, so its right end decides whether it is
        // kept.
        const double end = left + c.rightEndPx * pxBeat;
        trail.addVoiceTraceSample ({ (float) (end - 0.5), 60.0f, 60.0f, 0.5f, 0.5f, noBand, noBand }, 0);
        trail.addVoiceTraceSample ({ (float) end, 60.0f, 60.0f, 0.5f, 0.5f, noBand, noBand }, 0);
        int segments = -1;
        paint (trail, &segments);
        EXPECT_EQ (segments, c.drawn) << c.rightEndPx;
    }

    // Both ends far above the note area: culled; one end inside: drawn
    RollVoiceTrail high;
    high.clearVoiceTrace (0);
    high.addVoiceTraceSample ({ 1.0f, 127.0f, 0.0f, 0.5f, noBand, noBand, noBand }, 0);
    high.addVoiceTraceSample ({ 2.0f, 127.0f, 0.0f, 0.5f, noBand, noBand, noBand }, 0);
    high.addVoiceTraceSample ({ 3.0f, 60.0f, 0.0f, 0.5f, noBand, noBand, noBand }, 0);
    const float top127 = vp.pitchToY (127.0) + vp.getRowHeight() * 0.5f;
    // A precondition of the count below: if the view showed pitch 127, the first segment would
    // rightly be drawn.
    ASSERT_LT (top127, area.getY() - 64.0f) << "the known view scrolls 127 far above";
    int segments = -1;
    paint (high, &segments);
    // The segment between the two samples at 127 is culled, while the one coming down to 60 is
    // kept for its end inside.
    EXPECT_EQ (segments, 1);
}

TEST_F (VoiceTraceTest, EachBandIsItsScaleOfTheRowHeightAndMinusOneSkipsIt)
{
    const float rowHeight = roll.getViewport().getRowHeight();
    const int x = (int) roll.getViewport().beatToX (4.0);

    struct Case
    {
        int band;
        float scale;
    };

    // For a row 10 px high the bands would be 9.5, 6.2 and 3.2 px.
    for (const auto& c : { Case { 0, 0.95f }, Case { 1, 0.62f }, Case { 2, 0.32f } })
    {
        EXPECT_FLOAT_EQ (voiceTraceBandScales[c.band], c.scale);
        // Only the band under test gets a width, so the others cannot add to the painted height.
        const auto trail =
            flatTrail (60.0f, c.band == 0 ? 1.0f : noBand, c.band == 1 ? 1.0f : noBand, c.band == 2 ? 1.0f : noBand);
        const int painted = paintedHeight (paint (trail), x);
        // The band's height, or the smoothed line's 1.6 px where the band is thinner
        EXPECT_NEAR ((float) painted, std::max (rowHeight * c.scale, 1.6f), 2.0f) << c.band;
    }

    // A width of 0 draws no band (only the line); -1 on every band the same
    const auto zero = paintedHeight (paint (flatTrail (60.0f, 0.0f, 0.0f, 0.0f)), x);
    const auto skipped = paintedHeight (paint (flatTrail (60.0f, noBand, noBand, noBand)), x);
    EXPECT_EQ (zero, skipped);
    EXPECT_LE (skipped, 3);
}

TEST_F (VoiceTraceTest, TheLevelLineFollowsTheRouteAndALaneChangeHidesItsEarlierSamples)
{
    auto v = view();
    // The strip's top is at y 500, where a level of 1 must be drawn and where the pixels are read.
    v.laneStrip = { v.noteArea.getX(), 500.0f, v.noteArea.getWidth(), 40.0f };
    v.showsVoiceLane = true;

    RollVoiceTrail trail;
    trail.clearVoiceTrace (2);

    // A pitch of 0 means no pitch, so what is painted here can only be the level line.
    for (int i = 0; i < 9; ++i)
        trail.addVoiceTraceSample ({ (float) i, 0.0f, 0.0f, 1.0f, noBand, noBand, noBand }, 2);

    const int x = (int) roll.getViewport().beatToX (2.5);
    const auto lined = paint (trail, nullptr, v);
    EXPECT_GT (lined.getPixelAt (x, 500).getBrightness(), 0.1f) << "a level of 1 at the strip's top";

    // One sample for lane 3 is enough to hide the nine of lane 2, and alone it has no partner to
    // form a line with.
    trail.addVoiceTraceSample ({ 9.0f, 0.0f, 0.0f, 1.0f, noBand, noBand, noBand }, 3);
    EXPECT_LT (paint (trail, nullptr, v).getPixelAt (x, 500).getBrightness(), 0.02f);

    v.showsVoiceLane = false;
    // The trail goes back to the one that was visible at first, so the switch alone explains the
    // black pixel.
    trail.clearVoiceTrace (2);

    for (int i = 0; i < 9; ++i)
        trail.addVoiceTraceSample ({ (float) i, 0.0f, 0.0f, 1.0f, noBand, noBand, noBand }, 2);

    EXPECT_LT (paint (trail, nullptr, v).getPixelAt (x, 500).getBrightness(), 0.02f) << "no voice lane shown";
}

TEST_F (VoiceTraceTest, ALongTraceDrawsTheSegmentsInViewWhetherItsBeatsIncreaseOrNot)
{
    const auto area = view().noteArea;
    const auto& vp = roll.getViewport();
    // The trail begins 40 beats left of the note area, so there are segments to cull before the
    // first visible one.
    const double first = vp.xToBeat (area.getX()) - 40.0, span = 120.0;

    // The segments the cull keeps, counted one by one: both pitches, not more than 2 px beside the note area
    const auto expected = [&] (const RollVoiceTrail& trail)
    {
        int kept = 0;
        const auto& p = trail.getPoints();

        for (size_t i = 1; i < p.size(); ++i)
        {
            const float x0 = vp.beatToX (p[i - 1].beat), x1 = vp.beatToX (p[i].beat);

            // Tests the segment's whole extent, so one that crosses the area with both ends
            // outside still counts, in either direction.
            if (std::max (x0, x1) >= area.getX() - 2.0f && std::min (x0, x1) <= area.getRight() + 2.0f)
                ++kept;
        }

        return kept;
    };

    for (const bool inOrder : { true, false })
    {
        SCOPED_TRACE (inOrder ? "beats increase" : "one sample out of order");
        RollVoiceTrail trail;
        trail.clearVoiceTrace (0);

        // Fills the trail exactly to its capacity.
        for (size_t i = 0; i < RollVoiceTrail::maxPoints; ++i)
        {
            float beat = (float) (first + span * (double) i / (double) RollVoiceTrail::maxPoints);

            // Throws the middle sample back to the first beat. Its two segments then run from far
            // left of the area to the middle of the trail, and a search that relies on sorted
            // beats would miss them.
            if (! inOrder && i == RollVoiceTrail::maxPoints / 2)
                beat = (float) first;

            trail.addVoiceTraceSample ({ beat, 60.0f + (float) (i % 5), 60.0f, 0.5f, 0.5f, noBand, noBand }, 0);
        }

        EXPECT_EQ (trail.beatsIncrease(), inOrder);
        int segments = -1;
        paint (trail, &segments);
        EXPECT_EQ (segments, expected (trail));
        // Without this, two counts of 0 would agree and prove nothing.
        EXPECT_GT (segments, 0);
    }
}
