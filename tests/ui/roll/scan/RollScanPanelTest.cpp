/*
 * Checks the roll's scan panel from the outside: a test paints the panel into an image, reads the
 * rectangles that paint recorded, presses or drags inside them, and then checks the layers, the
 * scan settings, the app settings and the messages left in the services. Hit areas date from the
 * last paint, so a change that moves or reveals a control needs another paint before that control
 * can be pressed. Menus do not open; their contents and their answer are captured, and a test
 * picks an item by calling the answer with an id. The last tests walk whole menus, rebuilding the
 * layers for each item and comparing a text of the state before and after the pick.
 */
#include "support/GlyphAudit.h"
#include "support/GuiTestHelpers.h"
#include "support/RollContextFixture.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/ProcessorEditorSide.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanPanel.h"
#include "ui/roll/scan/RollScanTrace.h"
#include "ui/roll/scan/ScanPanelControls.h"
#include "ui/widgets/Fonts.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::ui;
using namespace velmora::test;
using velmora::engine::spectral::ScanLayer;
using velmora::engine::spectral::SpectralAnalyzer;

// The scan panel driven through the rectangles its paint records: a context of its own, layers whose analysers
// have analysed nothing, menus captured instead of shown, and a clock the test sets.

namespace RollScanPanelTesttest
{
// Shared fixture holding one panel with its layers, scan and trace. The using declaration below
// its namespace matters: TEST_F pastes the fixture's name into the names of the classes it
// generates, so it needs an unqualified name.
class RollScanPanelTest : public RollContextFixture
{
protected:
    // The base fixture is set up first, then page 1 and a scale of 100 are set, so that each test
    // starts on the same page and in the same pixel sizes, whatever the settings held. Several
    // tests move to page 4, and one checks a height in pixels.
    void SetUp() override
    {
        RollContextFixture::SetUp();
        getAppSettings().setInt ("scanPanelTab", 1, false);
        getAppSettings().setInt ("uiScale", 100, false);
        panel.links.now = [this] { return nowMs; };
        // The menu arrives by reference, so it is copied for tests to read after the press has
        // returned. Its callback is kept rather than called, which leaves the choice of an item to
        // the test.
        panel.links.showMenu = [this] (const juce::PopupMenu& menu, std::function<void (int)> chosen)
        {
            shownMenu = menu;
            menuChosen = std::move (chosen);
        };
        // Records which layer and stop the selector was asked for. Both start at -1, so a request
        // for stop 0 can still be told from no request.
        panel.links.openGradientStopSelector = [this] (int layerId, int index)
        {
            selectorLayer = layerId;
            selectorStop = index;
        };
        panel.setScanAudioOnlyFlag (&audioOnly);
    }

    // Appends a layer with an analyser of its own, selects it and hands the list to the scan. The
    // newest layer is therefore the selected one after several calls, and tests that want the
    // first must select it again. Returns the new layer's id.
    int addLayer()
    {
        ScanLayer layer;
        layer.id = layers.takeNextId();
        layer.name = "layer " + juce::String (layer.id);
        layer.analyser = std::make_shared<SpectralAnalyzer>();
        // The id is read before the layer is moved into the list, because it is needed afterwards
        // for the selection and the result.
        const int id = layer.id;
        layers.appendLayer (std::move (layer));
        layers.selectLayer (id);
        scan.setScanLayerList (&layers);
        return id;
    }

    /** Paints until the measured content height holds (a change asks for one more paint). */
    void paint()
    {
        // The image is as wide as the right edge of the note area, 40 + 1000 = 1040, so the whole
        // area the panel may draw in is covered.
        juce::Image image (juce::Image::ARGB, 1040, 600, true);
        for (int i = 0; i < 3; ++i)
        {
            // Each round compares the content height before and after drawing. A change of more
            // than half a pixel means the rectangles were laid out with an old height, so it draws
            // again, three times at the most.
            const float before = panel.scanPanelContentHeight;
            juce::Graphics g (image);
            panel.drawScanPanel (g, noteArea, noteArea.getRight());
            if (std::abs (panel.scanPanelContentHeight - before) <= 0.5f)
                break;
        }
    }

    // A full click at the middle of a control, followed by a paint so that the next call sees
    // fresh rectangles. The rectangle is taken by value because that paint rewrites the hit areas
    // it came from. An empty rectangle, meaning the control was not drawn, fails the test, but the
    // assertion leaves this helper alone and the calling test goes on.
    void press (juce::Rectangle<float> r)
    {
        ASSERT_FALSE (r.isEmpty());
        panel.pressLeft (r.getCentre(), nowMs);
        panel.release();
        paint();
    }

    // Dereferences the scan's active analyser without a check, so a layer has to be added first.
    // The reference belongs to a layer and must be fetched again once the layers are cleared.
    SpectralAnalyzer& active() { return *scan.getActiveAnalyser(); }
    // Returns the panel's own record, not a copy. A test that needs a rectangle after another
    // paint has to copy it out first.
    const ScanPanelHitAreas& hits() const { return panel.getHitAreas(); }

