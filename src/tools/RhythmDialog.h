#pragma once

#include "app/PlaceholderPanel.h"

/** The Rhythm tool window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class RhythmDialog : public PlaceholderPanel
{
};
