#pragma once

#include "ui/widgets/PlaceholderPanel.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The lesson overlay, laid out over its parent, a child of the piano-roll canvas. Not built yet (see
    PlaceholderPanel).
*/
class TutorialOverlay : public PlaceholderPanel
{
};

} // namespace velmora::ui
