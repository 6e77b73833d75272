/*
 * Paints the free-transform lattice over the roll, its mode bar and hint, and the stretch box with
 * its own bar or chip. drawFreeTransform clears the hit rectangles held in the mesh, draws the
 * lattice clipped to the note area, then lets drawModeBar place the bar and write fresh rectangles
 * back, so painting also feeds hit testing. The lattice lines, mode bar and hint pass through
 * drawCached, which reuses an image as long as its key matches; whatever a paint callback reads
 * must therefore be in that key. The caches, the caching switch and the render counter are plain
 * static state without locking, so painting has to stay on one thread. drawStretchBar keeps
 * nothing and returns its rectangles to the caller, left empty for whatever was not drawn.
 */
#include "ui/roll/tools/RollFreeTransformPainter.h"

#include "engine/settings/ThemeManager.h"
#include "ui/roll/paint/GuideDrawing.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace velmora::ui
{

using model::FreeTransformMesh;
using model::MeshDrag;
using model::MeshPoint;
using model::MeshRect;

namespace
{
constexpr float barHeight = 30.0f;
constexpr float switchWidth = 30.0f;
// A divider stands in the middle of such a gap, 4.5 pixels after the pill or switch before it.
constexpr float barGap = 9.0f;
constexpr float barMargin = 3.0f;
// Used for a snap icon that is off and for the key mark of a pill that is not selected.
constexpr std::uint32_t offIconColour = 0xff94a3b8;

/** Narrows the clip to a drawing's own area while it lives. The software renderer builds the edge table of every
    fill over the whole clip's height, so a small shape drawn under the roll's full clip costs as much as a tall one.
*/
class ScopedTightClip
{
public:
    // The state is saved in the initialiser list, before the body narrows the clip, so the
    // destructor brings back the wider clip. The area must cover strokes and shadows too, since
    // whatever lies outside it is cut off.
    ScopedTightClip (juce::Graphics& graphics, juce::Rectangle<float> area)
        : saved (graphics)
    {
        // Rounding outwards to whole pixels keeps the antialiased rim of a shape with fractional
        // bounds.
        graphics.reduceClipRegion (area.getSmallestIntegerContainer());
    }

private:
    // Restores the colour and font as well as the clip, so a colour set while the object lives
    // does not reach later drawing.
    juce::Graphics::ScopedSaveState saved;
};

juce::Font transformPillFont() { return makeLabelFontSemiBold (10.5f); }
juce::Font escFont() { return makeLabelFontSemiBold (8.0f); }
juce::Font hintFont() { return makeLabelFontSemiBold (11.0f); }

float textWidth (const juce::Font& font, const juce::String& text) { return getTextWidthWithFallback (font, text); }

MeshRect toMeshRect (juce::Rectangle<float> r) noexcept { return { r.getX(), r.getY(), r.getWidth(), r.getHeight() }; }

// Without a pointer nothing counts as hovered. The right and bottom edges are exclusive, so a
// pointer exactly on the border of two touching pills hits the right one alone.
bool pointerIn (const std::optional<juce::Point<float>>& pointer, juce::Rectangle<float> r) noexcept
{
    return pointer.has_value() && r.contains (*pointer);
}

void fillHover (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.fillRect (r.getX() + 1.0f, r.getY() + 3.0f, r.getWidth() - 2.0f, r.getHeight() - 6.0f);
}

void fillSelected (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour)
{
    juce::Path p;
    p.addRoundedRectangle (r.getX() + 2.0f, r.getY() + 3.0f, r.getWidth() - 4.0f, r.getHeight() - 6.0f, 2.5f);
    drawCardHighlight (g, p, colour.getARGB());
}

juce::Path starPath (juce::Point<float> c, float outer)
{
    juce::Path p;
    // Four points with an inner radius of 0.62 of the outer one: an outer radius of 5.2 gives
    // about 3.2. drawHandles uses it as the shadow beneath a handle's sparkle.
    p.addStar (c, 4, outer * 0.62f, outer, 0.0f);
    return p;
}

/** A dashed polyline through the points. */
void strokeDashed (juce::Graphics& g, const juce::Path& path, float width, float on, float off)
{
    const float dashes[] = { on, off };
    juce::Path dashed;
    // The dash array needs an even number of lengths, here one on and one off. The result is the
    // outline of the dashes and not a centre line, hence the fill that follows.
    juce::PathStrokeType (width).createDashedStroke (dashed, path, dashes, 2);
    g.fillPath (dashed);
}

// Takes 9 pixels from x to the right, the width that transformPillWidth and drawTransformPill
// reserve for it.
void drawReturnSign (juce::Graphics& g, float x, float midY, juce::Colour colour)
{
    // A stroke down from 3.5 above the middle to 1.5 below it, left from there, and an arrow head at its end
    const float right = x + 9.0f;
    juce::Path p;
    p.startNewSubPath (right, midY - 3.5f);
    p.lineTo (right, midY + 1.5f);
    p.lineTo (x + 3.0f, midY + 1.5f);
    g.setColour (colour);
    g.strokePath (p, juce::PathStrokeType (1.2f));
    juce::Path head;
    // The tip is at x and the base 3.5 pixels to its right, reaching 2.5 pixels above and below
    // the horizontal stroke at midY + 1.5.
    head.addTriangle (x, midY + 1.5f, x + 3.5f, midY - 1.0f, x + 3.5f, midY + 4.0f);
    g.fillPath (head);
}

void drawSnapIcon (juce::Graphics& g, juce::Rectangle<float> r, bool vertical, juce::Colour colour)
{
    g.setColour (colour);
    const auto c = r.getCentre();

    // The magnet: an arc of radius 2.6 opening downwards, with two short legs
    const float mx = c.x - 6.0f, my = c.y - 1.0f;
    juce::Path magnet;
    // Angles run clockwise from the top, so minus to plus a quarter turn gives the upper half
    // circle, whose ends are where the two legs start.
    magnet.addCentredArc (mx, my, 2.6f, 2.6f, 0.0f, -juce::MathConstants<float>::halfPi,
                          juce::MathConstants<float>::halfPi, true);
    magnet.startNewSubPath (mx - 2.6f, my);
    magnet.lineTo (mx - 2.6f, my + 3.0f);
    magnet.startNewSubPath (mx + 2.6f, my);
    magnet.lineTo (mx + 2.6f, my + 3.0f);
    g.strokePath (magnet, juce::PathStrokeType (1.3f));

    // The double arrow of 10 pixels
    const float ax = c.x + 4.0f;
    juce::Line<float> line = vertical ? juce::Line<float> (ax, c.y - 5.0f, ax, c.y + 5.0f)
                                      : juce::Line<float> (ax - 5.0f, c.y, ax + 5.0f, c.y);
    juce::Path arrows;
    arrows.addArrow (line, 1.1f, 3.5f, 2.5f);
    // The same line reversed puts a head on the other end as well.
    arrows.addArrow ({ line.getEnd(), line.getStart() }, 1.1f, 3.5f, 2.5f);
    g.fillPath (arrows);
}

void drawSnapSwitch (juce::Graphics& g, juce::Rectangle<float> r, bool on, bool hovered, bool vertical,
                     juce::Colour pill)
{
    // Being on wins over being hovered, so a switch that is on looks the same under the pointer.
    if (on)
        fillSelected (g, r, pill);
    else if (hovered)
        fillHover (g, r);
    drawSnapIcon (g, r, vertical,
                  on ? juce::Colour (pickReadableTextColour (pill.getARGB())) : juce::Colour (offIconColour));
}

// Builds the edge from node (col, row) to its right neighbour when horizontal, otherwise to the
// next row's node. The caller must keep that neighbour inside the lattice: with 4 columns, col may
// be 0 to 2.
juce::Path edgePath (const FreeTransformMesh& mesh, const FreeTransformGeometry& geometry, int col, int row,
                     bool horizontal)
{
    MeshPoint p[4];
    // Points 0 and 3 are the edge's two ends, points 1 and 2 the controls of its cubic curve.
    mesh.edgeControlPoints (col, row, horizontal, p);
    const auto a = geometry.meshToScreen (p[0].beat, p[0].pitch);
    const auto d = geometry.meshToScreen (p[3].beat, p[3].pitch);
    juce::Path path;
    path.startNewSubPath (a);
    const int endCol = horizontal ? col + 1 : col, endRow = horizontal ? row : row + 1;
    // One curved end is enough to bend the edge. With both ends straight the two control points
    // are not needed, and a plain line is cheaper to stroke.
    if (! mesh.nodeCurve (col, row).curved && ! mesh.nodeCurve (endCol, endRow).curved)
    {
        path.lineTo (d);
    }
    else
    {
        path.cubicTo (geometry.meshToScreen (p[1].beat, p[1].pitch), geometry.meshToScreen (p[2].beat, p[2].pitch), d);
    }
    return path;
}

/** Strokes one lattice line (a column's or a row's edges): its shadow 1 pixel lower and 1 pixel wider, then the
    line, each in one fill clipped to the line's own area.
*/
void strokeLatticeLine (juce::Graphics& g, const juce::Path& line, float width, juce::Colour colour)
{
    // A lattice with a single row or column yields lines without edges, which have nothing to
    // stroke and no useful bounds to clip to.
    if (line.isEmpty())
        return;
    // The negative trim extends the bottom by 1 pixel, for the shadow shifted down by that much.
    // collectLatticeLines pads its rectangles in the same way, and the two must stay equal or a
    // cached line loses part of its shadow.
    const ScopedTightClip clip (g, line.getBounds().expanded (width + 2.0f).withTrimmedBottom (-1.0f));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    g.strokePath (line, juce::PathStrokeType (width + 1.0f), juce::AffineTransform::translation (0.0f, 1.0f));
    g.setColour (colour);
    g.strokePath (line, juce::PathStrokeType (width));
}

/** A lattice line (a column's or a row's edges) with its look. */
struct LatticeLine
{
    juce::Path path;
    float width = 0.0f;
    juce::Colour colour;
};

/** The lattice's lines on screen, and the area each edge paints in whole pixels (its shadow included). */
void collectLatticeLines (const FreeTransformMesh& mesh, const FreeTransformGeometry& geometry,
                          std::vector<LatticeLine>& lines, juce::RectangleList<int>& painted)
{
    const int cols = mesh.numColumns(), rows = mesh.numRows();
    const auto& colours = geometry.colours;
    // Builds one whole line and appends it. With horizontal set, index is a row and the edges run
    // along the columns; otherwise index is a column and they run along the rows.
    auto add = [&] (bool highlighted, bool border, bool horizontal, int index)
    {
        LatticeLine line;
        // A highlight overrides the border look, so a highlighted outer line is 2.6 wide like an
        // inner one.
        line.width = highlighted ? 2.6f : (border ? 2.0f : 1.2f);
        line.colour = highlighted ? colours.highlight : colours.lattice.withAlpha (border ? 0.95f : 0.7f);
        // A line through n nodes has n - 1 edges: with 4 columns a row's line has 3.
        const int count = horizontal ? cols - 1 : rows - 1;
        for (int i = 0; i < count; ++i)
        {
            const auto edge =
                horizontal ? edgePath (mesh, geometry, i, index, true) : edgePath (mesh, geometry, index, i, false);
            // Added edge by edge, because the bounds of a whole slanted or bent line would take in
            // much empty area. RectangleList::add drops what existing rectangles already cover, so
            // the list stays free of overlaps, which the part-by-part blit in drawCached needs.
            painted.add (
                edge.getBounds().expanded (line.width + 2.0f).withTrimmedBottom (-1.0f).getSmallestIntegerContainer());
            line.path.addPath (edge);
        }
        lines.push_back (std::move (line));
    };

    // Columns go first, so the rows' lines are painted over them. A line lights up while hovered,
    // while dragged, or while it is the mirror of the dragged one.
    for (int col = 0; col < cols; ++col)
        add (col == mesh.hoverColumnLine
                 || (mesh.dragKind == (int) MeshDrag::ColumnLine && (col == mesh.dragCol || col == mesh.mirrorCol)),
             col == 0 || col == cols - 1, false, col);
    for (int row = 0; row < rows; ++row)
        add (row == mesh.hoverRowLine
                 || (mesh.dragKind == (int) MeshDrag::RowLine && (row == mesh.dragRow || row == mesh.mirrorRow)),
             row == 0 || row == rows - 1, true, row);
}

/** The lattice's lines, each stroked as one path: edges meet only at nodes, which are drawn over them, so this
    looks as stroking the edges one by one at a fraction of the fills.
*/
void drawLatticeLines (juce::Graphics& g, const std::vector<LatticeLine>& lines)
{
    for (const auto& line : lines)
        strokeLatticeLine (g, line.path, line.width, line.colour);
}

// Draws where a new line would run, at the fixed fraction at of one axis while s walks the other
// from 0 to 1. Sampling through mapPoint makes the preview follow the lattice's present bends.
void drawSlicePreview (juce::Graphics& g, const FreeTransformMesh& mesh, const FreeTransformGeometry& geometry,
                       bool vertical, double at)
{
    juce::Path path;
    // 25 samples make 24 straight pieces; i = 12 is the middle, s = 0.5.
    for (int i = 0; i <= 24; ++i)
    {
        const double s = i / 24.0;
        const MeshPoint p = vertical ? mesh.mapPoint (at, s) : mesh.mapPoint (s, at);
        const auto screen = geometry.meshToScreen (p.beat, p.pitch);
        if (i == 0)
            path.startNewSubPath (screen);
        else
            path.lineTo (screen);
    }
    const ScopedTightClip clip (g, path.getBounds().expanded (3.0f));
    g.setColour (geometry.colours.highlight.withAlpha ((juce::uint8) 0xe6));
    strokeDashed (g, path, 1.6f, 5.0f, 4.0f);
}

bool nodeHighlighted (const FreeTransformMesh& mesh, int col, int row) noexcept
{
    // Column and row must both match, since hovering a whole line is tracked by separate fields.
    if (col == mesh.hoverCol && row == mesh.hoverRow)
        return true;
    return mesh.dragKind == (int) MeshDrag::Node
           && ((col == mesh.dragCol && row == mesh.dragRow) || (col == mesh.mirrorCol && row == mesh.mirrorRow));
}

void drawNodes (juce::Graphics& g, const FreeTransformMesh& mesh, const FreeTransformGeometry& geometry)
{
    // A node whose centre lies just outside the note area still shows part of its disc, so it is
    // skipped only beyond 7 pixels. The clip set by drawFreeTransform cuts off the rest.
    const auto reach = geometry.noteArea.expanded (7.0f);
    const auto& colours = geometry.colours;
    for (int row = 0; row < mesh.numRows(); ++row)
        for (int col = 0; col < mesh.numColumns(); ++col)
        {
            const MeshPoint n = mesh.nodeAt (col, row);
            const auto c = geometry.meshToScreen (n.beat, n.pitch);
            if (! reach.contains (c))
                continue;
            const bool corner = mesh.isCorner (col, row);
            const bool highlighted = nodeHighlighted (mesh, col, row);
            // The radius goes from 5 for a plain inner node to 5 + 1 + 1.5 = 7.5 for a highlighted
            // corner.
            const float r = 5.0f + (corner ? 1.0f : 0.0f) + (highlighted ? 1.5f : 0.0f);
            const auto disc = juce::Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (c);
            const ScopedTightClip clip (g, disc.expanded (3.0f));
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.fillEllipse (disc.translated (0.0f, 1.0f));
            g.setColour (juce::Colours::white);
            g.fillEllipse (disc);
            g.setColour (highlighted ? colours.highlight
                                     : (corner ? colours.lattice : colours.lattice.withAlpha (0.85f)));
            const float ring = corner ? 2.0f : 1.4f;
            // An outline is drawn centred on its ellipse's edge when given as a stroke; shrinking
            // by half the ring keeps it within the white disc.
            g.drawEllipse (disc.reduced (ring * 0.5f), ring);
        }
}

// Shows the four curve handles of the grabbed node alone, and only when that node is curved; other
// curved nodes show none.
void drawHandles (juce::Graphics& g, const FreeTransformMesh& mesh, const FreeTransformGeometry& geometry)
{
    const int col = mesh.grabbedCol, row = mesh.grabbedRow;
    // The range tests must come first: they stop the chain before nodeCurve is called with an
    // index that is negative or past the lattice's present size.
    if (col < 0 || row < 0 || col >= mesh.numColumns() || row >= mesh.numRows() || ! mesh.nodeCurve (col, row).curved)
        return;
    const auto& curve = mesh.nodeCurve (col, row);
    const MeshPoint n = mesh.nodeAt (col, row);
    const auto node = geometry.meshToScreen (n.beat, n.pitch);
    for (int handle = 0; handle < 4; ++handle)
    {
        const MeshPoint tipPosition = model::meshHandlePosition (mesh, col, row, handle);
        const auto tip = geometry.meshToScreen (tipPosition.beat, tipPosition.pitch);
        const bool highlighted =
            mesh.hoverHandle == handle || (mesh.dragKind == (int) MeshDrag::Handle && mesh.dragHandle == handle);
        // Handles 0 and 1 are the horizontal pair, 2 and 3 the vertical one. Each pair has its own
        // broken flag, shown by dashing its arms.
        const bool broken = handle < 2 ? curve.horizontalBroken : curve.verticalBroken;
        const auto colour = highlighted ? geometry.colours.highlight : geometry.colours.handle;
        // The bounds of the arm alone would cut the star at its tip, whose radius reaches (4 +
        // 1.5) * 1.3 = 7.15 with a shadow 1 pixel lower.
        const ScopedTightClip clip (g, juce::Rectangle<float> (node, tip).expanded (12.0f));

        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.drawLine ({ node.translated (0.0f, 1.0f), tip.translated (0.0f, 1.0f) }, 1.6f);
        juce::Path line;
        line.startNewSubPath (node);
        line.lineTo (tip);
        g.setColour (colour.withAlpha (0.7f));
        if (broken)
            strokeDashed (g, line, 1.0f, 4.0f, 3.0f);
        else
            g.strokePath (line, juce::PathStrokeType (1.0f));

        const float s = (4.0f + (highlighted ? 1.5f : 0.0f)) * 1.3f;
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillPath (starPath (tip.translated (0.0f, 1.0f), s));
        drawSparkle (g, tip, s, colour, 0.8f, 1.0f);
    }
}

void drawAngle (juce::Graphics& g, const FreeTransformMesh& mesh, const FreeTransformGeometry& geometry)
{
    const auto font = hintFont();
    // Shown with one decimal, so 12.34 reads 12.3.
    const juce::String text = juce::String (mesh.angleDegrees, 1) + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0"));
    // The pivot goes in without meshToScreen, so mesh.pivot must already be in screen coordinates,
    // unlike the nodes.
    const auto box =
        juce::Rectangle<float> (textWidth (font, text) + 14.0f, 20.0f).withCentre ({ mesh.pivot.x, mesh.pivot.y });
    const ScopedTightClip clip (g, box.expanded (2.0f));
    g.setColour (juce::Colour (0xe0101623));
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (geometry.colours.highlight);
    drawTextWithFallback (g, text, font, box, juce::Justification::centred, false);
}

/** The x of a bar of width w laid against the lattice's leftmost node. */
float barX (float w, float leftmost, juce::Rectangle<float> area) noexcept
{
    const float x = area.getX() + 6.0f;
    // The bar follows the leftmost node but stays 6 pixels inside the area. In an area from 0 to
    // 800 a bar of 500 sits at 100 for a node at 100, at 294 for a node at 400, and at 6 for a
    // node at -50. The inner maximum makes the left margin win when the bar is wider than the
    // area.
    if (leftmost >= x)
        return std::min (std::max (area.getRight() - w - 6.0f, area.getX() + 6.0f), leftmost);
    return x;
}

//==============================================================================
/** Where the mode bar's parts sit for a bar at (x, y). */
struct ModeBarLayout
{
    juce::Rectangle<float> bar, stretch, warp, points, refit, timeSwitch, pitchSwitch, apply, cancel;
    // The x of the middle of each gap, not yet rounded; drawBarDivider floors it to a whole pixel.
    std::array<float, 3> dividers {};
};

// Walks a cursor from left to right, so the order of the calls below is the order on screen.
// Adding or resizing a part here needs the same change in freeTransformBarWidth, which sums these
// widths separately for the panel.
ModeBarLayout layoutModeBar (float x, float y)
{
    ModeBarLayout layout;
    layout.bar = { x, y, freeTransformBarWidth(), barHeight };
    float cx = x + barMargin;
    // Returns a rectangle of the full bar height and moves the cursor past it, so neighbours touch
    // and leave no dead strip between them.
    auto next = [&] (float width)
    {
        const juce::Rectangle<float> r (cx, y, width, barHeight);
        cx += width;
        return r;
    };
    auto divider = [&] (size_t index)
    {
        layout.dividers[index] = cx + barGap * 0.5f;
        cx += barGap;
    };
    layout.stretch = next (transformPillWidth ("STRETCH", TransformPillKind::plain));
    layout.warp = next (transformPillWidth ("WARP", TransformPillKind::plain));
    divider (0);
    layout.points = next (transformPillWidth ("POINTS", TransformPillKind::plain));
    layout.refit = next (transformPillWidth ("REFIT", TransformPillKind::plain));
    divider (1);
    layout.timeSwitch = next (switchWidth);
    layout.pitchSwitch = next (switchWidth);
    divider (2);
    layout.apply = next (transformPillWidth ("APPLY", TransformPillKind::returnKey));
    layout.cancel = next (transformPillWidth ("CANCEL", TransformPillKind::escape));
    return layout;
}

/** What the mode bar shows besides its place. */
struct ModeBarState
{
    // WARP, POINTS, REFIT and APPLY have no hover flag, as they are painted without one. A new
    // flag here also needs a bit in the key built by drawModeBar, or a cached bar keeps its old
    // look.
    bool stretchHovered = false, timeHovered = false, pitchHovered = false, cancelHovered = false;
    bool refit = false, snapTime = false, snapPitch = false;
    juce::Colour pill;
};

juce::Rectangle<float> modeBarArea (const ModeBarLayout& layout)
{
    // The margins must match the clip in paintModeBar, so that the cached image has room for all
    // the bar paints, the panel's shadow 2 pixels lower included.
    return layout.bar.expanded (2.0f, 4.0f).getSmallestIntegerContainer().toFloat();
}

// Runs both straight onto the screen and into a cached image. It may depend only on layout, state
// and the look gathered by addLookToKey, because a cached image is not repainted when something
// else changes.
void paintModeBar (juce::Graphics& g, const ModeBarLayout& layout, const ModeBarState& state)
{
    const auto& bar = layout.bar;
    const auto pill = state.pill;
    const ScopedTightClip clip (g, bar.expanded (2.0f, 4.0f));
    drawTransformBarPanel (g, bar);
    drawTransformPill (g, layout.stretch, "STRETCH", false, pill, state.stretchHovered, TransformPillKind::plain);
    // WARP is painted as selected regardless of the state, because this bar belongs to the warp
    // mode.
    drawTransformPill (g, layout.warp, "WARP", true, pill, false, TransformPillKind::plain);
    drawBarDivider (g, layout.dividers[0], bar);
    drawTransformPill (g, layout.points, "POINTS", ! state.refit, pill, false, TransformPillKind::plain);
    drawTransformPill (g, layout.refit, "REFIT", state.refit, pill, false, TransformPillKind::plain);
    drawBarDivider (g, layout.dividers[1], bar);
    drawSnapSwitch (g, layout.timeSwitch, state.snapTime, state.timeHovered, false, pill);
    drawSnapSwitch (g, layout.pitchSwitch, state.snapPitch, state.pitchHovered, true, pill);
    // The thin line between the two switches appears only while both are off; a selected switch's
    // card already sets it apart from its neighbour.
    if (! state.snapTime && ! state.snapPitch)
    {
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRect (layout.pitchSwitch.getX(), bar.getY() + 6.0f, 1.0f, barHeight - 12.0f);
    }
    drawBarDivider (g, layout.dividers[2], bar);
    drawTransformPill (g, layout.apply, "APPLY", true, pill, false, TransformPillKind::returnKey);
    drawTransformPill (g, layout.cancel, "CANCEL", false, pill, state.cancelHovered, TransformPillKind::escape);
}

juce::Rectangle<float> hintArea (juce::Rectangle<float> hint)
{
    // The same 2 pixel margin as the clip in paintHint, so the image holds the whole hint.
    return hint.expanded (2.0f).getSmallestIntegerContainer().toFloat();
}

void paintHint (juce::Graphics& g, juce::Rectangle<float> hint, bool twoLines)
{
    // The close sign takes the last 18 pixels, the same strip that drawModeBar stores as
    // mesh.hintCloseButton; change both together, or the sign and its click area part.
    const auto close = hint.withLeft (hint.getRight() - 18.0f);
    const auto font = hintFont();
    const auto text = freeTransformHintText();
    const ScopedTightClip hintClip (g, hint.expanded (2.0f));
    g.setColour (juce::Colour (0xe00b111c));
    g.fillRoundedRectangle (hint, 4.0f);
    g.setColour (juce::Colour (0x1effffff));
    g.drawRoundedRectangle (hint, 4.0f, 0.8f);
    g.setColour (juce::Colour (0xffb6c2d4));
    // Trimming 28 on the right keeps the text 10 pixels clear of the close strip.
    const auto textArea = hint.withTrimmedLeft (7.0f).withTrimmedRight (28.0f);
    if (twoLines)
        drawWrappedTextWithFallback (g, text, font, textArea, juce::Justification::centredLeft, 1.1f);
    else
        drawTextWithFallback (g, text, font, textArea, juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (0xff8a98ad));
    drawTextWithFallback (g, juce::String (juce::CharPointer_UTF8 ("\xc3\x97")), makeLabelFontSemiBold (10.0f), close,
                          juce::Justification::centred, false);
}

//==============================================================================
/** What a cached layer shows: numbers and a text, compared exactly. */
struct LayerKey
{
    // The values carry no labels, so callers must add them in a fixed order. A float or a 32-bit
    // colour fits a double exactly, so equal inputs give equal keys.
    std::vector<double> values;
    juce::String text;

    void add (double v) { values.push_back (v); }

    void addColour (juce::Colour c) { add ((double) c.getARGB()); }

    void addRect (juce::Rectangle<float> r, juce::Rectangle<float> area)
    {
        // Positions are kept relative to the layer's area, so a bar that merely moves can keep its
        // image.
        add (r.getX() - area.getX());
        add (r.getY() - area.getY());
        add (r.getWidth());
        add (r.getHeight());
    }

    bool operator== (const LayerKey& other) const noexcept { return values == other.values && text == other.text; }
};

/** A few painted layers with their keys; the least recently used goes first. */
class LayerCache
{
public:
    /** True when key is the one of the last paint that found no image: what it shows has stayed a frame. */
    bool stayed (const LayerKey& key)
    {
        // The first miss of a key is only remembered and the second in a row answers true. Two
        // missing keys that take turns, A, B, A, B, therefore never count as having stayed.
        if (lastMissed == key)
            return true;
        lastMissed = key;
        return false;
    }

    // The validity test passes over slots that were never filled. The returned pointer refers to a
    // slot of this cache, so it holds only until a later store replaces that slot.
    const juce::Image* find (const LayerKey& key) noexcept
    {
        for (auto& entry : entries)
            if (entry.image.isValid() && entry.key == key)
            {
                // Renewing the stamp on every hit is what keeps a layer in use from being
                // replaced.
                entry.lastUse = ++clock;
                return &entry.image;
            }
        return nullptr;
    }

    // Replaces the slot with the smallest stamp. Unused slots have 0 and so go first: with stamps
    // 5, 2, 7 and 0 the last is taken. It does not look for an equal key, so call it only after
    // find has missed.
    const juce::Image& store (const LayerKey& key, juce::Image image)
    {
        auto* oldest = &entries.front();
        for (auto& entry : entries)
            if (entry.lastUse < oldest->lastUse)
                oldest = &entry;
        oldest->key = key;
        oldest->image = std::move (image);
        oldest->lastUse = ++clock;
        return oldest->image;
    }

private:
    struct Entry
    {
        LayerKey key;
        juce::Image image;
        std::uint64_t lastUse = 0;
    };
    // Bounds the memory to four images per cache, however many keys come by.
    std::array<Entry, 4> entries;
    std::uint64_t clock = 0;
    // Holds a key and no image, so a key that changes on every frame costs no slot.
    LayerKey lastMissed;
};

bool layerCaching = true;
// Counts images made by drawCached, not direct paints or reuses.
int layerRenders = 0;

// Each kind of layer has a cache of its own, so a lattice that keeps changing cannot push out the
// image of an unchanged bar.
LayerCache& modeBarCache()
{
    static LayerCache cache;
    return cache;
}

LayerCache& hintCache()
{
    static LayerCache cache;
    return cache;
}

LayerCache& edgeCache()
{
    static LayerCache cache;
    return cache;
}

/** The theme's colours and the fonts' sizes that the bars are painted with. */
void addLookToKey (LayerKey& key)
{
    // Cached images have the theme's colours painted in. Putting the present values into the key
    // makes a theme or font change miss the old image, so nobody has to clear the caches.
    const auto& theme = getThemeManager();
    key.add (theme.getTextColour());
    key.add (getButtonFaceColour());
    // These calls take the same arguments as those in drawTransformBarPanel and drawBarDivider; a
    // change there has to be repeated here.
    key.add (theme.getButtonColour (0xf01e293b, true));
    key.add (theme.getButtonColour (0xf00f172a));
    key.add (theme.getButtonLabelColour (0x15ffffff));
    key.add (theme.getButtonHoverColour (0xff475569));
    key.add (transformPillFont().getHeight());
    key.add (hintFont().getHeight());
    // The separator keeps pairs of names apart that would otherwise join into the same text, such
    // as "ab" with "c" and "a" with "bc".
    key.text << transformPillFont().getTypefaceName() << "|" << hintFont().getTypefaceName();
}

/** Paints into an image what paint draws inside area (whole pixels), keyed by key and the device scale, and blits
    it, or only its parts in blitOnly (rectangles that do not overlap). Paints directly while the caching is off, and
    when the key differs from the last paint's (the image is made on the second paint of a key).
*/
template <typename Paint>
void drawCached (juce::Graphics& g, LayerCache& cache, LayerKey key, juce::Rectangle<float> area, Paint&& paint,
                 const juce::RectangleList<int>* blitOnly = nullptr)
{
    if (! layerCaching)
    {
        paint (g);
        return;
    }

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const double px = (double) area.getX() * scale, py = (double) area.getY() * scale;
    // Splits the origin into whole device pixels and a rest. With x = 101 at scale 1.5 it is
    // 151.5, so ix = 151 and fx = 0.5. Flooring, unlike a cast, keeps the rest between 0 and 1 for
    // negative positions too: -1.5 gives -2 and 0.5.
    const double ix = std::floor (px), iy = std::floor (py);
    const auto fx = (float) (px - ix), fy = (float) (py - iy);
    key.add (scale);
    // Only the rest is keyed, not the position. At scale 1.5 a move from x = 101 to 103 goes from
    // 151.5 to 154.5, keeps the rest of 0.5 and reuses the image; a move to 102 gives 153.0 and
    // needs another one.
    key.add (fx);
    key.add (fy);
    key.add (area.getWidth());
    key.add (area.getHeight());

    const auto* image = cache.find (key);
    // The order matters: stayed records the key as a side effect, so it may run only when find has
    // missed.
    if (image == nullptr && ! cache.stayed (key))
    {
        // Changing from frame to frame (a drag): an image would serve once, so paint directly
        paint (g);
        return;
    }
    if (image == nullptr)
    {
        ++layerRenders;
        // Rounded up with one spare pixel for the partly covered edge: a width of 200 at scale 1.5
        // with fx = 0.5 gives 301 + 1 = 302.
        const int w = (int) std::ceil (area.getWidth() * scale + fx) + 1;
        const int h = (int) std::ceil (area.getHeight() * scale + fy) + 1;
        juce::Image painted (juce::Image::ARGB, std::max (w, 1), std::max (h, 1), true, juce::SoftwareImageType());
        {
            // The inner block ends this Graphics before the image is handed to the cache, so
            // painting is finished by then.
            juce::Graphics ig (painted);
            // Moves the area's corner to the origin, scales to device pixels and adds the rest
            // back. With the numbers above x = 101 lands at 0.5 in the image, and the blit at 151
            // brings it to 151.5, where direct painting would have put it.
            ig.addTransform (
                juce::AffineTransform::translation (-area.getX(), -area.getY()).scaled (scale).translated (fx, fy));
            paint (ig);
        }
        image = &cache.store (key, std::move (painted));
    }

    const juce::Graphics::ScopedSaveState saved (g);
    // Images are drawn with the opacity of the current fill, so a translucent colour left by
    // earlier drawing would fade the layer.
    g.setOpacity (1.0f);
    // At scale 1 an image pixel is one unit of g, so whole-pixel parts can be copied without any
    // scaling.
    if (blitOnly != nullptr && std::abs (scale - 1.0f) < 1.0e-6f)
    {
        // The parts one by one: they do not overlap, and a clip of many rectangles costs more than the blits
        const juce::Rectangle<int> bounds (image->getWidth(), image->getHeight());
        for (const auto& part : *blitOnly)
        {
            // Moves the part from drawing to image coordinates: with ix = 101 a part at 121 starts
            // at image column 20 and is drawn back at 20 + 101. The intersection guards against
            // reading past the image.
            const auto source = part.translated (-(int) ix, -(int) iy).getIntersection (bounds);
            if (! source.isEmpty())
                g.drawImageAt (image->getClippedImage (source), source.getX() + (int) ix, source.getY() + (int) iy);
        }
        return;
    }
    // At other scales the parts need not fall on whole device pixels, so they serve as a clip and
    // the image is drawn once.
    if (blitOnly != nullptr)
        g.reduceClipRegion (*blitOnly);
    // The shift is in device pixels and comes before the scaling down, which the context's own
    // scale then cancels.
    g.drawImageTransformed (*image, juce::AffineTransform::translation ((float) ix, (float) iy).scaled (1.0f / scale));
}

/** The lattice's lines as a layer keyed by their paths and looks, blitted only where an edge paints. */
void drawEdges (juce::Graphics& g, const FreeTransformMesh& mesh, const FreeTransformGeometry& geometry)
{
    std::vector<LatticeLine> lines;
    juce::RectangleList<int> painted;
    collectLatticeLines (mesh, geometry, lines, painted);
    // Limits the layer to the visible part, so a lattice much larger than the view does not ask
    // for a huge image. With no edge in view the list is empty and nothing is painted.
    painted.clipTo (geometry.noteArea.getSmallestIntegerContainer());
    if (painted.isEmpty())
        return;

    const auto area = painted.getBounds().toFloat();
    LayerKey key;
    for (const auto& line : lines)
    {
        key.add (line.width);
        key.addColour (line.colour);
        // Adds every element of the path, its type with its coordinates, so a moved node, a bent
        // edge or an added line changes the key.
        for (juce::Path::Iterator it (line.path); it.next();)
        {
            key.add ((double) it.elementType);
            for (const float v : { it.x1 - area.getX(), it.y1 - area.getY(), it.x2 - area.getX(), it.y2 - area.getY(),
                                   it.x3 - area.getX(), it.y3 - area.getY() })
                key.add (v);
        }
    }
    // The callback refers to the local lines, which is fine because drawCached calls it before
    // returning and stores only the image.
    drawCached (
        g, edgeCache(), std::move (key), area, [&] (juce::Graphics& target) { drawLatticeLines (target, lines); },
        &painted);
}

// Places the bar, stores its rectangles in the mesh, then paints it and the hint. The mesh is not
// const for the sake of those rectangles.
void drawModeBar (juce::Graphics& g, FreeTransformMesh& mesh, const FreeTransformGeometry& geometry)
{
    const auto& area = geometry.noteArea;
    float leftmost = std::numeric_limits<float>::max(), topmost = std::numeric_limits<float>::max();
    // Looks at all nodes, because after a rotation or a drag the leftmost or topmost one need not
    // be a corner. The mesh must have nodes, which drawFreeTransform checks, or the starting
    // maxima would remain.
    for (const auto& n : mesh.nodes)
    {
        const auto p = geometry.meshToScreen (n.beat, n.pitch);
        leftmost = std::min (leftmost, p.x);
        topmost = std::min (topmost, p.y);
    }

    const float w = freeTransformBarWidth();
    const float hintHeight = freeTransformHintHeight (area.getWidth(), geometry.hintDismissed);
    const float x = barX (w, leftmost, area);
    // Leaves room for bar and hint plus 30 pixels of air above the topmost node: with topmost at
    // 200 and a hint of 26, y is 114, the bar ends at 144 and the hint at 170.
    float y = topmost - barHeight - hintHeight - barHeight;
    // Without room above, the bar goes 16 pixels below the topmost node, over the lattice. With
    // topmost at 50 in an area from 0 to 400, y would be -36 and becomes min (66, 340) = 66; the
    // second term keeps bar and hint above the area's bottom.
    if (y < area.getY() + 4.0f)
        y = std::min (topmost + 16.0f, area.getBottom() - barHeight - hintHeight - 4.0f);

    const auto layout = layoutModeBar (x, y);
    // Stored before drawCached and outside its callback, which does not run when an image is
    // reused; set in there, the rectangles would go missing on such frames. WARP gets none.
    mesh.barBounds = toMeshRect (layout.bar);
    mesh.stretchButton = toMeshRect (layout.stretch);
    mesh.pointsButton = toMeshRect (layout.points);
    mesh.refitButton = toMeshRect (layout.refit);
    mesh.snapTimeButton = toMeshRect (layout.timeSwitch);
    mesh.snapPitchButton = toMeshRect (layout.pitchSwitch);
    mesh.applyButton = toMeshRect (layout.apply);
    mesh.cancelButton = toMeshRect (layout.cancel);

    ModeBarState state;
    state.stretchHovered = pointerIn (geometry.pointer, layout.stretch);
    state.timeHovered = pointerIn (geometry.pointer, layout.timeSwitch);
    state.pitchHovered = pointerIn (geometry.pointer, layout.pitchSwitch);
    state.cancelHovered = pointerIn (geometry.pointer, layout.cancel);
    state.refit = mesh.curveMode == FreeTransformMesh::curveModeRefit;
    state.snapTime = mesh.snapTime;
    state.snapPitch = mesh.snapPitch;
    state.pill = geometry.colours.pill;

    const auto barArea = modeBarArea (layout);
    LayerKey barKey;
    for (const auto& r : { layout.bar, layout.stretch, layout.warp, layout.points, layout.refit, layout.timeSwitch,
                           layout.pitchSwitch, layout.apply, layout.cancel })
        barKey.addRect (r, barArea);
    for (const auto divider : layout.dividers)
        barKey.add (divider - barArea.getX());
    // Every flag has its own bit, so no two states share a number: STRETCH hovered with refit and
    // time snapping on is 1 + 16 + 32 = 49.
    barKey.add ((state.stretchHovered ? 1 : 0) | (state.timeHovered ? 2 : 0) | (state.pitchHovered ? 4 : 0)
                | (state.cancelHovered ? 8 : 0) | (state.refit ? 16 : 0) | (state.snapTime ? 32 : 0)
                | (state.snapPitch ? 64 : 0));
    barKey.addColour (state.pill);
    addLookToKey (barKey);
    drawCached (g, modeBarCache(), barKey, barArea,
                [&] (juce::Graphics& target) { paintModeBar (target, layout, state); });

    mesh.hintBounds = {};
    mesh.hintCloseButton = {};
    if (hintHeight <= 0.0f)
        return;

    // The same formula as in freeTransformHintHeight, which chose the number of lines from it; if
    // the two differ, the text and its box no longer fit each other.
    const float available = std::max (area.getWidth() - 12.0f, 120.0f);
    // The height is 26 for one line and 44 for two, so it also tells which form was chosen.
    const bool twoLines = hintHeight > 26.0f;
    const float hw =
        twoLines ? available : std::min (textWidth (hintFont(), freeTransformHintText()) + 32.0f, available);
    // Starts 4 pixels under the 30 pixel bar and is 4 less than the reserved height, so gap and
    // box together use just that height: 4 + 22 = 26 or 4 + 40 = 44.
    const juce::Rectangle<float> hint (barX (hw, leftmost, area), y + 34.0f, hw, hintHeight - 4.0f);
    mesh.hintBounds = toMeshRect (hint);
    mesh.hintCloseButton = toMeshRect (hint.withLeft (hint.getRight() - 18.0f));

    const auto area2 = hintArea (hint);
    LayerKey key;
    key.addRect (hint, area2);
    key.add (twoLines ? 1.0 : 0.0);
    addLookToKey (key);
    // The text is part of the image too, so a changed wording has to give another key.
    key.text << "|" << freeTransformHintText();
    drawCached (g, hintCache(), key, area2, [&] (juce::Graphics& target) { paintHint (target, hint, twoLines); });
}
} // namespace

//==============================================================================
void setFreeTransformLayerCaching (bool shouldCache) noexcept { layerCaching = shouldCache; }

// A running total that nothing here resets; compare two readings to see whether a paint made a new
// image.
int freeTransformLayerRenders() noexcept { return layerRenders; }

//==============================================================================
FreeTransformColours FreeTransformColours::fromTheme()
{
    const auto& theme = getThemeManager();
    FreeTransformColours colours;
    // Sets the colours that follow the theme; the other fields keep the struct's defaults.
    colours.lattice = juce::Colour (theme.getAccent2Colour());
    colours.pill = juce::Colour (theme.getPlayColour());
    colours.chipOutline = juce::Colour (theme.getAccentColour()).withAlpha (0.45f);
    return colours;
}

float transformPillWidth (const juce::String& text, TransformPillKind kind)
{
    // The text width is rounded up, then 20 pixels of padding are added: 40.3 gives 61. The return
    // sign adds 13, its 9 pixels and a gap of 4, and the escape mark its own width and the same
    // gap. drawTransformPill repeats these numbers.
    float w = std::ceil (textWidth (transformPillFont(), text)) + 20.0f;
    if (kind == TransformPillKind::returnKey)
        w += 13.0f;
    else if (kind == TransformPillKind::escape)
        w += std::ceil (textWidth (escFont(), "esc")) + 4.0f;
    return w;
}

void drawTransformPill (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool selected,
                        juce::Colour pillColour, bool hovered, TransformPillKind kind)
{
    if (selected)
        fillSelected (g, r, pillColour);
    else if (hovered)
        fillHover (g, r);

    // A plain pill has no key mark, so drawCardTitle handles its whole label and the rest is
    // skipped.
    if (kind == TransformPillKind::plain)
    {
        drawCardTitle (g, text, r, selected, true, 10.5f, pillColour.getARGB());
        return;
    }

    const auto font = transformPillFont();
    const auto readable = juce::Colour (pickReadableTextColour (pillColour.getARGB()));
    const float textW = std::ceil (textWidth (font, text));
    const float markW = kind == TransformPillKind::returnKey ? 9.0f : std::ceil (textWidth (escFont(), "esc"));
    // Centres text, gap and mark as one group. In a 74 pixel return pill with 41 pixels of text
    // the group is 41 + 4 + 9 = 54, which leaves 10 on either side.
    const float left = r.getCentreX() - (textW + 4.0f + markW) * 0.5f;
    g.setColour (selected ? readable : juce::Colour (getThemeManager().getTextColour()));
    drawTextWithFallback (g, text, font, { left, r.getY(), textW + 1.0f, r.getHeight() },
                          juce::Justification::centredLeft, false);

    const auto markColour = selected ? readable : juce::Colour (offIconColour);
    const float markX = left + textW + 4.0f;
    if (kind == TransformPillKind::returnKey)
    {
        drawReturnSign (g, markX, r.getCentreY(), markColour);
    }
    else
    {
        g.setColour (markColour);
        drawTextWithFallback (g, "esc", escFont(), { markX, r.getY(), markW + 1.0f, r.getHeight() },
                              juce::Justification::centredLeft, false);
    }
}

void drawBarDivider (juce::Graphics& g, float x, juce::Rectangle<float> bar)
{
    g.setColour (juce::Colour (getThemeManager().getButtonHoverColour (0xff475569)));
    // Flooring puts the 1 pixel line on a single column at scale 1; at x = 104.5 it would spread
    // faintly over two.
    g.fillRect (std::floor (x), bar.getY() + 6.0f, 1.0f, bar.getHeight() - 12.0f);
}

void drawTransformBarPanel (juce::Graphics& g, juce::Rectangle<float> r)
{
    const auto& theme = getThemeManager();
    const auto path = makeNotchedRectPath (r, 4.0f, 7.0f);
    // The shadow goes first, 2 pixels lower, so that the panel covers all but its lower rim.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x55));
    g.fillPath (path, juce::AffineTransform::translation (0.0f, 2.0f));

    const juce::Colour top (theme.getButtonColour (0xf01e293b, true));
    const juce::Colour bottom (theme.getButtonColour (0xf00f172a));
    g.setGradientFill (juce::ColourGradient (top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false));
    g.fillPath (path);

    g.setColour (juce::Colour (theme.getButtonLabelColour (0x15ffffff)));
    // A light line just under the top edge, shortened by 4 on the left and 7 on the right, the two
    // sizes given to makeNotchedRectPath above.
    g.fillRect (r.getX() + 4.0f, r.getY() + 1.0f, r.getWidth() - 11.0f, 1.0f);
    g.setColour (juce::Colour (theme.getButtonHoverColour (0xff475569)));
    g.strokePath (path, juce::PathStrokeType (0.8f));
}

// Must add up the same parts as layoutModeBar: two margins, four plain pills, two switches, three
// gaps and the two pills with key marks. Otherwise the panel ends before or after its last pill.
float freeTransformBarWidth()
{
    return barMargin + transformPillWidth ("STRETCH", TransformPillKind::plain)
           + transformPillWidth ("WARP", TransformPillKind::plain) + barGap
           + transformPillWidth ("POINTS", TransformPillKind::plain)
           + transformPillWidth ("REFIT", TransformPillKind::plain) + barGap + 2.0f * switchWidth + barGap
           + transformPillWidth ("APPLY", TransformPillKind::returnKey)
           + transformPillWidth ("CANCEL", TransformPillKind::escape) + barMargin;
}

float freeTransformHintHeight (float noteAreaWidth, bool dismissed)
{
    if (dismissed)
        return 0.0f;
    // The text needs 32 extra pixels to fit one line. A text of 500 fits an area of 544, as 532 <=
    // 532, and wraps to 44 at 543. The floor of 120 keeps a very narrow area from giving a zero or
    // negative width.
    const float available = std::max (noteAreaWidth - 12.0f, 120.0f);
    return textWidth (hintFont(), freeTransformHintText()) + 32.0f <= available ? 26.0f : 44.0f;
}

juce::String freeTransformHintText()
{
    return "Shift+drag a node: its mirror follows  |  Alt+drag a node: curve it, Alt+click: straighten";
}

void drawFreeTransform (juce::Graphics& g, FreeTransformMesh& mesh, const FreeTransformGeometry& geometry)
{
    // Cleared before the early return, so a transform that has ended leaves no clickable
    // rectangles from its last paint.
    mesh.barBounds = mesh.stretchButton = mesh.pointsButton = mesh.refitButton = {};
    mesh.snapTimeButton = mesh.snapPitchButton = mesh.applyButton = mesh.cancelButton = {};
    mesh.hintBounds = mesh.hintCloseButton = {};
    // The nodes and the mapping function are tested here once; the helpers below use both without
    // asking again.
    if (! mesh.active || mesh.nodes.empty() || ! geometry.meshToScreen)
        return;

    {
        // This block confines the lattice to the note area. The mode bar comes after it, when the
        // clip is restored, and so is not cut at that edge.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (geometry.noteArea.getSmallestIntegerContainer());
        drawEdges (g, mesh, geometry);

        // Both directions are previewed, crossing at the point (crossPreviewU, crossPreviewV).
        if (mesh.crossPreview)
        {
            drawSlicePreview (g, mesh, geometry, true, mesh.crossPreviewU);
            drawSlicePreview (g, mesh, geometry, false, mesh.crossPreviewV);
        }
        if (mesh.slicePreview)
            drawSlicePreview (g, mesh, geometry, mesh.slicePreviewVertical, mesh.slicePreviewAt);

        // A negative mirror index means that no node follows the dragged one, so there is no pair
        // to join.
        if (mesh.dragKind == (int) MeshDrag::Node && mesh.mirrorCol >= 0 && mesh.mirrorRow >= 0)
        {
            const MeshPoint a = mesh.nodeAt (mesh.dragCol, mesh.dragRow),
                            b = mesh.nodeAt (mesh.mirrorCol, mesh.mirrorRow);
            juce::Path guide;
            guide.startNewSubPath (geometry.meshToScreen (a.beat, a.pitch));
            guide.lineTo (geometry.meshToScreen (b.beat, b.pitch));
            const ScopedTightClip clip (g, guide.getBounds().expanded (3.0f));
            g.setColour (geometry.colours.highlight.withAlpha (0.6f));
            strokeDashed (g, guide, 1.2f, 4.0f, 4.0f);
        }

        // Nodes come after lines and guides, to cover the places where edges meet, and handles
        // after nodes, so a short arm is not hidden under its node.
        drawNodes (g, mesh, geometry);
        drawHandles (g, mesh, geometry);
        if (mesh.dragKind == (int) MeshDrag::Rotate)
            drawAngle (g, mesh, geometry);
    }

    // Drawn last, so the bar stays readable where it has to lie over the lattice.
    drawModeBar (g, mesh, geometry);
}

//==============================================================================
std::vector<juce::Rectangle<float>> stretchBoxHandleRects (juce::Rectangle<float> r, bool withCentre)
{
    constexpr float side = 7.0f;
    // Clockwise from the top left, with corners at even and edge middles at odd indices. The
    // centre is last, so leaving it out does not renumber the others.
    const juce::Point<float> at[] = { r.getTopLeft(),     { r.getCentreX(), r.getY() },
                                      r.getTopRight(),    { r.getRight(), r.getCentreY() },
                                      r.getBottomRight(), { r.getCentreX(), r.getBottom() },
                                      r.getBottomLeft(),  { r.getX(), r.getCentreY() },
                                      r.getCentre() };
    std::vector<juce::Rectangle<float>> rects;

    for (int h = 0; h < (withCentre ? 9 : 8); ++h)
        rects.push_back (juce::Rectangle<float> (side, side).withCentre (at[h]));

    return rects;
}

void drawStretchBox (juce::Graphics& g, juce::Rectangle<float> r, bool withCentre, const FreeTransformColours& colours)
{
    // Leaves before any path is built when the box is empty or its x or width is not finite.
    if (r.isEmpty() || ! std::isfinite (r.getX()) || ! std::isfinite (r.getWidth()))
        return;

    const float dashes[] = { 5.0f, 3.0f };
    g.setColour (colours.lattice.withAlpha (0.85f));
    juce::Path outline;
    outline.addRectangle (r);
    juce::Path dashed;
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
    g.fillPath (dashed);

    // Handles follow the outline, so their dark fill hides the dashes behind them.
    for (const auto& h : stretchBoxHandleRects (r, withCentre))
    {
        g.setColour (juce::Colour (0xff0b111c));
        g.fillRect (h);
        g.setColour (colours.lattice);
        g.drawRect (h, 1.2f);
    }
}

bool stretchModeEnds (int selectedNotes, int selectedPoints, bool stretchBoxOnSelect) noexcept
{
    // A single point does not keep the mode alive: no notes with 1 point ends it, while no notes
    // with 2 points, or one note alone, does not. With stretchBoxOnSelect set the answer is true
    // for any selection.
    return (selectedNotes == 0 && selectedPoints < 2) || stretchBoxOnSelect;
}

juce::Point<float> placeTransformBar (float w, float h, juce::Rectangle<float> box, juce::Rectangle<float> area,
                                      bool quickActionBarShown)
{
    float x = area.getX() + 4.0f;
    // Follows the box's left edge but stays 4 pixels inside the area; if the bar is wider than the
    // area, the left margin wins.
    if (box.getX() >= area.getX() + 4.0f)
        x = std::min (std::max (area.getRight() - w - 4.0f, area.getX() + 4.0f), box.getX());
    // Goes 16 pixels above the box, or 30 when the quick action bar is shown: for a box top of 100
    // and a height of 30, y is 54 or 40.
    float y = box.getY() - h - 16.0f - (quickActionBarShown ? 14.0f : 0.0f);
    // Without room above, the bar goes under the box, moved up if needed to end 2 pixels inside
    // the area. In a very low area it can still stick out at the top, which is why drawStretchBar
    // tests the result.
    if (y < area.getY() + 2.0f)
        y = std::min (box.getBottom() + 16.0f, area.getBottom() - h - 2.0f);
    return { x, y };
}

// Draws the STRETCH / WARP / DONE bar in stretch mode, or else the shortcut chip, never both. A
// rectangle left empty in the result means that the part is not on screen and cannot be clicked.
StretchBarRects drawStretchBar (juce::Graphics& g, const StretchBarView& view)
{
    StretchBarRects rects;
    if (view.transformActive || view.boxSelecting || view.overlaysSuppressed)
        return rects;
    const auto& box = view.selectionBox;
    const auto& area = view.noteArea;
    if (box.getWidth() <= 0.0f || box.getHeight() <= 0.0f || ! box.intersects (area))
        return rects;

    // Tests the height only, since placeTransformBar already settles the x. A bar that does not
    // fit is neither drawn nor reported, so there is no half-hidden button.
    auto fits = [&] (juce::Rectangle<float> r) { return r.getY() >= area.getY() && r.getBottom() <= area.getBottom(); };

    if (view.stretchMode && view.offersStretchWarpChips)
    {
        const auto font = transformPillFont();
        // The same sum as transformPillWidth gives for a plain pill, so the labels keep the mode
        // bar's padding.
        const float stretchW = std::ceil (textWidth (font, "STRETCH")) + 20.0f;
        const float warpW = std::ceil (textWidth (font, "WARP")) + 20.0f;
        const float doneW = transformPillWidth ("DONE", TransformPillKind::returnKey);
        const float w = barMargin + stretchW + warpW + barGap + doneW + barMargin;
        const auto at = placeTransformBar (w, barHeight, box, area, view.quickActionBarShown);
        const juce::Rectangle<float> bar (at.x, at.y, w, barHeight);
        if (! fits (bar))
            return rects;

        const ScopedTightClip clip (g, bar.expanded (2.0f, 4.0f));
        drawTransformBarPanel (g, bar);
        const juce::Rectangle<float> stretch (bar.getX() + barMargin, bar.getY(), stretchW, barHeight);
        const juce::Rectangle<float> warp (stretch.getRight(), bar.getY(), warpW, barHeight);
        // Starts after the gap and ends one margin before the bar's right edge, as w was summed
        // from the same parts.
        const juce::Rectangle<float> done (warp.getRight() + barGap, bar.getY(), doneW, barHeight);
        drawTransformPill (g, stretch, "STRETCH", true, view.colours.pill, false, TransformPillKind::plain);
        drawTransformPill (g, warp, "WARP", false, view.colours.pill, pointerIn (view.pointer, warp),
                           TransformPillKind::plain);
        drawBarDivider (g, warp.getRight() + barGap * 0.5f, bar);
        drawTransformPill (g, done, "DONE", false, view.colours.pill, pointerIn (view.pointer, done),
                           TransformPillKind::returnKey);
        rects.stretchBarBounds = bar;
        rects.stretchBarStretchButton = stretch;
        rects.stretchBarWarpButton = warp;
        rects.stretchBarDoneButton = done;
        return rects;
    }

    // The chip is a reminder of the shortcut, so it stays away during a lesson, once dismissed, in
    // stretch mode, and when the selection does not ask for it.
    if (view.lessonRunning || view.transformHintDismissed || view.stretchMode || ! view.chipSelection)
        return rects;

    const auto font = makeLabelFontSemiBold (11.5f);
    const juce::String text = view.shortcutText + ": Stretch / Warp";
    const float textW = textWidth (font, text);
    // 9 pixels on either side of the text and 24 for the close part: a text of 140 gives a chip of
    // 182.
    const float w = textW + 18.0f + 24.0f, h = 24.0f;
    const auto at = placeTransformBar (w, h, box, area, view.quickActionBarShown);
    const juce::Rectangle<float> chip (at.x, at.y, w, h);
    if (! fits (chip))
        return rects;
    const auto close = chip.withLeft (chip.getRight() - 24.0f);
    // The chip's bounds include the close part, so a hit test has to ask for the close button
    // first.
    rects.transformChipBounds = chip;
    rects.transformChipCloseButton = close;

    const ScopedTightClip clip (g, chip.expanded (2.0f));
    g.setColour (juce::Colour (0xea0f1523));
    g.fillRoundedRectangle (chip, 5.0f);
    g.setColour (view.colours.chipOutline);
    g.drawRoundedRectangle (chip, 5.0f, 0.8f);
    g.setColour (juce::Colour (0xffdbe4f0));
    drawTextWithFallback (g, text, font, { chip.getX() + 9.0f, chip.getY(), textW + 2.0f, h },
                          juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (0x33ffffff));
    g.fillRect (close.getX(), close.getY() + 5.0f, 1.0f, h - 10.0f);
    const auto c = close.getCentre();
    g.setColour (juce::Colour (0xffc3cfdd));
    const float arm = 4.0f / juce::MathConstants<float>::sqrt2; // each stroke 8 pixels long
    g.drawLine (c.x - arm, c.y - arm, c.x + arm, c.y + arm, 1.7f);
    g.drawLine (c.x - arm, c.y + arm, c.x + arm, c.y - arm, 1.7f);
    return rects;
}

} // namespace velmora::ui
