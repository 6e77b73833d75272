/*
 * Paints the grid from back to front: equal-division bands or semitone rows, scale wash, predictor
 * tint, lines and finally the pre-start shade. Both public drawing methods first have
 * makeGridFrame read the view, metre and theme into a GridFrame, then reject unusable values
 * before looping over its ranges. Rows and lines are clipped to the note area, and line strength
 * fades with zoom so that dense levels vanish first. drawGridBody calls drawEdoPitchRows when the
 * octave is not split into 12, and drawGridLines when the cache says the grid is visible. The
 * order matters because most layers are translucent and tint what lies beneath.
 */
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/design/RollColours.h"
#include "ui/roll/design/RollThemeLook.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollGridPainter.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/NoteStyle.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Indexed by semitones above the primary note's pitch class: entry 0 is the note's own class at
// full strength, entry 7 gives 0.9 and entry 6 only 0.08.
constexpr float predictorWeights[12] = { 1.0f, 0.1f, 0.35f, 0.65f, 0.7f, 0.8f, 0.08f, 0.9f, 0.4f, 0.5f, 0.3f, 0.15f };
// Ordered coarse to fine. The level index also selects the entry in gridAppear and gridSubPct, so
// reordering this list would mismatch those settings.
constexpr int straightDivisions[5] = { 2, 4, 8, 16, 32 };
constexpr int tripletDivisions[4] = { 3, 6, 12, 24 };
// Scales each level's appearance threshold when the triplet table replaces the straight one.
constexpr float tripletThresholds[4] = { 1.4285715f, 1.3846154f, 1.4545455f, 1.44f };

// C++ keeps the sign of the dividend in %, so a second step lifts negatives into range: -1 with
// count 4 becomes 3. The count must be positive.
int wrapIndex (int value, int count) noexcept { return ((value % count) + count) % count; }

bool isBlackKeyNote (int note) noexcept
{
    const int pc = wrapIndex (note, 12);
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}

/** The colour's own alpha multiplied by f, capped at 255. */
juce::Colour alphaTimes (std::uint32_t argb, float f) noexcept
{
    // Without the cap, a product such as 300 would lose its high bit in the shift and come out as
    // alpha 44. A negative factor counts as 0.
    const float alpha = (float) (argb >> 24) * std::max (f, 0.0f);
    return juce::Colour ((argb & 0x00ffffffu) | ((std::uint32_t) std::min (255.0f, std::round (alpha)) << 24));
}

/** The colour's RGB at alpha a (0..1). */
juce::Colour atAlpha (std::uint32_t argb, float a) noexcept
{
    // Discards the alpha already in argb, unlike alphaTimes, which scales it. Here 0.5 becomes
    // 128.
    return juce::Colour ((argb & 0x00ffffffu)
                         | ((std::uint32_t) std::round (std::clamp (a, 0.0f, 1.0f) * 255.0f) << 24));
}

/** The colour of a list of stops at t (0..1), between two stops interpolated. */
std::uint32_t colourAtStops (const ColourStopList& stops, float t) noexcept
{
    // front() needs a list that is not empty; drawGridBody only calls this with two or more stops.
    if (t <= stops.front().position)
        return stops.front().colour;

    for (size_t i = 1; i < stops.size(); ++i)
    {
        const auto& a = stops[i - 1];
        const auto& b = stops[i];

        // Picks the first stop at or after t, which relies on positions in ascending order.
        if (t <= b.position)
        {
            // The lower bound keeps two stops at the same position from dividing by zero.
            const float k = (t - a.position) / std::max (b.position - a.position, 1.0e-6f);
            return juce::Colour (a.colour)
                .interpolatedWith (juce::Colour (b.colour), std::clamp (k, 0.0f, 1.0f))
                .getARGB();
        }
    }

    return stops.back().colour;
}

/** The name of a fractional pitch: its nearest row's name, and the cents away when not whole. */
juce::String pitchNameOf (const RollContext& ctx, double pitch)
{
    // Rounding to the nearest row keeps the remainder within half a semitone: 60.4 gives row 60
    // and +40c, 60.6 gives row 61 and -40c. The minus sign comes from the number itself.
    const int note = (int) std::lround (pitch);
    juce::String text = ctx.services.getRowLabel (note);
    const int cents = (int) std::lround ((pitch - (double) note) * 100.0);

    if (cents != 0)
        text << (cents > 0 ? "+" : "") << cents << "c";

    return text;
}

