/*
 * Draws the body of one design page (notes, grid or roll) and turns presses and drags on it into
 * changes to the roll, the theme's look and the app settings. Painting comes first: it rebuilds
 * the list of hit areas, relative to the body's top left, and pressing, hovering and the page key
 * all read the list left by the last paint. A press on a slider row copies its hit, drags then
 * write live values through that copy, and the release commits or saves them. Choices, toggles and
 * resets take effect on the press itself. The paint key hashes the values the rows show, so a
 * caller can tell when a page would look different.
 */
#include "ui/roll/design/RollDesignModalLook.h"

#include "ui/roll/design/RollDesignModalRows.h"
#include "ui/roll/design/RollDesignPreview.h"
#include "ui/roll/design/RollThemeLook.h"
#include "ui/roll/paint/RollGridCache.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/panels/RollSettingsSliders.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHeaderMetrics.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/ThemeLibrary.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Clamps a value and turns NaN and both infinities into the low end. std::clamp alone would hand a
// NaN straight back, and it would then reach the slider geometry.
float designLookClamp (float v, float low, float high) noexcept
{
    return std::isfinite (v) ? std::clamp (v, low, high) : low;
}

/** NOTES Shading as stored (0 Crisp, 1 and 2 Bevel, 3 Soft) and the segment it shows. */
int notesShadingSegment (int stored) noexcept { return stored <= 0 ? 0 : (stored >= 3 ? 2 : 1); }

/** CURVE NOTES Shading as stored (1 Crisp, 0 Bevel, 2 Soft) and the segment it shows. */
int curveShadingSegment (int stored) noexcept { return stored == 1 ? 0 : (stored == 2 ? 2 : 1); }

/** Writes one look value that has no setter of its own through the theme's look object (saves). */
void setThemeLookValue (const juce::String& theme, const char* name, int value)
{
    auto& settings = getAppSettings();
    auto look = settings.look().getThemeLook (theme);

    // A theme may have no look object yet. Without a fresh one, getDynamicObject would return null
    // on the next step.
    if (! look.isObject())
        look = juce::var (new juce::DynamicObject());

    look.getDynamicObject()->setProperty (name, value);
    settings.look().setThemeLook (theme, look);
}

// The order is the division index d used by the advanced grid rows: entry d labels row 4 + d
// (strength) and sits beside row 9 + d (zoom), so entries can't be reordered on their own.
const char* const gridDivisionLabels[] = { "1/8  (1/3)", "1/16  (1/6)", "1/32  (1/12)", "1/64  (1/24)", "1/128" };
} // namespace

RollDesignModalLook::RollDesignModalLook (Page p, DesignModalState& modalState, const RollParts& rollParts,
                                          RollDesignSliders& designSliders) noexcept
    : page (p)
    , state (modalState)
    , roll (rollParts)
    , sliders (designSliders)
{
}

//==============================================================================
float RollDesignModalLook::curveThicknessPosition (float thickness) noexcept
{
    return std::sqrt (designLookClamp ((thickness - 0.02f) / 1.98f, 0.0f, 1.0f));
}

// Works in the other direction from curveThicknessPosition. The two curves have to agree, or the
// handle would jump away from the pointer on the next paint.
float RollDesignModalLook::curveThicknessAt (float position) noexcept
{
    return RollHeaderMetrics::lineWidthFactorFromSlider (designLookClamp (position, 0.0f, 1.0f));
}

// Below 10% one decimal is kept, because whole percents are too coarse for thin lines: 0.025 shows
// as 2.5%, while 0.5 shows as 50%.
juce::String RollDesignModalLook::curveThicknessText (float thickness)
{
    const float percent = thickness * 100.0f;
    return (thickness < 0.1f ? juce::String (percent, 1) : juce::String (juce::roundToInt (percent))) + "%";
}

juce::String RollDesignModalLook::pointSizeText (float size)
{
    return size < 0.5f ? juce::String ("Off") : juce::String (juce::roundToInt (size)) + "px";
}

juce::String RollDesignModalLook::percentText (float value)
{
    return juce::String (juce::roundToInt (value * 100.0f)) + "%";
}

// The stored value is a factor, not an opacity: 1.0 reads as 22% and the slider's end, 2.0, as
// 44%. Values up to 0.001 read as Off.
juce::String RollDesignModalLook::shadowOpacityText (float value)
{
    return value <= 0.001f ? juce::String ("Off") : juce::String (juce::roundToInt (value * 22.0f)) + "%";
}

