/*
 * Tests the join settings dialog by pressing the centres of the rectangles it reports for itself,
 * then reading its fields, layout, history and painted pixels. The transition length is not the
 * dialog's own: it writes through a pointer to a number held by the harness, as it would to the
 * roll's value. Turning Randomize on or off rebuilds the layout, so a rectangle has to be asked
 * for, or read through a reference, after the switch. An undo goes back through the same preview
 * callback as a press.
 */
#include "ui/tools/JoinSettingsDialog.h"
#include "engine/settings/ThemeManager.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace joinsettingsdialogtest
{
namespace
{
// A plain single click with no modifier keys, at a point given in the dialog's own coordinates.
juce::MouseEvent mouseAt (JoinSettingsDialog& dialog, juce::Point<float> p)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &dialog, &dialog, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}

struct OpenJoinSettings
{
    JoinSettingsDialog dialog;
    double length = 0.5;
    int previews = 0, seedChanges = 0, applied = 0, cancelled = 0;

    OpenJoinSettings()
    {
        // The dialog keeps this address and uses it for reading and writing, so the number has to
        // live as long as the dialog is used.
        dialog.transitionLength = &length;
        dialog.multipleSelected = true;
        dialog.smartVoices = true;
        dialog.refreshLayout();
        // Comes after the values are set, so that they form the oldest state an undo can reach,
        // and before the callbacks, so that the counters start from zero.
        dialog.startHistory();
        dialog.onPreview = [this] { ++previews; };
        dialog.onSeedChanged = [this] { ++seedChanges; };
        dialog.onApply = [this] { ++applied; };
        dialog.onCancel = [this] { ++cancelled; };
    }

    // The box is taken by value on purpose: the press may rebuild the layout it was read from, and
    // the release still goes to the same point.
    void press (juce::Rectangle<float> box)
    {
        dialog.mouseDown (mouseAt (dialog, box.getCentre()));
        dialog.mouseUp (mouseAt (dialog, box.getCentre()));
    }

    juce::Image paintInto()
    {
        juce::Image image (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);
        juce::Graphics g (image);
        dialog.paintEntireComponent (g, false);
        return image;
    }
};

// Samples 6 pixels right and 4 below the top left corner, so two boxes are compared at the same
// place inside each.
float brightnessAt (const juce::Image& image, juce::Rectangle<float> box)
{
    return image.getPixelAt ((int) box.getX() + 6, (int) box.getY() + 4).getBrightness();
}
} // namespace

TEST (JoinSettingsDialog, RandomizeSwitchesTheHeightBetween300And296AndMovesTheRowsBelow)
{
    OpenJoinSettings open;
    // A reference, so the checks after each press see the rebuilt layout and not the one from the
    // start.
    const auto& l = open.dialog.getLayout();

    EXPECT_EQ (open.dialog.getHeight(), 300);
    EXPECT_EQ (open.dialog.getWidth(), 420);
    // The rows are the top edges in pixels. The buttons sit 24 below the footer row, 228 + 24 =
    // 252, and the window ends 48 below their top, at 300.
    EXPECT_EQ (std::vector<int> ({ l.transitionRow, l.gridRow, l.randomizeRow, l.voicesRow, l.footerRow }),
               std::vector<int> ({ 46, 74, 146, 180, 228 }));
    EXPECT_EQ (l.applyBounds, juce::Rectangle<int> (14, 252, 110, 36));
    EXPECT_EQ (l.cancelBounds, juce::Rectangle<int> (420 - 110 - 14, 252, 110, 36));

    open.press (l.onBox);
    EXPECT_TRUE (open.dialog.randomize);
    EXPECT_EQ (open.dialog.getHeight(), 296);
    EXPECT_EQ (std::vector<int> ({ l.transitionRow, l.randomizeRow, l.voicesRow, l.minRow, l.maxRow, l.footerRow }),
               std::vector<int> ({ 46, 74, 108, 156, 190, 224 }));
    EXPECT_EQ (l.applyBounds.getY(), 248);
    // A row that is not showing has -1 as its position.
    EXPECT_EQ (l.gridRow, -1);

    open.press (l.offBox);
    EXPECT_EQ (open.dialog.getHeight(), 300);

    open.dialog.setUiScale (1.5f);
    EXPECT_EQ (open.dialog.getWidth(), 630);
    // The terms are the row heights 46, 28, 72, 34, 48, 24, 36 and 12 times 1.5, which add up to
    // 450, or 300 * 1.5.
    EXPECT_EQ (open.dialog.getHeight(), 69 + 42 + 108 + 51 + 72 + 36 + 54 + 18) << "every row truncated at the scale";
}

