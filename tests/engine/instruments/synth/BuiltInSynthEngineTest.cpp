/*
 * Renders notes through BuiltInSynthEngine and checks the audio, the state of the voices and the
 * way new tables reach them. Tests on the fixture start from a sine in oscillator 0 with full
 * sustain, while those declared with TEST build their own engine or handover object. Sound is
 * judged by collecting the left channel over successive blocks, then measuring its spectrum or
 * scanning its samples. Tables set between blocks are expected at the voices only after the next
 * renderBlock, so the table tests look at a voice around a render. The global allocation functions
 * are replaced for the whole executable so that one test can count what happens during rendering.
 */
#include "engine/instruments/synth/BuiltInSynthEngine.h"

#include <gtest/gtest.h>

#include "engine/dsp/Fft.h"
#include <algorithm>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

using namespace velmora::engine;

//==============================================================================
// Every allocation of this test executable passes through here, so a test can count the ones made
// while the synth renders.
namespace
{
// Off except while a test measures, so setup, gtest and table builds outside that stretch leave
// the count alone. Both variables are atomic because allocations from different threads arrive
// here; relaxed order is enough since only the total matters.
std::atomic<bool> countingAllocations { false };
std::atomic<int> allocationCount { 0 };

// Backs the throwing forms of operator new. malloc may return null for zero bytes but operator new
// must not, so a size of 0 asks for 1 byte. A failed malloc becomes std::bad_alloc.
void* allocate (std::size_t size)
{
    if (countingAllocations.load (std::memory_order_relaxed))
        allocationCount.fetch_add (1, std::memory_order_relaxed);

    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

// Replacement allocation functions must sit at global scope, which is why the anonymous namespace
// closes above and reopens below.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
// Reports failure by returning null, so it cannot go through allocate: an exception leaving a
// noexcept function would end the program. It therefore does its own counting.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    if (countingAllocations.load (std::memory_order_relaxed))
        allocationCount.fetch_add (1, std::memory_order_relaxed);

    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }
// These pair with the malloc calls above, so the two sides must change together. The sized forms
// ignore the size because free needs only the pointer, and free accepts null just as delete must.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

juce::MidiBuffer noteOn (int channel, int note, int velocity = 100, int position = 0)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity), position);
    return midi;
}

juce::MidiMessage bend (int channel, double semitones, double range)
{
    // 8192 is the centre of the 14-bit wheel. 12 semitones in a range of 48 give 8192 + 2048 =
    // 10240, which is exact. A full upward bend would be 16384 and is clamped to 16383, so it
    // falls short of the range by 1/8192; a full downward bend is exactly 0.
    const int value = juce::jlimit (0, 16383, (int) std::lround (8192.0 + semitones / range * 8192.0));
    return juce::MidiMessage::pitchWheel (channel, value);
}

/** Renders numBlocks blocks (the first with the given MIDI) and returns the left channel. */
std::vector<float> renderLeft (BuiltInSynthEngine& engine, const juce::MidiBuffer& first, int numBlocks)
{
    // One buffer serves all blocks, so its samples are copied out before the next render
    // overwrites them. 80 blocks yield 40960 samples, enough to fill the 32768 that spectrum
    // reads; 40 blocks yield 20480.
    juce::AudioBuffer<float> buffer (2, blockSize);
    std::vector<float> out;
    out.reserve ((size_t) (numBlocks * blockSize));
    const juce::MidiBuffer none;

    for (int b = 0; b < numBlocks; ++b)
    {
        engine.renderBlock (buffer, b == 0 ? first : none);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }

    return out;
}

/** Amplitude spectrum (Hann window) of the first 2^15 samples; bin k is k x rate / 32768 Hz. */
std::vector<float> spectrum (const std::vector<float>& signal)
{
    constexpr int order = 15;
    constexpr int size = 1 << order;
    const velmora::engine::Fft fft (order);
    std::vector<float> work ((size_t) (2 * size), 0.0f);
    // A shorter signal is windowed over its own length and the rest of work stays zero. The window
    // divides by count - 1, so the signal needs at least two samples.
    const int count = std::min (size, (int) signal.size());

    for (int i = 0; i < count; ++i)
        work[(size_t) i] = signal[(size_t) i]
                           * (float) (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / (count - 1)));

    fft.performMagnitudes (work.data());
    // Only the bins below half the sample rate are kept, 16384 of them. The values are compared
    // with each other in the tests, so their absolute scale does not matter.
    work.resize ((size_t) size / 2);
    return work;
}

