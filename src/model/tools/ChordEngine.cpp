/*
 * Builds the notes of a chord, either around an existing anchor note or bare at a pitch, and then
 * tunes them. Intervals are inverted, placed on a root that the bass choice may raise, snapped to
 * pitches and, if wanted, arpeggiated. tuneChordNotes takes that result and retunes it inside a
 * scratch NoteSequence, so the sequence the context came from is not changed.
 * assembleChordWithAnchor comes last and needs both the untuned and the tuned notes. The key
 * functions hash the inputs of the building and tuning stages, so a result can be recognised as
 * still current.
 */
#include "model/tools/ChordEngine.h"

#include "model/notes/sequence/NoteSequence.h"
#include "model/tuning/Tuning.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
/** A chord note made from a source: the chord pitch, no fine offset, no id, no link group; a note moved off its
    source's pitch forgets the source's just-ratio link.
*/
NoteData chordEngineNoteFrom (const NoteData& source, int pitch)
{
    // The whole source is copied, so velocity, timing and curves carry over to the chord note
    // unless they are reset below.
    NoteData note = source;
    note.micro = 0.0;
    note.id = -1;
    note.stackGroup = 0;

    if (pitch != source.pitch)
    {
        note.ratioKey = 0;
        note.ratioFrom = 0;
    }

    note.pitch = pitch;
    return note;
}

/** A fresh note of the bare chord. */
NoteData chordEngineBareNote (int pitch, double start, double length)
{
    NoteData note;
    note.pitch = pitch;
    note.start = start;
    note.length = length;
    note.velocity = 100;
    note.id = -1;
    return note;
}

// Copies the bit pattern instead of converting the number, so the smallest change of a double
// gives other bits. It also means that 0.0 and -0.0 hash differently although they compare equal.
std::uint64_t chordEngineBits (double value) noexcept
{
    std::uint64_t bits = 0;
    static_assert (sizeof (bits) == sizeof (value));
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

/** The notes of the context that overlap from..to. */
std::vector<NoteData> chordEngineOverlapping (const std::vector<NoteData>* context, double from, double to,
                                              int leaveOutId)
{
    std::vector<NoteData> found;

    if (context == nullptr)
        return found;

    // Both comparisons are strict: a note ending exactly at from, or starting exactly at to, does
    // not overlap.
    for (const auto& note : *context)
        if (note.id != leaveOutId && note.start < to && note.start + note.length > from)
            found.push_back (note);

    return found;
}

// Dereferences the tuning pointer, so call it only after ChordTuningInputs::applies has returned
// true, which includes the null check.
tuningsnap::Setup chordEngineSetup (const ChordTuningInputs& tuning)
{
    return { *tuning.tuning, tuning.refHz, tuning.grid };
}

/** A note's offset in cents from 12-TET in the tuning (12-TET grid), or from its exact pitch to its place on the
    equal-division grid.
*/
double chordEngineCents (const NoteData& note, int rootPitchClass, const ChordTuningInputs& tuning)
{
    if (tuning.grid.isEdo())
    {
        const double exact = note.exactPitch();
        const double reference = tuning.grid.reference();
        const double step = tuning.grid.step();
        // Rounds to the nearest grid line counted from the reference. With reference 60, step 0.5
        // and an exact pitch of 60.3, 0.3 / 0.5 = 0.6 rounds to 1, the line is 60.5 and the result
        // is +20 cents. The root plays no part on this path.
        const double onGrid = reference + step * std::round ((exact - reference) / step);
        return (onGrid - exact) * 100.0;
    }

    return Tuning::centsOffset (*tuning.tuning, note.pitch, rootPitchClass, tuning.refHz);
}
} // namespace

//==============================================================================
std::vector<int> ChordBuildInputs::invertedIntervals() const
{
    return applyChordInversion (intervals, settings.chordInversion);
}

int ChordBuildInputs::chordPitch (int chordRoot, int interval) const
{
    // Added as long long so that extreme values cannot overflow an int. Clamping comes before the
    // snap, which therefore receives a MIDI pitch: root 120 with interval 12 gives 132 and is
    // snapped from 127.
    const long long raw = (long long) chordRoot + (long long) interval;
    return snap ((int) std::clamp (raw, 0LL, 127LL));
}

