/*
 * Checks the scale window's layout, painting and mouse handling without opening it on screen. Each
 * test builds a Window, which sizes the dialog, connects counting callbacks and paints it into an
 * image; clicks are then aimed at rectangles taken from computeLayout, so they follow the measured
 * label widths. The dialog's settings are public fields that the clicks change. Painting matters
 * beyond the picture: it asks for the number of notes outside the scale, and that count decides
 * whether the snap and delete buttons work.
 */
#include "ui/tuning/ScaleHighlightDialog.h"

#include "engine/settings/ThemeManager.h"
#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

using namespace velmora::ui;
using testsupport::mouseEventAt;
using testsupport::paintComponent;

namespace
{
/** A window of the size its opener gives it, with callbacks that count. */
struct Window
{
    // The callbacks hold this, so a Window has to stay where it was built and can't be copied or
    // moved.
    explicit Window (bool highlight, bool outSection = true)
    {
        dialog.scaleHighlight = highlight;
        dialog.showOutOfScaleSection = outSection;
        dialog.setSize (ScaleHighlightDialog::baseWidth, ScaleHighlightDialog::heightFor (highlight, outSection));
        dialog.onChange = [this] { ++changes; };
        dialog.onDone = [this] { ++dones; };
        dialog.onScaleToggled = [this] (bool on) { toggles.push_back (on); };
        // Answers from the outside and selection fields at the moment it is asked, and remembers
        // the question. askedRoot stays -1 for as long as the dialog has not asked.
        dialog.countOutOfScale = [this] (int root, int scaleRow, bool& ofSelection)
        {
            askedRoot = root;
            askedScale = scaleRow;
            ofSelection = selection;
            return outside;
        };
        dialog.fixOutOfScale = [this] (bool deleteNotes) { fixes.push_back (deleteNotes); };
        // Comes last, as painting calls countOutOfScale and needs the size and the callbacks in
        // place. It also leaves the actions enabled for the default count of 3.
        image = paintComponent (dialog);
    }

    // Sends press and release at one point, so it serves controls that act on either of them.
    void click (juce::Point<float> p)
    {
        dialog.mouseDown (mouseEventAt (dialog, p));
        dialog.mouseUp (mouseEventAt (dialog, p));
    }

    void click (juce::Rectangle<float> r) { click (r.getCentre()); }
    void click (float x, float y) { click (juce::Point<float> (x, y)); }

    // The image is a snapshot; a test that changes something has to call this before it looks at
    // pixels or at the enabled actions again.
    void repaint() { image = paintComponent (dialog); }

    /** Whether anything but the body's gradient is painted in the area. */
    bool hasInk (juce::Rectangle<int> area) const
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);

                // The limits lie just above the body's dark gradient, with more room for blue.
                // Pixels outside the image read as transparent black and so never count as ink.
                if (c.getRed() > 60 || c.getGreen() > 60 || c.getBlue() > 70)
                    return true;
            }

        return false;
    }

    ScaleHighlightDialog dialog;
    juce::Image image;
    int changes = 0, dones = 0;
    std::vector<bool> toggles, fixes;
    int outside = 3;
    bool selection = true;
    int askedRoot = -1, askedScale = -1;
};

// The plain mean of the channels from 0 to 255, unlike juce::Colour's own brightness, which is the
// largest channel from 0 to 1.
float brightnessOf (juce::Colour c) { return (c.getRed() + c.getGreen() + c.getBlue()) / 3.0f; }
} // namespace

TEST (ScaleHighlightDialog, HeightsFollowTheHighlightAndTheOutOfScaleSection)
{
    EXPECT_EQ (ScaleHighlightDialog::heightFor (false, false), 176);
    // With the highlight off the section makes no difference, as the short form never has it. With
    // the highlight on it adds 52.
    EXPECT_EQ (ScaleHighlightDialog::heightFor (false, true), 176);
    EXPECT_EQ (ScaleHighlightDialog::heightFor (true, false), 436);
    EXPECT_EQ (ScaleHighlightDialog::heightFor (true, true), 488);
}