    juce::Rectangle<float> noteArea { 40.0f, 0.0f, 1000.0f, 600.0f };
    velmora::engine::spectral::ScanLayerList layers;
    // The order of these members matters: trace and panel are built from the ones above them, and
    // the panel takes both scan and trace.
    RollScan scan { context };
    RollScanTrace trace { context };
    RollScanPanel panel { context, scan, trace };
    std::atomic<bool> audioOnly { false };
    double nowMs = 10000.0;
    juce::PopupMenu shownMenu;
    std::function<void (int)> menuChosen;
    int selectorLayer = -1, selectorStop = -1;
};
} // namespace RollScanPanelTesttest

using RollScanPanelTesttest::RollScanPanelTest;

// With no layers the card's rectangle stays empty, and a press returns false, so the panel does
// not claim it.
TEST_F (RollScanPanelTest, NothingIsDrawnOrPressableWithoutLayers)
{
    paint();
    EXPECT_TRUE (hits().card.isEmpty());
    EXPECT_FALSE (panel.pressLeft ({ 900.0f, 300.0f }, nowMs));
}

// Traces the clock: armed at 10000, the button still asks at 12999 and has fallen back at 13000,
// so the limit of 3000 ms is exclusive. The press at 13000 arms anew, and the one at 14500 falls
// within the new three seconds and clears.
TEST_F (RollScanPanelTest, ClearArmsAsksForThreeSecondsAndClearsOnTheSecondPress)
{
    addLayer();
    addLayer();
    paint();
    EXPECT_EQ (panel.clearButtonText(), juce::String::charToString ((juce::juce_wchar) 0x2715) + " CLEAR");

    press (hits().clearButton);
    EXPECT_EQ (layers.getLayers().size(), 2u);
    nowMs += 2999.0;
    EXPECT_EQ (panel.clearButtonText(), "CLEAR ALL?");

    // A second press 3 s or more after the first only arms again
    nowMs += 1.0;
    EXPECT_EQ (panel.clearButtonText(), juce::String::charToString ((juce::juce_wchar) 0x2715) + " CLEAR");
    press (hits().clearButton);
    EXPECT_EQ (layers.getLayers().size(), 2u);
    EXPECT_DOUBLE_EQ (panel.clearArmedAt, nowMs);

    // Set by hand so that the clear has something to reset; the flag must not stay on when no
    // layer is left to be heard.
    audioOnly = true;
    nowMs += 1500.0;
    panel.pressLeft (hits().clearButton.getCentre(), nowMs);
    EXPECT_TRUE (layers.getLayers().empty());
    EXPECT_EQ (services.toast, "Scan cleared");
    EXPECT_FALSE (audioOnly.load());
    // Zero is the unarmed state, so a later press starts from the first question again.
    EXPECT_DOUBLE_EQ (panel.clearArmedAt, 0.0);
}

TEST_F (RollScanPanelTest, TheFftMenuSetsTheDetailCodesAndTheBlendModes)
{
    addLayer();
    paint();
    press (hits().fft);
    ASSERT_TRUE (menuChosen != nullptr);

    // Separators are skipped, so the joined text pins the wording and the order of the items
    // alone.
    juce::StringArray names;
    for (juce::PopupMenu::MenuItemIterator it (shownMenu); it.next();)
        if (! it.getItem().isSeparator)
            names.add (it.getItem().text);
    EXPECT_EQ (names.joinIntoString ("|"), "512|1024|2048|4096|8192|BLEND (multi-resolution, 512-8k)");

    // Detail codes do not follow the menu's order: the first item, 512, is code 4, while 1024 to
    // 8192 are 0 to 3 and BLEND is 5. The menu ids do run in order, which is why fft512 + i
    // reaches each item in turn.
    const int codes[] = { 4, 0, 1, 2, 3, 5 };
    for (int i = 0; i < 6; ++i)
    {
        menuChosen (RollScanPanel::fft512 + i);
        EXPECT_EQ (active().detailChoice, codes[i]) << "item " << i;
    }

    for (int mode = 0; mode < 3; ++mode)
    {
        panel.fftMenuChosen (RollScanPanel::blendSharp + mode);
        EXPECT_EQ (active().blendMode, mode);
    }
}

// Steps each value past its limit and checks that it stops there, then covers the offset dialog
// and the stretch switch on the same layer.
TEST_F (RollScanPanelTest, ShiftDisplayAndTuningStepWithinTheirLimits)
{
    addLayer();
    paint();
    ASSERT_EQ (hits().layers.size(), 1u);
    press (hits().layers[0].settings);
    ASSERT_TRUE (panel.layerSettingsOpen);

    struct Case
    {
        // A pointer to a member, not a rectangle, since each press repaints and rewrites the
        // areas. The rectangle is looked up afresh for every press.
        const juce::Rectangle<float> ScanPanelHitAreas::*button;
        int presses;
        double expected;
        bool tuning;
    };
    // The cases run in order on one layer, so each starts where the previous one ended. The ten
    // minus presses start at 4 and have to cover 8 to reach -4; the fifty tuning presses start at
    // 460 and have to cover 40 to reach 420.
    const Case cases[] = { { &ScanPanelHitAreas::shiftPlus, 6, 4.0, false },
                           { &ScanPanelHitAreas::shiftMinus, 10, -4.0, false },
                           { &ScanPanelHitAreas::tunePlus, 30, 460.0, true },
                           { &ScanPanelHitAreas::tuneMinus, 50, 420.0, true } };
    for (const auto& c : cases)
    {
        for (int i = 0; i < c.presses; ++i)
            press (hits().*c.button);
        EXPECT_DOUBLE_EQ (c.tuning ? (double) active().referencePitch : (double) active().octaveShift, c.expected);
    }

    // The start offset is asked for in beats; a text that is not a number changes nothing
    press (hits().startOffset);
    EXPECT_EQ (services.dialogTitle, "Set Audio Offset");
    ASSERT_TRUE (services.confirm != nullptr);
    services.confirm ("1.5");
    EXPECT_DOUBLE_EQ (active().startOffsetBeats, 1.5);
    services.confirm ("two");
    EXPECT_DOUBLE_EQ (active().startOffsetBeats, 1.5);
    EXPECT_EQ (services.status, "Offset not changed: type a number of beats");

    // Without a file's BPM the stretch switch explains itself and changes nothing
    const bool stretch = active().stretchToTempo;
    press (hits().stretch);
    EXPECT_EQ (services.toast, "No source BPM");
    EXPECT_EQ (active().stretchToTempo, stretch);
}

