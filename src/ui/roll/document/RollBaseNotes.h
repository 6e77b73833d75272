#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/types/CurvePoint.h"
#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"

#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollGesture;

/**
    Base notes: the base-pitch line under a pointer, the base-note menu and its choices, and the rebasing of
    the notes an edit changed. Message thread only.
*/
class RollBaseNotes
{
public:
    /** Edits the context's document, reads the press's point hashes from the gesture and shows its menu over
        menuTarget (all must outlive it).
    */
    RollBaseNotes (const RollContext& context, RollGesture& gestureState, juce::Component& menuTarget) noexcept
        : ctx (context)
        , gesture (gestureState)
        , menuOwner (menuTarget)
    {
    }

    /** The display toggle that also hides the painter's base-pitch lines: no base line takes a pointer then. */
    bool baseLinesHidden = false;

    // Base notes
    int baseLineNoteAt (float x, float y) const;
    /** The press's bookkeeping for the rebase after it: the store's version and the hashes of the pitch points. */
    void recordPressState();
    void rebaseEditedNotes();
    /** The base-note menu of a note as showBaseNoteMenu shows it, and the notes its choice applies to (none when
        the note is gone); the choice goes to applyBaseNoteChoice.
    */
    juce::PopupMenu buildBaseNoteMenu (int noteId, std::vector<int>& targets) const;
    void showBaseNoteMenu (int noteId);
    /** The base-note menu's choice (result id) for the clicked note and its target notes; one undo step. */
    void applyBaseNoteChoice (int noteId, const std::vector<int>& targets, int result);
    static std::uint64_t hashPitchPoints (const CurvePointList& points) noexcept;

private:
    const RollContext ctx;
    RollGesture& gesture;
    juce::Component& menuOwner;

    JUCE_DECLARE_NON_COPYABLE (RollBaseNotes)
};

} // namespace velmora::ui
