/*
 * Plays one test note through a synth instance and works out from the rendered audio how it
 * answers MPE messages. runMpeCheck configures the zone, finds a channel on which the note sounds
 * and hands over to runSoundingTests, which sends one expression at a time and compares readings.
 * Both drive an MpeTestRig: send only queues MIDI, render passes it to the instance, and measure
 * renders a window and reduces it to level, pitch and brightness. Order matters, as each step
 * starts from the controller state the last one left. Once a block fails, the rig stays failed and
 * later readings come back empty.
 */
#include "processor/hosting/MpeCheck.h"

#include "engine/voice/PitchTracker.h"
#include "processor/platform/PluginGuard.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
// A member channel of the lower zone set up below; channel 2 stays free of notes so that the
// isolation test can bend it.
constexpr int noteChannel = 3;
constexpr int testNote = 57; // A3
constexpr int centre = 8192;
constexpr double soundLevel = 2.0e-4;
} // namespace

//==============================================================================
MpeTestRig::MpeTestRig (juce::AudioProcessor& processor, double rate)
    : instance (processor)
    , sampleRate (rate > 0.0 ? rate : 48000.0)
    , buffer (juce::jmax (2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()), blockSize)
{
    // At least two channels, since render reads channels 0 and 1 even for a mono instance. Inputs
    // and outputs share the buffer, so it is sized for the larger of the two.
    buffer.clear();
}

void MpeTestRig::sendRpn (int channel, int parameter, int value)
{
    const auto ch = juce::jlimit (1, 16, channel);

    // The order is part of the protocol: 101 and 100 select the parameter before 6 and 38 set it.
    // Value goes into CC 6, so a bend range is in whole semitones with 0 cents. The final 127/127
    // deselects the parameter, so a later CC 6 cannot alter it.
    for (const auto& [controller, data] :
         { std::pair { 101, (parameter >> 7) & 127 }, std::pair { 100, parameter & 127 }, std::pair { 6, value & 127 },
           std::pair { 38, 0 }, std::pair { 101, 127 }, std::pair { 100, 127 } })
        send (juce::MidiMessage::controllerEvent (ch, controller, data));
}

void MpeTestRig::send (const juce::MidiMessage& message) { midi.addEvent (message, 0); }

int MpeTestRig::blocksFor (double milliseconds, double rate) noexcept
{
    // For example, 300 ms at 48000 Hz is 28.125 blocks, so 29 are rendered.
    return juce::jmax (1, (int) std::ceil (milliseconds * 0.001 * rate / (double) blockSize));
}

bool MpeTestRig::render (double seconds, bool capture)
{
    if (failed)
        return false;

    const auto blocks = blocksFor (seconds * 1000.0, sampleRate);

    for (int b = 0; b < blocks; ++b)
    {
        // Every block starts silent: an instrument with an input bus must not hear its own last block
        buffer.clear();

        if (! pluginguard::processBlock (instance, buffer, midi))
        {
            failed = true;
            midi.clear();
            return false;
        }

        // The queued messages belong to one block; left in place they would be sent again with
        // each following block, along with any MIDI the instance wrote into the buffer.
        midi.clear();

        if (capture)
        {
            const auto* left = buffer.getReadPointer (0);
            const auto* right = buffer.getReadPointer (1);

            for (int i = 0; i < blockSize; ++i)
                captured.push_back ((left[i] + right[i]) * 0.5f);
        }
    }

    return true;
}

MpeTestReading MpeTestRig::measure (double milliseconds)
{
    // Each window stands alone: samples of an earlier reading would blend the sound before and
    // after a change.
    captured.clear();
    MpeTestReading result;

    // A failed render gives the default reading, whose hasPitch is false, so callers that test
    // hasPitch need no failure check of their own.
    if (! render (milliseconds * 0.001, true) || captured.empty())
        return result;

    double sum = 0.0;

    for (const auto x : captured)
        sum += (double) x * (double) x;

    result.level = std::sqrt (sum / (double) captured.size());

    auto analyser = std::make_unique<engine::PitchTracker>();
    analyser->prepare (sampleRate, 256);
    std::vector<float> pitches, brightness;

    for (const auto x : captured)
    {
        if (! analyser->pushSample (x))
            continue;

        const auto frame = analyser->analyse();

        // Near-silent frames are left out, as their pitch and brightness would say little about
        // the note. The level above still counts every sample, silent ones included.
        if (frame.rms > 1.0e-4f)
        {
            brightness.push_back (frame.brightness);

            if (frame.pitchNote > 0.0f && frame.pitchConfidence >= 0.8f)
                pitches.push_back (frame.pitchNote);
        }
    }

    result.hasPitch = pitches.size() >= 4;

    if (result.hasPitch)
        result.pitch = mpecheck::median (std::move (pitches));

    if (! brightness.empty())
        result.brightness = mpecheck::median (std::move (brightness));

    return result;
}

