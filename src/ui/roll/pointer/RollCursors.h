#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollViewport;

/**
    The roll's own mouse cursors, drawn in code as small vector pictures on a 24- or 32-unit grid (images at
    twice that size, used at scale 2). The picture functions are plain; RollCursors holds the built set and
    rebuilds the theme-tinted ones and the brush cursor when their colour changes.
*/
namespace RollCursorArt
{
/** The pictures, each at twice its grid size. */
juce::Image pencilImage (std::uint32_t noteColour);
juce::Image pointImage();
juce::Image highlightImage (std::uint32_t noteColour);
juce::Image cutImage();
juce::Image eraseImage();
juce::Image brushImage (std::uint32_t brushColour);
juce::Image stampImage (std::uint32_t noteColour);
juce::Image performImage (std::uint32_t noteColour);
juce::Image dragImage (bool ghost, std::uint32_t fill, std::uint32_t outline);
juce::Image moveImage();
juce::Image iconPathImage (const juce::String& svgPath);
juce::Image speakerImage (bool soundOn, std::uint32_t accent);

/** The stretch-handle picture: side < 0 lights the left half, > 0 the right half, 0 none. */
juce::Image makeStretchCursorImage (int side, std::uint32_t highlight);

/** The highlight colour as the stretch picture paints it: lightened when its brightness is below 0.45. */
std::uint32_t stretchHighlightColour (std::uint32_t highlight) noexcept;

juce::MouseCursor makeIconPathCursor (const juce::String& svgPath);
juce::MouseCursor makeSpeakerCursor (bool soundOn, std::uint32_t accent);
juce::MouseCursor makeDragCursor (bool ghost, std::uint32_t fill, std::uint32_t outline);

/** The pointing-hand cursor from its picture (rescaled to 48 x 48); hotspot (6, 2) for a missing picture. */
juce::MouseCursor makeHandCursor (const juce::Image& handPicture, juce::Point<int>* hotspotOut = nullptr);

inline constexpr const char* widthResizePath =
    "M2 3v18 M22 3v18 M8 3h8a2 2 0 0 1 2 2v14a2 2 0 0 1-2 2H8a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2Z";
inline constexpr const char* heightResizePath =
    "M3 2h18 M3 22h18 M5 6h14a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2Z";
} // namespace RollCursorArt

/** The built cursors of one roll. Until build() every member holds the framework's default cursor. */
class RollCursors
{
public:
    /** Builds every cursor: the tinted ones with noteColour, the brush with brushColour. */
    void build (std::uint32_t noteColour, std::uint32_t brushColour, const juce::Image& handPicture);

    /** Rebuilds the pencil and the badge cursors when noteColour differs from the one they were drawn with;
        true when it rebuilt them.
    */
    bool rebuildThemeCursors (std::uint32_t noteColour);
    void rebuildBadgeCursors (std::uint32_t noteColour);

    /** Stores the colour unchanged and rebuilds the brush cursor (its bristles drawn opaque). */
    void setBrushCursorColour (std::uint32_t colour);

    std::uint32_t getPencilCursorColour() const noexcept { return pencilCursorColour; }
    std::uint32_t getBrushCursorColour() const noexcept { return brushCursorColour; }

    /** The note edge cursor: side 0 a start edge, 1 an end edge; joined when it meets another note's edge. */
    juce::MouseCursor noteEdgeCursor (int side, bool joined) const;

    /** The cursor of a tool number 0..6 (the shape tool and unknown numbers: crosshair). */
    juce::MouseCursor forTool (int tool) const;

    /** Shows next on the component; the same cursor is shown again when no button is held, so that a cursor lost
        to another window comes back.
    */
    static void applyMouseCursor (juce::Component& target, const juce::MouseCursor& next);

    juce::MouseCursor pencilCursor, pointCursor, highlightCursor, cutCursor, brushCursor, stampCursor, performCursor,
        ghostCursor, noDropCursor, handCursor, moveCursor, widthResizeCursor, heightResizeCursor, eraseCursor;

    /** The speaker cursor with sound on or off, drawn in the theme's accent colour: both are built on first use and
        again whenever the accent differs from the one they were drawn with.
    */
    const juce::MouseCursor& getSpeakerCursor (bool on, std::uint32_t accent);

    /** Counts rebuilds of the tinted cursors (read by tests). */
    int themeRebuilds = 0;

    //==============================================================================
    // A resize cursor flashed for a moment, the stretch-handle cursors and the key strip's grab band
    /** How long a flashed cursor shows. */
    static constexpr juce::uint32 cursorFlashMs = 450;

    /** Shows the width (horizontal) or the height resize cursor on target until 450 ms after nowMs, saving the
        cursor it had, and keeps the pointer's position on target (at); a flash already running keeps the cursor it
        saved first. nowMs goes through the process-wide flash clock (flashClockNow), so a reading slightly behind an
        earlier one never shortens a flash. The caller makes sure the canvas timer runs: its cursor-flash step ends
        the flash.
    */
    void flashCursor (juce::Component& target, bool horizontal, juce::uint32 nowMs, juce::Point<float> at);

    /** Lets the running flash go without restoring a cursor (the pointer moved on and another place sets one). */
    void dropCursorFlash() noexcept { cursorFlashUntil = 0; }

    /** The canvas timer's cursor-flash step: once the flash has run out at nowMs, ends it and, when target still
        shows one of the two resize cursors, restores the saved one; true when a flash ended.
    */
    bool endCursorFlash (juce::Component& target, juce::uint32 nowMs);

    /** The end of the running flash; 0 while none runs. */
    juce::uint32 getCursorFlashUntil() const noexcept { return cursorFlashUntil; }
    /** The pointer's position on the roll when the flash began. */
    juce::Point<float> getCursorFlashPosition() const noexcept { return cursorFlashPosition; }

    /** The process-wide millisecond value of the flashes: nowMs when it is at or after the last value, or more
        than 1000 ms before it (the counter wrapped); else the last value. Shared by every roll (atomic).
    */
    static juce::uint32 flashClockNow (juce::uint32 nowMs) noexcept;

    /** The stretch-handle cursor: the right half lit (onHandle, not left), the left half lit (onHandle and left),
        or none lit; the three are rebuilt once whenever the theme's highlight colour changes.
    */
    juce::MouseCursor getStretchCursor (bool left, bool onHandle, std::uint32_t highlight);

    /** Counts rebuilds of the stretch cursors (read by tests). */
    int stretchRebuilds = 0;

    /** True in the 6 px grab band at the key strip's right edge: below the header, above the note area's bottom,
        key width - 6 <= x < key width, and not on a control (keyStripButton, when it has a size) lying over it.
    */
    static bool keyStripEdgeAt (const RollViewport& view, juce::Rectangle<float> keyStripButton, float x, float y);

private:
    juce::MouseCursor savedCursor;
    juce::uint32 cursorFlashUntil = 0;
    juce::Point<float> cursorFlashPosition;
    std::array<juce::MouseCursor, 3> stretchCursors; ///< right lit, left lit, none lit
    std::uint32_t stretchCursorColour = 0; ///< an alpha below 0xff forces a rebuild

    juce::MouseCursor startEdgeCursor, endEdgeCursor, joinedEdgeCursor;
    std::uint32_t pencilCursorColour = 0;
    std::uint32_t brushCursorColour = 0;

    juce::MouseCursor speakerOnCursor, speakerOffCursor;
    std::uint32_t speakerCursorColour = 0;
    bool speakerCursorsBuilt = false;
};

} // namespace velmora::ui
