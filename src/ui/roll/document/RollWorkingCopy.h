#pragma once

#include "model/notes/sequence/NoteSequence.h"
#include "model/notes/types/CCAutomationLane.h"
#include "ui/roll/document/RollNoteReach.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollViewport;

/**
    What the roll edits: the pattern store it is linked to and the working copy of that store's notes and CC
    lanes that the paint pass, the hit tests and the gestures read.

    The working copy is refreshed from the store by syncNotesFromStore() whenever the store has published
    since the last copy; an edit goes to the store (usually through commit(), one undo step) and comes back
    through the next refresh. The document also keeps the note whose design the Design panel edits (its
    copy follows the store it belongs to).

    Message thread only. It never owns the store.
*/
class RollWorkingCopy
{
public:
    explicit RollWorkingCopy (NoteSequence& store) noexcept
        : noteSequence (&store)
    {
    }

    //==============================================================================
    /** The pattern store the working copy comes from. */
    NoteSequence* getStore() const noexcept { return noteSequence; }

    /** Links another store: the switch is counted (versions of different stores never compare equal) and
        the next refresh copies the new store whatever its version.
    */
    void setStore (NoteSequence& store) noexcept;

    //==============================================================================
    /** The working copy of the store's notes and CC lanes (the roll's own copy, read without a lock). */
    std::vector<NoteData> notes;
    std::vector<CCAutomationLane> ccLanes;

    /** The version of the working copy: the store's publish count, with the store switches in the high bits;
        -1 before the first copy.
    */
    std::int64_t getVersion() const noexcept { return notesVersion; }

    /** Makes the next refresh copy the store again whatever its version. */
    void invalidate() noexcept { notesVersion = -1; }

    /** Says that the working copy was changed in place: what is cached per version is made again. */
    void markWorkingCopyEdited() noexcept { ++notesVersion; }

    /** Refreshes the working copy when the store has published a change (nothing without a store). */
    void syncNotesFromStore();

    /** Runs edit on the store as one undo step that publishes once, then refreshes the working copy. Nothing
        happens without a store.
    */
    template <typename EditFunction>
    void commit (EditFunction&& edit)
    {
        if (noteSequence == nullptr)
            return;

        noteSequence->pushUndoState();

        {
            const NoteSequence::ScopedBatch batch (*noteSequence);
            std::forward<EditFunction> (edit) (*noteSequence);
        }

        syncNotesFromStore();
    }

    //==============================================================================
    /** The working-copy note with that id, or null. */
    const NoteData* findWorkingNote (int id) const noexcept;

    /** Indices of the working-copy notes that may reach within margin px of x, in the working copy's order. */
    std::vector<int> notesNear (const RollViewport& view, float x, float margin) const;

    /** True when a note of the working copy touches MIDI row n (0..127). */
    bool isPitchRowUsed (int noteNumber) const noexcept;

    /** The MIDI rows the working copy touches (pitch, exact pitch and pitch curve, rounded), bit n of word n / 64
        for row n.
    */
    const std::array<std::uint64_t, 2>& getUsedPitchRows() const noexcept { return usedPitchRows; }

    //==============================================================================
    /** The note whose design is edited and applied to other notes, and the store it belongs to. Its copy is
        refreshed with the working copy while it is in the linked store.
    */
    struct DesignSource
    {
        int noteId = -1;
        NoteSequence* store = nullptr;
        NoteData note;
        bool valid = false;
    };

    DesignSource& getDesignSource() noexcept { return designSource; }
    const DesignSource& getDesignSource() const noexcept { return designSource; }

private:
    NoteSequence* noteSequence = nullptr;
    std::int64_t notesVersion = -1;
    std::int64_t storeSwitches = 0;
    std::array<std::uint64_t, 2> usedPitchRows {};
    mutable RollNoteReach noteReach; ///< the working copy indexed by time reach, for the hit tests
    DesignSource designSource;

    JUCE_DECLARE_NON_COPYABLE (RollWorkingCopy)
};

} // namespace velmora::ui
