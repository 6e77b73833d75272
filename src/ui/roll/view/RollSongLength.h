#pragma once

#include "ui/roll/canvas/RollContext.h"

#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollScan;

/**
    How long the song is on the roll: the pattern loop's end set by hand or, without one, the working notes rounded
    up to whole bars of the context's metre, and the song length the mini-maps show. Message thread only.
*/
class RollSongLength
{
public:
    /** Reads the context's working notes and metre (the context must outlive it). */
    explicit RollSongLength (const RollContext& context) noexcept
        : ctx (context)
    {
    }

    /** The song's length: the loop markers' end when they are set by hand (above 0), else the notes' end in whole
        bars (4 bars while empty).
    */
    double getSongLengthBeats() const noexcept;

    //==============================================================================
    // Song end
    /** The song's end is the loop's: an endless song (the loop off) plays on without wrapping and exports without
        an end; a bounded one ends at the loop's end. The end is explicit while the loop markers hold an end placed
        by hand (songEndBeat). The loop's switch and end are RollPlayback's and saved with the pattern.
    */
    bool isSongBounded() const noexcept;
    /** The end has a marker of its own: it is explicit or the song is bounded (else the end flag waits beside the
        start flag).
    */
    bool hasSongEndHandle() const noexcept;
    bool isSongEndExplicit() const noexcept;
    /** The explicit end in beats (-1 while none is set). */
    double getSongEndBeat() const noexcept;
    /** Where the end marker stands: the explicit end when it is above 0, else the notes' end in whole bars (4
        bars without notes).
    */
    double getSongEndMarkerBeat() const noexcept;
    /** The x of the song-end line (getSongEndMarkerBeat). */
    float getSongEndLineX() const noexcept;
    /** The x of the ruler flag that ends the song: beside the start flag (+16 px) while the end has no marker of
        its own, else the line's.
    */
    float getSongEndFlagX() const noexcept;

    //==============================================================================
    // Timeline length
    /** The scan layers whose analysed audio counts as content (not owned; null: none). */
    void setScanSource (const RollScan* scan) noexcept { scanSource = scan; }

    /** How many beats the timeline spans: the content (notes, shown scan layers with an analysis, the playhead or
        the host's position unless the pattern plays by trigger) plus 8 bars, in whole bars, at least 64 beats;
        it follows the view's right edge plus 4 beats (whole bars) up to 1024 bars. With "autoExpandTimeline" off
        it never shrinks (the high water). Many painters ask it each frame: an answer is kept until the working
        copy, the view, the metre, the playhead, the scan layers or the settings change.
    */
    int computeContentEndBeat();

    /** The longest timeline answered while "autoExpandTimeline" is off (64 to start with). */
    int getTimelineHighWater() const noexcept { return timelineHighWater; }
    /** Forgets the high water (back to 64). */
    void resetTimelineHighWater() noexcept;

private:
    const RollContext& ctx;

    /** Everything the timeline length is worked out from. */
    struct TimelineInputs
    {
        std::int64_t notesVersion = -1;
        const void* notesData = nullptr;
        size_t noteCount = 0;
        double scanEnd = 0.0, position = -1.0, beatsPerBar = 4.0;
        int timelineBeats = 0, highWater = 0;
        float zoomX = 0.0f, scrollBeat = 0.0f;
        bool autoExpand = false;

        bool operator== (const TimelineInputs& o) const noexcept;
    };

    double notesEndOf (const TimelineInputs& in);
    double scanLayersEnd() const;
    bool readAutoExpand();

    const RollScan* scanSource = nullptr;
    int timelineHighWater = 64;

    TimelineInputs lastInputs;
    int lastLength = 64;
    bool lastValid = false;

    std::int64_t notesEndVersion = -2;
    const void* notesEndData = nullptr;
    size_t notesEndCount = 0;
    double notesEnd = 0.0;

    std::uint32_t settingsCount = 0;
    bool settingsRead = false, autoExpandTimeline = false;
};

} // namespace velmora::ui
