/*
 * Turns a trigger clip into ordinary notes by playing it offline. The clip's notes become hits,
 * each hit looks up a cue, and mono merging and eight voice slots decide which hits sound; those
 * then play either a window of a pattern or a single gesture note into the result. Notes and slots
 * are parallel lists there, so whatever adds to or reorders one must do the same to the other. The
 * clip-level function finally moves the notes into a new pattern, in beats relative to the clip,
 * and mutes the source clip.
 */
#include "model/arrangement/TriggerBake.h"

#include "model/arrangement/TriggerBakeNotes.h"
#include "model/arrangement/TriggerWindows.h"

#include "model/notes/types/NoteLinks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
constexpr double eps = 1.0e-9;
constexpr double stepLength = 1.0 / 32.0;
constexpr int lastBakedRow = 64;
constexpr int maxSteps = 1 << 20;

bool keyMatches (const TriggerBakeCue& cue, int key) noexcept
{
    // The second modulo keeps negative notes in 0..11: -1 becomes 11, the same pitch class as 59.
    return cue.allOctaves ? ((cue.note % 12) + 12) % 12 == ((key % 12) + 12) % 12 : cue.note == key;
}

/** The cue a key fires: a cue for that key first, then a cue for any key; -1 for none. */
int cueForKey (const std::vector<TriggerBakeCue>& cues, int key)
{
    for (size_t i = 0; i < cues.size(); ++i)
        if (cues[i].enabled && ! cues[i].anyKey && ! cues[i].notBaked && keyMatches (cues[i], key))
            return (int) i;

    for (size_t i = 0; i < cues.size(); ++i)
        if (cues[i].enabled && cues[i].anyKey && ! cues[i].notBaked)
            return (int) i;

    return -1;
}

// An enabled cue marked notBaked takes the whole key out of the bake, even when another cue would
// fire for it. Such a hit is counted in hits but not in hitsWithoutTrigger.
bool keyIsNotBaked (const std::vector<TriggerBakeCue>& cues, int key)
{
    return std::any_of (cues.begin(), cues.end(),
                        [key] (const TriggerBakeCue& cue)
                        { return cue.enabled && cue.notBaked && (cue.anyKey || keyMatches (cue, key)); });
}

TriggerWindow windowOf (const TriggerBakeCue& cue, const TriggerPlayedHit& hit, const std::vector<NoteData>& notes,
                        const TriggerConfiguration& configuration)
{
    TriggerWindow window;
    window.start = window.appearFloor = hit.start;
    window.sourceBeat = cue.beat;

    const auto span =
        triggerWindowSpan (notes, cue.beat, cue.endBeat, cue.loopDuration, cue.loopBack, configuration.barLength);
    window.length = span.length;
    window.loopBack = span.loopBackOffset;
    window.looping = configuration.loopWhileHeld;
    window.key = hit.key;
    window.velocity = hit.velocity;
    return window;
}

/** Collects what a window emits over the steps of a hit: each note once per (id, source start). */
class StepCollector final : public TriggerNoteEmitter
{
public:
    struct Record
    {
        NoteData note;
        double effectiveEnd;
        double lastStepEnd;
    };

    // The caller sets this before each scheduling call, because emit stamps it on the records.
    double stepEnd = 0.0;
    std::vector<Record> records;

    void emit (const TriggerEmittedNote& emitted) override
    {
        // Source starts are rounded to millionths, so tiny differences between steps do not split
        // one note into two records.
        const auto key = std::make_pair (emitted.id, std::llround (emitted.sourceStart * 1.0e6));
        const auto found = index.find (key);

        if (found == index.end())
        {
            index.emplace (key, records.size());
            records.push_back ({ emitted.toNote(), emitted.effectiveEnd, stepEnd });
            return;
        }

        // A repeat keeps the note as it was first emitted. Its end can only move later, and
        // lastStepEnd remembers the last step in which the window still emitted it.
        auto& record = records[found->second];
        record.effectiveEnd = std::max (record.effectiveEnd, emitted.effectiveEnd);
        record.lastStepEnd = stepEnd;
    }

private:
    std::map<std::pair<int, long long>, size_t> index;
};

