/*
 * Draws the floating scan panel and handles the mouse on it. Each drawScanPanel call empties
 * scanPanelHits and refills it with the rectangles it lays out; the press, wheel and drag handlers
 * test the pointer against those, so layout and input share one source. A press on a slider or the
 * header sets held.kind, drag then applies the pointer to that target, and release ends it. Values
 * live in the active analyser, the layer list, the trace and the app settings. Handlers change
 * them there and ask for a repaint, and changes that need the audio analysed anew also call
 * reloadSource.
 */
#include "ui/roll/scan/RollScanPanel.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "engine/tuning/NoteNames.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanTrace.h"
#include "ui/roll/scan/ScanPanelControls.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

namespace velmora::ui
{

namespace
{
using juce::Colour;
using juce::Rectangle;
using velmora::engine::spectral::ScanLayer;
using velmora::engine::spectral::SpectralAnalyzer;

// The layer list is a window of visibleLayerRows rows that starts at layerListFirstRow. With six
// layers it shows four, and the first row runs from 0 to 2.
constexpr float panelWidth = 320.0f, headerHeight = 34.0f, footerHeight = 44.0f, hearHeight = 34.0f;
constexpr int visibleLayerRows = 4;

// detailChoice is a code, not a size: 0 to 3 are 1024 to 8192, 4 is 512 and 5 is the blend. So 2
// reads "4096", and any other value is clamped into the table, 7 giving "512". The codes tables of
// the FFT menu must keep the same order.
juce::String fftSizeText (const SpectralAnalyzer& a)
{
    if (a.detailChoice == 5)
        return "BLEND";

    static constexpr int sizes[] = { 1024, 2048, 4096, 8192, 512 };
    return juce::String (sizes[juce::jlimit (0, 4, a.detailChoice)]);
}

juce::String glyph (int code) { return juce::String::charToString ((juce::juce_wchar) code); }
} // namespace

// Assigning a fresh object also resets fields that are added to the struct later, so no list of
// members has to be kept here.
void ScanPanelHitAreas::reset() { *this = ScanPanelHitAreas(); }

RollScanPanel::RollScanPanel (const RollContext& rollContext, RollScan& rollScan, RollScanTrace& scanTrace)
    : context (rollContext)
    , scan (rollScan)
    , trace (scanTrace)
{
}

RollScanPanel::~RollScanPanel() = default;

std::shared_ptr<SpectralAnalyzer> RollScanPanel::analyser() const { return scan.getActiveAnalyser(); }

// Gives null when there is no list or no layer carries the active id. The pointer leads into the
// list, so use it at once and do not hold it across a change to the layers.
const ScanLayer* RollScanPanel::activeLayer() const
{
    if (auto* list = scan.getScanLayers())
        for (const auto& layer : list->getLayers())
            if (layer.id == list->getActiveId())
                return &layer;

    return nullptr;
}

int RollScanPanel::layerCount() const
{
    auto* list = scan.getScanLayers();
    return list != nullptr ? (int) list->getLayers().size() : 0;
}

void RollScanPanel::repaint() { context.services.repaintCanvas(); }

void RollScanPanel::animate()
{
    if (links.startAnimation)
        links.startAnimation();
}

// links.showMenu, when set, replaces the JUCE menu and receives the callback as it is. The
// fallback filters id 0, which JUCE reports for a dismissed menu, so no handler runs for it.
void RollScanPanel::showMenu (const juce::PopupMenu& menu, std::function<void (int)> chosen)
{
    if (links.showMenu)
        links.showMenu (menu, std::move (chosen));
    else
        RollMenu::show (menu, juce::PopupMenu::Options(),
                        [chosen] (int id)
                        {
                            if (id != 0)
                                chosen (id);
                        });
}

// links.now can replace the clock. clearButtonText compares this time with the one pressLeft was
// given, so callers of pressLeft must pass milliseconds from the same clock.
double RollScanPanel::nowMs() const { return links.now ? links.now() : juce::Time::getMillisecondCounterHiRes(); }

bool RollScanPanel::anchorSnap() const { return getAppSettings().getBool ("scanAnchorSnap"); }

//==============================================================================
void RollScanPanel::drawScanPanel (juce::Graphics& g, juce::Rectangle<float> noteArea, float panelRight)
{
    // Emptied before the early return below, so a panel that is not drawn leaves no old rectangles
    // behind for the mouse handlers.
    scanPanelHits.reset();
    scan.refreshActiveAnalyzer();
    const auto a = analyser();

    if (layerCount() == 0 || a == nullptr)
    {
        // Without a layer or analyser, a running extraction, its result or its preview has no scan
        // to belong to. The test limits the discard to draws where something is left to drop.
        if (scan.isExtractRunning() || ! scan.getPreviewNotes().empty() || scan.getExtractResult() != nullptr)
            scan.discardExtraction();
        return;
    }

    const float s = 1.0f; // logical: the editor's transform scales the roll
    // Tab value 4 is CONVERT; every other value shows VIEW. selectTab writes 4 or 1, and pressBody
    // makes the same test.
    const bool convertPage = getAppSettings().getInt ("scanPanelTab") == 4;
    const float width = panelWidth * s;
    const float footer = convertPage ? footerHeight * s : 0.0f;
    // scanPanelContentHeight was measured by the previous draw. With 300 of content on CONVERT
    // this gives 68 + 300 + 44 + 34 = 446, and 402 on VIEW, which has no footer.
    const float wanted = scanPanelCollapsed
                             ? headerHeight * s
                             : (8.0f + headerHeight + 26.0f) * s + std::max (40.0f * s, scanPanelContentHeight) + footer
                                   + hearHeight * s;

    const float left = noteArea.getRight() - width - 52.0f * s + scanPanelOffset.x;
    // The inner max keeps the upper limit from falling below the lower one when the area is
    // narrower than the panel, as jlimit needs ordered limits. With panelRight at 1000, x goes no
    // further than 680.
    const float x = juce::jlimit (noteArea.getX(), std::max (noteArea.getX(), panelRight - width), left);
    const float top = noteArea.getBottom() - 540.0f * s - 12.0f * s + scanPanelOffset.y;
    // Keeps at least 234 units between the card's top and the bottom margin, however far down it
    // is dragged. For a note area from 0 to 800 the lowest y is 554; in a very short area y stays
    // at the top.
    const float y =
        juce::jlimit (noteArea.getY(), std::max (noteArea.getY(), noteArea.getBottom() - 12.0f * s - 234.0f * s), top);
    // The card shrinks to the space below y, but not under 114. With y at 554 in an area ending at
    // 800, 234 units are free: a wanted height of 402 is drawn as 234 and leaves 168 to scroll.
    const float drawn = std::min (wanted, std::max ((80.0f + 34.0f) * s, noteArea.getBottom() - 12.0f * s - y));
    scanPanelScrollMax = std::max (0.0f, wanted - drawn);
    // Clamped again on each draw, because the scroll range shrinks when content gets shorter, the
    // card moves or the area grows.
    scanPanelScroll = juce::jlimit (0.0f, scanPanelScrollMax, scanPanelScroll);

    const Rectangle<float> card (x, y, width, drawn);
    scanPanelHits.card = card;
    const Colour accent (getThemeManager().getAccentColour());
    ScanPanelControls c { g, s, accent, x, y, width };

    // The card
    juce::DropShadow (Colour (0x80000000), (int) (14.0f * s), { 0, (int) (4.0f * s) })
        .drawForRectangle (g, card.toNearestInt());
    g.setColour (Colour (0xF2060A12));
    g.fillRoundedRectangle (card, 7.0f * s);
    g.setColour (Colour (0xFF39465E));
    g.drawRoundedRectangle (card.reduced (0.5f), 7.0f * s, 1.0f);

    auto* list = scan.getScanLayers();
    drawHeader (c, card, list != nullptr && list->hasComparePair());

    if (scanPanelCollapsed)
        return;

    // Tabs
    const Rectangle<float> tabRow (x + 16.0f * s, y + (headerHeight + 8.0f) * s, width - 32.0f * s, 22.0f * s);
    // Two tabs share the row with a gap of 3: (288 - 3) / 2 = 142.5 each.
    const float tabWidth = (tabRow.getWidth() - 3.0f * s) * 0.5f;
    g.setFont (makeUiFontSemiBold (10.5f * s));
    for (int i = 0; i < 2; ++i)
    {
        const Rectangle<float> tab (tabRow.getX() + (float) i * (tabWidth + 3.0f * s), tabRow.getY(), tabWidth,
                                    tabRow.getHeight());
        const bool current = (i == 1) == convertPage;
        const bool lit = ! current && hoveredTab == i;
        g.setColour (Colour (current ? 0xFF0D1120u : lit ? 0xFF141A2Au : 0xFF0A0D16u));
        g.fillRoundedRectangle (tab, 4.0f * s);
        // The outline is left open at the bottom, so no line separates a tab from the page under
        // it.
        juce::Path outline;
        outline.startNewSubPath (tab.getBottomLeft());
        outline.lineTo (tab.getTopLeft());
        outline.lineTo (tab.getTopRight());
        outline.lineTo (tab.getBottomRight());
        g.setColour (current ? accent.withAlpha (0.55f) : Colour (0xFF334155));
        g.strokePath (outline, juce::PathStrokeType (current ? 1.4f * s : 1.0f * s));
        g.setColour (current ? juce::Colours::white : Colour (lit ? 0xFFCBD5E1u : 0xFF8291A6u));
        g.drawText (i == 0 ? "VIEW" : "CONVERT", tab, juce::Justification::centred, false);
        (i == 0 ? scanPanelHits.viewTab : scanPanelHits.convertTab) = tab;
    }

    // The page body, clipped and scrolled
    const float bodyTop = tabRow.getY() + 26.0f * s;
    const float bodyBottom = card.getBottom() - footer - hearHeight * s;
    const Rectangle<float> body (x, bodyTop, width, std::max (0.0f, bodyBottom - bodyTop));
    scanPanelHits.body = body;

    {
        // The saved state is restored at the end of this block; without that the clip would also
        // cut the scroll bar, footer and hear strip drawn afterwards.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (body.toNearestInt());
        c.x = x + 16.0f * s;
        c.w = width - 32.0f * s;
        // c.y is the layout cursor that the page's rows move down. Starting it above bodyTop by
        // the scroll amount shifts both the drawing and the hit rectangles.
        c.y = bodyTop - scanPanelScroll;

        if (convertPage)
            drawConvertPage (c);
        else
            drawViewPage (c, *a);
    }

    // Adding the scroll back makes the height independent of the scroll position. With bodyTop 100
    // and scroll 50 the cursor starts at 50; after 300 of rows it is at 350, so the result is 350
    // + 50 - 100 + 8 = 308.
    const float measured = c.y + scanPanelScroll - bodyTop + 8.0f * s;
    // The card was sized from the old height, so a change needs one more draw. The half-unit
    // tolerance keeps rounding differences from asking for repaints without end.
    if (std::abs (measured - scanPanelContentHeight) > 0.5f)
    {
        scanPanelContentHeight = measured;
        repaint();
    }

    // Hits of rows scrolled out of the body cannot be pressed
    const auto clipToBody = [&body] (Rectangle<float>& r) { r = r.getIntersection (body); };
    // pressRight tests the swatches without checking the body first, so this clipping is what
    // keeps a scrolled-out swatch from answering under the header or the hear strip.
    for (auto& row : scanPanelHits.layers)
        for (auto* r : { &row.row, &row.visibility, &row.swatch, &row.name, &row.solo, &row.settings })
            clipToBody (*r);

    if (scanPanelScrollMax > 0.5f)
    {
        const Rectangle<float> track (card.getRight() - 5.0f * s, body.getY(), 3.0f * s, body.getHeight());
        // The thumb's share of the track equals the drawn share of the wanted height, 234 of 402
        // being about 58 percent, with a floor of 12 so that it stays visible.
        const float thumb = std::max (12.0f * s, track.getHeight() * drawn / std::max (wanted, 1.0f));
        // The scroll fraction is spread over the track minus the thumb, so at full scroll the
        // thumb ends flush with the track's bottom.
        const float pos = scanPanelScroll / scanPanelScrollMax * (track.getHeight() - thumb);
        g.setColour (Colour (0x14FFFFFF));
        g.fillRoundedRectangle (track, 1.5f * s);
        g.setColour (Colour (0x59FFFFFF));
        g.fillRoundedRectangle (track.withY (track.getY() + pos).withHeight (thumb), 1.5f * s);
    }

    if (convertPage)
        drawConvertFooter (c, { x, bodyBottom, width, footer });

    drawHearStrip (c, { x, card.getBottom() - hearHeight * s, width, hearHeight * s });
}

void RollScanPanel::drawHeader (ScanPanelControls& c, juce::Rectangle<float> card, bool canCompare)
{
    auto& g = c.g;
    const float s = c.s;
    const Rectangle<float> header (card.getX(), card.getY(), card.getWidth(), headerHeight * s);
    scanPanelHits.header = header;
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRoundedRectangle (header.reduced (1.0f), 7.0f * s);

    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (16.0f * s));
    g.drawText ("Scan", header.withTrimmedLeft (16.0f * s), juce::Justification::centredLeft, false);

