// Takes in the standalone application: Play with voice record armed records the voice source (here the
// recorder's FILE source, a sox-made 440 Hz then 660 Hz) to Documents/Recordings and prints the sung notes.

#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/settings/AppFolders.h"
#include "engine/voice/VoiceRouteEngine.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/StandaloneAudioDevice.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "support/HandAudioDevice.h"
#include "support/VoiceSignals.h"
#include "ui/editor/shell/StandaloneEditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoiceTakes.h"
#include "ui/roll/playback/VoiceRouteEmitters.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <thread>

using namespace velmora::ui;

namespace voicetakesstandalonetest
{
// Drives a standalone editor by hand: each hand->run call is one block of 480 samples, 10 ms at 48
// kHz, and the editor's timer runs only where a test ticks it. Takes are therefore measured in
// blocks, not in elapsed time.
struct StandaloneTakes : editortest::StandaloneEditorFixture
{
    void open() { openStandalone (1, 1); }
    VoicePanelState& panel() { return standaloneEditor->getVoice().voicePanelState; }

    /** 0.8 s of 440 Hz, 0.3 s of silence, 0.8 s of 660 Hz, at half scale (made by sox). */
    juce::File tones()
    {
        const auto wav = temp.folder.getChildFile ("tones.wav");
        juce::ChildProcess sox;
        // Each colon ends one sox effects chain and starts the next, and the chains follow one
        // another in the same output. The middle tone has volume 0, which makes it the gap, so the
        // file lasts 0.8 + 0.3 + 0.8 = 1.9 s.
        const juce::StringArray args {
            "sox",   "-n",  "-r",   "48000", "-c",  "1",     "-b",  "24",    wav.getFullPathName(),
            "synth", "0.8", "sine", "440",   "vol", "0.5",   ":",   "synth", "0.3",
            "sine",  "440", "vol",  "0",     ":",   "synth", "0.8", "sine",  "660",
            "vol",   "0.5"
        };
        // An empty File stands for every failure: sox not found, still running after 30 s, or no
        // file written. The caller has to check existsAsFile before it decodes.
        return sox.start (args) && sox.waitForProcessToFinish (30000) && wav.existsAsFile() ? wav : juce::File();
    }

    /** Blocks of the device at about the speed the analysis keeps up with, the timer ticking every fourth. */
    void play (int blocks, const std::vector<float>& input = {})
    {
        const std::vector<float> silence (480, 0.0f);

        for (int b = 0; b < blocks; ++b)
        {
            // Input is used only while a whole block of it is left, then silence follows. With
            // 1000 samples, blocks 0 and 1 play 960 of them, block 2 would need 1440 and is
            // silent, and the last 40 samples are not played.
            hand->run ((size_t) (b + 1) * 480 <= input.size() ? input.data() + b * 480 : silence.data());

            // The analysis thread catches up with each block before the next (up to 2 s on a loaded machine),
            // once the input fills its first window
            const auto lagging = [this]
            {
                const auto& readouts = recorder().getReadouts();
                const auto fed = readouts.getSamplesToAnalysis();
                // Below one full window there can be no frame to wait for, so that counts as
                // caught up; without this test the first blocks would each wait the full 2 s.
                // After that the newest frame may trail the input by up to 256 samples, about 5
                // ms.
                return fed >= PitchTracker::windowSize && fed - readouts.getLastFrameDevicePos() > 256;
            };

            // A wait that runs out does not fail the test here; the next block is played anyway,
            // and a late analysis shows up in the checks on the notes.
            for (int wait = 0; wait < 2000 && lagging(); ++wait)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));

            // Ticks after blocks 3, 7, 11 and so on, every 40 ms of audio: 55 ticks for 220
            // blocks, 15 for 60.
            if (b % 4 == 3)
                standaloneEditor->runTimerTick();
        }
    }

    void setPlaying (bool on)
    {
        standalone->getTransport().setInternalClockRunning (on);
        // The editor acts on the changed transport in its timer tick, so this tick is what starts
        // or stops the take. The tests check isRecording right after this call and depend on it.
        standaloneEditor->runTimerTick();
    }

    juce::File recordings() const { return velmora::engine::getUserDocumentsFolder().getChildFile ("Recordings"); }
};
} // namespace voicetakesstandalonetest

using namespace voicetakesstandalonetest;

