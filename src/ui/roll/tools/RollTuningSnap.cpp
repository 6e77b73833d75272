/*
 * Holds the roll's chosen tuning and bends notes to it in whichever store the caller passes.
 * Choosing a tuning only clears the loaded flag; the data comes with the next load, from the
 * built-in and user lists or from an MTS-ESP master. The snaps share one pattern: check the
 * switch, load, check that the grid fits, copy the notes as context, then let the tuningsnap
 * functions work out each bend. When the root comes from the bass, moving one note can retune
 * others, so neighbours in the same time span are snapped afterwards. Only resetNotesToGrid pushes
 * an undo step; the other edits leave that to their caller.
 */
#include "ui/roll/tools/RollTuningSnap.h"

#include "engine/tuning/UserTunings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/platform/MtsEspClient.h"
#include "model/tuning/TuningLibrary.h"
#include "model/tuning/TuningNoteSpans.h"
#include "ui/roll/view/RollKeyScale.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using tuningsnap::flatValue;
using tuningsnap::isFlat;

namespace
{
// The words bring their own leading space: 1 with " note" and " notes" gives "1 note", while 0 and
// 3 give "0 notes" and "3 notes".
juce::String plural (int count, const char* one, const char* many)
{
    return juce::String (count) + (count == 1 ? one : many);
}

std::vector<NoteData> notesOf (const NoteSequence& store) { return store.copyNotes(); }

/** Snaps the notes ids of the context (a copy of the store's notes). A note's root lies within its own span, so
    the notes overlapping it are all the context it needs.
*/
void snapEach (RollTuningSnap& snap, NoteSequence& store, const std::vector<NoteData>& context,
               const std::set<int>& ids)
{
    // The window is built once over the unchanged context, so every note takes its root from the
    // pitches before this pass and the order of the loop does not matter.
    const tuningsnap::NoteWindow window (context);

    for (const auto& note : context)
        if (ids.count (note.id) > 0)
            snap.snapNoteToTuning (store, note.id, window.around (note.start, note.start + note.length),
                                   snap.tuningRootPitchClass(), nullptr);
}
} // namespace

RollTuningSnap::RollTuningSnap (const RollKeyScale& keyScale)
    : keys (keyScale)
{
}

RollTuningSnap::~RollTuningSnap() = default;

void RollTuningSnap::setActiveTuningIndex (int index) noexcept
{
    // loadedTuning still holds the previous tuning after this; only the cleared flag says that it
    // no longer counts. Setting the same index again therefore forces a reload.
    activeTuningIndex = index;
    tuningLoaded = false;
}

void RollTuningSnap::restoreStoredTuning (int storedIndex, const juce::String& storedName)
{
    // An unset folder means the standard one. loadActiveTuning makes the same choice, and must,
    // because the index found here counts through the same list.
    const auto folder = userTuningsFolder == juce::File() ? getTuningsFolder() : userTuningsFolder;
    setActiveTuningIndex (
        resolveStoredTuningIndex (storedIndex, storedName, builtInTunings(), loadUserTunings (folder)));
}

juce::String RollTuningSnap::getActiveTuningName() const
{
    // Empty until the tuning is loaded, and also while following MTS-ESP, where the name belongs
    // to the master and comes from mtsMasterScaleName.
    return tuningLoaded && activeTuningIndex != followMtsEspTuningIndex ? loadedTuning.name : juce::String();
}

void RollTuningSnap::setMtsEspLibraryCandidates (const juce::StringArray& files)
{
    mtsLibraryCandidates = files;
    // The client is made with its candidates, so the old one is dropped and the next getMtsClient
    // builds another from the new list.
    mtsClient.reset();
}

platform::MtsEspClient& RollTuningSnap::getMtsClient()
{
    if (mtsClient == nullptr)
        mtsClient = mtsLibraryCandidates.isEmpty() ? std::make_unique<platform::MtsEspClient>()
                                                   : std::make_unique<platform::MtsEspClient> (mtsLibraryCandidates);

    return *mtsClient;
}

bool RollTuningSnap::hasMtsEspMaster() { return getMtsClient().hasMaster(); }

juce::String RollTuningSnap::mtsMasterScaleName()
{
    auto& mts = getMtsClient();
    return mts.hasMaster() ? mts.getScaleName() : juce::String();
}

