// The Chop window's presets menu, item by item, over a presets folder with one preset: a preset loads (the window
// takes its settings and its name), "Save current as preset..." asks where through the window's chooser and
// "Open presets folder" hands the folder to the desktop's opener (a stand-in xdg-open records it).

#include "engine/io/ChopRhythmLibrary.h"
#include "engine/settings/AppFolders.h"
#include "model/tools/ChopRhythmFiles.h"
#include "support/StandInXdgOpen.h"
#include "support/TestSupport.h"
#include "ui/tools/ChopDialog.h"

#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::ui;

namespace chopmenuwalktest
{
namespace
{
struct ChopMenuWalk : ::testing::Test
{
    testsupport::TemporaryFolder temp;
    testsupport::StandInXdgOpen xdg;
    std::unique_ptr<ChopDialog> dialog;
    int chooserAsks = 0;

    void SetUp() override
    {
        setFolderOverrideRoot (temp.folder.getChildFile ("Root"));
        ChopDialog source;
        source.setSlices (12);
        const auto folder = getChopPresetsFolder();
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (writeChopPresetFile (folder.getChildFile ("Twelve.vlchop"),
                                          chopPresetToJsonText (source.presetFromWindow()))
                         .wasOk());
    }

    void TearDown() override
    {
        dialog.reset();
        setFolderOverrideRoot ({});
    }

    /** A fresh window whose chooser the test answers with nothing chosen. */
    void freshWindow()
    {
        dialog = std::make_unique<ChopDialog>();
        dialog->presetPrompts.chooseFile = [this] (std::function<void (const juce::File&)> chosen)
        {
            ++chooserAsks;
            chosen ({});
        };
    }

    juce::String trace()
    {
        return juce::StringArray { dialog->currentPresetName, chopPresetToJsonText (dialog->presetFromWindow()),
                                   juce::String (chooserAsks), juce::String (xdg.opened().size()) }
            .joinIntoString ("|");
    }
};
} // namespace

TEST_F (ChopMenuWalk, EveryEnabledItemOfThePresetsMenuAnswers)
{
    const auto files = listChopPresetFiles (getChopPresetsFolder());
    ASSERT_EQ (files.size(), 1);
    const auto items = testsupport::walkableMenuItems (ChopDialog::buildPresetsMenu (files, {}));

    ASSERT_EQ (items.size(), 3u);
    juce::StringArray silent;

    for (const auto& [id, text] : items)
    {
        freshWindow();
        const auto before = trace();
        dialog->presetsMenuResult (id, files);

        // The desktop's opener is another process: its record arrives a little later
        for (int i = 0; i < 200 && trace() == before; ++i)
            juce::Thread::sleep (10);

        if (trace() == before)
            silent.add (juce::String (id) + " " + text);
    }

    EXPECT_TRUE (silent.isEmpty()) << "items that did nothing: " << silent.joinIntoString ("; ");
    EXPECT_EQ (chooserAsks, 1);
    EXPECT_EQ (xdg.opened (1), juce::StringArray { getChopPresetsFolder().getFullPathName() });
}
} // namespace chopmenuwalktest
