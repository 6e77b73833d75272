/*
 * Checks the expression tool's panel at two levels: the plain state functions with hand-made
 * states, then real windows driven by synthetic mouse presses. The window tests aim at rectangles
 * from getLayout(), and because a press can show, hide or move rows, they read the layout again
 * before the next press. An empty rectangle stands for a part that is not shown. The UI scale and
 * the open state of the Advanced section outlive a single window, so window tests set both before
 * they measure or press anything.
 */
#include "engine/settings/AppSettings.h"
#include "ui/tools/ExpressionToolDialog.h"
#include "ui/tools/shapes/ShapeLibraryUi.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

using namespace exprwindow;

namespace
{
// The same point serves as the current and the mouse-down position, with one click and no drag, so
// the window sees a plain click. The point is in the window's own coordinates, as the layout
// rectangles are.
juce::MouseEvent pressAt (ExpressionToolDialog& window, juce::Point<float> p)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &window, &window, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}

// The cell is taken by value, so the release lands where the press did even if mouseDown lays the
// window out again. The ASSERT leaves only this helper: for a hidden cell no event is sent, the
// test is marked failed and its next lines still run.
void press (ExpressionToolDialog& window, juce::Rectangle<float> cell)
{
    ASSERT_FALSE (cell.isEmpty());
    window.mouseDown (pressAt (window, cell.getCentre()));
    window.mouseUp (pressAt (window, cell.getCentre()));
}

// A panel in a known state: scale 100, Advanced closed, 400 by 480. onChange is attached last, so
// nothing the setup does is counted in changes.
struct OpenPanel
{
    ExpressionToolDialog window;
    int changes = 0;

    OpenPanel()
    {
        getAppSettings().scale().setUiScalePercent (100);
        window.setAdvancedOpen (false);
        window.setSize (400, 480);
        window.onChange = [this] { ++changes; };
    }
};
} // namespace

TEST (ExpressionToolModel, FitToTimeDerivesALengthFromTheNotes)
{
    const struct
    {
        double cycles;
        std::vector<double> lengths;
        bool chosen;
        double length;
        bool loop;
    } cases[] = {
        { 2.0, { 1.0, 2.0, 4.0 }, false, 1.0, true }, // median 2 over 2 cycles
        { 1.0, { 1.0, 2.0, 4.0 }, false, 2.0, false }, // one cycle: the loop is left alone
        { 1.0, { 1.0, 3.0 }, false, 3.0, false }, // the upper of two middles
        { 1.0, { 0.0, -1.0 }, false, 0.25, false }, // no positive length: unchanged
        { 2.0, { 1.0, 2.0, 4.0 }, true, 0.25, false }, // the user chose a length: kept
    };
    for (const auto& c : cases)
    {
        auto state = makeInitialState();
        state.settings.spread = 0;
        state.settings.cycles = c.cycles;
        // 0.25 differs from every length that can be derived here (1, 2 and 3), so a case that
        // expects 0.25 proves the length was left alone.
        state.settings.length = 0.25;
        state.lengthSetByUser = c.chosen;
        // The length is the median of the positive note lengths divided by the cycles: 1, 2, 4 has
        // median 2, which over 2 cycles gives 1. Loop comes on only in that first case; the last
        // one also has 2 cycles, but its chosen length blocks both changes.
        chooseFit (state, 1, c.lengths);
        EXPECT_EQ (state.settings.fit, 1);
        EXPECT_DOUBLE_EQ (state.settings.length, c.length) << c.cycles;
        EXPECT_EQ (state.settings.loop, c.loop) << c.cycles;
    }
}

