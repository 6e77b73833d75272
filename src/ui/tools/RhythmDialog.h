#pragma once

#include "ui/widgets/PlaceholderPanel.h"

/** The Rhythm tool window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class RhythmDialog : public PlaceholderPanel
{
};