// The list shows four rows, so five layers leave one hidden and the first row can go no further
// than 5 - 4 = 1. At the top the line counts one layer below; after scrolling it counts one above,
// and the first row drawn is the second layer.
TEST_F (RollScanPanelTest, FiveLayersScrolledByOneShowOnlyTheRowsAbove)
{
    for (int i = 0; i < 5; ++i)
        addLayer();
    layers.selectLayer (layers.getLayers().front().id);
    // The selection was made on the list itself, so the scan is asked to bring its active analyser
    // up to date before the paint.
    scan.refreshActiveAnalyzer();
    paint();
    EXPECT_EQ (hits().layers.size(), 4u);
    EXPECT_EQ (panel.getLayerScrollLine(), juce::String::charToString ((juce::juce_wchar) 0x25BE) + " 1");

    ASSERT_TRUE (panel.wheel (hits().layerList.getCentre(), -1.0f));
    ASSERT_TRUE (panel.wheel (hits().layerList.getCentre(), -1.0f));
    paint();
    EXPECT_EQ (panel.layerListFirstRow, 1);
    EXPECT_EQ (panel.getLayerScrollLine(), juce::String::charToString ((juce::juce_wchar) 0x25B4) + " 1");
    EXPECT_EQ (hits().layers.front().id, layers.getLayers()[1].id);
}

TEST_F (RollScanPanelTest, EveryLabelOfBothPagesDrawsInAFontThatHasIt)
{
    // Five layers scrolled by one show the list's lines above and below; every section is open
    for (int i = 0; i < 5; ++i)
        addLayer();
    layers.selectLayer (layers.getLayers().front().id);
    scan.refreshActiveAnalyzer();
    paint();
    ASSERT_TRUE (panel.wheel (hits().layerList.getCentre(), -1.0f));
    ASSERT_TRUE (panel.wheel (hits().layerList.getCentre(), -1.0f));
    panel.layerSettingsOpen = panel.lookOpen = panel.lineOptionsOpen = panel.fineTuneOpen = true;

    // Settles the layout with paint() first, then draws the page once more through the glyph
    // check. The expected text is empty, so a failure prints the missing glyphs by itself.
    for (const int tab : { 1, 4 })
    {
        getAppSettings().setInt ("scanPanelTab", tab, false);
        paint();
        const auto missing = testsupport::findMissingGlyphs (
            [this] (juce::Graphics& g) { panel.drawScanPanel (g, noteArea, noteArea.getRight()); }, { 1040, 600 });
        EXPECT_EQ (missing.joinIntoString (", "), "") << "page " << tab;
    }
}

// The collapse and lock items are toggles: the same id chosen again undoes the first choice. The
// test relies on this to open the card again before it locks it.
TEST_F (RollScanPanelTest, CollapsedIsTheHeaderAloneAndLockedIgnoresLeftPresses)
{
    addLayer();
    paint();
    // A press and release without movement must end the drag and leave the card where it was; the
    // exact offset checked further down depends on it.
    press (hits().header);
    EXPECT_FALSE (panel.isDragging());

    panel.panelMenuChosen (RollScanPanel::menuCollapse);
    paint();
    EXPECT_FLOAT_EQ (hits().card.getHeight(), 34.0f);
    EXPECT_TRUE (hits().viewTab.isEmpty());

    // The collapsed header still drags the card
    const auto start = hits().header.getCentre().translated (-60.0f, 0.0f);
    ASSERT_TRUE (panel.pressLeft (start, nowMs));
    panel.drag (start.translated (-100.0f, -50.0f));
    panel.release();
    // The offset equals the pointer's travel, -100 across and -50 down, measured from where the
    // press began and not from the card's corner.
    EXPECT_EQ (panel.scanPanelOffset, juce::Point<float> (-100.0f, -50.0f));

    panel.panelMenuChosen (RollScanPanel::menuCollapse);
    panel.panelMenuChosen (RollScanPanel::menuLock);
    paint();
    // A locked panel refuses the press, so the page setting stays at 1 and the spot does not count
    // as a control either.
    EXPECT_FALSE (panel.pressLeft (hits().convertTab.getCentre(), nowMs));
    EXPECT_EQ (getAppSettings().getInt ("scanPanelTab"), 1);
    EXPECT_FALSE (panel.isOverControl (hits().convertTab.getCentre()));

    // The right-click menu still works and unlocks
    EXPECT_TRUE (panel.pressRight (hits().header.getCentre()));
    ASSERT_TRUE (menuChosen != nullptr);
    menuChosen (RollScanPanel::menuLock);
    EXPECT_FALSE (panel.scanPanelLocked);
}

