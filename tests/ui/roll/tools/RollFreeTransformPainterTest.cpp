/*
 * Paints the free transform lattice, its mode bar and the stretch bar into transparent off-screen
 * images, then checks single pixels and the rectangles the painter reports. Free transform drawing
 * writes its button, bar and hint rectangles back into the mesh it is given, so a test paints
 * first and reads them afterwards; the stretch bar returns its rectangles instead. Small builders
 * supply a known mesh, geometry or view, and a fixed beat and pitch mapping lets expected
 * positions be worked out by hand. The last test paints each look with layer caching off and on
 * and compares the images, using a render counter that carries over from one paint to the next.
 */
#include "ui/roll/tools/RollFreeTransformPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace velmora;
using namespace velmora::ui;

namespace
{
// Larger than the note areas used here, which reach at most x 940 and y 580, so a probe just
// beyond the right edge, at x 950, still lands on a real pixel.
constexpr int imageWidth = 1000, imageHeight = 600;

/** 50 px a beat from x 40, rows of 10 px with pitch 80 centred at y 25. */
juce::Point<float> toScreen (double beat, double pitch)
{
    // Pitch runs against y, so a higher note has a smaller y: beat 5 at pitch 66 gives x 40 + 250
    // = 290 and y 25 + 140 = 165.
    return { 40.0f + (float) beat * 50.0f, 25.0f + (float) (80.0 - pitch) * 10.0f };
}

// The pointer stays unset, so nothing counts as hovered until a test sets it. The two colours are
// far apart on purpose of the probes: the lattice colour is strongest in blue, the pill colour in
// green.
FreeTransformGeometry geometryOf (float noteAreaWidth, bool hintDismissed)
{
    FreeTransformGeometry geometry;
    geometry.noteArea = { 40.0f, 20.0f, noteAreaWidth, 560.0f };
    geometry.meshToScreen = toScreen;
    geometry.hintDismissed = hintDismissed;
    geometry.colours.lattice = juce::Colour (0xff22d3ee);
    geometry.colours.pill = juce::Colour (0xff22c55e);
    return geometry;
}

/** An active lattice over beats 2..8 and pitches 60..66 with one column line. */
model::FreeTransformMesh activeMesh()
{
    model::FreeTransformMesh mesh;
    mesh.minBeat = 2.0;
    mesh.maxBeat = 8.0;
    mesh.minPitch = 60.0;
    mesh.maxPitch = 66.0;
    mesh.columnLines = { 0.5 };
    // Has to follow the limits and the column line, since the nodes are made from them. The line
    // at 0.5 lies halfway, at beat 5, so the tests count on three columns (beats 2, 5, 8) and two
    // rows (pitches 60 and 66).
    mesh.buildGrid();
    mesh.active = true;
    return mesh;
}

// Takes the mesh by mutable reference because drawing stores the bar, pill and hint rectangles in
// it. The image starts cleared, so an alpha of 0 at a probe means that nothing was painted there.
juce::Image paintMesh (model::FreeTransformMesh& mesh, const FreeTransformGeometry& geometry)
{
    juce::Image image (juce::Image::ARGB, imageWidth, imageHeight, true);
    juce::Graphics g (image);
    drawFreeTransform (g, mesh, geometry);
    return image;
}

// Truncates to the pixel that contains the point. A position outside the image reads as
// transparent, so a check for alpha 0 says something just for points inside it.
juce::Colour at (const juce::Image& image, float x, float y) { return image.getPixelAt ((int) x, (int) y); }

juce::Rectangle<float> rectOf (const model::MeshRect& r) { return { r.x, r.y, r.w, r.h }; }

// Margins tell the pill colour from all the others in play: 22c55e has green 197 against red 34
// and blue 94 and passes, white fails for equal channels, and the lattice colour fails because its
// blue 238 exceeds its green 211.
bool greenish (juce::Colour c) { return c.getGreen() > c.getRed() + 60 && c.getGreen() > c.getBlue() + 40; }

// The tolerance is inclusive and applies to each channel by itself. The alpha condition rejects a
// faint trace of the right colour, such as the edge of an antialiased shape.
bool near (juce::Colour c, juce::Colour expected, int tolerance)
{
    return std::abs (c.getRed() - expected.getRed()) <= tolerance
           && std::abs (c.getGreen() - expected.getGreen()) <= tolerance
           && std::abs (c.getBlue() - expected.getBlue()) <= tolerance && c.getAlpha() > 200;
}
} // namespace