//==============================================================================
void RollTuningSnap::loadActiveTuning()
{
    if (activeTuningIndex == followMtsEspTuningIndex)
    {
        auto& mts = getMtsClient();
        const bool master = mts.hasMaster();
        // Without a master the tuning is built from an empty name and no pitches, and it counts as
        // loaded only if it has a key table.
        loadedTuning = makeMtsEspTuning (master ? mts.getScaleName() : juce::String(),
                                         master ? mts.getPitches() : std::vector<double>());
        tuningLoaded = Tuning::hasKeyTable (loadedTuning);
        // Stored even when no usable table came, so the poll reloads on the next change at the
        // master and not on every round.
        mtsFingerprint = mts.getFingerprint();
        return;
    }

    // The index counts through the built-in tunings first and the user's after them. With 10 built
    // in, index 12 would be the third user tuning. The folder is read again on each load.
    auto tunings = builtInTunings();
    const auto folder = userTuningsFolder == juce::File() ? getTuningsFolder() : userTuningsFolder;

    for (auto& user : loadUserTunings (folder))
        tunings.push_back (std::move (user));

    // An index outside the list, such as that of a removed user tuning, clears the flag and leaves
    // the old data in loadedTuning, so the flag has to be checked before the data is used.
    tuningLoaded = activeTuningIndex >= 0 && activeTuningIndex < (int) tunings.size();

    if (tuningLoaded)
        loadedTuning = tunings[(size_t) activeTuningIndex];
}

bool RollTuningSnap::ensureLoaded()
{
    // A failed load is not remembered: the next call tries again, and picks the tuning up if its
    // file has come back.
    if (! tuningLoaded)
        loadActiveTuning();

    return tuningLoaded;
}

bool RollTuningSnap::timerTick()
{
    if (activeTuningIndex != followMtsEspTuningIndex)
    {
        // Starting from zero gives a later switch to MTS-ESP a full count before its first poll.
        mtsPollTicks = 0;
        return false;
    }

    // Seven ticks pass without a poll and the eighth asks the master.
    if (++mtsPollTicks < 8)
        return false;

    mtsPollTicks = 0;
    return pollMtsEspTuning();
}

bool RollTuningSnap::pollMtsEspTuning()
{
    if (! tuningSnapOn || activeTuningIndex != followMtsEspTuningIndex)
        return false;

    // The fingerprint kept at the last load stands for the whole tuning, so an unchanged master
    // costs one comparison and no reload.
    if (std::abs (getMtsClient().getFingerprint() - mtsFingerprint) < 1e-9)
        return false;

    loadActiveTuning();
    // True means reloaded, not usable: the caller also has to refresh when the master has gone and
    // no tuning is left.
    return true;
}

tuningsnap::Grid RollTuningSnap::grid() const noexcept
{
    return { keys.getEdoDivisions(), keys.getEdoReferenceSetting() };
}

bool RollTuningSnap::edoGridMatchesTuning() const
{
    return tuningsnap::gridMatchesTuning (loadedTuning, tuningLoaded, grid());
}

int RollTuningSnap::tuningRootPitchClass() const noexcept
{
    // A negative result tells the snaps to take the root from the bass of the sounding notes
    // instead of a fixed key.
    return tuningRootMode == rootFromKey ? keys.getRoot() : -1;
}

double RollTuningSnap::referenceOffset() const noexcept
{
    return Tuning::referenceOffsetSemitones (loadedTuning, referencePitchHz);
}

int RollTuningSnap::rootDegreeAt (const std::vector<NoteData>& notes, double beat, int excludeId, bool atEnd) const
{
    // A tuning that does not depend on a root has one fixed table, so degree 0 serves at any beat.
    // The tuning must be loaded before this is called.
    if (! loadedTuning.rootDependent)
        return 0;

    const auto g = grid();

    if (tuningRootMode == rootFromKey && keys.getRoot() >= 0)
        return g.degreeOfPitchClass (keys.getRoot());

    // -1 says that no other note gives a root here; it is distinct from degree 0, which is a valid
    // root.
    if (! tuningsnap::otherNoteSoundsAt (notes, beat, excludeId, atEnd))
        return -1;

    // The unit of the result depends on the grid: a pitch class of 0..11 on the plain grid, a step
    // of the division on an EDO grid.
    if (! g.isEdo())
        return tuningsnap::bassPitchClassAt (notes, beat, excludeId, referenceOffset(), atEnd);

    return tuningsnap::bassDegreeAt (notes, beat, g, excludeId, referenceOffset(), loadedTuning, atEnd);
}

