#include "ui/roll/canvas/RollHeartbeat.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/analysis/spectral/SpectralAnalyzer.h"
#include "engine/settings/AppSettings.h"
#include "support/AnalysisTestSignals.h"
#include "support/PianoRollTestSupport.h"
#include "support/TestSupport.h"
#include "support/TestWavFile.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanConfirm.h"
#include "ui/roll/scan/RollScanRange.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <tuple>
#include <vector>

using namespace velmora::ui;

// The end of an audio scan on the roll's heartbeat: the conversion that starts itself on the CONVERT page, the view
// centred on the scan, the repaints while layers analyse, and the layer paint's repaint stamps.

namespace rollheartbeatscantest
{
/** A 440 Hz tone of 1.5 s, then a short silence. */
std::vector<float> scanTone()
{
    return analysistest::synthesise ({ { 1.5, 69.0, 69.0 }, { 0.2, 69.0, 69.0, 0.0 } }, 44100.0);
}

class HeartbeatScanFixture : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        getAppSettings().setInt ("scanPanelTab", 1, false);
        roll.getPointerRouter().setHoldClock ([this] { return clock; });
        roll.getTools().getScan().setScanLayerList (&layers);
    }

    void TearDown() override
    {
        roll.getTools().getScan().discardExtraction();
        roll.getTools().getScan().setScanLayerList (nullptr);
        roll.getPointerRouter().setHoldClock (nullptr);
        getAppSettings().setInt ("scanPanelTab", 1, false);
        KnownViewFixture::TearDown();
    }

    RollScan& scan() { return roll.getTools().getScan(); }
    RollHeartbeat& beat() { return roll.getHeartbeat(); }

    /** Ticks (the clock moving 33 ms a tick) and runs the message loop until the condition holds (about 30 s). */
    template <typename Condition>
    bool tickUntil (Condition&& condition)
    {
        for (int i = 0; i < 3000 && ! condition(); ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            clock += 33;
            beat().tick();
        }

        return condition();
    }

    /** The card's Scan with a convert choice: the file scanned as a new layer, its end seen by the heartbeat. */
    void scanThroughCard (int convertMode)
    {
        auto& card = roll.getPanels().getScanConfirm();
        card.scanConfirmConvertMode = convertMode;
        card.openScanConfirm (tone.getFullPathName());
        card.closeScanConfirm (true);
        ASSERT_EQ (layers.getLayers().size(), 1u);
        const auto analyser = scan().getActiveAnalyser();
        ASSERT_NE (analyser, nullptr);
        ASSERT_TRUE (tickUntil ([&] { return ! analyser->isAnalysing(); }));
        clock += 33;
        beat().tick();
    }

    testsupport::TemporaryFolder temp;
    juce::File tone = testsupport::writeMonoWav (temp.folder.getChildFile ("tone.wav"), scanTone());
    velmora::engine::spectral::ScanLayerList layers;
    juce::uint32 clock = 0xfffffff0u;
};
} // namespace rollheartbeatscantest

using rollheartbeatscantest::HeartbeatScanFixture;

TEST_F (HeartbeatScanFixture, ScanWithMelodyConvertsOnceAfterItEndsAndCentresTheViewOnTheTone)
{
    // The known view shows pitch 69 well off the middle of its rows
    const float before = roll.getViewport().getScrollRow();

    scanThroughCard (1);

    // Melody: the CONVERT page and the one-note preset; the conversion started by itself once the scan ended
    EXPECT_EQ (getAppSettings().getInt ("scanPanelTab"), 4);
    EXPECT_EQ (scan().soundPreset, 0);
    EXPECT_FALSE (scan().scanConvertSkipped);
    EXPECT_TRUE (scan().isExtractRunning() || scan().getExtractResult() != nullptr) << scan().getExtractStatusText();
    const auto task = scan().getExtractRequestSerial();
    EXPECT_GT (task, 0u);

    // Further ticks start nothing more (a second start would cancel the first)
    for (int i = 0; i < 5; ++i)
    {
        clock += 33;
        beat().tick();
    }

    EXPECT_EQ (scan().getExtractRequestSerial(), task);
    EXPECT_NE (scan().getExtractStatusText(), "Cancelling...");

    // The view centred on the scan's median pitch
    const auto& view = roll.getViewport();
    const double median = scan().getActiveAnalyser()->getMedianPitch();
    EXPECT_NEAR (median, 69.0, 1.0);
    EXPECT_FALSE (scan().scanCentrePending);
    EXPECT_FLOAT_EQ (view.getScrollRow(), view.clampVerticalScroll ((float) (view.pitchToRowPosition (median)
                                                                             - view.getVisibleRowCount() / 2.0)));
    EXPECT_NE (view.getScrollRow(), before);

    // The conversion's preview holds the tone
    ASSERT_TRUE (tickUntil ([&] { return ! scan().isExtractRunning(); })) << scan().getExtractStatusText();
    ASSERT_FALSE (scan().getPreviewNotes().empty()) << scan().getExtractStatusText();
    EXPECT_NEAR (scan().getPreviewNotes().front().pitch, 69, 1);
}

TEST_F (HeartbeatScanFixture, ScanWithConvertOffOnTheConvertPageConvertsNothing)
{
    getAppSettings().setInt ("scanPanelTab", 4, false);
    scanThroughCard (0);

    EXPECT_FALSE (scan().isExtractRunning());
    EXPECT_EQ (scan().getExtractResult(), nullptr);
    EXPECT_EQ (scan().getExtractRequestSerial(), 0u);
    EXPECT_FALSE (scan().scanConvertSkipped) << "the next scan may convert again";
}

