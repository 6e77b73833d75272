#pragma once

#include "model/notes/NoteSequence.h"

#include <cstdint>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** A note starting (+1) or ending (-1) at a time in beats. */
struct NoteStep
{
    double time = 0.0;
    int step = 0;
};

/** Adds the start and end of every note longer than 0 beats (start, +1; start + length, -1). */
void appendNoteSteps (const notestore::SharedNoteList& notes, std::vector<NoteStep>& steps);
void appendNoteSteps (const notestore::NoteList& notes, std::vector<NoteStep>& steps);

/** The most steps that are open at once: the steps are sorted by time, the ends of a time before its starts (a
    note that ends where another starts does not overlap it). 0 without steps. */
int peakOfSteps (std::vector<NoteStep>& steps);

/** The most notes of the list that sound at the same time. */
int peakSimultaneousNotes (const notestore::NoteList& notes);

/**
    The most notes of a store that sound at the same time, kept until the store publishes again.

    get reads the store's publish count; when it is the one of the last answer, that answer stands. Otherwise the
    notes' times are copied under the store's mutex and counted after it is released. Message thread.
*/
struct PeakNotesCache
{
    std::uint64_t peakNotesStamp = ~std::uint64_t { 0 }; ///< the store's publish count at the last count
    int peakNotes = 0; ///< the count made then
    int counts = 0; ///< how many times the notes were counted (for tests)

    int get (const NoteSequence& store);

private:
    std::vector<NoteStep> steps;
};

} // namespace velmora::engine
