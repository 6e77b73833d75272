// "Velmora Test Riffer": a MIDI generator (a MIDI effect, no audio) that the hosting tests load as an outside VST3
// plug-in. It passes the MIDI it gets on and adds one note per bar: note 60 on channel 1 at velocity 100, at each
// bar start the host's play head gives while it plays (bars from its time signature, 4/4 when it has none), ended
// half a second of samples later. With no play head, or one that gives no position in quarter notes, the note
// starts every 2 seconds of samples instead, from the first block on. A stopped play head gives no notes.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
class TestRiffer final : public juce::AudioProcessor
{
public:
    static constexpr int note = 60;

    TestRiffer()
        : juce::AudioProcessor (BusesProperties())
    {
    }

    bool isBusesLayoutSupported (const BusesLayout& layout) const override
    {
        return layout.inputBuses.isEmpty() && layout.outputBuses.isEmpty();
    }

    const juce::String getName() const override { return JucePlugin_Name; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    void prepareToPlay (double rate, int) override
    {
        sampleRate = rate > 0.0 ? rate : 48000.0;
        samplesToNextNote = 0;
        samplesToNoteOff = -1;
    }

    void releaseResources() override {}

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        buffer.clear();
        const auto numSamples = juce::jmax (buffer.getNumSamples(), 0);
        const auto holdSamples = (int) (sampleRate * 0.5);
        juce::MidiBuffer added;

        const auto endNoteIfDue = [&] (int from, int to)
        {
            if (samplesToNoteOff >= 0 && samplesToNoteOff < to - from)
            {
                added.addEvent (juce::MidiMessage::noteOff (1, note), from + samplesToNoteOff);
                samplesToNoteOff = -1;
            }
        };

        const auto startNote = [&] (int at)
        {
            if (samplesToNoteOff >= 0)
                added.addEvent (juce::MidiMessage::noteOff (1, note), at);

            added.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), at);
            samplesToNoteOff = holdSamples;
        };

        // Note starts in this block: at bar starts from the play head, or every two seconds of samples.
        int starts[8];
        int numStarts = 0;
        bool fromHead = false;

        if (auto* head = getPlayHead())
        {
            if (const auto position = head->getPosition(); position.hasValue() && position->getPpqPosition())
            {
                fromHead = true;

                if (position->getIsPlaying())
                {
                    const auto ppq = *position->getPpqPosition();
                    const auto bpm = position->getBpm().orFallback (120.0);
                    const auto signature =
                        position->getTimeSignature().orFallback (juce::AudioPlayHead::TimeSignature {});
                    const auto barPpq = 4.0 * signature.numerator / juce::jmax (1, signature.denominator);
                    const auto ppqPerSample = bpm / 60.0 / sampleRate;
                    // Half a sample back, so a bar that rounded to the next block's first sample is not lost.
                    auto bar = std::ceil ((ppq - 0.5 * ppqPerSample) / barPpq) * barPpq;

                    for (; numStarts < 8; bar += barPpq)
                    {
                        const auto at = (int) std::llround ((bar - ppq) / ppqPerSample);

                        if (at >= numSamples)
                            break;

                        starts[numStarts++] = juce::jmax (at, 0);
                    }
                }
            }
        }

        if (! fromHead)
        {
            const auto period = (int) (sampleRate * 2.0);

            while (samplesToNextNote < numSamples && numStarts < 8)
            {
                starts[numStarts++] = samplesToNextNote;
                samplesToNextNote += period;
            }

            samplesToNextNote -= numSamples;
        }

        int position = 0;

        for (int s = 0; s < numStarts; ++s)
        {
            endNoteIfDue (position, starts[s]);

            if (samplesToNoteOff >= 0)
                samplesToNoteOff -= starts[s] - position;

            position = starts[s];
            startNote (position);
        }

        endNoteIfDue (position, numSamples);

        if (samplesToNoteOff >= 0)
            samplesToNoteOff -= numSamples - position;

        midi.addEvents (added, 0, -1, 0);
    }

private:
    double sampleRate = 48000.0;
    int samplesToNextNote = 0; ///< with no play head: samples from this block's start to the next note
    int samplesToNoteOff = -1; ///< samples from the current position to the sounding note's end (-1: none)
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new TestRiffer(); }
