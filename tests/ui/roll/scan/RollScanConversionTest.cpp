/*
 * Drives the roll's scan conversion from outside, the way a user of the panel would: scan a wav
 * file made by a synthesiser, start a conversion, then accept, discard, cancel or disturb it, and
 * read back preview, status text, store and undo count. The fixture lends the roll a layer list
 * and pumps the message loop while analysis and conversion run in the background. A preview stays
 * apart from the note store until it is accepted. Each request is known by serial, generation and
 * snapshot id, and an answer that does not match them must not become notes.
 */
#include "engine/analysis/basicpitch/BuiltInModel.h"
#include "engine/analysis/extract/ExtractTypes.h"
#include "engine/analysis/spectral/ScanLayerList.h"
#include "support/AnalysisTestSignals.h"
#include "support/PianoRollTestSupport.h"
#include "support/TestSupport.h"
#include "support/TestWavFile.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace velmora::ui;

// A scan layer of the roll converted into notes as the scan panel drives it: Convert, the shaping sliders,
// Accept and Discard, and answers that arrive too late.

using velmora::engine::extract::ExtractionResult;

namespace
{
/** Three sung steps, C4, E4 and G4, with short gaps. */
std::vector<float> threeSteps()
{
    // Each entry is a length in seconds, a start and an end pitch, and in the gaps a level of 0.
    // The steps begin at 0, 0.7 and 1.4 s and the whole lasts 2.2 s, which is 4.4 beats at the 120
    // BPM used for scanning. The loop ranges and expected beats in the tests are worked out from
    // these lengths.
    return analysistest::synthesise ({ { 0.6, 60.0, 60.0 },
                                       { 0.1, 60.0, 60.0, 0.0 },
                                       { 0.6, 64.0, 64.0 },
                                       { 0.1, 64.0, 64.0, 0.0 },
                                       { 0.6, 67.0, 67.0 },
                                       { 0.2, 67.0, 67.0, 0.0 } },
                                     44100.0);
}

// Base of the cases below: it owns the layer list and the temporary folder and lends the list to
// the roll by plain pointer, so SetUp and TearDown must attach and detach it in pairs.
class RollScanConversionTest : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        setKnownView (roll);
        roll.getTools().getScan().setScanLayerList (&layers);
    }

    void TearDown() override
    {
        // The list is a member of this class and is destroyed before the members of the base
        // class. Without this line the roll would still hold a pointer to it after that.
        roll.getTools().getScan().setScanLayerList (nullptr);
        PianoRollFixture::TearDown();
    }

    RollScan& scan() { return roll.getTools().getScan(); }

    /** Runs the message loop until the condition holds (at most about 30 s). */
    template <typename Condition>
    bool waitFor (Condition&& condition)
    {
        // 3000 rounds of 10 ms make the 30 s. The condition is tested before each round, so one
        // that already holds returns without running the loop, and it is evaluated once more at
        // the end; it must therefore be cheap and free of side effects.
        for (int i = 0; i < 3000 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        return condition();
    }

    /** Adds the file as a layer and waits for its scan. */
    void scanFile (const juce::File& file)
    {
        // 120.0 is the tempo the layer is analysed at, and the empty string leaves the name to the
        // scan. Of the two flags, the first asks to replace the active layer and the second hands
        // the file over to the layer; here the layer is added and the file stays with the test. An
        // ASSERT in a helper leaves just the helper, so the calling test goes on after a failure.
        ASSERT_TRUE (roll.getTools().getScan().addScanLayer (file.getFullPathName(), 120.0, 0.0, {}, 0, false, false,
                                                             -1.0, 0, 1, -1.0, -1.0));
        auto analyser = scan().getActiveAnalyser();
        ASSERT_NE (analyser, nullptr);
        // This waits for the end of the analysis, not for its success: a file that is no audio
        // gets through here too, and one test relies on that.
        ASSERT_TRUE (waitFor ([&] { return ! analyser->isAnalysing(); }));
    }

    /** Convert, and the answer. */
    void convert()
    {
        // The same call starts and cancels, so this helper must not be used while a conversion is
        // running: it would stop that one instead of starting another.
        roll.getTools().getScan().startOrCancelExtraction (false);
        ASSERT_TRUE (scan().isExtractRunning());
        ASSERT_TRUE (waitFor ([&] { return ! scan().isExtractRunning(); })) << scan().getExtractStatusText();
    }

    std::vector<int> previewPitches()
    {
        // The pitches stay in preview order, so a comparison with 60, 64, 67 also checks that the
        // notes come in the order they were sung.
        std::vector<int> pitches;

        for (const auto& n : scan().getPreviewNotes())
            pitches.push_back (n.pitch);

        return pitches;
    }

    // Members are destroyed in reverse order, so the layers go before the folder that holds the
    // files they were made from.
    testsupport::TemporaryFolder temp;
    velmora::engine::spectral::ScanLayerList layers;
};
} // namespace