// Follows the convert page from the sound pills to a single slider and on to the method row. A
// pill sets the sliders, the tuning and the polyphonic switch together, and the label of slider 3
// depends on that switch.
TEST_F (RollScanPanelTest, SoundPillsSetTheSlidersTuningAndTheConfidenceLabel)
{
    addLayer();
    paint();
    press (hits().convertTab);
    EXPECT_EQ (getAppSettings().getInt ("scanPanelTab"), 4);
    press (hits().fineTune);
    ASSERT_TRUE (panel.fineTuneOpen);

    press (hits().sound[1]);
    EXPECT_EQ (scan.soundPreset, 1);
    EXPECT_FALSE (scan.keepTuning);
    EXPECT_FALSE (scan.polyphonic);
    EXPECT_EQ (scan.extractSliders, RollScan::presetSliders (1));

    press (hits().sound[4]);
    EXPECT_TRUE (scan.keepTuning);
    EXPECT_TRUE (scan.polyphonic);
    EXPECT_EQ (fineTuneLabel (3, scan.polyphonic), "Confidence needed");
    EXPECT_EQ (fineTuneLabel (3, false), "Vibrato range (one note)");

    // A slider press clears the lit pill
    const auto slider = hits().sliders[7];
    // Half way along the track gives 0.5. The values no longer match a preset once one slider has
    // moved, so the preset becomes -1.
    panel.pressLeft ({ slider.getX() + slider.getWidth() * 0.5f, slider.getCentreY() }, nowMs);
    panel.release();
    EXPECT_EQ (scan.soundPreset, -1);
    EXPECT_NEAR (scan.extractSliders[7], 0.5f, 0.01f);

    // The heat map hides the sliders and leaves one footer button; the method row lies below the card's height
    // until the page scrolls
    paint();
    ASSERT_GT (panel.scanPanelScrollMax, 0.5f);
    // A wheel step far larger than the page shows that the scroll stops at its maximum. The paint
    // after it is needed before the method row's rectangle can be used.
    ASSERT_TRUE (panel.wheel (hits().body.getCentre(), -100.0f));
    EXPECT_FLOAT_EQ (panel.scanPanelScroll, panel.scanPanelScrollMax);
    paint();
    press (hits().method[1]);
    EXPECT_EQ (scan.extractMethod, 1);
    EXPECT_TRUE (hits().sliders[0].isEmpty());
    EXPECT_TRUE (hits().sound[0].isEmpty());
    EXPECT_TRUE (hits().discard.isEmpty());
}

TEST_F (RollScanPanelTest, TheConvertPageNamesTheTimeSelectionTheConversionReads)
{
    addLayer();
    paint();
    press (hits().convertTab);
    scan.applySoundPreset (0);

    const auto painted = [this]
    {
        // Draws into a recorder that remembers the text written, so the test can ask for a phrase
        // instead of comparing pixels. The inner block ends the Graphics before the recorder it
        // draws through is handed back.
        juce::Image image (juce::Image::ARGB, 1040, 600, true);
        auto recorder = std::make_unique<testsupport::GlyphRecorder> (image);
        {
            juce::Graphics g (*recorder);
            panel.drawScanPanel (g, noteArea, noteArea.getRight());
        }
        return recorder;
    };

    EXPECT_TRUE (painted()->wrote ("From layer 1 - whole layer"));

    // The loop the ruler draws is the time selection: the page names it, and a conversion reads only it
    playback.setLoop (true, 1.0, 5.0);
    double start = 0.0, end = 0.0;
    ASSERT_TRUE (scan.getTimeSelection (start, end));
    EXPECT_DOUBLE_EQ (start, 1.0);
    EXPECT_DOUBLE_EQ (end, 5.0);
    EXPECT_TRUE (painted()->wrote ("From layer 1 - selection 1:2.0 - 2:2.0"));

    // A loop that is off, or empty, is no selection
    playback.setLoop (false, 1.0, 5.0);
    EXPECT_TRUE (painted()->wrote ("From layer 1 - whole layer"));
    playback.setLoop (true, 2.0, 2.0);
    EXPECT_FALSE (scan.getTimeSelection (start, end));
    EXPECT_TRUE (painted()->wrote ("From layer 1 - whole layer"));

    // The heat map reads the whole layer whatever the selection
    playback.setLoop (true, 1.0, 5.0);
    // The loop is on again here, so the label proves that the method decides, not a lack of
    // selection.
    scan.extractMethod = 1;
    EXPECT_TRUE (painted()->wrote ("From layer 1 - whole layer"));
}

