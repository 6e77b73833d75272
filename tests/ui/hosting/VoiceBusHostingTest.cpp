// The voice bus between two real processes: a child run of this executable hosts the built Audio Send VST3
// and plays a sox-made tone through it; this process reads the bus as the main plug-in does, and its live
// tracker turns what arrives into notes and bends.

#include "engine/settings/AppSettings.h"
#include "engine/voice/VoiceBus.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "processor/plugin/voice/VoiceLiveInput.h"
#include "support/HostedPluginFixture.h"
#include "support/MidiDump.h"
#include "support/ProcessorTestSupport.h"
#include "support/TestSupport.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/hosting/EditorWindowDriver.h"
#include "ui/hosting/VoiceSendRig.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdlib>
#include <thread>

using namespace velmora::processor;

using namespace testsupport;
using voicesendrig::runTool;
using voicesendrig::startSendChild;
using voicesendrig::wavVariable;

namespace
{
/** Zero crossings upward per second over the samples. */
double estimatedFrequency (const std::vector<float>& s, double rate)
{
    int crossings = 0;

    for (size_t i = 1; i < s.size(); ++i)
        crossings += (s[i - 1] < 0.0f && s[i] >= 0.0f) ? 1 : 0;

    return crossings * rate / (double) s.size();
}

/** The highest of aubiopitch's estimates (MIDI notes) between two times of the file in seconds; 0 for none. */
double aubioHighestPitch (const juce::String& table, double from, double to)
{
    double highest = 0.0;

    for (const auto& line : juce::StringArray::fromLines (table))
    {
        const auto parts = juce::StringArray::fromTokens (line, " \t", "");
        const double t = parts.size() >= 2 ? parts[0].getDoubleValue() : -1.0;

        if (t >= from && t <= to)
            highest = std::max (highest, parts[1].getDoubleValue());
    }

    return highest;
}

} // namespace

TEST (VoiceBusChild, Send)
{
    const auto* wavPath = std::getenv (wavVariable);

    if (wavPath == nullptr)
        GTEST_SKIP() << "runs only as the child of the voice bus hosting test";

    juce::String error;
    auto send = loadBuiltPlugin (PluginFormatKind::vst3, "VelmoraAudioSend", "Velmora Audio Send", 48000.0, 512, error);
    ASSERT_NE (send, nullptr) << error;
    send->prepareToPlay (48000.0, 512);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File (wavPath)));
    ASSERT_NE (reader, nullptr);

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;

    // In a host both plug-ins run in the same audio callback: each block the reader reads is the one the sender
    // has just sent. The two processes here have no shared clock: the sender watches the bus's backlog (bus A,
    // which the Audio Send opened) and sends its next block once the reader has taken the last one, so that a
    // loaded machine slows both rather than changing how far the reader runs behind.
    VoiceBus backlog;
    const bool watching = backlog.open (0);

    for (juce::int64 pos = 0; pos + 512 <= reader->lengthInSamples; pos += 512)
    {
        reader->read (&block, 0, 512, pos, true, true);
        send->processBlock (block, midi);

        // Faster than real time, slower than the reader polls
        std::this_thread::sleep_for (std::chrono::milliseconds (3));

        for (int waited = 0; watching && backlog.getNumAvailable() > 0 && waited < 2000; ++waited)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    send->releaseResources();
    std::cout << "sent" << std::endl;
}

TEST (VoiceBusHosting, TheBuiltAudioSendInAnotherProcessCarriesItsTrackToThisProcess)
{
    const TemporaryFolder folder;
    const auto wav = folder.folder.getChildFile ("tone.wav");
    juce::ChildProcess sox;
    ASSERT_TRUE (sox.start (juce::StringArray { "sox", "-n", "-r", "48000", "-c", "2", "-b", "24",
                                                wav.getFullPathName(), "synth", "1.0", "sine", "440", "vol", "0.5" }));
    sox.waitForProcessToFinish (30000);
    ASSERT_TRUE (wav.existsAsFile()) << sox.readAllProcessOutput();

    // The reader opens first, as a Velmora waiting for its singer does
    VoiceBus receiver;
    ASSERT_TRUE (receiver.open (0)) << receiver.getLastError();

    juce::ChildProcess child;
    ASSERT_TRUE (startSendChild (child, wav));

    std::vector<float> received;
    std::vector<float> chunk (4096);
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        const bool running = child.isRunning();
        const int got = receiver.read (chunk.data(), (int) chunk.size());
        received.insert (received.end(), chunk.begin(), chunk.begin() + got);

        if (! running && got == 0)
            break;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (output.contains ("sent")) << output;
    EXPECT_EQ (child.getExitCode(), 0u) << output;

    // 93 whole blocks of the one-second tone
    EXPECT_EQ ((int) received.size(), 93 * 512);
    EXPECT_EQ (receiver.getSenderSampleRate(), 48000.0);
    EXPECT_EQ (receiver.getConflictCount(), 0);

    ASSERT_GT (received.size(), 40000u);
    const std::vector<float> middle (received.begin() + 4800, received.end() - 4800);
    EXPECT_NEAR (estimatedFrequency (middle, 48000.0), 440.0, 3.0);

    float peak = 0.0f;

    for (auto v : middle)
        peak = std::max (peak, std::abs (v));

    EXPECT_NEAR (peak, 0.5f, 0.01f);
}