TEST_F (RollScanConversionTest, AVoiceConversionPreviewsReshapesAndAcceptsAsOneUndoStep)
{
    scanFile (testsupport::writeMonoWav (temp.folder.getChildFile ("steps.wav"), threeSteps()));
    // The layer was added with an empty name and takes the file's name instead.
    EXPECT_EQ (layers.getLayers().front().name, "steps.wav");

    // A preset without a conversion only sets the sliders
    roll.getTools().getScan().applySoundPreset (0);
    EXPECT_FALSE (scan().isExtractRunning());
    EXPECT_FALSE (scan().polyphonic);
    EXPECT_FLOAT_EQ (scan().extractSliders[6], 0.6f);

    // Called directly and not through convert(), because the status has to be read before the
    // message loop runs again.
    roll.getTools().getScan().startOrCancelExtraction (false);
    EXPECT_TRUE (scan().getExtractStatusText().startsWith ("Analyzing ")) << scan().getExtractStatusText();
    ASSERT_TRUE (waitFor ([&] { return ! scan().isExtractRunning(); }));
    EXPECT_EQ (previewPitches(), (std::vector<int> { 60, 64, 67 })) << scan().getExtractStatusText();
    EXPECT_TRUE (scan().getExtractStatusText().endsWith ("Drag the sliders - Accept inserts them."))
        << scan().getExtractStatusText();
    EXPECT_TRUE (store.copyNotes().empty()) << "a preview writes nothing";

    // 0.7 s a step at 120 BPM: 1.4 beats
    for (size_t i = 0; i < scan().getPreviewNotes().size(); ++i)
        EXPECT_NEAR (scan().getPreviewNotes()[i].start, 1.4 * (double) i, 0.15) << i;

    // A shaping slider re-shapes the kept result at once, without asking the job again
    const auto task = scan().getExtractRequestSerial();
    // The copied pointer keeps the result alive after the scan lets go of it; it is delivered a
    // second time at the end of this test.
    const auto result = scan().getExtractResult();
    // The value is written first and the call then names the slider that moved, since the new
    // notes are shaped from the stored value.
    scan().extractSliders[4] = 0.0f;
    roll.getTools().getScan().onExtractSliderChanged (4);
    EXPECT_FALSE (scan().isExtractRunning());
    EXPECT_EQ (scan().getExtractRequestSerial(), task);
    // This compares pointers: the scan must still hold the very same result object, not an equal
    // one.
    EXPECT_EQ (scan().getExtractResult(), result);
    ASSERT_EQ (scan().getPreviewNotes().size(), 3u);

    for (const auto& n : scan().getPreviewNotes())
    {
        // A flat curve is just its two end points. The fatal check comes first because the next
        // line reads the second of them.
        ASSERT_EQ (n.pitchPoints.size(), 2u) << "Keep the bends at 0: flat curves";
        EXPECT_EQ (n.pitchPoints[1].value, 0.0);
    }

    // Accept: the notes in one undo step, selected; one undo takes them all away
    const int undoBefore = store.getNumUndoStates();
    roll.getTools().getScan().acceptExtractPreview();
    EXPECT_EQ (store.copyNotes().size(), 3u);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
    EXPECT_EQ (roll.getSelection().getNoteIds().size(), 3u);
    EXPECT_EQ (scan().getExtractStatusText(), "Inserted 3 notes (Ctrl+Z undoes all of them).");
    EXPECT_TRUE (scan().getPreviewNotes().empty());
    // The selection holds ids given by the store. Finding one in the working copy shows that the
    // roll took over the new notes without a further call from the test.
    EXPECT_NE (roll.getWorkingCopy().findWorkingNote (*roll.getSelection().getNoteIds().begin()), nullptr)
        << "the roll's copy follows";

    store.undo();
    EXPECT_TRUE (store.copyNotes().empty());

    // A result that arrives after the preview was accepted is stale
    scan().handleExtractionResult (result);
    // No other conversion was asked for since this result came, so it is the accept itself that
    // made it stale.
    EXPECT_TRUE (scan().getPreviewNotes().empty());
}

