#pragma once

#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/triggers/TriggerRecords.h"

#include <juce_core/juce_core.h>

#include <climits>
#include <memory>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The id a read cue keeps for its gesture note until the note is found again by pitch and start (note ids are
    not saved with the notes). */
constexpr int unresolvedGestureNote = INT_MAX;

/** Appends each child named exactly "Cue" of a "TriggerCues" element to the list while it holds fewer than max
    cues; later ones are dropped. Absent or malformed attributes take their defaults and numbers are clamped.
*/
void readTriggerCuesXml (const juce::XmlElement& element, std::vector<TriggerCue>& cues, int max = 16);

/** The "TriggerCues" element of a cue list, or null for an empty list. A gesture cue's pitch and start are the
    current ones of its note when notes (the bound pattern's) holds a note of its id, else the stored ones.
*/
std::unique_ptr<juce::XmlElement> writeTriggerCuesXml (const std::vector<TriggerCue>& cues,
                                                       const NoteSequence::NoteList* notes);

} // namespace velmora::processor
