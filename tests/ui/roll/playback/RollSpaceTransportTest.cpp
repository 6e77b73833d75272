/*
 * Checks what Space and the Play button do, from the bare decision to a whole roll.
 * decideRollSpaceAction is tested as a function of a set of facts, and RollCountIn is driven with
 * times the test makes up. The later cases wire a roll to recording stubs, press Space or call
 * togglePlayback, and read which start beats reached the owner. A recorded 3.0 is a start at the
 * cursor and 0.0 a stop. Nothing waits for real time: a beat is made due by setting its due time
 * to 0.
 */
#include "ui/roll/playback/RollSpaceTransport.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollTransport.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"

#include <gtest/gtest.h>

#include <array>

using namespace velmora::ui;

namespace
{
using A = RollSpaceAction;

// Turns on the flags named by member pointer and leaves the others at their defaults. The output
// is enabled by default, otherwise facts ({}) could not lead to play.
RollSpaceFacts facts (std::initializer_list<bool RollSpaceFacts::*> set, bool fromHeader = false)
{
    RollSpaceFacts f;
    f.fromHeader = fromHeader;

    for (auto flag : set)
        f.*flag = true;

    return f;
}

constexpr auto daw = &RollSpaceFacts::spaceGoesToDaw;
constexpr auto standalone = &RollSpaceFacts::standalone;
constexpr auto trigger = &RollSpaceFacts::triggerPlayback;
constexpr auto playing = &RollSpaceFacts::processorPlaying;
constexpr auto counting = &RollSpaceFacts::countInActive;
constexpr auto host = &RollSpaceFacts::hostPlaying;
constexpr auto countIn = &RollSpaceFacts::countInWanted;
} // namespace

TEST (RollSpaceTransport, SpaceAndPlayDecideByTheTransportTheSwitchAndTheCountIn)
{
    // The rows pin the order of precedence. A running playback or count-in is ended before a new
    // one can start, a playing host comes before a wanted count-in, and the count-in comes before
    // handing over to the host. From the header neither the DAW switch nor a playing host has a
    // say.
    const struct
    {
        const char* name;
        RollSpaceFacts facts;
        RollSpaceAction expected;
    } cases[] = {
        { "idle plays", facts ({}), A::play },
        { "playing stops, even with a count-in wanted", facts ({ playing, countIn }), A::stop },
        { "a second Space during the count-in cancels it", facts ({ counting, countIn }), A::cancelCountIn },
        { "PLUGIN while the host plays", facts ({ host }), A::stoppedDaw },
        { "PLUGIN, host playing, count-in", facts ({ host, countIn }), A::stoppedDaw },
        { "PLUGIN, host stopped again", facts ({}), A::play },
        { "TRIGGER plays over the host", facts ({ host, trigger }), A::play },
        { "DAW in a host", facts ({ daw }), A::handToHost },
        { "DAW in a host counts in, then hands over", facts ({ daw, countIn }), A::startCountIn },
        { "DAW in the standalone plays", facts ({ daw, standalone }), A::play },
        { "count-in", facts ({ countIn }), A::startCountIn },
        { "header: never to the host", facts ({ daw, host }, true), A::play },
        { "header: count-in with the host playing", facts ({ host, countIn }, true), A::startCountIn },
        { "header: stops", facts ({ playing }, true), A::stop },
    };

    for (const auto& c : cases)
        EXPECT_EQ (decideRollSpaceAction (c.facts), c.expected) << c.name;

    // A disabled output outranks even the stop that playing alone would give.
    auto off = facts ({ playing });
    off.outputEnabled = false;
    EXPECT_EQ (decideRollSpaceAction (off), A::outputDisabled);
}

