#pragma once

#include "ui/widgets/PlaceholderPanel.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The computer keyboard MIDI window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class KeyboardMidiDialog : public PlaceholderPanel
{
};

} // namespace velmora::ui