// 48000 / 32768 is about 1.465 Hz per bin. The divisor repeats the transform size used in
// spectrum, so the two must change together.
double binHz() { return rate / 32768.0; }

// Finds the strongest bin, then fits a parabola through it and its two neighbours to place the
// peak between bins. The search leaves out the first and last bins so that both neighbours exist.
double dominantFrequency (const std::vector<float>& signal)
{
    const auto s = spectrum (signal);
    int peak = 1;

    for (int k = 2; k < (int) s.size() - 1; ++k)
        if (s[(size_t) k] > s[(size_t) peak])
            peak = k;

    const double a = s[(size_t) peak - 1], b = s[(size_t) peak], c = s[(size_t) peak + 1];
    // With magnitudes 1, 4 and 3, d is -4 and the offset is 0.5 * (1 - 3) / -4 = 0.25, a quarter
    // bin towards the stronger neighbour. Three equal values give d = 0, where the bin centre is
    // used instead of dividing by zero.
    const double d = a - 2.0 * b + c;
    return (peak + (d != 0.0 ? 0.5 * (a - c) / d : 0.0)) * binHz();
}

/** The strongest magnitude within +-3 bins of a frequency. */
float energyNear (const std::vector<float>& s, double hz)
{
    // The margin of three bins, about 4.4 Hz each way, takes in the main lobe that the Hann window
    // spreads around a partial. Bin 0 and bins past the end are skipped, so a frequency wholly out
    // of range returns 0.
    const int centre = (int) std::lround (hz / binHz());
    float best = 0.0f;

    for (int k = centre - 3; k <= centre + 3; ++k)
        if (k > 0 && k < (int) s.size())
            best = std::max (best, s[(size_t) k]);

    return best;
}

double noteHz (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }

struct EngineFixture : public ::testing::Test
{
    BuiltInSynthEngine engine;

    void SetUp() override
    {
        // A sine has a single partial, so its spectral peak is the pitch of the note. Full sustain
        // keeps a held note from fading over the long renders that the spectrum needs.
        engine.wavetables().setWaveform (toIndex (BasicWaveType::sine), 0);
        auto s = engine.getSettings();
        s.sustain = 1.0;
        engine.applySettings (s);
        engine.prepareToPlay (rate, blockSize);
    }
};
} // namespace

//==============================================================================
TEST_F (EngineFixture, RenderedNoteHasItsFundamental)
{
    for (int note : { 45, 69, 76 })
    {
        // No note-off is sent in this loop, so this call is what separates one pass from the note
        // held in the pass before.
        engine.releaseResources();
        const auto left = renderLeft (engine, noteOn (1, note), 80);
        // For note 45 the tolerance is 0.55 Hz, less than half a bin, so the check depends on the
        // interpolation in dominantFrequency.
        EXPECT_NEAR (dominantFrequency (left), noteHz (note), noteHz (note) * 0.005) << "note " << note;
    }
}

TEST_F (EngineFixture, FactoryWavetableAndUnisonKeepTheFundamental)
{
    engine.wavetables().loadFactoryWavetable (9, 0);
    // The table is built in the background. Without this wait the render could start with the old
    // sine, and the test would not exercise the factory table.
    ASSERT_TRUE (engine.wavetables().waitForTableBuilds (30000));
    engine.oscillators().setUnisonVoices (8, 0);
    engine.oscillators().setUnisonDetune (10.0, 0);
    engine.oscillators().setUnisonBlend (0.75, 0);
    engine.oscillators().setStereoWidth (1.0, 0);
    const auto left = renderLeft (engine, noteOn (1, 57), 80);

    // Unison copies start at random phases, so the strongest partial of a bright table may be a harmonic;
    // what must hold is that the fundamental sounds and nothing below it.
    const auto s = spectrum (left);
    int strongestLow = 1;

    // Stops at 330 Hz, halfway between the fundamental at 220 Hz and its second harmonic at 440
    // Hz, so a stronger harmonic cannot win the search.
    for (int k = 1; k < (int) (330.0 / binHz()); ++k)
        if (s[(size_t) k] > s[(size_t) strongestLow])
            strongestLow = k;

    EXPECT_NEAR (strongestLow * binHz(), 220.0, 2.0 * binHz());
    EXPECT_GT (energyNear (s, 220.0), 0.1f * *std::max_element (s.begin(), s.end()));
}

