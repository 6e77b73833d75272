/*
 * Edits stored notes so that they fit a scale, a new pitch grid or a ratio to another note. The
 * editing functions open a ScopedBatch on the store, read copies of the notes and write results
 * back by note id, so changing a copy alone has no effect on the store. A ratio link runs through
 * a key: the root note carries ratioKey and the tuned note holds that number in ratioFrom, where 0
 * or less means no link. The small pitch helpers work on one note and leave storing it to the
 * caller.
 */
#include "model/tuning/TuningNoteEdits.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/notes/types/NoteLinks.h"
#include "model/tuning/ScaleType.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace tuningedits
{
namespace
{
// The table is read by distance from the root: pitch 64 on root 2 looks up 62 reduced to a pitch
// class. Clamping row keeps a bad scale number from reading outside the scales.
bool inScale (int pitch, int root, int row) noexcept
{
    return ScaleType::get (juce::jlimit (0, ScaleType::numScales - 1, row))
        .inScale[(size_t) reducePitchClass (pitch - root)];
}

/** The lowest and highest pitch-point values, each taken together with 0. */
std::pair<double, double> curveRange (const NoteData& note) noexcept
{
    double lo = 0.0;
    double hi = 0.0;

    for (const auto& point : note.pitchPoints)
    {
        lo = std::min (lo, point.value);
        hi = std::max (hi, point.value);
    }

    return { lo, hi };
}

int findIndex (const std::vector<NoteData>& notes, int id)
{
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i].id == id)
            return (int) i;

    return -1;
}
} // namespace

std::vector<int> outOfScaleNoteIds (const std::vector<NoteData>& notes, int root, int scaleRow,
                                    const std::set<int>* scope)
{
    std::vector<int> ids;

    for (const auto& note : notes)
        if ((scope == nullptr || scope->count (note.id) > 0) && ! inScale (note.pitch, root, scaleRow))
            ids.push_back (note.id);

    return ids;
}

std::set<int> snapNotesIntoScale (NoteSequence& store, const std::set<int>& ids, int root, int scaleRow)
{
    // Collects just the notes for which moveNote reports success, so an id that finds no fitting
    // pitch is missing from the result.
    std::set<int> moved;
    NoteSequence::ScopedBatch batch (store);

    for (const auto& note : store.copyNotes())
    {
        if (ids.count (note.id) == 0)
            continue;

        double lo = 0.0;
        double hi = 0.0;

        if (! note.pitchPoints.empty())
        {
            lo = hi = note.pitchPoints.front().value;

            for (const auto& point : note.pitchPoints)
            {
                lo = std::min (lo, point.value);
                hi = std::max (hi, point.value);
            }
        }

        // v and w bound the note number so that the lowest and highest curve points stay in
        // 0..127. A curve from -2.5 to 1.2 gives v = 3 and w = 125.
        const int v = juce::jlimit (0, 127, (int) std::ceil (-lo));
        const int w = juce::jlimit (0, 127, (int) std::floor (127.0 - hi));
        const int c = note.pitch;
        int below = -1;
        int above = -1;

        // The search starts one step away and never tests the current pitch, so ids should name
        // notes that are out of scale, such as those from outOfScaleNoteIds. When c lies above w,
        // the loop passes over the pitches down to w before it accepts one.
        for (int p = c - 1; p >= v && below < 0; --p)
            if (p <= w && inScale (p, root, scaleRow))
                below = p;

        for (int p = c + 1; p <= w && above < 0; ++p)
            if (p >= v && inScale (p, root, scaleRow))
                above = p;

        int chosen = below >= 0 ? below : above;

        if (below >= 0 && above >= 0)
        {
            const bool rises =
                note.pitchPoints.size() >= 2 && note.pitchPoints.back().value - note.pitchPoints.front().value > 0.05;

            // With c = 61, below = 60 and above = 62 the distances tie, and only a rising curve
            // picks 62.
            if (above - c < c - below || (above - c == c - below && rises))
                chosen = above;
        }

        if (chosen >= 0 && NoteEdits::moveNote (store, note.id, chosen, note.start))
            moved.insert (note.id);
    }

    return moved;
}