// Pulls a value onto the target when it is within reach, the edge included, so a default can be
// hit exactly by dragging. With target 1 and reach 0.04, 0.97 becomes 1 and 0.94 stays.
float RollDesignModalLook::snapTo (float value, float target, float reach) noexcept
{
    return std::abs (value - target) <= reach ? target : value;
}

// The value the shadow opacity slider snaps to. A negative preset opacity means the theme names
// none, and the fallback then depends on the theme being light (0.6818182, shown as 15%) or dark
// (1.0, shown as 22%).
float RollDesignModalLook::themeDefaultShadowOpacity()
{
    const auto preset = themeDesignPreset (getCurrentThemeName());

    if (preset.shadowOpacity >= 0.0f)
        return preset.shadowOpacity;

    return getThemeManager().isLightTheme() ? 0.6818182f : 1.0f;
}

// The opacity row reads the roll's live look, so it follows a drag before the release stores it.
// The other rows are looked up by the same row number that writeSlider passes to
// setGridAppearanceSlider.
float RollDesignModalLook::gridRowPosition (int row) const
{
    if (row == gridOpacityRow)
        return designLookClamp (roll.themeLook.getGridOpacity(), 0.0f, 1.0f);

    return RollSettingsSliders::gridAppearanceSliderPosition (row);
}

// Row numbers are shared by painting, hits, slider writes and the page key. Rows 0 to 3 are the
// basic sliders, 4 to 8 the strength of each division and 9 to 13 the zoom where it appears. An
// unknown row gives an empty text.
juce::String RollDesignModalLook::gridRowText (int row) const
{
    const auto& settings = getAppSettings();

    if (row == gridOpacityRow)
        return percentText (roll.themeLook.getGridOpacity());

    if (row == 3)
        return juce::String (settings.getFloat ("gridDetail"), 2) + "x";

    // The row offset is the division index, so row 11 reads gridAppear2, the zoom for the 1/32
    // lines.
    if (row >= 9 && row <= 13)
        return juce::String (juce::roundToInt (settings.getFloat ("gridAppear" + juce::String (row - 9)))) + " px/beat";

    if (row == 0)
        return percentText (settings.getFloat ("gridBeatPct"));

    // This is the same setting that row 4 reads, so the basic Subdivisions slider and the advanced
    // 1/8 slider show one shared value.
    if (row == 1)
        return percentText (settings.getFloat ("gridSubPct0"));

    if (row == 2)
        return percentText (settings.getFloat ("gridRowPct"));

    if (row >= 4 && row <= 8)
        return percentText (settings.getFloat ("gridSubPct" + juce::String (row - 4)));

    return {};
}

//==============================================================================
void RollDesignModalLook::addHit (Control control, int arg, juce::Rectangle<float> area)
{
    // Stores the area relative to bodyOrigin, which paint sets to zero because its drawing is
    // already shifted to the body. The points given to press and drag must therefore be relative
    // to the body too.
    hits.push_back ({ control, arg, area.translated (-bodyOrigin.x, -bodyOrigin.y) });
}

