#pragma once

#include "ui/widgets/PlaceholderPanel.h"

/** The Chop tool window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class ChopDialog : public PlaceholderPanel
{
};