void deleteNotesWithGroups (NoteSequence& store, const std::set<int>& ids)
{
    NoteSequence::ScopedBatch batch (store);

    for (int id : ids)
    {
        const auto note = NoteEdits::findNote (store, id);

        if (! note.has_value())
            continue;

        // The store is read again for each id, so earlier removals count. Deleting two notes of a
        // group of three changes no group at the first, then finds a single partner at the second
        // and sets its stackGroup to 0.
        if (note->stackGroup >= 1)
        {
            std::vector<NoteData> others;

            for (const auto& other : store.copyNotes())
                if (other.id != id && other.stackGroup == note->stackGroup)
                    others.push_back (other);

            // A group of one is no group
            if (others.size() == 1)
            {
                others.front().stackGroup = 0;
                store.replaceNoteById (others.front());
            }
        }

        store.removeNoteById (id);
    }
}

void conformNotesToNewGrid (NoteSequence& store, const std::function<double (double)>& snapPitch)
{
    NoteSequence::ScopedBatch batch (store);

    for (const auto& copy : store.copyNotes())
    {
        // The grid pitch e is split into a whole note number and a remainder: 60.8 becomes k = 61
        // and micro = -0.2.
        const double e = snapPitch ((double) copy.pitch + copy.micro);
        const int k = juce::jlimit (0, 127, (int) std::round (e));
        auto live = NoteEdits::findNote (store, copy.id);

        if (! live.has_value())
            continue;

        const auto [lo, hi] = curveRange (*live);
        const int lowest = juce::jlimit (0, 127, (int) std::ceil (-lo));
        const int highest = juce::jlimit (0, 127, (int) std::floor (127.0 - hi));
        // A curve that spans more than 127 semitones puts lowest above highest (-70 to 70 gives 70
        // and 57). The min and max keep the limits in the order jlimit requires.
        live->pitch = juce::jlimit (std::min (lowest, highest), std::max (lowest, highest), k);
        live->micro = juce::jlimit (-0.5, 0.5, e - k);

        if (copy.start < 0.0)
            live->start = 0.0;

        store.replaceNoteById (*live);
    }
}

//==============================================================================
double soundingPitch (const NoteData& note) noexcept
{
    // One point that differs from the first by more than 1e-6 makes the curve bent and drops the
    // offset. Pitch 60 with micro 0.1 and all points at 0.5 gives 60.6, but 60.1 if one point is
    // at 0.7.
    double c = 0.0;

    if (! note.pitchPoints.empty())
    {
        c = note.pitchPoints.front().value;

        for (const auto& point : note.pitchPoints)
            if (std::abs (point.value - c) > 1e-6)
            {
                c = 0.0;
                break;
            }
    }

    return (double) note.pitch + note.micro + c;
}

bool foldFlatPitchCurve (NoteData& note) noexcept
{
    // The subtraction leaves just the flat curve's offset. Bent and empty curves give about 0 and
    // return true unchanged.
    const double c = soundingPitch (note) - ((double) note.pitch + note.micro);

    if (std::abs (c) < 1e-9)
        return true;

    const double p = (double) note.pitch + note.micro + c;
    const int n = (int) std::round (p);

    if (n < 0 || n > 127)
        return false;

    // Pitch, micro and points change together so that the note sounds the same: 60 + 0.2 with a
    // flat 0.7 becomes 61 - 0.1 with points at 0.
    note.pitch = n;
    note.micro = juce::jlimit (-0.5, 0.5, p - n);

    for (auto& point : note.pitchPoints)
        point.value -= c;

    return true;
}

// Changes only the note passed in, so the caller must write it back to the store.
void clearRatioTuning (NoteData& note)
{
    note.ratioFrom = 0;
    note.ratioFromEarlier = false;
    note.setRatio (1, 1, 0.0, {});
}

