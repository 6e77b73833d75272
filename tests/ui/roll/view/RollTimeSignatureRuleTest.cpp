/*
 * Asks the roll for a new meter against a stub host whose running state and follow flag the test
 * sets, once through setMeter and once through the menu command. What the snapping and the host
 * hold afterwards must agree, and the status line must carry the reason when playback blocks the
 * change. The roll keeps a pointer to a host on the test's stack, so the tests hand it over with
 * setRollHost and clear it before the object goes.
 */
#include "support/PianoRollTestSupport.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/view/RollSnapping.h"

using namespace velmora::ui;

namespace
{
/** A processor whose meter can follow the host's. */
struct FollowingMeterHost : StubRollHost
{
    bool follows = false;
    bool isTimeSignatureFollowingHost() const override { return follows; }
    // Flips the flag and returns its new state, so the caller learns whether following is now on.
    bool toggleTimeSignatureFollowsHost() override { return follows = ! follows; }
};

std::pair<int, int> rollMeterOf (PianoRollEditor& roll)
{
    return { roll.getSnapping().getTimeSigNumerator(), roll.getSnapping().getTimeSigDenominator() };
}
} // namespace

//==============================================================================
// The meter changes only while nothing plays; the user's meter ends following the host's, the host's does not
TEST_F (PianoRollFixture, TimeSignatureAppliesOnlyWhileStopped)
{
    struct Case
    {
        const char* name;
        int numerator, denominator;
        bool fromHost, playing, followsBefore;
        bool result;
        std::pair<int, int> meterAfter;
        bool followsAfter;
        const char* status;
    };

    // A refused change returns false and leaves 4/4 and the follow flag as they were. Being
    // blocked by playback leaves a message, while 3/6 and 0/4 are refused silently. Asking for the
    // meter already set returns true even while playing, and does not end following.
    const Case cases[] = {
        { "the host's 7/8 while playing",
          7,
          8,
          true,
          true,
          true,
          false,
          { 4, 4 },
          true,
          "Host changed to 7/8 - applies when playback stops." },
        { "the host's 7/8 while stopped", 7, 8, true, false, true, true, { 7, 8 }, true, "" },
        { "the user's 3/4 while playing",
          3,
          4,
          false,
          true,
          false,
          false,
          { 4, 4 },
          false,
          "Time signature applies when playback stops." },
        { "the user's 3/4 while stopped ends following", 3, 4, false, false, true, true, { 3, 4 }, false, "" },
        { "3/6 is no meter", 3, 6, false, false, false, false, { 4, 4 }, false, "" },
        { "0/4 is no meter", 0, 4, false, false, false, false, { 4, 4 }, false, "" },
        { "the same meter again", 4, 4, false, true, true, true, { 4, 4 }, true, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FollowingMeterHost host;
        host.follows = c.followsBefore;
        host.running = c.playing;
        roll.setRollHost (&host);
        roll.getSnapping().setTimeSignature (4, 4);
        // The roll is shared by the cases, so the status line is reset here and a message from the
        // case before can't pass for this one's.
        roll.getStatusLine().showAt ({}, 0, 0);

        EXPECT_EQ (roll.getContext().setMeter (c.numerator, c.denominator, c.fromHost), c.result);
        EXPECT_EQ (rollMeterOf (roll), c.meterAfter);
        EXPECT_EQ (host.meter, c.meterAfter) << "the processor's meter is the roll's";
        EXPECT_EQ (host.follows, c.followsAfter);
        EXPECT_EQ (roll.getStatusLine().read(), juce::String (c.status));
        roll.setRollHost (nullptr);
    }
}

TEST_F (PianoRollFixture, MeterMenuSetsTheProcessorsMeterOnlyWhileStopped)
{
    FollowingMeterHost host;
    roll.setRollHost (&host);

    // 707 is 3/8: the processor plays and saves it
    EXPECT_TRUE (roll.runTimeSignatureCommand (707));
    EXPECT_EQ (host.meter, std::make_pair (3, 8));
    EXPECT_EQ (rollMeterOf (roll), std::make_pair (3, 8));

    // While playing neither the processor nor the roll changes
    host.running = true;
    // The command returns true although its change is refused, so the return value does not tell
    // whether the meter changed.
    EXPECT_TRUE (roll.runTimeSignatureCommand (712));
    EXPECT_EQ (host.meter, std::make_pair (3, 8));
    EXPECT_EQ (rollMeterOf (roll), std::make_pair (3, 8));
    EXPECT_EQ (roll.getStatusLine().read(), juce::String ("Time signature applies when playback stops."));

    roll.setRollHost (nullptr);
}
