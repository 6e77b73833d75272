#pragma once

#include "ui/widgets/PlaceholderPanel.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The rack's guide card, shown over the whole window on request. Not built yet (see PlaceholderPanel). */
class LoomworkGuideCard : public PlaceholderPanel
{
};

} // namespace velmora::ui
