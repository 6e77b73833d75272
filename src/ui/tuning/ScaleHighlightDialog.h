#pragma once

#include "ui/widgets/PlaceholderPanel.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The key and scale window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class ScaleHighlightDialog : public PlaceholderPanel
{
};

} // namespace velmora::ui
