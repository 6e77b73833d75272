/*
 * Checks how the canvas lays out and paints the rows of a card. Small builders make one kind of
 * row each, rowsCard puts them on a card, and Shown sets that card at a known screen position and
 * zoom. The geometry cases turn row bounds back into card units, so one expected rectangle serves
 * for several zooms. The paint cases render two cards and count the differing pixels around a
 * single row, so they test whether a state is visible, not its exact look.
 */
#include "ui/rack/canvas/LoomworkCanvas.h"

#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace loomworkcanvasrowstest
{
using Canvas = LoomworkCanvas;
using Card = Canvas::Card;
using Row = Canvas::Row;
using Rect = juce::Rectangle<float>;

Row powerRow()
{
    Row r;
    // Both flags are needed for the place left of the name; toggle alone, as in muteRow, goes to
    // the top right. A card holding nothing but toggles gets no row band.
    r.toggle = r.toggleAtLeft = true;
    return r;
}

Row muteRow()
{
    Row r;
    r.toggle = true;
    return r;
}

Row mixRow (float level)
{
    Row r;
    r.mix = true;
    r.label = "MIX";
    r.value = "50%";
    r.level = level;
    return r;
}

Row knobRow (const juce::String& label, float level, bool bipolar = false)
{
    Row r;
    r.knob = true;
    r.label = label;
    r.value = "50%";
    r.level = level;
    r.bipolar = bipolar;
    return r;
}

Row chipRow (bool engaged)
{
    Row r;
    r.chip = true;
    r.label = "SYNC";
    r.value = "ON";
    r.engaged = engaged;
    return r;
}

Row valueRow()
{
    Row r;
    r.label = "TIME";
    r.value = "120 ms";
    return r;
}

/** An effect-like card, one audio port on each side (p = 1), holding the given rows. */
Card rowsCard (std::vector<Row> rows, int ports = 1)
{
    // The position stays at its default, because Shown works from the place the canvas gives the
    // card.
    Card c;
    c.id = "FX";
    c.title = "EFFECT";
    c.name = "Delay";
    c.colour = juce::Colour (0xFF22C55E);
    c.width = 240.0f;

    // Ports are added in pairs, and each pair pushes the rows down by 25 units: a mix row starts
    // at 105 with one port and at 155 with three.
    for (int i = 0; i < ports; ++i)
    {
        c.inputs.push_back ({ "IN", Canvas::audioKind });
        c.outputs.push_back ({ "OUT", Canvas::audioKind });
    }

    c.rows = std::move (rows);
    return c;
}

/** The canvas showing one card at a zoom, with the card's top left at (20, 20) on screen. */
struct Shown
{
    Canvas canvas;

    Shown (const Card& card, float zoom)
    {
        canvas.setSize (700, 600);
        canvas.setModel ({ card }, {});
        // The pan is worked out from the card as the canvas holds it, so it is right wherever
        // setModel put the card. A screen position is the canvas position times zoom plus pan:
        // with x = 100 and zoom 2 the pan is -180, and 100 * 2 - 180 = 20.
        const auto& placed = canvas.getCards().front();
        canvas.setView (zoom, { 20.0f - placed.x * zoom, 20.0f - placed.y * zoom });
    }

    const Card& card() const { return canvas.getCards().front(); }

    /** Row i in canvas units relative to the card's top left. */
    Rect rowInCard (int i) const
    {
        // rowBounds answers in screen pixels. Converting both corners back takes out zoom and pan,
        // and subtracting the card's position leaves numbers that can be compared across zooms.
        const auto r = canvas.rowBounds (card(), i);
        const auto a = canvas.toCanvas (r.getPosition()), b = canvas.toCanvas (r.getBottomRight());
        return Rect (a, b).translated (-card().x, -card().y);
    }

    juce::Image paint() { return testsupport::paintComponent (canvas); }
};

// Counts differing pixels around one row. The area comes from the first card alone, so when only
// one of the two has the row, that card must be passed as a; an index without a row gives empty
// bounds.
int rowPixelsDiffer (const Card& a, const Card& b, float zoom, int row)
{
    Shown first (a, zoom), second (b, zoom);
    // Rounded outwards and widened by 6 pixels, so that strokes and soft edges reaching past the
    // row's bounds are compared too.
    const auto area = first.canvas.rowBounds (first.card(), row).getSmallestIntegerContainer().expanded (6);
    return testsupport::differingPixels (first.paint().getClippedImage (area), second.paint().getClippedImage (area));
}

TEST (LoomworkCanvasRowsGeometry, RowsLieWhereTheirKindPutsThem)
{
    struct Case
    {
        const char* name;
        Card card;
        int row;
        Rect expected;
    };

    // Knobs and chips in a knob band split 220 units evenly, and toggles take no column: two knobs
    // get 110 each, five columns get 44, so the second starts at 10 + 44 = 54. Without a knob,
    // rows stack 22 units apart and toggles do count: the value row at index 2 starts at 105 + 2 *
    // 22 = 149.
    const Case cases[] = {
        { "power toggle left of the name", rowsCard ({ powerRow(), mixRow (0.5f) }), 0, { 8, 26, 20, 20 } },
        { "mute toggle at the top right", rowsCard ({ muteRow(), mixRow (0.5f) }), 0, { 206, 10, 22, 22 } },
        { "mix row below one port", rowsCard ({ powerRow(), mixRow (0.5f) }), 1, { 10, 105, 220, 46 } },
        { "mix row below three ports", rowsCard ({ mixRow (0.5f) }, 3), 0, { 10, 155, 220, 46 } },
        { "a single knob is the full width", rowsCard ({ powerRow(), knobRow ("A", 0.2f) }), 1, { 10, 103, 220, 100 } },
        { "second of two knobs",
          rowsCard ({ knobRow ("A", 0), muteRow(), knobRow ("B", 0) }),
          2,
          { 120, 103, 110, 86 } },
        { "a chip among knobs takes a column",
          rowsCard ({ knobRow ("A", 0), chipRow (false), knobRow ("B", 0), knobRow ("C", 0), knobRow ("D", 0) }),
          1,
          { 54, 103, 44, 70 } },
        { "value row counts every row",
          rowsCard ({ powerRow(), chipRow (false), valueRow() }),
          2,
          { 10, 149, 220, 19 } },
        { "chip row without knobs", rowsCard ({ chipRow (true) }, 0), 0, { 10, 80, 220, 19 } },
    };

    for (const auto& c : cases)
        for (const float zoom : { 0.4f, 1.0f, 2.0f })
        {
            Shown shown (c.card, zoom);
            const auto r = shown.rowInCard (c.row);
            // The bounds went through zoom and back in floats, so a small tolerance replaces an
            // exact comparison.
            EXPECT_NEAR (r.getX(), c.expected.getX(), 1.0e-3f) << c.name << " at " << zoom;
            EXPECT_NEAR (r.getY(), c.expected.getY(), 1.0e-3f) << c.name << " at " << zoom;
            EXPECT_NEAR (r.getWidth(), c.expected.getWidth(), 1.0e-3f) << c.name << " at " << zoom;
            EXPECT_NEAR (r.getHeight(), c.expected.getHeight(), 1.0e-3f) << c.name << " at " << zoom;
        }

    Shown shown (rowsCard ({ valueRow() }), 1.0f);
    // An index past the end or below zero must give an empty rectangle.
    EXPECT_TRUE (shown.canvas.rowBounds (shown.card(), 1).isEmpty());
    EXPECT_TRUE (shown.canvas.rowBounds (shown.card(), -1).isEmpty());
}

TEST (LoomworkCanvasRowsGeometry, TheBandReservesRoomByKindAndCount)
{
    // The cases below have one port per side as well, so subtracting this height leaves just the
    // room taken by the rows.
    const float plain = LoomworkCardGeometry::cardHeight (rowsCard ({})); // 88 + 25 for one port

    struct Case
    {
        const char* name;
        Card card;
        float knobRowHeight, band;
        bool toggleAtLeft;
    };

    // A knob band is the knob row height plus 4, and that height shrinks as columns are added: 100
    // for one, 86 for two, 70 from three on. Chips and value rows count as columns once a knob is
    // present. A mix row fixes the band at 54 whatever else is there. Plain rows take 22 each plus
    // 8, so a toggle and two rows need 3 * 22 + 8 = 74.
    const Case cases[] = {
        { "toggles only: no band", rowsCard ({ powerRow(), muteRow() }), 100, 0, true },
        { "one knob", rowsCard ({ powerRow(), knobRow ("A", 0) }), 100, 104, true },
        { "two knobs", rowsCard ({ knobRow ("A", 0), knobRow ("B", 0), muteRow() }), 86, 90, false },
        { "three knobs", rowsCard ({ knobRow ("A", 0), knobRow ("B", 0), knobRow ("C", 0) }), 70, 74, false },
        { "five rows, one knob", rowsCard ({ knobRow ("A", 0), chipRow (false), valueRow(), valueRow(), valueRow() }),
          70, 74, false },
        { "a mix row wins over knobs", rowsCard ({ powerRow(), mixRow (0.5f), knobRow ("A", 0) }), 86, 54, true },
        { "plain rows, toggles counted", rowsCard ({ muteRow(), chipRow (false), valueRow() }), 86, 74, false },
    };

    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (c.card.knobRowHeight(), c.knobRowHeight) << c.name;
        EXPECT_FLOAT_EQ (LoomworkCardGeometry::cardHeight (c.card) - plain, c.band) << c.name;
        EXPECT_EQ (c.card.hasToggleAtLeft(), c.toggleAtLeft) << c.name;
    }
}