TEST_F (StandaloneTakes, PlayWithVoiceRecordArmedRecordsTheFileSourceAndPrintsItsTwoNotes)
{
    open();
    const auto wav = tones();
    ASSERT_TRUE (wav.existsAsFile()) << "sox made no tones";
    juce::String error;
    ASSERT_TRUE (recorder().decodeFile (wav, 48000.0, error)) << error;
    // play gets no input in this test, so the device delivers only silence and the notes can come
    // from nothing but the decoded file.
    recorder().fileInputMode.store (true);

    standaloneEditor->getVoice().setVoiceInputActive (true);
    panel().voiceRecordOn = true;
    setPlaying (true);
    ASSERT_TRUE (recorder().isRecording()) << "Play with voice record armed starts a take";
    EXPECT_TRUE (recorder().filePlaying.load()) << "the file source plays into the take";

    // The tones end at 1.9 s, which leaves 0.3 s of silence for the second note to end in before
    // the transport stops.
    play (220); // 2.2 s: the tones and a little silence
    setPlaying (false);
    ASSERT_FALSE (recorder().isRecording()) << "the take stops with the transport";

    // Two notes with flat pitch curves
    auto notes = standalone->getDocument().getMainSequence().copyNotes();
    std::sort (notes.begin(), notes.end(), [] (const NoteData& a, const NoteData& b) { return a.start < b.start; });
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].pitch, 69);
    // 660 Hz is 69 + 12 * log2 (660 / 440) = 76.02, which rounds to 76.
    EXPECT_EQ (notes[1].pitch, 76);

    for (const auto& note : notes)
        for (const auto& point : note.pitchPoints)
            EXPECT_NEAR (point.value, note.pitchPoints.front().value, 0.1) << "a flat curve on " << note.pitch;

    EXPECT_NEAR (notes[0].start, 0.0, 0.3) << "at the take's start, 2 beats a second";
    // The second tone starts after 0.8 + 0.3 = 1.1 s, which is beat 2.2 at two beats a second. The
    // tolerance of 0.3 beats is 150 ms.
    EXPECT_NEAR (notes[1].start, 2.2, 0.3);

    // The take file: mono, 24-bit, in Documents/Recordings, and offered by the take row
    const auto files = recordings().findChildFiles (juce::File::findFiles, false, "take_*.wav");
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (panel().latestTakeFile, files[0].getFullPathName());
    // A leftover temporary file would mean that the take was not finished under its final name.
    EXPECT_EQ (recordings().findChildFiles (juce::File::findFiles, false, "*.tmp-*").size(), 0);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (files[0]));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    // Every block played between start and stop is in the file, 105600 samples, so none is lost at
    // either end.
    EXPECT_EQ (reader->lengthInSamples, 220 * 480);

    ASSERT_FALSE (toasts.isEmpty());
    // Only the newest message is compared, since others may have come before it.
    EXPECT_EQ (toasts[toasts.size() - 1],
               "2 notes placed from voice  (2.2s take)|Analyzing spectrogram at beat 0.00...");
    EXPECT_TRUE (recorder().isRunningOnDevice()) << "live voice input listens again after the take";
}

TEST_F (StandaloneTakes, TwoTakesInOneSecondKeepTwoFilesAndAVoicelessTakeIsSavedAsAScan)
{
    open();
    panel().voiceRecordOn = true;
    // A constant level is enough here: voice input is off, so no pitch has to be found in it.
    const std::vector<float> tone (480, 0.25f);

    for (int take = 0; take < 2; ++take)
    {
        standaloneEditor->getVoice().getTakes().startRecordingTake();
        ASSERT_TRUE (recorder().isRecording()) << recorder().getLastError();

        // The blocks run without waiting for the analysis, so both takes normally start within the
        // same second. If the second happens to change between them, the names differ anyway and
        // the count of two still holds.
        for (int b = 0; b < 10; ++b) // 0.1 s
            hand->run (tone.data());

        standaloneEditor->getVoice().getTakes().stopVoiceTake();
    }

    EXPECT_EQ (recordings().findChildFiles (juce::File::findFiles, false, "take_*.wav").size(), 2)
        << "the second take of the second is numbered, not written over the first";
    EXPECT_EQ (standaloneEditor->getSide().getScanLayers().getLayers().size(), 2u)
        << "without voice input each take becomes a scan layer";
    ASSERT_EQ (toasts.size(), 2);
    EXPECT_TRUE (toasts[1].startsWith ("Take saved: take_")) << toasts[1];
    // The beginning and the end are checked apart because the file name between them changes with
    // each run. Ten blocks are 4800 samples, hence 0.1s.
    EXPECT_TRUE (toasts[1].endsWith ("  (0.1s)|Analyzing spectrogram at beat 0.00...")) << toasts[1];
}

TEST_F (StandaloneTakes, ATakeThatCannotStartSaysWhyAndOpensTheAudioSettings)
{
    open();
    // With the device closed, the start has to fail at once, and the recorder's own reason appears
    // in the message.
    devices->closeAudioDevice();
    standaloneEditor->getVoice().getTakes().startRecordingTake();
    EXPECT_FALSE (recorder().isRecording());
    ASSERT_EQ (toasts.size(), 1);
    EXPECT_EQ (toasts[0], "Audio record failed: No audio device open|Enable an input in File > Audio Settings...");
    EXPECT_EQ (settingsOpened, 1);
}

