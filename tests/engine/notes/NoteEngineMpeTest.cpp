/*
 * Checks the multi-channel output, where sounding notes get member channels from 2 to 15 of their
 * own for bend, pressure, slide and pan. Its core is a table of cases: one test plays the renders
 * of each case in order on a fresh engine, compares the streams and passes them through a MIDI
 * file. Small builders put the expected streams together. The other tests cover what lies outside
 * the table, such as loop offsets, voice counts, solo, routes, bend rounding, reset and the limits
 * of the played-note table.
 */
#include "support/NoteEngineTestSupport.h"

#include "support/MidiDump.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velmora::engine;

using namespace enginetest;

namespace
{
/** One render of a case: the window, and the stream it must produce (unless check is false). */
struct Step
{
    // The window is in beats, with its start included and its end not: a note at 0.5 belongs to
    // the render from 0.5 to 1.0, not to the one before it.
    double start = 0.0;
    double end = 0.0;
    int samples = 512;
    bool playing = true;
    Stream expected;
    // False for a render that just brings the engine into the needed state. It is still played and
    // written to the MIDI file, so the times of later renders stay right.
    bool check = true;
    std::function<void (std::vector<NoteData>&, NoteEngine&)> before; ///< edits applied before this render
};

// The steps share one engine and one list of notes, so their order is part of the case: voices,
// channel turns and configuration carry over from step to step.
struct StreamCase
{
    const char* name;
    std::vector<NoteData> notes;
    // Runs once, after prepare and before the first step; nullptr skips it.
    std::function<void (NoteEngine&, NoteEngine::BlockSettings&)> configure;
    std::vector<Step> steps;
};

/** Expression at note start of a plain note on a member channel, then its note-on. */
Stream plainNoteOn (int channel, int pitch, int exprSample, int onSample, int velocity = 100)
{
    // The low four bits of a status byte count channels from 0, so channel 2 gives 0xE1, 0xD1,
    // 0xB1 and 0x91. The values are those of a note with no edited lanes: centred bend, pressure
    // 127, slide 64, pan 63. Callers pass an exprSample one below onSample, so the channel holds
    // these values when the note starts.
    const int n = channel - 1;
    return Stream()
        .at (exprSample, { 0xE0 + n, 0x00, 0x40 })
        .at (exprSample, { 0xD0 + n, 127 })
        .at (exprSample, { 0xB0 + n, 74, 64 })
        .at (exprSample, { 0xB0 + n, 10, 63 })
        .at (onSample, { 0x90 + n, pitch, velocity });
}

// Also stands for the refresh, in which the engine repeats a bend that has not changed. For a
// note-on at sample 1 of a 512-sample render it falls at 128.
Stream bendAt (int channel, int sample, int value)
{
    const auto [lsb, msb] = bendBytes (value);
    return Stream().at (sample, { 0xE0 + channel - 1, lsb, msb });
}

NoteData risingNote()
{
    // With a range of 48 semitones, 2 semitones make 341.33 bend steps over the note's one beat.
    // Beat 0.0625 is thus 8192 + 21.33, sent as 8213.
    auto note = makeNote (1, 60, 0.0, 1.0);
    note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 2.0) };
    return note;
}

// One note more than the 14 member channels can hold, all from beat 0; the last has pitch 74.
std::vector<NoteData> fifteenNotes()
{
    std::vector<NoteData> notes;

    for (int i = 0; i < 15; ++i)
        notes.push_back (makeNote (i + 1, 60 + i, 0.0, 4.0));

    return notes;
}

// Pitches 60 to 73 take channels 2 to 15 in list order. Pitch 74 is absent because no channel is
// left for it.
Stream fourteenChased()
{
    Stream s = Stream::mpeStart (48);

    for (int k = 0; k < 14; ++k)
        s.append (plainNoteOn (k + 2, 60 + k, 0, 1));

    for (int k = 0; k < 14; ++k)
        s.append (bendAt (k + 2, 128, 8192));

    return s;
}