    if (scanPanelLocked)
    {
        const Rectangle<float> pill (header.getX() + 56.0f * s, header.getCentreY() - 7.0f * s, 48.0f * s, 14.0f * s);
        g.setColour (Colour (0xFFF59E0B).withAlpha (0.25f));
        g.fillRoundedRectangle (pill, 7.0f * s);
        g.setColour (Colour (0xFFF59E0B));
        g.setFont (makeLabelFontSemiBold (8.5f * s));
        g.drawText ("LOCKED", pill, juce::Justification::centred, false);
    }

    g.setColour (Colour (0x66FFFFFF));
    for (int i = -2; i <= 2; ++i)
        g.fillEllipse (header.getCentreX() + (float) i * 6.0f * s - s, header.getCentreY() - s, 2.0f * s, 2.0f * s);

    // Buttons from the right
    const auto a = analyser();
    const auto font = makeUiFontSemiBold (10.5f * s);
    g.setFont (font);
    const float h = 20.0f * s, top = header.getCentreY() - h * 0.5f;
    // right is the free edge that moves left as buttons are placed. When the compare button is
    // absent, the FFT button takes its place and the compare rectangle stays empty from the reset.
    float right = header.getRight() - 12.0f * s;

    const juce::String clearText = clearButtonText();
    // The armed look is read from the label itself, so this text must match the one
    // clearButtonText returns.
    const bool armed = clearText == "CLEAR ALL?";
    // Width follows the label, so the buttons to the left shift while the longer confirm text is
    // showing.
    const float clearWidth = getTextWidthWithFallback (font, clearText) + 14.0f * s;
    scanPanelHits.clearButton = { right - clearWidth, top, clearWidth, h };
    g.setColour (Colour (armed ? 0x33EF4444u : 0x14FFFFFFu));
    g.fillRoundedRectangle (scanPanelHits.clearButton, 3.0f * s);
    g.setColour (armed ? Colour (0xFFEF4444) : Colour (0xFFCBD5E1));
    drawTextWithFallback (g, clearText, g.getCurrentFont(), scanPanelHits.clearButton, juce::Justification::centred,
                          false);
    right -= clearWidth + 4.0f * s;