juce::String MpeTestRig::getFailure() const
{
    if (! failed)
        return {};

    const auto fault = pluginguard::describeFault (&instance);
    return (fault.isNotEmpty() ? "the synth faulted in " + fault : juce::String ("the synth failed while it rendered"))
           + ", so it could not be measured";
}

//==============================================================================
namespace mpecheck
{
int clampBendRange (int bendRange) noexcept { return juce::jlimit (1, 96, bendRange); }

int testBendSemitones (int bendRange) noexcept { return juce::jmin (clampBendRange (bendRange), 12); }

int testBendValue (int bendRange) noexcept
{
    const auto range = clampBendRange (bendRange);
    const auto target = testBendSemitones (range);
    // Scaling by 8191 keeps a full bend inside 14 bits: range 2 gives 8192 + 8191 = 16383. Range
    // 48 has a target of 12, so 2047.75 rounds to 2048 and the value is 10240.
    return juce::jlimit (0, 16383, (int) std::lround (target * 8191.0 / range) + centre);
}

int snapRange (double estimate) noexcept
{
    static constexpr int common[] = { 1, 2, 3, 4, 5, 7, 12, 24, 36, 48, 60, 72, 96 };
    auto guess = (int) std::lround (estimate);
    auto best = 1.0e9;

    for (const auto entry : common)
    {
        const auto distance = std::abs (entry - estimate);

        // The strict comparison lets the smaller entry win a tie: 2.5 gives 2. An estimate of 46
        // is within 2.88 of 48 and snaps to it, while 45 is 3 away and stays 45.
        if (distance < best && distance <= juce::jmax (0.06 * entry, 0.6))
        {
            guess = entry;
            best = distance;
        }
    }

    return guess < 1 ? 0 : guess;
}

bool soundChanged (const MpeTestReading& low, const MpeTestReading& high) noexcept
{
    if (low.level < 1.0e-5 && high.level < 1.0e-5)
        return false;

    // The small offset keeps the ratio finite when the low reading is silent.
    const auto ratio = (high.level + 1.0e-6) / (low.level + 1.0e-6);
    return ratio > 1.15 || ratio < 0.87 || std::abs (high.brightness - low.brightness) > 0.04f;
}

float median (std::vector<float> values)
{
    if (values.empty())
        return 0.0f;

    std::sort (values.begin(), values.end());
    // With an even count this is the upper of the two middle values, not their mean.
    return values[values.size() / 2];
}
} // namespace mpecheck

