#include "ui/extensions/ExtensionPanel.h"
#include "ui/extensions/ExtButton.h"
#include "ui/extensions/panel/KnobField.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
juce::var json (const juce::String& text) { return juce::JSON::parse (text); }

juce::Array<juce::var> controlsOf (const juce::String& text) { return *json (text).getArray(); }

std::unique_ptr<ExtensionPanel> makePanel (const juce::String& controls, const juce::var& remembered = {},
                                           const juce::String& panelObject = "{}", int savedTab = 0,
                                           const juce::StringArray& folded = {})
{
    return std::make_unique<ExtensionPanel> (controlsOf (controls), "Tool", remembered, folded, json (panelObject),
                                             savedTab);
}

juce::String valuesText (const ExtensionPanel& panel) { return juce::JSON::toString (panel.getValues(), true); }
} // namespace

TEST (ExtensionPanel, BuildsItsValuesFromTheDescription)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    struct Case
    {
        const char* controls;
        const char* values;
    };
    const Case cases[] = {
        { R"([{"type":"toggle","id":"t","value":true}])", R"({"t": true})" },
        { R"([{"type":"choice","id":"c","options":["a","b","c"],"value":9}])", R"({"c": 2})" },
        { R"([{"type":"pills","id":"p","options":[]}])", R"({})" },
        { R"([{"type":"slider","id":"s","min":5,"max":5}])", R"({"s": 5.0})" },
        { R"([{"type":"knob","id":"k","min":0,"max":1,"value":4}])", R"({"k": 1.0})" },
        { R"([{"type":"text","id":"x","value":"hello","maxLength":2}])", R"({"x": "hello"})" },
        { R"([{"type":"button","id":"b","value":3}])", R"({"b": 3})" },
        { R"([{"type":"label"},{"type":"mystery","id":"m"},{"type":"slider"}])", R"({})" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.controls);
        const auto panel = makePanel (c.controls);
        EXPECT_EQ (valuesText (*panel), juce::JSON::toString (json (c.values), true));
        EXPECT_EQ (panel->takeEvent()["type"].toString(), "open") << "building sends no event";
    }
}

TEST (ExtensionPanel, ReadsAtMostTwoHundredControlsAndRemembersValues)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::String many = "[";

    for (int i = 0; i < 250; ++i)
        many << (i > 0 ? "," : "") << R"({"type":"slider","id":"s)" << i << "\"}";

    const auto panel = makePanel (many + "]");
    EXPECT_EQ (panel->getItems().size(), 200u);

    const auto remembered =
        makePanel (R"([{"type":"knob","id":"k","min":0,"max":10,"value":2}])", json (R"({"k": 7})"));
    EXPECT_EQ ((double) remembered->getValues()["k"], 7.0);
    auto* knob = dynamic_cast<KnobField*> (remembered->getItems()[0]->component.get());
    ASSERT_NE (knob, nullptr);
    EXPECT_EQ (knob->getDefaultValue(), 2.0) << "the reset value is the description's own";
}

TEST (ExtensionPanel, ChangesRecordTheirEventAndRunThePreview)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto panel =
        makePanel (R"([{"type":"slider","id":"s","max":10,"step":1},{"type":"button","id":"b","value":3}])");
    std::vector<juce::String> previews;
    panel->onValuesChanged = [&] (const juce::var& values)
    { previews.push_back (juce::JSON::toString (values, true)); };

    panel->setControlValue ("s", 4);
    ASSERT_EQ (previews.size(), 1u);
    auto event = panel->takeEvent();
    EXPECT_EQ (event["type"].toString(), "change");
    EXPECT_EQ (event["id"].toString(), "s");
    EXPECT_EQ (panel->takeEvent()["type"].toString(), "open") << "a second take finds nothing pending";

    auto& button = dynamic_cast<juce::Button&> (*panel->getItems()[1]->component);
    button.triggerClick();
    button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ ((int) panel->getValues()["b"], 5);
    event = panel->takeEvent();
    EXPECT_EQ (event["type"].toString(), "button");
    EXPECT_EQ (event["id"].toString(), "b");
    EXPECT_EQ (previews.size(), 3u);
}