    if (canCompare)
    {
        scanPanelHits.compare = { right - 26.0f * s, top, 26.0f * s, h };
        drawPillButton (c, scanPanelHits.compare, glyph (0x21C4), false, nullptr);
        right -= 26.0f * s + 4.0f * s;
    }

    if (a != nullptr)
    {
        const juce::String fftText = "FFT " + fftSizeText (*a) + " " + glyph (0x25BE);
        const float fftWidth = getTextWidthWithFallback (font, fftText) + 14.0f * s;
        scanPanelHits.fft = { right - fftWidth, top, fftWidth, h };
        drawPillButton (c, scanPanelHits.fft, fftText, false, nullptr);
    }
}

//==============================================================================
void RollScanPanel::drawViewPage (ScanPanelControls& c, SpectralAnalyzer& a)
{
    auto& g = c.g;
    const float s = c.s;
    // Must come first: it clamps layerListFirstRow, which the counts below read, and leaves c.y
    // under the list.
    drawLayerRows (c);

    const int count = layerCount();
    if (count > visibleLayerRows)
    {
        // With seven layers and first row 2, two layers are hidden above and 7 - 4 - 2 = 1 below.
        const int above = layerListFirstRow, below = std::max (0, count - visibleLayerRows - layerListFirstRow);
        juce::String line;
        if (above > 0)
            line << glyph (0x25B4) << " " << above << "  ";
        if (below > 0)
            line << glyph (0x25BE) << " " << below;
        g.setFont (makeUiFont (9.0f * s));
        g.setColour (Colour (0xFF7F8EA6));
        drawTextWithFallback (g, line.trimEnd(), g.getCurrentFont(), Rectangle<float> (c.x, c.y, c.w, 14.0f * s),
                              juce::Justification::centredLeft, false);
        scrollLine = line.trimEnd();
        c.y += 16.0f * s;
    }
    else
    {
        scrollLine.clear();
    }

    // The PITCH LINES pill is lit only if the scan has peak records; without them SPECTRUM is
    // shown as chosen even when showPitchLines is set.
    drawPillRow (c, "Show as", { "PITCH LINES", "SPECTRUM" }, a.showPitchLines && a.hasPeakRecords() ? 0 : 1,
                 { &scanPanelHits.pitchLines, &scanPanelHits.spectrum });
    drawPillRow (c, "Draw scan", { "BEHIND NOTES", "ABOVE NOTES" },
                 getAppSettings().getBool ("scanOverlayOnTop") ? 1 : 0,
                 { &scanPanelHits.behind, &scanPanelHits.above });
    drawToggleRow (c, "Dim unselected notes", getAppSettings().getBool ("scanGhostNotes"), &scanPanelHits.dimNotes);

    // While the trace is off these rows are skipped, and their hit rectangles stay empty from the
    // reset, so the sliders cannot be grabbed.
    if (trace.traceOn)
    {
        const auto percent = [] (float v) { return juce::String (std::lround (100.0f * v)) + "%"; };
        drawSectionHeader (c, "TRACE");
        drawSliderRow (c, "Trace smoothing", trace.traceSmoothing, percent (trace.traceSmoothing),
                       &scanPanelHits.traceSmoothing);
        drawSliderRow (c, "Trace quantize", trace.traceQuantize, percent (trace.traceQuantize),
                       &scanPanelHits.traceQuantize);
    }

    drawLookSection (c, a);
}

