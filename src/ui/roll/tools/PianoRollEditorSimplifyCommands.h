#pragma once

#include "ui/roll/canvas/PianoRollEditor.h"

#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The ways the keys, menus, strips and game controller open the Simplify windows (RollSimplify) on the canvas:
    each reads the expression panel's lane and the menus' point selection the window works on.

    Owned by the canvas for its whole life; it keeps a reference to the canvas. Message thread only.
*/
class PianoRollEditor::SimplifyCommands
{
public:
    explicit SimplifyCommands (PianoRollEditor& owner) noexcept
        : canvas (owner)
    {
    }

    /** The Simplify key's choice; true when a Simplify window is open afterwards. */
    bool runSimplifyCommand();
    void simplifySelection();
    /** A stretch of one note's pitch curve between its lowest and highest point in points (note id, index). */
    void showPitchSimplifyDialog (int noteId, const std::vector<std::pair<int, int>>& points);
    void showExpressionSimplifyDialog();
    void showSimplifyForActiveLane();
    void showSimplifyForNoteLane();

private:
    PianoRollEditor& canvas;

    JUCE_DECLARE_NON_COPYABLE (SimplifyCommands)
};

} // namespace velmora::ui
