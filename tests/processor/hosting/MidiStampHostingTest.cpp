#include <gtest/gtest.h>

#include "processor/hosting/ArdourExportSession.h"
#include "processor/hosting/Lv2StandInHost.h"
#include "support/HostedPluginFixture.h"

#include "support/NoteEngineTestSupport.h"

#include "model/notes/text/NotesXml.h"
#include "model/notes/types/NoteData.h"

#include <functional>
#include <string>
#include <vector>

using namespace velmora::engine;

using testsupport::PluginFormatKind;
using namespace enginetest;

namespace
{
constexpr double firstSampleRate = 48000.0;

/** The pattern: every kind of note the engine plays, spread over the default loop of 16 beats (and past it), with
    starts and ends on and near block edges of every block size the test uses.
*/
std::vector<NoteData> busyPattern()
{
    std::vector<NoteData> notes;
    int id = 1;

    const auto add = [&] (int pitch, double start, double length) -> NoteData&
    {
        notes.push_back (makeNote (id++, pitch, start, length));
        return notes.back();
    };

    for (int i = 0; i < 32; ++i)
    {
        const double start = i * 0.5 + (i % 3) * 0.0013;
        auto& note = add (48 + (i * 7) % 24, start, 0.25 + (i % 5) * 0.2);

        if (i % 2 == 0)
            note.pitchPoints = { CurvePoint (0.0, -2.0), CurvePoint (1.0, 3.0) };

        if (i % 3 == 0)
        {
            note.pressureEdited = true;
            note.pressurePoints = { CurvePoint (0.0, 0.9), CurvePoint (1.0, 0.2) };
        }

        if (i % 4 == 1)
        {
            note.slideEdited = true;
            note.slidePoints = { CurvePoint (0.0, 0.1), CurvePoint (1.0, 0.8) };
        }

        if (i % 5 == 2)
        {
            note.panEdited = true;
            note.panPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };
        }
    }

    // Ends on the edges of blocks of 64, 441 and 4096 samples at 48 kHz and 120 BPM (24000 samples a beat),
    // a restruck key, a chord, a very short note and notes across the loop end.
    for (const int edge : { 64 * 441, 4096 * 7, 441 * 100, 64 * 1000 })
        add (72, 0.25, edge / 24000.0 - 0.25);

    add (60, 3.0, 1.0);
    add (60, 3.5, 1.0);

    for (int pitch : { 64, 67, 71, 74 })
        add (pitch, 8.0, 2.0);

    add (80, 9.0, 1.0e-5);
    add (55, 15.5, 1.0);
    add (57, 15.999, 2.0);
    return notes;
}

/** What the host does around its blocks: the transport, jumps of the play head, a new sample rate, and a loop whose
    end splits a block in two calls, the second starting again at the loop start (as DAWs do at a loop end).
*/
struct HostScript
{
    std::function<bool (int block)> playing; ///< null: playing throughout
    std::function<bool (int block)> seekBack; ///< the play head jumps back to beat 2 before this block
    int newRateAtBlock = -1; ///< before this block the host prepares again at 44.1 kHz
    std::function<int (int block)> loopEndInBlock; ///< samples of the block before the loop end, or 0
};

struct StampCase
{
    const char* name;
    std::vector<std::pair<juce::String, int>> rootAttributes;
    HostScript script;
};

std::vector<StampCase> stampCases()
{
    const auto stopAndSeek = HostScript { [] (int block) { return block % 97 < 90; },
                                          [] (int block) { return block % 151 == 150; }, -1, nullptr };
    const auto newRate = HostScript { nullptr, [] (int block) { return block % 211 == 210; }, 60, nullptr };

    // The loop ends one sample before the end of a block, or one sample into it: one call of a single sample.
    const auto splitByLoop = HostScript { nullptr, nullptr, -1, [] (int block) {
                                             return block % 100 == 99 ? -1 : (block % 100 == 49 ? 1 : 0);
                                         } };

    return {
        { "MPE, playing through the loop end", { { "midiOutputMode", 0 } }, {} },
        { "MPE, stops, restarts and jumps back", { { "midiOutputMode", 0 } }, stopAndSeek },
        { "MPE with a play offset, a new sample rate", { { "midiOutputMode", 0 }, { "playOffsetMs", 37 } }, newRate },
        { "MPE, a host loop splits blocks", { { "midiOutputMode", 0 } }, splitByLoop },
        { "MonoBend, playing through the loop end", { { "midiOutputMode", 1 } }, {} },
        { "MonoBend, stops, restarts and jumps back", { { "midiOutputMode", 1 } }, stopAndSeek },
        { "MonoBend with poly aftertouch, a play offset, a new sample rate",
          { { "midiOutputMode", 1 }, { "pwPressureMode", 1 }, { "playOffsetMs", -23 } },
          newRate },
        { "MonoBend, a host loop splits blocks", { { "midiOutputMode", 1 }, { "pwPressureMode", 0 } }, splitByLoop },
    };
}

