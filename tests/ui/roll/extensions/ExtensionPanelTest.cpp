/*
 * Builds extension panels from control descriptions written as JSON text and checks the values,
 * events, layout and painting that come out. The text goes through makePanel into an
 * ExtensionPanel, whose items hold the real JUCE components that the tests then set, click or
 * measure. A change made to the panel shows up in three places: getValues, the pending event that
 * takeEvent hands over and clears, and the callbacks a test has hooked up. Each test first creates
 * the JUCE initialiser, which has to outlive the components. Layout numbers mostly assume the
 * plain 300 px panel, and paint checks compare images or count pixels near a colour.
 */
#include "ui/extensions/ExtensionPanel.h"
#include "engine/settings/ThemeManager.h"
#include "support/GuiTestHelpers.h"
#include "ui/extensions/ExtButton.h"
#include "ui/extensions/panel/KnobField.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
juce::var json (const juce::String& text) { return juce::JSON::parse (text); }

// The text must be a JSON array: getArray gives a null pointer for anything else, and it is
// dereferenced here unchecked. The array is returned by value, so it outlives the parsed var.
juce::Array<juce::var> controlsOf (const juce::String& text) { return *json (text).getArray(); }

// The defaults stand for a first opening: nothing remembered, an empty panel object, the first tab
// and no folded section.
std::unique_ptr<ExtensionPanel> makePanel (const juce::String& controls, const juce::var& remembered = {},
                                           const juce::String& panelObject = "{}", int savedTab = 0,
                                           const juce::StringArray& folded = {})
{
    // The constructor takes the folded sections before the panel object and the saved tab, an
    // order unlike this helper's own.
    return std::make_unique<ExtensionPanel> (controlsOf (controls), "Tool", remembered, folded, json (panelObject),
                                             savedTab);
}

// Writes the values on one line, so that they can be compared as plain strings.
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
    // Out-of-range numbers are pulled to the nearest end: choice 9 of three options becomes index
    // 2, and knob value 4 on 0 to 1 becomes 1.0. A slider whose range is the single point 5 reads
    // 5.0, and text longer than maxLength is kept whole. Pills without options, labels, unknown
    // types and a slider without an id add no value.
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
        // The expected text is parsed and written again by the same writer, so spacing cannot
        // matter but number types do: 5.0 and 5 would come out differently.
        EXPECT_EQ (valuesText (*panel), juce::JSON::toString (json (c.values), true));
        EXPECT_EQ (panel->takeEvent()["type"].toString(), "open") << "building sends no event";
    }
}

