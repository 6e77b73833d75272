#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollGesture;
class RollHover;
class RollNotePainter;

/**
    The repeat span: a time range around the selection with a handle at each end and a duplicate button. Keeps
    the span, the notes it holds and the rectangles its painter drew; presses, drags and releases on it, and the
    copies it makes. It edits the context's document and selection; its drag is the gesture's. Message thread
    only.
*/
class RollRepeatSpan
{
public:
    /** Paints its ghost copies with the roll's note painter and shows its tips as the hover's drag hint; the
        context, the gesture state, the painter and the hover must outlive it.
    */
    RollRepeatSpan (const RollContext& context, RollGesture& gestureState, RollNotePainter& notePainterPart,
                    RollHover& hoverPart) noexcept
        : ctx (context)
        , gesture (gestureState)
        , notePainter (notePainterPart)
        , hover (hoverPart)
    {
    }

    //==============================================================================
    // Repeat span: a time range around the selection with a handle at each end and a duplicate button
    void syncRepeatSpan();
    int repeatSpanPartAt (juce::Point<float> position) const;
    /** The pointer's move: keeps the part under it as the hovered part (repainting when that changed) and shows
        the pointing hand over a part; the part's tip, empty over none.
    */
    juce::String hoverRepeatSpan (juce::Point<float> position);
    bool pressRepeatSpan (const juce::MouseEvent& e);
    bool dragRepeatSpan (const juce::MouseEvent& e);
    bool releaseRepeatSpan (const juce::MouseEvent& e);

    /** Copies the span's notes |count| times after the span (count > 0) or before it (count < 0), as one
        undo step; the selection and the span move onto the last copy.
    */
    void makeRepeatCopies (int count);
    int repeatSpanCopiesBefore() const;
    double snapDownToGridLine (double beat) const;
    double snapUpToGridLine (double beat) const;

    double repeatSpanStart = 0.0, repeatSpanEnd = 0.0;
    std::vector<int> repeatSpanNoteIds;
    double repeatSpanContentStart = 0.0, repeatSpanContentEnd = 0.0;
    bool repeatSpanAuto = true;
    juce::Rectangle<float> repeatSpanDuplicateRect, repeatSpanStartHandleRect, repeatSpanEndHandleRect;

    /** The span part under the pointer (0 none, 1 start handle, 2 end handle, 3 duplicate button). */
    int repeatSpanHoverPart = 0;

    /** Draws the repeat span and stores its three rectangles (emptied first; left empty while hidden). */
    void drawRepeatSpan (juce::Graphics& g);

private:
    /** The grid's step in beats and its divisions per beat at the view's zoom. */
    double gridStepBeats() const;
    int gridDivisionsPerBeat() const;

    const RollContext ctx;
    RollGesture& gesture;
    RollNotePainter& notePainter;
    RollHover& hover;

    JUCE_DECLARE_NON_COPYABLE (RollRepeatSpan)
};

} // namespace velmora::ui
