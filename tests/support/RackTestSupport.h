#pragma once

#include "processor/rack/Rack.h"
#include "processor/rack/layers/RackPluginFactory.h"
#include "support/StubAudioProcessor.h"

#include <stdexcept>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

using namespace velmora::processor;

namespace racktest
{
/** What every stand-in processor of these tests answers alike: MIDI in, no editor, one program, a kept state. */
class StandIn : public StubAudioProcessor
{
public:
    using StubAudioProcessor::StubAudioProcessor;

    bool acceptsMidi() const override { return true; }
    void getStateInformation (juce::MemoryBlock& out) override { out = savedState; }
    void setStateInformation (const void* data, int size) override
    {
        savedState = juce::MemoryBlock (data, (size_t) size);
    }

    juce::MemoryBlock savedState;
};

/** An instrument stand-in: counts the note-ons it receives (with their channels and notes) and plays a constant
    level while a note is held. */
class NoteRecorder final : public StandIn
{
public:
    /** Its parameters: "Level", then one of each extra name. */
    explicit NoteRecorder (const juce::StringArray& extraParameters = {})
        : StandIn (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo()))
    {
        addParameter (level =
                          new juce::AudioParameterFloat (juce::ParameterID { "level", 1 }, "Level", 0.0f, 1.0f, 0.5f));

        for (const auto& name : extraParameters)
            addParameter (
                new juce::AudioParameterFloat (juce::ParameterID { name.toLowerCase(), 1 }, name, 0.0f, 1.0f, 0.0f));
    }

    const juce::String getName() const override { return "NoteRecorder"; }
    bool hasEditor() const override { return withEditor; }
    juce::AudioProcessorEditor* createEditor() override
    {
        return withEditor ? new juce::GenericAudioProcessorEditor (*this) : nullptr;
    }
    void prepareToPlay (double, int) override {}
    double getTailLengthSeconds() const override { return 0.0; }

    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override
    {
        for (const auto meta : midi)
        {
            const auto m = meta.getMessage();

            if (m.isNoteOn())
            {
                noteOns.fetch_add (1);
                lastNote.store (m.getNoteNumber());
                lastChannel.store (m.getChannel());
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
                lastController.store (m.getControllerNumber() * 1000 + m.getControllerValue());
            }
        }

        blocks.fetch_add (1);

        // Work a real instrument would do in the block, when asked for
        if (const auto busy = busyMicroseconds.load(); busy > 0)
            for (const auto until =
                     juce::Time::getHighResolutionTicks() + juce::Time::secondsToHighResolutionTicks (busy * 1.0e-6);
                 juce::Time::getHighResolutionTicks() < until;)
                ;

        for (int c = 0; c < audio.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (audio.getWritePointer (c), held >= 0 ? 0.1f : 0.0f,
                                               audio.getNumSamples());
    }

    std::atomic<int> noteOns { 0 }, noteOffs { 0 }, lastNote { -1 }, lastChannel { 0 }, blocks { 0 },
        lastController { -1 }, busyMicroseconds { 0 };
    juce::AudioParameterFloat* level = nullptr;
    bool withEditor = false; ///< a generic editor of its parameters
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
        recorders.push_back (r.get());
        instances.push_back (std::move (r));
    }

    return instances;
}
/** An effect stand-in: replaces its input with a constant level, reports the latency and tail the test sets, keeps
    its state, and counts its preparations, blocks and MIDI events. */
class TestEffect final : public StandIn
{
public:
    explicit TestEffect (float outputLevel = 0.0f, const juce::StringArray& parameters = {})
        : StandIn (BusesProperties()
                       .withInput ("In", juce::AudioChannelSet::stereo())
                       .withOutput ("Out", juce::AudioChannelSet::stereo()))
        , level (outputLevel)
    {
        for (const auto& name : parameters)
            addParameter (
                new juce::AudioParameterFloat (juce::ParameterID { name.toLowerCase(), 1 }, name, 0.0f, 1.0f, 0.0f));
    }

