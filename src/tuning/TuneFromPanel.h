#pragma once

#include "app/PlaceholderPanel.h"

/**
    The "Tune from..." list panel, which covers the whole canvas while open, a child of the piano-roll canvas. Not
    built yet (see PlaceholderPanel).
*/
class TuneFromPanel : public PlaceholderPanel
{
};
