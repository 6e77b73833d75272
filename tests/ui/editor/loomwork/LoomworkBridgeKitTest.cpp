// The pad menu of a kit layer through the editor's bridge: its picks, its choosers and the kit save that asks before
// it replaces a file.

#include "engine/instruments/sampler/KitFiles.h"
#include "engine/instruments/sampler/SampleTestFiles.h"
#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "ui/choosers/ChooserTable.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/widgets/ConfirmDialog.h"

using namespace velmora::ui;

namespace loomworkbridgekittest
{
struct LoomworkBridgeKit : editortest::EditorFixture
{
    int layer = -1;
    KitPlayer* kit = nullptr;
    std::vector<int> picks; ///< what the next pad menus answer, in turn
    std::vector<LoomworkMenu> menus;

    LoomworkPageBridge& bridge() { return editor->getLoomworkBridge(); }

    void SetUp() override
    {
        EditorFixture::SetUp();
        juce::String message;
        layer = processor.getRacks().addLayer (builtin::Format::kitIdentifier, message);
        ASSERT_GE (layer, 1) << message;
        kit = bridge().getActions().getKitPads().getKit (layer);
        ASSERT_NE (kit, nullptr);

        bridge().launchMenu = [this] (const LoomworkMenu& menu, juce::Rectangle<int>, std::function<void (int)> done)
        {
            menus.push_back (menu);
            const auto id = picks.empty() ? 0 : picks.front();

            if (! picks.empty())
                picks.erase (picks.begin());

            done (id);
        };
    }

    void pick (int pad, int id)
    {
        picks.push_back (id);
        bridge().onKitPadMenu (layer, pad, { 10, 20 });
    }

    juce::File wav (const juce::String& name)
    {
        std::vector<float> samples (3000);

        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.4f * std::sin (0.03f * (float) i);

        return instrumenttests::writeMonoWav (temp.folder.getChildFile (name), samples, 48000.0);
    }
};

TEST_F (LoomworkBridgeKit, PicksOfThePadMenuReachTheKit)
{
    pick (3, 203);
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (menus.back().find (1)->text, "Load a sound...");
    EXPECT_EQ (kit->getPad (3).chokeGroup, 3);

    pick (3, 107);
    EXPECT_EQ (kit->getPad (3).output, 7);

    // "Load a sound..." asks for a sound in the Kits folder and loads it into the pad.
    nextChoice = wav ("clap.wav");
    pick (3, 1);
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_EQ (choosers.back().title, "A sound for the pad");
    EXPECT_TRUE (choosers.back() == getChooserRequest (ChooserKind::rackPadSound)) << "the table's row";
    EXPECT_EQ (choosers.back().pattern, "*.wav;*.aif;*.aiff;*.flac;*.mp3;*.ogg");
    EXPECT_FALSE (choosers.back().saveMode);
    EXPECT_EQ (choosers.back().startFolder, getKitsFolder());
    EXPECT_EQ (kit->getPad (3).filePath, nextChoice.getFullPathName());

    // A dismissed chooser changes nothing.
    nextChoice = juce::File();
    pick (4, 1);
    EXPECT_FALSE (kit->getPad (4).hasSample());

    // "Edit the whole kit..." opens the layer's own window.
    std::vector<int> windows;
    bridge().getActions().hooks.openMasterWindow = [&] (int l) { windows.push_back (l); };
    pick (4, 12);
    EXPECT_EQ (windows, std::vector<int> { layer });

    // A menu on a layer without a kit shows nothing.
    bridge().onKitPadMenu (5, 0, {});
    EXPECT_EQ (menus.size(), 5u);
}

TEST_F (LoomworkBridgeKit, DroppedFilesLoadIntoThePads)
{
    const auto a = wav ("a.wav"), b = wav ("b.wav");
    bridge().onKitPadFilesDropped (
        layer, 14, { a.getFullPathName(), temp.folder.getFullPathName(), b.getFullPathName(), a.getFullPathName() });
    EXPECT_EQ (kit->getPad (14).filePath, a.getFullPathName());
    EXPECT_EQ (kit->getPad (15).filePath, b.getFullPathName());
    EXPECT_TRUE (statuses.isEmpty()) << statuses.joinIntoString ("|");
}

TEST_F (LoomworkBridgeKit, SavingOverAKitFileAsksFirst)
{
    const auto file = temp.folder.getChildFile ("Mine.vlkit");

    // A new file is written without a question.
    nextChoice = file;
    pick (0, 11);
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_EQ (choosers.back().title, "Save the kit");
    EXPECT_TRUE (choosers.back() == getChooserRequest (ChooserKind::rackSaveKit)) << "the table's row";
    EXPECT_EQ (choosers.back().pattern, "*.vlkit;*.zip");
    EXPECT_TRUE (choosers.back().saveMode);
    EXPECT_EQ (shownConfirmation(), nullptr);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (statuses.joinIntoString ("|"), "Kit saved");

    // Over it: the window asks; cancel keeps the file as it was.
    ASSERT_TRUE (file.replaceWithText ("kept"));
    statuses.clear();
    pick (0, 11);
    auto* dialog = shownConfirmation();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTitle(), "Replace Mine.vlkit?");
    EXPECT_TRUE (dialog->isDestructive());
    ASSERT_TRUE (answerConfirmation (false));
    EXPECT_EQ (file.loadFileAsString(), "kept");
    EXPECT_TRUE (statuses.isEmpty());

    // Replace writes the kit.
    pick (0, 11);
    ASSERT_TRUE (answerConfirmation (true));
    EXPECT_NE (file.loadFileAsString(), "kept");
    EXPECT_EQ (statuses.joinIntoString ("|"), "Kit saved");

    // A folder that cannot be written: the save says so.
    statuses.clear();
    nextChoice = temp.folder.getChildFile ("missing").getChildFile ("deeper").getChildFile ("Kit.vlkit");
    ASSERT_TRUE (temp.folder.getChildFile ("missing").replaceWithText ("a file, not a folder"));
    pick (0, 11);
    EXPECT_EQ (statuses.joinIntoString ("|"), "Couldn't save the kit");

    // "Load a kit..." reads the saved kit back.
    statuses.clear();
    nextChoice = file;
    pick (0, 10);
    EXPECT_EQ (choosers.back().title, "Load a kit");
    EXPECT_TRUE (choosers.back() == getChooserRequest (ChooserKind::rackLoadKit)) << "the table's row";
    EXPECT_TRUE (statuses.isEmpty()) << statuses.joinIntoString ("|");

    // A file that is no kit: the kit stays and the status line says why.
    const auto padFile = kit->getPad (0).filePath;
    nextChoice = temp.folder.getChildFile ("Broken.vlkit");
    ASSERT_TRUE (nextChoice.replaceWithText ("no kit here"));
    pick (0, 10);
    ASSERT_EQ (statuses.size(), 1);
    EXPECT_TRUE (statuses[0].startsWith ("Kit: ")) << statuses[0];
    EXPECT_EQ (kit->getPad (0).filePath, padFile);
}
} // namespace loomworkbridgekittest
