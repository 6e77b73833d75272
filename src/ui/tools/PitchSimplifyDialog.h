#pragma once

#include "ui/widgets/PlaceholderPanel.h"

/** The pitch Simplify tool window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class PitchSimplifyDialog : public PlaceholderPanel
{
};
