#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class FloatContentHost;
class LoomworkLayerWindow;

/** The window of a rack layer's synth editor, titled as given, on the desktop at once, without a drop shadow, on
    top of other windows exactly while "detachedSynthOnTop" is set; its PINNED / AUTO switch applies the setting
    to it at once. The caller shows and keeps it.
*/
std::unique_ptr<LoomworkLayerWindow> createLayerWindow (const juce::String& title);

/** The content of a detached synth window: no content or callbacks yet, laid out for the current UI scale, which
    it watches every 250 ms. The caller keeps it.
*/
std::unique_ptr<FloatContentHost> createFloatContentHost();

} // namespace velmora::ui
