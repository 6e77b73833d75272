/*
 * Drives the arpeggiator window with made-up mouse events, button callbacks and direct setters,
 * then checks the settings, preview notes, undo steps, labels and painted pixels that come out.
 * OpenArp holds one window with a three-note chord and records its previews, applies and cancels.
 * It finds where to press by probing hitAt, and painting lays out those areas, so its constructor
 * paints once before a test can press. Chips are pressed through the dialog, while knobs are
 * sliders that get their events directly. Undo steps are made by hand with commitPending, which
 * holds back while the mouse button counts as down.
 */
#include "ui/tools/ArpDialog.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
// The current and the mouse-down position are the same point, with one click and no drag, so the
// event serves for both the press and the release of a plain click.
juce::MouseEvent mouseAt (ArpDialog& dialog, juce::Point<float> base)
{
    const auto p = base;
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &dialog, &dialog, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}

/** A mouse event for a knob's slider at a point of the dialog in base units. */
juce::MouseEvent knobMouseAt (ArpDialog& dialog, ArpDialog::Knob knob, juce::Point<float> base)
{
    auto& slider = dialog.getKnobSlider (knob);
    // A slider's events are relative to the slider, so its top left corner in the dialog is taken
    // off. A drag event made here also gives the current point as its mouse-down position, so the
    // length of a drag has to come from the earlier mouseDown event.
    const auto p = base - slider.getPosition().toFloat();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &slider, &slider, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}

// The note fills beats 0 to 4, so the chord's notes share one span and a step of one beat gives
// four arpeggio notes.
NoteData held (int pitch)
{
    NoteData n;
    n.pitch = pitch;
    n.start = 0.0;
    n.length = 4.0;
    return n;
}

// Keeps the order of the notes, because the tests compare the order of a run and not just which
// pitches it holds.
std::vector<int> pitchesOf (const std::vector<NoteData>& notes)
{
    std::vector<int> pitches;
    for (const auto& n : notes)
        pitches.push_back (n.pitch);
    return pitches;
}

// The callbacks capture this, so an OpenArp has to stay where it was built: a copy's dialog would
// still record into the first object.
struct OpenArp
{
    ArpDialog dialog;
    std::vector<std::vector<NoteData>> previews;
    int applied = 0, cancelled = 0;
    bool buttonDown = false;

    OpenArp()
    {
        dialog.setSize ((int) ArpDialog::baseWidth, (int) ArpDialog::baseHeight);
        // The chord is given out of pitch order, yet the octave test expects 60, 64, 67, so the
        // run must not depend on the order here.
        dialog.sourceNotes = { held (64), held (60), held (67) };
        dialog.bindHistory();
        // Replaces the query for the real mouse button, so a test can act out a held button by
        // setting a flag.
        dialog.history.isMouseButtonDown = [this] { return buttonDown; };
        dialog.history.commitPending(); // primes the history with the real state
        // Set after the history is primed, so the recorded previews begin with what the test
        // itself does.
        dialog.onPreview = [this] (std::vector<NoteData> notes) { previews.push_back (std::move (notes)); };
        dialog.onApply = [this] { ++applied; };
        dialog.onCancel = [this] { ++cancelled; };
        paintInto();
    }

    juce::Image paintInto()
    {
        // The image starts fully transparent, so a pixel that the window leaves unpainted reads as
        // alpha 0. PaintsItsParts depends on this at the corner.
        juce::Image image (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);
        juce::Graphics g (image);
        dialog.paintEntireComponent (g, false); // also lays out the hit areas
        return image;
    }

    // Scans row by row in steps of one unit and returns the first match moved 5 right and 5 down.
    // The result is a point a little below the area's top edge, not its true middle, so an area
    // has to reach further than that offset. The default -1 matches hits that carry no group or
    // index.
    juce::Point<float> centreOf (ArpDialog::Hit what, int group = -1, int index = -1)
    {
        for (float y = 34; y < 342; y += 1)
            for (float x = 0; x < 460; x += 1)
            {
                const auto hit = dialog.hitAt ({ x, y });
                if (hit.what == what && hit.group == group && hit.index == index)
                    return { x + 5, y + 5 };
            }
        // ADD_FAILURE marks the test as failed without stopping it, so the caller goes on with the
        // point 0, 0.
        ADD_FAILURE() << "no hit area " << (int) what << " " << group << " " << index;
        return {};
    }

