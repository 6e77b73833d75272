#pragma once

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The prompts the main editor may offer once after opening, read from the settings when the canvas is built: the
    quick-start prompt (offered while "showQuickStartOnOpen" is on or the tutorial was never seen, once per process)
    and whether the release notes had been seen before this process started. Message thread only.
*/
class RollStartupPrompts
{
public:
    /** Reads the settings (the release notes' flag is read by the first reader of the process only). */
    void readFromSettings();

    /** True when the quick-start prompt should be offered (the main editor asks once after opening). */
    bool isQuickStartPending() const noexcept { return quickStartPending; }

    /** Records that the quick-start prompt has been shown: no canvas of this process offers it again. */
    void markQuickStartShown() noexcept;

    /** Lets the next canvas offer the quick-start prompt again, as in a process where none was shown (tests only). */
    static void forgetQuickStartShownForTests() noexcept;

    /** Whether the release notes had been seen before this process started (read once per process). */
    bool wereReleaseNotesSeenBefore() const noexcept { return releaseNotesSeenBefore; }

private:
    bool quickStartPending = false;
    bool releaseNotesSeenBefore = false;
};

} // namespace velmora::ui
