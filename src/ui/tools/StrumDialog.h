#pragma once

#include "ui/widgets/PlaceholderPanel.h"

/** The Strum tool window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class StrumDialog : public PlaceholderPanel
{
};