TEST (ExtensionPanel, ReadsAtMostTwoHundredControlsAndRemembersValues)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::String many = "[";

    // Gives the ids s0 to s249, with a comma before every entry but the first.
    for (int i = 0; i < 250; ++i)
        many << (i > 0 ? "," : "") << R"({"type":"slider","id":"s)" << i << "\"}";

    const auto panel = makePanel (many + "]");
    // The 50 controls past the limit are dropped, and the panel is still built.
    EXPECT_EQ (panel->getItems().size(), 200u);

    // The remembered 7 lies within 0 to 10 and takes the place of the described 2 as the current
    // value.
    const auto remembered =
        makePanel (R"([{"type":"knob","id":"k","min":0,"max":10,"value":2}])", json (R"({"k": 7})"));
    EXPECT_EQ ((double) remembered->getValues()["k"], 7.0);
    // The default is read from the knob itself, since the values hold just the current setting.
    // The null check stops the test before the pointer is used.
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
    // Stores every report as text, so that both the number of previews and their contents can be
    // looked at.
    panel->onValuesChanged = [&] (const juce::var& values)
    { previews.push_back (juce::JSON::toString (values, true)); };

    panel->setControlValue ("s", 4);
    ASSERT_EQ (previews.size(), 1u);
    // takeEvent hands over the pending event and resets it to "open", so the result is kept in a
    // variable to check both fields.
    auto event = panel->takeEvent();
    EXPECT_EQ (event["type"].toString(), "change");
    EXPECT_EQ (event["id"].toString(), "s");
    EXPECT_EQ (panel->takeEvent()["type"].toString(), "open") << "a second take finds nothing pending";

    auto& button = dynamic_cast<juce::Button&> (*panel->getItems()[1]->component);
    // triggerClick posts a message instead of clicking at once, so the count changes only when the
    // dispatch loop below runs.
    button.triggerClick();
    button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // The button's value is a click count that starts from the described 3, so two clicks make 5.
    // Each click also runs the preview: one from the slider plus two gives the 3 expected below.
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

    // A script's values sit under "set", whereas a preset lists its ids at the top level. The
    // unknown id "nobody" is passed over without disturbing the others.
    panel->applyScriptUpdate (json (R"({"set": {"s": 0.5, "b": 9, "p": 1, "nobody": 3}})"));
    EXPECT_EQ (previews, 0);
    EXPECT_EQ ((double) panel->getValues()["s"], 0.5);
    EXPECT_EQ ((int) panel->getValues()["b"], 0) << "a script cannot set a button's count";
    EXPECT_EQ ((int) panel->getValues()["p"], 1);
    EXPECT_EQ (panel->takeEvent()["type"].toString(), "open");

    // Unlike a script update, a preset may set a button's count, runs the preview and leaves an
    // event. Two controls change, yet the preview runs once for the whole preset.
    panel->applyPreset (json (R"({"s": 5, "b": 2.7})"));
    EXPECT_EQ (previews, 1);
    EXPECT_EQ ((double) panel->getValues()["s"], 1.0) << "the slider clamps";
    // 2.7 reads as 2 through the int cast: the fraction is cut off, not rounded up to 3.
    EXPECT_EQ ((int) panel->getValues()["b"], 2);
    EXPECT_EQ (panel->takeEvent()["type"].toString(), "preset");
}

TEST (ExtensionPanel, ConditionsMatchByKind)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto panel = makePanel (R"([{"type":"slider","id":"n","max":10},{"type":"toggle","id":"flag"},)"
                                  R"({"type":"text","id":"word","value":"Hi"}])");
    // The conditions below are tested against n = 2, flag switched on by the number 1, and word =
    // "Hi".
    panel->setControlValue ("n", 2);
    panel->setControlValue ("flag", 1);
    struct Case
    {
        const char* condition;
        bool holds;
    };
    // A list holds when the value is in it and "not" when it is absent, so for n = 2 an empty list
    // fails while an empty "not" holds. Text must match in case, and numbers may differ by a tiny
    // amount. A condition on an id the panel lacks fails, but an empty condition, or one that is
    // no object, holds.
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
    // Tabs and headings count as items too, so the indices used below are: 0 heading, 1 slider a,
    // 2 first tab, 3 slider b, 4 second tab, 5 slider c.
    const auto controls = R"([{"type":"label","label":"Shape","style":"heading"},{"type":"slider","id":"a"},)"
                          R"({"type":"tab","label":"12345678901234567890123456789012345678901234567890"},)"
                          R"({"type":"slider","id":"b","showIf":{"a":5}},{"type":"tab"},{"type":"slider","id":"c"}])";

    // A saved tab may no longer exist: 5 falls back to the last tab, -3 to the first, and a panel
    // without tabs reports 0.
    EXPECT_EQ (makePanel (controls, {}, "{}", 5)->getCurrentTab(), 1);
    EXPECT_EQ (makePanel (controls, {}, "{}", -3)->getCurrentTab(), 0);
    EXPECT_EQ (makePanel ("[]", {}, "{}", 4)->getCurrentTab(), 0);

    const auto panel = makePanel (controls, {}, "{}", 0, { "Shape" });
    ASSERT_EQ (panel->getTabs().size(), 2u);
    // The label has 50 characters and is cut to 40; a tab without a label is called "Tab".
    EXPECT_EQ (panel->getTabs()[0].label.length(), 40);
    EXPECT_EQ (panel->getTabs()[1].label, "Tab");
    EXPECT_FALSE (panel->isItemShown (1)) << "under a folded heading";
    EXPECT_FALSE (panel->isItemShown (3)) << "its condition fails";
    // Slider b is the first tab's one control and is hidden by its condition, so that tab is
    // dimmed even while it is the current one. The second tab has slider c, which has no
    // condition.
    EXPECT_TRUE (panel->isTabDimmed (0));
    EXPECT_FALSE (panel->isTabDimmed (1));
    EXPECT_EQ (panel->foldedSections(), juce::StringArray { "Shape" });

    int tabReports = 0;
    panel->onTabChanged = [&] (int) { ++tabReports; };
    // Choosing the tab already open succeeds but reports nothing, so onTabChanged stands for a
    // real change.
    EXPECT_TRUE (panel->selectTab (0));
    EXPECT_EQ (tabReports, 0);
    EXPECT_TRUE (panel->selectTab (1));
    EXPECT_EQ (tabReports, 1);
    // "Shape" is still folded at this point, so a heading's fold ends at the first tab and doesn't
    // reach the controls inside tabs.
    EXPECT_TRUE (panel->isItemShown (5));
    EXPECT_FALSE (panel->selectTab (2));

    // The result tells whether a section of that name exists, not whether it is now folded: this
    // call unfolds "Shape" and returns true.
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
    // The wide setting can also come from the panel object, and it wins although one slider would
    // need just 300 px.
    EXPECT_EQ (makePanel (R"([{"type":"slider","id":"a"}])", {}, R"({"width":"wide"})")->getPanelWidth(), 600);
}

