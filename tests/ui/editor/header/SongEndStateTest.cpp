/*
 * Saves the song end set in one editor, loads it into a second processor and compares what a new
 * window on that processor reports. Both cases set a loop from beat 2 to 10 and run the editor's
 * timer tick before they take the state; one restores it as it is, the other first strips the
 * endless switch from its XML. The state goes in before the new window is built, and the checks
 * run without a tick of that window.
 */
#include "model/arrangement/Arrangement.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollSongLength.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

//==============================================================================
// The song's end (endless or bounded, its explicit end) is saved with the pattern and comes back with the state
using SongEndStateTest = editortest::EditorFixture;

TEST_F (SongEndStateTest, TheEndlessSwitchAndTheExplicitEndComeBackWithTheState)
{
    // Both passes use the same editor. The second starts with the song left endless by the first,
    // so setLoopRange has to make it bounded again.
    for (const bool endless : { true, false })
    {
        SCOPED_TRACE (endless ? "endless" : "bounded");
        auto& roll = editor->getPianoRoll();
        roll.getCommands().getLoop().setLoopRange (2.0, 10.0); // bounded, the end explicit at beat 10
        editor->runTimerTick();

        if (endless)
            roll.getCommands().getLoop().flipSongUnbounded();

        editor->runTimerTick();
        ASSERT_EQ (roll.getSongLength().isSongBounded(), ! endless);

        const auto* pattern =
            processor.getDocument().getArrangement().findPattern (processor.getDocument().getCurrentPatternId());
        ASSERT_NE (pattern, nullptr);
        EXPECT_EQ (pattern->loop.ghosted, endless) << "the pattern keeps the switch";
        // Going endless must leave the explicit end alone, so these two hold in both passes.
        EXPECT_TRUE (pattern->loop.manualEnd);
        EXPECT_DOUBLE_EQ (pattern->loop.rawEnd, 10.0);

        const auto block = state();

        VelmoraAudioProcessor restored;
        restored.setStateInformation (block.getData(), (int) block.getSize());
        // Declared after the processor it refers to, so that it is destroyed first.
        VelmoraAudioProcessorEditor window (restored);
        const auto& song = window.getPianoRoll().getSongLength();

        EXPECT_EQ (song.isSongBounded(), ! endless);
        EXPECT_TRUE (song.isSongEndExplicit());
        EXPECT_TRUE (song.hasSongEndHandle());
        EXPECT_DOUBLE_EQ (song.getSongEndBeat(), 10.0);
        EXPECT_DOUBLE_EQ (window.getPianoRoll().getPlayback().getLoopStart(), 2.0);
        // While endless, the effective length is 999999 although the end is still kept at 10, so
        // playback does not wrap there.
        EXPECT_DOUBLE_EQ (window.getPianoRoll().getCommands().getLoop().getEffectiveSongLengthBeats(),
                          endless ? 999999.0 : 10.0);
    }
}

// A state written before the song kept its endless switch (no "gh" on the pattern's loop, no "loopMarkerGhosted")
// reads as such states always did: the song endless, its explicit end and start kept, so nothing wraps
TEST_F (SongEndStateTest, AStateWithoutTheEndlessSwitchReadsAsAnEndlessSongWithItsEndKept)
{
    auto& roll = editor->getPianoRoll();
    roll.getCommands().getLoop().setLoopRange (2.0, 10.0); // bounded, the end explicit at beat 10
    editor->runTimerTick();
    editor->runTimerTick();
    // The song has to be bounded here: only then does an endless result after the restore come
    // from the absent switch and not from a saved one.
    ASSERT_TRUE (roll.getSongLength().isSongBounded());

    const auto block = state();
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    ASSERT_TRUE (xml->hasAttribute ("loopMarkerGhosted"));
    xml->removeAttribute ("loopMarkerGhosted");
    int loopsWithTheSwitch = 0;

    // Only attributes are removed and the elements stay, so the iteration is not disturbed. The
    // count proves that a switch was there to remove; without that the case would not test its
    // absence.
    for (auto* pattern : xml->getChildByName ("Arrangement")->getChildWithTagNameIterator ("Pattern"))
        if (auto* loop = pattern->getChildByName ("Loop"); loop != nullptr && loop->hasAttribute ("gh"))
        {
            loop->removeAttribute ("gh");
            ++loopsWithTheSwitch;
        }

    ASSERT_GT (loopsWithTheSwitch, 0) << "the saved pattern keeps the switch as \"gh\"";
    juce::MemoryBlock old;
    juce::AudioProcessor::copyXmlToBinary (*xml, old);

    VelmoraAudioProcessor restored;
    restored.setStateInformation (old.getData(), (int) old.getSize());
    VelmoraAudioProcessorEditor window (restored);
    const auto& song = window.getPianoRoll().getSongLength();

    // Only the bounded state is lost with the switch; the end at 10 and the start at 2 come
    // through.
    EXPECT_FALSE (song.isSongBounded());
    EXPECT_TRUE (song.isSongEndExplicit());
    EXPECT_DOUBLE_EQ (song.getSongEndBeat(), 10.0);
    EXPECT_DOUBLE_EQ (window.getPianoRoll().getPlayback().getLoopStart(), 2.0);
    EXPECT_DOUBLE_EQ (window.getPianoRoll().getCommands().getLoop().getEffectiveSongLengthBeats(), 999999.0);
}