// In these streams the note-off velocity tells how a note ended: 64 when it ran to its end, 0 when
// a stop, a deletion, a steal, a jump, a re-initialisation or a later note on its channel cut it.
std::vector<StreamCase> mpeCases()
{
    std::vector<StreamCase> cases;

    // The note's end at beat 1.0 lies on the border of two renders, so its note-off comes at
    // sample 0 of the third render and not at the last sample of the second.
    cases.push_back ({ "start sends configuration then chases the sounding note",
                       { makeNote (1, 60, 0.0, 1.0) },
                       nullptr,
                       { { 0.0, 0.5, 512, true,
                           Stream::mpeStart (48).append (plainNoteOn (2, 60, 0, 1)).append (bendAt (2, 128, 8192)) },
                         { 0.5, 1.0, 512, true, Stream() },
                         { 1.0, 1.5, 512, true, Stream().at (0, { 0x81, 60, 64 }) } } });

    // The first render shows that the configuration goes out when playing starts, even if no note
    // sounds yet.
    cases.push_back ({ "note starting at a window start: expression at 0, note-on at 1",
                       { makeNote (1, 60, 0.5, 1.0) },
                       nullptr,
                       { { 0.0, 0.5, 512, true, Stream::mpeStart (48) },
                         { 0.5, 1.0, 512, true, plainNoteOn (2, 60, 0, 1).append (bendAt (2, 128, 8192)) } } });

    {
        // A 64-sample render has update points at 0 and 32, so the bend moves twice in each. Beat
        // 0.125 gives 8192 + 42.67, sent as 8235, and beat 0.1875 gives 8192 + 64 = 8256.
        StreamCase c { "rising pitch curve across 64-sample blocks", { risingNote() }, nullptr, {} };
        c.steps.push_back ({ 0.0, 0.125, 64, true,
                             Stream::mpeStart (48).append (plainNoteOn (2, 60, 0, 1)).append (bendAt (2, 32, 8213)) });
        c.steps.push_back ({ 0.125, 0.25, 64, true, bendAt (2, 0, 8235).append (bendAt (2, 32, 8256)) });
        c.steps.push_back ({ 0.25, 0.375, 64, true, bendAt (2, 0, 8277).append (bendAt (2, 32, 8299)) });

        // These four renders carry the note on to beat 0.875; leaving them out would make a jump,
        // which restrikes the note.
        for (int b = 3; b < 7; ++b)
            c.steps.push_back ({ b * 0.125, (b + 1) * 0.125, 64, true, Stream(), false });

        c.steps.push_back ({ 0.875, 1.0, 64, true, bendAt (2, 0, 8491).append (bendAt (2, 32, 8512)) });
        c.steps.push_back ({ 1.0, 1.125, 64, true, Stream().at (0, { 0x81, 60, 64 }) });
        cases.push_back (c);
    }

    // Beat 1.5 is sample 500 of the second render, so the note-off goes out at 499. The refresh
    // depends on the render's length: 1000 samples give update points 62 apart, and the first one
    // at or after 128 is 186, since 124 falls short.
    cases.push_back ({ "note ending inside the window: note-off one sample early, slot freed next render",
                       { makeNote (1, 60, 0.0, 1.5) },
                       nullptr,
                       { { 0.0, 1.0, 1000, true,
                           Stream::mpeStart (48).append (plainNoteOn (2, 60, 0, 1)).append (bendAt (2, 186, 8192)) },
                         { 1.0, 2.0, 1000, true, Stream().at (499, { 0x81, 60, 64 }) },
                         { 2.0, 3.0, 1000, true, Stream() } } });

    // The second stopped render is empty because the voice is already gone. After the restart the
    // note is on channel 3, as the turn of the channels goes on across a stop. Of the opening
    // messages, the fourteen ranges are the ones repeated.
    cases.push_back ({ "transport stop releases at sample 0; the ranges go out again at the next start",
                       { makeNote (1, 60, 0.0, 4.0) },
                       nullptr,
                       { { 0.0, 0.5, 512, true,
                           Stream::mpeStart (48).append (plainNoteOn (2, 60, 0, 1)).append (bendAt (2, 128, 8192)) },
                         { 0.5, 1.0, 512, false, Stream().at (0, { 0x81, 60, 0 }) },
                         { 0.5, 1.0, 512, false, Stream() },
                         { 0.0, 0.5, 512, true,
                           []
                           {
                               // A lambda called on the spot, since the loop over the channels
                               // cannot stand inside the braces of the list.
                               Stream s;
                               for (int ch = 2; ch <= 15; ++ch)
                                   s.bendRange (ch, 48);
                               return s.append (plainNoteOn (3, 60, 0, 1)).append (bendAt (3, 128, 8192));
                           }() } } });

    cases.push_back ({ "config policy 2 sends only the centred master bend",
                       { makeNote (1, 60, 0.0, 4.0) },
                       [] (NoteEngine& e, NoteEngine::BlockSettings&) { e.setConfigPolicy (2); },
                       { { 0.0, 0.5, 512, true,
                           Stream()
                               .at (0, { 0xE0, 0, 0x40 })
                               .append (plainNoteOn (2, 60, 0, 1))
                               .append (bendAt (2, 128, 8192)) } } });

    {
        // The stop and restart in the second and third steps bring no ranges; the note just moves
        // on to channel 3.
        StreamCase c { "config policy 1: ranges again only after a re-initialisation request",
                       { makeNote (1, 60, 0.0, 4.0) },
                       [] (NoteEngine& e, NoteEngine::BlockSettings&) { e.setConfigPolicy (1); },
                       {} };
        c.steps.push_back ({ 0.0, 0.5, 512, true, Stream(), false });
        c.steps.push_back ({ 0.5, 1.0, 512, false, Stream().at (0, { 0x81, 60, 0 }) });
        c.steps.push_back ({ 0.0, 0.5, 512, true, plainNoteOn (3, 60, 0, 1).append (bendAt (3, 128, 8192)) });
        Step reinit { 0.5, 1.0, 512, true, Stream() };

        // This window follows straight on from the last, so the request alone forces the cut. The
        // ranges come first, then the voice on channel 3 is released and the note is struck again
        // on channel 4.
        for (int ch = 2; ch <= 15; ++ch)
            reinit.expected.bendRange (ch, 48);

        reinit.expected.at (0, { 0x82, 60, 0 }).append (plainNoteOn (4, 60, 0, 1)).append (bendAt (4, 128, 8192));
        reinit.before = [] (std::vector<NoteData>&, NoteEngine& e) { e.requestReinit(); };
        c.steps.push_back (reinit);
        cases.push_back (c);
    }

    {
        StreamCase c { "a deleted sounding note is cut at sample 0 with velocity 0",
                       { makeNote (1, 60, 0.0, 4.0) },
                       nullptr,
                       {} };
        c.steps.push_back ({ 0.0, 0.5, 512, true, Stream(), false });
        Step cut { 0.5, 1.0, 512, true, Stream().at (0, { 0x81, 60, 0 }) };
        // Emptying the list is all that happens here. The engine is not told of the deletion; it
        // ends the voice when its note is no longer in the list it is given.
        cut.before = [] (std::vector<NoteData>& notes, NoteEngine&) { notes.clear(); };
        c.steps.push_back (cut);
        cases.push_back (c);
    }

    {
        // 15 notes at once: 14 get channels, the 15th is dropped (nothing started before this render can
        // be stolen). Then two new notes steal the two oldest channels.
        StreamCase c { "more notes than member channels: drop, then steal the oldest", fifteenNotes(), nullptr, {} };
        c.steps.push_back ({ 0.0, 0.5, 512, true, fourteenChased() });
        // Note 16 takes channel 2 at the window start. Note 17 starts at beat 0.75, sample 256,
        // and takes channel 3, with the cut and the new expression at 255. The note-off has to
        // precede the expression, which would otherwise bend the old note while it sounds. Pitch
        // 74, dropped in the first render, is not started later, although it lasts to beat 4.
        Step steal { 0.5, 1.0, 512, true,
                     Stream()
                         .at (0, { 0x81, 60, 0 })
                         .append (plainNoteOn (2, 80, 0, 1))
                         .append (bendAt (2, 128, 8192))
                         .at (255, { 0x82, 61, 0 })
                         .append (plainNoteOn (3, 81, 255, 256))
                         .append (bendAt (3, 384, 8192)) };
        steal.before = [] (std::vector<NoteData>& notes, NoteEngine&)
        {
            notes.push_back (makeNote (16, 80, 0.5, 2.0));
            notes.push_back (makeNote (17, 81, 0.75, 2.0));
        };
        c.steps.push_back (steal);
        cases.push_back (c);
    }

    {
        // The second note starts while the first still has 1.5 beats to run, so both want channel
        // 5 and the later one wins.
        auto a = makeNote (1, 60, 0.0, 2.0);
        auto b = makeNote (2, 62, 0.5, 2.0);
        a.channel = b.channel = 5;
        cases.push_back (
            { "note channels: a later note on the same channel cuts the first",
              { a, b },
              [] (NoteEngine&, NoteEngine::BlockSettings& s) { s.useNoteChannels = true; },
              { { 0.0, 0.5, 512, true,
                  Stream::mpeStart (48).append (plainNoteOn (5, 60, 0, 1)).append (bendAt (5, 128, 8192)) },
                { 0.5, 1.0, 512, true,
                  Stream()
                      .at (0, { 0x84, 60, 0 })
                      .append (plainNoteOn (5, 62, 0, 1))
                      .append (bendAt (5, 128, 8192)) } } });
    }

    {
        // With equal starts neither note cuts the other: the first keeps channel 5 and the second
        // moves on to 6.
        auto a = makeNote (1, 60, 0.0, 2.0);
        auto b = makeNote (2, 64, 0.0, 2.0);
        a.channel = b.channel = 5;
        cases.push_back ({ "note channels: the same start goes round-robin past the reserved channels",
                           { a, b },
                           [] (NoteEngine&, NoteEngine::BlockSettings& s) { s.useNoteChannels = true; },
                           { { 0.0, 0.5, 512, true,
                               Stream::mpeStart (48)
                                   .append (plainNoteOn (5, 60, 0, 1))
                                   .append (plainNoteOn (6, 64, 0, 1))
                                   .append (bendAt (5, 128, 8192))
                                   .append (bendAt (6, 128, 8192)) } } });
    }

    // Channels of their own keep the two apart, so that each can be released by its own note-off
    // although the pitch is the same.
    cases.push_back ({ "two notes on one pitch in one render get two channels",
                       { makeNote (1, 60, 0.5, 1.0), makeNote (2, 60, 0.5, 1.0) },
                       nullptr,
                       { { 0.0, 0.5, 512, true, Stream(), false },
                         { 0.5, 1.0, 512, true,
                           plainNoteOn (2, 60, 0, 1)
                               .append (plainNoteOn (3, 60, 0, 1))
                               .append (bendAt (2, 128, 8192))
                               .append (bendAt (3, 128, 8192)) } } });

    // Beat 2.0 does not follow on from 0.5, but the note lasts to beat 4 and sounds at both
    // places. With the flag set, not even a refresh goes out.
    cases.push_back ({ "a jump with keepVoicesOnChase keeps the voice and sends nothing",
                       { makeNote (1, 60, 0.0, 4.0) },
                       [] (NoteEngine& e, NoteEngine::BlockSettings&) { e.keepVoicesOnChase.store (true); },
                       { { 0.0, 0.5, 512, true, Stream(), false }, { 2.0, 2.5, 512, true, Stream() } } });

    // Without the flag the same jump cuts the voice, and the note is chased as at a start:
    // expression at 0, note-on at 1.
    cases.push_back (
        { "a jump without keeping restrikes the note on the next channel",
          { makeNote (1, 60, 0.0, 4.0) },
          nullptr,
          { { 0.0, 0.5, 512, true, Stream(), false },
            { 2.0, 2.5, 512, true,
              Stream().at (0, { 0x81, 60, 0 }).append (plainNoteOn (3, 60, 0, 1)).append (bendAt (3, 128, 8192)) } } });

    return cases;
}

