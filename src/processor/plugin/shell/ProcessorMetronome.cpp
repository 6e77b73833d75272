/*
 * Places one click per beat on the sample grid of a playing block, or at the start of a block when
 * a count-in was requested, and plays it either as a MIDI note or as a sample. The run and
 * runCountInClick methods both note the click in an eight-entry ring through noteClick and then
 * hand over to startClick. Sample clicks only set a position there, and mixSamples later carries
 * them across blocks. A MIDI note whose end lies past the block leaves a note-off for
 * sendCarriedNoteOff to count down.
 */
#include "processor/plugin/shell/ProcessorMetronome.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

ProcessorMetronome::ProcessorMetronome() noexcept
{
    for (size_t i = 0; i < clickBeatInBar.size(); ++i)
    {
        clickBeatInBar[i].store (-1);
        clickBeatsPerBar[i].store (4);
    }
}

ProcessorMetronome::ClickTime ProcessorMetronome::getClickTime (int index) const noexcept
{
    // The mask wraps any index into the eight entries, so a running write count can be passed as
    // it is: 9 reads entry 1.
    const auto i = (size_t) (index & 7);
    return { clickTimeMs[i].load(), clickBeatInBar[i].load(), clickBeatsPerBar[i].load() };
}

void ProcessorMetronome::sendCarriedNoteOff (juce::MidiBuffer& out, int samplePos, int numSamples) noexcept
{
    if (carriedNoteOff.samplesLeft < 0)
        return;

    // With 700 samples left and a block of 512, this leaves 188, and the next block sends the
    // note-off at sample 188.
    if (samplePos < 0 && carriedNoteOff.samplesLeft >= numSamples)
    {
        carriedNoteOff.samplesLeft -= numSamples;
        return;
    }

    const auto at = samplePos >= 0 ? samplePos : carriedNoteOff.samplesLeft;
    out.addEvent (juce::MidiMessage::noteOff (carriedNoteOff.channel, carriedNoteOff.note, (std::uint8_t) 0),
                  juce::jlimit (0, juce::jmax (0, numSamples - 1), at));
    // -1 marks that nothing waits; without it the same note-off would go out again in the next
    // block.
    carriedNoteOff.samplesLeft = -1;
}

void ProcessorMetronome::run (const BlockBeats& block, int numSamples, double sampleRate,
                              const InstanceSettings& settings, juce::MidiBuffer& out) noexcept
{
    const auto num = block.numerator;
    // Beats are measured in quarter notes, so a denominator of 8 gives a unit of 0.5.
    const auto unit = 4.0 / block.denominator;
    const auto start = block.start;
    // The first beat at or after the block start. The small tolerance keeps a start that rounding
    // put just past a beat on that beat instead of skipping to the next.
    const auto k = (int) std::ceil (start / unit - 1.0e-9);
    const auto beat = k * unit;

    if (k < 0 || k == lastClickBeatIndex || beat >= start + block.length)
        return;

    lastClickBeatIndex = k;
    // A block of 512 samples from 3.9 with length 0.2 holds beat 4 halfway through: 0.1 / 0.2 *
    // 512 gives offset 256.
    const auto offset =
        block.length > 1.0e-9
            ? juce::jlimit (0, numSamples - 1, (int) std::lround ((beat - start) / block.length * numSamples))
            : 0;
    const auto rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    noteClick (offset, numSamples, rate, k % juce::jmax (1, num), num);

    if (on.load())
        startClick (k % juce::jmax (1, num) == 0, offset, numSamples, rate,
                    unit * 60.0 / juce::jmax (20.0, block.tempo), settings, out);
}

void ProcessorMetronome::requestCountInClick (int beatInBar, int beatsPerBar) noexcept
{
    countInBeatsPerBar.store (juce::jmax (1, beatsPerBar));
    // Stored last, because a non-zero value is the signal that runCountInClick acts on and the bar
    // length must already be there. The added 1 keeps beat 0 apart from 0, no request.
    countInBeat.store (juce::jmax (0, beatInBar) + 1);
}

void ProcessorMetronome::runCountInClick (int numSamples, double sampleRate, double tempo, int denominator,
                                          const InstanceSettings& settings, juce::MidiBuffer& out) noexcept
{
    // Taking the request and clearing it in one step makes each request sound once.
    const auto beat = countInBeat.exchange (0) - 1;

    if (beat < 0 || numSamples <= 0)
        return;

    const auto rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    noteClick (0, numSamples, rate, beat, countInBeatsPerBar.load());
    startClick (beat == 0, 0, numSamples, rate, 4.0 / juce::jmax (1, denominator) * 60.0 / juce::jmax (20.0, tempo),
                settings, out);
}

