/*
 * Holds SoundFontPlayer against the fluidsynth program in three comparisons: pitches and onsets,
 * overall level, and the balance between presets. Each test has a Python script, kept here as a
 * string, write a MIDI file, lets fluidsynth render it to a WAV file, renders the same file in
 * process through renderStereoWithPlayer, and measures both results with the same helpers. The
 * scripts and the C++ numbers that describe their notes must agree, and both renders must run at
 * the one rate constant. A test skips itself when the font or a program it needs is not installed.
 * Outside programs go through run, whose collected text serves as the failure message.
 */
#include "engine/instruments/InstrumentLevel.h"
#include "engine/instruments/soundfont/SoundFontPlayer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include "engine/dsp/Fft.h"
#include <juce_audio_formats/juce_audio_formats.h>

using namespace velmora::engine;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace soundfontfluidsynthtest
{
// The player and fluidsynth render the same MIDI file (made with python3-mido: a scale and chords) with
// the same General MIDI font; in both renders every note must sound within 10 cents of its pitch, start
// within 5 ms of the other render's onset (and near its MIDI time: the font's own attacks differ), and no
// pitch the MIDI lacks may sound. The levels are compared on struck chords at the end.

namespace
{
// Must match the 48000 given to fluidsynth's -r option: the WAV readers drop the file's own rate,
// so every time and frequency measured in either render is worked out from this value.
constexpr double rate = 48000.0;
const juce::File fontFile ("/usr/share/sounds/sf2/TimGM6mb.sf2");

// A note the analysis expects to hear. Times are in seconds from the start of the render, which
// for both renders is MIDI time 0.
struct Note
{
    int key;
    double start, end;
};

// Two notes a second: a C major scale from C4, then three triads.
const char* midiScript = R"(
import sys, mido
program = int(sys.argv[2])
f = mido.MidiFile(ticks_per_beat=480)
t = mido.MidiTrack(); f.tracks.append(t)
t.append(mido.MetaMessage('set_tempo', tempo=500000, time=0))
t.append(mido.Message('program_change', program=program, time=0))
events = []
for i, key in enumerate([60, 62, 64, 65, 67, 69, 71, 72]):
    events += [(480 * i + 96, 'on', key), (480 * i + 96 + 288, 'off', key)]
for j, chord in enumerate([(60, 64, 67), (65, 69, 72), (62, 67, 71)]):
    at = 480 * 8 + 96 + 1440 * j
    events += [(at, 'on', k) for k in chord] + [(at + 768, 'off', k) for k in chord]
events.sort(key=lambda e: (e[0], e[1] == 'on'))
now = 0
for at, kind, key in events:
    t.append(mido.Message('note_on' if kind == 'on' else 'note_off', note=key, velocity=100 if kind == 'on' else 0, time=at - now))
    now = at
t.append(mido.MetaMessage('end_of_track', time=960))
f.save(sys.argv[1])
)";

// Repeats in C++ the notes that midiScript writes, so a change to either must be made in both. The
// order counts too: onsets are later matched by their index in this list.
std::vector<Note> expectedNotes()
{
    std::vector<Note> notes;
    // Seconds per tick: the script's tempo of 500000 microseconds a beat is 0.5 s, divided into
    // 480 ticks.
    const double tick = 0.5 / 480.0;
    const int scale[] = { 60, 62, 64, 65, 67, 69, 71, 72 };

    // Key 60 runs from tick 96 to 384, which is 0.1 to 0.4 s, and key 62 from 0.6 to 0.9 s. The
    // 0.1 s lead leaves room for the quiet frames onsetNear looks at before the first note.
    for (int i = 0; i < 8; ++i)
        notes.push_back ({ scale[i], (480 * i + 96) * tick, (480 * i + 96 + 288) * tick });

    const int chords[3][3] = { { 60, 64, 67 }, { 65, 69, 72 }, { 62, 67, 71 } };

    // The first chord starts at tick 3936 (4.1 s) and ends at 4704 (4.9 s); the others follow 1.5
    // s apart.
    for (int j = 0; j < 3; ++j)
        for (int k : chords[j])
            notes.push_back ({ k, (480 * 8 + 96 + 1440 * j) * tick, (480 * 8 + 96 + 1440 * j + 768) * tick });

    return notes;
}

// Runs a program to its end and gathers its standard output and error in one text. True only if it
// started, finished in time and returned 0. Error output is included because sox prints its stats
// there, which soxLevels reads.
bool run (const juce::StringArray& arguments, juce::String& output)
{
    juce::ChildProcess process;

    if (! process.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;

    // Reading comes before waiting: a child that fills its output pipe with nobody reading would
    // block and never finish.
    output = process.readAllProcessOutput();
    return process.waitForProcessToFinish (120000) && process.getExitCode() == 0;
}

// Adds the channels of a WAV file together without halving, as renderWithPlayer does, so both
// signals reach the analysis on the same footing. Returns an empty vector when no reader can be
// made, which the test checks for.
std::vector<float> readMono (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // The reader takes over the stream; the true argument has the stream deleted if the file
    // cannot be opened as WAV.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
    std::vector<float> mono ((size_t) audio.getNumSamples());

    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            mono[(size_t) i] += audio.getSample (c, i);

    return mono;
}

/** The player's stereo render of a MIDI file, in blocks of 64 samples, one second past its last event. */
juce::AudioBuffer<float> renderStereoWithPlayer (const juce::File& midiFile, int program, juce::String& problem)
{
    SoundFontPlayer player;
    player.prepareToPlay (rate, 64);
    juce::String error;

    if (! player.loadFile (fontFile, error))
    {
        problem = error;
        return {};
    }

    // The preset is looked up in the font just loaded, so this has to come after loadFile.
    player.selectPreset (player.findPreset (0, program));
    player.setBendAuto (false);

    juce::MidiFile file;
    juce::FileInputStream in (midiFile);

    if (! file.readFrom (in))
    {
        problem = "cannot read the MIDI file";
        return {};
    }

    // Timestamps are ticks until this call, which applies the file's tempo: tick 96 becomes 0.1 s.
    // It must come before the tracks are merged, because the loop below multiplies timestamps by
    // the sample rate.
    file.convertTimestampTicksToSeconds();
    juce::MidiMessageSequence events;

    for (int t = 0; t < file.getNumTracks(); ++t)
        events.addSequence (*file.getTrack (t), 0.0);

    // Cut down to a multiple of 64 so that the last block copied ends exactly at the end of the
    // buffer.
    const int total = (int) ((events.getEndTime() + 1.0) * rate) / 64 * 64;
    juce::AudioBuffer<float> audio (2, total);
    juce::AudioBuffer<float> block (2, 64);
    // Index of the first event not yet handed over. It only moves forward, so each event is played
    // once; this relies on the merged sequence being in time order.
    int next = 0;

    for (int at = 0; at < total; at += 64)
    {
        juce::MidiBuffer midi;

        // Takes the events that fall before the end of this block. One at 0.1 s is sample 4800,
        // the first sample of the block that starts there.
        while (next < events.getNumEvents() && events.getEventPointer (next)->message.getTimeStamp() * rate < at + 64)
        {
            const auto& m = events.getEventPointer (next++)->message;

            // Meta events such as the tempo are not for the player, and the tempo is already in
            // the timestamps. The limit catches rounding: an event at sample 4799.9 belongs to the
            // block at 4736, but rounds to 4800, offset 64, and is held at 63.
            if (! m.isMetaEvent())
                midi.addEvent (m, juce::jlimit (0, 63, (int) std::lround (m.getTimeStamp() * rate) - at));
        }

        player.renderBlock (block, midi);

        for (int c = 0; c < 2; ++c)
            audio.copyFrom (c, at, block, c, 0, 64);
    }

    return audio;
}

// Left plus right of the stereo render. If that failed, its buffer has no samples, so the result
// is empty and problem holds the reason.
std::vector<float> renderWithPlayer (const juce::File& midiFile, int program, juce::String& problem)
{
    const auto audio = renderStereoWithPlayer (midiFile, program, problem);
    std::vector<float> mono ((size_t) audio.getNumSamples());

    for (int i = 0; i < audio.getNumSamples(); ++i)
        mono[(size_t) i] = audio.getSample (0, i) + audio.getSample (1, i);

    return mono;
}

/** Magnitude spectrum (Hann window, zero-padded to 65536) of audio from start, length samples. */
std::vector<float> spectrum (const std::vector<float>& audio, size_t start, size_t length)
{
    constexpr int order = 16;
    const velmora::engine::Fft fft (order);
    // Twice the transform's 65536 points, as the transform works in place. What the loop does not
    // fill stays zero, which is the padding; length should not exceed 65536, and the longest
    // window used here is about 36000 samples.
    std::vector<float> work ((size_t) 2 << order, 0.0f);

    for (size_t i = 0; i < length && start + i < audio.size(); ++i)
        work[i] = audio[start + i] * (float) (0.5 - 0.5 * std::cos (2.0 * M_PI * (double) i / (double) length));

    fft.performMagnitudes (work.data());
    // Keeps the 32768 bins below half the sample rate; bin k stands for k * binHz().
    work.resize ((size_t) 1 << (order - 1));
    return work;
}

// The spacing of the bins, about 0.73 Hz at 48 kHz. The 65536 belongs to the order of 16 in
// spectrum, and the two must change together.
double binHz() { return rate / 65536.0; }

/** The interpolated frequency of the largest peak within maxCents of hz. */
double peakNear (const std::vector<float>& s, double hz, double maxCents)
{
    // For key 60 (261.63 Hz) and 60 cents this searches bins 345 to 369, about 252.7 to 270.3 Hz,
    // which leaves out the neighbouring semitones. The lowest bin must be at least 1, since the
    // bin below the peak is read too.
    const auto lo = (size_t) (hz * std::pow (2.0, -maxCents / 1200.0) / binHz());
    const auto hi = (size_t) (hz * std::pow (2.0, maxCents / 1200.0) / binHz());
    size_t best = lo;

    for (size_t k = lo; k <= hi && k + 1 < s.size(); ++k)
        if (s[k] > s[best])
            best = k;

    // Fits a parabola through the logarithms of the peak and its two neighbours and takes its top,
    // giving a frequency finer than one bin. The small constant keeps the logarithm finite in an
    // empty bin.
    const double a = std::log (s[best - 1] + 1e-12), b = std::log (s[best] + 1e-12), c = std::log (s[best + 1] + 1e-12);
    const double denominator = a - 2 * b + c;
    // Three equal values, as in silence, have no top, so the shift is 0 and the result is the
    // lowest bin searched. With a 60-cent range that is far outside the 10 cents allowed, so a
    // silent note is reported and not passed.
    const double shift = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;
    return (best + shift) * binHz();
}

/** Debian's Python, which python3-mido installs into, ahead of any other on the path. */
juce::String python()
{
    const juce::File system ("/usr/bin/python3");
    return system.existsAsFile() ? system.getFullPathName() : juce::String ("python3");
}

// Equal temperament with key 69 at 440 Hz: key 60 lies nine semitones lower, at 261.63 Hz.
double hzOf (int key) { return 440.0 * std::pow (2.0, (key - 69) / 12.0); }

/** Start of the first 1 ms frame from 15 ms before the note whose level rises well above the frames
    before it. */
double onsetNear (const std::vector<float>& audio, double time)
{
    // 48 samples, so onsets are measured in steps of 1 ms.
    const int frame = (int) (rate / 1000.0);
    const auto rms = [&] (int f)
    {
        double sum = 0;

        for (int i = 0; i < frame; ++i)
        {
            // A frame before the start of the audio gives a negative number that wraps to a huge
            // index, so samples off either end both count as silence.
            const auto index = (size_t) (f * frame + i);
            sum += index < audio.size() ? (double) audio[index] * audio[index] : 0.0;
        }

        return std::sqrt (sum / frame);
    };

    // For a note at 0.1 s this is frame 85. Frames 75 to 84 set the threshold, and frames 85 to
    // 144 are searched.
    const int first = (int) (time * 1000.0) - 15;
    // The threshold is twice the loudest of the ten earlier frames, so the tail of the previous
    // note is not taken for a new one. The starting value does the same for faint noise where
    // those frames are silent.
    double floor = 1e-4;

    for (int f = first - 10; f < first; ++f)
        floor = std::max (floor, rms (f) * 2.0);

    for (int f = first; f < first + 60; ++f)
        if (rms (f) > floor)
            return f / 1000.0;

    // No rise found. As note times are never negative, analyse always reports this value as an
    // onset far from its note.
    return -1.0;
}

// Gathers faults as text and leaves the failing to the test, so one run lists everything wrong in
// both renders. A fresh one is used for each program.
struct Check
{
    std::vector<std::string> faults;

    /** Onsets of every note; pitch of every note within 10 cents; no strong peak that is not a harmonic of
        a sounding note. */
    std::vector<double> analyse (const char* who, const std::vector<float>& audio, const std::vector<Note>& notes)
    {
        std::vector<double> onsets;

        for (const auto& note : notes)
        {
            const double onset = onsetNear (audio, note.start);
            // Stored even when it is wrong, so that the result has one entry per note and
            // compareOnsets can match by index.
            onsets.push_back (onset);

            if (std::abs (onset - note.start) > 0.015)
                faults.push_back (std::string (who) + ": key " + std::to_string (note.key) + " starts at "
                                  + std::to_string (onset) + " s, not near " + std::to_string (note.start));

            // The window opens 40 ms after the start, past the attack, and closes 10 ms before the
            // end. A scale note of 0.3 s gives 0.25 s, about 12000 samples. Notes must be longer
            // than 50 ms, or the length would turn negative before the cast.
            const auto from = (size_t) ((note.start + 0.04) * rate);
            const auto length = (size_t) ((note.end - note.start - 0.05) * rate);
            const auto s = spectrum (audio, from, length);
            // The search is wider than the 10 cents allowed, so that a mistuned note is found and
            // its error reported in cents.
            const double measured = peakNear (s, hzOf (note.key), 60.0);
            const double cents = 1200.0 * std::log2 (measured / hzOf (note.key));

            if (std::abs (cents) > 10.0)
                faults.push_back (std::string (who) + ": key " + std::to_string (note.key) + " sounds "
                                  + std::to_string (cents) + " cents off");

            // Every strong peak must be a harmonic of a note sounding in the window (or just before it).
            float strongest = 0.0f;
            // Peaks are looked for between 60 and 5000 Hz, bins 81 to 6825, so the neighbours read
            // below always exist.
            const auto top = (size_t) (5000.0 / binHz());

            for (size_t k = (size_t) (60.0 / binHz()); k < top; ++k)
                strongest = std::max (strongest, s[k]);

            for (size_t k = (size_t) (60.0 / binHz()); k < top; ++k)
            {
                // Passes over bins more than 20 dB below the strongest, and bins that are not a
                // local maximum, such as the slopes of a wide peak.
                if (s[k] < strongest * 0.1f || s[k] < s[k - 1] || s[k] < s[k + 1])
                    continue;

                const double hz = k * binHz();
                bool explained = false;

                for (const auto& other : notes)
                {
                    // Leaves out notes that start later and notes that ended over 1.2 s earlier;
                    // notes of the same chord start together and stay in. For the chord at 5.6 s,
                    // the one that ended at 4.9 s may still ring, but the scale, over by 3.9 s,
                    // may not.
                    if (other.start > note.start + 0.01 || other.end < note.start - 1.2)
                        continue;

                    // The first harmonic that fits ends the search, for the remaining notes too. A
                    // peak at 523 Hz, for example, is explained by key 60 as its second harmonic.
                    // The 45 cents stay below half a semitone.
                    for (int h = 1; h <= 16 && ! explained; ++h)
                        explained = std::abs (1200.0 * std::log2 (hz / (h * hzOf (other.key)))) < 45.0;
                }

                if (! explained)
                    faults.push_back (std::string (who) + ": a pitch of " + std::to_string (hz)
                                      + " Hz sounds during key " + std::to_string (note.key));
            }
        }

        return onsets;
    }

    /** Each note starts within 5 ms of the same note in the reference render. */
    void compareOnsets (const std::vector<double>& reference, const std::vector<double>& ours,
                        const std::vector<Note>& notes)
    {
        // Both lists must come from analyse with these same notes. A positive figure in the
        // message means that the player is late.
        for (size_t i = 0; i < notes.size(); ++i)
            if (std::abs (reference[i] - ours[i]) > 0.005)
                faults.push_back ("key " + std::to_string (notes[i].key) + " at " + std::to_string (notes[i].start)
                                  + " s starts " + std::to_string ((ours[i] - reference[i]) * 1000.0)
                                  + " ms away from fluidsynth's");
    }
};
} // namespace

// For each program, both renders are first checked against the written notes and then against each
// other, so two renders that are wrong in the same way still fail.
TEST (SoundFontFluidsynth, BothRenderEveryNoteAtItsPitchAndOnTime)
{
    if (! fontFile.existsAsFile())
        GTEST_SKIP() << "the General MIDI font " << fontFile.getFullPathName()
                     << " is not installed (timgm6mb-soundfont)";

    juce::String output;

    if (! run ({ "fluidsynth", "--version" }, output))
        GTEST_SKIP() << "fluidsynth is not installed";

    if (! run ({ python(), "-c", "import mido" }, output))
        GTEST_SKIP() << "python3-mido is not installed";

    const auto folder = testsupport::createUniqueTemporaryFolder ("velmora-fluidsynth");
    const auto notes = expectedNotes();

    for (int program : { 0, 24, 11 })
    {
        // The fault texts name the key and the render but not the program, which this adds to
        // every failure in the loop.
        SCOPED_TRACE ("program " + std::to_string (program));
        const auto midiFile = folder.getChildFile ("notes" + juce::String (program) + ".mid");
        const auto wavFile = folder.getChildFile ("fluidsynth" + juce::String (program) + ".wav");
        ASSERT_TRUE (run ({ python(), "-c", midiScript, midiFile.getFullPathName(), juce::String (program) }, output))
            << output;
        // Reverb (-R) and chorus (-C) are off, since their tails and detuning would disturb the
        // onsets and peaks measured here.
        ASSERT_TRUE (run ({ "fluidsynth", "-ni", "-q", "-R", "0", "-C", "0", "-g", "0.5", "-r", "48000", "-o",
                            "synth.polyphony=256", "-F", wavFile.getFullPathName(), fontFile.getFullPathName(),
                            midiFile.getFullPathName() },
                          output))
            << output;

        const auto reference = readMono (wavFile);
        ASSERT_FALSE (reference.empty());
        juce::String problem;
        const auto ours = renderWithPlayer (midiFile, program, problem);
        ASSERT_FALSE (ours.empty()) << problem;

        Check check;
        const auto referenceOnsets = check.analyse ("fluidsynth", reference, notes);
        const auto ourOnsets = check.analyse ("player", ours, notes);
        check.compareOnsets (referenceOnsets, ourOnsets, notes);

        for (const auto& fault : check.faults)
            ADD_FAILURE() << fault;
    }

    folder.deleteRecursively();
}

//==============================================================================
namespace
{
// Thirty-two piano keys from C2 up, struck together at velocity 100 and struck again every half second.
const char* restruckScript = R"(
import sys, mido
f = mido.MidiFile(ticks_per_beat=480)
t = mido.MidiTrack(); f.tracks.append(t)
t.append(mido.MetaMessage('set_tempo', tempo=500000, time=0))
t.append(mido.Message('program_change', program=int(sys.argv[2]), time=0))
keys = [36 + (i * 5) % 48 + i // 10 for i in range(32)]
now = 0
for strike in range(8):
    at = 480 * strike + 48
    for i, key in enumerate(keys):
        t.append(mido.Message('note_on', note=key, velocity=100, time=at - now)); now = at
    at += 420
    for key in keys:
        t.append(mido.Message('note_off', note=key, velocity=0, time=at - now)); now = at
t.append(mido.MetaMessage('end_of_track', time=960))
f.save(sys.argv[1])
)";

// Levels stay at 0 dB, which would read as full scale, until they are found in sox's text; read
// tells the two cases apart.
struct SoxLevels
{
    double rmsDb = 0.0, peakDb = 0.0;
    bool read = false;
};

/** The whole file's RMS and peak levels (dBFS, the louder channel) as sox's stats effect measures them. */
SoxLevels soxLevels (const juce::File& wav)
{
    juce::String output;
    SoxLevels levels;

    if (! run ({ "sox", wav.getFullPathName(), "-n", "stats" }, output))
        return levels;

    for (const auto& line : juce::StringArray::fromLines (output))
    {
        // The columns are padded with spaces, so the text after the last double space is the last
        // figure on the line.
        const auto value = line.fromLastOccurrenceOf ("  ", false, false).trim();

        if (line.startsWith ("RMS lev dB"))
            levels.rmsDb = value.getDoubleValue();
        else if (line.startsWith ("Pk lev dB"))
        {
            levels.peakDb = value.getDoubleValue();
            levels.read = true;
        }
    }

    return levels;
}
} // namespace

// The player plays a General MIDI file at FluidSynth's level (its default gain, the font's own attenuation) raised
// to the built-in instruments' level standard (FluidSynth plays a font 20 dB down): 32 keys struck again and again
// on a piano, an organ, a guitar and strings come out within 3 dB of FluidSynth's RMS level raised so, and no sample
// reaches the player's output limiter (which starts at 0.8).
TEST (SoundFontFluidsynth, PlaysAtFluidsynthsLevelWithoutTheLimiter)
{
    if (! fontFile.existsAsFile())
        GTEST_SKIP() << "the General MIDI font " << fontFile.getFullPathName()
                     << " is not installed (timgm6mb-soundfont)";

    juce::String output;

    if (! run ({ "fluidsynth", "--version" }, output) || ! run ({ "sox", "--version" }, output))
        GTEST_SKIP() << "fluidsynth or sox is not installed";

    if (! run ({ python(), "-c", "import mido" }, output))
        GTEST_SKIP() << "python3-mido is not installed";

    const auto folder = testsupport::createUniqueTemporaryFolder ("velmora-fluidsynth-level");

    for (int program : { 0, 19, 24, 48 })
    {
        SCOPED_TRACE ("program " + std::to_string (program));
        const auto midiFile = folder.getChildFile ("restruck" + juce::String (program) + ".mid");
        const auto referenceFile = folder.getChildFile ("fluidsynth" + juce::String (program) + ".wav");
        const auto oursFile = folder.getChildFile ("player" + juce::String (program) + ".wav");
        ASSERT_TRUE (
            run ({ python(), "-c", restruckScript, midiFile.getFullPathName(), juce::String (program) }, output))
            << output;
        // No -g option here: this test measures against fluidsynth's own default gain, where the
        // first test sets one. Writing floats keeps the quiet render free of 16-bit rounding.
        ASSERT_TRUE (run ({ "fluidsynth", "-ni", "-q", "-R", "0", "-C", "0", "-r", "48000", "-o", "synth.polyphony=256",
                            "-o", "audio.file.format=float", "-F", referenceFile.getFullPathName(),
                            fontFile.getFullPathName(), midiFile.getFullPathName() },
                          output))
            << output;

        juce::String problem;
        const auto ours = renderStereoWithPlayer (midiFile, program, problem);
        ASSERT_GT (ours.getNumSamples(), 0) << problem;

        // Counts samples above 0.8 in either channel directly in the render, without relying on
        // sox.
        int limited = 0;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < ours.getNumSamples(); ++i)
                limited += std::abs (ours.getSample (c, i)) > 0.8f ? 1 : 0;

        {
            // The writer lives in a block of its own because its destruction completes the file
            // and closes it; sox must not read it before that.
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (
                wav.createWriterFor (oursFile.createOutputStream().release(), rate, 2, 32, {}, 0));
            ASSERT_NE (writer, nullptr);
            ASSERT_TRUE (writer->writeFromAudioSampleBuffer (ours, 0, ours.getNumSamples()));
        }

        const auto reference = soxLevels (referenceFile), player = soxLevels (oursFile);
        ASSERT_TRUE (reference.read && player.read) << "sox gave no levels";

        // The gain the player is expected to have over fluidsynth, in dB. It is built from the
        // shared constant, so the expectation follows if that level is changed.
        const double raisedBy = instrumentlevel::soundFontGainDb + 20.0;
        EXPECT_NEAR (player.rmsDb, reference.rmsDb + raisedBy, 3.0)
            << "fluidsynth's peak " << reference.peakDb << " dB, ours " << player.peakDb << " dB";
        // The same limit of 0.8 in decibels, about -1.94 dB, checked on the written file.
        EXPECT_LT (player.peakDb, 20.0 * std::log10 (0.8));
        EXPECT_EQ (limited, 0) << "of " << 2 * ours.getNumSamples() << " samples";
    }

    folder.deleteRecursively();
}

