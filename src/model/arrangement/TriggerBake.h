#pragma once

#include "model/arrangement/Arrangement.h"
#include "model/arrangement/TriggerConfiguration.h"
#include "model/arrangement/TriggerModMatrix.h"

#include <functional>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** One key press of a trigger clip. */
struct TriggerHit
{
    double start = 0.0, end = 0.0;
    int key = 60;
    int velocity = 100;
};

/** The notes a bake produced, with the voice slot of each, and what it had to leave out. */
struct TriggerBakeResult
{
    std::vector<NoteData> notes;
    std::vector<int> slots; ///< the voice slot 0..7 of each note
    std::vector<TriggerPlayedHit> played; ///< the hits that fired a cue, in start order

    int hits = 0; ///< hits longer than 1e-9
    int hitsWithoutTrigger = 0;
    int loopedGesturesWithLayersLeftOut = 0;
    int hitsOverEight = 0; ///< hits that found all eight voice slots busy
    TriggerModBakeCounts modMatrix;
};

/** The notes of a pattern by pattern id (empty for none). */
using TriggerPatternNotes = std::function<std::vector<NoteData> (int patternId)>;

/** The key presses of a trigger clip: the notes it plays, pass by pass, cut to their pass. */
std::vector<TriggerHit> hitsOfTriggerClip (Pattern& pattern, const PlaylistClip& clip);

/** Plays the hits offline through the cues of the configuration, as playback would, into ordinary notes
    (timeline beats), then writes the modulation routes into them. The notes come out sorted by start, then
    pitch.
*/
void bakeTriggerHits (TriggerBakeResult& result, std::vector<TriggerHit> hits,
                      const TriggerConfiguration& configuration, const TriggerPatternNotes& notesOfPattern);

/** The outcome of baking a trigger clip, with the toast that reports it. */
struct TriggerClipBake
{
    int clipId = -1; ///< the new clip, or -1 when nothing was baked
    juce::String title, message;
};

/** Bakes a trigger clip into notes: a new pattern with the baked notes on a new clip below the trigger
    clip, which is muted. Sets the arrangement's changed flag when it bakes; the caller takes and commits
    the undo step around it and selects the new clip. Nothing changes when the clip is missing or not a
    trigger clip, when the source reports no cues, or when nothing sounds.
*/
TriggerClipBake bakeTriggerClip (Arrangement& arrangement, int clipId, const TriggerConfigurationSource& configure);

} // namespace velmora::model
