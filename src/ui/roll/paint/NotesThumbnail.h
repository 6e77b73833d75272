#pragma once

#include "model/notes/types/NoteData.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Draws notes into an image as a thumbnail (the States panel's rows): lengthBeats across the width (at least a
    quarter beat), the pitches the notes reach over the height (at least four rows), 2 px margins. A flat note is a
    bar of its row's height, a note with a pitch curve or LFO a stroked line following it. Draws nothing for no
    notes. Only draws over what the image holds.
*/
void renderNotesThumbnail (juce::Image& image, const std::vector<NoteData>& notes, double lengthBeats,
                           std::uint32_t argb);

} // namespace velmora::ui
