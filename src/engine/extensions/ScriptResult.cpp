/*
 * Applies the object a script returned to a note sequence in a fixed order: updates, additions,
 * removals, carried modulation, expression shapes, lane entries and finally design resets.
 * Modulation waits in the carry list because it is written by note id, and added notes have no id
 * until the store has taken them. A failing entry does not stop the ones after it; its message
 * goes through the local skip helper, which keeps the first few for the log and the outcome. One
 * ScopedBatch spans the whole run.
 */
#include "engine/extensions/ScriptResult.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ScriptLanes.h"
#include "engine/extensions/ScriptModulation.h"
#include "engine/extensions/ScriptNotes.h"
#include "engine/extensions/ScriptShapes.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/types/NoteLinks.h"

#include <cmath>
#include <optional>
#include <utility>

namespace velmora::engine::extensions
{

namespace
{
// Entries beyond this limit are passed over without a message; the same holds for
// maxShapeAndLaneEntries.
constexpr int maxNoteEntries = 20000;
constexpr int maxSkippedTexts = 5;
constexpr int maxShapeAndLaneEntries = 64;
} // namespace

// The returned pointer refers to the array inside result, so result must stay alive and unchanged
// while it is used.
const juce::Array<juce::var>* scriptListOf (const juce::var& result, const char* key)
{
    return scriptHasKey (result, key) ? result[key].getArray() : nullptr;
}

// Converts through double whatever the kind, so "12.9" and 12.9 both give 12.
int scriptWholeNumberOf (const juce::var& value)
{
    const auto d = (double) value;
    return std::isfinite (d) ? (int) juce::jlimit (-2147483648.0, 2147483647.0, d) : 0;
}

ScriptResultOutcome applyScriptResult (NoteSequence& store, const juce::var& result, bool applying,
                                       std::set<int>* changed, std::vector<int>* added,
                                       const std::function<void (int noteId)>& resetNoteDesign)
{
    if (! result.isObject())
        return {};

    // Lives until the function returns, so the design resets at the end still fall inside the
    // batch.
    const NoteSequence::ScopedBatch batch (store);
    int count = 0;
    // The Expression entries name this result's added notes even when the caller does not collect them
    std::vector<int> ownAdded;

    // From here on added is not null, whichever caller this is.
    if (added == nullptr)
        added = &ownAdded;

    // The caller's vector may already hold ids; this marks where the ones from this result begin.
    const size_t addedBefore = added->size();
    // (note id, the entry's LFOs and chop still to write), in the order the notes were handled
    std::vector<std::pair<int, juce::var>> carry;
    // The notes whose entry gave "color" as null: they take the editor's design once everything is written
    std::vector<int> designIds;
    // A missing "color" does not count: the key has to be there and hold null.
    const auto resetsDesign = [] (const juce::var& entry)
    { return scriptHasKey (entry, "color") && entry["color"].isVoid(); };
    // Given the note as it was before the edit, drops modulation that did not change, and queues
    // the entry if any is left. Added notes pass null, since their entries were already compared
    // with their source where there was one.
    const auto carryFrom = [&carry] (int id, const juce::var& entry, const NoteData* before)
    {
        if (! hasModulationKeys (entry))
            return;

        const auto remaining = before != nullptr ? stripUnchangedModulation (entry, *before) : entry;

        if (hasModulationKeys (remaining))
            carry.emplace_back (id, remaining);
    };

    if (const auto* updates = scriptListOf (result, "update"))
    {
        for (int i = 0; i < juce::jmin (updates->size(), maxNoteEntries); ++i)
        {
            const auto& entry = updates->getReference (i);
            // A missing id is looked up as -1. Entries whose note is not found are neither counted
            // nor reported.
            auto live = NoteEdits::findNote (store, scriptWholeNumberOf (entry.getProperty ("id", -1)));

            if (! live.has_value())
                continue;

            // Edits a second copy so that live keeps the earlier state, which carryFrom needs for
            // its comparison.
            auto edited = *live;
            applyScriptNoteFields (edited, entry);
            store.replaceNoteById (live->id, edited);
            carryFrom (live->id, entry, &*live);

            if (resetsDesign (entry))
                designIds.push_back (live->id);

            if (changed != nullptr)
                changed->insert (live->id);

            ++count;
        }
    }

    // Plain entries and copies made with "from" share one batch, except the first plain note,
    // which is stored at once. For copy, plain, copy the ids therefore come out as plain, copy,
    // copy.
    if (const auto* additions = scriptListOf (result, "add"))
    {
        NoteRemapContext remap;
        remap.store = &store;
        NoteSequence::NoteList batchToAdd;
        std::vector<juce::var> batchCarry;
        std::vector<bool> batchDesign;
        std::optional<NoteData> firstPlain;

        for (int i = 0; i < juce::jmin (additions->size(), maxNoteEntries); ++i)
        {
            const auto& entry = additions->getReference (i);
            std::optional<NoteData> source;

            // Looks in the store after the updates have run, so a copy includes them. When the
            // source is not found the entry is treated as a plain new note.
            if (scriptHasKey (entry, "from"))
                source = NoteEdits::findNote (store, scriptWholeNumberOf (entry["from"]));

            NoteData note;

            if (source.has_value())
            {
                note = *source;
                // The copy must not carry its source's identity or stack group into the store.
                note.id = 0;
                note.stackGroup = 0;
                remapNoteLinkIds (remap, note);
                applyScriptNoteFields (note, entry);
            }
            else
            {
                // Defaults go in before the entry's fields, so keys that are left out keep these
                // values.
                note.pitch = 60;
                note.start = 0.0;
                note.length = 1.0;
                note.velocity = 100;
                applyScriptNoteFields (note, entry);

                if (! firstPlain.has_value())
                {
                    const int id = store.addNote (note);

                    // firstPlain stays empty on a refusal, so the next plain entry becomes the
                    // model instead.
                    if (id < 0)
                        continue;

                    // The first new note takes the editor's design over what the entry wrote; the later ones
                    // take its look
                    if (resetNoteDesign)
                        resetNoteDesign (id);

                    // Read again after the reset, so the later notes copy the look that was really
                    // stored.
                    firstPlain = NoteEdits::findNote (store, id);

                    if (added != nullptr)
                        added->push_back (id);

                    carryFrom (id, entry, nullptr);
                    ++count;
                    continue;
                }

                note.copyLook (*firstPlain);
            }

            batchToAdd.push_back (std::move (note));
            // Plain notes are left out because they already take the first one's look. This list
            // and batchCarry must grow in step with batchToAdd, as all three are matched by
            // position below.
            batchDesign.push_back (source.has_value() && resetsDesign (entry));
            batchCarry.push_back (
                source.has_value() && hasModulationKeys (entry) ? stripUnchangedModulation (entry, *source) : entry);
        }

        if (! batchToAdd.empty())
        {
            // The new ids come back in the order of the batch: ids only grow
            size_t k = 0;

            for (const int id : store.removeAndAddNotes ({}, batchToAdd))
            {
                if (added != nullptr)
                    added->push_back (id);

                // Uses k before the carry step below advances it.
                if (k < batchDesign.size() && batchDesign[k])
                    designIds.push_back (id);

                if (k < batchCarry.size())
                    carryFrom (id, batchCarry[k++], nullptr);

                ++count;
            }
        }
    }

    // Removals run after the additions, so a result can copy a note with "from" and remove that
    // same note.
    if (const auto* removals = applying ? scriptListOf (result, "remove") : nullptr)
        for (int i = 0; i < juce::jmin (removals->size(), maxNoteEntries); ++i)
            if (store.removeNoteById (scriptWholeNumberOf (removals->getReference (i))))
                ++count;

    // What could not be honoured, shared by the LFOs and chops, the shapes and the lane entries: the first five
    juce::StringArray skipped;
    const auto skip = [&skipped] (const juce::String& text)
    {
        if (skipped.size() < maxSkippedTexts)
            skipped.add (text);
    };

    // One budget is handed along through all carried notes, not a new one for each.
    double budget = scriptModulationBudget;

    for (const auto& [id, entry] : carry)
    {
        // The "remove" list may have taken the note away since it was queued.
        if (! NoteEdits::hasNote (store, id))
            continue;

        if (const auto error = applyScriptModulation (store, id, entry, budget); error.isNotEmpty())
            skip ("note " + juce::String (id) + ": " + error);
    }

    if (const auto* shapes = scriptListOf (result, "expression"))
    {
        std::vector<int> shaped;
        // Just the ids from this call, so "added" in an expression entry does not reach ids the
        // caller had collected earlier.
        const std::vector<int> addedHere (added->begin() + (std::ptrdiff_t) addedBefore, added->end());

        for (int i = 0; i < juce::jmin (shapes->size(), maxShapeAndLaneEntries); ++i)
            if (const auto error = applyScriptExpression (store, shapes->getReference (i), shaped, addedHere);
                error.isNotEmpty())
                skip (error);

        // Two entries that shape the same note count it once here, though an update of that note
        // was already counted separately.
        const std::set<int> unique (shaped.begin(), shaped.end());
        count += (int) unique.size();

        if (changed != nullptr)
            changed->insert (unique.begin(), unique.end());
    }

    bool lanesChanged = false;

    if (const auto* entries = scriptListOf (result, "cc"))
    {
        // Entries work on a copy of the lanes, which is written back if at least one succeeded;
        // otherwise the store's lanes stay untouched.
        auto lanes = store.getCCLanes().copyLanes();
        int nextLaneId = 1;
        int applied = 0;

        for (int i = 0; i < juce::jmin (entries->size(), maxShapeAndLaneEntries); ++i)
        {
            if (const auto error = applyScriptCcEntry (lanes, entries->getReference (i), nextLaneId); error.isEmpty())
                ++applied;
            else
                skip (error);
        }

        if (applied > 0)
        {
            store.getCCLanes().setLanes (std::move (lanes));
            lanesChanged = true;
            count += applied;
        }
    }

    for (const auto& text : skipped)
        appendExtensionLog ("SKIPPED " + text);

    // Runs last so that nothing written above can follow the reset, and checks again for notes
    // that have been removed.
    if (resetNoteDesign)
        for (const int id : designIds)
            if (NoteEdits::hasNote (store, id))
                resetNoteDesign (id);

    return { count, skipped, lanesChanged };
}

} // namespace velmora::engine::extensions