TEST (JoinSettingsDialog, StopsWriteTheRollsLengthAndTheValueTextFollowsIt)
{
    OpenJoinSettings open;
    EXPECT_EQ (open.dialog.valueText(), "0.500 beats");

    open.press (open.dialog.stopCell (0, 1));
    EXPECT_DOUBLE_EQ (open.length, 0.0625);
    // 0.0625 lies exactly between two values of three decimals, so the expected text is made by
    // the same conversion and only its first digits are fixed by hand.
    EXPECT_EQ (open.dialog.valueText(), juce::String (0.0625, 3) + " beats");
    EXPECT_TRUE (open.dialog.valueText().startsWith ("0.06"));
    EXPECT_EQ (open.previews, 1);

    open.press (open.dialog.stopCell (0, 0));
    EXPECT_EQ (open.dialog.valueText(), "Instant");
    // Written behind the dialog's back: the text is read through the pointer each time, and a
    // length below the first stop of 0.0625 still reads as instant.
    open.length = 0.04;
    EXPECT_EQ (open.dialog.valueText(), "Instant");

    // The hit test: left and top edges belong to a cell, right and bottom edges do not
    const auto cell = open.dialog.stopCell (0, 5);
    EXPECT_EQ (open.dialog.lengthStopAt (cell.getTopLeft(), 0), 5);
    EXPECT_EQ (open.dialog.lengthStopAt ({ cell.getRight(), cell.getCentreY() }, 0), 6);
    EXPECT_EQ (open.dialog.lengthStopAt ({ cell.getCentreX(), cell.getBottom() }, 0), -1);

    open.press (open.dialog.getLayout().onBox);
    // With Randomize on, the text shows the range from Min to Max, which start at the instant stop
    // and at 1 beat.
    EXPECT_EQ (open.dialog.valueText(), juce::String::fromUTF8 ("Inst \xe2\x80\x93 1"));
}

// Whichever end was pressed last wins and pulls the other along, so Min never ends above Max here.
// Min at 2 beats lifts Max from 1 to 2; Max at 0.125 then takes Min down to 0.125.
TEST (JoinSettingsDialog, MinAboveMaxRaisesMaxAndMaxBelowMinLowersMin)
{
    OpenJoinSettings open;
    open.press (open.dialog.getLayout().onBox);

    open.press (open.dialog.stopCell (1, 6));
    EXPECT_EQ (open.dialog.minIndex, 6);
    EXPECT_EQ (open.dialog.maxIndex, 6);
    EXPECT_DOUBLE_EQ (open.dialog.minLength, 2.0);
    EXPECT_DOUBLE_EQ (open.dialog.maxLength, 2.0);

    open.press (open.dialog.stopCell (2, 2));
    EXPECT_EQ (open.dialog.minIndex, 2);
    EXPECT_EQ (open.dialog.maxIndex, 2);
    EXPECT_DOUBLE_EQ (open.dialog.minLength, 0.125);
}

TEST (JoinSettingsDialog, SeedIsOnlyThereWithRandomizeAndEachPressIsOneUndoStep)
{
    OpenJoinSettings open;
    const auto seedBox = open.dialog.getLayout().seedBox;
    const int seed = open.dialog.seed;

    open.press (seedBox);
    EXPECT_EQ (open.dialog.seed, seed) << "no Seed while Randomize is off";
    EXPECT_EQ (open.seedChanges, 0);

    open.press (open.dialog.getLayout().onBox);
    // Counted after Randomize was switched on, as that press is an undo step itself.
    const auto steps = open.dialog.undoSnaps.size();
    open.press (open.dialog.getLayout().seedBox);
    open.press (open.dialog.getLayout().seedBox);
    EXPECT_EQ (open.seedChanges, 2);
    EXPECT_EQ (open.dialog.undoSnaps.size(), steps + 2);
}

