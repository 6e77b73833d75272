#pragma once

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"

#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollLfoBindingCanvas;
struct RollToolWindows;

/** A pitch LFO taken out of the edited note while the LFO window's preview stands, with its old index. */
struct DisplacedLfo
{
    int index = 0;
    NoteLfo lfo;
};

/** The edited note's pitch LFO list with the window's LFO placed on the span. */
struct PitchLfoPlacement
{
    std::vector<NoteLfo> lfos; ///< the kept LFOs in their order, then the placed one
    std::vector<DisplacedLfo> displaced;
    std::vector<int> slots; ///< per placed LFO, its span (0: the main span)
    int editedIndex = -1; ///< the LFO placed on the main span, -1 when nothing was placed
};

/** What APPLY keeps. */
struct PitchLfoCommit
{
    int noteId = -1;
    std::vector<int> newIndices; ///< the placed LFOs in the note's final list
    NoteLfo lfo; ///< the main span's LFO, or the window's when none was placed
    double rate = 0.0; ///< cycles per beat every further span and note matches (0: not matching)
    std::vector<int> otherNotes;
};

/**
    The LFO window bound to a span of one note's pitch curve: every change of the window is written into the note
    as a live preview (the placed LFO at the end of the note's list, the LFOs it overlaps and the edited one kept
    aside), APPLY keeps it as one undo step back to the note as it was, BAKE keeps it written into the pitch
    points, DELETE removes the edited LFO in one undo step (laying a new one, it adds none), CANCEL and the close
    box put the note's list back and add none. Every callback publishes once.

    Further spans marked on the note get the same LFO in the same preview; further selected notes are only shown
    the LFO they would get (nothing is written to them before APPLY or BAKE, which give it to them within the same
    undo step). With SAME SPEED every further span and note gets the main span's cycles per beat. The window is
    the roll's LFO slot; its note id is the slot's.

    It edits the context's document and selection; the window lives in the tool windows' LFO slot and is shown
    and closed through the canvas side.
*/
class RollPitchLfoBinding
{
public:
    /** The context, the tool windows and the canvas side must outlive it. */
    RollPitchLfoBinding (const RollContext& context, RollToolWindows& toolWindows,
                         RollLfoBindingCanvas& canvasSide) noexcept
        : ctx (context)
        , windows (toolWindows)
        , canvas (canvasSide)
    {
    }

    /** Opens the window on the span between two pitch points of a note, or retargets an open one (its preview is
        taken back first).
    */
    void showLfoDialog (int noteId, int startIndex, int endIndex);

    /** The LFO settings of the quick actions: the window on the first selected note, over its marked segments or
        selected points (a start point is added to a flat note first).
    */
    void openOnFirstSelectedNote();

    /** The spans marked on the note the next showLfoDialog opens on, as pairs of pitch-point indices; entry 0 is
        the main span (the one showLfoDialog is given; a table whose entry 0 is another span is replaced by that
        span alone), the others get the same LFO.
    */
    void setLfoSpanTable (std::vector<std::pair<int, int>> spans) { lfoSpanTable = std::move (spans); }
    const std::vector<std::pair<int, int>>& getLfoSpanTable() const noexcept { return lfoSpanTable; }

    /** The further notes that receive the LFO on APPLY and BAKE, and the LFOs they would receive now. */
    const std::vector<int>& getLfoOtherNotes() const noexcept { return lfoOtherNotes; }
    const std::map<int, std::vector<NoteLfo>>& getLfoOtherPreviews() const noexcept { return lfoOtherPreviews; }

    /** Opens the window on the span of one of the note's LFOs (start and end are its pitch points) to edit that
        LFO: the window shows its settings and previews them.
    */
    void editPitchLfo (int noteId, int lfoIndex, int startIndex, int endIndex);

    /** Closes the window and forgets the pitch binding. */
    void closePitchLfoDialog();

    /** The window's CANCEL: the note's list as it was, no undo step, the window closed. */
    void cancel();

