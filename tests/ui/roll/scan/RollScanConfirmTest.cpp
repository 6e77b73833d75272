// The Scan Audio card: the tempo a file name gives, the waveform read (the louder channel, a superseded read),
// the card opened by an audio file dropped on the roll, its presses and section drags, and what Scan hands the
// roll's scan layers.

#include "ui/roll/scan/RollScanConfirm.h"
#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/settings/AppSettings.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/TestSupport.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/scan/RollScan.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace velmora::ui;

namespace rollscanconfirmtest
{
/** A sox-made file: args are the effects after "synth". */
juce::File soxFile (const juce::File& file, int channels, const juce::StringArray& effects)
{
    juce::StringArray args { "sox",   "-n", "-r",
                             "44100", "-c", juce::String (channels),
                             "-b",    "16", file.getFullPathName() };
    args.addArray (effects);
    int exitCode = -1;
    testsupport::runTool (args, &exitCode);
    EXPECT_EQ (exitCode, 0) << args.joinIntoString (" ");
    return file;
}

juce::File tone (const juce::File& file, double seconds)
{
    return soxFile (file, 1, { "synth", juce::String (seconds), "sine", "440", "vol", "0.5" });
}

/** A mono 16-bit WAV at 48 kHz of that many minutes: a 440 Hz sine at half scale, written by JUCE's writer. */
juce::File longTone (const juce::File& file, int minutes)
{
    constexpr int rate = 48000;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (new juce::FileOutputStream (file), rate, 1, 16, {}, 0));
    EXPECT_NE (writer, nullptr);
    juce::AudioBuffer<float> second (1, rate);

    for (int i = 0; i < rate; ++i)
        second.setSample (0, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate));

    for (int s = 0; s < minutes * 60 && writer != nullptr; ++s)
        writer->writeFromAudioSampleBuffer (second, 0, rate);

    return file;
}

/** Counts its ticks on the message thread: the message loop turns while it counts. */
struct TickCounter : juce::Timer
{
    int ticks = 0;
    void timerCallback() override { ++ticks; }
};

struct TempoHost : StubRollHost
{
    juce::String format;
    juce::String getPluginFormatName() const override { return format; }

    std::vector<double> standaloneTempos;
    bool setStandaloneTempo (double bpm) override
    {
        standaloneTempos.push_back (bpm);
        return true;
    }
};
} // namespace rollscanconfirmtest

using namespace rollscanconfirmtest;

TEST (RollScanConfirmText, AFileNameGivesOneTempoGuess)
{
    const std::pair<const char*, double> cases[] = {
        { "Groove 128bpm take2", 128.0 },
        { "song_95_final", 95.0 },
        { "120.5 bpm", 120.5 },
        { "take 99 v2", 99.0 },
        { "loop 140k", 0.0 },
        { "mix 08", 0.0 },
        { "track 2024", 0.0 },
        { "groove120", 0.0 },
        { "Loop 128BPM", 128.0 },
        { "Beat_90BPM_take2", 90.0 },
        { "drums 140 bpm", 140.0 },
        { "pad 400bpm", 0.0 },
        { "take 120", 120.0 },
        { "song 2024 95", 95.0 },
        { "voice 7", 0.0 },
        { "take 250", 0.0 },
        { "Loop_92.5_Am", 92.5 },
        { "x120y", 0.0 },
        { "Beat 90 bpm 120", 90.0 },
        { "090 groove", 0.0 },
        { "noise", 0.0 },
    };

    for (auto [name, tempo] : cases)
        EXPECT_DOUBLE_EQ (guessBpmFromFileName (name), tempo) << name;
}

TEST (RollScanConfirmText, SecondsReadAsMinutesAndTenths)
{
    const std::pair<double, const char*> cases[] = {
        { 65.3, "1:05.3" }, { 0.0, "0:00.0" }, { -4.0, "0:00.0" }, { 3.0, "0:03.0" }, { 600.0, "10:00.0" },
    };

    for (auto [seconds, text] : cases)
        EXPECT_EQ (formatMinutesSeconds (seconds), juce::String (text)) << seconds;
}