TEST_F (EngineFixture, BendOnOneMemberChannelMovesOnlyThatVoice)
{
    engine.setMpeBendRange (48.0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::channelPressureChange (3, 127), 0); // before its note: kept
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (3, 48, (juce::uint8) 100), 0);
    // Sent after both notes, so it has to move a voice that is already assigned. The notes go to
    // voices 0 and 1 in order of arrival.
    midi.addEvent (bend (2, 12.0, 48.0), 0);

    const auto left = renderLeft (engine, midi, 80);

    EXPECT_NEAR (engine.getVoice (0).perNoteBend, 12.0, 1.0e-3);
    EXPECT_DOUBLE_EQ (engine.getVoice (1).perNoteBend, 0.0);
    EXPECT_DOUBLE_EQ (engine.getVoice (1).pressure, 1.0);
    EXPECT_DOUBLE_EQ (engine.getVoice (0).pressure, 0.0);

    const auto s = spectrum (left);
    // Note 60 bent up by 12 semitones sounds as note 72, about 523 Hz, while note 48 stays near
    // 131 Hz. The limits are ratios to the bent partial, which must itself be above zero for them
    // to mean anything.
    const float bent = energyNear (s, noteHz (72));
    const float untouched = energyNear (s, noteHz (48));
    EXPECT_GT (bent, 0.0f);
    EXPECT_GT (untouched, 0.2f * bent);
    EXPECT_LT (energyNear (s, noteHz (60)), 0.01f * bent); // the bent voice left its own note
}

TEST_F (EngineFixture, ChannelOneBendSharedAndRangeOnlyThroughRpn)
{
    juce::MidiBuffer midi;
    // If this value were taken as a range of 24, the bend below would come out near 24 semitones
    // instead of 12.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 6, 24), 0); // no RPN selected: ignored
    midi.addEvent (bend (1, 12.0, 12.0), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 1);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 2);
    renderLeft (engine, midi, 1);

    // The bend came before the notes: both start at it, with the default range of 12.
    EXPECT_NEAR (engine.getVoice (0).perNoteBend, 12.0 * 8191.0 / 8192.0, 1.0e-2);
    EXPECT_NEAR (engine.getVoice (1).perNoteBend, 12.0 * 8191.0 / 8192.0, 1.0e-2);

    juce::MidiBuffer rpn;
    // Controllers 101 and 100 at zero select the pitch bend range, and controller 6 then sets it
    // to 2 semitones. The order matters because data entry applies to the parameter selected at
    // that moment.
    rpn.addEvent (juce::MidiMessage::controllerEvent (1, 101, 0), 0);
    rpn.addEvent (juce::MidiMessage::controllerEvent (1, 100, 0), 0);
    rpn.addEvent (juce::MidiMessage::controllerEvent (1, 6, 2), 0);
    // The wheel value is 0, the full downward bend, so the result shows the range in force: -2
    // with the new range, -12 with the old one.
    rpn.addEvent (bend (1, -2.0, 2.0), 1);
    renderLeft (engine, rpn, 1);
    EXPECT_NEAR (engine.getVoice (0).perNoteBend, -2.0, 1.0e-3);
}