TEST (ScaleHighlightDialog, LayoutRectanglesAtScaleOne)
{
    // Built with both flags on, so the window is 488 high and the scale is exactly 1.
    Window w (true);
    const auto l = w.dialog.computeLayout();

    EXPECT_FLOAT_EQ (l.scale, 1.0f);
    // The base width of 360 less a margin of 18 on each side; the right edge of the content is
    // therefore 342.
    EXPECT_FLOAT_EQ (l.contentWidth, 324.0f);
    EXPECT_EQ (l.closeBox, juce::Rectangle<float> (326.0f, 8.0f, 24.0f, 24.0f));
    EXPECT_EQ (l.title, juce::Rectangle<float> (18.0f, 8.0f, 324.0f, 24.0f));
    // Centred, (360 - 96) / 2 = 132, and ending 12 above the bottom: 446 + 30 + 12 = 488. The
    // short form below keeps the same distance with 134 + 30 + 12 = 176.
    EXPECT_EQ (l.doneButton, juce::Rectangle<float> (132.0f, 446.0f, 96.0f, 30.0f));
    EXPECT_EQ (l.sharpButton, juce::Rectangle<float> (291.0f, 85.0f, 24.0f, 15.0f));
    EXPECT_EQ (l.flatButton, juce::Rectangle<float> (318.0f, 85.0f, 24.0f, 15.0f));
    EXPECT_EQ (l.rootButtons[0], juce::Rectangle<float> (18.0f, 104.0f, 25.0f, 26.0f));
    // Root buttons are 27 apart, 25 wide with a gap of 2: 18 + 11 * 27 = 315.
    EXPECT_EQ (l.rootButtons[11], juce::Rectangle<float> (315.0f, 104.0f, 25.0f, 26.0f));
    EXPECT_EQ (l.scaleButtons[0], juce::Rectangle<float> (18.0f, 154.0f, 52.0f, 24.0f));
    // Twelve scales in two rows of six, 54 apart across and 28 down: the last is in column 5 of
    // the second row, at 18 + 5 * 54 = 288 and 154 + 28 = 182.
    EXPECT_EQ (l.scaleButtons[11], juce::Rectangle<float> (288.0f, 182.0f, 52.0f, 24.0f));
    // The two buttons share the content width with a gap of 6: (324 - 6) / 2 = 159, and 18 + 159 +
    // 6 = 183.
    EXPECT_EQ (l.snapButton, juce::Rectangle<float> (18.0f, 398.0f, 159.0f, 26.0f));
    EXPECT_EQ (l.deleteButton, juce::Rectangle<float> (183.0f, 398.0f, 159.0f, 26.0f));
    EXPECT_FLOAT_EQ (l.switchRows[0].getY(), 216.0f);
    // Switch rows are 32 apart: 216 + 3 * 32 = 312.
    EXPECT_FLOAT_EQ (l.switchRows[3].getY(), 312.0f);

    // The Lock to Scale row ends with its On/Off word at the content's right edge; the Scale row stops 4 before it
    EXPECT_FLOAT_EQ (l.lockRow.getRight(), 342.0f);
    EXPECT_FLOAT_EQ (l.scaleRow.getRight(), l.lockRow.getX() - 4.0f);

    // One label column for the switch rows, the widest label's whole width + 8; the brightness track after it
    EXPECT_GT (l.labelColumn, l.scaleLabelColumn);
    // Label widths depend on the font, so the tests from here on check relations between the
    // columns instead of fixed numbers.
    EXPECT_FLOAT_EQ (l.labelColumn, std::floor (l.labelColumn));
    EXPECT_FLOAT_EQ (l.brightnessTrack.getX(), 18.0f + l.labelColumn + 6.0f);
    // The track starts 6 after the label column and always stops 50 before the content's right
    // edge, however wide the labels are.
    EXPECT_FLOAT_EQ (l.brightnessTrack.getWidth(), 324.0f - l.labelColumn - 56.0f);
    EXPECT_FLOAT_EQ (l.brightnessTrack.getCentreY(), 358.0f);

    Window off (false);
    EXPECT_EQ (off.dialog.computeLayout().doneButton, juce::Rectangle<float> (132.0f, 134.0f, 96.0f, 30.0f));
    EXPECT_TRUE (off.dialog.computeLayout().lockRow.isEmpty());

    // Twice the size doubles every length
    Window big (true);
    // 720 x 976 is exactly twice 360 x 488, so both directions give the same factor.
    big.dialog.setSize (720, 976);
    const auto b = big.dialog.computeLayout();
    EXPECT_FLOAT_EQ (b.scale, 2.0f);
    EXPECT_EQ (b.snapButton, l.snapButton * 2.0f);
    EXPECT_EQ (b.rootButtons[5], l.rootButtons[5] * 2.0f);
}

