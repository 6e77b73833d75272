// The Design modal's colour slots and the eyedropper: what each of the 14 slots loads and edits, the tab switch,
// and the eyedropper overlay over the roll's window (one overlay however often it is turned on, its card painted,
// a pick that recolours the edited slot and the playhead, and Esc, a right click or a tab switch that change
// nothing).

#include "support/PianoRollTestSupport.h"
#include "support/TestSupport.h"
#include "support/ThemeTestSupport.h"

#include "ui/roll/design/EyedropperOverlay.h"
#include "ui/roll/design/RollDesignColours.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/paint/RollPlayheadPicture.h"

using namespace velmora::ui;

namespace
{
// Position and press position are both p, in c's own coordinates, with one click and no drag. The
// handlers can then be called directly, with no real pointer moving.
juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods)
{
    // A fixed time serves as both the event time and the press time, so the event looks like an
    // instant click and does not depend on the clock.
    const juce::Time now (1'700'000'000'000);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, p, now, 1, false);
}

/** A theme with every colour the slots read set to a colour of its own, and no lane, ruler or nav colours. */
Theme slotTheme()
{
    // Starts from a copy of a built-in theme, so that fields not set below keep usable values and
    // the built-in itself is not changed.
    Theme t = getBuiltInThemes()[0];
    t.name = "Slots";
    t.bg = 0xff102030;
    t.header = 0xff203040;
    t.accent = 0xff304050;
    t.accent2 = 0xff405060;
    t.note = 0xff506070;
    // With the gradient off, the Notes slot edits one colour, kind 4. The gradient test turns this
    // flag on again for its own copy.
    t.noteGradient = false;
    t.grid = 0xff607080;
    t.playhead = 0xff708090;
    t.play = 0xff8090a0;
    // In these fields 0 means "not set", which makes the slots show their fallbacks: the Toolbar
    // slot then loads bg, 0xff102030.
    t.laneBg = 0;
    t.rulerBg = 0;
    t.toolbarBg = 0;
    t.navBar = 0;
    t.rollBottom = 0;
    t.rollStops.clear();
    return t;
}
} // namespace

// Needs no roll or window: the tests drive a RollDesignColours directly and pass the theme to each
// call that reads one.
class RollDesignColoursTest : public themetest::IsolatedSettings
{
};

