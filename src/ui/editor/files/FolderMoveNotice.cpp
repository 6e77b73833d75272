/*
 * Decides when a single toast may appear: not before a set time, and only while the roll is on
 * screen with nothing over it. The decision is made afresh on each timer tick from the hooks
 * alone, and hooksFor ties those to a real editor. A showing that is covered soon afterwards arms
 * the notice again.
 */
#include "ui/editor/files/FolderMoveNotice.h"

#include "engine/settings/AppFolders.h"
#include "ui/editor/shell/EditorServices.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/tools/RollToolWindows.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The clock is read through the member, as hooksToUse is already moved from; this relies on hooks
// being declared before notBefore.
FolderMoveNotice::FolderMoveNotice (Hooks hooksToUse, bool isPending)
    : hooks (std::move (hooksToUse))
    , pending (isPending)
    , notBefore (hooks.now() + notBeforeMs)
{
}

FolderMoveNotice::Hooks FolderMoveNotice::hooksFor (VelmoraAudioProcessorEditor& editor)
{
    // The hooks hold the editor by reference, so they must not be called once it is gone.
    Hooks hooks;
    hooks.now = [] { return juce::Time::getMillisecondCounterHiRes(); };
    hooks.isCovered = [&editor]
    {
        if (editor.isAnyOverlayShowing())
            return true;

        auto& roll = editor.getPianoRoll();
        const auto* lesson = roll.getCommands().getLessonOverlay().getTutorialOverlay();

        return roll.getPanels().getOpenPanels().isOverlayOpen() || roll.getPanels().getQuickStartCard().isVisible()
               || roll.getToolWindows().isAnyShowing() || (lesson != nullptr && lesson->isVisible());
    };
    hooks.isRollShown = [&editor]
    {
        return editor.getCurrentPage() == VelmoraAudioProcessorEditor::Page::pianoRoll
               && editor.getPianoRoll().isShowing();
    };
    hooks.showToast = [&editor] (const juce::String& toastTitle, const juce::String& toastText, float level)
    { editor.getServices().showToast (toastTitle, toastText, level); };
    return hooks;
}

void FolderMoveNotice::timerTick()
{
    const bool covered = hooks.isCovered();

    // Shown at 10000 and covered at 15000, the notice is armed again (5000 < 8000); first covered
    // at 18000, it is not.
    if (! pending)
    {
        // Covered soon after it showed, it may have gone unread: it shows once more when the cover has gone
        if (hasShown() && covered && hooks.now() - shownAt < coveredAgainMs)
        {
            pending = true;
            // Zero also makes hasShown() false until the next showing.
            shownAt = 0.0;
        }

        return;
    }

    const auto now = hooks.now();

    if (covered || ! hooks.isRollShown() || now < notBefore)
        return;

    pending = false;
    shownAt = now;
    hooks.showToast (title, text, toastLevel);
}

} // namespace velmora::ui