TEST (ExtensionPanel, HearAndPrimaryButtonsAndStatus)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto panel = makePanel (R"([{"type":"button","id":"a","style":"primary"},)"
                                  R"({"type":"button","id":"b","style":"primary","icon":"Dice"}])");
    auto& first = dynamic_cast<ExtButton&> (*panel->getItems()[0]->component);
    auto& second = dynamic_cast<ExtButton&> (*panel->getItems()[1]->component);
    // Both buttons ask for the primary style, but the panel grants it to the first and draws the
    // second as a plain one.
    EXPECT_TRUE (first.primary);
    EXPECT_FALSE (second.primary);
    EXPECT_EQ (second.getGlowColour(), juce::Colour (0xff64748bu));
    EXPECT_TRUE (second.icon.isEmpty()) << "icon names are case-sensitive";
    EXPECT_EQ (second.getButtonText(), "b") << "a plain button's label is GlowButton's";

    bool heard = false;
    panel->onHearToggled = [&] (bool on) { heard = on; };
    // The click arrives through the message loop, so the callback and the caption "Stop" can be
    // checked only after the loop has run.
    panel->getHearButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (heard);
    EXPECT_EQ (panel->getHearButton().getButtonText(), "Stop");
    // Lets the owner put the button back without a click, for instance when playback ends by
    // itself.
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
        // The image starts fully transparent, so a pixel with any alpha at all was drawn by the
        // icon.
        juce::Image image (juce::Image::ARGB, 12, 12, true);
        juce::Graphics g (image);
        drawExtIcon (g, name, { 0.0f, 0.0f, 12.0f, 12.0f }, juce::Colours::white);
        int lit = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                lit += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        // More than 4 of the 144 pixels must be lit: enough to show that something was drawn,
        // without fixing the icon's shape.
        EXPECT_GT (lit, 4) << name;
    }

    EXPECT_FALSE (isKnownIcon ("Star"));
    EXPECT_FALSE (isKnownIcon (""));
}

