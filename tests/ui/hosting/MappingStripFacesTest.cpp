// The Sound page's mapping faces on their own: the automation side panel's layout, open and collapsed states and
// learn outline, the mapping strip's layout and its too-narrow rule, the set-up card's texts, height and clicks, and
// all of them painted (nothing blank).

#include "support/GuiTestHelpers.h"
#include "support/TestSupport.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/hosting/AutomationSidePanel.h"
#include "ui/hosting/ParamMappingStrip.h"
#include "ui/hosting/SoundSetupCard.h"
#include "ui/widgets/ModalButtonLook.h"

#include <gtest/gtest.h>

#include <set>

using namespace velmora::ui;

namespace mappingstripfacestest
{
using namespace velmora::engine;

namespace
{
// Gives every case settings of its own: SetUp points the settings root at a temporary folder and
// sets the scale to 100 %, and TearDown undoes the redirection. A derived fixture that overrides
// either one has to call it here too: SetUp before it touches a setting, TearDown after its
// components are gone.
struct MappingFaces : ::testing::Test
{
    // A member, so the folder outlives TearDown(), which still runs with the settings root inside
    // it.
    testsupport::TemporaryFolder temp;

    void SetUp() override
    {
        // The root moves before the settings are reset, so what is read afterwards comes from the
        // temporary folder and not from the user's own settings.
        setFolderOverrideRoot (temp.folder);
        AppSettings::resetInstanceForTests();
        // The pixel positions expected below hold at 100 % only; a case that wants another scale
        // sets it itself.
        getAppSettings().scale().setUiScalePercent (100);
    }

    void TearDown() override
    {
        // The reverse of SetUp: the settings a test changed are dropped while the root still
        // points at the temporary folder, and only then is the override lifted.
        AppSettings::resetInstanceForTests();
        setFolderOverrideRoot ({});
    }

    /** Keeps a painted face for review in the folder VELMORA_TEST_PICTURES names (when it is set). */
    static void keep (const juce::Image& image, const juce::String& name)
    {
        // Without the variable nothing is written, so an ordinary run leaves no pictures behind.
        if (const auto path = juce::SystemStats::getEnvironmentVariable ("VELMORA_TEST_PICTURES", {});
            path.isNotEmpty())
        {
            juce::File folder (path);
            folder.createDirectory();
            // JUCE opens an existing file for appending, with the position at its end. Going back
            // to 0 and truncating makes a second run replace the picture instead of adding a
            // second PNG after the first.
            juce::FileOutputStream out (folder.getChildFile (name + ".png"));
            out.setPosition (0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream (image, out);
        }
    }

    /** How many distinct colours an area of an image holds (a painted face has many; a filled one has one). */
    static int colourCount (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Whole ARGB values are collected, so two pixels that differ only in alpha count as two
        // colours.
        std::set<juce::uint32> colours;
        // JUCE reads a pixel outside the image as transparent, which would count as a colour of
        // its own. Clipping prevents that: x 260 to 380 on an image 300 px wide is counted from
        // 260 to 300, and an area wholly outside gives 0.
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                colours.insert (image.getPixelAt (x, y).getARGB());

        return (int) colours.size();
    }

    // Rounds outwards, so no part of a fractional layout rectangle is cut off: x 10.4 with width
    // 20.2 ends at 30.6 and becomes x 10 with width 21.
    static juce::Rectangle<int> rect (juce::Rectangle<float> r) { return r.getSmallestIntegerContainer(); }
};

/** The side panel with four plain stand-ins for the strip's lent controls. */
struct SidePanel : MappingFaces
{
    // The panel gets plain pointers to these controls, which stay members of the fixture. They are
    // declared before the panel so that they also outlive it when members are destroyed.
    juce::ComboBox box;
    juce::TextButton clear { "x" }, learn { "Learn" }, help { "?" };
    std::unique_ptr<AutomationSidePanel> panel;
    // Counts the onToggle calls, which shows both that a press was reported and that it was
    // reported once.
    int toggles = 0;