void playWindow (TriggerBakeResult& result, const TriggerBakeCue& cue, const TriggerPlayedHit& hit,
                 const std::vector<NoteData>& notes, const TriggerConfiguration& configuration)
{
    const auto window = windowOf (cue, hit, notes, configuration);
    StepCollector collector;

    // A hit is played in steps as playback's blocks would play it; past the cap (32768 beats) it stops.
    for (int step = 0; step < maxSteps; ++step)
    {
        const double from = hit.start + step * stepLength;

        if (from >= hit.end)
            break;

        // The last step is shortened to the hit: a hit from 0 to 0.05 plays 0 to 0.03125, then
        // 0.03125 to 0.05.
        collector.stepEnd = std::min (hit.start + (step + 1) * stepLength, hit.end);
        scheduleTriggerWindow (hit.slot, window, notes, from, collector.stepEnd, configuration.tieAtLoop, collector);
    }

    for (auto& record : collector.records)
    {
        double end = std::min (record.effectiveEnd, hit.end);

        // A note that the window stopped emitting before the hit was over ends with the last step
        // that had it, even if its own end lies later.
        if (record.lastStepEnd < hit.end)
            end = std::min (end, record.lastStepEnd);

        const auto& note = record.note;

        // Slivers are dropped here because cutNoteToWindow would lengthen them to its minimum of
        // 0.001.
        if (end - note.start < 1.0e-6)
            continue;

        // A note that is already under way when it is first emitted carries its origin. Laying it
        // from there and cutting at note.start keeps its curves in phase instead of restarting
        // them.
        const double origin = note.originStart >= 0.0 ? note.originStart : note.start;
        result.notes.push_back (cutNoteToWindow (note, origin, note.start, end));
        result.slots.push_back (hit.slot);
    }
}

// Looks for the id first, then for a note of the recorded root pitch within 0.0001 beats of the
// recorded start, so a cue still finds its gesture under another id. The result points into notes
// and is valid only while that vector is unchanged.
const NoteData* gestureNote (const TriggerBakeCue& cue, const std::vector<NoteData>& notes)
{
    for (auto& note : notes)
        if (note.id == cue.gestureNoteId && ! note.ghosted)
            return &note;

    for (auto& note : notes)
        if (! note.ghosted && note.pitch == cue.gestureRoot && std::abs (note.start - cue.gestureStart) <= 1.0e-4)
            return &note;

    return nullptr;
}

void playGesture (TriggerBakeResult& result, const TriggerBakeCue& cue, const TriggerPlayedHit& hit,
                  const std::vector<NoteData>& notes)
{
    const auto* found = gestureNote (cue, notes);

    if (found == nullptr)
        return;

    NoteData note = *found;
    const double len = std::max (note.length, 0.001);
    // For a gesture of length 1 and a hit from 0 to 3, "once" ends at 1 and the other modes at 3.
    // They fill the rest by the loop below, or by the held curve ends that cutNoteToWindow adds.
    const double end =
        cue.afterGesture == TriggerBakeCue::afterGestureOnce ? std::min (hit.start + len, hit.end) : hit.end;

    // The gesture moves by the distance of the key from its root: root 60, gesture pitch 60 and
    // key 62 give 62.
    if (cue.transpose)
        note.pitch = std::clamp (note.pitch + hit.key - cue.gestureRoot, 0, 127);

    if (cue.useHitVelocity)
        note.velocity = std::clamp (hit.velocity, 1, 127);

    if (cue.afterGesture == TriggerBakeCue::afterGestureLoop && end > hit.start + len + eps)
    {
        // Enough whole repetitions to cover the hit: length 1.5 in a hit of 4 gives 3, and the cut
        // below trims the resulting 4.5 to 4. Subtracting eps keeps an exact fit such as 4 / 2
        // from being rounded up to 3.
        const double times = std::ceil ((end - hit.start) / len - eps);
        bool dropped = false;
        note = loopGesture (note, (int) std::min (times, 1.0e6), &dropped);

        if (dropped)
            ++result.loopedGesturesWithLayersLeftOut;
    }

    result.notes.push_back (cutNoteToWindow (note, hit.start, hit.start, end));
    result.slots.push_back (hit.slot);
}

