#pragma once

#include "ui/widgets/PlaceholderPanel.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The Equation tool window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class EquationDialog : public PlaceholderPanel
{
};

} // namespace velmora::ui
