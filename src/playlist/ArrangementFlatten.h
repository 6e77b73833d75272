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

    //==============================================================================
    /** Where a flattened note is placed: its pass of the clip and the channel it falls back to. */
    struct Placement
    {
        double timelineStart = 0.0, patternStart = 0.0, length = 0.0;
        int channel = 0;

        bool operator== (const Placement& o) const noexcept
        {
            return timelineStart == o.timelineStart && patternStart == o.patternStart && length == o.length
                   && channel == o.channel;
        }
    };

    /** Starts a flattening into target: the notes it asks for are kept for the next flattening of the same
        target, and endFlattening lets go of the notes kept for target that this one did not ask for.
    */
    void beginFlattening (const void* target);
    void endFlattening();

    /** The flattened note of the key (a, b, c), with the id idFor gives. When the note kept for the key was
        made from the same source note at the same placement it is handed back as it is; otherwise
        make (id) makes the note, which is kept in its place. Only between beginFlattening and endFlattening.
    */
    template <typename Make>
    notestore::NotePtr flattenedNote (int a, int b, int c, const notestore::NotePtr& source, const Placement& placement,
                                      Make&& make)
    {
        auto& kept = keptFor (a, b, c, source, placement);

        if (kept.note == nullptr)
            kept.note = make (slots[(std::size_t) kept.slot].id);

        return kept.note;
    }

    /** The number of flattened notes kept for later flattenings. */
    int keptNotes() const noexcept { return (int) keptList.size(); }

    /** The revision of each pattern as the last playback rebuild saw it (pattern id -> revision hash). */
    std::map<int, std::int64_t> patternRevisions;

    /** Set until the first rebuild. */
    bool rebuildPending = true;

private:
    /** One key and its id; id 0 marks an empty slot. kept is the index of the key's kept note, or -1. */
    struct Slot
    {
        int a = 0, b = 0, c = 0;
        int id = 0;
        int kept = -1;
    };

    /** A flattened note kept for the next flattening, with the source note it was made from (held, so that
        the same address means the same, unchanged note) and where it was placed.
    */
    struct KeptNote
    {
        notestore::NotePtr source, note;
        Placement placement;
        const void* target = nullptr;
        std::uint64_t flattening = 0;
        int slot = 0;
    };

    /** An open-addressed table (linear probing, a power-of-two size, at most half full). The keys of one
        clip pass that differ only in c lie next to one another, so a pass reads its ids in one sweep.
    */
    std::vector<Slot> slots;
    int count = 0;

    std::vector<KeptNote> keptList;
    const void* flatteningTarget = nullptr;
    std::uint64_t flattening = 0;

    std::size_t slotOf (int a, int b, int c) const noexcept;
    void grow();

    /** The slot of the key, made with the next id when the key is new. */
    std::size_t claim (int a, int b, int c);

    /** The kept note of a key for the current flattening: emptied unless made from source at placement. */
    KeptNote& keptFor (int a, int b, int c, const notestore::NotePtr& source, const Placement& placement);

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