TEST (RollScanConfirmWaveform, EveryBinTakesTheLouderChannel)
{
    const testsupport::TemporaryFolder temp;
    const struct
    {
        const char* remix;
        float peak;
    } cases[] = { { "1v0.5 0", 0.5f }, { "1v0.2 1v0.8", 0.8f } };

    for (const auto& c : cases)
    {
        auto effects = juce::StringArray { "synth", "2", "sine", "440", "remix" };
        effects.addTokens (c.remix, " ", "");
        const auto file = soxFile (temp.folder.getChildFile ("stereo.wav"), 2, effects);
        const std::atomic<int> current { 7 };
        const auto read = readScanWaveformPeaks (file, 7, current);

        EXPECT_FALSE (read.superseded);
        EXPECT_NEAR (read.duration, 2.0, 1.0e-6);
        ASSERT_EQ (read.peaks.size(), 600u);
        EXPECT_NEAR (*std::min_element (read.peaks.begin(), read.peaks.end()), c.peak, 0.01f) << c.remix;
        EXPECT_NEAR (*std::max_element (read.peaks.begin(), read.peaks.end()), c.peak, 0.01f) << c.remix;
    }
}

TEST (RollScanConfirmWaveform, ASupersededOrUnreadableReadGivesNoWaveform)
{
    const testsupport::TemporaryFolder temp;
    const auto file = tone (temp.folder.getChildFile ("long.wav"), 4.0);

    // A newer load took over: the read stops before its first block
    const std::atomic<int> current { 2 };
    const auto superseded = readScanWaveformPeaks (file, 1, current);
    EXPECT_TRUE (superseded.superseded);
    EXPECT_EQ (*std::max_element (superseded.peaks.begin(), superseded.peaks.end()), 0.0f);

    const auto notAudio = temp.folder.getChildFile ("text.wav");
    notAudio.replaceWithText ("not audio");

    for (const auto& unreadable : { notAudio, temp.folder.getChildFile ("missing.wav"), temp.folder })
    {
        const auto read = readScanWaveformPeaks (unreadable, 2, current);
        EXPECT_EQ (read.duration, 0.0) << unreadable.getFileName();
        ASSERT_EQ (read.peaks.size(), 600u);
        EXPECT_EQ (*std::max_element (read.peaks.begin(), read.peaks.end()), 0.0f);
    }
}

class RollScanConfirmTest : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        roll.setRollHost (&host);
        roll.getTools().getScan().setScanLayerList (&layers);
    }

    void TearDown() override
    {
        for (const auto& layer : layers.getLayers())
            layer.analyser->stop();

        roll.getTools().getScan().setScanLayerList (nullptr);
        roll.setRollHost (nullptr);
        PianoRollFixture::TearDown();
    }

    RollScanConfirm& card() { return roll.getPanels().getScanConfirm(); }

    template <typename Condition>
    bool waitFor (Condition&& condition)
    {
        for (int i = 0; i < 1000 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        return condition();
    }

    /** Drops the file on the roll and waits for the card's waveform. */
    void dropAndRead (const juce::File& file)
    {
        static_cast<juce::FileDragAndDropTarget&> (roll).filesDropped ({ file.getFullPathName() }, 500, 300);
        ASSERT_TRUE (card().isOpen());
        ASSERT_TRUE (waitFor ([this] { return card().scanConfirmDuration > 0.0; }));
        paint();
    }

    /** Paints the card's component, which records its rectangles. */
    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        card().getPanelComponent().paintEntireComponent (g, false);
        return image;
    }

    // Through the roll's tree: to the open card, which takes its own presses
    void press (juce::Point<float> p)
    {
        testsupport::treeMouseDown (roll, testsupport::mouseEventAt (roll, p));
        testsupport::treeMouseUp (roll, testsupport::mouseEventAt (roll, p));
        paint();
    }

    /** A press at from dragged to the x of each of the given points. */
    void drag (juce::Point<float> from, std::initializer_list<float> xs)
    {
        testsupport::treeMouseDown (roll, testsupport::mouseEventAt (roll, from));

        for (const float x : xs)
            testsupport::treeMouseDrag (roll, testsupport::mouseEventAt (roll, { x, from.y }, from));

        testsupport::treeMouseUp (roll, testsupport::mouseEventAt (roll, { *std::prev (xs.end()), from.y }, from));
        paint();
    }

    float xOf (double seconds)
    {
        const auto box = card().getHits().waveform;
        return box.getX() + box.getWidth() * (float) (seconds / card().scanConfirmDuration);
    }

    /** A point in the waveform box at that time (the file's end lies on the box's right edge: just inside it). */
    juce::Point<float> onWave (double seconds)
    {
        const auto box = card().getHits().waveform;
        return { std::min (xOf (seconds), box.getRight() - 1.0f), box.getCentreY() };
    }

    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("home") };
    TempoHost host;
    velmora::engine::spectral::ScanLayerList layers;
};

