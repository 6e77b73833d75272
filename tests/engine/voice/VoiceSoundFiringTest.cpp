// The live tracker's own sound hits, end to end: bursts of audio go through the recorder's chain and analysis into
// the tracker while it teaches, the taught takes become sounds whose matching model is published into the same
// tracker, and a burst like the taught ones then fires its sound's note while an unlike one does not.

#include "engine/voice/VoiceKitModel.h"
#include "support/VoiceSoundTeacher.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmora::engine;
using voicesoundteacher::LiveVoice;
using Step = VoiceSoundTeachResult::Step;

TEST (VoiceSoundFiring, ATaughtKickFiresItsNoteFromAudioAndAnUnlikeOrRejectedSoundFiresNothing)
{
    struct Case
    {
        const char* name;
        bool withReject, playKick;
        int expectedNote; // -1: no sound fires
        bool silent; // nor does the tracker play the burst as a note of the voice
    };

    const Case cases[] {
        { "a kick like the taught ones", false, true, 36, false },
        { "a hiss unlike the kick (a breath of the voice)", false, false, -1, false },
        { "a kick beside a taught reject sound", true, true, 36, false },
        { "a hiss like the taught reject sound", true, false, -1, true },
    };

    const std::vector<Step> threeTakes (3, Step::taught);

    for (const auto& c : cases)
    {
        LiveVoice live;
        auto kick = VoiceSoundKit::makeNew (1);
        kick.name = "Kick";
        kick.note = 36;
        kick.kind = (int) VoiceSoundKind::kick;
        ASSERT_EQ (live.teach (kick, voicesoundteacher::taughtKicks()), threeTakes) << c.name;
        EXPECT_TRUE (kick.takeHasAudio[0]) << c.name << ": the take keeps its audio";

        std::vector<VoiceSoundKit> sounds;
        sounds.push_back (std::move (kick));

        if (c.withReject)
        {
            auto reject = VoiceSoundKit::makeNew (2);
            reject.name = "Reject";
            reject.kind = (int) VoiceSoundKind::reject;
            ASSERT_EQ (live.teach (reject, voicesoundteacher::taughtHisses()), threeTakes) << c.name;
            sounds.push_back (std::move (reject));
        }

        EXPECT_EQ (live.tracker.getTriggers().getLastHit().count, 0) << c.name << ": teaching fires no sound";
        live.clearSent(); // the voice notes of the hiss while it was taught
        publishVoiceKitModel (sounds, true, live.tracker);
        ASSERT_TRUE (live.tracker.triggersActive.load()) << c.name;

        const int hitsBefore = live.tracker.getTriggers().getLastHit().count;
        live.play (c.playKick ? voicesoundteacher::kickBurst (0.55f) : voicesoundteacher::hissBurst (0.7f));
        const auto decision = live.tracker.getTriggers().getLastDecision();
        const auto hit = live.tracker.getTriggers().getLastHit();
        const auto why = ::testing::Message() << c.name << ": decision " << (int) decision.code << ", similarity "
                                              << decision.similarity << " against " << decision.threshold;

        if (c.expectedNote >= 0)
        {
            EXPECT_EQ (live.sentNotes(), std::vector<int> { c.expectedNote }) << why;
            EXPECT_EQ (hit.count, hitsBefore + 1) << why;
            EXPECT_EQ (hit.slot, 0) << why;
        }
        else
        {
            EXPECT_EQ (hit.count, hitsBefore) << why;
            const auto sent = live.sentNotes();
            EXPECT_EQ (std::count (sent.begin(), sent.end(), 36), 0) << why;

            if (c.silent)
            {
                EXPECT_EQ (decision.code, VoiceSoundTriggers::Decision::rejected) << why;
                EXPECT_TRUE (sent.empty()) << why << ", sent " << ::testing::PrintToString (sent);
            }
        }
    }
}
