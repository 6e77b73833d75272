/*
 * Sends Space and direct togglePlayback calls to a roll wired to stubs, and compares the start
 * beats that its owner records.
 */
#include "support/PianoRollTestSupport.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollSpaceTransport.h"

using namespace velmora::ui;

// Space and the header's Play button reach the owner's play/stop with the play start beat, or with 0 to stop.
TEST (RollTransport, SpaceAndPlayStartAtTheCursorAndStopWhileTheTransportRuns)
{
    NoteSequence store;
    StubRollHost processor;
    TestRollOwner owner;
    PianoRollEditor roll (store);
    roll.setHost (&owner);
    roll.setRollHost (&processor);
    roll.getPlayback().setCursor (6.0);

    struct Case
    {
        bool running;
        juce::KeyPress key;
        double expected;
    };

    // Shift with Space must act like Space alone.
    const Case cases[] = {
        { false, juce::KeyPress (juce::KeyPress::spaceKey), 6.0 },
        { false, juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0), 6.0 },
        { true, juce::KeyPress (juce::KeyPress::spaceKey), 0.0 },
    };

    for (const auto& c : cases)
    {
        owner.playbackToggles.clear();
        // Set by hand because a toggle does not change the stub, so the key and the button meet
        // the same state.
        processor.running = c.running;
        EXPECT_TRUE (static_cast<juce::Component&> (roll).keyPressed (c.key));
        EXPECT_EQ (owner.playbackToggles, std::vector<double> { c.expected });

        // Cleared again, so that the button is judged by its own single toggle.
        owner.playbackToggles.clear();
        roll.getCommands().getSpaceTransport().togglePlayback();
        EXPECT_EQ (owner.playbackToggles, std::vector<double> { c.expected });
    }

    // Detached while both stubs are still alive.
    roll.setRollHost (nullptr);
    roll.setHost (nullptr);
}