//==============================================================================
namespace
{
// One key (middle C) struck at velocity 100 and held for two beats at 120 BPM.
const char* singleNoteScript = R"(
import sys, mido
f = mido.MidiFile(ticks_per_beat=480)
t = mido.MidiTrack(); f.tracks.append(t)
t.append(mido.MetaMessage('set_tempo', tempo=500000, time=0))
t.append(mido.Message('program_change', program=int(sys.argv[2]), time=0))
t.append(mido.Message('note_on', note=60, velocity=100, time=0))
t.append(mido.Message('note_off', note=60, velocity=0, time=960))
t.append(mido.MetaMessage('end_of_track', time=480))
f.save(sys.argv[1])
)";

/** The RMS level (dB) of both channels together over the first 0.9 s. */
double openingRmsDb (const juce::AudioBuffer<float>& audio)
{
    // 43200 samples at most. The note is held for 1 s, so its release stays out of the
    // measurement.
    const int length = std::min (audio.getNumSamples(), (int) (0.9 * rate));
    double sum = 0.0;

    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < length; ++i)
            sum += (double) audio.getSample (c, i) * audio.getSample (c, i);

    // The mean is taken over the samples of all channels. An empty buffer divides by 1 instead of
    // 0, and silence gives -300 dB instead of minus infinity.
    return 10.0 * std::log10 (sum / std::max (1, length * audio.getNumChannels()) + 1e-30);
}