    // Calls the dialog's own handlers, so even over a child button it is the dialog's hit test
    // that has to answer the click.
    void press (juce::Point<float> base)
    {
        dialog.mouseDown (mouseAt (dialog, base));
        dialog.mouseUp (mouseAt (dialog, base));
    }
};
} // namespace

TEST (ArpDialog, EveryChipSetsItsRowAndPreviews)
{
    OpenArp open;
    using Row = ArpDialog::Row;
    const struct
    {
        Row row;
        // The cell pressed and the value stored are the same except in the octaves row, which
        // holds a count: cell 3 gives 4 octaves and cell 0 gives 1.
        int cell, expected;
        // Reads the settings made from the dialog, so a chip that changed its row but not the
        // arpeggio would fail.
        std::function<bool (const ArpSettings&)> check;
    } cases[] = {
        { Row::type, 2, 2, [] (const ArpSettings& s) { return s.rateMode == 2u; } },
        { Row::type, 1, 1, [] (const ArpSettings& s) { return s.rateMode == 1u; } },
        { Row::velocity, 2, 2, [] (const ArpSettings& s) { return s.velocityMode == 2u; } },
        { Row::velocity, 1, 1, [] (const ArpSettings& s) { return s.velocityMode == 1u; } },
        { Row::steps, 1, 1, [] (const ArpSettings& s) { return s.pattern == 1; } },
        { Row::steps, 4, 4, [] (const ArpSettings& s) { return s.pattern == 4; } },
        { Row::expression, 0, 0, [] (const ArpSettings& s) { return s.outputMode == 0; } },
        { Row::expression, 3, 3, [] (const ArpSettings& s) { return s.outputMode == 3; } },
        { Row::octaves, 3, 4, [] (const ArpSettings& s) { return s.octaves == 4; } },
        { Row::octaves, 0, 1, [] (const ArpSettings& s) { return s.octaves == 1; } },
    };

    for (const auto& c : cases)
    {
        // The window is shared by the cases and its previews pile up, so each case counts from the
        // size before its own press.
        const auto before = open.previews.size();
        open.press (open.centreOf (ArpDialog::Hit::chip, (int) c.row, c.cell));
        EXPECT_EQ (open.dialog.getChoice (c.row), c.expected) << (int) c.row << " " << c.cell;
        EXPECT_TRUE (c.check (open.dialog.makeSettings())) << (int) c.row << " " << c.cell;
        EXPECT_EQ (open.previews.size(), before + 1) << (int) c.row << " " << c.cell;
    }
}

TEST (ArpDialog, KnobDragsSetTheirValuesAndPreview)
{
    OpenArp open;
    using Knob = ArpDialog::Knob;
    // A drag of 200 units covers a knob's whole range: 100 up moves swing by half of 66, to 33,
    // and 40 down takes 19 off gate's 80. Each drag starts from the value the case before left.
    // Rate therefore falls from 6, where 300 down would be 9 steps, and stops at 0; swing goes on
    // from 33 and stops at 66.
    const struct
    {
        Knob knob;
        float dragUp; ///< base units
        double expected;
        juce::String label;
    } cases[] = {
        { Knob::rate, 100.0f, 6.0, "1/64" }, // 3 + half the 0..6 range
        { Knob::rate, -300.0f, 0.0, "1 Bar" }, { Knob::gate, -40.0f, 61.0, "61%" },
        { Knob::glide, 20.0f, 45.0, "45%" },   { Knob::swing, 100.0f, 33.0, "33%" },
        { Knob::swing, 400.0f, 66.0, "66%" },
    };

    for (const auto& c : cases)
    {
        const auto from = open.centreOf (ArpDialog::Hit::knob, (int) c.knob);
        const auto before = open.previews.size();
        auto& slider = open.dialog.getKnobSlider (c.knob);
        slider.mouseDown (knobMouseAt (open.dialog, c.knob, from));
        slider.mouseDrag (knobMouseAt (open.dialog, c.knob, from.translated (0.0f, -c.dragUp)));
        slider.mouseUp (knobMouseAt (open.dialog, c.knob, from.translated (0.0f, -c.dragUp)));
        EXPECT_DOUBLE_EQ (open.dialog.getKnob (c.knob), c.expected) << (int) c.knob;
        EXPECT_EQ (ArpDialog::knobValueText (c.knob, c.expected), c.label);
        // Press, drag and release together give one preview, not one for each event.
        EXPECT_EQ (open.previews.size(), before + 1) << (int) c.knob;
    }

    // The knobs hold percents and a rate index, while the settings hold fractions and beats, so 61
    // becomes 0.61. The values are those left by the last drag of each knob.
    const auto s = open.dialog.makeSettings();
    EXPECT_DOUBLE_EQ (s.rate, 4.0); // Rate at "1 Bar" with a 4-beat bar
    EXPECT_DOUBLE_EQ (s.gate, 0.61);
    EXPECT_DOUBLE_EQ (s.glide, 0.45);
    EXPECT_DOUBLE_EQ (s.swing, 0.66);
}