TEST (VoiceBusHosting, TheTrackerPlaysTheAudioSendsToneAsNote69AGlideAsOneRisingNoteAndAGapAsANoteOff)
{
    // 0.3 s of silence, 1 s of A4, a 0.4 s gap, 1 s gliding from 110 to 440 Hz, 0.4 s of silence
    TemporaryFolder folder;
    const auto tone = folder.folder.getChildFile ("tone.wav"), glide = folder.folder.getChildFile ("glide.wav");
    const auto sung = folder.folder.getChildFile ("sung.wav");
    juce::String output;
    const juce::StringArray format { "-r", "48000", "-c", "2", "-b", "24" };
    auto synth = [&] (const juce::File& f, const juce::String& freq, const juce::String& before)
    {
        juce::StringArray args { "sox", "-n" };
        args.addArray (format);
        args.addArray (juce::StringArray { f.getFullPathName(), "synth", "1.0", "sine", freq, "vol", "0.5", "pad",
                                           before, "0.4" });
        return runTool (args, output);
    };
    ASSERT_TRUE (synth (tone, "440", "0.3")) << output;
    ASSERT_TRUE (synth (glide, "110:440", "0")) << output;
    ASSERT_TRUE (runTool ({ "sox", tone.getFullPathName(), glide.getFullPathName(), sung.getFullPathName() }, output))
        << output;

    // The main plug-in's processor inside a host, with voice input switched on
    VelmoraAudioProcessor processor;
    processor.getVoiceInput().getTracker().autoTuneAmount.store (0.0f); // the glide's bends follow the voice itself
    processor.prepareToPlay (48000.0, 512);
    voicelive::switchOnInHost (processor);
    ASSERT_EQ (processor.getVoiceInput().getRecorder().getPitchTracker().getHop(), voicelive::liveHop);
    ASSERT_TRUE (processor.getVoiceInput().getBusReader().isOpen())
        << processor.getVoiceInput().getBusReader().getLastError();

    juce::ChildProcess child;
    ASSERT_TRUE (startSendChild (child, sung));

    std::vector<juce::MidiMessage> received;

    voicesendrig::playWhileSending (
        processor, child,
        [&] (const juce::AudioBuffer<float>&, const juce::MidiBuffer& midi)
        {
            for (const auto meta : midi)
                if (meta.numBytes <= 3)
                    received.push_back (meta.getMessage());
        },
        false);

    voicelive::switchOff (processor);
    processor.releaseResources();

    // python3-mido reads the stream too (the MIDI stream check)
    juce::MidiMessageSequence sequence;

    for (size_t i = 0; i < received.size(); ++i)
        sequence.addEvent (received[i], (double) i);

    mididump::writeMidiFile (mididump::dumpFolder (folder).getChildFile ("voice-tracker-stream.mid"), sequence);
    output = child.readAllProcessOutput();
    ASSERT_TRUE (output.contains ("sent")) << output;

    // Notes and bends as the tracker sent them, on the voice channel
    struct Note
    {
        int number = -1;
        std::vector<double> bends; // semitones
        bool ended = false;
    };

    std::vector<Note> notes;
    const double range = processor.getVoiceInput().getTracker().getBendRange();
    double bend = 0.0;

    for (const auto& m : received)
    {
        if (m.getChannel() != VoiceTracker::midiChannel)
            continue;

        if (m.isPitchWheel())
        {
            bend = (m.getPitchWheelValue() - 8192) / 8192.0 * range;

            if (! notes.empty() && ! notes.back().ended)
                notes.back().bends.push_back (bend);
        }
        else if (m.isNoteOn())
        {
            notes.push_back ({ m.getNoteNumber(), {}, false });
        }
        else if (m.isNoteOff() && ! notes.empty() && notes.back().number == m.getNoteNumber())
        {
            notes.back().ended = true;
        }
    }

    ASSERT_EQ (notes.size(), 2u) << "one note for the tone, one for the glide";

    // A4: note 69, its bend stays within 20 cents of the centre, and the gap ends it
    EXPECT_EQ (notes[0].number, 69);
    EXPECT_TRUE (notes[0].ended);

    for (const double b : notes[0].bends)
        EXPECT_NEAR (b, 0.0, 0.2);

    // The glide: one note near A2 whose bends rise to A4, where aubiopitch hears the end of the glide
    ASSERT_TRUE (runTool ({ "aubiopitch", "-i", glide.getFullPathName(), "-u", "midi", "-p", "yinfft" }, output))
        << output;
    const double aubioTop = aubioHighestPitch (output, 0.1, 1.0);
    ASSERT_GT (aubioTop, 60.0) << output;

    const auto& g = notes[1];
    EXPECT_NEAR (g.number, 45.0, 3.0);
    ASSERT_GT (g.bends.size(), 10u);
    EXPECT_NEAR (g.number + *std::max_element (g.bends.begin(), g.bends.end()), aubioTop, 0.2) << "the glide's top";
    EXPECT_TRUE (g.ended);

    int falls = 0;

    for (size_t i = 1; i < g.bends.size(); ++i)
        falls += g.bends[i] < g.bends[i - 1] - 0.05 ? 1 : 0;

    EXPECT_LE (falls, 2) << "the bends rise with the voice";
}

