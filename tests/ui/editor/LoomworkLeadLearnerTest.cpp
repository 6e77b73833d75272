/*
 * Checks that the learner reports the index of the last parameter moved on its target plug-in,
 * hands it out once and then returns -1. One learner is taken through its whole life: idle,
 * learning from one plug-in, hearing a move from another thread, switching to a second plug-in and
 * stopping. Each step relies on the state the previous one left, so their order matters.
 */
#include "ui/editor/LoomworkLeadLearner.h"

#include <gtest/gtest.h>

#include <thread>

using namespace velmora::ui;

namespace
{
/** A plug-in with three parameters and nothing else. */
struct ThreeKnobs final : juce::AudioProcessor
{
    ThreeKnobs()
    {
        // The processor takes ownership of each added parameter, and the order of adding gives the
        // indices 0 to 2 that the test expects back.
        for (int i = 0; i < 3; ++i)
            addParameter (new juce::AudioParameterFloat (juce::ParameterID ("k" + juce::String (i), 1),
                                                         "Knob " + juce::String (i), 0.0f, 1.0f, 0.5f));
    }

    // Listeners are called synchronously on the calling thread, so a move has been reported by the
    // time this returns. The index is not checked and must be 0 to 2.
    void move (int index, float value) { getParameters()[index]->setValueNotifyingHost (value); }

    const juce::String getName() const override { return "Three knobs"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace

TEST (LoomworkLeadLearner, ItKeepsTheLastParameterMovedOnAnyThreadUntilItStops)
{
    ThreeKnobs first, second;
    // Declared after both plug-ins, so it is destroyed before them.
    LoomworkLeadLearner learner;
    EXPECT_EQ (learner.takeLearnedIndex(), -1);

    learner.stopLeadLearn(); // without a plug-in: nothing
    EXPECT_EQ (learner.getLearnTarget(), nullptr);

    learner.startLeadLearn (first);
    EXPECT_EQ (learner.getLearnTarget(), &first);
    EXPECT_EQ (learner.takeLearnedIndex(), -1);

    first.move (1, 0.9f);
    first.move (2, 0.1f);
    EXPECT_EQ (learner.takeLearnedIndex(), 2); // the last that moved
    EXPECT_EQ (learner.takeLearnedIndex(), -1); // taken once

    // A plug-in reporting from its audio thread
    std::thread audio ([&first] { first.move (0, 0.3f); });
    // Joining first makes sure the move has finished before the index is read.
    audio.join();
    EXPECT_EQ (learner.takeLearnedIndex(), 0);

    // Another plug-in replaces the first, with nothing learned yet
    first.move (1, 0.2f);
    // Index 1 from the first plug-in is still waiting here; the -1 below shows that a new start
    // discards it.
    learner.startLeadLearn (second);
    EXPECT_EQ (learner.takeLearnedIndex(), -1);
    // The replaced plug-in is no longer heard, while the same move on the second one gives 1.
    first.move (1, 0.7f);
    EXPECT_EQ (learner.takeLearnedIndex(), -1);
    second.move (1, 0.7f);
    EXPECT_EQ (learner.takeLearnedIndex(), 1);

    learner.stopLeadLearn();
    EXPECT_EQ (learner.getLearnTarget(), nullptr);
    // After the stop a move on the former target leaves nothing to take.
    second.move (2, 0.4f);
    EXPECT_EQ (learner.takeLearnedIndex(), -1);
}