TEST (ArpDialog, RateNamesAndLengths)
{
    const struct
    {
        // Index 0 is the bar itself, whatever its length. From 1 on the length is 4 / 2^index
        // beats, so 3 gives 0.5. Indexes outside 0 to 6 are held to the nearer end: -2 reads as "1
        // Bar" and 9 as "1/64".
        int index;
        double bar, beats;
        const char* name;
    } cases[] = {
        { -2, 3.0, 3.0, "1 Bar" }, { 0, 3.0, 3.0, "1 Bar" },   { 1, 4.0, 2.0, "1/2" },
        { 2, 4.0, 1.0, "1/4" },    { 3, 4.0, 0.5, "1/8" },     { 4, 4.0, 0.25, "1/16" },
        { 5, 4.0, 0.125, "1/32" }, { 6, 4.0, 0.0625, "1/64" }, { 9, 4.0, 0.0625, "1/64" },
    };
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ (ArpDialog::rateBeats (c.index, c.bar), c.beats) << c.index;
        EXPECT_EQ (ArpDialog::rateName (c.index), c.name) << c.index;
    }
}

TEST (ArpDialog, TypeChipsStretchOrSqueezeTheStep)
{
    // At 1/8 (half a beat): "Note" steps every 0.5 beat, "Dot" every 0.75 and "Trip" every 1/3 beat; in 3/4 the
    // "1 Bar" rate steps every 3 beats
    const struct
    {
        int type;
        double rate, bar, step;
    } cases[] = {
        { 0, 3.0, 4.0, 0.5 },
        { 1, 3.0, 4.0, 0.75 },
        { 2, 3.0, 4.0, 1.0 / 3.0 },
        { 0, 0.0, 3.0, 3.0 },
    };

    for (const auto& c : cases)
    {
        // A new window for each case keeps the bar length, rate and chip of one case out of the
        // next.
        OpenArp open;
        open.dialog.barLength = c.bar;
        open.dialog.setKnob (ArpDialog::Knob::rate, c.rate);
        open.press (open.centreOf (ArpDialog::Hit::chip, (int) ArpDialog::Row::type, c.type));
        ASSERT_FALSE (open.previews.empty());
        const auto& notes = open.previews.back();
        // Two notes are needed to measure a step. Even the longest one, 3 beats, starts its second
        // note at beat 3, inside the 4-beat chord.
        ASSERT_GE (notes.size(), 2u) << c.type;
        EXPECT_NEAR (notes[1].start - notes[0].start, c.step, 1e-9) << c.type << " at " << c.rate;
    }
}

TEST (ArpDialog, TwoOctavesUpPlayTheChordThenAnOctaveHigher)
{
    OpenArp open;
    open.dialog.setKnob (ArpDialog::Knob::rate, 2.0); // 1/4: one beat per step over four beats
    open.press (open.centreOf (ArpDialog::Hit::chip, (int) ArpDialog::Row::expression, 0));
    open.press (open.centreOf (ArpDialog::Hit::chip, (int) ArpDialog::Row::octaves, 1));
    ASSERT_FALSE (open.previews.empty());
    // Two octaves of the chord would be six notes, but only four one-beat steps fit. The run ends
    // on the first note of the upper octave, 60 + 12 = 72.
    EXPECT_EQ (pitchesOf (open.previews.back()), (std::vector<int> { 60, 64, 67, 72 }));
}

TEST (ArpDialog, RandDrawsANewSeedEachPressAndUndoRestoresTheRun)
{
    OpenArp open;
    open.dialog.setKnob (ArpDialog::Knob::rate, 5.0); // many steps, so two seeds differ
    const auto randCell = open.centreOf (ArpDialog::Hit::chip, (int) ArpDialog::Row::steps, 5);

    open.press (randCell);
    // Makes the first press an undo step of its own. Without this commit both presses would fall
    // into one step, and undo would go back past the first seed.
    open.dialog.history.commitPending();
    const int firstSeed = open.dialog.getSeed();
    const auto firstRun = pitchesOf (open.previews.back());

    open.press (randCell);
    open.dialog.history.commitPending();
    EXPECT_NE (open.dialog.getSeed(), firstSeed);

    ASSERT_TRUE (open.dialog.history.undo());
    EXPECT_EQ (open.dialog.getSeed(), firstSeed);
    // The last preview now has to be the one made by the undo. The same seed gives the same run,
    // so storing the seed is enough to bring the notes back.
    EXPECT_EQ (pitchesOf (open.previews.back()), firstRun);
}

