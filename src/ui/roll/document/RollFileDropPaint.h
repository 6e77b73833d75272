#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollFileDrop;
struct RollContext;

/** The roll's file drop overlay while a file drag hovers over it: the dragged notes where they would land, the
    drop line and their count; for files without notes (audio, pictures) a tinted note area with its hint.
*/
void drawFileDropOverlay (juce::Graphics& g, const RollContext& ctx, const RollFileDrop& drop);

} // namespace velmora::ui
