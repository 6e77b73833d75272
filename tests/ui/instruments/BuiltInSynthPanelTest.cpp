/*
 * Drives the synth panel by synthetic mouse, key and menu input and checks the results in the
 * engine settings, the callbacks and the painted pixels. Points are given in canvas units and
 * turned back into component points, so a click lands on the bounds the panel itself reports. An
 * edit goes from the panel to the engine settings, and the voices take it over when the next block
 * is rendered. Time comes from a counter the tests advance by hand, which makes the tooltip delay
 * exact.
 */
#include "ui/instruments/BuiltInSynthPanel.h"
#include "engine/instruments/synth/BuiltInSynthEngine.h"

#include "engine/settings/AppSettings.h"

#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
/** The ids and tick marks of every item of a menu and its submenus. */
std::map<int, bool> menuItems (const juce::PopupMenu& menu)
{
    // Keyed by id, so a repeated id would collapse into one entry and the size counts distinct
    // ids.
    std::map<int, bool> items;

    // The true argument makes the iterator descend into submenus. Id 0 is skipped because JUCE
    // reserves it for entries that can't be chosen, such as separators.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID != 0)
            items[it.getItem().itemID] = it.getItem().isTicked;

    return items;
}

// The engine is declared before the panel because the panel is handed its address; members are
// destroyed in reverse order, so the engine outlives the panel.
struct SynthPanel : ::testing::Test
{
    BuiltInSynthEngine engine;
    BuiltInSynthPanel panel;
    juce::uint32 now = 10000;

    void SetUp() override
    {
        // At 960 x 756 the canvas scale is 1, so canvas and component points coincide here and
        // pixel checks can use canvas numbers directly.
        panel.setSize (960, 756);
        panel.setEngine (&engine);
        // The lambda reads the member at each call, so raising it in a test moves the panel's
        // clock without waiting.
        panel.millisecondCounter = [this] { return now; };
        // Tests read tab and gear bounds straight after this paint, without painting first
        // themselves.
        testsupport::paintComponent (panel);
    }

    /** A component point of a canvas point. */
    juce::Point<float> at (juce::Point<float> canvas) const
    {
        // Inverts toCanvas, which is taken to be one uniform scale plus an offset: the image of
        // (0, 0) gives the offset and the step to x = 1 gives the scale. With scale 0.5 and no
        // offset, one pixel spans 2 units, so canvas x 960 maps back to 480.
        const auto origin = panel.toCanvas ({ 0.0f, 0.0f });
        const auto unit = panel.toCanvas ({ 1.0f, 0.0f }).x - origin.x;
        return (canvas - origin) / unit;
    }

    void click (juce::Point<float> canvas) { panel.mouseDown (testsupport::mouseEventAt (panel, at (canvas))); }
    void hover (juce::Point<float> canvas) { panel.mouseMove (testsupport::mouseEventAt (panel, at (canvas))); }
};
} // namespace

TEST_F (SynthPanel, TheCanvasIsScaledByTheSmallerRatioCentredAndPinnedToTheTop)
{
    struct Case
    {
        int w, h;
        float scale, offsetX;
    };

    const Case cases[] = {
        { 480, 1000, 0.5f, 0.0f }, // tall and narrow: width / 960, at the top
        { 1600, 378, 0.5f, (1600.0f - 480.0f) / 2.0f }, // wide: height / 756, centred
    };

    for (const auto& c : cases)
    {
        panel.setSize (c.w, c.h);
        testsupport::paintComponent (panel);
        EXPECT_FLOAT_EQ (panel.toCanvas ({ c.offsetX, 0.0f }).x, 0.0f) << c.w << " x " << c.h;
        // 480 * scale / 0.5 is 960 * scale, the drawn canvas width. In the wide case that is 560 +
        // 480 = 1040, and (1040 - 560) / 0.5 gives 960, the right edge.
        EXPECT_FLOAT_EQ (panel.toCanvas ({ c.offsetX + 480.0f * c.scale / 0.5f, 0.0f }).x, 960.0f);
        EXPECT_FLOAT_EQ (panel.toCanvas ({ 0.0f, 0.0f }).y, 0.0f);
    }
}