int RollTuningSnap::edoBassStepAt (const std::vector<NoteData>& notes, double beat) const
{
    // No note is left out here (-1), because the key being played on the strip is not among the
    // notes.
    if (! tuningsnap::otherNoteSoundsAt (notes, beat, -1, false))
        return -1;

    return tuningsnap::bassDegreeAt (notes, beat, grid(), -1, referenceOffset(), loadedTuning, false);
}

int RollTuningSnap::keyboardTuningBend (int midiNote, double beat, const std::vector<NoteData>& notes,
                                        double unitsPerSemitone)
{
    // The middle of the 14-bit MIDI pitch bend range 0..16383, meaning no bend; it is also the
    // answer whenever no tuning applies.
    constexpr int centre = 8192;

    if (! tuningSnapOn || ! ensureLoaded())
        return centre;

    const auto g = grid();
    // With 4096 units per semitone, 0.5 semitone gives 2048 + 8192 = 10240. The clamp comes before
    // the cast to int, and a value that is not finite gives the centre.
    const auto toBend = [unitsPerSemitone] (double semitones)
    {
        const double v = std::round (semitones * unitsPerSemitone) + (double) centre;
        return std::isfinite (v) ? (int) std::clamp (v, 0.0, 16383.0) : centre;
    };
    // The % operator keeps the sign in C++, so n is added: -1 in 12 becomes 11 and not -1.
    const auto wrapInto = [] (int value, int n) { return ((value % n) + n) % n; };

    if (! g.isEdo())
    {
        const int pc = wrapInto (midiNote, 12);
        // In silence the key is its own root; a fixed key or a sounding bass replaces it below.
        int root = pc;

        if (loadedTuning.rootDependent)
        {
            if (tuningRootMode == rootFromKey && keys.getRoot() >= 0)
                root = wrapInto (keys.getRoot(), 12);
            else if (std::any_of (notes.begin(), notes.end(),
                                  [beat] (const NoteData& n) { return n.start <= beat && beat < n.start + n.length; }))
                root = tuningsnap::bassPitchClassAt (notes, beat, -1, referenceOffset(), false);
        }

        double semitones = Tuning::centsOffset (loadedTuning, midiNote, root, referencePitchHz) / 100.0;

        // The root itself keeps its place and moves only with the reference pitch, whatever the
        // table holds for it.
        if (loadedTuning.rootDependent && pc == root)
            semitones = referenceOffset();

        return toBend (semitones);
    }

    const int n = g.n();

    if (! tuningMatchesEdo (loadedTuning, n))
        return centre;

    const auto table = Tuning::degreeTable (loadedTuning, n);

    // The lookup below uses an index of 0..n-1, so a table of another size must not get that far.
    if ((int) table.size() != n)
        return centre;

    const double step = 12.0 / n;
    const double reference = keys.getEdoReferencePitch();
    // The strip key becomes the nearest grid step, counted from the reference. With 19 divisions
    // and reference 60, key 64 is 4 / 0.6316 = 6.33 steps up, so h is 6.
    const int h = (int) std::lround ((midiNote - reference) / step);
    int m = edoBassStepAt (notes, beat);

    // Nothing sounds, so the key's own step becomes the root, as on the plain grid.
    if (m < 0)
        m = wrapInto (h, n);

    const int rootKey = tuningRootPitchClass();
    // u is the root's step: the key's when one is set, else the bass step for a root-dependent
    // tuning, else 0, the reference itself.
    const int u = rootKey < 0 ? (loadedTuning.rootDependent ? wrapInto (m, n) : 0)
                              : (int) std::lround ((rootKey - reference) / step);
    const int d = h - u;
    // floor, not truncation, keeps the index in range below the root. With n = 19, u = 0 and key
    // 59, h and d are -2, v is -1 and the index is -2 + 19 = 17. An equal table holds about 1073.7
    // cents there, so the target is 60 - 12 + 10.737 = 58.737, a bend of -0.263 semitone.
    const int v = (int) std::floor ((double) d / n);
    const double w = table[(size_t) (d - n * v)];
    const double target = reference + step * u + 12.0 * v + w / 100.0 + referenceOffset();
    return toBend (target - midiNote);
}

