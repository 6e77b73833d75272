#pragma once

#include "ui/lessons/LessonStepBuild.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class KeyMap;
class PianoRollEditor;
class TutorialOverlay;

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
    explicit RollLessonHooks (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    /** The note a lesson step points at (set by a press on a note while a lesson runs), or -1. */
    int getLessonNoteId() const noexcept { return lessonNoteId; }
    void setLessonNoteId (int id) noexcept { lessonNoteId = id; }

    /** Fills every hook of the overlay with the roll's answers. */
    void install (TutorialOverlay& overlay);

    /** The rectangle of a named control for a lesson step (the overlay's parent space), or the main editor's
        answer for a name the roll does not know; empty while the control is not drawn or the roll is not showing.
    */
    juce::Rectangle<float> anchorBounds (const TutorialOverlay& overlay, const juce::String& name) const;

    /** A named condition of the roll that a lesson step waits for; false for a name it does not know. */
    bool isRollConditionMet (const juce::String& name) const;

private:
    juce::Point<float> offsetFor (const TutorialOverlay& overlay) const;
    bool isRollOnScreen() const;
    float pixelsPerBeat() const;

    PianoRollEditor& roll;
    int lessonNoteId = -1;

    JUCE_DECLARE_NON_COPYABLE (RollLessonHooks)
};

/** The key names that the lesson texts put in for the bindings of a key map, upper-cased: ALT, CTRL, the keys of
    Hold to Erase, the Pitch Point tool and Quick LFO, the modifier of Highlight Select and the shortcut of Free
    Transform.
*/
LessonKeyNames lessonKeyNamesFor (const KeyMap& keys);

} // namespace velmora::ui
