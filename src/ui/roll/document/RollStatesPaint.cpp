/*
 * Draws the roll's STATES corner button, the shared corner button base and the STATES panel. A
 * panel paint clears the recorded rectangles, reads the state book, sizes the panel from its row
 * count and help box, then draws it top to bottom while recording the rectangles of what it draws.
 * The cached route renders that body into a picture and reuses both picture and rectangles while a
 * key of the displayed inputs stays equal; the direct route runs the same body straight into the
 * given context. The drawing order doubles as the layout, because each section cuts its strip off
 * the remaining area, so the heights used there must agree with the panel height computed
 * beforehand.
 */
#include "ui/roll/document/RollStates.h"

#include "engine/settings/ThemeManager.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/NotesThumbnail.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Amber marks the state waiting to be switched to: its row's outline and name, and the subtitle
// while a switch is pending.
constexpr juce::uint32 statesAmber = 0xfff59e0b;
constexpr juce::uint32 statesRowFill = 0xff0d1320;
constexpr juce::uint32 statesRowOutline = 0xff243044;
constexpr juce::uint32 statesMuted = 0xff64748b;

float statesBrightness (juce::Colour c) noexcept { return c.getBrightness(); }

/** The clock both the STATES button and the panel's title draw: a circle of radius r and two hands. */
void drawStatesClock (juce::Graphics& g, juce::Point<float> centre, float r, float stroke, juce::Colour colour)
{
    g.setColour (colour);
    g.drawEllipse (centre.x - r, centre.y - r, r * 2.0f, r * 2.0f, stroke);

    // Both hands are one path that bends at the centre, so the joint is rounded like any other
    // corner. With r = 6.5 the first hand rises 3.9 px above the centre and the second ends about
    // 2.9 px right of it and 1.95 px below.
    juce::Path hands;
    hands.startNewSubPath (centre.x, centre.y - 0.6f * r);
    hands.lineTo (centre);
    hands.lineTo (centre.x + 0.45f * r, centre.y + 0.3f * r);
    g.strokePath (hands, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Colour statesScaledRgb (juce::Colour c, float factor) noexcept
{
    return juce::Colour::fromRGBA ((juce::uint8) juce::jlimit (0, 255, (int) ((float) c.getRed() * factor)),
                                   (juce::uint8) juce::jlimit (0, 255, (int) ((float) c.getGreen() * factor)),
                                   (juce::uint8) juce::jlimit (0, 255, (int) ((float) c.getBlue() * factor)),
                                   c.getAlpha());
}
} // namespace

//==============================================================================
void drawHeaderButtonBase (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const auto& themes = getThemeManager();
    fillGlowPill (g, bounds, 2.5f, 1.0f);

    // The theme entries serve other roles here than their names suggest: the button text colour is
    // the gradient's lower end, the label colour the highlight and the hover colour the outline.
    // Changing one of them in a theme changes this base too.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (themes.getButtonColour (0xff0a0e18)),
                                                       juce::Colour (themes.getButtonTextColour (0xff050810)), bounds));
    g.fillRoundedRectangle (bounds, 2.5f);

    // The highlight is inset by the 2.5 px corner radius on both sides, so it covers just the
    // straight part of the top edge and does not stick out past the rounded corners.
    g.setColour (juce::Colour (themes.getButtonLabelColour (0x15ffffff)));
    g.fillRect (juce::Rectangle<float> (bounds.getX() + 2.5f, bounds.getY(), bounds.getWidth() - 5.0f, 1.0f));

    g.setColour (juce::Colour (themes.getButtonHoverColour (0xff475569)));
    g.drawRoundedRectangle (bounds, 2.5f, 0.8f);
}

juce::Colour getHeaderIconColour()
{
    const auto& themes = getThemeManager();
    // The colour handed to the theme differs for light and dark themes, so the icon contrasts in
    // both. Brightness is the largest RGB channel: if the theme returns 0xffe2e8f0 unchanged, 240
    // / 255 = 0.94 picks the dark icon, and 0xff0a0e18 with 24 / 255 = 0.09 picks the light one.
    const auto button = juce::Colour (themes.getButtonColour (themes.isLightTheme() ? 0xffe2e8f0 : 0xff0a0e18));
    return juce::Colour (button.getBrightness() > 0.5f ? 0xff1e293b : 0xffb0bec5);
}

