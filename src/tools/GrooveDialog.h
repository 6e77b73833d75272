#pragma once

#include "app/PlaceholderPanel.h"

/** The Groove tool window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class GrooveDialog : public PlaceholderPanel
{
};
