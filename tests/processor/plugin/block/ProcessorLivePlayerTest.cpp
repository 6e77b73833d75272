/*
 * Feeds single messages to ProcessorLivePlayer and compares the bytes it writes. Its output has
 * three buffers: what the instrument hears, which incoming messages are kept from the host, and
 * which extra messages the host gets instead. The player also remembers held notes, so that a
 * release follows the path its note-on took even if the switches changed in between. The last
 * tests cover the latency of the timed rings, live thru in a whole processor and the events made
 * for the block statistics.
 */
#include <gtest/gtest.h>

#include "engine/notes/NoteOnTable.h"
#include "processor/plugin/block/ProcessorLivePlayer.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/midi/ProcessorLiveRings.h"
#include "processor/plugin/midi/ProcessorMidiInputs.h"
#include "support/ProcessorTestAccess.h"
#include "support/ProcessorTestSupport.h"

#include <string>
#include <vector>

using namespace velmora::processor;

namespace
{
// Gives one string per event in buffer order, in lower-case hex with spaces between the bytes: a
// note-on for note 60 at velocity 100 on channel 1 reads "90 3c 64".
std::vector<std::string> bytesOf (const juce::MidiBuffer& midi)
{
    std::vector<std::string> result;

    for (const auto meta : midi)
        result.push_back (juce::String::toHexString (meta.data, meta.numBytes).toStdString());

    return result;
}

// Takes the size as given, so the message has to fit ShortMidi's byte array. The tests pass
// channel messages of two or three bytes.
ShortMidi shortOf (const juce::MidiMessage& m)
{
    ShortMidi s;
    s.size = (std::uint8_t) m.getRawDataSize();

    for (int i = 0; i < s.size; ++i)
        s.bytes[i] = m.getRawData()[i];

    return s;
}

struct LiveRig
{
    void play (const juce::MidiMessage& m, const ProcessorLivePlayer::Switches& switches)
    {
        player.playLiveMessage (m.getRawData(), m.getRawDataSize(), switches, out);
    }

    // Passes on the player's return value, which the tests below read as a request to reset the
    // live bend.
    bool ui (const juce::MidiMessage& m, const ProcessorLivePlayer::RingContext& context)
    {
        return player.playUiMessage (shortOf (m), context, out);
    }

    // Empties the buffers but not the player, whose held notes stay. A test can thus press keys,
    // clear, and look at the releases alone.
    void clear()
    {
        outMidi.clear();
        echoConsumed.clear();
        echoPrefix.clear();
    }

    ProcessorLivePlayer player;
    juce::MidiBuffer outMidi, echoConsumed, echoPrefix;
    ProcessorMidiInputs inputs;
    NoteOnTable table;
    // Refers to the members above, so it is declared after them, and what the player writes shows
    // up in the rig's own buffers.
    ProcessorLivePlayer::Output out { outMidi, echoConsumed, echoPrefix, inputs, table };
};

// The remaining switches keep their defaults; tests change them on the returned copy.
ProcessorLivePlayer::Switches thru (bool on)
{
    ProcessorLivePlayer::Switches s;
    s.liveThru = on;
    return s;
}

// The fixed velocity 100 is the 64 at the end of the expected note-on strings.
const auto noteOn = [] (int ch, int note) { return juce::MidiMessage::noteOn (ch, note, (juce::uint8) 100); };
} // namespace

// Mode 0 decides by itself and switches off only when a plug-in, not the standalone, is recording.
// Mode 1 stays on even then, and mode 2 is off even in the standalone.
TEST (LivePlayer, LiveThruIsOnUnlessSwitchedOffOrAPluginsHostRecords)
{
    struct Case
    {
        int mode;
        bool standalone, recording, expected;
    };

    for (const auto& c : { Case { 0, false, false, true }, Case { 0, false, true, false }, Case { 0, true, true, true },
                           Case { 1, false, true, true }, Case { 2, true, false, false } })
        EXPECT_EQ (ProcessorLivePlayer::decideLiveThru (c.mode, c.standalone, c.recording), c.expected)
            << c.mode << c.standalone << c.recording;
}

