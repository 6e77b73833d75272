#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The docked playlist of patterns, tracks and clips above the roll. This frame draws nothing yet; it
    answers the height it would like before the window scales it.
*/
class PlaylistView : public juce::Component
{
public:
    PlaylistView() = default;

    /** The unscaled height the view would like (76 without a playlist model). */
    int getPreferredHeight() const noexcept { return 76; }

    /** True while the view lives in its own pop-out window instead of the editor. */
    bool isInPopOutWindow() const noexcept { return false; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaylistView)
};
