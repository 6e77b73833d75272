/*
 * Runs a voice file through the whole print: decoding, pitch analysis in the background, then
 * notes and a controller lane placed in the document at the playhead. A generated glide of known
 * pitch serves as input, so the printed curve can be compared with a formula. Progress and failure
 * are read from the toasts the editor fixture collects. The file has to be decoded and recorded as
 * loaded before a print starts, and the message loop has to run for its result to arrive.
 */
#include "ui/editor/voicepanel/VoiceAudioPrint.h"
#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/settings/AppSettings.h"
#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "support/VoiceSignals.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/scan/RollScan.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <thread>

using namespace velmora::ui;

namespace voiceaudioprinttest
{
struct VoiceAudioPrintFixture : editortest::EditorFixture
{
    InputRecorder& recorder() { return processor.getVoiceInput().getRecorder(); }
    VoiceTracker& tracker() { return processor.getVoiceInput().getTracker(); }
    VoiceAudioPrint& print() { return editor->getVoice().getAudioPrint(); }
    NoteSequence& store() { return processor.getDocument().getMainSequence(); }

    /** An exponential glide from 110 Hz up to 440 Hz (MIDI 45 to 69) over two seconds, loaded as the voice file. */
    juce::File loadGlide()
    {
        recorder().startCapture (48000.0, false);
        const auto file = temp.folder.getChildFile ("glide.wav");
        const auto samples = voicesignals::glide (110.0, 440.0, 48000.0, 2 * 48000, 0.5f);
        {
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (
                wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 16, {}, 0));
            const float* channels[] { samples.data() };
            writer->writeFromFloatArrays (channels, 1, (int) samples.size());
        }
        juce::String error;
        EXPECT_TRUE (recorder().decodeFile (file, 48000.0, error)) << error;
        // Set here by the test itself. Clearing this field is what later disables the panel's
        // print button.
        recorder().loadedFile = file;
        return file;
    }

    // Polls in slices of 20 ms, since the analysis ends on another thread and its toast needs the
    // message loop. Toasts already collected count too, so a test waiting for the same title twice
    // must clear them in between.
    bool waitForToast (const juce::String& titleStart, int ms = 20000)
    {
        for (int waited = 0; waited < ms; waited += 20)
        {
            for (const auto& t : toasts)
                if (t.startsWith (titleStart))
                    return true;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }

        return false;
    }
};
} // namespace voiceaudioprinttest

using namespace voiceaudioprinttest;

TEST_F (VoiceAudioPrintFixture, AGlidePrintedAtBeatFourIsOneRisingNoteAndTheJawLane)
{
    loadGlide();
    // The sung pitch as heard: no pull to the scale, and no polish of the curve onto the pitch grid
    tracker().autoTuneAmount.store (0.0f);
    getAppSettings().setBool ("voicePolishPass", false);
    tracker().jawRouteOn.store (true);
    editor->getPianoRoll().getPlayback().setCursor (4.0);
    // Taken after the setup, so the difference at the end belongs to the print alone.
    const int undoBefore = store().undoDepth();

    print().printVoiceFile();
    ASSERT_GE (toasts.size(), 1);
    EXPECT_EQ (toasts[0], "Printing glide.wav|Analyzing in the background - notes land at the playhead when done.");
    ASSERT_TRUE (waitForToast ("1 note(s) printed from glide.wav")) << toasts.joinIntoString ("\n");
    EXPECT_TRUE (toasts.contains ("1 note(s) printed from glide.wav|Placed at the playhead with the current settings"));

    const auto notes = store().copyNotes();
    ASSERT_EQ (notes.size(), 1u);
    const auto& note = notes[0];
    EXPECT_NEAR (note.start, 4.0, 0.05);
    EXPECT_NEAR (note.length, 4.0, 0.2) << "two seconds at 120 BPM";
    ASSERT_GE (note.pitchPoints.size(), 2u);

    // The curve (straight lines between its points) rises with the glide, MIDI 45 + 12 x the time in seconds,
    // within 20 cents past its settling start
    const auto sungAt = [&note] (double seconds)
    {
        const double t = seconds * 2.0 / note.length;
        const auto& pp = note.pitchPoints;

        for (size_t i = 1; i < pp.size(); ++i)
            if (t <= pp[i].t || i + 1 == pp.size())
                return note.pitch + pp[i - 1].value
                       + (pp[i].value - pp[i - 1].value) * (t - pp[i - 1].t) / std::max (pp[i].t - pp[i - 1].t, 1.0e-9);

        return (double) note.pitch;
    };

    // The analyser hears each window a little late: the best constant delay up to 40 ms aligns the two
    double best = 1.0e9;
    int bestDelayMs = 0;

    // The glide rises 12 semitones a second, so a lag of 20 ms alone reads as 0.24 semitones, more
    // than the 0.2 allowed. Trying each whole millisecond separates such a constant lag from real
    // errors of pitch.
    for (int delayMs = -40; delayMs <= 40; ++delayMs)
    {
        double worst = 0.0;

        // The first and last tenth of a second are left out, where the tracked pitch is still
        // settling or the note is ending.
        for (double seconds = 0.1; seconds < 1.9; seconds += 0.05)
            worst = std::max (worst, std::abs (sungAt (seconds) - (45.0 + 12.0 * (seconds - delayMs / 1000.0))));

        if (worst < best)
        {
            best = worst;
            bestDelayMs = delayMs;
        }
    }

    EXPECT_LE (best, 0.2) << "semitones off the glide, at a delay of " << bestDelayMs << " ms";
    // The full glide spans 24 semitones; 20 leaves room for what is lost at both ends.
    EXPECT_GT (note.pitchPoints.back().value - note.pitchPoints.front().value, 20.0) << "the curve rises";

    const auto lanes = store().getCCLanes().copyLanes();
    ASSERT_EQ (lanes.size(), 1u);
    EXPECT_EQ (lanes[0].name, "Voice JAW (global CC76)");
    EXPECT_EQ (lanes[0].cc, 76);
    EXPECT_EQ (lanes[0].channel, 0);
    EXPECT_GE (lanes[0].points.size(), 2u);
    EXPECT_LE (lanes[0].points.size(), 4000u);
    // Lane points are in beats of the sequence, like note starts, so none may come before the
    // playhead at beat 4; the first one stands for the rest.
    EXPECT_GE (lanes[0].points.front().t, 4.0);

    // One undo step takes the notes and the lane back
    EXPECT_EQ (store().undoDepth(), undoBefore + 1);
    store().undo();
    EXPECT_TRUE (store().copyNotes().empty());
    EXPECT_TRUE (store().getCCLanes().copyLanes().empty());
}

