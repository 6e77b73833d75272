/*
 * Carries out the roll's edits to the document's patterns. Adding, duplicating and renaming share
 * one order: capture the arrangement's undo state, edit, mark the arrangement changed, then commit
 * the captured state. Requests that cannot apply return before the capture, so they leave no undo
 * step. The channel and ghost settings are passed on without a capture here.
 */
#include "processor/plugin/sides/ProcessorRollHost.h"

#include "model/arrangement/ArrangementClipOperations.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include <algorithm>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

// The Patterns menu's edits: each add, duplicate and rename is one undo step of the arrangement

int countPatternClips (const Arrangement& arrangement, int patternId) noexcept
{
    int count = 0;

    for (const auto& track : arrangement.tracks)
        for (const auto& clip : track.clips)
            if (clip.patternId == patternId)
                ++count;

    return count;
}

int ProcessorRollPatterns::addPattern (const juce::String& name, double length)
{
    auto& arrangement = processor.getDocument().getArrangement();
    auto before = arrangement.captureUndoState();
    // The minimum is the first argument of std::max, so a length of 0, a negative one and even NaN
    // all give minimumLength.
    const int id = arrangement.addPattern (name, std::max (Pattern::minimumLength, length)).id;
    arrangement.markChanged();
    arrangement.commitUndoState (std::move (before));
    return id;
}

int ProcessorRollPatterns::duplicatePattern (int patternId, const juce::String& name)
{
    auto& arrangement = processor.getDocument().getArrangement();
    const auto* source = arrangement.findPattern (patternId);

    // 0 tells the caller that no pattern was added.
    if (source == nullptr)
        return 0;

    auto before = arrangement.captureUndoState();
    const int id = arrangement.duplicatePattern (*source, name).id;
    arrangement.markChanged();
    arrangement.commitUndoState (std::move (before));
    return id;
}

bool ProcessorRollPatterns::renamePattern (int patternId, const juce::String& name)
{
    auto& arrangement = processor.getDocument().getArrangement();
    auto* pattern = arrangement.findPattern (patternId);

    // The null test must come first, since the last test reads the pattern. An empty or unchanged
    // name counts as no change.
    if (pattern == nullptr || name.isEmpty() || pattern->name == name)
        return false;

    auto before = arrangement.captureUndoState();
    // A copy, taken before the name is overwritten, because the clip loop still compares with it.
    // Renaming "Verse" to "Chorus" also renames this pattern's clips called "Verse" or nothing,
    // while one called "Solo" keeps its name.
    const auto oldName = pattern->name;
    pattern->name = name;

    // Clips that show the pattern's name (or none of their own) follow it
    for (auto& track : arrangement.tracks)
        for (auto& clip : track.clips)
            if (clip.patternId == patternId && (clip.name.isEmpty() || clip.name == oldName))
                clip.name = name;

    arrangement.markChanged();
    arrangement.commitUndoState (std::move (before));
    return true;
}

bool ProcessorRollPatterns::setPatternChannel (int patternId, int channel)
{
    return clipops::setPatternChannel (processor.getDocument().getArrangement(), patternId, channel);
}

std::set<int> ProcessorRollPatterns::getGhostHiddenPatterns() const
{
    return processor.getDocument().getGhostHiddenPatterns();
}

void ProcessorRollPatterns::setGhostHiddenPatterns (const std::set<int>& ids)
{
    processor.getDocument().setGhostHiddenPatterns (ids);
}

} // namespace velmora::processor