tuningsnap::Setup RollTuningSnap::setup() const { return { loadedTuning, referencePitchHz, grid() }; }

// The order counts: the grid can only be compared with a tuning that has been loaded, and with the
// switch off nothing is loaded at all.
bool RollTuningSnap::guard() { return tuningSnapOn && ensureLoaded() && edoGridMatchesTuning(); }

//==============================================================================
bool RollTuningSnap::snapNoteToTuning (NoteSequence& store, int noteId, const std::vector<NoteData>& context,
                                       int rootOverride, const std::set<int>* pointFilter)
{
    // Tests the loaded flag alone; the switch and the fit of the grid are for the callers to check
    // first. A true result makes snapNotesToTuning read its context again.
    if (! tuningLoaded)
        return false;

    return tuningsnap::snapNoteToTuning (store, noteId, context, rootOverride, pointFilter, setup());
}

void RollTuningSnap::snapNotesToTuning (NoteSequence& store, double from, double to, const std::set<int>& leaveOut)
{
    if (! tuningSnapOn || from >= to || ! ensureLoaded() || ! edoGridMatchesTuning())
        return;

    // Neighbours need a new pitch only when their root comes from the bass. With a fixed key, or a
    // tuning without a root, no note's pitch depends on another's.
    if (! loadedTuning.rootDependent || (tuningRootMode == rootFromKey && keys.getRoot() >= 0))
        return;

    const auto notes = notesOf (store);
    auto context = notes;

    for (const auto& note : notes)
    {
        // Spans that only touch do not overlap: a note over beats 0..4 is skipped for the span
        // 4..8. Notes with a drawn curve are left as they are.
        if (leaveOut.count (note.id) > 0 || ! (note.start < to && note.start + note.length > from) || ! isFlat (note))
            continue;

        // Earlier snaps may have moved the notes this one takes its root from
        if (snapNoteToTuning (store, note.id, context, -1, nullptr))
            context = notesOf (store);
    }
}

void RollTuningSnap::snapNoteAndNeighboursToTuning (NoteSequence& store, int noteId)
{
    if (! guard())
        return;

    const auto context = notesOf (store);
    snapNoteToTuning (store, noteId, context, tuningRootPitchClass(), nullptr);

    // The span comes from the copy made before the snap, and the note itself is left out because
    // it has just been tuned. An id that is not in the store changes nothing.
    for (const auto& note : context)
        if (note.id == noteId)
            snapNotesToTuning (store, note.start, note.start + note.length, { noteId });
}

void RollTuningSnap::snapSelectionToTuning (NoteSequence& store, const std::set<int>& ids)
{
    if (ids.empty() || ! guard())
        return;

    const auto context = notesOf (store);
    // Reversed limits stand for an empty span: if no id is found, from stays above to and
    // snapNotesToTuning returns at once.
    double from = 1e300;
    double to = -1e300;
    snapEach (*this, store, context, ids);

    for (const auto& note : context)
        if (ids.count (note.id) > 0)
        {
            from = std::min (from, note.start);
            to = std::max (to, note.start + note.length);
        }

    // One span covers the whole selection, gaps included: notes at 0..1 and 8..9 also bring in
    // flat notes between them.
    snapNotesToTuning (store, from, to, ids);
}

void RollTuningSnap::snapPitchPointsToTuning (NoteSequence& store, const std::set<std::pair<int, int>>& points)
{
    if (! tuningSnapOn || points.empty() || ! ensureLoaded() || ! edoGridMatchesTuning())
        return;

    // Grouped by note, so each note is snapped once with all its chosen points; pairs with a
    // negative id or index are dropped.
    std::map<int, std::set<int>> byNote;

    for (const auto& [id, index] : points)
        if (id >= 0 && index >= 0)
            byNote[id].insert (index);

    const auto context = notesOf (store);

    for (const auto& [id, indices] : byNote)
        snapNoteToTuning (store, id, context, tuningRootPitchClass(), &indices);
}

