/*
 * Feeds MIDI messages to MpeInputRemapper and compares what it sends, as short text lines or as
 * raw bytes. When on, the remapper gives a held note a member channel and sends later bends,
 * pressure and CC 74 from the note's input channel there; when off, messages go through, with
 * trigger offsets added to the channel-1 bend. The output depends on what came before: held notes,
 * the order of releases and the last expression of an input channel. So the tests build that state
 * first, then clear the output buffer and look at the next call.
 */
#include "engine/notes/MpeInputRemapper.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velmora::engine;

namespace mpeinputremappertest
{
namespace
{
using Messages = std::vector<juce::MidiMessage>;
using Lines = std::vector<std::string>;

// Velocity 0 gives the note-on that MIDI receivers treat as a note-off; one case relies on it.
juce::MidiMessage on (int channel, int note, int velocity = 100)
{
    return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity);
}

juce::MidiMessage off (int channel, int note, int velocity = 0)
{
    return juce::MidiMessage::noteOff (channel, note, (juce::uint8) velocity);
}

// The value is the raw 14-bit wheel position, 0 to 16383, with the centre at 8192.
juce::MidiMessage bend (int channel, int value) { return juce::MidiMessage::pitchWheel (channel, value); }

/** One line per message: "ch2 on 60 100", "ch2 off 60 0", "ch2 bend 8192", "ch2 pressure 0", "ch2 poly 60 50",
    "ch2 cc74 64". */
Lines describe (const juce::MidiBuffer& buffer)
{
    Lines lines;

    for (const auto meta : buffer)
    {
        const auto m = meta.getMessage();
        auto line = "ch" + std::to_string (m.getChannel()) + " ";

        // JUCE's isNoteOn() is false and isNoteOff() true for a note-on of velocity 0, so such a
        // message is printed as "off" with velocity 0.
        if (m.isNoteOn())
            line += "on " + std::to_string (m.getNoteNumber()) + " " + std::to_string (m.getVelocity());
        else if (m.isNoteOff())
            line += "off " + std::to_string (m.getNoteNumber()) + " " + std::to_string (m.getVelocity());
        else if (m.isPitchWheel())
            line += "bend " + std::to_string (m.getPitchWheelValue());
        else if (m.isChannelPressure())
            line += "pressure " + std::to_string (m.getChannelPressureValue());
        else if (m.isAftertouch())
            line += "poly " + std::to_string (m.getNoteNumber()) + " " + std::to_string (m.getAfterTouchValue());
        else if (m.isController())
            line += "cc" + std::to_string (m.getControllerNumber()) + " " + std::to_string (m.getControllerValue());
        else
            line += "other";

        lines.push_back (line);
    }

    return lines;
}

// A voice sends bend, pressure and CC 74 ahead of its note-on, so the note starts with its own
// expression and not with what the channel's last note left behind. The defaults are the neutral
// values: wheel at the centre, no pressure, timbre 64.
Lines voiceStart (int channel, int note, int velocity = 100, int bendValue = 8192, int pressure = 0, int timbre = 64)
{
    const auto ch = "ch" + std::to_string (channel) + " ";
    return { ch + "bend " + std::to_string (bendValue), ch + "pressure " + std::to_string (pressure),
             ch + "cc74 " + std::to_string (timbre),
             ch + "on " + std::to_string (note) + " " + std::to_string (velocity) };
}

Lines joined (Lines a, const Lines& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

/** Fourteen notes held and released again in reverse: channel 15 was released longest ago, channel 2 last. */
Messages releasedZone()
{
    Messages m;

    // Notes 60 to 73 take channels 2 to 15 in order, which is the whole zone.
    for (int i = 0; i < 14; ++i)
        m.push_back (on (1, 60 + i));

    for (int i = 13; i >= 0; --i)
        m.push_back (off (1, 60 + i));

    return m;
}

/** Then fourteen new notes 80..93 fill the zone, from channel 15 down to channel 2. */
Messages fullZone()
{
    auto m = releasedZone();

    // Note 80 lands on channel 15, 81 on channel 14, and so on to 93 on channel 2.
    for (int i = 0; i < 14; ++i)
        m.push_back (on (1, 80 + i));

    return m;
}

Messages withTail (Messages m, const Messages& tail)
{
    m.insert (m.end(), tail.begin(), tail.end());
    return m;
}

// One row of the table: a fresh remapper gets the setup, then the message, and the output of the
// message alone is compared. Rows leave out trailing fields whose defaults suit them.
struct Case
{
    const char* name;
    // 1 spreads notes over the member channels, 0 is pass-through.
    int on = 1;
    Messages setup;
    juce::MidiMessage message;
    Lines expected;
    // What process() returns: for a note-on or note-off the channel it went out on, and 0 for
    // bends, pressure and controllers, or when a note-off sends nothing.
    int returned = 0;
    TriggerModOffsets offsets {};
    // Bit n stands for channel n: 0b1100 rules out channels 2 and 3, so a first note goes to
    // channel 4.
    std::uint32_t avoid = 0;
    // Keeps the offsets away from the pass-through bend: 9000 goes out as 9000 in spite of an
    // offset of one semitone.
    bool suspend = false;
};

// Start and end are equal, so the offset is the same all through the block and the position given
// to process() makes no difference.
TriggerModOffsets pitchOffset (double semitones)
{
    TriggerModOffsets o;
    o.pitchStart = o.pitchEnd = semitones;
    return o;
}

// Offsets are added to the neutral values and sent as whole numbers: pressure 10.4 goes out as 10,
// slide -4 as CC 74 at 64 - 4 = 60.
TriggerModOffsets pressureAndSlide (double pressure, double slide)
{
    TriggerModOffsets o;
    o.pressureStart = o.pressureEnd = pressure;
    o.slideStart = o.slideEnd = slide;
    return o;
}

juce::MidiMessage polyPressure (int channel, int note, int value)
{
    return juce::MidiMessage::aftertouchChange (channel, note, value);
}

// Bends change scale on the way. Input channel 1 spans 2 semitones, input channel 3 and the output
// 48. So 8192 + 4096 on channel 1 is one semitone, which takes 8192 / 48 = 170.7 steps at the
// output and goes out as 8363. From channel 3, 8363 goes out as it came in.
std::vector<Case> cases()
{
    // Note 100 finds the zone full, ends note 80 and takes channel 15. The two rows built on this
    // start with 80 forgotten and 100 held there.
    const auto stolen = withTail (fullZone(), { on (1, 100) });

    // A new note takes a channel not used so far before one that was released. In the third row
    // 60, 61 and 62 hold channels 2, 3 and 4; 4 and 2 are free again, yet note 70 gets 5.
    // Expression is remembered per input channel even with no note held: bend 0 on channel 3
    // becomes the start value of the note that follows.
    return {
        { "a first note takes the first member channel with its expression", 1, {}, on (1, 60), voiceStart (2, 60), 2 },
        { "a velocity above 127 goes out as 127",
          1,
          {},
          juce::MidiMessage (0x90, 60, 0xff),
          voiceStart (2, 60, 127),
          2 },
        { "a channel never used comes before a released one",
          1,
          { on (1, 60), on (1, 61), on (1, 62), off (1, 62), off (1, 60) },
          on (1, 70),
          voiceStart (5, 70),
          5 },
        { "a new note takes the free channel released longest ago", 1, releasedZone(), on (1, 70), voiceStart (15, 70),
          15 },
        { "channels in the avoid mask are skipped", 1, {}, on (1, 60), voiceStart (4, 60), 4, {}, 0b1100u },
        { "the fifteenth held note steals the channel released longest ago", 1, fullZone(), on (1, 100),
          joined ({ "ch15 off 80 0" }, voiceStart (15, 100)), 15 },
        { "the stolen note's own note-off sends nothing", 1, stolen, off (1, 80), {}, 0 },
        { "the stealing note ends on the channel it took", 1, stolen, off (1, 100, 30), { "ch15 off 100 30" }, 15 },
        { "a velocity-0 note-on ends the voice with release velocity 0",
          1,
          { on (1, 60) },
          on (1, 60, 0),
          { "ch2 off 60 0" },
          2 },
        { "a note-off from another channel ends the first voice with that note",
          1,
          { on (1, 60) },
          off (5, 60, 9),
          { "ch2 off 60 9" },
          2 },
        { "a note-off for a note that never started passes unchanged",
          1,
          { on (1, 60) },
          off (1, 90, 12),
          { "ch1 off 90 12" },
          1 },
        { "a channel-1 bend uses the 2-semitone range",
          1,
          { on (1, 60), on (1, 64) },
          bend (1, 8192 + 4096),
          { "ch2 bend 8363", "ch3 bend 8363" },
          0 },
        { "a bend on input channel 3 moves only channel 3's notes",
          1,
          { on (1, 60), on (3, 64), on (3, 67) },
          bend (3, 8363),
          { "ch3 bend 8363", "ch4 bend 8363" },
          0 },
        { "a new note starts from its source channel's bend",
          1,
          { bend (3, 0) },
          on (3, 60),
          voiceStart (2, 60, 100, 0),
          2 },
        { "channel pressure goes to the notes of its channel",
          1,
          { on (1, 60), on (2, 62), on (1, 64) },
          juce::MidiMessage::channelPressureChange (1, 90),
          { "ch2 pressure 90", "ch4 pressure 90" },
          0 },
        { "poly pressure goes to its note only",
          1,
          { on (1, 60), on (1, 64) },
          polyPressure (1, 64, 50),
          { "ch3 pressure 50" },
          0 },
        { "CC 74 goes to the notes of its channel",
          1,
          { on (1, 60) },
          juce::MidiMessage::controllerEvent (1, 74, 20),
          { "ch2 cc74 20" },
          0 },
        { "an unchanged value is not sent again",
          1,
          { on (1, 60), juce::MidiMessage::controllerEvent (1, 74, 20) },
          juce::MidiMessage::controllerEvent (1, 74, 20),
          {},
          0 },
        { "another controller passes unchanged",
          1,
          { on (1, 60) },
          juce::MidiMessage::controllerEvent (1, 1, 33),
          { "ch1 cc1 33" },
          0 },
        { "the trigger offsets shape a new note",
          1,
          {},
          on (1, 60),
          voiceStart (2, 60, 100, 8192, 10, 60),
          2,
          pressureAndSlide (10.4, -4.0) },
        { "pass-through: +1 semitone of trigger offset sends 8363 at range 48",
          0,
          {},
          bend (1, 8192),
          { "ch1 bend 8363" },
          0,
          pitchOffset (1.0) },
        { "pass-through: a suspended channel-1 bend passes unchanged",
          0,
          {},
          bend (1, 9000),
          { "ch1 bend 9000" },
          0,
          pitchOffset (1.0),
          0,
          true },
        { "pass-through: a note passes unchanged on its channel", 0, {}, on (4, 60), { "ch4 on 60 100" }, 4 },
        { "pass-through: a bend on another channel passes unchanged",
          0,
          {},
          bend (2, 100),
          { "ch2 bend 100" },
          0,
          pitchOffset (1.0) },
    };
}

TEST (MpeInputRemapper, MessagesAsTheRemapperSendsThem)
{
    for (const auto& c : cases())
    {
        MpeInputRemapper remapper;
        remapper.on = c.on;
        juce::MidiBuffer out;

        for (const auto& m : c.setup)
            remapper.process (m, 0, 0.0, out, c.avoid, c.offsets, c.suspend);

        // Removes what the setup sent, which would otherwise be compared along with the message's
        // own events.
        out.clear();
        // 7 is the sample the output is stamped with, as the loop below checks; 0.5 is the
        // position within the block, at which the offsets are read.
        const auto returned = remapper.process (c.message, 7, 0.5, out, c.avoid, c.offsets, c.suspend);
        EXPECT_EQ (describe (out), c.expected) << c.name;
        EXPECT_EQ (returned, c.returned) << c.name;

        for (const auto meta : out)
            EXPECT_EQ (meta.samplePosition, 7) << c.name;
    }
}

// A block of 64 samples has its points at 0, 16, 32 and 48. An offset rising from 0 to 2 semitones
// is 0, 0.5, 1 and 1.5 there; at 8192 / 48 steps for a semitone that gives 8192, 8277, 8363 and
// 8448. The end value of 2 is not reached within the block.
TEST (MpeInputRemapper, RampBlocksVisitFourPointsOfTheBlock)
{
    TriggerModOffsets rising;
    rising.pitchStart = 0.0;
    rising.pitchEnd = 2.0;

    using Sent = std::vector<std::pair<int, std::string>>; // sample position, message

    struct Block
    {
        TriggerModOffsets offsets;
        bool suspend;
        // A point whose value was already sent adds no event, so a steady offset of one semitone
        // gives a single bend at sample 0.
        Sent expected;
    };

    struct Ramp
    {
        const char* name;
        int on;
        std::vector<Block> blocks; // one after the other, on the same remapper
    };

    // The first points differ: with the remapper on, the note has already sent bend 8192 and the
    // point at 0 is left out, while pass-through has sent no bend so far and sends 8192 there.
    const std::vector<Ramp> ramps {
        // Remapper on, one note from channel 1: 0, 0.5, 1 and 1.5 semitones (the first is what the note sent).
        { "voices follow the offsets",
          1,
          { { rising, false, { { 16, "ch2 bend 8277" }, { 32, "ch2 bend 8363" }, { 48, "ch2 bend 8448" } } } } },
        { "voices without offsets send nothing", 1, { { {}, false, {} } } },
        // Pass-through: the channel-1 bend from its first point on.
        { "pass-through follows the offsets on channel 1",
          0,
          { { rising,
              false,
              { { 0, "ch1 bend 8192" },
                { 16, "ch1 bend 8277" },
                { 32, "ch1 bend 8363" },
                { 48, "ch1 bend 8448" } } } } },
        { "pass-through sends nothing while suspended", 0, { { rising, true, {} } } },
        { "pass-through sends nothing without offsets", 0, { { {}, false, {} } } },
        // The offsets go: one block brings the wheel back to the player's bend, the next sends nothing.
        { "pass-through returns the bend once the offsets end",
          0,
          { { pitchOffset (1.0), false, { { 0, "ch1 bend 8363" } } },
            { {}, false, { { 0, "ch1 bend 8192" } } },
            { {}, false, {} } } },
    };

    for (const auto& r : ramps)
    {
        MpeInputRemapper remapper;
        remapper.on = r.on;
        juce::MidiBuffer out;

        // With the remapper on, the ramp moves held voices, so one has to sound first. It starts
        // without offsets and so at bend 8192. Pass-through ramps the channel-1 bend with no note
        // held.
        if (r.on != 0)
            remapper.process (on (1, 60), 0, 0.0, out, 0, {}, false);

        for (size_t b = 0; b < r.blocks.size(); ++b)
        {
            out.clear();
            remapper.rampBlock (out, 64, r.blocks[b].offsets, r.blocks[b].suspend);
            Sent sent;
            // describe() gives one line for each event in buffer order, so line i belongs to the
            // i-th event of the loop below.
            const auto lines = describe (out);
            size_t i = 0;

            for (const auto meta : out)
                sent.emplace_back (meta.samplePosition, lines[i++]);

            EXPECT_EQ (sent, r.blocks[b].expected) << r.name << ", block " << b;
        }
    }
}

TEST (MpeInputRemapper, ResetAndReleaseAllForgetEveryVoice)
{
    MpeInputRemapper remapper;
    juce::MidiBuffer out;
    remapper.process (on (1, 60), 0, 0.0, out, 0, {}, false);
    remapper.process (on (2, 62), 0, 0.0, out, 0, {}, false);
    // Leaves input channel 1 at timbre 10, a value that the note after the release must not start
    // from.
    remapper.process (juce::MidiMessage::controllerEvent (1, 74, 10), 0, 0.0, out, 0, {}, false);
    // Bits 2 and 3: the notes went to channels 2 and 3 in the order they came, whatever their
    // input channels were.
    EXPECT_EQ (remapper.heldChannelMask(), 0b1100u);

    out.clear();
    remapper.releaseAll (out, 5);
    EXPECT_EQ (describe (out), (Lines { "ch2 off 60 0", "ch3 off 62 0" }));
    EXPECT_FALSE (remapper.holdsVoices());
    EXPECT_EQ (remapper.heldChannelMask(), 0u);

    // A note after the reset starts from neutral expression on the first member channel.
    out.clear();
    // Leftover state would show in two ways: channel 4 would be next, as one not used so far, and
    // the voice would start with timbre 10 in place of 64.
    EXPECT_EQ (remapper.process (on (1, 64), 0, 0.0, out, 0, {}, false), 2);
    EXPECT_EQ (describe (out), voiceStart (2, 64));
}

/** Every event of a buffer as time and bytes. */
std::vector<std::pair<int, std::vector<juce::uint8>>> eventsOf (const juce::MidiBuffer& buffer)
{
    std::vector<std::pair<int, std::vector<juce::uint8>>> events;

    for (const auto meta : buffer)
        events.emplace_back (meta.samplePosition, std::vector<juce::uint8> (meta.data, meta.data + meta.numBytes));

    return events;
}

// The same calls run twice and have to leave the same bytes at the same samples. One run lets the
// remapper write straight into the shared buffer, the other collects its output apart and adds it
// event by event. JUCE's addEvent() puts an event behind those already at its sample, so the order
// among equal times is compared too.
TEST (MpeInputRemapper, OutputGoesBetweenOtherEventsAsAddEventPutsIt)
{
    TriggerModOffsets rising;
    rising.pitchEnd = 3.0;
    rising.pressureEnd = 30.0;

    // What the remapper sends, each call into a buffer of its own; then those events added one by one, in order,
    // to a buffer that other code fills between the calls.
    const auto run = [&] (bool batched)
    {
        MpeInputRemapper remapper;
        juce::MidiBuffer shared, own;
        const auto foreign = [&] (int channel, int sample)
        { shared.addEvent (juce::MidiMessage::controllerEvent (channel, 7, sample), sample); };
        const auto call = [&] (auto&& f)
        {
            if (batched)
            {
                f (shared);
                return;
            }

            own.clear();
            f (own);

            for (const auto meta : own)
                shared.addEvent (meta.data, meta.numBytes, meta.samplePosition);
        };

        foreign (16, 0);
        // Shares its sample with the second note and with a ramp point, which makes the ties that
        // the comparison is about.
        foreign (16, 16);
        foreign (16, 40);
        call ([&] (juce::MidiBuffer& out) { remapper.process (on (1, 60), 10, 0.15, out, 0, rising, false); });
        call ([&] (juce::MidiBuffer& out) { remapper.process (on (2, 64), 16, 0.25, out, 0, rising, false); });
        // Goes in ahead of events already written at 10 and 16 and moves them along, so a place in
        // the buffer remembered from an earlier call would be wrong now.
        foreign (16, 5);
        call ([&] (juce::MidiBuffer& out) { remapper.process (bend (1, 10000), 30, 0.5, out, 0, rising, false); });
        call ([&] (juce::MidiBuffer& out)
              { remapper.process (juce::MidiMessage::controllerEvent (3, 1, 9), 30, 0.5, out, 0, rising, false); });
        // The ramp's points go back to the start of the block, before the events already sent at
        // sample 30, so its output has to be slotted in among them.
        call ([&] (juce::MidiBuffer& out) { remapper.rampBlock (out, 64, rising, false); });
        foreign (16, 63);
        call ([&] (juce::MidiBuffer& out) { remapper.process (off (1, 60), 63, 1.0, out, 0, rising, false); });
        call ([&] (juce::MidiBuffer& out) { remapper.releaseAll (out, 63); });
        return eventsOf (shared);
    };

    const auto expected = run (false);
    // Two runs that both sent next to nothing would agree as well; this rules that out.
    EXPECT_GT (expected.size(), 20u);
    EXPECT_EQ (run (true), expected);
}

TEST (MpeInputRemapper, SixteenVoicesAndThirtyTwoMessagesAllocateNothing)
{
    MpeInputRemapper remapper;
    // Makes channels 1 to 16 all members, channel 1 included, so sixteen notes can be held without
    // stealing.
    remapper.firstMemberChannel = 1;
    remapper.memberChannelCount = 16;
    juce::MidiBuffer out;
    out.ensureSize (16 * 1024);
    TriggerModOffsets offsets;
    offsets.pitchEnd = 1.0;
    offsets.pressureEnd = 20.0;

    // The notes come from input channels 1 and 2 in turn, eight from each, so a single bend on
    // channel 1 reaches eight voices.
    for (int i = 0; i < 16; ++i)
        remapper.process (on (1 + i % 2, 40 + i), 0, 0.0, out, 0, {}, false);

    // Empties the buffer but keeps the storage reserved above, so the counted calls have room to
    // write.
    out.clear();

    {
        testsupport::ScopedAllocationCounter counter (testsupport::ScopedAllocationCounter::Calls::newAndMalloc);

        for (int i = 0; i < 32; ++i)
        {
            // JUCE keeps messages this short inside the object, so building them here adds nothing
            // to the count.
            const auto m = i % 4 == 0   ? bend (1 + i % 2, 8192 + i * 100)
                           : i % 4 == 1 ? juce::MidiMessage::channelPressureChange (1, i)
                           : i % 4 == 2 ? juce::MidiMessage::controllerEvent (2, 74, i)
                                        : polyPressure (1, 40 + i % 16, i);
            // The samples run from 0 to 62 in a block of 64, and i / 32.0 is the same position as
            // a fraction of it.
            remapper.process (m, i * 2, i / 32.0, out, 0, offsets, false);
        }

        remapper.rampBlock (out, 64, offsets, false);
        EXPECT_EQ (counter.count(), 0u);
        EXPECT_EQ (counter.lockCount(), 0u);
    }

    // Bits 1 to 16 are set: all sixteen voices are still held after the expression messages.
    EXPECT_EQ (remapper.heldChannelMask(), 0x1fffeu);
    EXPECT_FALSE (out.isEmpty());
}
} // namespace
} // namespace mpeinputremappertest