/** Writes every render of a case into one MIDI file (one tick per sample) and reads it back. */
void writeAndCheckMidiFile (const juce::File& file, const std::vector<juce::MidiBuffer>& renders,
                            const std::vector<int>& lengths)
{
    juce::MidiMessageSequence sequence;
    // Counts the samples of the renders already added: after one render of 512 samples, sample 128
    // of the next lands on tick 640.
    int offset = 0;

    for (size_t i = 0; i < renders.size(); ++i)
    {
        // The message carries its in-block position as its time stamp; addEvent adds the block's offset.
        for (const auto metadata : renders[i])
            sequence.addEvent (metadata.getMessage(), (double) offset);

        offset += lengths[i];
    }

    juce::MidiFile midiFile;
    // The file format needs a resolution, but the check compares ticks, so this number has no
    // effect on it.
    midiFile.setTicksPerQuarterNote (960);
    midiFile.addTrack (sequence);

    // FileOutputStream appends to a file that already exists, so an old one has to go first.
    file.deleteFile();
    {
        // The braces close the stream, which writes out what it still buffers before the file is
        // read back.
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        ASSERT_TRUE (midiFile.writeTo (stream));
    }

    juce::MidiFile readBack;
    juce::FileInputStream input (file);
    ASSERT_TRUE (readBack.readFrom (input));
    ASSERT_EQ (readBack.getNumTracks(), 1);

    std::vector<std::string> written, read;

    for (const auto* holder : sequence)
        written.push_back (eventText ((int) holder->message.getTimeStamp(), holder->message.getRawData(),
                                      holder->message.getRawDataSize()));

    // Writing adds an end-of-track meta event that the sequence does not hold, so meta events are
    // left out.
    for (const auto* holder : *readBack.getTrack (0))
        if (! holder->message.isMetaEvent())
            read.push_back (eventText ((int) holder->message.getTimeStamp(), holder->message.getRawData(),
                                       holder->message.getRawDataSize()));

    EXPECT_EQ (read, written) << file.getFullPathName();
}
} // namespace

