/*
 * Tests the controls that an extension can describe in JSON, first one by one and then as
 * ExtensionPanel builds them. Most tests hand made-up mouse events straight to a field and read
 * its value, the number of callbacks or the painted pixels. Each test creates a Gui before its
 * components, as JUCE has to be running while they exist. Where a field finishes its work later,
 * the test runs the message loop before checking.
 */
#include "ui/extensions/ExtensionPanel.h"
#include "ui/extensions/panel/CanvasField.h"
#include "ui/extensions/panel/CurveField.h"
#include "ui/extensions/panel/KnobField.h"
#include "ui/extensions/panel/PillRow.h"
#include "ui/extensions/panel/XYPad.h"

#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace panelfieldstest
{
namespace
{
// Text that doesn't parse gives a void value, so a typing error in a description shows up as
// missing properties, not as a parse error.
juce::var json (const juce::String& text) { return juce::JSON::parse (text); }

// A negative down.x stands for "pressed at this same point", so a drag must pass the point where
// it began. The component is both the event and the original component, which keeps both points in
// its own coordinates.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> at, juce::Point<float> down = { -1.0f, -1.0f },
                          juce::ModifierKeys mods = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             down.x < 0.0f ? at : down, now, clicks, false);
}

juce::MouseWheelDetails notch (float dy)
{
    // The braces set the other members to zero and false; a vertical delta is all these tests
    // need.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = dy;
    return wheel;
}

juce::Image paintOf (juce::Component& c)
{
    // The image starts out transparent, so a pixel that the component doesn't paint can't pass for
    // an opaque colour.
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}

// Declared first in a test, it is destroyed last, after the components that rely on JUCE's message
// manager.
struct Gui
{
    juce::ScopedJuceInitialiser_GUI gui;
};
} // namespace

TEST (KnobField, WheelNotchesMoveByTheRangesShare)
{
    const Gui gui;
    struct Case
    {
        const char* description;
        double start;
        bool shift;
        double moved;
    };

    // A delta of 0.1 moves a knob by 2% of its range, or by a tenth of that with shift. Over 0 to
    // 127 this is 2.54, and 62.54 rounds to 63. With shift it is only 0.254, less than a step, so
    // the knob moves one whole step to 61. The same holds for 0.02 with a step of 0.1. Without a
    // step the exact amounts remain: 5.2 and 5.02.
    for (const auto& c : std::vector<Case> { { R"({"min":0,"max":127,"step":1})", 60.0, false, 63.0 },
                                             { R"({"min":0,"max":127,"step":1})", 60.0, true, 61.0 },
                                             { R"({"min":0,"max":1,"step":0.1})", 0.5, false, 0.6 },
                                             { R"({"min":0,"max":10})", 5.0, false, 5.2 },
                                             { R"({"min":0,"max":10})", 5.0, true, 5.02 } })
    {
        KnobField knob (json (c.description), json (c.description));
        knob.setBounds (0, 0, 60, 68);
        knob.setValue (c.start);
        knob.mouseWheelMove (mouseAt (knob, { 30, 20 }, { -1, -1 }, c.shift ? juce::ModifierKeys::shiftModifier : 0),
                             notch (0.1f));
        EXPECT_NEAR (knob.getValue(), c.moved, 1e-9) << c.description << (c.shift ? " shift" : "");
    }
}

TEST (KnobField, ValuesResetsAndDrags)
{
    const Gui gui;
    // The first description gives the value to start from, the second the value that a reset
    // returns to.
    KnobField knob (json (R"({"min":0,"max":10,"step":1,"value":7})"),
                    json (R"({"min":0,"max":10,"step":1,"value":2})"));
    knob.setBounds (0, 0, 60, 68);
    int changes = 0;
    knob.onChange = [&] { ++changes; };
    EXPECT_EQ (knob.getValue(), 7.0);

    // 7.2 is rounded to the step at 7, where the knob already stands.
    knob.setValue (7.2);
    EXPECT_EQ (changes, 0) << "the same step calls nothing";

    knob.mouseDoubleClick (mouseAt (knob, { 30, 18 }));
    EXPECT_EQ (knob.getValue(), 2.0) << "the dial resets to the description's own value";

    // 180 pixels drag the whole range; slow drags still reach the next step
    knob.mouseDown (mouseAt (knob, { 30, 18 }));
    // A step takes 180 / 10 = 18 pixels. At y 9 the drag has covered half of that and the value
    // hasn't moved; at y 0 it has covered all 18. One-pixel moves are worth about 0.056 each, so
    // rounding each of them on its own would never get anywhere.
    for (int y = 17; y >= 9; --y)
        knob.mouseDrag (mouseAt (knob, { 30.0f, (float) y }, { 30, 18 }));
    EXPECT_EQ (knob.getValue(), 2.0);
    knob.mouseDrag (mouseAt (knob, { 30, 0 }, { 30, 18 }));
    EXPECT_EQ (knob.getValue(), 3.0);
    // One change from the reset and one from the step to 3; the drags in between report nothing.
    EXPECT_EQ (changes, 2);
}

