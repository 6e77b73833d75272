#pragma once

#include "ui/lessons/LessonStepBuild.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class KeyMap;
class LFODialog;
class MidiTriggerDialog;
class RollPointerRouter;
class TutorialOverlay;
struct RollContext;

/** What the lesson hooks ask of the canvas beyond its context: the controls a step points at, the cards of its
    own, the main editor's answers (none without one) and a few actions. The canvas implements it.
*/
class RollLessonCanvas
{
public:
    virtual ~RollLessonCanvas() = default;

    virtual juce::Rectangle<float> lessonDragOutBounds() = 0;
    /** The trigger window (null while none exists) and the open LFO window (null while none exists). */
    virtual MidiTriggerDialog* lessonTriggerDialog() = 0;
    virtual LFODialog* lessonLfoWindow() = 0;
    /** The midpoint of the Free Transform lattice's right edge; false while it does not run. */
    virtual bool lessonFreeTransformRightEdge (juce::Point<float>& midpoint) = 0;
    /** The index of the pitch LFO the LFO window edits. */
    virtual int lessonPitchLfoEditIndex() = 0;
    /** True while the shortcuts list, an in-canvas panel's overlay or the computer keyboard owns the screen. */
    virtual bool lessonRollCardOpen() = 0;

    // The main editor's answers; none without an editor
    virtual juce::Rectangle<int> lessonEditorAnchorBounds (const juce::String& name) = 0;
    virtual bool lessonEditorStepReached (const juce::String& id) = 0;
    virtual bool lessonEditorDialogOpen() = 0;
    virtual juce::Rectangle<int> lessonBendRangeAnchorBounds() = 0;

    /** Shows the Quick Start card; sets the UI scale. */
    virtual void lessonShowQuickStart() = 0;
    virtual void lessonSetUiScalePercent (int percent) = 0;
};

/**
    The roll's side of the lesson overlay: the note a lesson step points at, and the answers the overlay's hooks
    give (geometry, the notes a step talks about, rectangles of named controls, named conditions and a few actions).

    Every rectangle or position a hook answers is in the coordinate space of the overlay's parent: the roll adds its
    own origin in that space when the overlay's parent is another component than the roll. Owned by the roll; the
    hooks hold it and the roll by plain pointer, which the roll's ownership of the overlay keeps valid. Message
    thread only.
*/
class RollLessonHooks
{
public:
    /** The overlay's answers come from canvasComponent's space; each part must outlive the hooks. */
    RollLessonHooks (const RollContext& context, juce::Component& canvasComponent, RollPointerRouter& pointerRouter,
                     RollLessonCanvas& canvasSide) noexcept
        : ctx (context)
        , roll (canvasComponent)
        , router (pointerRouter)
        , canvas (canvasSide)
    {
    }

    /** The note a lesson step points at (set by a press on a note while a lesson runs), or -1. */
    int getLessonNoteId() const noexcept { return lessonNoteId; }
    void setLessonNoteId (int id) noexcept { lessonNoteId = id; }

    /** Fills every hook of the overlay with the roll's answers. */
    void install (TutorialOverlay& overlay);

    /** The rectangle of the control a lesson step points at (the overlay's parent space), or the main editor's
        answer for a step the roll does not know; empty while the control is not drawn or the roll is not showing.
    */
    juce::Rectangle<float> anchorBounds (const TutorialOverlay& overlay, const juce::String& name) const;

    /** Whether the state a polled step asks for holds: "bendrange" (the bend-range callback), "placeclip",
        "trigkey", "trigpat", "trigzone" and "trigplay"; false for every other step.
    */
    bool isStepComplete (const juce::String& id) const;

    /** True while a card of the roll's own (Quick Start, the shortcuts list, an in-canvas panel, the computer
        keyboard) or a dialog of the editor owns the screen.
    */
    bool isBlocked() const;

    /** The vibrato region of the focused note's edited (else first) pitch LFO: its span and depth around the curve;
        empty without one.
    */
    juce::Rectangle<float> vibratoRegionBounds (const TutorialOverlay& overlay) const;

    /** The Dome shape button of the open LFO window, empty while it is not showing. */
    juce::Rectangle<float> domeButtonBounds (const TutorialOverlay& overlay) const;

    /** The area a lesson card keeps clear of: the open LFO window, else the editor's bend-range control. */
    juce::Rectangle<float> keepOutBounds (const TutorialOverlay& overlay) const;

    /** True once the user confirmed the bend range in MIDI Settings (set by the editor; unset: the step
        "bendrange" completes only by SKIP).
    */
    std::function<bool()> bendRangeDone;

private:
    juce::Point<float> offsetFor (const TutorialOverlay& overlay) const;
    bool isRollOnScreen() const;
    float pixelsPerBeat() const;

    const RollContext& ctx;
    juce::Component& roll;
    RollPointerRouter& router;
    RollLessonCanvas& canvas;
    int lessonNoteId = -1;

    JUCE_DECLARE_NON_COPYABLE (RollLessonHooks)
};

/** The key names that the lesson texts put in for the bindings of a key map, upper-cased: ALT, CTRL, the keys of
    Hold to Erase, the Pitch Point tool and Quick LFO, the modifier of Highlight Select and the shortcut of Free
    Transform.
*/
LessonKeyNames lessonKeyNamesFor (const KeyMap& keys);

} // namespace velmora::ui
