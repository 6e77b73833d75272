#pragma once

#include "ui/widgets/PlaceholderPanel.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The one-line banner under the header that announces a new version. It stays hidden. Not built yet (see
    PlaceholderPanel).
*/
class UpdateBanner : public PlaceholderPanel
{
};

} // namespace velmora::ui
