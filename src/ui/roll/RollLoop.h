#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/RollContext.h"
#include "ui/roll/RollPlayback.h"

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollMenu;

/** What the loop asks of the canvas it lives on: the ruler's geometry, the time selection, the menu's owner and
    the trigger cues the loop menu makes. A test implements it over a plain component.
*/
class RollLoopCanvas
{
public:
    virtual ~RollLoopCanvas() = default;

    /** The ruler's time selection (beats); on is its flag. */
    struct TimeRange
    {
        bool on = false;
        double start = 0.0, end = 0.0;
    };
    virtual TimeRange loopTimeSelection() const = 0;

    /** The component the loop menu opens over (its coordinates are the roll's). */
    virtual juce::Component& loopMenuOwner() noexcept = 0;
    /** The ruler strip's height above the note area. */
    virtual float loopRulerHeight() const = 0;
    /** Set while something over the note area asks the loop not to dim it. */
    virtual bool loopDimmingSuppressed() const { return false; }

    /** The key the next trigger cue gets (-1 none), the number of cues and the region cue over the selection. */
    virtual int loopFreeTriggerKey() const { return -1; }
    virtual int loopTriggerCueCount() const { return 0; }
    virtual void loopAddRegionTrigger (int key) { juce::ignoreUnused (key); }
};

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
    RollLoop (const RollContext& context, RollPlayback& playbackToUse, RollLoopCanvas& canvasSide) noexcept;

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

    //==============================================================================
    // Song length
    double getBeatsPerBar() const noexcept;
    /** The notes' end in whole bars (at least 1 bar); 4 bars without notes. */
    double getContentEndBeats() const noexcept;
    /** Where the loop ends for playback and the flags: 999999 while the loop is off, else the hand-set end when
        it is above 0, else the notes' end in whole bars (4 bars without notes).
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
    // Painting
    /** The flags hovered by the pointer (waits for the ruler's flag drags, whose hover handling sets them). */
    struct FlagHover
    {
        bool start = false, end = false, placeholder = false;
    };
    void setFlagHover (FlagHover hover) noexcept { flagHover = hover; }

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
    RollLoopCanvas& canvas;
    FlagHover flagHover;
    struct KeptLoop
    {
        bool kept = false, on = false;
        double start = 0.0, end = 0.0;
        RollPatternLoop pattern;
    } keptLoop;

    double notesEndInBars() const noexcept;
    /** The end the flags and the strip show: the effective end while looping, else where the song would end. */
    double shownEndBeats() const noexcept;
    void invertLoopSwitch();
};

class PianoRollEditor;

/** The loop's side of a roll (PianoRollEditorLoopCanvas.cpp). */
std::unique_ptr<RollLoopCanvas> makeRollLoopCanvas (PianoRollEditor& roll);

} // namespace velmora::ui