TEST_F (EngineFixture, ChannelOneStealsInCounterOrderAndSparesChannel16)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (16, 30, (juce::uint8) 100), 0);

    for (int i = 0; i < 15; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + i, (juce::uint8) 100), 0);

    renderLeft (engine, midi, 1);

    // The notes on channel 1 run from 40 to 54. The last one wraps round to the voice that held
    // note 40, while voice 1 still holds 41.
    EXPECT_EQ (engine.getVoice (0).getNote(), 54); // the 15th note took voice 0
    EXPECT_EQ (engine.getVoice (1).getNote(), 41);
    // The channel 16 note was the oldest, yet it sits in the voice just past the polyphonic ones,
    // which the wrapping channel 1 notes do not reach.
    EXPECT_EQ (engine.getVoice (BuiltInSynthEngine::numPolyVoices).getNote(), 30);
    EXPECT_TRUE (engine.getVoice (BuiltInSynthEngine::numPolyVoices).isActive());

    // The stolen note's off does not end the new note on voice 0.
    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 40), 0);
    renderLeft (engine, off, 1);
    EXPECT_FALSE (engine.getVoice (0).isReleasing());

    // CC 120 ends everything, the spare voice included.
    juce::MidiBuffer allOff;
    allOff.addEvent (juce::MidiMessage::allSoundOff (1), 0);
    // Four blocks are 2048 samples, about 43 ms, which is the time the voices get to fall silent.
    renderLeft (engine, allOff, 4);
    EXPECT_EQ (engine.getNumActiveVoices(), 0);
}

TEST_F (EngineFixture, AllNotesOffFromAnotherThreadEndsVoices)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (5, 67, (juce::uint8) 100), 0);
    renderLeft (engine, midi, 2);
    // Confirms that both voices sound first; otherwise the zero expected at the end would prove
    // nothing.
    ASSERT_EQ (engine.getNumActiveVoices(), 2);

    engine.allNotesOff();
    renderLeft (engine, {}, 4);
    EXPECT_EQ (engine.getNumActiveVoices(), 0);
}

TEST_F (EngineFixture, RenderingAllocatesNothing)
{
    SynthEffectLists lists;
    addSynthEffectItem (lists, 0, toInt (SynthEffectType::shaper));
    addSynthEffectItem (lists, 1, toInt (SynthEffectType::shaper));
    addSynthEffectItem (lists, 1, toInt (SynthEffectType::reverb));
    engine.effects().setEffects (lists);
    engine.wavetables().loadFactoryWavetable (4, 0);
    ASSERT_TRUE (engine.wavetables().waitForTableBuilds (30000)); // the counter counts the build thread too
    engine.oscillators().setOscEnabled (true, 1);
    engine.oscillators().setUnisonVoices (8, 0);
    engine.oscillators().setUnisonDetune (30.0, 0);
    engine.oscillators().setUnisonBlend (0.75, 0);
    engine.oscillators().setStereoWidth (1.0, 0);
    engine.oscillators().setUnisonVoices (8, 1);
    engine.oscillators().setUnisonDetune (30.0, 1);
    engine.oscillators().setUnisonBlend (0.75, 1);
    engine.oscillators().setStereoWidth (1.0, 1);

    engine.modulation().addModRoute (toIndex (ModSource::lfo1), toIndex (ModTarget::oscAPosition), 0.5, false);

    juce::MidiBuffer midi;

    for (int channel = 1; channel <= 16; ++channel)
    {
        // The largest offset in this loop is 16 * 17 = 272, so all events fall inside the first
        // block of 512 samples and land at scattered positions within it.
        midi.addEvent (juce::MidiMessage::noteOn (channel, 40 + channel, (juce::uint8) 100), channel * 7);
        midi.addEvent (bend (channel, 1.0, 48.0), channel * 11);
        midi.addEvent (juce::MidiMessage::channelPressureChange (channel, 90), channel * 13);
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, 74, 100), channel * 17);
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    // This render runs before counting starts, so the measured loop begins with the tables already
    // at the voices.
    engine.renderBlock (buffer, {}); // takes the pending tables

    countingAllocations = true;
    // Reset after the flag is raised, so anything counted between the two lines is discarded.
    allocationCount = 0;

    for (int b = 0; b < 20; ++b)
    {
        // Settings changed between blocks are handed over without allocating, on either side.
        engine.setFilterCutoff (1000.0 + 100.0 * b);
        engine.oscillators().setUnisonVoices (4 + b % 4, 1);
        engine.lfos().setLfoRate (1.0 + b, 0);
        engine.setMacroValue (b % 4, 0.05 * b);
        engine.modulation().setModRouteEnabled (0, b % 2 == 0);
        engine.renderBlock (buffer, b == 0 ? midi : juce::MidiBuffer());
    }

    // Counting stops before the expectations, since gtest may allocate on its own.
    countingAllocations = false;
    EXPECT_EQ (allocationCount.load(), 0);
    // Guards against a zero count that came only from rendering silence.
    EXPECT_GT (engine.getNumActiveVoices(), 10);
}