/** Width and left edge of a vertical line of nominal width k device pixels at x. */
void fillDeviceLine (juce::Graphics& g, float x, float deviceWidth, float s, float top, float bottom)
{
    // Whole device pixels, at least one. A nominal 1.5 gives 1 pixel at scale 1 and 3 pixels at
    // scale 2, because floor(3.25) is 3.
    const float width = std::max (1.0f, std::floor (s * deviceWidth + 0.25f));
    // Centres the line on the middle of its logical pixel, then snaps the left edge to a device
    // pixel so it stays sharp. With x 10.3, scale 2 and width 3, the edge is round(19.5) / 2 = 10.
    const float left = std::round ((std::floor (x) + 0.5f) * s - width / 2.0f) / s;
    g.fillRect (left, top, width / s, bottom - top);
}

/** The grid's per-frame values, read once. */
struct GridFrame
{
    // W and H are the canvas size, kbW and top the left and upper edge of the note area, p the
    // pixels per beat, r the row height and s the device pixels per logical pixel.
    float W = 0, H = 0, kbW = 0, top = 0, p = 0, r = 0, s = 1;
    float clipTop = 0, clipBottom = 0;
    // B is the bar length and u the length of one metre unit, both in beats; N below is how many
    // units fill a bar.
    double B = 4, u = 1;
    int N = 4;
    // Beats run from b0 up to but not including b1 in the beat loops, while rows include both k0
    // and k1. The default k1 of -1 makes an unset row range empty.
    int b0 = 0, b1 = 0, k0 = 0, k1 = -1, rowCount = 128;
    // o is the raw theme opacity, L the boosted strength derived from it for most lines, and D the
    // zoom measure that the fades compare with their thresholds.
    float o = 0, L = 0, D = 0;
    std::uint32_t G = 0, accent = 0, bg = 0;
    // g is the grid divisions per beat, and n below the equal divisions of the octave.
    int g = 0;
    int n = 12;
};
} // namespace

//==============================================================================
static GridFrame makeGridFrame (const RollContext& ctx, const RollNotePainter& notePainter, const RollViewport& view,
                                juce::Graphics& g, float opacity, int edoDivisions)
{
    const int timelineBeats = view.getTimelineBeats();
    const float zoomX = view.getZoomX(), zoomY = view.getZoomY();
    const float scrollBeat = view.getScrollBeat(), scrollRow = view.getScrollRow();
    const auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();
    GridFrame f;
    f.W = (float) view.getCanvasWidth();
    f.H = (float) view.getCanvasHeight();
    f.kbW = view.getNoteArea().getX();
    f.top = view.getNoteArea().getY();
    f.p = view.getPixelsPerBeat();
    f.r = view.getRowHeight();
    // A scale under 1 is treated as 1, so the divisions by s never enlarge a line beyond its
    // logical width.
    f.s = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());

    const auto clip = g.getClipBounds();
    // The 4 px margin keeps rows that just touch the edge of a partial repaint.
    f.clipTop = (float) clip.getY() - 4.0f;
    f.clipBottom = (float) clip.getBottom() + 4.0f;

    f.B = ctx.snapping.getBeatsPerBar();
    f.u = ctx.snapping.getBeatUnitLength();
    // A bar of 3 beats with a unit of 0.5 gives 6. The limits avoid a division by zero and a count
    // below 1.
    f.N = std::max (1, (int) std::lround (f.B / std::max (f.u, 1.0e-6)));

    // Positions are limited before they become integers, so a broken view cannot overflow a cast
    auto toIndex = [] (double v) { return std::isfinite (v) ? (int) std::clamp (v, -1.0e8, 1.0e8) : 0; };
    f.b0 = toIndex (std::floor (scrollBeat));
    // At zoom 1 the whole timeline fits the view, so zoom 4 on 64 beats shows 16. From beat 10.5
    // that ends at 26.5, giving b1 = 27, capped at the timeline's end.
    f.b1 = std::min (toIndex ((double) timelineBeats / zoomX + scrollBeat) + 1, timelineBeats);
    f.rowCount = view.getRowCount();
    f.k0 = std::max (0, toIndex (scrollRow));
    // Zoom 1 shows 128 rows. The extra row covers one cut by the lower edge, and the cap keeps the
    // index valid when fewer rows exist.
    f.k1 = std::min (toIndex (128.0 / zoomY + scrollRow) + 1, f.rowCount - 1);

    f.o = opacity;
    // Below an opacity of 0.49 the square root term is the larger one, so faint grids stay
    // readable: 0.25 gives 0.35 * 1.55 = 0.54. Higher values scale linearly until the clamp at 1.
    f.L = std::clamp (std::max (0.7f * std::sqrt (std::max (opacity, 0.0f)), opacity) * 1.55f, 0.0f, 1.0f);
    f.G = themes.applyLightnessOffset (theme.getGridColour());
    f.accent = theme.accent;
    f.bg = theme.bg;
    f.g = ctx.getGridDivisionsPerBeat();
    f.n = edoDivisions;
    f.D = notePainter.getPaintSettings().gridDetail * f.p;
    return f;
}