TEST (ExpressionToolModel, ChipSelectionAndTexts)
{
    ShapeSpec s;
    // Neither value is on a chip, and -1 means that no chip is lit. Further down, 16 cycles and a
    // length of 0.5 do match chips and give their indexes.
    s.cycles = 2.5;
    s.length = 0.3;
    EXPECT_EQ (selectedCycleChip (s), -1);
    EXPECT_EQ (selectedLengthChip (s), -1);
    s.cycles = 16.0;
    s.length = 0.5;
    EXPECT_EQ (selectedCycleChip (s), 4);
    EXPECT_EQ (selectedLengthChip (s), 3);

    // One note takes the singular, and notes that would join are added as a suffix. In the last
    // call a count of groups takes precedence over the selection, although 2 of 4 are selected
    // there too.
    EXPECT_EQ (groupStatusText (0, false, 0, 1, 1, 0), "1 note");
    EXPECT_EQ (groupStatusText (0, false, 0, 4, 4, 2), "4 notes  (+2 joining)");
    EXPECT_EQ (groupStatusText (0, true, 2, 4, 4, 0), "2 of 4 selected");
    EXPECT_EQ (groupStatusText (3, true, 2, 4, 4, 0), "3 groups selected - Apply replaces them");

    // fromUTF8 is needed because juce::String's plain char constructor accepts only ASCII.
    const juce::String dot = juce::String::fromUTF8 ("  \xc2\xb7  ");
    s = {};
    s.combine = 0;
    s.direction = 1;
    s.spread = 2;
    s.perStack = true;
    EXPECT_EQ (advancedSummary (s, false, false).text,
               "Scale" + dot + "Boost" + dot + "Each stack" + dot + "By interval");
    // With combine at 2 the summary words the anchor instead of the direction. perStack is still
    // true from above, but with spread 0 the last part tells of the loop instead.
    s.combine = 2;
    s.anchor = 1;
    s.spread = 0;
    s.fit = 1;
    s.loop = true;
    s.atEnd = true;
    EXPECT_EQ (advancedSummary (s, false, false).text,
               "Replace" + dot + juce::String::fromUTF8 ("less depth \xe2\x86\x92 ") + "Middle" + dot + "Loop, at end");
    // The second argument replaces the whole summary with a warning in its own colour; the third
    // does the same below for Chop pieces.
    const auto own = advancedSummary (s, true, false);
    EXPECT_TRUE (own.text.startsWith ("Replace overrides their own Pressure"));
    EXPECT_EQ (own.colour, 0xfff59e0bu);
    s.target = 3;
    s.combine = 1;
    EXPECT_EQ (advancedSummary (s, false, true).text, "Chop pieces: this builds on the Chop velocity curve");
}

TEST (ExpressionToolWindow, SpreadCardsAndVelocity)
{
    OpenPanel open;
    auto& w = open.window;
    press (w, w.getLayout().spreadCards[0]);
    EXPECT_EQ (w.getSettings().spread, 0);
    EXPECT_GT (open.changes, 0);

    // Velocity has no Each note card: the other two share the row, and a press where it was hits Across the phrase.
    const auto eachNote = w.getLayout().spreadCards[0];
    w.setTarget (3);
    EXPECT_TRUE (w.getLayout().spreadCards[0].isEmpty());
    EXPECT_EQ (w.getSettings().spread, 1); // forced off Each note
    EXPECT_FLOAT_EQ (w.getLayout().spreadCards[1].getWidth(), w.getLayout().spreadCards[2].getWidth());
    // withWidth keeps the left edge, so the press lands 5 px inside the place where the old card
    // began. The spread is already 1, so what this proves is that the hidden card cannot bring
    // back 0.
    press (w, eachNote.withWidth (10.0f));
    EXPECT_EQ (w.getSettings().spread, 1);
    press (w, w.getLayout().spreadCards[2]);
    EXPECT_EQ (w.getSettings().spread, 2);
}

TEST (ExpressionToolWindow, CycleAndLengthChips)
{
    OpenPanel open;
    auto& w = open.window;
    press (w, w.getLayout().cycleChips[3]);
    EXPECT_DOUBLE_EQ (w.getSettings().cycles, 8.0);
    EXPECT_TRUE (w.getLayout().lengthChips[0].isEmpty());
    EXPECT_TRUE (w.getLayout().fitChips[0].isEmpty()); // only for Each note

    press (w, w.getLayout().spreadCards[0]);
    ASSERT_FALSE (w.getLayout().fitChips[1].isEmpty());
    press (w, w.getLayout().fitChips[1]); // Every set time: the EVERY row shows lengths
    EXPECT_EQ (w.getSettings().fit, 1);
    EXPECT_TRUE (w.getLayout().cycleChips[0].isEmpty());
    bool every = false;
    // The label is looked for by its text, so the test does not depend on the order of the rows.
    for (const auto& label : w.getLayout().rowLabels)
        every = every || label.text == "EVERY";
    EXPECT_TRUE (every);
    // Pressing a length chip also sets lengthSetByUser, the flag that makes chooseFit keep a
    // length instead of deriving one.
    press (w, w.getLayout().lengthChips[4]);
    EXPECT_DOUBLE_EQ (w.getSettings().length, 1.0);
    EXPECT_TRUE (w.getState().lengthSetByUser);
    EXPECT_EQ (w.getCyclesText(), "500ms"); // one beat at 120 BPM

    press (w, w.getLayout().fitChips[0]);
    EXPECT_EQ (w.getSettings().fit, 0);
    EXPECT_FALSE (w.getLayout().cycleChips[0].isEmpty());
}