RatioEditResult applyRatioEdits (NoteSequence& store, const std::vector<jilink::Edit>& edits)
{
    RatioEditResult result;
    NoteSequence::ScopedBatch batch (store);
    // This working copy is updated along with the store, so each edit sees the links made by the
    // edits before it.
    auto notes = store.copyNotes();

    auto rootOf = [&notes] (int index) { return justRatioOf (notes, notes[(size_t) index]); };

    for (const auto& edit : edits)
    {
        const int n = findIndex (notes, edit.noteId);

        if (n < 0)
            continue;

        if (edit.fromId < 0)
        {
            if (notes[(size_t) n].ratioFrom > 0)
            {
                clearRatioTuning (notes[(size_t) n]);
                store.replaceNoteById (notes[(size_t) n]);
            }

            continue;
        }

        const int f = findIndex (notes, edit.fromId);

        if (f < 0 || f == n)
            continue;

        // The root needs a key before anything can link to it. It is stored at once because
        // nextRatioKey works from the store, which must already hold the keys given out so far.
        if (notes[(size_t) f].ratioKey < 1)
        {
            notes[(size_t) f].ratioKey = NoteEdits::nextRatioKey (store);
            store.replaceNoteById (notes[(size_t) f]);
        }

        // This must be a copy by value, as note below refers to the same element and a rejected
        // edit is undone from it.
        const auto kept = notes[(size_t) n];
        auto& note = notes[(size_t) n];
        note.ratioFrom = notes[(size_t) f].ratioKey;
        note.setRatio (edit.num, edit.den, edit.value, edit.text);
        note.ratioFromEarlier = false;

        // A link counts only if it resolves to the requested root f. If it resolves elsewhere, it
        // is tried again with ratioFromEarlier set; if that fails too, the old note is put back
        // and the edit counts under order.
        if (rootOf (n) != f)
        {
            note.ratioFromEarlier = true;

            if (rootOf (n) != f)
            {
                notes[(size_t) n] = kept;
                ++result.order;
                continue;
            }
        }

        // Walk up the roots: coming back to this note would make a loop
        bool loop = false;
        int current = n;

        // If A is tuned from B and an edit tunes B from A, the walk goes from B to A and back to
        // B, which is a loop. The step limit ends a walk caught in a circle that does not include
        // n.
        for (int steps = 0;; ++steps)
        {
            const int root = rootOf (current);

            if (root < 0 || notes[(size_t) root].ratioFrom <= 0)
                break;

            if (root == n || steps > (int) notes.size())
            {
                loop = true;
                break;
            }

            current = root;
        }

        if (loop)
        {
            notes[(size_t) n] = kept;
            ++result.loops;
            continue;
        }

        // Both notes get their flat offset folded into pitch and micro, so the root and the tuned
        // note carry it in the same fields. A fold that would leave 0..127 changes nothing and the
        // edit still counts as tuned.
        foldFlatPitchCurve (notes[(size_t) n]);
        foldFlatPitchCurve (notes[(size_t) f]);
        store.replaceNoteById (notes[(size_t) f]);
        store.replaceNoteById (notes[(size_t) n]);
        ++result.tuned;
    }

    return result;
}

int removeRatioTuning (NoteSequence& store, const std::set<int>& ids, const std::function<double (double)>* snapPitch)
{
    NoteSequence::ScopedBatch batch (store);
    int count = 0;

    for (int id : ids)
    {
        auto note = NoteEdits::findNote (store, id);

        // Ids that are missing or have no link are skipped and not counted.
        if (! note.has_value() || note->ratioFrom <= 0)
            continue;

        clearRatioTuning (*note);

        if (snapPitch != nullptr)
        {
            const double p = (*snapPitch) ((double) note->pitch + note->micro);
            // The pitch is set first because micro is measured from the new value: a grid pitch of
            // 64.3 gives 64 and 0.3.
            note->pitch = juce::jlimit (0, 127, (int) std::round (p));
            note->micro = juce::jlimit (-0.5, 0.5, p - note->pitch);
        }

        store.replaceNoteById (*note);
        ++count;
    }

    return count;
}
} // namespace tuningedits

} // namespace velmora::model