//==============================================================================
/** Row, bar, beat, subdivision, dotted and groove lines. */
static void drawGridLines (const RollContext& ctx, const RollNotePainter& notePainter, const RollGridCache& cache,
                           const RollViewport& view, juce::Graphics& g, const GridFrame& f, bool semitoneGrid)
{
    const auto& settings = notePainter.getPaintSettings();
    const auto noteArea = view.getNoteArea();
    const bool lightTheme = getThemeManager().isLightTheme();
    const auto& groove = ctx.snapping.getGroove();
    const bool grooveActive = groove.isActive();
    const int grooveDivisions = std::max (1, groove.divisionsPerBeat);
    const bool grooveOpen = cache.isGrooveWindowOpen();
    const float viewRow = ctx.viewport.getScrollRow();

    // Positions behind the keyboard or right of the canvas are dropped, so loops may start at a
    // bar that begins off screen.
    auto inside = [&] (float x) { return x >= f.kbW && x <= f.W; };
    auto grooveMoves = [&] (double position)
    { return std::abs (applyGrooveWarp (position, groove) - position) > 1.0e-9; };

    // Row lines, the bottom edge of the last row included
    if (semitoneGrid)
    {
        g.setColour (alphaTimes (f.G, f.L * settings.gridRowPct));
        const int last = f.k1 >= f.rowCount - 1 ? f.rowCount : f.k1 + 1;

        for (int k = f.k0; k <= last; ++k)
        {
            const float y = f.top + f.r * ((float) k - viewRow);

            // Truncating y puts the 1 px line on a whole logical pixel instead of smearing it over
            // two.
            if (y >= f.top && y <= f.H)
                g.fillRect (noteArea.getX(), std::trunc (y), noteArea.getWidth(), 1.0f);
        }
    }

    // Bar lines: every fourth bar stronger
    const int barFirst = (int) std::floor (f.b0 / f.B);
    // floor rather than a plain cast, so that a negative beat falls into bar -1 and not bar 0.
    const int barLast = (int) std::floor (f.b1 / f.B);
    // Ordinary bar lines fade in as D goes from 5 to 10; 7.5 gives half strength. Every fourth bar
    // skips this fade and remains as a landmark when zoomed far out.
    const float f1 = f.D < 5.0f ? 0.0f : (f.D < 10.0f ? (f.D - 5.0f) / 5.0f : 1.0f);
    const auto strongBar = lightTheme ? colourmath::scaled (f.G, 0.8f) : colourmath::lifted (f.G, 0.8f);

    for (int i = barFirst; i <= barLast; ++i)
    {
        const float x = view.beatToX (i * f.B);

        if (! inside (x))
            continue;

        if (wrapIndex (i, 4) == 0)
        {
            g.setColour (alphaTimes (strongBar, std::min (1.1f * f.L, 1.0f)));
            fillDeviceLine (g, x, 2.0f, f.s, f.top, f.H);
        }
        else if (f1 > 0.01f)
        {
            g.setColour (alphaTimes (f.G, f.L * f1));
            fillDeviceLine (g, x, 1.5f, f.s, f.top, f.H);
        }
    }

    // Beat lines
    const float f2 = f.D < 14.0f ? 0.0f : (f.D < 24.0f ? (f.D - 14.0f) / 10.0f : 1.0f);

    // Fades in between D 14 and 24, so 19 gives half strength. The inner loop starts at 1 because
    // the bar line already stands at unit 0.
    if (f.g > 0 && f.N > 1 && f2 > 0.01f)
    {
        g.setColour (alphaTimes (f.G, f.L * settings.gridBeatPct * f2));

        for (int i = barFirst; i <= barLast; ++i)
        {
            for (int j = 1; j < f.N; ++j)
            {
                const float x = view.beatToX (i * f.B + j * f.u);

                if (inside (x))
                    fillDeviceLine (g, x, 1.0f, f.s, f.top, f.H);
            }
        }
    }

    // Subdivision levels, coarse to fine
    const bool triplet = ctx.snapping.isTripletGrid();
    const int levels = triplet ? 4 : 5;
    const bool fixedDivision = ctx.snapping.getGridDivisionChoice() >= 0;

    for (int level = 0; level < levels; ++level)
    {
        const int c = triplet ? tripletDivisions[level] : straightDivisions[level];

        // Divisions grow with the level, so once one is finer than the grid or closer than 4 px,
        // the rest are too. At 60 px per beat, 8 passes with 7.5 px and 16 stops the loop with
        // 3.75.
        if (c > f.g || f.p / (float) c < 4.0f)
            break;

        float v = settings.gridAppear[(size_t) level];

        if (triplet)
            v *= tripletThresholds[level];

        // Strength is 0.3 up to the threshold v and climbs to 1 at twice v; D = 1.5 v gives 0.65.
        // A threshold of zero or less means full strength at once.
        float a = v > 0.0f ? std::clamp (0.3f + 0.7f * (f.D - v) / v, 0.3f, 1.0f) : 1.0f;

        // A division the user has fixed shows its own level without the zoom fade.
        if (fixedDivision && f.g == c)
            a = 1.0f;

        const float alpha = f.L * settings.gridSubPct[(size_t) level] * a;

        // Under about one step of 255 the lines would be invisible, so the loops are spared.
        if (alpha < 0.004f)
            continue;

        const auto plain = atAlpha (f.G, alpha);
        const auto offGroove = atAlpha (f.G, 0.45f * alpha);
        const auto moved = atAlpha (f.accent, std::clamp (3.0f * alpha + 0.25f, 0.35f, 0.9f));

        for (int b = f.b0; b < f.b1; ++b)
        {
            // Even k repeat a coarser level, for example 2/4 = 1/2, and drawing a translucent line
            // twice would make it stronger. Level 0 has no coarser level and takes each k.
            for (int k = 1; k < c; k += (level == 0 ? 1 : 2))
            {
                const double position = b + (double) k / c;
                const float x = view.beatToX (applyGrooveWarp (position, groove));

                if (! inside (x))
                    continue;

                auto colour = plain;

                if (grooveActive)
                {
                    // Matching uses the position before the warp, since the warped one no longer
                    // lies on a groove step. With 4 divisions, 2.25 is step 9, an odd one that may
                    // be moved, while 2.125 is step 8.5 and gets the weaker off-groove colour.
                    const double steps = position * grooveDivisions;
                    const double nearest = std::round (steps);

                    if (std::abs (steps - nearest) >= 1.0e-6)
                        colour = offGroove;
                    else if (grooveOpen && wrapIndex ((int) (std::int64_t) nearest, 2) == 1 && grooveMoves (position))
                        colour = moved;
                }

                g.setColour (colour);
                g.fillRect (std::round ((std::floor (x) + 0.5f) * f.s - 0.5f) / f.s, f.top, 1.0f / f.s, f.H - f.top);
            }
        }
    }

    // Dotted grid
    const int division = ctx.snapping.getGridDivisionChoice();

    if (ctx.snapping.isDottedGrid() && division > 0)
    {
        // One and a half times the plain step: division 3 has a plain step of 0.25 beats and gives
        // 0.375.
        const double e = 1.5 / std::pow (2.0, division - 1);
        g.setColour (atAlpha (f.accent, std::max (0.5f * f.o, 0.3f)));

        // Counting restarts at each bar, so a step that does not divide the bar never drifts into
        // the next one. The small margin leaves out a step landing on the next bar line, such as 4
        // * 0.75 in a bar of 3.
        for (double bar = std::floor (f.b0 / f.B) * f.B; bar < f.b1; bar += f.B)
        {
            for (double position = bar + e; position < bar + f.B - 1.0e-6; position += e)
            {
                const float x = view.beatToX (applyGrooveWarp (position, groove));

                if (inside (x))
                    g.fillRect (std::round (x) - 0.5f, f.top, 1.0f, f.H - f.top);
            }
        }
    }

    // Groove lines on the moved odd steps
    if (grooveActive)
    {
        const float width = grooveOpen ? 1.4f : 1.1f;
        g.setColour (atAlpha (f.accent, (grooveOpen ? 0.55f : 0.3f) * f.o));

        for (int b = f.b0; b < f.b1; ++b)
        {
            // Only odd steps are visited; with 4 divisions these are 1 and 3. The limit sits just
            // above 1 so that k equal to an odd division count is still included.
            for (int k = 1; (double) k / grooveDivisions < 1.000000001; k += 2)
            {
                const double position = b + (double) k / grooveDivisions;

                if (! grooveMoves (position))
                    continue;

                const float x = view.beatToX (applyGrooveWarp (position, groove));

                if (inside (x))
                    g.fillRect (x - width / 2.0f, f.top, width, f.H - f.top);
            }
        }
    }
}

