/*
 * Derives plain numbers from a list of notes: a note's frequency, the note in focus, a level, the
 * onsets in a span of beats and a chord's pitches. The functions keep no state and leave the
 * caller's notes as they are, so each can be called on its own and in any order.
 */
#include "ui/roll/RollScopeFeeds.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace RollScopeFeeds
{
float noteFrequency (const std::vector<NoteData>& notes, int id, double beat)
{
    const auto found = std::find_if (notes.begin(), notes.end(), [id] (const NoteData& n) { return n.id == id; });

    if (found == notes.end())
        return 0.0f;

    const double semitones = (double) found->pitch + found->pitchOffsetAt (beat);
    // Pitch 69 is 440 Hz and 12 semitones double it, so 81 gives 880 Hz.
    const double hz = 440.0 * std::pow (2.0, (semitones - 69.0) / 12.0);
    return std::isfinite (hz) ? (float) hz : 0.0f;
}

std::pair<int, int> focusNote (const std::vector<NoteData>& notes, int focusedId, const std::set<int>& selection)
{
    const auto pitchOf = [&notes] (int id) -> std::optional<int>
    {
        for (const auto& n : notes)
            if (n.id == id)
                return n.pitch;

        return std::nullopt;
    };

    if (focusedId >= 0)
        if (const auto pitch = pitchOf (focusedId))
            return { focusedId, *pitch };

    // A focused id whose note is gone falls through to here; only the lowest selected id is tried.
    if (! selection.empty())
        if (const auto pitch = pitchOf (*selection.begin()))
            return { *selection.begin(), *pitch };

    return { -1, -1 };
}

float level (const std::vector<NoteData>& notes, double beat, bool playing)
{
    if (! playing)
        return 0.5f;

    bool covered = false;
    double largest = 0.0;

    for (const auto& n : notes)
    {
        if (n.ghosted || beat < n.start || beat > n.start + n.length)
            continue;

        covered = true;
        // The loudest covering note wins: pressure 0.5 at velocity 127 gives 0.5. Both ends of a
        // note count as covered.
        largest = std::max (largest, n.pressureAt (beat) * (double) n.velocity / 127.0);
    }

    return covered ? (float) std::clamp (largest, 0.0, 1.0) : 0.5f;
}

std::vector<GrooveHit> grooveHits (const std::vector<NoteData>& notes, double from, double to)
{
    std::vector<GrooveHit> hits;

    // The span leaves out its start and takes in its end, so back-to-back spans report an onset
    // once. An onset at beat 5.75 gets the phase 0.75.
    for (const auto& n : notes)
        if (! n.ghosted && n.start > from && n.start <= to)
            hits.push_back ({ (float) (n.start - std::floor (n.start)),
                              (float) std::clamp ((double) n.velocity / 127.0, 0.0, 1.0), n.start,
                              n.start + n.length });

    return hits;
}

std::vector<double> orderTargetPitches (std::vector<double> pitches)
{
    // NaN would break the ordering std::sort relies on, so it has to go first.
    pitches.erase (std::remove_if (pitches.begin(), pitches.end(), [] (double p) { return ! std::isfinite (p); }),
                   pitches.end());
    std::sort (pitches.begin(), pitches.end());
    std::vector<double> kept;

    for (const double p : pitches)
    {
        // Measured from the last pitch kept, so near-duplicates collapse into the lowest of them.
        if (! kept.empty() && p - kept.back() < 0.0001)
            continue;

        kept.push_back (p);

        // The list ascends, so the cap drops the highest pitches.
        if (kept.size() == maxTargetPitches)
            break;
    }

    return kept;
}

std::vector<double> chordTargetPitches (const std::vector<NoteData>& chordNotes)
{
    std::vector<double> pitches;
    pitches.reserve (chordNotes.size());

    for (const auto& n : chordNotes)
        pitches.push_back (n.exactPitch() + n.pitchOffsetAt (n.start));

    return orderTargetPitches (std::move (pitches));
}
} // namespace RollScopeFeeds

} // namespace velmora::ui
