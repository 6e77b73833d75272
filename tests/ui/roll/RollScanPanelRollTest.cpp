/*
 * Runs the Scan card inside a complete roll instead of on its own. Each test writes a sine WAV,
 * adds it as a scan layer, paints the roll and then clicks points taken from the areas laid out
 * for that picture. Results are read from the settings, the analyser and the note store, which has
 * to stay empty where a press belongs to the card or the cancel button.
 */
#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/settings/AppSettings.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/TestWavFile.h"
#include "ui/roll/RollCanvasOverlays.h"
#include "ui/roll/RollDropTargets.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanPanel.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

using namespace velmora::ui;

// The Scan card on a real roll: a scanned tone shows the card in the roll's picture, and the roll's own press,
// release and wheel handlers reach it (a press on the card places no note).

namespace RollScanPanelRollTesttest
{
class RollScanPanelRollTest : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        setKnownView (roll);
        // Starts from a known tab, so that a click leading to another one shows up as a change.
        getAppSettings().setInt ("scanPanelTab", 1, false);
        getAppSettings().setInt ("uiScale", 100, false);
        // The roll gets a pointer to a list this fixture owns.
        roll.getTools().getScan().setScanLayers (&layers);
    }

    void TearDown() override
    {
        // Detaches the list while it still exists: a derived fixture's members are destroyed
        // before the base's.
        roll.getTools().getScan().setScanLayers (nullptr);
        PianoRollFixture::TearDown();
    }

    // Needs the temporary folder to exist, so each test creates it first. Adds one second of a 440
    // Hz tone and returns once its analysis is over.
    void scanTone()
    {
        const auto file = testsupport::writeMonoWav (folder.getFile().getChildFile ("tone 440.wav"),
                                                     testsupport::sineSamples (440.0, 1.0, 0.5f));
        ASSERT_TRUE (roll.getTools().getScan().addScanLayer (file.getFullPathName(), 120.0, 0.0, {}, 0, false, false,
                                                             -1.0, 0, 1, -1.0, -1.0));
        const auto analyser = roll.getTools().getScan().getActiveAnalyser();
        // Runs the message loop instead of sleeping, so that work posted to the message thread can
        // proceed. It gives up after 3000 turns of 10 ms, about 30 seconds.
        for (int i = 0; i < 3000 && analyser->isAnalysing(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        ASSERT_FALSE (analyser->isAnalysing());
    }

    // Presses and releases at one point with no drag between, through juce::Component, where both
    // handlers are public.
    void click (juce::Point<float> p)
    {
        auto& component = static_cast<juce::Component&> (roll);
        component.mouseDown (testsupport::mouseEventAt (roll, p));
        component.mouseUp (testsupport::mouseEventAt (roll, p));
    }

    // Supplies just a unique path; the tests turn it into a directory and write their WAV files
    // below it.
    juce::TemporaryFile folder;
    velmora::engine::spectral::ScanLayerList layers;
};
} // namespace RollScanPanelRollTesttest

using RollScanPanelRollTesttest::RollScanPanelRollTest;