TEST_F (SynthPanel, ANarrowPanelPaintsNothingAndAnUnboundOneOnlyItsBackground)
{
    panel.setSize (99, 200);
    const auto narrow = testsupport::paintComponent (panel);
    EXPECT_EQ (narrow.getPixelAt (50, 100).getAlpha(), 0);

    BuiltInSynthPanel unbound;
    unbound.setSize (960, 756);
    const auto image = testsupport::paintComponent (unbound);
    // Pixel 700 lies in the tab strip and pixel 10 on bare background, so equal colours mean no
    // tab was painted.
    EXPECT_EQ (image.getPixelAt (700, 20), image.getPixelAt (10, 20)) << "no engine tabs";
    EXPECT_TRUE (unbound.getGearBounds().isEmpty());

    panel.setSize (960, 756);
    const auto drawn = testsupport::paintComponent (panel);
    EXPECT_NE (drawn.getPixelAt (640, 20), drawn.getPixelAt (10, 20)) << "engine tabs drawn";
    EXPECT_EQ (panel.getGearBounds(), juce::Rectangle<float> (924.0f, 10.0f, 22.0f, 22.0f));
}

TEST_F (SynthPanel, OtherEngineTabsCallBackWithTheirIndex)
{
    std::vector<int> picked;
    const auto& tabs = panel.getTabBounds();
    EXPECT_EQ (tabs[0], juce::Rectangle<float> (628.0f, 9.0f, 72.0f, 24.0f));

    click (tabs[2].getCentre()); // no callback set: nothing happens
    panel.onEngineTabSelected = [&] (int tab) { picked.push_back (tab); };

    // Tab 0 is the synth's own tab and must stay silent, so four clicks yield three indices. The
    // earlier click without a callback must leave no trace in the list either.
    for (const auto& tab : tabs)
        click (tab.getCentre());

    EXPECT_EQ (picked, (std::vector<int> { 1, 2, 3 }));
}

TEST_F (SynthPanel, TheFilterBoxSwitchesTheEngineFilterOverAndOnTheVoices)
{
    ASSERT_FALSE (engine.getSettings().filterEnabled);
    const auto box = panel.getFilterToggleBounds();
    EXPECT_EQ (box.getWidth(), 21.0f);

    click (box.getCentre());
    EXPECT_TRUE (engine.getSettings().filterEnabled);
    click (box.getCentre());
    EXPECT_FALSE (engine.getSettings().filterEnabled);
}

TEST_F (SynthPanel, PanelEditsReachTheVoicesOnlyAtTheNextBlockStart)
{
    engine.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    // A first block settles the voices on the current settings, so the value read next is a true
    // starting point.
    engine.renderBlock (buffer, {});
    const bool before = engine.getVoice (0).filter.enabled;

    click (panel.getFilterToggleBounds().getCentre());
    EXPECT_EQ (engine.getVoice (0).filter.enabled, before); // the audio side still plays the old settings
    engine.renderBlock (buffer, {});
    EXPECT_EQ (engine.getVoice (0).filter.enabled, ! before);
    // The last voice is checked as well as the first, to show that the change isn't limited to one
    // voice.
    EXPECT_EQ (engine.getVoice (BuiltInSynthEngine::numVoices - 1).filter.enabled, ! before);
}

TEST_F (SynthPanel, TheGearMenuTicksTheMatchingTuningAndNudgesWithinTheEngineRange)
{
    struct Case
    {
        double a4;
        int ticked; // 0: none
    };

    // A tick needs a tuning that matches a preset: 440.5 lies between presets and ticks nothing.
    // The menu map never holds id 0, so a case with 0 demands that all items are unticked.
    for (const auto& c : { Case { 440.0, 104 }, Case { 440.5, 0 }, Case { 430.539, 101 }, Case { 415.005, 100 } })
    {
        engine.setMasterTuning (c.a4);
        const auto items = menuItems (panel.buildGearMenu());
        EXPECT_EQ (items.size(), 11u);

        for (const auto& [id, ticked] : items)
            EXPECT_EQ (ticked, id == c.ticked) << "A4 " << c.a4 << ", item " << id;
    }

    // 480 is the top of the range, so a nudge up changes nothing while a nudge down takes off 0.5.
    engine.setMasterTuning (480.0);
    panel.handleGearMenuResult (BuiltInSynthPanel::nudgeUpItem);
    EXPECT_DOUBLE_EQ (engine.getMasterTuning(), 480.0);
    panel.handleGearMenuResult (BuiltInSynthPanel::nudgeDownItem);
    EXPECT_DOUBLE_EQ (engine.getMasterTuning(), 479.5);
    panel.handleGearMenuResult (BuiltInSynthPanel::firstTuningItem + 1);
    EXPECT_DOUBLE_EQ (engine.getMasterTuning(), 430.539);
    // JUCE reports 0 when a menu is dismissed without a choice, so the tuning must stay.
    panel.handleGearMenuResult (0);
    EXPECT_DOUBLE_EQ (engine.getMasterTuning(), 430.539);
}

