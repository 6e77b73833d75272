#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/playback/RollPlayback.h"

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollHeaderBands;
class RollHeaderChrome;
class RollMenu;
class RollTriggers;

/**
    The roll's loop range as the user meets it: the operations that set it (with their status messages), the
    song length playback and the flags use, the ruler's loop menu, the header Loop button's tooltip and click,
    the loop flags, the dimming of what will not play and the song-span strip.

    The loop's facts are RollPlayback's: the loop is off while it is not on, its start is the loop start, and the
    markers are its end set by hand. A bar is the metre's numerator x 4 / denominator beats. Message thread only.
*/
class RollLoop
{
public:
    /** The loop over the roll's playback; the menu opens over menuOwner (in its coordinates, the roll's), the ruler's
        time selection is the header chrome's, its strip height the header bands', and the loop menu makes its
        trigger cues through the triggers. All of them must outlive it.
    */
    RollLoop (const RollContext& context, RollPlayback& playbackToUse, juce::Component& menuOwner,
              const RollHeaderChrome& headerChromeToUse, const RollHeaderBands& headerBandsToUse,
              RollTriggers& triggersToUse) noexcept;

    //==============================================================================
    // Loop state
    bool isLoopOff() const noexcept;
    bool areLoopMarkersSet() const noexcept;
    double getLoopStartBeats() const noexcept;
    /** The hand-set end; -1 while the markers are not set. */
    double getLoopEndBeats() const noexcept;

    /** Sets the loop to start .. end: the start is at least 0 and the end at least a beat after it; sets the
        markers, turns the loop on and shows "Loop <start> - <end> b" (2 decimals) for 4 s.
    */
    void setLoopRange (double start, double end);
    /** A loop dragged out on the ruler: start .. end as the pointer has them (the start at least 0; the drag draws
        the range, so no message and no one-beat minimum). The dragged end counts as placed by hand, so playback,
        the loop range and the flags end where the drag let go rather than at the notes' end.
    */
    void setDraggedLoop (double start, double end);
    /** Clears the markers: start 0, no end, loop off, "Loop markers cleared" for 4 s. */
    void clearLoopMarkers();
    /** Flips the song between endless (the loop off) and bounded (on, to its hand-set end or the notes' end) and
        repaints; the markers stay as they are.
    */
    void flipSongUnbounded();

    //==============================================================================
    // Song length
    double getBeatsPerBar() const noexcept;
    /** The notes' end in whole bars (at least 1 bar); 4 bars without notes. */
    double getContentEndBeats() const noexcept;
    /** Where the loop ends for playback and the flags: model::endlessLoopEndBeats while the loop is off, else the
        hand-set end when it is above 0, else the notes' end in whole bars (4 bars without notes).
    */
    double getEffectiveSongLengthBeats() const noexcept;
    /** The ruler's time selection exists and the loop does not already match it (or is off). */
    bool selectionDiffersFromLoop() const noexcept;
    /** Inside a host (not the Standalone) while the host's transport plays: the host's loop decides. */
    bool isHostPlaying() const;

    //==============================================================================
    // Loop menu
    /** What a loop menu offered when it was built: the bar under the press and the trigger key. */
    struct LoopMenuFacts
    {
        double barStart = 0.0, barLength = 4.0;
        int triggerKey = -1;
    };

    /** The loop menu for a press at beat (taken as at least 0). */
    RollMenu buildLoopMenu (double beat, LoopMenuFacts& facts) const;
    /** Runs the loop menu's choice (0 does nothing). */
    void handleLoopMenuResult (int result, const LoopMenuFacts& facts);
    /** Opens the loop menu at a point of the ruler (roll coordinates), asynchronously. */
    void showLoopMenu (float x, float y);
    /** Keeps the loop a ruler range press is about to replace; restoreKeptLoop puts it back (once). */
    void keepLoopBeforeRangePress() noexcept;
    void restoreKeptLoop();

    //==============================================================================
    // Loop button
    juce::String getLoopButtonTooltip() const;
    void toggleLoopFromButton();

