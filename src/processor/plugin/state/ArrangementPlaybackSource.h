#pragma once

#include "model/arrangement/ArrangementFlatten.h"
#include "model/arrangement/TriggerConfiguration.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** What the arrangement playback reaches outside the processor's arrangement: the trigger cues and their
    publishing, and the roll's state-switch blocker. Each one is empty until its owner installs it, and an
    empty one means no cues, nothing to publish and nothing that blocks. Message thread.
*/
struct PlaybackLinks
{
    /** Fills a copy of the processor's trigger state (its cues in list order), as the trigger bakes read it. */
    TriggerConfigurationSource triggerConfiguration;

    /** Publishes the trigger cues to the audio thread; it reads the pattern offsets through cuesForPlayback. */
    std::function<void()> publishTriggerCues;

    /** Offers each cue bound to a note (its pattern, the note's pitch and start, and its note id to change) to
        the function, and publishes the cues when it changed any. Installed by the cue list's owner. */
    using NoteCueRebinder = std::function<bool (int patternId, int pitch, double startBeat, int& noteId)>;
    std::function<void (const NoteCueRebinder&)> rebindNoteCues;

    /** Why the roll cannot switch named states now; empty when nothing blocks. */
    std::function<juce::String()> stateSwitchBlocker;
};

/** The message-thread side of the arrangement playback: which pattern the roll shows, what the last rebuild
    built, and the cache with which a rebuild finds that nothing changed.
*/
struct PlaybackRebuildState
{
    static constexpr int songBuild = -1; ///< lastBuiltPatternId after a song build
    static constexpr int nothingBuilt = -2;

    int currentPatternId = 0; ///< the pattern shown in the roll
    int lastBuiltPatternId = nothingBuilt; ///< else the pattern id of a pattern build
    std::int32_t lastTriggerHash = 0;
    std::map<int, double> patternOffsets; ///< trigger pattern id -> its start beat in the playback sequence
    NoteIdRemap cache; ///< ids of flattened notes and the pattern revisions of the last build
    int lastAppliedStateId = 0; ///< the named state the "State" parameter switched to last
    bool stateSwitchingPaused = false;
    bool arrangementRead = false; ///< a state read restored the arrangement: its posted step rebinds the cues
    PlaybackLinks links;
};

} // namespace velmora::processor
