#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The desktop window the playlist pops out into: "Velmora - Playlist", a close button only, the system's own
    title bar, resizable by its borders between 480 x 140 and 8000 x 4000. It shows the editor's playlist view
    without owning it. Every move or resize while it is visible is reported with the window's screen bounds, so
    that they can be kept with the Scrivet; its close button only reports (the editor docks the playlist back).
*/
class PlaylistWindow
    : public juce::DocumentWindow
    , private juce::Timer
{
public:
    static constexpr juce::uint32 backgroundArgb = 0xff0b0f17;
    static constexpr int minWidth = 480, minHeight = 140, maxWidth = 8000, maxHeight = 4000;

    PlaylistWindow();
    ~PlaylistWindow() override;

    /** Places the window (its inside, as bounds are everywhere). A window manager that frames it when it first
        shows moves its inside by the frame, and may tell the frame's size only after the move: once the frame is
        known (it is looked for until then) the window is put back in place, which reports its bounds again.
    */
    void placeAt (juce::Rectangle<int> bounds);

    /** Draws the view at a scale (the editor's UI scale) as a transform on it; the view is laid out in logical
        units and fills the window.
    */
    void setContentScale (float newScale);
    float getContentScale() const noexcept { return contentScale; }

    std::function<void()> onClose;
    std::function<void (juce::Rectangle<int> screenBounds)> onBoundsChanged;

    void resized() override;
    void moved() override;
    void closeButtonPressed() override;

private:
    void reportBounds();
    void timerCallback() override;

    /** Ends a pending placement once the frame is known (puts the window back, true when it moved it) or the wait
        is over. */
    bool settlePlacement();

    /** How long a placement waits for the window manager's frame before the window's bounds count as the user's: a
        loaded system can take seconds to frame a new window, and nobody moves a window that has no frame yet. */
    static constexpr juce::uint32 placementHoldMs = 10000;
    /** How long a framed window must stay where it was placed before later moves count as the user's. */
    static constexpr juce::uint32 placementStillMs = 400;

    float contentScale = 1.0f;
    std::optional<juce::Rectangle<int>> placement;
    juce::uint32 placedAtMs = 0;
    juce::uint32 placedStillSinceMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaylistWindow)
};

} // namespace velmora::ui
