#pragma once

#include "app/PlaceholderPanel.h"

/** The Chop tool window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class ChopDialog : public PlaceholderPanel
{
};