TEST (ExpressionToolWindow, AdvancedSectionRowsAndHeight)
{
    OpenPanel open;
    auto& w = open.window;
    const int closedHeight = w.getHeight();
    EXPECT_TRUE (w.getLayout().combineChips[0].isEmpty());
    press (w, w.getLayout().advancedToggle);
    ASSERT_TRUE (w.isAdvancedOpen());
    EXPECT_GT (w.getHeight(), closedHeight);

    // The next panel of this process starts open too.
    {
        // The open state is shared by the panels of a process, which is why OpenPanel closes the
        // section before it sizes its window.
        ExpressionToolDialog next;
        EXPECT_TRUE (next.isAdvancedOpen());
    }

    const auto& L = w.getLayout();
    press (w, L.combineChips[0]);
    EXPECT_EQ (w.getSettings().combine, 0);
    const struct
    {
        int chip, direction;
    } levels[] = { { 0, 2 }, { 1, 0 }, { 2, 1 } }; // Cut, Both, Boost
    for (const auto& c : levels)
    {
        press (w, w.getLayout().levelChips[(size_t) c.chip]);
        EXPECT_EQ (w.getSettings().direction, c.direction) << c.chip;
    }
    // With Replace chosen, the level chips set the anchor instead of the direction, so the same
    // chip 2 that gave direction 1 now gives anchor 2.
    press (w, w.getLayout().combineChips[2]);
    press (w, w.getLayout().levelChips[2]);
    EXPECT_EQ (w.getSettings().anchor, 2);

    // Across the phrase: LOCK; the fit-to-notes chip only acts in a group.
    press (w, w.getLayout().lockChips[1]);
    EXPECT_TRUE (w.getSettings().lockToNote);
    const auto fitToNotes = w.getLayout().fitToNotesChip;
    // The chips act on mouseDown, so no release is needed. The chip has a rectangle even while it
    // is inactive; setGroupInfo is what lets the second press through.
    w.mouseDown (pressAt (w, fitToNotes.getCentre()));
    EXPECT_FALSE (w.getSettings().fitToNotes);
    w.setGroupInfo (true, 3, 3, 0, 1, false);
    w.mouseDown (pressAt (w, w.getLayout().fitToNotesChip.getCentre()));
    EXPECT_TRUE (w.getSettings().fitToNotes);

    // Across pitch: RANGE and SPACING.
    press (w, w.getLayout().spreadCards[2]);
    press (w, w.getLayout().rangeChips[1]);
    press (w, w.getLayout().spacingChips[1]);
    EXPECT_TRUE (w.getSettings().perStack);
    EXPECT_TRUE (w.getSettings().byOrder);

    // A press between chips changes nothing and reports nothing.
    const int before = open.changes;
    const auto gap = w.getLayout().rangeChips[1].getRight() + 4.0f;
    w.mouseDown (pressAt (w, { gap, w.getLayout().rangeChips[1].getCentreY() }));
    EXPECT_EQ (open.changes, before);

    // Closing must give back the exact starting height, so that opening and closing repeatedly
    // does not make the panel creep.
    press (w, w.getLayout().advancedToggle);
    EXPECT_FALSE (w.isAdvancedOpen());
    EXPECT_EQ (w.getHeight(), closedHeight);
}

TEST (ExpressionToolWindow, SpeedSpanChipsWaitOnThePhraseSpread)
{
    OpenPanel open;
    auto& w = open.window;
    w.setEditPage (1);
    press (w, w.getLayout().spanChips[2]);
    EXPECT_EQ (w.getSettings().depthEnvSpan, 2);
    w.setEditPage (2);
    // The ignored press below depends on spread 1, so the test stops here if the default changes.
    // The depth span on page 1 has no such condition and was accepted with the same spread.
    ASSERT_EQ (w.getSettings().spread, 1);
    const int before = open.changes;
    w.mouseDown (pressAt (w, w.getLayout().spanChips[1].getCentre()));
    EXPECT_EQ (w.getSettings().speedEnvSpan, 0);
    EXPECT_EQ (open.changes, before);
    press (w, w.getLayout().spreadCards[2]);
    press (w, w.getLayout().spanChips[1]);
    EXPECT_EQ (w.getSettings().speedEnvSpan, 1);
    EXPECT_TRUE (w.getLayout().spanChips[0].getX() > w.getEnvelopeButton (4).getRight());
}