// Checks the slider texts at their ends, where the units and the word "off" appear, and the bar
// and beat texts. Slider 3 has two meanings: a percentage when polyphonic, a range in cents
// otherwise.
TEST_F (RollScanPanelTest, FineTuneTextsAndBarBeats)
{
    struct Case
    {
        int index;
        float v;
        bool poly;
        const char* text;
    };
    // A value of 0.004 is less than half a percent and reads "off" instead of 0%.
    const Case cases[] = { { 1, 0.0f, false, "10 ms" },  { 2, 0.0f, false, "off" }, { 1, 1.0f, false, "400 ms" },
                           { 2, 1.0f, false, "300 ms" }, { 3, 1.0f, true, "95%" },  { 5, 0.004f, false, "off" },
                           { 0, 0.42f, false, "42%" },   { 7, 0.3f, false, "30%" } };
    for (const auto& c : cases)
        EXPECT_EQ (fineTuneValueText (c.index, c.v, c.poly), juce::String (c.text)) << c.index;

    const auto plusMinus = juce::String::fromUTF8 ("\xc2\xb1");
    EXPECT_EQ (fineTuneValueText (3, 0.0f, false), plusMinus + "20 c");
    EXPECT_EQ (fineTuneValueText (3, 1.0f, false), plusMinus + "300 c");

    // Beats are quarter notes whatever the metre. A 6/8 bar holds 3 of them, so 4.5 is 1.5 into
    // the second bar and reads 2:2.5.
    EXPECT_EQ (formatBarBeat (4.5, 6, 8), "2:2.5");
    // A 1/8 bar would be half a beat long, but the expected text counts bars of one whole beat:
    // 2.0 is two full bars, hence the start of the third.
    EXPECT_EQ (formatBarBeat (2.0, 1, 8), "3:1.0");
    EXPECT_EQ (formatBarBeat (0.0, 4, 4), "1:1.0");
}

// The three buttons combine two switches: audio sets the flag with the layer's playback on, synth
// clears the flag and stops playback, and both clears the flag but keeps playback. litHear gives
// the matching button as 0, 1 or 2.
TEST_F (RollScanPanelTest, TheHearStripSetsTheProcessorsAudioOnlyFlagAndStopsTheLayersAudio)
{
    velmora::processor::VelmoraAudioProcessor processor;
    velmora::processor::ProcessorEditorSide side (processor);
    // Replaces the fixture's own flag with the one the processor's side owns, so the presses are
    // checked against that object.
    panel.setScanAudioOnlyFlag (&side.getScanAudioOnly());
    addLayer();
    paint();

    press (hits().hearAudio);
    EXPECT_TRUE (side.getScanAudioOnly().load());
    EXPECT_TRUE (active().playbackEnabled.load());
    EXPECT_EQ (panel.litHear(), 0);

    press (hits().hearSynth);
    EXPECT_FALSE (side.getScanAudioOnly().load());
    EXPECT_FALSE (active().playbackEnabled.load());
    EXPECT_EQ (panel.litHear(), 1);

    press (hits().hearBoth);
    EXPECT_FALSE (side.getScanAudioOnly().load());
    EXPECT_TRUE (active().playbackEnabled.load());
    EXPECT_EQ (panel.litHear(), 2);

    // The level follows the press; TRACE switches the trace and shows its two sliders
    const auto level = hits().level;
    panel.pressLeft ({ level.getX() + level.getWidth() * 0.25f, level.getCentreY() }, nowMs);
    panel.release();
    EXPECT_NEAR (active().playbackGain.load(), 0.25f, 0.02f);
    paint();
    press (hits().trace);
    EXPECT_TRUE (trace.traceOn);
    EXPECT_FALSE (hits().traceSmoothing.isEmpty());

    // Removing the last layer clears the flag
    press (hits().hearAudio);
    panel.removeLayer (layers.getLayers().front().id);
    EXPECT_FALSE (side.getScanAudioOnly().load());
}

TEST_F (RollScanPanelTest, TheSwatchMenuPicksClampedStopsAndTheStripHoldsEightStops)
{
    const int id = addLayer();
    auto& a = active();
    a.setCustomGradient (true);
    // Adds stops until there are five, each placed by the current count: with four present, the
    // next goes to 0.4.
    while (a.getGradientStopCount() < 5)
        a.addGradientStop (0.1f * (float) a.getGradientStopCount());
    ASSERT_EQ (a.getGradientStopCount(), 5);

    panel.swatchMenuChosen (id, RollScanPanel::swatchHigh);
    EXPECT_EQ (selectorLayer, id);
    // With five stops the high item opens index 2, not the last index, 4.
    EXPECT_EQ (selectorStop, 2);

    // The picker's colour lands in the stop; a removed layer changes nothing
    panel.setGradientStopColour (id, 2, juce::Colours::red);
    EXPECT_EQ (a.gradientStops[2].argb, juce::Colours::red.getARGB());
    // No layer has this id, so the colour must be dropped and stop 2 stay red.
    panel.setGradientStopColour (id + 40, 2, juce::Colours::blue);
    EXPECT_EQ (a.gradientStops[2].argb, juce::Colours::red.getARGB());

    while (a.getGradientStopCount() < 8)
        a.addGradientStop (0.05f + 0.1f * (float) a.getGradientStopCount());
    ASSERT_EQ (a.getGradientStopCount(), 8);

    paint();
    press (hits().lookExpander);
    ASSERT_TRUE (panel.lookOpen);
    const auto strip = hits().colourStrip;
    ASSERT_FALSE (strip.isEmpty());
    // A spot of the strip away from every marker
    juce::Point<float> empty;
    for (float x = strip.getX(); x < strip.getRight(); x += 1.0f)
    {
        const juce::Point<float> p (x, strip.getCentreY());
        if (std::none_of (hits().stopMarkers.begin(), hits().stopMarkers.end(),
                          [p] (const auto& r) { return r.contains (p); }))
        {
            empty = p;
            break;
        }
    }
    ASSERT_FALSE (empty.isOrigin());
    panel.pressLeft (empty, nowMs);
    panel.release();
    EXPECT_EQ (services.status, "Colour strip: 8 stops maximum");
    EXPECT_EQ (a.getGradientStopCount(), 8);
}