TEST (ExtensionPanel, ScriptUpdatesAndPresetsSetControlsSilently)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto panel = makePanel (R"([{"type":"slider","id":"s","max":1},{"type":"button","id":"b"},)"
                                  R"({"type":"pills","id":"p","options":["x","y"]}])");
    int previews = 0;
    panel->onValuesChanged = [&] (const juce::var&) { ++previews; };

    panel->applyScriptUpdate (json (R"({"set": {"s": 0.5, "b": 9, "p": 1, "nobody": 3}})"));
    EXPECT_EQ (previews, 0);
    EXPECT_EQ ((double) panel->getValues()["s"], 0.5);
    EXPECT_EQ ((int) panel->getValues()["b"], 0) << "a script cannot set a button's count";
    EXPECT_EQ ((int) panel->getValues()["p"], 1);
    EXPECT_EQ (panel->takeEvent()["type"].toString(), "open");

    panel->applyPreset (json (R"({"s": 5, "b": 2.7})"));
    EXPECT_EQ (previews, 1);
    EXPECT_EQ ((double) panel->getValues()["s"], 1.0) << "the slider clamps";
    EXPECT_EQ ((int) panel->getValues()["b"], 2);
    EXPECT_EQ (panel->takeEvent()["type"].toString(), "preset");
}

TEST (ExtensionPanel, ConditionsMatchByKind)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto panel = makePanel (R"([{"type":"slider","id":"n","max":10},{"type":"toggle","id":"flag"},)"
                                  R"({"type":"text","id":"word","value":"Hi"}])");
    panel->setControlValue ("n", 2);
    panel->setControlValue ("flag", 1);
    struct Case
    {
        const char* condition;
        bool holds;
    };
    const Case cases[] = {
        { R"({"mode": [1, 2]})", false },
        { R"({"flag": 1})", true },
        { R"({"word": "hi"})", false },
        { R"({"word": "Hi"})", true },
        { R"({"n": 2.0000000001})", true },
        { R"({"n": {"not": [0, 1]}})", true },
        { R"({"n": {"not": [2]}})", false },
        { R"({"n": {"not": []}})", true },
        { R"({"n": []})", false },
        { R"({})", true },
        { R"(3)", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (panel->showIfHolds (json (c.condition)), c.holds) << c.condition;
}

TEST (ExtensionPanel, TabsHeadingsAndVisibility)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto controls = R"([{"type":"label","label":"Shape","style":"heading"},{"type":"slider","id":"a"},)"
                          R"({"type":"tab","label":"12345678901234567890123456789012345678901234567890"},)"
                          R"({"type":"slider","id":"b","showIf":{"a":5}},{"type":"tab"},{"type":"slider","id":"c"}])";

    EXPECT_EQ (makePanel (controls, {}, "{}", 5)->getCurrentTab(), 1);
    EXPECT_EQ (makePanel (controls, {}, "{}", -3)->getCurrentTab(), 0);
    EXPECT_EQ (makePanel ("[]", {}, "{}", 4)->getCurrentTab(), 0);

    const auto panel = makePanel (controls, {}, "{}", 0, { "Shape" });
    ASSERT_EQ (panel->getTabs().size(), 2u);
    EXPECT_EQ (panel->getTabs()[0].label.length(), 40);
    EXPECT_EQ (panel->getTabs()[1].label, "Tab");
    EXPECT_FALSE (panel->isItemShown (1)) << "under a folded heading";
    EXPECT_FALSE (panel->isItemShown (3)) << "its condition fails";
    EXPECT_TRUE (panel->isTabDimmed (0));
    EXPECT_FALSE (panel->isTabDimmed (1));
    EXPECT_EQ (panel->foldedSections(), juce::StringArray { "Shape" });

    int tabReports = 0;
    panel->onTabChanged = [&] (int) { ++tabReports; };
    EXPECT_TRUE (panel->selectTab (0));
    EXPECT_EQ (tabReports, 0);
    EXPECT_TRUE (panel->selectTab (1));
    EXPECT_EQ (tabReports, 1);
    EXPECT_TRUE (panel->isItemShown (5));
    EXPECT_FALSE (panel->selectTab (2));

    EXPECT_TRUE (panel->toggleSection ("Shape"));
    EXPECT_TRUE (panel->foldedSections().isEmpty());
    EXPECT_FALSE (panel->toggleSection ("Nothing"));
}