TEST_F (VoiceAudioPrintFixture, APrintWithoutAFileOrWithABusyOrSilentAnalysisSaysSoAndChangesNothing)
{
    const int undoBefore = store().undoDepth();
    print().printVoiceFile();
    ASSERT_EQ (toasts.size(), 1);
    EXPECT_EQ (toasts[0], "No audio file loaded|Drop an audio file on the voice panel first");

    struct Case
    {
        // Null means that no frames could be had yet, an empty list that the analysis found none;
        // each gets its own message.
        InputRecorder::FrameList frames;
        const char* toast;
    };

    recorder().startCapture (48000.0, false);
    const Case cases[] {
        { nullptr, "Recorder is busy|A file is still loading - try again." },
        { std::make_shared<std::vector<PitchTracker::Frame>>(),
          "Print produced nothing|Check gates/clarity against the file" },
    };

    for (const auto& c : cases)
    {
        toasts.clear();
        // Calls the final step of the print directly with prepared frames, so neither case depends
        // on a file or on the timing of the background thread.
        print().finishAudioPrint (c.frames);
        ASSERT_EQ (toasts.size(), 1);
        EXPECT_EQ (toasts[0], c.toast);
    }

    EXPECT_TRUE (store().copyNotes().empty());
    // An unchanged depth shows that a failed print does not leave an empty undo step behind
    // either.
    EXPECT_EQ (store().undoDepth(), undoBefore);
}

TEST_F (VoiceAudioPrintFixture, ThePanelsPrintButtonIsEnabledOnlyForALoadedFileAndPrintsIt)
{
    loadGlide();
    recorder().fileInputMode.store (true);
    const auto panel = std::make_unique<VoiceSettingsComponent> (*editor);
    auto& button = panel->source().printFileButton;
    EXPECT_TRUE (button.isEnabled());

    button.triggerClick();
    // triggerClick only posts the click, so the loop has to run before the button's action can be
    // seen.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (
        toasts.contains ("Printing glide.wav|Analyzing in the background - notes land at the playhead when done."))
        << toasts.joinIntoString ("\n");
    ASSERT_TRUE (waitForToast ("1 note(s) printed from"));

    // With the panel's scan switch on, the file also becomes a scan layer of the roll
    editor->getVoice().voicePanelState.scan = true;
    auto* layers = editor->getPianoRoll().getTools().getScan().getScanLayers();
    ASSERT_NE (layers, nullptr);
    const auto layersBefore = layers->getLayers().size();
    // Without this the wait below would match the first print's toast and return before the second
    // one is done.
    toasts.clear();
    button.triggerClick();
    ASSERT_TRUE (waitForToast ("1 note(s) printed from"));
    EXPECT_TRUE (toasts.contains ("1 note(s) printed from glide.wav|Placed at the playhead + spectrogram scanning..."))
        << toasts.joinIntoString ("\n");
    ASSERT_EQ (layers->getLayers().size(), layersBefore + 1);
    EXPECT_EQ (layers->getLayers().back().name, "glide.wav");

    // The button follows the loaded file and not just the input mode: file input stays on here,
    // but there is nothing to print.
    recorder().loadedFile = juce::File();
    panel->source().setInputFromFile (true);
    EXPECT_FALSE (button.isEnabled()) << "no file";
}