// A message is consumed, meaning withheld from the host, when live thru is off, or when it is a
// wheel message during playback and wheelPassesWhilePlaying is false. No conversion is asked for
// here, so the prefix buffer has to stay empty.
TEST (LivePlayer, EveryMessageSoundsAndOnlyPassingOnesReachTheHost)
{
    struct Case
    {
        juce::MidiMessage message;
        bool liveThru, playing, wheelPassesWhilePlaying, consumed;
    };

    const Case cases[] = {
        { noteOn (1, 60), true, false, true, false },
        { noteOn (1, 60), false, false, true, true },
        { juce::MidiMessage::controllerEvent (2, 74, 10), false, false, true, true },
        { juce::MidiMessage::controllerEvent (2, 74, 10), true, false, true, false },
        { juce::MidiMessage::pitchWheel (1, 9000), true, true, false, true }, // single-channel output plays
        { juce::MidiMessage::pitchWheel (1, 9000), true, false, false, false },
        { juce::MidiMessage::pitchWheel (3, 9000), true, true, true, false }, // MPE output
        { juce::MidiMessage::noteOff (1, 61), false, false, true, true }, // never passed its note-on
    };

    for (const auto& c : cases)
    {
        LiveRig rig;
        auto s = thru (c.liveThru);
        s.isPlaying = c.playing;
        s.wheelPassesWhilePlaying = c.wheelPassesWhilePlaying;
        rig.play (c.message, s);
        const auto description = c.message.getDescription().toStdString();
        EXPECT_EQ (rig.outMidi.getNumEvents(), 1) << description; // the instrument hears it in any case
        EXPECT_EQ (rig.echoConsumed.getNumEvents(), c.consumed ? 1 : 0) << description;
        EXPECT_TRUE (rig.echoPrefix.isEmpty()) << description;
    }
}

TEST (LivePlayer, ANoteThatReachedTheHostReleasesThereAfterLiveThruWentOff)
{
    LiveRig rig;
    rig.play (noteOn (1, 60), thru (true));
    rig.play (noteOn (1, 62), thru (false));
    // The note-on decides: 60 went to the host and is marked, while 62 was withheld and is not.
    EXPECT_TRUE (rig.player.isPassedHeld (60));
    EXPECT_FALSE (rig.player.isPassedHeld (62));
    rig.clear();

    rig.play (juce::MidiMessage::noteOff (1, 60), thru (false));
    rig.play (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 0), thru (false)); // a note-on at 0 is a note-off
    // Only the release of 62 is withheld. The one for 60 passes although live thru is now off, as
    // the note would otherwise keep sounding in the host.
    EXPECT_EQ (bytesOf (rig.echoConsumed), (std::vector<std::string> { "90 3e 00" }));
    EXPECT_FALSE (rig.player.isPassedHeld (60));

    // A second note-off of the same note no longer passes.
    rig.clear();
    rig.play (juce::MidiMessage::noteOff (1, 60), thru (false));
    // The first release cleared the mark, so this one follows the current switch and is consumed.
    EXPECT_EQ (rig.echoConsumed.getNumEvents(), 1);
}

TEST (LivePlayer, AllNotesOffEndsThePassedNotesAndIsKeptFromTheHost)
{
    LiveRig rig;
    rig.play (noteOn (4, 60), thru (true));
    rig.play (noteOn (4, 64), thru (true));
    rig.clear();

    auto s = thru (true);
    s.convertForOutput = true;
    rig.play (juce::MidiMessage::allNotesOff (4), s);
    // The instrument gets the controller as played plus a note-off for each held note, on the
    // notes' own channel 4.
    EXPECT_EQ (bytesOf (rig.outMidi), (std::vector<std::string> { "b3 7b 00", "83 3c 00", "83 40 00" }));
    EXPECT_EQ (bytesOf (rig.echoConsumed), (std::vector<std::string> { "b3 7b 00" }));
    // The host does not see the controller, so it needs its own note-offs. They go to channel 1
    // because convertForOutput is set.
    EXPECT_EQ (bytesOf (rig.echoPrefix), (std::vector<std::string> { "80 3c 00", "80 40 00" }));
    EXPECT_FALSE (rig.player.isPassedHeld (60));
}

