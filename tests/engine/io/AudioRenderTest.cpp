/*
 * Renders notes to real WAV and FLAC files and checks the result with outside tools: soxi for the
 * header, sox for the peak and flac for the stream. Most cases use a plain sine in place of an
 * instrument, so the peak is known beforehand and the length comes from the settings alone. Each
 * render gets a folder of its own, and its listing shows whether a temporary file was left behind.
 * The cancel and failure cases also check that a file already at the target survives.
 */
#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "engine/io/AudioRenderFiles.h"
#include "engine/notes/NoteAudioRender.h"

#include "engine/io/FileTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmora::engine;

using iotest::Folder;
using iotest::runWithFileSizeLimit;
using testsupport::runTool;

namespace
{
juce::String soxi (const juce::String& option, const juce::File& file)
{
    // Its warnings (such as sox's about the float WAV header) go to stderr.
    return runTool ({ "soxi", option, file.getFullPathName() }, nullptr, false).trim();
}

/** sox's "Maximum amplitude" of a file, -1 when it cannot be read. */
double maximumAmplitude (const juce::File& file)
{
    // sox prints the stat figures on stderr, so that stream is kept here, unlike in soxi.
    const auto out = runTool ({ "sox", file.getFullPathName(), "-n", "stat" });
    const auto line =
        out.fromFirstOccurrenceOf ("Maximum amplitude:", false, false).upToFirstOccurrenceOf ("\n", false, false);
    // -1 cannot be mistaken for silence, which reads 0. In the decibel check its logarithm is NaN,
    // and that fails the comparison too.
    return line.isEmpty() ? -1.0 : line.trim().getDoubleValue();
}

NoteData makeNote (int pitch, double start, double length)
{
    NoteData n;
    // Ids must differ within a take. chords() sets its pitches 2 apart, so their ids lie 200
    // apart, while a start adds 10 for each beat: pitch 48 at beat 4 gives 4840. From beat 20 on
    // the ids would meet those of the next voice.
    n.id = pitch * 100 + (int) (start * 10);
    n.pitch = pitch;
    n.start = start;
    n.length = length;
    return n;
}

// One chord every 4 beats, each 3.5 long, so a chord has ended half a beat before the next begins.
// chords (4, 8.0) gives two chords, at beats 0 and 4, of four notes each.
std::vector<NoteData> chords (int voices, double beats)
{
    std::vector<NoteData> notes;

    for (double b = 0.0; b < beats; b += 4.0)
        for (int v = 0; v < voices; ++v)
            notes.push_back (makeNote (48 + v * 2, b, 3.5));

    return notes;
}

/** A render callback of a sine of the given amplitude, whatever the MIDI. */
AudioRenderCallback sineOf (float amplitude)
{
    // The phase is shared and lives on the heap, so the sine runs on without a jump from block to
    // block, even if the callback is copied.
    auto phase = std::make_shared<double> (0.0);
    return [amplitude, phase] (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto v = amplitude * (float) std::sin (*phase);
            *phase += 2.0 * juce::MathConstants<double>::pi * 440.0 / 48000.0;
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }
    };
}

// The tempo is left at its default of 120 bpm, so a beat lasts half a second: the default 16 beats
// and 2 s of tail make 10 s.
AudioRenderSettings settingsFor (double rate, int bits, bool flac, double endBeat = 16.0, double tail = 2.0)
{
    AudioRenderSettings s;
    s.sampleRate = rate;
    s.bitsPerSample = bits;
    s.flac = flac;
    s.endBeat = endBeat;
    s.tailSeconds = tail;
    return s;
}

juce::MemoryBlock contentOf (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    return block;
}
} // namespace

//==============================================================================
struct FormatCase
{
    double rate;
    int bits;
    bool flac;
    // Kept apart from the depth asked for, since a FLAC asked for at 32 bits comes out with 24.
    int expectedBits;
    juce::int64 expectedSamples;
};

class AudioRenderFormat : public testing::TestWithParam<FormatCase>
{
};