TEST_F (EngineFixture, NewTablesReachEveryVoiceAtTheNextBlock)
{
    engine.wavetables().setWaveform (toIndex (BasicWaveType::square), 1);
    // Addresses are compared, not contents: the voices are expected to point into the engine's own
    // set of basic tables.
    EXPECT_NE (engine.getVoice (3).osc[1].table, &engine.getBasicTables().get (toIndex (BasicWaveType::square)));

    juce::AudioBuffer<float> buffer (2, 64);
    engine.renderBlock (buffer, {});

    for (int v = 0; v < BuiltInSynthEngine::numVoices; ++v)
        EXPECT_EQ (engine.getVoice (v).osc[1].table, &engine.getBasicTables().get (toIndex (BasicWaveType::square)));

    EXPECT_EQ (engine.wavetables().getOscillatorName (1), "Square");
}

TEST_F (EngineFixture, TableBuildsRunOffTheCallingThreadAndTheirTablesArrive)
{
    // The call returns while the build is held; the voices keep their table until it arrives.
    juce::AudioBuffer<float> buffer (2, 64);
    engine.renderBlock (buffer, {});
    const Wavetable* before = engine.getVoice (0).osc[0].table;
    juce::WaitableEvent release;
    std::atomic<bool> built { false };
    engine.wavetables().buildTableInBackground (0,
                                                [&]
                                                {
                                                    // The build blocks here until the test signals. The
                                                    // lambda captures release and built by reference, so
                                                    // both must outlive the build, which the later
                                                    // waitForTableBuilds sees to. If the builder ran on
                                                    // the calling thread, the call would sit out the 30
                                                    // second timeout and built would already be true
                                                    // below.
                                                    release.wait (30000);
                                                    built = true;
                                                    return makeFactoryWavetable (3);
                                                });
    EXPECT_FALSE (built.load());
    engine.renderBlock (buffer, {});
    EXPECT_EQ (engine.getVoice (0).osc[0].table, before);

    release.signal();
    ASSERT_TRUE (engine.wavetables().waitForTableBuilds (30000));
    engine.renderBlock (buffer, {});
    // The table in the voice comes from a separate makeFactoryWavetable call, so it is matched by
    // name and not by address.
    const auto expectedName = makeFactoryWavetable (3).name;
    ASSERT_NE (engine.getVoice (0).osc[0].table, nullptr);
    EXPECT_EQ (engine.getVoice (0).osc[0].table->name, expectedName);

    // A factory table arrives the same way.
    engine.wavetables().loadFactoryWavetable (5, 1);
    ASSERT_TRUE (engine.wavetables().waitForTableBuilds (30000));
    engine.renderBlock (buffer, {});

    EXPECT_EQ (engine.wavetables().getOscillatorName (1), makeFactoryWavetable (5).name);

    for (int v = 0; v < BuiltInSynthEngine::numVoices; ++v)
        EXPECT_EQ (engine.getVoice (v).osc[1].table->name, makeFactoryWavetable (5).name);
}

TEST_F (EngineFixture, AStaleBuildDoesNotReplaceATablePublishedAfterIt)
{
    juce::WaitableEvent release;
    engine.wavetables().buildTableInBackground (0,
                                                [&]
                                                {
                                                    release.wait (30000);
                                                    return makeFactoryWavetable (2);
                                                });
    // Published while the earlier build is still held. The build then finishes last, so this
    // passes only if the order of the requests decides, not the order of completion.
    engine.wavetables().setWaveform (toIndex (BasicWaveType::saw), 0);
    release.signal();
    ASSERT_TRUE (engine.wavetables().waitForTableBuilds (30000));

    juce::AudioBuffer<float> buffer (2, 64);
    engine.renderBlock (buffer, {});
    EXPECT_EQ (engine.getVoice (0).osc[0].table, &engine.getBasicTables().get (toIndex (BasicWaveType::saw)));
}

