// The faces of cards with wire modes and of monitor cards: the texts they show, the held-notes keyboard's window,
// and paints of every monitor kind and a wire-mode card at far, normal and near zoom.

#include "ui/rack/canvas/LoomworkCanvasMonitorFaces.h"

#include "support/GuiTestHelpers.h"
#include "support/RackCanvasTestSupport.h"
#include "ui/rack/LoomworkPageSamples.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace loomworkcanvasmonitorfacestest
{
namespace
{
using Canvas = LoomworkCanvas;
using Card = Canvas::Card;
using Rect = juce::Rectangle<float>;
using Text = LoomworkMonitorFaceText;

// Both card builders use this as the card's colour, and the keyboard and transfer-curve tests look
// for it in the pixels, so the builders and those checks must keep sharing it.
const juce::Colour cardColour (0xFFE11D48);

/** A monitor card of a kind with one notes input and one output. */
Card monitorCard (int kind)
{
    auto c = rackcanvastest::makeCard ("W1", 0.0f, 0.0f, 1, 1, Canvas::notesKind);
    c.title = "WATCH";
    c.name = "Watch";
    c.colour = cardColour;
    c.width = 260.0f;
    c.monitor.kind = kind;
    return c;
}

/** A card with wire modes: a notes output (unsplit), an expression output split per line, and the CC lanes. */
Card wireModeCard (int lanes)
{
    // The order of the outputs matters: the tests expect group 0 to be the notes output, group 1
    // the two expression outputs and group 2 the lanes, and the chooser test changes outputs[1] by
    // index.
    Card c;
    c.id = "M1";
    c.title = "MPE";
    c.name = "Split";
    c.colour = cardColour;
    c.width = 260.0f;
    c.wireModes = true;
    c.inputs.push_back ({ "IN", Canvas::notesKind });
    // The badge names the change on offer, not the present state: "SPLIT" stands on an output that
    // is still one wire, "JOIN" on one that is already split.
    c.outputs.push_back ({ "NOTES", Canvas::notesKind, {}, false, "SPLIT" });
    c.outputs.push_back ({ "PRESSURE", Canvas::expressionKind, {}, false, "JOIN" });
    c.outputs.push_back ({ "SLIDE", Canvas::expressionKind });
    Canvas::Port cc { "CC", Canvas::expressionKind };
    cc.socketHidden = true;
    c.outputs.push_back (cc);

    // Titles count from 1 and the flag alternates, starting with true. With lanes at 0 the list
    // stays empty, which is the "no lanes" case below.
    for (int i = 0; i < lanes; ++i)
        c.ccLanes.push_back ({ "CC " + juce::String (i + 1), juce::String (i * 10), i % 2 == 0 });

    return c;
}

/** The canvas showing one card at a zoom, the card's top left at (20, 20). */
struct Shown
{
    // Holds the canvas by value, so each Shown is a fresh picture with no state left from an
    // earlier card or zoom.
    Canvas canvas;

    Shown (const Card& card, float zoom)
    {
        // 900 by 900 holds the tallest monitor at the largest zoom used: a log box ends at 80 + 25
        // + 262 = 367 units, which at zoom 2 and an offset of 20 is pixel 754.
        canvas.setSize (900, 900);
        canvas.setModel ({ card }, {});
        canvas.setView (zoom, { 20.0f, 20.0f });
    }

    // Reads the card back from the canvas, so that boxes are measured from the model being
    // painted. The constructor puts exactly one card there, which front() depends on.
    const Card& card() const { return canvas.getCards().front(); }

    // Maps both corners instead of scaling the size, so zoom and offset both come from the
    // canvas's own transform. The rounding to whole pixels is done last.
    juce::Rectangle<int> onScreen (Rect r) const
    {
        return Rect (canvas.toScreen (r.getPosition()), canvas.toScreen (r.getBottomRight())).toNearestInt();
    }

    /** The monitor's box on screen. */
    juce::Rectangle<int> monitorBox() const
    {
        // The box starts below a fixed 80 units and 25 more for each port row, the rows being the
        // larger of the two port counts. A kind 1 card with one port a side gives (10, 105, 240,
        // 74) in canvas units, so at zoom 2 it lies at (40, 230) and is 480 by 148 pixels.
        const auto& c = card();
        const float np = (float) juce::jmax (c.inputs.size(), c.outputs.size());
        const float h = c.monitor.kind == 4 ? 262.0f : c.monitor.kind == 5 ? 92.0f : 74.0f;
        return onScreen ({ c.x + 10.0f, c.y + 80.0f + 25.0f * np, c.width - 20.0f, h });
    }

    juce::Image paint() { return testsupport::paintComponent (canvas); }
};

// Compares the three channels one by one and ignores alpha. The wide default leaves room for
// smoothed edges and shading; the two colours a test tells apart must differ by more than the
// tolerance in at least one channel.
bool near (juce::Colour a, juce::Colour b, int tolerance = 40)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// Uses a tighter tolerance of 24, since these counts are compared with thresholds and a loose
// match would let blended pixels in.
int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += near (image.getPixelAt (x, y), colour, 24) ? 1 : 0;

    return count;
}

// Takes the note's place in its octave, where 0 is C: 61 % 12 = 1 is a black key and 60 % 12 = 0 a
// white one. The note must not be negative, as % would then give a negative remainder.
bool isWhiteKey (int note)
{
    const int pc = note % 12;
    return pc != 1 && pc != 3 && pc != 6 && pc != 8 && pc != 10;
}
} // namespace