bool ChordTuningInputs::applies() const
{
    return snapOn && loaded && tuning != nullptr && tuningsnap::gridMatchesTuning (*tuning, loaded, grid);
}

//==============================================================================
std::vector<int> applyChordInversion (const std::vector<int>& intervals, int n)
{
    auto list = intervals;

    // A list returned here is untouched, so it does not get the octave drop at the end.
    if (list.size() < 2 || n <= 0)
        return list;

    // At most size - 1 steps: one more would raise every note by an octave and give the starting
    // shape again.
    const int k = std::min (n, (int) list.size() - 1);

    // Each step lifts the lowest interval by an octave, and the sort puts the next lowest in front
    // for the following step. {0, 4, 7} with n = 1 becomes {4, 7, 12}; with n = 2 it becomes {7,
    // 12, 16}.
    for (int i = 0; i < k; ++i)
    {
        list.front() += 12;
        std::sort (list.begin(), list.end());
    }

    // Inverted chords are moved down an octave as a whole, so {4, 7, 12} ends as {-8, -5, 0} and
    // lies at or below the root.
    for (auto& interval : list)
        interval -= 12;

    return list;
}

ChordBass resolveChordBass (const ChordBuildInputs& inputs, int rootPitch, int intervalCount)
{
    // Starts as a chord on the given root with bass -1, which callers read as "no bass" by testing
    // bass >= 0.
    ChordBass result { rootPitch, -1 };

    if (! inputs.settings.chordBassEnabled || intervalCount < 2)
        return result;

    // For root 60, before snapping, a bass below gives 48 with the chord still on 60. Otherwise
    // the bass takes 60 itself and the chord moves up to 72. The raised root is not clamped here;
    // chordPitch clamps each finished pitch.
    if (inputs.settings.chordBassBelow)
    {
        result.bass = inputs.snap (std::clamp (rootPitch - 12, 0, 127));
    }
    else
    {
        result.bass = inputs.snap (std::clamp (rootPitch, 0, 127));
        result.chordRoot = rootPitch + 12;
    }

    return result;
}

std::vector<NoteData> makeChordNotesFromAnchor (const ChordBuildInputs& inputs, const NoteData& anchor)
{
    const auto intervals = inputs.invertedIntervals();
    const auto [chordRoot, bass] = resolveChordBass (inputs, anchor.pitch, (int) intervals.size());
    const auto& s = inputs.settings;
    // With the bass not below, the anchor itself serves as the bass, so no separate bass note may
    // be added for it further down.
    const bool anchorIsBass = bass >= 0 && ! s.chordBassBelow;
    std::vector<NoteData> out;

    if (! s.chordArpEnabled || intervals.size() < 2)
    {
        out.reserve (intervals.size() + 1);

        for (const int interval : intervals)
        {
            const int pitch = inputs.chordPitch (chordRoot, interval);

            // The anchor sounds this pitch already and is added later by assembleChordWithAnchor,
            // so a second note here would double it.
            if (pitch == anchor.pitch)
                continue;

            // Different intervals can land on one pitch after clamping or snapping; only the first
            // of them is kept.
            if (std::any_of (out.begin(), out.end(), [pitch] (const NoteData& n) { return n.pitch == pitch; }))
                continue;

            out.push_back (chordEngineNoteFrom (anchor, pitch));
        }

        if (bass >= 0 && ! anchorIsBass && bass != anchor.pitch)
            out.push_back (chordEngineNoteFrom (anchor, bass));

        return out;
    }

    // Unlike the block chord, the arpeggio's source keeps one note per interval, including
    // repeated pitches and the anchor's own.
    std::vector<NoteData> source;
    source.reserve (intervals.size() + 1);

    // The bass goes in front of the chord notes. When the anchor is the bass, its own pitch is
    // used and not the snapped one.
    if (bass >= 0 && s.chordBassInArp)
        source.push_back (chordEngineNoteFrom (anchor, anchorIsBass ? anchor.pitch : bass));

    for (const int interval : intervals)
        source.push_back (chordEngineNoteFrom (anchor, inputs.chordPitch (chordRoot, interval)));

    out = arpeggiateChordNotes (s, source, 1);

    // The source notes were copied from the anchor together with its exprLfos. The arpeggiated
    // notes drop them, while block chord notes and a separate bass keep them.
    for (auto& note : out)
        note.exprLfos.clear();

    // A bass outside the arpeggio is held for the anchor's full length. If the anchor is that
    // bass, nothing is added, because chordArpReplacesAnchor is then false and the anchor itself
    // stays.
    if (bass >= 0 && ! s.chordBassInArp && ! anchorIsBass)
        out.push_back (chordEngineNoteFrom (anchor, bass));

    return out;
}