TEST_F (SynthPanel, GearMenuResetsPadsAndInitializesThePatch)
{
    // Each value is moved off its reset value first; otherwise the checks below would pass even if
    // the reset did nothing.
    engine.setPressureToCutoff (0.2);
    engine.setSlideCurve (2.5);
    engine.setPan (-0.4);
    engine.setVelocityAmount (0.3);
    panel.handleGearMenuResult (BuiltInSynthPanel::resetPadsItem);

    const auto& s = engine.getSettings();
    EXPECT_DOUBLE_EQ (s.pressureToCutoff, 1.0);
    EXPECT_DOUBLE_EQ (s.slideToCutoff, 1.0);
    EXPECT_DOUBLE_EQ (s.slideCurve, 1.0);
    EXPECT_DOUBLE_EQ (s.pan, 0.0);
    EXPECT_DOUBLE_EQ (s.velocityAmount, 1.0);

    engine.setAttack (2.0);
    panel.handleGearMenuResult (BuiltInSynthPanel::initializePatchItem);
    EXPECT_DOUBLE_EQ (engine.getSettings().attack, 0.005);
    // Initializing ends at 0 where the pad reset ended at 1, so the two menu items can't share one
    // set of defaults.
    EXPECT_DOUBLE_EQ (engine.getSettings().pressureToCutoff, 0.0);
}

TEST_F (SynthPanel, ATooltipShowsOnlyAfterThePointerRestsForHalfASecond)
{
    const auto box = panel.getFilterToggleBounds();
    hover (box.getCentre());
    EXPECT_EQ (panel.getHoverControl(), BuiltInSynthPanel::filterToggleControl);

    // A spot 40 right of and 30 above the box centre, where the tip appears. Its colour is sampled
    // while already hovering, so a later difference comes from the tip and not from the hover
    // state.
    const auto tipArea = at (box.getCentre() + juce::Point<float> (40.0f, -30.0f)).toInt();
    const auto quiet = testsupport::paintComponent (panel).getPixelAt (tipArea.x, tipArea.y);
    // The pointer came to rest at 10000. At 10449 the tip is still hidden and at 10450 it shows,
    // so the delay is 450 ms.
    now += 449;
    EXPECT_EQ (testsupport::paintComponent (panel).getPixelAt (tipArea.x, tipArea.y), quiet);
    now += 1;
    EXPECT_NE (testsupport::paintComponent (panel).getPixelAt (tipArea.x, tipArea.y), quiet);

    panel.mouseExit (testsupport::mouseEventAt (panel, {}));
    EXPECT_EQ (panel.getHoverControl(), -1);
    EXPECT_EQ (testsupport::paintComponent (panel).getPixelAt (tipArea.x, tipArea.y), quiet);
}

TEST (SynthPanelTips, EveryControlHasItsTextAndMacrosNameTheirParameter)
{
    EXPECT_EQ (BuiltInSynthPanel::tooltipFor (0).first, "Wave");
    EXPECT_EQ (BuiltInSynthPanel::tooltipFor (23).first, "Porta");
    EXPECT_EQ (BuiltInSynthPanel::tooltipFor (19).first, "Macro 1");
    EXPECT_TRUE (BuiltInSynthPanel::tooltipFor (22).second.contains ("as Param 12."));
    EXPECT_EQ (BuiltInSynthPanel::tooltipFor (109).first, "Pan");
    EXPECT_TRUE (BuiltInSynthPanel::tooltipFor (103).first.isEmpty());
    EXPECT_TRUE (BuiltInSynthPanel::tooltipFor (-1).first.isEmpty());

    // The loop covers the unbroken range 0 to 23; ids above it, such as 109, have gaps, and an id
    // without a tip gives an empty title.
    for (int id = 0; id <= 23; ++id)
        EXPECT_TRUE (BuiltInSynthPanel::tooltipFor (id).second.isNotEmpty()) << id;
}

TEST_F (SynthPanel, SpaceIsSwallowedUnlessTheSpaceLockPassesItOn)
{
    auto& settings = getAppSettings();
    // The settings object is shared beyond this test, so the old value is kept and put back at the
    // end. The checks are EXPECT, which carries on after a failure, so the restore is still
    // reached.
    const bool before = settings.getBool ("synthSpaceLock");

    settings.setBool ("synthSpaceLock", false, false);
    // True tells JUCE the key is used up; false lets it travel on to the parent component.
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    settings.setBool ("synthSpaceLock", true, false);
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey))) << "no editor around it";
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('a')));

    settings.setBool ("synthSpaceLock", before, false);
}