TEST (ArpDialog, AKnobDragIsOneUndoStep)
{
    OpenArp open;
    const auto from = open.centreOf (ArpDialog::Hit::knob, (int) ArpDialog::Knob::gate);
    const auto gate = ArpDialog::Knob::gate;
    auto& slider = open.dialog.getKnobSlider (gate);
    // Has to be set before the first move, because the loop tries to commit after every one of its
    // twelve moves.
    open.buttonDown = true;
    slider.mouseDown (knobMouseAt (open.dialog, gate, from));
    for (float dy = 10.0f; dy <= 120.0f; dy += 10.0f)
    {
        slider.mouseDrag (knobMouseAt (open.dialog, gate, from.translated (0.0f, dy)));
        open.dialog.history.commitPending();
    }
    EXPECT_TRUE (open.dialog.history.undoStack.empty()); // nothing commits while the button is down
    open.buttonDown = false;
    slider.mouseUp (knobMouseAt (open.dialog, gate, from.translated (0.0f, 120.0f)));
    open.dialog.history.commitPending();
    // The moves end 120 units below the start. At 19 for each 40 units that takes 57 off the 80 it
    // began with.
    EXPECT_DOUBLE_EQ (open.dialog.getKnob (ArpDialog::Knob::gate), 23.0);
    EXPECT_EQ (open.dialog.history.undoStack.size(), 1u);

    ASSERT_TRUE (open.dialog.history.undo());
    EXPECT_DOUBLE_EQ (open.dialog.getKnob (ArpDialog::Knob::gate), 80.0);
}

TEST (ArpDialog, ButtonsAndTitleDrag)
{
    OpenArp open;
    open.press (open.centreOf (ArpDialog::Hit::apply));
    open.press (open.centreOf (ArpDialog::Hit::cancel));
    EXPECT_EQ (open.applied, 1);
    EXPECT_EQ (open.cancelled, 1);

    // Taken after the two buttons were pressed, so previews they may have made don't count against
    // the title bar.
    const auto before = open.previews.size();
    open.press ({ 200.0f, 10.0f }); // the title bar only drags the window
    EXPECT_EQ (open.previews.size(), before);
    EXPECT_EQ (open.applied + open.cancelled, 2);
}

TEST (ArpDialog, PaintsItsParts)
{
    OpenArp open;
    const auto image = open.paintInto();
    // Base units serve as pixel positions directly, which holds because OpenArp gives the window
    // its base size.
    const auto at = [&] (juce::Point<float> base) { return image.getPixelAt ((int) base.x, (int) base.y); };

    // The chosen TYPE cell ("Note") is filled brighter than an unchosen one ("Dot").
    const auto chosen = at (open.centreOf (ArpDialog::Hit::chip, (int) ArpDialog::Row::type, 0).translated (-4, 8));
    // Both cells are sampled at the same offset from their first hit, 1 across and 13 down once
    // the 5 added by centreOf is counted in, so the fills are compared like with like.
    const auto other = at (open.centreOf (ArpDialog::Hit::chip, (int) ArpDialog::Row::type, 1).translated (-4, 8));
    EXPECT_GT (chosen.getBrightness(), other.getBrightness() + 0.1f);

    // The body is opaque dark, the title draws white text, and outside the rounded corner stays clear.
    EXPECT_GT (at ({ 230.0f, 300.0f - 10.0f }).getAlpha(), 0xe0);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    // The exact shape of the letters depends on the font, so bright pixels are counted over the
    // title's area instead of testing fixed ones.
    int brightTitle = 0;
    for (int y = 8; y < 28; ++y)
        for (int x = 12; x < 120; ++x)
            brightTitle += image.getPixelAt (x, y).getBrightness() > 0.8f ? 1 : 0;
    EXPECT_GT (brightTitle, 20);
}

TEST (ArpDialog, KnobsAreRotarySlidersWithTheKnobLookOverTheirBoxes)
{
    OpenArp open;
    for (int k = 0; k < 4; ++k)
    {
        auto& knob = open.dialog.getKnobSlider ((ArpDialog::Knob) k);
        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_NE (dynamic_cast<ArpKnobLookAndFeel*> (&knob.getLookAndFeel()), nullptr);
        // Ties the two layouts together: the area that hitAt reports for a knob has to lie where
        // its slider is.
        EXPECT_TRUE (knob.getBounds().contains ((open.centreOf (ArpDialog::Hit::knob, k)).toInt())) << k;
    }
}

