#include "ui/roll/panels/RollQuickStartCard.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/GlyphAudit.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/TestSupport.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/panels/RollShortcutCard.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/widgets/ColourChannels.h"

using namespace velmora::ui;

namespace rollquickstartcardtest
{

juce::MouseEvent quickStartMouseAt (juce::Component& c, juce::Point<float> p)
{
    const juce::Time now (1'700'000'000'000);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, p, now, 1, false);
}

class RollQuickStartCardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppSettings::resetInstanceForTests();
        getKeyBindingMap().resetToDefaults();
        themeBefore = getThemeManager().getCurrentThemeIndex();
        getThemeManager().setCurrentThemeIndex (0);
        RollQuickStartCard::setSelectedTab (0);
        launcherBefore = RollQuickStartCard::documentationLauncher();
        RollQuickStartCard::documentationLauncher() = [this] (const juce::URL& url)
        {
            launched.add (url.toString (false));
            return true;
        };
        roll.setSize (1046, 760);
    }

    void TearDown() override
    {
        RollQuickStartCard::documentationLauncher() = launcherBefore;
        getThemeManager().setCurrentThemeIndex (themeBefore);
        getKeyBindingMap().resetToDefaults();
        RollQuickStartCard::setSelectedTab (0);
        AppSettings::resetInstanceForTests();
    }

    RollQuickStartCard& card() { return roll.getPanels().getQuickStartCard(); }
    const RollQuickStartCard::Layout& layout() { return card().getLayout(); }

    /** Paints the whole roll, twice so that the fade-in has ended; the glyphs of the last paint. */
    std::unique_ptr<testsupport::GlyphRecorder> paint()
    {
        image = juce::Image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        auto recorder = std::make_unique<testsupport::GlyphRecorder> (image);
        {
            juce::Graphics g (*recorder);
            roll.paintEntireComponent (g, false);
        }
        juce::Thread::sleep (170);
        image = juce::Image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        recorder = std::make_unique<testsupport::GlyphRecorder> (image);
        juce::Graphics g (*recorder);
        roll.paintEntireComponent (g, false);
        return recorder;
    }

    void press (juce::Point<float> p)
    {
        testsupport::treeMouseDown (roll, quickStartMouseAt (roll, p));
        testsupport::treeMouseUp (roll, quickStartMouseAt (roll, p));
    }

    void pressArea (juce::Rectangle<float> area)
    {
        ASSERT_FALSE (area.isEmpty());
        press (area.getCentre());
    }

    /** Selects a new note and opens the Quantize window on it with Shift+Q. */
    void openQuantizeOnANewNote()
    {
        const int id = NoteEdits::addNoteAt (store, 60, 1.0, 1.0);
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getSelection().setNoteIds ({ id });
        roll.getSelection().setPrimaryId (id);
        EXPECT_TRUE (static_cast<juce::Component&> (roll).keyPressed (
            juce::KeyPress ('Q', juce::ModifierKeys::shiftModifier, 'Q')));
    }

    /** Opens the card with the help button, as the user does, and paints it. */
    void openWithHelpButton()
    {
        paint();
        const auto help = roll.getPointerRouter().getHeaderStripPresses().areas.help;
        ASSERT_FALSE (help.isEmpty()) << "the help button is drawn";
        pressArea (help);
        ASSERT_TRUE (card().isVisible());
        paint();
    }

    // The scale and theme presses save settings: into a folder of the test's own, never seen by the tests after it
    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
    NoteSequence store;
    PianoRollEditor roll { store };
    juce::Image image;
    int themeBefore = 0;
    std::function<bool (const juce::URL&)> launcherBefore;
    juce::StringArray launched;
};

//==============================================================================
TEST (RollQuickStartTips, EveryTabHoldsItsTipsWithTheUsersKeys)
{
    getKeyBindingMap().resetToDefaults();
    auto& keyMap = getKeyBindingMap();
    const int counts[RollQuickStartCard::tabCount] { 9, 8, 9, 9, 8, 9, 8 };

    for (int tab = 0; tab < RollQuickStartCard::tabCount; ++tab)
        EXPECT_EQ (RollQuickStartCard::buildTips (tab, keyMap, 0).size(), counts[tab])
            << RollQuickStartCard::tabNames()[(size_t) tab];

    EXPECT_EQ (RollQuickStartCard::buildTips (0, keyMap, 1)[2], "Right-click drag = erase");
    EXPECT_EQ (RollQuickStartCard::buildTips (0, keyMap, 0)[2], "Right-click = context menu");
    EXPECT_EQ (RollQuickStartCard::buildTips (1, keyMap, 0)[3],
               keyMap.getKeyText (KeyMap::quickJoin) + " = join notes/points");
    EXPECT_TRUE (RollQuickStartCard::buildTips (2, keyMap, 0)[0].endsWith ("+drag = box select"));

    // A changed binding shows at once; an unbound command leaves the text alone
    keyMap.assignKey (KeyMap::quickJoin, 'Q', 0);
    EXPECT_EQ (RollQuickStartCard::buildTips (1, keyMap, 0)[3], "Q = join notes/points");
    keyMap.unbind (KeyMap::quickJoin);
    EXPECT_EQ (RollQuickStartCard::buildTips (1, keyMap, 0)[3], " = join notes/points");
    keyMap.resetToDefaults();
}