//==============================================================================
TEST (NoteEngineMpe, ByteExactStreams)
{
    testsupport::TemporaryFolder temporary;
    const auto folder = mididump::dumpFolder (temporary);
    int caseIndex = 0;

    for (auto& c : mpeCases())
    {
        SCOPED_TRACE (c.name);
        NoteEngine engine;
        engine.prepare (48000.0);

        NoteEngine::BlockSettings settings;

        if (c.configure)
            c.configure (engine, settings);

        // A copy, because a step may edit the list before its render.
        auto notes = c.notes;
        std::vector<juce::MidiBuffer> renders;
        std::vector<int> lengths;

        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            auto& step = c.steps[i];
            SCOPED_TRACE ("render " + std::to_string (i));

            if (step.before)
                step.before (notes, engine);

            juce::MidiBuffer out;
            out.ensureSize (16384);
            engine.renderNotes (out, notes, step.start, step.end, step.samples, step.playing, settings);

            // The buffer is in sample order while the expected stream is put together note by
            // note, so the latter is sorted by sample first. A mismatch does not end the case; the
            // later renders still run.
            if (step.check)
                EXPECT_EQ (eventsOf (out), sortedBySample (step.expected.lines));

            renders.push_back (out);
            lengths.push_back (step.samples);
        }

        // The running number in the name gives each case a file of its own.
        writeAndCheckMidiFile (folder.getChildFile ("note-engine-mpe-" + juce::String (caseIndex++) + ".mid"), renders,
                               lengths);
    }
}