TEST (ExpressionToolWindow, PanelMovesUpNearTheRollBottomAndDragsFromTheTop)
{
    juce::Component roll;
    roll.setSize (800, 900);
    OpenPanel open;
    auto& w = open.window;
    roll.addAndMakeVisible (w);
    w.setTopLeftPosition (100, 400);
    // At y 400 a panel 480 tall ends at 880, so growing by more than 10 px would cross the limit
    // of 890 in a roll 900 tall.
    w.setAdvancedOpen (true); // taller: it moves up to stay 10 px above the roll's bottom
    EXPECT_EQ (w.getBottom(), roll.getHeight() - 10);
    EXPECT_GT (w.getY(), 30);
    roll.setSize (800, 300); // too short: the panel stays at 30
    // The position is corrected on opening, so the section is closed and opened again after the
    // roll shrinks. Here the top limit of 30 wins over the gap at the bottom.
    w.setAdvancedOpen (false);
    w.setAdvancedOpen (true);
    EXPECT_EQ (w.getY(), 30);
    roll.removeChildComponent (&w);
    w.setAdvancedOpen (false);

    // Moves the panel makes by itself must not count as the user's.
    EXPECT_FALSE (w.wasMovedByUser());
    EXPECT_GT (w.getLayout().dragBottom, w.getLayout().title.getBottom());
}

TEST (ExpressionToolWindow, PaintsCardsTabsAndChips)
{
    OpenPanel open;
    auto& w = open.window;
    juce::Image image (juce::Image::ARGB, w.getWidth(), w.getHeight(), true);
    {
        // The inner scope ends the Graphics before any pixel is read from the image.
        juce::Graphics g (image);
        w.paintEntireComponent (g, false);
    }
    // One pixel near the lower left corner, 6 px in and 4 px up, stands for the fill of the cell.
    const auto brightness = [&image] (juce::Rectangle<float> r)
    { return image.getPixelAt ((int) r.getX() + 6, (int) r.getBottom() - 4).getBrightness(); };
    const auto& L = w.getLayout();
    EXPECT_GT (brightness (L.spreadCards[1]), brightness (L.spreadCards[0]) + 0.2f); // the chosen card is lit
    EXPECT_GT (brightness (L.pageTabs[0]), brightness (L.pageTabs[1]) + 0.2f);
    // Relies on a fresh window having the first cycle chip chosen. Chips need a smaller margin
    // than cards and tabs: 0.05 against 0.2.
    EXPECT_GT (brightness (L.cycleChips[0]), brightness (L.cycleChips[1]) + 0.05f);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0); // the rounded corner
}

TEST (ExpressionToolWindow, SavedMenuResultLoadsAndConverts)
{
    OpenPanel open;
    auto& w = open.window;
    // Starting from an empty folder makes the count of one below exact, and menu id 1 the shape
    // saved here.
    shapelib::getShapesFolder().deleteRecursively();
    CurvePoint a, b;
    a.t = 0.0;
    a.value = 0.0;
    b.t = 1.0;
    b.value = 1.0;
    juce::File written;
    ASSERT_TRUE (
        shapefiles::saveShapeToLibrary (shapelib::getShapesFolder(), { a, b }, true, "Depth", written).wasOk());
    const auto entries = shapefiles::listSavedShapes (shapelib::getShapesFolder());
    ASSERT_EQ (entries.size(), 1u);

    const auto before = w.getSettings().shape;
    // Menu ids count from 1, and 0 is what a JUCE menu returns when it is dismissed. With one
    // entry, 5 is past the end; both must leave the shape as it was.
    w.savedShapesMenuResult (0, entries);
    w.savedShapesMenuResult (5, entries);
    EXPECT_EQ (w.getSettings().shape, before);

    // A saved depth envelope (0..1) chosen on the Shape page spreads over -1..1.
    w.savedShapesMenuResult (1, entries);
    ASSERT_EQ (w.getSettings().shape.size(), 2u);
    EXPECT_DOUBLE_EQ (w.getSettings().shape.front().value, -1.0);
    EXPECT_DOUBLE_EQ (w.getSettings().shape.back().value, 1.0);
    EXPECT_EQ (w.getState().shapePreset, -1);
    shapelib::getShapesFolder().deleteRecursively();
}