TEST_F (RollDesignColoursTest, EachSlotLoadsItsColourAndEditsItsKind)
{
    const auto theme = slotTheme();

    // One row per slot. The kind is the number expected in designColourId and follows its own
    // numbering, not the slot's: slot 1 edits kind 5, while slot 10 edits kind 1.
    struct Case
    {
        int slot;
        const char* label;
        int kind;
        juce::uint32 colour;
    };

    // Rows with a literal pin the exact colour. Rows that call the theme follow whatever the theme
    // derives, so they check that the slot uses that derivation, not what its value is.
    const Case cases[] = {
        { 0, "Roll", 0, 0xff102030 },
        { 1, "Grid", 5, 0xff607080 },
        { 2, "Lanes", 11, theme.getShadedBackground() }, // no lane colour: the shaded background
        { 3, "Notes", 4, 0xff506070 },
        { 4, "Accent", 2, 0xff304050 },
        { 5, "Acc 2", 3, 0xff405060 },
        { 6, "On", 7, 0xff8090a0 },
        { 7, "Playhead", 6, 0xff708090 },
        { 8, "Top Bar", 14, theme.getTopBarColour() },
        { 9, "Toolbar", 13, 0xff102030 }, // no toolbar colour: the background
        { 10, "Ruler", 1, 0xff203040 },
        { 11, "Ruler Alt", 12, 0xff203040 }, // no alternate ruler colour: the ruler's
        { 12, "Button", 8, theme.getButtonOrDefaultColour() },
        { 13, "Nav", 10, 0xff080d18 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // A new object for each row, so that no stop, slot or colour left by the row before can
        // make this one pass.
        RollDesignColours colours;
        colours.selectSlot (c.slot, theme);
        EXPECT_EQ (RollDesignColours::slotLabel (c.slot), c.label);
        EXPECT_EQ (colours.designSlot, c.slot);
        EXPECT_EQ (colours.designColourId, c.kind);

        const juce::Colour expected (c.colour);
        // Brightness is the largest channel over 255, and saturation is the spread of the channels
        // over the largest. For Roll, 0xff102030, the channels are 16, 32 and 48: brightness 48 /
        // 255 = 0.188 and saturation 32 / 48 = 0.667.
        const int most = std::max ({ expected.getRed(), expected.getGreen(), expected.getBlue() });
        const int least = std::min ({ expected.getRed(), expected.getGreen(), expected.getBlue() });
        EXPECT_FLOAT_EQ (colours.designBrightness, (float) most / 255.0f);
        // Black has a largest channel of 0, so its saturation is taken as 0 instead of dividing by
        // zero.
        EXPECT_FLOAT_EQ (colours.designSaturation, most == 0 ? 0.0f : (float) (most - least) / (float) most);
        // The slider colour is rebuilt from hue, saturation and brightness held as floats, and
        // rounding back to 8 bits may move a channel by one.
        EXPECT_LE (std::abs (colours.getSliderColour().getRed() - expected.getRed()), 1);
        EXPECT_LE (std::abs (colours.getSliderColour().getBlue() - expected.getBlue()), 1);
    }

    // Out of range: limited to the nearest end
    RollDesignColours colours;
    colours.selectSlot (-4, theme);
    EXPECT_EQ (colours.designSlot, 0);
    colours.selectSlot (40, theme);
    EXPECT_EQ (colours.designSlot, 13);
    // The static lookups do not limit the slot as selectSlot does: past either end they answer
    // with an empty label or kind -1.
    EXPECT_EQ (RollDesignColours::slotLabel (14), "");
    EXPECT_EQ (RollDesignColours::slotKind (-1), -1);
}

// One RollDesignColours runs through the whole test, because selectSlot reads the stop index that
// was there before the call.
TEST_F (RollDesignColoursTest, AGradientSlotEditsAStopOnlyWithTwoOrMoreStops)
{
    auto theme = slotTheme();
    RollDesignColours colours;

    // One note colour: the slot edits the note kind
    colours.selectSlot (RollDesignColours::notesSlot, theme);
    EXPECT_EQ (colours.designColourId, 4);

    // Three stops: stop 0 unless a valid stop was chosen; a stop past the end becomes the last
    theme.noteGradient = true;
    // Pure red, green and blue have hues 0, 1/3 and 2/3 at full saturation, so the loaded hue
    // tells which stop was read.
    theme.noteStops = { { 0.0f, 0xffff0000 }, { 0.5f, 0xff00ff00 }, { 1.0f, 0xff0000ff } };
    ASSERT_EQ (RollDesignColours::slotStops (theme, RollDesignColours::notesSlot).size(), 3u);

    // -1 stands for no stop chosen. The slot then falls back to stop 0, the red one, with hue 0.
    colours.designStopIndex = -1;
    colours.selectSlot (RollDesignColours::notesSlot, theme);
    EXPECT_EQ (colours.designColourId, RollDesignColours::editTargetStop);
    EXPECT_EQ (colours.designStopIndex, 0);
    EXPECT_FLOAT_EQ (colours.designHue, 0.0f);
    EXPECT_FLOAT_EQ (colours.designSaturation, 1.0f);

    // Index 1 is valid for three stops, so it is kept and the green stop loads: 120 of 360
    // degrees, or 1/3.
    colours.designStopIndex = 1;
    colours.selectSlot (RollDesignColours::notesSlot, theme);
    EXPECT_EQ (colours.designStopIndex, 1);
    EXPECT_NEAR (colours.designHue, 1.0f / 3.0f, 1.0e-4f);

    // Index 9 is past the end of three stops and is limited to 3 - 1 = 2.
    colours.designStopIndex = 9;
    colours.selectSlot (RollDesignColours::notesSlot, theme);
    EXPECT_EQ (colours.designStopIndex, 2);

    // Black and grey: hue and saturation 0
    colours.setFromColour (juce::Colours::black);
    // Black has no largest channel to divide by and grey has no spread between its channels, so
    // neither gives a hue. Both must come out as exact zeros and not as the result of a division
    // by zero.
    EXPECT_EQ (colours.designHue, 0.0f);
    EXPECT_EQ (colours.designSaturation, 0.0f);
    EXPECT_EQ (colours.designBrightness, 0.0f);
    colours.setFromColour (juce::Colour (0xff808080));
    EXPECT_EQ (colours.designHue, 0.0f);
    EXPECT_EQ (colours.designSaturation, 0.0f);
}

TEST_F (RollDesignColoursTest, ATabSwitchScrollsUpAndEndsTheEditAndAReloadStartsNone)
{
    const auto theme = slotTheme();
    RollDesignColours colours;
    // Slot 7 starts an edit of kind 6, and the scroll is moved off 0, so that the switch below has
    // both an edit to end and a scroll to reset.
    colours.selectSlot (7, theme);
    colours.scroll = 40.0f;

    EXPECT_FALSE (colours.switchTab (0)) << "the same tab changes nothing";
    EXPECT_EQ (colours.designColourId, 6);

    // Tab 9 is limited to 3, the last tab. This counts as a change from tab 0, so the scroll
    // returns to the top and the edit ends with -1.
    EXPECT_TRUE (colours.switchTab (9));
    EXPECT_EQ (colours.tab, 3);
    EXPECT_EQ (colours.scroll, 0.0f);
    EXPECT_EQ (colours.designColourId, -1);

    // Reloading the colours from the theme must not bring back the edit that the switch has just
    // ended.
    colours.reload (theme);
    EXPECT_EQ (colours.designColourId, -1) << "a reload starts no edit";
}

//==============================================================================
class RollEyedropperTest : public themetest::IsolatedSettings
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, and the theme is in place before the roll is built, so the
        // roll starts out with the slot colours.
        themetest::IsolatedSettings::SetUp();
        themetest::useTheme (slotTheme());
        roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1000, 700);
        roll->setRollHost (&host);
        window.setSize (1000, 700);
        // The roll is a child of a plain component standing in for its window. The eyedropper adds
        // its overlay to that parent, not to the roll.
        window.addAndMakeVisible (*roll);
    }

    void TearDown() override
    {
        // The roll goes before the base class tears down, while the store, the host and the window
        // it refers to are still alive.
        roll.reset();
        themetest::IsolatedSettings::TearDown();
    }

    DesignModalState& state() { return roll->getPanels().getDesignModal().getState(); }

    /** Turns the eyedropper on with a reader that sees one colour everywhere. */
    EyedropperOverlay& startWith (juce::Colour seen)
    {
        roll->getPanels().getDesignModalSwitch().showEyedropper (true);
        auto* overlay = roll->getPanels().getDesignModalSwitch().getEyedropperOverlay();
        // An EXPECT, because a fatal gtest assertion can only be used in a function that returns
        // void, and this one returns a reference.
        EXPECT_NE (overlay, nullptr);
        // Replaces the overlay's reader, so the result does not depend on what is on the screen.
        // The colour is captured by value because the reader is called after startWith has
        // returned. Returning true says that a colour was read.
        overlay->sampleColour = [seen] (juce::Point<int>, juce::Colour& c)
        {
            c = seen;
            return true;
        };
        return *overlay;
    }

    // Members are destroyed in reverse order, so the roll, declared last, cannot outlive the store
    // and host it uses.
    NoteSequence store;
    StubRollHost host;
    juce::Component window;
    std::unique_ptr<PianoRollEditor> roll;
};

