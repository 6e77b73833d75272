/*
 * Feeds a second of synthetic held A4 to a roll editor's live voice and checks the notes and undo
 * steps that reach the store. The editor writes into the NoteSequence it is built on, so the tests
 * read their results from that store and not from the editor. The polish pass is switched off
 * first through the application-wide settings, which leaves the printed note to the voice print
 * alone.
 */
#include "engine/settings/AppSettings.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/playback/RollLiveVoice.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::ui;

namespace
{
/** A held A4 for a second at 128-sample hops of 48 kHz, its beats at a tempo. */
std::vector<VoiceFrameIn> heldNote (double bpm, double fromBeat = 0.0)
{
    std::vector<VoiceFrameIn> frames;
    // 375 hops of 128 samples are exactly 48000 samples, one second; at 120 BPM a hop is 128 /
    // 48000 * 2, about 0.0053 beats.
    const double hopBeats = 128.0 / 48000.0 * bpm / 60.0;

    for (int i = 0; i < 375; ++i)
    {
        VoiceFrameIn f;
        f.beat = fromBeat + i * hopBeats;
        f.pitch = 69.0f;
        f.amplitude = 0.3f;
        f.levelDb = 20.0f * std::log10 (0.3f);
        f.confidence = 0.9f;
        frames.push_back (f);
    }

    return frames;
}
} // namespace

TEST (VoicePrintRoll, ATakePrintsIntoTheRollsStoreAsOneUndoStepThatItsContinuationsExtend)
{
    getAppSettings().setBool ("voicePolishPass", false, false);
    NoteSequence store;
    PianoRollEditor roll (store);
    const auto undoBefore = store.undoDepth();

    EXPECT_EQ (roll.getLiveVoice().paintPitchFromVoice (heldNote (120.0), {}), 1);
    ASSERT_EQ (store.copyNotes().size(), 1u);
    EXPECT_EQ (store.copyNotes()[0].pitch, 69);
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);

    // The next block of the same take adds its note without a step of its own
    EXPECT_EQ (roll.getLiveVoice().paintPitchFromVoice (heldNote (120.0, 8.0), {}, true), 1);
    EXPECT_EQ (store.copyNotes().size(), 2u);
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);

    // Too few frames: nothing, and no step
    EXPECT_EQ (roll.getLiveVoice().paintPitchFromVoice ({ heldNote (120.0)[0] }, {}), 0);
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);
}

TEST (VoicePrintRoll, TheTempoSourceTurnsTheTakesTimingIntoBeatsAndFallsBackTo120)
{
    getAppSettings().setBool ("voicePolishPass", false, false);
    for (const double bpm : { 0.0, 60.0, 240.0 })
    {
        NoteSequence store;
        PianoRollEditor roll (store);

        if (bpm != 0.0)
            roll.getLiveVoice().setTempoSource ([bpm] { return bpm; });

        roll.getLiveVoice().getPrintSettings().splitOnPitchChange = false;
        const double used = bpm > 0.0 ? bpm : 120.0;
        ASSERT_EQ (roll.getLiveVoice().paintPitchFromVoice (heldNote (used), {}), 1) << bpm;
        // The same second of voice covers more beats at a faster tempo: 1 at 60 BPM, 4 at 240, and
        // 2 when no source is set (bpm 0).
        EXPECT_NEAR (store.copyNotes()[0].length, 2.0 * used / 120.0, 0.05) << "a second of voice at " << used;
    }
}