TEST (VoiceBusHosting, AHostRecordingWithTheMicArmedKeepsTheAudioSendsToneAsANoteInItsSavedState)
{
    // 0.3 s of silence, 1 s of A4, 0.6 s of silence, sent by the built Audio Send in another process
    TemporaryFolder folder;
    const auto tone = folder.folder.getChildFile ("tone.wav");
    juce::String output;
    ASSERT_TRUE (runTool ({ "sox", "-n", "-r", "48000", "-c", "2", "-b", "24", tone.getFullPathName(), "synth", "1.0",
                            "sine", "440", "vol", "0.5", "pad", "0.3", "0.6" },
                          output))
        << output;

    // The main plug-in and its editor in a host that records: voice input on, "recNotes" on, the mic armed
    VelmoraAudioProcessor processor;
    proctest::FakePlayHead head;
    head.playing = true;
    head.recording = true;
    processor.setPlayHead (&head);
    processor.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (processor.getVoiceInput().getBusReader().isOpen())
        << processor.getVoiceInput().getBusReader().getLastError();
    auto editor = std::make_unique<velmora::ui::VelmoraAudioProcessorEditor> (processor);
    editor->getVoice().setVoiceInputActive (true);
    editor->getVoice().voicePanelState.voiceRecordOn = true;
    ASSERT_TRUE (editor->getVoice().voicePanelState.recNotes);

    juce::ChildProcess child;
    ASSERT_TRUE (startSendChild (child, tone));

    int blocks = 0;

    voicesendrig::playWhileSending (
        processor, child,
        [&] (const juce::AudioBuffer<float>&, const juce::MidiBuffer&)
        {
            head.ppq += 512.0 / 48000.0 * head.bpm / 60.0;

            // The editor's timer, about every 30 ms of blocks
            if (++blocks % 3 == 0)
                editor->runTimerTick();
        },
        false);

    output = child.readAllProcessOutput();
    ASSERT_TRUE (output.contains ("sent")) << output;
    EXPECT_TRUE (processor.getVoiceInput().getRecorder().isCapturingTake())
        << "the take is open while the host records";

    head.recording = false;
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    processor.processBlock (audio, midi);
    editor->runTimerTick();
    EXPECT_FALSE (processor.getVoiceInput().getRecorder().isCapturingTake());
    editor->getVoice().setVoiceInputActive (false);
    editor.reset();

    // The host saves its project: the sung A4 is in the state
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    processor.releaseResources();
    processor.setPlayHead (nullptr);
    VelmoraAudioProcessor reopened;
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    const auto notes = reopened.getDocument().getMainSequence().copyNotes();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].pitch, 69);

    // Where the host's positions put the tone: 0.3 s in, 1 s long, at 120 BPM
    EXPECT_NEAR (notes[0].start, 0.6, 0.1);
    EXPECT_NEAR (notes[0].length, 2.0, 0.15);
}

