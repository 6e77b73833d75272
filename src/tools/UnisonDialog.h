#pragma once

#include "app/PlaceholderPanel.h"

/** The Unison tool window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class UnisonDialog : public PlaceholderPanel
{
};
