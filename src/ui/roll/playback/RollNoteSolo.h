#pragma once

#include "ui/roll/canvas/RollContext.h"

#include <juce_core/juce_core.h>

#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    Note solo: while any note is soloed every other note is muted. The solo flags live on the store's notes and
    the processor keeps the count of soloed notes; a solo command takes no undo step, re-reads the roll and
    repaints it. Without a store or a processor the commands do nothing.

    Message thread only.
*/
class RollNoteSolo
{
public:
    /** Works on the context's document and selection and reports through its services and processor link. */
    explicit RollNoteSolo (const RollContext& context) noexcept
        : ctx (context)
    {
    }

    /** The notes a solo command on this note affects: the selection with the note when it is selected, else the
        note alone.
    */
    std::set<int> soloTargets (int noteId) const;

    /** "Solo Note", "Solo 3 notes", or "Unsolo ..." when every target is soloed already. */
    juce::String soloMenuLabel (int noteId) const;

    /** Solos the note's targets, or ends every solo when they are all soloed already. */
    void toggleNoteSolo (int noteId);

    /** Solos exactly these notes (nothing without a processor). No undo step. */
    void soloNotes (const std::set<int>& ids);

    /** Ends every solo (nothing without a processor). No undo step. */
    void clearSolo();

private:
    RollContext ctx;

    JUCE_DECLARE_NON_COPYABLE (RollNoteSolo)
};

} // namespace velmora::ui