void RollTuningSnap::snapPitchPointAtT (NoteSequence& store, int noteId, double t)
{
    if (! tuningSnapOn)
        return;

    const auto note = NoteEdits::findNote (store, noteId);

    if (! note.has_value())
        return;

    int best = -1;
    double bestDistance = 1e-6;

    for (int i = 0; i < (int) note->pitchPoints.size(); ++i)
    {
        const double distance = std::abs (note->pitchPoints[(size_t) i].t - t);

        // The first match is taken at exactly 1e-6 too, which the strict comparison alone would
        // refuse. Of two points equally near, the earlier one stays.
        if (distance <= 1e-6 && (best < 0 || distance < bestDistance))
        {
            best = i;
            bestDistance = distance;
        }
    }

    if (best >= 0)
        snapPitchPointsToTuning (store, { { noteId, best } });
}

//==============================================================================
double RollTuningSnap::gridPitchOffset (const NoteData& note) const
{
    const auto g = grid();

    // On the plain grid the target is the nearest whole semitone: 0.14 goes to 0 and 0.96 to 1.
    if (! g.isEdo())
        return std::round (flatValue (note));

    const double hz = referencePitchHz;
    // Without a loaded tuning the offset comes from the frequency alone: 432 Hz gives 12 * log2
    // (432 / 440), about -0.318 semitone. A difference of up to 0.01 Hz from 440 counts as none.
    const double ref =
        tuningLoaded ? referenceOffset() : (std::abs (hz - 440.0) > 0.01 ? 12.0 * std::log2 (hz / 440.0) : 0.0);
    return tuningsnap::edoGridOffset (note, g, ref, tuningLoaded ? &loadedTuning : nullptr);
}

int RollTuningSnap::countStaleTunedNotes (const NoteSequence& store)
{
    const auto notes = notesOf (store);

    // An EDO grid needs the tuning loaded before the comparison with it means anything; the plain
    // grid is compared first and loads just below.
    if (tuningSnapOn && (grid().isEdo() ? ensureLoaded() : true) && edoGridMatchesTuning())
    {
        if (! ensureLoaded())
            return 0;

        // The notes are retuned in a scratch store and compared with their old values, so counting
        // leaves the real store and its undo steps untouched.
        NoteSequence scratch;
        scratch.setNotes (notes);
        const auto context = scratch.copyNotes();
        std::set<int> flatIds;

        for (const auto& note : context)
            if (isFlat (note))
                flatIds.insert (note.id);

        snapEach (*this, scratch, context, flatIds);

        const auto after = scratch.copyNotes();
        int count = 0;

        // Notes tuned by a ratio are not counted, since they follow their roots. The tolerance of
        // 1e-4 semitone, a hundredth of a cent, keeps rounding from counting as stale.
        for (size_t i = 0; i < context.size() && i < after.size(); ++i)
            if (context[i].ratioFrom <= 0 && isFlat (context[i])
                && std::abs (flatValue (after[i]) - flatValue (context[i])) > 1e-4)
                ++count;

        return count;
    }

    int count = 0;

    // With the snap off or a grid that does not fit, stale means off the plain grid. A note
    // without pitch points has no bend to take back.
    for (const auto& note : notes)
        if (note.ratioFrom <= 0 && ! note.pitchPoints.empty() && isFlat (note)
            && std::abs (flatValue (note) - gridPitchOffset (note)) > 1e-4)
            ++count;

    return count;
}

RollTuningSnap::Message RollTuningSnap::warnStaleTuning (const NoteSequence& store)
{
    if (tuningSnapOn && activeTuningIndex == followMtsEspTuningIndex)
    {
        // While following a master, notes are recounted only for an open panel, and no message is
        // shown however often the master changes.
        if (tuningSnapModalOpen)
            staleTuningCount = countStaleTunedNotes (store);

        return {};
    }

    staleTuningCount = countStaleTunedNotes (store);

    if (tuningSnapModalOpen || staleTuningCount <= 0)
        return {};

    return { plural (staleTuningCount, " note follows", " notes follow")
                 + " the old tuning - open Tuning Snap to update",
             3500 };
}

