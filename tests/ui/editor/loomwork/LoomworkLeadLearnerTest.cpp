/*
 * Moves parameters of two stub plug-ins and checks which index the learner reports for them. A
 * move counts while its plug-in is the learner's target, the newest one wins, and taking it sets
 * the answer back to -1. Starting on another plug-in or stopping ends the watch on the previous
 * one, so its later moves leave no trace.
 */
#include "ui/editor/loomwork/LoomworkLeadLearner.h"

#include "support/StubAudioProcessor.h"

#include <gtest/gtest.h>

#include <thread>

using velmora::ui::LoomworkLeadLearner;

namespace
{
/** A plug-in with three parameters and nothing else. */
struct ThreeKnobs final : StubAudioProcessor
{
    ThreeKnobs()
    {
        for (int i = 0; i < 3; ++i)
            addParameter (new juce::AudioParameterFloat (juce::ParameterID ("k" + juce::String (i), 1),
                                                         "Knob " + juce::String (i), 0.0f, 1.0f, 0.5f));
    }

    // Goes through the host notification, which reaches a parameter's listeners as a plug-in's own
    // change would.
    void move (int index, float value) { getParameters()[index]->setValueNotifyingHost (value); }

    const juce::String getName() const override { return "Three knobs"; }
};
} // namespace

TEST (LoomworkLeadLearner, ItKeepsTheLastParameterMovedOnAnyThreadUntilItStops)
{
    ThreeKnobs first, second;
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
    // Joined before the take, so the move is surely finished when the index is read.
    audio.join();
    EXPECT_EQ (learner.takeLearnedIndex(), 0);

    // Another plug-in replaces the first, with nothing learned yet
    first.move (1, 0.2f);
    learner.startLeadLearn (second);
    EXPECT_EQ (learner.takeLearnedIndex(), -1);
    // The first plug-in is still alive and still moves, but is no longer the target.
    first.move (1, 0.7f);
    EXPECT_EQ (learner.takeLearnedIndex(), -1);
    second.move (1, 0.7f);
    EXPECT_EQ (learner.takeLearnedIndex(), 1);

    learner.stopLeadLearn();
    EXPECT_EQ (learner.getLearnTarget(), nullptr);
    second.move (2, 0.4f);
    EXPECT_EQ (learner.takeLearnedIndex(), -1);
}
