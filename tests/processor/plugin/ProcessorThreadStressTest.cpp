/*
 * Runs one processor under four threads at once: an audio thread sending blocks, a host thread
 * moving parameter slots, a feeder playing two fake input ports, and the test's own thread, which
 * opens ports, starts previews and publishes cues for sixty rounds. The processor is shared by the
 * four, and a single atomic flag ends the three helper loops. After the joins, blocks run on the
 * test's thread alone and show that a trigger key still launches its slot.
 */
#include <gtest/gtest.h>

#include "support/FakeMidiPorts.h"
#include "support/ProcessorTestSupport.h"

#include <atomic>
#include <thread>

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
    p.setMidiInputPortTable ({ "Keys", "Pads" });
    p.getSettings().playbackMode.store (1);
    p.getSettings().triggerPolyMode.store (1);

    for (int n = 0; n < 64; ++n)
        p.getMainSequence().addNote (noteAt (48 + n % 24, n * 0.25, 0.5));

    std::vector<TriggerCue> cues;

    for (int i = 0; i < 8; ++i)
    {
        // Cue keys run from 36 to 43, the same keys the audio thread presses. Cue i starts at beat
        // i and ends two beats later, so neighbouring cues overlap at first.
        TriggerCue c;
        c.note = 36 + i;
        c.beat = i;
        c.endBeat = i + 2.0;
        cues.push_back (c);
    }

    p.getTriggerCues().getCues() = cues;
    p.publishTriggerState();

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;
            // The room is reserved once; clearing a MidiBuffer keeps its storage, so the two short
            // events per block fit without growing it.
            midi.ensureSize (4096);
            int i = 0;

            while (! stop.load())
            {
                midi.clear();
                // Blocks 0 to 7 press keys 36 to 43 and blocks 8 to 15 release them in the same
                // order: key 38 goes down in block 2 and up in block 10.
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
                // A slot may be null, so it is tested first. setValue on the base type sets the
                // value as a host does, without notifying the host back.
                if (auto* slot = p.getMappableParameter (i % 16))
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
                // The stride of 37 wraps inside the 14-bit wheel range: i = 442 gives 16354, and i
                // = 443 gives 16391, which becomes 7.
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
        p.openMidiOutput ("Out");
        p.setMidiInputEnabled (round % 2 == 0 ? "Keys" : "Pads", true);
        p.getSettings().playbackMode.store (round % 3 == 0 ? 0 : 1);
        p.startPreview (previewNotes, 0.0, 1.0, true, 0);

        // One cue changes per round, and the local list keeps the edits of earlier rounds. The
        // whole list is assigned first and published after, as in the setup above.
        cues[(size_t) (round % 8)].endBeat = 2.0 + round % 3;
        p.getTriggerCues().getCues() = cues;
        p.publishTriggerState();

        // Five polls with a sleep after each keep the ports open and the preview started for at
        // least a millisecond, time for the other threads to run into them.
        for (int k = 0; k < 5; ++k)
        {
            p.pollAudioToUi (polled);
            p.getParameterMapping().applyPendingValues();
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }

        p.stopPreview (0);
        // The same expression as at the start of the round picks the port, so the input closed is
        // the one this round opened.
        p.setMidiInputEnabled (round % 2 == 0 ? "Keys" : "Pads", false);
        p.openMidiOutput ({});
    }

    // The flag must be set before the joins, or the loops would never end. The joins must come
    // before the locals go, since the threads hold references to them.
    stop = true;
    audio.join();
    hostThread.join();
    feeder.join();

    // Guards against a pass in which the audio thread hardly ran: it needs more blocks than there
    // were rounds.
    EXPECT_GT (blocks.load(), 60);

    // Afterwards the processor still plays: a trigger key in POLY launches its slot.
    p.getSettings().playbackMode.store (1);
    rig.run();
    rig.run (proctest::messages ({ juce::MidiMessage::noteOn (2, 36, (juce::uint8) 90) }));
    EXPECT_GE (p.getTriggerEngine().getHeldCount(), 1);
}