TEST (ExtensionPanel, TheBannerFoldsAndItsHeightMovesTheControls)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto panel = makePanel (R"([{"type":"slider","id":"a"}])");
    // Measured before a banner is set, as the base for the heights below.
    const int plainHeight = panel->getContentHeight();
    int heightReports = 0;
    std::vector<bool> toggles;
    panel->onHeightChanged = [&] (int) { ++heightReports; };
    panel->onBannerToggled = [&] (bool collapsed) { toggles.push_back (collapsed); };

    // 300 px wide: the banner spans 268 px at 920:240, 70 px tall
    panel->setBanner (juce::Image (juce::Image::ARGB, 920, 240, true), false);
    EXPECT_EQ (panel->getBannerBounds(), juce::Rectangle<int> (16, 4, 268, 70));
    EXPECT_EQ (panel->getItems()[0]->component->getY(), 86) << "the first control starts 16 px under the banner";
    // The banner adds its own height and a 12 px gap, 70 + 12 = 82. The slider moves down by the
    // same 82, from y = 4 to 86.
    EXPECT_EQ (panel->getContentHeight(), plainHeight + 70 + 12);
    EXPECT_EQ (heightReports, 0) << "setting the banner tells no one";

    panel->toggleBanner();
    EXPECT_TRUE (panel->isBannerCollapsed());
    // A collapsed banner keeps a 22 px strip, so the controls move by 22 + 12 = 34 and the slider
    // lands at y = 38.
    EXPECT_EQ (panel->getBannerBounds().getHeight(), 22);
    EXPECT_EQ (panel->getItems()[0]->component->getY(), 38);
    EXPECT_EQ (panel->getContentHeight(), plainHeight + 22 + 12);
    EXPECT_EQ (heightReports, 1);
    panel->toggleBanner();
    // The callback gets the new state: true for collapsing, then false for opening again.
    EXPECT_EQ (toggles, (std::vector<bool> { true, false }));

    // No picture, no banner
    panel->setBanner ({}, true);
    // An empty image removes the banner and its gap, even when it is passed as collapsed.
    EXPECT_TRUE (panel->getBannerBounds().isEmpty());
    EXPECT_EQ (panel->getContentHeight(), plainHeight);
}

namespace
{
// The reference points into the panel, so the panel must outlive it. An unknown id records a
// failure and returns an empty item; that item is static so the reference stays valid.
const ExtensionPanel::Item& itemWithId (const ExtensionPanel& panel, const juce::String& id)
{
    for (const auto& item : panel.getItems())
        if (item->id == id)
            return *item;

    static const ExtensionPanel::Item none;
    ADD_FAILURE() << "no item " << id;
    return none;
}

// Counts the pixels whose red, green and blue differences add up to less than the tolerance; alpha
// is ignored. With 40, a pixel off by 13 in each channel counts (39) and one off by 14 does not
// (42).
int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 40)
{
    int count = 0;
    // Clipped to the image, so that an area reaching past its edge reads no pixels outside it.
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            count += std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen())
                                 + std::abs (p.getBlue() - colour.getBlue())
                             < tolerance
                         ? 1
                         : 0;
        }

    return count;
}
} // namespace