/** In mono mode overlapping hits do not sound together: the same cue held again extends the hit, another
    cue cuts it.
*/
std::vector<TriggerPlayedHit> mergeForMono (const std::vector<TriggerPlayedHit>& hits)
{
    // Needs the hits in start order, so that only the last kept hit can still overlap the next
    // one. Hits 0 to 2 and 1 to 3 become one hit 0 to 3 on the same cue, but 0 to 1 and 1 to 3 on
    // different cues.
    std::vector<TriggerPlayedHit> kept;

    for (auto& hit : hits)
    {
        if (! kept.empty() && hit.start < kept.back().end)
        {
            if (kept.back().cue == hit.cue)
            {
                // The extended hit keeps the key and velocity of its first press.
                kept.back().end = std::max (kept.back().end, hit.end);
                continue;
            }

            kept.back().end = hit.start;

            // A hit cut to nothing never sounds.
            if (kept.back().end - kept.back().start <= eps)
                kept.pop_back();
        }

        kept.push_back (hit);
    }

    return kept;
}

void sortBakedNotes (TriggerBakeResult& result)
{
    // Sorts indices rather than notes, so that one order can be applied to both parallel lists.
    // Each index occurs once, which is why the notes can be moved out below.
    std::vector<size_t> order (result.notes.size());
    std::iota (order.begin(), order.end(), size_t { 0 });
    std::stable_sort (order.begin(), order.end(),
                      [&] (size_t a, size_t b)
                      {
                          const auto &x = result.notes[a], &y = result.notes[b];
                          return x.start != y.start ? x.start < y.start : x.pitch < y.pitch;
                      });

    std::vector<NoteData> notes;
    std::vector<int> slots;
    notes.reserve (order.size());
    slots.reserve (order.size());

    for (auto i : order)
    {
        notes.push_back (std::move (result.notes[i]));
        slots.push_back (result.slots[i]);
    }

    result.notes = std::move (notes);
    result.slots = std::move (slots);
}

juce::String plural (int count, const char* one, const char* many)
{
    return juce::String (count) + (count == 1 ? one : many);
}

// The note count is passed in separately, because the caller has already moved the notes out of
// the result.
juce::String bakeReport (const TriggerBakeResult& result, int noteCount)
{
    auto text = juce::String (noteCount) + " notes from " + plural (result.hits, " hit", " hits")
                + ", on a new clip below. The trigger clip is muted. Cmd+Z undoes it.";

    if (result.hitsWithoutTrigger > 0)
        text << "\n" << plural (result.hitsWithoutTrigger, " hit fires", " hits fire") << " no trigger - skipped.";

    if (result.hitsOverEight > 0)
        text << "\n" << result.hitsOverEight << " more than 8 at once - skipped, as in playback.";

    if (result.loopedGesturesWithLayersLeftOut > 0)
        text << "\nA looped gesture's chop / expression layers were left out.";

    if (result.modMatrix.notesChanged > 0)
        text << "\nMod matrix baked into " << plural (result.modMatrix.notesChanged, " note.", " notes.");

    if (result.modMatrix.ccRoutesLeftOut > 0)
        text << "\nMod matrix routes to a CC were left out.";

    return text;
}