TEST (RollSpaceTransport, ACountInCountsOneBarOfTheMetersBeatsAtTheTempo)
{
    // A beat lasts 60000 / tempo * 4 / denominator ms: 120 in 6/8 gives 500 * 4 / 8 = 250. The
    // ticks are one fewer than the numerator because the last due beat reports finished instead of
    // beat, so a bar of one beat has none.
    const struct
    {
        double tempo;
        int numerator, denominator;
        double beatMs;
        int ticksBeforeTheEnd;
    } cases[] = {
        { 120.0, 4, 4, 500.0, 3 }, { 60.0, 3, 4, 1000.0, 2 },
        { 120.0, 6, 8, 250.0, 5 }, { 0.0, 4, 4, 500.0, 3 }, // no tempo counts as 120
        { 120.0, 1, 4, 500.0, 0 },
    };

    for (const auto& c : cases)
    {
        RollCountIn in;
        // The last argument is the current time in ms, which keeps the count off the real clock.
        in.start (2.5, c.tempo, c.numerator, c.denominator, false, 1000);
        EXPECT_DOUBLE_EQ (in.beatMs, c.beatMs);
        // One ms before the first beat is due, 1499 in the first row, nothing is reported; the
        // start itself is not a tick.
        EXPECT_EQ (in.advance (1000 + (juce::int64) c.beatMs - 1), RollCountIn::Tick::none);

        int beats = 0;
        juce::int64 now = 1000;

        // The guard ends the loop after 20 rounds, well above the six beats of the longest row, so
        // a count that never finishes fails the check below and does not hang the test.
        for (int guard = 0; guard < 20 && in.active; ++guard)
        {
            // Moves on by exactly one beat, so a round meets one due time and the result none
            // would be an error here.
            now += (juce::int64) c.beatMs;
            const auto tick = in.advance (now);

            if (tick == RollCountIn::Tick::beat)
                ++beats;
            else
                EXPECT_EQ (tick, RollCountIn::Tick::finished);
        }

        EXPECT_EQ (beats, c.ticksBeforeTheEnd) << c.numerator << "/" << c.denominator;
        EXPECT_FALSE (in.active);
        // The start beat can still be read after the count has ended.
        EXPECT_EQ (in.startBeat, 2.5);
        // The finish is reported once; a much later call finds nothing due.
        EXPECT_EQ (in.advance (now + 10000), RollCountIn::Tick::none);
    }

    RollCountIn cancelled;
    // Started with the handover to the host set, so that cancel() is seen to clear that too and
    // not just the active flag.
    cancelled.start (0.0, 120.0, 4, 4, true, 0);
    cancelled.cancel();
    EXPECT_FALSE (cancelled.active);
    EXPECT_FALSE (cancelled.handsToHost);
    EXPECT_EQ (cancelled.advance (100000), RollCountIn::Tick::none);
}

namespace
{
// Answers the roll's questions from plain fields that a case changes between calls, and records
// the clicks and MIDI it is asked for without making a sound.
struct TransportRollHost : StubRollHost
{
    bool inHost = false, hostPlays = false, output = true;
    bool isRunningInHost() const override { return inHost; }
    bool isHostTransportPlaying() const override { return hostPlays; }
    bool isOutputEnabled() const override { return output; }

    std::vector<std::pair<int, int>> countInBeats; ///< each count-in click asked for: beat in bar, beats per bar
    void soundCountInBeat (int beatInBar, int beatsPerBar) override
    {
        countInBeats.push_back ({ beatInBar, beatsPerBar });
    }

    // The three bytes of each message in the order sent, widened to int so that they compare with
    // computed values.
    std::vector<std::array<int, 3>> sent;
    bool pushPreviewMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override
    {
        sent.push_back ({ status, data1, data2 });
        return true;
    }
};

// The roll is declared last, so it is built after the store, host and owner and destroyed before
// them. The cursor at beat 3 is the start beat that the cases expect.
struct TransportRoll
{
    NoteSequence store;
    TransportRollHost host;
    TestRollOwner owner;
    PianoRollEditor roll { store };

    TransportRoll()
    {
        roll.setHost (&owner);
        roll.setRollHost (&host);
        roll.getPlayback().setCursor (3.0);
    }

    ~TransportRoll()
    {
        // Both are detached before the roll's destructor runs, which then has no host left to
        // call.
        roll.setRollHost (nullptr);
        roll.setHost (nullptr);
    }

    // Returns whether the roll took the key.
    bool space() { return static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)); }
};
} // namespace

