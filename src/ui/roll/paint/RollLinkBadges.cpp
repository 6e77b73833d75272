/*
 * Draws the grouping marks beside note starts and finds the badge under a point. Icon and badge
 * boxes are both placed from anchor, so they follow the start of a note's curve together.
 * drawAttachments and badgeAt share badgeKindOf, badgeRect and isOnCanvas, which keeps the hit
 * test in step with what is painted; a change to one of these helpers affects both. Everything is
 * computed anew from the notes, the view and the Look on each call.
 */
#include "ui/roll/paint/RollLinkBadges.h"

#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr std::uint32_t lightLineColour = 0xff2b3340, darkLineColour = 0xffe2e8f0;
constexpr std::uint32_t lightBadgeFill = 0x1a000000, darkBadgeFill = 0x8c000000;
} // namespace

// The y starts at the middle of the note's row and is moved by the height of the first curve
// point, so a note whose curve begins off its base pitch has its marks beside the drawn start.
juce::Point<float> RollLinkBadges::anchor (const RollViewport& view, const NoteData& note)
{
    const double pitch = note.exactPitch();
    float y = view.pitchToY (pitch) + view.getRowHeight() * 0.5f;

    if (! note.pitchPoints.empty())
        y += view.pitchSpanToHeight (pitch, note.pitchPoints.front().value);

    return { view.beatToX (note.start), y };
}

juce::Rectangle<float> RollLinkBadges::linkIconRect (const RollViewport& view, const NoteData& note)
{
    const auto a = anchor (view, note);
    return { a.x - 21.0f, a.y - 7.0f, 14.0f, 14.0f };
}

// The gap of 24 leaves room for the link icon. For a linked lead with its anchor at x = 100 the
// badge covers 54 to 76 and the icon 79 to 93; without a link the badge would end at 95.
juce::Rectangle<float> RollLinkBadges::badgeRect (const RollViewport& view, const NoteData& note)
{
    const auto a = anchor (view, note);
    const float width = note.attachKey > 0 ? 22.0f : 14.0f;
    const float gap = note.stackGroup > 0 ? 24.0f : 5.0f;
    return { a.x - width - gap, a.y - 6.5f, width, 13.0f };
}

// A mark that would cross into the key column, above the note area or past the right side of the
// canvas is dropped whole instead of being cut.
bool RollLinkBadges::isOnCanvas (const RollViewport& view, juce::Rectangle<float> r)
{
    const auto area = view.getNoteArea();
    return r.getX() >= area.getX() && r.getRight() <= (float) view.getCanvasWidth() && r.getY() >= area.getY();
}

// A key that no note is attached to gets no entry, and badgeKindOf relies on that to tell a lead
// with followers from one without.
std::map<int, int> RollLinkBadges::countAttached (const std::vector<NoteData>& notes)
{
    std::map<int, int> counts;

    for (const auto& note : notes)
        if (note.attachedTo > 0)
            ++counts[note.attachedTo];

    return counts;
}

// The order of the tests matters: a ghosted note has no badge at all, and a note that is both a
// lead and attached shows as a lead. A lead without attached notes falls through to the attached
// test. Hiding attached notes removes their own badges but keeps those of their leads.
RollLinkBadges::BadgeKind RollLinkBadges::badgeKindOf (const NoteData& note, const std::map<int, int>& counts,
                                                       const Look& look)
{
    if (note.ghosted)
        return BadgeKind::none;

    if (note.attachKey > 0 && counts.count (note.attachKey) > 0)
        return BadgeKind::lead;

    if (note.attachedTo > 0 && ! look.hideAttachedNotes)
        return BadgeKind::attached;

    return BadgeKind::none;
}

//==============================================================================
void RollLinkBadges::drawLinkIcons (juce::Graphics& g, const RollViewport& view, const std::vector<NoteData>& notes,
                                    const Look& look)
{
    for (const auto& note : notes)
    {
        if (note.stackGroup <= 0 || note.ghosted)
            continue;

        const auto box = linkIconRect (view, note);

        if (! isOnCanvas (view, box))
            continue;

        float w = 1.0f;

        if (look.revealBeat >= 0.0)
        {
            // The icon fades in over 0.35 beat after the reveal passes the note's start: for a
            // note at beat 4, a reveal at 4.07 gives 0.2, and one at or before 4 gives 0, which is
            // skipped.
            w = (float) juce::jlimit (0.0, 1.0, (look.revealBeat - note.start) / 0.35);

            if (w <= 0.001f)
                continue;
        }

        if (look.lightTheme)
        {
            drawLinkIcon (g, box, juce::Colour (0xff2b3340u).withAlpha (w * 0.85f).getARGB());
        }
        else
        {
            drawLinkIcon (g, box.translated (0.6f, 0.9f), juce::Colours::black.withAlpha (w * 0.45f).getARGB());
            drawLinkIcon (g, box, juce::Colours::white.withAlpha (w * 0.75f).getARGB());
        }
    }
}

