#pragma once

#include "ui/widgets/PlaceholderPanel.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The Join settings window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class JoinSettingsDialog : public PlaceholderPanel
{
};

} // namespace velmora::ui