TEST (JoinSettingsDialog, UndoAndRedoRestoreEachChangeAndPreviewAgain)
{
    OpenJoinSettings open;
    const auto& l = open.dialog.getLayout();

    open.press (open.dialog.stopCell (0, 3)); // 1/4
    open.press (l.plainBox);
    open.press (l.onBox);
    // Stop, voices and Randomize make one step each, and the undos below take them back in reverse
    // order.
    EXPECT_EQ (open.dialog.undoSnaps.size(), 3u);

    const int previews = open.previews;
    // In this dialog false steps back and true steps forward.
    EXPECT_TRUE (open.dialog.stepHistory (false));
    EXPECT_FALSE (open.dialog.randomize);
    EXPECT_EQ (open.dialog.getHeight(), 300);
    EXPECT_TRUE (open.dialog.stepHistory (false));
    EXPECT_TRUE (open.dialog.smartVoices);
    EXPECT_TRUE (open.dialog.stepHistory (false));
    EXPECT_DOUBLE_EQ (open.length, 0.5) << "the length is written back into the roll's value";
    // With nothing left to undo the call returns false and previews nothing, so three undos give
    // three previews. Each also reports the seed, though none of the steps changed it.
    EXPECT_FALSE (open.dialog.stepHistory (false));
    EXPECT_EQ (open.previews, previews + 3);
    EXPECT_EQ (open.seedChanges, 3);

    EXPECT_TRUE (open.dialog.stepHistory (true));
    EXPECT_DOUBLE_EQ (open.length, 0.25);

    // A new change after an undo empties the redo list; a press that changes nothing pushes nothing
    open.press (open.dialog.stopCell (0, 7));
    EXPECT_TRUE (open.dialog.redoSnaps.empty());
    const auto steps = open.dialog.undoSnaps.size();
    open.press (open.dialog.stopCell (0, 7));
    EXPECT_EQ (open.dialog.undoSnaps.size(), steps);
}

TEST (JoinSettingsDialog, EnterAppliesEscCancelsAndApplyWaitsForTwoNotes)
{
    OpenJoinSettings open;
    EXPECT_TRUE (open.dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (open.dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (
        open.dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (open.applied, 1);
    EXPECT_EQ (open.cancelled, 1);
    EXPECT_TRUE (open.dialog.getApplyButton().isEnabled());

    // The flag has no effect on the button until the layout is refreshed.
    open.dialog.multipleSelected = false;
    open.dialog.refreshLayout();
    EXPECT_FALSE (open.dialog.getApplyButton().isEnabled());
}

TEST (JoinSettingsDialog, PaintingLightsTheChosenCellsAndPillsInTheirLayoutRectangles)
{
    OpenJoinSettings open;
    open.dialog.setJoinKeyText ("J");
    // A quarter beat is stop 3, the cell expected to be lit below.
    open.length = 0.25;
    auto image = open.paintInto();
    const auto& l = open.dialog.getLayout();

    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "the rounded corner stays clear";
    EXPECT_GT (image.getPixelAt (200, 150).getAlpha(), 200) << "the body";
    EXPECT_GT (brightnessAt (image, open.dialog.stopCell (0, 3)),
               brightnessAt (image, open.dialog.stopCell (0, 2)) + 0.2f)
        << "the chosen stop is lit";
    EXPECT_GT (brightnessAt (image, l.smartBox), brightnessAt (image, l.plainBox) + 0.1f);
    EXPECT_GT (brightnessAt (image, l.offBox), brightnessAt (image, l.onBox) + 0.1f);

    // The button strip is the buttons' own; nothing of the window is drawn right of Cancel
    EXPECT_LT (image.getPixelAt (l.cancelBounds.getRight() + 6, l.cancelBounds.getCentreY()).getBrightness(), 0.2f);

    open.press (l.onBox);
    // The image is a snapshot, so the window is painted again to show the Min and Max rows, which
    // open on stops 0 and 5.
    image = open.paintInto();
    EXPECT_GT (brightnessAt (image, open.dialog.stopCell (1, 0)),
               brightnessAt (image, open.dialog.stopCell (1, 3)) + 0.2f)
        << "the Min row lights its stop";
    EXPECT_GT (brightnessAt (image, open.dialog.stopCell (2, 5)),
               brightnessAt (image, open.dialog.stopCell (2, 4)) + 0.2f);
    EXPECT_GT (brightnessAt (image, l.onBox), brightnessAt (image, l.offBox) + 0.1f);
}
} // namespace joinsettingsdialogtest
