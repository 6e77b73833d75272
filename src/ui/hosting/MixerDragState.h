#pragma once

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The mixer panel's gesture in progress and its hover: what a press started (the drag mode), on which slot or
    rack row, where it was pressed and the value then; the part and slot under the mouse; and the wheel's reorder
    accumulator with the slot and time of its last event. A release returns the drag to `none`.
*/
struct MixerDragState
{
    enum HoverPart
    {
        hoverNone = 0,
        hoverHeader = 1,
        hoverClose = 2,
        hoverSlot = 3,
        hoverMaster = 4,
        hoverSource = 5
    };

    enum DragMode
    {
        dragSourceGain = 0,
        dragRowGain = 1,
        dragNone = 2,
        dragMovePanel = 3,
        dragMasterGain = 4,
        dragSlotMix = 5,
        dragSlotGain = 6,
        dragSlotPress = 7
    };

    int hoverPart = hoverNone;
    int hoverSlotIndex = -1;

    float wheelAccumulator = 0.0f;
    juce::uint32 wheelTime = 0;
    int wheelSlot = -1;

    int dragMode = dragNone;
    int dragSlot = -1;
    int clickSlot = -1;
    int dragRowId = -1;
    juce::Point<int> pressPosition;
    float pressX = 0.0f, pressY = 0.0f;
    float startDecibels = 0.0f;
    float startMix = 1.0f;

    bool isDragging() const noexcept { return dragMode != dragNone; }

    /** The end of a gesture. */
    void release() noexcept
    {
        dragMode = dragNone;
        dragSlot = -1;
        clickSlot = -1;
    }
};

} // namespace velmora::ui
