/*
 * Sets a loop range, optionally switches the song to endless, and checks the result in the live
 * roll, in the current pattern and in a second processor and editor restored from the saved state.
 * The explicit end must survive in both cases, even while the endless switch overrides it.
 */
#include "model/arrangement/Arrangement.h"
#include "processor/plugin/VelmoraDocument.h"
#include "ui/editor/EditorTestSupport.h"
#include "ui/roll/RollLoop.h"
#include "ui/roll/RollPlayback.h"
#include "ui/roll/RollSongLength.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

//==============================================================================
// The song's end (endless or bounded, its explicit end) is saved with the pattern and comes back with the state
using SongEndStateTest = editortest::EditorFixture;

TEST_F (SongEndStateTest, TheEndlessSwitchAndTheExplicitEndComeBackWithTheState)
{
    // Both passes use the same editor, and the endless one runs first. The second pass therefore
    // starts from an unbounded song, and setting the loop range has to make it bounded again.
    for (const bool endless : { true, false })
    {
        SCOPED_TRACE (endless ? "endless" : "bounded");
        auto& roll = editor->getPianoRoll();
        roll.getCommands().getLoop().setLoopRange (2.0, 10.0); // bounded, the end explicit at beat 10
        editor->runTimerTick();

        if (endless)
            roll.getCommands().getLoop().flipSongUnbounded();

        editor->runTimerTick();
        // Stops early if the switch did not take, since the later checks would then compare
        // against the wrong case.
        ASSERT_EQ (roll.getSongLength().isSongBounded(), ! endless);

        const auto* pattern =
            processor.getDocument().getArrangement().findPattern (processor.getDocument().getCurrentPatternId());
        ASSERT_NE (pattern, nullptr);
        EXPECT_EQ (pattern->loop.ghosted, endless) << "the pattern keeps the switch";
        EXPECT_TRUE (pattern->loop.manualEnd);
        EXPECT_DOUBLE_EQ (pattern->loop.rawEnd, 10.0);

        const auto block = state();

        VelmoraAudioProcessor restored;
        restored.setStateInformation (block.getData(), (int) block.getSize());
        // Built only after the state is restored, so it opens on the loaded song. It is declared
        // after its processor and so destroyed before it.
        VelmoraAudioProcessorEditor window (restored);
        const auto& song = window.getPianoRoll().getSongLength();

        EXPECT_EQ (song.isSongBounded(), ! endless);
        EXPECT_TRUE (song.isSongEndExplicit());
        EXPECT_TRUE (song.hasSongEndHandle());
        EXPECT_DOUBLE_EQ (song.getSongEndBeat(), 10.0);
        EXPECT_DOUBLE_EQ (window.getPianoRoll().getPlayback().getLoopStart(), 2.0);
        // The effective length is where the two cases part: 999999 beats when endless, 10 when
        // bounded, although the stored end is beat 10 in both.
        EXPECT_DOUBLE_EQ (window.getPianoRoll().getCommands().getLoop().getEffectiveSongLengthBeats(),
                          endless ? 999999.0 : 10.0);
    }
}