TEST_P (AudioRenderFormat, TheFileHasTheRateDepthAndLengthAsked)
{
    const auto c = GetParam();
    Folder folder;
    const auto file = folder.dir.getChildFile (c.flac ? "take.flac" : "take.wav");
    const std::vector<NoteData> notes { makeNote (60, 0.0, 4.0) };

    ASSERT_TRUE (renderNotesToAudioFile (file, sineOf (0.25f), notes, settingsFor (c.rate, c.bits, c.flac), nullptr));

    EXPECT_EQ (soxi ("-r", file), juce::String ((int) c.rate));
    EXPECT_EQ (soxi ("-b", file), juce::String (c.expectedBits));
    EXPECT_EQ (soxi ("-c", file), "2");
    EXPECT_EQ (soxi ("-s", file), juce::String (c.expectedSamples));
    // The file must be alone in its folder: anything else here would be a temporary file left
    // over.
    EXPECT_EQ (folder.names(), juce::StringArray (file.getFileName()));

    if (c.flac)
    {
        // Starts at a failing value, so the check cannot pass unless the tool really ran and
        // reported 0. Its test mode decodes the whole stream, which goes further than the header
        // fields read above.
        int exitCode = -1;
        runTool ({ "flac", "--test", "--silent", file.getFullPathName() }, &exitCode);
        EXPECT_EQ (exitCode, 0);
    }
}

// 120 bpm, beats 0 to 16 and a 2 second tail: 10 seconds.
INSTANTIATE_TEST_SUITE_P (
    Cases, AudioRenderFormat,
    testing::Values (FormatCase { 44100.0, 16, false, 16, 441000 }, FormatCase { 48000.0, 24, false, 24, 480000 },
                     FormatCase { 48000.0, 24, true, 24, 480000 }, FormatCase { 44100.0, 16, true, 16, 441000 },
                     FormatCase { 48000.0, 32, true, 24, 480000 }, FormatCase { 96000.0, 32, false, 32, 960000 }));

//==============================================================================
TEST (AudioRender, TheBuiltInSynthRendersSoundWithProgressEventsAndPeak)
{
    Folder folder;
    const auto file = folder.dir.getChildFile ("synth.flac");
    BuiltInSynthEngine synth;
    // The synth is prepared at the rate of the settings below; with another rate its notes would
    // come out at the wrong pitch.
    synth.prepareToPlay (48000.0, 512);
    std::atomic<float> progress { 0.0f }, peak { 0.0f };
    std::atomic<int> events { 0 };
    auto s = settingsFor (48000.0, 24, true, 8.0, 1.0);
    s.progress = &progress;
    s.peak = &peak;
    s.eventCount = &events;

    ASSERT_TRUE (renderNotesToAudioFile (
        file, [&synth] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) { synth.renderBlock (b, m); },
        chords (4, 8.0), s, nullptr));

    EXPECT_FLOAT_EQ (progress.load(), 1.0f);
    EXPECT_GT (events.load(), 8); // two chords of four notes on and off, and their channel set-up
    EXPECT_GT (peak.load(), 0.001f);
    // The peak reported during the render is compared with one measured from the finished file,
    // which ties the figure to what was really written.
    EXPECT_NEAR (maximumAmplitude (file), peak.load(), 0.001);
}

TEST (AudioRender, ANoteStartingAtTheEndBeatIsLeftOutAndOneJustBeforeIsRendered)
{
    // Returns how many MIDI events a render sends with a second note at the given start. The total
    // also holds channel set-up events, so the two runs are compared with each other and not with
    // a fixed number.
    const auto eventsWith = [] (double start)
    {
        Folder folder;
        std::atomic<int> events { 0 };
        auto s = settingsFor (48000.0, 16, false, 4.0, 0.5);
        s.eventCount = &events;
        const std::vector<NoteData> notes { makeNote (60, 0.0, 1.0), makeNote (64, start, 0.5) };
        EXPECT_TRUE (renderNotesToAudioFile (folder.dir.getChildFile ("a.wav"), sineOf (0.1f), notes, s, nullptr));
        return events.load();
    };

    const auto one = eventsWith (4.0);
    // A millionth of a beat is 0.5 microseconds at 120 bpm, or about 0.02 samples at 48 kHz. The
    // note still counts, so the limit is applied to the beat and not to a rounded sample position.
    const auto two = eventsWith (4.0 - 1e-6);
    EXPECT_GT (one, 0);
    EXPECT_GT (two, one);
}

