#include "support/PianoRollTestSupport.h"

#include "engine/voice/VoiceRoutes.h"
#include "engine/voice/VoiceTrackerRig.h"
#include "ui/roll/playback/RollLiveVoice.h"
#include "ui/roll/playback/VoiceTraceFeed.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The live tracker's frames fed into the roll's voice trace on the editor's ticks, and what the roll then paints:
// a tracker singing A4 at 3 ms frames, ticked over the roll's known view (31.25 px per beat from x 46, rows of
// 20 px with pitch 72's at the top, so A4's row centre lies at y 158).

namespace VoiceTraceFeedTesttest
{
class VoiceTraceFeedTest : public KnownViewFixture
{
protected:
    trackertest::Rig rig;
    VoiceTraceFeed feed;

    RollLiveVoice& voice() { return roll.getLiveVoice(); }
    const std::vector<RollVoiceTrail::Point>& samples() { return voice().getVoiceTrail().getPoints(); }

    int tick (double beat, int laneKind = -1, int laneController = lanecc::learn)
    {
        VoiceTraceFeed::Tick t;
        t.beat = beat;
        t.laneKind = laneKind;
        t.laneController = laneController;
        return feed.feed (rig.tracker, voice(), t);
    }

    /** The roll's "drawVoiceTrace" layer alone over black. */
    juce::Image paintTrace()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        paintRollLayer (roll, "drawVoiceTrace", g);
        return image;
    }

    /** The row of column x whose pixel is greenest (green above red and blue), -1 when none is. */
    static int greenestRow (const juce::Image& image, int x)
    {
        int best = -1, bestGreen = 0;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto c = image.getPixelAt (x, y);

            if (c.getGreen() > bestGreen && c.getGreen() > 2 * c.getRed() && c.getGreen() > c.getBlue())
            {
                best = y;
                bestGreen = c.getGreen();
            }
        }

        return best;
    }
};
} // namespace VoiceTraceFeedTesttest

using VoiceTraceFeedTesttest::VoiceTraceFeedTest;

TEST_F (VoiceTraceFeedTest, ATickAppendsTheTrackersNewFramesAndTheRollPaintsTheSmoothedLineOnTheirRow)
{
    // The routes a new tracker switches on (loudness to pressure, the mouth to CC74) off: no bands over the line
    voiceroutes::route (rig.tracker, VoiceRouteEngine::loud).on.store (false);
    voiceroutes::route (rig.tracker, VoiceRouteEngine::mouth).on.store (false);

    // Frames sung before the session began are not fed
    rig.sing (64.0f, 30);
    feed.begin (rig.tracker, voice(), -1, 1.0);
    EXPECT_TRUE (samples().empty());

    // 60 frames over beats 1 to 3: one sample a frame (1/30 beat apart), oldest first, beats rising to the tick's
    rig.silence (20);
    rig.sing (69.0f, 60);
    ASSERT_NEAR (rig.tracker.outputPitchOut.load(), 69.0f, 1.0e-3f);
    const int added = tick (3.0);
    ASSERT_EQ (added, 80);
    ASSERT_EQ (samples().size(), 80u);
    EXPECT_NEAR (samples().back().beat, 3.0f, 1.0e-5f);
    EXPECT_NEAR (samples().back().pitch, 69.0f, 1.0e-3f);
    EXPECT_NEAR (samples().back().rawPitch, 69.0f, 1.0e-3f);
    EXPECT_LE (samples().front().pitch, 0.0f) << "the silence before the note is a gap";

    for (size_t i = 1; i < samples().size(); ++i)
        ASSERT_GT (samples()[i].beat, samples()[i - 1].beat);

    // No route is on: no band and no lane level
    EXPECT_LT (samples().back().pressure, 0.0f);
    EXPECT_LT (samples().back().slide, 0.0f);
    EXPECT_LT (samples().back().pan, 0.0f);
    EXPECT_LT (samples().back().laneValue, 0.0f);

    // The smoothed line, 0xcc22c55e, runs along A4's row where the note was sung, and not before it
    const auto image = paintTrace();
    const int sungX = (int) roll.getViewport().beatToX (2.5);
    const int row = greenestRow (image, sungX);
    EXPECT_NEAR (row, 158, 1) << "A4's row centre";
    EXPECT_GT (image.getPixelAt (sungX, row).getGreen(), 100) << "the line's green at 0.8 alpha";
    EXPECT_EQ (greenestRow (image, (int) roll.getViewport().beatToX (1.2)), -1) << "silence draws no line";
}

