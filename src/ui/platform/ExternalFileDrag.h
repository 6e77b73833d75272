#pragma once

#include <juce_core/juce_core.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** What starts an external drag of files; tests put their own in place of the desktop's. */
using ExternalFileDragHandler = std::function<bool (const juce::StringArray& files)>;

/** Hands files to the desktop as an external drag that the receiver may copy but not move, with no source
    component and no completion callback; returns when the user drops or cancels. False when none started.
    Message thread.
*/
bool startExternalFileDrag (const juce::StringArray& files);

/** Replaces the desktop's drag until reset with an empty handler. Message thread. */
void setExternalFileDragHandler (ExternalFileDragHandler handler);

} // namespace velmora::ui
