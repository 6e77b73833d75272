#include "ui/roll/design/RollDesignModal.h"
#include "support/DisplayInputLock.h"
#include "support/PianoRollTestSupport.h"
#include "support/TestSupport.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/ColourChannels.h"

using namespace velmora::ui;

namespace
{
juce::MouseEvent designModalMouseAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods)
{
    const juce::Time now (1'700'000'000'000);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, p, now, 1, false);
}

/** A section that records what reaches it, drawn as a 40-high block. */
struct RecordingDesignSection final : RollDesignModalSection
{
    void paint (juce::Graphics& g, juce::Rectangle<float> body, float) override
    {
        lastBody = body;
        g.setColour (juce::Colours::magenta);
        g.fillRect (body.withHeight (40.0f));
    }

    float getContentHeight() const override { return 40.0f; }

    bool press (juce::Point<float> local, const juce::ModifierKeys&) override
    {
        presses.add (local);
        return true;
    }

    void drag (juce::Point<float> local) override { drags.add (local); }
    void release() override { ++releases; }
    void endEditing() override { ++ends; }

    juce::Rectangle<float> lastBody;
    juce::Array<juce::Point<float>> presses, drags;
    int releases = 0, ends = 0;
};

class RollDesignModalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        themeBefore = getThemeManager().getCurrentThemeIndex();
        customBefore = getThemeManager().getCustomTheme();
        roll.setSize (1000, 700);
        roll.setRollHost (&host);
    }

    void TearDown() override
    {
        getThemeManager().setCustomTheme (customBefore);
        getThemeManager().setCurrentThemeIndex (themeBefore);
    }

    juce::Image paint (float scale = 1.0f)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) roll.getWidth() * scale),
                           juce::roundToInt ((float) roll.getHeight() * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        roll.paintEntireComponent (g, false);
        return image;
    }

    void click (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        auto& c = static_cast<juce::Component&> (roll);
        c.mouseDown (designModalMouseAt (roll, p, mods));
        c.mouseUp (designModalMouseAt (roll, p, mods));
    }

    DesignModalState& state() { return roll.getPanels().getDesignModal().getState(); }

    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
    NoteSequence store;
    StubRollHost host;
    PianoRollEditor roll { store };
    int themeBefore = 0;
    Theme customBefore;
};

/** The closest distance of any pixel in the area (image pixels) to the colour, in summed RGB steps. */
int closestToColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int best = 1 << 20;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            best = std::min (best, std::abs (c.getRed() - colour.getRed()) + std::abs (c.getGreen() - colour.getGreen())
                                       + std::abs (c.getBlue() - colour.getBlue()));
        }

    return best;
}
} // namespace

//==============================================================================
TEST_F (RollDesignModalTest, ThemeGridShowsEmberOnlyWhileCurrentAtBothScales)
{
    auto& themes = getThemeManager();
    const int ember = themes.indexOfTheme ("Ember");
    ASSERT_GE (ember, 0);
    ASSERT_TRUE (themes.isHiddenTheme (ember));

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        themes.setCurrentThemeIndex (ember);
        roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
        auto image = paint (scale);

        // Ember has a cell, drawn in its own background with its note-coloured outline
        const auto cell = state().areas.themeCells[(size_t) ember];
        ASSERT_FALSE (cell.isEmpty());
        EXPECT_TRUE (state().areas.viewport.contains (cell.getCentre()));
        const auto preview = (cell.withHeight (44.0f) * scale).getSmallestIntegerContainer();
        const juce::Colour emberBg (themes.getTheme (ember).bg), emberNote (themes.getTheme (ember).note);
        const juce::Point<float> plain (cell.getX() + 0.85f * cell.getWidth(), cell.getY() + 10.0f);
        const auto plainArea = juce::Rectangle<float> (2.0f, 2.0f).withCentre (plain * scale);
        EXPECT_LT (closestToColour (image, plainArea.getSmallestIntegerContainer(), emberBg), 12);
        EXPECT_LT (closestToColour (image, preview.withWidth ((int) (3 * scale)), emberNote), 40);
        EXPECT_TRUE (RollDesignModal::themeGridIndexes().contains (ember));
        EXPECT_EQ (RollDesignModal::themeGridIndexes().getLast(), ThemeManager::customThemeIndex);

        // A press on the first cell makes that theme current; Ember leaves the grid
        const int first = RollDesignModal::themeGridIndexes()[0];
        ASSERT_NE (first, ember);
        click (state().areas.themeCells[(size_t) first].getCentre());
        EXPECT_EQ (themes.getCurrentThemeIndex(), first);
        EXPECT_TRUE (roll.getPanels().getDesignModalSwitch().isDesignModalOpen())
            << "a theme press keeps the panel open";

        image = paint (scale);
        EXPECT_TRUE (state().areas.themeCells[(size_t) ember].isEmpty());
        EXPECT_FALSE (RollDesignModal::themeGridIndexes().contains (ember));

        // The new current cell carries the highlight: its outline is in its note colour
        const auto current =
            (state().areas.themeCells[(size_t) first].withHeight (44.0f) * scale).getSmallestIntegerContainer();
        EXPECT_LT (
            closestToColour (image, current.withWidth ((int) (3 * scale)), juce::Colour (themes.getTheme (first).note)),
            40);
        roll.getPanels().getDesignModalSwitch().setDesignModalOpen (false);
    }
}