// Builds a chord without an anchor, so the root's own pitch is not left out as in
// makeChordNotesFromAnchor, and the bass is always a note of its own.
std::vector<NoteData> makeChordNotesAt (const ChordBuildInputs& inputs, int pitch, double startBeat, double lengthBeats,
                                        const ChordMpeDefaults& mpeDefaults)
{
    const auto intervals = inputs.invertedIntervals();

    if (intervals.empty() || pitch < 0 || pitch > 127)
        return {};

    const auto [chordRoot, bass] = resolveChordBass (inputs, pitch, (int) intervals.size());
    const auto& s = inputs.settings;
    std::vector<NoteData> chord;
    chord.reserve (intervals.size());

    for (const int interval : intervals)
        chord.push_back (chordEngineBareNote (inputs.chordPitch (chordRoot, interval), startBeat, lengthBeats));

    std::vector<NoteData> out;

    if (s.chordArpEnabled && intervals.size() >= 2)
    {
        std::vector<NoteData> source;

        if (bass >= 0 && s.chordBassInArp)
            source.push_back (chordEngineBareNote (bass, startBeat, lengthBeats));

        source.insert (source.end(), chord.begin(), chord.end());
        out = arpeggiateChordNotes (s, source, 0);

        if (bass >= 0 && ! s.chordBassInArp)
            out.push_back (chordEngineBareNote (bass, startBeat, lengthBeats));
    }
    else
    {
        out = std::move (chord);

        if (bass >= 0)
            out.push_back (chordEngineBareNote (bass, startBeat, lengthBeats));
    }

    // Each note gets flat pressure, slide and pan lines from 0 to 1, taken from defaults 0, 1 and
    // 2 in that order, and is marked as edited in all three. This runs after the arpeggio, so its
    // notes and the bass are covered too.
    for (auto& note : out)
    {
        note.pressurePoints = { { 0.0, mpeDefaults[0] }, { 1.0, mpeDefaults[0] } };
        note.slidePoints = { { 0.0, mpeDefaults[1] }, { 1.0, mpeDefaults[1] } };
        note.panPoints = { { 0.0, mpeDefaults[2] }, { 1.0, mpeDefaults[2] } };
        note.pressureEdited = note.slideEdited = note.panEdited = true;
    }

    return out;
}

// Rate, mode, gate, pattern and octaves come from the tool's settings; glide, velocity mode, swing
// and seed are fixed for chords. The rate index must be clamped before it reads the table: index 4
// gives 0.25 beats, and 9 is read as 6, giving 0.0625.
ArpSettings chordArpSettings (const ChordToolSettings& settings, int outputForm)
{
    static constexpr double stepBeats[] = { 4.0, 2.0, 1.0, 0.5, 0.25, 0.125, 0.0625 };

    ArpSettings arp;
    arp.rate = stepBeats[std::clamp (settings.chordArpRateIndex, 0, 6)];
    arp.rateMode = (std::uint32_t) std::clamp (settings.chordArpRateMode, 0, 2);
    arp.gate = settings.chordArpGate;
    arp.pattern = std::clamp (settings.chordArpPattern, 0, 5);
    arp.octaves = std::clamp (settings.chordArpOctaves, 1, 4);
    arp.outputMode = outputForm;
    arp.glide = 0.35;
    arp.velocityMode = 0;
    arp.swing = 0.0;
    arp.seed = 42;
    return arp;
}

std::vector<NoteData> arpeggiateChordNotes (const ChordToolSettings& settings, const std::vector<NoteData>& notes,
                                            int outputForm)
{
    return arpeggiateNotes (notes, chordArpSettings (settings, outputForm));
}

