#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Draws the title block of one option of the Scan Audio panel at (x, y) and scale s: the title in the label
    font at 13.5, with the subtitle below it at 10.5; a title without a subtitle sits 7s lower, centred in the
    block. Rectangles are truncated to whole pixels.
*/
void drawScanSectionTitle (juce::Graphics& g, float x, float y, float s, const juce::String& title,
                           const juce::String& subtitle);

} // namespace velmora::ui
