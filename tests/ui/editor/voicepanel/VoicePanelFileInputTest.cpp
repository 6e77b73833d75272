/*
 * Drives the voice panel through an editor and checks what a user would see after loading an audio
 * file, moving around its waveform, detecting a key or opening the standalone window. The fixture
 * opens the panel on a capturing recorder, writes WAV files into a temporary folder and reads
 * toasts as title and detail joined by a bar. Decoding runs on the recorder's worker and its
 * outcome arrives through the message loop, so the loading tests pump that loop before they read
 * results. Recorder and tracker belong to the processor and hold the state that panel and tests
 * share.
 */
#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "support/ScopedMiddleC.h"
#include "support/VoiceSignals.h"
#include "ui/editor/header/StandaloneOptionsButton.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoicePanelPainting.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <thread>

using namespace velmora::ui;

namespace
{
// recorder() and tracker() return references into the fixture's processor, so a value stored
// through them is the one the open panel works with.
struct VoicePanelFile : editortest::EditorFixture
{
    InputRecorder& recorder() { return processor.getVoiceInput().getRecorder(); }
    VoiceTracker& tracker() { return processor.getVoiceInput().getTracker(); }

    // The caller owns the panel, which is built on the fixture's editor, so it has to be gone
    // before the fixture is torn down. A local variable in the test body takes care of that.
    std::unique_ptr<VoiceSettingsComponent> open()
    {
        // The recorder runs at the stream's rate, as it does once the panel has an input
        recorder().startCapture (48000.0, false);
        return std::make_unique<VoiceSettingsComponent> (*editor);
    }

    /** A mono 16-bit WAV at 48 kHz. */
    juce::File writeVoiceWav (const juce::String& name, const std::vector<float>& samples)
    {
        const auto file = temp.folder.getChildFile (name);
        // A FileOutputStream on an existing file goes on writing at its end, so a leftover of the
        // same name would stand in front of the new header.
        file.deleteFile();
        juce::WavAudioFormat wav;
        // The writer takes over the stream. The final header and the buffered samples reach the
        // disk when the writer is destroyed at the end of this function, so the caller gets a
        // complete file.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 16, {}, 0));
        // The writer expects an array of channel pointers, here with a single entry for mono.
        const float* channels[] { samples.data() };
        writer->writeFromFloatArrays (channels, 1, (int) samples.size());
        return file;
    }

    /** A sung glide from MIDI note 50 up to 70 over three seconds. */
    juce::File writeGlide (const juce::String& name)
    {
        return writeVoiceWav (name, voicesignals::glide (juce::MidiMessage::getMidiNoteInHertz (50),
                                                         juce::MidiMessage::getMidiNoteInHertz (70), 48000.0, 3 * 48000,
                                                         0.5f));
    }

