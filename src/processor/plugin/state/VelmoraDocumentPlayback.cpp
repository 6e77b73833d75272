#include "model/notes/sequence/NoteSequenceThread.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"

#include "engine/settings/AppSettings.h"
#include "model/arrangement/ArrangementFlatten.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/triggers/TriggerCueRebind.h"

#include <cmath>
#include <utility>

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorParts.h"

namespace velmora::processor
{

namespace
{
constexpr double loopTolerance = 1.0e-6;

/** What a pattern's store has published, as the rebuild compares it: the publish count, the current named state
    and the published snapshot's identity, in wrapping 64-bit arithmetic. A lane edit alone leaves it.
*/
std::int64_t revisionOf (const NoteSequence& sequence)
{
    const auto count = (std::uint64_t) sequence.getVersion();
    const auto state = (std::uint64_t) (std::int64_t) sequence.getNamedStates().current;
    const auto snapshot = (std::uint64_t) reinterpret_cast<std::uintptr_t> (sequence.getPublishedNotes());
    return (std::int64_t) (count * 1000003u + state + snapshot * 31u);
}

/** The processor's trigger cues through the trigger state's source; none while no source is installed. */
std::vector<TriggerBakeCue> triggerCuesOf (const PlaybackLinks& links)
{
    TriggerConfiguration configuration;

    if (! links.triggerConfiguration || ! links.triggerConfiguration (configuration))
        return {};

    return std::move (configuration.cues);
}

bool hasOwnLoop (const Pattern& pattern) noexcept
{
    return pattern.loop.present && pattern.loop.on && pattern.loop.start >= 0.0
           && pattern.loop.end > pattern.loop.start + loopTolerance;
}
} // namespace

//==============================================================================
bool VelmoraDocument::hasPlainArrangement()
{
    const PlaylistClip* only = nullptr;

    for (const auto& track : arrangement.tracks)
    {
        if (track.muted || track.clips.empty())
            continue;

        if (only != nullptr || track.clips.size() > 1)
            return false;

        only = &track.clips.front();
    }

    if (only == nullptr)
        return true;

    const auto& clip = *only;

    if (clip.muted || clip.kind == PlaylistClip::triggerClip || clip.start != 0.0 || clip.patternOffset != 0.0
        || clip.loopCount != 1 || clip.state != 0)
        return false;

    auto* pattern = arrangement.findPattern (clip.patternId);

    if (pattern == nullptr || pattern->ownsSequence())
        return false;

    if (hasOwnLoop (*pattern))
        return clip.length <= pattern->loop.end + loopTolerance;

    pattern->refreshExtent();
    const auto span = std::max (pattern->length, pattern->contentEnd); // the clip plays once ("loop" 1)
    return clip.length >= std::max (span - clip.patternOffset, 0.0625) - loopTolerance;
}

void VelmoraDocument::updatePlaybackSource()
{
    notestore::assertEditThread();

    // A read in progress (on a host thread) owns the model; it asks for this again when it is done.
    if (processor.parts->scrivetState.isLoading() || arrangementLoading.load())
        return;

    const auto open = playlistView.open >= 0 ? playlistView.open == 1 : getAppSettings().getBool ("playlistOpen");
    const auto source = playlistView.source;
    const auto songFlag = processor.parts->transport->getArrangementPlayback().songRequested.load();
    const auto want = source == 1 || (source < 0 ? open || songFlag : songFlag);
    auto follow = false;

    if (want)
    {
        const auto triggerMode = processor.parts->scrivetState.settings.playbackMode.load()
                                 == (int) VelmoraAudioProcessor::PlaybackMode::trigger;
        follow = ! ((! open && triggerMode) || (hasPlainArrangement() && ! playlistView.pick));
    }

    processor.parts->transport->getArrangementPlayback().followArrangement.store (follow);
    rebuildArrangementPlayback();
}

//==============================================================================
std::vector<int> VelmoraDocument::collectTriggerPatternIds() const
{
    std::vector<int> ids;

    for (const auto& cue : triggerCuesOf (playbackRebuild.links))
        if (cue.enabled && cue.patternId > 0 && cue.patternId != playbackRebuild.currentPatternId
            && arrangement.findPattern (cue.patternId) != nullptr
            && std::find (ids.begin(), ids.end(), cue.patternId) == ids.end())
            ids.push_back (cue.patternId);

    return ids;
}

std::vector<TriggerBakeCue> VelmoraDocument::cuesForPlayback()
{
    auto cues = triggerCuesOf (playbackRebuild.links);
    const auto& offsets = playbackRebuild.patternOffsets;

    for (auto& cue : cues)
    {
        if (cue.patternId < 1)
            continue;

        auto* pattern = arrangement.findPattern (cue.patternId);
        const auto current = cue.patternId == playbackRebuild.currentPatternId;
        const auto placed = offsets.find (cue.patternId);

        if (pattern == nullptr || (! current && placed == offsets.end()))
        {
            cue.enabled = false;
            continue;
        }

        const auto offset = current ? 0.0 : placed->second;
        auto end = cue.endBeat;

        if (end < 0.0)
        {
            pattern->refreshExtent();
            end = std::max (pattern->contentEnd, pattern->length);
        }

        cue.loopDuration = end - cue.beat;
        cue.beat += offset;
        cue.endBeat = end + offset;

        if (cue.loopBack >= 0.0)
            cue.loopBack += offset;
    }

    return cues;
}

//==============================================================================
namespace
{
bool revisionsUnchanged (const Arrangement& arrangement, const NoteIdRemap& cache)
{
    for (const auto& pattern : arrangement.patterns)
    {
        const auto found = cache.patternRevisions.find (pattern->id);

        if (found == cache.patternRevisions.end() || found->second != revisionOf (*pattern->sequence))
            return false;
    }

    return true;
}

void storeRevisions (const Arrangement& arrangement, NoteIdRemap& cache)
{
    cache.patternRevisions.clear();

    for (const auto& pattern : arrangement.patterns)
        cache.patternRevisions[pattern->id] = revisionOf (*pattern->sequence);

    cache.rebuildPending = false;
}

/** Fills the playback sequence with the roll's pattern alone (ids from the cache), or chained with the trigger
    patterns (offsets recorded); the pattern's lanes go with it. Publishes the notes once.
*/
void fillPatternPlayback (Arrangement& arrangement, Pattern& pattern, const std::vector<int>& triggerPatterns,
                          PlaybackRebuildState& rebuild, double barLength, NoteSequence& target)
{
    NoteSequence::NoteList notes;
    NoteSequence::LaneList lanes;

    if (triggerPatterns.empty())
    {
        {
            const std::lock_guard<NoteSequence::Mutex> lock (pattern.sequence->getMutex());
            pattern.sequence->copyNotes (notes);
            pattern.sequence->getCCLanes().copyLanes (lanes);
        }

        for (auto& note : notes)
            note.id = rebuild.cache.idFor (0, pattern.id, note.id);
    }
    else
    {
        rebuild.patternOffsets.clear();
        double chainEnd = 0.0;
        PatternChain chain { arrangement, rebuild.patternOffsets, rebuild.cache, notes, &barLength, &chainEnd };
        chain.appendPattern (pattern.id, 0.0, -1);

        for (const auto id : triggerPatterns)
            if (id != pattern.id && rebuild.patternOffsets.count (id) == 0)
                chain.appendPattern (id, chainEnd, -2);

        pattern.sequence->getCCLanes().copyLanes (lanes);
    }

    NoteSequence::ScopedBatch batch (target);
    target.setNotes (std::move (notes));
    target.getCCLanes().setLanes (std::move (lanes));
}

/** After a state read restored the arrangement: the rebuild starts from nothing. */
void forgetBuiltPlayback (PlaybackRebuildState& rebuild)
{
    rebuild.cache.clearIds();
    rebuild.cache.patternRevisions.clear();
    rebuild.cache.rebuildPending = true;
    rebuild.lastTriggerHash = 0;
    rebuild.lastBuiltPatternId = PlaybackRebuildState::nothingBuilt;
}

/** Nothing is built: the pattern offsets go, and the cues are published without them. */
void finishNothingToBuild (PlaybackRebuildState& rebuild)
{
    rebuild.lastBuiltPatternId = PlaybackRebuildState::nothingBuilt;

    if (rebuild.patternOffsets.empty())
        return;

    rebuild.patternOffsets.clear();
    rebuild.lastTriggerHash = 0;

    if (rebuild.links.publishTriggerCues)
        rebuild.links.publishTriggerCues();
}
} // namespace

void VelmoraDocument::rebuildArrangementPlayback()
{
    notestore::assertEditThread();

    if (processor.parts->scrivetState.isLoading() || arrangementLoading.load())
        return;

    auto& rebuild = playbackRebuild;
    const auto song = processor.parts->transport->getArrangementPlayback().followArrangement.load();
    const auto real = wantsArrangementPlayback();

    // The patterns the trigger cues add to the roll's pattern, and their hash.
    std::vector<int> triggerPatterns;

    if (! (song && real))
    {
        if (processor.parts->transport->getArrangementPlayback().arrSeqHasNotes.exchange (false))
            NoteEdits::clearNotes (arrangementTriggerSequence);

        if (! song
            && processor.parts->scrivetState.settings.playbackMode.load()
                   == (int) VelmoraAudioProcessor::PlaybackMode::trigger)
            triggerPatterns = collectTriggerPatternIds();
    }

    std::int32_t triggerHash = 0;

    if (! triggerPatterns.empty())
    {
        std::uint32_t h = 0;

        for (const auto id : triggerPatterns)
            h = h * 31u + (std::uint32_t) id;

        triggerHash = (std::int32_t) ((std::uint32_t) rebuild.currentPatternId + h * 31u + 7u);
    }

    // What to build: the song, the roll's pattern, or nothing (the engine plays the main sequence).
    Pattern* pattern = nullptr;
    int build = PlaybackRebuildState::songBuild;

    if (song)
    {
        if (! real)
        {
            processor.parts->transport->getArrangementPlayback().arrangementPlaybackActive.store (false);
            finishNothingToBuild (rebuild);
            return;
        }
    }
    else
    {
        pattern = arrangement.findPattern (rebuild.currentPatternId);

        if (pattern == nullptr || (! pattern->ownsSequence() && triggerPatterns.empty()))
        {
            processor.parts->transport->getArrangementPlayback().arrangementPlaybackActive.store (false);
            finishNothingToBuild (rebuild);
            return;
        }

        build = rebuild.currentPatternId;
    }

    // Nothing changed: the same build, the same trigger set, no playlist edit, and every pattern as it was.
    if (build == rebuild.lastBuiltPatternId && triggerHash == rebuild.lastTriggerHash && ! arrangement.changed
        && ! rebuild.cache.rebuildPending && revisionsUnchanged (arrangement, rebuild.cache))
    {
        processor.parts->transport->getArrangementPlayback().arrangementPlaybackActive.store (true);
        return;
    }

    rebuild.lastBuiltPatternId = build;

    if (song)
        flattenArrangement (rebuild.cache, arrangement, arrangementSequence, false);
    else
        fillPatternPlayback (arrangement, *pattern, triggerPatterns, rebuild, processor.getTransport().getBeatsPerBar(),
                             arrangementSequence);

    // The sequence holds what it should before the engine is told to play it.
    processor.parts->transport->getArrangementPlayback().arrangementPlaybackActive.store (true);

    if (triggerPatterns.empty() && ! rebuild.patternOffsets.empty())
        rebuild.patternOffsets.clear();

    if (triggerHash != rebuild.lastTriggerHash || ! triggerPatterns.empty())
    {
        rebuild.lastTriggerHash = triggerHash;

        if (rebuild.links.publishTriggerCues)
            rebuild.links.publishTriggerCues();
    }

    // The trigger clips of the song go to the second sequence.
    auto triggerNotes = 0;

    if (song)
        triggerNotes = flattenArrangement (rebuild.cache, arrangement, arrangementTriggerSequence, true);
    else if (NoteEdits::noteCount (arrangementTriggerSequence) > 0)
        NoteEdits::clearNotes (arrangementTriggerSequence);

    processor.parts->transport->getArrangementPlayback().arrSeqHasNotes.store (triggerNotes > 0);
    storeRevisions (arrangement, rebuild.cache);
    arrangement.changed = false;
}

//==============================================================================
void VelmoraDocument::ensureDefaultPattern()
{
    notestore::assertEditThread();

    // A reset playlist holds "Pattern 1" with an empty store of its own, which the main sequence then takes over.
    if (arrangement.patterns.empty())
        arrangement.clear (16.0);

    if (arrangement.findBoundPattern() == nullptr)
    {
        auto& first = *arrangement.patterns.front();

        if (NoteEdits::noteCount (*first.sequence) > 0)
            arrangement.addPattern ("Pattern " + juce::String (arrangement.nextPatternId), 16.0).bindTo (mainSequence);
        else
            first.bindTo (mainSequence);
    }

    // A bound id that names no pattern is what a state read back binds to the main one: it is that one from now,
    // so the next save already says so and a load of that save gives the same state.
    auto& bound = processor.parts->scrivetState.boundPattern;

    if (arrangement.findPattern (bound.load()) == nullptr)
        if (const auto* main = arrangement.findBoundPattern())
            bound.store (main->id);

    arrangement.markChanged();
}

NoteSequence::NoteList VelmoraDocument::getNotesForExport()
{
    if (! processor.parts->transport->getArrangementPlayback().followArrangement.load()
        || (hasPlainArrangement() && ! playlistView.pick))
        return mainSequence.copyNotes();

    NoteSequence flattened;
    NoteIdRemap cache;
    flattenArrangement (cache, arrangement, flattened, false);
    return flattened.copyNotes();
}

//==============================================================================
void VelmoraDocument::adoptReadPlayback()
{
    notestore::assertEditThread();

    // The state's bound pattern is the one the roll shows (else the one that plays the main sequence).
    if (arrangement.findPattern (processor.parts->scrivetState.boundPattern.load()) != nullptr)
        setCurrentPatternId (processor.parts->scrivetState.boundPattern.load());
    else if (const auto* bound = arrangement.findBoundPattern())
        setCurrentPatternId (bound->id);

    clearLastAppliedState();

    // The read's cues join the list (a state with notes replaces it) and nothing launched keeps playing.
    const auto cuesRead = processor.parts->triggers->getTriggerCues().applyQueuedReads();

    if (cuesRead)
    {
        processor.parts->triggers->getTriggerEngine().requestStop();
        processor.parts->triggers->publishTriggerState();
    }

    // Note ids are not saved with the notes: the cues that play one note's gesture find their note again.
    const auto arrangementRead = std::exchange (playbackRebuild.arrangementRead, false);

    if (arrangementRead)
        forgetBuiltPlayback (playbackRebuild);

    if (arrangementRead || cuesRead)
        resyncGestureNotes();

    updatePlaybackSource();
}

void VelmoraDocument::resyncGestureNotes()
{
    if (! playbackRebuild.links.rebindNoteCues)
        return;

    const auto boundPatternId = processor.parts->scrivetState.boundPattern.load();
    const PatternNotesSource notesOf = [this] (int patternId)
    {
        const auto* pattern = arrangement.findPattern (patternId);
        return pattern != nullptr && pattern->sequence != nullptr ? pattern->sequence->copyNotes()
                                                                  : mainSequence.copyNotes();
    };

    playbackRebuild.links.rebindNoteCues (
        [&] (int patternId, int pitch, double start, int& noteId)
        { return rebindTriggerCue (patternId, pitch, start, noteId, boundPatternId, notesOf); });
}

} // namespace velmora::processor