TEST (BuiltInSynthEngineTables, ANewEngineSoundsFromItsFirstBlock)
{
    // The default table is built off the constructing thread; preparing waits for it, never the audio.
    BuiltInSynthEngine fresh;
    auto s = fresh.getSettings();
    s.sustain = 1.0;
    fresh.applySettings (s);
    fresh.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    fresh.renderBlock (buffer, noteOn (1, 60));
    EXPECT_GT (buffer.getMagnitude (0, 0, blockSize), 0.0f);
}

TEST_F (EngineFixture, OutputStaysFiniteAndBoundedUnderExtremeSettings)
{
    // NaN and infinity need separate tests because ordinary range checks treat them differently:
    // every ordered comparison with NaN is false, while infinity can be clamped to a limit.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    auto s = engine.getSettings();
    s.levelDb = 6.0;
    s.resonance = 1.0;
    s.drive = 1.0;
    s.cutoff = nan;
    s.filterType = toIndex (FilterType::combPlus);
    s.filterEnvAmount = 1.0e9;
    s.glide = inf;
    s.tuning = inf;
    s.subEnabled = true;
    s.noiseEnabled = true;
    s.noiseLevel = 1.0;
    s.attack = 0.0;
    s.release = nan;
    engine.applySettings (s);

    for (int o = 0; o < 2; ++o)
    {
        engine.oscillators().setOscEnabled (true, o);
        engine.oscillators().setUnisonVoices (16, o);
        engine.oscillators().setUnisonDetune (1.0e6, o);
        engine.oscillators().setUnisonBlend (nan, o);
        engine.oscillators().setStereoWidth (inf, o);
        engine.oscillators().setOscShape (5, 1.0, o);
        engine.oscillators().setOscCross (1 + 3 * o, 1.0, o);
        engine.oscillators().setOscTuning (o, 4, 24, nan);
    }

    engine.modulation().addModRoute (toIndex (ModSource::velocity), toIndex (ModTarget::level), 1.0e300, false);
    engine.modulation().addModRoute (toIndex (ModSource::lfo2), toIndex (ModTarget::oscAPitch), nan, false);
    engine.modulation().addModRoute (99, toIndex (ModTarget::resonance), -inf, false);
    engine.setMpeBendRange (inf);

    juce::MidiBuffer midi;

    for (int channel = 1; channel <= 16; ++channel)
    {
        midi.addEvent (juce::MidiMessage::noteOn (channel, 127, (juce::uint8) 127), 0);
        // A full upward bend one sample after each note, combined with the infinite bend range,
        // pushes note 127, the highest there is, further up.
        midi.addEvent (juce::MidiMessage::pitchWheel (channel, 16383), 1);
    }

    const auto left = renderLeft (engine, midi, 40);

    for (float x : left)
    {
        // ASSERT stops at the first bad sample; EXPECT could report up to 20480 failures.
        ASSERT_TRUE (std::isfinite (x));
        ASSERT_LE (std::abs (x), 1.0f);
    }
}

TEST (BuiltInSynthEngineClip, LoudSamplesAreSoftClippedBelowOne)
{
    BuiltInSynthEngine engine;
    engine.wavetables().setWaveform (toIndex (BasicWaveType::square), 0);
    engine.oscillators().setUnisonVoices (1, 0);
    engine.oscillators().setUnisonDetune (0.0, 0);
    engine.oscillators().setUnisonBlend (0.75, 0);
    engine.oscillators().setStereoWidth (1.0, 0);
    engine.setLevelDb (6.0);
    engine.prepareToPlay (rate, blockSize);

    juce::MidiBuffer midi;

    // Eleven notes of the same pitch at full velocity, each on its own channel, add up with the 6
    // dB boost to drive the output hard.
    for (int channel = 2; channel <= 12; ++channel)
        midi.addEvent (juce::MidiMessage::noteOn (channel, 36, (juce::uint8) 127), 0);

    const auto left = renderLeft (engine, midi, 40);
    float peak = 0.0f;

    for (float x : left)
        peak = std::max (peak, std::abs (x));

    // The lower limit shows that the signal really got loud; without it, the upper limit would
    // also hold for a quiet render.
    EXPECT_GT (peak, 0.8f);
    EXPECT_LE (peak, 1.0f);
}