// Each value is mixed into the running key in a fixed order. A new row or a new value shown on a
// page has to be mixed in here as well, or the key stays the same when it changes.
std::uint64_t RollDesignModalLook::computePageKey (juce::Rectangle<float> body, float s) const
{
    // Everything the page's rows read: the body's place and size, the scale, the accent, the page's values and texts
    // and the lit link
    auto key = RollLayerImage::keyStart;
    const auto mixText = [&key] (const juce::String& text)
    { key = RollLayerImage::mixKey (key, (std::uint64_t) text.hashCode64()); };
    const auto mixFloat = [&key] (float v) { key = RollLayerImage::mixKey (key, v); };
    const auto mixInt = [&key] (std::int64_t v) { key = RollLayerImage::mixKey (key, (std::uint64_t) v); };

    // The height is left out because the page painters take the width alone and work out their own
    // height.
    for (const float v : { body.getX(), body.getY(), body.getWidth(), s })
        mixFloat (v);

    mixInt ((std::int64_t) page);
    mixInt ((std::int64_t) getThemeManager().getAccentColour());
    auto& settings = getAppSettings();

    switch (page)
    {
        case Page::notes:
        {
            const auto theme = getCurrentThemeName();
            const bool lightTheme = getThemeManager().isLightTheme();
            mixText (theme);
            mixInt (lightTheme ? 1 : 0);

            // These are raw values, not the rounded texts, so a slider move too small to change
            // the percent still changes the key through the handle's place.
            for (const float v :
                 { roll.notePainter.defaultNoteLineWidth, roll.noteLayerView.getPointSize(),
                   settings.look().getThemeShadingDepth (theme), settings.look().getThemeShadeStrength (theme),
                   settings.look().getThemeMpeShadingDepth (theme), settings.look().getThemeMpeShadeStrength (theme),
                   settings.look().getThemeBendRound (theme), settings.look().getThemeNoteShadow (theme, lightTheme),
                   settings.look().getThemeShadowDist (theme) })
                mixFloat (v);

            for (const int v :
                 { settings.getInt ("handleSizeMode"), settings.look().getThemeNoteShading (theme),
                   settings.look().getThemeNoteOutline (theme) ? 1 : 0, settings.look().getThemeBentShading (theme),
                   settings.look().getThemeMpeOutline (theme) ? 1 : 0, settings.look().getThemeBentGradient (theme) })
                mixInt (v);

            // The preview is drawn as part of this page, so a change in the preview alone has to
            // change the page's key too.
            mixInt ((std::int64_t) roll.preview.getKey());

            // The link's area is known from the last paint. Before the first paint the list is
            // empty and the link counts as unlit.
            const auto link = std::find_if (hits.begin(), hits.end(),
                                            [] (const Hit& hit) { return hit.control == Control::resetLook; });
            mixInt (link != hits.end() && link->area.contains (hoverPoint) ? 1 : 0);
            break;
        }
        case Page::grid:
            mixInt (state.showAdvancedGrid ? 1 : 0);

            // Goes through the advanced rows even while they are closed, which costs a few lookups
            // but keeps the loop independent of the switch. Both position and text are mixed,
            // since the rounded text can stay the same while the handle moves.
            for (int row = 0; row <= gridOpacityRow; ++row)
            {
                mixFloat (gridRowPosition (row));
                mixText (gridRowText (row));
            }

            break;
        case Page::roll:
            // Three on/off states packed into separate bits, so each combination gives its own
            // number: Clean UI with Realistic Keys is 1 + 4 = 5.
            mixInt ((roll.tools.cleanUi ? 1 : 0) | (roll.gridCache.isFlatBackground() ? 2 : 0)
                    | (settings.getBool ("realisticPianoKeys") ? 4 : 0));
            break;
    }

    return key;
}

// Replaces an unusable scale by 1 exactly as paint does, so the key describes the picture paint
// would really make.
std::uint64_t RollDesignModalLook::getPaintKey (juce::Rectangle<float> body, float scale) const
{
    return computePageKey (body, std::isfinite (scale) && scale > 0.0f ? scale : 1.0f);
}

// Must run before presses or hover tests can find anything, since it fills the hit list and sets
// contentHeight for the chosen page.
void RollDesignModalLook::paint (juce::Graphics& g, juce::Rectangle<float> body, float scale)
{
    // The old areas go first. Otherwise each paint would add to the list, and rows that have moved
    // or closed would still answer presses.
    hits.clear();
    const float s = std::isfinite (scale) && scale > 0.0f ? scale : 1.0f;

    juce::Graphics::ScopedSaveState saved (g);
    // From here the body's top left is 0, 0 for drawing and for hits alike. The saved state undoes
    // the shift when the method ends.
    g.addTransform (juce::AffineTransform::translation (body.getX(), body.getY()));
    bodyOrigin = {};

    switch (page)
    {
        case Page::notes:
            paintNotes (g, body.getWidth(), s);
            break;
        case Page::grid:
            paintGrid (g, body.getWidth(), s);
            break;
        case Page::roll:
            paintRoll (g, body.getWidth(), s);
            break;
    }
}