TEST (RollQuickStartLayout, TheCardHangsFromTheHelpButtonAndDropsTheLinkWithoutRoom)
{
    const juce::Rectangle<float> help (1000.0f, 600.0f, 24.0f, 24.0f);
    const struct
    {
        float rollWidth;
        int tips;
        bool compat;
        float width, height;
        bool link;
    } rows[] = {
        { 1400.0f, 9, false, 560.0f, 129.0f + 5 * 30.0f, true }, // five rows of tips
        { 1400.0f, 8, true, 560.0f, 129.0f + 4 * 30.0f + 30.0f, true }, // the compatibility row adds 30
        { 580.0f, 8, false, 540.0f, 129.0f + 4 * 30.0f, false }, // 40 narrower than the roll, the link has 60
        { 590.0f, 8, false, 550.0f, 129.0f + 4 * 30.0f, false }, // 70 for the link: not drawn
        { 600.0f, 8, false, 560.0f, 129.0f + 4 * 30.0f, true }, // 80 for the link
    };

    for (const auto& r : rows)
    {
        const auto l = RollQuickStartCard::computeLayout (help, r.rollWidth, r.tips, r.compat);
        EXPECT_FLOAT_EQ (l.card.getWidth(), r.width) << r.rollWidth;
        EXPECT_FLOAT_EQ (l.card.getHeight(), r.height) << r.rollWidth;
        EXPECT_FLOAT_EQ (l.card.getRight(), help.getRight());
        EXPECT_FLOAT_EQ (l.card.getBottom(), help.getBottom());
        EXPECT_EQ (! l.lagLink.isEmpty(), r.link) << r.rollWidth;
        EXPECT_EQ (! l.rendererRow.isEmpty(), r.compat) << r.rollWidth;

        // Header buttons right to left: ALL SHORTCUTS 8 left of the close glyph, then 6 apart
        EXPECT_FLOAT_EQ (l.headerButtons[1].getRight(), l.close.getX() - 8.0f);
        EXPECT_FLOAT_EQ (l.headerButtons[0].getRight(), l.headerButtons[1].getX() - 6.0f);
        EXPECT_FLOAT_EQ (l.headerButtons[2].getRight(), l.headerButtons[0].getX() - 6.0f);
        EXPECT_FLOAT_EQ (l.tabs[0].getCentreX() + l.tabs[6].getCentreX(), 2.0f * l.card.getCentreX());
        EXPECT_FLOAT_EQ (l.scaleButtons[5].getRight() + 10.0f, l.themeSwitch[0].getX());
    }
}

//==============================================================================
TEST_F (RollQuickStartCardTest, TheHelpButtonOpensTheCardWithItsTabsTipsAndTheLitScale)
{
    EXPECT_FALSE (card().isVisible()) << "hidden at construction";
    getAppSettings().scale().setUiScalePercent (125);
    RollQuickStartCard::setSelectedTab (1);
    openWithHelpButton();
    const auto glyphs = paint();

    for (const char* text : { "Quick Start", "Help", "ALL SHORTCUTS", "ASK THE DOCS", "Show on Startup", "Dark",
                              "Light", "75%", "125%", "200%", "Laggy or glitchy?" })
        EXPECT_TRUE (glyphs->wrote (text)) << text;

    for (const auto* name : RollQuickStartCard::tabNames())
        EXPECT_TRUE (glyphs->wrote (name)) << name;

    // "Curves" shows its eight tips in four rows
    const auto tips = RollQuickStartCard::buildTips (1, getKeyBindingMap(), 0);
    ASSERT_EQ (tips.size(), 8);

    for (const auto& tip : tips)
        EXPECT_TRUE (glyphs->wrote (tip.trim())) << tip;

    EXPECT_FLOAT_EQ (layout().card.getHeight(), 129.0f + 4.0f * 30.0f);

    // "125%" is lit in the play colour, its neighbours are not
    const auto play = juce::Colour (getThemeManager().getPlayColour());
    const auto pixelNearCorner = [this] (juce::Rectangle<float> r)
    { return image.getPixelAt ((int) r.getX() + 8, (int) r.getY() + 3); };
    EXPECT_EQ (pixelNearCorner (layout().scaleButtons[2]).getARGB(), play.getARGB());
    EXPECT_NE (pixelNearCorner (layout().scaleButtons[3]).getARGB(), play.getARGB());
    EXPECT_NE (pixelNearCorner (layout().scaleButtons[1]).getARGB(), play.getARGB());

    // So is the selected tab
    EXPECT_EQ (pixelNearCorner (layout().tabs[1]).getARGB(), play.getARGB());
    EXPECT_NE (pixelNearCorner (layout().tabs[3]).getARGB(), play.getARGB());

    // At a scale that is none of the presets no button is lit
    getAppSettings().scale().setUiScalePercent (110);
    paint();

    for (const auto& button : layout().scaleButtons)
        EXPECT_NE (pixelNearCorner (button).getARGB(), play.getARGB());
}