TEST (ExtensionPanel, WidthFollowsTheWideFlagTitleAndRows)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    EXPECT_EQ (computePanelWidth ({}, "T", true), 600);
    EXPECT_EQ (computePanelWidth (controlsOf (R"([{"type":"slider","id":"a"}])"), "T", false), 300);

    // Eight 80 px members and their gaps: 8 x 88 - 8 + 32 = 728, past 460, so 600
    juce::String row = "[";
    for (int i = 0; i < 8; ++i)
        row << (i > 0 ? "," : "") << R"({"type":"slider","id":"r)" << i << R"(","_row":0})";
    EXPECT_EQ (computePanelWidth (controlsOf (row + "]"), "T", false), 600);
    EXPECT_EQ (makePanel (R"([{"type":"slider","id":"a"}])", {}, R"({"width":"wide"})")->getPanelWidth(), 600);
}

TEST (ExtensionPanel, HearAndPrimaryButtonsAndStatus)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto panel = makePanel (R"([{"type":"button","id":"a","style":"primary"},)"
                                  R"({"type":"button","id":"b","style":"primary","icon":"Dice"}])");
    auto& first = dynamic_cast<ExtButton&> (*panel->getItems()[0]->component);
    auto& second = dynamic_cast<ExtButton&> (*panel->getItems()[1]->component);
    EXPECT_TRUE (first.primary);
    EXPECT_FALSE (second.primary);
    EXPECT_EQ (second.getGlowColour(), juce::Colour (0xff64748bu));
    EXPECT_TRUE (second.icon.isEmpty()) << "icon names are case-sensitive";
    EXPECT_EQ (second.getButtonText(), "b") << "a plain button's label is GlowButton's";

    bool heard = false;
    panel->onHearToggled = [&] (bool on) { heard = on; };
    panel->getHearButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (heard);
    EXPECT_EQ (panel->getHearButton().getButtonText(), "Stop");
    panel->setHearing (false);
    EXPECT_EQ (panel->getHearButton().getButtonText(), "Hear");

    panel->setStatus ("busy");
    EXPECT_EQ (panel->getStatus(), "busy");
}

TEST (ExtButton, KnowsItsTenIconsAndPaintsThem)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    for (const auto* name : { "dice", "undo", "redo", "play", "plus", "minus", "clear", "copy", "paste", "star" })
    {
        EXPECT_TRUE (isKnownIcon (name)) << name;
        juce::Image image (juce::Image::ARGB, 12, 12, true);
        juce::Graphics g (image);
        drawExtIcon (g, name, { 0.0f, 0.0f, 12.0f, 12.0f }, juce::Colours::white);
        int lit = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                lit += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        EXPECT_GT (lit, 4) << name;
    }

    EXPECT_FALSE (isKnownIcon ("Star"));
    EXPECT_FALSE (isKnownIcon (""));
}

TEST (ExtensionPanel, TheBannerFoldsAndItsHeightMovesTheControls)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto panel = makePanel (R"([{"type":"slider","id":"a"}])");
    const int plainHeight = panel->getContentHeight();
    int heightReports = 0;
    std::vector<bool> toggles;
    panel->onHeightChanged = [&] (int) { ++heightReports; };
    panel->onBannerToggled = [&] (bool collapsed) { toggles.push_back (collapsed); };

    // 300 px wide: the banner spans 268 px at 920:240, 70 px tall
    panel->setBanner (juce::Image (juce::Image::ARGB, 920, 240, true), false);
    EXPECT_EQ (panel->getBannerBounds(), juce::Rectangle<int> (16, 4, 268, 70));
    EXPECT_EQ (panel->getContentHeight(), plainHeight + 4 + 70 + 12);
    EXPECT_EQ (heightReports, 0) << "setting the banner tells no one";

    panel->toggleBanner();
    EXPECT_TRUE (panel->isBannerCollapsed());
    EXPECT_EQ (panel->getBannerBounds().getHeight(), 22);
    EXPECT_EQ (panel->getContentHeight(), plainHeight + 4 + 22 + 12);
    EXPECT_EQ (heightReports, 1);
    panel->toggleBanner();
    EXPECT_EQ (toggles, (std::vector<bool> { true, false }));

    // No picture, no banner
    panel->setBanner ({}, true);
    EXPECT_TRUE (panel->getBannerBounds().isEmpty());
    EXPECT_EQ (panel->getContentHeight(), plainHeight);
}
