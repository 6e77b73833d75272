/*
 * Serves edits and queries that concern the store as a whole. Functions that get a Scope work
 * through it, while the const queries lock the store's mutex themselves and return copies or plain
 * values, so nothing they hand out points into the list. Functions that take a plain mutable store
 * pass on to its own methods, which do their own locking.
 */
#include "model/notes/sequence/NoteEdits.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/types/Maths.h"
#include "model/notes/types/ModelHelpers.h"

#include <algorithm>
#include <cmath>

// Edits of the whole store: the repair every note from outside gets, solo, and the tool marks.

#include "model/ModelNamespace.h"

namespace velmora::model
{

void NoteEdits::repairNoteNumbers (NoteData& note)
{
    note.pitch = juce::jlimit (0, 127, note.pitch);
    note.micro = juce::jlimit (-0.5, 0.5, finiteOr (note.micro, 0.0));
    note.start = std::max (0.0, finiteOr (note.start, 0.0));
    // A length that is not finite becomes 1.0, while zero or a negative one becomes the minimum.
    // Short positive lengths stay as they are.
    note.length = finiteOr (note.length, 1.0);

    if (note.length <= 0.0)
        note.length = minimumNoteLength;

    note.velocity = juce::jlimit (1, 127, note.velocity);
    note.releaseVelocity = juce::jlimit (0, 127, note.releaseVelocity);
    note.channel = juce::jlimit (0, 15, note.channel);
}

void NoteEdits::repairNoteCurves (NoteData& note)
{
    // a repaired curve (an empty one above all) is only read, so that it gains no storage of its own
    for (auto* curve : { &note.pitchPoints, &note.pressurePoints, &note.slidePoints, &note.panPoints })
        if (! isSanitisedCurve (curve->list()))
            sanitiseCurve (curve->edit());
}

int NoteEdits::countSoloedNotes (const NoteSequence& store)
{
    NoteSequence::ScopedLock lock (store.getMutex());
    return (int) std::count_if (store.liveNotesLocked().begin(), store.liveNotesLocked().end(),
                                [] (const NoteData& n) { return n.solo; });
}

void NoteEdits::setSoloSet (Scope scope, const std::set<int>& ids)
{
    // Notes outside the set lose their solo. The flag is compared before edit(), which would
    // otherwise copy a note that a snapshot still shares.
    for (size_t i = 0; i < scope.notes().size(); ++i)
        if (const bool solo = ids.count (scope.notes()[i].id) != 0; scope.notes()[i].solo != solo)
            scope.notes().edit (i).solo = solo;

    scope.publish();
}

NoteData NoteEdits::takeNote (const NoteSequence& store, const NoteData& note)
{
    NoteSequence::ScopedLock lock (store.getMutex());
    // applyStackMap works on a list and reads the marks without locking, hence a list of one,
    // built under the lock. A note at velocity 90 whose mark has 90 as shaped and 70 as unshaped
    // velocity comes back with 70.
    NoteSequence::NoteList one { note };
    store.applyStackMap (one);
    return one.front();
}

void NoteEdits::setToolMarks (NoteSequence& store, std::map<int, ExprToolMark> marks)
{
    store.swapToolMarks (marks);
    // the previous map goes here, after the lock
}

int NoteEdits::addNoteAt (NoteSequence& store, int pitch, double start, double length)
{
    if (! std::isfinite (start) || ! std::isfinite (length))
        return -1;

    NoteData note;
    note.pitch = juce::jlimit (0, 127, pitch);
    note.start = std::max (0.0, start);
    note.length = std::max (minimumNoteLength, length);
    // addNote locks and publishes by itself, and also returns -1 when no id is free.
    return store.addNote (note);
}

int NoteEdits::newAttachKey (Scope scope) { return scope.edit().newAttachKey(); }

int NoteEdits::nextRatioKey (Scope scope) { return scope.edit().nextRatioKey(); }

int NoteEdits::newStackGroupId (Scope scope) { return scope.edit().newStackGroupId(); }

int NoteEdits::newExprLayerGroup (Scope scope) { return scope.edit().newExprLayerGroup(); }

int NoteEdits::noteCount (const NoteSequence& store)
{
    NoteSequence::ScopedLock lock (store.getMutex());
    return (int) store.liveNotesLocked().size();
}

bool NoteEdits::hasNote (const NoteSequence& store, int id)
{
    NoteSequence::ScopedLock lock (store.getMutex());
    return store.findNoteLocked (id) != nullptr;
}

std::optional<NoteData> NoteEdits::findNote (const NoteSequence& store, int id)
{
    NoteSequence::ScopedLock lock (store.getMutex());

    if (const auto* note = store.findNoteLocked (id))
        return *note;

    return std::nullopt;
}

// replaceAllNotes does not set the id counter back, so the next note added does not start again
// from id 1 after a clear.
void NoteEdits::clearNotes (NoteSequence& store) { store.replaceAllNotes ({}); }

} // namespace velmora::model