// Lays the rows out from top to bottom with rows.y as the running position. Each interactive row
// is registered as it is drawn, so its picture and its hit area come from the same rectangle.
void RollDesignModalLook::paintNotes (juce::Graphics& g, float width, float s)
{
    auto& settings = getAppSettings();
    const auto theme = getCurrentThemeName();
    DesignModalRows rows (g, 0.0f, width, 0.0f, s, juce::Colour (getThemeManager().getAccentColour()));
    rows.pointer = hoverPoint;

    // The preview fills the top 92 (the page's key holds the preview's)
    roll.preview.drawDesignPreview (g, { 0.0f, 0.0f, width, 92.0f * s });

    rows.y += 92.0f * s + 10.0f * s;

    rows.drawSectionHeader ("SIZE", juce::CharPointer_UTF8 ("\xc2\xb7  all themes"), false, false, false);

    const float thickness = roll.notePainter.defaultNoteLineWidth;
    addHit (Control::curveThickness, 0,
            rows.drawSliderRow ("Curve Thickness", curveThicknessPosition (thickness), curveThicknessText (thickness),
                                0.0f, width, false));

    const float pointSize = roll.noteLayerView.getPointSize();
    // The track covers 0 to 24 px, the same factor writeSlider multiplies by: 6 px sits at 0.25. A
    // larger stored size is shown at the end of the track.
    addHit (Control::pointSize, 0,
            rows.drawSliderRow ("Point Size", designLookClamp (pointSize / 24.0f, 0.0f, 1.0f),
                                pointSizeText (pointSize), 0.0f, width, false));

    // One array serves all choice rows on the page, so its areas are turned into hits right after
    // each row, before the next row reuses it. The index becomes the hit's argument, which
    // pressChoice reads as the chosen segment.
    juce::Array<juce::Rectangle<float>> segments;
    rows.drawChoiceRow ("Scale with", { "Fixed", "Zoom", "Note" }, settings.getInt ("handleSizeMode"), 0.0f, width,
                        false, segments);

    for (int i = 0; i < segments.size(); ++i)
        addHit (Control::scaleWith, i, segments[i]);

    const auto link = rows.drawSectionHeader (
        "LOOK", juce::String (juce::CharPointer_UTF8 ("\xc2\xb7  ")) + theme + "  (saved with this theme)", true, true,
        false);
    resetHovered = link.contains (hoverPoint);
    // The header returns the area of its reset link, whose width depends on the drawn text, so it
    // is registered from that area and not from a fixed box.
    addHit (Control::resetLook, 0, link);

    // Two columns: straight notes on the left, curve notes on the right
    const float columnGap = 28.0f * s;
    // At scale 1 and width 628 the gap is 28, each column is 300 wide and the right one starts at
    // 328.
    const float columnWidth = (width - columnGap) / 2.0f;
    const float columnsTop = rows.y;

    rows.drawSubHeader ("NOTES", "straight", 0.0f, columnWidth, true);
    rows.drawChoiceRow ("Shading", { "Crisp", "Bevel", "Soft" },
                        notesShadingSegment (settings.look().getThemeNoteShading (theme)), 0.0f, columnWidth, false,
                        segments);

    for (int i = 0; i < segments.size(); ++i)
        addHit (Control::notesShading, i, segments[i]);

    rows.drawChoiceRow ("Outline", { "Off", "On" }, settings.look().getThemeNoteOutline (theme) ? 1 : 0, 0.0f,
                        columnWidth, true, segments);

    for (int i = 0; i < segments.size(); ++i)
        addHit (Control::notesOutline, i, segments[i]);

    // Depth and strength run from 0 to 2 with 1 as 100%, hence the halving for the track. The
    // divisor must match the factor in writeSlider.
    const float depth = settings.look().getThemeShadingDepth (theme);
    addHit (Control::notesSlider, RollDesignSliders::notesDepth,
            rows.drawSliderRow ("Depth", depth / 2.0f, percentText (depth), 0.0f, columnWidth, true));
    const float strength = settings.look().getThemeShadeStrength (theme);
    addHit (Control::notesSlider, RollDesignSliders::notesStrength,
            rows.drawSliderRow ("Strength", strength / 2.0f, percentText (strength), 0.0f, columnWidth, true));
    // Remembered because rows.y is about to go back up to columnsTop for the right column, which
    // would lose the left column's end.
    const float leftBottom = rows.y;

    const float right = columnWidth + columnGap;
    rows.y = columnsTop;
    rows.drawSubHeader ("CURVE NOTES", "pitch points", right, columnWidth, true);
    rows.drawChoiceRow ("Shading", { "Crisp", "Bevel", "Soft" },
                        curveShadingSegment (settings.look().getThemeBentShading (theme)), right, columnWidth, false,
                        segments);

    for (int i = 0; i < segments.size(); ++i)
        addHit (Control::curveShading, i, segments[i]);

    rows.drawChoiceRow ("Outline", { "Off", "On" }, settings.look().getThemeMpeOutline (theme) ? 1 : 0, right,
                        columnWidth, true, segments);

    for (int i = 0; i < segments.size(); ++i)
        addHit (Control::curveOutline, i, segments[i]);

    const float curveDepth = settings.look().getThemeMpeShadingDepth (theme);
    addHit (Control::notesSlider, RollDesignSliders::curveNotesDepth,
            rows.drawSliderRow ("Depth", curveDepth / 2.0f, percentText (curveDepth), right, columnWidth, true));
    const float curveStrength = settings.look().getThemeMpeShadeStrength (theme);
    addHit (
        Control::notesSlider, RollDesignSliders::curveNotesStrength,
        rows.drawSliderRow ("Strength", curveStrength / 2.0f, percentText (curveStrength), right, columnWidth, true));
    const float roundEnds = settings.look().getThemeBendRound (theme);
    addHit (Control::notesSlider, RollDesignSliders::curveRoundEnds,
            rows.drawSliderRow ("Round Ends", roundEnds / 2.0f, percentText (roundEnds), right, columnWidth, true));

    // The right column has an extra row, Round Ends, so the taller column decides where the
    // full-width rows go on.
    const float columnsBottom = std::max (leftBottom, rows.y);
    g.setColour (juce::Colour (0xff222936));
    // The divider stands in the middle of the gap and stops 4 units short at the top and 8 at the
    // bottom. The max keeps its height from going negative.
    g.fillRect (columnWidth + columnGap / 2.0f, columnsTop + 4.0f * s, 1.0f * s,
                std::max (0.0f, columnsBottom - 8.0f * s - columnsTop - 4.0f * s));
    rows.y = columnsBottom;

    // Here the stored number is the segment index itself, unlike the two Shading rows, which need
    // a mapping in both directions.
    rows.drawChoiceRow ("Curve Gradient", { "Across", "Range", "Key row", "Along" },
                        settings.look().getThemeBentGradient (theme), 0.0f, width, false, segments);

    for (int i = 0; i < segments.size(); ++i)
        addHit (Control::curveGradient, i, segments[i]);

    rows.drawSubHeader ("SHADOW", "under every note", 0.0f, width, false);
    const float shadow = settings.look().getThemeNoteShadow (theme, getThemeManager().isLightTheme());
    addHit (Control::notesSlider, RollDesignSliders::shadowOpacity,
            rows.drawSliderRow ("Opacity", shadow / 2.0f, shadowOpacityText (shadow), 0.0f, width, false));
    // Distance runs from 0 to 3, so 100% sits at a third of the track and not at the middle.
    const float distance = settings.look().getThemeShadowDist (theme);
    addHit (Control::notesSlider, RollDesignSliders::shadowDistance,
            rows.drawSliderRow ("Distance", distance / 3.0f, percentText (distance), 0.0f, width, false));
    rows.y += 4.0f * s;

    // The height the rows really used, already scaled, and the same on each page: the final
    // rows.y.
    contentHeight = rows.y;
}