TEST (KnobField, AClickOnTheValueTypesAndThreePixelsDrag)
{
    const Gui gui;
    juce::Component parent;
    parent.setSize (100, 100);
    // A component can take the keyboard focus only while it is showing, which needs a parent on
    // the desktop.
    parent.addToDesktop (0);
    KnobField knob (json (R"({"min":0,"max":100,"unit":"dB"})"), json ("{}"));
    parent.addAndMakeVisible (knob);
    knob.setBounds (0, 0, 60, 68);
    // The value's text area is read after a paint, and its height is asserted because the presses
    // below all aim at its centre.
    paintOf (knob);
    const auto text = knob.getValueTextArea().getCentre();
    ASSERT_GT (knob.getValueTextArea().getHeight(), 0.0f);

    // Two pixels before the release: the editor opens
    knob.mouseDown (mouseAt (knob, text));
    knob.mouseDrag (mouseAt (knob, text + juce::Point<float> (0, 2), text));
    knob.mouseUp (mouseAt (knob, text + juce::Point<float> (0, 2), text));
    ASSERT_NE (knob.getEditor(), nullptr);
    // The editor opens with the formatted text, unit included, so what is typed back has to be
    // read with a unit too.
    EXPECT_EQ (knob.getEditor()->getText(), "0.00 dB");

    // Escape applies nothing
    knob.getEditor()->setText ("40");
    knob.getEditor()->onEscapeKey();
    // The editor can't well be destroyed inside its own callback, so the loop gets a moment to
    // finish closing it before getEditor is checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (knob.getEditor(), nullptr);
    EXPECT_EQ (knob.getValue(), 0.0);

    // Return applies the typed number once
    int changes = 0;
    knob.onChange = [&] { ++changes; };
    knob.mouseDown (mouseAt (knob, text));
    knob.mouseUp (mouseAt (knob, text));
    ASSERT_NE (knob.getEditor(), nullptr);
    // Leading spaces and the unit are skipped and -5 is read, which lies below the minimum of 0.
    knob.getEditor()->setText ("  -5 dB");
    knob.getEditor()->onReturnKey();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (knob.getValue(), 0.0) << "clamped to the range";
    knob.setValue (10.0);
    // Counting starts again after setValue, so the 1 below belongs to the typed number alone.
    changes = 0;
    knob.mouseDown (mouseAt (knob, text));
    knob.mouseUp (mouseAt (knob, text));
    knob.getEditor()->setText ("25");
    knob.getEditor()->onReturnKey();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (knob.getValue(), 25.0);
    EXPECT_EQ (changes, 1);

    // Three pixels: a drag, no editor
    knob.mouseDown (mouseAt (knob, text));
    // Three pixels upwards are enough for a drag, and all three count: 100 / 180 * 3 adds about
    // 1.67 to 25.
    knob.mouseDrag (mouseAt (knob, text - juce::Point<float> (0, 3), text));
    knob.mouseUp (mouseAt (knob, text - juce::Point<float> (0, 3), text));
    EXPECT_EQ (knob.getEditor(), nullptr);
    EXPECT_NEAR (knob.getValue(), 25.0 + 100.0 / 180.0 * 3.0, 1e-4);
    parent.removeFromDesktop();
}

