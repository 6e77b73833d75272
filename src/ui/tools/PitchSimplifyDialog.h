#pragma once

#include "ui/widgets/PlaceholderPanel.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The pitch Simplify tool window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class PitchSimplifyDialog : public PlaceholderPanel
{
};

} // namespace velmora::ui