// Like readMono, but keeps the channels apart, because openingRmsDb averages their power. An
// unreadable file gives a buffer with no samples.
juce::AudioBuffer<float> readStereo (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
    return audio;
}
} // namespace

// A font's presets keep their levels relative to one another as FluidSynth plays them: middle C held on each
// preset of the table comes out, relative to the piano's, within 1.5 dB of FluidSynth's render of the same note.
TEST (SoundFontFluidsynth, KeepsThePresetsLevelsRelativeToThePiano)
{
    if (! fontFile.existsAsFile())
        GTEST_SKIP() << "the General MIDI font " << fontFile.getFullPathName()
                     << " is not installed (timgm6mb-soundfont)";

    juce::String output;

    if (! run ({ "fluidsynth", "--version" }, output))
        GTEST_SKIP() << "fluidsynth is not installed";

    if (! run ({ python(), "-c", "import mido" }, output))
        GTEST_SKIP() << "python3-mido is not installed";

    const auto folder = testsupport::createUniqueTemporaryFolder ("velmora-fluidsynth-presets");
    // Renders one program both ways and hands back the two levels by reference, because ASSERT
    // macros need a function that returns nothing. A failed ASSERT leaves only this lambda, so
    // callers must check HasFatalFailure before using the levels.
    const auto levels = [&] (int program, double& reference, double& ours)
    {
        const auto midiFile = folder.getChildFile ("note" + juce::String (program) + ".mid");
        const auto wavFile = folder.getChildFile ("fluidsynth" + juce::String (program) + ".wav");
        ASSERT_TRUE (
            run ({ python(), "-c", singleNoteScript, midiFile.getFullPathName(), juce::String (program) }, output))
            << output;
        ASSERT_TRUE (run ({ "fluidsynth", "-ni", "-q", "-g", "1.0", "-R", "0", "-C", "0", "-r", "48000", "-o",
                            "audio.file.format=float", "-F", wavFile.getFullPathName(), fontFile.getFullPathName(),
                            midiFile.getFullPathName() },
                          output))
            << output;

        const auto fluid = readStereo (wavFile);
        ASSERT_GT (fluid.getNumSamples(), 0);
        juce::String problem;
        const auto player = renderStereoWithPlayer (midiFile, program, problem);
        ASSERT_GT (player.getNumSamples(), 0) << problem;
        reference = openingRmsDb (fluid);
        ours = openingRmsDb (player);
    };

    double pianoReference = 0.0, pianoOurs = 0.0;
    levels (0, pianoReference, pianoOurs);

    // Without the piano's levels there is nothing to compare the other presets with.
    if (HasFatalFailure())
        return;

    for (int program : { 16, 19 })
    {
        SCOPED_TRACE ("program " + std::to_string (program));
        double reference = 0.0, ours = 0.0;
        levels (program, reference, ours);

        if (HasFatalFailure())
            break;

        // Comparing differences cancels any fixed gain between the two renders. If fluidsynth gave
        // -40 dB for the piano and -34 for a preset, and the player -20 and -14.8, the steps of 6
        // and 5.2 dB would differ by 0.8 and pass.
        EXPECT_NEAR (ours - pianoOurs, reference - pianoReference, 1.5)
            << "fluidsynth: piano " << pianoReference << " dB, this preset " << reference << " dB; the player: piano "
            << pianoOurs << " dB, this preset " << ours << " dB";
    }

    folder.deleteRecursively();
}
} // namespace soundfontfluidsynthtest