void RollScanPanel::drawLayerRows (ScanPanelControls& c)
{
    auto* list = scan.getScanLayers();
    if (list == nullptr)
        return;

    auto& g = c.g;
    const float s = c.s;
    const auto& layers = list->getLayers();
    const int count = (int) layers.size();
    // Removing layers can leave the first row too far down. Going from six layers to five lowers
    // its limit from 2 to 1, and this pulls it back before the loop indexes the list.
    layerListFirstRow = juce::jlimit (0, std::max (0, count - visibleLayerRows), layerListFirstRow);
    const float listTop = c.y;

    for (int i = layerListFirstRow; i < std::min (count, layerListFirstRow + visibleLayerRows); ++i)
    {
        const auto& layer = layers[(size_t) i];
        const bool active = layer.id == list->getActiveId();
        const Rectangle<float> row (c.x, c.y, c.w, 26.0f * s);
        // The hit record is collected while the row is drawn and stored by layer id rather than by
        // index, so a later press can look the layer up even if the order has changed.
        ScanPanelHitAreas::LayerRow hits;
        hits.id = layer.id;
        hits.row = row;

        if (active)
        {
            g.setColour (c.accent.withAlpha (0.14f));
            g.fillRoundedRectangle (row, 5.0f * s);
            g.setColour (c.accent.withAlpha (0.5f));
            g.drawRoundedRectangle (row.reduced (0.5f), 5.0f * s, 1.0f);
        }

        const float mid = row.getCentreY();
        hits.visibility = { row.getX() + 6.0f * s, mid - 7.0f * s, 14.0f * s, 14.0f * s };
        g.setColour (Colour (layer.visible ? 0xFFCBD5E1u : 0xFF475569u));
        g.drawRoundedRectangle (hits.visibility.reduced (0.5f), 3.0f * s, 1.0f);
        if (layer.visible)
            g.fillEllipse (hits.visibility.withSizeKeepingCentre (6.0f * s, 6.0f * s));

        hits.swatch = { hits.visibility.getRight() + 6.0f * s, mid - 7.0f * s, 14.0f * s, 14.0f * s };
        if (layer.analyser != nullptr)
            g.setColour (colourAt (*layer.analyser, 0.72f));
        g.fillRoundedRectangle (hits.swatch, 3.0f * s);

        // Settings and solo are placed from the right edge, visibility and swatch from the left;
        // the name gets what remains.
        hits.settings = { row.getRight() - 24.0f * s, mid - 9.0f * s, 20.0f * s, 18.0f * s };
        hits.solo = { hits.settings.getX() - 22.0f * s, mid - 9.0f * s, 20.0f * s, 18.0f * s };
        const bool settingsLit = active && layerSettingsOpen;
        for (const auto& [r, text, lit] : { std::tuple { hits.solo, juce::String ("S"), layer.solo },
                                            std::tuple { hits.settings, glyph (0x22EE), settingsLit } })
        {
            g.setColour (lit ? c.accent.withAlpha (64.0f / 255.0f) : Colour (0x12FFFFFF));
            g.fillRoundedRectangle (r, 3.0f * s);
            g.setFont (makeLabelFontSemiBold (9.0f * s));
            g.setColour (lit ? ScanControlColours::brightened (c.accent, 0.25f) : Colour (0xFF8291A6));
            drawTextWithFallback (g, text, g.getCurrentFont(), r, juce::Justification::centred, false);
        }

        // The 12 units taken off the width are the gap of 8 after the swatch plus 4 before the
        // solo button.
        hits.name = { hits.swatch.getRight() + 8.0f * s, row.getY(),
                      hits.solo.getX() - hits.swatch.getRight() - 12.0f * s, row.getHeight() };
        const bool analysing = layer.analyser != nullptr && layer.analyser->isAnalysing();
        g.setFont (makeUiFont (10.5f * s));
        g.setColour (Colour (layer.visible ? 0xFFE4EBF5u : 0xFF64748Bu));
        g.drawText (layer.name + (analysing ? "  ..." : ""), hits.name, juce::Justification::centredLeft, true);

        scanPanelHits.layers.push_back (hits);
        c.y += ScanPanelControls::layerStep * s;

        // The settings open directly under the active row and push the later rows down.
        // settingsLayerId tells pressLayerSettings which layer the block belongs to; if the active
        // row is scrolled out of the window, no block is drawn and the id keeps its reset value.
        if (active && layerSettingsOpen && layer.analyser != nullptr)
        {
            scanPanelHits.settingsLayerId = layer.id;
            drawLayerSettings (c, *layer.analyser);
        }
    }

    // The area includes an open settings block, so the wheel over that block also moves the rows
    // when the list is longer than its window.
    scanPanelHits.layerList = { c.x, listTop, c.w, c.y - listTop };
}

void RollScanPanel::drawLayerSettings (ScanPanelControls& c, SpectralAnalyzer& a)
{
    auto& g = c.g;
    const float s = c.s;
    const float top = c.y;
    // The block is indented by 10 units, with the width reduced to match. The caller's values are
    // put back at the end, otherwise the next layer row would be drawn indented too.
    const float outerX = c.x, outerW = c.w;
    c.x += 10.0f * s;
    c.w -= 10.0f * s;

    drawSectionHeader (c, "LAYER SETTINGS");
    // A tempo of zero or less means unset and shows as "--". commitScanAudioTempo stores -1 for
    // that case.
    drawValueChipRow (c, "Audio tempo", a.audioTempo > 0.0 ? juce::String (a.audioTempo, 1) + " BPM" : "--", 78.0f,
                      &scanPanelHits.audioTempo);
    // Shown as off without a tempo even if the flag is set, since the press handler refuses to
    // toggle it then.
    drawToggleRow (c, "Stretch to project tempo", a.audioTempo > 0.0 && a.stretchToTempo, &scanPanelHits.stretch);
    drawValueChipRow (c, "Start offset",
                      std::abs (a.startOffsetBeats) <= 0.001 ? juce::String ("0 beats")
                                                             : juce::String (a.startOffsetBeats, 2) + " beats",
                      78.0f, &scanPanelHits.startOffset);
    drawToggleRow (c, "Snap start to grid", anchorSnap(), &scanPanelHits.snapStart);
    // Only positive shifts need a sign added: 1 reads "+1 oct", 0 reads "0 oct", and -2 brings its
    // own minus.
    drawStepperRow (c, "Shift display", (a.octaveShift > 0 ? "+" : "") + juce::String (a.octaveShift) + " oct", 56.0f,
                    &scanPanelHits.shiftMinus, &scanPanelHits.shiftPlus);
    // MIDI note 69 is the A that standard tuning puts at 440 Hz; referencePitch holds the
    // frequency in use.
    drawStepperRow (c, engine::midiNoteName (69, true) + " tuning",
                    juce::String (std::lround (a.referencePitch)) + " Hz", 56.0f, &scanPanelHits.tuneMinus,
                    &scanPanelHits.tunePlus);
    drawPillRow (c, "Channel", { "MONO", "LEFT", "RIGHT" }, juce::jlimit (0, 2, a.channel),
                 { &scanPanelHits.channel[0], &scanPanelHits.channel[1], &scanPanelHits.channel[2] });

    // Opacity belongs to the layer, not the analyser. Reading the active layer is right here
    // because drawLayerRows opens this block for the active layer alone.
    const auto* layer = activeLayer();
    const float opacity = layer != nullptr ? layer->opacity : 1.0f;
    drawSliderRow (c, "Opacity", opacity, juce::String (std::lround (100.0f * opacity)) + "%", &scanPanelHits.opacity);

    // Used without a null check: the caller, drawLayerRows, returns early when there is no list.
    auto* list = scan.getScanLayers();
    const auto& layers = list->getLayers();
    // A single layer is both first and last, so both flags are then true.
    const bool first = ! layers.empty() && layers.front().id == list->getActiveId();
    const bool last = ! layers.empty() && layers.back().id == list->getActiveId();
    g.setFont (makeLabelFontSemiBold (11.0f * s));
    // The three buttons use c.x as a running position along one row, so the row's start is kept
    // and restored for the rows that follow.
    const float rowX = c.x;
    drawTextButton (c, "Move up", Colour (0xFFDFE7F2), ! first, 20.0f * s, &scanPanelHits.moveUp);
    drawTextButton (c, "Move down", Colour (0xFFDFE7F2), ! last, 20.0f * s, &scanPanelHits.moveDown);
    drawTextButton (c, "Remove", Colour (0xFFEF4444), true, 20.0f * s, &scanPanelHits.remove);
    c.x = rowX;
    c.y += ScanPanelControls::rowStep * s + 4.0f * s;

    g.setColour (c.accent.withAlpha (0.35f));
    g.fillRect (Rectangle<float> (outerX + 2.0f * s, top, 1.0f * s, c.y - top - 6.0f * s));
    c.x = outerX;
    c.w = outerW;
}