void loadPattern (juce::AudioPluginInstance& instance, const StampCase& c)
{
    ASSERT_FALSE (testsupport::loadNotesThroughState (instance, PluginFormatKind::vst3, c.rootAttributes, busyPattern())
                      .isEmpty());
}

/** Runs one call of the host and adds a line for every event stamped outside the call's samples or before the event
    ahead of it.
*/
void runCall (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer, int numSamples, int block,
              std::vector<std::string>& misplaced, int& numEvents)
{
    juce::AudioBuffer<float> call (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples);
    call.clear();
    juce::MidiBuffer midi;
    instance.processBlock (call, midi);

    int previous = 0;

    for (const auto metadata : midi)
    {
        ++numEvents;
        const auto at = metadata.samplePosition;

        if (at < 0 || at >= numSamples || at < previous)
            misplaced.push_back ("block " + std::to_string (block) + " of " + std::to_string (numSamples) + " samples, "
                                 + eventText (at, metadata.data, metadata.numBytes));

        previous = at;
    }
}

/** Plays about 20 beats (past the pattern's loop end at 16) and returns the misplaced events; counts all events.
    Offline, the host renders faster than real time (the VST3 process mode kOffline, as in an export).
*/
std::vector<std::string> misplacedEvents (juce::AudioPluginInstance& instance, const HostScript& script, int blockSize,
                                          bool offline, int& numEvents)
{
    testsupport::MovingPlayHead playHead;
    playHead.sampleRate = firstSampleRate;
    instance.setPlayHead (&playHead);
    instance.setNonRealtime (offline);
    instance.prepareToPlay (firstSampleRate, blockSize);

    const auto beatTwo = [&playHead] { return (juce::int64) (2.0 * 60.0 / playHead.bpm * playHead.sampleRate); };
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumOutputChannels()), blockSize);
    std::vector<std::string> misplaced;
    const int numBlocks = (int) (20.0 * 24000.0 / blockSize) + 1;

    for (int block = 0; block < numBlocks; ++block)
    {
        if (block == script.newRateAtBlock)
        {
            instance.releaseResources();
            playHead.sampleRate = 44100.0;
            playHead.samplePosition = (juce::int64) std::llround ((double) playHead.samplePosition * 44100.0 / 48000.0);
            instance.prepareToPlay (44100.0, blockSize);
        }

        if (script.seekBack != nullptr && script.seekBack (block))
            playHead.samplePosition = beatTwo();

        playHead.playing = script.playing == nullptr || script.playing (block);
        const auto loopEnd = script.loopEndInBlock != nullptr ? script.loopEndInBlock (block) : 0;

        if (loopEnd == 0 || ! playHead.playing)
        {
            runCall (instance, buffer, blockSize, block, misplaced, numEvents);

            if (playHead.playing)
                playHead.advance (blockSize);

            continue;
        }

        // The part up to the loop end, then the rest of the block from the loop start (beat 2).
        const auto first = loopEnd > 0 ? loopEnd : blockSize + loopEnd;
        runCall (instance, buffer, first, block, misplaced, numEvents);
        playHead.samplePosition = beatTwo();
        runCall (instance, buffer, blockSize - first, block, misplaced, numEvents);
        playHead.advance (blockSize - first);
    }

    instance.releaseResources();
    instance.setPlayHead (nullptr);
    return misplaced;
}
} // namespace

