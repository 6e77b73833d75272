#pragma once

#include "model/notes/types/NoteData.h"
#include "model/tools/ArpEngine.h"
#include "model/tuning/TuningSnap.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The chord tool's settings: the chosen family, chord type and inversion, the bass and the arpeggio. Plain values,
    never saved.
*/
struct ChordToolSettings
{
    int chordFamilyIndex = 2; ///< Triads
    int chordTypeIndex = 0; ///< index into the family's list; -1 after an empty family was chosen
    int chordInversion = 0; ///< 0 root position, n the n-th inversion

    bool chordBassEnabled = false;
    bool chordBassBelow = true; ///< true "Bass below" (an octave under the root), false "Root is bass"
    bool chordBassInArp = false; ///< the bass takes part in the arpeggio

    bool chordArpEnabled = false;
    int chordArpRateIndex = 3; ///< step length 4, 2, 1, 1/2, 1/4, 1/8, 1/16 beats for 0..6
    int chordArpRateMode = 0; ///< 0 straight, 1 dotted, 2 triplet
    int chordArpPattern = 0; ///< 0 up, 1 down, 2 up-down, 3 down-up, 4 converge, 5 random
    int chordArpOctaves = 1; ///< 1..4
    double chordArpGate = 0.8; ///< sounding part of a step
};

/** Scale Lock's pitch snap: the nearest pitch of the scale for a MIDI pitch (empty: every pitch stays). */
using ChordPitchSnap = std::function<int (int)>;

/** What a chord is built from: the settings, the chosen type's intervals (semitones above the root, before the
    inversion) and the scale snap.
*/
struct ChordBuildInputs
{
    ChordToolSettings settings;
    std::vector<int> intervals;
    ChordPitchSnap snapPitch;

    /** The pitch snapped to the scale (unchanged without a snap). */
    int snap (int pitch) const { return snapPitch != nullptr ? snapPitch (pitch) : pitch; }

    /** applyChordInversion of the intervals by the chosen inversion: the list every builder uses. */
    std::vector<int> invertedIntervals() const;

    /** The pitch of one interval above a chord root: snap (clamp (root + interval, 0, 127)). */
    int chordPitch (int chordRoot, int interval) const;
};

/** The MPE defaults (pressure, slide, pan, each 0..1) that a chord on bare grid starts with. */
using ChordMpeDefaults = std::array<double, 3>;

/** The chord root and the bass pitch of a chord built on a root pitch. */
struct ChordBass
{
    int chordRoot = 0;
    int bass = -1; ///< -1: no bass
};

/** What tuning a chord follows: the roll's tuning snap and pitch grid, the tuning it has loaded and the notes that
    form a chord's context. The pointers must outlive the calls that read them.
*/
struct ChordTuningInputs
{
    bool snapOn = false;
    bool loaded = false;
    const TuningPreset* tuning = nullptr; ///< the loaded tuning; null while none is
    int tuningIndex = 0; ///< the chosen tuning's number (part of the cache keys only)
    double refHz = 440.0;
    tuningsnap::Grid grid;
    int rootOverride = -1; ///< the key root while the snap follows the key, else -1
    bool keyChosen = true; ///< a key is set (without one, chord offsets are measured from the anchor's class)
    const std::vector<NoteData>* context = nullptr; ///< the pattern's notes (the roll's working copy)
    std::uint64_t storeVersion = 0;

    /** True when chord notes are tuned: the snap is on with a tuning loaded, on 12-TET or on an equal division that
        the tuning fits.
    */
    bool applies() const;
};

//==============================================================================
/** An interval list turned to its n-th inversion: unchanged for n <= 0 or fewer than two intervals; else the lowest
    interval goes up an octave min (n, size - 1) times (sorted after each), and the whole list comes down an octave.
    Major 0 4 7: 1 gives -8 -5 0, 2 and more give -5 0 4.
*/
std::vector<int> applyChordInversion (const std::vector<int>& intervals, int n);

/** The chord root and bass for a root pitch r: no bass (-1, root r) unless the bass is on and there are at least
    two intervals; "Bass below" puts it at snap (clamp (r - 12)) under a root r; "Root is bass" at snap (clamp (r))
    with the chord root r + 12.
*/
ChordBass resolveChordBass (const ChordBuildInputs& inputs, int rootPitch, int intervalCount);

/** The chord built on an anchor note, without the anchor: copies of it at the chord pitches (pitches equal to the
    anchor's or to one made already are skipped), the bass last; with the arpeggio the steps of the chord instead.
    "Root is bass" makes the anchor the bass.
*/
std::vector<NoteData> makeChordNotesFromAnchor (const ChordBuildInputs& inputs, const NoteData& anchor);

