#pragma once

#include "model/notes/sequence/NoteSequence.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <set>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine::extensions
{

/** What writing a script's result into a store did. */
struct ScriptResultOutcome
{
    /** How many changes were made: notes updated, added, removed and shaped, and "cc" entries applied. */
    int count = 0;

    /** The first five things that could not be honoured, in the order they were met: LFO and chop entries as
        "note <id>: <reason>", then the messages of the "expression" and "cc" entries that failed.
    */
    juce::StringArray skipped;

    /** True when some "cc" entry was applied (the lanes were written back). */
    bool lanesChanged = false;
};

/** Writes a result's "update", "add" and (applying only) "remove" members into the store in one batch, at most
    20,000 entries of each, then the LFOs and chops the entries carry (within the modulation budget), then its
    "expression" shapes and its "cc" lane entries (at most 64 of each; the lanes are written back whole when one
    entry applied). changed and added, when given, collect the ids updated and added (in the order they were
    handled). What is skipped goes to the extension log as "SKIPPED " lines and to the outcome (the first five).
    Whatever the result holds, every note stays inside the ranges a note holds. resetNoteDesign, when given,
    gives a note the editor's design for a new note (its output channel untouched): the first added note without
    a "from" gets it at once, before the later ones take its look, and every note whose entry gave "color" as
    null gets it once all the entries are written. Message thread only.
*/
ScriptResultOutcome applyScriptResult (NoteSequence& store, const juce::var& result, bool applying,
                                       std::set<int>* changed, std::vector<int>* added,
                                       const std::function<void (int noteId)>& resetNoteDesign = {});

/** A result member that is a list; null when it is missing, a function or no list. */
const juce::Array<juce::var>* scriptListOf (const juce::var& result, const char* key);

/** A whole number of a script value, held inside the int range (0 when not finite). */
int scriptWholeNumberOf (const juce::var& value);

} // namespace velmora::engine::extensions
