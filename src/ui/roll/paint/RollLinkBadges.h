#pragma once

#include "model/notes/types/NoteData.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollViewport;

/**
    The marks left of a note's start that show how it is grouped: the chain-link icon of linked notes (smart
    copies), the arrow badge of notes attached to a lead, the "+N" badge of a lead, and the dashed lines that
    join attached notes to their lead while one of them is selected.

    Keeps nothing between paints; the badge rectangle it draws is the one the badge hit test uses.
*/
class RollLinkBadges
{
public:
    /** What the marks read of the roll besides the notes. */
    struct Look
    {
        bool lightTheme = false;
        bool hideAttachedNotes = false;
        double revealBeat = -1.0; ///< 0 or more while the reveal mode plays: icons fade in past it
    };

    /** Neither icons nor badges are drawn or hit below this zoom. */
    static constexpr float minPixelsPerBeat = 8.0f;

    /** Where a note's marks sit: its start, at the start of its drawn curve. */
    static juce::Point<float> anchor (const RollViewport& view, const NoteData& note);

    /** The 14 x 14 link icon box of a linked note. */
    static juce::Rectangle<float> linkIconRect (const RollViewport& view, const NoteData& note);

    /** The badge of a lead (22 wide) or an attached note (14 wide), 13 high, further left when the note is
        also linked.
    */
    static juce::Rectangle<float> badgeRect (const RollViewport& view, const NoteData& note);

    /** The link icons of every linked note that is not ghosted. */
    static void drawLinkIcons (juce::Graphics& g, const RollViewport& view, const std::vector<NoteData>& notes,
                               const Look& look);

    /** The attachment lines (while a lead or one of its notes is selected), then the badges. */
    static void drawAttachments (juce::Graphics& g, const RollViewport& view, const std::vector<NoteData>& notes,
                                 const std::set<int>& selectedIds, const Look& look);

    /** Both, in that order; nothing below minPixelsPerBeat. */
    static void draw (juce::Graphics& g, const RollViewport& view, const std::vector<NoteData>& notes,
                      const std::set<int>& selectedIds, const Look& look);

    /** The id of the first note whose attach badge, grown by 3 px on every side, lies under (x, y); -1 none (a
        badge off the canvas is never hit).
    */
    static int badgeAt (const RollViewport& view, const std::vector<NoteData>& notes, const Look& look, float x,
                        float y);

private:
    enum class BadgeKind
    {
        none,
        lead,
        attached
    };

    /** The number of attached notes per attach key. */
    static std::map<int, int> countAttached (const std::vector<NoteData>& notes);

    static BadgeKind badgeKindOf (const NoteData& note, const std::map<int, int>& counts, const Look& look);
    static bool isOnCanvas (const RollViewport& view, juce::Rectangle<float> r);
};

} // namespace velmora::ui
