/*
 * Runs the roll's export panel: places a centred card over the canvas, paints its header, tabs and
 * current page, and answers the pointer events the canvas passes in. Each paint records where
 * controls landed in the shared areas, which hover and drag tests read later, while presses on the
 * close cross, the tabs and the SCRIVET buttons work out their rectangles afresh from the panel
 * bounds. Those bounds depend on the page and, for MIDI and AUDIO, on a measuring run of the same
 * functions that paint the content. A drag-out is held to one per press by a flag that lasts until
 * the release.
 */
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/panels/RollExportPanelStyle.h"
#include "ui/roll/panels/RollMidiExport.h"
#include "ui/roll/playback/RollLoop.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/platform/ExternalFileDrag.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void ExportPanelAreas::clearMidi() noexcept
{
    // Assigning an empty rectangle is enough to switch a control off, because a rectangle without
    // size contains no point.
    formatCards = {};
    rangeSegments = {};
    bendMinus = bendPlus = {};
    expressionChips = {};
    oneTrackRow = dragChip = exportButton = {};
}

//==============================================================================
RollExportPanel::RollExportPanel (const RollContext& context, juce::Component& roll,
                                  const RollMidiExport& midiExportToUse, const RollLoop& loopToRead,
                                  RollHover& hoverToUse)
    : ctx (context)
    , surface (roll)
    , midiExport (midiExportToUse)
    , loop (loopToRead)
    , hover (hoverToUse)
{
    // Mouse events pass through to the canvas beneath, which hands them on through press, move,
    // drag and release.
    setInterceptsMouseClicks (false, false);
}

void RollExportPanel::open (std::optional<ExportPage> shown)
{
    // Without a given page the member keeps its value, so the panel returns to the page last
    // shown.
    if (shown.has_value())
        page = *shown;

    // addChildComponent adds the child without making it visible, so JUCE does not paint it and
    // only drawExportModal does. The parent test lets open run again on an open panel, just to
    // switch page.
    if (getParentComponent() != &surface)
        surface.addChildComponent (this);

    setBounds (surface.getLocalBounds());
    panelOpen = true;
    ctx.services.repaintCanvas();
}

void RollExportPanel::close()
{
    panelOpen = false;
    // No move may arrive once the panel is closed, so the chip's highlight is dropped here rather
    // than carried into the next opening.
    dragChipHovered = false;

    if (getParentComponent() == &surface)
        surface.removeChildComponent (this);

    ctx.services.repaintCanvas();
}

bool RollExportPanel::canRenderAudio() const
{
    // The null test has to come before the call, since calling an empty std::function throws.
    return midiExport.hasProcessorValues() && instrumentReady != nullptr && instrumentReady();
}

bool RollExportPanel::isRenderRangeAvailable (int range) const
{
    // The loop range is refused once the effective song length exceeds the limit; a length exactly
    // at the limit still passes.
    if (range == 1)
        return loop.getEffectiveSongLengthBeats() <= exportpanel::unboundedSongBeats;

    if (range == 2)
    {
        // Only the returned flag matters here; the two beats are required by the call and then
        // dropped.
        double start = 0.0, end = 0.0;
        return ctx.getSelectionBeatRange (start, end);
    }

    // Range 0 ends up here, as does any value other than 1 and 2.
    return true;
}

