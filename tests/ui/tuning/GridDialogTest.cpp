/*
 * Drives two tuning windows, one handing back a whole number of divisions and one a root pitch,
 * with typed text, key presses and mouse presses. The tests then check the value given to the
 * result callback, the text in the fields and, for the first window, the painted pixels. A window
 * that gets finished is created with new and put on a Roll; finishing takes it off the roll at
 * once, while the object lives on until the message loop has run. That is why such tests end with
 * runLoop. Root windows that are never finished are plain locals.
 */
#include "ui/tuning/EdoRootDialog.h"
#include "ui/tuning/PitchDivisionDialog.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::ui;

namespace
{
const juce::StringArray sharpNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// Stands in for the note namer the root window is given. An index outside 0 to 11 gives an empty
// string, as juce::StringArray checks its range.
juce::String sharpName (int pc) { return sharpNames[pc]; }

/** A parent the size of a roll that keeps its windows until the deferred deletions ran. */
struct Roll : juce::Component
{
    Roll() { setSize (900, 600); }
};

// Builds a left press by hand, so no real mouse is needed. The point is in the component's own
// coordinates and serves as both the current and the press position, which makes it a single click
// without a drag.
juce::MouseEvent pressAt (juce::Component& c, juce::Point<float> p)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, p, now, 1, false);
}

// Dispatches messages for 20 ms, enough for deletions posted by a finished window to happen while
// its roll still exists.
void runLoop() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

/** The window painted over a white roll. */
juce::Image paintOverWhite (juce::Component& window)
{
    juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    juce::Graphics g (image);
    // Translucent parts of the window blend with this white, so whatever still counts as dark
    // later has really been covered by the window.
    g.fillAll (juce::Colours::white);
    window.paintEntireComponent (g, false);
    return image;
}

int redPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;

    // Both other channels must stay below 120, so a light grey such as (180, 180, 180) or the
    // white roll is not counted as red.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getRed() > 170 && c.getGreen() < 120 && c.getBlue() < 120)
                ++count;

    return count;
}

/** Pixels brighter than the dark card (the accent text drawn on it). */
int brightPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;

    // Brightness here is the largest channel divided by 255, so a grey of 90 (0.353) counts and
    // one of 89 (0.349) does not.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.35f)
                ++count;

    return count;
}

void typeInto (juce::TextEditor& field, const juce::String& text)
{
    // With false the field sends no change message of its own. The callback is called directly
    // instead, so the window has reacted by the time this returns and no message loop is needed.
    field.setText (text, false);

    if (field.onTextChange)
        field.onTextChange();
}
} // namespace

TEST (PitchDivisionDialog, HandsBackOneResult)
{
    struct Case
    {
        const char* typed;
        const char* how; // "apply", "return", "escape", "outside"
        int expected;
    };

    // An empty field confirmed with Return gives 0, while Escape and a press outside give -1 even
    // though a usable number was typed. The 200 comes back as typed, although the paint test below
    // shows it in red: neither parsedValue nor finish limits it to the range.
    const Case cases[] = {
        { "19", "apply", 19 }, { "200", "apply", 200 }, { "", "return", 0 },
        { "7", "escape", -1 }, { "31", "outside", -1 },
    };

    for (const auto& c : cases)
    {
        Roll roll;
        auto* dialog = new PitchDivisionDialog (12);
        std::vector<int> results;
        dialog->onResult = [&] (int r) { results.push_back (r); };
        roll.addAndMakeVisible (dialog);
        dialog->setBounds (roll.getLocalBounds());
        EXPECT_EQ (dialog->getField().getText(), "12");
        typeInto (dialog->getField(), c.typed);
        const juce::String how (c.how);

        // The last branch presses at (2, 2), a corner of the 900 x 600 window that the centred
        // card does not reach.
        if (how == "apply")
            dialog->finish (dialog->parsedValue());
        else if (how == "return")
            dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        else if (how == "escape")
            dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        else
            dialog->mouseDown (pressAt (*dialog, { 2.0f, 2.0f }));

        // The pointer is still valid here because the deletion waits for runLoop, so this call and
        // the checks after it must stay above that line.
        dialog->finish (5); // a second finish does nothing
        EXPECT_EQ (results, std::vector<int> { c.expected }) << c.typed << " " << c.how;
        EXPECT_EQ (roll.getNumChildComponents(), 0);
        runLoop();
    }
}