TEST (ExtensionPanel, LaysOutSlidersKnobsAndRowsOnTheContentWidth)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    // 300 px wide: the content runs from 16 to 284 (268 px)
    const auto panel = makePanel (R"([{"type":"slider","id":"amount"},)"
                                  R"({"type":"slider","id":"long","label":"A label far too long to sit beside it"},)"
                                  R"({"type":"knob","id":"k","label":"Go"},)"
                                  R"({"type":"knob","id":"r1","_row":0},{"type":"knob","id":"r2","_row":0},)"
                                  R"({"type":"knob","id":"r3","_row":0,"grow":2},)"
                                  R"({"type":"toggle","id":"on","label":"Loop","_row":1},)"
                                  R"({"type":"button","id":"go","_row":1}])");
    ASSERT_EQ (panel->getPanelWidth(), 300);

    const auto& beside = itemWithId (*panel, "amount");
    EXPECT_TRUE (beside.sliderLabelBeside);
    EXPECT_EQ (beside.labelBounds, juce::Rectangle<float> (16.0f, 8.0f, 0.42f * 268.0f, 16.0f));
    // The label takes 0.42 x 268 = 112.56 px, so the slider starts at 128.56 and has 155.44 px
    // left up to 284; both are cut to whole pixels.
    EXPECT_EQ (beside.component->getBounds(), juce::Rectangle<int> (128, 4, 155, 24));

    auto& box = dynamic_cast<juce::Slider&> (*beside.component);
    EXPECT_EQ (box.getTextBoxWidth(), 56);
    EXPECT_EQ (box.findColour (juce::Slider::textBoxOutlineColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (dynamic_cast<juce::Slider&> (
                   *makePanel (R"([{"type":"slider","id":"u","unit":"Hz"}])")->getItems()[0]->component)
                   .getTextBoxWidth(),
               70)
        << "a formatted value box is wider";

    // This label doesn't fit in the 42 percent share, so it gets a line of its own and the slider
    // below it takes the full width.
    const auto& above = itemWithId (*panel, "long");
    EXPECT_FALSE (above.sliderLabelBeside);
    EXPECT_EQ (above.labelBounds.getWidth(), 268.0f);
    EXPECT_EQ (above.component->getWidth(), 268);
    EXPECT_GE (above.component->getY(), (int) above.labelBounds.getBottom());

    EXPECT_EQ (itemWithId (*panel, "k").component->getWidth(), 72) << "a knob with short texts";

    // Two 8 px gaps leave 252 px for the row. The shares are 1, 1 and 2, so one share is 63 px and
    // r3 gets 126. The knobs start at 16, 16 + 63 + 8 = 87 and 87 + 63 + 8 = 158, and the row ends
    // at 284.
    EXPECT_EQ (itemWithId (*panel, "r1").component->getBounds().getX(), 16);
    EXPECT_EQ (itemWithId (*panel, "r1").component->getWidth(), 63);
    EXPECT_EQ (itemWithId (*panel, "r2").component->getX(), 87);
    EXPECT_EQ (itemWithId (*panel, "r3").component->getX(), 158);
    EXPECT_EQ (itemWithId (*panel, "r3").component->getWidth(), 126);
    EXPECT_EQ (dynamic_cast<KnobField&> (*itemWithId (*panel, "r1").component).getLabel(), "r1")
        << "a knob without a label is captioned with its id";

    // A toggle with a label beside a button: the label sits on the row's top, both controls 18 px lower
    const auto& toggle = itemWithId (*panel, "on");
    const auto& button = itemWithId (*panel, "go");
    EXPECT_TRUE (toggle.labelInline);
    EXPECT_EQ ((int) toggle.labelBounds.getY() + 18, toggle.component->getY());
    EXPECT_EQ (button.component->getY(), toggle.component->getY());
}

TEST (ExtensionPanel, LabelWordsHeadingsAndTabsArePaintedAndAnswerTheMouse)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto panel = makePanel (R"([{"type":"label","label":"Shape","style":"heading","color":"#ff0000"},)"
                                  R"({"type":"label","text":"Draws the notes again, wider and wider, till they stop"},)"
                                  R"({"type":"slider","id":"a"},)"
                                  R"({"type":"tab","label":"One"},{"type":"slider","id":"b"},)"
                                  R"({"type":"tab","label":"Two"},{"type":"slider","id":"c"}])");
    // The header and the bottom area take 136 px together, so at this height the content fits
    // exactly and nothing scrolls.
    panel->setSize (panel->getPanelWidth(), panel->getContentHeight() + 136);
    auto& body = panel->getBody();
    // References to the live items: after a fold or a new layout they show the new bounds without
    // being fetched again.
    const auto& heading = *panel->getItems()[0];
    const auto& words = *panel->getItems()[1];

    // The label's words and the coloured heading's card are on the body
    ASSERT_FALSE (words.textBounds.isEmpty());
    const auto painted = testsupport::paintComponent (body);
    EXPECT_GT (pixelsNear (painted, words.textBounds.toNearestInt(), juce::Colour (0xff64748bu)), 20);
    ASSERT_FALSE (heading.cardBounds.isEmpty());
    EXPECT_EQ (heading.cardBounds.getY(), heading.labelBounds.getY() - 4.0f);
    EXPECT_EQ (heading.cardBounds.getBottom(), panel->getTabStripBounds().getY() - 2.0f)
        << "the card ends 2 px above the tab strip";
    // Looks just at the card's leftmost 2 px, with a tight tolerance, for an edge in the heading's
    // own colour.
    EXPECT_GT (pixelsNear (painted, heading.cardBounds.toNearestInt().withWidth (2), heading.colour, 12), 10);

    // A click on the heading folds its section: the words and the slider under it go
    const auto headingPoint = heading.labelBounds.getCentre();
    body.mouseDown (testsupport::mouseEventAt (body, headingPoint));
    EXPECT_EQ (panel->foldedSections(), juce::StringArray { "Shape" });
    EXPECT_TRUE (words.textBounds.isEmpty());
    EXPECT_FALSE (itemWithId (*panel, "a").component->isVisible());
    body.mouseDown (testsupport::mouseEventAt (body, headingPoint));
    EXPECT_TRUE (panel->foldedSections().isEmpty());
    EXPECT_TRUE (itemWithId (*panel, "a").component->isVisible());

    // Two tabs on 268 px: 134 each; a click at x = 150 opens the second, and the hovered tab is outlined
    const auto strip = panel->getTabStripBounds();
    // The content starts at x = 16, so the second tab begins at 16 + 134 = 150, the very point
    // used below.
    ASSERT_EQ (strip.getWidth(), 268.0f);
    int shown = -1;
    panel->onTabChanged = [&] (int tab) { shown = tab; };
    // Painted before the mouse moves, so the difference from the next image is the hover effect
    // alone.
    const auto plain = testsupport::paintComponent (body);
    body.mouseMove (testsupport::moveEventAt (body, { 150.0f, strip.getCentreY() }));
    const auto changed = testsupport::changedArea (plain, testsupport::paintComponent (body));
    EXPECT_FALSE (changed.isEmpty());
    // The changed area must lie within the right half of the strip; the extra pixel leaves room
    // for the outline's edge.
    EXPECT_TRUE (strip.toNearestInt().withTrimmedLeft (134).expanded (1).contains (changed))
        << "only the hovered tab's outline changes";
    body.mouseDown (testsupport::mouseEventAt (body, { 150.0f, strip.getCentreY() }));
    EXPECT_EQ (shown, 1);
    EXPECT_EQ (panel->getCurrentTab(), 1);
    EXPECT_FALSE (itemWithId (*panel, "b").component->isVisible());
    EXPECT_TRUE (itemWithId (*panel, "c").component->isVisible());
}