TEST_F (RollQuickStartCardTest, PressesOnTheCardActInTheirOrderAndAPressBesideItLeavesItOpen)
{
    openWithHelpButton();
    auto& settings = getAppSettings();

    // Tabs, process-wide
    pressArea (layout().tabs[4]);
    EXPECT_EQ (RollQuickStartCard::getSelectedTab(), 4);
    paint();
    EXPECT_FLOAT_EQ (layout().card.getHeight(), 129.0f + 4.0f * 30.0f) << "Sound has eight tips";

    // Show on Startup flips and saves
    const bool startup = settings.getBool ("showQuickStartOnOpen");
    pressArea (layout().showOnStartup);
    EXPECT_NE (settings.getBool ("showQuickStartOnOpen"), startup);

    // Dark / Light toggles whatever segment is pressed: Midnight -> Verdant -> Midnight
    ASSERT_FALSE (getThemeManager().isLightTheme());
    pressArea (layout().themeSwitch[0]);
    EXPECT_EQ (getThemeManager().getCurrentThemeIndex(), 1);
    paint();
    pressArea (layout().themeSwitch[0]);
    EXPECT_EQ (getThemeManager().getCurrentThemeIndex(), 0);
    paint();

    // The renderer row only takes presses while open. A press flips the setting and tells the window, which moves
    // to the software engine where it has a second one (this window has the software one only, and keeps it)
    EXPECT_TRUE (layout().rendererRow.isEmpty());
    pressArea (layout().lagLink);
    EXPECT_TRUE (card().isCompatibilityRowOpen());
    std::vector<bool> switched;
    const auto switchEngine = card().rendererChanged;
    card().rendererChanged = [&switched, switchEngine] (bool software)
    {
        switched.push_back (software);
        switchEngine (software);
    };
    const auto glyphs = paint();
    EXPECT_TRUE (glyphs->wrote ("Compatibility renderer - slower, fixes rare display glitches"));
    pressArea (layout().rendererRow);
    EXPECT_TRUE (settings.getBool ("useSoftwareRenderer"));
    pressArea (layout().rendererRow);
    EXPECT_FALSE (settings.getBool ("useSoftwareRenderer"));
    EXPECT_EQ (switched, (std::vector<bool> { true, false }));
    card().rendererChanged = switchEngine;

    // ASK THE DOCS opens the address in the browser and keeps the card; only web addresses open
    pressArea (layout().headerButtons[0]);
    ASSERT_EQ (launched.size(), 1);
    EXPECT_EQ (launched[0], settings.getString ("docsUrl"));
    EXPECT_TRUE (card().isVisible());
    settings.setString ("docsUrl", "file:///etc/passwd");
    pressArea (layout().headerButtons[0]);
    ASSERT_EQ (launched.size(), 2);
    EXPECT_TRUE (launched[1].startsWith ("https://")) << launched[1];

    // A press beside the card leaves it open
    press ({ layout().card.getX() - 30.0f, layout().card.getY() + 20.0f });
    EXPECT_TRUE (card().isVisible());

    // A scale button sets the UI scale (no window: only the setting)
    paint();
    pressArea (layout().scaleButtons[3]);
    EXPECT_EQ (settings.scale().getUiScalePercent(), 150);
    EXPECT_TRUE (card().isVisible());

    // ALL SHORTCUTS closes the card first and opens the reference from its top with no search
    auto& keys = roll.getCommands().getKeys();
    keys.helpFilter = "zoom";
    keys.helpScroll = 120.0f;
    paint();
    pressArea (layout().headerButtons[1]);
    EXPECT_FALSE (card().isVisible());
    EXPECT_TRUE (keys.helpOverlayOpen);
    EXPECT_TRUE (keys.helpFilter.isEmpty());
    EXPECT_EQ (keys.helpScroll, 0.0f);
    keys.helpOverlayOpen = false;

    // The close glyph hides it; the tab survives
    openWithHelpButton();
    EXPECT_EQ (RollQuickStartCard::getSelectedTab(), 4);
    pressArea (layout().close);
    EXPECT_FALSE (card().isVisible());

    // The help button under the card's corner closes it again
    openWithHelpButton();
    const auto help = roll.getPointerRouter().getHeaderStripPresses().areas.help;
    EXPECT_TRUE (layout().card.intersects (help));
    pressArea (help);
    EXPECT_FALSE (card().isVisible());
}

