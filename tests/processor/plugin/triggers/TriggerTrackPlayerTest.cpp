/*
 * Checks how the player turns the notes of a trigger track into note-ons and note-offs, block by
 * block. The player remembers which notes sound and where the last block ended, so most tests play
 * one or more blocks first and then look at the events of the next. A block that does not follow
 * on counts as a jump and starts the sounding notes again.
 */
#include <gtest/gtest.h>

#include "support/ProcessorTestSupport.h"

#include "processor/plugin/triggers/TriggerTrackPlayer.h"

#include <string>
#include <vector>

using namespace velmora::processor;

namespace
{
using proctest::noteAt;

/** One block of 64 samples lasting 1/8 beat: the events as "on 60@0" / "off 60@32" (all on channel 14). */
struct TrackRig
{
    // Keeps its voices and its expected position between calls to play, so the order of the calls
    // in a test matters. The notes beside it can be changed from one block to the next.
    TriggerTrackPlayer player;
    std::vector<NoteData> notes;
    static constexpr double blockBeats = 0.125;

    std::vector<std::string> play (double blockStart, bool playing = true)
    {
        juce::MidiBuffer midi;
        player.playTriggerTrack (playing, blockStart, blockBeats, 64, notestore::NoteListView (notes), midi);
        std::vector<std::string> out;

        for (const auto meta : midi)
        {
            const auto m = meta.getMessage();
            EXPECT_EQ (m.getChannel(), 14);
            out.push_back (std::string (m.isNoteOn() ? "on " : "off ") + std::to_string (m.getNoteNumber()) + "@"
                           + std::to_string (meta.samplePosition));
        }

        return out;
    }
};

using Events = std::vector<std::string>;
} // namespace

TEST (TriggerTrackPlayer, StartingInsideANoteStartsItAtTheFirstSampleWithItsDistanceIn)
{
    TrackRig rig;
    rig.notes = { noteAt (48, 2.0, 4.0) };

    EXPECT_EQ (rig.play (3.25), (Events { "on 48@0" }));
    // The block starts at 3.25 and the note at 2.0, so playback enters it 1.25 beats in.
    EXPECT_DOUBLE_EQ (rig.player.getStartOffset (48), 1.25);

    rig.player.clearStartOffsets();
    EXPECT_EQ (rig.play (3.375), Events {}); // continues, no second note-on
    EXPECT_EQ (rig.player.getStartOffset (48), 0.0);
}

TEST (TriggerTrackPlayer, AMoveOfMoreThanOneAndAHalfBlocksIsAJump)
{
    struct Case
    {
        double next;
        Events expected;
    };

    // After a block at 1.0..1.125: a jump drops the note and starts it again at sample 0; a small move goes on.
    const std::vector<Case> cases {
        { 1.125, {} },
        { 1.3125, {} }, // 1.5 blocks away
        { 1.375, { "off 48@0", "on 48@0" } }, // 2 blocks away
        { 0.5, { "off 48@0", "on 48@0" } }, // backwards
    };

    for (const auto& c : cases)
    {
        TrackRig rig;
        rig.notes = { noteAt (48, 0.0, 4.0) };
        rig.play (1.0);
        EXPECT_EQ (rig.play (c.next), c.expected) << c.next;
    }

    // With tiny blocks, a move must also reach 0.02 beat.
    TriggerTrackPlayer player;
    std::vector<NoteData> notes { noteAt (48, 0.0, 4.0) };
    juce::MidiBuffer midi;
    player.playTriggerTrack (true, 1.0, 0.001, 64, notestore::NoteListView (notes), midi);
    midi.clear();
    // The expected start is 1.001, so this is 0.014 beat away: fourteen blocks, but still less
    // than 0.02.
    player.playTriggerTrack (true, 1.015, 0.001, 64, notestore::NoteListView (notes), midi);
    EXPECT_EQ (midi.getNumEvents(), 0);
}

