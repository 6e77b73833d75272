#pragma once

#include <memory>

#include "model/tools/ChordEngine.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollChordTool;
class RollWorkingCopy;
class RollKeyScale;
class RollTuningSnap;

/**
    The roll's chord builder: the chord tool's settings and a root (an anchor note of the pattern, or a bare pitch
    and span) turned into notes through the pure builder (ChordEngine), with the scale snap of the roll's key, the
    roll's MPE defaults for bare chords and the roll's tuning snap.

    The painter and the roll's 33 ms timer ask for the same chord many times a second, so the anchored chord and the
    last tuning pass are cached under 64-bit keys that include the working copy's version: any edit of the pattern
    and any change of the settings or the tuning misses them. A list returned by reference stays valid until the
    next call that misses the same cache; callers copy it before they ask for another.

    It never edits the note store. Message thread only.
*/
class RollChordBuilder
{
public:
    /** What the builder reads; every reference must outlive it. mpeDefaults gives the pressure, slide and pan a
        bare chord starts with (empty: 1, 0.5, 0.5).
    */
    struct Sources
    {
        RollChordTool& tool;
        const RollWorkingCopy& document;
        const RollKeyScale& keyScale;
        RollTuningSnap& tuningSnap;
        std::function<ChordMpeDefaults()> mpeDefaults;
    };

    explicit RollChordBuilder (Sources sources);

    //==============================================================================
    // Inputs
    /** The chord tool's settings and chosen intervals with the roll's scale snap. */
    ChordBuildInputs getBuildInputs() const;
    /** The roll's tuning as the builder reads it (loads the chosen tuning while the snap is on and none is). */
    ChordTuningInputs getTuningInputs();
    /** The hash of every chord-tool setting (the chosen intervals included). */
    std::uint64_t getChordSettingsHash() const;

    //==============================================================================
    // Builders
    /** The chord root and the bass (-1: none) for a root pitch and an interval count. */
    ChordBass resolveChordBass (int rootPitch, int intervalCount) const;
    /** The chord on an anchor, without the anchor (uncached). */
    std::vector<NoteData> makeChordNotesFromAnchor (const NoteData& anchor) const;
    /** The same through the chord-notes cache. */
    const std::vector<NoteData>& getChordNotesFor (const NoteData& anchor);
    /** The bare chord at a pitch, start and length (empty for a pitch outside 0..127). */
    std::vector<NoteData> makeChordNotesAt (int pitch, double startBeat, double lengthBeats) const;
    /** The notes arpeggiated under the tool's settings (form 0 plain steps, 1 steps with the source's curves). */
    std::vector<NoteData> arpeggiateChordNotes (const std::vector<NoteData>& notes, int outputForm) const;
    /** Whether the arpeggio takes the anchor's place (a commit removes it, the preview leaves it out). */
    bool chordArpReplacesAnchor() const;

    //==============================================================================
    // Tuning
    /** The notes with the roll's tuning applied, through the tuned-notes cache; anchor may be null. */
    const std::vector<NoteData>& tuneChordNotes (const std::vector<NoteData>& notes, const NoteData* anchor);
    /** The semitones a chord note moves against its anchor in the roll's tuning (0 while tuning does not apply). */
    double chordNoteTuningOffset (const NoteData& anchor, const NoteData& chordNote);
    /** Appends the anchored chord as it will sound: the tuned chord notes and, unless the arpeggio replaces it, a
        copy of the anchor (without id or link group, tuned in the chord's context when its curve is flat).
    */
    void assembleChordWithAnchor (const NoteData& anchor, const std::vector<NoteData>& chordNotes,
                                  std::vector<NoteData>& out);

    //==============================================================================
    /** The key of the chord outline paths the placement caches; set to 0 whenever the chord-notes cache is rebuilt
        (0: the outline must be made again).
    */
    std::uint64_t getChordOutlineKey() const noexcept { return chordOutlineKey; }
    void setChordOutlineKey (std::uint64_t key) noexcept { chordOutlineKey = key; }

    /** How often each cache was rebuilt (for tests and the bench). */
    int getChordNotesRebuilds() const noexcept { return chordNotesRebuilds; }
    int getTunedNotesRebuilds() const noexcept { return tunedNotesRebuilds; }

private:
    Sources sources;

    std::vector<NoteData> chordNotesCache;
    std::uint64_t chordNotesKey = 0;
    std::vector<NoteData> tunedNotesCache;
    std::uint64_t tunedNotesKey = 0;
    std::size_t tunedNotesCount = 0;
    std::uint64_t chordOutlineKey = 0;
    int chordNotesRebuilds = 0;
    int tunedNotesRebuilds = 0;
};

class RollChordAuditionBuilder;

/** The audition's chords through the roll's chord builder (the lists are copies: the builder's own live until its
    next miss). */
std::unique_ptr<RollChordAuditionBuilder> makeChordAuditionBuilder (RollChordBuilder& builder,
                                                                    const RollChordTool& tool);

} // namespace velmora::ui