TEST_F (RollQuickStartCardTest, ANarrowRollGetsACardFortyPixelsNarrowerWithoutTheLink)
{
    roll.setSize (560, 700);
    openWithHelpButton();
    EXPECT_FLOAT_EQ (layout().card.getWidth(), 520.0f);
    EXPECT_TRUE (layout().lagLink.isEmpty());

    // Where the link would be, a press does nothing more than end on the card
    const juce::Point<float> where (layout().card.getX() + 150.0f, layout().scaleButtons[0].getCentreY());
    press (where);
    EXPECT_FALSE (card().isCompatibilityRowOpen());
    EXPECT_TRUE (card().isVisible());
}

TEST_F (RollQuickStartCardTest, UnderTheDesignModalTheCardIsNeitherDrawnNorPressed)
{
    openWithHelpButton();
    const auto where = layout().tabs[3].getCentre();
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    paint();
    EXPECT_TRUE (layout().card.isEmpty());
    EXPECT_FALSE (card().coversPoint (where));
    EXPECT_TRUE (roll.getPointerRouter().getHeaderStripPresses().areas.help.isEmpty());

    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (false);
    paint();
    EXPECT_TRUE (card().coversPoint (where)) << "the card is still open once the modal closes";
}

TEST_F (RollQuickStartCardTest, AToolWindowOpenedByItsKeyHidesTheCardAndOneAlreadyOpenLeavesItShown)
{
    openWithHelpButton();
    roll.getPanels().getQuickStartCard().hideUnderOpenedPanels();
    ASSERT_TRUE (card().isVisible()) << "nothing opened: the card stays";

    // Shift+G opens the Groove window over the roll; the next tick hides the card under it
    const juce::KeyPress shiftG ('G', juce::ModifierKeys::shiftModifier, 'G');
    EXPECT_TRUE (static_cast<juce::Component&> (roll).keyPressed (shiftG));
    auto* groove = (juce::Component*) roll.getToolWindows().grooveDialog.get();
    ASSERT_NE (groove, nullptr);
    ASSERT_TRUE (groove->isVisible());
    EXPECT_EQ (groove->getParentComponent(), &roll);
    roll.getPanels().getQuickStartCard().hideUnderOpenedPanels();
    EXPECT_FALSE (card().isVisible());
    paint();
    EXPECT_TRUE (layout().card.isEmpty()) << "hidden, not only out of sight";

    // Shown again beside the open window, the card stays: only a window that opens over it hides it
    card().show();
    roll.getPanels().getQuickStartCard().hideUnderOpenedPanels();
    EXPECT_TRUE (card().isVisible());

    // A second tool window opened while the first stays open hides it again
    openQuantizeOnANewNote();
    ASSERT_NE (roll.getToolWindows().quantizeDialog, nullptr);
    roll.getPanels().getQuickStartCard().hideUnderOpenedPanels();
    EXPECT_FALSE (card().isVisible());
}

// A window that opened after the editor's last tick but before the card was shown was there first: the card opened
// beside it (by Help... or by the header's button) stays at the next tick, and a window opened after it still hides it
struct RollQuickStartCardCoverings
    : RollQuickStartCardTest
    , ::testing::WithParamInterface<bool>
{
};