TEST_F (StandaloneTakes, WithoutRecNotesATakeOfTheVoiceSaysItRecordedWithoutNotes)
{
    open();
    standaloneEditor->getVoice().setVoiceInputActive (true);
    panel().recNotes = false;
    panel().voiceRecordOn = true;
    setPlaying (true);
    ASSERT_TRUE (recorder().isRecording());
    // The tone fills all 60 blocks exactly, so there is voice up to the stop and the missing notes
    // are due to recNotes alone.
    play (60, voicesignals::sine (440.0, 48000.0, 480 * 60, 0.5f));
    setPlaying (false);

    ASSERT_FALSE (toasts.isEmpty());
    EXPECT_EQ (toasts[toasts.size() - 1],
               "Recorded without notes|The RECORD matrix in OUTPUT chooses what a take prints.");
    EXPECT_TRUE (standalone->getDocument().getMainSequence().copyNotes().empty());
    EXPECT_TRUE (standaloneEditor->getSide().getScanLayers().getLayers().empty()) << "no scan layer either";
}

TEST_F (StandaloneTakes, WithRecExprATakeWritesTheJawLaneOverItsBeatsAndItsNotesCarryThePitchRoutesPan)
{
    open();
    auto& tracker = standalone->getVoiceInput().getTracker();
    tracker.jawRouteOn.store (true); // CC 76: a lane
    tracker.pitchRouteOn.store (true);
    tracker.pitchTarget.store (10); // the notes' pan
    standaloneEditor->getVoice().setVoiceInputActive (true);
    panel().voiceRecordOn = true;
    auto& store = standalone->getDocument().getMainSequence();
    const auto sung = voicesignals::sine (440.0, 48000.0, 480 * 60, 0.5f);

    size_t firstTakeNotes = 0;

    // Two takes of the same tone, first without and then with recExpr, so the lane found after the
    // second can only come from that switch.
    for (const bool recExpr : { false, true })
    {
        SCOPED_TRACE (toasts.joinIntoString (" / ").toStdString());
        panel().recExpr = recExpr;
        setPlaying (true);
        ASSERT_TRUE (recorder().isRecording());
        play (60, sung); // 0.6 s: 1.2 beats
        setPlaying (false);

        const auto lanes = store.getCCLanes().copyLanes();

        if (! recExpr)
        {
            firstTakeNotes = store.copyNotes().size();
            EXPECT_GE (firstTakeNotes, 1u) << "the first take prints its note";
            EXPECT_TRUE (lanes.empty()) << "recExpr off: no lane";
            continue;
        }

        ASSERT_EQ (lanes.size(), 1u);
        EXPECT_EQ (lanes[0].name, "Voice JAW (global CC76)");
        EXPECT_EQ (lanes[0].cc, 76);
        ASSERT_GE (lanes[0].points.size(), 2u);
        // The second take need not start at beat 0, so its points are measured from the start beat
        // the take itself reports.
        const double start = standaloneEditor->getVoice().getTakes().getTiming().startBeat;

        for (const auto& point : lanes[0].points)
        {
            EXPECT_GE (point.t, start - 1.0e-6);
            // 0.6 s at two beats a second is 1.2 beats; the rest is slack for the last point.
            EXPECT_LE (point.t, start + 1.3);
        }
    }

    // Each take's A4 has the pan the PITCH route gives a frame at MIDI 69
    VoiceFrameIn a4;
    a4.pitch = 69.0f;
    // The expected pan comes from the route's emitter with the tracker's present settings, so a
    // changed default range or curve does not break the test.
    const double pan = makeRouteEmitter (tracker, VoiceRouteEngine::pitch, 120.0) (a4);
    const auto notes = store.copyNotes();
    SCOPED_TRACE (toasts.joinIntoString (" / ").toStdString());
    ASSERT_GT (notes.size(), firstTakeNotes) << "the second take prints its note too";

    // Covers the notes of both takes: the pan is on the first take's notes as well, although
    // recExpr was off for it.
    for (const auto& note : notes)
    {
        EXPECT_EQ (note.pitch, 69);
        ASSERT_FALSE (note.panPoints.empty());
        // The middle point is taken to stay clear of the note's onset and release, where the pitch
        // may still move.
        EXPECT_NEAR (note.panPoints[note.panPoints.size() / 2].value, pan, 0.02);
    }

    // One undo step takes the second take's notes and its lane back
    store.undo();
    // The first take wrote no lane, so undoing the second must leave none, while the first take's
    // notes stay.
    EXPECT_TRUE (store.getCCLanes().copyLanes().empty());
    EXPECT_EQ (store.copyNotes().size(), firstTakeNotes);
}
