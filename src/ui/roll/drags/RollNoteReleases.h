#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/roll/canvas/RollContext.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollCurveGestures;
class RollFreeCurve;
class RollGesture;
class RollNoteDrags;
class RollNoteMenu;
class RollPreviews;
class RollRazor;
class RollSelectionBoxes;
class RollTuningCommands;
struct RollBoxGestures;

/**
    The release's note steps: finishing a note move, resize, box, click-add or right click, giving back an undo
    step nothing used, arming a resize, and the reset every release ends with. Message thread only.
*/
class RollNoteReleases
{
public:
    /** Edits the context's document and selection, ends the gesture's and the box gestures' drags, releases the
        previews' held notes and the free curve's drag, hands a release on to the curve gestures, the selection
        boxes and the note drags (in that order), selects through the razor's box, opens the note menu and snaps
        a note it added through the tuning commands (all must outlive it).
    */
    RollNoteReleases (const RollContext& context, RollGesture& gestureState, RollBoxGestures& boxes,
                      RollPreviews& previewVoices, RollFreeCurve& curve, RollCurveGestures& curves,
                      RollSelectionBoxes& noteBoxes, RollNoteDrags& drags, RollRazor& noteRazor, RollNoteMenu& menu,
                      RollTuningCommands& tuning) noexcept
        : ctx (context)
        , gesture (gestureState)
        , boxGestures (boxes)
        , previews (previewVoices)
        , freeCurve (curve)
        , curveGestures (curves)
        , selectionBoxes (noteBoxes)
        , noteDrags (drags)
        , razor (noteRazor)
        , noteMenu (menu)
        , tuningCommands (tuning)
    {
    }

    /** Gives the tool its cursor back once a move or resize ends (the canvas sets it; nothing happens without). */
    std::function<void()> restoreToolCursor;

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
    const RollContext ctx;
    RollGesture& gesture;
    RollBoxGestures& boxGestures;
    RollPreviews& previews;
    RollFreeCurve& freeCurve;
    RollCurveGestures& curveGestures;
    RollSelectionBoxes& selectionBoxes;
    RollNoteDrags& noteDrags;
    RollRazor& razor;
    RollNoteMenu& noteMenu;
    RollTuningCommands& tuningCommands;

    JUCE_DECLARE_NON_COPYABLE (RollNoteReleases)
};

} // namespace velmora::ui
