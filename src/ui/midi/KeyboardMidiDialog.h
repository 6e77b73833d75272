#pragma once

#include "ui/widgets/PlaceholderPanel.h"

/** The computer keyboard MIDI window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class KeyboardMidiDialog : public PlaceholderPanel
{
};
