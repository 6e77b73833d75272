#pragma once

#include "app/PlaceholderPanel.h"

/** The Quantize tool window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class QuantizeDialog : public PlaceholderPanel
{
};