TEST_F (RollDesignModalTest, AThemeCellPressFadesTheOldThemesFrameOutOverTheNewOne)
{
    testsupport::DisplayInputLock displayLock;
    ASSERT_TRUE (displayLock.isHeld());

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    // The fade runs on a clock the test moves
    double nowMs = 1000.0;
    auto& fade = roll.getPanels().getDesignModal().getThemeCrossFade();
    fade.setClock ([&nowMs] { return nowMs; });

    auto& themes = getThemeManager();
    const auto grid = RollDesignModal::themeGridIndexes();
    ASSERT_GE (grid.size(), 2);
    themes.setCurrentThemeIndex (grid[0]);
    roll.addToDesktop (0);
    roll.setVisible (true);
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    const auto oldFrame = paint();

    click (state().areas.themeCells[(size_t) grid[1]].getCentre());
    ASSERT_EQ (themes.getCurrentThemeIndex(), grid[1]);
    ASSERT_TRUE (fade.isRunning());

    // Once the fade is over only the new theme shows, and the old frame is let go
    const auto at = [&] (double ms)
    {
        nowMs = 1000.0 + ms;
        return paint();
    };
    const auto early = at (0.25 * RollThemeCrossFade::durationMs);
    const auto late = at (0.75 * RollThemeCrossFade::durationMs);
    const auto newFrame = at (RollThemeCrossFade::durationMs + 1.0);
    EXPECT_FALSE (fade.isRunning());

    // Where the two themes differ most in the roll's frame, each frame of the fade lies between them, weighted by the
    // time (the modal's solid body is left out: it shows the new current cell at once)
    juce::Point<int> where;
    int widest = 0;
    const auto modalArea = state().areas.panel.expanded (2.0f);

    for (int y = 4; y < roll.getHeight(); y += 8)
        for (int x = 4; x < roll.getWidth(); x += 8)
            if (const int d = closestToColour (oldFrame, { x, y, 1, 1 }, newFrame.getPixelAt (x, y));
                d > widest && ! modalArea.contains ((float) x, (float) y))
            {
                widest = d;
                where = { x, y };
            }

    ASSERT_GT (widest, 60) << "the two themes look alike";

    for (const auto& [frame, oldWeight] : { std::pair { &early, 0.75f }, std::pair { &late, 0.25f } })
    {
        const auto o = oldFrame.getPixelAt (where.x, where.y), n = newFrame.getPixelAt (where.x, where.y);
        const auto mixed = n.interpolatedWith (o, oldWeight);
        EXPECT_LT (closestToColour (*frame, { where.x, where.y, 1, 1 }, mixed), 12) << "old weight " << oldWeight;
        EXPECT_GT (closestToColour (*frame, { where.x, where.y, 1, 1 }, o), 10);
        EXPECT_GT (closestToColour (*frame, { where.x, where.y, 1, 1 }, n), 10);
    }

    // A later frame is the same: nothing of the old theme is drawn any more
    EXPECT_EQ (at (4.0 * RollThemeCrossFade::durationMs).getPixelAt (where.x, where.y),
               newFrame.getPixelAt (where.x, where.y));

    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (false);
    roll.removeFromDesktop();
}