// The sliders stand in pairs at one height, and rows.y is moved on by hand after each pair. The
// page grows by five pairs while the advanced part is open.
void RollDesignModalLook::paintGrid (juce::Graphics& g, float width, float s)
{
    DesignModalRows rows (g, 0.0f, width, 0.0f, s, juce::Colour (getThemeManager().getAccentColour()));

    g.setColour (juce::Colours::white);
    drawTextWithFallback (g, "GRID", makeUiFontSemiBold (13.0f * s), { 0.0f, 0.0f, width, 16.0f * s },
                          juce::Justification::centredLeft);
    rows.y += 18.0f * s;

    const float gap = 12.0f * s;
    const float column = (width - gap) / 2.0f;
    const float right = column + gap;

    // Text, position and hit all take the same row number, so a slider can't show one setting and
    // write another.
    auto slider = [&] (int row, const juce::String& label, float left)
    {
        addHit (Control::gridRow, row,
                rows.drawLabelledSlider (label, gridRowText (row), gridRowPosition (row), left, column, false));
    };

    slider (gridOpacityRow, "Opacity (per theme)", 0.0f);
    slider (3, "Detail", right);
    rows.y += 28.0f * s;
    slider (0, "Beats (of a bar line)", 0.0f);
    slider (1, "Subdivisions (1/8 line)", right);
    rows.y += 28.0f * s;
    slider (2, "Rows (of a bar line)", 0.0f);
    rows.y += 30.0f * s;

    // The advanced switch and the grid's Reset
    const bool open = state.showAdvancedGrid;
    const auto switchArea = juce::Rectangle<float> (0.0f, rows.y, 0.6f * width, 18.0f * s);
    g.setColour (open ? juce::Colours::white : juce::Colour (0xff94a3b8));
    drawTextWithFallback (
        g,
        juce::String (open ? juce::CharPointer_UTF8 ("\xe2\x96\xbe") : juce::CharPointer_UTF8 ("\xe2\x96\xb8"))
            + "  ADVANCED - each division",
        makeUiFont (10.0f * s), switchArea, juce::Justification::centredLeft);
    addHit (Control::advancedGrid, 0, switchArea);

    const auto resetArea = juce::Rectangle<float> (width - 56.0f * s, rows.y, 56.0f * s, 18.0f * s);
    g.setColour (juce::Colour (0xff1e293b));
    g.fillRoundedRectangle (resetArea, 3.0f * s);
    g.setColour (juce::Colour (0xff475569));
    g.drawRoundedRectangle (resetArea.reduced (0.5f * s), 3.0f * s, 1.0f * s);
    g.setColour (juce::Colour (0xffcbd5e1));
    drawTextWithFallback (g, "Reset", makeUiFont (9.5f * s), resetArea, juce::Justification::centred);
    addHit (Control::gridReset, 0, resetArea);
    rows.y += 18.0f * s + 8.0f * s;

    if (open)
    {
        // Division d puts its strength (row 4 + d) on the left and its zoom (row 9 + d) on the
        // right. For d = 2 these are rows 6 and 11 under the 1/32 label.
        for (int d = 0; d < 5; ++d)
        {
            slider (4 + d, gridDivisionLabels[d], 0.0f);
            slider (9 + d, "appears at", right);
            rows.y += 28.0f * s;
        }
    }

    g.setColour (juce::Colour (0xff94a3b8));
    // The text wraps to the page's width, so its height isn't known beforehand. The measured
    // height is added to rows.y, and the 200 is just the room it may use.
    const float noteHeight = drawWrappedTextWithFallback (
        g,
        "Opacity sets the bar lines and is saved with the theme. Everything else is a share of a bar line and is "
        "yours across every theme. Detail scales every 'appears at' zoom - the same table Auto snapping uses, so "
        "lines and snapping arrive together.",
        makeUiFont (10.5f * s), { 0.0f, rows.y, width, 200.0f * s }, juce::Justification::topLeft);
    rows.y += noteHeight + 8.0f * s;

    contentHeight = rows.y;
}