TEST_F (RollScanPanelRollTest, AScannedLayerShowsTheCardAndTheRollsPressesReachIt)
{
    ASSERT_TRUE (folder.getFile().createDirectory());
    auto& panel = roll.getPanels().getScanPanel();

    // No layer: no card
    testsupport::paintComponent (roll);
    EXPECT_TRUE (panel.getHitAreas().card.isEmpty());

    scanTone();
    testsupport::paintComponent (roll);
    const auto image = testsupport::paintComponent (roll);
    // Read after painting, because the card has an area only once a picture with a layer has been
    // drawn.
    const auto card = panel.getHitAreas().card;
    ASSERT_FALSE (card.isEmpty());
    EXPECT_FLOAT_EQ (card.getWidth(), 320.0f);
    EXPECT_TRUE (roll.getViewport().getNoteArea().contains (card.getTopLeft()));
    ASSERT_EQ (panel.getHitAreas().layers.size(), 1u);
    EXPECT_EQ (layers.getLayers().front().name, "tone 440.wav");

    // The card's body is the panel's dark fill
    const auto inside = image.getPixelAt ((int) card.getX() + 4, (int) panel.getHitAreas().body.getCentreY());
    // Brightness runs from 0 to 1, so the limit accepts any nearly black shade instead of one
    // exact colour.
    EXPECT_LT (inside.getBrightness(), 0.12f);

    // The roll's press reaches the CONVERT tab and places no note
    click (panel.getHitAreas().convertTab.getCentre());
    // The tab was 1 from SetUp, so 4 can come only from this click.
    EXPECT_EQ (getAppSettings().getInt ("scanPanelTab"), 4);
    EXPECT_TRUE (store.copyNotes().empty());

    // The hear strip's SYNTH stops the layer's audio through the same road
    testsupport::paintComponent (roll);
    click (panel.getHitAreas().hearSynth.getCentre());
    // The flag is atomic, hence the load.
    EXPECT_FALSE (roll.getTools().getScan().getActiveAnalyser()->playbackEnabled.load());
    click (panel.getHitAreas().viewTab.getCentre());
    EXPECT_EQ (getAppSettings().getInt ("scanPanelTab"), 1);
}

TEST_F (RollScanPanelRollTest, TheCancelButtonOfARunningScanStopsIt)
{
    ASSERT_TRUE (folder.getFile().createDirectory());
    // Two minutes of sound instead of one second, to keep the scan running until the roll is
    // painted.
    const auto file = testsupport::writeMonoWav (folder.getFile().getChildFile ("long tone.wav"),
                                                 testsupport::sineSamples (440.0, 120.0, 0.4f));
    ASSERT_TRUE (roll.getTools().getScan().addScanLayer (file.getFullPathName(), 120.0, 0.0, {}, 0, false, false, -1.0,
                                                         0, 3, -1.0, -1.0));
    const auto analyser = roll.getTools().getScan().getActiveAnalyser();
    testsupport::paintComponent (roll);
    // The scan goes on independently of the test, and once it is over there is nothing left to
    // cancel, so the test is skipped, not failed.
    if (! analyser->isAnalysing())
        GTEST_SKIP() << "the scan ended before the picture";

    const auto cancel = roll.getPainters().getCanvasOverlays().getScanCancelBounds();
    ASSERT_FALSE (cancel.isEmpty());
    click (cancel.getCentre());
    // The scan need not stop within the click itself; it gets the same 30 seconds at most.
    for (int i = 0; i < 3000 && analyser->isAnalysing(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_FALSE (analyser->isAnalysing());
    EXPECT_TRUE (store.copyNotes().empty());
}

TEST_F (RollScanPanelRollTest, TheImagePanelDrawnOverTheScanCardTakesThePressesThere)
{
    ASSERT_TRUE (folder.getFile().createDirectory());
    scanTone();
    auto& overlay = roll.getCommands().getDropTargets().getImageOverlay();
    // Sets the overlay's state directly, without a drop; a small blank image is enough to bring up
    // its panel.
    overlay.image = juce::Image (juce::Image::ARGB, 40, 20, true);
    overlay.shown = true;
    testsupport::paintComponent (roll);
    testsupport::paintComponent (roll);

    const auto card = roll.getPanels().getScanPanel().getHitAreas().card;
    const auto slider = overlay.panelAreas.sliders[0];
    // A quarter of the way along the slider, which should set the opacity to about 0.25.
    const juce::Point<float> p (slider.getX() + slider.getWidth() * 0.25f, slider.getCentreY());
    // The point has to lie on both panels, or the click would say nothing about which one comes
    // first.
    if (! card.contains (p))
        GTEST_SKIP() << "the two panels do not overlap at this size";

    // Remembered to show that the card underneath did not react to the press.
    const int tab = getAppSettings().getInt ("scanPanelTab");
    click (p);
    EXPECT_NEAR (overlay.opacity, 0.25f, 0.01f);
    EXPECT_EQ (getAppSettings().getInt ("scanPanelTab"), tab);
    EXPECT_FALSE (roll.getPanels().getScanPanel().isDragging());
    // Puts the overlay back to its default state, dropping the image before teardown.
    overlay = {};
}