TEST_F (RollEyedropperTest, OneOverlayCoversTheWindowAndItsCardShowsTheColourUnderThePointer)
{
    roll->getPanels().getDesignModalSwitch().showEyedropper (true);
    auto* overlay = roll->getPanels().getDesignModalSwitch().getEyedropperOverlay();
    ASSERT_NE (overlay, nullptr);
    roll->getPanels().getDesignModalSwitch().showEyedropper (true);
    EXPECT_EQ (roll->getPanels().getDesignModalSwitch().getEyedropperOverlay(), overlay)
        << "turning it on twice leaves one overlay";
    EXPECT_TRUE (roll->getPanels().getDesignModalSwitch().isEyedropperActive());
    EXPECT_EQ (overlay->getParentComponent(), &window);
    EXPECT_EQ (overlay->getBounds(), window.getLocalBounds());
    // In JUCE the last child is the front one, so the overlay lies over the roll and gets the
    // mouse before it.
    EXPECT_EQ (window.getIndexOfChildComponent (overlay), window.getNumChildComponents() - 1);

    overlay->sampleColour = [] (juce::Point<int>, juce::Colour& c)
    {
        c = juce::Colour (0xff12ab34);
        return true;
    };
    overlay->mouseMove (eventAt (*overlay, { 100.0f, 120.0f }, {}));
    ASSERT_TRUE (overlay->hasSampledColour());
    // The card's corner lies 15 pixels right of and below the pointer: (100, 120) gives (115,
    // 135). The swatch is set 3 pixels into the card, at (118, 138).
    EXPECT_EQ (overlay->getCardBounds(), juce::Rectangle<int> (115, 135, 118, 28));
    EXPECT_EQ (overlay->getSwatchBounds(), juce::Rectangle<int> (118, 138, 22, 22));
    EXPECT_EQ (EyedropperOverlay::hexText (overlay->getSampledColour()), "#12AB34");

    // The image starts fully transparent, so the alpha of a pixel tells whether the overlay
    // painted there.
    juce::Image image (juce::Image::ARGB, 1000, 700, true);
    {
        juce::Graphics g (image);
        overlay->paintEntireComponent (g, false);
    }
    // The middle of the swatch: 118 + 11 = 129 and 138 + 11 = 149. The next point, (200, 137), is
    // on the card but right of the swatch, which ends at x = 140.
    EXPECT_EQ (image.getPixelAt (129, 149), juce::Colour (0xff12ab34)) << "the swatch";
    EXPECT_GT (image.getPixelAt (200, 137).getAlpha(), 200) << "the card";
    EXPECT_EQ (image.getPixelAt (50, 50).getAlpha(), 0) << "the overlay is clear elsewhere";

    // Leaving the window hides the card
    overlay->mouseExit (eventAt (*overlay, { -5.0f, -5.0f }, {}));
    EXPECT_FALSE (overlay->hasSampledColour());

    roll->getPanels().getDesignModalSwitch().showEyedropper (false);
    EXPECT_FALSE (roll->getPanels().getDesignModalSwitch().isEyedropperActive());
    EXPECT_EQ (roll->getPanels().getDesignModalSwitch().getEyedropperOverlay(), nullptr);
    // The pointer is only compared with the window's children here, not followed, so this holds
    // whether or not the overlay has been deleted.
    EXPECT_EQ (window.getIndexOfChildComponent (overlay), -1) << "removed at once, deleted on a later message";
}