TEST (ExtensionPanel, TheHeaderShowsTheExtensionOpensPresetsAndDragsThePanel)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::Component parent;
    parent.setSize (1000, 800);
    const auto panel = makePanel (R"([{"type":"slider","id":"a"}])");
    parent.addAndMakeVisible (*panel);
    panel->setBounds (100, 100, panel->getPanelWidth(), panel->getContentHeight() + 136);
    panel->setExtensionName ("Stepper");

    // The buttons along the bottom: Hear, Cancel, Apply
    const int w = panel->getWidth(), h = panel->getHeight(), half = (w - 112) / 2;
    EXPECT_EQ (panel->getHearButton().getBounds(), juce::Rectangle<int> (16, h - 44, 64, 30));
    EXPECT_EQ (panel->getCancelButton().getBounds(), juce::Rectangle<int> (88, h - 44, half, 30));
    EXPECT_EQ (panel->getApplyButton().getBounds(), juce::Rectangle<int> (half + 96, h - 44, half, 30));

    const auto image = testsupport::paintComponent (*panel);
    const auto accent = juce::Colour (velmora::engine::getThemeManager().getAccentColour());
    EXPECT_GT (pixelsNear (image, { 16, 32, w - 112, 16 }, accent, 90), 10) << "the subtitle in the accent";
    // A second panel of the same size but without a name: what differs between the two images is
    // the name.
    const auto unnamed = makePanel (R"([{"type":"slider","id":"a"}])");
    unnamed->setBounds (panel->getBounds());
    const auto named = testsupport::changedArea (testsupport::paintComponent (*unnamed), image);
    EXPECT_TRUE (juce::Rectangle<int> (16, 32, w - 112, 16).contains (named)) << "the name follows EXTENSION";
    // The name must start to the right of the fixed word before it, which is the same in both
    // images.
    EXPECT_GT (named.getX(), 60);
    const auto presets = panel->getPresetsBounds();
    ASSERT_FALSE (presets.isEmpty());
    EXPECT_EQ (presets.getRight(), w - 16);
    EXPECT_EQ (presets.getY(), 30);

    juce::Rectangle<int> asked;
    panel->onPresetsClicked = [&] (juce::Rectangle<int> area) { asked = area; };
    // A press is enough to ask for the presets, and the callback gets the area itself, so a menu
    // can be placed against it.
    panel->mouseDown (testsupport::mouseEventAt (*panel, presets.getCentre().toFloat()));
    EXPECT_EQ (asked, presets);

    // The header drags the panel over its parent; the body below it does not
    const juce::Point<float> grip ((float) w - 60.0f, 20.0f);
    panel->mouseDown (testsupport::mouseEventAt (*panel, grip));
    panel->mouseDrag (testsupport::mouseEventAt (*panel, grip + juce::Point<float> (-40.0f, 25.0f), grip));
    panel->mouseUp (testsupport::mouseEventAt (*panel, grip + juce::Point<float> (-40.0f, 25.0f), grip));
    // The panel moves by the same distance as the mouse: 100 - 40 = 60 across and 100 + 25 = 125
    // down.
    EXPECT_EQ (panel->getPosition(), juce::Point<int> (60, 125));
}