void RollStates::drawStatesButton (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    // Stored before the early return below, so the press area follows the layout even in a paint
    // whose clip misses the button.
    header.areas.states = bounds;

    // A playhead or note repaint elsewhere leaves the button's pixels as they are
    if (bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f
        || ! g.clipRegionIntersects (bounds.expanded (2.0f).getSmallestIntegerContainer()))
        return;

    drawHeaderButtonBase (g, bounds);
    const auto colour = isPanelOpen() ? juce::Colour (getThemeManager().getPlayColour()) : getHeaderIconColour();
    drawStatesClock (g, bounds.getCentre(), 6.5f, 1.6f, colour);
}

//==============================================================================
juce::Rectangle<float> RollStates::panelBoundsFor (const notestore::NamedStateBook& book) const
{
    // A book without a list counts as having no states. One row's height is still reserved then,
    // for the placeholder text.
    const int n = book.list != nullptr ? (int) book.list->size() : 0;
    // The constants mirror the strips cut in paintPanelBody: 22 is the title row and its gap, 52
    // the top margin plus subtitle, DAW row and their gaps, then 6 above the footer, 12 for the
    // footer and 10 for the bottom margin. Three rows give 84 + 102 = 186 px, or 264 px with the
    // help box. A strip changed there needs the same change here, or the footer is squeezed or
    // left with a gap.
    const float height =
        ((float) std::max (n, 1) * rowHeight + (helpShown ? helpHeight : 0.0f) + 22.0f + 52.0f + 6.0f + 12.0f + 10.0f);
    const auto panelArea = layout.getPanelArea().toFloat();
    const auto noteArea = ctx.viewport.getNoteArea();
    const float x = panelArea.getRight() - panelWidth - 8.0f;
    // The panel normally sits 10 px above the bottom of the note area. When it is too tall for
    // that, its top stops 8 px below the area's top and the lower end runs over instead, which
    // keeps the title row with close and log in view.
    const float y = std::max (noteArea.getBottom() - height - 10.0f, noteArea.getY() + 8.0f);
    return { x, y, panelWidth, height };
}

// Leaves the kept picture and its key untouched, so the next cached paint can still reuse them.
void RollStates::paintStatesPanelDirect (juce::Graphics& g)
{
    hits = {};

    if (! isPanelOpen())
        return;

    const auto book = readBook();
    hits.panel = panelBoundsFor (book);
    paintPanelBody (g, hits.panel, book);
}

void RollStates::drawStatesPanel (juce::Graphics& g, bool shown)
{
    // Cleared before the visibility check so that a hidden panel leaves no rectangles behind, and
    // because paintRows appends to hits.rows: without the reset, rows of an earlier paint would
    // stay in the list.
    hits = {};

    if (! shown || ! isPanelOpen())
        return;

    const auto book = readBook();
    const auto panel = panelBoundsFor (book);

    // The panel is drawn once into a picture at the screen's pixel scale and blitted while nothing it shows changed
    const float scale = juce::jmax (0.25f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto key = makePanelKey (panel, scale, book);
    // Wider than the panel because the shadow reaches 1.5 px past the sides and 3.5 px past the
    // bottom; a picture of the bare panel would cut it off. Rounding outwards to whole pixels
    // gives the blit an integer origin.
    const auto area = panel.expanded (2.0f, 1.0f).withBottom (panel.getBottom() + 4.0f).getSmallestIntegerContainer();

    if (! (panelPicture.isValid() && key == panelPictureKey))
    {
        // A 300 x 186 panel at whole coordinates has an area of 304 x 191, so scale 2 makes a 608
        // x 382 picture. It starts out transparent, which lets the roll show through around the
        // rounded corners.
        panelPicture =
            juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) area.getWidth() * scale)),
                         juce::jmax (1, juce::roundToInt ((float) area.getHeight() * scale)), true);
        juce::Graphics pictureGraphics (panelPicture);
        // Moves the area's corner to the origin first and scales afterwards, so paintPanelBody can
        // draw in roll coordinates and the rectangles it records need no conversion. The blit at
        // the end undoes this in the opposite order: scale down, then move back.
        pictureGraphics.addTransform (
            juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale));
        hits.panel = panel;
        paintPanelBody (pictureGraphics, panel, book);
        panelPictureKey = key;
        // The rectangles are kept together with the picture, since a later paint that reuses the
        // picture skips paintPanelBody and would have nothing else to fill hits from.
        panelPictureHits = hits;
        ++panelPictureRenders;
    }

    hits = panelPictureHits;
    // Needed on the reuse path, where paintPanelBody does not run. Without a host it also puts the
    // value back to -1, which paintPanelBody leaves alone.
    lastDrawnValue = key.value;
    g.drawImageTransformed (
        panelPicture,
        juce::AffineTransform::scale (1.0f / scale).translated ((float) area.getX(), (float) area.getY()));
}

