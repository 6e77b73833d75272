/*
 * Drives the strum dialog through clicks, slider moves and its undo history, then checks its
 * fields, label, callback counts, layout and painted pixels. Every case builds an OpenStrum, which
 * sizes the dialog, records the opening state in the history and counts the callbacks. Clicks go
 * straight to the mouse handlers, but the two buttons and the slider's first notice arrive through
 * the message loop, so that loop has to run before their counts are read.
 */
#include "ui/tools/StrumDialog.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace strumdialogtest
{
namespace
{
// The dialog is both the event's component and its originator, so p is read in the dialog's own
// coordinates. The press point equals the current point, as for a click without a drag.
juce::MouseEvent strumMouseAt (StrumDialog& dialog, juce::Point<float> p)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &dialog, &dialog, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}

// The dialog's callbacks point back into this struct, so the counters and the button flag must
// live as long as the dialog does; keeping them as members of one object sees to that.
struct OpenStrum
{
    StrumDialog dialog;
    int previews = 0, applied = 0, cancelled = 0;
    bool buttonDown = false;

    OpenStrum()
    {
        dialog.setSize (StrumDialog::baseWidth, StrumDialog::baseHeight);
        dialog.history.isMouseButtonDown = [this] { return buttonDown; };
        dialog.history.commitPending(); // primes the history with the opening state
        dialog.onPreview = [this] { ++previews; };
        dialog.onApply = [this] { ++applied; };
        dialog.onCancel = [this] { ++cancelled; };
    }

    // Calls the handlers directly, so neither hit testing nor a child control on that spot takes
    // the click. buttonDown stays as it was.
    void press (juce::Point<float> p)
    {
        dialog.mouseDown (strumMouseAt (dialog, p));
        dialog.mouseUp (strumMouseAt (dialog, p));
    }

    // The image starts fully transparent, so a pixel the dialog leaves unpainted reads as alpha 0,
    // which the corner check relies on.
    juce::Image paintInto()
    {
        juce::Image image (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);
        juce::Graphics g (image);
        dialog.paintEntireComponent (g, false);
        return image;
    }
};

float brightnessAt (const juce::Image& image, juce::Point<float> p)
{
    return image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y)).getBrightness();
}
} // namespace

