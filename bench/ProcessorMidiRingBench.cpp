#include <benchmark/benchmark.h>

#include "engine/notes/InstanceSettings.h"
#include "engine/platform/MidiPorts.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/midi/ProcessorMidiInputs.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include <memory>
#include <mutex>
#include <vector>

using namespace velmora::processor;

// One processor block at 48 kHz in 64-sample blocks that finds the MIDI input port's ring holding N messages (pitch
// bends or note-ons), all waiting at sample 0 ahead of a host's note-off at sample 10, with the live scale lock on
// and an output port open. The block walks the messages a few times (their drain, the scale lock, the pass to the
// output, the output port's echo check), never each against every other. Goals: the full ring costs about 8 times
// an eighth of it (linear; a search per message would be 64 times), and a block with the ring full stays under
// about 1 ms in Release.

namespace
{
namespace platform = velmora::engine::platform;

/** One input port the benchmark plays into and one output port that drops what it is sent, installed for the
    scope's life.
*/
class RingBenchMidiPorts final : public platform::MidiPorts
{
public:
    RingBenchMidiPorts() { platform::setMidiPorts (this); }
    ~RingBenchMidiPorts() override { platform::setMidiPorts (nullptr); }

    juce::Array<platform::MidiPortInfo> listInputs() override
    {
        return { platform::MidiPortInfo { "Pads", "in:Pads" } };
    }
    juce::Array<platform::MidiPortInfo> listOutputs() override
    {
        return { platform::MidiPortInfo { "Out", "out:Out" } };
    }

    std::unique_ptr<platform::MidiOutputPort> openOutput (const juce::String& identifier) override
    {
        return identifier == "out:Out" ? std::make_unique<Output>() : nullptr;
    }

    std::unique_ptr<platform::MidiInputPort> openInput (const juce::String& identifier,
                                                        platform::MidiInputCallback callback) override
    {
        if (identifier != "in:Pads")
            return {};

        auto port = std::make_unique<Input> (*this);
        const std::lock_guard<std::mutex> lock (portLock);
        input = port.get();
        inputCallback = std::move (callback);
        return port;
    }

    /** Plays a message into the input, as the system's MIDI thread would. */
    void play (const juce::MidiMessage& message)
    {
        const std::lock_guard<std::mutex> lock (portLock);

        if (input != nullptr && input->started && inputCallback)
            inputCallback ("Pads", message);
    }

private:
    struct Output final : platform::MidiOutputPort
    {
        juce::String getName() const override { return "Out"; }
        void sendNow (const juce::MidiMessage&) override {}
        void clearPending() override {}
    };

    struct Input final : platform::MidiInputPort
    {
        explicit Input (RingBenchMidiPorts& o)
            : owner (o)
        {
        }

        ~Input() override
        {
            const std::lock_guard<std::mutex> lock (owner.portLock);
            owner.input = nullptr;
            owner.inputCallback = nullptr;
        }

        juce::String getName() const override { return "Pads"; }
        void start() override { started = true; }
        void stop() override { started = false; }

        RingBenchMidiPorts& owner;
        std::atomic<bool> started { false };
    };

    std::mutex portLock;
    Input* input = nullptr;
    platform::MidiInputCallback inputCallback;
};

/** range(0): how many messages wait in the ring; range(1): 1 for note-ons, 0 for pitch bends. */
void BM_ProcessorBlockWithTheMidiInputRingFilled (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    const bool notes = state.range (1) != 0;

    RingBenchMidiPorts ports;
    auto processor = std::make_unique<VelmoraAudioProcessor>();
    processor->prepareToPlay (48000.0, 64);
    processor->getMidiIo().getInputs().setPortTable ({ "Pads" });

    if (! processor->getMidiIo().setMidiInputEnabled ("Pads", true) || ! processor->getMidiIo().openMidiOutput ("Out"))
    {
        state.SkipWithError ("the benchmark's MIDI ports did not open");
        return;
    }

    processor->getSettings().liveScaleLock = true;
    processor->getSettings().scaleKeyChosen = true;

    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi, host;
    midi.ensureSize (64 * 1024);
    host.addEvent (juce::MidiMessage::noteOff (3, 60), 10);

    const auto runBlock = [&]
    {
        midi.clear();
        midi.addEvents (host, 0, -1, 0);
        audio.clear();
        processor->processBlock (audio, midi);
    };

    for (int i = 0; i < 10; ++i)
        runBlock();

    std::vector<juce::MidiMessage> messages;

    for (int i = 0; i < count; ++i)
        messages.push_back (notes ? juce::MidiMessage::noteOn (2, 40 + i % 40, (juce::uint8) 90)
                                  : juce::MidiMessage::pitchWheel (2, i % 16384));

    int played = 0;

    for (auto _ : state)
    {
        state.PauseTiming();

        for (const auto& m : messages)
            ports.play (m);

        state.ResumeTiming();
        runBlock();
        played = midi.getNumEvents();
        benchmark::DoNotOptimize (played);
    }

    if (played < count)
        state.SkipWithError ("the block played fewer messages than the ring held");

    processor->getMidiIo().setMidiInputEnabled ("Pads", false);
    processor->getMidiIo().openMidiOutput ({});
    processor->releaseResources();
    processor.reset();
    state.SetItemsProcessed (state.iterations() * count);
}
} // namespace

BENCHMARK (BM_ProcessorBlockWithTheMidiInputRingFilled)
    ->ArgNames ({ "messages", "noteOns" })
    ->ArgsProduct ({ { ProcessorMidiInputs::deviceRingCapacity / 8, ProcessorMidiInputs::deviceRingCapacity },
                     { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);
