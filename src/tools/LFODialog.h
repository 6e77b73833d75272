#pragma once

#include "app/PlaceholderPanel.h"

/** The LFO tool window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class LFODialog : public PlaceholderPanel
{
};
