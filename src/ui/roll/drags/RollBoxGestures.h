#pragma once

#include "model/notes/types/NoteData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The roll's presses and drags on the selected-points box, the Pencil's curve presses that come before the
    tool branches, and the Point tool's segment double press.
*/
struct RollBoxGestures
{
    /** The edges a box handle 0..7 (clockwise from the top-left) moves: start, end, high, low. */
    struct HandleEdges
    {
        bool start, end, high, low;
    };

    static HandleEdges edgesOf (int handle) noexcept
    {
        return { handle == 0 || handle == 6 || handle == 7, handle == 2 || handle == 3 || handle == 4,
                 handle == 0 || handle == 1 || handle == 2, handle == 4 || handle == 5 || handle == 6 };
    }

    /** The handle of box r within tolerance of p on both axes: 0..7 clockwise from the top-left, then 8 for the
        centre when the box has one; -1 for none.
    */
    static int handleAt (juce::Rectangle<float> r, juce::Point<float> p, bool withCentre, float tolerance) noexcept
    {
        const juce::Point<float> handles[] = { r.getTopLeft(),     { r.getCentreX(), r.getY() },
                                               r.getTopRight(),    { r.getRight(), r.getCentreY() },
                                               r.getBottomRight(), { r.getCentreX(), r.getBottom() },
                                               r.getBottomLeft(),  { r.getX(), r.getCentreY() },
                                               r.getCentre() };

        for (int h = 0; h < (withCentre ? 9 : 8); ++h)
            if (std::abs (p.x - handles[h].x) <= tolerance && std::abs (p.y - handles[h].y) <= tolerance)
                return h;

        return -1;
    }

    /** One note with selected pitch points, as it was when a handle of the points box was pressed. */
    struct PointBoxNote
    {
        int id = -1;
        double start = 0.0, length = 0.0;
        int pitch = 60;
        double micro = 0.0;
        CurvePointList points;
        std::vector<bool> selected;
    };

    /** A drag of one handle of the selected-points box: 0..7 clockwise from the top-left, 8 the centre. */
    struct PointBoxDrag
    {
        bool active = false;
        int handle = -1;
        std::array<double, 4> box { { 0.0, 0.0, 0.0, 0.0 } }; ///< min beat, max beat, min pitch, max pitch
        std::map<int, PointBoxNote> originals;
        std::map<int, NoteData> before; ///< the notes as they were before the press baked auto points
        std::uint64_t undoSerial = 0;
        bool undoTaken = false;
    };

    /** A drag of one handle of the selected-notes box (0..7 clockwise from the top-left): the notes stretch
        with the box.
    */
    struct NoteBoxDrag
    {
        bool active = false;
        int handle = -1;
        std::array<double, 4> box { { 0.0, 0.0, 0.0, 0.0 } }; ///< start beat, end beat, low pitch, high pitch
        double grabBeat = 0.0, grabPitch = 0.0; ///< the handle's offset from the pointer at the press
        std::map<int, NoteData> originals; ///< the selected notes at the press
        std::uint64_t undoSerial = 0;
    };

    /** The undo step taken before the Add Pitch Points press flattened a note's curve. */
    struct FlatCurveUndo
    {
        std::uint64_t serial = 0; ///< 0: none taken by this press
        int noteId = -1;
        NoteData before;
    };

    /** A pitch point just placed by the Add Pitch Points press: a drag pulls handles out of it. */
    struct HandlePullArmed
    {
        bool armed = false;
        int noteId = -1;
        double t = 0.0;
        int index = -1;
    };

    /** The last press on a segment, for the double press that straightens it. */
    struct SegmentClick
    {
        double timeMs = 0.0; ///< monotonic milliseconds; 0 none
        juce::Point<float> pos;
    };

    PointBoxDrag pointBox;
    NoteBoxDrag noteBox;
    FlatCurveUndo flatCurve;
    HandlePullArmed handlePull;
    SegmentClick lastSegmentClick;
    bool pointsFromBox = false; ///< the last rubber band selected at least one point
    bool selectionJustBoxed = false; ///< the note selection was just made by a rubber band

    /** Milliseconds of the monotonic clock (replaceable in tests). */
    std::function<double()> clock;
    double nowMs() const { return clock ? clock() : juce::Time::getMillisecondCounterHiRes(); }
};

} // namespace velmora::ui
