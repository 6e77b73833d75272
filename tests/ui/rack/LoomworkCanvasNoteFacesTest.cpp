/*
 * Checks the faces of zone cards, both their geometry and their painted pixels, for the four face
 * kinds 0 to 3. Each test builds a card, hands it to a canvas at a chosen zoom, asks the canvas's
 * hit areas where the face lies on screen and then samples pixels at positions worked out from key
 * and velocity numbers. Many checks compare two pictures that differ in one input, so a change in
 * pixels can be traced to it. Time comes from a clock held by the test, which must be moved by
 * hand between paints for fades to advance.
 */
#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/RackStyle.h"

#include "support/GuiTestHelpers.h"
#include "support/RackCanvasTestSupport.h"
#include "ui/rack/canvas/LoomworkCanvasHitAreas.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace loomworkcanvasnotefacestest
{
using Canvas = LoomworkCanvas;
using Card = Canvas::Card;
using Rect = juce::Rectangle<float>;

// Red and green mark the first and second zone or group throughout, far enough apart to tell from
// one sampled pixel which of them was painted.
const juce::Colour cardColour (0xFF3B82F6), red (0xFFE0403A), green (0xFF30C060);

/** A zone card, 660 units wide (a 640-unit face), with one note input and output. */
Card noteCard (int kind)
{
    auto c = rackcanvastest::makeCard ("Z1", 0.0f, 0.0f, 1, 1, Canvas::notesKind);
    c.title = "ZONES";
    c.name = "Zones";
    c.colour = cardColour;
    c.width = 660.0f;
    auto& m = c.noteModule;
    // The zones are lowest and highest key, then lowest and highest velocity, both ends included.
    // Kind 0 has a single range, kinds 1 and 3 are split between keys 59 and 60, and kind 2 is
    // split between velocities 63 and 64 over all keys. The handle checks below rely on these
    // borders.
    m.kind = kind;

    if (kind == 0)
        m.zones = { { 48, 59, 1, 127, red, {} } };
    else if (kind == 1 || kind == 3)
        m.zones = { { 0, 59, 1, 127, red, "Low" }, { 60, 127, 1, 64, green, "High" } };
    else
        m.zones = { { 0, 127, 1, 63, red, {} }, { 0, 127, 64, 127, green, {} } };

    return c;
}

/** Two zones in two groups overlapping on keys 60 to 72 and velocities 1 to 64. */
velmora::processor::rack::ZoneLayout twoGroupLayout()
{
    // leafZone runs parallel to leaves and holds indexes into zones, so a leaf added here needs an
    // entry in leafZone, and each index a matching element in zones.
    velmora::processor::rack::ZoneLayout layout;
    layout.leaves = { { 0, 72, 1, 127 }, { 60, 127, 1, 64 } };
    layout.leafZone = { 0, 1 };
    layout.zones = { {}, {} };
    return layout;
}

struct Shown
{
    Canvas canvas;
    // Stands in for the real clock, in milliseconds. Tests add to it to move a fade along without
    // waiting.
    double now = 10000.0;

    Shown (const Card& card, float zoom)
    {
        // The callback holds a pointer to this object, so a Shown must stay where it was built; a
        // copied or moved one would read the wrong clock.
        canvas.nowMs = [this] { return now; };
        canvas.setStillCached (false);
        // Wide enough for the 660-unit card at zoom 2, which ends at pixel 20 + 1320 = 1340.
        canvas.setSize (1500, 1000);
        canvas.setModel ({ card }, {});
        canvas.setView (zoom, { 20.0f, 20.0f });
    }

    const Card& card() const { return canvas.getCards().front(); }
    juce::Image paint() { return testsupport::paintComponent (canvas); }
};

// The tolerance is narrow because the samples are meant to hit solid fills; it absorbs rounding
// but no blending.
bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// Rounds down to get the pixel that contains the point. Rounding to the nearest could step into
// the neighbouring key when keys are just a few pixels wide.
juce::Colour pixelAt (const juce::Image& image, float x, float y)
{
    return image.getPixelAt ((int) std::floor (x), (int) std::floor (y));
}

// Gives the shade expected for a black key from that of a white one, cutting fractions off: the
// channels 201, 210 and 223 of the key colour become 129, 135 and 143.
juce::Colour darkened (juce::Colour c)
{
    return juce::Colour ((juce::uint8) (c.getRed() * 0.64516133f), (juce::uint8) (c.getGreen() * 0.64516133f),
                         (juce::uint8) (c.getBlue() * 0.64516133f));
}

//==============================================================================
TEST (LoomworkCanvasNoteFaces, ZonePlaneRectMapsKeysAcrossAndVelocitiesUp)
{
    // The size makes a key 2 units wide and a velocity step 1 unit high, so the expected numbers
    // can be worked out by hand.
    const Rect plane (100.0f, 50.0f, 256.0f, 127.0f);
    // Both ends of a range belong to it, and velocity 1 lies at the bottom. Keys 48 to 59 start at
    // 100 + 48 * 2 = 196 and are 12 * 2 = 24 wide; velocities 1 to 64 start at 50 + (127 - 64) =
    // 113 and are 64 high. A single key and velocity still gets a 2 by 1 rectangle.
    const struct
    {
        velmora::processor::rack::ZoneLeaf zone;
        Rect expected;
    } cases[] = {
        { { 0, 127, 1, 127 }, plane },
        { { 48, 59, 1, 127 }, { 196.0f, 50.0f, 24.0f, 127.0f } },
        { { 0, 63, 1, 64 }, { 100.0f, 113.0f, 128.0f, 64.0f } },
        { { 64, 127, 65, 127 }, { 228.0f, 50.0f, 128.0f, 63.0f } },
        { { 60, 60, 100, 100 }, { 220.0f, 77.0f, 2.0f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        const auto r = LoomworkCardGeometry::zonePlaneRect (plane, c.zone);
        EXPECT_FLOAT_EQ (r.getX(), c.expected.getX());
        EXPECT_FLOAT_EQ (r.getY(), c.expected.getY());
        EXPECT_FLOAT_EQ (r.getWidth(), c.expected.getWidth());
        EXPECT_FLOAT_EQ (r.getHeight(), c.expected.getHeight());
    }
}

TEST (LoomworkCanvasNoteFaces, HotAndSliderAreasFollowTheKind)
{
    // The face is 640 units wide. Kind 2 has a hot area without height, so its tests must use the
    // slider area instead, while kind 3's hot area is the key and velocity plane, inset from the
    // left and right.
    const struct
    {
        int kind;
        Rect hot, slider; ///< relative to the face's top left, canvas units
    } cases[] = {
        { 0, { 0, 26, 640, 30 }, { 0, 86, 640, 12 } },
        { 1, { 0, 26, 640, 30 }, { 0, 26, 640, 12 } },
        { 2, { 0, 26, 640, 0 }, { 0, 42, 640, 12 } },
        { 3, { 46, 16, 590, 150 }, { 0, 0, 640, 12 } },
    };

    for (const auto& c : cases)
    {
        // A zoom other than 1 is needed here, or an area returned in canvas units with just the
        // offset added would go unnoticed.
        Shown shown (noteCard (c.kind), 2.0f);
        const auto f = LoomworkCardGeometry::faceArea (shown.card());
        // Shifts the rectangle from the face's corner to the card's place and then maps both
        // corners, so the expected values go through the same transform as the canvas's own.
        const auto toScreen = [&] (Rect r)
        {
            r = r.translated (f.getX(), f.getY());
            return Rect (shown.canvas.toScreen (r.getPosition()), shown.canvas.toScreen (r.getBottomRight()));
        };
        EXPECT_EQ (shown.canvas.getHitAreas().faceHotArea (shown.card()), toScreen (c.hot)) << c.kind;
        EXPECT_EQ (shown.canvas.getHitAreas().faceSliderArea (shown.card()), toScreen (c.slider)) << c.kind;
    }
}

//==============================================================================
/** Every face kind at three zooms: the sounding notes mark the face, and the keys show the kind's colours. */
TEST (LoomworkCanvasNoteFaces, FacesMarkSoundingNotesAtEveryZoom)
{
    const auto& style = getRackStyle();

    for (const int kind : { 0, 1, 2, 3 })
        for (const float zoom : { 0.4f, 1.0f, 2.0f })
        {
            SCOPED_TRACE (juce::String (kind) + " at " + juce::String (zoom));
            // A card without sounding notes is the reference; the second card is built the same
            // way and painted at the same zoom.
            Shown quiet (noteCard (kind), zoom);
            const auto before = quiet.paint();
            auto card = noteCard (kind);
            card.noteModule.soundingNotes = { 70, 90 };
            Shown sounding (card, zoom);
            const auto after = sounding.paint();
            // Grows the face to whole pixels, so that partly covered ones at the edges are
            // compared too.
            const auto face = [&]
            {
                const auto f = LoomworkCardGeometry::faceArea (sounding.card());
                return Rect (sounding.canvas.toScreen (f.getPosition()), sounding.canvas.toScreen (f.getBottomRight()))
                    .getSmallestIntegerContainer();
            }();

            // The "SPLIT KEYS" and "SPLIT VEL" faces show the zones, not the notes
            const int changed =
                testsupport::differingPixels (before.getClippedImage (face), after.getClippedImage (face));

            if (kind == 0 || kind == 3)
                EXPECT_GT (changed, 0);
            else
                EXPECT_EQ (changed, 0);

            const auto s = sounding.canvas.getHitAreas().faceHotArea (sounding.card());
            // The width is shared by 128 keys, and key k's centre is at (k + 0.5) key widths. At
            // zoom 1 a strip of 640 pixels gives 5 per key.
            const float kw = s.getWidth() / 128.0f, mid = s.getCentreY();
            const auto keyPixel = [&] (int key) { return pixelAt (after, s.getX() + ((float) key + 0.5f) * kw, mid); };

            // At zoom 0.4 a key on the 640-unit strip is about 2 pixels wide, too narrow to sample
            // a solid colour, so the count of changed pixels has to do there.
            if (zoom < 1.0f)
                continue;

            if (kind == 0)
            {
                // Key 70 lights up although it lies outside the zone's 48 to 59. Inside the zone,
                // 50 is a white key and 49 a black one, hence the darker shade; 40 is outside and
                // must not look like a key in range.
                EXPECT_TRUE (near (keyPixel (70), cardColour));
                EXPECT_TRUE (near (keyPixel (50), juce::Colour (0xFFC9D2DF)));
                EXPECT_TRUE (near (keyPixel (49), darkened (juce::Colour (0xFFC9D2DF))));
                EXPECT_FALSE (near (keyPixel (40), juce::Colour (0xFFC9D2DF)));
                EXPECT_TRUE (near (pixelAt (after, s.getX() + 48.0f * kw, mid), cardColour)); // the low handle
            }
            else if (kind == 1)
            {
                // Keys 40 and 79 lie on either side of the split at 60, and both are white keys,
                // so the zone colours are expected undarkened.
                EXPECT_TRUE (near (keyPixel (40), red));
                EXPECT_TRUE (near (keyPixel (79), green));
                EXPECT_TRUE (near (pixelAt (after, s.getX() + 60.0f * kw, mid), style.textPrimary)); // the split
            }
            else if (kind == 2)
            {
                const auto b = sounding.canvas.getHitAreas().faceSliderArea (sounding.card());
                // The handle's place is measured in 127ths of the slider, not in 128ths as keys
                // are, and stands at the lower zone's highest velocity: 63 / 127 of 640 units is
                // about 317.5.
                const float x = b.getX() + 63.0f * b.getWidth() / 127.0f;
                EXPECT_TRUE (near (pixelAt (after, x, b.getCentreY()), style.textPrimary));
                EXPECT_FALSE (near (pixelAt (after, x - 8.0f * zoom, b.getCentreY()), style.textPrimary));
            }
            else
            {
                const auto p = s;
                // The entries 70 and 90 carry no velocity bits, so the marker is looked for at the
                // plane's bottom edge, in the middle of key 70.
                EXPECT_TRUE (
                    near (pixelAt (after, p.getX() + 70.5f * p.getWidth() / 128.0f, p.getBottom() - 1.5f * zoom),
                          style.textPrimary));
            }
        }
}

/** The layout face: a sounding note's marker at full strength, a released one fading out over 500 ms. */
TEST (LoomworkCanvasNoteFaces, LayoutMarkersFadeAfterRelease)
{
    // A note entry packs the key in the low byte and the velocity above it: 64 + 100 * 256 =
    // 25664.
    const int entry = 64 | (100 << 8);

    for (const float zoom : { 0.4f, 1.0f, 2.0f })
    {
        SCOPED_TRACE (zoom);
        auto card = noteCard (3);
        card.noteModule.layout = twoGroupLayout();
        card.noteModule.groupColours = { red, green };
        Shown shown (card, zoom);
        // Painted before any note is held, as the reference that the picture must return to once
        // the fade is over.
        const auto none = shown.paint();
        const auto p = shown.canvas.getHitAreas().faceHotArea (shown.card());
        // The middle of the cell for key 64 and velocity 100. Velocities are counted up from the
        // bottom starting at 1, so step 100 spans 99 to 100 and its middle is 99.5.
        const float x = p.getX() + 64.5f * p.getWidth() / 128.0f, y = p.getBottom() - 99.5f * p.getHeight() / 127.0f;
        const auto at = [&] (const juce::Image& image) { return pixelAt (image, x, y); };

        // The id has to match the one given in noteCard, since the notes are addressed to a card
        // by it.
        shown.canvas.setCardHeldNotes ("Z1", { entry });
        const auto full = shown.paint();
        EXPECT_NE (at (full), at (none));
        EXPECT_TRUE (near (at (full), red, 8)); // key 64 at velocity 100 lies in the first group only

        // The note must be released before the clock moves on, so that the two steps of 250 ms are
        // measured from the release: the first falls halfway through the fade, the second on its
        // end at 500.
        shown.canvas.setCardHeldNotes ("Z1", {});
        shown.now += 250.0;
        const auto half = shown.paint();
        EXPECT_NE (at (half), at (none));
        EXPECT_NE (at (half), at (full));

        shown.now += 250.0;
        // Compares the whole picture, not just the marker's centre, so any remainder of the marker
        // would show.
        EXPECT_EQ (testsupport::differingPixels (shown.paint(), none), 0);
    }
}

/** Where two groups overlap the later zone's hatching shows; a layout of one group has none. */
TEST (LoomworkCanvasNoteFaces, OverlapsOfGroupsAreHatched)
{
    auto card = noteCard (3);
    card.noteModule.layout = twoGroupLayout();
    card.noteModule.groupColours = { red, green };
    Shown two (card, 1.0f);
    // The first canvas was given its own copy of the card, so changing the card here leaves it
    // alone. Both leaves now point to zone 0, and zones shrinks to one element to match.
    card.noteModule.layout.leafZone = { 0, 0 };
    card.noteModule.layout.zones = { {} };
    Shown one (card, 1.0f);

    const auto p = two.canvas.getHitAreas().faceHotArea (two.card());
    // Shrunk by 3 pixels a side to keep the outlines of the zones out of the count.
    const auto overlap =
        LoomworkCardGeometry::zonePlaneRect (p, { 60, 72, 1, 64 }).reduced (3.0f).getSmallestIntegerContainer();
    const auto inTwo = two.paint().getClippedImage (overlap), inOne = one.paint().getClippedImage (overlap);
    // Asks for green to lead both other channels by 40, because hatching blends with what lies
    // below it and an exact colour match would miss it.
    const auto isGreenish = [] (juce::Colour c)
    { return c.getGreen() > c.getRed() + 40 && c.getGreen() > c.getBlue() + 40; };
    int greenish = 0, greenishOne = 0;

    for (int yy = 0; yy < overlap.getHeight(); ++yy)
        for (int xx = 0; xx < overlap.getWidth(); ++xx)
        {
            const auto a = inTwo.getPixelAt (xx, yy), b = inOne.getPixelAt (xx, yy);
            greenish += isGreenish (a) ? 1 : 0;
            greenishOne += isGreenish (b) ? 1 : 0;
        }

    EXPECT_GT (greenish, overlap.getWidth()); // at least a line's worth of hatching
    EXPECT_EQ (greenishOne, 0);
}

/** Four groups holding one note split its marker into quarters, in zone order clockwise from the top; a fifth
    group is not shown. */
TEST (LoomworkCanvasNoteFaces, MarkerSlicesOnePerGroupUpToFour)
{
    const juce::Colour colours[] = { juce::Colour (0xFFE0403A), juce::Colour (0xFF30C060), juce::Colour (0xFF3060E0),
                                     juce::Colour (0xFFE0C030), juce::Colour (0xFFC040C0) };
    auto card = noteCard (3);
    auto& layout = card.noteModule.layout;

    // All five leaves cover the same single cell, each in a zone of its own. The colours are added
    // in the same order, as the zone's index picks its colour.
    for (int i = 0; i < 5; ++i)
    {
        layout.leaves.push_back ({ 64, 64, 100, 100 });
        layout.leafZone.push_back (i);
        layout.zones.push_back ({});
        card.noteModule.groupColours.push_back (colours[i]);
    }

    card.noteModule.soundingNotes = { 64 | (100 << 8) };
    Shown shown (card, 2.0f);
    const auto image = shown.paint();
    const auto p = shown.canvas.getHitAreas().faceHotArea (shown.card());
    const float x = p.getX() + 64.5f * p.getWidth() / 128.0f, y = p.getBottom() - 99.5f * p.getHeight() / 127.0f;
    // An offset of 4 each way is about 5.7 pixels from the centre, well inside the disc and in the
    // middle of a quarter, away from the borders between slices.
    const float d = 4.0f; // inside the disc of radius 9

    EXPECT_TRUE (near (pixelAt (image, x + d, y - d), colours[0]));
    EXPECT_TRUE (near (pixelAt (image, x + d, y + d), colours[1]));
    EXPECT_TRUE (near (pixelAt (image, x - d, y + d), colours[2]));
    // A fifth slice would be noticed even though its colour is not looked for: with five slices of
    // 72 degrees, the sample at 225 degrees would fall into the fourth and not the third.
    EXPECT_TRUE (near (pixelAt (image, x - d, y - d), colours[3]));
}

/** Hovering a zone body previews a split: across the keys with Shift held, else down at the key. */
TEST (LoomworkCanvasNoteFaces, HoveredZoneShowsTheSplitPreview)
{
    for (const bool shift : { true, false })
    {
        SCOPED_TRACE (shift);
        auto card = noteCard (3);
        card.noteModule.layout = velmora::processor::rack::makeDefaultZoneLayout();
        Shown shown (card, 1.0f);
        const auto p = shown.canvas.getHitAreas().faceHotArea (shown.card());
        // The fractions place the pointer slightly off a key and velocity border. The preview is
        // expected on the border itself, at 40 and 80, so the checks at the end also cover this
        // snapping.
        const juce::Point<float> pointer (p.getX() + 40.2f * p.getWidth() / 128.0f,
                                          p.getBottom() - 80.3f * p.getHeight() / 127.0f);
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent move (
            juce::Desktop::getInstance().getMainMouseSource(), pointer,
            shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys(), 0.0f, 0.0f, 0.0f,
            0.0f, 0.0f, &shown.canvas, &shown.canvas, now, pointer, now, 0, false);
        shown.canvas.mouseMove (move); // the pointer and Shift; the hover it finds is put aside for the first picture
        auto edit = shown.canvas.getZoneEdit();
        EXPECT_EQ (edit.zoneHover.bodyZone, 0);
        // Clearing the hover while the pointer and Shift stay as they are gives a reference
        // picture that differs from the next one by the preview alone.
        edit.zoneHover = {};
        shown.canvas.setZoneEdit (edit);
        const auto before = shown.paint();

        // Sets a hover on zone 0 by hand, without another mouse move, so nothing but the zone edit
        // changes between the two paints.
        edit.zoneHover = { 0, -1, -1, 0 };
        shown.canvas.setZoneEdit (edit);
        const auto changed = testsupport::changedArea (before, shown.paint());

        if (shift)
        {
            // With Shift the changed area must be a thin level line across almost the full width.
            // The plane is 150 pixels high here, so velocity 80 lies 80 / 127 * 150, about 94.5
            // pixels, above its bottom.
            EXPECT_LE (changed.getHeight(), 2);
            EXPECT_GT (changed.getWidth(), (int) p.getWidth() - 8); // the zone's edges cover the ends
            EXPECT_NEAR ((float) changed.getCentreY(), p.getBottom() - 80.0f * p.getHeight() / 127.0f, 1.5f);
        }
        else
        {
            // Without Shift the line stands upright at key 40, which is 40 / 128 * 590, about
            // 184.4 pixels, from the plane's left edge.
            EXPECT_LE (changed.getWidth(), 2);
            EXPECT_GT (changed.getHeight(), (int) p.getHeight() - 8);
            EXPECT_NEAR ((float) changed.getCentreX(), p.getX() + 40.0f * p.getWidth() / 128.0f, 1.5f);
        }
    }
}

} // namespace loomworkcanvasnotefacestest