//==============================================================================
TEST (RollFreeTransformPainter, PillWidthsAddTheirMarks)
{
    const float plain = transformPillWidth ("APPLY", TransformPillKind::plain);
    // A width equal to its own ceiling is a whole number of pixels, so pills laid side by side
    // keep their edges on the pixel grid.
    EXPECT_EQ (plain, std::ceil (plain));
    EXPECT_GT (plain, 20.0f);
    EXPECT_EQ (transformPillWidth ("APPLY", TransformPillKind::returnKey), plain + 13.0f);
    EXPECT_GT (transformPillWidth ("APPLY", TransformPillKind::escape), plain + 4.0f);
}

TEST (RollFreeTransformPainter, TheModeBarSits60Or86Or104PixelsAboveTheTopNode)
{
    struct Case
    {
        float areaWidth;
        bool dismissed;
        float above, hintHeight;
    };
    // The top node lies at y 165, so the bar is expected at y 105, 79 and 61. Each offset is 60
    // plus the hint height: 60 + 0, 60 + 26 and 60 + 44. The narrow area of 320 px is what forces
    // the taller hint.
    for (const auto c : { Case { 900.0f, true, 60.0f, 0.0f }, Case { 900.0f, false, 86.0f, 26.0f },
                          Case { 320.0f, false, 104.0f, 44.0f } })
    {
        auto mesh = activeMesh();
        const auto geometry = geometryOf (c.areaWidth, c.dismissed);
        const auto image = paintMesh (mesh, geometry);
        const float top = toScreen (2.0, 66.0).y;
        const auto bar = rectOf (mesh.barBounds);

        EXPECT_FLOAT_EQ (bar.getY(), top - c.above) << c.above;
        EXPECT_FLOAT_EQ (bar.getHeight(), 30.0f);
        EXPECT_FLOAT_EQ (bar.getWidth(), freeTransformBarWidth());
        EXPECT_FLOAT_EQ (freeTransformHintHeight (c.areaWidth, c.dismissed), c.hintHeight);

        // The pills run from the bar's left margin to its right one
        EXPECT_FLOAT_EQ (mesh.stretchButton.x, bar.getX() + 3.0f);
        EXPECT_FLOAT_EQ (mesh.cancelButton.x + mesh.cancelButton.w, bar.getRight() - 3.0f);
        EXPECT_FLOAT_EQ (mesh.snapPitchButton.x, mesh.snapTimeButton.x + 30.0f);
        EXPECT_FLOAT_EQ (mesh.snapTimeButton.w, 30.0f);
        EXPECT_FLOAT_EQ (mesh.pointsButton.x + mesh.pointsButton.w, mesh.refitButton.x);

        // Painted where stored: the panel inside, nothing above; APPLY filled in the pill colour
        EXPECT_GT (at (image, bar.getCentreX(), bar.getY() + 4.0f).getAlpha(), 200);
        EXPECT_EQ (at (image, bar.getCentreX(), bar.getY() - 3.0f).getAlpha(), 0);
        // Probes 4 px in and 6 px down hit a pill's fill near its corner, clear of the label.
        // POINTS is filled as well because a new mesh starts in that curve mode, while REFIT stays
        // unfilled until chosen.
        EXPECT_TRUE (greenish (at (image, mesh.applyButton.x + 4.0f, mesh.applyButton.y + 6.0f)));
        EXPECT_TRUE (greenish (at (image, mesh.pointsButton.x + 4.0f, mesh.pointsButton.y + 6.0f)));
        EXPECT_FALSE (greenish (at (image, mesh.refitButton.x + 4.0f, mesh.refitButton.y + 6.0f)));

        const auto hint = rectOf (mesh.hintBounds);
        // With no hint both of its rectangles must be empty, so that no click can land on a close
        // button that isn't shown. The checks after this block need a real hint, hence the early
        // continue.
        if (c.hintHeight == 0.0f)
        {
            EXPECT_TRUE (hint.isEmpty());
            EXPECT_TRUE (mesh.hintCloseButton.isEmpty());
            continue;
        }
        // The 34 px are the bar's 30 plus a gap of 4, and that gap is part of the hint height. The
        // hint thus ends 30 px above the top node in both cases: 86 - 34 - 22 = 30 and 104 - 34 -
        // 40 = 30. The probe 3 px under the hint falls into that free strip.
        EXPECT_FLOAT_EQ (hint.getY(), bar.getY() + 34.0f);
        EXPECT_FLOAT_EQ (hint.getHeight(), c.hintHeight - 4.0f);
        EXPECT_FLOAT_EQ (mesh.hintCloseButton.w, 18.0f);
        EXPECT_FLOAT_EQ (mesh.hintCloseButton.x, hint.getRight() - 18.0f);
        if (c.hintHeight == 44.0f)
            EXPECT_FLOAT_EQ (hint.getWidth(), c.areaWidth - 12.0f);
        EXPECT_GT (at (image, hint.getX() + 3.0f, hint.getCentreY()).getAlpha(), 150);
        EXPECT_EQ (at (image, hint.getX() + 3.0f, hint.getBottom() + 3.0f).getAlpha(), 0);
    }
}

