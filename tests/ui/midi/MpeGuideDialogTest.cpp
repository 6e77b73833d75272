// The MPE set-up guide card: the steps a synth's hint gives, its heading, its size, and what closes it.

#include "ui/midi/MpeGuideDialog.h"
#include "engine/settings/AppSettings.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace mpeguidedialogtest
{
namespace
{
juce::MouseEvent pressAt (juce::Component& c, juce::Point<float> at)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, juce::Time(), at, juce::Time(), 1, false);
}
} // namespace

TEST (MpeGuideDialog, StepsComeFromTheHint)
{
    // Character 31 is the ASCII unit separator. Where a hint contains it, the hint is split there
    // and its commas stay in the text: "Open a, b", the separator and " then c" give the two
    // trimmed steps "Open a, b" and "then c".
    const juce::String unit = juce::String::charToString ((juce::juce_wchar) 31);

    struct Case
    {
        juce::String hint;
        juce::StringArray steps;
        bool pitchWheel;
    };

    // These two steps replace the whole text of the "basic MIDI only" hints, with or without the
    // "(original)" ending. The hint about FM limitations keeps its own text as its one step,
    // though it also counts as a pitch wheel guide.
    const juce::StringArray pitchWheelSteps {
        "Switch to Pitchwheel mode in MIDI Settings",
        "Set the plugin's pitch bend range to match Velmora's Pitch Wheel range"
    };

    // Without a separator character a hint is split at its commas. In the cases here the pitch
    // wheel flag goes with hints that begin with "No MPE", even when they are split into several
    // steps. A hint with nothing between its commas stays whole as one step, and an empty hint
    // gives one empty step, so the list never ends up without an entry.
    for (const auto& c : { Case { "Menu > MPE Enabled, Menu > MPE Pitch Bend: 48",
                                  { "Menu > MPE Enabled", "Menu > MPE Pitch Bend: 48" },
                                  false },
                           Case { "No MPE support -- basic MIDI only", pitchWheelSteps, true },
                           Case { "No MPE support -- basic MIDI only (original)", pitchWheelSteps, true },
                           Case { "No MPE support -- FM algorithm limitations",
                                  { "No MPE support -- FM algorithm limitations" },
                                  true },
                           Case { "No MPE, use the wheel, set 12", { "No MPE", "use the wheel", "set 12" }, true },
                           Case { "Open a, b" + unit + " then c", { "Open a, b", "then c" }, false },
                           Case { " , ,", { " , ," }, false }, Case { "", { "" }, false } })
    {
        // Steps, flag and heading are read without a size or a paint, so they must be ready once
        // the constructor has run.
        const MpeGuideDialog dialog ("Synth", c.hint);
        EXPECT_EQ (dialog.getSteps(), c.steps) << c.hint;
        EXPECT_EQ (dialog.isPitchWheelGuide(), c.pitchWheel) << c.hint;
        EXPECT_EQ (dialog.getHeading(), c.pitchWheel ? "PITCH WHEEL SETUP" : "MPE SETUP GUIDE");
    }
}

TEST (MpeGuideDialog, TheCardGrowsWithItsStepsFromTwoHundredAndEveryWayOutCloses)
{
    getAppSettings().scale().setUiScalePercent (100);
    MpeGuideDialog shortGuide ("Synth", "One step");
    shortGuide.setSize (1000, 700);
    // One step does not fill the card, so the height stays at its minimum of 200. The card is
    // centred both ways, at half of 1000 and half of 700.
    EXPECT_FLOAT_EQ (shortGuide.getCardArea().getHeight(), 200.0f);
    EXPECT_FLOAT_EQ (shortGuide.getCardArea().getWidth(), 540.0f);
    EXPECT_EQ (shortGuide.getCardArea().getCentre(), juce::Point<float> (500.0f, 350.0f));

    MpeGuideDialog longGuide ("Synth", "a, b, c, d, e, f, g");
    longGuide.setSize (1000, 700);
    // Seven steps must add more than 40 for each of the six beyond the first, so the card is
    // taller than 200 + 240 = 440.
    EXPECT_GT (longGuide.getCardArea().getHeight(), 200.0f + 6 * 40.0f);
    // OK has to sit below the last step: 74 for the top part plus 7 * 44 = 308 for the steps, less
    // one unit of slack, is 381 below the card's top.
    EXPECT_GT (longGuide.getOkArea().getY(), longGuide.getCardArea().getY() + 74.0f + 7 * 44.0f - 1.0f);

    int closes = 0;
    longGuide.onClose = [&] { ++closes; };
    longGuide.mouseDown (pressAt (longGuide, longGuide.getCardArea().getCentre()));
    EXPECT_EQ (closes, 0) << "a press inside the card does nothing";

    // The guide reports each way out every time, so one dialog serves for all of them: three
    // presses here, then Escape and Return, bring the count to 5. The point (3, 3) is outside the
    // card, which starts at x = 230.
    for (auto at :
         { longGuide.getCloseArea().getCentre(), longGuide.getOkArea().getCentre(), juce::Point<float> (3, 3) })
        longGuide.mouseDown (pressAt (longGuide, at));

    EXPECT_EQ (closes, 3);
    // Keys the guide has no use for return false, so the caller can pass them on. Escape counts
    // only without a modifier.
    EXPECT_FALSE (longGuide.keyPressed (juce::KeyPress ('x')));
    EXPECT_FALSE (
        longGuide.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (longGuide.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (longGuide.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (closes, 5);

    // Hovering OK changes how it is painted
    auto paint = [&]
    {
        juce::Image image (juce::Image::ARGB, 1000, 700, true);
        juce::Graphics g (image);
        longGuide.paint (g);
        // The sample point lies inside OK, 20 in from its left edge and 8 below its middle, so a
        // change in how the button is filled shows in this one pixel.
        return image.getPixelAt ((int) longGuide.getOkArea().getX() + 20, (int) longGuide.getOkArea().getCentreY() + 8);
    };

    // The plain colour has to be taken before the mouse move, since the hover state stays in the
    // dialog from then on.
    const auto plain = paint();
    longGuide.mouseMove (pressAt (longGuide, longGuide.getOkArea().getCentre()));
    EXPECT_NE (paint(), plain);
}

TEST (MpeGuideDialog, TheCardKeepsItsLogicalSizeAtEveryUiScale)
{
    // The editor's transform scales the card on screen; the card itself does not multiply again
    getAppSettings().scale().setUiScalePercent (150);
    MpeGuideDialog guide ("Synth", "One step");
    guide.setSize (1000, 700);
    EXPECT_FLOAT_EQ (guide.getCardArea().getWidth(), 540.0f);
    EXPECT_FLOAT_EQ (guide.getCardArea().getHeight(), 200.0f);
    EXPECT_EQ (guide.getCardArea().getCentre(), juce::Point<float> (500.0f, 350.0f));
    // The scale is shared and this test has no fixture to restore it. The checks above are
    // EXPECTs, which do not stop the test, so this line is reached even when one of them fails.
    getAppSettings().scale().setUiScalePercent (100);
}
} // namespace mpeguidedialogtest