//==============================================================================
TEST (MidiStampHosting, EveryOutputEventLiesInsideItsBlockInOrderVst3)
{
    for (const auto& c : stampCases())
    {
        for (const auto [blockSize, offline] :
             { std::pair { 64, false }, std::pair { 441, false }, std::pair { 4096, false }, std::pair { 441, true },
               std::pair { 4096, true } })
        {
            SCOPED_TRACE (std::string (c.name) + ", blocks of " + std::to_string (blockSize)
                          + (offline ? ", offline" : ", real time"));

            juce::String error;
            auto instance = testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", firstSampleRate,
                                                          blockSize, error);
            ASSERT_NE (instance, nullptr) << error;
            loadPattern (*instance, c);

            int numEvents = 0;
            const auto misplaced = misplacedEvents (*instance, c.script, blockSize, offline, numEvents);

            EXPECT_GT (numEvents, 200);
            EXPECT_TRUE (misplaced.empty()) << misplaced.size() << " misplaced, the first: " << misplaced.front();
        }
    }
}

//==============================================================================
// JUCE's hosts sort what a plug-in sends when they read it (MidiBuffer::addEvent), so the test above would not see
// a block whose events the plug-in wrote out of order (the VST3's order is read by Ardour below). The LV2 stand-in host reads the plug-in's atom sequence as
// it was written, as Ardour does, in real time and while free-wheeling (an export), with MIDI coming in as well.
namespace
{
struct FreeWheelCase
{
    const char* name;
    std::vector<std::pair<juce::String, int>> rootAttributes;
    bool freeWheeling;
    int blockSize; ///< the most a block holds
    bool changingLengths = false; ///< blocks of the lengths blockLengthFor gives, up to blockSize
};

/** Block lengths a host may run one after another while free-wheeling: one sample, the most, and lengths between. */
int blockLengthFor (const FreeWheelCase& c, int block)
{
    if (! c.changingLengths)
        return c.blockSize;

    static constexpr int lengths[] = { 1, 1024, 37, 512, 1023, 2, 700, 64, 1024, 333 };
    return juce::jmin (c.blockSize, lengths[block % (int) std::size (lengths)]);
}

/** The host's own notes: a chord at odd samples of every other block, and its note-offs a block and a half on. */
std::vector<testsupport::Lv2MidiEvent> hostNotesFor (int block, int blockSize)
{
    std::vector<testsupport::Lv2MidiEvent> events;

    if (block % 2 == 0)
        for (const auto [pitch, at] : { std::pair { 40, 3 }, std::pair { 44, 3 }, std::pair { 47, blockSize / 2 + 1 } })
            events.push_back ({ juce::jmin (at, blockSize - 1), { 0x90, (std::uint8_t) pitch, 90 } });
    else
        for (const auto [pitch, at] :
             { std::pair { 40, blockSize / 2 }, std::pair { 44, blockSize / 2 }, std::pair { 47, blockSize - 1 } })
            events.push_back ({ at, { 0x80, (std::uint8_t) pitch, 0 } });

    return events;
}
} // namespace