TEST (LoomworkCanvasRowsPaint, RowsShowTheirStateAtEveryZoom)
{
    // The power toggle comes first, which puts the knob at index 1 and the chip at index 2; the
    // cases below rely on these indices.
    const auto knobs = [] (float level, bool bipolar) {
        return rowsCard ({ powerRow(), knobRow ("A", level, bipolar), chipRow (false) });
    };

    struct Case
    {
        const char* name;
        Card a, b;
        int row;
        bool differ;
    };

    auto bypassedMix = rowsCard ({ mixRow (0.5f) });
    bypassedMix.bypassed = true;
    auto power = rowsCard ({ powerRow(), mixRow (0.5f) });
    // The copy differs from its source in the engaged flag of row 0 alone, so a pixel difference
    // can only come from that flag.
    auto powerOff = power;
    powerOff.rows[0].engaged = true;
    auto mute = rowsCard ({ muteRow(), valueRow() });
    auto muted = mute;
    muted.rows[0].engaged = true;

    // The clamping cases expect no difference at all: a mix level of -1 must paint exactly like 0,
    // and a knob level of 1.7 exactly like 1.
    const Case cases[] = {
        { "a row is drawn", rowsCard ({ valueRow() }), rowsCard ({}), 0, true },
        { "power toggle lit and unlit", power, powerOff, 0, true },
        { "mute crossed out", mute, muted, 0, true },
        { "mix level moves the fill", rowsCard ({ mixRow (0.2f) }), rowsCard ({ mixRow (0.8f) }), 0, true },
        { "mix level clamped", rowsCard ({ mixRow (-1.0f) }), rowsCard ({ mixRow (0.0f) }), 0, false },
        { "bypassed mix is grey", rowsCard ({ mixRow (0.5f) }), bypassedMix, 0, true },
        { "bipolar centre has no arc", knobs (0.5f, true), knobs (0.5f, false), 1, true },
        { "knob level clamped", knobs (1.7f, false), knobs (1.0f, false), 1, false },
        { "knob level moves the arc", knobs (0.2f, false), knobs (0.9f, false), 1, true },
        { "engaged chip in a knob band", knobs (0.5f, false),
          [&]
          {
              auto c = knobs (0.5f, false);
              c.rows[2].engaged = true;
              return c;
          }(),
          2, true },
        { "engaged chip row", rowsCard ({ chipRow (false) }), rowsCard ({ chipRow (true) }), 0, true },
    };

    for (const auto& c : cases)
        for (const float zoom : { 0.4f, 1.0f, 2.0f })
        {
            const int n = rowPixelsDiffer (c.a, c.b, zoom, c.row);

            if (c.differ)
                EXPECT_GT (n, 0) << c.name << " at " << zoom;
            else
                EXPECT_EQ (n, 0) << c.name << " at " << zoom;
        }
}