// The panel opened as the roll places it, at the roll's sizes in a 1024 x 700 window: 652 tall, 540 with the
// playlist open above it, 470 with the playlist dragged taller. Its bottom row, Apply among it, is inside the roll
// and painted there, and the shape canvas keeps a usable height.
TEST (ExpressionToolWindow, ApplyRowStaysInsideAShortRoll)
{
    const struct
    {
        int rollHeight;
        bool eachNote, advanced;
    } cases[] = { { 652, false, true }, { 540, false, false }, { 540, true, false },
                  { 540, false, true }, { 470, false, false }, { 470, true, false } };

    for (const auto& c : cases)
    {
        juce::Component roll;
        roll.setSize (1024, c.rollHeight);
        getAppSettings().scale().setUiScalePercent (100);
        ExpressionToolDialog window;
        window.setAdvancedOpen (false);
        roll.addAndMakeVisible (window);
        // The x is 608 in each case. The y is 652 - 480 - 70 = 102 in the tall roll and 30 in the
        // others, where the difference is negative. At 470 a panel 480 tall from y 30 would end at
        // 510, so it has to fit itself into the roll.
        window.setBounds (1024 - 56 - 360, std::max (30, c.rollHeight - 480 - 70), 360, 480);

        if (c.eachNote)
            press (window, window.getLayout().spreadCards[0]);

        if (c.advanced)
            press (window, window.getLayout().advancedToggle);

        const auto where =
            juce::String (c.rollHeight) + (c.eachNote ? " each note" : "") + (c.advanced ? " advanced" : "");
        ASSERT_EQ (window.isAdvancedOpen(), c.advanced) << where;
        EXPECT_GE (window.getY(), 0) << where;
        EXPECT_LE (window.getBottom(), c.rollHeight) << where;
        // The button's bounds are relative to the window; adding the window's position gives roll
        // coordinates, which the containment check and the pixel below both need.
        const auto apply = window.getApplyButton().getBounds() + window.getPosition();
        EXPECT_TRUE (roll.getLocalBounds().contains (apply)) << where << ": Apply at " << apply.toString();
        EXPECT_GE (window.getShapeCanvas().getHeight(), 48) << where;

        // Painting the roll and not the window alone clips the panel as on screen, so a button
        // outside the roll would leave no green pixel.
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        {
            juce::Graphics g (image);
            roll.paintEntireComponent (g, false);
        }

        // The button's green body, left of its label
        const auto body = image.getPixelAt (apply.getX() + 5, apply.getCentreY());
        EXPECT_GT ((int) body.getGreen(), (int) body.getRed() + 40) << where << ": " << body.toDisplayString (true);
        EXPECT_GT ((int) body.getGreen(), (int) body.getBlue() + 20) << where << ": " << body.toDisplayString (true);
        window.setAdvancedOpen (false);
    }
}

// The window hides what lies under it: its body looks the same over a red roll as over a blue one
TEST (ExpressionToolWindow, TheBodyHidesTheRollUnderIt)
{
    struct PlainRoll : juce::Component
    {
        juce::Colour colour;
        void paint (juce::Graphics& g) override { g.fillAll (colour); }
    } roll;
    roll.setSize (1024, 652);
    getAppSettings().scale().setUiScalePercent (100);
    ExpressionToolDialog window;
    window.setAdvancedOpen (false);
    roll.addAndMakeVisible (window);
    window.setBounds (608, 102, 360, 480);

    // Only the colour behind the window changes between the two paintings, so a pixel that differs
    // is one where the roll shows through.
    const auto paintOver = [&] (juce::Colour colour)
    {
        roll.colour = colour;
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.paintEntireComponent (g, false);
        return image;
    };
    // The rows within 10 px of the top and bottom are left out, since the window's corners are
    // rounded and transparent there.
    const auto overRed = paintOver (juce::Colours::red), overBlue = paintOver (juce::Colours::blue);

    // The left margin of the body, beside every row, from the title to the bottom row
    for (int y = window.getY() + 10; y < window.getBottom() - 10; y += 7)
        EXPECT_EQ (overRed.getPixelAt (window.getX() + 5, y).getARGB(),
                   overBlue.getPixelAt (window.getX() + 5, y).getARGB())
            << "at y " << y;
}