// The mic button is found in the header's picture at the plug-in's own scale: the case runs in a child of its
// own, where the plug-in is loaded on fresh settings, not on a scale an earlier case chose
using VoiceBusEditorHosting = editorwindow::ChildDisplayInputTest;

TEST_F (VoiceBusEditorHosting, TheMicButtonOfTheBuiltVelmoraPlaysTheGlideTheBuiltAudioSendSendsFromAnotherProcess)
{
    if (! runsInChild())
        return;

    // 0.5 s of silence, a glide from A3 up to E4 in 0.6 s, E4 held for 2 s, then 0.5 s of silence
    TemporaryFolder folder;
    const auto up = folder.folder.getChildFile ("up.wav"), held = folder.folder.getChildFile ("held.wav");
    const auto sung = folder.folder.getChildFile ("sung.wav");
    juce::String output;
    ASSERT_TRUE (runTool ({ "sox", "-n", "-r", "48000", "-c", "2", "-b", "24", up.getFullPathName(), "synth", "0.6",
                            "sine", "220:329.63", "vol", "0.5", "pad", "0.5", "0" },
                          output))
        << output;
    ASSERT_TRUE (runTool ({ "sox", "-n", "-r", "48000", "-c", "2", "-b", "24", held.getFullPathName(), "synth", "2",
                            "sine", "329.63", "vol", "0.5", "pad", "0", "0.5" },
                          output))
        << output;
    ASSERT_TRUE (runTool ({ "sox", up.getFullPathName(), held.getFullPathName(), sung.getFullPathName() }, output))
        << output;

    // The user closed the output pill's first-run call-out long ago: the header's glyphs are read without its text
    getAppSettings().setBool ("pillCalloutDismissed", true);

    juce::String error;
    auto velmora = loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", 48000.0, 512, error);
    ASSERT_NE (velmora, nullptr) << error;
    velmora->prepareToPlay (48000.0, 512);

    auto shown = editorwindow::showEditor (*velmora);
    ASSERT_NE (shown.editor, nullptr) << "the editor did not show";
    ASSERT_TRUE (shown.pluginWindow.isNotEmpty());
    juce::String failure;
    ASSERT_TRUE (voicesendrig::openVoiceSettingsFromMic (shown, folder.folder, failure).isNotEmpty()) << failure;

    juce::ChildProcess child;
    ASSERT_TRUE (startSendChild (child, sung));

    std::vector<juce::MidiMessage> voice;
    float peakWhileSounding = 0.0f;
    int sounding = 0;

    voicesendrig::playWhileSending (*velmora, child,
                                    [&] (const juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi)
                                    {
                                        for (const auto meta : midi)
                                        {
                                            const auto m = meta.getMessage();

                                            if (m.getChannel() != VoiceTracker::midiChannel)
                                                continue;

                                            voice.push_back (m);

                                            if (m.isNoteOn())
                                                ++sounding;
                                            else if (m.isNoteOff() && sounding > 0)
                                                --sounding;
                                        }

                                        if (sounding > 0)
                                            peakWhileSounding =
                                                std::max (peakWhileSounding, audio.getMagnitude (0, 512));
                                    });

    output = child.readAllProcessOutput();
    ASSERT_TRUE (output.contains ("sent")) << output;
    shown.editor.reset();
    velmora->releaseResources();

    // The glide is one rising note: it starts near A3 and its bends (the default range, 48 semitones) carry it
    // to the held E4
    std::vector<int> notes;
    int bends = 0;
    double highest = -1.0;

    for (const auto& m : voice)
    {
        if (m.isNoteOn())
            notes.push_back (m.getNoteNumber());
        else if (m.isPitchWheel() && ! notes.empty())
        {
            ++bends;
            highest = std::max (highest, notes.back() + (m.getPitchWheelValue() - 8192) / 8192.0 * 48.0);
        }
    }

    ASSERT_FALSE (notes.empty()) << "no note-on came, only " << bends << " bends";
    EXPECT_NEAR (notes.front(), 57, 1) << ::testing::PrintToString (notes);
    EXPECT_NEAR (highest, 64.0, 0.5) << "the held E4";
    EXPECT_EQ (sounding, 0) << "the voice's end releases its note";
    EXPECT_GT (peakWhileSounding, 0.01f) << "the instrument sounds the voice's notes";
}
