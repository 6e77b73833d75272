/*
 * Checks that each listed file command opens exactly one chooser with the request of its kind, and
 * that the recent entries of the File menu show the right names. The fixture records the requests
 * in `choosers` and answers them with `nextChoice`, so no real dialog is needed.
 */
#include "ui/choosers/ChooserTable.h"
#include "ui/editor/files/ScrivetFileCommands.h"
#include "ui/editor/shell/EditorMenus.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoicePresetFiles.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace choosercommandstest
{
// Adds a readable form of a request, so a mismatch prints both sides in full.
struct ChooserCommands : editortest::EditorFixture
{
    static juce::String describe (const ChooserRequest& r)
    {
        return r.title + " | " + r.pattern + " | " + r.startFolder.getFullPathName() + " | mode "
               + juce::String ((int) r.getMode());
    }
};
} // namespace choosercommandstest

using namespace choosercommandstest;

TEST_F (ChooserCommands, EveryCommandOpensTheChooserOfItsRow)
{
    getAppSettings().paths().setLastBrowseDirectory (documents);
    VoiceSettingsComponent panel (*editor);
    // Months count from 0 in juce::Time, so this is 5 March 2026, 14:07. The calibration row
    // passes the same time as its input; with the real clock the two requests could differ from
    // run to run.
    panel.cal().profileList.clock = [] { return juce::Time (2026, 2, 5, 14, 7); };
    editor->getVoice().profiles.getCurrent().name = {};

    const struct
    {
        const char* command;
        std::function<void()> run;
        ChooserKind kind;
        ChooserInput input;
    } rows[] {
        { "Import", [this] { editor->getFiles().showImportChooser(); }, ChooserKind::importNotes, {} },
        { "Merge", [this] { editor->getFiles().showMergeChooser(); }, ChooserKind::mergeNotes, {} },
        { "Export MPE", [this] { editor->getFiles().showExportMpeChooser(); }, ChooserKind::exportMpe, {} },
        { "Open", [this] { editor->getFiles().showOpenScrivetChooser(); }, ChooserKind::openScrivet, {} },
        { "Save As", [this] { editor->getFiles().showSaveScrivetAsChooser(); }, ChooserKind::saveScrivet, {} },
        { "Save voice preset",
          [this] { editor->getVoice().presets.saveVoicePresetAs(); },
          ChooserKind::saveVoicePreset,
          {} },
        { "SAVE AS (calibration)",
          [&panel] { panel.cal().profileList.saveProfileAs(); },
          ChooserKind::voiceSaveCalibration,
          { {}, {}, juce::Time (2026, 2, 5, 14, 7) } },
        { "Assign sample", [&panel] { panel.trig().chooseSample(); }, ChooserKind::voiceAssignSample, {} },
        { "Save kit (voice)", [&panel] { panel.trig().saveKit(); }, ChooserKind::voiceSaveKit, {} },
        { "Load kit (voice)", [&panel] { panel.trig().loadVoiceKit(); }, ChooserKind::voiceLoadKit, {} },
        { "Choose an audio file", [&panel] { panel.fileInput().chooseAudioFile(); }, ChooserKind::voiceAudioInput, {} },
    };

    // The rows share one panel and one editor, so the recorded requests are cleared before each
    // command; the size check then catches a command that opens no chooser or two.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.command);
        choosers.clear();
        nextChoice = juce::File(); // dismissed: nothing follows
        row.run();
        ASSERT_EQ (choosers.size(), 1u);
        // The expected request comes from the chooser table itself, so this test pins which kind
        // and input a command uses, not the wording of titles or patterns.
        const auto expected = getChooserRequest (row.kind, row.input);
        EXPECT_TRUE (choosers.back() == expected) << describe (choosers.back()) << "\n" << describe (expected);
    }

    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
}

TEST_F (ChooserCommands, RecentItemsTakeTheirNameFromTheWholeFileName)
{
    // A back slash is part of a file name here, never a folder separator
    const auto odd = documents.getChildFile ("Take\\2.final.vl");
    odd.replaceWithText ("x");
    getAppSettings().paths().addRecentScrivet (odd.getFullPathName());
    getAppSettings().paths().addRecentScrivet ("C:\\Songs\\Old.vl");

    juce::StringArray texts;
    const auto menu = editor->getMenus().buildFileMenu();

    // Recent items have the ids 1000 to 1009; the iterator also goes into submenus, and the id
    // range leaves out the other items.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID >= 1000 && it.getItem().itemID < 1010)
            texts.add (it.getItem().text);

    const auto dot = juce::String::fromUTF8 ("\xc2\xb7");
    // The path added last comes first. "Take\2.final.vl" loses only its last extension and keeps
    // both the back slash and the inner dot, while the "C:\" path is shown whole.
    EXPECT_EQ (texts.joinIntoString ("|"), "C:\\Songs\\Old.vl|Take\\2.final   " + dot + "  Docs");
}
