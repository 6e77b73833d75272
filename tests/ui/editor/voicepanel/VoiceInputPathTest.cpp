// The way a singer takes inside a host: the editor's mic button, the voice bus the Audio Send writes, the
// processor's voice feed, the input chain and gate of the recorder, the live tracker, the note engine and the
// built-in instrument. A sox-made sine glide goes in; notes and sound come out.

#include "engine/voice/VoiceBus.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "support/GuiTestHelpers.h"
#include "support/VoiceBusTestSupport.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/header/HeaderButtons.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <thread>

using namespace velmora::ui;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

struct VoiceInputPath : editortest::EditorFixture
{
    testsupport::ScopedVoiceBusNames busNames;

    MicButton* micButton()
    {
        for (auto* child : editor->getHeader().getChildren())
            if (auto* mic = dynamic_cast<MicButton*> (child))
                return mic;

        return nullptr;
    }

    /** A left click on the mic button, as the mouse gives it. */
    void clickMic()
    {
        auto* mic = micButton();
        ASSERT_NE (mic, nullptr);
        const auto centre = mic->getLocalBounds().getCentre().toFloat();
        mic->mouseDown (testsupport::mouseEventAt (*mic, centre));
        mic->mouseUp (testsupport::mouseEventAt (*mic, centre));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    /** 0.3 s of silence, a 1.2 s sine glide from 220 to 440 Hz at half scale, 0.6 s of silence (made by sox). */
    std::vector<float> glide()
    {
        const auto wav = temp.folder.getChildFile ("glide.wav");
        juce::ChildProcess sox;
        const juce::StringArray args {
            "sox",   "-n",  "-r",   "48000",   "-c",  "1",   "-b",  "24",  wav.getFullPathName(),
            "synth", "1.2", "sine", "220:440", "vol", "0.5", "pad", "0.3", "0.6"
        };

        if (! sox.start (args) || ! sox.waitForProcessToFinish (30000))
            return {};

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (wav));

        if (reader == nullptr)
            return {};

        juce::AudioBuffer<float> buffer (1, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, false);
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
    }
};
} // namespace

TEST_F (VoiceInputPath, TheMicButtonInAHostTurnsTheAudioSendsGlideIntoNotesTheInstrumentSounds)
{
    const auto sung = glide();
    ASSERT_GT (sung.size(), (size_t) rate) << "sox made no glide";

    processor.prepareToPlay (rate, block);
    ASSERT_TRUE (processor.getVoiceInput().getBusReader().isOpen())
        << processor.getVoiceInput().getBusReader().getLastError();

    // The Audio Send's side of bus A
    VoiceBus sender;
    ASSERT_TRUE (sender.open (0)) << sender.getLastError();
    sender.setSenderSampleRate (rate);

    clickMic();
    ASSERT_TRUE (editor->getVoice().voicePanelState.voiceInputOn) << "the mic button switches voice input on";
    ASSERT_NE (editor->getVoice().voicePanelState.voiceSettingsWindow, nullptr);

    juce::AudioBuffer<float> audio (juce::jmax (2, processor.getTotalNumOutputChannels()), block);
    juce::MidiBuffer midi;
    std::vector<juce::MidiMessage> voiceMessages;
    float peakAfterNoteOn = 0.0f;
    bool noteSounding = false;
    const size_t blocksToPlay = sung.size() / block + (size_t) (1.0 * rate / block);

    for (size_t b = 0; b < blocksToPlay; ++b)
    {
        const size_t from = b * block;

        if (from + block <= sung.size())
            sender.write (sung.data() + from, block);
        else
        {
            const std::vector<float> silence ((size_t) block, 0.0f);
            sender.write (silence.data(), block);
        }

        audio.clear();
        midi.clear();
        processor.processBlock (audio, midi);

        for (const auto meta : midi)
        {
            const auto message = meta.getMessage();

            if (message.getChannel() == VoiceTracker::midiChannel)
                voiceMessages.push_back (message);

            if (message.isNoteOn())
                noteSounding = true;
        }

        if (noteSounding)
            peakAfterNoteOn = std::max (peakAfterNoteOn, audio.getMagnitude (0, block));

        // About real time, so the analysis keeps up with the blocks as it does behind a host
        std::this_thread::sleep_for (std::chrono::milliseconds (8));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    clickMic();
    EXPECT_FALSE (editor->getVoice().voicePanelState.voiceInputOn);
    processor.releaseResources();

    int noteOns = 0, bends = 0, firstNote = -1;

    for (const auto& m : voiceMessages)
    {
        bends += m.isPitchWheel() ? 1 : 0;

        if (m.isNoteOn())
        {
            ++noteOns;

            if (firstNote < 0)
                firstNote = m.getNoteNumber();
        }
    }

    EXPECT_GE (noteOns, 1) << "note-ons on channel 16 (" << bends << " bends came)";
    EXPECT_GE (firstNote, 55) << "the glide starts at A3 (57)";
    EXPECT_LE (firstNote, 60);
    EXPECT_GT (peakAfterNoteOn, 0.01f) << "the instrument sounds the voice's note";
}
