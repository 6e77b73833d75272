#pragma once

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Installs the function that makes the plug-in window (VelmoraAudioProcessorEditor) for
    VelmoraAudioProcessor::createEditor. The plug-in entry calls it before it makes a processor.
*/
void installVelmoraEditorFactory();

} // namespace velmora::ui
