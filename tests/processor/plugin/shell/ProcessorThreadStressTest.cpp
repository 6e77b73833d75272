#include <gtest/gtest.h>

#include "engine/notes/InstanceSettings.h"
#include "processor/plugin/block/ProcessorPreview.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"
#include "support/FakeMidiPorts.h"
#include "support/ProcessorTestSupport.h"

#include <atomic>
#include <thread>

using namespace velmora::processor;

namespace
{
using proctest::noteAt;
} // namespace

/** Blocks run on their own thread while the message thread opens and closes ports, starts and stops previews,
    edits cues and polls, and a host thread automates the slots: the side build with ThreadSanitizer runs this to
    find races between them. The plain build checks that the processor comes out of it consistent.
*/
TEST (ProcessorThreads, BlocksRunWhilePortsPreviewsCuesAndAutomationChange)
{
    testsupport::FakeMidiPorts ports ({ "Keys", "Pads" }, { "Out" });
    proctest::ProcessorRig rig;
    auto& p = *rig.processor;
    rig.head.hasPosition = false;
    p.getMidiIo().getInputs().setPortTable ({ "Keys", "Pads" });
    p.getSettings().playbackMode.store (1);
    p.getSettings().triggerPolyMode.store (1);

    for (int n = 0; n < 64; ++n)
        p.getDocument().getMainSequence().addNote (noteAt (48 + n % 24, n * 0.25, 0.5));

    std::vector<TriggerCue> cues;

    for (int i = 0; i < 8; ++i)
    {
        TriggerCue c;
        c.note = 36 + i;
        c.beat = i;
        c.endBeat = i + 2.0;
        cues.push_back (c);
    }

    p.getTriggers().getTriggerCues().getCues() = cues;
    p.getTriggers().publishTriggerState();

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;
            midi.ensureSize (4096);
            int i = 0;

            while (! stop.load())
            {
                midi.clear();
                const auto key = 36 + i % 8;
                midi.addEvent (i % 16 < 8 ? juce::MidiMessage::noteOn (2, key, (juce::uint8) 90)
                                          : juce::MidiMessage::noteOff (2, key),
                               0);
                midi.addEvent (juce::MidiMessage::channelPressureChange (2, i % 128), 5);
                buffer.clear();
                p.processBlock (buffer, midi);
                ++i;
                blocks.fetch_add (1);
            }
        });

    std::thread hostThread (
        [&]
        {
            int i = 0;

            while (! stop.load())
            {
                if (auto* slot = p.getHostParameters().getMappableParameter (i % 16))
                    static_cast<juce::AudioProcessorParameter&> (*slot).setValue ((float) (i % 100) / 100.0f);

                ++i;
                std::this_thread::yield();
            }
        });

    std::thread feeder (
        [&]
        {
            int i = 0;

            while (! stop.load())
            {
                ports.play ("Keys", juce::MidiMessage::noteOn (1, 60 + i % 12, (juce::uint8) 90));
                ports.play ("Pads", juce::MidiMessage::pitchWheel (2, (i * 37) % 16384));
                ports.play ("Keys", juce::MidiMessage::noteOff (1, 60 + i % 12));
                ++i;
                std::this_thread::sleep_for (std::chrono::microseconds (300));
            }
        });

    NoteSequence::NoteList previewNotes { noteAt (64, 0.0, 0.5) };
    NoteData polled;

    for (int round = 0; round < 60; ++round)
    {
        p.getMidiIo().openMidiOutput ("Out");
        p.getMidiIo().setMidiInputEnabled (round % 2 == 0 ? "Keys" : "Pads", true);
        p.getSettings().playbackMode.store (round % 3 == 0 ? 0 : 1);
        p.getPreviewControl().startPreview (previewNotes, 0.0, 1.0, true, 0);

        cues[(size_t) (round % 8)].endBeat = 2.0 + round % 3;
        p.getTriggers().getTriggerCues().getCues() = cues;
        p.getTriggers().publishTriggerState();

        for (int k = 0; k < 5; ++k)
        {
            p.getTriggers().pollAudioToUi (polled);
            p.getHostParameters().getParameterMapping().applyPendingValues();
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }

        p.getPreviewControl().stopPreview (0);
        p.getMidiIo().setMidiInputEnabled (round % 2 == 0 ? "Keys" : "Pads", false);
        p.getMidiIo().openMidiOutput ({});
    }

    stop = true;
    audio.join();
    hostThread.join();
    feeder.join();

    EXPECT_GT (blocks.load(), 60);

    // Afterwards the processor still plays: a trigger key in POLY launches its slot.
    p.getSettings().playbackMode.store (1);
    rig.run();
    rig.run (proctest::messages ({ juce::MidiMessage::noteOn (2, 36, (juce::uint8) 90) }));
    EXPECT_GE (p.getTriggers().getTriggerEngine().getHeldCount(), 1);
}

