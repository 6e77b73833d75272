#pragma once

#include "app/PlaceholderPanel.h"

/**
    The extension tool panel of the piano roll, a child of the piano-roll canvas. Not built yet (see
    PlaceholderPanel).
*/
class ExtensionPanel : public PlaceholderPanel
{
};
