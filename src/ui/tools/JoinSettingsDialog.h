#pragma once

#include "ui/widgets/PlaceholderPanel.h"

/** The Join settings window, a child of the piano-roll canvas. Not built yet (see PlaceholderPanel). */
class JoinSettingsDialog : public PlaceholderPanel
{
};
