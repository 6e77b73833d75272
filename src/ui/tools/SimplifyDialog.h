#pragma once

#include "ui/widgets/PlaceholderPanel.h"

/** The expression Simplify tool window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class SimplifyDialog : public PlaceholderPanel
{
};
