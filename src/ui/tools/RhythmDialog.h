#pragma once

#include "ui/widgets/PlaceholderPanel.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The Rhythm tool window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class RhythmDialog : public PlaceholderPanel
{
};

} // namespace velmora::ui