TEST (ScaleHighlightDialog, PaintsOnlyTheShortFormWithTheHighlightOff)
{
    Window off (false);
    const auto l = off.dialog.computeLayout();

    EXPECT_TRUE (off.hasInk (l.title.toNearestInt()));
    EXPECT_TRUE (off.hasInk (l.message.toNearestInt()));
    EXPECT_TRUE (off.hasInk (l.doneButton.toNearestInt()));
    EXPECT_TRUE (off.hasInk (l.closeBox.toNearestInt()));
    EXPECT_EQ (off.askedRoot, -1) << "no count is asked for without the section";

    Window on (true);
    const auto m = on.dialog.computeLayout();
    EXPECT_TRUE (on.hasInk (m.rootButtons[3].toNearestInt()));
    EXPECT_TRUE (on.hasInk (m.scaleButtons[8].toNearestInt()));
    EXPECT_TRUE (on.hasInk (m.snapButton.toNearestInt()));
    EXPECT_TRUE (on.hasInk (m.lockRow.toNearestInt()));
    // The question carries the dialog's default key, root 0 and scale row 0, and the host's answer
    // of 3 is kept as the last count.
    EXPECT_EQ (on.askedRoot, 0);
    EXPECT_EQ (on.askedScale, 0);
    EXPECT_EQ (on.dialog.getLastCount(), 3);
    EXPECT_TRUE (on.dialog.areActionsEnabled());

    // The selected root button is lit in the accent, the others are dark
    const auto selected = on.image.getPixelAt ((int) m.rootButtons[0].getX() + 4, (int) m.rootButtons[0].getCentreY());
    const auto other = on.image.getPixelAt ((int) m.rootButtons[6].getX() + 4, (int) m.rootButtons[6].getCentreY());
    EXPECT_GT (brightnessOf (selected), brightnessOf (other) + 40.0f);

    // Without the section its rows stay unpainted
    Window edo (true, false);
    const auto e = edo.dialog.computeLayout();
    EXPECT_EQ (edo.dialog.getHeight(), 436);
    EXPECT_FALSE (edo.hasInk (e.outOfScaleHeader.toNearestInt().withTrimmedBottom (2)));
}

TEST (ScaleHighlightDialog, MessageSaysTheGuess)
{
    Window w (false);
    const juce::String hint (
        "Turn it on to light up a key on the roll, lock notes to it, or fold away the rows outside it.");
    EXPECT_EQ (w.dialog.messageText(), hint);

    // messageText works from the current fields, so these can be set directly and no repaint is
    // needed between the checks.
    w.dialog.keyGuessed = true;
    EXPECT_TRUE (w.dialog.messageText().startsWith ("Your notes look like C major."));

    w.dialog.scaleRoot = 5;
    w.dialog.scaleMode = 1;
    EXPECT_EQ (w.dialog.messageText(), "Your notes look like F minor. " + hint);

    // Pitch class 10 could be A# or Bb; the flats flag decides which one the message spells.
    w.dialog.scaleRoot = 10;
    w.dialog.scaleMode = 0;
    w.dialog.scaleFlats = true;
    EXPECT_TRUE (w.dialog.messageText().startsWith ("Your notes look like Bb major. "));
}