TEST_F (RollEyedropperTest, APickRecoloursTheEditedSlotAndThePlayheadInTheCustomTheme)
{
    auto& themes = getThemeManager();
    // Starts on a built-in theme, so the pick itself has to bring about the change to the custom
    // one.
    themes.setCurrentThemeIndex (0);
    ASSERT_FALSE (themes.isCustomThemeCurrent());
    const auto builtInPlayhead = themes.getTheme (0).playhead;
    roll->getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    roll->getPanels().getDesignModal().selectDesignColourSlot (7); // "Playhead"
    ASSERT_EQ (state().designColourId, 6);

    auto& overlay = startWith (juce::Colour (0xff22cc66));
    // A pick is a full left click. The press leaves the overlay in place, and the release takes
    // the colour and closes it.
    overlay.mouseDown (eventAt (overlay, { 300.0f, 300.0f }, juce::ModifierKeys::leftButtonModifier));
    overlay.mouseUp (eventAt (overlay, { 300.0f, 300.0f }, juce::ModifierKeys::leftButtonModifier));

    EXPECT_TRUE (themes.isCustomThemeCurrent());
    EXPECT_EQ (themes.getCurrentTheme().playhead, 0xff22cc66u);
    // Read from the painter's look with no paint in between, so the pick itself must have passed
    // the new colour on.
    EXPECT_EQ (roll->getPainters().getPlayheadPicture().getLook().colour, 0xff22cc66u)
        << "the playhead follows at once";
    // Brightness is the largest channel, here green: 0xcc is 204, and 204 / 255 = 0.8.
    EXPECT_NEAR (state().designBrightness, 0xcc / 255.0f, 1.0e-5f);
    EXPECT_EQ (themes.getTheme (0).playhead, builtInPlayhead) << "the built-in themes stay";
    EXPECT_FALSE (roll->getPanels().getDesignModalSwitch().isEyedropperActive()) << "a pick ends the eyedropper";
}