//==============================================================================
bool RollScanPanel::pressLeft (juce::Point<float> p, double nowMs)
{
    if (! scanPanelHits.card.contains (p))
        return false;

    // False leaves the press to the caller, so a locked card does not take left clicks. pressRight
    // has no such test, which keeps the menu with Unlock within reach.
    if (scanPanelLocked)
        return false;

    held.point = p;

    // The header's own buttons are tested before the header itself. With the order reversed, a
    // press on one of them would start dragging the card.
    if (scanPanelHit (scanPanelHits.compare, p))
    {
        if (scan.swapCompareLayers())
            scan.refreshActiveAnalyzer();
        repaint();
        return true;
    }

    if (scanPanelHit (scanPanelHits.clearButton, p))
    {
        clearPressed (nowMs);
        return true;
    }

    if (scanPanelHit (scanPanelHits.hearStrip, p))
    {
        pressHear (p);
        return true;
    }

    // The CONVERT footer lies below the body rectangle, so the body test further down would miss a
    // press there.
    if (pressConvert (p))
        return true;

    if (scanPanelHit (scanPanelHits.viewTab, p) || scanPanelHit (scanPanelHits.convertTab, p))
    {
        selectTab (scanPanelHit (scanPanelHits.convertTab, p));
        return true;
    }

    if (scanPanelHit (scanPanelHits.body, p))
    {
        // The result is ignored on purpose of the panel's extent: a press on an empty spot of the
        // body still counts as taken.
        pressBody (p);
        return true;
    }

    if (scanPanelHit (scanPanelHits.fft, p))
    {
        openFftMenu();
        return true;
    }

    if (scanPanelHit (scanPanelHits.header, p))
    {
        scanPanelDragging = true;
        held.kind = DragKind::card;
        // Remembers the pointer relative to the offset, so the card does not jump when grabbed.
        // With offset (10, 0) and a press at (200, 50) the grab is (190, 50); moving to (230, 60)
        // gives offset (40, 10).
        scanPanelGrab = p - scanPanelOffset;
    }

    return true;
}

void RollScanPanel::editScanAudioTempo()
{
    const auto a = analyser();
    const auto chip = scanPanelHits.audioTempo;

    // The chip's rectangle is empty unless the last draw showed the layer settings, and without it
    // there is no place for the field.
    if (fieldParent == nullptr || a == nullptr || chip.getWidth() <= 0.0f || chip.getHeight() <= 0.0f)
        return;

    // Closes a field that is still open without applying it, so there is at most one.
    commitScanAudioTempo (false);
    scanAudioTempoField = std::make_unique<juce::TextEditor>();
    auto& field = *scanAudioTempoField;
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    field.setFont (makeUiFontSemiBold (11.0f));
    field.setInputRestrictions (6, "0123456789.");
    field.setJustification (juce::Justification::centred);
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0a0f1a));
    field.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    field.setColour (juce::TextEditor::outlineColourId, accent.withAlpha ((juce::uint8) 204));
    field.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    // The false argument sets the text without sending a change message. An unset tempo starts as
    // an empty field.
    field.setText (a->audioTempo > 0.0 ? juce::String (a->audioTempo, 1) : juce::String(), false);
    field.setBounds (chip.expanded (6.0f, 3.0f).getSmallestIntegerContainer());
    const juce::WeakReference<RollScanPanel> safe (this);
    const auto end = [safe] (bool commit)
    {
        if (auto* panel = safe.get())
            panel->commitScanAudioTempo (commit);
    };
    // Return and loss of focus both apply the value; Escape drops it.
    field.onReturnKey = [end] { end (true); };
    field.onFocusLost = [end] { end (true); };
    field.onEscapeKey = [end] { end (false); };
    // The field has to be a visible child before it can take the keyboard focus.
    fieldParent->addAndMakeVisible (field);
    field.selectAll();
    field.grabKeyboardFocus();
}

void RollScanPanel::commitScanAudioTempo (bool commit)
{
    if (scanAudioTempoField == nullptr)
        return;

    // The member becomes null before anything else happens. Hiding the field can make it lose
    // focus and call this method again, and that second call then stops at the check above.
    auto* field = scanAudioTempoField.release();
    const auto a = analyser();
    if (commit && a != nullptr)
    {
        const double bpm = field->getText().getDoubleValue();
        // Empty or zero input parses to 0 and is stored as -1, the unset value; "120.5" is stored
        // as 120.5.
        a->audioTempo = bpm > 0.0 ? bpm : -1.0;
        a->reloadSource();
        animate();
    }

    field->setVisible (false);
    // This can run inside one of the field's own callbacks, so deleting it now would destroy the
    // object whose code is still on the stack. The message queue deletes it after the callback has
    // returned.
    juce::MessageManager::callAsync ([field] { delete field; });
    repaint();
}

