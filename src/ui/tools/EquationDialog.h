#pragma once

#include "ui/widgets/PlaceholderPanel.h"

/** The Equation tool window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class EquationDialog : public PlaceholderPanel
{
};
