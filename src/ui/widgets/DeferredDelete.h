#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Deletes a component on a later message, never inside the call: a window may be closing itself from one of its
    own buttons or callbacks. The caller takes it off its parent first. When the message queue is dropped at
    shutdown before that message runs, the component is left to the end of the process rather than deleted while
    the timers and windows its destructor would stop are already gone. Without a message loop it is deleted at once.
*/
void deleteLater (std::unique_ptr<juce::Component> component);

} // namespace velmora::ui
