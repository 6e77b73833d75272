#pragma once

#include "engine/io/AudioRender.h"
#include "model/notes/sequence/NoteSequenceTypes.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Renders notes offline to a stereo WAV or FLAC file through a note engine of its own, set up from the
    settings' MIDI output mode and bend ranges; notes starting at or after the end beat are left out. The
    file side (temporary sibling, normalising, cancel) is renderBlocksToAudioFile's.
*/
bool renderNotesToAudioFile (const juce::File& file, const AudioRenderCallback& render, notestore::NoteListView notes,
                             const AudioRenderSettings& settings, const std::atomic<bool>* cancel);

} // namespace velmora::engine