TEST (MidiStampHosting, EveryOutputEventOfTheLv2ComesInOrderInRealTimeAndFreeWheeling)
{
    const std::vector<FreeWheelCase> cases {
        { "MPE, real time", { { "midiOutputMode", 0 } }, false, 128 },
        { "MPE, free-wheeling", { { "midiOutputMode", 0 } }, true, 1024 },
        { "MonoBend with a play offset, free-wheeling",
          { { "midiOutputMode", 1 }, { "playOffsetMs", 37 } },
          true,
          128 },
        { "MonoBend with poly aftertouch, free-wheeling",
          { { "midiOutputMode", 1 }, { "pwPressureMode", 1 }, { "playOffsetMs", -23 } },
          true,
          441 },
        { "MPE with a play offset, free-wheeling in blocks of changing lengths",
          { { "midiOutputMode", 0 }, { "playOffsetMs", 37 } },
          true,
          1024,
          true },
        { "MonoBend, free-wheeling in blocks of changing lengths", { { "midiOutputMode", 1 } }, true, 1024, true },
    };

    for (const auto& c : cases)
    {
        const auto blockSize = c.blockSize;
        SCOPED_TRACE (std::string (c.name) + ", blocks of " + std::to_string (blockSize));

        juce::String error;
        auto loader = testsupport::loadBuiltPlugin (PluginFormatKind::lv2, "Velmora", "Velmora", firstSampleRate,
                                                    blockSize, error);
        ASSERT_NE (loader, nullptr) << error;
        const auto state = testsupport::lv2PluginStateText (
            testsupport::loadNotesThroughState (*loader, PluginFormatKind::lv2, c.rootAttributes, busyPattern()));
        ASSERT_TRUE (state.has_value());

        testsupport::Lv2StandInHost host (testsupport::builtLv2Bundle ("Velmora", "Velmora"), firstSampleRate,
                                          blockSize);
        ASSERT_TRUE (host.getError().isEmpty()) << host.getError();
        ASSERT_TRUE (host.restoreState (*state));
        host.setFreeWheeling (c.freeWheeling);

        std::vector<std::string> misplaced;
        int numEvents = 0;

        for (int block = 0, played = 0; played <= 20 * 24000; ++block)
        {
            const auto length = blockLengthFor (c, block);

            std::optional<testsupport::Lv2Position> position;

            if (block == 0)
            {
                position.emplace();
                position->frame = 0;
                position->bar = 0;
                position->barBeat = 0.0f;
                position->beatUnit = 4;
                position->beatsPerBar = 4.0f;
                position->beatsPerMinute = 120.0f;
            }

            int previous = 0;

            for (const auto& event : host.run (position, hostNotesFor (block, length), length))
            {
                ++numEvents;
                const auto at = event.samplePosition;

                if (at < 0 || at >= length || at < previous)
                    misplaced.push_back ("block " + std::to_string (block) + " of " + std::to_string (length)
                                         + " samples, " + eventText (at, event.bytes.data(), (int) event.bytes.size()));

                previous = at;
            }

            played += length;
        }

        EXPECT_GT (numEvents, 200);
        EXPECT_TRUE (misplaced.empty()) << misplaced.size() << " misplaced, the first: " << misplaced.front();
    }
}

//==============================================================================
// Ardour reads what a plug-in sends as it was written and sorts nothing, in real time and in a free-wheeling export.
// The order log, a Lua plug-in of Ardour's right after Velmora on the track, counts in every cycle each event stamped
// before the one ahead of it or outside the cycle; an export runs both formats non-realtime (free-wheeling, kOffline).
// (What Ardour 7.3 prints in an export, "DummyMidiBuffer: it's too late for this event" about once for each cycle that
// has MIDI, is the host's own: its track's output port takes the cycle's first event again after the cycle's last. A
// Lua source that writes its events in order gets the same lines, in an export only, never while the transport rolls
// in real time. The log reads the track's MIDI before that port.)
TEST (MidiStampHosting, EveryOutputEventReachesArdourInOrderInAFreeWheelingExport)
{
    if (! testsupport::ArdourExportSession::isAvailable())
        GTEST_SKIP() << "no Ardour session tool (ardour7-lua) for these plug-ins";

    constexpr int seconds = 12;
    const std::vector<std::pair<juce::String, int>> rootAttributes { { "midiOutputMode", 0 } };
    testsupport::ArdourExportSession ardour;
    ASSERT_TRUE (ardour.getError().isEmpty()) << ardour.getError();

    // The log sees MIDI a source writes out of order.
    const auto control = ardour.exportUnorderedControl (seconds);
    ASSERT_TRUE (control.ran) << control.output;
    EXPECT_GT (control.unordered, 500) << control.output;

    const auto check = [] (const char* format, const testsupport::ArdourMidiLog& log)
    {
        SCOPED_TRACE (format);
        ASSERT_TRUE (log.ran) << log.output;
        EXPECT_GT (log.events, 5000);
        EXPECT_EQ (log.unordered, 0) << log.misplaced.joinIntoString ("\n");
        EXPECT_EQ (log.outside, 0) << log.misplaced.joinIntoString ("\n");
        EXPECT_EQ (log.longestCycle, 1024);
        EXPECT_EQ (log.shortestCycle, 1024);
    };

    {
        juce::String error;
        auto loader =
            testsupport::loadBuiltPlugin (PluginFormatKind::lv2, "Velmora", "Velmora", firstSampleRate, 1024, error);
        ASSERT_NE (loader, nullptr) << error;
        const auto state = testsupport::lv2PluginStateText (
            testsupport::loadNotesThroughState (*loader, PluginFormatKind::lv2, rootAttributes, busyPattern()));
        ASSERT_TRUE (state.has_value());
        const auto uris = testsupport::lv2PluginUris (testsupport::builtLv2Bundle ("Velmora", "Velmora"));
        ASSERT_FALSE (uris.isEmpty());
        check ("LV2", ardour.exportLv2 (uris[0], *state, seconds));
    }

    {
        juce::String error;
        auto loader =
            testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", firstSampleRate, 1024, error);
        ASSERT_NE (loader, nullptr) << error;
        const auto component = testsupport::vst3ComponentState (
            testsupport::loadNotesThroughState (*loader, PluginFormatKind::vst3, rootAttributes, busyPattern()));
        ASSERT_FALSE (component.isEmpty());
        check ("VST3", ardour.exportVst3 (component, seconds));
    }
}