TEST (KnobField, ABipolarKnobAtItsMiddleDrawsNoArc)
{
    const Gui gui;
    // A bipolar knob draws its arc from the middle of the range, so at 0 the arc has no length.
    // Pure red is passed in as the accent because it is easy to find in the image.
    KnobField knob (json (R"({"min":-1,"max":1,"bipolar":true,"value":0})"), json ("{}"), juce::Colour (0xffff0000u));
    knob.setBounds (0, 0, 60, 68);
    const auto image = paintOf (knob);
    int red = 0;

    // Only the top 36 rows are searched, where the dial is.
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 60; ++x)
            red += image.getPixelAt (x, y) == juce::Colour (0xffff0000u) ? 1 : 0;

    EXPECT_EQ (red, 0);
    knob.setValue (1.0);
    const auto lit = paintOf (knob);
    int after = 0;

    // Looser limits than before: the edges of an arc are smoothed, so many of its pixels are not
    // pure red.
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 60; ++x)
            after += lit.getPixelAt (x, y).getRed() > 200 && lit.getPixelAt (x, y).getGreen() < 60 ? 1 : 0;

    EXPECT_GT (after, 10);
}

TEST (PillRow, FitsAndSelectsByPress)
{
    const Gui gui;
    const auto font = pillFont();
    const juce::StringArray three { "a", "b", "c" };
    const float widest =
        juce::jmax (font.getStringWidthFloat ("a"), font.getStringWidthFloat ("b"), font.getStringWidthFloat ("c"));
    // An empty list needs no room at all.
    EXPECT_TRUE (pillsFit ({}, 0.0f));
    // All pills share the width of the widest caption plus 12 pixels, so the limit for three is
    // three times that; one pixel to either side settles it.
    EXPECT_TRUE (pillsFit (three, 3.0f * (widest + 12.0f) + 1.0f));
    EXPECT_FALSE (pillsFit (three, 3.0f * (widest + 12.0f) - 1.0f));
    EXPECT_FALSE (pillsFit ({ "a much longer caption than fits" }, 90.0f));

    // Index 9 is clamped to the last of the three pills.
    PillRow row (three, 9);
    EXPECT_EQ (row.getSelected(), 2);
    row.setBounds (0, 0, 90, 26);
    int changes = 0;
    row.onChange = [&] { ++changes; };
    row.mouseDown (mouseAt (row, { 5, 10 }));
    EXPECT_EQ (row.getSelected(), 0);
    // Each pill is 90 / 3 = 30 pixels wide, so x 5 and x 20 both lie in the first.
    row.mouseDown (mouseAt (row, { 20, 10 }));
    EXPECT_EQ (changes, 1) << "the selected pill calls nothing";
    // A press beyond the right edge counts for the last pill.
    row.mouseDown (mouseAt (row, { 200, 10 }));
    EXPECT_EQ (row.getSelected(), 2);
    EXPECT_EQ (changes, 2);
}

TEST (PillRow, AStarredPillPaintsItsStarNotAMissingGlyphBox)
{
    const Gui gui;
    PillRow row ({ juce::String::fromUTF8 ("\xe2\x98\x85") }, 0);
    row.setBounds (0, 0, 40, 26);
    const auto image = testsupport::paintComponent (row);

    // The white glyph's box, and whether its middle is lit: a star is solid there, a missing-glyph box hollow
    juce::Rectangle<int> glyph;
    // Collects one box around all pixels brighter than 0.8, which works as long as the pill's own
    // fill is darker than the glyph.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.8f)
                glyph = glyph.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : glyph.getUnion ({ x, y, 1, 1 });

    // With no bright pixel the box stays empty and the test stops here, before it samples a centre
    // that means nothing.
    ASSERT_GT (glyph.getWidth(), 4) << "the star is drawn";
    EXPECT_GT (image.getPixelAt (glyph.getCentreX(), glyph.getCentreY()).getBrightness(), 0.8f)
        << "its middle is solid";
}