TEST_F (RollScanConfirmTest, ADroppedAudioFileOpensTheCardInsteadOfAddingALayer)
{
    const auto file = tone (temp.folder.getChildFile ("Groove 128bpm take2.wav"), 1.0);
    dropAndRead (file);

    EXPECT_TRUE (layers.getLayers().empty()) << "nothing is scanned before Scan";
    EXPECT_EQ (card().scanConfirmPath, file.getFullPathName());
    ASSERT_NE (card().getBpmField(), nullptr);
    EXPECT_EQ (card().getBpmField()->getText(), "128");
    EXPECT_TRUE (card().getBpmField()->isVisible());
    EXPECT_TRUE (card().scanConfirmMatchTempo) << "a tempo in the name switches the match on";
    EXPECT_EQ (card().scanConfirmDetail, 1) << "2K without an active layer";
    EXPECT_EQ (card().scanConfirmPeaks.size(), 600u);
    EXPECT_NEAR (card().scanConfirmSectionEnd, 1.0, 1.0e-6);

    // Five rows in a host (558 high), six with the Standalone's match row (602)
    EXPECT_FLOAT_EQ (card().getHits().panel.getHeight(), 558.0f);
    EXPECT_FLOAT_EQ (card().getHits().panel.getWidth(), 720.0f);
    EXPECT_TRUE (card().getHits().matchSwitch.isEmpty());
    host.format = "Standalone";
    paint();
    EXPECT_FLOAT_EQ (card().getHits().panel.getHeight(), 602.0f);
    ASSERT_FALSE (card().getHits().matchSwitch.isEmpty());
    press (card().getHits().matchSwitch.getCentre());
    EXPECT_FALSE (card().scanConfirmMatchTempo);

    // Without scan layers the roll opens nothing for audio
    press (card().getHits().cancel.getCentre());
    EXPECT_FALSE (card().isOpen());
    EXPECT_EQ (card().getBpmField(), nullptr);
    roll.getTools().getScan().setScanLayerList (nullptr);
    static_cast<juce::FileDragAndDropTarget&> (roll).filesDropped ({ file.getFullPathName() }, 500, 300);
    EXPECT_FALSE (card().isOpen());
    EXPECT_TRUE (layers.getLayers().empty());
}

TEST_F (RollScanConfirmTest, ThePressesSetTheChoices)
{
    dropAndRead (tone (temp.folder.getChildFile ("hum.wav"), 1.0));
    EXPECT_EQ (card().getBpmField()->getText(), "");
    EXPECT_FALSE (card().scanConfirmMatchTempo);

    for (int i : { 0, 1, 2 })
    {
        press (card().getHits().convert[(size_t) i].getCentre());
        EXPECT_EQ (card().scanConfirmConvertMode, i);
        press (card().getHits().channel[(size_t) i].getCentre());
        EXPECT_EQ (card().scanConfirmChannel, i);
    }

    const int codes[] = { 4, 0, 1, 2, 3, 5 };

    for (int i = 0; i < 6; ++i)
    {
        press (card().getHits().detail[(size_t) i].getCentre());
        EXPECT_EQ (card().scanConfirmDetail, codes[i]) << "button " << i;
    }

    // "Replace active" without an active layer changes nothing
    ASSERT_FALSE (card().canReplaceActive());
    press (card().getHits().addAs[1].getCentre());
    EXPECT_TRUE (card().scanConfirmNewLayer);

    // The card's own background keeps it open; a press beside the card cancels
    press (card().getHits().panel.getTopLeft() + juce::Point<float> (10.0f, 10.0f));
    EXPECT_TRUE (card().isOpen());
    press ({ 2.0f, 2.0f });
    EXPECT_FALSE (card().isOpen());
    EXPECT_TRUE (layers.getLayers().empty());
}