//==============================================================================
juce::Rectangle<float> RollExportPanel::getExportPanelBounds() const
{
    const float width = (float) surface.getWidth(), height = (float) surface.getHeight();

    // This page has a fixed size. Flooring keeps the origin on whole pixels: a canvas 1001 wide
    // gives 240.5, so x is 240.
    if (page == ExportPage::scrivet)
        return juce::Rectangle<float> (std::floor ((width - 520.0f) * 0.5f), std::floor ((height - 430.0f) * 0.5f),
                                       520.0f, 430.0f);

    // Leaves 12 pixels each side, within 320 to 560: a canvas 500 wide gives 476, one 1000 wide
    // gives 560. Below 344 the minimum wins and the margins shrink, so x can turn negative.
    const float w = std::round (std::min (std::max (width - 24.0f, 320.0f), 560.0f));
    const juce::Rectangle<float> content (0.0f, 0.0f, w - 40.0f, 0.0f);
    // Adds the 84 pixels above the content, a 14 pixel gap and the 60 pixel footer: content 200
    // high needs 358. The canvas height less 16 caps this, so a canvas 300 high allows 284 and the
    // paint clips the rest.
    auto heightFor = [&] (float contentHeight)
    { return std::min (std::max (height - 16.0f, 200.0f), std::ceil (contentHeight + 84.0f + 14.0f + 60.0f)); };

    // A null graphics context makes these calls measure only, so the height follows from the same
    // layout code that paints.
    const float h = heightFor (page == ExportPage::audio ? drawAudioExportOptions (nullptr, content, nullptr)
                                                         : drawMidiExportOptions (nullptr, content, nullptr, -1));
    const float x = std::floor ((width - w) * 0.5f);
    float y = std::floor ((height - h) * 0.5f);

    // The top edge is placed as if format 4 were showing, so it stays put when a shorter format is
    // chosen. On a canvas 800 high with a tallest height of 500, y is 150 whether the panel is 400
    // or 500 high. It stays at least 8 pixels from the top.
    if (page == ExportPage::midi)
    {
        const float tallest = std::max (h, heightFor (drawMidiExportOptions (nullptr, content, nullptr, 4)));
        y = std::floor (std::max (8.0f, height * 0.5f - tallest * 0.5f));
    }

    return { x, y, w, h };
}