TEST (ScaleHighlightDialog, TheScaleRowTogglesRightOfItsLabelOnly)
{
    Window w (false);
    const auto l = w.dialog.computeLayout();

    w.click (l.scaleRow.getX() + 5.0f, l.scaleRow.getCentreY());
    EXPECT_FALSE (w.dialog.scaleHighlight);
    EXPECT_EQ (w.changes, 0);

    // Switching the highlight fires both callbacks, the general onChange and onScaleToggled with
    // the new state.
    w.click (l.scaleRow.getX() + l.scaleLabelColumn + 20.0f, l.scaleRow.getCentreY());
    EXPECT_TRUE (w.dialog.scaleHighlight);
    EXPECT_EQ (w.changes, 1);
    ASSERT_EQ (w.toggles.size(), 1u);
    EXPECT_TRUE (w.toggles[0]);

    // With the highlight off nothing but the Scale row, Done and the close box reacts
    Window off (false);
    off.click (l.rootButtons[4]);
    EXPECT_EQ (off.dialog.scaleRoot, 0);
    EXPECT_EQ (off.changes, 0);
}

TEST (ScaleHighlightDialog, RootAndScaleChoicesSpellTheKey)
{
    Window w (true);
    const auto l = w.dialog.computeLayout();

    // Choosing a root or a scale also picks the spelling with the simpler signature: pitch class 1
    // in major is Db with five flats rather than C# with seven sharps, but in minor it is C# with
    // four sharps.
    w.click (l.rootButtons[1]);
    EXPECT_EQ (w.dialog.scaleRoot, 1);
    EXPECT_TRUE (w.dialog.scaleFlats) << "Db major";

    w.click (l.scaleButtons[1]);
    EXPECT_EQ (w.dialog.scaleMode, 1);
    EXPECT_FALSE (w.dialog.scaleFlats) << "C# minor";

    // The two buttons override that choice. Flat is clicked first because the key is spelled with
    // sharps at this point, so both clicks change something.
    w.click (l.flatButton);
    EXPECT_TRUE (w.dialog.scaleFlats);
    w.click (l.sharpButton);
    EXPECT_FALSE (w.dialog.scaleFlats);
    EXPECT_EQ (w.changes, 4);
}

TEST (ScaleHighlightDialog, SwitchRowsToggleTheirFields)
{
    Window w (true);
    const auto l = w.dialog.computeLayout();
    // Aims 30 past the label column at mid height, where a row reacts; the lock row needs its own,
    // separate label column.
    const auto rightOf = [&l] (juce::Rectangle<float> row, float column)
    { return juce::Point<float> (row.getX() + column + 30.0f, row.getCentreY()); };

    w.click (rightOf (l.switchRows[0], l.labelColumn));
    w.click (rightOf (l.switchRows[1], l.labelColumn));
    w.click (rightOf (l.switchRows[2], l.labelColumn));
    w.click (rightOf (l.switchRows[3], l.labelColumn));
    w.click (rightOf (l.lockRow, l.lockLabelColumn));
    EXPECT_TRUE (w.dialog.scalePredictor);
    EXPECT_TRUE (w.dialog.scaleFold);
    EXPECT_TRUE (w.dialog.nameRows);
    EXPECT_TRUE (w.dialog.liveScaleLock);
    EXPECT_TRUE (w.dialog.scaleLock);
    EXPECT_TRUE (w.dialog.scaleHighlight) << "the Lock row is no part of the Scale row";
    EXPECT_EQ (w.changes, 5);

    // A label does nothing
    w.click (l.switchRows[0].getX() + 4.0f, l.switchRows[0].getCentreY());
    EXPECT_TRUE (w.dialog.scalePredictor);
}