TEST_F (RollScanConfirmTest, TheSectionsEndsAndMiddleMove)
{
    dropAndRead (tone (temp.folder.getChildFile ("five.wav"), 5.0));
    auto& c = card();

    drag (onWave (0.0), { xOf (0.5), xOf (1.0) });
    EXPECT_NEAR (c.scanConfirmSectionStart, 1.0, 0.02);
    drag (onWave (5.0), { xOf (3.0) });
    EXPECT_NEAR (c.scanConfirmSectionEnd, 3.0, 0.02);

    // A press right of the section moves the end there, left of it the start
    press (onWave (4.0));
    EXPECT_NEAR (c.scanConfirmSectionEnd, 4.0, 0.02);
    press (onWave (0.4));
    EXPECT_NEAR (c.scanConfirmSectionStart, 0.4, 0.02);

    // The middle moves the whole section, which stops at both ends without changing its length
    const double length = c.scanConfirmSectionEnd - c.scanConfirmSectionStart;
    drag (onWave (2.0), { xOf (1.0), xOf (-3.0) });
    EXPECT_DOUBLE_EQ (c.scanConfirmSectionStart, 0.0);
    EXPECT_NEAR (c.scanConfirmSectionEnd, length, 1.0e-9);
    drag (onWave (1.0), { xOf (9.0) });
    EXPECT_NEAR (c.scanConfirmSectionEnd, 5.0, 1.0e-9);
    EXPECT_NEAR (c.scanConfirmSectionEnd - c.scanConfirmSectionStart, length, 1.0e-9);

    // An end never passes the other closer than 0.1 s
    drag (onWave (5.0), { xOf (0.0) });
    EXPECT_NEAR (c.scanConfirmSectionEnd - c.scanConfirmSectionStart, 0.1, 1.0e-9);

    // A double click in the waveform resets the whole file
    testsupport::treeMouseDoubleClick (roll, testsupport::mouseEventAt (roll, onWave (2.0)));
    EXPECT_DOUBLE_EQ (c.scanConfirmSectionStart, 0.0);
    EXPECT_NEAR (c.scanConfirmSectionEnd, 5.0, 1.0e-9);
    EXPECT_EQ (c.cursorAt (onWave (2.5), 1.0f), juce::MouseCursor::DraggingHandCursor);
    EXPECT_EQ (c.cursorAt (onWave (0.0), 1.0f), juce::MouseCursor::LeftRightResizeCursor);
    EXPECT_EQ (c.cursorAt (c.getHits().scan.getCentre(), 1.0f), juce::MouseCursor::PointingHandCursor);
    EXPECT_EQ (c.cursorAt (c.getHits().convert[0].getCentre(), 1.0f), juce::MouseCursor::NormalCursor);
}

TEST_F (RollScanConfirmTest, TheHandlesTakePressesOnBothHalvesAtTheFilesEnds)
{
    dropAndRead (tone (temp.folder.getChildFile ("five.wav"), 5.0));
    auto& c = card();
    const auto box = c.getHits().waveform;

    // At the file's end the end handle's right half lies beyond the box, at its start the start handle's left half
    drag ({ box.getRight() + 2.0f, box.getCentreY() }, { xOf (3.0) });
    EXPECT_NEAR (c.scanConfirmSectionEnd, 3.0, 0.02);
    drag ({ box.getX() - 2.0f, box.getCentreY() }, { xOf (1.0) });
    EXPECT_NEAR (c.scanConfirmSectionStart, 1.0, 0.02);
    EXPECT_NEAR (c.scanConfirmSectionEnd, 3.0, 0.02);

    // Beyond the grab tolerance, or beside the box's height, a press is the card's background
    c.scanConfirmSectionEnd = 5.0;
    press ({ box.getRight() + 10.0f, box.getCentreY() });
    press ({ box.getRight() + 2.0f, box.getBottom() + 2.0f });
    EXPECT_TRUE (c.isOpen());
    EXPECT_DOUBLE_EQ (c.scanConfirmSectionEnd, 5.0);
    EXPECT_EQ (c.cursorAt ({ box.getRight() + 2.0f, box.getCentreY() }, 1.0f),
               juce::MouseCursor::LeftRightResizeCursor);
}