TEST_F (RollScanConversionTest, AnswersForAnOlderRequestOrAnotherScanAreDropped)
{
    scanFile (testsupport::writeMonoWav (temp.folder.getChildFile ("steps.wav"), threeSteps()));
    roll.getTools().getScan().applySoundPreset (0);
    convert();
    ASSERT_FALSE (scan().getPreviewNotes().empty());
    // A copy of the whole result and not of the pointer: the cases below each change a field of
    // it, and it has to outlast the scan's own.
    const auto kept = *scan().getExtractResult();

    // Another serial or generation than the newest request's: ignored
    for (const auto& change :
         { std::function<void (ExtractionResult&)> ([] (ExtractionResult& r) { ++r.serial; }),
           std::function<void (ExtractionResult&)> ([] (ExtractionResult& r) { --r.generation; }) })
    {
        // The late answer is given no notes and a noNotes status, so taking it would empty the
        // preview. Three notes still standing mean that it was dropped before it was looked at.
        auto late = kept;
        change (late);
        late.notes.clear();
        late.status = velmora::engine::extract::ExtractStatus::noNotes;
        scan().handleExtractionResult (std::make_shared<const ExtractionResult> (late));
        EXPECT_EQ (scan().getPreviewNotes().size(), 3u);
    }

    // The newest request, but made from another analysis of the layer
    auto other = kept;
    // Serial and generation still match here, so this answer gets past the check above and fails
    // on the snapshot alone. Unlike a stale one it is not passed over in silence: it clears
    // preview and result and says why.
    ++other.snapshotId;
    scan().handleExtractionResult (std::make_shared<const ExtractionResult> (other));
    EXPECT_EQ (scan().getExtractStatusText(), "The layer changed while analyzing - analyze again.");
    EXPECT_TRUE (scan().getPreviewNotes().empty());
    EXPECT_EQ (scan().getExtractResult(), nullptr);

    // Discard raises the generation: the answer to the request before it no longer counts
    convert();
    // Copied before the discard. Its serial and snapshot belong to the newest request, so the
    // generation is what has to turn it away.
    const auto before = *scan().getExtractResult();
    roll.getTools().getScan().discardExtraction();
    EXPECT_TRUE (scan().getExtractStatusText().isEmpty());
    scan().handleExtractionResult (std::make_shared<const ExtractionResult> (before));
    EXPECT_TRUE (scan().getPreviewNotes().empty());
}

TEST_F (RollScanConversionTest, AcceptOfAPreviewOfAnotherAnalysisRemakesIt)
{
    scanFile (testsupport::writeMonoWav (temp.folder.getChildFile ("steps.wav"), threeSteps()));
    roll.getTools().getScan().applySoundPreset (0);
    convert();
    ASSERT_EQ (scan().getPreviewNotes().size(), 3u);

    // The layer is analysed again (a new snapshot): Accept inserts nothing and converts again
    auto analyser = scan().getActiveAnalyser();
    // The file is the same, but reading it again gives the analysis a new snapshot, and the
    // preview still refers to the old one.
    analyser->reloadSource();
    // The new analysis has to be finished before Accept, so that there is a complete snapshot to
    // convert again.
    ASSERT_TRUE (waitFor ([&] { return ! analyser->isAnalysing(); }));
    const int undoBefore = store.getNumUndoStates();
    roll.getTools().getScan().acceptExtractPreview();
    EXPECT_TRUE (store.copyNotes().empty());
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
    EXPECT_EQ (roll.getToast().getTitle(), "Preview re-made");
    EXPECT_EQ (roll.getToast().getText(), "The scan changed since this preview - re-made it, Accept again.");
    // The status shows that the audio is converted anew; shaping the kept result again would not
    // be enough, as that result belongs to the old snapshot.
    EXPECT_TRUE (scan().getExtractStatusText().startsWith ("Analyzing ")) << "a full conversion again";
    EXPECT_TRUE (scan().isExtractRunning());
    ASSERT_TRUE (waitFor ([&] { return ! scan().isExtractRunning(); }));
    // The repeated conversion ends in a normal preview, and the second Accept then inserts it
    // because snapshot and preview agree again.
    EXPECT_EQ (previewPitches(), (std::vector<int> { 60, 64, 67 }));

    roll.getTools().getScan().acceptExtractPreview();
    EXPECT_EQ (store.copyNotes().size(), 3u);
}

