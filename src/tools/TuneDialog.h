#pragma once

#include "app/PlaceholderPanel.h"

/** The Tune tool window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class TuneDialog : public PlaceholderPanel
{
};
