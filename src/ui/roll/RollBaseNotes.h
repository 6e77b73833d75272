#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/CurvePoint.h"
#include "model/notes/NoteData.h"
#include "ui/roll/RollSelection.h"
#include "ui/roll/RollViewport.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

class PianoRollEditor;

/**
    Base notes: the base-pitch line under a pointer, the base-note menu and its choices, and the rebasing of
    the notes an edit changed. Message thread only.
*/
class RollBaseNotes
{
public:
    explicit RollBaseNotes (PianoRollEditor& owner) noexcept
        : roll (owner)
    {
    }

    // Base notes
    int baseLineNoteAt (float x, float y) const;
    void rebaseEditedNotes();
    void showBaseNoteMenu (int noteId);
    /** The base-note menu's choice (result id) for the clicked note and its target notes; one undo step. */
    void applyBaseNoteChoice (int noteId, const std::vector<int>& targets, int result);
    static std::uint64_t hashPitchPoints (const CurvePointList& points) noexcept;

private:
    PianoRollEditor& roll;

    JUCE_DECLARE_NON_COPYABLE (RollBaseNotes)
};