TEST_F (RollScanConfirmTest, TheKeptCardImageShowsEachNewChoiceAndTheDimmingAroundIt)
{
    dropAndRead (tone (temp.folder.getChildFile ("hum.wav"), 1.0));
    const auto buttonPixel = [this] (const juce::Image& image, int i)
    {
        const auto r = card().getHits().channel[(size_t) i];
        return image.getPixelAt ((int) r.getX() + 3, (int) r.getY() + 3);
    };

    const auto before = paint();
    press (card().getHits().channel[1].getCentre());
    const auto after = paint();
    EXPECT_NE (buttonPixel (before, 1), buttonPixel (after, 1)) << "the card is drawn again for the new channel";
    EXPECT_EQ (buttonPixel (before, 2), buttonPixel (after, 2));
    EXPECT_EQ (after.getPixelAt (2, 2).getAlpha(), 0xB8) << "the roll beside the card is dimmed";
    EXPECT_EQ (after.getPixelAt (2, 2), before.getPixelAt (2, 2));

    // Under the card the dimming is in its image: a corner pixel of the card is the dimming alone
    const auto panel = card().getHits().panel;
    EXPECT_EQ (after.getPixelAt ((int) panel.getX(), (int) panel.getY()).getAlpha(), 0xB8);
}

TEST_F (RollScanConfirmTest, EscapeCancelsTheCardFromTheRollAndFromTheBpmField)
{
    const auto file = tone (temp.folder.getChildFile ("Groove 128bpm take2.wav"), 1.0);
    const juce::KeyPress escape (juce::KeyPress::escapeKey);

    // On the roll
    dropAndRead (file);
    EXPECT_TRUE (static_cast<juce::Component&> (roll).keyPressed (escape));
    EXPECT_FALSE (card().isOpen());
    EXPECT_EQ (card().getBpmField(), nullptr);

    // In the BPM field, which takes the keys while it has the focus
    dropAndRead (file);
    ASSERT_NE (card().getBpmField(), nullptr);
    EXPECT_TRUE (card().getBpmField()->keyPressed (escape));
    EXPECT_TRUE (waitFor ([this] { return ! card().isOpen(); })) << "the field posts its Escape";
    EXPECT_TRUE (layers.getLayers().empty()) << "Escape scans nothing";
}