TEST_F (HeartbeatScanFixture, AFinishedScanConvertsOnlyOnTheConvertPageWithThePitchTrackerAndNothingKept)
{
    scanThroughCard (0);
    ASSERT_FALSE (scan().isExtractRunning());

    // tab, skipped, method, a conversion kept: whether one starts
    const std::vector<std::tuple<int, bool, int, bool, bool>> cases {
        { 4, false, 0, false, true },  { 1, false, 0, false, false }, { 4, true, 0, false, false },
        { 4, false, 1, false, false }, { 4, false, 0, true, false },
    };

    for (const auto& [tab, skipped, method, kept, starts] : cases)
    {
        SCOPED_TRACE (testing::Message() << "tab " << tab << " skipped " << skipped << " method " << method << " kept "
                                         << kept);
        scan().discardExtraction();

        if (kept)
        {
            scan().startOrCancelExtraction (false);
            ASSERT_TRUE (tickUntil ([&] { return ! scan().isExtractRunning(); }));
            ASSERT_NE (scan().getExtractResult(), nullptr);
        }

        const auto task = scan().getExtractRequestSerial();
        getAppSettings().setInt ("scanPanelTab", tab, false);
        scan().scanConvertSkipped = skipped;
        scan().extractMethod = method;

        EXPECT_EQ (scan().convertFinishedScan(), starts);
        EXPECT_EQ (scan().getExtractRequestSerial() != task, starts);
        EXPECT_FALSE (scan().scanConvertSkipped);
        scan().extractMethod = 0;
    }
}

TEST_F (HeartbeatScanFixture, TheTickRepaintsWhileALayerAnalysesAndTheTimerStopsOnlyAfterIt)
{
    ASSERT_TRUE (scan().addScanLayer (tone.getFullPathName(), 120.0, 0.0, {}, 0, false, false, -1.0, 0, 1, -1.0, -1.0));
    const auto analyser = scan().getActiveAnalyser();
    ASSERT_TRUE (analyser->isAnalysing());
    EXPECT_GT (roll.getPlayback().getTimerInterval(), 0) << "a scan's start runs the heartbeat";

    beat().tick();

    if (analyser->isAnalysing())
    {
        EXPECT_TRUE (beat().areScanLayersBusy());
        EXPECT_FALSE (beat().isIdle());
    }

    ASSERT_TRUE (tickUntil ([&] { return ! analyser->isAnalysing(); }));
    clock += 33;
    beat().tick();
    EXPECT_FALSE (beat().areScanLayersBusy());
}

TEST_F (HeartbeatScanFixture, TheLayerPaintsStampsRepaintAfter160And200MsAndHoldTheTimerTillThen)
{
    scanThroughCard (0);
    // The stamps a paint may have left come due first
    clock += 1000;
    beat().tick();

    for (const auto& [which, delay] : { std::pair { 0, 160u }, std::pair { 1, 200u } })
    {
        SCOPED_TRACE (which);
        auto& stamp = scan().spectrogramStamps[(size_t) which];
        stamp = clock;

        clock += delay - 1;
        beat().tick();
        EXPECT_TRUE (stamp.has_value());
        EXPECT_FALSE (beat().isIdle());

        clock += 1;
        beat().tick();
        EXPECT_FALSE (stamp.has_value());
    }

    // A paint that asks the layer for its pitch lines sets the first stamp and starts the heartbeat
    scan().spectrogramStamps = {};
    roll.getPlayback().setTimerInterval (0);
    ASSERT_TRUE (tickUntil ([&] { return scan().getActiveAnalyser()->getImageInfo().hasImage; }));
    roll.getPlayback().setTimerInterval (0);
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    scan().drawSpectrogramLayer (g, roll.getTools().getScanRange());
    ASSERT_FALSE (scan().getScanHandleBounds().isEmpty()) << "the layer was drawn";
    ASSERT_TRUE (scan().getActiveAnalyser()->hasPeakRecords());
    EXPECT_TRUE (scan().spectrogramStamps[0].has_value());
    EXPECT_GT (roll.getPlayback().getTimerInterval(), 0);
}

TEST_F (HeartbeatScanFixture, TheCardsConvertChoicePicksTheTrackerAndKeepsSlidersTunedForIt)
{
    // The preset before, a slider tuned by hand after it, the card's choice: the tracker and preset the scan converts with
    const std::vector<std::tuple<int, bool, int, bool, int>> cases {
        { 4, false, 1, false, 0 }, // Melody after the polyphonic preset: the voice preset
        { 4, true, 1, false, 0 }, // ... also once a polyphonic slider was tuned by hand
        { 2, true, 1, false, -1 }, // Melody keeps a tuned monophonic set
        { 0, false, 2, true, 4 }, // Polyphonic after a monophonic preset: the polyphonic preset
        { 4, true, 2, true, -1 }, // Polyphonic keeps a tuned polyphonic set
        { 1, false, 0, false, 1 }, // Off changes nothing
    };

    for (const auto& [preset, tuned, choice, polyphonic, presetAfter] : cases)
    {
        SCOPED_TRACE (testing::Message() << "preset " << preset << " tuned " << tuned << " choice " << choice);
        scan().clearScanLayers();
        scan().applySoundPreset (preset);

        if (tuned)
            scan().soundPreset = -1;

        auto& card = roll.getPanels().getScanConfirm();
        card.scanConfirmConvertMode = choice;
        card.openScanConfirm (tone.getFullPathName());
        card.closeScanConfirm (true);

        EXPECT_EQ (scan().polyphonic, polyphonic);
        EXPECT_EQ (scan().soundPreset, presetAfter);
        EXPECT_EQ (scan().scanConvertSkipped, choice == 0);
        EXPECT_TRUE (scan().scanCentrePending);
        scan().scanCentrePending = false;
    }
}
