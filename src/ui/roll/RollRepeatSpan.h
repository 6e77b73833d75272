#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/NoteData.h"
#include "ui/roll/RollSelection.h"
#include "ui/roll/RollViewport.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PianoRollEditor;

/**
    The repeat span: a time range around the selection with a handle at each end and a duplicate button. Keeps
    the span, the notes it holds and the rectangles its painter drew; presses, drags and releases on it, and the
    copies it makes. Message thread only.
*/
class RollRepeatSpan
{
public:
    explicit RollRepeatSpan (PianoRollEditor& owner) noexcept
        : roll (owner)
    {
    }

    //==============================================================================
    // Repeat span: a time range around the selection with a handle at each end and a duplicate button
    void syncRepeatSpan();
    int repeatSpanPartAt (juce::Point<float> position) const;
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
    PianoRollEditor& roll;

    JUCE_DECLARE_NON_COPYABLE (RollRepeatSpan)
};

} // namespace velmora::ui
