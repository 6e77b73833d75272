/*
 * Follows a switch between named note states from the roll host's interface and the host's "State"
 * parameter down to the main sequence. The first two tests cover the saved timing and the small
 * hand-over points: the due flag and the blocker. The last one plays the full path: the parameter
 * is set, an audio block picks it up, and the message thread carries out the switch. Because of
 * that hand-over, a block has to run and then the message loop before a result can be read.
 */
#include "engine/notes/InstanceSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/ProcessorSharedState.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/RollHost.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"

#include "support/ProcessorTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

TEST (ProcessorRollHostStates, TheDawSwitchTimingIsTheSavedOneAndSurvivesTheState)
{
    VelmoraAudioProcessor p;
    auto& host = p.getRollHost();
    EXPECT_EQ (host.stateSwitches().getStateSwitchTiming(), 0);

    // Values outside 0 to 2 are clamped: 7 reads back as 2 and -3 as 0. The closing 2 leaves a
    // value other than the initial 0 for the save below.
    const std::pair<int, int> cases[] = { { 1, 1 }, { 2, 2 }, { 7, 2 }, { -3, 0 }, { 2, 2 } };

    for (const auto& [written, read] : cases)
    {
        host.stateSwitches().setStateSwitchTiming (written);
        EXPECT_EQ (host.stateSwitches().getStateSwitchTiming(), read) << written;
        EXPECT_EQ (p.getSettings().stateAutoTiming.load(), read) << "one timing: the saved \"stateAutoTiming\"";
    }

    juce::MemoryBlock block;
    p.getStateInformation (block);
    // A new processor starts at timing 0, so the 2 read from it can only have come from the saved
    // state.
    VelmoraAudioProcessor reopened;
    reopened.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (reopened.getRollHost().stateSwitches().getStateSwitchTiming(), 2);
}

TEST (ProcessorRollHostStates, TheStateValueTheDueFlagAndTheRollsBlocker)
{
    VelmoraAudioProcessor p;
    auto& host = p.getRollHost();

    p.getHostParameters().getStateParameter()->setValueNotifyingHost (0.25f);
    EXPECT_FLOAT_EQ (host.stateSwitches().getStateParameterValue(), 0.25f);

    // The due flag the audio thread raises is taken once
    p.getTriggers().getStateSwitch().stateLandedFlag.store (true);
    EXPECT_TRUE (host.stateSwitches().takeStateSwitchDue());
    EXPECT_FALSE (host.stateSwitches().takeStateSwitchDue());

    EXPECT_FALSE (host.stateSwitches().isArrangementOrPreviewPlaying());
    EXPECT_FALSE (host.stateSwitches().isEditingLinkedNotes());

    // The roll's blocker is what the processor asks before a "State" switch; an empty one removes it
    host.stateSwitches().setStateSwitchBlocker ([] { return juce::String ("Stop recording first"); });
    auto& links = p.getDocument().getPlaybackLinks();
    // The function is compared with null before it is called, because calling an empty
    // std::function throws.
    ASSERT_TRUE (links.stateSwitchBlocker != nullptr);
    EXPECT_EQ (links.stateSwitchBlocker(), "Stop recording first");
    host.stateSwitches().setStateSwitchBlocker ({});
    EXPECT_TRUE (links.stateSwitchBlocker == nullptr);
}

TEST (ProcessorRollHostStates, HostAutomationLandsOnTheSavedTiming)
{
    struct Case
    {
        int timing;
        double landsBy; ///< the beat by which the second state plays
        bool waitsWhilePlaying;
    };

    // "Instant" switches at once; "Next bar" waits for beat 4; while stopped every timing switches at once
    const Case cases[] = { { 0, 0.0, false }, { 1, 4.0, true }, { 2, 0.0, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.timing);
        proctest::ProcessorRig rig;
        auto& processor = *rig.processor;
        auto& main = processor.getDocument().getMainSequence();
        std::vector<int> ids;

        for (int i = 0; i < 2; ++i)
        {
            NoteEdits::addNoteAt (main, 60 + i, 0.0, 1.0);
            ids.push_back (NoteEdits::logState (main, {}));
        }

        // Logging the second state came last, so the sequence is put back on the first one;
        // otherwise arriving at the second would prove nothing.
        ASSERT_TRUE (NoteEdits::switchToState (main, ids[0]));
        processor.getRollHost().stateSwitches().setStateSwitchTiming (c.timing);
        // The third case is the stopped one: timing 2 is run with the transport at rest, and the
        // other two while playing.
        rig.head.playing = c.timing != 2;
        rig.head.ppq = 0.5;

        // "State" at row 2, taken by the next block and handed to the message thread
        processor.getHostParameters().getStateParameter()->setValueNotifyingHost (0.25f);
        rig.run();
        // The block only hands the switch over, so the message loop has to run before the sequence
        // shows it.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (250);

        if (! c.waitsWhilePlaying)
        {
            EXPECT_EQ (main.getNamedStates().current, ids[1]);
            continue;
        }

        EXPECT_EQ (main.getNamedStates().current, ids[0]) << "queued for the bar line";
        // A waiting switch is kept as the pending id while the current state stays the same.
        EXPECT_EQ (main.getNamedStates().pendingId, ids[1]);

        // Up to beat 3.5 it still waits; over the bar line at beat 4 it lands
        while (rig.head.ppq < 3.5)
        {
            rig.advance();
            rig.run();
        }

        // Gives an early switch the chance to be carried out. Without this the check could pass
        // just because the message had not been handled yet.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_EQ (main.getNamedStates().current, ids[0]);

        // Runs on to beat 4.2, a little past the bar line, so that a block containing beat 4 is
        // sure to have been processed.
        while (rig.head.ppq < c.landsBy + 0.2)
        {
            rig.advance();
            rig.run();
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
        EXPECT_EQ (main.getNamedStates().current, ids[1]) << "landed on the bar line";
        // 0 means that nothing is pending, so the landed switch is not left queued for a later
        // bar.
        EXPECT_EQ (main.getNamedStates().pendingId, 0);
    }
}
