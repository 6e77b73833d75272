#pragma once

#include "ui/roll/canvas/PianoRollEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The lesson overlay over the canvas: made on first use (hidden, over the plug-in editor around the roll, else
    the roll, with the roll's lesson hooks installed), and the ways the menus, the Quick Start card and the
    start-up news open it: a lesson, the welcome card or the lesson list (each closes the Quick Start card).

    Owned by the canvas for its whole life; it keeps a reference to the canvas. Message thread only.
*/
class PianoRollEditor::LessonOverlay
{
public:
    explicit LessonOverlay (PianoRollEditor& owner) noexcept
        : canvas (owner)
    {
    }

    /** Makes the lesson overlay once (hidden, over the plug-in editor around the roll, else the roll), hooks set. */
    void ensureTutorialOverlay();
    TutorialOverlay* getTutorialOverlay() const noexcept; ///< null before it is first needed
    /** Closes the Quick Start card and starts lesson n (0..4) at its first step not already done. */
    void startTutorialChapter (int chapter);
    void showTutorialWelcome (bool returningUser); ///< the welcome card (the editor decides returningUser)
    void showTutorialLessonList(); ///< the lesson list (the Quick Start card's lessons link)

private:
    PianoRollEditor& canvas;

    JUCE_DECLARE_NON_COPYABLE (LessonOverlay)
};

} // namespace velmora::ui