/** The first row below the clip's own on which no other clip of the track overlaps it. */
int freeRowBelow (const PlaylistTrack& track, const PlaylistClip& clip)
{
    // A clip with an automatic row gets an automatic row for its bake too, which leaves the
    // placing to the row layout.
    if (clip.row < 0)
        return -1;

    auto taken = [&] (int row)
    {
        return std::any_of (track.clips.begin(), track.clips.end(),
                            [&] (const PlaylistClip& other)
                            {
                                return other.id != clip.id && other.row == row
                                       && std::min (other.start + other.length, clip.start + clip.length)
                                                  - std::max (other.start, clip.start)
                                              > eps;
                            });
    };

    int row = clip.row + 1;

    // Rows below the clip are tested up to 63, and 64 is then taken without a test, which bounds
    // the search.
    while (row < lastBakedRow && taken (row))
        ++row;

    return std::min (row, PlaylistClip::maxRow);
}
} // namespace

//==============================================================================
std::vector<TriggerHit> hitsOfTriggerClip (Pattern& pattern, const PlaylistClip& clip)
{
    const auto notes = pattern.notesOfState (clip);
    std::vector<TriggerHit> hits;

    pattern.forEachClipPass (clip, ClipPass::playbackCap,
                             [&] (const ClipPass& pass)
                             {
                                 const double a = pass.timelineStart;

                                 for (auto& note : notes)
                                 {
                                     if (! pass.holdsNote (note.start, note.length))
                                         continue;

                                     // Negative when the note began before the pass. The hit then
                                     // starts with the pass but still ends where the note does:
                                     // for a pass of length 4 at timeline 8 and pattern beat 4, a
                                     // held note at 3 with length 2 gives a hit from 8 to 9.
                                     const double r = note.start - pass.patternStart;
                                     hits.push_back ({ a + std::max (r, 0.0),
                                                       std::min (a + r + note.length, a + pass.length), note.pitch,
                                                       note.velocity });
                                 }

                                 return true;
                             });

    return hits;
}

void bakeTriggerHits (TriggerBakeResult& result, std::vector<TriggerHit> hits,
                      const TriggerConfiguration& configuration, const TriggerPatternNotes& notesOfPattern)
{
    // Both the mono merge and the slot search below rely on start order. The sort is stable, so
    // hits with equal starts claim slots in the order they came in.
    std::stable_sort (hits.begin(), hits.end(),
                      [] (const TriggerHit& a, const TriggerHit& b) { return a.start < b.start; });

    const auto& cues = configuration.cues;
    std::vector<TriggerPlayedHit> kept;

    for (auto& hit : hits)
    {
        // Written as a negation so that a NaN length is skipped as well. Hits dropped here are not
        // counted at all.
        if (! (hit.end - hit.start > eps))
            continue;

        ++result.hits;

        if (keyIsNotBaked (cues, hit.key))
            continue;

        const int cue = cueForKey (cues, hit.key);

        if (cue < 0)
        {
            ++result.hitsWithoutTrigger;
            continue;
        }

        kept.push_back ({ hit.start, hit.end, hit.key, hit.velocity, cue, 0 });
    }

    if (! configuration.poly)
        kept = mergeForMono (kept);

    // The beat from which each voice slot is free again; the very low value makes all of them free
    // for the first hit.
    std::array<double, TriggerWindow::slots> freeFrom;
    freeFrom.fill (-1.0e18);

    for (auto hit : kept)
    {
        // The lowest free slot wins, and one that ends exactly at the hit's start counts as free.
        // Hits 0 to 4 and 1 to 2 take slots 0 and 1, and a hit at 2 then takes slot 1 again.
        const auto slot =
            std::find_if (freeFrom.begin(), freeFrom.end(), [&] (double f) { return f <= hit.start + eps; });

        if (slot == freeFrom.end())
        {
            ++result.hitsOverEight;
            continue;
        }

        *slot = hit.end;
        hit.slot = (int) (slot - freeFrom.begin());
        // Recorded before the notes are fetched, so a hit whose pattern is empty still occupies
        // its slot and reaches the modulation pass.
        result.played.push_back (hit);

        const auto& cue = cues[(size_t) hit.cue];
        const auto notes = notesOfPattern (cue.patternId >= 1 ? cue.patternId : configuration.defaultPatternId);

        if (notes.empty())
            continue;

        if (cue.gestureNoteId < 0)
            playWindow (result, cue, hit, notes, configuration);
        else
            playGesture (result, cue, hit, notes);
    }

    // Runs once all hits are in, and before the sort, while the notes still stand in the order
    // they were played.
    result.modMatrix = bakeModMatrix (result.notes, result.slots, configuration, result.played);
    sortBakedNotes (result);
}