// Each field of the key has to be compared here. A field added to PanelKey but missing from this
// chain would let an outdated picture be drawn. Floats are compared exactly, so the smallest move
// of the "State" value renders the picture again.
bool RollStates::PanelKey::operator== (const PanelKey& o) const noexcept
{
    return panel == o.panel && scale == o.scale && value == o.value && list == o.list && current == o.current
           && pending == o.pending && timing == o.timing && liveNotes == o.liveNotes && accent == o.accent
           && play == o.play && host == o.host && playing == o.playing && help == o.help && helpHover == o.helpHover;
}

// Collects the inputs that decide whether the kept picture still fits. Anything new that the
// panel's painting depends on has to be added here and to the comparison, otherwise its change
// stays invisible until another field differs.
RollStates::PanelKey RollStates::makePanelKey (juce::Rectangle<float> panel, float scale,
                                               const notestore::NamedStateBook& book) const
{
    const auto& themes = getThemeManager();
    auto* h = host();
    PanelKey key;
    key.panel = panel;
    key.scale = scale;
    // -1 stands for having no host; the separate host flag records the same fact explicitly.
    key.value = h != nullptr ? h->stateSwitches().getStateParameterValue() : -1.0f;
    // Just the list's address is kept, for comparison; the key neither owns the list nor reads
    // through it.
    key.list = book.list.get();
    key.current = book.current;
    key.pending = book.pendingId;
    key.timing = h != nullptr ? h->stateSwitches().getStateSwitchTiming() : 0;
    key.liveNotes = (int) ctx.document.notes.size();
    key.accent = themes.getAccentColour();
    key.play = themes.getPlayColour();
    key.host = h != nullptr;
    key.playing = ctx.playback.isRunning();
    key.help = helpShown;
    key.helpHover = helpHovered;
    return key;
}