TEST (LoomworkCanvasRowsPaint, AUnipolarKnobAtItsCentreArcsOverTheLeftHalfOnly)
{
    // At 0.5 the pointer stands at twelve o'clock; the unipolar arc runs from the lower left up to it, the bipolar
    // one is empty: the right half of the knob is the same, the left half is not.
    const auto card = [] (bool bipolar) { return rowsCard ({ knobRow ("A", 0.5f, bipolar) }); };
    Shown bipolar (card (true), 2.0f), unipolar (card (false), 2.0f);
    const auto r = bipolar.canvas.rowBounds (bipolar.card(), 0);
    // Row height is divided by the zoom of 2 to get card units, and the result is scaled back to
    // pixels. A single knob's row is 100 units high: (100 - 70) / 2 + 17 = 32 units, which is 64
    // pixels.
    const float radius = ((r.getHeight() / 2.0f - 70.0f) / 2.0f + 17.0f) * 2.0f;
    const auto knob = juce::Rectangle<float> (2.0f * radius, 2.0f * radius)
                          .withCentre ({ r.getCentreX(), r.getY() + 26.0f + radius });
    const auto a = bipolar.paint(), b = unipolar.paint();
    const auto differIn = [&] (juce::Rectangle<float> area)
    {
        const auto i = area.getSmallestIntegerContainer();
        return testsupport::differingPixels (a.getClippedImage (i), b.getClippedImage (i));
    };

    // The 8 pixel gap on both sides of the centre leaves out the upright pointer and the end of
    // the arc, which would blur the split between the halves.
    EXPECT_EQ (differIn (knob.withLeft (knob.getCentreX() + 8.0f)), 0);
    EXPECT_GT (differIn (knob.withRight (knob.getCentreX() - 8.0f)), 0);
}
} // namespace loomworkcanvasrowstest