TEST (ExtensionPanel, TallContentScrollsInANarrowerBodyUnderADivider)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::String many = "[";

    for (int i = 0; i < 20; ++i)
        many << (i > 0 ? "," : "") << R"({"type":"slider","id":"s)" << i << "\"}";

    const auto panel = makePanel (many + "]");
    // A height of 300 leaves 300 - 136 = 164 px for the content, far too little for 20 sliders, so
    // the panel has to scroll.
    panel->setSize (panel->getPanelWidth(), 300);
    auto& body = panel->getBody();
    // The scroll bar takes 8 px from the body's width, while the body keeps its full content
    // height.
    EXPECT_EQ (body.getWidth(), panel->getWidth() - 8);
    EXPECT_EQ (body.getHeight(), panel->getContentHeight());
    // The body's direct parent is the viewport's inner holder, so the viewport itself is two
    // levels up. It starts under the 58 px header.
    EXPECT_EQ (body.getParentComponent()->getParentComponent()->getBounds(),
               juce::Rectangle<int> (0, 58, panel->getWidth(), 300 - 136));

    const auto image = testsupport::paintComponent (*panel);
    // The viewport covers y = 58 to 221, so row 222 is the first one below it.
    EXPECT_EQ (image.getPixelAt (100, 58 + 164), juce::Colour (0xff334155u)) << "the divider above the status";

    // Once the content fits exactly, the scroll bar goes and the body gets its 8 px back.
    panel->setSize (panel->getPanelWidth(), panel->getContentHeight() + 136);
    EXPECT_EQ (body.getWidth(), panel->getWidth());
}