TEST (XYPad, PressesMapSnapAndReset)
{
    const Gui gui;
    // The description leaves out the minimum and the whole y range. x then runs from 0 to 10, and
    // y gets 0 to 1, with 0.5 as its middle.
    XYPad pad (json (R"({"xMax":10,"xStep":1,"value":{"x":3}})"));
    pad.setBounds (0, 0, 101, 101);
    int changes = 0;
    pad.onChange = [&] { ++changes; };
    EXPECT_NEAR (pad.getX(), 3.0, 1e-6);
    EXPECT_NEAR (pad.getY(), 0.5, 1e-6) << "a missing part is the middle";

    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

    // Positions map as (x - 0.5) / 100 and are clamped: 1 gives 0.005, 100 gives 0.995, and 0, 101
    // and 300 end at the limits. Shift turns the snapping off; otherwise 0.005 of 10 would be
    // pulled to a whole number.
    for (const auto& [x, norm] : std::vector<std::pair<float, float>> { { 0.0f, 0.0f },
                                                                        { 1.0f, 0.005f },
                                                                        { 100.0f, 0.995f },
                                                                        { 101.0f, 1.0f },
                                                                        { 300.0f, 1.0f } })
    {
        pad.mouseDown (mouseAt (pad, { x, 50 }, { -1, -1 }, shift));
        EXPECT_NEAR (pad.getNormX(), norm, 1e-6) << x;
    }

    // (36 - 0.5) / 100 * 10 = 3.55, which snaps to 4.
    pad.mouseDown (mouseAt (pad, { 36, 50 }));
    EXPECT_NEAR (pad.getX(), 4.0, 1e-6) << "snapped to whole numbers";
    pad.mouseDown (mouseAt (pad, { 36, 50 }));
    // Five presses in the loop and two here. Unlike the pills, the pad also reports a press that
    // changes nothing.
    EXPECT_EQ (changes, 7) << "every press calls, even on the same point";

    // A reset goes back to the described x and, for the part not described, to the middle.
    pad.mouseDoubleClick (mouseAt (pad, { 80, 80 }));
    EXPECT_NEAR (pad.getX(), 3.0, 1e-6);
    EXPECT_NEAR (pad.getY(), 0.5, 1e-6);
}

TEST (CanvasField, ListsKeepTheirLastFourThousand)
{
    const Gui gui;
    CanvasField canvas;
    juce::Array<juce::var> list;

    // Each item's x is its own index, so the ends of the kept list show which items were dropped:
    // the oldest 1000.
    for (int i = 0; i < 5000; ++i)
        list.add (json ("{\"type\":\"rect\",\"x\":" + juce::String (i) + "}"));

    canvas.setItems (list);
    ASSERT_EQ (canvas.getItems().size(), 4000);
    EXPECT_EQ ((int) canvas.getItems()[0]["x"], 1000);
    EXPECT_EQ ((int) canvas.getItems()[3999]["x"], 4999);
    EXPECT_FALSE (canvas.isAnimated()) << "nothing timed: no refresh runs";
}

