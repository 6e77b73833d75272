/*
 * Stands in for real instruments, recording the MIDI that reaches a processor and sounding a fixed
 * level from which a test can tell whether a note is held. makeRecorders hands over the owning
 * pointers as plain processors and keeps typed addresses aside, so a test can still read the
 * counters after passing the owners on. The counters are atomic and may be read while another
 * thread runs processBlock; held is not, and belongs to the processing thread.
 */
#pragma once

#include "rack/Rack.h"

#include <atomic>
#include <memory>
#include <vector>

namespace racktest
{
/** An instrument stand-in: counts the note-ons it receives (with their channels and notes) and plays a constant
    level while a note is held. */
class NoteRecorder final : public juce::AudioProcessor
{
public:
    NoteRecorder()
        : juce::AudioProcessor (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo()))
    {
        // The processor owns the parameter; level only borrows it.
        addParameter (level =
                          new juce::AudioParameterFloat (juce::ParameterID { "level", 1 }, "Level", 0.0f, 1.0f, 0.5f));
    }

    const juce::String getName() const override { return "NoteRecorder"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override
    {
        for (const auto meta : midi)
        {
            const auto m = meta.getMessage();

            // JUCE takes a note-on with velocity 0 as a note-off, so it counts in noteOffs.
            if (m.isNoteOn())
            {
                noteOns.fetch_add (1);
                lastNote.store (m.getNoteNumber());
                lastChannel.store (m.getChannel());
                // Only the latest note is held: after 60 then 64, the note-off for 60 is counted
                // but the level stays until 64 ends.
                held = m.getNoteNumber();
            }
            else if (m.isNoteOff() && m.getNoteNumber() == held)
            {
                noteOffs.fetch_add (1);
                held = -1;
            }
            else if (m.isNoteOff())
            {
                noteOffs.fetch_add (1);
            }
            else if (m.isController())
            {
                // Packs both numbers into one atomic: controller 7 at value 100 gives 7100.
                lastController.store (m.getControllerNumber() * 1000 + m.getControllerValue());
            }
        }

        blocks.fetch_add (1);

        // The whole block takes the state left after its last event, so a note that starts and
        // ends within one block is counted but silent.
        for (int c = 0; c < audio.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (audio.getWritePointer (c), held >= 0 ? 0.1f : 0.0f,
                                               audio.getNumSamples());
    }

    // -1 means nothing received yet, since 0 is a valid note; channels start at 1, so 0 serves
    // there.
    std::atomic<int> noteOns { 0 }, noteOffs { 0 }, lastNote { -1 }, lastChannel { 0 }, blocks { 0 },
        lastController { -1 };
    juce::AudioParameterFloat* level = nullptr;
    int held = -1;
};

/** count recorders, prepared, as instances; their addresses go to recorders. */
inline std::vector<std::unique_ptr<juce::AudioProcessor>>
    makeRecorders (int count, std::vector<NoteRecorder*>& recorders, double sampleRate = 48000.0, int block = 256)
{
    std::vector<std::unique_ptr<juce::AudioProcessor>> instances;

    for (int i = 0; i < count; ++i)
    {
        auto r = std::make_unique<NoteRecorder>();
        r->setPlayConfigDetails (0, 2, sampleRate, block);
        r->prepareToPlay (sampleRate, block);
        // Take the address before the move empties r. It stays valid only while the instance
        // lives.
        recorders.push_back (r.get());
        instances.push_back (std::move (r));
    }

    return instances;
}
} // namespace racktest