TEST (RollFreeTransformPainter, ALatticeReachingTheTopPutsTheBarBelowItsTopNode)
{
    auto mesh = activeMesh();
    for (auto& n : mesh.nodes)
        n.pitch += 13.5; // the top row now lies at y 30
    // At 60 px above a node at y 30 the bar would start at y -30, outside the note area that
    // begins at y 20. It is expected 16 px under the node instead, at y 46.
    const auto geometry = geometryOf (900.0f, true);
    paintMesh (mesh, geometry);
    EXPECT_FLOAT_EQ (mesh.barBounds.y, toScreen (2.0, 79.5).y + 16.0f);
}

TEST (RollFreeTransformPainter, NodesAreWhiteDiscsRingedInTheLatticeColour)
{
    auto mesh = activeMesh();
    mesh.hoverCol = 1;
    mesh.hoverRow = 0;
    const auto geometry = geometryOf (900.0f, true);
    const auto image = paintMesh (mesh, geometry);

    int found = 0;
    for (int row = 0; row < mesh.numRows(); ++row)
        for (int col = 0; col < mesh.numColumns(); ++col)
        {
            const auto n = mesh.nodeAt (col, row);
            const auto c = toScreen (n.beat, n.pitch);
            EXPECT_TRUE (near (at (image, c.x, c.y), juce::Colours::white, 8)) << col << " " << row;
            // The ring: lattice colour for a corner, the highlight for the hovered node
            const bool hovered = col == 1 && row == 0;
            const float ringRadius = hovered ? 5.8f : (mesh.isCorner (col, row) ? 5.4f : 4.0f);
            // Samples straight above the centre, at the radius where the ring is drawn, which
            // differs for a hovered node, a corner and any other node. Changing a node's size in
            // the painter means changing these radii too.
            const auto ring = at (image, c.x, c.y - ringRadius);
            // Red tells the two apart: the lattice colour has a red of 34, far below 180, so a
            // hovered node still ringed in it would fail here.
            if (hovered)
                EXPECT_GT (ring.getRed(), 180) << "hovered";
            else
                EXPECT_GT (ring.getBlue(), 150) << col << " " << row;
            ++found;
        }
    // Guards against an empty grid, with which the loops above would pass without checking
    // anything.
    EXPECT_EQ (found, 6);

    // An edge between two nodes in the lattice colour
    const auto mid = toScreen (3.5, 66.0);
    // Beat 3.5 is midway between the columns at beats 2 and 5, so the probe at x 215, y 165 meets
    // the top edge well away from any node disc.
    EXPECT_GT (at (image, mid.x, mid.y).getBlue(), 150);
}