juce::String RollScanPanel::clearButtonText() const
{
    // A clearArmedAt of 0 means not armed. The label goes back by time alone, with no state to
    // reset.
    const bool armed = clearArmedAt > 0.0 && nowMs() - clearArmedAt < clearConfirmMs;
    return armed ? juce::String ("CLEAR ALL?") : glyph (0x2715) + " CLEAR";
}

void RollScanPanel::clearPressed (double nowMs)
{
    // The first press arms the button and a second one within clearConfirmMs clears. A press after
    // that time counts as a first one and arms it again.
    if (clearArmedAt <= 0.0 || nowMs - clearArmedAt >= clearConfirmMs)
    {
        clearArmedAt = nowMs;
        repaint();
        const juce::WeakReference<RollScanPanel> safe (this);
        // Nothing else may trigger a draw when the confirm time runs out, so this one puts the
        // normal label back. The delay must be longer than clearConfirmMs, or the draw would still
        // show the armed text.
        juce::Timer::callAfterDelay (3050,
                                     [safe]
                                     {
                                         if (auto* panel = safe.get())
                                             panel->repaint();
                                     });
        return;
    }

    clearArmedAt = 0.0;
    // Counted before the clear, as the toast reports how many layers went.
    const int count = layerCount();
    scan.clearScanLayers();
    if (scanAudioOnly != nullptr)
        scanAudioOnly->store (false);
    context.services.showToast ("Scan cleared",
                                juce::String (count) + (count == 1 ? " layer removed" : " layers removed"));
    repaint();
}

void RollScanPanel::selectTab (bool convert)
{
    getAppSettings().setInt ("scanPanelTab", convert ? 4 : 1);
    // The pages differ in height, so a scroll position from one means nothing on the other.
    scanPanelScroll = 0.0f;
    repaint();
}

bool RollScanPanel::pressBody (juce::Point<float> p)
{
    const auto a = analyser();
    if (a == nullptr)
        return false;

    if (getAppSettings().getInt ("scanPanelTab") == 4)
        return pressConvert (p);

    // The first handler that takes the press ends the chain, and the later ones are not called.
    return pressLayerRows (p) || pressLayerSettings (p, *a) || pressDisplay (p, *a) || pressLook (p, *a);
}

bool RollScanPanel::pressLayerRows (juce::Point<float> p)
{
    auto* list = scan.getScanLayers();
    if (list == nullptr)
        return false;

    for (const auto& row : scanPanelHits.layers)
    {
        if (! scanPanelHit (row.row, p))
            continue;

        const int id = row.id;
        // The rectangles come from the last draw, so the layer may have gone since. The press is
        // then taken without effect.
        const auto* found = list->findLayer (id);
        if (found == nullptr)
            return true;

        if (scanPanelHit (row.visibility, p))
        {
            list->setLayerVisible (id, ! found->visible);
        }
        else if (scanPanelHit (row.swatch, p))
        {
            if (found->analyser != nullptr)
            {
                // Steps through maps 0 to 4 and wraps: (4 + 1) % 5 = 0.
                found->analyser->colourMap = (found->analyser->colourMap + 1) % 5;
                found->analyser->setColourMap (found->analyser->colourMap);
            }
        }
        else if (scanPanelHit (row.solo, p))
        {
            // Solo also selects the layer, so the settings and the header then refer to the one
            // being soloed.
            list->setSolo (id, ! found->solo);
            list->selectLayer (id);
        }
        else if (scanPanelHit (row.settings, p))
        {
            // Read before selectLayer, which would make the answer true in every case. Pressing
            // the button of another layer opens its settings; pressing that of the active layer
            // toggles them.
            const bool wasActive = list->getActiveId() == id;
            list->selectLayer (id);
            layerSettingsOpen = wasActive ? ! layerSettingsOpen : true;
        }
        else
        {
            list->selectLayer (id);
        }

        // Any branch above may have changed the active layer, so the analyser is brought up to
        // date before the next draw.
        scan.refreshActiveAnalyzer();
        repaint();
        return true;
    }

    return false;
}

void RollScanPanel::removeLayer (int id)
{
    auto* list = scan.getScanLayers();
    if (list == nullptr)
        return;

    // Extraction work is dropped only if it belongs to the layer being removed, that is the active
    // one. The test has to precede removeLayer, after which the active id may be a different one.
    if (scan.getActiveLayerId() == id
        && (scan.isExtractRunning() || scan.getExtractResult() != nullptr || ! scan.getPreviewNotes().empty()))
        scan.discardExtraction();

    list->removeLayer (id);
    scan.refreshActiveAnalyzer();

    // With no layers left there is no scan audio to play alone, so the shared flag is switched
    // off, as clearPressed does.
    if (list->getLayers().empty() && scanAudioOnly != nullptr)
        scanAudioOnly->store (false);

    repaint();
}