TEST_F (VoiceTraceFeedTest, ATransportStandingStillAddsNothingAndPlayingAgainFromEarlierStartsANewTrace)
{
    feed.begin (rig.tracker, voice(), -1, 4.0);
    rig.sing (69.0f, 40);
    ASSERT_GT (tick (5.0), 0);
    const auto fed = samples().size();

    struct Case
    {
        const char* what;
        double beat;
        bool restarts;
        bool adds;
    };

    const Case cases[] = {
        { "the transport stands still", 5.0, false, false },
        { "it moved back", 0.5, false, false },
        { "it plays on from there", 0.8, true, true },
        { "and on", 1.1, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto before = samples().size();
        rig.sing (69.0f, 10);
        const int added = tick (c.beat);
        EXPECT_EQ (added > 0, c.adds);

        if (c.restarts)
        {
            EXPECT_EQ (samples().size(), (size_t) added) << "the trace before is gone";
            EXPECT_GT (samples().front().beat, 0.5f);
        }
        else
        {
            EXPECT_EQ (samples().size(), before + (size_t) added);
        }
    }

    EXPECT_LT (samples().size(), fed);

    // Frames closer than 1/64 beat are thinned: 30 frames over 1/8 beat keep one sample each 1/64 beat or more
    rig.sing (69.0f, 30);
    const int thinned = tick (1.1 + 0.125);
    EXPECT_GE (thinned, 7);
    EXPECT_LE (thinned, 8);
}

TEST_F (VoiceTraceFeedTest, TheBandsAndTheLaneLevelAreTheRoutesPublishedValues)
{
    // A new tracker's routes: the loudness sends to channel pressure, the mouth's opening to CC74 (slide)
    ASSERT_TRUE (voiceroutes::route (rig.tracker, VoiceRouteEngine::loud).on.load());
    ASSERT_EQ (voiceroutes::route (rig.tracker, VoiceRouteEngine::mouth).target.load(), 74);

    feed.begin (rig.tracker, voice(), 1002, 0.0);
    rig.sing (69.0f, 40);

    struct Case
    {
        int laneKind, laneController;
        int target; // the route it reads, 0 none
    };

    const Case cases[] = {
        { 1, lanecc::learn, -1 },
        { 2, lanecc::learn, 74 },
        { 3, lanecc::learn, 0 },
        { 4, 74, 74 },
        { 4, lanecc::channelPressure, -1 },
        { 4, lanecc::pitchBend, 0 },
        { 0, lanecc::learn, 0 },
        { -1, lanecc::learn, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.laneKind) + " / " + juce::String (c.laneController));
        const float level = VoiceTraceFeed::laneRouteLevel (rig.tracker, c.laneKind, c.laneController);

        if (c.target == 0)
            EXPECT_FLOAT_EQ (level, -1.0f);
        else
            EXPECT_FLOAT_EQ (level, rig.tracker.getRouteValueForTarget (c.target));
    }

    ASSERT_GT (tick (1.0, 4, 74), 0);
    const auto& last = samples().back();
    EXPECT_GE (last.slide, 0.0f);
    EXPECT_GE (last.pressure, 0.0f);
    EXPECT_LT (last.pan, 0.0f) << "no route sends to CC10";
    EXPECT_FLOAT_EQ (last.laneValue, rig.tracker.getRouteValueForTarget (74));
}

TEST_F (VoiceTraceFeedTest, TheKeyColumnMarkerFollowsTheVoicePitches)
{
    // Sung a little sharp of the played A4: the ghost dot beside the marker
    voice().setVoicePitches (69.4f, 69.0f);
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        paintRollLayer (roll, "key strip pitch markers", g);
    }

    const int keyWidth = roll.getViewport().getKeyWidth();
    EXPECT_EQ (image.getPixelAt (keyWidth - 6, 158), juce::Colour (0xff22c55e)) << "the marker's dot on A4's row";
    EXPECT_GT (image.getPixelAt (keyWidth - 6, 150).getBrightness(), 0.2f) << "the ghost 0.4 above it";

    voice().setVoicePitches (-1.0f, -1.0f);
    image.clear (image.getBounds(), juce::Colours::black);
    {
        juce::Graphics g (image);
        paintRollLayer (roll, "key strip pitch markers", g);
    }
    EXPECT_EQ (image.getPixelAt (keyWidth - 6, 158), juce::Colours::black);
}