TEST_F (RollScanConversionTest, APolyphonicConversionFindsTheSteps)
{
    // Asked before anything is scanned: without a model the conversion under test cannot run, and
    // the case counts as skipped and not as failed.
    if (basicpitch::builtInModelSize() == 0)
        GTEST_SKIP() << "this build carries no polyphonic model";

    scanFile (testsupport::writeMonoWav (temp.folder.getChildFile ("steps.wav"), threeSteps()));
    // No preset is applied in this test, so it runs with the settings the scan starts with.
    ASSERT_TRUE (scan().polyphonic) << "the POLYPHONIC preset at the start";
    convert();
    ASSERT_NE (scan().getExtractResult(), nullptr) << scan().getExtractStatusText();
    // rfind with position 0 can match at the very start or not at all, which makes this a test for
    // a prefix; the rest of the backend's name is left open.
    EXPECT_EQ (scan().getExtractResult()->backendUsed.rfind ("basic-pitch", 0), 0u)
        << scan().getExtractResult()->backendUsed;
    const auto pitches = previewPitches();

    // Membership is all that is asked for. The polyphonic way may add further notes, such as
    // overtones, without failing the test.
    for (const int expected : { 60, 64, 67 })
        EXPECT_NE (std::find (pitches.begin(), pitches.end(), expected), pitches.end()) << expected;

    // Quantize re-shapes in place
    const auto task = scan().getExtractRequestSerial();
    scan().extractSliders[7] = 1.0f;
    roll.getTools().getScan().onExtractSliderChanged (7);
    EXPECT_EQ (scan().getExtractRequestSerial(), task);
    // Quantize moves notes in time, so the list of pitches must come out the same and in the same
    // order.
    EXPECT_EQ (previewPitches(), pitches);
}

TEST_F (RollScanConversionTest, ConvertRefusesWithoutAScanOrWithATooShortSelection)
{
    // No layer: nothing happens
    roll.getTools().getScan().startOrCancelExtraction (false);
    // Without a layer the call leaves even the status empty. With a layer that has no scan, as
    // further down, it gives a message; the two cases are kept apart.
    EXPECT_FALSE (scan().isExtractRunning());
    EXPECT_TRUE (scan().getExtractStatusText().isEmpty());

    // A file that is no audio: no scan
    const auto junk = temp.folder.getChildFile ("junk.wav");
    junk.replaceWithText ("not audio");
    // The layer is still added and becomes the active one; it just ends its analysis without a
    // scan.
    scanFile (junk);
    roll.getTools().getScan().startOrCancelExtraction (false);
    EXPECT_EQ (scan().getExtractStatusText(), "Scan a file first.");
    EXPECT_FALSE (scan().isExtractRunning());

    // 40 ms of audio selected (0.08 beats at 120 BPM)
    scanFile (testsupport::writeMonoWav (temp.folder.getChildFile ("steps.wav"), threeSteps()));
    // The playback loop serves as the time selection. A beat lasts 0.5 s here, so 0.08 beats are
    // 0.04 s, under the limit of 50 ms, although the range lies well inside the audio.
    roll.getPlayback().setLoop (true, 1.0, 1.08);
    roll.getTools().getScan().startOrCancelExtraction (false);
    EXPECT_EQ (scan().getExtractStatusText(),
               "The time selection is outside the audio or shorter than 50 ms - clear it or select more.");
    EXPECT_FALSE (scan().isExtractRunning());

    // A selection of the middle step converts only that one
    roll.getTools().getScan().applySoundPreset (0);
    // Beats 1.3 to 2.7 are 0.65 to 1.35 s. E4 sounds from 0.7 to 1.3 s, C4 has ended at 0.6 s and
    // G4 begins at 1.4 s, so both edges fall into the gaps and no part of a neighbour is selected.
    roll.getPlayback().setLoop (true, 1.3, 2.7);
    convert();
    EXPECT_EQ (previewPitches(), (std::vector<int> { 64 }));
    roll.getPlayback().setLoop (false, 0.0, 0.0);
}