// Tells whether the arpeggio stands in for the anchor or sounds beside it. With three intervals
// and the arpeggio on, the answer is true without a bass, but false when the bass is on, not below
// and not in the arpeggio, since the anchor is then that bass. Inversion keeps the number of
// intervals, so the size of the uninverted list serves as well.
bool chordArpReplacesAnchor (const ChordToolSettings& settings, std::size_t intervalCount)
{
    return settings.chordArpEnabled && intervalCount >= 2
           && ! (settings.chordBassEnabled && ! settings.chordBassBelow && ! settings.chordBassInArp);
}

bool hasFlatPitchCurve (const NoteData& note) noexcept { return note.lfos.empty() && tuningsnap::isFlat (note); }

// Moves the whole bend by one amount, so its shape is kept. The rendered points of an lfo must
// move with p0 and p1, or the two would no longer agree.
void shiftBentChordNote (NoteData& note, double semitones) noexcept
{
    for (auto& point : note.pitchPoints)
        point.value += semitones;

    for (auto& lfo : note.lfos)
    {
        lfo.p0 += semitones;
        lfo.p1 += semitones;

        for (auto& point : lfo.renderedPoints)
            point.value += semitones;
    }
}

//==============================================================================
std::uint64_t combineChordKey (std::uint64_t seed, std::uint64_t value) noexcept
{
    // The shifted seed makes the result depend on the order of the values, so the keys below must
    // mix their fields in a fixed order. Unsigned arithmetic wraps without undefined behaviour.
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::uint64_t combineChordKey (std::uint64_t seed, double value) noexcept
{
    return combineChordKey (seed, chordEngineBits (value));
}

std::uint64_t combineChordKey (std::uint64_t seed, int value) noexcept
{
    // Widened through a signed type, so negative values such as an id of -1 have one defined
    // 64-bit form.
    return combineChordKey (seed, (std::uint64_t) (std::int64_t) value);
}

std::uint64_t combineChordKey (std::uint64_t seed, bool value) noexcept
{
    return combineChordKey (seed, (std::uint64_t) (value ? 1 : 0));
}

std::uint64_t getChordSettingsHash (const ChordToolSettings& s, const std::vector<int>& intervals) noexcept
{
    std::uint64_t h = 0;
    h = combineChordKey (h, s.chordFamilyIndex);
    h = combineChordKey (h, s.chordTypeIndex);
    h = combineChordKey (h, s.chordInversion);

    for (const int interval : intervals)
        h = combineChordKey (h, interval);

    h = combineChordKey (h, s.chordArpEnabled);
    h = combineChordKey (h, s.chordArpRateIndex);
    h = combineChordKey (h, s.chordArpRateMode);
    h = combineChordKey (h, s.chordArpGate);
    h = combineChordKey (h, s.chordArpPattern);
    h = combineChordKey (h, s.chordArpOctaves);
    h = combineChordKey (h, s.chordBassEnabled);
    h = combineChordKey (h, s.chordBassInArp);
    h = combineChordKey (h, s.chordBassBelow);
    return h;
}

// Keys what makeChordNotesFromAnchor depends on: the settings, the anchor and the pitches that
// come out. A new input to that function needs a place here, or a stored result could be taken for
// current after the input has changed.
std::uint64_t chordNotesKey (const ChordBuildInputs& inputs, const NoteData& anchor, std::uint64_t storeVersion)
{
    auto h = getChordSettingsHash (inputs.settings, inputs.intervals);
    h = combineChordKey (h, storeVersion);
    h = combineChordKey (h, anchor.id);
    h = combineChordKey (h, anchor.pitch);
    h = combineChordKey (h, anchor.micro);
    h = combineChordKey (h, anchor.start);
    h = combineChordKey (h, anchor.length);

    for (const auto& point : anchor.pitchPoints)
    {
        h = combineChordKey (h, point.t);
        h = combineChordKey (h, point.value);
    }

    for (const auto& lfo : anchor.lfos)
    {
        h = combineChordKey (h, lfo.t0);
        h = combineChordKey (h, lfo.t1);
        h = combineChordKey (h, (int) lfo.renderedPoints.size());
    }

    h = combineChordKey (h, anchor.hasChop);

    const auto intervals = inputs.invertedIntervals();
    const auto [chordRoot, bass] = resolveChordBass (inputs, anchor.pitch, (int) intervals.size());
    // Adding 1 turns "no bass" (-1) into 0 and keeps it distinct from a bass at pitch 0.
    h = combineChordKey (h, bass + 1);

    // The snap is a function and cannot be hashed, so the pitches it yields are mixed in instead.
    // A different scale then changes the key when it moves a chord note.
    for (const int interval : intervals)
        h = combineChordKey (h, inputs.chordPitch (chordRoot, interval));

    // A hash of 0 becomes 1, so a returned key is never 0.
    return h != 0 ? h : 1;
}

std::uint64_t tunedChordNotesKey (const ChordBuildInputs& inputs, const std::vector<NoteData>& notes,
                                  const NoteData* anchor, const ChordTuningInputs& tuning)
{
    std::uint64_t h = 0;

    for (const auto& note : notes)
    {
        h = combineChordKey (h, note.pitch);
        h = combineChordKey (h, note.micro);
        h = combineChordKey (h, note.start);
        h = combineChordKey (h, note.length);
        h = combineChordKey (h, (int) note.lfos.size());

        for (const auto& point : note.pitchPoints)
        {
            h = combineChordKey (h, point.t);
            h = combineChordKey (h, point.value);
        }
    }

    // The count and the presence of an anchor are mixed in as separators between the note values
    // and the anchor values that may follow.
    h = combineChordKey (h, (std::uint64_t) notes.size());
    h = combineChordKey (h, anchor != nullptr);
    h = combineChordKey (h, chordArpReplacesAnchor (inputs.settings, inputs.intervals.size()));

    if (anchor != nullptr)
    {
        h = combineChordKey (h, anchor->id);
        h = combineChordKey (h, anchor->pitch);
        h = combineChordKey (h, anchor->micro);
        h = combineChordKey (h, anchor->start);
        h = combineChordKey (h, anchor->length);
        h = combineChordKey (h, (int) anchor->lfos.size());

        for (const auto& point : anchor->pitchPoints)
        {
            h = combineChordKey (h, point.t);
            h = combineChordKey (h, point.value);
        }
    }

    h = combineChordKey (h, tuning.storeVersion);
    h = combineChordKey (h, tuning.snapOn);
    h = combineChordKey (h, tuning.loaded);
    h = combineChordKey (h, tuning.tuningIndex);
    h = combineChordKey (h, tuning.refHz);
    h = combineChordKey (h, tuning.grid.divisions);
    h = combineChordKey (h, tuning.grid.referencePitch);
    h = combineChordKey (h, ! tuning.grid.isEdo());
    h = combineChordKey (h, tuning.rootOverride);
    h = combineChordKey (h, tuning.keyChosen);
    return h != 0 ? h : 1;
}

//==============================================================================
double chordNoteTuningOffset (const ChordBuildInputs& inputs, const NoteData& anchor, const NoteData& chordNote,
                              const ChordTuningInputs& tuning)
{
    if (! tuning.applies())
        return 0.0;

    // The override counts only when a key was chosen. Otherwise the root is the pitch class of the
    // snapped anchor: 67 gives 67 % 12 = 7.
    const int root =
        tuning.rootOverride >= 0 && tuning.keyChosen ? tuning.rootOverride : inputs.snap (anchor.pitch) % 12;
    // Only the difference from the anchor counts, so the interval between the two is tuned. If the
    // chord note lies at -14 cents and the anchor at +2, the result is -0.16 semitones.
    return (chordEngineCents (chordNote, root, tuning) - chordEngineCents (anchor, root, tuning)) / 100.0;
}

// Returns the notes in the order and number given, so index i means the same note in notes, ids,
// retuned and tuned.
std::vector<NoteData> tuneChordNotes (const ChordBuildInputs& inputs, const std::vector<NoteData>& notes,
                                      const NoteData* anchor, const ChordTuningInputs& tuning)
{
    auto tuned = notes;

    if (notes.empty() || ! tuning.applies())
        return tuned;

    double from = std::numeric_limits<double>::max();
    double to = std::numeric_limits<double>::lowest();

    for (const auto& note : notes)
    {
        from = std::min (from, note.start);
        to = std::max (to, note.start + note.length);
    }

    const bool replaces = chordArpReplacesAnchor (inputs.settings, inputs.intervals.size());
    // An anchor that the arpeggio replaces will not sound, so it must not influence the tuning as
    // context. The lowest int stands for "leave nothing out", because -1 is used as the id of
    // unsaved notes.
    const int leaveOut = anchor != nullptr && replaces ? anchor->id : std::numeric_limits<int>::min();

    NoteSequence scratch;
    scratch.setNotes (chordEngineOverlapping (tuning.context, from, to, leaveOut));

    std::vector<int> ids (notes.size(), -1);
    std::vector<bool> retuned (notes.size(), false);

    // All the notes go in before any is snapped. Each call below then gets the same snapshot with
    // the full, still untuned chord, whatever earlier calls have changed in the scratch sequence.
    for (size_t i = 0; i < notes.size(); ++i)
        ids[i] = scratch.addNote (notes[i]);

    const auto snapshot = scratch.copyNotes();
    const auto setup = chordEngineSetup (tuning);

    for (size_t i = 0; i < notes.size(); ++i)
    {
        auto& note = tuned[i];

        // A bent note made from an anchor is shifted as a whole by its offset against that anchor,
        // which keeps the bend. Flat notes, and all notes when there is no anchor, go through the
        // snap.
        if (anchor != nullptr && ! hasFlatPitchCurve (note))
        {
            shiftBentChordNote (note, chordNoteTuningOffset (inputs, *anchor, note, tuning));
            continue;
        }

        if (ids[i] > 0)
        {
            tuningsnap::snapNoteToTuning (scratch, ids[i], snapshot, tuning.rootOverride, nullptr, setup);
            retuned[i] = true;
        }
    }

    const auto after = scratch.copyNotes();

    for (size_t i = 0; i < notes.size(); ++i)
    {
        if (! retuned[i])
            continue;

        // Matched by id, because the copy also holds the context notes. Only the pitch points are
        // taken back, so the scratch id does not reach the result.
        for (const auto& note : after)
        {
            if (note.id == ids[i])
            {
                tuned[i].pitchPoints = note.pitchPoints;
                break;
            }
        }
    }

    return tuned;
}

// Appends to out without clearing it. The tuned notes go in first, followed by a copy of the
// anchor unless the arpeggio replaces it.
void assembleChordWithAnchor (const ChordBuildInputs& inputs, const NoteData& anchor,
                              const std::vector<NoteData>& chordNotes, const std::vector<NoteData>& tunedChordNotes,
                              const ChordTuningInputs& tuning, std::vector<NoteData>& out)
{
    out.insert (out.end(), tunedChordNotes.begin(), tunedChordNotes.end());

    if (chordArpReplacesAnchor (inputs.settings, inputs.intervals.size()))
        return;

    // The copy gives up its id and link group like the other chord notes, but keeps its fine
    // offset and just-ratio link.
    NoteData copy = anchor;
    copy.id = -1;
    copy.stackGroup = 0;

    // A bent anchor is passed on unchanged, which fits tuneChordNotes shifting bent chord notes
    // relative to it.
    if (tuning.applies() && hasFlatPitchCurve (anchor))
    {
        double from = anchor.start;
        double to = anchor.start + anchor.length;

        for (const auto& note : chordNotes)
        {
            from = std::min (from, note.start);
            to = std::max (to, note.start + note.length);
        }

        // The anchor is left out of the overlap search and then added by hand, so it is present
        // exactly once and in the state the caller passed, even if the context holds a note with
        // the same id.
        auto context = chordEngineOverlapping (tuning.context, from, to, anchor.id);
        context.push_back (anchor);

        NoteSequence scratch;
        scratch.setNotes (std::move (context));

        // The untuned chord notes are used here, so the anchor is snapped against the same kind of
        // pitches that tuneChordNotes puts in its snapshot.
        for (const auto& note : chordNotes)
            scratch.addNote (note);

        const auto snapshot = scratch.copyNotes();
        tuningsnap::snapNoteToTuning (scratch, anchor.id, snapshot, tuning.rootOverride, nullptr,
                                      chordEngineSetup (tuning));

        for (const auto& note : scratch.copyNotes())
        {
            if (note.id == anchor.id)
            {
                copy.pitchPoints = note.pitchPoints;
                break;
            }
        }
    }

    out.push_back (copy);
}

} // namespace velmora::model