TEST (ArpDialog, ApplyAndCancelAreGlowButtonsOverTheirPlaces)
{
    OpenArp open;
    auto& apply = open.dialog.getApplyButton();
    auto& cancel = open.dialog.getCancelButton();
    EXPECT_EQ (apply.getGlowColour(), juce::Colour (0xff22c55e));
    EXPECT_EQ (cancel.getGlowColour(), juce::Colour (0xffef4444));
    EXPECT_EQ (apply.getStyle(), GlowButton::commitStyle);
    EXPECT_EQ (cancel.getStyle(), GlowButton::quietStyle);
    EXPECT_TRUE (apply.getBounds().contains ((open.centreOf (ArpDialog::Hit::apply)).toInt()));
    EXPECT_TRUE (cancel.getBounds().contains ((open.centreOf (ArpDialog::Hit::cancel)).toInt()));
    EXPECT_EQ (cancel.getRight(), juce::roundToInt ((ArpDialog::baseWidth - 12)));
    // Calls the buttons' own callbacks, a second way to the same onApply and onCancel that a press
    // through the dialog reaches.
    apply.onClick();
    cancel.onClick();
    EXPECT_EQ (open.applied, 1);
    EXPECT_EQ (open.cancelled, 1);
}

TEST (ArpDialog, KnobCaptionsAndValuesAreLabelsUnderTheirKnobsThatFollowEveryChange)
{
    OpenArp open;
    auto& dialog = open.dialog;
    const char* const captions[] = { "Rate", "Gate", "Glide", "Swing" };
    // The values of a newly opened window, in the order of the Knob values: rate index 3 reads as
    // "1/8".
    const char* const values[] = { "1/8", "80%", "35%", "0%" };

    for (int k = 0; k < 4; ++k)
    {
        const auto knob = (ArpDialog::Knob) k;
        auto& caption = dialog.getCaptionLabel (knob);
        auto& value = dialog.getValueLabel (knob);
        EXPECT_EQ (caption.getText(), captions[k]);
        EXPECT_EQ (value.getText(), values[k]) << k;
        EXPECT_EQ (caption.findColour (juce::Label::textColourId), juce::Colour (0xffcbd5e1));
        EXPECT_EQ (value.findColour (juce::Label::textColourId), juce::Colour (0xff94a3b8));
        EXPECT_TRUE (caption.isVisible());
        for (auto* label : { &caption, &value })
        {
            // Both flags start as true, so the check passes only if the label itself reports that
            // it takes no clicks.
            bool self = true, children = true;
            label->getInterceptsMouseClicks (self, children);
            EXPECT_FALSE (self) << "presses pass through to the window";
        }

        // Below the knob, reaching past it on both sides, caption above value
        const auto box = dialog.getKnobSlider (knob).getBounds();
        EXPECT_GE (caption.getY(), box.getBottom());
        EXPECT_LT (caption.getX(), box.getX());
        EXPECT_GT (caption.getRight(), box.getRight());
        // The value label may overlap the caption's bounds by up to 2 units.
        EXPECT_GE (value.getY(), caption.getY() + caption.getHeight() - 2);
    }

    // A quiet set (as the history's restore makes) and an undo both refresh the values
    dialog.setKnob (ArpDialog::Knob::gate, 20.0, false);
    EXPECT_EQ (dialog.getValueLabel (ArpDialog::Knob::gate).getText(), "20%");
    dialog.setKnob (ArpDialog::Knob::rate, 0.0);
    EXPECT_EQ (dialog.getValueLabel (ArpDialog::Knob::rate).getText(), "1 Bar");
    // Both sets above fall into this one step, so the undo returns to the primed state, where the
    // rate is 1/8.
    dialog.history.commitPending();
    dialog.history.undo();
    EXPECT_EQ (dialog.getValueLabel (ArpDialog::Knob::rate).getText(), "1/8");

    // The labels paint light text into the window
    const auto image = open.paintInto();
    const auto area = dialog.getCaptionLabel (ArpDialog::Knob::gate).getBounds();
    // The caption colour's largest channel is e1, a brightness of about 0.88, so a limit of 0.6
    // also counts letter edges that are only partly covered.
    int light = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            light += image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
    EXPECT_GT (light, 10);
}