TEST_F (RollDesignModalTest, TabsAreDrawnThemesNotesGridMoreAndPressesSwitchThem)
{
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    paint();
    const auto tabs = state().areas.tabs;

    // Indexes 0 THEMES, 1 NOTES, 2 MORE, 3 GRID; drawn THEMES, NOTES, GRID, MORE
    EXPECT_LT (tabs[0].getX(), tabs[1].getX());
    EXPECT_LT (tabs[1].getX(), tabs[3].getX());
    EXPECT_LT (tabs[3].getX(), tabs[2].getX());

    state().scroll = 30.0f;
    state().designColourId = 4;

    const struct
    {
        int tab;
    } cases[] = { { 3 }, { 2 }, { 1 }, { 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tab);
        paint();
        click (state().areas.tabs[(size_t) c.tab].getCentre());
        EXPECT_EQ (state().tab, c.tab);
        EXPECT_EQ (state().scroll, 0.0f);
        EXPECT_EQ (state().designColourId, -1);
        EXPECT_TRUE (roll.getPanels().getDesignModalSwitch().isDesignModalOpen());
    }

    // Tab indexes are clamped
    roll.getPanels().getDesignModal().setDesignTab (9);
    EXPECT_EQ (state().tab, 3);
}

TEST_F (RollDesignModalTest, CloseButtonAndEscapeCloseAndTheFirstEscapeOnlyEndsNaming)
{
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    paint();
    click (state().areas.closeButton.getCentre());
    EXPECT_FALSE (roll.getPanels().getDesignModalSwitch().isDesignModalOpen());

    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    paint();
    state().naming = true;
    state().renameIndex = 2;
    auto& c = static_cast<juce::Component&> (roll);
    EXPECT_TRUE (c.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (roll.getPanels().getDesignModalSwitch().isDesignModalOpen())
        << "the first Escape ends the name edit only";
    EXPECT_FALSE (state().naming);
    EXPECT_EQ (state().renameIndex, -1);

    EXPECT_TRUE (c.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (roll.getPanels().getDesignModalSwitch().isDesignModalOpen());
}

TEST_F (RollDesignModalTest, PressesInsideAreConsumedAndOutsideReachTheRoll)
{
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    paint();
    auto& modal = roll.getPanels().getDesignModal();
    const auto panel = state().areas.panel;
    ASSERT_FALSE (panel.isEmpty());
    EXPECT_EQ (panel.getWidth(), 480.0f);
    EXPECT_NEAR (panel.getCentreX(), 500.0f, 0.5f);

    EXPECT_TRUE (modal.press (panel.getBottomLeft() + juce::Point<float> (5.0f, -60.0f), {}));
    EXPECT_FALSE (modal.press ({ panel.getX() - 10.0f, panel.getCentreY() }, {}));

    // The header drags the panel; it stays reachable past the roll's edge
    const auto start = state().areas.header.getCentre();
    auto& c = static_cast<juce::Component&> (roll);
    c.mouseDown (designModalMouseAt (roll, start, juce::ModifierKeys::leftButtonModifier));
    c.mouseDrag (designModalMouseAt (roll, start + juce::Point<float> (-2000.0f, 40.0f),
                                     juce::ModifierKeys::leftButtonModifier));
    c.mouseUp (designModalMouseAt (roll, start + juce::Point<float> (-2000.0f, 40.0f),
                                   juce::ModifierKeys::leftButtonModifier));
    paint();
    EXPECT_EQ (state().areas.panel.getX(), 60.0f - 480.0f) << "60 of the panel stays on screen";
    EXPECT_FALSE (state().headerDrag);
    EXPECT_EQ (state().tab, 0) << "the header press changes no control";
}

TEST_F (RollDesignModalTest, SectionsGetBodyLocalPointsInTheirTab)
{
    auto notes = std::make_unique<RecordingDesignSection>();
    auto* section = notes.get();
    roll.getPanels().getDesignModal().setSection (DesignModalSection::notes, std::move (notes));
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    roll.getPanels().getDesignModal().setDesignTab (1);
    paint();
    paint(); // the panel follows its content

    ASSERT_FALSE (section->lastBody.isEmpty());
    EXPECT_EQ (section->lastBody.getPosition(), state().areas.viewport.getPosition());
    EXPECT_NEAR (state().contentHeight, 40.0f, 0.01f);
    EXPECT_NEAR (state().tabHeights[1], 40.0f, 0.01f);

    const auto at = section->lastBody.getPosition() + juce::Point<float> (12.0f, 7.0f);
    auto& c = static_cast<juce::Component&> (roll);
    c.mouseDown (designModalMouseAt (roll, at, juce::ModifierKeys::leftButtonModifier));
    c.mouseDrag (
        designModalMouseAt (roll, at + juce::Point<float> (5.0f, 0.0f), juce::ModifierKeys::leftButtonModifier));
    c.mouseUp (designModalMouseAt (roll, at, juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ (section->presses.size(), 1);
    EXPECT_EQ (section->presses[0], juce::Point<float> (12.0f, 7.0f));
    ASSERT_EQ (section->drags.size(), 1);
    EXPECT_EQ (section->drags[0], juce::Point<float> (17.0f, 7.0f));
    EXPECT_EQ (section->releases, 1);

    // The section is not drawn on another tab
    roll.getPanels().getDesignModal().setDesignTab (3);
    EXPECT_GE (section->ends, 1);
    section->lastBody = {};
    paint();
    EXPECT_TRUE (section->lastBody.isEmpty());
}

TEST_F (RollDesignModalTest, UiScaleFooterSetsTheScaleAndTheActiveButtonChangesNothing)
{
    auto& settings = getAppSettings();
    settings.scale().setUiScalePercent (100);
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    paint();

    EXPECT_EQ (RollDesignModal::scaleButtonValue (0), 75);
    EXPECT_EQ (RollDesignModal::scaleButtonValue (5), 200);
    click (state().areas.scaleButtons[1].getCentre());
    EXPECT_EQ (settings.scale().getUiScalePercent(), 100);

    click (state().areas.scaleButtons[3].getCentre());
    EXPECT_EQ (settings.scale().getUiScalePercent(), 150);
    settings.scale().setUiScalePercent (100);
}

TEST_F (RollDesignModalTest, CustomColorsSwatchGradientStopsAndChannels)
{
    auto& themes = getThemeManager();
    themes.setCurrentThemeIndex (0);
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    paint();

    // The Notes swatch: the editor loads its colour (the first stop of the theme's note gradient)
    click (state().areas.swatches[3].getCentre());
    EXPECT_EQ (state().designSlot, 3);
    EXPECT_EQ (state().designColourId, DesignModalState::editTargetStop);
    EXPECT_EQ (state().designStopIndex, 0);
    EXPECT_EQ (RollDesignModal::colourSlotLabel (3), "Notes");
    paint();

    // "Solid" keeps the last stop (the note colour) as the one colour; "Gradient" makes two stops again
    const juce::Colour note (themes.getCurrentTheme().note);
    ASSERT_FALSE (state().areas.solidButton.isEmpty());
    click (state().areas.solidButton.getCentre());
    EXPECT_TRUE (themes.isCustomThemeCurrent());
    ASSERT_EQ (roll.getPanels().getDesignModal().getDesignGradientStops().size(), 1u);
    EXPECT_EQ (roll.getPanels().getDesignModal().getDesignGradientStops()[0].colour, note.getARGB());
    paint();
    EXPECT_TRUE (state().areas.gradientBar.isEmpty());

    click (state().areas.gradientButton.getCentre());
    auto stops = roll.getPanels().getDesignModal().getDesignGradientStops();
    ASSERT_EQ (stops.size(), 2u);
    EXPECT_EQ (stops[1].colour, note.getARGB());
    paint();

    // Removing a stop is refused with two stops; the bar's ends add stops at 0.02 / 0.98
    ASSERT_EQ (state().areas.stopHandles.size(), 2);
    click (state().areas.stopHandles[0].getCentre(), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (roll.getPanels().getDesignModal().getDesignGradientStops().size(), 2u);

    const auto bar = state().areas.gradientBar;
    click ({ bar.getX() + 0.5f, bar.getCentreY() });
    stops = roll.getPanels().getDesignModal().getDesignGradientStops();
    ASSERT_EQ (stops.size(), 3u);
    EXPECT_NEAR (stops[1].position, 0.02f, 1.0e-4f);
    EXPECT_EQ (state().designStopIndex, 1);
    EXPECT_EQ (state().designColourId, DesignModalState::editTargetStop);

    // The new inner stop drags no further than 0.01 short of its neighbour
    auto& c = static_cast<juce::Component&> (roll);
    paint();
    const auto handle = state().areas.stopHandles[1].getCentre();
    c.mouseDown (designModalMouseAt (roll, handle, juce::ModifierKeys::leftButtonModifier));
    c.mouseDrag (
        designModalMouseAt (roll, { bar.getRight() + 50.0f, handle.y }, juce::ModifierKeys::leftButtonModifier));
    c.mouseUp (designModalMouseAt (roll, { bar.getRight() + 50.0f, handle.y }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_NEAR (roll.getPanels().getDesignModal().getDesignGradientStops()[1].position, 0.99f, 1.0e-4f);

    // The brightness channel at its left end makes the selected stop black
    paint();
    ASSERT_FALSE (state().areas.brightnessTrack.isEmpty());
    click ({ state().areas.brightnessTrack.getX(), state().areas.brightnessTrack.getCentreY() });
    EXPECT_EQ (state().designBrightness, 0.0f);
    EXPECT_EQ (juce::Colour (roll.getPanels().getDesignModal().getDesignGradientStops()[1].colour).getBrightness(),
               0.0f);

    // A right press on the inner stop removes it; the first stop is selected
    // (its handle overlaps the last one's, which is tested first: the press lands on its left part)
    paint();
    const auto innerHandle = state().areas.stopHandles[1];
    click ({ innerHandle.getX() + 1.0f, innerHandle.getCentreY() }, juce::ModifierKeys::rightButtonModifier);
    stops = roll.getPanels().getDesignModal().getDesignGradientStops();
    ASSERT_EQ (stops.size(), 2u);
    EXPECT_EQ (stops.front().position, 0.0f);
    EXPECT_EQ (stops.back().position, 1.0f);
    EXPECT_EQ (state().designStopIndex, 0);
}

TEST_F (RollDesignModalTest, WheelScrollsTheContentAndAControlScrolledOutOfTheViewportTakesNoPress)
{
    auto& themes = getThemeManager();
    themes.setCurrentThemeIndex (0);
    roll.setSize (1000, 360);
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    paint();
    paint(); // the panel follows its content

    const auto viewport = state().areas.viewport;
    ASSERT_GT (state().contentHeight, viewport.getHeight()) << "a short roll makes the THEMES tab scroll";

    // The wheel over the panel scrolls (and is clamped to the content's end); beside the panel it is the roll's
    auto& c = static_cast<juce::Component&> (roll);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -1.0f;
    const juce::Point<float> inside (viewport.getCentreX(), viewport.getCentreY());
    c.mouseWheelMove (designModalMouseAt (roll, inside, {}), wheel);
    paint();
    EXPECT_GT (state().scroll, 0.0f);
    EXPECT_LE (state().scroll, state().contentHeight - viewport.getHeight() + 0.01f);

    EXPECT_FALSE (roll.getPanels().getDesignModal().wheel ({ state().areas.panel.getX() - 20.0f, inside.y }, -1.0f));

    // The first row of theme cells lies above the viewport now: a press there reaches no cell
    const int second = RollDesignModal::themeGridIndexes()[1];
    const auto hidden = state().areas.themeCells[(size_t) second];
    ASSERT_LT (hidden.getCentreY(), viewport.getY());
    click (hidden.getCentre());
    EXPECT_EQ (themes.getCurrentThemeIndex(), 0);

    // A tab switch scrolls back to the top
    roll.getPanels().getDesignModal().setDesignTab (3);
    EXPECT_EQ (state().scroll, 0.0f);
}

// Every Custom Colors swatch's label reads on its swatch in every theme of the grid, light and dark, on a display of
// two pixels a unit, where the label's strokes are whole pixels wide: the strongest label pixel of each column
// against the swatch's own colour in that column, at its top edge, reaches a contrast of 4.5
TEST_F (RollDesignModalTest, CustomColorsSwatchLabelsReadOnTheirSwatchInEveryTheme)
{
    auto& themes = getThemeManager();
    constexpr int scale = 2;

    for (const int index : RollDesignModal::themeGridIndexes())
    {
        themes.setCurrentThemeIndex (index);
        roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
        const auto image = paint ((float) scale);

        for (size_t slot = 0; slot < state().areas.swatches.size(); ++slot)
        {
            const auto box = (state().areas.swatches[slot] * (float) scale).getSmallestIntegerContainer();
            ASSERT_FALSE (box.isEmpty());
            float best = 1.0f;

            for (int x = box.getX() + 4 * scale; x < box.getRight() - 4 * scale; ++x)
            {
                const auto fill = image.getPixelAt (x, box.getY() + 3 * scale);

                for (int y = box.getY() + 5 * scale; y < box.getBottom() - 5 * scale; ++y)
                    best = std::max (best, contrastRatio (image.getPixelAt (x, y), fill));
            }

            EXPECT_GE (best, 4.5f) << themes.getTheme (index).name << ", swatch " << slot;
        }

        roll.getPanels().getDesignModalSwitch().setDesignModalOpen (false);
    }
}

// The hex field is placed over its row when it opens and does not travel with the panel: dragging the panel by its
// header closes it, without applying what was typed, and the panel lands where the pointer took it.
TEST_F (RollDesignModalTest, DraggingThePanelByItsHeaderClosesAnOpenHexField)
{
    getThemeManager().setCurrentThemeIndex (0);
    roll.setSize (1000, 1000); // tall enough for the colour editor to show without scrolling
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    paint();
    click (state().areas.swatches[3].getCentre());
    paint();
    paint(); // the panel follows its content
    ASSERT_FALSE (state().areas.hexField.isEmpty());
    ASSERT_TRUE (state().areas.viewport.contains (state().areas.hexField));

    auto hexField = [this]() -> juce::TextEditor*
    {
        for (auto* child : roll.getChildren())
            if (child->getName() == "designHex" && child->isVisible())
                return dynamic_cast<juce::TextEditor*> (child);

        return nullptr;
    };

    click (state().areas.hexField.getCentre());
    auto* field = hexField();
    ASSERT_NE (field, nullptr) << "a press on the hex box opens its field";
    EXPECT_TRUE (field->getBounds().contains (state().areas.hexField.getCentre().roundToInt()));
    const auto colourBefore = roll.getPanels().getDesignModal().getDesignGradientStops()[0].colour;
    field->setText ("#123456", juce::dontSendNotification);

    const auto panelBefore = state().areas.panel;
    const auto start = state().areas.header.getCentre();
    const juce::Point<float> delta (-70.0f, 30.0f);
    auto& c = static_cast<juce::Component&> (roll);
    c.mouseDown (designModalMouseAt (roll, start, juce::ModifierKeys::leftButtonModifier));
    EXPECT_NE (hexField(), nullptr) << "the header press alone leaves the field open";
    c.mouseDrag (designModalMouseAt (roll, start + delta, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (hexField(), nullptr) << "the field closes as the panel moves";
    c.mouseUp (designModalMouseAt (roll, start + delta, juce::ModifierKeys::leftButtonModifier));

    paint();
    EXPECT_EQ (state().areas.panel, panelBefore + delta);
    EXPECT_EQ (hexField(), nullptr);
    EXPECT_EQ (roll.getPanels().getDesignModal().getDesignGradientStops()[0].colour, colourBefore)
        << "what was typed is not applied";
}
