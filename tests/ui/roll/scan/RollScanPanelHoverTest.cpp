/*
 * Draws the scan panel into an off-screen image and then asks it what lies at points taken from
 * the hit areas that drawing recorded, so the hover tests paint before they read a rectangle. The
 * fixture builds two layers whose analysers are given no audio, and wires the panel, the scan and
 * the trace to one shared context. What a hover decides lands in a RollHover that the tests read
 * back, with times measured on a clock that stands still. The curve menu test paints nothing and
 * works directly on the active analyser's points.
 */
#include "support/RollContextFixture.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/settings/AppSettings.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollHoverHints.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanPanel.h"
#include "ui/roll/scan/RollScanTrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace velmora::ui;
using namespace velmora::test;
using velmora::engine::spectral::ScanLayer;
using velmora::engine::spectral::SpectralAnalyzer;

// The scan panel's hover read through the rectangles its paint records: every drawn control explains itself with
// a hint and a help card on the pointer's hover, the locked panel ignores the pointer, and the tab under the
// pointer lights.

namespace RollScanPanelHoverTesttest
{
class RollScanPanelHoverTest : public RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        // The roll test shows a press on VIEW storing 1 and one on CONVERT storing 4, so 1 starts
        // each test on VIEW whatever page was stored before.
        getAppSettings().setInt ("scanPanelTab", 1, false);
        getAppSettings().setInt ("uiScale", 100, false);
        // The lambda reads nowMs at the moment of the call, which lets a test compare a card's due
        // time exactly.
        panel.links.now = [this] { return nowMs; };

        for (int i = 0; i < 2; ++i)
        {
            ScanLayer layer;
            layer.id = layers.takeNextId();
            layer.name = "layer " + juce::String (layer.id);
            layer.analyser = std::make_shared<SpectralAnalyzer>();
            // The id is copied out first because the layer is moved from on the next line.
            const int id = layer.id;
            layers.appendLayer (std::move (layer));
            // Selecting each layer as it is appended leaves the second one active.
            layers.selectLayer (id);
        }

        scan.setScanLayerList (&layers);
    }

    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, 1040, 1600, true);
        // The card sizes itself by what the paint before it measured, so one pass is not enough
        // after a page or section changes. The repeats let the layout settle before the hit areas
        // are read.
        for (int i = 0; i < 3; ++i)
        {
            juce::Graphics g (image);
            panel.drawScanPanel (g, { 40.0f, 0.0f, 1000.0f, 1600.0f }, 1040.0f);
        }
        return image;
    }

    // This refers to the panel's live areas, which the next paint rewrites. Tests that need a
    // rectangle across paints copy it.
    const ScanPanelHitAreas& hits() const { return panel.getHitAreas(); }

    // Declaration order matters: the scan and the trace must exist before the panel that takes
    // them, and the list comes first so that it is destroyed after the scan holding a pointer to
    // it.
    velmora::engine::spectral::ScanLayerList layers;
    RollScan scan { context };
    RollScanTrace trace { context };
    RollScanPanel panel { context, scan, trace };
    RollHover pointer;
    double nowMs = 10000.0;
};

/** Every rectangle a paint recorded for a control (the frame's and the body's are not controls). */
std::vector<juce::Rectangle<float>> drawnControls (const ScanPanelHitAreas& a)
{
    // The list is kept by hand: a new control gets its hint and card checked here only once its
    // rectangle is added.
    std::vector<juce::Rectangle<float>> all {
        a.clearButton,   a.compare,     a.fft,          a.viewTab,      a.convertTab,       a.audioTempo,
        a.stretch,       a.startOffset, a.snapStart,    a.shiftMinus,   a.shiftPlus,        a.tuneMinus,
        a.tunePlus,      a.opacity,     a.moveUp,       a.moveDown,     a.remove,           a.pitchLines,
        a.spectrum,      a.behind,      a.above,        a.dimNotes,     a.traceSmoothing,   a.traceQuantize,
        a.lookExpander,  a.eachMoment,  a.wholeFile,    a.hideBelow,    a.brightness,       a.simple,
        a.custom,        a.rangeChip,   a.lineExpander, a.lineReset,    a.lineBlur,         a.noise,
        a.lineSmoothing, a.fineTune,    a.keepTuning,   a.vibratoAsLfo, a.vibratoFromAudio, a.slidesFromAudio,
        a.snapToKey,     a.convert,     a.discard,      a.hearAudio,    a.hearSynth,        a.hearBoth,
        a.level,         a.trace
    };
    for (const auto& list : { std::vector<juce::Rectangle<float>> (a.channel.begin(), a.channel.end()),
                              std::vector<juce::Rectangle<float>> (a.sound.begin(), a.sound.end()),
                              std::vector<juce::Rectangle<float>> (a.sliders.begin(), a.sliders.end()),
                              std::vector<juce::Rectangle<float>> (a.method.begin(), a.method.end()) })
        all.insert (all.end(), list.begin(), list.end());

    for (const auto& row : a.layers)
        for (const auto& r : { row.visibility, row.swatch, row.solo, row.settings })
            all.push_back (r);

    // A control the last paint left out has an empty rectangle, and its centre would be a
    // meaningless point to hover.
    all.erase (std::remove_if (all.begin(), all.end(), [] (const juce::Rectangle<float>& r) { return r.isEmpty(); }),
               all.end());
    return all;
}
} // namespace RollScanPanelHoverTesttest