TEST (TriggerTrackPlayer, NotesStartAndEndAtTheirSamplesInTimeOrder)
{
    struct Case
    {
        const char* name;
        std::vector<NoteData> notes;
        Events expected;
    };

    // A block of 0.125 beat has 64 samples, so 1.03125 falls on sample 16 and 1.0625 on sample 32.
    // When one note ends where the next of its pitch starts, the note-off must come first, or it
    // would cut the new note.
    const std::vector<Case> cases {
        { "a note inside one block", { noteAt (50, 1.03125, 0.0625) }, { "on 50@16", "off 50@48" } },
        { "the same pitch back to back",
          { noteAt (50, 1.0, 0.0625), noteAt (50, 1.0625, 0.03125) },
          { "on 50@0", "off 50@32", "on 50@32", "off 50@48" } },
        { "two notes out of store order",
          { noteAt (52, 1.0625, 1.0), noteAt (51, 1.0, 1.0) },
          { "on 51@0", "on 52@32" } },
        { "a note that ends exactly at its start is skipped", { noteAt (53, 1.0625, 0.0) }, {} },
    };

    for (const auto& c : cases)
    {
        TrackRig rig;
        rig.play (0.875); // running, so nothing counts as a jump
        rig.notes = c.notes;
        EXPECT_EQ (rig.play (1.0), c.expected) << c.name;
    }
}

TEST (TriggerTrackPlayer, AFollowingBlockEndsANoteAtItsEndAndStoppingEndsEverySoundingNote)
{
    TrackRig rig;
    rig.notes = { noteAt (48, 1.0, 0.1875), noteAt (49, 1.0, 4.0), noteAt (50, 1.0, 4.0) };

    EXPECT_EQ (rig.play (1.0), (Events { "on 48@0", "on 49@0", "on 50@0" }));
    // Note 48 ends at 1.1875, which is 0.0625 beat into this block and so at sample 32.
    EXPECT_EQ (rig.play (1.125), (Events { "off 48@32" }));
    EXPECT_TRUE (rig.player.anyVoiceActive());

    const auto stopped = rig.play (1.25, false);
    EXPECT_EQ (stopped, (Events { "off 49@0", "off 50@0" }));
    EXPECT_FALSE (rig.player.anyVoiceActive());

    // Playing again counts as a jump: the sounding notes start again at once.
    EXPECT_EQ (rig.play (1.375), (Events { "on 49@0", "on 50@0" }));
}

TEST (TriggerTrackPlayer, ANoteThatIsGoneEndsAndAtMostSixteenSound)
{
    TrackRig rig;

    // All twenty start at the same beat, so pitches 40 to 55 take the sixteen voices and 56 to 59
    // are left out.
    for (int i = 0; i < 20; ++i)
        rig.notes.push_back (noteAt (40 + i, 1.0, 4.0));

    EXPECT_EQ (rig.play (1.0).size(), 16u);

    rig.notes.erase (rig.notes.begin());
    // Removing note 40 frees a voice, yet none of the four left-out notes takes it: their start
    // lies in the previous block, and this block follows on without a jump.
    EXPECT_EQ (rig.play (1.125), (Events { "off 40@0" }));
}

TEST (TriggerTrackPlayer, BeatsMapToSamplesInsideTheBlock)
{
    // Beats outside the block are held at its first or last sample (0 or 63). A block without
    // length or with a single sample gives 0, which also avoids a division by zero.
    EXPECT_EQ (TriggerTrackPlayer::beatToSampleOffset (1.0625, 1.0, 0.125, 64), 32);
    EXPECT_EQ (TriggerTrackPlayer::beatToSampleOffset (0.5, 1.0, 0.1, 64), 0);
    EXPECT_EQ (TriggerTrackPlayer::beatToSampleOffset (2.0, 1.0, 0.1, 64), 63);
    EXPECT_EQ (TriggerTrackPlayer::beatToSampleOffset (1.05, 1.0, 0.0, 64), 0);
    EXPECT_EQ (TriggerTrackPlayer::beatToSampleOffset (1.05, 1.0, 0.1, 1), 0);
}