    /** Runs the message loop until the toast whose title starts with the text shows (at most ms). */
    bool waitForToast (const juce::String& titleStart, int ms = 10000)
    {
        // The toasts are looked at before the loop runs, so one that is already there counts at
        // once. Old toasts match too: clear the list first if the title may have appeared before.
        // Time is counted in steps of 20 ms, 500 of them by default, not by a clock.
        for (int waited = 0; waited < ms; waited += 20)
        {
            for (const auto& t : toasts)
                if (t.startsWith (titleStart))
                    return true;

            // What the worker posts reaches the panel while messages are dispatched; a plain sleep
            // here would hold it back.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }

        return false;
    }

    void waitForWorker()
    {
        // Polls for about ten seconds and then returns without failing, even if the job still
        // runs. No messages are dispatched meanwhile, so tests that need the job's result
        // delivered run the loop themselves afterwards.
        for (int i = 0; i < 10000 && recorder().isJobBusy(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    /** Frames of the given pitches, each with the given confidence. */
    static InputRecorder::FrameList framesOf (const std::vector<float>& notes, float confidence = 0.9f)
    {
        // The list stays changeable through the returned pointer; the range test uses this to
        // append frames of another confidence.
        auto frames = std::make_shared<std::vector<PitchTracker::Frame>>();

        for (const float n : notes)
        {
            PitchTracker::Frame f;
            f.pitchNote = n;
            f.pitchConfidence = confidence;
            frames->push_back (f);
        }

        return frames;
    }

    /** A melody as the tracker's raw pitch and held note, each note held three ticks with a gap after it. */
    static void singNotesInto (VoicePanelKeyDetect& detect, const std::vector<int>& notes)
    {
        // For note 64 the ticks are 64.2, 63.7 and 64.1, with 64 held throughout, and then 0 with
        // -1 as the gap that ends the note.
        for (const int n : notes)
        {
            detect.addSungPitch ((float) n + 0.2f, n);
            detect.addSungPitch ((float) n - 0.3f, n);
            detect.addSungPitch ((float) n + 0.1f, n);
            detect.addSungPitch (0.0f, -1);
        }
    }
};
} // namespace

TEST_F (VoicePanelFile, ADroppedAudioFileAmongOthersIsTheOneLoadedAndBecomesTheVoice)
{
    const auto panel = open();
    // The extension is in capitals, so the match has to ignore case.
    const auto wav = writeGlide ("take.WAV");
    const auto text = temp.folder.getChildFile ("notes.txt");
    ASSERT_TRUE (text.replaceWithText ("not audio"));

    struct Case
    {
        juce::StringArray files;
        bool interested;
    };

    // The mixed list puts the text file first, so a check of the first entry alone would refuse
    // it.
    const Case cases[] {
        { { text.getFullPathName() }, false },
        { {}, false },
        { { "take.wav" }, false }, // not a path
        { { text.getFullPathName(), wav.getFullPathName() }, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (panel->isInterestedInFileDrag (c.files), c.interested) << c.files.joinIntoString (", ");

    // Only a text file: nothing at all happens
    panel->filesDropped ({ text.getFullPathName() }, 10, 10);
    EXPECT_TRUE (toasts.isEmpty());
    EXPECT_FALSE (recorder().fileInputMode.load());

    panel->filesDropped ({ text.getFullPathName(), wav.getFullPathName() }, 10, 10);
    // The loading toast is put up within filesDropped itself, before any message is dispatched,
    // which makes it the first entry. The outcome follows later from the worker.
    ASSERT_GE (toasts.size(), 1);
    EXPECT_EQ (toasts[0], "Loading take.WAV...|Long files decode in the background.");
    ASSERT_TRUE (waitForToast ("Loaded: "));
    EXPECT_TRUE (toasts.contains ("Loaded: take.WAV|Play + PRINT, or arm record to place sections at the playhead."))
        << toasts.joinIntoString ("\n");
    EXPECT_EQ (recorder().loadedFile, wav);
    EXPECT_TRUE (recorder().fileInputMode.load());
    // Three seconds at 48 kHz are 144000 samples. The file has the recorder's rate, so its length
    // stays as written.
    EXPECT_EQ (recorder().fileLength.load(), 3 * 48000);
    EXPECT_TRUE (panel->source().fileNameLabel.isVisible());

    // Its pitch sets the trusted range: about 47 to 73, shown on the RANGE knobs
    ASSERT_TRUE (waitForToast ("Range set from file")) << toasts.joinIntoString ("\n");
    // The tolerance leaves room for the pitch tracker's estimates of a real signal. The test that
    // feeds made-up frames checks the range to 0.01.
    EXPECT_NEAR (tracker().rangeLo.load(), 47.0f, 1.5f);
    EXPECT_NEAR (tracker().rangeHi.load(), 73.0f, 1.5f);
    EXPECT_NEAR (panel->tune().pitchLowKnob.getValue(), 47.0, 1.5);
    EXPECT_NEAR (panel->tune().pitchHighKnob.getValue(), 73.0, 1.5);
    // The worker may still be finishing after the toast; waiting keeps its job from running on
    // into the teardown.
    waitForWorker();
}

TEST_F (VoicePanelFile, AFileThatIsNotReadOrFindsTheDecoderBusyChangesNothing)
{
    const auto panel = open();
    // The extension passes the panel's filter, so this file gets as far as the decoder and fails
    // there.
    const auto junk = temp.folder.getChildFile ("broken.wav");
    ASSERT_TRUE (junk.replaceWithText ("RIFF but not really"));
    const auto good = writeGlide ("take.wav");

    // 40 and 80 serve as markers: a range taken from the glide would replace them with about 47
    // and 73.
    tracker().rangeLo.store (40.0f);
    tracker().rangeHi.store (80.0f);
    const auto before = recorder().loadedFile;

    // Both refusals below are held against the same state: no file mode, no length, the earlier
    // file and the marked range. The text names the refusal that broke it.
    const auto expectNothingChanged = [&] (const char* what)
    {
        EXPECT_FALSE (recorder().fileInputMode.load()) << what;
        EXPECT_EQ (recorder().loadedFile, before) << what;
        EXPECT_EQ (recorder().fileLength.load(), 0) << what;
        EXPECT_EQ (tracker().rangeLo.load(), 40.0f) << what;
        EXPECT_EQ (tracker().rangeHi.load(), 80.0f) << what;
    };

    panel->fileInput().loadAudioFile (junk);
    ASSERT_TRUE (waitForToast ("Could not load "));
    EXPECT_EQ (toasts[toasts.size() - 1], "Could not load broken.wav|Unreadable audio file");
    // The worker has to be free again, because the blocking job further down must be accepted.
    waitForWorker();
    expectNothingChanged ("unreadable");

    // A second file while the worker is still busy with the first
    std::atomic<bool> release { false };
    // This job occupies the worker until release is set. It holds the flag by reference, so the
    // flag must be set and the job finished before the test body ends.
    ASSERT_TRUE (recorder().startBackgroundJob (
        [&]
        {
            while (! release.load())
                std::this_thread::yield();
        }));
    toasts.clear();
    panel->fileInput().loadAudioFile (good);
    // Both toasts are there without running the message loop, so the refusal comes at once and the
    // file is not queued behind the busy job.
    EXPECT_EQ (toasts.joinIntoString ("\n"), "Loading take.wav...|Long files decode in the background.\n"
                                             "Could not load take.wav|Still busy with the previous file - try again "
                                             "in a moment");
    release.store (true);
    waitForWorker();
    // Gives a load that had slipped through the chance to deliver its result before the state is
    // compared.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    expectNothingChanged ("busy");

    // Another kind of file is ignored without a word
    toasts.clear();
    // This file was never written, yet no error appears: the extension is turned down before the
    // loading toast or any attempt to read.
    panel->fileInput().loadAudioFile (temp.folder.getChildFile ("song.mid"));
    EXPECT_TRUE (toasts.isEmpty());
}

TEST_F (VoicePanelFile, TheRangeFromAFileSpansItsConfidentPitchesWithAMarginOrStaysAlone)
{
    // The expected toasts count octaves with note 60 as C4, so the naming is fixed for this test:
    // 57 reads A3 and 63 reads D#4.
    const testsupport::ScopedMiddleC middleC (4, 5);
    const auto panel = open();

    // n pitches evenly from a to b
    const auto spread = [] (float a, float b, int n)
    {
        // Both ends are included: 101 pitches from 50 to 70 lie 0.2 apart. The max keeps the
        // division valid for a single pitch, which is then a.
        std::vector<float> v;

        for (int i = 0; i < n; ++i)
            v.push_back (a + (b - a) * (float) i / (float) std::max (1, n - 1));

        return v;
    };

    // A null toast means that the text is not compared; when the range moves, exactly one toast is
    // still expected.
    struct Case
    {
        const char* what;
        InputRecorder::FrameList frames;
        float lo, hi; // 0: the range stays 40..80
        const char* toast;
    };

    auto withOutliers = spread (50.0f, 70.0f, 101);
    // 20 and 115 lie beyond the limits and 24 and 108 exactly on them. The expected range is the
    // same as without these four, so the limits themselves are left out too.
    withOutliers.insert (withOutliers.end(), { 20.0f, 24.0f, 108.0f, 115.0f });
    // Exactly 0.6 must be rejected. These 200 frames from 30 to 90 outnumber the 101 confident
    // ones appended to them, so counting them would widen the result clearly.
    auto unsure = framesOf (spread (30.0f, 90.0f, 200), 0.6f);
    const auto sure = framesOf (spread (50.0f, 70.0f, 101));
    unsure->insert (unsure->end(), sure->begin(), sure->end());

    // The glide gains 2.2 beyond each end but the held pitch gains 3, so the rule is more than the
    // extremes plus one fixed margin. As for the number of frames, 29 confident ones are too few
    // and 40 are enough.
    const Case cases[] {
        { "a glide 50..70", framesOf (spread (50.0f, 70.0f, 101)), 47.8f, 72.2f,
          "Range set from file|B2 to C5, with margin. The RANGE knobs on TUNE adjust it." },
        { "one held pitch: 6 wide", framesOf (std::vector<float> (40, 60.0f)), 57.0f, 63.0f,
          "Range set from file|A3 to D#4, with margin. The RANGE knobs on TUNE adjust it." },
        { "outside 24..108 left out", framesOf (withOutliers), 47.8f, 72.2f, nullptr },
        { "confidence 0.6 or less left out", unsure, 47.8f, 72.2f, nullptr },
        { "29 confident pitches", framesOf (spread (50.0f, 70.0f, 29)), 0.0f, 0.0f, nullptr },
        { "none confident", framesOf (spread (50.0f, 70.0f, 100), 0.5f), 0.0f, 0.0f, nullptr },
    };

    for (const auto& c : cases)
    {
        // A case before this one may have moved the range and left a toast, so both are set back
        // first.
        tracker().rangeLo.store (40.0f);
        tracker().rangeHi.store (80.0f);
        toasts.clear();
        // The frames are handed over directly as attempt 0, so the outcome is there on return,
        // with no decoding or message loop in between.
        panel->fileInput().applyRangeFromFile (c.frames, 0);

        if (c.lo == 0.0f)
        {
            EXPECT_EQ (tracker().rangeLo.load(), 40.0f) << c.what;
            EXPECT_EQ (tracker().rangeHi.load(), 80.0f) << c.what;
            EXPECT_TRUE (toasts.isEmpty()) << c.what;
            continue;
        }

        EXPECT_NEAR (tracker().rangeLo.load(), c.lo, 0.01f) << c.what;
        EXPECT_NEAR (tracker().rangeHi.load(), c.hi, 0.01f) << c.what;
        // The tracker keeps the fraction while the knob holds whole semitones: 47.8 becomes 48.
        // The toast names the same 47.8 as B2, which is note 47, so knob and text are not expected
        // to agree.
        EXPECT_EQ (panel->tune().pitchLowKnob.getValue(), std::round (c.lo)) << c.what;
        ASSERT_EQ (toasts.size(), 1) << c.what;

        if (c.toast != nullptr)
            EXPECT_EQ (toasts[0], c.toast) << c.what;
    }
}

TEST_F (VoicePanelFile, AnAnalysisNotReadyIsTriedAgainLaterUpToTheEighthAttempt)
{
    const auto panel = open();
    juce::String error;
    // The recorder decodes the file itself here, without the panel's loader, so the file is
    // present but no toast has appeared and no range has been set from it.
    ASSERT_TRUE (recorder().decodeFile (writeGlide ("take.wav"), 48000.0, error)) << error;
    tracker().rangeLo.store (40.0f);
    tracker().rangeHi.store (80.0f);

    // The last attempt gives up: nothing is asked again
    panel->fileInput().applyRangeFromFile (nullptr, VoicePanelFileInput::rangeAttempts);
    // Runs 400 ms past the retry delay, so a retry that should not have been scheduled would show
    // by now.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (VoicePanelFileInput::rangeRetryMs + 400);
    EXPECT_EQ (tracker().rangeLo.load(), 40.0f);
    EXPECT_TRUE (toasts.isEmpty());

    // An earlier one asks again after the wait, and that analysis finds the file's range
    panel->fileInput().applyRangeFromFile (std::make_shared<std::vector<PitchTracker::Frame>>(), 3);
    // An empty frame list counts as not ready, just like null. Stopping 300 ms short of the delay
    // shows that the retry really waits.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (VoicePanelFileInput::rangeRetryMs - 300);
    EXPECT_TRUE (toasts.isEmpty()) << "not before the wait";
    ASSERT_TRUE (waitForToast ("Range set from file"));
    EXPECT_NEAR (tracker().rangeLo.load(), 47.0f, 1.5f);
    EXPECT_NEAR (tracker().rangeHi.load(), 73.0f, 1.5f);
    waitForWorker();
}

TEST_F (VoicePanelFile, AClickOnTheEmptyFileBoxChoosesAFileToLoad)
{
    const auto panel = open();
    panel->source().setInputFromFile (true);
    const auto box = panel->getGeometry().fileWaveBounds;
    ASSERT_FALSE (box.isEmpty());

    // The fixture's chooser answers with nextChoice, so the file has to be set before the click.
    nextChoice = writeGlide ("chosen.wav");
    const auto at = box.getCentre().toFloat();
    // A single left press in the middle of the box, without a drag, handed straight to the panel.
    panel->mouseDown (juce::MouseEvent (
        juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0,
        panel.get(), panel.get(), juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false));
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_EQ (choosers[0].title, "Choose an audio file");
    EXPECT_EQ (choosers[0].pattern, "*.wav;*.aif;*.aiff;*.mp3;*.flac;*.ogg");
    EXPECT_FALSE (choosers[0].saveMode);
    ASSERT_TRUE (waitForToast ("Loaded: chosen.wav"));
    waitForWorker();
    // Delivers what the worker has posted for the loaded file before the toasts are cleared and
    // checked below.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // A chosen path that is no file (a folder, or missing) loads nothing
    for (const auto& choice : { temp.folder, temp.folder.getChildFile ("gone.wav") })
    {
        // The name gone.wav has a suitable extension, so the extension alone must not be enough
        // here.
        toasts.clear();
        nextChoice = choice;
        panel->fileInput().chooseAudioFile();
        EXPECT_TRUE (toasts.isEmpty()) << choice.getFullPathName();
    }
}

TEST_F (VoicePanelFile, TheFileBoxViewZoomsAroundThePointerPansAndResets)
{
    const auto panel = open();
    panel->source().setInputFromFile (true);
    auto& view = panel->fileView();
    const auto box = panel->getGeometry().fileWaveBounds.toFloat();
    ASSERT_GT (box.getWidth(), 40.0f);
    EXPECT_EQ (view.getViewStart(), 0.0);
    EXPECT_EQ (view.getViewEnd(), 1.0);
    EXPECT_FLOAT_EQ (view.fileFractionToX (0.5), box.getCentreX());

    // The point under the pointer stays under it
    const float x = box.getX() + box.getWidth() * 0.25f;
    const double under = view.xToFileFraction (x);
    // A factor below 1 zooms in. The pointer is a quarter across the box and so at 0.25 of the
    // file; with the span halved, the view runs from 0.25 - 0.25 x 0.5 = 0.125 to 0.625.
    view.zoomFileView (0.5, x);
    EXPECT_NEAR (view.getViewEnd() - view.getViewStart(), 0.5, 1e-9);
    EXPECT_NEAR (view.xToFileFraction (x), under, 1e-6);
    EXPECT_NEAR (view.fileFractionToX (under), x, 1e-3);

    // Zooming stops at 0.2 % of the file and at the whole of it, always inside it
    for (int i = 0; i < 40; ++i)
        view.zoomFileView (0.5, box.getRight());

    // From a span of 0.5, eight more halvings would give 0.00195, so the limit is reached early
    // and the remaining calls must leave the span there.
    EXPECT_NEAR (view.getViewEnd() - view.getViewStart(), 0.002, 1e-9);
    EXPECT_LE (view.getViewEnd(), 1.0);

    for (int i = 0; i < 40; ++i)
        view.zoomFileView (2.0, box.getX());

    // Nine doublings already take 0.002 past 1; the calls after that must not push the view beyond
    // the file.
    EXPECT_EQ (view.getViewStart(), 0.0);
    EXPECT_EQ (view.getViewEnd(), 1.0);

    // A drag to the right shows earlier audio and keeps the span; the view stays inside the file
    view.zoomFileView (0.25, box.getCentreX());
    // A quarter span around the centre starts at 0.375. Dragging by a tenth of the box moves the
    // view by a tenth of its span, 0.1 x 0.25 = 0.025, so the start goes to 0.35.
    const double start = view.getViewStart();
    view.panFileView (box.getWidth() * 0.1f);
    EXPECT_NEAR (view.getViewStart(), start - 0.025, 1e-6); // a drag in float pixels
    EXPECT_NEAR (view.getViewEnd() - view.getViewStart(), 0.25, 1e-9);
    // A hundred box widths would put the start far below 0. It is held at 0 with the end at 0.25,
    // so the limit shifts the view and does not shrink it.
    view.panFileView (box.getWidth() * 100.0f);
    EXPECT_EQ (view.getViewStart(), 0.0);
    EXPECT_NEAR (view.getViewEnd(), 0.25, 1e-9);

    view.resetFileView();
    EXPECT_EQ (view.getViewStart(), 0.0);
    EXPECT_EQ (view.getViewEnd(), 1.0);
}

TEST_F (VoicePanelFile, TheFileBoxPaintsTheHintOrThePeaksLoopPlayedPartAndZoom)
{
    const auto panel = open();
    panel->source().setInputFromFile (true);
    const auto box = panel->getGeometry().fileWaveBounds;
    ASSERT_FALSE (box.isEmpty());

    // Paints the whole panel afresh on each call, so a change in the recorder shows without a
    // repaint request. fx and fy are fractions of the box and must stay below 1, since 1 is the
    // first pixel outside it.
    const auto pixel = [&] (float fx, float fy)
    {
        juce::Image image (juce::Image::RGB, panel->getWidth(), panel->getHeight(), true);
        juce::Graphics g (image);
        panel->paintEntireComponent (g, true);
        return image.getPixelAt (box.getX() + juce::roundToInt (fx * (float) box.getWidth()),
                                 box.getY() + juce::roundToInt (fy * (float) box.getHeight()));
    };

    // No file: the body with its border and the hint, nothing played
    {
        juce::Image image (juce::Image::RGB, panel->getWidth(), panel->getHeight(), true);
        juce::Graphics g (image);
        panel->paintEntireComponent (g, true);
        // Counts the pixels that have exactly the body's colour. More than half shows a mostly
        // empty box; fewer than all shows that something is drawn on it.
        int body = 0;

        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                body += image.getPixelAt (x, y).getARGB() == 0xff0b1322u ? 1 : 0;

        EXPECT_GT (body, box.getWidth() * box.getHeight() / 2);
        EXPECT_LT (body, box.getWidth() * box.getHeight()) << "the hint's text";
        EXPECT_EQ (image.getPixelAt (box.getX(), box.getCentreY()).getARGB(), 0xff334155u) << "the border";
    }

    // A file of a steady tone, played to three quarters, with a loop over its first tenth
    juce::String error;
    ASSERT_TRUE (
        recorder().decodeFile (writeVoiceWav ("tone.wav", voicesignals::sine (220.0, 48000.0, 48000)), 48000.0, error));
    ASSERT_EQ (recorder().fileLength.load(), 48000);
    // 36000 of 48000 samples is 0.75 s, halfway between two tenths, so the label may read 0.7 or
    // 0.8.
    recorder().filePos.store (36000);
    panel->fileView().refreshFileStrip();
    // The overview has one entry for each pixel column of the box, but at least 32.
    ASSERT_EQ ((int) panel->fileView().getFileOverview().size(), std::max (box.getWidth(), 32));
    EXPECT_TRUE (panel->source().fileNameLabel.getText().startsWith ("0:00.7 / 0:01.0  ")
                 || panel->source().fileNameLabel.getText().startsWith ("0:00.8 / 0:01.0  "))
        << panel->source().fileNameLabel.getText();

    // Playback stands at 0.75 of the file, so 0.5 is in the played part and 0.9 is after it. 0x22
    // is the blue of the empty body, so more blue than that means a peak covers the pixel.
    const auto played = pixel (0.5f, 0.5f), unplayed = pixel (0.9f, 0.5f);
    EXPECT_GT (played.getGreen(), unplayed.getGreen()) << "the played part is tinted green";
    EXPECT_GT (unplayed.getBlue(), 0x22) << "the peaks fill the box";

    // The loop will cover samples 0 to 4800 of 48000, so the point at 0.05 lies inside it. It is
    // read before the loop is switched on, for comparison.
    const auto beforeLoop = pixel (0.05f, 0.5f);
    recorder().loopStart.store (0);
    recorder().loopEnd.store (4800);
    recorder().fileLoop.store (true);
    EXPECT_GT (pixel (0.05f, 0.5f).getRed(), beforeLoop.getRed()) << "the loop is tinted amber";

    // Zoomed onto the second half: the loop falls outside and the zoom bar runs along the top
    const auto top = pixel (0.9f, 0.0f);
    // Zooming at the right edge keeps the end of the file in place, so the view runs from 0.5 to
    // 1.
    panel->fileView().zoomFileView (0.5, (float) box.getRight());
    EXPECT_EQ (panel->fileView().getViewStart(), 0.5);
    EXPECT_NE (pixel (0.9f, 0.0f), top) << "the zoom bar";
    // In this view 0.05 and 0.3 stand for 0.525 and 0.65 of the file. Both are in the played part,
    // so a difference in red would point to a loop tint.
    EXPECT_EQ (pixel (0.05f, 0.5f).getRed(), pixel (0.3f, 0.5f).getRed()) << "no loop inside the view";
}

TEST (VoicePanelClockTime, SecondsReadAsMinutesAndTenths)
{
    // Seconds are padded to two digits while minutes grow as needed: 65.3 is 60 + 5.3 and reads
    // 1:05.3. A negative time reads as zero.
    const std::pair<double, const char*> cases[] {
        { 0.0, "0:00.0" },  { 5.2, "0:05.2" },    { 65.3, "1:05.3" },
        { 75.3, "1:15.3" }, { 600.0, "10:00.0" }, { -3.0, "0:00.0" },
    };

    for (const auto& [seconds, text] : cases)
        EXPECT_EQ (voicepaint::formatClockTime (seconds), text) << seconds;
}

//==============================================================================
TEST_F (VoicePanelFile, DetectRanksKeysWithThePullOfTheFirstAndLastNotes)
{
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::tuneTab);
    auto& detect = panel->keyDetect();

    // The same notes in each melody (C and E twice, G A B D once); only where it starts and ends differs. By the
    // notes alone C major fits a little better than E minor.
    struct Case
    {
        std::vector<int> melody;
        int first, last;
        const char* best;
    };

    const Case cases[] {
        { { 72, 64, 67, 69, 71, 74, 76, 72 }, 0, 0, "C major" },
        { { 64, 67, 69, 71, 72, 74, 72, 76 }, 4, 4, "E minor" }, // both ends on E lift it above C major
        { { 72, 67, 69, 71, 72, 74, 76, 64 }, 0, 4, "E minor" }, // the last note pulls harder than the first
        { { 64, 67, 69, 71, 72, 74, 76, 72 }, 4, 0, "C major" },
    };

    for (const auto& c : cases)
    {
        // The first toggle starts listening afresh and the second one stops and ranks the
        // candidates. The first and last notes are read in between, as pitch classes: 64 and 76
        // both give 4.
        detect.toggle();
        singNotesInto (detect, c.melody);
        EXPECT_EQ (detect.getFirstClass(), c.first);
        EXPECT_EQ (detect.getLastClass(), c.last);
        detect.toggle();
        // The lines below index all three candidates, so a wrong count has to stop the test here.
        ASSERT_EQ (detect.getResults().size(), 3u) << c.best;
        EXPECT_EQ (detect.keyText (0), c.best);
        EXPECT_GE (detect.getResults()[0].score, detect.getResults()[1].score);
        EXPECT_GE (detect.getResults()[1].score, detect.getResults()[2].score);
    }

    // Nothing heard: no candidates and no texts
    detect.toggle();
    // Stopping without a single note must also leave nothing of the previous melody's candidates.
    detect.toggle();
    EXPECT_TRUE (detect.getResults().empty());
    EXPECT_EQ (detect.getFirstClass(), -1);

    // 0 and 2 would be valid positions among three candidates, -1 and 3 would not; with an empty
    // list all of them give an empty text.
    for (const int i : { -1, 0, 2, 3 })
        EXPECT_EQ (detect.keyText (i), "") << i;
}

TEST_F (VoicePanelFile, KeyNamesAreSpelledAsTheirKeyWritesItsScale)
{
    // A root can change its name with the scale: 1 is Db in major and C# in minor, 8 is Ab and G#,
    // while 10 stays Bb in both.
    const struct
    {
        int root;
        bool minor;
        const char* text;
    } cases[] {
        { 0, false, "C major" },  { 3, false, "Eb major" }, { 6, true, "F# minor" },  { 10, false, "Bb major" },
        { 8, false, "Ab major" }, { 1, true, "C# minor" },  { 1, false, "Db major" }, { 9, true, "A minor" },
        { 10, true, "Bb minor" }, { 8, true, "G# minor" },
    };

    // The third value is the scale, 2 for major and 3 for minor, the same numbers as the ids of
    // the scale box.
    for (const auto& c : cases)
        EXPECT_EQ (VoiceSettingsComponent::keyName ({ 0.0, c.root, c.minor ? 3 : 2 }), c.text) << c.root << c.minor;
}

TEST_F (VoicePanelFile, AKeyChipSetsTheKeyAndScaleAndLeavesTheCorrectionAlone)
{
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::tuneTab);
    auto& detect = panel->keyDetect();
    auto& tune = panel->tune();

    detect.toggle();
    singNotesInto (detect, { 64, 67, 69, 71, 72, 74, 72, 76 });
    detect.toggle();
    ASSERT_EQ (detect.getResults().size(), 3u);

    // The synchronous notification lets the preset take effect before the next line reads the
    // knobs, so the later comparison is with the preset's own values.
    tune.tunePresetBox.setSelectedId (4, juce::sendNotificationSync);
    const double autoTune = tune.autoTuneKnob.getValue(), retune = tune.retuneKnob.getValue();

    // The best candidate comes last, so the first two rounds have to apply a lower-ranked one.
    for (const int i : { 1, 2, 0 })
    {
        const auto key = detect.getResults()[(size_t) i];
        toasts.clear();
        detect.applyDetectedKey (i);
        // JUCE reserves the combo box id 0 for no selection, so C, tonic 0, has id 1. tuneRoot
        // holds the tonic without that offset.
        EXPECT_EQ (tune.keyBox.getSelectedId(), key.tonic + 1) << i;
        EXPECT_EQ (tune.scaleBox.getSelectedId(), key.isMinor() ? 3 : 2) << i;
        EXPECT_EQ (editor->getVoice().voicePanelState.keyChoice, key.tonic + 1) << "stored by the key box";
        EXPECT_EQ (tracker().tuneRoot.load(), key.tonic) << "auto-tune follows";
        EXPECT_EQ (toasts.joinIntoString ("\n"),
                   "Key set|" + detect.keyText (i) + " - auto-tune targets follow it now.");
        EXPECT_EQ (tune.tunePresetBox.getSelectedId(), 4);
        EXPECT_EQ (tune.autoTuneKnob.getValue(), autoTune);
        EXPECT_EQ (tune.retuneKnob.getValue(), retune);
    }

    EXPECT_EQ (detect.getResults().size(), 3u) << "the candidates stay for another try";

    // No such candidate: nothing
    toasts.clear();
    // The indices 3 and -1 tried below lie just outside the three candidates.
    const int keyBefore = tune.keyBox.getSelectedId();
    detect.applyDetectedKey (3);
    detect.applyDetectedKey (-1);
    EXPECT_TRUE (toasts.isEmpty());
    EXPECT_EQ (tune.keyBox.getSelectedId(), keyBefore);
}

//==============================================================================
TEST_F (VoicePanelFile, TheStandaloneOptionsButtonIsHiddenOnlyInTheStandaloneAndOnlyThatButton)
{
    // A processor takes its wrapper type when it is constructed, so the type is set just before
    // and put back right after. The fixture's own processor was built earlier and keeps its type.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    VelmoraAudioProcessor standaloneProcessor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    // Declared after its processor, so the editor is destroyed first.
    auto standalone = std::make_unique<VelmoraAudioProcessorEditor> (standaloneProcessor);

    struct Case
    {
        juce::AudioProcessorEditor* editor;
        const char* firstText;
        bool optionsHidden;
    };

    const Case cases[] {
        { standalone.get(), "Options", true },
        { standalone.get(), "Options...", true }, // another text first: the "Options" button after it
        { editor.get(), "Options", false }, // in a host nothing changes
    };

    for (const auto& c : cases)
    {
        juce::Component window;
        juce::TextButton first (c.firstText), options ("Options"), later ("Options");
        juce::Label label ("Options", "Options");

        // The order of adding decides which button counts as first. The label comes before them
        // all with the same name and text, and must be passed over because it is no button.
        for (juce::Component* child : { (juce::Component*) &label, (juce::Component*) &first,
                                        (juce::Component*) &options, (juce::Component*) &later })
            window.addAndMakeVisible (child);

        window.addAndMakeVisible (c.editor);

        // The second call must not move on to the next Options button once the first one is
        // hidden.
        for (int twice = 0; twice < 2; ++twice)
            hideStandaloneOptionsButton (*c.editor);

        const bool firstIsOptions = juce::String (c.firstText) == "Options";
        EXPECT_TRUE (label.isVisible());
        // The text has to match exactly: with "Options..." in front, first stays visible and the
        // button after it is hidden instead.
        EXPECT_EQ (first.isVisible(), ! (c.optionsHidden && firstIsOptions)) << c.firstText;
        EXPECT_EQ (options.isVisible(), ! (c.optionsHidden && ! firstIsOptions)) << c.firstText;
        EXPECT_TRUE (later.isVisible()) << "only the first one";
        EXPECT_TRUE (c.editor->isVisible());
        // The editor outlives this window and may join the next case's window, so it is taken out
        // before this one goes.
        window.removeChildComponent (c.editor);
    }

    // A window without such a button, and an editor on its own, are left alone
    juce::Component bare;
    bare.addAndMakeVisible (standalone.get());
    hideStandaloneOptionsButton (*standalone);
    EXPECT_TRUE (standalone->isVisible());
    bare.removeChildComponent (standalone.get());
    // The editor has no parent now, so there is no window to search and the call must simply
    // return.
    hideStandaloneOptionsButton (*standalone);
    EXPECT_TRUE (standalone->isVisible());
}
