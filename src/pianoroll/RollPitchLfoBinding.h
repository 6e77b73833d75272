#pragma once

#include "model/NoteData.h"

#include <vector>

class PianoRollEditor;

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
    std::vector<int> newIndices;
    NoteLfo lfo;
};

/**
    The LFO window bound to a span of one note's pitch curve: every change of the window is written into the note
    as a live preview (the placed LFO at the end of the note's list, the LFOs it overlaps and the edited one kept
    aside), APPLY keeps it as one undo step back to the note as it was, BAKE keeps it written into the pitch points, DELETE removes the edited LFO in one undo
    step (laying a new one, it adds none), CANCEL and the close box put the note's list back and add none. Every
    callback publishes once. The window is the roll's LFO slot; its note id is the slot's.
*/
class RollPitchLfoBinding
{
public:
    explicit RollPitchLfoBinding (PianoRollEditor& owner)
        : roll (owner)
    {
    }

    /** Opens the window on the span between two pitch points of a note, or retargets an open one (its preview is
        taken back first).
    */
    void showLfoDialog (int noteId, int startIndex, int endIndex);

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

    /** A click on one of the LFOs the open window placed on its note loads that LFO's settings into the window. */
    void selectLfoDialogSpan (int noteId, int lfoIndex);

    bool isOpenOnPitch() const noexcept;
    int getEditIndex() const noexcept { return lfoEditIndex; }
    bool hasLastLfo() const noexcept { return hasLast; }
    const NoteLfo& getLastLfo() const noexcept { return lastLfo; }

    //==============================================================================
    NoteLfo lfoFromDialog() const;
    std::vector<NoteLfo> stripPreviewLfos (const NoteData& note) const;
    PitchLfoPlacement placePitchLfo (const NoteData& note) const;
    void previewPitchLfo();
    void revertPitchLfoPreview();
    PitchLfoCommit commitPitchLfo();

private:
    /** APPLY, or BAKE (the placed waves written into the pitch points): one undo step, one publish. */
    void apply (bool bake);
    void rememberLastLfo (const PitchLfoCommit& commit);
    void deleteEdited();
    void finish();

    PianoRollEditor& roll;

    int lfoSpanStart = -1, lfoSpanEnd = -1;
    double lfoNoteLength = 0.0;
    int lfoEditIndex = -1;
    std::vector<DisplacedLfo> lfoDisplaced;
    std::vector<int> lfoSlots;

    NoteLfo lastLfo;
    bool hasLast = false;
};