    void SetUp() override
    {
        // First, because the next line writes a setting, which has to land in the temporary
        // folder.
        MappingFaces::SetUp();
        // Set before the panel is built, so each case starts from the open state whatever the
        // default is.
        getAppSettings().setBool ("automationPanelOpen", true);
        panel = std::make_unique<AutomationSidePanel>();
        panel->onToggle = [this] { ++toggles; };
        panel->controlSlots[AutomationSidePanel::parameterBox] = &box;
        panel->controlSlots[AutomationSidePanel::clearSlot] = &clear;
        panel->controlSlots[AutomationSidePanel::learnSlot] = &learn;
        panel->controlSlots[AutomationSidePanel::helpSlot] = &help;

        for (auto* control : panel->controlSlots)
            panel->addAndMakeVisible (control);

        // The size comes last: JUCE calls resized() when the size changes, and the slots have to
        // be filled by then for the layout to place the controls.
        panel->setSize (200, 400);
    }

    void TearDown() override
    {
        // The panel goes before the base class resets the settings it reads its open state from.
        panel.reset();
        MappingFaces::TearDown();
    }

    // Calls the panel's handler directly, in the panel's own coordinates. JUCE's search for the
    // child under the pointer is skipped, so a control lying at that point cannot take the press.
    void press (juce::Point<float> p) { panel->mouseDown (testsupport::mouseEventAt (*panel, p)); }
};
} // namespace

// 200 px wide at 100 %: the box across the first row, then Learn, "×" and "?" from the left in the second
TEST_F (SidePanel, TheOpenPanelPlacesTheControls)
{
    struct Row
    {
        const char* name;
        juce::Component* control;
        juce::Rectangle<int> bounds;
    };

    // The numbers follow from a 12 px margin, 28 px squares and 4 px gaps. The box is 200 - 2 * 12
    // = 176 wide; the second row starts 8 px under it, at 66 + 28 + 8 = 102. From the right, help
    // sits at 200 - 12 - 28 = 160 and clear at 160 - 4 - 28 = 128, which leaves Learn 128 - 4 - 12
    // = 112.
    const Row rows[] = {
        { "parameter box", &box, { 12, 66, 176, 28 } },
        { "help", &help, { 160, 102, 28, 28 } },
        { "clear", &clear, { 128, 102, 28, 28 } },
        { "Learn", &learn, { 12, 102, 112, 28 } },
    };

    for (const auto& row : rows)
        EXPECT_EQ (row.control->getBounds(), row.bounds) << row.name;

    // Without the help and clear buttons Learn takes their squares, less the two gaps
    panel->controlSlots[AutomationSidePanel::helpSlot] = nullptr;
    panel->controlSlots[AutomationSidePanel::clearSlot] = nullptr;
    // Changing a slot does not change the panel's size, so the layout has to be run by hand. Learn
    // becomes 112 + 28 + 28 = 168 wide and ends at 180, not at the margin at 188: the two 4 px
    // gaps stay free.
    panel->resized();
    EXPECT_EQ (learn.getBounds(), juce::Rectangle<int> (12, 102, 168, 28));
}

// A press on "‹" collapses the panel: the controls keep their parent with empty bounds; a press anywhere on the tab
// opens it again and lays them out; a press on the open panel away from "‹" does nothing
TEST_F (SidePanel, ThePanelOpensAndCollapses)
{
    // Kept as a copy, since the panel answers with another area once it is collapsed.
    const auto openArea = panel->getToggleArea();
    EXPECT_EQ (openArea, (juce::Rectangle<float> (164.0f, 5.0f, 30.0f, 28.0f)));

    // Below the controls and outside the toggle area, so neither the state nor the count may
    // change.
    press ({ 50.0f, 200.0f });
    EXPECT_TRUE (AutomationSidePanel::isOpen());
    EXPECT_EQ (toggles, 0);

    press (openArea.getCentre());
    EXPECT_FALSE (AutomationSidePanel::isOpen());
    EXPECT_EQ (toggles, 1);
    // Nothing narrows the panel here, because onToggle only counts; the collapsed toggle area is
    // therefore the full 200 x 400.
    EXPECT_EQ (panel->getToggleArea(), panel->getLocalBounds().toFloat());

    // The slots stay filled and the parent stays the same, so opening again only needs a new
    // layout, not a new set of children.
    for (auto* control : panel->controlSlots)
    {
        EXPECT_TRUE (control->getBounds().isEmpty());
        EXPECT_EQ (control->getParentComponent(), panel.get());
    }

    // Near the bottom left corner, far from where "‹" was: this point works only because the whole
    // tab takes the press.
    press ({ 3.0f, 390.0f });
    EXPECT_TRUE (AutomationSidePanel::isOpen());
    EXPECT_EQ (toggles, 2);
    EXPECT_EQ (learn.getBounds(), juce::Rectangle<int> (12, 102, 112, 28));

    // The state is the saved setting
    AppSettings::resetInstanceForTests();
    EXPECT_TRUE (AutomationSidePanel::isOpen());
}

TEST_F (SidePanel, TheLearnOutlineFollowsTheGlowLevel)
{
    struct Row
    {
        float level;
        int alpha;
    };

    // The level is limited to 0..1 and scaled to 255: 0.55 * 255 = 140.25 gives 140, -1 gives 0
    // and 3 gives 255.
    for (const auto& row :
         { Row { -1.0f, 0 }, Row { 0.0f, 0 }, Row { 0.55f, 140 }, Row { 1.0f, 255 }, Row { 3.0f, 255 } })
        EXPECT_EQ (AutomationSidePanel::flashAlpha (row.level), row.alpha) << row.level;

    // The outline shows round Learn (grown by 3 px) while the level is 0.55, and nowhere else
    float level = -1.0f;
    // The callback refers to the local variable, so the level can change between two paints with
    // nothing else about the panel changing. Any difference between the pictures then comes from
    // the outline.
    panel->getLearnFlash = [&level] { return level; };
    const auto off = testsupport::paintComponent (*panel);
    level = 0.55f;
    const auto on = testsupport::paintComponent (*panel);
    keep (on, "automation-panel-learning");

    const auto changed = testsupport::changedArea (off, on);
    // Checked first, because an outline that was never painted has no area whose place could be
    // judged.
    ASSERT_FALSE (changed.isEmpty());
    // The outline lies 3 px outside Learn; 5 px leave room for the thickness of its line and its
    // softened edges.
    EXPECT_TRUE (learn.getBounds().expanded (5).contains (changed)) << changed.toString();
    const auto middle = learn.getBounds().getCentre();
    EXPECT_EQ (off.getPixelAt (middle.x, middle.y), on.getPixelAt (middle.x, middle.y)) << "an outline, not a fill";

    // Learn starts at y 102 and spans x 12 to 124, so the outline's upper edge runs at 102 - 3 =
    // 99 and x 60 is well inside it. The margin of 20 tells green from a grey, whose red and green
    // are equal.
    const auto green = on.getPixelAt (60, 99);
    EXPECT_GT (green.getGreen(), green.getRed() + 20) << "the outline is green above Learn";
}

TEST_F (SidePanel, ThePanelPaintsOpenAndCollapsedWithAndWithoutASynth)
{
    struct Row
    {
        const char* name;
        bool open, withBox;
    };

    for (const auto& row :
         { Row { "open", true, true }, Row { "open-no-synth", true, false }, Row { "collapsed", false, true } })
    {
        getAppSettings().setBool ("automationPanelOpen", row.open);
        // The hidden box is how the panel is told here that no synth is loaded; the hint is then
        // painted where the box was.
        box.setVisible (row.withBox);
        panel->setSize (row.open ? 196 : 30, 400);
        // Needed for the second row: it has the same 196 x 400 as the first, and JUCE does not
        // call resized() for an unchanged size, although the box's visibility has changed.
        panel->resized();
        const auto image = testsupport::paintComponent (*panel);
        keep (image, juce::String ("automation-panel-") + row.name);

        if (row.open)
        {
            // Softened text edges give many shades where a plain fill gives one, so more than 8
            // colours means that text was drawn. The collapse button holds a single small sign and
            // gets the lower limit of 4.
            EXPECT_GT (colourCount (image, { 12, 8, 100, 22 }), 8) << row.name << ": the title";
            EXPECT_GT (colourCount (image, { 12, 30, 170, 28 }), 8) << row.name << ": the explanation";
            EXPECT_GT (colourCount (image, { 164, 5, 30, 28 }), 4) << row.name << ": the collapse button";
            if (! row.withBox)
                EXPECT_GT (colourCount (image, { 12, 66, 170, 30 }), 8) << row.name << ": the hint";
        }
        else
        {
            // The middle of the 400 px high tab, from y 120 to 280, where its text runs.
            EXPECT_GT (colourCount (image, { 0, 120, 30, 160 }), 8) << row.name << ": the vertical tab";
        }
    }
}

//==============================================================================
// Narrower than 32 (x the UI scale) the strip gives every control empty bounds, so a press picks nothing
TEST_F (MappingFaces, TheStripNarrowerThanItsMinimumPicksNothing)
{
    struct Row
    {
        int scalePercent, width;
        bool picks;
    };

    // 31 and 47 are the widest strips that still pick nothing: the limit is 32 at 100 % and 32 *
    // 1.5 = 48 at 150 %.
    const Row rows[] = { { 100, 20, false },
                         { 100, 31, false },
                         { 150, 47, false },
                         { 100, 900, true },
                         { 150, 1200, true } };

    for (const auto& row : rows)
    {
        // Set before the strip is built, so its first layout already uses this scale.
        getAppSettings().scale().setUiScalePercent (row.scalePercent);
        ParamMappingStrip strip;
        strip.setPluginHeader ("Zorblax", {}, 0);
        strip.setSize (row.width, 40);

        int picked = 0;

        // Tries a point every 2 px over the whole strip, 450 * 20 = 9000 of them at a width of
        // 900. One hit is enough to fail a row that should pick nothing.
        for (int x = 0; x < row.width; x += 2)
            for (int y = 0; y < 40; y += 2)
                picked += strip.controlAt ({ x, y }) != nullptr ? 1 : 0;

        EXPECT_EQ (picked > 0, row.picks) << row.scalePercent << " % " << row.width;

        // Ties the hit test to the layout: the centre of Learn's bounds has to answer with Learn
        // itself, not just with some control.
        if (row.picks)
            EXPECT_EQ (strip.controlAt (strip.controls.learnButton.getBounds().getCentre()),
                       &strip.controls.learnButton);
    }
}

// The strip's layout: New Synth at the right edge in every state, Learn as wide whatever it says, the group of
// mapping controls centred, and Detach, Space and Reset Size only while the editor is docked
TEST_F (MappingFaces, TheStripLaysOutItsGroups)
{
    ParamMappingStrip strip;
    auto& c = strip.controls;
    strip.setSize (1000, 40);

    for (const bool detached : { false, true })
    {
        // Set ahead of setPluginHeader(), with no resized() call before the checks: the header
        // call itself has to bring visibility and bounds up to date.
        strip.editorDetached = detached;
        strip.setPluginHeader ("Zorblax", {}, 1);
        // The button ends at 990, 10 px from the strip's edge, whether or not the docked-only
        // buttons are there.
        EXPECT_EQ (c.newSynthButton.getRight(), 1000 - 6 - 4) << detached;
        EXPECT_EQ (c.detachButton.isVisible(), ! detached);
        EXPECT_EQ (c.spaceLockButton.isVisible(), ! detached);
        EXPECT_EQ (c.resetSizeButton.isVisible(), ! detached);
        EXPECT_TRUE (c.checkMpeButton.isVisible());
        EXPECT_GT (c.checkMpeButton.getX(), c.headerHelpButton.getRight());
    }

    strip.editorDetached = false;
    strip.setPluginHeader ("Zorblax", {}, 0);
    // From left to right the docked buttons are Space, Reset Size, Detach and New Synth, with no
    // two touching.
    EXPECT_LT (c.spaceLockButton.getRight(), c.resetSizeButton.getX());
    EXPECT_LT (c.resetSizeButton.getRight(), c.detachButton.getX());
    EXPECT_LT (c.detachButton.getRight(), c.newSynthButton.getX());

    const int learnWidth = c.learnButton.getWidth();
    // The group reaches from the mapping "?" to Learn. The tolerance of 2 px covers the rounding
    // of whole-pixel widths and of the halved sum.
    const int groupLeft = c.mappingHelpButton.getX(), groupRight = c.learnButton.getRight();
    EXPECT_NEAR ((groupLeft + groupRight) / 2, 500, 2);
    EXPECT_EQ (c.slotSelector.getWidth(), 180); // a quarter of the width, at most 180

    // Texts both longer and shorter than the width was first laid out for. Each gets a new layout,
    // so a width taken from the current text would show, and the buttons beside Learn would jump
    // during a countdown.
    for (const auto* text : { "Move a knob  12s", "No knob move seen", "Load a synth first", "Learn" })
    {
        c.learnButton.setButtonText (text);
        strip.resized();
        EXPECT_EQ (c.learnButton.getWidth(), learnWidth) << text;
    }

    // Unloaded: the plug-in's buttons and the mapping controls hide
    strip.setPluginHeader ({}, {}, 3);

    // The casts give the braced list one element type; without them the loop would not compile,
    // because the controls are of different classes.
    for (juce::Component* part : { (juce::Component*) &c.newSynthButton, (juce::Component*) &c.learnButton,
                                   (juce::Component*) &c.slotSelector, (juce::Component*) &c.headerHelpButton })
        EXPECT_FALSE (part->isVisible());
}

TEST_F (MappingFaces, TheStripPaintsLoadedAndAsTheBrowserHeading)
{
    struct Row
    {
        const char* name;
        const char* plugin;
        int width;
        bool hint;
    };

    // An empty plug-in name puts the strip in its browser state, where it paints a heading instead
    // of the controls.
    for (const auto& row : { Row { "loaded", "Zorblax", 1100, false }, Row { "browser", "", 1100, true },
                             Row { "browser-narrow", "", 300, false } })
    {
        ParamMappingStrip strip;
        strip.setPluginHeader (row.plugin, {}, 0);
        strip.setSize (row.width, 40);
        const auto image = testsupport::paintComponent (strip);
        keep (image, juce::String ("mapping-strip-") + row.name);

        if (juce::String (row.plugin).isNotEmpty())
        {
            EXPECT_GT (colourCount (image, { 6, 4, 80, 32 }), 8) << "the name";
            EXPECT_GT (colourCount (image, strip.controls.newSynthButton.getBounds()), 8) << "New Synth";
            EXPECT_GT (colourCount (image, strip.controls.learnButton.getBounds()), 8) << "Learn";
            continue;
        }

        // The heading is centred; the hint only where it fits
        EXPECT_GT (colourCount (image, { row.width / 2 - 60, 0, 120, 40 }), 8) << row.name;
        // Compares two booleans, so the narrow row also requires that the hint is absent. At a
        // width of 1100 the area starts at 660; at 300 it is cut to the last 40 px.
        EXPECT_EQ (colourCount (image, { row.width / 2 + 110, 0, 120, 40 }) > 4, row.hint) << row.name;
    }
}

// Every button's look: its colour and emphasis, the guide "?" by the header's tier (grey before any header), Learn
// in the theme's accent, and Learn's watching look in the theme's play colour
TEST_F (MappingFaces, TheStripsButtonsTakeTheirLooks)
{
    ParamMappingStrip strip;
    auto& c = strip.controls;
    auto& themes = getThemeManager();
    // The theme manager is shared by the whole process, so the theme is put back at the end for
    // the cases that run after this one.
    const int kept = themes.getCurrentThemeIndex();

    struct Row
    {
        const char* name;
        juce::Button* button;
        juce::uint32 colour;
        bool emphasised;
    };

    // A failed ASSERT leaves only this lambda: the missing look is not dereferenced, and the
    // remaining rows are still checked.
    const auto check = [] (const Row& row)
    {
        const auto* look = dynamic_cast<VoiceStyle::ModalBtnLF*> (&row.button->getLookAndFeel());
        ASSERT_NE (look, nullptr) << row.name;
        EXPECT_EQ (look->getColour(), row.colour) << row.name;
        EXPECT_EQ (look->isEmphasised(), row.emphasised) << row.name;
    };

    // Has to come before the first setPluginHeader() call, since each header gives this button the
    // colour of its tier.
    check ({ "guide ? before a header", &c.headerHelpButton, 0xff94a3b8, false });

    for (const auto& row :
         { Row { "x", &c.clearButton, 0xff94a3b8, false }, Row { "mapping ?", &c.mappingHelpButton, 0xff94a3b8, false },
           Row { "Check MPE", &c.checkMpeButton, 0xff94a3b8, false },
           Row { "Detach", &c.detachButton, 0xff94a3b8, false },
           Row { "Reset Size", &c.resetSizeButton, 0xff94a3b8, false },
           Row { "Mixer", &c.mixerButton, 0xff4ade80, true }, Row { "Space", &c.spaceLockButton, 0xff4ade80, true },
           Row { "New Synth", &c.newSynthButton, 0xffef4444, true } })
        check (row);

    struct TierRow
    {
        int tier;
        juce::uint32 colour;
        bool emphasised;
    };

    // Tier 0 comes again at the end, after the grey of tier 3, to show that the same button also
    // goes back to an earlier look.
    for (const auto& row :
         { TierRow { 0, 0xff4ade80, true }, TierRow { 1, 0xfff59e0b, false }, TierRow { 2, 0xffef4444, true },
           TierRow { 3, 0xff64748b, false }, TierRow { 0, 0xff4ade80, true } })
    {
        strip.setPluginHeader ("Zorblax", {}, row.tier);
        check ({ "guide ?", &c.headerHelpButton, row.colour, row.emphasised });
    }

    // One strip goes through the first and the last theme, so colours fixed when it was built
    // would not pass where the two differ.
    for (const int theme : { 0, themes.getNumThemes() - 1 })
    {
        themes.setCurrentThemeIndex (theme);
        check ({ "Learn", &c.learnButton, themes.getAccentColour(), true });
        // This look is read straight from the controls, because Learn wears its accent look at
        // this point; both have to follow the theme.
        EXPECT_EQ (c.learningLook.getColour(), themes.getPlayColour()) << theme;
        EXPECT_TRUE (c.learningLook.isEmphasised());
    }

    themes.setCurrentThemeIndex (kept);
}

// The slot selector's glass look: a light theme inks its text dark and marks it "modalCardInked"; a dark one takes
// both back; the list offers the 128 slots as "Param n"
TEST_F (MappingFaces, TheSlotSelectorFollowsTheTheme)
{
    auto& themes = getThemeManager();
    const int kept = themes.getCurrentThemeIndex();
    int lightTheme = -1, darkTheme = -1;

    // The conditional yields one of the two variables itself, so each index is stored as light or
    // dark. The last of each kind wins, and a kind with no theme stays at -1.
    for (int i = 0; i < themes.getNumThemes(); ++i)
    {
        themes.setCurrentThemeIndex (i);
        (themes.isLightTheme() ? lightTheme : darkTheme) = i;
    }

    // The rows below use both indexes as themes, so the case stops here if either kind was not
    // found.
    ASSERT_GE (lightTheme, 0);
    ASSERT_GE (darkTheme, 0);

    ParamMappingStrip strip;
    auto& box = strip.controls.slotSelector;
    strip.setPluginHeader ("Zorblax", {}, 0);
    strip.setSize (1000, 40);
    EXPECT_EQ (box.getNumItems(), 128);
    // JUCE counts items from 0 while the names count from 1, so index 4 is "Param 5".
    EXPECT_EQ (box.getItemText (4), "Param 5");
    EXPECT_EQ (box.getTextWhenNothingSelected(), "Select Parameter");

    struct Row
    {
        int theme;
        bool inked;
        juce::uint32 text;
    };

    // The light theme has to come first: the dark row then checks that the same box loses the mark
    // and the dark ink again.
    for (const auto& row : { Row { lightTheme, true, 0xff1f2937 }, Row { darkTheme, false, 0xffe2e8f0 } })
    {
        themes.setCurrentThemeIndex (row.theme);
        const auto image = testsupport::paintComponent (strip);
        keep (image, "mapping-strip-theme-" + juce::String (row.theme));
        // Only the presence of the property counts, so under a dark theme it must be removed, not
        // set to false.
        EXPECT_EQ (box.getProperties().contains ("modalCardInked"), row.inked) << row.theme;
        EXPECT_EQ (box.findColour (juce::ComboBox::textColourId).getARGB(), row.text) << row.theme;
        EXPECT_GT (colourCount (image, box.getBounds()), 8) << row.theme;
    }

    themes.setCurrentThemeIndex (kept);
}

//==============================================================================
TEST_F (MappingFaces, TheSetUpCardsAdvice)
{
    struct Row
    {
        const char* name;
        int mode; ///< -1: no mode callback
        int range; ///< -1: no range callback
        const char* advice;
    };

    // Without a range callback the advice depends on the mode: 2 for the pitch wheel, 48 for MPE.
    // Without a mode callback the card counts as MPE, so the last row reads like the one with mode
    // 0 and no range.
    const Row rows[] = {
        { "pitch wheel, 12", 1, 12, "Set your synth's pitch bend range to 12." },
        { "pitch wheel, no range", 1, -1, "Set your synth's pitch bend range to 2." },
        { "MPE, no range", 0, -1, "Some synths need their own MPE switch on. Bend range 48." },
        { "MPE, 24", 0, 24, "Some synths need their own MPE switch on. Bend range 24." },
        { "nothing set", -1, -1, "Some synths need their own MPE switch on. Bend range 48." },
    };

    for (const auto& row : rows)
    {
        SoundSetupCard card;

        // The callback stays unset for -1, which is a different case from one that returns 0. The
        // value is copied into the lambda, so the callback does not depend on the row.
        if (row.mode >= 0)
            card.isPitchWheel = [mode = row.mode] { return mode; };

        if (row.range >= 0)
            card.bendRange = [range = row.range] { return range; };

        // Turns the table's -1 into the expected default: max (0, -1) = 0.
        EXPECT_EQ (card.getBendMode(), std::max (0, row.mode)) << row.name;
        EXPECT_EQ (card.getBendAdvice(), juce::String (row.advice)) << row.name;
    }
}

// "MIDI out" adds its instruction and "DAW GUIDES" and makes the card taller; the main button follows the route
TEST_F (MappingFaces, TheSetUpCardsRoutes)
{
    struct Row
    {
        int route;
        bool standalone;
        const char* main;
        const char* instruction;
    };

    const Row rows[] = {
        { 0, false, "CHOOSE AN INSTRUMENT", "" },
        { 1, false, "DONE", "In your DAW, make an instrument track and set its MIDI input to Velmora." },
        { 1, true, "DONE",
          "Pick a MIDI out port in MIDI Settings, then choose that port as the input in your DAW or synth." },
        { 2, true, "GET THE MIDI FX VERSION", "" },
    };

    for (const auto& row : rows)
    {
        // A new card for each row, so each starts on route 0 and the layouts before and after the
        // click can be compared.
        SoundSetupCard card;
        card.isStandalone = row.standalone;
        card.setSize (900, 800);
        // A copy, not a reference: the click below changes the card's layout, and this one has to
        // keep the state before it.
        const auto plain = card.getLayout();

        card.mouseDown (testsupport::mouseEventAt (card, plain.routeTiles[row.route].getCentre()));
        const auto& l = card.getLayout();
        const juce::String tag = juce::String (row.route) + (row.standalone ? " standalone" : " in a host");
        EXPECT_EQ (card.getSelectedRoute(), row.route) << tag;
        EXPECT_EQ (card.getMainButtonText(), juce::String (row.main)) << tag;
        EXPECT_EQ (card.getInstruction(), juce::String (row.instruction)) << tag;
        // An empty rectangle stands for a button that is not there; only "MIDI out" gives it an
        // area.
        EXPECT_EQ (l.dawGuides.isEmpty(), row.route != 1) << tag;

        if (row.route == 1)
        {
            // One line of instruction at least, with its 10 px above it: the card and its buttons move by as much
            const float grown = l.card.getHeight() - plain.card.getHeight();
            EXPECT_GE (grown, 10.0f + 14.0f) << tag;
            // The button's distance to the card's lower edge is the same as before the click, so
            // it moved down by exactly the height gained; the next check pins that distance to 16
            // px.
            EXPECT_FLOAT_EQ (l.mainButton.getBottom() - l.card.getBottom(),
                             plain.mainButton.getBottom() - plain.card.getBottom());
            EXPECT_FLOAT_EQ (l.card.getBottom() - l.mainButton.getBottom(), 16.0f);
            EXPECT_EQ (card.hoverIdAt (l.dawGuides.getCentre()), 10);
        }
        else
        {
            EXPECT_FLOAT_EQ (l.card.getHeight(), plain.card.getHeight()) << tag;
        }

        // Choosing a route changes the card's height at most, never its width.
        EXPECT_FLOAT_EQ (l.card.getWidth(), 404.0f);
    }
}

// The buttons: "DONE" and "CHOOSE AN INSTRUMENT" close the card (the instrument browser after it), "GET THE MIDI FX
// VERSION" leaves it open, "DAW GUIDES" answers only while it shows, Esc closes and Shift+Esc does not
TEST_F (MappingFaces, TheSetUpCardsButtons)
{
    SoundSetupCard card;
    // Every callback writes into one list, so a check covers the order of the calls and also that
    // no other call came.
    juce::StringArray calls;
    card.onDone = [&calls] (bool done) { calls.add (done ? "done" : "dismiss"); };
    card.onChooseInstrument = [&calls] { calls.add ("choose"); };
    card.onMidiFx = [&calls] { calls.add ("midi fx"); };
    card.onDawGuides = [&calls] { calls.add ("guides"); };
    card.setMode = [&calls] (int mode) { calls.add ("mode " + juce::String (mode)); };
    card.setSize (900, 800);

    // The card acts on the press itself, so no mouse-up is needed.
    const auto click = [&card] (juce::Point<float> p) { card.mouseDown (testsupport::mouseEventAt (card, p)); };
    // Reads the layout anew each time, because the tiles may have moved with the card's height
    // since the last click.
    const auto route = [&] (int r) { click (card.getLayout().routeTiles[r].getCentre()); };

    // Route 0 is the starting route. "done" has to come before "choose", so the card is closed by
    // the time the browser opens.
    click (card.getLayout().mainButton.getCentre());
    EXPECT_EQ (calls, (juce::StringArray { "done", "choose" }));

    calls.clear();
    route (1);
    // The centre is saved while the button shows; under route 2 its rectangle is empty and would
    // give no useful point.
    const auto guides = card.getLayout().dawGuides.getCentre();
    click (guides);
    click (card.getLayout().mainButton.getCentre());
    EXPECT_EQ (calls, (juce::StringArray { "guides", "done" }));

    calls.clear();
    route (2);
    click (guides); // no longer a button
    click (card.getLayout().mainButton.getCentre());
    click (card.getLayout().bendTiles[1].getCentre());
    click (card.getLayout().closeBox.getCentre());
    click (card.getLayout().notNow.getCentre());
    // Five clicks after the choice of route leave four entries: the one on the old "DAW GUIDES"
    // place reports nothing. The close box and "NOT NOW" both arrive as onDone (false).
    EXPECT_EQ (calls, (juce::StringArray { "midi fx", "mode 1", "dismiss", "dismiss" }));

    calls.clear();
    // Returning false lets JUCE pass the key on to the parent component, so Shift+Esc stays free
    // for other uses.
    EXPECT_FALSE (card.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (card.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (card.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (calls, (juce::StringArray { "dismiss" }));
    // JUCE sends keys to the component with the focus, so Esc depends on the card being willing to
    // take it.
    EXPECT_TRUE (card.getWantsKeyboardFocus());
}

TEST_F (MappingFaces, TheSetUpCardPaintsEachRouteAndMode)
{
    struct Row
    {
        const char* name;
        int mode, route;
    };

    for (const auto& row : { Row { "mpe-hosted", 0, 0 }, Row { "wheel-midi-out", 1, 1 }, Row { "mpe-midi-fx", 0, 2 } })
    {
        SoundSetupCard card;
        card.isPitchWheel = [mode = row.mode] { return mode; };
        card.setSize (700, 720);
        // The route is chosen before the paint and the layout read after it, so the areas below
        // match what the picture shows.
        card.mouseDown (testsupport::mouseEventAt (card, card.getLayout().routeTiles[row.route].getCentre()));
        const auto image = testsupport::paintComponent (card);
        keep (image, juce::String ("sound-setup-card-") + row.name);
        const auto& l = card.getLayout();

        // The top 50 px of the card, over its full width.
        EXPECT_GT (colourCount (image, rect (l.card.withHeight (50.0f))), 8) << row.name << ": the title";

        for (const auto& tile : l.bendTiles)
            EXPECT_GT (colourCount (image, rect (tile)), 20) << row.name << ": a bend tile";

        for (const auto& tile : l.routeTiles)
            EXPECT_GT (colourCount (image, rect (tile)), 8) << row.name << ": a route tile";

        EXPECT_GT (colourCount (image, rect (l.advice)), 8) << row.name << ": the advice";
        EXPECT_GT (colourCount (image, rect (l.mainButton)), 8) << row.name << ": the main button";
        EXPECT_GT (colourCount (image, rect (l.notNow)), 4) << row.name << ": NOT NOW";

        if (row.route == 1)
        {
            EXPECT_GT (colourCount (image, rect (l.instruction)), 8) << row.name << ": the instruction";
            EXPECT_GT (colourCount (image, rect (l.dawGuides)), 8) << row.name << ": DAW GUIDES";
        }

        // The selected bend tile differs from the other one
        const auto selected = image.getClippedImage (rect (l.bendTiles[row.mode]));
        // With two tiles, 1 - mode is the other one: mode 0 compares tile 0 with tile 1, and mode
        // 1 the reverse.
        const auto other = image.getClippedImage (rect (l.bendTiles[1 - row.mode]));
        EXPECT_GT (testsupport::differingPixels (selected, other), 100) << row.name;

        // Outside the card: the dimmed window only
        EXPECT_EQ (colourCount (image, { 0, 0, (int) l.card.getX() - 2, 100 }), 1) << row.name;
    }
}

} // namespace mappingstripfacestest
