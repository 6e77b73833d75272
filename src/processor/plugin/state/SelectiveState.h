#pragma once

#include <juce_core/juce_core.h>

#include <memory>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class VelmoraAudioProcessor;

/** Applies a saved state block to the processor in part: its notes and arrangement, its sound, or both; with
    addNotesOnly its notes are added to the main pattern (fresh link ids) and nothing else changes; keepLook
    keeps the current theme, designs and note looks. A block that is no state goes to the state reader whole
    (adding from it changes nothing). The caller pushes the undo step first. Message thread.
*/
void applyStateSelectively (VelmoraAudioProcessor& processor, const void* data, int sizeInBytes, bool applyNotes,
                            bool applySound, bool addNotesOnly, bool keepLook);

/** Removes every child element whose tag equals name, ignoring case. */
void removeChildrenNamed (juce::XmlElement& element, const juce::String& name);

/** Takes the look off every note of a notes element: its colour, design and width attributes and its
    "ExprGS" children.
*/
void stripNoteLook (juce::XmlElement& notes);

/** Edits a saved state root so that the ordinary state reader takes only the chosen sections: without the
    sound its instrument, effects, mappings, macros, kit and rack are removed (the rack kept); without the
    notes its notes, states, lanes, cues and arrangement are (the arrangement kept); with keepLook its theme,
    designs and the notes' look. The current root's attributes that stay are copied over the saved ones, and
    without the sound the current kit and macros are copied in.
*/
void editStateForSelectiveApply (juce::XmlElement& saved, const juce::XmlElement& current, bool applyNotes,
                                 bool applySound, bool keepLook);

/** The notes element of a saved state root to add to the current pattern, legacy width sources converted and
    with keepLook the notes' look taken off; null when the root has no notes.
*/
std::unique_ptr<juce::XmlElement> savedNotesToAdd (const juce::XmlElement& savedRoot, bool keepLook);

} // namespace velmora::processor