// A press on free space adds a point and keeps hold of it, so the drag that follows moves that
// same point. Letting go 200 pixels above the spot, outside the graph, removes it again.
TEST_F (RollScanPanelTest, ACurvePointDraggedOutOfTheGraphIsRemoved)
{
    addLayer();
    paint();
    press (hits().lookExpander);
    const auto graph = hits().curveGraph;
    ASSERT_FALSE (graph.isEmpty());

    // A press on empty space turns the custom curve on and adds a point there
    const juce::Point<float> spot (graph.getX() + graph.getWidth() * 0.9f, graph.getY() + 4.0f);
    ASSERT_TRUE (panel.pressLeft (spot, nowMs));
    ASSERT_TRUE (active().customCurve.custom);
    // Counted after the press, so it includes the new point, and one less is the number before it
    // was added.
    const auto count = active().customCurve.points.size();
    ASSERT_TRUE (panel.isDragging());

    panel.drag (spot.translated (0.0f, -200.0f));
    panel.release();
    EXPECT_EQ (services.status, "Point removed");
    EXPECT_EQ (active().customCurve.points.size(), count - 1);
}

// Covers the life of the tempo field: no field without a drawn chip, its place and look, what can
// be typed, and how it closes. Closing with true writes the tempo, closing with false leaves it
// alone.
TEST_F (RollScanPanelTest, TheAudioTempoFieldCommitsOnceAndEscapeKeepsTheTempo)
{
    juce::Component parent;
    parent.setSize (1040, 600);
    panel.setFieldParent (&parent);
    addLayer();
    active().audioTempo = 100.0;

    // No field opens over a chip the last paint did not draw
    panel.editScanAudioTempo();
    EXPECT_EQ (panel.getScanAudioTempoField(), nullptr);

    paint();
    press (hits().layers[0].settings);
    ASSERT_TRUE (panel.layerSettingsOpen);

    // A press on the chip opens the field over it with a little room around, the tempo to one decimal
    const auto chip = hits().audioTempo;
    press (chip);
    auto* field = panel.getScanAudioTempoField();
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getParentComponent(), &parent);
    EXPECT_EQ (field->getText(), "100.0");
    EXPECT_EQ (field->getBounds(), chip.expanded (6.0f, 3.0f).getSmallestIntegerContainer());
    EXPECT_FLOAT_EQ (field->getFont().getHeight(), makeUiFontSemiBold (11.0f).getHeight());
    EXPECT_EQ (field->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff0a0f1a));
    field->setText ({}, false);
    // Text inserted at the caret passes the field's input filter, which setText would bypass. The
    // x is dropped and the rest, 120.512345, is cut to six characters, giving 120.51.
    field->insertTextAtCaret ("120.5x12345");
    EXPECT_EQ (field->getText(), "120.51") << "six characters of digits and points";
    // Closes the field without writing 120.51, so the cases below open a fresh one.
    panel.commitScanAudioTempo (false);

    struct Case
    {
        const char* text;
        bool commit;
        double expected;
    };
    // Order matters here: an empty text commits -1, and the cancelled "90" must leave that -1 in
    // place.
    const Case cases[] = { { "128", true, 128.0 }, { "", true, -1.0 }, { "90", false, -1.0 } };
    for (const auto& c : cases)
    {
        press (hits().audioTempo);
        ASSERT_NE (panel.getScanAudioTempoField(), nullptr);
        panel.getScanAudioTempoField()->setText (c.text, false);
        panel.commitScanAudioTempo (c.commit);
        // After the cancelled case this call would write 90 if the field were still there, so it
        // also proves that cancelling closes the field.
        panel.commitScanAudioTempo (true); // the focus loss after Return finds no field
        EXPECT_EQ (panel.getScanAudioTempoField(), nullptr);
        EXPECT_DOUBLE_EQ (active().audioTempo, c.expected) << c.text;
    }
}

// On a layer without a gradient of its own, the right-click switches the gradient on, keeps the
// number of stops and opens no menu.
TEST_F (RollScanPanelTest, ARightClickOnTheFirstStopTurnsTheGradientOnAndRemovesNothing)
{
    addLayer();
    paint();
    press (hits().lookExpander);
    ASSERT_FALSE (active().customGradient);
    const int stops = active().getGradientStopCount();
    ASSERT_GE (stops, 2);
    ASSERT_FALSE (hits().stopMarkers.empty());

    EXPECT_TRUE (panel.pressRight (hits().stopMarkers.front().getCentre()));
    EXPECT_TRUE (active().customGradient);
    EXPECT_EQ (active().getGradientStopCount(), stops);
    EXPECT_TRUE (menuChosen == nullptr);
}