TEST (ScaleHighlightDialog, BrightnessStopsAtBothEnds)
{
    Window w (true);
    const auto l = w.dialog.computeLayout();
    const float y = l.brightnessTrack.getCentreY();

    // The track runs from 0 to 3, so its centre is 1.5. The press alone already sets the value.
    w.dialog.mouseDown (mouseEventAt (w.dialog, { l.brightnessTrack.getCentreX(), y }));
    EXPECT_NEAR (w.dialog.brightness, 1.5f, 0.01f);
    // -50 and 1000 lie outside the 360 wide window; a drag that leaves the track holds the value
    // at its end.
    w.dialog.mouseDrag (mouseEventAt (w.dialog, { -50.0f, y }));
    EXPECT_FLOAT_EQ (w.dialog.brightness, 0.0f);
    w.dialog.mouseDrag (mouseEventAt (w.dialog, { 1000.0f, y }));
    EXPECT_FLOAT_EQ (w.dialog.brightness, 3.0f);
    w.dialog.mouseUp (mouseEventAt (w.dialog, { 1000.0f, y }));
    // The press and the two drags each report a change, the release adds none.
    EXPECT_EQ (w.changes, 3);

    w.repaint();
    EXPECT_TRUE (w.hasInk (l.brightnessValue.toNearestInt()));
}

TEST (ScaleHighlightDialog, OutOfScaleActionsNeedNotesOutside)
{
    Window w (true);
    const auto l = w.dialog.computeLayout();
    EXPECT_EQ (ScaleHighlightDialog::countText (3, true), "3 of selection");
    EXPECT_EQ (ScaleHighlightDialog::countText (0, false), "0 in pattern");

    // Both buttons work straight away because the first painting counted 3 notes. onFix gets false
    // for snapping and true for deleting, in the order of the clicks.
    w.click (l.snapButton);
    w.click (l.deleteButton);
    ASSERT_EQ (w.fixes.size(), 2u);
    EXPECT_FALSE (w.fixes[0]);
    EXPECT_TRUE (w.fixes[1]);

    // A count of 0 dims both buttons, and a click only repaints
    w.outside = 0;
    // The new count takes effect only through painting; without this the buttons would still go by
    // the earlier 3.
    w.repaint();
    EXPECT_FALSE (w.dialog.areActionsEnabled());
    w.click (l.snapButton);
    EXPECT_EQ (w.fixes.size(), 2u);
}

TEST (ScaleHighlightDialog, DoneTheCloseBoxAndTheTitleBand)
{
    juce::Component parent;
    parent.setSize (900, 700);
    Window w (true);
    parent.addAndMakeVisible (w.dialog);
    w.dialog.setTopLeftPosition (100, 100);
    // The layout is in the dialog's own coordinates, so the position (100, 100) in the parent does
    // not shift the clicks.
    const auto l = w.dialog.computeLayout();

    w.click (l.doneButton);
    w.click (l.closeBox);
    // Both only call onDone and leave the closing to the opener, which is why one window can take
    // both clicks.
    EXPECT_EQ (w.dones, 2);
    EXPECT_EQ (w.dialog.getPosition(), juce::Point<int> (100, 100)) << "the close box does not drag";

    // The title band drags the window
    const juce::Point<float> grab (60.0f, 20.0f);
    w.dialog.mouseDown (mouseEventAt (w.dialog, grab));
    // The pointer moves by (30, 40) from the point it was pressed at, which takes the window from
    // (100, 100) to (130, 140). Moving it is no change of the settings, so onChange stays silent.
    w.dialog.mouseDrag (mouseEventAt (w.dialog, grab + juce::Point<float> (30.0f, 40.0f), grab));
    w.dialog.mouseUp (mouseEventAt (w.dialog, grab));
    EXPECT_EQ (w.dialog.getPosition(), juce::Point<int> (130, 140));
    EXPECT_EQ (w.changes, 0);
    parent.removeChildComponent (&w.dialog);
}