TEST_F (RollScanConversionTest, AChangeOfActiveLayerDropsThePreview)
{
    const auto file = testsupport::writeMonoWav (temp.folder.getChildFile ("steps.wav"), threeSteps());
    scanFile (file);
    roll.getTools().getScan().applySoundPreset (0);
    convert();
    ASSERT_FALSE (scan().getPreviewNotes().empty());

    // The preview is painted over the notes
    const auto paint = [this]
    {
        // Each call paints on a new image that starts fully transparent, and nothing but the
        // preview is drawn, so any alpha above 0 comes from a preview note.
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.getTools().getScan().drawExtractPreview (g);
        return image;
    };
    // This refers into the preview list, which the next scan empties. The point is therefore
    // worked out now and kept by value, and the reference is not used after that.
    const auto& first = scan().getPreviewNotes().front();
    const auto at = juce::Point<float> (roll.getViewport().beatToX (first.start + first.length * 0.5),
                                        roll.getViewport().pitchToY (first.pitch) + 5.0f)
                        .roundToInt();
    // Guards the pixel checks: a point outside the note area would stay transparent for a reason
    // that has nothing to do with the preview.
    ASSERT_TRUE (roll.getViewport().getNoteArea().contains (at.toFloat()));
    EXPECT_GT (paint().getPixelAt (at.x, at.y).getAlpha(), 0);

    // The same file again makes a second layer, not a replacement, and the new layer becomes the
    // active one.
    scanFile (file);
    EXPECT_EQ (layers.getLayers().size(), 2u);
    EXPECT_TRUE (scan().getPreviewNotes().empty()) << "another layer is active";
    EXPECT_EQ (scan().getExtractResult(), nullptr);
    EXPECT_EQ (paint().getPixelAt (at.x, at.y).getAlpha(), 0);

    roll.getTools().getScan().clearScanLayers();
    EXPECT_TRUE (layers.getLayers().empty());
    EXPECT_EQ (scan().getActiveAnalyser(), nullptr);
    // The layers were added without ownership, so clearing them leaves the file alone. The test of
    // the full list shows the opposite case, where an owned file is deleted.
    EXPECT_TRUE (file.existsAsFile()) << "the layer did not own its file";
}

TEST_F (RollScanConversionTest, APreviewIsReshapedForANewBendRangeAtTheNextPaint)
{
    // A host whose bend range can be changed under the roll without any notice being sent.
    struct Host : StubRollHost
    {
        int range = 48;
        int getMpeBendRange() const override { return range; }
    } host;

    roll.setRollHost (&host);
    scanFile (testsupport::writeMonoWav (temp.folder.getChildFile ("steps.wav"), threeSteps()));
    roll.getTools().getScan().applySoundPreset (0);
    convert();
    EXPECT_EQ (scan().getPreviewBendRange(), 48);

    // Nothing tells the scan about the change. It compares the host's range with the one the
    // preview was shaped for when it paints, and shapes the notes again if they differ.
    host.range = 12;
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    roll.getTools().getScan().drawExtractPreview (g);
    EXPECT_EQ (scan().getPreviewBendRange(), 12);
    EXPECT_EQ (scan().getPreviewNotes().size(), 3u);
    // The host lives in this test and the roll outlasts it, so it has to be taken away before the
    // test returns.
    roll.setRollHost (nullptr);
}

