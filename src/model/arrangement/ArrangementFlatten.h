#pragma once

#include "model/arrangement/Arrangement.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Gives every flattened note an id that stays the same from one rebuild to the next, so that the note
    engine takes an unchanged note for the same note. The processor keeps one for its whole life; beside
    the ids it holds the per-pattern revisions that its playback rebuild compares.

    It also keeps the flattened notes of each clip pass for the next flattening into the same target: a pass
    whose pattern notes and placement did not change hands back the very notes it made last time, and a
    changed pass makes only the notes whose source note or placement changed. A flattening lets go of the
    passes of its target that it no longer plays. The notes a pass makes at once share one allocation (each
    held through an aliasing pointer), which lives until the last of them is let go.
*/
class NoteIdRemap
{
public:
    NoteIdRemap() = default;

    /** The id of a key; a new key gets the next id (first-seen order). Ids stay within 1..maxNoteId: when
        they run out the map starts again from 1.
    */
    int idFor (int a, int b, int c);

    /** Forgets every id (the next ones start at 1), and with them every kept flattened note. */
    void clearIds() noexcept;

    int size() const noexcept { return count; }

    /** The revision of each pattern as the last playback rebuild saw it (pattern id -> revision hash). */
    std::map<int, std::int64_t> patternRevisions;

    /** Set until the first rebuild. */
    bool rebuildPending = true;

    //==============================================================================
    /** The notes of one pattern in one named state, as clips play them, with a serial that names this very
        list of notes: the same serial means the same notes, unchanged, in the same order.
    */
    struct SourceNotes
    {
        std::shared_ptr<const std::vector<notestore::NotePtr>> notes;
        std::uint64_t serial = 0;
        /** Per note: 1 when its curves need the store's repair before a copy of it is stored. */
        std::vector<std::uint8_t> curvesToRepair;
        /** Per note: which of the traits the store's publish looks for it has (NoteTraits bits). */
        std::vector<std::uint8_t> traits;
        /** One past the highest link group of any note (at least 1). */
        int stackGroupAfter = 1;
        /** True when no two notes share an id. */
        bool uniqueIds = true;
    };

    /** Starts a flattening into target, of about room notes. */
    void beginFlattening (const void* target, std::size_t room);

    /** The source notes of a pattern (any pointer that names it) in a named state for this flattening: notes,
        under the serial they had last time when they are the same.
    */
    const SourceNotes& sourceNotes (const void* pattern, int state, std::vector<notestore::NotePtr> notes);

    /** Appends the flattened notes of one pass of a clip: the source notes that sound in the pass, in order,
        placed in it, with ids from (clip id, pass index, note id); a note without channel takes channel.
    */
    void appendPass (int clipId, const ClipPass& pass, int channel, const SourceNotes& source,
                     std::vector<notestore::NotePtr>& out);

    /** Ends the flattening: lets go of the notes kept for its target that it did not play. Returns what it
        knows of out, the notes it appended (read as they were made): nothing when out holds others too, or when
        their ids may repeat (a clip id or a source note id came twice, or the ids were cleared on the way).
    */
    std::optional<NoteSequence::NoteListFacts> endFlattening (const std::vector<notestore::NotePtr>& out);

    /** The number of flattened notes kept for later flattenings. */
    int keptNotes() const noexcept;

private:
    /** The ids of one (a, b): each c and its id in an open-addressed table (linear probing, a power-of-two
        size, at most half full; id 0 marks an empty slot). A clip pass looks all its ids up in one small table.
    */
    struct PassIds
    {
        struct Slot
        {
            int c = 0, id = 0;
        };

        std::vector<Slot> slots;
        int count = 0;

        std::size_t slotOf (int c) const noexcept;
        void grow();

        /** Makes room for at least entries ids without growing again. */
        void reserve (std::size_t entries);

    private:
        void rehash (std::size_t size);
    };

    std::unordered_map<std::uint64_t, PassIds> passIds; ///< by (a, b)
    PassIds* lastPassIds = nullptr; ///< the table of the last (a, b) looked up (elements of passIds stay put)
    std::uint64_t lastPassKey = 0;
    int count = 0;

    PassIds& passIdsFor (int a, int b);

    int nextId = 1;

    /** Raised by every clearIds: ids looked up before it are stale. */
    std::uint64_t clears = 0;

    //==============================================================================
    /** Where a pass places its notes: its span on the timeline and in the pattern, and the fallback channel. */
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

    /** The notes one pass made: each flattened note beside the index of its source note in the source list
        it was made from (held, so that each source note's address names its content). The flattened notes
        live in a few blocks, held once each rather than once per note.
    */
    struct KeptPass
    {
        std::uint64_t serial = 0;
        Placement placement;
        std::shared_ptr<const std::vector<notestore::NotePtr>> sourceList;
        std::vector<std::uint32_t> sources; ///< per note: its source's index in sourceList
        std::vector<const NoteData*> notes;
        std::vector<std::uint32_t> holderOf; ///< per note: the index in holders of the block it lives in
        std::vector<std::shared_ptr<const void>> holders;
        std::vector<double> starts; ///< per note: its start
        int highestId = 0, stackGroupAfter = 1;
        unsigned traits = 0; ///< the NoteTraits bits of any of its notes
        const void* target = nullptr;
        std::uint64_t flattening = 0;

        /** The source note of note index. */
        const NoteData* sourceOf (std::size_t index) const noexcept { return (*sourceList)[sources[index]].get(); }

        /** Appends the notes, each as the store shares it. */
        void appendTo (std::vector<notestore::NotePtr>& out) const;
    };

    struct KeptSource
    {
        SourceNotes source;
        std::uint64_t flattening = 0;
    };

    /** The bits of SourceNotes::traits. */
    enum NoteTraits : std::uint8_t
    {
        ratioFollower = 1,
        exprLayers = 2,
        chop = 4
    };

    /** What the flattening under way knows of the notes it appended, in their order. */
    struct AppendedFacts
    {
        std::vector<double> starts;
        int highestId = 0, stackGroupAfter = 1;
        unsigned traits = 0;
        bool uniqueIds = true;
        std::uint64_t clears = 0; ///< NoteIdRemap::clears when the flattening began
    };

    AppendedFacts appended;

    /** Appends the facts of a pass whose notes were just appended. */
    void addFacts (const KeptPass& pass);

    std::unordered_map<std::uint64_t, KeptPass> keptPasses; ///< by clip id and pass index
    std::map<std::tuple<const void*, const void*, int>, KeptSource> keptSources; ///< by target, pattern, state
    const void* flatteningTarget = nullptr;
    std::uint64_t flattening = 0, nextSerial = 1;

    /** The notes a pass makes afresh: its source note, its place in the pass's list and its id. */
    struct FreshNote
    {
        const NoteData* source;
        std::size_t slot;
        int id;
        bool repairCurves;
    };

    std::vector<FreshNote> freshNotes;
    std::unordered_map<const NoteData*, std::size_t> oldIndex;
    std::vector<int> oldHolderIndex;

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

} // namespace velmora::model
