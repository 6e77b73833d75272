#include "ui/roll/panels/RollStartupPrompts.h"

#include "engine/settings/AppSettings.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The quick-start prompt is not offered once the tutorial was seen and the setting to show it is off; the release
// notes' flag is read once, so every reader of the process gets the same answer whatever the settings say later.
// (Marking the prompt shown is process-wide and is proven on the canvas, PianoRollConstructionTest.)
TEST (RollStartupPrompts, TheSettingsDecideTheQuickStartPromptAndTheReleaseNotesFlagIsReadOnce)
{
    auto& settings = getAppSettings();
    const bool show = settings.getBool ("showQuickStartOnOpen"), seen = settings.getBool ("tutorialSeen");
    const auto lastSeen = settings.getString ("lastSeenWhatsNewVersion");

    settings.setBool ("showQuickStartOnOpen", false, false);
    settings.setBool ("tutorialSeen", true, false);
    RollStartupPrompts early;
    early.readFromSettings();
    EXPECT_FALSE (early.isQuickStartPending());

    settings.setString ("lastSeenWhatsNewVersion", lastSeen.isEmpty() ? "9.9.9" : "", false);
    RollStartupPrompts later;
    later.readFromSettings();
    EXPECT_EQ (later.wereReleaseNotesSeenBefore(), early.wereReleaseNotesSeenBefore());

    settings.setString ("lastSeenWhatsNewVersion", lastSeen, false);
    settings.setBool ("showQuickStartOnOpen", show, false);
    settings.setBool ("tutorialSeen", seen, false);
}