TEST (RollFreeTransformPainter, NodesFarOutsideTheNoteAreaAreNotDrawn)
{
    auto mesh = activeMesh();
    const auto geometry = geometryOf (900.0f, true);
    // Move the right column 10 px beyond the area's right edge (at x 940)
    for (int row = 0; row < mesh.numRows(); ++row)
        mesh.nodes[(size_t) mesh.nodeIndex (2, row)].beat = (950.0 - 40.0) / 50.0;
    // The moved nodes are at beat 18.2, which maps to x 950. That is outside the note area but
    // inside the image, so a transparent pixel there shows that the node was left out rather than
    // cut off by the image border.
    const auto image = paintMesh (mesh, geometry);
    const auto outside = toScreen (mesh.nodeAt (2, 0).beat, 60.0);
    EXPECT_EQ (at (image, outside.x, outside.y).getAlpha(), 0);
    const auto inside = toScreen (2.0, 60.0);
    EXPECT_TRUE (near (at (image, inside.x, inside.y), juce::Colours::white, 8));
}

TEST (RollFreeTransformPainter, ACurvedGrabbedNodeShowsFourStars)
{
    auto mesh = activeMesh();
    auto& curve = mesh.nodeCurves[(size_t) mesh.nodeIndex (1, 1)];
    curve.curved = true;
    curve.rightHandle = { 1.0, 0.0 };
    curve.leftHandle = { -1.0, 0.0 };
    curve.upperHandle = { 0.0, 1.5 };
    curve.lowerHandle = { 0.0, -1.5 };
    curve.verticalBroken = true;
    mesh.grabbedCol = 1;
    mesh.grabbedRow = 1;
    const auto geometry = geometryOf (900.0f, true);
    const auto image = paintMesh (mesh, geometry);
    for (int handle = 0; handle < 4; ++handle)
    {
        // Asks the model for the tip instead of adding the offsets here, so the star is looked for
        // where the model places the handle.
        const auto tip = model::meshHandlePosition (mesh, 1, 1, handle);
        const auto c = toScreen (tip.beat, tip.pitch);
        const auto pixel = at (image, c.x, c.y);
        EXPECT_GT (pixel.getRed(), 200) << handle;
        // Red well above blue rules out both a white disc, whose channels are equal, and a lattice
        // line, whose blue is higher than its red.
        EXPECT_GT (pixel.getRed(), pixel.getBlue() + 80) << handle;
    }

    // Without the grab no star is drawn
    mesh.grabbedCol = mesh.grabbedRow = -1;
    const auto plain = paintMesh (mesh, geometry);
    const auto tip = model::meshHandlePosition (mesh, 1, 1, 0);
    const auto c = toScreen (tip.beat, tip.pitch);
    // A curve may still pass through the old tip, so the pixel needn't be empty. It just must not
    // have the star's mix of high red and low blue.
    EXPECT_FALSE (at (plain, c.x, c.y).getRed() > 200 && at (plain, c.x, c.y).getBlue() < 120);
}