TEST_F (RollScanConfirmTest, ALongFileReadsBesideTheMessageLoopWithAProgressBarAndCancel)
{
    const auto file = longTone (temp.folder.getChildFile ("long take.wav"), 8);
    const auto drop = [this, &file]
    { static_cast<juce::FileDragAndDropTarget&> (roll).filesDropped ({ file.getFullPathName() }, 500, 300); };
    TickCounter counter;
    counter.startTimer (2);

    // Reading: the message loop keeps turning and the box shows the bar along its foot
    drop();
    ASSERT_TRUE (card().isOpen());
    paint();
    const int ticksAtDrop = counter.ticks;
    ASSERT_TRUE (waitFor ([&] { return counter.ticks >= ticksAtDrop + 3 || ! card().isWaveformReadRunning(); }));
    ASSERT_TRUE (card().isWaveformReadRunning()) << "the timer ticked while the file was read";
    EXPECT_EQ (card().scanConfirmDuration, 0.0);

    const auto reading = paint();
    const auto box = card().getHits().waveform;
    const juce::Point<int> barStart ((int) box.getX() + 16, (int) box.getBottom() - 9),
        barEnd ((int) box.getRight() - 16, (int) box.getBottom() - 9);
    const auto boxFill = reading.getPixelAt ((int) box.getX() + 4, (int) box.getCentreY());
    EXPECT_NE (reading.getPixelAt (barStart.x, barStart.y), boxFill) << "the bar's done part";
    EXPECT_NE (reading.getPixelAt (barEnd.x, barEnd.y), boxFill) << "the bar's track";
    EXPECT_NE (reading.getPixelAt (barStart.x, barStart.y), reading.getPixelAt (barEnd.x, barEnd.y));

    // Cancel stops the read before its end; nothing of it shows, then or later
    press (card().getHits().cancel.getCentre());
    EXPECT_FALSE (card().isOpen());
    ASSERT_TRUE (waitFor ([this] { return ! card().isWaveformReadRunning(); }));
    EXPECT_LT (card().getWaveformReadProgress(), 1.0f) << "the read stopped at its next block";
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (card().scanConfirmDuration, 0.0);
    EXPECT_TRUE (card().scanConfirmPeaks.empty());
    const auto cancelled = paint();
    EXPECT_EQ (cancelled.getPixelAt ((int) box.getCentreX(), (int) box.getCentreY()).getAlpha(), 0);

    // Read to its end: the timer ticked all along, and the box fills in with the waveform and no bar
    drop();
    const int ticksAtSecondDrop = counter.ticks;
    ASSERT_TRUE (waitFor ([this] { return card().scanConfirmDuration > 0.0; }));
    EXPECT_GE (counter.ticks, ticksAtSecondDrop + 3);
    EXPECT_FALSE (card().isWaveformReadRunning());
    EXPECT_NEAR (card().scanConfirmDuration, 480.0, 1.0e-6);
    EXPECT_FLOAT_EQ (card().getWaveformReadProgress(), 1.0f);

    const auto read = paint();
    EXPECT_NE (read.getPixelAt ((int) box.getCentreX(), (int) box.getCentreY()), boxFill) << "the waveform's bars";
    EXPECT_NE (read.getPixelAt (barStart.x, barStart.y), reading.getPixelAt (barStart.x, barStart.y)) << "no bar";
    EXPECT_NE (read.getPixelAt (barEnd.x, barEnd.y), reading.getPixelAt (barEnd.x, barEnd.y)) << "no track";
}

TEST_F (RollScanConfirmTest, AFileShorterThanTheMinimumKeepsItsWholeLength)
{
    dropAndRead (tone (temp.folder.getChildFile ("blip.wav"), 0.05));
    auto& c = card();
    const double length = c.scanConfirmDuration;
    ASSERT_NEAR (length, 0.05, 1.0e-3);

    drag (onWave (0.0), { xOf (0.04) });
    EXPECT_DOUBLE_EQ (c.scanConfirmSectionStart, 0.0);
    drag (onWave (length), { xOf (0.0) });
    EXPECT_DOUBLE_EQ (c.scanConfirmSectionEnd, length);
}