//==============================================================================
void RollExportPanel::drawExportModal (juce::Graphics& g)
{
    const auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();

    g.setColour (juce::Colour (0xbb0a0a14));
    g.fillRect (surface.getLocalBounds());

    const auto panel = getExportPanelBounds();
    const float x = panel.getX(), y = panel.getY(), w = panel.getWidth(), h = panel.getHeight();
    const auto raised = juce::Colour (themes.getRaisedColour());

    g.setColour (juce::Colour (theme.getShadedBackground()));
    g.fillRoundedRectangle (panel, 8.0f);
    g.setColour (raised);
    g.drawRoundedRectangle (panel, 8.0f, 1.5f);

    g.setColour (juce::Colour (theme.header));
    g.fillRoundedRectangle ({ x, y, w, 36.0f }, 8.0f);
    // Squares off the header's lower corners: the strip covers the last 8 of its 36 pixels,
    // exactly the corner radius, leaving only the top rounded.
    g.fillRect (juce::Rectangle<float> (x, y + 28.0f, w, 8.0f));
    g.setColour (raised);
    g.drawLine (x, y + 36.0f, x + w, y + 36.0f);

    g.setColour (juce::Colour (themes.getTextColour()));
    g.setFont (makeUiFontSemiBold (14.0f));
    g.drawText ("Export", juce::Rectangle<float> (x + 16.0f, y, w - 50.0f, 36.0f).toNearestInt(),
                juce::Justification::centredLeft, true);

    // press tests this rectangle with its own copy of the numbers, so both places must change
    // together. The same holds for the tabs and the SCRIVET buttons.
    areas.close = { x + w - 30.0f, y + 8.0f, 20.0f, 20.0f };
    drawCloseCross (g, areas.close, areas.close.contains (pointer));

    int hoveredTab = -1;

    for (int i = 0; i < 3; ++i)
    {
        areas.tabs[(size_t) i] = { x + 16.0f + 100.0f * (float) i, y + 44.0f, 100.0f, 28.0f };

        if (areas.tabs[(size_t) i].contains (pointer))
            hoveredTab = i;
    }

    const juce::StringArray tabLabels { "MIDI", "AUDIO", "SCRIVET" };
    drawSegmentedControl (g, areas.tabs.data(), 3, (int) page, tabLabels, nullptr, exportpanel::tabColour(), hoveredTab,
                          12.5f);

    // Must run before the page is painted: the MIDI page fills its areas again below, and on the
    // other pages they stay empty.
    areas.clearMidi();

    const float ct = y + 84.0f;
    const juce::Rectangle<float> content (x + 20.0f, ct, w - 40.0f, 0.0f);
    const auto accent = themes.getAccentColour();

    if (page == ExportPage::scrivet)
    {
        auto text = [&] (const juce::String& line, juce::Font font, std::uint32_t colour, float tx, float ty, float tw,
                         float th)
        {
            g.setFont (font);
            g.setColour (juce::Colour (colour));
            g.drawText (line, juce::Rectangle<float> (std::round (tx), std::round (ty), tw, th),
                        juce::Justification::centredLeft, true);
        };

        const auto secondary = themes.getSecondaryTextColour();
        text ("Scrivet Export", makeUiFontSemiBold (11.0f), secondary, x + 20.0f, ct, 200.0f, 18.0f);
        text ("Save as .vl (native Velmora format)", makeUiFont (12.0f), themes.getTextColour(), x + 28.0f, ct + 28.0f,
              400.0f, 18.0f);
        text ("Preserves all notes, pitch curves, expression data,", makeUiFont (10.5f), secondary, x + 28.0f,
              ct + 52.0f, 400.0f, 14.0f);
        text ("colors, gradients, chop settings, and CC automation.", makeUiFont (10.5f), secondary, x + 28.0f,
              ct + 68.0f, 400.0f, 14.0f);

        areas.cancelButton = { x + 20.0f, y + h - 40.0f, 130.0f, 32.0f };
        areas.saveButton = { x + w - 150.0f, y + h - 40.0f, 130.0f, 32.0f };
        drawCardFrame (g, areas.cancelButton, false, accent, CardStyle::single, areas.cancelButton.contains (pointer));
        drawCardTitle (g, "CANCEL", areas.cancelButton, false, true, 13.0f, 0);
        drawCardFrame (g, areas.saveButton, true, accent, CardStyle::single, false);
        drawCardTitle (g, "SAVE SCRIVET", areas.saveButton, true, true, 13.0f, accent);
        return;
    }

    // With a panel 560 wide the button spans x + 400 to x + 540, and the space beside it x + 20 to
    // x + 390.
    const juce::Rectangle<float> button (x + w - 140.0f - 20.0f, y + h - 56.0f, 140.0f, 40.0f);
    const juce::Rectangle<float> beside (x + 20.0f, button.getY(), button.getX() - 10.0f - (x + 20.0f), 40.0f);
    // Ends 4 pixels above the button, so content too tall for a capped panel is cut off before it
    // reaches the footer.
    const auto pageClip = juce::Rectangle<float> (x, ct, w, y + h - 60.0f - ct).toNearestInt();

    if (page == ExportPage::midi)
    {
        areas.exportButton = button;
        areas.dragChip = beside;

        {
            // The inner block ends the clip before the chip and button are drawn, as both lie
            // below it.
            const juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (pageClip);
            drawMidiExportOptions (&g, content, &areas, -1);
        }

        drawMidiDragChip (g, areas.dragChip);
        drawCardHighlight (g, makeCardFramePath (button, CardStyle::single), accent);
        drawCardTitle (g, "EXPORT TO FILE", button, true, true, 13.5f, accent);
        return;
    }

    areas.renderButton = button;

    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (pageClip);
        drawAudioExportOptions (&g, content, &areas);
    }

    if (renderSummary != nullptr)
    {
        g.setFont (makeUiFont (10.5f));
        g.setColour (juce::Colour (themes.getSecondaryTextColour()));
        g.drawText (renderSummary(),
                    juce::Rectangle<float> (beside.getX(), button.getY(), beside.getWidth(), button.getHeight()),
                    juce::Justification::centredLeft, true);
    }

    // One flag drives both frame and title, so the button looks disabled whenever a render is
    // impossible.
    const bool possible = canRenderAudio();
    drawCardFrame (g, button, possible, accent, CardStyle::single, false);
    drawCardTitle (g, "RENDER", button, possible, possible, 13.5f, accent);
}