TEST (PitchDivisionDialog, PressInsideTheCardDoesNothingAndTheFieldTakesDigitsOnly)
{
    Roll roll;
    auto* dialog = new PitchDivisionDialog (12);
    int calls = 0;
    dialog->onResult = [&] (int) { ++calls; };
    roll.addAndMakeVisible (dialog);
    dialog->setBounds (roll.getLocalBounds());
    // Read only after setBounds, since the card is centred in the window: half of 900 is the 450
    // expected below.
    const auto card = dialog->getCardBounds();
    EXPECT_GE (card.getWidth(), 380.0f);
    EXPECT_NEAR (card.getCentreX(), 450.0f, 0.5f);
    dialog->mouseDown (pressAt (*dialog, card.getTopLeft() + juce::Point<float> (4.0f, 4.0f)));
    EXPECT_EQ (calls, 0);

    dialog->getField().setText ({}, false);
    // insertTextAtCaret goes through the field's input filter, which setText skips. Dropping the
    // letter and the minus leaves 12345, cut to three characters as 123; cutting first would have
    // left just 1.
    dialog->getField().insertTextAtCaret ("1a-2345");
    EXPECT_EQ (dialog->getField().getText(), "123");
    dialog->finish (-1);
    runLoop();
}

TEST (EdoRootDialog, OpensOnTheCurrentRoot)
{
    struct Case
    {
        double root;
        int pitchClass;
        double fine;
        const char* fineText;
    };

    // The root splits into the nearest semitone and the rest in cents, and the octave is dropped.
    // 71.6 is nearest to 72, hence pitch class 0 and -40 cents, not 11 and +60; the tie at 59.5
    // goes up to 60 with -50.
    const Case cases[] = {
        { 72.0, 0, 0.0, "0.0" },     { 59.5, 0, -50.0, "-50.0" }, { 61.3, 1, 30.0, "30.0" },
        { 71.6, 0, -40.0, "-40.0" }, { 60.0, 0, 0.0, "0.0" },
    };

    for (const auto& c : cases)
    {
        EdoRootDialog dialog (c.root, 19, 440.0, sharpName);
        EXPECT_EQ (dialog.getPitchClass(), c.pitchClass) << c.root;
        EXPECT_NEAR (dialog.getFineCents(), c.fine, 1e-6) << c.root;
        EXPECT_EQ (dialog.getFineField().getText(), c.fineText);
    }

    // Pitch 60 lies nine semitones below the 440 Hz of pitch 69, and 440 * 2^(-9/12) is 261.63.
    EdoRootDialog middleC (60.0, 19, 440.0, sharpName);
    EXPECT_EQ (middleC.getHzField().getText(), "261.63");
    EdoRootDialog cSharp (61.3, 19, 440.0, sharpName);
    EXPECT_EQ (cSharp.readOut(), "C# +30.0 c  =  282.03 Hz");
    EdoRootDialog noReference (60.0, 19, 0.0, sharpName);
    EXPECT_EQ (noReference.getHzField().getText(), "261.63") << "a reference not above 0 is 440";
}