bool RollScanPanel::pressLayerSettings (juce::Point<float> p, SpectralAnalyzer& a)
{
    // A negative id means the last draw showed no settings block, so none of its controls can be
    // under the pointer.
    if (scanPanelHits.settingsLayerId < 0)
        return false;

    auto* list = scan.getScanLayers();
    const int id = scanPanelHits.settingsLayerId;

    if (scanPanelHit (scanPanelHits.audioTempo, p))
    {
        editScanAudioTempo();
    }
    else if (scanPanelHit (scanPanelHits.stretch, p))
    {
        // Stretching needs a source tempo to work from, so without one the press explains what to
        // enter and changes nothing.
        if (a.audioTempo <= 0.0)
        {
            context.services.showToast ("No source BPM", "Type the file's BPM in the BPM pill first");
        }
        else
        {
            a.stretchToTempo = ! a.stretchToTempo;
            a.reloadSource();
        }
    }
    else if (scanPanelHit (scanPanelHits.startOffset, p))
    {
        // The dialog is answered later, when the layer or the panel may be gone. Holding this
        // analyser, not looking up the active one at that time, sends the number to the layer the
        // dialog was opened for.
        const auto analyserRef = std::weak_ptr<SpectralAnalyzer> (analyser());
        const juce::WeakReference<RollScanPanel> safe (this);
        context.services.showConfirmDialog ("Set Audio Offset", "Enter the start offset in beats.\n0 = no offset.",
                                            "OK", juce::String (a.startOffsetBeats, 2), "Beats",
                                            [analyserRef, safe] (const juce::String& text)
                                            {
                                                auto target = analyserRef.lock();
                                                auto* panel = safe.get();
                                                if (target == nullptr || panel == nullptr)
                                                    return;
                                                const auto trimmed = text.trim();
                                                // containsOnly is true for an empty string, hence
                                                // the separate test. Input such as "1 beat" is
                                                // refused and the old offset stays.
                                                if (! trimmed.containsOnly ("-0123456789.") || trimmed.isEmpty())
                                                {
                                                    panel->context.services.showStatusMessage (
                                                        "Offset not changed: type a number of beats", 3000);
                                                    return;
                                                }
                                                target->startOffsetBeats = trimmed.getDoubleValue();
                                                target->reloadSource();
                                                panel->animate();
                                                panel->repaint();
                                            });
    }
    else if (scanPanelHit (scanPanelHits.snapStart, p))
    {
        getAppSettings().setBool ("scanAnchorSnap", ! anchorSnap());
    }
    else if (scanPanelHit (scanPanelHits.shiftMinus, p) || scanPanelHit (scanPanelHits.shiftPlus, p))
    {
        // The shift changes how the scan is displayed, so a new render is enough and the source is
        // not reloaded.
        a.octaveShift = juce::jlimit (-4, 4, a.octaveShift + (scanPanelHit (scanPanelHits.shiftPlus, p) ? 1 : -1));
        a.requestRender();
    }
    else if (scanPanelHit (scanPanelHits.tuneMinus, p) || scanPanelHit (scanPanelHits.tunePlus, p))
    {
        const float before = a.referencePitch;
        a.referencePitch =
            juce::jlimit (420.0f, 460.0f, a.referencePitch + (scanPanelHit (scanPanelHits.tunePlus, p) ? 1.0f : -1.0f));
        // At the ends of the 420 to 460 range the clamp leaves the value as it was, and the costly
        // reload is skipped.
        if (a.referencePitch != before)
        {
            a.reloadSource();
            animate();
        }
    }
    else if (scanPanelHit (scanPanelHits.opacity, p))
    {
        // drag writes opacity to the active layer, so this layer has to be the selected one first.
        // Calling drag at once makes the slider jump to the point pressed.
        list->selectLayer (id);
        held.kind = DragKind::opacity;
        drag (p);
    }
    else if (scanPanelHit (scanPanelHits.moveUp, p) || scanPanelHit (scanPanelHits.moveDown, p))
    {
        // The list shows layers in their order: up is towards the first
        list->moveLayer (id, scanPanelHit (scanPanelHits.moveUp, p) ? -1 : 1);
    }
    else if (scanPanelHit (scanPanelHits.remove, p))
    {
        removeLayer (id);
        // Leaves early because removeLayer has already asked for the repaint.
        return true;
    }
    else
    {
        // Tells a press on the channel already in use, which is taken without a reload, from a
        // press that hit no pill and goes on to the next handler.
        bool chose = false;
        for (int i = 0; i < 3; ++i)
        {
            if (! scanPanelHit (scanPanelHits.channel[(size_t) i], p))
                continue;
            chose = true;
            if (a.channel != i)
            {
                a.channel = i;
                a.reloadSource();
                animate();
            }
        }
        if (! chose)
            return false;
    }

    repaint();
    return true;
}

bool RollScanPanel::pressDisplay (juce::Point<float> p, SpectralAnalyzer& a)
{
    auto& settings = getAppSettings();

    if (scanPanelHit (scanPanelHits.pitchLines, p))
    {
        // showPitchLines is set only if there are peak records to draw the lines from; otherwise
        // the choice stays and a toast says why.
        if (a.hasPeakRecords())
        {
            a.showPitchLines = true;
            a.requestRender();
        }
        else
        {
            context.services.showToast ("No pitch lines for this scan",
                                        "This scan has no peak records - rescan the layer");
        }
    }
    else if (scanPanelHit (scanPanelHits.spectrum, p))
    {
        a.showPitchLines = false;
        a.requestRender();
    }
    else if (scanPanelHit (scanPanelHits.behind, p) || scanPanelHit (scanPanelHits.above, p))
    {
        settings.setBool ("scanOverlayOnTop", scanPanelHit (scanPanelHits.above, p));
    }
    else if (scanPanelHit (scanPanelHits.dimNotes, p))
    {
        settings.setBool ("scanGhostNotes", ! settings.getBool ("scanGhostNotes"));
    }
    else if (scanPanelHit (scanPanelHits.traceSmoothing, p) || scanPanelHit (scanPanelHits.traceQuantize, p))
    {
        // The kind must be set before drag is called, since drag picks its target from it.
        held.kind = scanPanelHit (scanPanelHits.traceSmoothing, p) ? DragKind::traceSmoothing : DragKind::traceQuantize;
        drag (p);
    }
    else
    {
        return false;
    }

    repaint();
    return true;
}

//==============================================================================
void RollScanPanel::drag (juce::Point<float> p)
{
    // Maps the pointer to 0 to 1 across a slider. With its left edge at 100 and width 200, x = 150
    // gives 0.25. Points beyond the ends are clamped, and an empty rectangle gives 0 instead of
    // dividing by zero.
    const auto fraction = [p] (const Rectangle<float>& r)
    { return r.getWidth() > 0.0f ? juce::jlimit (0.0f, 1.0f, (p.x - r.getX()) / r.getWidth()) : 0.0f; };

    switch (held.kind)
    {
        case DragKind::none:
            return;
        case DragKind::card:
            scanPanelOffset = p - scanPanelGrab;
            break;
        case DragKind::opacity:
            if (auto* list = scan.getScanLayers())
                list->setLayerOpacity (list->getActiveId(), fraction (scanPanelHits.opacity));
            break;
        case DragKind::traceSmoothing:
            trace.traceSmoothing = fraction (scanPanelHits.traceSmoothing);
            break;
        case DragKind::traceQuantize:
            trace.traceQuantize = fraction (scanPanelHits.traceQuantize);
            break;
        case DragKind::fineTune:
            // held.index picks both the slider's rectangle and the value to set, so whatever
            // starts a fineTune drag must set it to a valid slider; release puts it back to -1.
            setFineTune (held.index, fraction (scanPanelHits.sliders[(size_t) held.index]));
            break;
        case DragKind::level:
            if (const auto a = analyser())
                a->playbackGain.store (fraction (scanPanelHits.level));
            break;
        case DragKind::hideBelow:
        case DragKind::brightness:
        case DragKind::lineBlur:
        case DragKind::noise:
        case DragKind::lineSmoothing:
        case DragKind::curvePoint:
        case DragKind::gradientStop:
            // These targets depend on the analyser's picture settings and share one handler, which
            // tells them apart by held.kind.
            if (const auto a = analyser())
                dragLook (p, *a);
            break;
    }

    repaint();
}