//==============================================================================
void RollExportPanel::press (juce::Point<float> p)
{
    pressPoint = p;
    // Bounds are computed anew, so these tests match the current canvas size and page even if no
    // paint has happened since a change.
    const auto panel = getExportPanelBounds();
    const float x = panel.getX(), y = panel.getY(), w = panel.getWidth();

    if (! panel.contains (p) || juce::Rectangle<float> (x + w - 30.0f, y + 8.0f, 20.0f, 20.0f).contains (p))
    {
        close();
        return;
    }

    for (int i = 0; i < 3; ++i)
    {
        if (juce::Rectangle<float> (x + 16.0f + 100.0f * (float) i, y + 44.0f, 100.0f, 28.0f).contains (p))
        {
            // The cast relies on the page values 0, 1 and 2 following the tab order from left to
            // right.
            page = (ExportPage) i;
            ctx.services.repaintCanvas();
            return;
        }
    }

    if (page == ExportPage::midi)
        pressMidiPage (p);
    else if (page == ExportPage::audio)
        pressAudioPage (p);
    else if (juce::Rectangle<float> (x + 20.0f, panel.getBottom() - 40.0f, 130.0f, 32.0f).contains (p))
        close();
    else if (juce::Rectangle<float> (x + w - 150.0f, panel.getBottom() - 40.0f, 130.0f, 32.0f).contains (p))
    {
        // Closes first, so the panel has already left the canvas when the callback runs.
        close();

        if (onSaveScrivetAs != nullptr)
            onSaveScrivetAs();
    }

    ctx.services.repaintCanvas();
}

// Reads the areas of the last paint. The drag chip is left out because move tests it first and
// gives it a different cursor.
bool RollExportPanel::overAnyControl (juce::Point<float> p) const
{
    auto anyOf = [p] (const auto& list)
    { return std::any_of (list.begin(), list.end(), [p] (const auto& r) { return r.contains (p); }); };

    if (areas.close.contains (p) || anyOf (areas.tabs))
        return true;

    switch (page)
    {
        case ExportPage::midi:
            return anyOf (areas.formatCards) || anyOf (areas.rangeSegments) || areas.bendMinus.contains (p)
                   || areas.bendPlus.contains (p) || anyOf (areas.expressionChips) || areas.oneTrackRow.contains (p)
                   || areas.exportButton.contains (p);
        case ExportPage::audio:
            return anyOf (areas.audioSegments) || areas.tailMinus.contains (p) || areas.tailPlus.contains (p)
                   || areas.normaliseRow.contains (p) || areas.effectsRow.contains (p)
                   || areas.renderButton.contains (p);
        case ExportPage::scrivet:
            return areas.cancelButton.contains (p) || areas.saveButton.contains (p);
    }

    return false;
}

void RollExportPanel::move (juce::Point<float> p)
{
    // Kept for the next paint, which takes its hover highlights from it; the repaint below covers
    // the panel plus 4 pixels for the border drawn across its edge.
    pointer = p;
    const auto panel = getExportPanelBounds();
    ctx.services.repaintCanvasArea (panel.expanded (4.0f).getSmallestIntegerContainer());

    if (page == ExportPage::midi)
        dragChipHovered = areas.dragChip.contains (p);

    // The chip goes first for its own cursor. Outside the panel the MIDI page leaves the cursor as
    // it is, while the other pages reset it to normal.
    if (page == ExportPage::midi && dragChipHovered)
        ctx.services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);
    else if (overAnyControl (p))
        ctx.services.setCanvasCursor (juce::MouseCursor::PointingHandCursor);
    else if (page != ExportPage::midi || panel.contains (p))
        ctx.services.setCanvasCursor (juce::MouseCursor::NormalCursor);
}

void RollExportPanel::drag (juce::Point<float> down, juce::Point<float> now)
{
    // The pointer must travel more than 5 pixels from a press on the chip: an offset of 3 by 4 is
    // exactly 5 and does not start a drag.
    if (page != ExportPage::midi || dragOutStarted || down.getDistanceFrom (now) <= 5.0f
        || ! areas.dragChip.contains (down))
        return;

    // Set before the file is written, so a failed write is not tried again on every further drag
    // event; release clears it.
    dragOutStarted = true;
    const auto path = midiExport.writeExportMidi (MidiExportRequest::followScope);

    if (path.isEmpty() || ! juce::File (path).existsAsFile())
        return;

    startExternalFileDrag ({ path });

    // Focus is requested only for a window that is showing, as JUCE expects of grabKeyboardFocus.
    if (auto* top = surface.getTopLevelComponent(); top != nullptr && top->isShowing())
        top->grabKeyboardFocus();
}

} // namespace velmora::ui
