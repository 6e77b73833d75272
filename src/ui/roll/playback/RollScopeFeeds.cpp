/*
 * Answers a visualiser's questions with plain functions over a note list, which makeCallbacks
 * binds to live data. Each bound call reads the notes, playhead and selection as they stand at
 * that moment. The beat, level, hits and sounding pitches go through one note source that can
 * switch to the timeline, while frequency and focus stay with the roll's own notes.
 */
#include "ui/roll/playback/RollScopeFeeds.h"

#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"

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

    // Semitones count from A4, note 69 at 440 Hz: pitch 60 with no offset is 9 below, so 440 x
    // 2^(-0.75) gives about 261.6 Hz.
    const double semitones = (double) found->pitch + found->pitchOffsetAt (beat);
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

    // A focused id whose note is gone falls through to here. The set is sorted, so its smallest id
    // is tried, and no other selected id after it.
    if (! selection.empty())
        if (const auto pitch = pitchOf (*selection.begin()))
            return { *selection.begin(), *pitch };

    return { -1, -1 };
}

float level (const std::vector<NoteData>& notes, double beat, bool playing)
{
    if (! playing)
        return 0.5f;

    // Keeps a covering note with zero pressure, which gives 0, apart from no covering note, which
    // gives 0.5.
    bool covered = false;
    double largest = 0.0;

    for (const auto& n : notes)
    {
        if (n.ghosted || beat < n.start || beat > n.start + n.length)
            continue;

        covered = true;
        largest = std::max (largest, n.pressureAt (beat) * (double) n.velocity / 127.0);
    }

    return covered ? (float) std::clamp (largest, 0.0, 1.0) : 0.5f;
}

std::vector<Oscilloscope::GrooveHit> grooveHits (const std::vector<NoteData>& notes, double from, double to)
{
    std::vector<Oscilloscope::GrooveHit> hits;

    // Open at from and closed at to, so adjoining windows report a start once: 2.0 falls in 1.0 to
    // 2.0, not in 2.0 to 3.0. The first field is the place within the beat, 0.25 for a start at
    // 5.25.
    for (const auto& n : notes)
        if (! n.ghosted && n.start > from && n.start <= to)
            hits.push_back ({ (float) (n.start - std::floor (n.start)),
                              (float) std::clamp ((double) n.velocity / 127.0, 0.0, 1.0), n.start,
                              n.start + n.length });

    return hits;
}

std::vector<double> orderTargetPitches (std::vector<double> pitches)
{
    // NaN has no place in the ordering std::sort relies on, so such values go first.
    pitches.erase (std::remove_if (pitches.begin(), pitches.end(), [] (double p) { return ! std::isfinite (p); }),
                   pitches.end());
    std::sort (pitches.begin(), pitches.end());
    std::vector<double> kept;

    for (const double p : pitches)
    {
        // Compares with the last kept pitch, not the last seen: of 60, 60.00006 and 60.00012 the
        // second is dropped and the third kept.
        if (! kept.empty() && p - kept.back() < 0.0001)
            continue;

        kept.push_back (p);

        // The list ascends, so the limit drops the highest pitches.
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
Callbacks makeCallbacks (const RollContext& ctx, juce::Component& roll,
                         std::function<std::vector<double>()> chordPitchesNow,
                         std::function<bool (NoteSource&)> timelineNow,
                         std::function<std::vector<double>()> heldPitchesNow)
{
    using Safe = juce::Component::SafePointer<juce::Component>;
    // A raw pointer that is valid only while the roll lives, so each callable tests its safe
    // pointer before touching context or source.
    const auto* context = &ctx;
    Callbacks c;

    // The visualiser's note source: the timeline while it plays and timelineNow says so, else the roll's notes
    const auto source = [context, timeline = std::move (timelineNow)]
    {
        NoteSource s;

        // A true answer without notes falls back to the roll, so callers may dereference notes
        // unchecked.
        if (timeline && timeline (s) && s.notes != nullptr)
            return s;

        return NoteSource { &context->document.notes, context->playback.getPlayheadBeat(),
                            context->playback.isRunning() };
    };

    c.noteFrequency = [safe = Safe (&roll), context] (int id) {
        return safe != nullptr ? noteFrequency (context->document.notes, id, context->playback.getPlayheadBeat())
                               : 0.0f;
    };
    c.focusNote = [safe = Safe (&roll), context]
    {
        return safe != nullptr ? focusNote (context->document.notes, context->selection.getPrimaryId(),
                                            context->selection.getNoteIds())
                               : std::pair<int, int> { -1, -1 };
    };
    c.currentBeat = [safe = Safe (&roll), source] { return safe != nullptr ? source().beat : 0.0; };
    c.level = [safe = Safe (&roll), source]
    {
        if (safe == nullptr)
            return 0.5f;

        const auto s = source();
        return level (*s.notes, s.beat, s.playing);
    };
    c.grooveHits = [safe = Safe (&roll), source] (double from, double to)
    { return safe != nullptr ? grooveHits (*source().notes, from, to) : std::vector<Oscilloscope::GrooveHit> {}; };
    c.targetPitches =
        [safe = Safe (&roll), context, source, chord = std::move (chordPitchesNow), held = std::move (heldPitchesNow)]
    {
        if (safe == nullptr)
            return std::vector<double> {};

        // Filtered before the test, so a chord with no finite pitch counts as empty and the
        // sounding notes get their turn.
        if (chord)
            if (auto pitches = orderTargetPitches (chord()); ! pitches.empty())
                return pitches;

        const auto sounding = source();
        std::vector<double> pitches;

        if (sounding.playing)
        {
            const double beat = sounding.beat;

            // The end is exclusive here: at beat 4 a note ending there gives way to one starting
            // there.
            for (const auto& n : *sounding.notes)
                if (beat >= n.start && beat < n.start + n.length)
                    pitches.push_back (n.exactPitch() + n.pitchOffsetAt (beat));
        }

        if (pitches.empty() && held)
            pitches = held();

        // While playing, a rest gives an empty list instead of the selection.
        if (! pitches.empty() || sounding.playing)
            return orderTargetPitches (std::move (pitches));

        const auto& selected = context->selection.getNoteIds();

        for (const auto& n : context->document.notes)
            if (selected.count (n.id) > 0 || (selected.empty() && n.id == context->selection.getPrimaryId()))
                pitches.push_back (n.exactPitch() + n.pitchOffsetAt (n.start));

        return orderTargetPitches (std::move (pitches));
    };

    return c;
}
} // namespace RollScopeFeeds

} // namespace velmora::ui
