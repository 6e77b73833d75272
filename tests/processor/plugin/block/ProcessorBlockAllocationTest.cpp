#include <gtest/gtest.h>

#include "engine/notes/InstanceSettings.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"
#include "support/AllocationCounter.h"
#include "support/FakeMidiPorts.h"
#include "support/ProcessorTestSupport.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace velmora::processor;

namespace
{
using proctest::noteAt;
} // namespace

/** The heaviest steady block: TRIGGER mode POLY with eight running slots over 1,000 notes with curves, the
    output spread over channels, the MIDI output port open, two input ports fed from their own thread and a host
    thread automating the slots. Once the window copies have their room, no block allocates.
*/
TEST (ProcessorBlockAllocations, TriggerPolyWithPortsOpenAndAutomationAllocatesNothing)
{
    testsupport::FakeMidiPorts ports ({ "Keys", "Pads" }, { "Out" });
    proctest::ProcessorRig rig;
    auto& p = *rig.processor;
    rig.head.hasPosition = false;
    auto& s = p.getSettings();
    s.playbackMode.store (1);
    s.triggerPolyMode.store (1);
    s.triggerTieAtLoop.store (true);
    s.multiChannelOut.store (true);

    p.getMidiIo().getInputs().setPortTable ({ "Keys", "Pads" });
    ASSERT_TRUE (p.getMidiIo().setMidiInputEnabled ("Keys", true));
    ASSERT_TRUE (p.getMidiIo().setMidiInputEnabled ("Pads", true));
    ASSERT_TRUE (p.getMidiIo().openMidiOutput ("Out"));

    NoteSequence::NoteList notes;

    for (int n = 0; n < 1000; ++n)
    {
        auto note = noteAt (36 + n % 48, (n % 128) * 0.125, 0.5);

        for (int k = 0; k < 16; ++k)
        {
            const double t = k / 15.0;
            note.pitchPoints.emplace_back (t, std::sin (t * 6.0));
            note.pressurePoints.emplace_back (t, 0.5);
        }

        notes.push_back (std::move (note));
    }

    p.getDocument().getMainSequence().replaceAllNotes (std::move (notes));

    std::vector<TriggerCue> cues;

    for (int i = 0; i < 8; ++i)
    {
        TriggerCue c;
        c.note = 40 + i;
        c.beat = i * 2.0;
        c.endBeat = i * 2.0 + 2.0;
        c.loopBack = i * 2.0 + 1.0;
        cues.push_back (c);
    }

    p.getTriggers().getTriggerCues().getCues() = cues;
    p.getTriggers().publishTriggerState();

    for (int i = 0; i < 8; ++i)
        rig.run (proctest::messages ({ juce::MidiMessage::noteOn (2 + i, 40 + i, (juce::uint8) 100) }));

    NoteData polled;
    p.getTriggers().pollAudioToUi (polled);

    std::atomic<bool> stop { false };
    std::thread feeder (
        [&]
        {
            int i = 0;

            while (! stop.load())
            {
                ports.play ("Keys", juce::MidiMessage::noteOn (1, 60 + i % 12, (juce::uint8) 90));
                ports.play ("Pads", juce::MidiMessage::channelPressureChange (2, i % 128));
                ports.play ("Keys", juce::MidiMessage::noteOff (1, 60 + i % 12));
                ++i;
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });

    std::thread host (
        [&]
        {
            int i = 0;

            while (! stop.load())
            {
                if (auto* slot =
                        p.getHostParameters().getMappableParameter (i % VelmoraAudioProcessor::numMappableParameters))
                    static_cast<juce::AudioProcessorParameter&> (*slot).setValue ((float) (i % 100) / 100.0f);

                ++i;
                std::this_thread::sleep_for (std::chrono::microseconds (20));
            }
        });

    // Warm-up blocks grow nothing later; then count.
    for (int i = 0; i < 50; ++i)
        rig.run();

    std::uint64_t allocations = 0;

    for (int block = 0; block < 2000; ++block)
    {
        rig.midi.clear();
        rig.midi.addEvent (juce::MidiMessage::pitchWheel (3, 8192 + block % 512), 0);
        rig.audio.clear();

        const testsupport::ScopedAllocationCounter counter (testsupport::ScopedAllocationCounter::Calls::newAndMalloc);
        p.processBlock (rig.audio, rig.midi);
        allocations += counter.count();
    }

    stop = true;
    feeder.join();
    host.join();

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (p.getTriggers().getTriggerEngine().getHeldCount(), 8);
}

/** A burst: before a block the devices' ring and the trackpad's are filled to the brim, and the host hands a buffer
    with room for its one event. The block adds the rings' input in its own buffer, sized beforehand, so no block
    allocates, the first burst after ordinary blocks included, also while the live scale lock rewrites the input.
    The host's MIDI output is off here: what the block puts back into the host's buffer is then nothing (an output
    that does not fit a host's buffer grows it in any plug-in).
*/
TEST (ProcessorBlockAllocations, RingsFilledToTheBrimIntoASmallHostBufferAllocateNothing)
{
    struct Case
    {
        const char* name;
        bool scaleLock;
    };

    for (const auto& c : { Case { "plain", false }, Case { "scale lock", true } })
    {
        testsupport::FakeMidiPorts ports ({ "Keys" }, {});
        proctest::ProcessorRig rig;
        auto& p = *rig.processor;
        auto& s = p.getSettings();
        s.midiOutputEnabled.store (false);
        s.liveScaleLock.store (c.scaleLock);
        s.scaleKeyChosen.store (c.scaleLock);
        s.scaleRoot.store (0);
        s.scaleMode.store (0);

        p.getMidiIo().getInputs().setPortTable ({ "Keys" });
        ASSERT_TRUE (p.getMidiIo().setMidiInputEnabled ("Keys", true));

        // Note-ons and note-offs over four channels from the port, and on channel 1 from the trackpad; about half
        // of them off the scale.
        int trackpadPushed = 0;
        const auto fillRings = [&]
        {
            for (int i = 0; i < ProcessorMidiInputs::deviceRingCapacity; ++i)
            {
                const auto channel = 1 + i % 4;
                const auto note = 36 + (i / 2) % 48;
                ports.play ("Keys", i % 2 == 0 ? juce::MidiMessage::noteOn (channel, note, (juce::uint8) 90)
                                               : juce::MidiMessage::noteOff (channel, note));
            }

            trackpadPushed = 0;

            for (int i = 0;; ++i, ++trackpadPushed)
            {
                const auto on = i % 2 == 0;
                const ShortMidi m { { (std::uint8_t) (on ? 0x90 : 0x80), (std::uint8_t) (48 + (i / 2) % 24),
                                      (std::uint8_t) (on ? 100 : 0) },
                                    3 };

                if (! p.getMidiIo().pushTrackpadMidi (m))
                    break;
            }
        };

        const auto runBlock = [&]
        {
            juce::MidiBuffer host;
            host.addEvent (juce::MidiMessage::pitchWheel (1, 8192), 0);
            rig.audio.clear();

            // MIDI buffers grow with realloc: the counter counts the malloc family too.
            const testsupport::ScopedAllocationCounter counter (
                testsupport::ScopedAllocationCounter::Calls::newAndMalloc);
            p.processBlock (rig.audio, host);
            return counter.count();
        };

        // Ordinary blocks first: the first burst finds nothing grown for it.
        for (int i = 0; i < 50; ++i)
            runBlock();

        std::uint64_t allocations = 0;

        for (int i = 0; i < 5; ++i)
        {
            fillRings();
            allocations += runBlock();
        }

        EXPECT_EQ (trackpadPushed, (int) MidiIo::trackpadCapacity) << c.name;
        EXPECT_TRUE (p.getMidiIo().isTrackpadEmpty()) << c.name;
        EXPECT_EQ (allocations, 0u) << c.name;
    }
}
