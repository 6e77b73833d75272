#pragma once

#include "app/PlaceholderPanel.h"

/** The Arp tool window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class ArpDialog : public PlaceholderPanel
{
};
