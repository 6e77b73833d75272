#pragma once

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollViewport;

/**
    The Cut tool's razor and the roll's box selection of notes: where a dragged line crosses notes, the cut along
    it (every crossed note split, and with Shift or Ctrl the part before or after each cut removed), and the notes
    a marquee touches. Crossings and boxes are found on the working copy (through its time index), cuts are made
    in the store as one undo step. Message thread only.
*/
class RollRazor
{
public:
    /** Edits the context's document and selection (they must outlive it). */
    explicit RollRazor (const RollContext& context) noexcept
        : ctx (context)
    {
    }

    /** A cut the line makes: the note it crosses and the beat it cuts at. */
    struct Crossing
    {
        int noteId = -1;
        double beat = 0.0;
    };

    /** The note ids a split made: the left part (the old id) and the right part. */
    using CutPair = std::pair<int, int>;

    /** The cuts of the line from (x1, y1) to (x2, y2), in the working copy's order (ghosted notes too). A line
        shorter than 1 px crosses nothing; a cut within 0.01 beats of a note's end is no cut.
    */
    std::vector<Crossing> razorCrossings (float x1, float y1, float x2, float y2) const;

    /** Splits every note the line crosses (mode 0), and removes the part before (1) or after (2) each cut. One undo
        step when anything was cut, none otherwise; returns the pairs made.
    */
    std::vector<CutPair> applyRazorCut (float x1, float y1, float x2, float y2, int mode);

    /** Where the last cut that made pieces was made: its beat's x and the middle of the last left part's row (pitch
        60's when that part was removed).
    */
    juce::Point<float> getLastCutPoint() const noexcept { return lastCutPoint; }

    /** Selects the notes the box between two corners touches: a note without pitch points when the box meets its
        row shrunk by 2 px on every side, one with points when the box holds a sample of its curve line (within 0.3
        rows). Without add the note and pitch-point selections are replaced. The smallest id becomes primary.
    */
    void selectNotesInBox (float x1, float y1, float x2, float y2, bool add);

    /** 2 with Ctrl held, else 1 with Shift held, else 0. */
    static int razorCutMode (juce::ModifierKeys mods) noexcept;

    /** The y of a note's curve line at a beat: the centre of its row moved by the pitch curve there. */
    static float curveLineY (const RollViewport& view, const NoteData& note, double beat);

    /** The part of a note that a cut at beat removes (mode 1: before it, 2: after it): its row from the part's
        left to its right, or, for a note with pitch points, a band one row high around its curve line.
    */
    static juce::Path removedPartShape (const RollViewport& view, const NoteData& note, double beat, int mode);

    /** Notes the box selection passes over besides ghosted ones (those hidden under the note they are attached to);
        none when unset.
    */
    std::function<bool (const NoteData&)> isHiddenNote;

    /** Moves what the roll keeps of a note cut away (the followed note) to the part kept in its place; none when
        unset.
    */
    std::function<void (int removedId, int keptId)> moveNoteReferences;

private:
    const RollContext ctx;
    juce::Point<float> lastCutPoint;

    JUCE_DECLARE_NON_COPYABLE (RollRazor)
};

} // namespace velmora::ui