TEST (LoomworkCanvasMonitorFaces, TextsOfGroupsLanesAndStatus)
{
    // Nine lanes are one more than the rows shown, so the height check at the end of this test
    // also proves that the group stops growing.
    const auto layout = LoomworkCardGeometry::groupLayout (wireModeCard (9));
    ASSERT_EQ (layout.groups.size(), 3u);

    auto named = [] (int n)
    {
        auto c = wireModeCard (n);
        return Text::ccLaneRows (c);
    };

    auto eight = juce::StringArray { "CC 1", "CC 2", "CC 3", "CC 4", "CC 5", "CC 6", "CC 7", "CC 8" };
    // When the lanes outnumber the eight rows, the last row gives way to a count of those left
    // out, including the one it displaces: 9 lanes less 7 shown is 2, and 10 less 7 is 3.
    auto nine = eight;
    nine.set (7, "+ 2 MORE");
    auto ten = eight;
    ten.set (7, "+ 3 MORE");

    // A monitor without a label falls back on a text chosen by its kind. The third one has the
    // same kind as the first, so the difference between their texts can come only from the label.
    Canvas::Monitor held, log, labelled;
    held.kind = 1;
    log.kind = 4;
    labelled.kind = 1;
    labelled.label = "2 HELD";

    struct Case
    {
        const char* name;
        juce::StringArray actual, expected;
    };

    const Case cases[] = {
        { "notes group",
          { layout.groups[0].header, Text::lineModeChoices (layout.groups[0]).first,
            Text::lineModeChoices (layout.groups[0]).second },
          { "NOTES", "ONE WIRE", "PER CHANNEL" } },
        { "expression group",
          { layout.groups[1].header, Text::lineModeChoices (layout.groups[1]).first,
            Text::lineModeChoices (layout.groups[1]).second },
          { "EXPRESSION", "ONE WIRE", "PER LINE" } },
        { "lanes group", { layout.groups[2].header }, { "CC LANES" } },
        { "eight lanes all shown", named (8), eight },
        { "nine lanes: seven and the rest", named (9), nine },
        { "ten lanes", named (10), ten },
        { "no lanes", named (0), {} },
        { "status texts",
          { Text::statusText (held), Text::statusText (log), Text::statusText (labelled) },
          { "NO NOTES", "Waiting for MIDI...", "2 HELD" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.name;

    // The group takes its split state from the "JOIN" badge of its first expression output.
    EXPECT_TRUE (layout.groups[1].multiStrand);
    // Eight rows of 18 plus 40 for the header and margins make 184, although the card has nine
    // lanes.
    EXPECT_FLOAT_EQ (layout.groups[2].height, 18.0f * 8.0f + 40.0f);
}

TEST (LoomworkCanvasMonitorFaces, TheKeyboardSlidesByOctavesToTakeTheHeldNotes)
{
    struct Case
    {
        std::vector<int> notes;
        int lo, hi;
    };

    // The window rests at 36 to 96 and moves in steps of 12 until the note fits, both ends
    // included. Note 20 is below 24, so the low end drops two octaves to 12; note 100 needs one
    // step up, to 108; note 127 needs three, which carries the top to 132, past the MIDI range.
    const Case cases[] = {
        { {}, 36, 96 },       { { 60 }, 36, 96 }, { { 36, 96 }, 36, 96 }, { { 20 }, 12, 72 },
        { { 100 }, 48, 108 }, { { 24 }, 24, 84 }, { { 0 }, 0, 60 },       { { 127 }, 72, 132 },
    };

    for (const auto& c : cases)
    {
        const auto [lo, hi] = Text::keyboardWindow (c.notes);
        // The message names the first held note, or -1 for the empty case, where calling front()
        // would be undefined.
        EXPECT_EQ (lo, c.lo) << (c.notes.empty() ? -1 : c.notes.front());
        EXPECT_EQ (hi, c.hi) << (c.notes.empty() ? -1 : c.notes.front());
        EXPECT_EQ (hi - lo, 60);
    }

    // Painted: the held key shows in the card's colour where the slid window puts it
    for (const int note : { 20, 100, 60 })
        for (const float zoom : { 1.0f, 2.0f })
        {
            // The three notes cover a window moved down, one moved up and one at rest. Note 20 is
            // a black key (20 % 12 = 8), the other two are white, so both ways of finding a key's
            // centre below are used.
            auto card = monitorCard (1);
            card.monitor.notes = { note };
            Shown shown (card, zoom);
            const auto image = shown.paint();
            const auto [lo, hi] = Text::keyboardWindow (card.monitor.notes);

            // Keys are placed by counting white ones, since these alone share out the width. A
            // window of 61 notes holds 36 whites; for note 20 in the window 12 to 72, five of them
            // (12, 14, 16, 17, 19) come before it.
            int whites = 0, before = 0;

            for (int n = lo; n <= hi; ++n)
                if (isWhiteKey (n))
                {
                    before += n < note ? 1 : 0;
                    ++whites;
                }

            const auto box = shown.monitorBox().toFloat();
            // The keys lie 6 units inside the box, below a strip of 18 units. At zoom 1 this
            // leaves 240 - 12 = 228 pixels for 36 white keys, about 6.3 each.
            const float z = zoom, ix = box.getX() + 6.0f * z, iw = box.getWidth() - 12.0f * z;
            const float iy = box.getY() + 6.0f * z + 18.0f * z, ih = box.getHeight() - 12.0f * z - 18.0f * z;
            const float kw = iw / (float) whites;
            const bool white = isWhiteKey (note);
            // A white key's centre is half a key past the whites before it; a black key sits on
            // the border between two whites. Note 60 is therefore at 14.5 key widths and note 20
            // at exactly 5.
            const float cx = white ? ix + ((float) before + 0.5f) * kw : ix + (float) before * kw;
            // White keys are sampled near their lower end, where no black key covers them, and
            // black keys in their upper part.
            const float cy = white ? iy + 0.85f * ih : iy + 0.3f * ih;

            EXPECT_TRUE (near (image.getPixelAt (juce::roundToInt (cx), juce::roundToInt (cy)), cardColour))
                << "note " << note << " zoom " << zoom;
            // Two white keys further right must stay unlit; without this check a keyboard filled
            // all over with the card's colour would pass.
            EXPECT_FALSE (near (
                image.getPixelAt (juce::roundToInt (cx + 2.0f * kw), juce::roundToInt (iy + 0.85f * ih)), cardColour))
                << "note " << note << " zoom " << zoom;
        }
}

TEST (LoomworkCanvasMonitorFaces, EachKindPaintsWhatItsMonitorHolds)
{
    using Change = std::function<void (Card&)>;

    struct Case
    {
        const char* name;
        int kind;
        Change change;
        bool shows; ///< whether the change shows at zoom 1 and 2
        bool showsFar; ///< at zoom 0.4
    };

    const Case cases[] = {
        { "held notes", 1,
          [] (Card& c) {
              c.monitor.notes = { 60, 64 };
          },
          true, true },
        { "notes label", 1, [] (Card& c) { c.monitor.label = "C4 E4"; }, true, true },
        { "a trace", 2,
          [] (Card& c) {
              c.monitor.traces = { { 0.1f, 0.9f, 0.4f } };
          },
          true, true },
        { "a trace of one point is not drawn", 2, [] (Card& c) { c.monitor.traces = { { 0.5f } }; }, false, false },
        { "a bipolar centre line", 2, [] (Card& c) { c.monitor.bipolar = true; }, true, true },
        { "the meter's level", 3, [] (Card& c) { c.monitor.level = 0.8f; }, true, true },
        { "log lines", 4,
          [] (Card& c) {
              c.monitor.lines = { "1  NOTE ON  C4  100", "2  NOTE OFF C4" };
          },
          true, false },
        { "the empty log's label", 4, [] (Card& c) { c.monitor.label = "Paused"; }, true, false },
        { "a transfer curve", 5,
          [] (Card& c) {
              c.monitor.traces = { { 0.0f, 0.2f, 0.8f, 1.0f } };
          },
          true, true },
    };

    for (const auto& c : cases)
        for (const float zoom : { 0.4f, 1.0f, 2.0f })
        {
            // The two cards differ in nothing but the change, so any differing pixel is due to it.
            // No change touches the ports or the kind, so the box of the first card fits both
            // pictures.
            const auto before = monitorCard (c.kind);
            auto after = before;
            c.change (after);
            Shown a (before, zoom), b (after, zoom);
            const auto box = a.monitorBox();
            const int differing =
                testsupport::differingPixels (a.paint().getClippedImage (box), b.paint().getClippedImage (box));
            // The limit lies between the tested zooms of 0.4 and 1. The two log cases are the ones
            // whose text shows near but not far.
            const bool expected = zoom < 0.45f ? c.showsFar : c.shows;
            // Compares in both directions: a change that should not show, such as the one-point
            // trace, fails the test if it alters a single pixel.
            EXPECT_EQ (differing > 0, expected) << c.name << " at zoom " << zoom;
        }

    // Values above 1 are flattened at the top, the same as 1
    for (const float zoom : { 1.0f, 2.0f })
    {
        auto one = monitorCard (2), above = monitorCard (2);
        one.monitor.traces = { { 0.2f, 1.0f, 1.0f } };
        above.monitor.traces = { { 0.2f, 3.0f, 1.5f } };
        Shown a (one, zoom), b (above, zoom);
        EXPECT_EQ (testsupport::differingPixels (a.paint(), b.paint()), 0) << zoom;
    }

    // A transfer curve without a trace colour takes the card's colour, with one the trace's
    {
        auto curve = monitorCard (5);
        curve.monitor.traces = { { 0.0f, 0.0f, 0.0f } }; // along the box's bottom
        Shown shown (curve, 1.0f);
        const auto box = shown.monitorBox();
        const auto image = shown.paint();
        // A band 6 pixels high just above the bottom edge, kept 10 pixels clear of the sides. It
        // holds 220 by 6 pixels at this zoom, so more than 100 matches mean a line along it and
        // not a stray smoothed pixel.
        const auto bottom = juce::Rectangle<int> (box.getX() + 10, box.getBottom() - 9, box.getWidth() - 20, 6);
        EXPECT_GT (pixelsNear (image, bottom, cardColour), 100);

        curve.monitor.traceColours = { juce::Colour (0xFF22C55E) };
        Shown coloured (curve, 1.0f);
        const auto second = coloured.paint();
        // Zero matches show that the trace's colour replaces the card's completely instead of
        // being drawn over it.
        EXPECT_EQ (pixelsNear (second, bottom, cardColour), 0);
        EXPECT_GT (pixelsNear (second, bottom, juce::Colour (0xFF22C55E)), 100);
    }
}

TEST (LoomworkCanvasMonitorFaces, TheChooserFillsTheChoiceOfEachGroup)
{
    // The expression group split by line ("JOIN") or by source ("SOURCES", mode 2 of two segments)
    for (const auto* split : { "JOIN", "SOURCES" })
        for (const float zoom : { 0.4f, 1.0f, 2.0f })
        {
            SCOPED_TRACE (split);
            auto card = wireModeCard (9);
            // outputs[1] is the expression group's first port, whose badge decides the mode:
            // "JOIN" must give 1 and "SOURCES" 2, both with two segments.
            card.outputs[1].badge = split;
            Shown shown (card, zoom);
            const auto image = shown.paint();
            const auto layout = LoomworkCardGeometry::groupLayout (card);
            EXPECT_EQ (layout.groups[1].mode, juce::String (split) == "SOURCES" ? 2 : 1);
            EXPECT_EQ (layout.groups[1].segments, 2);

            for (int i = 0; i < 2; ++i)
            {
                const auto& group = layout.groups[(size_t) i];
                // The fill takes the colour of the port kind, not the card's, so the notes and
                // expression choosers are each checked against their own accent.
                const auto accent = LoomworkCardGeometry::portKindColour (card.outputs[(size_t) group.first].kind);
                // The chooser begins 34 units below the group's top, is 20 high and has 24 units
                // free on either side, so it is 212 units wide on this card. Each half is shrunk
                // by 2 units to keep borders and rounded corners out of the count.
                const auto r = Rect (card.x + 24.0f, card.y + group.top + 34.0f, card.width - 48.0f, 20.0f);
                const auto left = shown.onScreen (r.withWidth (r.getWidth() * 0.5f).reduced (2.0f));
                const auto right = shown.onScreen (r.withLeft (r.getCentreX()).reduced (2.0f));
                const int inLeft = pixelsNear (image, left, accent), inRight = pixelsNear (image, right, accent);
                const int area = left.getWidth() * left.getHeight();

                // The selected half is filled (but for its text and icon), the other shows only the dark chooser
                const auto& filled = group.multiStrand ? inRight : inLeft;
                const auto& empty = group.multiStrand ? inLeft : inRight;
                // Half of the area is enough on the filled side because text and icon cover part
                // of it; the tenth allowed on the other side leaves room for smoothed edges.
                EXPECT_GT (filled, area / 2) << group.header << " at zoom " << zoom;
                EXPECT_LT (empty, area / 10) << group.header << " at zoom " << zoom;
            }

            // The lanes group shows its first row and its eighth ("+ 2 MORE")
            const auto& lanes = layout.groups[2];
            // Rows are 18 units high and start 34 below the group's top, so the eighth (k = 7)
            // begins at 34 + 126 = 160 and ends at 178, inside the group's height of 184.
            const auto rowArea = [&] (int k) {
                return shown.onScreen (
                    { card.x + 24.0f, card.y + lanes.top + 34.0f + 18.0f * (float) k, 60.0f, 18.0f });
            };
            // Each pixel is compared with the first one of its own row, so the card's vertical
            // gradient does not count as content; text does.
            const auto changes = [&] (juce::Rectangle<int> area)
            {
                for (int y = area.getY(); y < area.getBottom(); ++y)
                    for (int x = area.getX(); x < area.getRight(); ++x)
                        if (! near (image.getPixelAt (x, y), image.getPixelAt (area.getX(), y), 30))
                            return true;

                return false;
            };
            EXPECT_TRUE (changes (rowArea (7))) << zoom;
            EXPECT_TRUE (changes (rowArea (0))) << zoom;
        }
}

TEST (LoomworkCanvasMonitorFaces, TheFacesOfCardsBuiltFromASnapshotShowAtEveryZoom)
{
    auto snapshot = makeSampleRack (2, 2, 4);

    // Nine lanes again exceed the eight rows, so the built card has to fold the last ones as well.
    for (int i = 0; i < 9; ++i)
        snapshot.ccLanes.push_back ({ "Lane " + juce::String (i + 1), 1 });

    BuiltCards built (snapshot);
    std::set<int> kinds;
    bool wireModes = false;

    for (const auto& card : built.cards)
    {
        kinds.insert (card.monitor.kind);
        wireModes = wireModes || card.wireModes;
    }

    // These two checks keep the loops below from passing with nothing to test. Kind 5 must come
    // from the snapshot, since cards are made up by hand for kinds 1 to 4 alone.
    EXPECT_TRUE (wireModes);
    EXPECT_TRUE (kinds.count (5) != 0);

    // Every monitor kind and the wire-mode cards, each alone on the canvas
    std::vector<Card> faces;

    for (const auto& card : built.cards)
        if (card.wireModes || card.monitor.kind == 5)
            faces.push_back (card);

    for (int kind = 1; kind <= 4; ++kind)
        if (kinds.count (kind) == 0)
        {
            auto card = monitorCard (kind);
            // The same data is put on the card whatever its kind: the trace serves kind 2, the
            // held note kind 1 and the lines kind 4.
            card.monitor.traces = { { 0.2f, 0.6f, 0.4f } };
            card.monitor.notes = { 61 };
            card.monitor.lines = { "NOTE ON  C#4  90" };
            faces.push_back (card);
        }

    for (auto card : faces)
        for (const float zoom : { 0.4f, 1.0f, 2.0f })
        {
            // The loop works on a copy, so the card can be moved from its place in the rack to the
            // origin. The wire-mode area below is written without the card's x and y and relies on
            // this.
            card.x = card.y = 0.0f;
            Shown shown (card, zoom);
            const auto image = shown.paint();
            // A wire-mode card is sampled from 2 to 42 units below its first group's top, which
            // takes in the header and the upper edge of the chooser. A monitor is sampled one
            // pixel inside its box, so that the outline alone cannot count as a face.
            const auto area =
                card.wireModes
                    ? shown.onScreen ({ 14.0f, LoomworkCardGeometry::groupLayout (card).groups.front().top + 2.0f,
                                        card.width - 28.0f, 40.0f })
                    : shown.monitorBox().reduced (1);
            bool plain = true;

            // The card's body is a vertical gradient, plain along each row: the face breaks that
            for (int y = area.getY(); y < area.getBottom() && plain; ++y)
                for (int x = area.getX() + 1; x < area.getRight() && plain; ++x)
                    plain = image.getPixelAt (x, y) == image.getPixelAt (area.getX(), y);

            // The log draws no text at far zoom, so its box is expected to stay plain there; every
            // other face must break at least one row.
            const bool emptyFarLog = card.monitor.kind == 4 && zoom < 0.45f;
            EXPECT_EQ (plain, emptyFarLog) << card.id << " kind " << card.monitor.kind << " zoom " << zoom;
        }
}

} // namespace loomworkcanvasmonitorfacestest
