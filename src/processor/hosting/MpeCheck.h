#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** What one MPE check found out about a synth: flags false, numbers 0 until a test sets them. */
struct MpeCheckResult
{
    juce::String error; ///< why the check did not run (or stopped); empty when it ran
    bool madeSound = false; ///< the plain note's level was above 0.0002, on an MPE note channel or on channel 1
    /** The channel the plain note sounded on: 3 (an MPE note channel), or 1 when the synth was silent there and
        heard the note on channel 1 alone (a synth that takes no MPE); the bend test then ran there. */
    int heardChannel = 3;
    bool hasPitch = false; ///< the plain note had a clear pitch
    bool isolationTested = false; ///< the bend on another channel could be measured
    bool mpeOn = false; ///< that bend moved the note by less than 0.3 semitone
    bool rangeTested = false; ///< the bend on the note's own channel could be measured
    double measuredShift = 0.0; ///< that bend's measured pitch change, in semitones
    int sentRange = 0; ///< the bend range the check configured, 1..96 semitones
    int synthRange = 0; ///< sentRange when it matches, else the synth's range snapped to a common one (0: none)
    bool rangeMatches = false; ///< the bend landed within 0.5 semitone of where it should
    bool pressureTested = false, pressureChanges = false;
    bool slideTested = false, slideChanges = false;
};

/** One listening window: the median pitch (MIDI note) when at least 4 hops found one, the RMS of all captured
    samples and the median brightness (0..1). */
struct MpeTestReading
{
    float pitch = 0.0f;
    bool hasPitch = false;
    double level = 0.0;
    float brightness = 0.0f;
};

/** Plays one instance offline in 512-sample blocks: MIDI queued for the start of the next block, blocks rendered
    behind the plug-in guard, and listening windows measured with the voice analyser. Background thread: the
    instance must be prepared for this rate and block size and used by nothing else while the rig runs.
*/
class MpeTestRig
{
public:
    static constexpr int blockSize = 512;

    MpeTestRig (juce::AudioProcessor& instance, double sampleRate);

    /** Queues an RPN (CC 101, 100, 6, 38 and the closing 101/100 = 127) on a channel, limited to 1..16. */
    void sendRpn (int channel, int parameter, int value);
    /** Queues a message at the start of the next block. */
    void send (const juce::MidiMessage& message);

    /** Renders whole blocks for at least one block's worth of d seconds; with capture on, keeps the mono mix of
        channels 0 and 1. False once the instance faulted or failed (the rest renders nothing). */
    bool render (double seconds, bool capture = false);

    /** Renders d milliseconds while listening. */
    MpeTestReading measure (double milliseconds);

    /** The blocks a duration renders: max (1, ceil (d x rate / 512 / 1000)). */
    static int blocksFor (double milliseconds, double sampleRate) noexcept;

    /** True once a render call did not finish; the reason in getFailure. */
    bool hasFailed() const noexcept { return failed; }
    juce::String getFailure() const;

private:
    juce::AudioProcessor& instance;
    double sampleRate;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::vector<float> captured;
    bool failed = false;
};

namespace mpecheck
{
/** The range the check sends: 1..96 semitones. */
int clampBendRange (int bendRange) noexcept;

/** The own-channel test bend: min (range, 12) semitones. */
int testBendSemitones (int bendRange) noexcept;

/** The 14-bit bend value of the test bend at a (clamped) range: 8192 + round (target x 8191 / range). */
int testBendValue (int bendRange) noexcept;

/** A measured range estimate snapped to the nearest of 1, 2, 3, 4, 5, 7, 12, 24, 36, 48, 60, 72, 96 that lies within
    max (0.6, 0.06 x entry) of it, else its rounded value; 0 below 1. */
int snapRange (double estimate) noexcept;

/** Whether a change (low to high) changed the sound: the levels' ratio beyond 1.15 or 0.87, or the brightness by
    more than 0.04; never when both levels are below 1e-5. */
bool soundChanged (const MpeTestReading& low, const MpeTestReading& high) noexcept;

/** The median (element n / 2 of the sorted values); 0 for none. */
float median (std::vector<float> values);
} // namespace mpecheck

/** Measures by ear how an instance answers MPE: whether it sounds and has a pitch, whether a bend on another
    channel leaves its note alone, what bend range it uses, whether pressure and slide change its sound. The
    instance is prepared by the caller for sampleRate and 512-sample blocks; about three seconds of audio render
    as fast as it renders. Background thread only (never the message or the audio thread). A fault of the instance
    ends the run with its reason in error.
*/
MpeCheckResult runMpeCheck (juce::AudioProcessor& instance, double sampleRate, int bendRange);

} // namespace velmora::processor
