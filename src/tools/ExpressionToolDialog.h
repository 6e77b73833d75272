#pragma once

#include "app/PlaceholderPanel.h"

/** The expression tool window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class ExpressionToolDialog : public PlaceholderPanel
{
};
