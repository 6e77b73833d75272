#pragma once

#include "ui/widgets/PlaceholderPanel.h"

/**
    The one-line banner under the header that announces a new version. It stays hidden. Not built yet (see
    PlaceholderPanel).
*/
class UpdateBanner : public PlaceholderPanel
{
};