//==============================================================================
TEST (SynthCurveTableHandover, ReplacedTablesLiveUntilTheAudioThreadMovesOn)
{
    using Table = SynthCurveTableHandover::Table;
    SynthCurveTableHandover handover;

    auto first = std::make_unique<Table>();
    first->fill (0.25f);
    // The raw address is taken before the move, which leaves first null. Moving a unique_ptr does
    // not relocate the table, so the address can still identify it in the slot.
    const float* firstData = first->data();
    handover.publish (std::move (first));
    EXPECT_EQ (handover.slot.load(), nullptr); // nothing reaches the voices before the audio thread takes it
    handover.takePending();
    EXPECT_EQ (handover.slot.load(), firstData);

    auto second = std::make_unique<Table>();
    second->fill (0.75f);
    const float* secondData = second->data();
    handover.publish (std::move (second));

    // The voices still read the first table: it is neither freed nor rewritten.
    EXPECT_EQ (handover.releaseRetired(), 2u);
    EXPECT_EQ (handover.slot.load(), firstData);
    EXPECT_EQ (firstData[100], 0.25f);

    handover.takePending();
    EXPECT_EQ (handover.slot.load(), secondData);
    EXPECT_EQ (handover.releaseRetired(), 1u);

    handover.publish (nullptr);
    // Publishing null does not clear the slot at once, so the second table is still in use and
    // still counted. Only the takePending below lets it go.
    EXPECT_EQ (handover.releaseRetired(), 1u);
    handover.takePending();
    EXPECT_EQ (handover.slot.load(), nullptr);
    EXPECT_EQ (handover.releaseRetired(), 0u);
}

TEST_F (EngineFixture, LfoCurveReachesVoicesOnlyAtTheNextBlock)
{
    const float* before = engine.getVoice (0).modulation.lfos[0].table->load();
    ASSERT_NE (before, nullptr);

    // Both points have the value 1, so the curve is flat and any entry read from the new table
    // must be 1. That separates checking its arrival from details of interpolation.
    engine.lfos().setLfoShapePoints ({ CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) }, 0);
    EXPECT_EQ (engine.getVoice (0).modulation.lfos[0].table->load(), before);

    renderLeft (engine, {}, 1);
    const float* after = engine.getVoice (0).modulation.lfos[0].table->load();
    ASSERT_NE (after, before);
    EXPECT_FLOAT_EQ (after[0], 1.0f);
    EXPECT_FLOAT_EQ (after[511], 1.0f);

    // Called after the render, when voice 0 has already been seen reading the new table.
    engine.wavetables().releaseRetiredTables();
}

TEST_F (EngineFixture, MemberChannelNoteIsNotReleasedByChannelOne)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0); // takes voice 0
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 10); // channel 2 drives voice 0
    // The same note number on another channel: if note-offs were matched by number alone, this one
    // would release voice 0.
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 20);
    renderLeft (engine, midi, 1);

    EXPECT_TRUE (engine.getVoice (0).isActive());
    EXPECT_FALSE (engine.getVoice (0).isReleasing());
}

TEST_F (EngineFixture, MasterReverbRingsAfterTheVoicesEnd)
{
    SynthEffectLists lists;
    ASSERT_EQ (addSynthEffectItem (lists, 1, toInt (SynthEffectType::reverb)), 0);
    engine.effects().setEffects (lists);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
    // Still inside the first block, so the note lasts 463 samples, just under 10 ms.
    midi.addEvent (juce::MidiMessage::noteOff (1, 64), 464);
    const auto left = renderLeft (engine, midi, 40);
    ASSERT_EQ (engine.getNumActiveVoices(), 0);

    // Long after the voice fell silent the reverb still rings.
    float tail = 0.0f;

    // The last 4096 samples are the final 8 blocks. They begin about 341 ms into the render, well
    // after the note-off.
    for (size_t i = left.size() - 4096; i < left.size(); ++i)
        tail = std::max (tail, std::abs (left[i]));

    EXPECT_GT (tail, 1.0e-4f);
}
