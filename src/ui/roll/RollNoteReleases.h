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
    The release's note steps: finishing a note move, resize, box, click-add or right click, giving back an undo
    step nothing used, arming a resize, and the reset every release ends with. Message thread only.
*/
class RollNoteReleases
{
public:
    explicit RollNoteReleases (PianoRollEditor& owner) noexcept
        : roll (owner)
    {
    }

    // Release helpers
    bool releaseNoteGestures (const juce::MouseEvent& e, int releaseDistance);
    bool releaseNoteResize();
    bool releaseNoteMove (int releaseDistance);
    bool releaseNoteBox (const juce::MouseEvent& e);
    bool releaseClickAdd (const juce::MouseEvent& e, int releaseDistance);
    bool releaseNoteRightClick (const juce::MouseEvent& e);
    void resetPointerGestures();
    void giveBackUnusedUndoStep();
    void armResizeAt (int noteId, bool fromStart, bool multi);
    void finishRelease();

private:
    PianoRollEditor& roll;

    JUCE_DECLARE_NON_COPYABLE (RollNoteReleases)
};

} // namespace velmora::ui