TEST (NoteEngineMpe, LoopSplitSecondPartRefreshesAtBlockSample384)
{
    NoteEngine engine;
    engine.prepare (48000.0);
    std::vector<NoteData> notes { makeNote (1, 60, 0.0, 1.0) };

    // First part of the block up to the loop end, then the part from the loop start at offset 300. The
    // refresh is due at 84 (block sample 384); 212 samples give update points every 30 samples, so it
    // goes out at the first point at or after it.
    render (engine, notes, 3.5, 4.0, 300);
    // Tells the engine that sample 0 of the next render is sample 300 of the block. Positions in
    // the output stay relative to the segment, as the note-on at 1 shows.
    engine.setSegmentOffset (300);
    // The first part covers 0.5 beat in 300 samples, so 212 samples at the same tempo cover about
    // 0.353 beat.
    const auto second = render (engine, notes, 0.0, 0.5 * 212 / 300.0, 212);
    engine.setSegmentOffset (0);

    // No configuration is expected, as the first part already sent it.
    const auto expected = plainNoteOn (2, 60, 0, 1).append (bendAt (2, 90, 8192)).lines;
    EXPECT_EQ (second, expected);
}

TEST (NoteEngineMpe, ActiveVoicesAndChannelMaskFollowTheSlots)
{
    NoteEngine engine;
    engine.prepare (48000.0);
    NoteOnTable table;
    engine.setPlayedNoteList (&table);
    auto notes = fifteenNotes();

    render (engine, notes, 0.0, 0.5, 512);

    EXPECT_EQ (engine.getActiveVoices(), 14);
    // Bit n stands for channel n, so 0xFFFC has bits 2 to 15 set. The fifteenth note got no
    // channel and is missing from the voice count and the table alike.
    EXPECT_EQ (engine.getMemberChannelMask(), 0xFFFCu);
    ASSERT_EQ (table.size(), 14);
    EXPECT_EQ (table.note[0], 60);
    EXPECT_EQ (table.outputChannel[0], 2);
    EXPECT_EQ (table.outputChannel[13], 15);

    render (engine, notes, 0.5, 1.0, 512, false);
    EXPECT_EQ (engine.getActiveVoices(), 0);
    EXPECT_EQ (engine.getMemberChannelMask(), 0u);
}

