#pragma once

#include "ui/widgets/PlaceholderPanel.h"

/** The Tune tool window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class TuneDialog : public PlaceholderPanel
{
};