    const juce::String getName() const override { return "TestEffect"; }
    void prepareToPlay (double, int) override { ++prepares; }
    double getTailLengthSeconds() const override { return tail; }

    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override
    {
        ++blocks;
        events += midi.getNumEvents();

        for (int c = 0; c < audio.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (audio.getWritePointer (c), level, audio.getNumSamples());
    }

    float level;
    double tail = 0.0;
    int prepares = 0, blocks = 0, events = 0;
};

/** Makes recorders for instrument descriptions and test effects for the others (with the latency their version
    names), for descriptions whose file is in its known list; counts the guard's marks. */
class RecorderFactory final : public velmora::processor::rack::RackPluginFactory
{
public:
    juce::StringArray known { "/plugins/Recorder.vst3" };
    juce::StringArray crashed, failing;
    int marks = 0, openMarks = 0, created = 0;
    int failAfter = -1; ///< from this many creations on, creation fails (-1: never)
    juce::String failureText; ///< what a failed creation says, as the plug-in framework would
    juce::String lastError;
    juce::Array<juce::PluginDescription> fileTypes; ///< what every file holds, unless typesByFile names it
    std::map<juce::String, juce::Array<juce::PluginDescription>> typesByFile;
    std::map<juce::String, juce::StringArray> extraParameters; ///< per plug-in name: its recorders' parameters
    juce::StringArray effectParameters; ///< every test effect's parameters
    juce::StringArray withEditors; ///< the plug-in names whose recorders have an editor

    bool isKnownPlugin (const juce::PluginDescription& d) override { return known.contains (d.fileOrIdentifier); }
    bool pluginCrashedLastLoad (const juce::PluginDescription& d) override { return crashed.contains (d.name); }

    std::shared_ptr<void> markPluginLoadStart (const juce::PluginDescription&) override
    {
        ++marks;
        ++openMarks;
        return std::shared_ptr<void> (nullptr, [this] (void*) { --openMarks; });
    }

    std::unique_ptr<juce::AudioProcessor> createInstance (const juce::PluginDescription& d, double, int) override
    {
        if (d.name == "Throws")
            throw std::runtime_error ("no");

        lastError.clear();

        if ((failAfter >= 0 && created >= failAfter) || failing.contains (d.name))
        {
            lastError = failureText;
            return {};
        }

        ++created;

        if (! d.isInstrument)
        {
            auto effect = std::make_unique<TestEffect> (0.0f, effectParameters);
            effect->setLatencySamples (d.version.getIntValue());
            return effect;
        }

        const auto extra = extraParameters.find (d.name);
        auto recorder =
            std::make_unique<NoteRecorder> (extra != extraParameters.end() ? extra->second : juce::StringArray());
        recorder->withEditor = withEditors.contains (d.name);
        return recorder;
    }

    juce::String getLastCreationError() const override { return lastError; }

    juce::Array<juce::PluginDescription> findTypesInFile (const juce::String& path) override
    {
        const auto named = typesByFile.find (path);
        return named != typesByFile.end() ? named->second : fileTypes;
    }
};

/** The notes of a stress test's block: four notes on channels 2 to 5 start every eighth block and end four
    blocks later. */
inline void addStressNotes (juce::MidiBuffer& midi, int block)
{
    if (block % 8 == 0)
        for (int i = 0; i < 4; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (2 + i, 48 + i * 7, (juce::uint8) 100), 0);
    else if (block % 8 == 4)
        for (int i = 0; i < 4; ++i)
            midi.addEvent (juce::MidiMessage::noteOff (2 + i, 48 + i * 7), 0);
}

inline juce::PluginDescription describe (const juce::String& name, const juce::String& file = "/plugins/Recorder.vst3")
{
    juce::PluginDescription d;
    d.name = name;
    d.descriptiveName = name;
    d.pluginFormatName = "VST3";
    d.category = "Instrument";
    d.manufacturerName = "Tests";
    d.version = "1.0";
    d.fileOrIdentifier = file;
    d.uniqueId = 1234;
    d.isInstrument = true;
    d.numInputChannels = 0;
    d.numOutputChannels = 2;
    return d;
}
} // namespace racktest