TEST (NoteEngineMpe, GhostedAndNonSoloNotesDoNotPlay)
{
    NoteEngine engine;
    engine.prepare (48000.0);
    auto ghost = makeNote (1, 60, 0.0, 1.0);
    ghost.ghosted = true;
    auto plain = makeNote (2, 62, 0.0, 1.0);
    auto solo = makeNote (3, 64, 0.0, 1.0);
    solo.solo = true;
    // The ghosted note is left out because of its own flag, the plain one because the solo count
    // is above 0. Neither uses up a channel, so the solo note, third in the list, gets channel 2.
    engine.soloCount.store (1);

    const auto lines = render (engine, { ghost, plain, solo }, 0.0, 0.5, 512);
    const auto expected =
        sortedBySample (Stream::mpeStart (48).append (plainNoteOn (2, 64, 0, 1)).append (bendAt (2, 128, 8192)).lines);
    EXPECT_EQ (lines, expected);
}

TEST (NoteEngineMpe, RoutesShapeVelocityPressureAndPitch)
{
    NoteEngine engine;
    engine.prepare (48000.0);
    NoteEngine::BlockSettings settings;
    settings.globalRoutes.velocityOffset = 20.9f; // truncated to 20
    settings.globalRoutes.pitchOffset = 1.0f;
    settings.globalRoutes.pressureFixed = true;
    settings.globalRoutes.pressureValue = 40.0f;

    std::vector<NoteData> notes { makeNote (1, 60, 0.5, 1.0, 120) };
    // Takes the opening configuration, so that the second render holds just the messages of the
    // note.
    render (engine, settings, notes, 0.0, 0.5, 512);
    // Velocity 120 + 20 makes 140, which is limited to 127. The fixed pressure of 40 stands where
    // an unrouted plain note sends 127.
    const auto lines = render (engine, settings, notes, 0.5, 1.0, 512);

    // 1 semitone over 48 = 170.67 -> 171; the routed bend and the fixed pressure replace the drawn ones from the
    // note's first messages on (nothing to change at the next point, the refresh at 128 sends them again).
    const auto expected = Stream()
                              .append (bendAt (2, 0, 8192 + 171))
                              .at (0, { 0xD1, 40 })
                              .at (0, { 0xB1, 74, 64 })
                              .at (0, { 0xB1, 10, 63 })
                              .at (1, { 0x91, 60, 127 })
                              .append (bendAt (2, 128, 8192 + 171))
                              .at (128, { 0xD1, 40 })
                              .lines;
    EXPECT_EQ (lines, expected);
}