TEST_P (RollQuickStartCardCoverings, AWindowOpenedJustBeforeTheCardLeavesItShown)
{
    roll.getPanels().getQuickStartCard().hideUnderOpenedPanels();
    ASSERT_FALSE (card().isVisible());

    EXPECT_TRUE (
        static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress ('G', juce::ModifierKeys::shiftModifier, 'G')));
    auto* groove = (juce::Component*) roll.getToolWindows().grooveDialog.get();
    ASSERT_NE (groove, nullptr);
    ASSERT_TRUE (groove->isVisible());

    if (GetParam())
        openWithHelpButton();
    else
        card().show();

    roll.getPanels().getQuickStartCard().hideUnderOpenedPanels();
    EXPECT_TRUE (card().isVisible()) << "the window was open before the card";

    openQuantizeOnANewNote();
    roll.getPanels().getQuickStartCard().hideUnderOpenedPanels();
    EXPECT_FALSE (card().isVisible()) << "a window opened over the card";
}

INSTANTIATE_TEST_SUITE_P (HelpOrButton, RollQuickStartCardCoverings, ::testing::Bool(),
                          [] (const ::testing::TestParamInfo<bool>& info)
                          { return info.param ? "ByTheHeadersButton" : "ByHelp"; });

TEST_F (RollQuickStartCardTest, ModalPanelsOpeningOverTheCardHideIt)
{
    struct Case
    {
        const char* name;
        std::function<void (PianoRollEditor&)> open, close;
    };

    const Case cases[] = {
        { "User Preferences", [] (PianoRollEditor& r) { r.getPanels().getPreferences().open(); },
          [] (PianoRollEditor& r) { r.getPanels().getPreferences().close(); } },
        { "the shortcut reference",
          [] (PianoRollEditor& r) { r.getCommands().getKeys().getShortcutCard().open (false); },
          [] (PianoRollEditor& r) { r.getCommands().getKeys().getShortcutCard().close(); } },
        { "the shortcut editor", [] (PianoRollEditor& r) { r.getCommands().getKeys().getShortcutCard().open (true); },
          [] (PianoRollEditor& r) { r.getCommands().getKeys().getShortcutCard().close(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        openWithHelpButton();
        roll.getPanels().getQuickStartCard().hideUnderOpenedPanels();
        ASSERT_TRUE (card().isVisible());

        c.open (roll);
        roll.getPanels().getQuickStartCard().hideUnderOpenedPanels();
        EXPECT_FALSE (card().isVisible());

        // Closing the panel does not bring the card back
        c.close (roll);
        roll.getPanels().getQuickStartCard().hideUnderOpenedPanels();
        EXPECT_FALSE (card().isVisible());
        paint();
        EXPECT_TRUE (layout().card.isEmpty());
    }
}

TEST_F (RollQuickStartCardTest, TheCurrentScaleAgainOnlyRepaintsAndWritesNothing)
{
    auto& settings = getAppSettings();
    settings.scale().setUiScalePercent (100);
    settings.setBool ("uiScaleChosen", false);
    roll.setUiScalePercent (100);
    EXPECT_FALSE (settings.getBool ("uiScaleChosen"));

    roll.setUiScalePercent (400);
    EXPECT_EQ (settings.scale().getUiScalePercent(), 200) << "clamped";
    EXPECT_TRUE (settings.getBool ("uiScaleChosen"));
}

// The card's "Light" switch turns a light theme on, and the card follows it: its title and tips, dark on a light
// theme, read on its background at a contrast of 4.5 or more, on the dark theme as on the light one (the grey
// pixels count: the tips' coloured dots and the title's coloured "//" are left out)
TEST_F (RollQuickStartCardTest, TitleAndTipsReadOnTheCardInTheDarkAndTheLightTheme)
{
    openWithHelpButton();

    for (const int theme : { 0, 1 })
    {
        if (theme == 1)
        {
            pressArea (layout().themeSwitch[1]);
            ASSERT_TRUE (getThemeManager().isLightTheme()) << "the Light switch";
            paint();
        }

        const auto& card = layout().card;
        const auto background = image.getPixelAt ((int) card.getX() + 6, (int) card.getY() + 40);

        for (const auto& [what, area] : { std::pair<const char*, juce::Rectangle<float>> {
                                              "title",
                                              { card.getX() + 16.0f, card.getY() + 8.0f, 120.0f, 26.0f } },
                                          { "tips", layout().tipsArea } })
        {
            float best = 1.0f;
            const auto box = area.getSmallestIntegerContainer().getIntersection (image.getBounds());

            for (int y = box.getY(); y < box.getBottom(); ++y)
                for (int x = box.getX(); x < box.getRight(); ++x)
                    if (const auto pixel = image.getPixelAt (x, y); pixel.getSaturation() < 0.25f) // not the dots
                        best = std::max (best, contrastRatio (pixel, background));

            EXPECT_GE (best, 4.5f) << what << (theme == 1 ? " on the light theme" : " on the dark theme");
        }
    }
}

} // namespace rollquickstartcardtest