TEST (RollFreeTransformPainter, AnIdleMeshDrawsNothingAndEmptiesItsRectangles)
{
    auto mesh = activeMesh();
    mesh.active = false;
    // A leftover rectangle from an earlier paint, planted so that the test can see drawing an idle
    // mesh clear it. Otherwise a pill that is no longer visible would keep its clickable area.
    mesh.applyButton = { 1.0f, 1.0f, 50.0f, 30.0f };
    const auto image = paintMesh (mesh, geometryOf (900.0f, false));
    EXPECT_TRUE (mesh.applyButton.isEmpty());
    EXPECT_TRUE (mesh.barBounds.isEmpty());
    for (int y = 0; y < imageHeight; y += 7)
        for (int x = 0; x < imageWidth; x += 7)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

//==============================================================================
namespace
{
StretchBarView stretchView()
{
    StretchBarView view;
    view.noteArea = { 40.0f, 20.0f, 900.0f, 560.0f };
    view.selectionBox = { 200.0f, 300.0f, 200.0f, 60.0f };
    view.colours.pill = juce::Colour (0xff22c55e);
    return view;
}

// Replaces the caller's image with a cleared one at each call, so one image variable can serve a
// whole loop without traces of the previous paint.
StretchBarRects paintStretch (const StretchBarView& view, juce::Image& image)
{
    image = juce::Image (juce::Image::ARGB, imageWidth, imageHeight, true);
    juce::Graphics g (image);
    return drawStretchBar (g, view);
}
} // namespace

TEST (RollFreeTransformPainter, TheStretchBarSitsAboveTheSelectionWithItsThreePills)
{
    for (bool quickBar : { false, true })
    {
        auto view = stretchView();
        view.stretchMode = true;
        view.offersStretchWarpChips = true;
        view.quickActionBarShown = quickBar;
        juce::Image image;
        const auto rects = paintStretch (view, image);
        const auto& bar = rects.stretchBarBounds;
        ASSERT_FALSE (bar.isEmpty());
        EXPECT_FLOAT_EQ (bar.getX(), 200.0f);
        // The selection's top is at y 300, so the bar ends at y 284, or at y 270 when the quick
        // action bar takes another 14 px between them.
        EXPECT_FLOAT_EQ (bar.getBottom(), 300.0f - 16.0f - (quickBar ? 14.0f : 0.0f));
        EXPECT_FLOAT_EQ (rects.stretchBarStretchButton.getX(), bar.getX() + 3.0f);
        EXPECT_FLOAT_EQ (rects.stretchBarWarpButton.getX(), rects.stretchBarStretchButton.getRight());
        EXPECT_FLOAT_EQ (rects.stretchBarDoneButton.getX(), rects.stretchBarWarpButton.getRight() + 9.0f);
        EXPECT_FLOAT_EQ (rects.stretchBarDoneButton.getRight(), bar.getRight() - 3.0f);
        EXPECT_FLOAT_EQ (rects.stretchBarDoneButton.getWidth(),
                         transformPillWidth ("DONE", TransformPillKind::returnKey));
        EXPECT_TRUE (rects.transformChipBounds.isEmpty());

        // STRETCH is drawn selected, WARP is not
        const auto& s = rects.stretchBarStretchButton;
        EXPECT_TRUE (greenish (at (image, s.getX() + 4.0f, s.getY() + 6.0f)));
        const auto& w = rects.stretchBarWarpButton;
        EXPECT_FALSE (greenish (at (image, w.getX() + 4.0f, w.getY() + 6.0f)));
        EXPECT_GT (at (image, w.getX() + 4.0f, w.getY() + 6.0f).getAlpha(), 200);
        EXPECT_EQ (at (image, bar.getCentreX(), bar.getY() - 3.0f).getAlpha(), 0);
    }

    // Near the area's top it goes below the selection
    auto view = stretchView();
    view.stretchMode = true;
    view.offersStretchWarpChips = true;
    view.selectionBox = { 200.0f, 30.0f, 200.0f, 60.0f };
    juce::Image image;
    // Above the selection the bar would have to end at y 30 - 16 = 14, past the area's top at y
    // 20. It goes under the box instead, which ends at y 90, and so starts at y 106.
    EXPECT_FLOAT_EQ (paintStretch (view, image).stretchBarBounds.getY(), 90.0f + 16.0f);
}

TEST (RollFreeTransformPainter, TheChipShowsTheShortcutOnlyWhenItApplies)
{
    auto view = stretchView();
    view.chipSelection = true;
    view.shortcutText = "Ctrl+T";
    juce::Image image;
    auto rects = paintStretch (view, image);
    // Refers into rects, which the loop further down assigns anew, so chip has to be read before
    // that loop.
    const auto& chip = rects.transformChipBounds;
    ASSERT_FALSE (chip.isEmpty());
    EXPECT_FLOAT_EQ (chip.getHeight(), 24.0f);
    EXPECT_FLOAT_EQ (chip.getBottom(), 300.0f - 16.0f);
    EXPECT_EQ (rects.transformChipCloseButton, chip.withLeft (chip.getRight() - 24.0f));
    EXPECT_TRUE (near (at (image, chip.getX() + 3.0f, chip.getCentreY()), juce::Colour (0xff0f1523), 12));
    EXPECT_TRUE (rects.stretchBarBounds.isEmpty());

    struct Case
    {
        const char* name;
        // A plain function pointer is enough since the lambdas capture nothing and get the view to
        // change as an argument.
        void (*change) (StretchBarView&);
    };
    const Case hidden[] = {
        { "lesson", [] (StretchBarView& v) { v.lessonRunning = true; } },
        { "dismissed", [] (StretchBarView& v) { v.transformHintDismissed = true; } },
        { "one note", [] (StretchBarView& v) { v.chipSelection = false; } },
        { "transform", [] (StretchBarView& v) { v.transformActive = true; } },
        { "box selection", [] (StretchBarView& v) { v.boxSelecting = true; } },
        { "suppressed", [] (StretchBarView& v) { v.overlaysSuppressed = true; } },
        { "no box", [] (StretchBarView& v) { v.selectionBox = {}; } },
        // The stretch mode under a tool that offers no stretch bar (Cut): neither bar nor chip
        { "cut tool", [] (StretchBarView& v) { v.stretchMode = true; } },
    };
    for (const auto& c : hidden)
    {
        // Starts from a fresh view for each case, so the changes don't pile up and a failure
        // points to the named condition.
        auto v = stretchView();
        v.chipSelection = true;
        c.change (v);
        rects = paintStretch (v, image);
        EXPECT_TRUE (rects.transformChipBounds.isEmpty()) << c.name;
        EXPECT_TRUE (rects.transformChipCloseButton.isEmpty()) << c.name;
        EXPECT_TRUE (rects.stretchBarBounds.isEmpty()) << c.name;
    }
}

TEST (RollFreeTransformPainter, TheStretchModeEndsWithoutASelection)
{
    // With the last argument false, a first argument of 0 ends the mode when the second is 1 but
    // not when it is 2, and a first argument of 1 keeps it going. The last argument set to true
    // ends it even with 3 in the first.
    EXPECT_TRUE (stretchModeEnds (0, 1, false));
    EXPECT_FALSE (stretchModeEnds (0, 2, false));
    EXPECT_FALSE (stretchModeEnds (1, 0, false));
    EXPECT_TRUE (stretchModeEnds (3, 0, true));
}

TEST (RollFreeTransformPainter, OnlyStretchAndCancelLightUpUnderThePointer)
{
    auto mesh = activeMesh();
    auto geometry = geometryOf (900.0f, true);
    // This paint must come before the table of cases is used: it fills in the pill rectangles the
    // table points to, and it gives the image without a pointer that the others are compared with.
    const auto plain = paintMesh (mesh, geometry);
    struct Case
    {
        const model::MeshRect* pill;
        bool lights;
    };
    const Case cases[] = { { &mesh.stretchButton, true }, { &mesh.cancelButton, true }, { &mesh.refitButton, false } };
    for (const auto& c : cases)
    {
        const auto r = rectOf (*c.pill);
        const auto probe = juce::Point<float> (r.getX() + 2.0f, r.getY() + 5.0f);
        geometry.pointer = r.getCentre();
        // Paints a copy, so the rectangles in mesh that the cases point to stay as the first paint
        // left them.
        auto hovered = mesh;
        const auto image = paintMesh (hovered, geometry);
        EXPECT_EQ (image.getPixelAt ((int) probe.x, (int) probe.y) != plain.getPixelAt ((int) probe.x, (int) probe.y),
                   c.lights);
    }
}

TEST (RollFreeTransformPainter, ARotationShowsItsAngleAtThePivot)
{
    auto mesh = activeMesh();
    mesh.dragKind = (int) model::MeshDrag::Rotate;
    mesh.angleDegrees = 15.0;
    mesh.pivot = { 300.0f, 400.0f };
    const auto image = paintMesh (mesh, geometryOf (900.0f, true));
    // The box is 20 pixels high around the pivot; below the digits it shows its fill
    EXPECT_TRUE (near (at (image, 300.0f, 408.0f), juce::Colour (0xff101623), 20));
    EXPECT_EQ (at (image, 300.0f, 400.0f - 14.0f).getAlpha(), 0);
}

//==============================================================================
namespace
{
/** How two images of one size differ: the largest difference of a premultiplied channel, and how many pixels
    differ by more than 3 in some channel.
*/
struct Difference
{
    int largest = 0, pixelsOver3 = 0;
};

Difference differenceOf (const juce::Image& a, const juce::Image& b)
{
    Difference difference;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            // Premultiplied values weigh a colour by its coverage. At an alpha of 2 the plain
            // channels can differ widely through rounding although nobody could see it, and that
            // would count as a large difference.
            const auto p = a.getPixelAt (x, y).getPixelARGB(), q = b.getPixelAt (x, y).getPixelARGB();
            const int largest = std::max ({ std::abs ((int) p.getAlpha() - (int) q.getAlpha()),
                                            std::abs ((int) p.getRed() - (int) q.getRed()),
                                            std::abs ((int) p.getGreen() - (int) q.getGreen()),
                                            std::abs ((int) p.getBlue() - (int) q.getBlue()) });
            difference.largest = std::max (difference.largest, largest);
            difference.pixelsOver3 += largest > 3 ? 1 : 0;
        }
    return difference;
}

/** Alike within antialiasing: a curve flattened in the layer's own coordinates may cover the odd edge pixel a
    little more or less.
*/
void expectAlike (const juce::Image& a, const juce::Image& b, const char* name)
{
    // Both limits must hold: a single pixel off by 17 fails, and so do 25 pixels off by just 4.
    const auto difference = differenceOf (a, b);
    EXPECT_LE (difference.largest, 16) << name;
    EXPECT_LE (difference.pixelsOver3, 24) << name;
}

juce::Image paintScaled (model::FreeTransformMesh& mesh, const FreeTransformGeometry& geometry, float scale)
{
    juce::Image image (juce::Image::ARGB, imageWidth, imageHeight, true);
    juce::Graphics g (image);
    // Scales the drawing but not the image, so at scale 2 the image shows the logical area of 500
    // by 300. The lattice, which reaches about x 440 and y 225, still fits.
    g.addTransform (juce::AffineTransform::scale (scale));
    drawFreeTransform (g, mesh, geometry);
    return image;
}
} // namespace