TEST_F (RollScanConfirmTest, ScanHandsTheSectionTempoChannelAndDetailToTheNewLayer)
{
    const auto file = tone (temp.folder.getChildFile ("Groove 128bpm take2.wav"), 5.0);
    const struct
    {
        double start, end;
        const char* bpmText;
        const char* name;
        double layerStart, layerEnd, audioTempo;
    } cases[] = {
        { 1.0, 3.0, nullptr, "Groove 128bpm take2.wav [0:01.0-0:03.0]", 1.0, 3.0, 128.0 },
        // Trims of 0.01 s count as the whole file
        { 0.01, 4.99, "96.5", "Groove 128bpm take2.wav", -1.0, -1.0, 96.5 },
        // A text that reads as no positive number is the project tempo: the layer has no tempo of its own
        { 0.0, 5.0, ".", "Groove 128bpm take2.wav", -1.0, -1.0, -1.0 },
    };

    host.format = "Standalone";

    for (const auto& c : cases)
    {
        dropAndRead (file);
        card().scanConfirmSectionStart = c.start;
        card().scanConfirmSectionEnd = c.end;
        card().scanConfirmConvertMode = 0;

        if (c.bpmText != nullptr)
            card().getBpmField()->setText (c.bpmText, false);

        press (card().getHits().channel[2].getCentre());
        press (card().getHits().detail[5].getCentre());
        press (card().getHits().scan.getCentre());

        EXPECT_FALSE (card().isOpen());
        const auto& added = layers.getLayers().back();
        EXPECT_EQ (added.name, juce::String (c.name));
        EXPECT_EQ (added.sourcePath, file.getFullPathName());
        EXPECT_DOUBLE_EQ (added.analyser->sectionStartSeconds, c.layerStart);
        EXPECT_DOUBLE_EQ (added.analyser->sectionEndSeconds, c.layerEnd);
        EXPECT_DOUBLE_EQ (added.analyser->audioTempo, c.audioTempo);
        EXPECT_EQ (added.analyser->channel, 2);
        EXPECT_EQ (added.analyser->detailChoice, 5);
    }

    EXPECT_EQ (layers.getLayers().size(), 3u);
    EXPECT_EQ (host.standaloneTempos, (std::vector<double> { 128.0, 96.5 })) << "the match sets the own transport";
}

TEST_F (RollScanConfirmTest, ConvertModesPickThePageAndPresetAndReplaceTakesTheActiveLayer)
{
    const auto file = tone (temp.folder.getChildFile ("hum.wav"), 1.0);
    auto& settings = getAppSettings();
    auto& scan = roll.getTools().getScan();
    const auto scanWith = [&] (int convert, bool replace)
    {
        dropAndRead (file);
        press (card().getHits().convert[(size_t) convert].getCentre());

        if (replace)
        {
            ASSERT_TRUE (card().canReplaceActive());
            press (card().getHits().addAs[1].getCentre());
            EXPECT_FALSE (card().scanConfirmNewLayer);
        }

        press (card().getHits().scan.getCentre());
    };

    // Off leaves the scan panel's page alone (a first layer opens the view page, as any first layer does)
    scanWith (0, false);
    EXPECT_EQ (settings.getInt ("scanPanelTab"), 1);
    settings.setInt ("scanPanelTab", 2);
    scanWith (0, false);
    EXPECT_EQ (settings.getInt ("scanPanelTab"), 2);
    ASSERT_EQ (layers.getLayers().size(), 2u);

    // Polyphonic: the CONVERT page and the POLYPHONIC preset; "Replace active" takes the active layer's place
    scan.applySoundPreset (0);
    scanWith (2, true);
    EXPECT_EQ (settings.getInt ("scanPanelTab"), 4);
    EXPECT_EQ (scan.soundPreset, 4);
    EXPECT_EQ (layers.getLayers().size(), 2u) << "the active layer was replaced";

    // The convert mode is kept between openings; Melody leaves POLYPHONIC for VOICE
    dropAndRead (file);
    EXPECT_EQ (card().scanConfirmConvertMode, 2);
    press (card().getHits().cancel.getCentre());
    scanWith (1, false);
    EXPECT_EQ (scan.soundPreset, 0);
    EXPECT_EQ (layers.getLayers().size(), 3u);
}

TEST_F (RollScanConfirmTest, OnlyTheLastOpenedFilesWaveformShows)
{
    const auto longer = tone (temp.folder.getChildFile ("long.wav"), 30.0);
    const auto shorter = tone (temp.folder.getChildFile ("short.wav"), 2.0);

    card().openScanConfirm (longer.getFullPathName());
    card().openScanConfirm (shorter.getFullPathName());
    ASSERT_TRUE (waitFor ([this] { return card().scanConfirmDuration > 0.0; }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_NEAR (card().scanConfirmDuration, 2.0, 1.0e-6);
    EXPECT_EQ (card().scanConfirmPath, shorter.getFullPathName());

    // Cancel ends the current read too: a result arriving later changes nothing
    card().loadScanConfirmWaveform (longer.getFullPathName());
    card().closeScanConfirm (false);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_EQ (card().scanConfirmDuration, 0.0);
    EXPECT_TRUE (layers.getLayers().empty());
}
