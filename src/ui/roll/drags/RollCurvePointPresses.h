#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/pointer/RollPointerRouter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollGesture;
class RollPreviews;

/**
    Pencil presses on the canvas while it edits a note's pressure, slide or pan curve instead of its pitch:
    a press on a point of the primary note drags it (a double press deletes it), a press in the primary note's
    expression box adds a point and drags it, and a press on another note selects that note.

    The expression box of a note spans the note and reaches from 5 rows above the row centre of its lowest
    sounding pitch (value 1) to the bottom of that row; value 0 lies on that centre line. Message thread only.
*/
class RollCurvePointPresses : public RollPointerFamily
{
public:
    /** Works on the context's notes, view and selection, sets the gesture's drag mode and sounds the notes
        through the previews (all must outlive it).
    */
    RollCurvePointPresses (const RollContext& context, RollGesture& gestureState, RollPreviews& previewVoices) noexcept
        : ctx (context)
        , gesture (gestureState)
        , previews (previewVoices)
    {
    }

    /** The canvas's curve layers that show an expression curve, as the roll numbers them. */
    enum Layer
    {
        pan = 1,
        pressure = 2,
        slide = 3
    };

    /** The point drag a press armed on one layer. */
    struct Drag
    {
        bool active = false;
        int noteId = -1;
        int index = -1;
        std::uint64_t undoSerial = 0; ///< the undo step the press took on an existing point (0: none)
        std::optional<NoteData> before; ///< that note as the press found it
    };

    /** The press; every press of these layers ends the press dispatch. */
    void press (Layer layer, const juce::MouseEvent& e);

    /** The pointer router's press: on the gesture's curve layer (one of these layers); always takes it. */
    bool press (const juce::MouseEvent& e) override;

    /** The point of the layer's curve under (x, y), primary note first: (note id, index), (-1, -1) for none. */
    std::pair<int, int> pointAt (Layer layer, float x, float y) const;

    /** The base line of a note's expression box (value 0) and the y of value v on it. */
    static float baseLineY (const RollViewport& view, const NoteData& note);
    static float valueToY (const RollViewport& view, const NoteData& note, double v);

    /** The value at y in a note's box (0..1; 0 while rows are under 0.001 px) and whether the box holds (x, y). */
    static double yToValue (const RollViewport& view, const NoteData& note, float y);
    static bool boxContains (const RollViewport& view, const NoteData& note, float x, float y);

    /** One drag event of the point a press armed: t along the note (snapped unless Alt), value from the
        height in the note's box, kept between its neighbours; the audition voice hears the note's expression
        there. False when no point drag runs; positions that are not finite are ignored.
    */
    bool drag (const juce::MouseEvent& e) override;

    /** Gives back the undo step of a point press that left its note as it was (before endGesture). */
    void giveBackUnchangedUndo();

    /** The release gives back an unchanged press's undo step and ends the drag; a cancel only ends it. */
    void release (const juce::MouseEvent&) override
    {
        giveBackUnchangedUndo();
        endGesture();
    }
    void cancel() override { endGesture(); }

    const Drag& getDrag (Layer layer) const noexcept { return drags[(size_t) layer - 1]; }
    void endGesture() noexcept { drags = {}; }

private:
    const RollContext ctx;
    RollGesture& gesture;
    RollPreviews& previews;
    std::array<Drag, 3> drags;

    JUCE_DECLARE_NON_COPYABLE (RollCurvePointPresses)
};

} // namespace velmora::ui
