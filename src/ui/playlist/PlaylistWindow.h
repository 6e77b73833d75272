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

    /** Places the window (its inside, as bounds are everywhere). Under a window manager the place holds until the
        manager has taken the window into its frame and the window has stayed at its place for a while: until then
        the manager's own moves (its first place, the frame at the screen's corner while it reparents, the smallest
        size before the size applies) are put back and never reported as the user's. For a few seconds after that a
        move the user makes no press for is put back too. A press on the window or its frame hands it to the user
        at once. Without a window manager nothing moves a window by itself and the place is final.
    */
    void placeAt (juce::Rectangle<int> bounds);

    /** True while a placement waits for the window manager (its moves are put back, nothing is reported). */
    bool isPlacementPending() const noexcept { return placement.has_value(); }

    /** True while a placed window is still watched for the window manager's late moves, which are put back. */
    bool isPlacementWatched() const noexcept { return watched.has_value(); }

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

    /** Holds the placement against the window manager's moves: true when the window's bounds are not the user's
        (put back, or still waiting for the frame), false when they may be reported. */
    bool holdPlacement();

    /** A press made after the window appeared (the press that opened it does not count), over the window or
        its frame: the user is moving or resizing it. */
    bool userTakesWindow();

    void endPlacement (bool watchAfterwards);

    /** How long a placement waits for the window manager's frame before the window's bounds count as the user's: a
        loaded system can take seconds to frame a new window, and nobody moves a window that has no frame yet. */
    static constexpr juce::uint32 placementHoldMs = 10000;
    /** How long a framed window must stay where it was placed before the placement ends. */
    static constexpr juce::uint32 placementStillMs = 400;
    /** How long after that a move without a press of the user's is still the window manager's (a starved manager
        finishes its own placing late). */
    static constexpr juce::uint32 placementWatchMs = 2500;

    float contentScale = 1.0f;
    std::optional<juce::Rectangle<int>> placement; ///< waiting for the window manager
    std::optional<juce::Rectangle<int>> watched; ///< placed, watched for the manager's late moves
    std::optional<juce::Rectangle<int>> lastReported;
    juce::uint32 placedAtMs = 0;
    juce::uint32 placedStillSinceMs = 0;
    juce::uint32 watchedSinceMs = 0;
    bool buttonsReleased = false; ///< no mouse button was down at some check since the placement began

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaylistWindow)
};

} // namespace velmora::ui