using RollScanPanelHoverTesttest::RollScanPanelHoverTest;

TEST_F (RollScanPanelHoverTest, EveryDrawnControlOnBothPagesHasItsHintAndCard)
{
    // Closed sections draw no controls, so they are opened to bring their rectangles into the
    // check.
    panel.layerSettingsOpen = panel.lookOpen = panel.lineOptionsOpen = true;

    for (const bool convert : { false, true })
    {
        panel.selectTab (convert);
        panel.fineTuneOpen = convert;
        paint();
        const auto controls = RollScanPanelHoverTesttest::drawnControls (hits());

        // These controls sit outside the scrolled body, so they are checked wherever the page is
        // scrolled.
        const std::vector<juce::Rectangle<float>> frame { hits().clearButton, hits().compare,    hits().fft,
                                                          hits().viewTab,     hits().convertTab, hits().convert,
                                                          hits().discard,     hits().hearAudio,  hits().hearSynth,
                                                          hits().hearBoth,    hits().level,      hits().trace };
        int checked = 0;

        for (const auto& r : controls)
        {
            // A page control scrolled out of the body is not under the pointer
            if (std::find (frame.begin(), frame.end(), r) == frame.end() && ! hits().body.contains (r.getCentre()))
            {
                // The anchor comes back as the rectangle of the control that answered, which tells
                // a frame control from the hidden one probed.
                juce::Rectangle<float> anchor;
                ScanPanelControlHelp scratch;
                // (a frame control lying there answers instead)
                if (panel.controlHelpAt (r.getCentre(), anchor, scratch) != nullptr)
                    EXPECT_NE (std::find (frame.begin(), frame.end(), anchor), frame.end()) << r.toString();
                continue;
            }

            ++checked;
            // A point inside the rectangle no smaller control of the same paint covers: its own centre
            juce::Rectangle<float> anchor;
            ScanPanelControlHelp scratch;
            const auto* help = panel.controlHelpAt (r.getCentre(), anchor, scratch);
            // An assert rather than an expect, since the next line dereferences the pointer.
            ASSERT_NE (help, nullptr) << r.toString();
            EXPECT_TRUE (help->hint.isNotEmpty() && help->title.isNotEmpty() && help->body.isNotEmpty())
                << r.toString();
            EXPECT_TRUE (panel.isOverControl (r.getCentre()));
        }

        // Guards against a loop that skips nearly everything: at least 31 controls must be checked
        // on VIEW and 16 on CONVERT.
        EXPECT_GT (checked, convert ? 15 : 30);
    }
}

TEST_F (RollScanPanelHoverTest, HoverSetsTheHintAndTheDelayedCardOverAControlAndTheIdleLineElsewhere)
{
    paint();
    const auto clear = hits().clearButton;
    ASSERT_TRUE (panel.hover (clear.getCentre(), pointer));
    EXPECT_EQ (pointer.getDragHintText(),
               "Clear scan  |  Removes every scan layer and its audio (asks once). The notes "
               "in the scrivet are untouched.");
    ASSERT_TRUE (pointer.hasCard());
    EXPECT_EQ (pointer.getCard().title, "Clear scan");
    EXPECT_EQ (pointer.getCard().anchor, clear);
    // The clock stays at 10000, so the card is due at exactly 10000 plus the delay.
    EXPECT_DOUBLE_EQ (pointer.getCard().showAtMs, nowMs + RollHover::cardDelayMs);

    // The Fine-tune sliders name their own label, polyphonic or not
    panel.selectTab (true);
    panel.fineTuneOpen = true;
    for (const bool poly : { false, true })
    {
        // Slot 3 holds a different slider in each mode, so the title has to follow the mode and
        // not the slot. The paint after the switch records the new layout.
        scan.polyphonic = poly;
        paint();
        ASSERT_FALSE (hits().sliders[3].isEmpty());
        panel.hover (hits().sliders[3].getCentre(), pointer);
        EXPECT_EQ (pointer.getCard().title, poly ? "Confidence needed" : "Vibrato range (one note)");
    }

    // Off the controls on the card: the panel's own line, and its card goes
    const auto blank = juce::Point<float> (hits().card.getX() + 3.0f, hits().card.getBottom() - 3.0f);
    ASSERT_TRUE (panel.hover (blank, pointer));
    EXPECT_EQ (pointer.getDragHintText(), RollHoverHints::scanIdle());
    EXPECT_FALSE (pointer.hasCard());

    // Off the card the panel does not claim the pointer
    EXPECT_FALSE (panel.hover ({ 45.0f, 5.0f }, pointer));
}

