#pragma once

#include "ui/playlist/PlaylistSource.h"
#include "ui/playlist/PlaylistTimelinePainter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The fading outline a deleted clip leaves behind for a moment: its painted area, colour and name. */
struct PlaylistDeleteGhost
{
    juce::Rectangle<float> area;
    juce::Colour colour;
    juce::String label; ///< the clip's name, else its pattern's (empty when the pattern is gone)
    double startMs = 0.0; ///< when it starts fading, on the high-resolution clock
};

/** The ghosts of deleted clips and the timer that retires them.

    Spawned just before clips are removed (it reads their painted areas and fields), the ghosts of one
    deletion start 12 ms apart from left to right and each lives 240 ms; the view paints them and repaints
    on every tick. Never touches the model. Message thread only.
*/
class PlaylistDeleteGhosts : private juce::Timer
{
public:
    static constexpr double lifeMs = 240.0;
    static constexpr double staggerMs = 12.0;
    static constexpr int tickMs = 16;
    static constexpr int maxClips = 64; ///< a larger deletion leaves no ghosts

    ~PlaylistDeleteGhosts() override;

    /** Called after every tick (the ghosts fade), to repaint. */
    std::function<void()> onChanged;

    /** The time in ms; the high-resolution clock when empty. */
    std::function<double()> clock;

    /** The setting "deleteAnimation". */
    static bool isAnimationOn();

    /** Adds ghosts for the painted areas (hits) of the clips with these ids that still exist in the source,
        coloured by colourOf; nothing when not enabled, or for no clips or more than maxClips.
    */
    void spawn (const std::vector<int>& clipIds, const std::vector<ClipHitRect>& hits, const PlaylistSource& source,
                const std::function<juce::Colour (const PlaylistClipInfo&)>& colourOf, bool enabled);

    /** Removes the ghosts older than lifeMs, keeping the order of the others; true when any went. */
    bool retireAt (double nowMs);

    const std::vector<PlaylistDeleteGhost>& getGhosts() const noexcept { return ghosts; }
    bool isRunning() const noexcept { return isTimerRunning(); }

    /** How far a ghost has faded at a time: 0 new (or not started yet), 1 gone. */
    static float fadeOf (const PlaylistDeleteGhost& ghost, double nowMs) noexcept;

    double now() const;

private:
    void timerCallback() override;

    std::vector<PlaylistDeleteGhost> ghosts;
};

} // namespace velmora::ui