TEST (NoteEngineMpe, BendValueRoundsHalvesToEvenAndClamps)
{
    NoteEngine engine;
    // A range of 2 gives 4096 bend steps per semitone, so x / 4096.0 semitones lie exactly x steps
    // from the centre.
    engine.setMemberBendRange (2);

    // 2 semitones over 8192: a quarter semitone is exactly 1024, 1/8192 semitone steps show the tie rule.
    EXPECT_EQ (engine.bendValue (0.0), 8192);
    EXPECT_EQ (engine.bendValue (0.25), 9216);
    EXPECT_EQ (engine.bendValue (2.5 / 4096.0), 8194); // 2.5 -> 2
    EXPECT_EQ (engine.bendValue (3.5 / 4096.0), 8196); // 3.5 -> 4
    // 5 semitones would give 8192 + 20480, so the result is held to the 14-bit limits of 0 and
    // 16383. A NaN gives the centre.
    EXPECT_EQ (engine.bendValue (5.0), 16383);
    EXPECT_EQ (engine.bendValue (-5.0), 0);
    EXPECT_EQ (engine.bendValue (std::nan ("")), 8192);
}

TEST (NoteEngineMpe, PanicSilencesAndResendsRanges)
{
    NoteEngine engine;
    engine.prepare (48000.0);
    std::vector<NoteData> notes { makeNote (1, 60, 0.0, 4.0) };
    render (engine, notes, 0.0, 0.5, 512);

    juce::MidiBuffer out;
    out.ensureSize (1024);
    engine.reset (out);
    EXPECT_EQ (eventsOf (out), Stream().at (0, { 0x81, 60, 0 }).lines);
    EXPECT_EQ (engine.getActiveVoices(), 0);

    // After a reset the fourteen ranges are sent again, as after a stop, but the turn of the
    // channels starts over: the note returns to channel 2 and does not move on to 3.
    Stream again;

    for (int ch = 2; ch <= 15; ++ch)
        again.bendRange (ch, 48);

    again.append (plainNoteOn (2, 60, 0, 1)).append (bendAt (2, 128, 8192));
    EXPECT_EQ (render (engine, notes, 0.0, 0.5, 512), sortedBySample (again.lines));
}

TEST (NoteOnTable, ClampsEachColumnAndKeepsTheFirst256Rows)
{
    NoteOnTable table;
    // Values out of range are pulled to the nearest limit, and the row is still added: note 200
    // becomes 127, -3 becomes 0, and output channel 99 becomes 16.
    table.append (200, -3, 40, 99, 17);
    EXPECT_EQ (table.size(), 1);
    EXPECT_EQ (table.note[0], 127);
    EXPECT_EQ (table.noteChannel[0], 0);
    EXPECT_EQ (table.source[0], 15);
    EXPECT_EQ (table.outputChannel[0], 16);
    EXPECT_EQ (table.inputChannel[0], 16);

    // With the row above, 301 rows are offered and the first 256 stay; later ones are dropped and
    // do not overwrite older ones. Row 0 is already taken, so row 255 holds the pitch for i = 254,
    // which is 126.
    for (int i = 0; i < 300; ++i)
        table.append (i % 128, 1, 0, 2, 0);

    EXPECT_EQ (table.size(), NoteOnTable::capacity);
    EXPECT_EQ (table.note[255], 254 % 128);
    table.clear();
    EXPECT_EQ (table.size(), 0);
}