TEST (StrumDialog, TheAmountShowsAsATimeAtTheWindowsTempo)
{
    // The unit changes on the rounded value: 999.4 gives 999ms, but 999.5 would round to 1000 and
    // so reads 1.0s. Seconds show two decimals where needed and keep at least one: 1250 gives
    // 1.25s, 1500 gives 1.5s and 9999 rounds up to 10.0s.
    const struct
    {
        double ms;
        const char* text;
    } cases[] = {
        { 62.5, "63ms" },    { 500.0, "500ms" }, { 999.4, "999ms" },  { 999.5, "1.0s" },    { 1000.0, "1.0s" },
        { 1250.0, "1.25s" }, { 1500.0, "1.5s" }, { 9999.0, "10.0s" }, { 12000.0, "12.0s" }, { 0.0, "0ms" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (StrumDialog::amountTimeText (c.ms), juce::String (c.text)) << c.ms;

    OpenStrum open;
    // The opening 0.125 beats last 62.5 ms at 500 ms a beat, the length of a beat at 120 bpm.
    EXPECT_EQ (open.dialog.getAmountLabel().getText(), "63ms");

    // The first element names the pair type, which lets the second be a plain braced list.
    for (const auto& [beats, text] : { std::pair { 1.0, "500ms" }, { 2.0, "1.0s" } })
    {
        open.dialog.getAmountSlider().setValue (beats, juce::sendNotificationSync);
        EXPECT_EQ (open.dialog.getAmountLabel().getText(), juce::String (text));
    }

    // The amount is still the loop's last 2 beats, and at 60 bpm that makes 2 x 1000 ms. The tempo
    // is set as a bare field, so the label is refreshed by a call of its own.
    open.dialog.tempoBpm = 60.0;
    open.dialog.updateAmountLabel();
    EXPECT_EQ (open.dialog.getAmountLabel().getText(), "2.0s");
}

TEST (StrumDialog, PresetsLightUntilTheSliderMovesAndEveryControlPreviews)
{
    OpenStrum open;
    auto& d = open.dialog;

    // The slider's first notice is asynchronous: it arrives after opening, previews and lights no preset
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (open.previews, 1);
    EXPECT_DOUBLE_EQ (d.amount, 0.125);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE (d.isAmountPresetLit (i)) << i;

    open.press (d.getAmountPresetCell (2).getCentre());
    EXPECT_TRUE (d.isAmountPresetLit (2));
    EXPECT_EQ (open.previews, 2);

    open.press (d.getAmountPresetCell (3).getCentre());
    EXPECT_DOUBLE_EQ (d.amount, 0.25);
    EXPECT_DOUBLE_EQ (d.getAmountSlider().getValue(), 0.25);
    EXPECT_EQ (d.getAmountLabel().getText(), "125ms");

    d.getAmountSlider().setValue (0.5, juce::sendNotificationSync);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE (d.isAmountPresetLit (i)) << "the slider unlights every preset";

    open.press (d.getDirectionCell (1).getCentre());
    EXPECT_EQ (d.direction, 1);
    open.press (d.getEndModeCell (1).getCentre());
    EXPECT_EQ (d.endMode, 1);

    // Each click on Random draws a new seed
    open.press (d.getDirectionCell (2).getCentre());
    const int firstSeed = d.seed;
    open.press (d.getDirectionCell (2).getCentre());
    EXPECT_EQ (d.direction, 2);
    EXPECT_NE (d.seed, firstSeed);
    // One preview from the opening, then one for each of seven actions: two amount presets, the
    // slider, direction 1, the end mode and two clicks on Random.
    EXPECT_EQ (open.previews, 8);

    // The title strip drags and changes nothing
    open.press ({ 200.0f, 20.0f });
    EXPECT_EQ (open.previews, 8);

    // triggerClick posts the click as a message, so neither callback has run until the loop below
    // has turned.
    d.getApplyButton().triggerClick();
    d.getCancelButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (open.applied, 1);
    EXPECT_EQ (open.cancelled, 1);
}

TEST (StrumDialog, ASliderDragIsOneHistoryStepAndUndoBringsBackTheShapeAndItsPreset)
{
    OpenStrum open;
    auto& d = open.dialog;

    // A drag: many values while the button is down, committed as one step once it is up
    open.buttonDown = true;
    // Committing after each value shows that the held button, and not the lack of a commit, keeps
    // the stack empty.
    for (const double v : { 0.25, 0.5, 0.75, 1.0 })
    {
        d.getAmountSlider().setValue (v, juce::sendNotificationSync);
        d.history.commitPending();
    }
    EXPECT_TRUE (d.history.undoStack.empty());
    open.buttonDown = false;
    d.history.commitPending();
    ASSERT_EQ (d.history.undoStack.size(), 1u);

    d.chooseShapePreset (1);
    d.history.commitPending();
    ASSERT_EQ (d.history.undoStack.size(), 2u);
    EXPECT_EQ (d.getShape().size(), 4u);

    const int previews = open.previews;
    ASSERT_TRUE (d.history.undo());
    EXPECT_EQ (d.getShape().size(), 2u);
    EXPECT_TRUE (d.getShapePresetButton (0).isSelected());
    EXPECT_FALSE (d.getShapePresetButton (1).isSelected());
    EXPECT_GT (open.previews, previews) << "a restored step previews";

    // The second undo takes back the whole drag, from 1.0 straight to the opening 0.125 and not to
    // 0.75. No step is left then, so a third undo returns false.
    ASSERT_TRUE (d.history.undo());
    EXPECT_DOUBLE_EQ (d.amount, 0.125);
    EXPECT_DOUBLE_EQ (d.getAmountSlider().getValue(), 0.125);
    EXPECT_EQ (d.getAmountLabel().getText(), "63ms");
    EXPECT_FALSE (d.history.undo());
}

TEST (StrumDialog, ThePaintingFollowsTheLayout)
{
    OpenStrum open;
    auto& d = open.dialog;

    // The layout of the drawn rows and the child controls
    EXPECT_EQ (d.getDirectionCell (0), juce::Rectangle<float> (104.0f, 65.0f, 58.0f, 30.0f));
    EXPECT_EQ (d.getDirectionCell (2), juce::Rectangle<float> (220.0f, 65.0f, 72.0f, 30.0f));
    EXPECT_EQ (d.getShapeCanvas().getBounds(), juce::Rectangle<int> (12, 102, 456, 110));
    EXPECT_EQ (d.getAmountPresetCell (0), juce::Rectangle<float> (12.0f, 274.0f, 76.0f, 28.0f));
    // The rows share a right edge at 468: the canvas ends at 12 + 456, the label at 403 + 65 and
    // the last shape button at 438 + 30.
    EXPECT_EQ (d.getAmountPresetCell (5).getRight(), 468.0f);
    EXPECT_EQ (d.getEndModeCell (0).getY(), 323.0f);
    EXPECT_EQ (d.getEndModeCell (1).getX(), d.getEndModeCell (0).getRight());
    EXPECT_EQ (d.getApplyButton().getBounds(), juce::Rectangle<int> (244, 360, 110, 36));
    EXPECT_EQ (d.getCancelButton().getBounds(), juce::Rectangle<int> (364, 360, 110, 36));
    EXPECT_EQ (d.getShapePresetButton (2).getBounds(), juce::Rectangle<int> (438, 64, 30, 32));
    EXPECT_EQ (d.getShapePresetButton (0).getBounds(), juce::Rectangle<int> (370, 64, 30, 32));
    EXPECT_GE (d.getAmountSlider().getX(), 12 + 95 + 12);
    EXPECT_EQ (d.getAmountLabel().getBounds(), juce::Rectangle<int> (403, 228, 65, 32));

    // The lit cells (Up, Maintain, the 1/8 preset once clicked) stand out from their neighbours
    d.chooseAmountPreset (2);
    const auto image = open.paintInto();
    // Samples near the lower left corner, away from the middle of the cell: direction cell 0 gives
    // (109, 91).
    const auto lowerEdge = [] (juce::Rectangle<float> r)
    { return juce::Point<float> (r.getX() + 5.0f, r.getBottom() - 4.0f); };
    EXPECT_GT (brightnessAt (image, lowerEdge (d.getDirectionCell (0))),
               brightnessAt (image, lowerEdge (d.getDirectionCell (1))) + 0.05f);
    EXPECT_GT (brightnessAt (image, lowerEdge (d.getEndModeCell (0))),
               brightnessAt (image, lowerEdge (d.getEndModeCell (1))) + 0.05f);
    EXPECT_GT (brightnessAt (image, lowerEdge (d.getAmountPresetCell (2))),
               brightnessAt (image, lowerEdge (d.getAmountPresetCell (1))) + 0.05f);

    // The dividers' two lines, with the body's darkness between them
    for (const float y : d.getDividerYs())
    {
        EXPECT_GT (brightnessAt (image, { 240.0f, y }), brightnessAt (image, { 240.0f, y + 1.0f })) << y;
        EXPECT_GT (brightnessAt (image, { 240.0f, y + 2.0f }), brightnessAt (image, { 240.0f, y + 1.0f })) << y;
    }

    // Apply glows green, the rounded body leaves its corners clear
    const auto apply = image.getPixelAt (d.getApplyButton().getBounds().getCentreX(), d.getApplyButton().getY() + 4);
    EXPECT_GT (apply.getGreen(), apply.getRed());
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (240, 420).getAlpha(), 200);
}
} // namespace strumdialogtest