// With conversion on, the original is consumed and a channel 1 copy goes into the prefix. The
// wheel's distance from the centre is multiplied by MPE range / mono range: 100 x 48 / 2 = 2400
// gives 10592, sent as 60 52. Ranges are limited first, so 200 counts as 96 and 0 as 1.
TEST (LivePlayer, ConvertedMessagesReachTheHostOnChannelOneWithTheWheelRescaled)
{
    struct Case
    {
        juce::MidiMessage message;
        int mpeRange, monoRange;
        std::string prefix;
    };

    const Case cases[] = {
        { noteOn (16, 60), 48, 2, "90 3c 64" },
        { juce::MidiMessage::pitchWheel (16, 8192 + 100), 48, 2, "e0 60 52" }, // 8192 + 2400
        { juce::MidiMessage::pitchWheel (16, 8192 + 1000), 48, 2, "e0 7f 7f" }, // clamped at 16383
        { juce::MidiMessage::pitchWheel (16, 8192 - 100), 200, 0, "e0 00 00" }, // ranges 96 and 1: 8192 - 9600, clamped
        { juce::MidiMessage::channelPressureChange (16, 90), 48, 2, "d0 5a" },
    };

    for (const auto& c : cases)
    {
        LiveRig rig;
        auto s = thru (true);
        s.convertForOutput = true;
        s.mpeBendRange = c.mpeRange;
        s.monoBendRange = c.monoRange;
        rig.play (c.message, s);
        const auto description = c.message.getDescription().toStdString();
        EXPECT_EQ (bytesOf (rig.echoConsumed).size(), 1u) << description;
        EXPECT_EQ (bytesOf (rig.echoPrefix), (std::vector<std::string> { c.prefix })) << description;
    }

    EXPECT_EQ (ProcessorLivePlayer::rescaleWheel (8192 - 100, 96, 1), 0);
}

// Channel 16 is the live channel. Once a plug-in is ready, its messages move to channel 1 for
// single-channel output or to the member channel for MPE; without one they stay on channel 16.
// Other channels pass unchanged.
TEST (LivePlayer, ChannelSixteenMovesToTheOutputsLiveChannelWhileAPluginPlays)
{
    ProcessorLivePlayer::RingContext single;
    single.pluginReady = true;
    single.singleChannel = true;

    ProcessorLivePlayer::RingContext mpe;
    mpe.pluginReady = true;
    mpe.memberChannel = 9; // channel 14 as the multi-channel output maps it
    // These three values go out ahead of a note while the transport is stopped, as pressure 14,
    // controller 74 at 1e and controller 10 at 28, so that the note starts with them in place.
    // During playback the note goes out alone.
    mpe.lastPressure = 20;
    mpe.lastSlide = 30;
    mpe.lastPan = 40;

    auto playingMpe = mpe;
    playingMpe.playing = true;
    auto playingSingle = single;
    playingSingle.playing = true;
    ProcessorLivePlayer::RingContext notReady;

    struct Case
    {
        const char* name;
        ProcessorLivePlayer::RingContext context;
        juce::MidiMessage message;
        std::vector<std::string> out;
        bool resetsLiveBend;
    };

    // The single-channel wheel is rescaled while stopped, from 100 to 2400 above the centre, and
    // dropped while playing. The MPE wheel keeps its value: 9000 is 70 x 128 + 40, sent as 28 46.
    // Only the stopped single-channel wheel returns true.
    const Case cases[] = {
        { "single note", single, noteOn (16, 60), { "90 3c 64" }, false },
        { "single wheel stopped", single, juce::MidiMessage::pitchWheel (16, 8192 + 100), { "e0 60 52" }, true },
        { "single wheel playing", playingSingle, juce::MidiMessage::pitchWheel (16, 9000), {}, false },
        { "mpe note stopped", mpe, noteOn (16, 60), { "d8 14", "b8 4a 1e", "b8 0a 28", "98 3c 64" }, false },
        { "mpe note playing", playingMpe, noteOn (16, 60), { "98 3c 64" }, false },
        { "mpe wheel", mpe, juce::MidiMessage::pitchWheel (16, 9000), { "e8 28 46" }, false },
        { "other channel", single, noteOn (3, 60), { "92 3c 64" }, false },
        { "no plug-in", notReady, noteOn (16, 60), { "9f 3c 64" }, false },
    };

    for (const auto& c : cases)
    {
        LiveRig rig;
        EXPECT_EQ (rig.ui (c.message, c.context), c.resetsLiveBend) << c.name;
        EXPECT_EQ (bytesOf (rig.outMidi), c.out) << c.name;
    }

    // Without a plug-in, a channel-16 message of single-channel output reaches the host as a channel-1 copy.
    auto singleNotReady = notReady;
    singleNotReady.singleChannel = true;
    LiveRig rig;
    rig.ui (noteOn (16, 60), singleNotReady);
    EXPECT_EQ (bytesOf (rig.outMidi), (std::vector<std::string> { "9f 3c 64" }));
    EXPECT_EQ (bytesOf (rig.echoPrefix), (std::vector<std::string> { "90 3c 64" }));
}