TEST_F (RollScanConversionTest, LayersFollowAProjectTempoOnceItHasHeldFor400Ms)
{
    StubRollHost host;
    scanFile (testsupport::writeMonoWav (temp.folder.getChildFile ("steps.wav"), threeSteps()));
    auto analyser = scan().getActiveAnalyser();
    // The number of analyses published so far; it tells a new analysis from one that never
    // started.
    const int published = analyser->getPublishCount();

    // The argument is the current time in milliseconds. The test passes it by hand, so the waiting
    // times below need no real waiting.
    scan().followProjectTempo (1000);
    EXPECT_FALSE (analyser->isAnalysing()) << "no host: nothing is followed";

    roll.setRollHost (&host);
    // The two calls lie 500 ms apart, longer than the hold of 400 ms, so it is the unchanged tempo
    // and not the wait that keeps the layer still.
    scan().followProjectTempo (1000);
    scan().followProjectTempo (1500);
    EXPECT_FALSE (analyser->isAnalysing()) << "the layer was analysed at this tempo";

    // A tempo change that goes on moving restarts the wait; once it rests, the layer follows it once
    host.tempo = 100.0;
    // 100 BPM is seen at 2000 and 90 BPM at 2300, which starts the wait anew. At 2600 the tempo
    // has held for 300 ms, too short; counted from the first change it would be 600 ms and the
    // layer would already follow. At 2701 it has held for 401 ms.
    scan().followProjectTempo (2000);
    host.tempo = 90.0;
    scan().followProjectTempo (2300);
    scan().followProjectTempo (2600);
    EXPECT_FALSE (analyser->isAnalysing());
    EXPECT_EQ (analyser->getPublishCount(), published);

    scan().followProjectTempo (2701);
    // The count has to rise as well, because an analyser that never began is not analysing either.
    ASSERT_TRUE (waitFor ([&] { return analyser->getPublishCount() > published && ! analyser->isAnalysing(); }));
    ASSERT_NE (analyser->getSnapshot(), nullptr);
    // The layer went straight to the tempo that came to rest; the 100 BPM in between was not used.
    EXPECT_DOUBLE_EQ (analyser->getSnapshot()->tempo, 90.0);

    scan().followProjectTempo (5000);
    EXPECT_FALSE (analyser->isAnalysing()) << "followed once";

    // A hidden layer keeps its tempo
    layers.setLayerVisible (scan().getActiveLayerId(), false);
    host.tempo = 140.0;
    scan().followProjectTempo (6000);
    scan().followProjectTempo (7000);
    EXPECT_FALSE (analyser->isAnalysing());
    EXPECT_DOUBLE_EQ (analyser->getSnapshot()->tempo, 90.0);
    roll.setRollHost (nullptr);
}

TEST_F (RollScanConversionTest, TheAbPairSwapsTheShownLayer)
{
    const auto file = testsupport::writeMonoWav (temp.folder.getChildFile ("steps.wav"), threeSteps());
    EXPECT_FALSE (roll.getTools().getScan().swapCompareLayers()) << "no layers";
    scanFile (file);
    EXPECT_FALSE (layers.hasComparePair());
    EXPECT_FALSE (roll.getTools().getScan().swapCompareLayers()) << "one visible layer";
    EXPECT_EQ (getAppSettings().getInt ("scanPanelTab"), 1) << "a first layer opens the view page";
    scanFile (file);
    ASSERT_TRUE (layers.hasComparePair());
    // New layers go to the back of the list, so a is the second one, active and shown, and b the
    // first.
    const int a = layers.getLayers()[1].id, b = layers.getLayers()[0].id;

    ASSERT_TRUE (roll.getTools().getScan().swapCompareLayers());
    EXPECT_EQ (scan().getActiveLayerId(), b);
    EXPECT_EQ (scan().getActiveAnalyser(), layers.getLayers()[0].analyser);
    // A swap hides the layer it leaves and shows the other. The places in the list stay as they
    // are, so the indices still mean the same layers.
    EXPECT_FALSE (layers.getLayers()[1].visible);

    // The pair survives the hiding: a second swap leads back to a, though one of the two is not
    // visible at this moment.
    ASSERT_TRUE (roll.getTools().getScan().swapCompareLayers());
    EXPECT_EQ (scan().getActiveLayerId(), a);
    EXPECT_TRUE (layers.getLayers()[1].visible);
    EXPECT_FALSE (layers.getLayers()[0].visible);
}