//==============================================================================
TEST (AudioRenderNormalise, APeakOfHalfBecomesMinusOneDecibelUnderTheFilesOwnName)
{
    for (const bool flac : { false, true })
    {
        Folder folder;
        const auto file = folder.dir.getChildFile (flac ? "take.flac" : "take.wav");
        auto s = settingsFor (48000.0, 24, flac, 4.0, 0.0);
        s.normalise = true;

        // No notes are needed: the callback sounds whatever the MIDI, and the 4 beats set the
        // length to 2 s.
        ASSERT_TRUE (renderNotesToAudioFile (file, sineOf (0.5f), {}, s, nullptr));

        // -1 dB is an amplitude of 0.891, so the sine of 0.5 has to be raised by a factor of about
        // 1.78.
        const auto db = 20.0 * std::log10 (maximumAmplitude (file));
        EXPECT_NEAR (db, -1.0, 0.05) << (flac ? "flac" : "wav");
        EXPECT_EQ (folder.names(), juce::StringArray (file.getFileName()));
    }
}

TEST (AudioRenderNormalise, AUsersFileNamedLikeTheNormalisedCopyIsNotTouched)
{
    Folder folder;
    const auto file = folder.dir.getChildFile ("take.wav");
    // A fixed name such as this one for the normalised copy would overwrite a file the user may
    // already have.
    const auto users = folder.dir.getChildFile ("take_norm.wav");
    ASSERT_TRUE (users.replaceWithText ("the user's own file"));
    auto s = settingsFor (48000.0, 16, false, 2.0, 0.0);
    s.normalise = true;

    ASSERT_TRUE (renderNotesToAudioFile (file, sineOf (0.5f), {}, s, nullptr));

    EXPECT_EQ (users.loadFileAsString(), "the user's own file");
    EXPECT_EQ (folder.names(), juce::StringArray ({ "take.wav", "take_norm.wav" }));
}

TEST (AudioRenderNormalise, SilenceAndAPeakAlreadyAtMinusOneDecibelAreNotRewritten)
{
    struct Case
    {
        float amplitude;
        double expectedMax;
    };

    // -1 dB is 10^(-1/20) = 0.89125, so a peak of 0.8912 needs a gain of practically 1. Silence
    // has no peak to divide by and must stay at 0. The files are 32-bit float, so no rounding to
    // integer steps blurs the small tolerance.
    for (const auto c : { Case { 0.0f, 0.0 }, Case { 0.8912f, 0.8912 } })
    {
        Folder folder;
        const auto file = folder.dir.getChildFile ("take.wav");
        auto s = settingsFor (48000.0, 32, false, 2.0, 0.0);
        s.normalise = true;

        ASSERT_TRUE (renderNotesToAudioFile (file, sineOf (c.amplitude), {}, s, nullptr));
        EXPECT_NEAR (maximumAmplitude (file), c.expectedMax, 0.0002);
    }
}

//==============================================================================
TEST (AudioRenderCancel, ACancelLeavesNoFileAndTheInstrumentGetsItsNoteOffs)
{
    Folder folder;
    const auto file = folder.dir.getChildFile ("take.wav");
    std::atomic<bool> cancel { false };
    int blocks = 0, noteOns = 0, noteOffs = 0;

    const auto render = [&] (juce::AudioBuffer<float>&, juce::MidiBuffer& midi)
    {
        for (const auto meta : midi)
        {
            const auto m = meta.getMessage();
            noteOns += m.isNoteOn() ? 1 : 0;
            noteOffs += m.isNoteOff() ? 1 : 0;
        }

        // Cancelling from inside the callback fixes the moment to the 20th block, with no second
        // thread or timing involved. The equality holds once only, so later calls just go on
        // counting messages.
        if (++blocks == 20)
            cancel = true;
    };

    EXPECT_FALSE (renderNotesToAudioFile (file, render, chords (3, 16.0), settingsFor (48000.0, 24, false), &cancel));
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (folder.names().isEmpty());
    // Just the first chord has started: the next one is due at beat 4, and a cancel that came too
    // late would give 6.
    EXPECT_EQ (noteOns, 3);
    // Each note that was started must also be ended, or the instrument would go on sounding after
    // the cancelled render.
    EXPECT_EQ (noteOffs, 3);
}

