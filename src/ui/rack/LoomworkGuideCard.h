#pragma once

#include "ui/widgets/PlaceholderPanel.h"

/** The rack's guide card, shown over the whole window on request. Not built yet (see PlaceholderPanel). */
class LoomworkGuideCard : public PlaceholderPanel
{
};