// Expects hits to be cleared and hits.panel to be set by the caller, and fills in the other
// rectangles as it draws. It runs with either a screen or a picture context, so it must draw in
// roll coordinates and make no assumption about the target.
void RollStates::paintPanelBody (juce::Graphics& g, juce::Rectangle<float> panel, const notestore::NamedStateBook& book)
{
    const auto& themes = getThemeManager();
    const auto accent = juce::Colour (themes.getAccentColour());
    const auto play = juce::Colour (themes.getPlayColour());
    const int n = book.list != nullptr ? (int) book.list->size() : 0;
    auto* h = host();

    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillRoundedRectangle (panel.getX() - 1.5f, panel.getY() + 0.5f, panel.getWidth() + 3.0f, panel.getHeight() + 3.0f,
                            7.0f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xf80e1220), juce::Colour (0xf8060a12), panel));
    g.fillRoundedRectangle (panel, 6.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (panel.reduced (0.5f), 6.0f, 1.0f);

    // The working area inside the margins, 276 px wide. Every removeFrom call below shrinks it, so
    // reordering or skipping one shifts everything after it.
    auto inner = juce::Rectangle<float> (panel.getX() + 12.0f, panel.getY() + 10.0f, panel.getWidth() - 24.0f,
                                         panel.getHeight() - 20.0f);

    // Header row: close, "+ LOG", the clock and the title
    auto headerRow = inner.removeFromTop (18.0f);
    hits.close = headerRow.removeFromRight (18.0f);
    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (makeUiFontSemiBold (13.0f));
    g.drawText ("x", hits.close, juce::Justification::centred, false);

    headerRow.removeFromRight (6.0f);
    hits.log = headerRow.removeFromRight (64.0f);
    // At the limit the button turns grey, but its rectangle is still recorded, so a press there
    // still lands on the log button and is left to the press handling.
    const bool full = n >= NoteSequence::maxNamedStates;
    const auto logPath = makeNotchedRectPath (hits.log.reduced (0.5f), 4.0f, 6.0f);

    if (full)
        g.setGradientFill (
            juce::ColourGradient::vertical (juce::Colour (0xe0101820), juce::Colour (0xf0040810), hits.log));
    else
        g.setGradientFill (juce::ColourGradient::vertical (play, statesScaledRgb (play, 0.78125f), hits.log));

    g.fillPath (logPath);
    g.setColour (full ? juce::Colour (0xff2a3444) : statesScaledRgb (play, 0.6896551f));
    g.strokePath (logPath, juce::PathStrokeType (0.8f));
    // The label goes dark on a bright play colour and white on a darker one, so it stays readable
    // with any theme.
    g.setColour (full ? juce::Colour (0xff475569)
                      : (statesBrightness (play) > 0.55f ? juce::Colour (0xff0a0e1a) : juce::Colours::white));
    g.setFont (makeLabelFontSemiBold (9.5f));
    g.drawText ("+ LOG", hits.log, juce::Justification::centred, false);

    const auto clockSlot = headerRow.removeFromLeft (16.0f);
    drawStatesClock (g, clockSlot.getCentre(), 6.0f, 1.5f, accent);
    headerRow.removeFromLeft (5.0f);
    g.setColour (juce::Colours::white);
    g.setFont (makeLabelFontSemiBold (12.0f));
    g.drawText ("STATES", headerRow, juce::Justification::centredLeft, true);

    // Subtitle
    inner.removeFromTop (4.0f);
    const auto subtitle = inner.removeFromTop (14.0f);
    g.setColour (juce::Colour (book.pendingId != 0 ? statesAmber : 0xff94a3b8));
    g.setFont (makeUiFont (10.5f));
    g.drawText (subtitleText(), subtitle, juce::Justification::centredLeft, true);

    // DAW switch row
    inner.removeFromTop (6.0f);
    auto dawRow = inner.removeFromTop (16.0f);
    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (makeUiFont (10.0f));
    g.drawText ("DAW switch", dawRow.removeFromLeft (70.0f), juce::Justification::centredLeft, false);

    const auto helpSlot = dawRow.removeFromRight (16.0f);
    // The 14 px circle is centred in its 16 px slot, and the press area is this square rather than
    // the whole slot.
    hits.help = juce::Rectangle<float> (14.0f, 14.0f).withCentre (helpSlot.getCentre());
    const auto helpColour = helpShown || helpHovered ? accent : juce::Colour (0xff475569);
    g.setColour (helpColour);
    g.drawEllipse (hits.help.reduced (0.5f), 1.2f);
    g.setFont (makeUiFontSemiBold (9.5f));
    g.drawText ("?", hits.help, juce::Justification::centred, false);

    dawRow.removeFromRight (4.0f);
    // The row is 276 px wide; less 70 for the label, 16 for the help slot and 4 for the gap, 186
    // px remain. Each segment thus gets 62 px, drawn 60 px wide with 1 px free on either side.
    const float segmentWidth = dawRow.getWidth() / 3.0f;
    // Without a host the timing reads as 0, so "Instant" is shown as chosen although the segments
    // cannot be pressed. The value is compared with the segment index, so the label order has to
    // match the timing numbers.
    const int timing = h != nullptr ? h->stateSwitches().getStateSwitchTiming() : 0;
    static const char* const timingLabels[] = { "Instant", "Next bar", "Next loop" };

    for (int i = 0; i < 3; ++i)
    {
        const juce::Rectangle<float> segment (dawRow.getX() + (float) i * segmentWidth + 1.0f, dawRow.getY(),
                                              segmentWidth - 2.0f, dawRow.getHeight());
        hits.timing[(size_t) i] = segment;
        const bool chosen = i == timing;
        g.setColour (chosen ? accent.withAlpha (0.22f) : juce::Colour (statesRowFill));
        g.fillRoundedRectangle (segment, 3.0f);
        g.setColour (chosen ? accent.withAlpha (0.9f) : juce::Colour (statesRowOutline));
        g.drawRoundedRectangle (segment, 3.0f, 1.0f);
        g.setColour (chosen ? juce::Colours::white : juce::Colour (0xff94a3b8));
        g.setFont (chosen ? makeUiFontSemiBold (9.5f) : makeUiFont (9.5f));
        g.drawText (timingLabels[i], segment, juce::Justification::centred, false);
    }

    // Without a processor the segments take no press
    if (h == nullptr)
        hits.timing = {};

    inner.removeFromTop (6.0f);

    if (helpShown)
    {
        // The 72 px box and the 6 px gap after it add up to helpHeight, the amount by which the
        // panel grows while help is shown.
        const auto box = inner.removeFromTop (72.0f);
        g.setColour (juce::Colour (statesRowFill));
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (juce::Colour (statesRowOutline));
        g.drawRoundedRectangle (box.reduced (0.5f), 4.0f, 1.0f);
        g.setColour (juce::Colour (0xffcbd5e1));
        g.setFont (makeUiFont (10.0f));
        // Up to seven lines at a minimum horizontal scale of 1, so the text is never squeezed
        // sideways to fit. A longer text needs a taller box and a larger helpHeight.
        g.drawFittedText (
            "Switch states from your DAW: automate Velmora's \"State\" parameter. Its value picks a row - Off, then "
            "1, 2, 3... (the numbers on the left). The dot on the rail shows where the automation is; the ticks are "
            "where it switches. DAW switch sets when a change lands. Clicking a state yourself waits for the loop.",
            box.reduced (8.0f, 6.0f).toNearestInt(), juce::Justification::topLeft, 7, 1.0f);
        inner.removeFromTop (6.0f);
    }

    // Uses the same minimum of one row as the panel height, so the footer keeps its place when
    // there are no states.
    const auto rows = inner.removeFromTop ((float) std::max (n, 1) * rowHeight);

    // The value this paint shows: the timer repaints the panel only when the parameter moves away from it
    if (h != nullptr)
        lastDrawnValue = h->stateSwitches().getStateParameterValue();

    // A value of 0.25 gives 0.25 x 8 = 2 and selects the second row. Without a host it is 0, which
    // matches no row because rows are numbered from 1.
    const int selectedRow = h != nullptr ? stateRowOfValue (lastDrawnValue) : 0;

    // The placeholder adds nothing to hits.rows, so there is no row to press. This branch also
    // covers a missing list, which paintRows would dereference.
    if (n == 0)
    {
        const auto box = rows.withTrimmedTop (2.0f).withHeight (rowHeight - 4.0f);
        g.setColour (juce::Colour (statesRowFill));
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (juce::Colour (statesMuted));
        g.setFont (makeUiFont (10.5f));
        g.drawText ("No states yet  -  + LOG saves this scrivet as A", box.reduced (8.0f, 0.0f),
                    juce::Justification::centredLeft, true);
    }
    else
    {
        paintRows (g, rows, book, selectedRow);
    }

    inner.removeFromTop (6.0f);
    g.setColour (juce::Colour (statesMuted));
    g.setFont (makeUiFont (9.5f));
    g.drawText ("Double-click renames  " + juce::String::charToString ((juce::juce_wchar) 0x00b7)
                    + "  right-click: keep / delete",
                inner, juce::Justification::centredLeft, true);
}