TEST_F (RollScanConversionTest, ConvertPressedAgainWhileAnalysingCancels)
{
    // Long enough that the second press lands while the job is still analysing
    std::vector<float> samples;

    // Eight times 2.2 s give 17.6 s of audio.
    for (int i = 0; i < 8; ++i)
    {
        // Held in a variable because begin and end must come from the same vector; two calls would
        // give two.
        const auto steps = threeSteps();
        samples.insert (samples.end(), steps.begin(), steps.end());
    }

    scanFile (testsupport::writeMonoWav (temp.folder.getChildFile ("long.wav"), samples));
    roll.getTools().getScan().applySoundPreset (0);
    roll.getTools().getScan().startOrCancelExtraction (false);
    ASSERT_TRUE (scan().isExtractRunning());
    // No message loop runs between the two presses, so the conversion still counts as running and
    // this call is taken as a cancel.
    roll.getTools().getScan().startOrCancelExtraction (false);
    // Cancelling takes two stages: the request is noted at once, and the job is over when the loop
    // below sees it stop. Until then the scan still reports a running conversion.
    EXPECT_EQ (scan().getExtractStatusText(), "Cancelling...");
    ASSERT_TRUE (waitFor ([&] { return ! scan().isExtractRunning(); }));
    EXPECT_EQ (scan().getExtractStatusText(), "Cancelled.");
    EXPECT_EQ (scan().getExtractResult(), nullptr);
    EXPECT_TRUE (scan().getPreviewNotes().empty());
    EXPECT_TRUE (store.copyNotes().empty());
}

TEST_F (RollScanConversionTest, AnEmptyAcceptInsertsNothingAndTheHeatMapMethodInsertsStraightIntoTheStore)
{
    scanFile (testsupport::writeMonoWav (temp.folder.getChildFile ("steps.wav"), threeSteps()));
    const int undoBefore = store.getNumUndoStates();

    // Accept without a preview
    roll.getTools().getScan().acceptExtractPreview();
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
    EXPECT_TRUE (scan().getExtractStatusText().isEmpty());

    // The heat-map method makes no preview: it converts on its worker and inserts straight into the store
    scan().extractMethod = 1;
    roll.getTools().getScan().startOrCancelExtraction (false);
    EXPECT_EQ (scan().getExtractStatusText(), "Heatmap: converting...");
    EXPECT_TRUE (scan().isExtractRunning());
    // Both halves are needed: the end of the run alone would not show that the notes have reached
    // the store.
    ASSERT_TRUE (waitFor ([&] { return ! scan().isExtractRunning() && ! store.copyNotes().empty(); }));
    EXPECT_TRUE (scan().getPreviewNotes().empty());
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
}

TEST_F (RollScanConversionTest, APreviewAcceptedInAnotherPatternIsRemadeForIt)
{
    scanFile (testsupport::writeMonoWav (temp.folder.getChildFile ("steps.wav"), threeSteps()));
    roll.getTools().getScan().applySoundPreset (0);
    convert();
    ASSERT_EQ (scan().getPreviewNotes().size(), 3u);

    NoteSequence other;
    // The preview was made for the first sequence. Opening another one leaves the preview in
    // place, but Accept must not write it into either of them.
    roll.getPatternSwitch().setSequence (other, 0.0);
    roll.getTools().getScan().acceptExtractPreview();
    EXPECT_TRUE (store.copyNotes().empty());
    EXPECT_TRUE (other.copyNotes().empty());
    EXPECT_EQ (roll.getToast().getTitle(), "Preview re-made");
    // The toast's title is the one used for a changed scan; this text tells the two reasons apart.
    EXPECT_EQ (scan().getExtractStatusText(),
               "A different scrivet is open now - re-made the preview for it, Accept again.");
    EXPECT_TRUE (scan().isExtractRunning()) << "the same scan converted again";
    ASSERT_TRUE (waitFor ([&] { return ! scan().isExtractRunning(); }));

    roll.getTools().getScan().acceptExtractPreview();
    EXPECT_EQ (other.copyNotes().size(), 3u);
    EXPECT_TRUE (store.copyNotes().empty());
    // The other sequence is local to this test, so the roll is led back to the fixture's store
    // before it goes out of scope.
    roll.getPatternSwitch().setSequence (store, 0.0);
}

