#pragma once

#include "ui/widgets/PlaceholderPanel.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The MIDI trigger window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class MidiTriggerDialog : public PlaceholderPanel
{
};

} // namespace velmora::ui