    /** Keeps the displaced LFOs at their beats when the edited note's length changes. */
    void followNoteInLfoDialog (int noteId, double newLength);

    /** Brings the open window in step with its note after an edit elsewhere: a new length is followed
        (followNoteInLfoDialog); pitch points that differ from those the preview last left re-read the placed LFOs'
        anchors, give the window the new curve and span, and preview again.
    */
    void syncLfoDialogToNote();

    /** A click on one of the LFOs the open window placed on its note loads that LFO's settings into the window. */
    void selectLfoDialogSpan (int noteId, int lfoIndex);

    /** Quick LFO: the last applied pitch LFO (its cycles made whole, at least 1) on every selected note, fitted
        to each note's marked spans, selected points or whole curve as APPLY does for further notes, at the
        remembered rate; a note without a curve gets its end points first. One undo step and one publish, none
        when nothing changed. False (and nothing done) before any APPLY or without a selection.
    */
    bool quickLfo();

    bool isOpenOnPitch() const noexcept;
    int getEditIndex() const noexcept { return lfoEditIndex; }
    bool hasLastLfo() const noexcept { return hasLast; }
    const NoteLfo& getLastLfo() const noexcept { return lastLfo; }
    double getLastLfoRate() const noexcept { return lastLfoRate; }

    //==============================================================================
    NoteLfo lfoFromDialog() const;
    /** With SAME SPEED on a multi-target window: the window's cycles per beat of the main span (0 otherwise). */
    double matchedLfoRate() const;
    /** A cycle count matched to a span: whole and at least 1 with both speed locks, else 0.1..1000. */
    static double matchedCycles (double cycles, int speedAnchor) noexcept;
    /** The spans follow the placed LFOs' anchors (points inserted or removed before them move them). */
    void refreshLfoSlotSpans (const NoteData& note);
    std::vector<NoteLfo> stripPreviewLfos (const NoteData& note) const;
    PitchLfoPlacement placePitchLfo (const NoteData& note);
    void previewPitchLfo();
    void revertPitchLfoPreview();
    /** The LFOs a further note receives: one per marked run of its segments, else over its selected points (first
        to last), else over its whole curve; each at the matched rate when there is one, none over an LFO it has.
    */
    std::vector<NoteLfo> lfosForOtherNote (const NoteData& note, const NoteLfo& lfoTemplate, double rate) const;
    /** Fills the further notes' previews (nothing is written to the store). */
    void previewLfoOnOtherNotes();
    /** Adds the LFOs of lfosForOtherNote to the note in the store; how many. */
    int applyLfoToOtherNote (const NoteData& note, const NoteLfo& lfoTemplate, double rate);
    PitchLfoCommit commitPitchLfo();

private:
    /** APPLY, or BAKE (the placed waves written into the pitch points): one undo step, one publish. */
    void apply (bool bake);
    void rememberLastLfo (const PitchLfoCommit& commit);
    void deleteEdited();
    void finish();

    const RollContext ctx;
    RollToolWindows& windows;
    RollLfoBindingCanvas& canvas;

    int lfoSpanStart = -1, lfoSpanEnd = -1;
    double lfoNoteLength = 0.0;
    int lfoEditIndex = -1;
    std::optional<NoteLfo> pendingEdit; ///< the LFO editPitchLfo names, for the showLfoDialog it runs
    std::vector<DisplacedLfo> lfoDisplaced;
    std::vector<int> lfoSlots;
    std::vector<std::pair<int, int>> lfoSpanTable;
    std::vector<int> lfoOtherNotes;
    std::map<int, std::vector<NoteLfo>> lfoOtherPreviews;
    std::array<double, 4> lfoSpanView {}; ///< t0, t1, p0, p1 of the main span as last placed
    CurvePointList lfoCachedPoints; ///< the note's pitch points as the preview last left them

    NoteLfo lastLfo;
    double lastLfoRate = 0.0;
    bool hasLast = false;
};

} // namespace velmora::ui