void ProcessorMetronome::noteClick (int offset, int numSamples, double rate, int beatInBar, int beatsPerBar) noexcept
{
    // The editor's click ring: when the click is heard and where it falls in the bar.
    const auto slot = (size_t) (beatQueueWritten.load() & 7);
    clickTimeMs[slot].store (juce::Time::getMillisecondCounterHiRes() + (offset + numSamples) * 1000.0 / rate
                             + outputLatencyMs.load());
    clickBeatInBar[slot].store (beatInBar);
    clickBeatsPerBar[slot].store (beatsPerBar);
    // Counted up after the entry is filled, so a reader that sees the new count finds the new
    // click.
    beatQueueWritten.fetch_add (1);
}

void ProcessorMetronome::startClick (bool accent, int offset, int numSamples, double rate, double beatSeconds,
                                     const InstanceSettings& settings, juce::MidiBuffer& out) noexcept
{
    if (settings.metroSound.load() == 2)
    {
        // Only one note-off can wait, so an earlier one goes out here, ahead of the new note-on at
        // the same sample, before it could be overwritten below.
        sendCarriedNoteOff (out, offset, numSamples);

        const auto channel = juce::jlimit (1, 16, settings.midiClickCh.load());
        const auto note = juce::jlimit (0, 127, settings.midiClickNote.load() + (accent ? 7 : 0));

        if (channel == 16)
            out.addEvent (juce::MidiMessage::pitchWheel (16, 8192), offset);

        out.addEvent (juce::MidiMessage::noteOn (channel, note, (std::uint8_t) (accent ? 110 : 80)), offset);

        // A quarter of the beat, held between 40 and 120 ms: at 120 beats per minute 0.125 s
        // becomes 0.12 s, which is 5760 samples at 48 kHz.
        const auto seconds = juce::jlimit (0.04, 0.12, beatSeconds * 0.25);
        const auto offAt = offset + (int) std::lround (seconds * rate);

        if (offAt < numSamples)
        {
            out.addEvent (juce::MidiMessage::noteOff (channel, note, (std::uint8_t) 0), offAt);
        }
        else
        {
            carriedNoteOff.samplesLeft = offAt - numSamples;
            carriedNoteOff.note = note;
            carriedNoteOff.channel = channel;
        }

        return;
    }

    // The click sounds restart at the offset (the sample sets are filled by the metronome sounds).
    if (accent)
    {
        accentPos = 0;
        accentStart = offset;
    }
    else
    {
        clickPos = 0;
        clickStart = offset;
    }
}

float ProcessorMetronome::gainFor (float volume, float peak) noexcept
{
    // The negated comparisons also turn away a volume or peak that is not a number.
    if (! (volume > 0.0f) || ! (peak > 1.0e-6f) || ! std::isfinite (peak))
        return 0.0f;

    return ceiling * juce::jmin (volume, maxVolume) / maxVolume / peak;
}

void ProcessorMetronome::mixSamples (juce::AudioBuffer<float>& audio, int numSamples, const MetronomeSounds& set,
                                     int metroSound, float volume) noexcept
{
    const bool tones = metroSound == 1;
    const auto gain = gainFor (volume, tones ? set.tonePeak : set.clickPeak);

    const auto addClick = [&] (int& pos, int& start, const juce::AudioBuffer<float>& sample)
    {
        if (pos < 0)
            return;

        const int length = sample.getNumChannels() > 0 ? sample.getNumSamples() : 0;
        const int from = juce::jlimit (0, juce::jmax (0, numSamples), start);
        const int count = juce::jmin (numSamples - from, length - pos);

        if (count > 0 && gain > 0.0f)
        {
            const auto* in = sample.getReadPointer (0, pos);

            for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            {
                auto* out = audio.getWritePointer (ch, from);

                for (int i = 0; i < count; ++i)
                {
                    const auto limit = juce::jmax (ceiling, std::abs (out[i]));
                    out[i] = juce::jlimit (-limit, limit, out[i] + gain * in[i]);
                }
            }
        }

        // The position moves on even at zero gain, so a muted click still ends on time.
        pos += juce::jmax (0, count);
        // The start offset counts only in the block where the click began; later blocks continue
        // from their first sample.
        start = 0;

        if (pos >= length)
            pos = -1;
    };

    addClick (clickPos, clickStart, tones ? set.beatTone : set.beatClick);
    addClick (accentPos, accentStart, tones ? set.accentTone : set.accentClick);
}

} // namespace velmora::processor