    //==============================================================================
    // Flags
    /** The flags hanging from the ruler: the start flag, the end flag and the placeholder a loop is made from. */
    enum class Flag
    {
        none,
        start,
        end,
        placeholder
    };

    /** Where a flag hangs as drawLoopMarker draws it: its x (the line under it), the way it points, and whether it
        is drawn at all in the loop's state and the visible width.
    */
    struct FlagPlace
    {
        bool shown = false;
        float x = 0.0f;
        bool pointsRight = false;
    };
    FlagPlace getFlagPlace (Flag flag) const;
    /** The area a flag takes the pointer in: its triangle's 14 px band below the ruler, from 3 px behind its line
        to its tip. Empty while the flag is not drawn.
    */
    juce::Rectangle<float> getFlagHitArea (Flag flag) const;
    /** The flag under a point (the one whose line is nearer when two overlap), none elsewhere. */
    Flag flagAt (juce::Point<float> p) const;

    /** The flags hovered by the pointer. */
    struct FlagHover
    {
        bool start = false, end = false, placeholder = false;

        bool operator== (const FlagHover& o) const noexcept
        {
            return start == o.start && end == o.end && placeholder == o.placeholder;
        }
    };
    void setFlagHover (FlagHover hover) noexcept { flagHover = hover; }
    FlagHover getFlagHover() const noexcept { return flagHover; }
    /** The hover of the flag under p; true when it changed (the caller repaints then). */
    bool hoverFlagAt (juce::Point<float> p);

    /** A left press on a flag arms its drag; false when no flag lies under the press. */
    bool pressFlag (juce::Point<float> p);
    /** The armed flag follows the pointer on the grid (alt: off the grid) once it has moved 4 px from the press;
        false while no flag drag runs.
    */
    bool dragFlag (juce::Point<float> p, float distanceFromPress, bool alt);
    /** The release of a flag press: a click (under 4 px) on the placeholder loops from the loop start to the notes'
        end, one on another flag flips the loop with "Loop on" or "Loop off"; then the hover is cleared.
    */
    void releaseFlag (float distanceFromPress);
    /** Forgets an armed flag press without acting on it. */
    void cancelFlagPress() noexcept { pressedFlag = Flag::none; }
    /** A flag press runs: the loop it shows is not final yet. */
    bool isFlagPressActive() const noexcept { return pressedFlag != Flag::none; }

    //==============================================================================
    // Painting

    /** The note area outside the loop (empty while the loop is off), right of its end and left of its start. */
    juce::RectangleList<float> getLoopDimRegion() const;
    /** The dimming, the flags, their lines and the "HOST" tag. */
    void drawLoopMarker (juce::Graphics& g) const;
    /** One flag at x hanging from the ruler's bottom. */
    void drawLoopFlag (juce::Graphics& g, float x, bool pointsRight, float alpha, bool hovered, juce::Colour fillColour,
                       juce::Colour outlineColour, float outlineThickness) const;
    /** The thin strip over the note area's top edge from the loop start to the song's end. */
    void drawSongSpan (juce::Graphics& g) const;

private:
    const RollContext& ctx;
    RollPlayback& playback;
    juce::Component& owner;
    const RollHeaderChrome& headerChrome;
    const RollHeaderBands& headerBands;
    RollTriggers& triggers;
    FlagHover flagHover;
    Flag pressedFlag = Flag::none;
    struct KeptLoop
    {
        bool kept = false, on = false;
        double start = 0.0, end = 0.0;
        RollPatternLoop pattern;
    } keptLoop;

    /** The ruler's time selection (beats); on is its flag. */
    struct TimeRange
    {
        bool on = false;
        double start = 0.0, end = 0.0;
    };
    TimeRange loopTimeSelection() const noexcept;
    double notesEndInBars() const noexcept;
    /** The end the flags and the strip show: the effective end while looping, else where the song would end. */
    double shownEndBeats() const noexcept;
    void invertLoopSwitch();
};

} // namespace velmora::ui
