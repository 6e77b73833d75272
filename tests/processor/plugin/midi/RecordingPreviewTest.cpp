/*
 * Fills recording voices by hand, passes them to a preview and reads back the picture that a
 * display would get. Rewriting or hiding publishes a new picture and raises the version, and
 * reading returns the latest one.
 */
#include "processor/plugin/midi/RecordingPreview.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
// Points lie 0.01 beats apart and each value is the point's index, so a test can tell from a value
// which points were kept. They are appended, so a voice used again must be cleared first.
void startVoice (RecordingVoice& v, int key, double start, int pitchPoints)
{
    v.active = true;
    v.key = key;
    v.startBeat = start;

    for (int i = 0; i < pitchPoints; ++i)
        v.pitchPoints.push_back ({ start + i * 0.01, (double) i });
}
} // namespace

TEST (RecordingPreview, FreshVoicesAndSlotsPlayAtVelocity100)
{
    EXPECT_EQ (RecordingVoice().velocity, 100);
    EXPECT_EQ (RecordingPreviewSlot().velocity, 100);
    RecordingPreview preview;
    EXPECT_FALSE (preview.read()[0].shown);
    EXPECT_EQ (preview.getVersion(), 0);
}

TEST (RecordingPreview, ASlotShowsTheLastPointsAlongTheNoteSoFar)
{
    RecordingVoices voices;
    startVoice (voices[3], 64, 1.0, 300);
    startVoice (voices[5], 65, 2.0, 4);
    RecordingPreview preview;
    preview.rewrite (voices, 4.0, nullptr, 0);

    const auto& slots = preview.read();
    ASSERT_TRUE (slots[0].shown);
    EXPECT_EQ (slots[0].key, 64);
    // Of 300 points the last 128 are kept, so the first one shown is number 300 - 128 = 172. It
    // lies 1.72 beats into a note that is 4.0 - 1.0 = 3 beats long so far.
    EXPECT_EQ (slots[0].pitchCount, 128);
    EXPECT_EQ (slots[0].pitch[0].value, 172.0f);
    EXPECT_EQ (slots[0].pitch[127].value, 299.0f);
    EXPECT_FLOAT_EQ (slots[0].pitch[0].position, (float) (1.72 / 3.0));
    EXPECT_EQ (slots[1].key, 65);
    EXPECT_EQ (slots[1].pitchCount, 4);
    EXPECT_FALSE (slots[2].shown);
    EXPECT_EQ (preview.getVersion(), 1);
}

TEST (RecordingPreview, SixteenSlotsTakeVoicesFirstAndAShortNoteHasNoPoints)
{
    RecordingVoices voices;

    // Twenty voices for sixteen slots: the last four voices and the plain note below find no room.
    for (int v = 0; v < 20; ++v)
        startVoice (voices[v], 40 + v, 1.0, 2);

    const PlainRecordedNote plain[] = { { 90, 80, 1.0 } };
    RecordingPreview preview;
    preview.rewrite (voices, 1.0005, plain, 1);

    const auto& slots = preview.read();

    for (int i = 0; i < 16; ++i)
    {
        EXPECT_TRUE (slots[(size_t) i].shown);
        EXPECT_EQ (slots[(size_t) i].key, 40 + i);
        EXPECT_EQ (slots[(size_t) i].pitchCount, 0); // shorter than 0.001 beats so far
    }

    RecordingVoices two;
    startVoice (two[0], 50, 0.0, 1);
    preview.rewrite (two, 1.0, plain, 1);
    // With a single voice the plain note moves up to the slot right after it.
    EXPECT_EQ (preview.read()[1].key, 90);
    EXPECT_EQ (preview.read()[1].velocity, 80);
    EXPECT_FALSE (preview.read()[2].shown);

    preview.hideAll();
    EXPECT_FALSE (preview.read()[0].shown);
    EXPECT_EQ (preview.getVersion(), 3);
    preview.hideAll(); // nothing shown: no new version
    EXPECT_EQ (preview.getVersion(), 3);
}

TEST (RecordingPreview, TheReaderGetsTheLatestWholePicture)
{
    RecordingVoices voices;
    RecordingPreview preview;

    for (int k = 0; k < 5; ++k)
    {
        // Without this the points would add up over the rounds, to 15 instead of 5 in the last
        // one.
        voices[0].pitchPoints.clear();
        startVoice (voices[0], 60 + k, 0.0, k + 1);
        preview.rewrite (voices, 1.0, nullptr, 0);
    }

    const auto& slots = preview.read();
    EXPECT_EQ (slots[0].key, 64);
    EXPECT_EQ (slots[0].pitchCount, 5);
    EXPECT_EQ (&preview.read(), &slots); // nothing new: the same copy
}