/** A host thread restores and saves states while the message thread binds, unbinds and names slots and macros, a
    host thread automates the slots and blocks run: the side build with ThreadSanitizer runs this to find races
    between a state read's bindings and the message thread's. Afterwards a restore on the host thread gives every
    slot the value and binding its state saved (an unbound slot it does not name, its default) by the time it
    returns.
*/
TEST (ProcessorThreads, StateReadsOnAHostThreadMeetMappingEditsAutomationAndBlocks)
{
    proctest::ProcessorRig rig;
    auto& p = *rig.processor;
    auto& mapping = p.getHostParameters().getParameterMapping();
    constexpr int slots = ProcessorParameterMapping::numSlots;
    auto slot = [&p] (int i) -> juce::AudioProcessorParameter&
    { return *p.getHostParameters().getMappableParameter (i); };

    const std::vector<MacroTarget> targets { { "cutoff", "Cutoff", 0.2f, 0.8f, MacroCurve::s } };
    mapping.mapParameter (20, 3, "Alpha", -1);
    mapping.mapEffectMix (1, "Echo");
    mapping.assignSynthMacro ("Bright", "", targets, 0.25f);

    for (int i = 0; i < slots; ++i)
        slot (i).setValue (i % 4 == 0 ? 0.0f : (float) ((i * 37) % 100) / 100.0f);

    mapping.applyPendingValues();
    juce::MemoryBlock stateA, stateB;
    p.getStateInformation (stateA);
    std::vector<float> expected;

    for (int i = 0; i < slots; ++i)
        expected.push_back (slot (i).getValue());

    mapping.unmapParameter (20);
    mapping.clearSynthMacro (0);

    for (int i = 0; i < slots; ++i)
        slot (i).setValue ((float) ((i * 53) % 100) / 100.0f);

    p.getStateInformation (stateB);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, reads { 0 };

    std::thread audio (
        [&]
        {
            while (! stop.load())
            {
                rig.run();
                blocks.fetch_add (1);
            }
        });

    std::thread hostState (
        [&]
        {
            juce::MemoryBlock saved;

            for (int i = 0; ! stop.load(); ++i)
            {
                const auto& state = i % 2 == 0 ? stateA : stateB;
                p.setStateInformation (state.getData(), (int) state.getSize());
                p.getStateInformation (saved);
                reads.fetch_add (1);
            }
        });

    std::thread automation (
        [&]
        {
            for (int i = 0; ! stop.load(); ++i)
            {
                slot (i % slots).setValue ((float) (i % 100) / 100.0f);
                std::this_thread::yield();
            }
        });

    for (int round = 0; round < 300 || reads.load() < 20; ++round)
    {
        const auto s = 40 + round % 8;
        mapping.mapParameter (s, round % 20, "Edit " + juce::String (round), round % 3 == 0 ? round % 4 : -1);
        mapping.mapEffectMix (round % 4, "Mix");
        const auto m = mapping.assignSynthMacro ("Macro", "", targets, 0.5f);
        mapping.renameSynthMacro (juce::jmax (0, m), "Renamed");
        mapping.applyPendingValues();
        mapping.rebindSynthMacros();
        juce::ignoreUnused (mapping.mappedParameterName (s), slot (s).getName (64), mapping.writeParamMappings(),
                            mapping.writeSynthMacros());
        mapping.unmapParameter (s);

        if (round % 5 == 0)
            for (int k = 0; k < ProcessorParameterMapping::numMacros; ++k)
                mapping.clearSynthMacro (k);

        if (round % 50 == 0)
            mapping.clearParameterMappings();
    }

    stop = true;
    audio.join();
    hostState.join();
    automation.join();
    EXPECT_GT (blocks.load(), 0);

    // A slot the state does not name keeps a binding made after the save: the message thread's go first.
    for (int i = 0; i < slots; ++i)
        mapping.unmapParameter (i);

    std::thread restore ([&] { p.setStateInformation (stateA.getData(), (int) stateA.getSize()); });
    restore.join();

    for (int i = 0; i < slots; ++i)
        EXPECT_NEAR (slot (i).getValue(), expected[(size_t) i], 1.0e-4f) << slot (i).getName (64);

    EXPECT_EQ (mapping.mappedParameterName (20), "Alpha");
    EXPECT_EQ (p.getHostParameters().getMappableParameter (20)->getMappedIndex(), 3);
    EXPECT_TRUE (mapping.isMacroSlotMapped (0));
    EXPECT_EQ (mapping.getMacro (0).name, "Bright");
}