void RollDesignModalLook::paintRoll (juce::Graphics& g, float width, float s)
{
    DesignModalRows rows (g, 0.0f, width, 0.0f, s, juce::Colour (getThemeManager().getAccentColour()));

    g.setColour (juce::Colours::white);
    drawTextWithFallback (g, "ROLL", makeUiFontSemiBold (13.0f * s), { 0.0f, 0.0f, width, 16.0f * s },
                          juce::Justification::centredLeft);
    rows.y += 18.0f * s;

    addHit (Control::cleanUi, 0, rows.drawToggleRow ("Clean UI", "Hide labels & baselines", roll.tools.cleanUi));
    addHit (Control::flatBackground, 0,
            rows.drawToggleRow ("Flat Background", "Uniform row colors", roll.gridCache.isFlatBackground()));
    addHit (Control::realisticKeys, 0,
            rows.drawToggleRow ("Realistic Keys", "White & black piano keyboard",
                                getAppSettings().getBool ("realisticPianoKeys")));
    rows.y += 6.0f * s;

    contentHeight = rows.y;
}

//==============================================================================
bool RollDesignModalLook::press (juce::Point<float> local, const juce::ModifierKeys& mods)
{
    juce::ignoreUnused (mods);

    for (const auto& hit : hits)
    {
        if (! hit.area.contains (local))
            continue;

        switch (hit.control)
        {
            case Control::preview:
                return true;

            case Control::curveThickness:
            case Control::pointSize:
            case Control::notesSlider:
            case Control::gridRow:
                dragging = true;
                // A copy, not a reference: a repaint during the drag clears and refills the hit
                // list, and the drag must keep its control and track.
                dragged = hit;

                // Puts the dragged row in the shared modal state. The release sets it back to -1,
                // which stands for no row.
                if (hit.control == Control::gridRow)
                    state.draggedGridRow = hit.arg;

                // The press itself already moves the slider to the pointer, so a plain click on
                // the track works without a drag.
                writeSlider (hit, DesignModalRows::positionInTrack (hit.area, local.x), true);
                return true;

            case Control::resetLook:
                resetThemeLookToDefaults();
                return true;

            case Control::advancedGrid:
                state.showAdvancedGrid = ! state.showAdvancedGrid;
                roll.rollComponent.repaint();
                return true;

            case Control::gridReset:
                getAppSettings().resetGridDefaults();
                roll.rollComponent.repaint();
                return true;

            case Control::cleanUi:
            case Control::flatBackground:
            case Control::realisticKeys:
                pressToggle (hit);
                return true;

            case Control::scaleWith:
            case Control::notesShading:
            case Control::notesOutline:
            case Control::curveShading:
            case Control::curveOutline:
            case Control::curveGradient:
                pressChoice (hit);
                return true;
        }
    }

    return false;
}