TEST (CanvasField, LitItemsLightenAndFollowThePlayhead)
{
    const Gui gui;
    CanvasField canvas;
    canvas.setBounds (0, 0, 100, 100);
    // A negative position stands for a playhead that isn't running.
    double position = -1.0;
    canvas.playheadSource = [&] { return position; };
    // No ranges are set, so a rectangle from 0 to 1 fills the canvas. The "when" pair is what
    // makes the canvas count as animated.
    canvas.setItems (json (R"([{"type":"rect","x":0,"y":0,"w":1,"h":1,"fill":"#000000","when":[1,2]}])"));
    EXPECT_TRUE (canvas.isAnimated());
    EXPECT_EQ (paintOf (canvas).getPixelAt (50, 50), juce::Colour (0xff000000u));

    // The start of the span belongs to it and the end doesn't: lit at 1.0, no longer at 2.0.
    for (const auto& [at, lit] :
         std::vector<std::pair<double, bool>> { { 1.0, true }, { 1.5, true }, { 2.0, false }, { -1.0, false } })
    {
        position = at;
        // The lit items are worked out by this call, not by the change of position.
        canvas.refreshPlayhead();
        EXPECT_EQ (canvas.getLitItems().size(), lit ? 1u : 0u) << at;
    }

    position = 1.25;
    // The playhead comes from -1, so the item turns lit and a repaint is called for.
    EXPECT_TRUE (canvas.refreshPlayhead());
    EXPECT_EQ (paintOf (canvas).getPixelAt (50, 50), juce::Colour (0xff696969u));
    position = 1.5;
    // From 1.25 to 1.5 the set of lit items is the same, which is what the answer depends on, not
    // the position itself.
    EXPECT_FALSE (canvas.refreshPlayhead()) << "the same lit items and no playhead bar: no repaint";
}

TEST (CanvasField, ItemsDrawWhereTheirValuesPlaceThem)
{
    const Gui gui;
    CanvasField canvas;
    canvas.setBounds (0, 0, 200, 100);
    // One x unit is now 200 / 10 = 20 pixels, and y runs upwards: 0.8 is 20 pixels from the top
    // and 0.2 is 80.
    canvas.setRanges (0, 10, 0, 1);
    canvas.setItems (json (R"([{"type":"line","x1":5,"y1":0,"x2":5,"y2":1,"width":2,"stroke":"#ff0000"},)"
                           R"({"type":"line","x1":0,"y1":0.5,"x2":10,"y2":0.5,"width":2},)"
                           R"({"type":"text","x":2,"y":0.8,"text":"WWW","size":20,"color":"#00ff00"},)"
                           R"({"type":"circle","x":8,"y":0.2,"r":6,"fill":"blue","alpha":0.5}])"));
    const auto image = paintOf (canvas);
    // Two pixels around x 100 are columns 99 and 100. The sample at y 80 stays clear of the second
    // line, which crosses at y 50.
    EXPECT_EQ (image.getPixelAt (100, 80), juce::Colour (0xffff0000u)) << "a vertical line at x 5 is 2 px wide";
    EXPECT_EQ (image.getPixelAt (102, 80).getRed(), 0x04) << "and no wider";
    EXPECT_EQ (image.getPixelAt (50, 49), juce::Colour (0xff94a3b8u)) << "a line without a stroke is muted";
    int green = 0;

    // Smoothed text has few pixels of the exact colour, so clearly green ones are counted in the
    // quarter around the text.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            green += image.getPixelAt (x, y).getGreen() > 200 && image.getPixelAt (x, y).getRed() < 60 ? 1 : 0;

    EXPECT_GT (green, 20) << "the text is drawn around (40, 20)";
    // The circle's centre is at 8 * 20 = 160 and 80. At half alpha its blue must lie between the
    // background's and a full 0xff.
    const auto circle = image.getPixelAt (160, 80);
    EXPECT_GT (circle.getBlue(), 0x60);
    EXPECT_LT (circle.getBlue(), 0xc0) << "alpha 0.5 over the well";
}

TEST (CanvasField, PointerEventsMapAndComeInOrder)
{
    const Gui gui;
    CanvasField canvas;
    canvas.setBounds (0, 0, 200, 100);
    canvas.setRanges (0, 10, 0, 1);
    std::vector<juce::var> events;
    canvas.onEvent = [&] (const juce::var& e) { events.push_back (e); };

    // 50 / 20 = 2.5, and 25 pixels from the top of 100 are 0.75 in upward y.
    canvas.mouseDown (mouseAt (canvas, { 50, 25 }));
    canvas.mouseDrag (mouseAt (canvas, { 60, 25 }, { 50, 25 }));
    // The loop doesn't run between the two drags, so this one replaces the first. The release then
    // has to send the waiting drag before its own event, or the order would be wrong.
    canvas.mouseDrag (mouseAt (canvas, { 400, -50 }, { 50, 25 }));
    canvas.mouseUp (mouseAt (canvas, { 400, -50 }, { 50, 25 }));
    ASSERT_EQ (events.size(), 3u) << "drags between two loop turns arrive as the latest";
    EXPECT_EQ (events[0]["phase"].toString(), "down");
    EXPECT_DOUBLE_EQ ((double) events[0]["x"], 2.5);
    EXPECT_DOUBLE_EQ ((double) events[0]["y"], 0.75);
    EXPECT_EQ (events[0]["button"].toString(), "left");
    EXPECT_EQ (events[1]["phase"].toString(), "drag");
    // The pointer is far outside the canvas, and both values are held at the ends of the ranges.
    EXPECT_DOUBLE_EQ ((double) events[1]["x"], 10.0);
    EXPECT_DOUBLE_EQ ((double) events[1]["y"], 1.0);
    EXPECT_EQ (events[2]["phase"].toString(), "up");
}

TEST (CurveField, PointListsComeBackPinnedAndCapped)
{
    const Gui gui;
    // The points are given out of order and away from the ends. They are sorted by t, then the
    // first is moved to 0 and the last to 1.
    CurveField curve (json (R"({"min":0,"max":12,"value":[{"t":0.7,"v":20},{"t":0.2,"v":3,"outY":0.5}]})"));
    int changes = 0;
    curve.onChange = [&] { ++changes; };
    const auto value = curve.getValue();
    ASSERT_EQ (value.size(), 2);
    EXPECT_EQ ((double) value[0]["t"], 0.0);
    EXPECT_EQ ((double) value[0]["v"], 3.0);
    // Only outY was given for this point; the other point has no handle and so writes none.
    EXPECT_TRUE (value[0].hasProperty ("inX")) << "one handle set writes all four";
    EXPECT_EQ ((double) value[1]["t"], 1.0);
    EXPECT_EQ ((double) value[1]["v"], 12.0) << "clamped to max";
    EXPECT_FALSE (value[1].hasProperty ("inX"));
    EXPECT_EQ (changes, 0) << "building reports no change";

    // A single point makes no curve, so the field falls back to a straight line from min to max
    // and still reports the change.
    curve.setPointsFromValue (json (R"([{"t":0.5,"v":4}])"));
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (juce::JSON::toString (curve.getValue(), true), "[{\"t\": 0.0, \"v\": 0.0}, {\"t\": 1.0, \"v\": 12.0}]");

    struct Case
    {
        const char* description;
        int divisions;
        bool snap;
    };

    // The value divisions follow the step while that gives a usable number: 12 / 1 = 12 and 12 / 6
    // = 2. A step of 0.1 would need 120 and gets 8 instead, and no step gives 4. Snapping is on
    // when there is a step, unless the description turns it off.
    for (const auto& c : std::vector<Case> { { R"({"max":12,"step":1})", 12, true },
                                             { R"({"max":12,"step":0.1})", 8, true },
                                             { R"({"max":12,"step":6})", 2, true },
                                             { R"({"max":12})", 4, false },
                                             { R"({"max":12,"step":1,"snap":false})", 12, false } })
    {
        CurveField field (json (c.description));
        EXPECT_EQ (field.getCanvas().getSettings().valueDivisions, c.divisions) << c.description;
        EXPECT_EQ (field.getCanvas().getSettings().snapByDefault, c.snap) << c.description;
        EXPECT_FALSE (field.getCanvas().getSettings().showEndsBadge);
    }
}

TEST (ExtensionPanelFields, EveryControlGetsItsOwnField)
{
    const Gui gui;
    // The array belongs to a temporary value that lives only until the constructor returns, so the
    // panel has to copy whatever it needs from it.
    ExtensionPanel panel (*json (R"([{"type":"knob","id":"k","max":10,"value":3},)"
                                 R"({"type":"pills","id":"p","options":["a","b"],"value":1},)"
                                 R"({"type":"toggle","id":"t","value":true},)"
                                 R"({"type":"pills","id":"wide","options":[")"
                                 + juce::String::repeatedString ("w", 80)
                                 + R"(","x"]},)"
                                   R"({"type":"xy","id":"pad","height":500,"value":{"x":0.25,"y":0.75}},)"
                                   R"({"type":"curve","id":"c"},)"
                                   R"({"type":"canvas","id":"draw","xMax":4,"value":"kept"}])")
                               .getArray(),
                          "Tool", {}, {}, json ("{}"), 0);
    const auto& items = panel.getItems();
    ASSERT_EQ (items.size(), 7u);
    EXPECT_NE (dynamic_cast<KnobField*> (items[0]->component.get()), nullptr);
    EXPECT_EQ (items[0]->height, 68);
    EXPECT_NE (dynamic_cast<PillRow*> (items[1]->component.get()), nullptr);
    EXPECT_NE (dynamic_cast<PillRow*> (items[2]->component.get()), nullptr);
    // The caption of 80 letters fails the width check, so the same description yields a combo box.
    EXPECT_NE (dynamic_cast<juce::ComboBox*> (items[3]->component.get()), nullptr) << "pills that don't fit";
    EXPECT_NE (dynamic_cast<XYPad*> (items[4]->component.get()), nullptr);
    // The described height of 500 is limited to 220. The curve and the canvas name no height and
    // get their own defaults.
    EXPECT_EQ (items[4]->height, 220);
    EXPECT_NE (dynamic_cast<CurveField*> (items[5]->component.get()), nullptr);
    EXPECT_EQ (items[5]->height, 130);
    auto* canvas = dynamic_cast<CanvasField*> (items[6]->component.get());
    ASSERT_NE (canvas, nullptr);
    EXPECT_EQ (items[6]->height, 160);

    // Held by reference, so the checks after the script's update read the new values through it.
    const auto& values = panel.getValues();
    EXPECT_EQ ((double) values["k"], 3.0);
    EXPECT_EQ ((int) values["p"], 1);
    EXPECT_TRUE ((bool) values["t"]);
    EXPECT_DOUBLE_EQ ((double) values["pad"]["x"], 0.25);
    EXPECT_EQ (values["c"].size(), 2);
    // A canvas draws items, but its value is the script's own data and is passed through as it is.
    EXPECT_EQ (values["draw"].toString(), "kept");

    std::vector<juce::var> previews;
    panel.onValuesChanged = [&] (const juce::var& v) { previews.push_back (v); };
    // The update touches only what it names: "pad" gets a new y and keeps its x, and "draw"
    // replaces the canvas's items.
    panel.applyScriptUpdate (json (R"({"set":{"k":7,"t":false,"pad":{"y":0.5},"c":[{"t":0,"v":1},{"t":1,"v":0}]},)"
                                   R"("draw":{"draw":[{"type":"circle","x":1,"y":0.5}]}})"));
    // If these came back as changes, a script's answer could set off the next run.
    EXPECT_TRUE (previews.empty()) << "a script's result sends no change back";
    EXPECT_EQ ((double) values["k"], 7.0);
    EXPECT_FALSE ((bool) values["t"]);
    EXPECT_DOUBLE_EQ ((double) values["pad"]["x"], 0.25);
    EXPECT_DOUBLE_EQ ((double) values["pad"]["y"], 0.5);
    EXPECT_EQ ((double) values["c"][0]["v"], 1.0);
    EXPECT_EQ (canvas->getItems().size(), 1);

    // A press on the canvas reaches the script as a pointer event naming the control
    canvas->setBounds (0, 0, 100, 100);
    canvas->mouseDown (mouseAt (*canvas, { 50, 50 }));
    // The press arrives as an ordinary change notice; what happened is then collected with
    // takeEvent.
    ASSERT_EQ (previews.size(), 1u);
    const auto event = panel.takeEvent();
    EXPECT_EQ (event["type"].toString(), "pointer");
    EXPECT_EQ (event["id"].toString(), "draw");
    EXPECT_DOUBLE_EQ ((double) event["x"], 2.0);
}