// Either resets stale notes to the plain grid or retunes all flat notes, as the switch and the
// grid decide. With the snap off, the reset goes first; only when nothing is stale does the same
// command turn the snap on and retune.
RollTuningSnap::Message RollTuningSnap::resetNotesToGrid (NoteSequence& store)
{
    const auto notes = notesOf (store);
    std::set<int> flatIds;
    int bent = 0;

    for (const auto& note : notes)
    {
        if (isFlat (note))
            flatIds.insert (note.id);
        else
            ++bent;
    }

    if (tuningSnapOn && ! tuningLoaded)
        loadActiveTuning();

    const auto g = grid();
    // The plain grid never counts as a mismatch here; a missing tuning is reported further down in
    // that case.
    const bool mismatch = tuningSnapOn && g.isEdo() && (! tuningLoaded || ! edoGridMatchesTuning());

    if (! tuningSnapOn || mismatch)
    {
        // Tested before the undo push, so a reset with nothing to do leaves no step. The loop
        // below applies the same conditions as the count.
        if (countStaleTunedNotes (store) > 0)
        {
            store.pushUndoState();
            NoteSequence::ScopedBatch batch (store);
            int reset = 0;

            for (const auto& note : notes)
            {
                // Notes tuned by a ratio follow their roots
                if (flatIds.count (note.id) == 0 || note.pitchPoints.empty() || note.ratioFrom > 0)
                    continue;

                const double value = gridPitchOffset (note);

                if (std::abs (flatValue (note) - value) <= 1e-4)
                    continue;

                // Each point keeps its time and gets the same value, so the note stays flat and
                // later snaps still treat it as such.
                for (int i = 0; i < (int) note.pitchPoints.size(); ++i)
                    NoteEdits::movePitchPoint (store, note.id, i, note.pitchPoints[(size_t) i].t, value);

                ++reset;
            }

            staleTuningCount = 0;
            return { "Reset " + plural (reset, " note", " notes")
                         + (g.isEdo() ? " to the " + juce::String (g.n()) + "-EDO grid" : juce::String (" to 12-TET")),
                     2500 };
        }

        if (! tuningSnapOn)
        {
            tuningSnapOn = true;
            loadActiveTuning();
        }
    }

    ensureLoaded();

    // Tested ahead of the missing tuning, so with an EDO grid that does not fit, the user learns
    // which scale size to load.
    if (! edoGridMatchesTuning())
    {
        const juce::String n (g.n());
        return { n + "-EDO grid: load a " + n + "-note scale to tune its rows", 3000 };
    }

    if (! tuningLoaded)
        return { "The chosen tuning is missing - choose another in Tuning Snap", 3000 };

    if (flatIds.empty())
        return { bent == 0 ? "No notes to retune" : "Only bent notes here - their drawn curves are kept", 2500 };

    store.pushUndoState();
    // Read after the undo push, so a different version after the batch means that a snap changed a
    // note.
    const auto version = store.getVersion();
    bool ownBasses = false;
    {
        NoteSequence::ScopedBatch batch (store);
        const auto context = notesOf (store);
        // Decided on the context from before the snaps, and only when the root comes from the
        // bass; it later chooses the message for a retune without effect.
        ownBasses =
            loadedTuning.rootDependent && tuningRootPitchClass() < 0 && tuningsnap::eachIsItsOwnBass (context, flatIds);
        double from = 1e300;
        double to = -1e300;
        snapEach (*this, store, context, flatIds);

        for (const auto& note : context)
            if (flatIds.count (note.id) > 0)
            {
                from = std::min (from, note.start);
                to = std::max (to, note.start + note.length);
            }

        snapNotesToTuning (store, from, to, flatIds);
    }

    staleTuningCount = 0;

    // A retune that changed nothing leaves no undo step; when every note is its own bass, each is the root and keeps
    // its pitch, and the user is told why
    if (store.getVersion() == version)
    {
        store.revertToLastUndoState();
        return { ownBasses ? juce::String (tuningsnap::bassRootRuleText)
                           : juce::String ("The notes are already tuned to ") + loadedTuning.name,
                 ownBasses ? 5000 : 2500 };
    }

    auto text = "Retuned " + plural ((int) flatIds.size(), " note to ", " notes to ") + loadedTuning.name;

    // With 4 flat and 2 bent notes the text reads "Retuned 4 notes to", the tuning's name, then
    // "(2 bent kept as drawn)".
    if (bent >= 1)
        text << "  (" << bent << " bent kept as drawn)";

    return { text, 3000 };
}

} // namespace velmora::ui
