/*
 * Feeds made-up voice frames and trail points to RollLiveVoice and checks what reaches the store,
 * the document's working copy and the repaint services. A print has to change all three together,
 * and an empty one none of them.
 */
#include "engine/settings/AppSettings.h"
#include "support/RollContextFixture.h"
#include "ui/roll/playback/RollLiveVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velmora::test
{
namespace
{
/** A held A4 for a second at 128-sample hops of 48 kHz, at 120 BPM. */
std::vector<VoiceFrameIn> heldA4()
{
    std::vector<VoiceFrameIn> frames;
    // One hop lasts 128 / 48000 s, and 120 BPM is 2 beats a second, so a hop is about 0.0053 beats
    // and 375 hops fill one second, or 2 beats.
    const double hopBeats = 128.0 / 48000.0 * 2.0;

    for (int i = 0; i < 375; ++i)
    {
        VoiceFrameIn f;
        f.beat = i * hopBeats;
        f.pitch = 69.0f;
        f.amplitude = 0.3f;
        // Derived from the amplitude so that both describe one loudness, about -10.5 dB.
        f.levelDb = 20.0f * std::log10 (0.3f);
        f.confidence = 0.9f;
        frames.push_back (f);
    }

    return frames;
}

using RollLiveVoiceContextTest = RollContextFixture;
} // namespace

TEST_F (RollLiveVoiceContextTest, ATakePrintsIntoTheDocumentsStoreAsOneUndoStepAndRefreshesTheWorkingCopy)
{
    getAppSettings().setBool ("voicePolishPass", false, false);
    RollLiveVoice voice (context);
    voice.setTempoSource ([] { return 120.0; });
    const auto undoBefore = store.undoDepth();

    ASSERT_EQ (voice.paintPitchFromVoice (heldA4(), {}), 1);

    ASSERT_EQ (store.copyNotes().size(), 1u);
    EXPECT_EQ (store.copyNotes()[0].pitch, 69);
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);
    ASSERT_EQ (document.notes.size(), 1u) << "the working copy follows the print";
    EXPECT_EQ (document.notes[0].pitch, 69);
    EXPECT_EQ (services.repaints, 1);

    // Nothing printed: no step, no repaint
    EXPECT_EQ (voice.paintPitchFromVoice ({ heldA4()[0] }, {}), 0);
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);
    EXPECT_EQ (services.repaints, 1);
}

TEST_F (RollLiveVoiceContextTest, ATrailPointRepaintsTheStripAroundItsBeatOnTheView)
{
    RollLiveVoice voice (context);
    voice.beginVoiceTrail (3);
    voice.addVoiceTrailPoint (2.0, 60.0f, 0.5f, 0.7f, 3, 0.1f, 0.2f, 0.3f);

    ASSERT_EQ (voice.getVoiceTrail().getPoints().size(), 1u);
    EXPECT_FLOAT_EQ (voice.getVoiceTrail().getPoints()[0].laneValue, 0.7f);
    ASSERT_EQ (services.areas.size(), 1u);
    // The strip reaches 24 px to either side of the beat, hence the width of 48.
    EXPECT_EQ (services.areas[0].getX(), (int) xOf (2.0) - 24);
    EXPECT_EQ (services.areas[0].getWidth(), 48);
    EXPECT_EQ (services.areas[0].getBottom(), 600);
}

} // namespace velmora::test
