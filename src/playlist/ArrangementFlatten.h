#pragma once

#include "Arrangement.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

/** Gives every flattened note an id that stays the same from one rebuild to the next, so that the note
    engine takes an unchanged note for the same note. The processor keeps one for its whole life; beside
    the ids it holds the per-pattern revisions that its playback rebuild compares.
*/
class NoteIdRemap
{
public:
    NoteIdRemap() = default;

    /** The id of a key; a new key gets the next id (first-seen order). Ids stay within 1..maxNoteId: when
        they run out the map starts again from 1.
    */
    int idFor (int a, int b, int c);

    /** Forgets every id (the next ones start at 1). */
    void clearIds() noexcept;

    int size() const noexcept { return count; }

    /** The revision of each pattern as the last playback rebuild saw it (pattern id -> revision hash). */
    std::map<int, std::int64_t> patternRevisions;

    /** Set until the first rebuild. */
    bool rebuildPending = true;

private:
    /** One key and its id; id 0 marks an empty slot. */
    struct Slot
    {
        int a = 0, b = 0, c = 0;
        int id = 0;
    };

    /** An open-addressed table (linear probing, a power-of-two size, at most half full). The keys of one
        clip pass that differ only in c lie next to one another, so a pass reads its ids in one sweep.
    */
    std::vector<Slot> slots;
    int count = 0;

    std::size_t slotOf (int a, int b, int c) const noexcept;
    void grow();

    int nextId = 1;

    JUCE_DECLARE_NON_COPYABLE (NoteIdRemap)
};

/** Flattens the clips of an arrangement into the target sequence: the note clips, or with triggerClips
    the trigger clips. Muted tracks and clips are left out. The target's lanes become those of the
    pattern of the first clip of the first track. Publishes the target once; returns the number of notes.
*/
int flattenArrangement (NoteIdRemap& remap, Arrangement& arrangement, NoteSequence& target, bool triggerClips);

/** Chains whole patterns one after another (the processor's pattern mode). */
struct PatternChain
{
    Arrangement& arrangement;
    std::map<int, double>& offsets; ///< pattern id -> the beat it was placed at
    NoteIdRemap& remap;
    NoteSequence::NoteList& notes;
    const double* barLength = nullptr; ///< beats per bar
    double* chainEnd = nullptr; ///< where the next pattern goes

    /** Adds the live notes of a pattern at an offset (ids from (key, pattern id, note id)) and moves the chain
        end to the bar line at least one bar after the pattern's content and length.
    */
    void appendPattern (int patternId, double offset, int key);
};