//==============================================================================
namespace
{
juce::MidiMessage bend (int channel, int value) { return juce::MidiMessage::pitchWheel (channel, value); }

/** The steps after the plain note; false when the instance failed on the way. */
bool runSoundingTests (MpeTestRig& rig, MpeCheckResult& result, const MpeTestReading& base, int range)
{
    const auto channel = result.heardChannel;

    // Skipped for a note heard on channel 1, so isolationTested and mpeOn stay false there.
    if (result.hasPitch && channel != 1)
    {
        // A bend on channel 2, where no note plays: an MPE synth leaves the note on channel 3 alone
        rig.send (bend (2, 16383));
        rig.render (0.12);
        const auto cross = rig.measure (250.0);
        rig.send (bend (2, centre));
        rig.render (0.15);

        if (cross.hasPitch)
        {
            result.isolationTested = true;
            result.mpeOn = std::abs (cross.pitch - base.pitch) < 0.3f;
        }
    }

    if (result.hasPitch)
    {
        // The note's own bend of min (range, 12) semitones
        const auto target = mpecheck::testBendSemitones (range);
        // Shifts are taken against the base reading rather than note 57, so a transposed or
        // detuned synth is still judged correctly.
        rig.send (bend (channel, mpecheck::testBendValue (range)));
        rig.render (0.15);
        const auto own = rig.measure (250.0);
        rig.send (bend (channel, centre));
        rig.render (0.15);

        if (own.hasPitch)
        {
            result.rangeTested = true;
            result.measuredShift = (double) own.pitch - (double) base.pitch;
            result.rangeMatches = std::abs (result.measuredShift - target) < 0.5;
            // The shift grows in proportion to the synth's range, so it is scaled back up. With 48
            // sent and 12 expected, a synth fixed at 2 semitones moves 0.5, and 0.5 x 48 / 12
            // gives 2. The absolute value also gives a range for a bend that went down.
            result.synthRange =
                result.rangeMatches ? range : mpecheck::snapRange (std::abs (result.measuredShift) * range / target);
        }
    }

    rig.send (juce::MidiMessage::channelPressureChange (channel, 0));
    rig.render (0.12);
    const auto calm = rig.measure (200.0);
    rig.send (juce::MidiMessage::channelPressureChange (channel, 127));
    rig.render (0.15);
    const auto pressed = rig.measure (200.0);
    // This guard is needed because a reading after a failure has level 0, which soundChanged would
    // take for a real change.
    result.pressureTested = ! rig.hasFailed();
    result.pressureChanges = result.pressureTested && mpecheck::soundChanged (calm, pressed);

    // Pressure returns to 0 first, so that the slide readings differ by CC 74 alone.
    rig.send (juce::MidiMessage::channelPressureChange (channel, 0));
    rig.send (juce::MidiMessage::controllerEvent (channel, 74, 0));
    rig.render (0.12);
    const auto dark = rig.measure (200.0);
    rig.send (juce::MidiMessage::controllerEvent (channel, 74, 127));
    rig.render (0.15);
    const auto bright = rig.measure (200.0);
    result.slideTested = ! rig.hasFailed();
    result.slideChanges = result.slideTested && mpecheck::soundChanged (dark, bright);

    rig.send (juce::MidiMessage::noteOff (channel, testNote, (juce::uint8) 0));
    rig.send (juce::MidiMessage::allNotesOff (channel));
    return rig.render (0.06);
}
} // namespace

MpeCheckResult runMpeCheck (juce::AudioProcessor& instance, double sampleRate, int bendRange)
{
    MpeCheckResult result;
    const auto range = mpecheck::clampBendRange (bendRange);
    result.sentRange = range;

    MpeTestRig rig (instance, sampleRate);

    // MPE set-up: a lower zone of 15 member channels, each bending range semitones, all centred
    rig.sendRpn (1, 6, 15);

    // Every member channel gets the range and a centred bend, so whichever channel carries the
    // note starts from a known pitch. The render after the loop delivers all this before the
    // note-on.
    for (int channel = 2; channel <= 16; ++channel)
    {
        rig.sendRpn (channel, 0, range);
        rig.send (bend (channel, centre));
    }

    rig.render (0.06);

    rig.send (juce::MidiMessage::noteOn (noteChannel, testNote, (juce::uint8) 100));
    rig.render (0.25);
    const auto base = rig.measure (300.0);
    result.madeSound = base.level > soundLevel;
    result.hasPitch = base.hasPitch;

    if (! rig.hasFailed())
    {
        if (result.madeSound)
        {
            runSoundingTests (rig, result, base, range);
        }
        else
        {
            // The unheard note is ended first, so that it cannot mix into the reading on channel
            // 1.
            rig.send (juce::MidiMessage::allNotesOff (noteChannel));
            rig.render (0.05);

            // Silent on an MPE note channel: the same note on channel 1, which a synth without MPE hears.
            rig.send (juce::MidiMessage::noteOn (1, testNote, (juce::uint8) 100));
            rig.render (0.25);
            const auto plain = rig.measure (300.0);

            if (plain.level > soundLevel && ! rig.hasFailed())
            {
                result.madeSound = true;
                result.hasPitch = plain.hasPitch;
                result.heardChannel = 1;
                runSoundingTests (rig, result, plain, range);
            }
            else
            {
                rig.send (juce::MidiMessage::allNotesOff (1));
                rig.render (0.05);
            }
        }
    }

    // Findings made before the failure stay in the result beside the error; the tested flags tell
    // which of them count.
    if (rig.hasFailed())
        result.error = rig.getFailure();

    return result;
}

} // namespace velmora::processor