TEST (ExtensionPanelFields, SlidersWithAFormatShowAndReadIt)
{
    const Gui gui;
    ExtensionPanel panel (*json (R"([{"type":"slider","id":"gain","min":-12,"max":12,"step":0.5,"unit":"dB"},)"
                                 R"({"type":"slider","id":"mix","max":1,"format":"percent"},)"
                                 R"({"type":"slider","id":"plain","max":1000}])")
                               .getArray(),
                          "Tool", {}, {}, json ("{}"), 0);
    // A cast to a reference throws if the control is of another type, so a wrong field ends the
    // test instead of leaving a null pointer.
    auto& gain = dynamic_cast<juce::Slider&> (*panel.getItems()[0]->component);
    auto& mix = dynamic_cast<juce::Slider&> (*panel.getItems()[1]->component);
    auto& plain = dynamic_cast<juce::Slider&> (*panel.getItems()[2]->component);
    // The text uses the real minus sign, U+2212, not a hyphen. A step of 0.5 shows one decimal,
    // where the knob without a step above shows two.
    EXPECT_EQ (gain.getTextFromValue (-3.0), juce::String::charToString ((juce::juce_wchar) 0x2212) + "3.0 dB");
    EXPECT_DOUBLE_EQ (gain.getValueFromText ("4.5 dB"), 4.5);
    EXPECT_EQ (mix.getTextFromValue (0.25), "25%");
    // The percent format works in both directions: 0.25 is shown as 25%, and a typed 50% is
    // divided by 100 again.
    EXPECT_DOUBLE_EQ (mix.getValueFromText ("50%"), 0.5);
    EXPECT_DOUBLE_EQ (mix.getValueFromText ("loud"), mix.getValue()) << "text without a number keeps the value";
    EXPECT_EQ (plain.getTextFromValue (250.0), "250") << "without a format: the framework's display";
}

} // namespace panelfieldstest
