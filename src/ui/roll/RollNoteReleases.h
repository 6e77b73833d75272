#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/RollContext.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollFreeCurve;
class RollGesture;
class RollPreviews;
struct RollBoxGestures;

/**
    What the release's note steps ask of the canvas beyond their context: the releases of the families that still
    live on the canvas (curve gestures, note drags, selection boxes), its note box and menus, the tool cursor and
    the hooks after a note was added. Without a canvas no such release runs and every action does nothing.
    Message thread only.
*/
class RollNoteReleaseCanvas
{
public:
    virtual ~RollNoteReleaseCanvas() = default;

    // The releases of the families on the canvas, in the order the release tries them; true when one took it
    virtual void releaseSegmentClick (const juce::MouseEvent&) {}
    virtual bool releaseNoteBoxStretch() { return false; }
    virtual bool releasePointBox() { return false; }
    virtual bool releaseLfoPoints() { return false; }
    virtual bool releasePitchCurve (const juce::MouseEvent&, int) { return false; }
    virtual bool releasePointAdd (const juce::MouseEvent&) { return false; }
    virtual bool releaseBlockMove (int) { return false; }
    virtual bool releasePointRightClick() { return false; }
    virtual bool releasePointSelectionBox (const juce::MouseEvent&) { return false; }

    /** Forgets the note drags' state; whether a resize left its notes as they were. */
    virtual void clearNoteDragState() {}
    virtual bool resizeLeftNotesAsTheyWere() const { return false; }

    /** Selects the notes the box between two canvas corners touches (add: to the selection). */
    virtual void selectNotesInBox (juce::Point<float>, juce::Point<float>, bool) {}
    virtual void showNoteContextMenu (int, juce::Point<float>) {}
    virtual void restoreToolCursor() {}
    virtual void notifyTutorialAction (const juce::String&) {}

    // The hooks after a click added a note
    virtual void applyMpeDefaultsToNote (int) {}
    virtual void applyActiveDesignToNote (int) {}
    virtual void snapNoteAndNeighboursToTuning (int) {}
};

/**
    The release's note steps: finishing a note move, resize, box, click-add or right click, giving back an undo
    step nothing used, arming a resize, and the reset every release ends with. Message thread only.
*/
class RollNoteReleases
{
public:
    /** Edits the context's document and selection, ends the gesture's and the box gestures' drags, releases the
        previews' held notes and the free curve's drag and asks the rest of the canvas (all must outlive it).
    */
    RollNoteReleases (const RollContext& context, RollGesture& gestureState, RollBoxGestures& boxes,
                      RollPreviews& previewVoices, RollFreeCurve& curve, RollNoteReleaseCanvas& canvasSide) noexcept
        : ctx (context)
        , gesture (gestureState)
        , boxGestures (boxes)
        , previews (previewVoices)
        , freeCurve (curve)
        , canvas (canvasSide)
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
    const RollContext ctx;
    RollGesture& gesture;
    RollBoxGestures& boxGestures;
    RollPreviews& previews;
    RollFreeCurve& freeCurve;
    RollNoteReleaseCanvas& canvas;

    JUCE_DECLARE_NON_COPYABLE (RollNoteReleases)
};

} // namespace velmora::ui