TEST_F (RollEyedropperTest, EscARightClickOrATabSwitchCloseItAndChangeNothing)
{
    roll->getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    // The Grid slot is being edited and the reader sees red, so a close that picked by mistake
    // would change the grid colour compared at the end.
    roll->getPanels().getDesignModal().selectDesignColourSlot (1);
    const auto before = getThemeManager().getCurrentTheme().grid;

    auto& first = startWith (juce::Colours::red);
    EXPECT_TRUE (first.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (roll->getPanels().getDesignModalSwitch().isEyedropperActive());

    // A close removes the overlay, so each way of closing gets a new one; the earlier reference
    // must not be used again.
    auto& second = startWith (juce::Colours::red);
    EXPECT_FALSE (second.keyPressed (juce::KeyPress ('a'))) << "other keys pass on";
    // The right press closes the eyedropper by itself, without waiting for a release.
    second.mouseDown (eventAt (second, { 10.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (roll->getPanels().getDesignModalSwitch().isEyedropperActive());

    startWith (juce::Colours::red);
    roll->getPanels().getDesignModal().setDesignTab (2);
    EXPECT_FALSE (roll->getPanels().getDesignModalSwitch().isEyedropperActive());
    EXPECT_EQ (state().designColourId, -1);

    EXPECT_EQ (getThemeManager().getCurrentTheme().grid, before);
}

TEST_F (RollEyedropperTest, APickWithNoColourEditedOnlyClosesIt)
{
    roll->getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    ASSERT_EQ (state().designColourId, -1);
    // A copy, not a reference, so that it still holds the old colours when the current theme is
    // read again after the pick.
    const auto before = getThemeManager().getCurrentTheme();

    auto& overlay = startWith (juce::Colours::orange);
    overlay.mouseUp (eventAt (overlay, { 20.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier));

    EXPECT_FALSE (roll->getPanels().getDesignModalSwitch().isEyedropperActive());
    EXPECT_EQ (getThemeManager().getCurrentTheme().bg, before.bg);
    EXPECT_EQ (getThemeManager().getCurrentTheme().grid, before.grid);
}

TEST_F (RollEyedropperTest, TheModalsButtonTurnsItOnAndOff)
{
    roll->getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    roll->getPanels().getDesignModal().selectDesignColourSlot (4);

    // The modal's clickable rectangles are laid out while it paints, so a test has to paint before
    // it can press on one.
    const auto paint = [this]
    {
        juce::Image image (juce::Image::ARGB, 1000, 700, true);
        juce::Graphics g (image);
        roll->paintEntireComponent (g, false);
    };
    const auto click = [this] (juce::Point<float> p)
    {
        // The calls go through the Component base, where the mouse handlers are public.
        auto& c = static_cast<juce::Component&> (*roll);
        c.mouseDown (eventAt (*roll, p, juce::ModifierKeys::leftButtonModifier));
        c.mouseUp (eventAt (*roll, p, juce::ModifierKeys::leftButtonModifier));
    };

    // Scrolled to the end of the content, where the colour editor is
    paint();
    // Far past the end of any content. The first paint still lays out with this value and limits
    // it when done; the second places the button where it can be clicked.
    state().scroll = 1.0e6f;
    paint(); // the scroll is limited to the content at the end of a paint
    paint();
    const auto button = state().areas.eyedropperButton;
    ASSERT_FALSE (button.isEmpty());
    // A rectangle can be laid out yet scrolled out of view, where a click would not reach it.
    ASSERT_TRUE (state().areas.viewport.contains (button.getCentre()));
    click (button.getCentre());
    EXPECT_TRUE (roll->getPanels().getDesignModalSwitch().isEyedropperActive());

    // A press on the button while it is on turns it off
    roll->getPanels().getDesignModal().press (button.getCentre(), juce::ModifierKeys::leftButtonModifier);
    // That press went straight to the modal, because the overlay now covers the roll and a click
    // through the window would be a pick.
    EXPECT_FALSE (roll->getPanels().getDesignModalSwitch().isEyedropperActive());

    // Turned on once more, so that closing the modal has an eyedropper to end.
    roll->getPanels().getDesignModalSwitch().showEyedropper (true);

    roll->getPanels().getDesignModalSwitch().setDesignModalOpen (false);
    EXPECT_FALSE (roll->getPanels().getDesignModalSwitch().isEyedropperActive()) << "closing the modal ends it";
}
