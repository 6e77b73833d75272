#pragma once

#include "ui/widgets/PlaceholderPanel.h"

/** The MIDI trigger window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class MidiTriggerDialog : public PlaceholderPanel
{
};