TEST_F (RollScanPanelHoverTest, TheLockedPanelShowsNoCardAndLightsNoTab)
{
    paint();
    panel.scanPanelLocked = true;
    paint();
    // A locked panel still claims the pointer, so the result is true although no control answers.
    ASSERT_TRUE (panel.hover (hits().convertTab.getCentre(), pointer));
    EXPECT_FALSE (pointer.hasCard());
    EXPECT_EQ (pointer.getDragHintText(), RollHoverHints::scanIdle());
    EXPECT_EQ (panel.getHoveredTab(), -1);
}

TEST_F (RollScanPanelHoverTest, TheHoveredTabLightsOnlyWhileItIsNotTheCurrentOne)
{
    paint();
    const auto tab = hits().convertTab;
    // The tab is captured by value, so the same pixel near its top-left corner is read in every
    // picture, away from the centre.
    const auto fillAt = [tab] (const juce::Image& image)
    { return image.getPixelAt ((int) tab.getX() + 6, (int) tab.getY() + 3); };

    const auto plain = fillAt (paint());
    EXPECT_EQ (plain, juce::Colour (0xFF0A0D16u));

    // Hovering only stores which tab is lit; the colour changes with the next paint, hence the
    // fresh picture below.
    panel.hover (tab.getCentre(), pointer);
    EXPECT_EQ (panel.getHoveredTab(), 1);
    EXPECT_EQ (fillAt (paint()), juce::Colour (0xFF141A2Au));

    // The current tab keeps its own look under the pointer
    panel.selectTab (true);
    // The pointer is still on the tab here, so this shows that the current tab's colour wins over
    // the lit one.
    EXPECT_EQ (fillAt (paint()), juce::Colour (0xFF0D1120u));

    // The pointer leaving the card puts the light out
    panel.selectTab (false);
    panel.hover ({ 45.0f, 5.0f }, pointer);
    EXPECT_EQ (panel.getHoveredTab(), -1);
    EXPECT_EQ (fillAt (paint()), juce::Colour (0xFF0A0D16u));
}

TEST_F (RollScanPanelHoverTest, TheCurvePointMenuNeverRemovesTheCurvesEnds)
{
    // The reference stays valid because the layer in the list shares ownership of the analyser.
    auto& a = *scan.getActiveAnalyser();
    a.customCurve.custom = true;
    a.customCurve.points = { { 0.0f, 0.0f }, { 0.5f, 0.3f }, { 0.8f, 0.7f }, { 1.0f, 1.0f } };

    struct Case
    {
        int index;
        size_t left;
        const char* status;
    };
    // The cases share one curve, so their order counts: the two refused removals leave four
    // points, and only then does index 1 bring it to three.
    for (const auto& c : { Case { 0, 4u, "" }, Case { 3, 4u, "" }, Case { 1, 3u, "Point removed" } })
    {
        // Cleared each time, so an empty status proves that this call wrote nothing.
        services.status.clear();
        panel.curvePointMenuChosen (c.index, RollScanPanel::pointRemove);
        EXPECT_EQ (a.customCurve.points.size(), c.left) << c.index;
        EXPECT_EQ (services.status, c.status) << c.index;
    }

    // With the middle points gone a curve of two keeps both
    panel.curvePointMenuChosen (1, RollScanPanel::pointRemove);
    // Three points are left after the cases. The first call drops the one at 0.8, and index 1 then
    // names the end at 1.0, so this second call must change nothing.
    panel.curvePointMenuChosen (1, RollScanPanel::pointRemove);
    EXPECT_EQ (a.customCurve.points.size(), 2u);
}