TEST (EdoRootDialog, FieldsAndKeysChooseTheRoot)
{
    EdoRootDialog dialog (60.0, 19, 440.0, sharpName);
    // The steps of this test build on each other: the pitch class 9 chosen here has to survive the
    // ignored 7 Hz and still counts when the fine offset is typed.
    typeInto (dialog.getHzField(), "440");
    EXPECT_EQ (dialog.getPitchClass(), 9);
    EXPECT_NEAR (dialog.getFineCents(), 0.0, 1e-9);

    // 1200 * log2 (445 / 440) is 19.56 cents above pitch 69.
    typeInto (dialog.getHzField(), "445");
    EXPECT_EQ (dialog.getPitchClass(), 9);
    EXPECT_NEAR (dialog.getFineCents(), 19.56, 0.01);
    EXPECT_EQ (dialog.getHzField().getText(), "445") << "the frequency field keeps what was typed";

    typeInto (dialog.getHzField(), "7"); // below 8 Hz: ignored
    EXPECT_EQ (dialog.getPitchClass(), 9);

    // Only the value is clamped, the text stays as typed: 69 plus 50 cents is 69.5 while the field
    // still reads 60.
    typeInto (dialog.getFineField(), "60");
    EXPECT_NEAR (dialog.rootPitch(), 69.5, 1e-9) << "clamped to +50";
    EXPECT_EQ (dialog.getFineField().getText(), "60");

    Roll roll;
    roll.addAndMakeVisible (dialog);
    dialog.setBounds (roll.getLocalBounds());
    dialog.mouseDown (pressAt (dialog, dialog.getNoteKeyBounds (4).getCentre()));
    EXPECT_EQ (dialog.getPitchClass(), 4);
    EXPECT_NEAR (dialog.getFineCents(), 50.0, 1e-9) << "a key keeps the fine offset";
    // The window is a local of this test, so it is taken off the roll by hand and never finished.
    roll.removeChildComponent (&dialog);
}

TEST (EdoRootDialog, CancelHandsBackNotANumberOnce)
{
    Roll roll;
    auto* dialog = new EdoRootDialog (60.0, 19, 440.0, sharpName);
    std::vector<double> results;
    dialog->onResult = [&] (double r) { results.push_back (r); };
    roll.addAndMakeVisible (dialog);
    dialog->setBounds (roll.getLocalBounds());
    dialog->mouseDown (pressAt (*dialog, dialog->getCardBounds().getTopLeft() + juce::Point<float> (3.0f, 3.0f)));
    EXPECT_TRUE (results.empty()) << "a press inside the card on no control";
    // Escape comes first and settles the result; the Return after it would otherwise add a root as
    // a second one.
    dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_EQ (results.size(), 1u);
    // NaN is unequal even to itself, so the result can't be compared with an expected vector as in
    // the division test.
    EXPECT_TRUE (std::isnan (results[0]));
    runLoop();
}

TEST (PitchDivisionDialog, PaintShowsThePreviewAndAGreyHintInsideTheRangeAndARedOneOutside)
{
    Roll roll;
    auto* dialog = new PitchDivisionDialog (12);
    roll.addAndMakeVisible (dialog);
    dialog->setBounds (roll.getLocalBounds());

    // The hint lies under the field, the n-EDO preview right-aligned in the row above it
    const auto& field = dialog->getField();
    const juce::Rectangle<int> hint (field.getX(), field.getBottom() + 1, field.getWidth(), 24);
    const juce::Rectangle<int> preview (field.getRight() - 70, field.getY() - 20, 70, 18);

    struct Case
    {
        const char* typed;
        bool red, previewShown;
    };

    // One window is reused for all three texts, so the hint must also turn red and the preview
    // vanish when the text changes, not just on opening.
    for (const auto& c : { Case { "7", false, true }, Case { "1", true, false }, Case { "200", true, false } })
    {
        typeInto (dialog->getField(), c.typed);
        const auto image = paintOverWhite (*dialog);
        EXPECT_EQ (redPixels (image, hint) > 20, c.red) << c.typed;
        EXPECT_EQ (brightPixels (image, preview) > 10, c.previewShown) << c.typed;
    }

    dialog->finish (-1);
    runLoop();
}
