#include "ui/roll/panels/RollStartupPrompts.h"

#include "engine/settings/AppSettings.h"

#include <atomic>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Set once any canvas of this process has shown the quick-start prompt. */
std::atomic<bool> quickStartShownInProcess { false };

/** Whether the release notes had been seen: read from the settings by the first canvas only. */
bool releaseNotesSeenAtStartup()
{
    static const bool seen = getAppSettings().getString ("lastSeenWhatsNewVersion").isNotEmpty();
    return seen;
}
} // namespace

void RollStartupPrompts::readFromSettings()
{
    auto& settings = getAppSettings();
    quickStartPending = (settings.getBool ("showQuickStartOnOpen") || ! settings.getBool ("tutorialSeen"))
                        && ! quickStartShownInProcess.load();
    releaseNotesSeenBefore = releaseNotesSeenAtStartup();
}

void RollStartupPrompts::markQuickStartShown() noexcept
{
    quickStartPending = false;
    quickStartShownInProcess.store (true);
}

void RollStartupPrompts::forgetQuickStartShownForTests() noexcept { quickStartShownInProcess.store (false); }

} // namespace velmora::ui
