#pragma once

#include "model/notes/types/NoteData.h"

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::model
{
class NoteSequence;
} // namespace velmora::model

namespace velmora::ui
{

/**
    What the roll's menus remember between one menu and the next: the copied pitch, the value clipboards of the
    point menus, the last channel chosen and the MIDI learn in
    progress.

    A plain value owned by the roll; the menu commands read and write it.
*/
struct RollMenuState
{
    /** The copied pitch (pitch + first point value); below 0 when nothing is copied. */
    double copiedPitch = -1.0;

    /** The value last copied from an expression point and from a CC-lane point (0..1); below 0: none. */
    double exprValueClipboard = -1.0;
    double laneValueClipboard = -1.0;

    /** The channel last chosen from a channel submenu (0 automatic) and the store it was set in. */
    int lastMenuChannel = 0;
    const NoteSequence* lastMenuChannelStore = nullptr;

    /** The lane waiting for MIDI learn (-1 when none) and the learn counter when learn started. */
    int learningLaneId = -1;
    int learnStamp = 0;

    /** The expression-point selection (indices on the curve of the owner note) and the lane-point selection. */
    std::vector<int> exprPointSelection;
    int exprPointOwner = -1;
    std::vector<int> lanePointSelection;
    int lanePointOwner = -1;
};

} // namespace velmora::ui