// The all-sound-off message itself is not forwarded. It turns into a note-off for each held live
// note, on the channel where that note sounds: channel 1 for single-channel output, channel 14
// otherwise.
TEST (LivePlayer, AllNotesOffOnTheLiveChannelEndsItsNotesOnTheOutputsChannel)
{
    for (const auto singleChannel : { true, false })
    {
        ProcessorLivePlayer::RingContext context;
        context.pluginReady = true;
        context.singleChannel = singleChannel;
        context.playing = true;
        LiveRig rig;
        rig.ui (noteOn (16, 60), context);
        EXPECT_TRUE (rig.player.isLiveHeld (60));
        rig.clear();

        EXPECT_FALSE (rig.ui (juce::MidiMessage::allSoundOff (16), context));
        EXPECT_EQ (bytesOf (rig.outMidi), (std::vector<std::string> { singleChannel ? "80 3c 00" : "8d 3c 00" }));
        EXPECT_FALSE (rig.player.isLiveHeld (60));
        EXPECT_FALSE (rig.player.isPassedHeld (60));
    }
}

// The default context has no plug-in ready, so these notes sound on channel 16 itself. A live note
// may have started there or on the output's channel, so a release is written for both.
TEST (LivePlayer, HeldLiveNotesAreReleasedOnBothChannelsByPanicAndStop)
{
    LiveRig rig;
    ProcessorLivePlayer::RingContext context;
    rig.ui (noteOn (16, 60), context);
    rig.ui (noteOn (16, 62), context);
    rig.ui (juce::MidiMessage::noteOff (16, 62), context);
    rig.ui (noteOn (2, 70), context); // not the live channel
    EXPECT_TRUE (rig.player.isLiveHeld (60));
    EXPECT_FALSE (rig.player.isLiveHeld (62));
    EXPECT_FALSE (rig.player.isLiveHeld (70));

    juce::MidiBuffer offs;
    // The flag selects the second channel: false writes to channel 14, true to channel 1. Note 62
    // was released already and note 70 is not a live note, so neither appears.
    rig.player.releaseHeld (offs, false);
    EXPECT_EQ (bytesOf (offs), (std::vector<std::string> { "8f 3c 00", "8d 3c 00" }));
    EXPECT_FALSE (rig.player.isLiveHeld (60));
    EXPECT_FALSE (rig.player.isPassedHeld (70));

    rig.ui (noteOn (16, 61), context);
    // The buffer is emptied first so that only the second release is compared. Note 60 does not
    // return, since the first call cleared its mark.
    offs.clear();
    rig.player.releaseHeld (offs, true);
    EXPECT_EQ (bytesOf (offs), (std::vector<std::string> { "8f 3d 00", "80 3d 00" }));
}

// Timed messages move by their own rule: multi-channel output uses channel 15 here, not the 14 of
// the ring messages. Single-channel output drops wheel and pressure but moves notes and controller
// 74 to channel 1.
TEST (LivePlayer, TimedChannelSixteenMessagesMoveWhileAPluginPlays)
{
    struct Case
    {
        juce::MidiMessage message;
        bool pluginReady, singleChannel;
        std::vector<std::string> out;
    };

    const Case cases[] = {
        { noteOn (16, 60), true, false, { "9e 3c 64" } },
        { noteOn (16, 60), true, true, { "90 3c 64" } },
        { juce::MidiMessage::pitchWheel (16, 9000), true, true, {} },
        { juce::MidiMessage::channelPressureChange (16, 9), true, true, {} },
        { juce::MidiMessage::controllerEvent (16, 74, 9), true, true, { "b0 4a 09" } },
        { noteOn (16, 60), false, true, { "9f 3c 64" } },
        { noteOn (5, 60), true, true, { "94 3c 64" } },
    };

    for (const auto& c : cases)
    {
        ProcessorLivePlayer player;
        juce::MidiBuffer midi;
        player.placeTimedMessage (shortOf (c.message), c.pluginReady, c.singleChannel, midi);
        EXPECT_EQ (bytesOf (midi), c.out) << c.message.getDescription();
        // A channel 16 note-on counts as held even with no plug-in ready, so that a later release
        // can find it. The new player for each case keeps earlier notes out of this check.
        EXPECT_EQ (player.isLiveHeld (60), c.message.getChannel() == 16 && c.message.isNoteOn())
            << c.message.getDescription();
    }
}