TEST_F (RollScanConversionTest, SnapToTheKeyTakesTheNearestKeyPitchUpwardFirst)
{
    struct Case
    {
        int root, pitch, expected;
    };

    // Each pitch outside its key has a key pitch one semitone above and one below, so distance
    // cannot decide and the upward one wins while it stays within 0 to 127. For 127 the upper one
    // would be 128, which leaves 126.
    for (const auto& c : { Case { 0, 64, 64 }, // in C major: stays
                           Case { 0, 61, 62 }, // C# between C and D: upward first
                           Case { 1, 62, 63 }, // D in C# major: D# above
                           Case { 1, 127, 126 }, // G in C# major: 128 is past the top, F# below
                           Case { 6, 0, 1 } }) // C in F# major: C# above
    {
        roll.getKeyScale().setKeyAndScale (true, c.root, 0, false);
        roll.repaint();
        EXPECT_EQ (scan().snapPitch (c.pitch), c.expected) << c.root << " " << c.pitch;
    }
}

TEST_F (RollScanConversionTest, EightLayersAreTheMostAndReplacingKeepsTheScanPage)
{
    const auto file = testsupport::writeMonoWav (temp.folder.getChildFile ("steps.wav"), threeSteps());
    scanFile (file);
    ASSERT_EQ (getAppSettings().getInt ("scanPanelTab"), 1);

    // Replacing the only layer is no first layer: the panel's page stays where the user put it
    getAppSettings().setInt ("scanPanelTab", 4);
    // The flag for replacing is true here. The list is down to one layer before and after, which
    // must not be mistaken for adding the first.
    ASSERT_TRUE (scan().addScanLayer (file.getFullPathName(), 120.0, 0.0, {}, 0, true, false, -1.0, 0, 1, -1.0, -1.0));
    EXPECT_EQ (layers.getLayers().size(), 1u);
    EXPECT_EQ (getAppSettings().getInt ("scanPanelTab"), 4);

    while (layers.getLayers().size() < 8)
        scanFile (file);

    // A ninth layer: refused with the toast, and a file it was to own is deleted
    const auto take = temp.folder.getChildFile ("take.wav");
    // A copy, since the layer is to own this file and the refusal deletes it; the original is
    // needed again below.
    ASSERT_TRUE (file.copyFileTo (take));
    EXPECT_FALSE (scan().addScanLayer (take.getFullPathName(), 120.0, 0.0, {}, 0, false, true, -1.0, 0, 1, -1.0, -1.0));
    EXPECT_EQ (layers.getLayers().size(), 8u);
    EXPECT_EQ (roll.getToast().getTitle(), "Scan layers are full");
    EXPECT_EQ (roll.getToast().getText(), "Delete one of the 8 layers, then try again");
    EXPECT_FALSE (take.existsAsFile());

    // Replacing the active one of eight takes its place
    const int replaced = layers.getActiveId();
    // Clears the toast of the refusal, so that the empty title at the end proves that replacing
    // raised none.
    roll.getServices().showToast ({}, {}, 0.0f);
    // Replacing leaves the count at eight, so the limit that refused the ninth layer does not
    // apply.
    ASSERT_TRUE (
        scan().addScanLayer (file.getFullPathName(), 120.0, 0.0, "new", 0, true, false, -1.0, 0, 1, -1.0, -1.0));
    EXPECT_EQ (layers.getLayers().size(), 8u);
    EXPECT_NE (layers.getActiveId(), replaced);
    // The layer scanned last was active and stood at the back; the new one has a new id but takes
    // that same place.
    EXPECT_EQ (layers.getLayers().back().name, "new");
    EXPECT_TRUE (roll.getToast().getTitle().isEmpty());
    // Lets the last analysis finish before the fixture is taken down.
    ASSERT_TRUE (waitFor ([&] { return ! scan().getActiveAnalyser()->isAnalysing(); }));
}