// Uses just the x position against the track from the press, so the slider keeps following after
// the pointer has left the row vertically.
void RollDesignModalLook::drag (juce::Point<float> local)
{
    if (dragging)
        writeSlider (dragged, DesignModalRows::positionInTrack (dragged.area, local.x), false);
}

// Ends a drag and makes its live values lasting. The flag is cleared first, so a second call, for
// example from endEditing, does nothing.
void RollDesignModalLook::release()
{
    if (! dragging)
        return;

    dragging = false;
    auto& settings = getAppSettings();

    if (dragged.control == Control::gridRow)
    {
        // The opacity's release writes the theme's value and the global one again; every row saves once
        if (dragged.arg == gridOpacityRow)
            settings.look().setThemeGridOpacity (getCurrentThemeName(), roll.themeLook.getGridOpacity());
        else
            settings.save();

        state.draggedGridRow = -1;
    }
    else
    {
        // The thickness, point size and theme look sliders were handed to this object during the
        // drag, so a single commit here covers whichever one was moved.
        sliders.commitDesignSliders();
        roll.rollComponent.repaint();
    }

    roll.rollComponent.repaint();
}

bool RollDesignModalLook::isOverControl (juce::Point<float> local) const
{
    return std::any_of (hits.begin(), hits.end(),
                        [local] (const Hit& hit)
                        { return hit.control != Control::preview && hit.area.contains (local); });
}

// Finishes a drag that would otherwise stay open, so its value is committed and the dragged row is
// cleared as on a normal release.
void RollDesignModalLook::endEditing()
{
    if (dragging)
        release();
}

//==============================================================================
void RollDesignModalLook::writeSlider (const Hit& hit, float position, bool pressed)
{
    auto& settings = getAppSettings();
    const auto theme = getCurrentThemeName();

    if (hit.control == Control::gridRow)
    {
        if (hit.arg == gridOpacityRow)
        {
            roll.themeLook.setGridOpacity (juce::jlimit (0.0f, 1.0f, position));

            if (pressed)
                settings.look().setThemeGridOpacity (theme, position);
        }
        else
        {
            RollSettingsSliders::setGridAppearanceSlider (hit.arg, position);
        }

        roll.rollComponent.repaint();
        return;
    }

    if (hit.control == Control::curveThickness)
    {
        // The painter gets the value right away so the roll shows it during the drag. The sliders
        // object gets it too, since its commit runs at the release.
        const float thickness = curveThicknessAt (position);
        roll.notePainter.defaultNoteLineWidth = juce::jlimit (0.02f, 2.0f, thickness);
        sliders.set (RollDesignSliders::noteThickness, { thickness, true });
        roll.rollComponent.repaint();
        return;
    }

    if (hit.control == Control::pointSize)
    {
        const float size = 24.0f * position;
        roll.noteLayerView.setPointSize (size);
        sliders.set (RollDesignSliders::pointSize, { size, true });
        roll.rollComponent.repaint();
        return;
    }

    // The theme's look: written without saving while dragged, saved once by the release
    const auto slider = (RollDesignSliders::Slider) hit.arg;
    float value = 0.0f;

    switch (slider)
    {
        case RollDesignSliders::notesDepth:
            // Position 0.49 gives 0.98, which is within 0.04 of 1 and lands on exactly 100%; 0.47
            // gives 0.94 and stays.
            value = snapTo (2.0f * position, 1.0f, 0.04f);
            settings.look().setThemeShadingDepth (theme, value, false);
            break;
        case RollDesignSliders::curveNotesDepth:
            value = snapTo (2.0f * position, 1.0f, 0.04f);
            settings.look().setThemeMpeShadingDepth (theme, value, false);
            break;
        case RollDesignSliders::notesStrength:
            value = snapTo (2.0f * position, 1.0f, 0.04f);
            settings.look().setThemeShadeStrength (theme, value, false);
            break;
        case RollDesignSliders::curveNotesStrength:
            value = snapTo (2.0f * position, 1.0f, 0.04f);
            settings.look().setThemeMpeShadeStrength (theme, value, false);
            break;
        case RollDesignSliders::curveRoundEnds:
            // Round Ends has no snap point, so values close to 1 stay as dragged.
            value = 2.0f * position;
            settings.look().setThemeBendRound (theme, value, false);
            break;
        case RollDesignSliders::shadowOpacity:
            // Snaps to the theme's own default and not to 1. With a default of 0.6818182, position
            // 0.35 gives 0.70 and snaps back to it.
            value = snapTo (2.0f * position, themeDefaultShadowOpacity(), 0.04f);
            settings.look().setThemeNoteShadow (theme, value, false);
            break;
        case RollDesignSliders::shadowDistance:
            // The reach is wider because the range is: 0.06 of 3 is the same 2% of the track as
            // 0.04 of 2. Position 0.35 gives 1.05 and snaps to 1.
            value = snapTo (3.0f * position, 1.0f, 0.06f);
            settings.look().setThemeShadowDist (theme, value, false);
            break;
        // These have no theme look value to write here. They are listed one by one instead of
        // under a default, so a compiler can warn when a new slider isn't handled.
        case RollDesignSliders::gridTone:
        case RollDesignSliders::noteThickness:
        case RollDesignSliders::pointSize:
        case RollDesignSliders::sliderCount:
            return;
    }

    sliders.set (slider, { value, true });
    roll.rollComponent.repaint();
}