TEST (RollFreeTransformPainter, CachedLayersLookAsPaintedOnesAfterEachChangeOfWhatTheyShow)
{
    auto mesh = activeMesh();
    auto geometry = geometryOf (880.0f, false);
    geometry.colours.pill = juce::Colour (0xff16a34a); // keys of this test only
    float scale = 1.0f;

    struct Change
    {
        const char* name;
        std::function<void()> apply;
        bool paints = true; ///< false: the cache still holds what it shows
    };
    auto pointerOn = [&] (const model::MeshRect& r) { geometry.pointer = rectOf (r).getCentre(); };
    // The rows build on each other and their order matters: every change stays in force for the
    // later ones. "Pointer away" returns to the look of the first row, which the cache must still
    // hold after three hovered looks. Dismissing the two-line hint moves the bar from 104 to 60 px
    // above the top node, a whole 44 px, so its image can be reused.
    const Change changes[] = {
        { "first paint", [] {} },
        { "STRETCH hovered", [&] { pointerOn (mesh.stretchButton); } },
        { "CANCEL hovered", [&] { pointerOn (mesh.cancelButton); } },
        { "time snap hovered", [&] { pointerOn (mesh.snapTimeButton); } },
        { "pointer away", [&] { geometry.pointer.reset(); }, false },
        { "node moved by a part of a pixel",
          [&]
          {
              // In pixels this is 0.0137 x 50 = 0.685 to the left, and the pitch change below
              // lifts one node by 0.31 x 10 = 3.1. Neither is a whole number, so shifting a kept
              // image by whole pixels wouldn't give the same picture.
              for (auto& n : mesh.nodes)
                  n.beat -= 0.0137;
              mesh.nodes[1].pitch += 0.31;
          } },
        { "time snap on", [&] { mesh.snapTime = true; } },
        { "pitch snap on", [&] { mesh.snapPitch = true; } },
        { "column line hovered", [&] { mesh.hoverColumnLine = 1; } },
        { "node hovered: drawn directly",
          [&]
          {
              mesh.hoverCol = 1;
              mesh.hoverRow = 0;
          },
          false },
        { "a node curved",
          [&]
          {
              mesh.nodeCurves[(size_t) mesh.nodeIndex (1, 0)].curved = true;
              mesh.nodeCurves[(size_t) mesh.nodeIndex (1, 0)].rightHandle = { 1.5, 2.0 };
          } },
        { "REFIT chosen", [&] { mesh.curveMode = model::FreeTransformMesh::curveModeRefit; } },
        { "pill colour", [&] { geometry.colours.pill = juce::Colour (0xff15803d); } },
        { "hint on two lines", [&] { geometry.noteArea.setWidth (320.0f); } },
        { "hint dismissed: the bar moves by whole pixels", [&] { geometry.hintDismissed = true; }, false },
        { "twice the scale", [&] { scale = 2.0f; } },
    };

    for (const auto& change : changes)
    {
        change.apply();
        // The reference picture comes from a paint without the cache. The rows that expect no new
        // render also rely on this switch leaving the kept images in place.
        setFreeTransformLayerCaching (false);
        auto directMesh = mesh;
        const auto direct = paintScaled (directMesh, geometry, scale);

        // The first paint of a new look paints directly, the second keeps an image, the third blits it
        setFreeTransformLayerCaching (true);
        // Read after the reference paint, so that the comparison below covers just the first two
        // cached paints. The third must leave the counter where it was, which shows that the look
        // is by then served from the cache.
        const int rendersBefore = freeTransformLayerRenders();
        auto cachedMesh = mesh;
        const auto first = paintScaled (cachedMesh, geometry, scale);
        auto againMesh = mesh;
        const auto again = paintScaled (againMesh, geometry, scale);
        const int rendersAfterAgain = freeTransformLayerRenders();
        auto thirdMesh = mesh;
        const auto third = paintScaled (thirdMesh, geometry, scale);

        EXPECT_EQ (rendersAfterAgain > rendersBefore, change.paints) << change.name;
        EXPECT_EQ (freeTransformLayerRenders(), rendersAfterAgain) << change.name;
        expectAlike (direct, first, change.name);
        expectAlike (direct, again, change.name);
        expectAlike (direct, third, change.name);
        EXPECT_EQ (rectOf (cachedMesh.barBounds), rectOf (directMesh.barBounds)) << change.name;
        EXPECT_EQ (rectOf (thirdMesh.hintBounds), rectOf (directMesh.hintBounds)) << change.name;
        // Carries the painted rectangles into the next row, where pointerOn takes a pill's centre
        // from them. Without this the first hover row would aim at an empty rectangle.
        mesh = cachedMesh;
    }
    // The setting outlasts this test, so caching is left on for whatever paints next.
    setFreeTransformLayerCaching (true);
}