TEST_F (RollScanPanelTest, TheLookSlidersFollowThePointerAcrossTheirTracks)
{
    addLayer();
    paint();
    press (hits().lookExpander);
    press (hits().lineExpander);
    ASSERT_TRUE (panel.lookOpen && panel.lineOptionsOpen);

    struct Case
    {
        const char* what;
        const juce::Rectangle<float> ScanPanelHitAreas::*slider;
        float fraction;
        float SpectralAnalyzer::*value; ///< null: the line smoothing's whole steps
        float want;
    };
    // The wanted values follow from the fraction: -90 + 0.5 x 90 = -45 dB, 4 x 0.25 = 1, 2 x 0.75
    // = 1.5, and 0.3 as it is. Smoothing takes 0.55 x 3 = 1.65 to the nearest step, 2, where
    // cutting off the decimals would give 1.
    const Case cases[] = {
        { "Hide below: -90 dB to 0 dB", &ScanPanelHitAreas::hideBelow, 0.5f, &SpectralAnalyzer::floorDb, -45.0f },
        { "Brightness: 4 times the position", &ScanPanelHitAreas::brightness, 0.25f, &SpectralAnalyzer::brightness,
          1.0f },
        { "Line blur: twice the position", &ScanPanelHitAreas::lineBlur, 0.75f, &SpectralAnalyzer::lineBlur, 1.5f },
        { "Noise suppression: the position", &ScanPanelHitAreas::noise, 0.3f, &SpectralAnalyzer::noiseSuppression,
          0.3f },
        { "Line smoothing: the nearest of 0..3", &ScanPanelHitAreas::lineSmoothing, 0.55f, nullptr, 2.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The page scrolls down until the slider shows in its body
        for (int i = 0; i < 20 && ! hits().body.contains ((hits().*c.slider).getCentre()); ++i)
        {
            panel.wheel (hits().body.getCentre(), -1.0f);
            paint();
        }
        const auto track = hits().*c.slider;
        ASSERT_FALSE (track.isEmpty());
        ASSERT_TRUE (hits().body.contains (track.getCentre()));
        const float y = track.getCentreY();
        ASSERT_TRUE (panel.pressLeft ({ track.getX() + 2.0f, y }, nowMs));
        // The drag follows the pointer, kept inside the track
        panel.drag ({ track.getX() - 50.0f, y });
        panel.drag ({ track.getX() + c.fraction * track.getWidth(), y });
        panel.release();
        EXPECT_NEAR (c.value != nullptr ? active().*c.value : (float) active().lineSmoothing, c.want, 1e-3f);
        paint();
    }
}

// The panel's menus, item by item: the FFT chip's (plain and in BLEND), the settings menu of a right-click on the
// card and a layer swatch's menu (with its own gradient off and on). Each enabled, unticked pick, made on a fresh
// panel through the menu's own answer, changes the analysis, the look, the panel, or opens the colour selector.
namespace RollScanPanelTesttest
{
class RollScanMenuWalk : public RollScanPanelTest
{
protected:
    // Writes down the state these menus can change: the analysis, colours and stops of every
    // layer, then the panel's two switches and the last selector request. All layers are included
    // because a pick may change one that is not selected. An item whose effect is missing from
    // this text would be reported as doing nothing, so a new kind of item needs its state added
    // here.
    juce::String walkTrace()
    {
        juce::StringArray t;

        for (const auto& layer : layers.getLayers())
        {
            const auto& a = *layer.analyser;
            juce::String stops;

            for (const auto& s : a.gradientStops)
                stops << juce::String (s.position) << ":" << juce::String::toHexString ((juce::int64) s.argb) << " ";

            t.add (juce::String (a.detailChoice) + " " + juce::String (a.blendMode) + " " + juce::String (a.colourMap)
                   + (a.customGradient ? " custom " : " map ") + stops);
        }

        t.add (juce::String (panel.scanPanelCollapsed ? 1 : 0) + juce::String (panel.scanPanelLocked ? 1 : 0));
        t.add (juce::String (selectorLayer) + ":" + juce::String (selectorStop));
        return t.joinIntoString ("|");
    }
};
} // namespace RollScanPanelTesttest

using RollScanPanelTesttest::RollScanMenuWalk;

TEST_F (RollScanMenuWalk, EveryEnabledItemOfEveryMenuAnswers)
{
    enum Opens
    {
        fftChip,
        cardRightClick,
        swatchRightClick
    };

    struct Menu
    {
        const char* name;
        bool blend, custom;
        Opens opens;
    };

    const Menu menus[] = {
        { "fft", false, false, fftChip },
        { "fft in blend", true, false, fftChip },
        { "panel", false, false, cardRightClick },
        { "swatch", false, false, swatchRightClick },
        { "swatch of a custom gradient", false, true, swatchRightClick },
    };

    for (const auto& menu : menus)
    {
        std::vector<std::pair<int, juce::String>> items;
        juce::StringArray silent;

        // One item per round, each on newly built layers, so that no pick works on what an earlier
        // one left. Three items take four rounds: three picks and a last one that finds the list
        // used up.
        for (size_t walked = 0;; ++walked)
        {
            layers.clear();
            const int first = addLayer();
            addLayer();
            layers.selectLayer (first);
            // Code 5 is BLEND, which gives the chip's menu its other form; code 1 is a plain size.
            active().detailChoice = menu.blend ? 5 : 1;
            // Each layer's gradient its own, so that a copy shows
            for (const auto& layer : layers.getLayers())
            {
                layer.analyser->setCustomGradient (menu.custom);

                // The colour is built from the id, so no two layers match: id 2 gives 0xff000202
                // and id 3 gives 0xff000303. Copying between equal gradients would leave the text
                // unchanged and look like an item that did nothing.
                if (menu.custom && ! layer.analyser->gradientStops.empty())
                    layer.analyser->gradientStops.front().argb = 0xff000000u + (std::uint32_t) layer.id * 0x101u;
            }
            panel.scanPanelCollapsed = panel.scanPanelLocked = false;
            selectorLayer = selectorStop = -1;
            // Emptied each round, so the assertion below proves that this round's press opened a
            // menu and not an earlier one.
            menuChosen = nullptr;
            paint();
            if (menu.opens == fftChip)
                press (hits().fft);
            else if (menu.opens == cardRightClick)
                panel.pressRight (hits().card.getBottomRight() - juce::Point<float> (4.0f, 4.0f));
            else
                panel.pressRight (hits().layers[0].swatch.getCentre());

            ASSERT_TRUE (menuChosen != nullptr) << menu.name;

            // The items are listed once and reused by position, since each round rebuilds the same
            // starting state and so the same menu.
            if (walked == 0)
                items = testsupport::walkableMenuItems (shownMenu);

            if (walked >= items.size())
                break;

            const auto [id, text] = items[walked];
            const auto before = walkTrace();
            menuChosen (id);

            if (walkTrace() == before)
                silent.add (juce::String (id) + " " + text);
        }

        // Without a minimum, a menu with no items would pass, as nothing would be walked.
        EXPECT_GE (items.size(), 2u) << menu.name;
        EXPECT_TRUE (silent.isEmpty()) << menu.name << " items that did nothing: " << silent.joinIntoString ("; ");
    }
}

// The gradient is on in both rounds, so the number of layers alone decides whether the copy is
// offered: not with one layer, but with two.
TEST_F (RollScanMenuWalk, CopyingAGradientWaitsForAnotherLayer)
{
    for (const int count : { 1, 2 })
    {
        layers.clear();
        const int first = addLayer();

        if (count == 2)
            addLayer();

        layers.findLayer (first)->analyser->setCustomGradient (true);
        paint();
        menuChosen = nullptr;

        for (const auto& row : hits().layers)
            if (row.id == first)
                panel.pressRight (row.swatch.getCentre());

        ASSERT_TRUE (menuChosen != nullptr);
        bool offered = false;

        for (const auto& [id, text] : testsupport::walkableMenuItems (shownMenu))
            offered = offered || id == RollScanPanel::swatchCopyToAll;

        EXPECT_EQ (offered, count == 2) << count;
    }
}

TEST_F (RollScanMenuWalk, EveryEnabledItemOfTheCurvePointMenuAnswers)
{
    for (const bool custom : { true, false })
    {
        std::vector<std::pair<int, juce::String>> items;
        juce::StringArray silent;

        for (size_t walked = 0;; ++walked)
        {
            layers.clear();
            addLayer();
            // Fetched anew in every round, because clearing the layers drops the analyser the last
            // reference pointed to.
            auto& a = active();
            a.customCurve.custom = custom;
            a.customCurve.points = { { 0.0f, 0.0f }, { 0.5f, 0.3f }, { 0.8f, 0.7f }, { 1.0f, 1.0f } };
            menuChosen = nullptr;
            // Set directly rather than by pressing the expander, so each round starts with the
            // section open whatever the round before left.
            panel.lookOpen = true; // the "Look & colours" section shows the curve
            paint();
            ASSERT_GE (hits().curvePoints.size(), 3u) << custom;
            // Point 1 lies inside the curve, at 0.5 across, and not at either end.
            panel.pressRight (hits().curvePoints[1].getCentre());
            ASSERT_TRUE (menuChosen != nullptr) << custom;

            if (walked == 0)
                items = testsupport::walkableMenuItems (shownMenu);

            if (walked >= items.size())
                break;

            const auto [id, text] = items[walked];
            // The switch and the number of points are enough to show an effect: a custom curve
            // starts as "1 4", and losing a point or the custom switch changes that text.
            const auto before =
                juce::String (a.customCurve.custom ? 1 : 0) + " " + juce::String ((int) a.customCurve.points.size());
            menuChosen (id);

            if (juce::String (a.customCurve.custom ? 1 : 0) + " " + juce::String ((int) a.customCurve.points.size())
                == before)
                silent.add (juce::String (id) + " " + text);
        }

        EXPECT_EQ (items.size(), custom ? 2u : 1u) << "a simple curve has nothing to reset";
        EXPECT_TRUE (silent.isEmpty()) << custom << " items that did nothing: " << silent.joinIntoString ("; ");
    }
}