TEST (AudioRenderCancel, ACancelOrAThrowingInstrumentLeavesAnExistingFileAsItWas)
{
    for (const bool throwing : { false, true })
    {
        Folder folder;
        const auto file = folder.dir.getChildFile ("take.wav");
        ASSERT_TRUE (file.replaceWithText ("an earlier take"));
        std::atomic<bool> cancel { false };
        int blocks = 0;

        const auto render = [&] (juce::AudioBuffer<float>&, juce::MidiBuffer&)
        {
            if (++blocks == 10)
            {
                // An exception from the instrument must end inside the render and come back as
                // false, like a cancel; if it escaped, the test itself would fail.
                if (throwing)
                    throw std::runtime_error ("instrument failed");

                cancel = true;
            }
        };

        EXPECT_FALSE (renderNotesToAudioFile (file, render, {}, settingsFor (48000.0, 24, false), &cancel));
        EXPECT_EQ (file.loadFileAsString(), "an earlier take");
        // The new take must have gone to another file first, since writing straight to the target
        // would have destroyed the earlier one by the 10th block. That other file must be gone as
        // well.
        EXPECT_EQ (folder.names(), juce::StringArray ("take.wav"));
    }
}

TEST (AudioRenderFailure, AFileSizeLimitLeavesTheOldFileByteIdenticalAndNoTemporary)
{
    for (const bool flac : { false, true })
    {
        Folder folder;
        const auto file = folder.dir.getChildFile (flac ? "take.flac" : "take.wav");
        // 1000 bytes of one value, far below the limit set next, so the old file itself is not
        // affected by it.
        juce::MemoryBlock old (1000);
        old.fillWith (0x5a);
        ASSERT_TRUE (file.replaceWithData (old.getData(), old.getSize()));

        // 10 s of 24-bit stereo at 48 kHz are 2880000 bytes, so the 64 KiB limit stops the WAV
        // early in the render, much like a disk that fills up.
        const auto ok = runWithFileSizeLimit (64 * 1024,
                                              [&]
                                              {
                                                  auto s = settingsFor (48000.0, 24, flac, 16.0, 2.0);
                                                  s.normalise = true;
                                                  return renderNotesToAudioFile (file, sineOf (0.5f), {}, s, nullptr);
                                              });

        EXPECT_FALSE (ok);
        EXPECT_EQ (contentOf (file), old);
        EXPECT_EQ (folder.names(), juce::StringArray (file.getFileName()));
    }
}

TEST (AudioRenderFailure, AFileThatCannotBeOpenedGivesFalse)
{
    Folder folder;
    // A plain file stands where the folder should be, so nothing can be opened below it. Unlike a
    // folder without write permission, this also holds for a privileged user.
    const auto blocker = folder.dir.getChildFile ("plain");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    EXPECT_FALSE (renderNotesToAudioFile (blocker.getChildFile ("take.wav"), sineOf (0.5f), {},
                                          settingsFor (48000.0, 16, false, 1.0, 0.0), nullptr));
    EXPECT_EQ (folder.names(), juce::StringArray ("plain"));
}

TEST (AudioRender, TheExportFolderIsMadeInTheTemporaryFolder)
{
    const auto folder = getAudioExportFolder();
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (folder.getFileName(), "Velmora_AudioExport");
    EXPECT_EQ (folder.getParentDirectory(), juce::File::getSpecialLocation (juce::File::tempDirectory));
}

//==============================================================================
TEST (AudioRenderFailure, TwoRendersToOneFileUseDifferentTemporaryNames)
{
    // Only names are made and compared here, so the folder need not exist.
    const juce::File target ("/tmp/x/take.wav");
    const auto a = makeTemporarySibling (target), b = makeTemporarySibling (target);
    EXPECT_NE (a, b);
    // The 32 characters at the end differ from call to call, so two renders to one target cannot
    // write into each other's unfinished file.
    EXPECT_TRUE (a.getFileName().matchesWildcard ("take.wav.tmp-????????????????????????????????", false));
    // In the target's own folder the temporary file is on the same file system, where a rename can
    // replace the target in one step.
    EXPECT_EQ (a.getParentDirectory(), target.getParentDirectory());
}