TEST (RollSpaceTransport, ThePerformToolCountsInThenPlaysAndASecondSpaceCancels)
{
    TransportRoll t;
    // It is this tool that makes Space and Play count in first.
    t.roll.getToolState().currentTool = RollTool::perform;

    EXPECT_TRUE (t.space());
    EXPECT_TRUE (t.roll.getCommands().getSpaceTransport().countIn.active);
    // The owner hears nothing while the count runs, nor when it is cancelled.
    EXPECT_TRUE (t.owner.playbackToggles.empty());

    EXPECT_TRUE (t.space());
    EXPECT_FALSE (t.roll.getCommands().getSpaceTransport().countIn.active);
    EXPECT_TRUE (t.owner.playbackToggles.empty());

    t.roll.getCommands().getSpaceTransport().togglePlayback();
    ASSERT_TRUE (t.roll.getCommands().getSpaceTransport().countIn.active);
    // With no beats left and a due time in the past, the next advance ends the count whatever the
    // clock reads.
    t.roll.getCommands().getSpaceTransport().countIn.beatsLeft = 0;
    t.roll.getCommands().getSpaceTransport().countIn.nextTickMs = 0; // the count-in's last beat is due
    t.roll.getCommands().getSpaceTransport().advanceCountIn();
    EXPECT_FALSE (t.roll.getCommands().getSpaceTransport().countIn.active);
    EXPECT_EQ (t.owner.playbackToggles, std::vector<double> { 3.0 });
}

TEST (RollSpaceTransport, EachBeatTheCountInReachesClicksFromOneBeatAfterSpace)
{
    TransportRoll t;
    t.roll.getToolState().currentTool = RollTool::perform;
    auto& transport = t.roll.getCommands().getSpaceTransport();

    EXPECT_TRUE (t.space());
    // The press is beat 0 of the count and gets no click.
    EXPECT_TRUE (t.host.countInBeats.empty());

    // The count's beats as they fall due, a beat apart from Space: the second, third and fourth click; then
    // playback starts, unclicked
    for (int beat = 1; beat <= 4; ++beat)
    {
        // An advance moves the due time on, so it is put back into the past for each round.
        transport.countIn.nextTickMs = 0;
        transport.advanceCountIn();
    }

    // The beat in the bar counts from 0, so 1 to 3 are the second to fourth clicks. The fourth
    // advance starts playback instead.
    EXPECT_EQ (t.host.countInBeats, (std::vector<std::pair<int, int>> { { 1, 4 }, { 2, 4 }, { 3, 4 } }));
    EXPECT_FALSE (transport.countIn.active);
    EXPECT_EQ (t.owner.playbackToggles, std::vector<double> { 3.0 });
}

TEST (RollSpaceTransport, SpaceLeavesThePluginAloneWhileTheHostPlaysOrTheOutputIsOff)
{
    TransportRoll t;
    t.host.inHost = true;
    t.host.hostPlays = true;
    // With the processor running as well, the host still decides: a toast comes up and the owner
    // gets no stop.
    t.host.running = true;

    EXPECT_TRUE (t.space());
    EXPECT_TRUE (t.owner.playbackToggles.empty());
    EXPECT_EQ (t.roll.getToast().getTitle(), "Stopped your DAW");

    // Space does not change the stub, so the case itself plays the part of the host having
    // stopped.
    t.host.hostPlays = t.host.running = false;
    EXPECT_TRUE (t.space());
    EXPECT_EQ (t.owner.playbackToggles, std::vector<double> { 3.0 });

    t.owner.playbackToggles.clear();
    t.host.output = false;
    t.roll.getCommands().getSpaceTransport().togglePlayback();
    EXPECT_TRUE (t.owner.playbackToggles.empty());
    EXPECT_EQ (t.roll.getToast().getTitle(), "Output is disabled");
}