//==============================================================================
void RollGridPainter::drawEdoPitchRows (juce::Graphics& g) const
{
    const auto& viewport = ctx.viewport;
    const auto& keyScale = ctx.keyScale;
    const int n = keyScale.getEdoDivisions();

    // Twelve divisions are the ordinary semitone rows, which drawGridBody paints itself. A scroll
    // position that is not finite would spoil the step range below.
    if (n < 2 || n == 12 || ! std::isfinite (viewport.getScrollRow()))
        return;

    const auto f =
        makeGridFrame (ctx, notePainter, viewport, g, themeLook.getGridOpacity(), keyScale.getEdoDivisions());

    if (! (f.r > 0.0f) || ! std::isfinite (f.r))
        return;

    // Size of one step in semitones: 0.5 for 24 divisions.
    const double J = 12.0 / n;
    const double ref = keyScale.getEdoReferencePitch();
    int rootStep = 0;

    // Finds the step, counted from the reference pitch, that lies nearest the key's root. With 24
    // divisions, reference 69 and root 0, (72 - 69) / 0.5 gives step 6. Without a highlighted key,
    // step 0 serves as the root.
    if (keyScale.isHighlighted() && keyScale.getRoot() >= 0)
        rootStep = wrapIndex ((int) std::lround ((wrapIndex (keyScale.getRoot(), 12) + 72 - ref) / J), n);

    const double pH = viewport.yToPitch (f.H);
    const double pT = viewport.yToPitch (f.top);
    // The lower edge of the view holds the lowest pitch, so it gives the first step. One more step
    // on either side covers bands cut by the edges.
    const int first = (int) std::floor ((pH - ref) / J) - 1;
    const int last = (int) std::ceil ((pT - ref) / J) + 1;
    const float h = f.r * (float) J;
    const bool labels = h >= 9.0f;
    const auto font = makeLabelFontSemiBold (std::clamp (h * 0.62f, 7.5f, 11.0f));

    for (int i = first; i <= last; ++i)
    {
        const double q = ref + i * J;

        if (q < -0.6 || q > 127.6)
            continue;

        // Adding half a row turns the y of a pitch into its centre line; the band then reaches
        // half a step above and below it.
        const float yTop = viewport.pitchToY (q + J / 2.0) + f.r / 2.0f;
        const float yBottom = viewport.pitchToY (q - J / 2.0) + f.r / 2.0f;

        if (yBottom < f.top || yTop > f.H)
            continue;

        const int c = wrapIndex (i, n);
        const bool isRoot = wrapIndex (c - rootStep, n) == 0;
        // Shades alternate by step number within the octave. With an odd count such as 19, steps
        // 18 and 0 are both even, so those neighbours share a shade.
        auto fill = juce::Colour (RollColours::deriveShade (f.bg, (c % 2) == 1 ? 1 : 0));

        if (isRoot)
            fill = fill.overlaidWith (atAlpha (f.accent, 18.0f / 255.0f));

        g.setColour (fill);
        g.fillRect (f.kbW, yTop, f.W - f.kbW, yBottom - yTop);

        // The line drawn is this band's upper edge, so the stronger one goes to the band just
        // under the root and marks where the root begins.
        const bool belowRoot = wrapIndex (c + 1 - rootStep, n) == 0;
        g.setColour (alphaTimes (f.G, (belowRoot ? 1.1f : 0.5f) * f.o));

        if (yTop >= f.top)
            g.fillRect (f.kbW, std::trunc (yTop), f.W - f.kbW, 1.0f);

        if (labels)
        {
            // Reads as step, backslash, division count and pitch name, with steps counted up from
            // the root.
            const juce::String text =
                juce::String (wrapIndex (c - rootStep, n)) + "\\" + juce::String (n) + "  " + pitchNameOf (ctx, q);
            const float textWidth = font.getStringWidthFloat (text);
            const auto colour = isRoot ? f.accent : 0xff64748bu;
            g.setFont (font);
            g.setColour (atAlpha (colour, h >= 13.0f ? 0.85f : 0.55f));
            g.drawText (text,
                        juce::Rectangle<float> (std::trunc (f.kbW + 5.0f),
                                                std::trunc (viewport.pitchToY (q) + f.r / 2.0f - h / 2.0f),
                                                std::ceil (textWidth + 6.0f), std::trunc (h)),
                        juce::Justification::centredLeft, true);
        }
    }
}