void RollLinkBadges::drawAttachments (juce::Graphics& g, const RollViewport& view, const std::vector<NoteData>& notes,
                                      const std::set<int>& selectedIds, const Look& look)
{
    // Leaving early loses no badge, because a lead needs at least one attached note to have one.
    const bool anyAttached =
        std::any_of (notes.begin(), notes.end(), [] (const NoteData& n) { return n.attachedTo > 0; });

    if (! anyAttached)
        return;

    const auto counts = countAttached (notes);
    std::map<int, const NoteData*> leads;

    // When two notes carry the same key, the later one in the list becomes the line's target. The
    // pointers refer into notes and are dropped when this call ends.
    for (const auto& note : notes)
        if (note.attachKey > 0)
            leads[note.attachKey] = &note;

    const auto lineColour = juce::Colour (look.lightTheme ? lightLineColour : darkLineColour);
    const auto badgeFill = juce::Colour (look.lightTheme ? lightBadgeFill : darkBadgeFill);
    const float rowHalf = view.getRowHeight() * 0.5f;

    // Lines from each attached note to its lead, while either is selected
    if (! look.hideAttachedNotes)
    {
        const float dashes[] = { 4.0f, 3.0f };
        g.setColour (lineColour.withAlpha (0.55f));

        for (const auto& note : notes)
        {
            if (note.attachedTo <= 0)
                continue;

            const auto lead = leads.find (note.attachedTo);

            // An attached note whose lead is not in the list gets no line, though its badge is
            // still drawn below.
            if (lead == leads.end())
                continue;

            if (selectedIds.count (note.id) == 0 && selectedIds.count (lead->second->id) == 0)
                continue;

            const juce::Line<float> line (view.beatToX (note.start), view.pitchToY (note.exactPitch()) + rowHalf,
                                          view.beatToX (lead->second->start),
                                          view.pitchToY (lead->second->exactPitch()) + rowHalf);
            g.drawDashedLine (line, dashes, 2, 1.0f);
        }
    }

    for (const auto& note : notes)
    {
        const auto kind = badgeKindOf (note, counts, look);

        if (kind == BadgeKind::none)
            continue;

        const auto r = badgeRect (view, note);

        if (! isOnCanvas (view, r))
            continue;

        float markAlpha = 0.9f;

        // With its attached notes hidden, a lead gets a dimmer outline instead of a filled badge,
        // which sets it apart from a lead whose notes are on view.
        if (kind == BadgeKind::lead && look.hideAttachedNotes)
        {
            g.setColour (lineColour.withAlpha (0.45f));
            g.drawRoundedRectangle (r.reduced (0.5f), 3.0f, 1.0f);
            markAlpha = 0.6f;
        }
        else
        {
            g.setColour (badgeFill);
            g.fillRoundedRectangle (r, 3.0f);
        }

        const auto markColour = lineColour.withMultipliedAlpha (markAlpha);
        g.setColour (markColour);

        if (kind == BadgeKind::lead)
        {
            const auto count = counts.find (note.attachKey);
            g.setFont (makeUiFontSemiBold (9.0f));
            g.drawText ("+" + juce::String (count == counts.end() ? 0 : count->second),
                        juce::Rectangle<int>::leftTopRightBottom (
                            juce::roundToInt (r.getX()), juce::roundToInt (r.getY()), juce::roundToInt (r.getRight()),
                            juce::roundToInt (r.getBottom())),
                        juce::Justification::centred, false);
        }
        else
        {
            // Two open sub-paths stroked together: an elbow going down and then right towards the
            // note, and the two strokes of its head meeting at the elbow's end.
            const float x = r.getX(), y = r.getY(), right = r.getRight(), cy = r.getCentreY();
            juce::Path arrow;
            arrow.startNewSubPath (x + 4.0f, y + 3.0f);
            arrow.lineTo (x + 4.0f, cy + 1.0f);
            arrow.lineTo (right - 3.5f, cy + 1.0f);
            arrow.startNewSubPath (right - 6.0f, cy - 1.5f);
            arrow.lineTo (right - 3.5f, cy + 1.0f);
            arrow.lineTo (right - 6.0f, cy + 3.5f);
            g.strokePath (arrow, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved));
        }
    }
}

void RollLinkBadges::draw (juce::Graphics& g, const RollViewport& view, const std::vector<NoteData>& notes,
                           const std::set<int>& selectedIds, const Look& look)
{
    // Written as a negated comparison so that a zoom that is not a number is rejected too.
    if (! (view.getPixelsPerBeat() >= minPixelsPerBeat))
        return;

    drawLinkIcons (g, view, notes, look);
    drawAttachments (g, view, notes, selectedIds, look);
}

int RollLinkBadges::badgeAt (const RollViewport& view, const std::vector<NoteData>& notes, const Look& look, float x,
                             float y)
{
    if (! (view.getPixelsPerBeat() >= minPixelsPerBeat))
        return -1;

    const auto counts = countAttached (notes);

    for (const auto& note : notes)
    {
        if (badgeKindOf (note, counts, look) == BadgeKind::none)
            continue;

        // The small badge takes presses a little beyond its edges
        const auto r = badgeRect (view, note);

        // The canvas test takes the badge at its drawn size, as the painting does; the 3 px margin
        // widens only the area that takes the press.
        if (isOnCanvas (view, r) && r.expanded (3.0f).contains (x, y))
            return note.id;
    }

    return -1;
}

} // namespace velmora::ui