void RollScanPanel::release()
{
    held.kind = DragKind::none;
    held.index = -1;
    scanPanelDragging = false;
}

bool RollScanPanel::wheel (juce::Point<float> p, float deltaY)
{
    if (! scanPanelHits.card.contains (p))
        return false;

    const int count = layerCount();
    // The layer list comes before the body that contains it. One wheel event moves it one row
    // whatever the size of deltaY, and a positive deltaY goes towards the first layer.
    if (count > visibleLayerRows && scanPanelHit (scanPanelHits.layerList, p))
    {
        layerListFirstRow = juce::jlimit (0, count - visibleLayerRows, layerListFirstRow + (deltaY > 0.0f ? -1 : 1));
        repaint();
        return true;
    }

    // A deltaY of -0.5 scrolls the page down by 30 units. The lock stops this scroll but not that
    // of the layer list above.
    if (scanPanelHit (scanPanelHits.body, p) && scanPanelScrollMax > 0.5f && ! scanPanelLocked)
    {
        scanPanelScroll = juce::jlimit (0.0f, scanPanelScrollMax, scanPanelScroll - 60.0f * deltaY);
        repaint();
    }

    // Taken even when nothing scrolled, so the roll behind the card does not move.
    return true;
}

//==============================================================================
bool RollScanPanel::pressRight (juce::Point<float> p)
{
    if (! scanPanelHits.card.contains (p))
        return false;

    for (const auto& row : scanPanelHits.layers)
    {
        if (scanPanelHit (row.swatch, p))
        {
            openSwatchMenu (row.id);
            return true;
        }
    }

    if (const auto a = analyser())
    {
        // A stop's marker comes before the curve's points: the ends of the curve sit on its base line, right over
        // the colour strip's band
        for (size_t i = 0; i < scanPanelHits.stopMarkers.size(); ++i)
        {
            if (scanPanelHit (scanPanelHits.stopMarkers[i], p))
            {
                // The strip turns the custom gradient on even when the stop may not go (first, last, two left)
                if (! a->customGradient)
                    a->setCustomGradient (true);
                a->removeGradientStop ((int) i);
                a->requestRender();
                repaint();
                return true;
            }
        }

        for (size_t i = 0; i < scanPanelHits.curvePoints.size(); ++i)
        {
            if (scanPanelHit (scanPanelHits.curvePoints[i], p))
            {
                openCurvePointMenu ((int) i);
                return true;
            }
        }
    }

    // Any spot on the card without a menu of its own opens the panel menu.
    openPanelMenu();
    return true;
}

void RollScanPanel::openFftMenu()
{
    const auto a = analyser();
    if (a == nullptr)
        return;

    juce::PopupMenu menu;
    const bool blend = a->detailChoice == 5;
    // The menu lists sizes in ascending order, while the stored codes have 512 at 4, so this table
    // translates from menu position to detailChoice.
    static constexpr int codes[] = { 4, 0, 1, 2, 3 };
    static constexpr const char* names[] = { "512", "1024", "2048", "4096", "8192" };
    for (int i = 0; i < 5; ++i)
        menu.addItem (fft512 + i, names[i], true, ! blend && a->detailChoice == codes[i]);
    menu.addSeparator();
    menu.addItem (fftBlend, "BLEND (multi-resolution, 512-8k)", true, blend);

    // The blend modes matter only in BLEND, so they are listed only while it is the current
    // choice.
    if (blend)
    {
        menu.addSectionHeader ("Blend mode");
        menu.addItem (blendSharp, "Sharp - resolutions must agree", true, a->blendMode == 0);
        menu.addItem (blendBright, "Bright - union of all", true, a->blendMode == 1);
        menu.addItem (blendBands, "Bands - bass long, treble short", true, a->blendMode == 2);
    }

    const juce::WeakReference<RollScanPanel> safe (this);
    showMenu (menu,
              [safe] (int id)
              {
                  if (auto* panel = safe.get())
                      panel->fftMenuChosen (id);
              });
}

void RollScanPanel::fftMenuChosen (int id)
{
    // Fetched again because the active layer may have changed or gone while the menu was open.
    const auto a = analyser();
    if (a == nullptr)
        return;

    bool changed = false;
    // Relies on the ids from fft512 to fftBlend being six consecutive values in the order of the
    // table below. The id fft512 + 2 gives code 1, which is 2048.
    if (id >= fft512 && id <= fftBlend)
    {
        static constexpr int codes[] = { 4, 0, 1, 2, 3, 5 };
        const int code = codes[id - fft512];
        changed = a->detailChoice != code;
        a->detailChoice = code;
    }
    else if (id >= blendSharp && id <= blendBands)
    {
        // Blend ids are consecutive too, so the distance from blendSharp is the mode: blendBands
        // gives 2.
        changed = a->blendMode != id - blendSharp;
        a->blendMode = id - blendSharp;
    }

    // Choosing the entry that is already ticked does not start a new analysis.
    if (changed)
    {
        a->reloadSource();
        animate();
    }

    repaint();
}

void RollScanPanel::openPanelMenu()
{
    juce::PopupMenu menu;
    menu.addItem (menuCollapse, scanPanelCollapsed ? "Show Settings" : "Hide Settings");
    menu.addItem (menuLock, scanPanelLocked ? "Unlock" : "Lock");
    const juce::WeakReference<RollScanPanel> safe (this);
    showMenu (menu,
              [safe] (int id)
              {
                  if (auto* panel = safe.get())
                      panel->panelMenuChosen (id);
              });
}

void RollScanPanel::panelMenuChosen (int id)
{
    // An id that matches neither entry changes no state.
    if (id == menuCollapse)
        scanPanelCollapsed = ! scanPanelCollapsed;
    else if (id == menuLock)
        scanPanelLocked = ! scanPanelLocked;

    repaint();
}

} // namespace velmora::ui
