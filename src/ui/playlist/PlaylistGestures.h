#pragma once

#include "model/arrangement/ArrangementClipOperations.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PlaylistView;

/**
    The pointer gestures of the playlist view: a press picks the gesture by place, button, modifiers and
    tool, drags update it, and the release finishes it. Every gesture that edits the arrangement is one undo
    step through the view's clip editor (none when nothing changed).

    The view owns one and forwards its mouse handlers to it; what a gesture remembers between its events
    (the press, the clips moved, the trimmed clip as it was, the painting position) is kept here.
*/
class PlaylistGestures
{
public:
    explicit PlaylistGestures (PlaylistView& viewToDrive) noexcept
        : view (viewToDrive)
    {
    }

    void press (const juce::MouseEvent& event);
    void drag (const juce::MouseEvent& event);
    void release (const juce::MouseEvent& event);
    void doubleClick (const juce::MouseEvent& event);

    /** A pattern dragged out of the patterns list, the event in the view's coordinates. */
    void dragPatternFromList (int patternId, const juce::MouseEvent& event);
    void dropPatternFromList (int patternId, const juce::MouseEvent& event);

    /** The cursor for the pointer over the timeline. */
    void updateHoverCursor (juce::Point<float> point);

    /** The pattern dragged from the list, or -1. */
    int getDraggedPatternId() const noexcept { return draggedPatternId; }

private:
    bool pressRows (const juce::MouseEvent& event);
    void pressClip (const juce::MouseEvent& event, int clipId, juce::Rectangle<float> area);
    void pressEmpty (const juce::MouseEvent& event);
    void dragMove (const juce::MouseEvent& event);
    void dragTrim (const juce::MouseEvent& event, bool left);
    void dragPaint (const juce::MouseEvent& event);
    void eraseAt (juce::Point<float> point);
    void finishEdit (bool sortTracks);
    int activeTool() const;

    PlaylistView& view;

    juce::Point<float> pressPosition;
    double pressBeat = 0.0;
    int pressRow = 0;
    int rightPressClipId = -1;

    clipops::ClipMove move;

    double trimStart = 0.0, trimLength = 0.0, trimOffset = 0.0;

    double paintNext = 0.0;
    int paintRow = 0, paintPatternId = -1;

    int draggedPatternId = -1;

    double grabScroll = 0.0;
    float grabX = 0.0f;
    double thumbLow = 0.0, thumbHigh = 0.0, thumbTravel = 1.0; ///< the scroll range and thumb travel at the press
    float grabListOffset = 0.0f; ///< the pointer's distance from the list's edge at the press
    int grabHeight = 0;
    float grabScreenY = 0.0f;
    double loopStart = 0.0, loopEnd = 0.0;

    JUCE_DECLARE_NON_COPYABLE (PlaylistGestures)
};

} // namespace velmora::ui
