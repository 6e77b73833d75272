#pragma once

#include "ui/widgets/PlaceholderPanel.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The Tune tool window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class TuneDialog : public PlaceholderPanel
{
};

} // namespace velmora::ui