// Maps the pressed segment to the stored number, the reverse of the mapping used for drawing.
// Notes Shading stores segment 2 as 3; Curve Shading swaps the first two, so segment 0 is stored
// as 1 and segment 1 as 0. A change to either mapping must be made on both sides.
void RollDesignModalLook::pressChoice (const Hit& hit)
{
    auto& settings = getAppSettings();
    const auto theme = getCurrentThemeName();
    const int i = hit.arg;

    if (hit.control == Control::scaleWith)
        settings.setInt ("handleSizeMode", std::clamp (i, 0, 2));
    else if (hit.control == Control::notesShading)
        // A stored Bevel with outline keeps its outline (the setter turns it on first)
        settings.look().setThemeNoteShading (theme, i == 2 ? 3 : std::clamp (i, 0, 1));
    else if (hit.control == Control::notesOutline)
        settings.look().setThemeNoteOutline (theme, i == 1);
    else if (hit.control == Control::curveShading)
        settings.look().setThemeBentShading (theme, std::clamp (i == 0 ? 1 : (i == 1 ? 0 : 2), 0, 2));
    else if (hit.control == Control::curveOutline)
        setThemeLookValue (theme, "mpeOutline", i == 1 ? 1 : 0);
    else if (hit.control == Control::curveGradient)
        setThemeLookValue (theme, "bentGradient", std::clamp (i, 0, 3));
    else
        return;

    roll.rollComponent.repaint();
}

// The three switches live in different places: Clean UI in the tool state, Flat Background in the
// grid cache and Realistic Keys in the app settings. Each is flipped from its current value, which
// is also what the page draws.
void RollDesignModalLook::pressToggle (const Hit& hit)
{
    if (hit.control == Control::cleanUi)
        roll.tools.cleanUi = ! roll.tools.cleanUi;
    else if (hit.control == Control::flatBackground)
        roll.gridCache.setFlatBackground (! roll.gridCache.isFlatBackground());
    else if (hit.control == Control::realisticKeys)
        getAppSettings().setBool ("realisticPianoKeys", ! getAppSettings().getBool ("realisticPianoKeys"));

    roll.rollComponent.repaint();
}

// Picks between two kinds of default: the look of a saved theme with the same name, or the
// settings' own reset for the theme.
void RollDesignModalLook::resetThemeLookToDefaults()
{
    auto& settings = getAppSettings();
    const auto theme = getCurrentThemeName();

    // A Custom theme that wears a saved theme's name goes back to that saved theme's look
    if (getThemeManager().isCustomThemeCurrent())
    {
        auto& library = ThemeLibrary::getInstance();

        // The theme may not be in the library, and a saved one may have no look or an empty one.
        // In each of those cases the code falls through to the plain reset instead of writing an
        // empty look.
        if (const auto* saved = library.getTheme (library.indexOf (theme));
            saved != nullptr && saved->look.isObject() && saved->look.getDynamicObject()->getProperties().size() > 0)
        {
            settings.look().setThemeLook (theme, saved->look);
            roll.rollComponent.repaint();
            return;
        }
    }

    settings.look().resetThemeLook (theme);
    roll.rollComponent.repaint();
}

} // namespace velmora::ui