// Needs a book whose list exists, and reads lastDrawnValue for the dot, so the caller has to store
// the value first. Appends one hit per state, in list order.
void RollStates::paintRows (juce::Graphics& g, juce::Rectangle<float> rows, const notestore::NamedStateBook& book,
                            int selectedRow)
{
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    const int n = (int) book.list->size();
    auto* h = host();

    // The rail and its ticks at every row boundary
    const float railX = rows.getX() + 5.0f;
    g.setColour (juce::Colour (statesRowOutline));
    g.fillRect (juce::Rectangle<float> (railX - 0.75f, rows.getY(), 1.5f, (float) n * rowHeight));
    g.setColour (juce::Colour (0xff475569));

    // One tick more than there are rows, because the last row's lower boundary gets one too: three
    // rows have four ticks.
    for (int i = 0; i <= n; ++i)
        g.fillRect (juce::Rectangle<float> (railX - 3.5f, rows.getY() + (float) i * rowHeight, 7.0f, 1.0f));

    if (h != nullptr)
    {
        const float dotY = automationDotY (lastDrawnValue, rows.getY(), n);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre ({ railX, dotY }));
        // The dot is muted when the value selects Off or a row that does not exist. With three
        // states a value of 1.0 selects row 8, so the dot is grey and no row number is
        // highlighted.
        g.setColour (selectedRow >= 1 && selectedRow <= n ? accent : juce::Colour (statesMuted));
        g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre ({ railX, dotY }));
    }

    const float rowX = rows.getX() + 12.0f;
    const float rowWidth = rows.getRight() - rowX;

    for (int i = 0; i < n; ++i)
    {
        const auto& state = (*book.list)[(size_t) i];
        const float rowTop = rows.getY() + (float) i * rowHeight;
        // The 24 px box starts 2 px into its 28 px row, leaving 4 px between neighbouring boxes.
        const juce::Rectangle<float> box (rowX, rowTop + 2.0f, rowWidth, 24.0f);
        const bool current = state.id == book.current;
        const bool pending = state.id == book.pendingId;

        g.setColour (current ? accent.withAlpha (0.18f) : juce::Colour (statesRowFill));
        g.fillRoundedRectangle (box, 4.0f);

        // Pending is tested first, so its amber outline wins over the accent outline if a state is
        // both current and pending.
        if (pending)
            g.setColour (juce::Colour (statesAmber));
        else
            g.setColour (current ? accent.withAlpha (0.85f) : juce::Colour (statesRowOutline));

        g.drawRoundedRectangle (box, 4.0f, pending ? 1.5f : 1.0f);

        auto content = juce::Rectangle<float> (box.getX() + 6.0f, box.getY() + 3.0f, box.getWidth() - 12.0f, 18.0f);
        g.setColour (i + 1 == selectedRow ? accent : juce::Colour (statesMuted));
        g.setFont (makeLabelFontSemiBold (9.5f));
        g.drawText (juce::String (i + 1), content.removeFromLeft (12.0f), juce::Justification::centred, false);
        content.removeFromLeft (2.0f);

        // The miniature of the state's notes
        const auto miniature = content.removeFromLeft (56.0f);
        g.setColour (juce::Colour (0xff0d1117));
        g.fillRoundedRectangle (miniature, 2.0f);
        content.removeFromLeft (8.0f);

        // The note colour, pixel count and digest stay 0 unless the block below draws a miniature.
        StateRowHit row { state.id, box, miniature };

        // The current state shows the live document notes instead of its stored list, so the
        // miniature follows the edits made since it was logged. The other states draw their stored
        // notes; a missing or empty list leaves the plain background.
        if (const auto* list = current ? &ctx.document.notes : state.notes.get(); list != nullptr && ! list->empty())
        {
            // Starts fully transparent and holds the notes without the row's background, which is
            // what lets the alpha test below tell covered pixels from empty ones.
            juce::Image thumbnail (juce::Image::ARGB, (int) miniature.getWidth(), (int) miniature.getHeight(), true);
            row.noteColour = current ? accent.getARGB() : 0xffcbd5e1u;
            renderNotesThumbnail (thumbnail, *list, maxNoteEnd (*list), row.noteColour);
            g.drawImageAt (thumbnail, (int) miniature.getX(), (int) miniature.getY());

            // What the miniature shows, for the window report
            const juce::Image::BitmapData pixels (thumbnail, juce::Image::BitmapData::readOnly);
            row.digest = 1469598103934665603ull;

            for (int y = 0; y < pixels.height; ++y)
                for (int x = 0; x < pixels.width; ++x)
                {
                    const auto argb = pixels.getPixelColour (x, y).getARGB();
                    // Any pixel that is not fully transparent counts, however faint.
                    row.notePixels += (argb >> 24) != 0 ? 1 : 0;
                    // Each step mixes in one pixel and multiplies, with unsigned 64-bit
                    // wraparound, so the digest depends on where the pixels are as well as on
                    // their colours. The same notes in the accent colour and in grey therefore
                    // normally give different digests.
                    row.digest = (row.digest ^ argb) * 1099511628211ull;
                }
        }

        // Takes the count from the same source as the miniature, live notes for the current state
        // and the stored list otherwise, so number and picture agree. A state without a list shows
        // 0.
        const int count =
            current ? (int) ctx.document.notes.size() : (state.notes != nullptr ? (int) state.notes->size() : 0);
        g.setColour (juce::Colour (statesMuted));
        g.setFont (makeUiFont (9.5f));
        // The count is cut off the right before the name is drawn, so a long name is shortened in
        // the space that is left instead of running into the number.
        g.drawText (juce::String (count) + " n", content.removeFromRight (44.0f), juce::Justification::centredRight,
                    false);

        if (current)
        {
            g.setColour (juce::Colours::white);
            g.setFont (makeUiFontSemiBold (11.0f));
            g.drawText (state.name + "  (editing)", content, juce::Justification::centredLeft, true);
        }
        else
        {
            g.setColour (juce::Colour (pending ? statesAmber : 0xffcbd5e1));
            g.setFont (makeUiFont (11.0f));
            g.drawText (state.name, content, juce::Justification::centredLeft, true);
        }

        // Added last, once the miniature's figures are filled in, because the row is copied into
        // the list.
        hits.rows.push_back (row);
    }
}

} // namespace velmora::ui