// Stamps are in nanoseconds and the latency in milliseconds. Each drain that finds messages moves
// the latency a fifth of the way towards the age of the oldest one, looking at both rings.
TEST (LivePlayer, TheTimedRingsLatencyFollowsItsOldestMessage)
{
    ProcessorLiveRings rings;
    const auto push = [&rings] (std::int64_t stamp, bool messageThread)
    {
        ProcessorLiveRings::TimedMidi item;
        item.message = shortOf (noteOn (1, 60));
        item.stampNanos = stamp;
        (messageThread ? rings.messageTimedRing : rings.timedRing).push (item);
    };

    juce::MidiBuffer midi;
    push (5'000'000, false);
    push (0'000'001, true); // the oldest, in the other ring
    rings.drainTimed (midi, 10'000'001);
    EXPECT_NEAR (rings.timedQueueLatencyMs.load(), 2.0, 1e-9); // 0 + (10 - 0) x 0.2
    EXPECT_EQ (midi.getNumEvents(), 2);

    // Counting empty rings as an age of 0 would pull the value down to 2 + (0 - 2) x 0.2 = 1.6.
    rings.drainTimed (midi, 20'000'000); // empty rings leave it alone
    EXPECT_NEAR (rings.timedQueueLatencyMs.load(), 2.0, 1e-9);

    push (10'000'000, false);
    rings.drainTimed (midi, 17'000'000);
    EXPECT_NEAR (rings.timedQueueLatencyMs.load(), 3.0, 1e-9); // 2 + (7 - 2) x 0.2
}

// Here the message takes the whole path: it is queued as a key of the roll, picked up by the next
// block and looked for in that block's output. Each case releases its key before the mode changes,
// so the next one starts with no held note.
TEST (LivePlayer, WithLiveThruOffTheRollsKeysSoundButDoNotReachTheHost)
{
    proctest::ProcessorRig rig;
    auto& p = *rig.processor;

    struct Case
    {
        int mode;
        int noteOnsAtTheHost;
    };

    for (const auto& c : { Case { 2, 0 }, Case { 1, 1 } })
    {
        VelmoraAudioProcessorTestAccess::livePlayer (p).liveThruMode.store (c.mode);
        ASSERT_TRUE (p.getMidiIo().pushUiMidi (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)));
        EXPECT_EQ (proctest::countNoteOns (rig.run(), 60), c.noteOnsAtTheHost) << c.mode;
        ASSERT_TRUE (p.getMidiIo().pushUiMidi (juce::MidiMessage::noteOff (1, 60)));
        EXPECT_EQ (proctest::countNoteOffs (rig.run(), 60), c.noteOnsAtTheHost) << c.mode;
    }
}

// The meaning of value depends on the kind: velocity for a note-on, the controller's value for a
// controller, and the channel for the others. A note-on at velocity 0 is noted as a note-off. The
// wheel keeps its upper seven bits, so 8192 becomes 64 and 16383 becomes 127.
TEST (LivePlayer, TheBlockStatisticsNoteEachLiveMessageByKind)
{
    struct Case
    {
        juce::MidiMessage message;
        int kind, data, value;
    };

    for (const auto& c : { Case { juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100), 1, 60, 100 },
                           Case { juce::MidiMessage::noteOn (3, 60, (juce::uint8) 0), 2, 60, 3 },
                           Case { juce::MidiMessage::noteOff (16, 61, (juce::uint8) 40), 2, 61, 16 },
                           Case { juce::MidiMessage::pitchWheel (2, 16383), 3, 127, 2 },
                           Case { juce::MidiMessage::pitchWheel (2, 8192), 3, 64, 2 },
                           Case { juce::MidiMessage::channelPressureChange (5, 90), 4, 90, 5 },
                           Case { juce::MidiMessage::controllerEvent (1, 74, 33), 5, 74, 33 },
                           Case { juce::MidiMessage::aftertouchChange (4, 60, 20), 6, 60, 4 } })
    {
        const auto e = ProcessorLivePlayer::statisticsEventOf (shortOf (c.message));
        EXPECT_EQ ((int) e.kind, c.kind) << c.message.getDescription();
        EXPECT_EQ ((int) e.data, c.data) << c.message.getDescription();
        EXPECT_EQ ((int) e.value, c.value) << c.message.getDescription();
    }
}