/** The chord at a bare position: fresh notes of velocity 100 at every chord pitch (duplicates kept), the bass last,
    or the arpeggio's steps; every note's pressure, slide and pan flat at the MPE defaults. Empty for a pitch
    outside 0..127 or without intervals.
*/
std::vector<NoteData> makeChordNotesAt (const ChordBuildInputs& inputs, int pitch, double startBeat, double lengthBeats,
                                        const ChordMpeDefaults& mpeDefaults);

/** The arpeggiator's settings for the chord tool (outputForm 0 plain steps, 1 steps with the source's curves). */
ArpSettings chordArpSettings (const ChordToolSettings& settings, int outputForm);

/** The notes arpeggiated under the chord tool's settings. */
std::vector<NoteData> arpeggiateChordNotes (const ChordToolSettings& settings, const std::vector<NoteData>& notes,
                                            int outputForm);

/** True when the arpeggio takes the anchor's place: the arpeggio is on with at least two intervals, unless the bass
    is on as "Root is bass" and kept out of the arpeggio (then the anchor stays as the held bass).
*/
bool chordArpReplacesAnchor (const ChordToolSettings& settings, std::size_t intervalCount);

/** True when the note has no pitch LFO and its pitch points all lie within 1e-6 semitone of the first (or it has
    none).
*/
bool hasFlatPitchCurve (const NoteData& note) noexcept;

/** Adds semitones to a bent chord note's whole pitch curve and to its pitch LFOs: the tuning of its anchor. */
void shiftBentChordNote (NoteData& note, double semitones) noexcept;

//==============================================================================
/** The cache keys' combine step: seed XOR (v + 0x9e3779b97f4a7c15 + (seed << 6) + (seed >> 2)). */
std::uint64_t combineChordKey (std::uint64_t seed, std::uint64_t value) noexcept;
std::uint64_t combineChordKey (std::uint64_t seed, double value) noexcept;
std::uint64_t combineChordKey (std::uint64_t seed, int value) noexcept;
std::uint64_t combineChordKey (std::uint64_t seed, bool value) noexcept;

/** The hash of every chord-tool setting and of the chosen type's intervals. */
std::uint64_t getChordSettingsHash (const ChordToolSettings& settings, const std::vector<int>& intervals) noexcept;

/** The key of an anchored chord: the settings hash, the store version, the anchor (id, pitch, micro, start, length,
    pitch points, pitch LFO spans, chop), the bass and every chord pitch. Never 0.
*/
std::uint64_t chordNotesKey (const ChordBuildInputs& inputs, const NoteData& anchor, std::uint64_t storeVersion);

/** The key of a tuning pass: every note's pitch, micro, start, length and pitch curve, the anchor, whether the
    arpeggio replaces it, and every tuning input. Never 0.
*/
std::uint64_t tunedChordNotesKey (const ChordBuildInputs& inputs, const std::vector<NoteData>& notes,
                                  const NoteData* anchor, const ChordTuningInputs& tuning);

//==============================================================================
/** The semitones a chord note built on an anchor moves against the anchor in the tuning: (offset (note) - offset
    (anchor)) / 100, the offsets in cents from 12-TET (from the key root, else the snapped anchor's pitch class),
    or on an equal division from each note's exact pitch to its place on the grid. 0 while tuning does not apply.
*/
double chordNoteTuningOffset (const ChordBuildInputs& inputs, const NoteData& anchor, const NoteData& chordNote,
                              const ChordTuningInputs& tuning);

/** The chord notes tuned: notes bent like their anchor move by chordNoteTuningOffset; the others are snapped to
    the tuning among the pattern's notes that overlap the chord (the anchor left out when the arpeggio replaces it).
    A copy of the notes while tuning does not apply.
*/
std::vector<NoteData> tuneChordNotes (const ChordBuildInputs& inputs, const std::vector<NoteData>& notes,
                                      const NoteData* anchor, const ChordTuningInputs& tuning);

/** Appends the anchored chord as it sounds: the tuned chord notes, then (unless the arpeggio replaces the anchor) a
    copy of the anchor without id or link group, which takes the pitch curve the anchor gets when tuned among the
    chord's untuned notes while tuning applies and its curve is flat.
*/
void assembleChordWithAnchor (const ChordBuildInputs& inputs, const NoteData& anchor,
                              const std::vector<NoteData>& chordNotes, const std::vector<NoteData>& tunedChordNotes,
                              const ChordTuningInputs& tuning, std::vector<NoteData>& out);

} // namespace velmora::model