TEST (RollSpaceTransport, FollowingPlaybackStartsTheFollowOffsetEarlierButNeverBeforeZero)
{
    // The start is max (0, playStart - offset), but only while following and for an offset above
    // 0: 3 - 1 = 2, 0.5 - 2 ends at 0, and an offset of -1 leaves 3 alone.
    const struct
    {
        double playStart;
        bool following;
        double offset, expected;
    } cases[] = {
        { 3.0, false, 1.0, 3.0 }, { 3.0, true, 1.0, 2.0 },  { 0.5, true, 2.0, 0.0 },
        { 3.0, true, 0.0, 3.0 },  { 3.0, true, -1.0, 3.0 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (rollTransportStartBeat (c.playStart, c.following, c.offset), c.expected)
            << c.playStart << " " << c.following << " " << c.offset;

    // In the roll: Space and Play both start (or count in) from the moved beat while the view follows.
    getAppSettings().setDouble ("followOffset", 1.0, false);
    TransportRoll t;
    t.roll.getFollow().setMode (1);
    // Starts at 3 - 1 = 2. The stub host is still not running afterwards, so the next toggle is
    // again a start and not a stop.
    EXPECT_TRUE (t.space());
    t.roll.getToolState().currentTool = RollTool::perform;
    t.roll.getCommands().getSpaceTransport().togglePlayback();
    EXPECT_EQ (t.roll.getCommands().getSpaceTransport().countIn.startBeat, 2.0);

    t.roll.getFollow().setMode (0);
    t.roll.getToolState().currentTool = RollTool::pencil;
    t.roll.getCommands().getSpaceTransport().togglePlayback(); // cancels the count-in
    t.roll.getCommands().getSpaceTransport().togglePlayback();
    // The count-in and its cancelling add no entry, which leaves the followed start at 2 and the
    // plain one at 3.
    EXPECT_EQ (t.owner.playbackToggles, (std::vector<double> { 2.0, 3.0 }));
    // The settings outlive this case, so the offset goes back to 0 for the tests that follow.
    getAppSettings().setDouble ("followOffset", 0.0, false);
}

TEST (RollSpaceTransport, PlayEndsARunningChordPreviewButSpaceAndADisabledOutputDoNot)
{
    TransportRoll t;
    int cancels = 0;
    t.roll.getCommands().getSpaceTransport().onCancelChordPreview = [&cancels] { ++cancels; };

    EXPECT_TRUE (t.space());
    EXPECT_EQ (cancels, 0);

    // The toggle from Space does not set this in the stub, so the case does, to make the next Play
    // a stop.
    t.host.running = true;
    t.roll.getCommands().getSpaceTransport().togglePlayback(); // stops, after ending the preview
    EXPECT_EQ (cancels, 1);
    EXPECT_EQ (t.owner.playbackToggles, (std::vector<double> { 3.0, 0.0 }));

    // With the output off, Play gives up before it reaches the preview, so the count stays at 1.
    t.host.running = false;
    t.host.output = false;
    t.roll.getCommands().getSpaceTransport().togglePlayback();
    EXPECT_EQ (cancels, 1);
}

TEST (RollSpaceTransport, FocusLeavingThePluginSilencesTheMemberChannelsUnlessSomethingPlays)
{
    TransportRoll t;
    static_cast<juce::Component&> (t.roll).focusLost (
        juce::Component::focusChangedDirectly); // nothing of the plug-in has focus now

    std::vector<std::array<int, 3>> expected;

    // Channels 2 to 15 are the ones between the two MPE master channels, 1 and 16, which must get
    // nothing.
    for (int channel = 2; channel <= 15; ++channel)
    {
        // The status byte holds the channel counted from 0. Controller 123 is all notes off, and
        // the bend bytes 0 and 64 make 64 * 128 = 8192, the centre.
        expected.push_back ({ 0xb0 | (channel - 1), 123, 0 });
        expected.push_back ({ 0xe0 | (channel - 1), 0, 64 });
    }

    EXPECT_EQ (t.host.sent, expected);

    t.host.sent.clear();
    // While something plays, silencing the channels would cut its notes.
    t.host.running = true;
    static_cast<juce::Component&> (t.roll).focusLost (juce::Component::focusChangedDirectly);
    EXPECT_TRUE (t.host.sent.empty());
}
