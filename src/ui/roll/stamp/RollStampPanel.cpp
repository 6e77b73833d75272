/*
 * Works out where everything in the roll's stamp panel lies and carries out its few actions;
 * nothing is drawn here. layoutStampPanel turns a frame, the stored offset and the current chord
 * settings into a fresh StampPanelLayout, going either to the one-line bar when collapsed or to
 * the open panel with its Chords or Stamps tab. The chord state is read from the RollChordTool,
 * the collapsed flag and audition key from the application settings, and the rest of the program
 * is reached through optional callbacks in links. The panel height is computed before the tab's
 * contents, because the Chords tab hangs its bottom row from the panel's lower edge.
 */
#include "ui/roll/stamp/RollStampPanel.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/stamp/RollStampAuditionKey.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <numeric>

namespace velmora::ui
{

namespace
{
using SidePanelRect = juce::Rectangle<float>;
using SidePanelChipKind = StampPanelChip::Kind;

// The content is the panel width less 18 units on either side: 380 - 36 = 344. Wrapped chip rows
// may run to 348, so a row can end up to 4 units right of the content.
constexpr float sidePanelWidthUnits = 380.0f, sidePanelContentUnits = 344.0f, sidePanelRowLimitUnits = 348.0f;

float sidePanelTextWidth (const juce::Font& font, const juce::String& text) { return font.getStringWidthFloat (text); }

/** Lays chips out left to right from x0, gap apart; a chip that would end more than limit right of x0 starts a new
    row step lower, unless it starts its row. Returns the number of rows used (at least 1). */
int sidePanelFlowChips (std::vector<StampPanelChip>& chips, size_t first, float x0, float top, float height, float gap,
                        float rowStep, float limit)
{
    // Expects each chip's width to be measured already; position and height are overwritten here.
    float x = x0, y = top;
    int rows = 1;

    for (size_t i = first; i < chips.size(); ++i)
    {
        auto& chip = chips[i];
        const float w = chip.bounds.getWidth();

        // The test x > x0 keeps a chip wider than the limit on its own row instead of wrapping for
        // ever lower. With gap 5 and limit 348, widths 200, 140 and 100 give two rows: the second
        // chip ends at 345 and stays, the third would start at 350 and wraps.
        if (x > x0 && x + w - x0 > limit)
        {
            x = x0;
            y += rowStep;
            ++rows;
        }

        chip.bounds = { x, y, w, height };
        x += w + gap;
    }

    return rows;
}

/** Lays chips out on one row from x; returns the x just after the last one. */
float sidePanelRowOfChips (std::vector<StampPanelChip>& chips, size_t first, float x, float top, float height,
                           float gap)
{
    // With no chips from first on, the result is x itself. The gap after the last chip is not
    // included, so callers add their own spacing to the returned edge. Nothing wraps here.
    float end = x;

    for (size_t i = first; i < chips.size(); ++i)
    {
        auto& chip = chips[i];
        chip.bounds = { x, top, chip.bounds.getWidth(), height };
        end = chip.bounds.getRight();
        x = end + gap;
    }

    return end;
}

// Only the width in bounds means anything at this stage. The chip has no place or height until
// sidePanelFlowChips or sidePanelRowOfChips has run over its group.
void sidePanelAddChip (std::vector<StampPanelChip>& chips, SidePanelChipKind kind, int value, const juce::String& text,
                       float width, bool chosen)
{
    chips.push_back ({ kind, value, text, SidePanelRect (0.0f, 0.0f, width, 0.0f), chosen });
}

// An inversion outside 0 to 3 reads as "Root", which also keeps the table index in range.
juce::String sidePanelInversionBarText (int inversion)
{
    static const char* const names[] = { "Root", "1st Inv", "2nd Inv", "3rd Inv" };
    return inversion >= 0 && inversion <= 3 ? names[inversion] : "Root";
}
} // namespace

RollStampPanel::RollStampPanel (const RollContext& rollContext, RollChordTool& chordTool)
    : context (rollContext)
    , chords (chordTool)
{
}

RollStampPanel::~RollStampPanel() = default;

void RollStampPanel::repaint() { context.services.repaintCanvas(); }

// Without a callback the preview counts as on, whereas capturingKey below counts as off without
// one.
bool RollStampPanel::chordPreviewOn() const { return ! links.isChordPreviewOn || links.isChordPreviewOn(); }

bool RollStampPanel::capturingKey() const { return links.isCapturingAuditionKey && links.isCapturingAuditionKey(); }

// The flag lives in the application settings, not in the panel object, and is read again for every
// layout.
bool RollStampPanel::isStampPanelCollapsed() { return getAppSettings().getBool ("stampPanelCollapsed"); }

void RollStampPanel::setStampPanelCollapsed (bool collapsed)
{
    getAppSettings().setBool ("stampPanelCollapsed", collapsed, true);
}

// False for every point while stampPanelBounds is empty.
bool RollStampPanel::contains (juce::Point<float> p) const noexcept
{
    return ! stampPanelBounds.isEmpty() && stampPanelBounds.contains (p);
}

//==============================================================================
float RollStampPanel::getFamilyChipWidth (const juce::String& name, float u)
{
    return sidePanelTextWidth (makeUiFontSemiBold (13.0f * u), name) + 16.0f;
}

// Chip widths are the text in the font given here plus padding. The same functions feed both the
// row counts behind the panel height and the chips that are placed, so a change of font or padding
// belongs here and not at one of the callers.
float RollStampPanel::getChordChipWidth (const juce::String& name, float u)
{
    return sidePanelTextWidth (makeUiFontSemiBold (13.0f * u), name) + 18.0f;
}

float RollStampPanel::getCreateChipWidth (float u)
{
    return sidePanelTextWidth (makeUiFontSemiBold (12.0f * u), "+ Create") + 14.0f;
}

// Counts rows from widths alone, placing nothing, with the wrapping rule of sidePanelFlowChips: a
// row's first chip never wraps, and an empty list still counts as one row.
int RollStampPanel::countChipRows (const std::vector<float>& widths, float gap, int uiScalePercent)
{
    const float limit = sidePanelRowLimitUnits * (float) uiScalePercent / 100.0f;
    float sum = 0.0f;
    int rows = 1;

    for (const float w : widths)
    {
        // sum already holds the gap after the previous chip, so it equals the offset at which this
        // chip would start.
        if (sum > 0.0f && sum + w > limit)
        {
            ++rows;
            sum = 0.0f;
        }

        sum += w + gap;
    }

    return rows;
}

// Takes the largest row count over all seven chord families, not the chosen one's, so that the
// panel height and the controls below the chords stay put when another family is chosen.
int RollStampPanel::getMaxChordChipRows (float u, int uiScalePercent) const
{
    int most = 1;

    for (int family = 0; family < 7; ++family)
    {
        std::vector<float> widths;
        for (const auto& type : chords.getChordFamilyList (family))
            widths.push_back (getChordChipWidth (type.name, u));

        // "+ Create" flows after the last chord chip and can open a row of its own, so it has to
        // be counted too.
        widths.push_back (getCreateChipWidth (u));
        most = std::max (most, countChipRows (widths, 5.0f * u, uiScalePercent));
    }

    return most;
}

// The result must leave room for what layoutChordsTab stacks up: rows added or resized there need
// the matching change here, or they run into the bottom row.
float RollStampPanel::getPanelHeight (bool stampsTab, float top, int rollHeight) const
{
    const auto& settings = getAppSettings();
    const float u = 1.0f; // logical: the editor's transform scales the roll
    const float g = (u > 1.2f ? 10.0f : 6.0f) * u;

    // The Stamps tab takes the height left in the roll, held between 180 and 440, plus 54 for the
    // part above it. With top 40 and a roll height of 700 the room is 700 - 94 - 6 = 600, cut to
    // 440, so the panel is 494 high. In a roll 200 high the minimum wins, and the 234 high panel
    // reaches below the roll.
    if (stampsTab)
        return juce::jlimit (180.0f * u, 440.0f * u, (float) rollHeight - (top + 48.0f * u + g) - 6.0f * u) + 48.0f * u
               + g;

    const int percent = settings.scale().getUiScalePercent();
    std::vector<float> familyWidths;
    for (int family = 0; family < 7; ++family)
        familyWidths.push_back (getFamilyChipWidth (getChordFamilyName (family), u));

    const int familyRows = countChipRows (familyWidths, 5.0f * u, percent);
    const int chordRows = getMaxChordChipRows (u, percent);
    // Two family rows and three chord rows give 222 + 52 + 90 + 18 = 382.
    float height = (222.0f + 26.0f * (float) familyRows + 30.0f * (float) chordRows) * u + 3.0f * g;

    // Room for "Include Bass in Arp", which has its own row only while both switches are on. Bass
    // alone adds no height, since its mode chip shares the switches' row.
    if (chords.chordBassEnabled && chords.chordArpEnabled)
        height += 28.0f * u;

    // Room for the arpeggio's three rows; with bass on as well, the 382 above becomes 382 + 28 +
    // 104 = 514.
    if (chords.chordArpEnabled)
        height += 104.0f * u;

    return height;
}

juce::Point<float> RollStampPanel::placeStampPanel (const StampPanelFrame& frame, float u, juce::Point<float> offset,
                                                    bool clamped)
{
    // The resting place is 52 units in from the roll's right edge and 6 below the top of the
    // notes: a roll 1000 wide puts x at 1000 - 380 - 52 = 568 before the offset is added.
    const float width = sidePanelWidthUnits * u;
    const float x = (float) frame.rollWidth - width - 52.0f * u + offset.x;
    const float y = frame.noteTop + 6.0f * u + offset.y;

    if (! clamped)
        return { x, y };

    // Horizontally the whole panel is kept inside the area, but vertically only its top is held,
    // at least 80 units above the roll's bottom, so a tall panel may still hang over. The inner
    // std::max calls keep each upper limit from falling below its lower one when the roll is very
    // small; an area narrower than the panel pins x to 0.
    const float areaTop = (float) frame.panelArea.getY();
    return { juce::jlimit (0.0f, std::max ((float) frame.panelArea.getRight() - width, 0.0f), x),
             juce::jlimit (areaTop, std::max ((float) frame.rollHeight - 80.0f * u, areaTop), y) };
}

//==============================================================================
StampPanelLayout RollStampPanel::layoutStampPanel (const StampPanelFrame& frame) const
{
    // Built anew on each call and stored nowhere here. Boxes that do not apply to the current
    // state are simply not set.
    StampPanelLayout layout;
    const float u = 1.0f; // logical: the editor's transform scales the roll
    const float g = (u > 1.2f ? 10.0f : 6.0f) * u;
    layout.u = u;
    layout.g = g;
    layout.collapsed = isStampPanelCollapsed();
    layout.stampsTab = stampPanelTab == 1;

    const float width = sidePanelWidthUnits * u;
    const auto place = placeStampPanel (frame, u, stampPanelOffset);
    const float x = place.x, y = place.y;
    layout.x0 = x + 18.0f * u;

    // The bar gets the open panel's right edge, so its right end stays where the panel's was. None
    // of the boxes for header, tabs, body or chips are filled in on this path.
    if (layout.collapsed)
    {
        layoutBar (layout, x + width, y);
        return layout;
    }

    // Has to be set before the tab is laid out: the body height below and layoutChordsTab both
    // read the panel's edges.
    layout.panel = { x, y, width, getPanelHeight (layout.stampsTab, y, frame.rollHeight) };
    layout.collapseButton = { x + width - 26.0f * u, y + 2.0f * u, 16.0f * u, 16.0f * u };
    layout.header = { x, y, width, 18.0f * u };
    layout.chordsTab = { layout.x0, y + 18.0f * u, 170.0f * u, 24.0f * u };
    // 174 is the tab width of 170 plus a gap of 4, so the two tabs together fill the 344 of
    // content exactly.
    layout.stampsTabBox = layout.chordsTab.translated (174.0f * u, 0.0f);

    const float bodyTop = y + 46.0f * u + g;

    // With y 40 and height 494, the panel ends at 534 and the body starts at 92, which leaves the
    // browser 432 after the bottom margin of 10. The std::max keeps the height from going
    // negative.
    if (layout.stampsTab)
        layout.body = { layout.x0, bodyTop, sidePanelContentUnits * u,
                        std::max (0.0f, layout.panel.getBottom() - bodyTop - 10.0f * u) };
    else
        layoutChordsTab (layout, frame);

    return layout;
}

// Stacks the tab from the top down, each group starting where the previous one ended, except the
// bottom row, which is measured up from the panel's lower edge. All chips go into one list; each
// group notes its first index before adding, so that only its own chips are placed.
void RollStampPanel::layoutChordsTab (StampPanelLayout& layout, const StampPanelFrame&) const
{
    const float u = layout.u, g = layout.g, x0 = layout.x0;
    const float content = sidePanelContentUnits * u;
    const int percent = getAppSettings().scale().getUiScalePercent();
    const float bodyTop = layout.panel.getY() + 46.0f * u + g;
    auto& chips = layout.chips;

    // Family chips
    layout.familyTitle = { x0, bodyTop, content, 16.0f * u };
    for (int family = 0; family < 7; ++family)
        sidePanelAddChip (chips, SidePanelChipKind::family, family, getChordFamilyName (family),
                          getFamilyChipWidth (getChordFamilyName (family), u), family == chords.chordFamilyIndex);

    const int familyRows = sidePanelFlowChips (chips, 0, x0, bodyTop + 18.0f * u, 24.0f * u, 5.0f * u, 26.0f * u,
                                               sidePanelRowLimitUnits * u);
    const float lastFamilyRow = bodyTop + 18.0f * u + 26.0f * u * (float) (familyRows - 1);

    // Chord chips, then "+ Create" in the same flow
    layout.chordTitle = { x0, lastFamilyRow + 24.0f * u + g, content, 16.0f * u };
    const auto& list = chords.getChordFamilyList (chords.chordFamilyIndex);
    // The stored index can lie beyond a shorter family's list, so it is clamped for the highlight;
    // -1 matches no chip when the list is empty.
    const int chosenType = list.empty() ? -1 : std::clamp (chords.chordTypeIndex, 0, (int) list.size() - 1);
    const size_t firstChord = chips.size();
    for (size_t i = 0; i < list.size(); ++i)
        sidePanelAddChip (chips, SidePanelChipKind::chord, (int) i, list[i].name, getChordChipWidth (list[i].name, u),
                          (int) i == chosenType);

    sidePanelAddChip (chips, SidePanelChipKind::create, 0, "+ Create", getCreateChipWidth (u), false);
    const float chordTop = layout.chordTitle.getY() + 18.0f * u;
    const int chordRows = sidePanelFlowChips (chips, firstChord, x0, chordTop, 26.0f * u, 5.0f * u, 30.0f * u,
                                              sidePanelRowLimitUnits * u);
    // If the fullest family needs four chord rows and this one fills two, the inversion title
    // moves down by a further 60 units. The max with 0 stops it from moving up into the chords.
    const int maxRows = getMaxChordChipRows (u, percent);
    const float lastChordRow = chordTop + 30.0f * u * (float) (chordRows - 1);

    // Inversions: as many as the chord has notes, at most four
    layout.inversionTitle = { x0, lastChordRow + 26.0f * u + g + 30.0f * u * (float) std::max (0, maxRows - chordRows),
                              content, 16.0f * u };
    // Three notes give Root, 1st and 2nd; five notes stop at four choices; an empty chord still
    // offers Root.
    const int notes = (int) chords.getSelectedChordType().intervals.size();
    const int inversions = std::min (std::max (notes - 1, 0), 3) + 1;
    static const char* const inversionNames[] = { "Root", "1st", "2nd", "3rd" };
    const size_t firstInversion = chips.size();
    for (int k = 0; k < inversions; ++k)
    {
        // The chosen chip is measured in the heavier font, so its width can change with the choice
        // and the chips after it shift. The toggles and arpeggio chips below do the same.
        const bool chosen = k == chords.chordInversion;
        const auto font = chosen ? makeUiFontSemiBold (12.0f * u) : makeUiFont (12.0f * u);
        sidePanelAddChip (chips, SidePanelChipKind::inversion, k, inversionNames[k],
                          sidePanelTextWidth (font, inversionNames[k]) + 14.0f * u, chosen);
    }

    const float inversionTop = layout.inversionTitle.getY() + 20.0f * u;
    sidePanelRowOfChips (chips, firstInversion, x0, inversionTop, 24.0f * u, 5.0f * u);

    // The Arp and Bass row
    layout.toggleRule = { x0, inversionTop + 32.0f * u, content, u };
    const float toggleTop = layout.toggleRule.getY() + g;
    const size_t firstToggle = chips.size();
    for (const bool arp : { true, false })
    {
        const bool on = arp ? chords.chordArpEnabled : chords.chordBassEnabled;
        const auto font = on ? makeUiFontSemiBold (12.0f * u) : makeUiFont (12.0f * u);
        const juce::String text = arp ? "Arp" : "Bass";
        sidePanelAddChip (chips, arp ? SidePanelChipKind::arp : SidePanelChipKind::bass, 0, text,
                          sidePanelTextWidth (font, text) + 16.0f * u, on);
    }

    // The text names the mode in force and the chip is marked chosen in both modes, because it
    // flips between two values instead of switching something on.
    if (chords.chordBassEnabled)
    {
        const juce::String text = chords.chordBassBelow ? "Bass below" : "Root is bass";
        sidePanelAddChip (chips, SidePanelChipKind::bassMode, 0, text,
                          sidePanelTextWidth (makeUiFont (11.0f * u), text) + 14.0f * u, true);
    }

    sidePanelRowOfChips (chips, firstToggle, x0, toggleTop, 20.0f * u, 4.0f * u);
    float next = toggleTop + 26.0f * u;

    if (chords.chordBassEnabled && chords.chordArpEnabled)
    {
        const bool on = chords.chordBassInArp;
        const auto font = on ? makeUiFontSemiBold (11.0f * u) : makeUiFont (11.0f * u);
        const juce::String text = "Include Bass in Arp";
        sidePanelAddChip (chips, SidePanelChipKind::bassInArp, 0, text, sidePanelTextWidth (font, text) + 16.0f * u,
                          on);
        // Places just the chip added above, hence the index of the last one; with a single chip
        // the gap has no effect.
        sidePanelRowOfChips (chips, chips.size() - 1, x0 + 4.0f * u, next, 20.0f * u, 0.0f);
        next += 24.0f * u;
    }

    // The arpeggio's three rows
    if (chords.chordArpEnabled)
    {
        const auto labelFont = makeUiFont (11.0f * u);
        // Rate and Gate share the wider label's column, so the rate chips and the gate track start
        // at the same x.
        const float labelColumn = std::max (
            std::max (sidePanelTextWidth (labelFont, "Gate"), sidePanelTextWidth (labelFont, "Rate")) + 6.0f * u,
            32.0f * u);
        const float chipsX = x0 + labelColumn + 2.0f * u;
        const float rowHeight = 22.0f * u;

        const auto arpChip = [&] (SidePanelChipKind kind, int value, const juce::String& text, bool chosen)
        {
            const auto font = chosen ? makeUiFontSemiBold (11.0f * u) : makeUiFont (11.0f * u);
            sidePanelAddChip (chips, kind, value, text, sidePanelTextWidth (font, text) + 10.0f * u, chosen);
        };

        // Rate and octaves
        layout.rateLabel = { x0, next, labelColumn, rowHeight };
        static const char* const rates[] = { "1/4", "1/8", "1/16", "1/32" };
        size_t first = chips.size();
        // The chip's value is the stored rate index, which is 2 above the place in this table:
        // "1/16" is entry 2 and carries 4.
        for (int i = 0; i < 4; ++i)
            arpChip (SidePanelChipKind::rate, i + 2, rates[i], chords.chordArpRateIndex == i + 2);

        const float ratesEnd = sidePanelRowOfChips (chips, first, chipsX, next, rowHeight, 3.0f * u);
        layout.octaveLabel = { ratesEnd + 11.0f * u, next, sidePanelTextWidth (labelFont, "Oct") + 4.0f * u,
                               rowHeight };
        first = chips.size();
        // Here the chip's value is the number of octaves itself, from 1 to 4, not an index.
        for (int octave = 1; octave <= 4; ++octave)
            arpChip (SidePanelChipKind::octaves, octave, juce::String (octave), chords.chordArpOctaves == octave);

        sidePanelRowOfChips (chips, first, layout.octaveLabel.getRight(), next, rowHeight, 3.0f * u);

        // Feel and pattern
        next += 26.0f * u;
        static const char* const modes[] = { "Norm", "Dot", "Trip" };
        static const char* const patterns[] = { "Up", "Dn", "UD", "DU", "Conv", "Rnd" };
        first = chips.size();
        for (int i = 0; i < 3; ++i)
            arpChip (SidePanelChipKind::rateMode, i, modes[i], chords.chordArpRateMode == i);

        // This row has no label and starts at the content's left edge; the patterns follow 9 units
        // after the last feel chip.
        const float modesEnd = sidePanelRowOfChips (chips, first, x0, next, rowHeight, 3.0f * u);
        first = chips.size();
        for (int i = 0; i < 6; ++i)
            arpChip (SidePanelChipKind::pattern, i, patterns[i], chords.chordArpPattern == i);

        sidePanelRowOfChips (chips, first, modesEnd + 9.0f * u, next, rowHeight, 3.0f * u);

        // Gate
        next += 26.0f * u;
        layout.gateLabel = { x0, next, labelColumn, rowHeight };
        // Measured on "100%" rather than the current value, so the track keeps its length while
        // the gate changes.
        const float valueWidth =
            std::max (sidePanelTextWidth (makeUiFontSemiBold (12.0f * u), "100%") + 6.0f * u, 34.0f * u);
        // The track takes what is left: with a label column of 32 and a value width of 34, 344 -
        // 34 - 4 - 34 = 272, and the value then ends flush with the content. It never gets
        // narrower than 20.
        const float trackWidth = std::max (content - (2.0f * u + labelColumn) - 4.0f * u - valueWidth, 20.0f * u);
        layout.gateTrack = { chipsX, next, trackWidth, rowHeight };
        layout.gateValue = { layout.gateTrack.getRight() + 4.0f * u, next, valueWidth, rowHeight };
    }

    // The bottom row: the audition key, its reset and the preview toggle
    const float rowTop = layout.panel.getBottom() - 18.0f * u - 22.0f * u;
    layout.bottomRule = { x0, rowTop - 6.0f * u, content, u };
    const float rowHeight = 22.0f * u;
    layout.holdLabel = { x0, rowTop, sidePanelTextWidth (makeUiFont (11.0f * u), "Hold to hear") + 8.0f * u,
                         rowHeight };

    // Read once, so that the chip's text and the test for Reset agree within one layout.
    const bool capturing = capturingKey();
    const juce::String keyText =
        capturing ? juce::String ("Press a key...") : describeStampAuditionKey (getStampAuditionKey (getAppSettings()));
    layout.keyChip = { layout.holdLabel.getRight(), rowTop,
                       sidePanelTextWidth (makeUiFontSemiBold (11.5f * u), keyText) + 18.0f * u, rowHeight };
    float roomStart = layout.keyChip.getRight();

    // Reset appears only when a key is stored and none is being captured. When it does, it takes
    // room from the preview label to its right.
    if (! capturing && getAppSettings().getString ("stampAuditionKey").isNotEmpty())
    {
        layout.resetChip = { layout.keyChip.getRight() + 6.0f * u, rowTop,
                             sidePanelTextWidth (makeUiFont (10.5f * u), "Reset") + 10.0f * u, rowHeight };
        roomStart = layout.resetChip.getRight();
    }

    const float right = x0 + content;
    const float centreY = rowTop + rowHeight * 0.5f;
    const float room = right - roomStart - 10.0f * u;
    layout.previewIcon = { right - 18.0f * u, centreY - 9.0f * u, 18.0f * u, 18.0f * u };
    layout.previewToggle = layout.previewIcon;
    const juce::String label = chordPreviewOn() ? "CHORD PREVIEW" : "PREVIEW OFF";
    const float labelWidth = sidePanelTextWidth (makeUiFontSemiBold (9.0f * u), label) + 1.0f;

    // The icon is always there; its label is dropped when the row is too crowded. With a label 80
    // wide, 101 is needed: key chips ending 220 into the content leave 344 - 220 - 10 = 114, so
    // the label is set from 243 to 323 and the toggle's box grows to cover both.
    if (room >= labelWidth + 18.0f * u + 3.0f * u)
    {
        layout.previewLabel = { layout.previewIcon.getX() - 3.0f * u - labelWidth, layout.previewIcon.getY(),
                                labelWidth, layout.previewIcon.getHeight() };
        layout.previewToggle = layout.previewToggle.getUnion (layout.previewLabel);
    }
}

// The width must be known before anything is placed, since the bar grows leftwards from rightEdge;
// the texts are therefore measured first.
void RollStampPanel::layoutBar (StampPanelLayout& layout, float rightEdge, float top) const
{
    const float u = layout.u;
    const auto font = makeUiFontSemiBold (11.0f * u);

    if (layout.stampsTab)
    {
        layout.barTexts[0] = "Stamps";
        layout.barSegmentCount = 1;
    }
    else
    {
        layout.barTexts = { getChordFamilyName (chords.chordFamilyIndex), chords.getSelectedChordName(),
                            sidePanelInversionBarText (chords.chordInversion) };
        layout.barSegmentCount = 3;
    }

    std::array<float, 3> widths {};
    float sum = 0.0f;
    for (int i = 0; i < layout.barSegmentCount; ++i)
    {
        widths[(size_t) i] = sidePanelTextWidth (font, layout.barTexts[(size_t) i]) + 16.0f * u;
        sum += widths[(size_t) i] + 4.0f * u;
    }

    // Segments 60, 50 and 44 wide sum to 166 with their gaps, so the bar is 240 wide. With
    // rightEdge 900 it starts at 660, the segments begin at 681, the icon spans 853 to 871 and the
    // button 875 to 893, leaving 7 at the end. The 53 covers everything after the last gap and
    // must change with the offsets below.
    const float width = 53.0f * u + 21.0f * u + sum;
    // A bar too wide for the space starts at 0 and extends past rightEdge instead of losing its
    // left end.
    const float left = std::max (rightEdge - width, 0.0f);
    layout.panel = { left, top, width, 30.0f * u };
    const float centre = top + 15.0f * u;

    float x = left + 21.0f * u;
    for (int i = 0; i < layout.barSegmentCount; ++i)
    {
        const SidePanelRect segment (x, centre - 10.0f * u, widths[(size_t) i], 20.0f * u);
        // On the Stamps tab the single text still takes up width, but its segment box is left
        // unset.
        if (! layout.stampsTab)
            layout.barSegments[(size_t) i] = segment;

        x += widths[(size_t) i] + 4.0f * u;
    }

    layout.barDivider = { x + 1.0f * u, centre - 8.0f * u, 1.0f * u, 16.0f * u };
    layout.previewIcon = { x + 6.0f * u, centre - 9.0f * u, 18.0f * u, 18.0f * u };
    layout.previewToggle = layout.previewIcon;
    layout.collapseButton = { layout.previewIcon.getRight() + 4.0f * u, centre - 9.0f * u, 18.0f * u, 18.0f * u };
}

// Rounds to whole percent: 0.5 gives "50%" and 0.333 gives "33%".
juce::String RollStampPanel::gateValueText (double gate)
{
    return juce::String (juce::roundToInt (gate * 100.0)) + "%";
}

//==============================================================================
void RollStampPanel::toggleChordPreview()
{
    const bool on = ! chordPreviewOn();

    if (links.setChordPreviewOn)
        links.setChordPreviewOn (on);

    // Switching off also ends what is already sounding: the held audition notes are released and a
    // running preview is cancelled. Switching on starts nothing by itself.
    if (! on)
    {
        if (links.releaseAuditionNotes)
            links.releaseAuditionNotes();

        if (links.cancelChordPreview)
            links.cancelChordPreview();
    }

    context.services.showStatusMessage (on ? "Chord preview on" : "Chord preview off (the song still plays)",
                                        previewMessageMs);
    repaint();
}

void RollStampPanel::resetAuditionKey()
{
    if (links.resetAuditionKey)
        links.resetAuditionKey();

    // The key chip's text and the presence of Reset are worked out from the settings during
    // layout, so a new paint is needed to show the change.
    repaint();
}

void RollStampPanel::showTab (bool stamps)
{
    stampPanelTab = stamps ? 1 : 0;

    // Choosing Stamps reloads the list every time, even when that tab is already showing; choosing
    // Chords does not touch it. The reload comes before the repaint request.
    if (stamps && links.reloadStamps)
        links.reloadStamps();

    repaint();
}

} // namespace velmora::ui