//==============================================================================
TriggerClipBake bakeTriggerClip (Arrangement& arrangement, int clipId, const TriggerConfigurationSource& configure)
{
    TriggerClipBake outcome;
    PlaylistTrack* track = nullptr;
    PlaylistClip clip;

    for (auto& t : arrangement.tracks)
    {
        if (auto* found = t.findClip (clipId))
        {
            track = &t;
            // A copy, so its start, length and name can still be read after clips have been added
            // to the track.
            clip = *found;
            break;
        }
    }

    if (track == nullptr || clip.kind != PlaylistClip::triggerClip)
        return outcome;

    TriggerConfiguration configuration;

    // An unset source is treated like one that reports no cues; calling an empty std::function
    // would throw.
    if (! configure || ! configure (configuration))
    {
        outcome.title = "No triggers to bake with";
        outcome.message = "Set up a trigger (TRIGGER > gear) for the keys this clip plays.";
        return outcome;
    }

    configuration.barLength = std::max (configuration.barLength, 1.0);
    auto* triggerPattern = arrangement.findPattern (clip.patternId);
    TriggerBakeResult result;

    bakeTriggerHits (result,
                     triggerPattern != nullptr ? hitsOfTriggerClip (*triggerPattern, clip) : std::vector<TriggerHit> {},
                     configuration,
                     [&arrangement] (int patternId)
                     {
                         auto* pattern = arrangement.findPattern (patternId);
                         return pattern != nullptr ? pattern->sequence->copyNotes() : std::vector<NoteData> {};
                     });

    // The last early exit. From addPattern on, the arrangement gains a pattern and a clip, so new
    // checks that may give up belong above this point.
    if (result.notes.empty())
    {
        outcome.title = "Nothing to bake";
        outcome.message = result.hits > 0 ? "None of its keys fires a trigger." : "This clip has no hits.";
        return outcome;
    }

    auto baseName =
        clip.name.isNotEmpty() ? clip.name : (triggerPattern != nullptr ? triggerPattern->name : juce::String());
    auto& baked = arrangement.addPattern (baseName + " (baked)", clip.length);

    // Notes of different voices never share a link group.
    std::array<NoteRemapContext, TriggerWindow::slots> links;

    for (auto& context : links)
        context.store = baked.sequence;

    for (size_t i = 0; i < result.notes.size(); ++i)
    {
        auto& note = result.notes[i];
        // From timeline beats to pattern beats: with the clip at 16, a note at 18.5 is stored at
        // 2.5.
        note.start -= clip.start;
        remapNoteLinkIds (links[(size_t) (result.slots[i] & 7)], note);
    }

    // Counted before the move on the next line, after which the vector's contents can't be relied
    // on.
    const int noteCount = (int) result.notes.size();
    baked.sequence->replaceAllNotes (std::move (result.notes));

    // Chosen before the new clip joins the track, so the overlap test sees only the clips that
    // were already there.
    const int row = freeRowBelow (*track, clip);
    auto& added = arrangement.addClip (*track, baked.id, clip.start, clip.length);
    added.row = row;
    outcome.clipId = added.id;

    // Looked up again because the local clip is a copy, and muting that would not reach the track.
    if (auto* trigger = track->findClip (clipId))
        trigger->muted = true;

    arrangement.markChanged();

    outcome.title = "Baked to notes";
    outcome.message = bakeReport (result, noteCount);
    return outcome;
}

} // namespace velmora::model