//==============================================================================
void RollGridPainter::drawGridBody (juce::Graphics& g) const
{
    const auto& viewport = ctx.viewport;
    const auto& keyScale = ctx.keyScale;
    const auto f =
        makeGridFrame (ctx, notePainter, viewport, g, themeLook.getGridOpacity(), keyScale.getEdoDivisions());

    // Written as negated comparisons so that NaN is rejected as well as zero and negative values.
    // makeGridFrame can run earlier because it limits its indices itself.
    if (! std::isfinite (viewport.getScrollBeat()) || ! std::isfinite (viewport.getScrollRow()) || ! (f.p > 0.0f)
        || ! std::isfinite (f.p) || ! (f.r > 0.0f) || ! std::isfinite (f.r) || ! (f.W > f.kbW) || ! (f.H > f.top)
        || ! (f.B > 0.0) || ! (f.u > 0.0))
        return;

    const auto& settings = notePainter.getPaintSettings();
    const auto& theme = getThemeManager().getCurrentTheme();
    const bool semitoneGrid = f.n < 2 || f.n == 12;

    auto rowTop = [&] (int k) { return f.top + f.r * ((float) k - viewport.getScrollRow()); };
    auto rowVisible = [&] (float y)
    { return y + f.r >= f.top && y <= f.H && y + f.r >= f.clipTop && y <= f.clipBottom; };

    // Bar groups: the smallest group at least 96 px wide
    int groupBars = 64;

    // With 4 beats per bar at 2 px per beat, 4 bars are 32 px, 8 are 64 and 16 are 128, so 16 is
    // chosen. If even 64 bars are too narrow, 64 stays.
    for (const int bars : { 4, 8, 16, 32, 64 })
    {
        if ((float) bars * (float) f.B * f.p >= 96.0f)
        {
            groupBars = bars;
            break;
        }
    }

    const double Q = groupBars * f.B;

    // 1. Equal-division pitch bands
    if (! semitoneGrid)
        drawEdoPitchRows (g);

    // 2. Semitone rows, alternating by bar group
    if (semitoneGrid)
    {
        const auto stops = NoteStyle::gradientColours (theme);
        const bool graded = stops.size() >= 2;
        const bool fullRange = theme.rollSpan == 1;
        const int j0 = (int) std::floor (f.b0 / Q);
        const int j1 = (int) std::floor (f.b1 / Q);

        for (int k = f.k0; k <= f.k1; ++k)
        {
            const float y = rowTop (k);

            if (! rowVisible (y))
                continue;

            const int m = viewport.rowIndexToNoteNumber (k);
            std::uint32_t base = theme.bg;

            if (graded)
            {
                // Over the full range the colour belongs to the note: 127 takes the start of the
                // gradient and 0 the end. Otherwise it follows the row's centre on screen, so the
                // gradient stays put while rows scroll through it.
                const float t =
                    fullRange ? (float) (127 - m) / 127.0f : (y + f.r / 2.0f - f.top) / std::max (f.H - f.top, 1.0f);
                base = colourAtStops (stops, std::clamp (t, 0.0f, 1.0f));
            }

            const int blackPart = (isBlackKeyNote (m) && ! cache.isFlatBackground()) ? 1 : 0;
            // Both edges are rounded separately to device pixels, so one row's bottom meets the
            // next row's top without a seam or an overlap.
            const float y0 = std::round (y * f.s) / f.s;
            const float y1 = std::round ((y + f.r) * f.s) / f.s;

            for (int j = j0; j <= j1; ++j)
            {
                const float x0 = std::max (f.kbW, viewport.beatToX (j * Q));
                const float x1 = std::min (f.W, viewport.beatToX ((j + 1) * Q));

                if (! (x1 > x0))
                    continue;

                // Selects one of four shades: 1 is added for a black key and 2 for an odd bar
                // group, so a black key in an odd group gives 3.
                const int kind = blackPart + (wrapIndex (j, 2) == 1 ? 2 : 0);
                const float left = std::round (x0 * f.s) / f.s;
                const float right = std::round (x1 * f.s) / f.s;
                g.setColour (juce::Colour (RollColours::deriveShade (base, kind)));
                g.fillRect (left, y0, right - left, y1 - y0);
            }
        }
    }

    // 3. Scale wash
    const float wash = settings.scaleWashBrightness;

    if (keyScale.isHighlighted() && semitoneGrid && ! viewport.hasFoldedRows() && wash > 0.001f)
    {
        const auto inScale = atAlpha (f.accent, std::clamp (0.04f * wash, 0.0f, 0.3f));
        const auto rootColour =
            atAlpha (colourmath::lifted (f.accent, 0.7407407f), std::clamp (0.115f * wash, 0.0f, 0.45f));

        for (int k = f.k0; k <= f.k1; ++k)
        {
            const float y = rowTop (k);
            const int m = viewport.rowIndexToNoteNumber (k);

            if (! rowVisible (y) || ! keyScale.isPitchInScale (m))
                continue;

            // The root gets its own colour only when it passed the scale test above; the
            // comparison expects getRoot() as a pitch class from 0 to 11.
            g.setColour (wrapIndex (m, 12) == keyScale.getRoot() ? rootColour : inScale);
            g.fillRect (f.kbW, y, f.W - f.kbW, f.r);
        }
    }

    // 4. Predictor tint around the primary selected note
    if (keyScale.isPredictorOn() && semitoneGrid)
    {
        // Points into the document's note list, so it must not outlive this draw. If no note has
        // the primary id it stays null and the tint is left out.
        const NoteData* primary = nullptr;

        for (const auto& note : ctx.document.notes)
            if (note.id == ctx.selection.getPrimaryId())
                primary = &note;

        if (primary != nullptr && primary->pitch >= 0)
        {
            const auto colour = primary->customColours ? primary->colourTop : f.accent;
            const int pc = wrapIndex (primary->pitch, 12);

            for (int k = f.k0; k <= f.k1; ++k)
            {
                const float y = rowTop (k);
                const int m = viewport.rowIndexToNoteNumber (k);

                if (! rowVisible (y) || (keyScale.isHighlighted() && ! keyScale.isPitchInScale (m)))
                    continue;

                // For a primary C and row 67 the distance is 7 semitones and the weight 0.9,
                // giving a fill alpha of 0.135 and 0.45 for the 3 px strip at the keyboard.
                const float w = predictorWeights[wrapIndex (m - pc, 12)];
                g.setColour (atAlpha (colour, 0.15f * w));
                g.fillRect (f.kbW, y, f.W - f.kbW, f.r);
                g.setColour (atAlpha (colour, 0.5f * w));
                g.fillRect (f.kbW, y, 3.0f, f.r);
            }
        }
    }

    // 5. Lines
    if (cache.isGridVisible())
        drawGridLines (ctx, notePainter, cache, viewport, g, f, semitoneGrid);

    // 6. Shade over the bars before the start bar
    const double preStart = (ctx.playback.getStartBar() - 1.0) * f.B;

    // Bars count from 1, so start bar 3 in a 4-beat metre shades beats 0 to 8 and start bar 1
    // shades nothing.
    if (preStart > 0.0)
    {
        const float x0 = std::max (f.kbW, viewport.beatToX (0.0));
        const float x1 = std::min (f.W, viewport.beatToX (preStart));

        if (x1 > x0)
        {
            g.setColour (juce::Colour (0x50000000));
            g.fillRect (x0, f.top, x1 - x0, f.H - f.top);
        }
    }
}

} // namespace velmora::ui