// A pressure curve reaches Ardour's track from the VST3 as from the LV2. Ardour 7's VST3 host turns the legacy MIDI
// CC event of channel pressure that JUCE's wrapper sends into a three-byte message its MIDI buffer refuses; the
// wrapper sends Ardour the message's own bytes instead (cmake/patches/vst3-wrapper-channel-pressure-for-ardour.patch).
TEST (MidiStampHosting, ChannelPressureReachesArdourFromTheVst3AsFromTheLv2)
{
    if (! testsupport::ArdourExportSession::isAvailable())
        GTEST_SKIP() << "no Ardour session tool (ardour7-lua) for these plug-ins";

    constexpr int seconds = 6;
    const std::vector<std::pair<juce::String, int>> rootAttributes { { "midiOutputMode", 0 } };
    std::vector<NoteData> notes;

    for (int i = 0; i < 4; ++i)
    {
        auto note = makeNote (i + 1, 60 + i * 3, i * 2.0, 1.5);
        note.pressureEdited = true;
        note.pressurePoints = { CurvePoint (0.0, 0.1), CurvePoint (0.5, 1.0), CurvePoint (1.0, 0.3) };
        notes.push_back (note);
    }

    testsupport::ArdourExportSession ardour;
    ASSERT_TRUE (ardour.getError().isEmpty()) << ardour.getError();

    juce::String error;
    auto lv2 = testsupport::loadBuiltPlugin (PluginFormatKind::lv2, "Velmora", "Velmora", firstSampleRate, 1024, error);
    ASSERT_NE (lv2, nullptr) << error;
    const auto state = testsupport::lv2PluginStateText (
        testsupport::loadNotesThroughState (*lv2, PluginFormatKind::lv2, rootAttributes, notes));
    ASSERT_TRUE (state.has_value());
    const auto uris = testsupport::lv2PluginUris (testsupport::builtLv2Bundle ("Velmora", "Velmora"));
    ASSERT_FALSE (uris.isEmpty());
    const auto fromLv2 = ardour.exportLv2 (uris[0], *state, seconds);
    ASSERT_TRUE (fromLv2.ran) << fromLv2.output;

    auto vst3 =
        testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", firstSampleRate, 1024, error);
    ASSERT_NE (vst3, nullptr) << error;
    const auto component = testsupport::vst3ComponentState (
        testsupport::loadNotesThroughState (*vst3, PluginFormatKind::vst3, rootAttributes, notes));
    ASSERT_FALSE (component.isEmpty());
    const auto fromVst3 = ardour.exportVst3 (component, seconds);
    ASSERT_TRUE (fromVst3.ran) << fromVst3.output;

    // Both play the four notes and their curves, each as many messages (the two wrappers' streams may differ by a
    // message or two where a curve starts or ends; before the VST3 sent Ardour its pressure as MIDI bytes, Ardour
    // took none of its messages)
    EXPECT_EQ (fromLv2.noteOns, 4);
    EXPECT_EQ (fromVst3.noteOns, 4);
    EXPECT_GT (fromLv2.channelPressures, 4 * 30) << fromLv2.output;
    EXPECT_NEAR (fromVst3.channelPressures, fromLv2.channelPressures, fromLv2.channelPressures / 100)
        << fromVst3.output;
}
