#pragma once

#include <juce_core/juce_core.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/**
    The one-time notice that the start-up folder move put the user's files into Documents > Harrowfen > Velmora.

    The window arms it as it is built when the move left its notice marker (hasFolderMovedNotice, which removes the
    marker, so only one window of the process shows it). The editor's timer calls timerTick on every tick: the
    notice shows as a toast on the roll no sooner than notBeforeMs after the window was built, and only while
    nothing covers the window and the roll shows. When something covers the window within coveredAgainMs of its
    showing, it comes back once more after that cover has gone. Message thread only.
*/
class FolderMoveNotice
{
public:
    static constexpr double notBeforeMs = 2900.0;
    static constexpr double coveredAgainMs = 8000.0;
    static constexpr float toastLevel = 8.0f;
    static constexpr const char* title = "Your Velmora files moved to Documents > Harrowfen > Velmora";
    static constexpr const char* text = "File > Show Velmora Folder opens it";

    /** What the notice asks of its window. */
    struct Hooks
    {
        std::function<double()> now; ///< milliseconds of a clock that never goes back
        std::function<bool()> isCovered; ///< a card, dialog, panel or lesson covers the window
        std::function<bool()> isRollShown; ///< the roll, where the toast shows, is on screen
        std::function<void (const juce::String& title, const juce::String& text, float level)> showToast;
    };

    /** Arms the notice when pending is set (the move left its marker), counting from now. */
    FolderMoveNotice (Hooks hooksToUse, bool pending);

    /** The editor's hooks: a monotonic clock, the cards, panels and lessons that cover it, its roll and its toast. */
    static Hooks hooksFor (VelmoraAudioProcessorEditor& editor);

    /** One tick of the window's timer (see above). */
    void timerTick();

    bool isPending() const noexcept { return pending; }
    bool hasShown() const noexcept { return shownAt > 0.0; }

private:
    Hooks hooks;
    bool pending = false;
    double notBefore = 0.0, shownAt = 0.0;

    JUCE_DECLARE_NON_COPYABLE (FolderMoveNotice)
};

} // namespace velmora::ui
