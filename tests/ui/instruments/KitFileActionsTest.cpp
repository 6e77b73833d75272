/*
 * Drives the kit's save, load, export, import, locate, find and build commands against real sound
 * files in a temporary folder. The chooser and the confirm question are replaced by stubs that
 * answer at once, so a command runs from the menu choice to its status text inside one call. The
 * tests then read the recorded titles, requests and statuses together with the state of the
 * KitPlayer. Round trips load the written file into a second player through its own
 * KitFileActions, so what matches there came from the file and not from memory.
 */
#include "ui/instruments/KitFileActions.h"
#include "ui/instruments/KitPadMenus.h"

#include "engine/instruments/sampler/KitFiles.h"
#include "engine/instruments/sampler/SampleData.h"
#include "engine/tuning/NoteNames.h"

#include "KitPageTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
// Shared set-up: one kit, one KitFileActions on it, and lists that record what the actions asked
// for and reported. The lists are declared before the actions because the callbacks write to them.
struct KitFileActionsTest : ::testing::Test
{
    kitpagetests::KitTestFolder temp;
    KitPlayer kit;
    juce::StringArray statuses, confirms;
    // The file the chooser stub hands back. Left empty, it stands for a cancelled chooser, so a
    // test must set it before any command that is meant to go through.
    juce::File nextChoice;
    juce::StringArray chooserTitles;
    std::vector<ChooserRequest> chooserRequests;

    // Both questions are answered before the call returns: the chooser yields nextChoice and the
    // confirmation says yes. That lets a test check the result on the next line without running a
    // message loop, and still see from the recorded titles whether a question was asked.
    KitFileActions actions { kit,
                             [this] (const ChooserRequest& request, std::function<void (const juce::File&)> result)
                             {
                                 chooserTitles.add (request.title);
                                 chooserRequests.push_back (request);
                                 result (nextChoice);
                             },
                             [this] (const juce::String& title, std::function<void()> action)
                             {
                                 confirms.add (title);
                                 action();
                             },
                             [this] (const juce::String& text) { statuses.add (text); } };

    juce::File folder (const juce::String& name)
    {
        auto f = temp.folder.getChildFile (name);
        f.createDirectory();
        return f;
    }

    // Fills pads 0 to count - 1, pad n with hitn.wav. A failed ASSERT leaves only this helper, not
    // the test that called it, so the test goes on with fewer pads.
    void loadHits (KitPlayer& target, const juce::File& where, int count)
    {
        for (int pad = 0; pad < count; ++pad)
        {
            const auto file = kitpagetests::makeSoxHit (where.getChildFile ("hit" + juce::String (pad) + ".wav"));
            ASSERT_TRUE (target.loadPadSampleFile (pad, file.getFullPathName()));
        }
    }
};
} // namespace

TEST_F (KitFileActionsTest, AKitSavedAsReloadsWithTheSamePads)
{
    loadHits (kit, folder ("sounds"), 3);
    kit.getPad (1).name = "Snare Two";
    kit.getPad (2).note = 50;

    // The choice has no extension while its folder has a dot in its name. The file must become
    // kits.v2/Breaks.vlkit, so the extension has to be judged from the file name alone and not
    // from the whole path.
    nextChoice = folder ("kits.v2").getChildFile ("Breaks");
    actions.applySaveMenuChoice (KitFileActions::saveAsItem);
    EXPECT_EQ (chooserTitles.strings.getLast(), "Save kit");
    EXPECT_EQ (statuses.strings.getLast(), "Saved Breaks.vlkit");
    EXPECT_TRUE (actions.canSaveInPlace());
    EXPECT_FALSE (kit.hasUnsavedChanges());

    KitPlayer other;
    // These actions get no chooser and no confirm callback, and loading into a fresh kit must work
    // without them.
    KitFileActions reload (other, {}, {}, [this] (const juce::String& text) { statuses.add (text); });
    reload.loadKitFile (temp.folder.getChildFile ("kits.v2/Breaks.vlkit"));
    EXPECT_TRUE (statuses.strings.getLast().startsWith ("Loaded "));

    for (int pad = 0; pad < KitPlayer::numPads; ++pad)
    {
        EXPECT_EQ (other.getPad (pad).filePath, kit.getPad (pad).filePath) << pad;
        EXPECT_EQ (other.getPad (pad).name, kit.getPad (pad).name) << pad;
        EXPECT_EQ (other.getPad (pad).note, kit.getPad (pad).note) << pad;
    }

    EXPECT_EQ (other.countLoadedPads(), 3);

    // Both documents are written for the same folder, so stored paths can't differ just because of
    // where they are written. Passing false makes the comparison strict about the order of
    // attributes too.
    const auto where = temp.folder.getChildFile ("kits.v2");
    EXPECT_TRUE (kit.writeKitDocument (where)->isEquivalentTo (other.writeKitDocument (where).get(), false))
        << "every pad and kit setting comes back";
}

TEST_F (KitFileActionsTest, AnExportedPackageReimportsWithItsSounds)
{
    loadHits (kit, folder ("sounds"), 12);
    nextChoice = temp.folder.getChildFile ("Export");
    actions.applySaveMenuChoice (KitFileActions::exportItem);
    EXPECT_EQ (statuses.strings.getLast(), "Exported Export.vlkitz with 12 sounds");

    // With the original sounds deleted, the 12 pads can only be filled from what the package
    // carries.
    folder ("sounds").deleteRecursively();
    KitPlayer other;
    KitFileActions reload (other, {}, {}, [this] (const juce::String& text) { statuses.add (text); });
    reload.loadKitFile (temp.folder.getChildFile ("Export.vlkitz"));
    EXPECT_EQ (other.countLoadedPads(), 12);
    EXPECT_EQ (other.countMissingSamples(), 0);

    // The imported kit lives in the package's unpacked folder: "Save kit" would change what the next import
    // of the package opens, so only "Save kit as…" saves it, and from then on "Save kit" saves in place.
    EXPECT_TRUE (juce::File (other.getKitFilePath()).existsAsFile());
    EXPECT_FALSE (reload.canSaveInPlace());
    reload.saveKitAs (temp.folder.getChildFile ("Mine.vlkit"));
    EXPECT_TRUE (reload.canSaveInPlace());
}

TEST_F (KitFileActionsTest, MovedSoundsAreFoundBesideTheOneLocated)
{
    const auto sounds = folder ("sounds");
    loadHits (kit, sounds, 3);
    const auto kitFile = temp.folder.getChildFile ("Moved.vlkit");
    actions.saveKitAs (kitFile);

    // Moving the whole folder one level down breaks all three saved paths at once but keeps the
    // file names, which is what the search has left to go by.
    const auto moved = folder ("moved");
    ASSERT_TRUE (sounds.moveFileTo (moved.getChildFile ("sounds")));

    KitPlayer other;
    KitFileActions reload (other, {}, {}, [this] (const juce::String& text) { statuses.add (text); });
    reload.loadKitFile (kitFile);
    EXPECT_EQ (statuses.strings.getLast(), "3 sounds missing - LOCATE one to find the rest");

    // Pad 0 is pointed at its file by hand, and the other two are picked up from the same folder.
    // The located sound counts as well, hence 3 and not 2.
    reload.locateSoundForPad (0, moved.getChildFile ("sounds/hit0.wav"));
    EXPECT_EQ (statuses.strings.getLast(), "Found 3 sounds");
    EXPECT_EQ (other.countMissingSamples(), 0);
}

TEST_F (KitFileActionsTest, LoadingOverUnsavedChangesAsksOnce)
{
    loadHits (kit, folder ("sounds"), 2);
    const auto kitFile = temp.folder.getChildFile ("First.vlkit");
    actions.saveKitAs (kitFile);
    // The field is written directly and then published, after which the kit must count as changed.
    // The reload has to bring back the saved level of 0 dB, which shows that the confirmed load
    // replaced the edit.
    kit.getPad (0).level = -6.0f;
    kit.publishPadSnapshot();
    ASSERT_TRUE (kit.hasUnsavedChanges());

    actions.loadKitFile (kitFile);
    EXPECT_EQ (confirms, juce::StringArray ("Load kit"));
    EXPECT_FLOAT_EQ (kit.getPad (0).level, 0.0f);

    actions.loadKitFile (kitFile); // a kit just loaded has nothing to lose
    EXPECT_EQ (confirms.size(), 1);

    actions.applySaveMenuChoice (KitFileActions::newKitItem);
    EXPECT_EQ (statuses.strings.getLast(), "New empty kit");
    EXPECT_EQ (kit.countLoadedPads(), 0);
}

TEST_F (KitFileActionsTest, TheSaveMenuOffersSaveOnlyForAnExistingKitFile)
{
    // Maps each item id to its enabled state. Entries with id 0, such as separators, are left out,
    // and an id that is not in the menu reads as false.
    auto items = [] (const juce::PopupMenu& menu)
    {
        std::map<int, bool> enabled;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID != 0)
                enabled[it.getItem().itemID] = it.getItem().isEnabled;

        return enabled;
    };

    // This kit was never saved, so there is no file for a plain save to write to. The first
    // argument is what switches the colour notes item on or off.
    EXPECT_FALSE (items (actions.buildSaveMenu (false, true))[KitFileActions::saveItem]);
    EXPECT_FALSE (items (actions.buildSaveMenu (false, true))[KitFileActions::colourNotesItem]);
    EXPECT_TRUE (items (actions.buildSaveMenu (true, true))[KitFileActions::colourNotesItem]);
    EXPECT_EQ (actions.defaultKitFile (".vlkit").getFileName(), kit.getKitName() + ".vlkit");
    // With an empty name the suggestion falls back to "Kit", so the chooser is never offered a
    // file called just ".vlkit".
    kit.setKitName ("");
    EXPECT_EQ (actions.defaultKitFile (".vlkit").getFileName(), "Kit.vlkit");
}

TEST_F (KitFileActionsTest, TheRootIsDetectedFromTheSound)
{
    // 440 Hz is MIDI note 69, so the detected root can be checked exactly.
    const auto tone =
        kitpagetests::makeSoxSound (temp.folder.getChildFile ("a440.wav"), { "synth", "1", "sine", "440" });
    const auto silence = kitpagetests::makeSoxSound (temp.folder.getChildFile ("quiet.wav"), { "trim", "0", "1" });
    ASSERT_TRUE (kit.loadPadSampleFile (0, tone.getFullPathName()));
    ASSERT_TRUE (kit.loadPadSampleFile (1, silence.getFullPathName()));

    EXPECT_EQ (KitPadMenus::applyRootChoice (kit, 0, 1), "Root: " + velmora::engine::midiNoteName (69, true));
    EXPECT_EQ (kit.getPad (0).rootNote, 69);
    EXPECT_EQ (kit.getPad (0).keyMode, 1);

    // A sound without a pitch must leave the root at -1 and say so, instead of storing a guess.
    EXPECT_EQ (KitPadMenus::applyRootChoice (kit, 1, 1), "No clear pitch in that sound - set the root by hand");
    EXPECT_EQ (kit.getPad (1).rootNote, -1);
}

TEST_F (KitFileActionsTest, EachChooserStartsWhereItShouldAndPicksWhatItShould)
{
    const auto sounds = folder ("sounds");
    loadHits (kit, sounds, 1);
    // The title shows the file name only: "Sounds/Gone.wav" becomes "Locate Gone.wav".
    kit.getPad (2).missingFile = "Sounds/Gone.wav";
    const juce::String audio ("*.wav;*.aif;*.aiff;*.flac;*.ogg;*.mp3");

    struct Row
    {
        std::function<void()> open;
        juce::String title;
        juce::File start;
        juce::String pattern;
        ChooserMode mode;
        bool foldersToo, foldersOnly;
    };

    // One row for each way to open a chooser, with the request it must make. Pad 0 has a sound, so
    // its chooser starts in that sound's folder; pad 3 has none, so its start is an empty File.
    // nextChoice stays empty throughout, so each of these choosers is cancelled.
    const std::vector<Row> rows {
        { [&] { actions.chooseKitToLoad(); }, "Load kit", velmora::engine::getKitsFolder(), "*.vlkit;*.vlkitz",
          ChooserMode::open, false, false },
        { [&] { actions.chooseSaveAs(); }, "Save kit", actions.defaultKitFile (".vlkit"), "*.vlkit",
          ChooserMode::saveConfirmOverwrite, false, false },
        { [&] { actions.chooseExport(); }, "Export kit with sounds", actions.defaultKitFile (".vlkitz"), "*.vlkitz",
          ChooserMode::saveConfirmOverwrite, false, false },
        { [&] { actions.chooseFolderToBuild(); },
          "Choose a folder (or a .zip) of drum sounds",
          {},
          "*.zip",
          ChooserMode::open,
          true,
          false },
        { [&] { actions.chooseFolderToFindMissing(); },
          "Choose the folder your kit's sounds are in",
          {},
          {},
          ChooserMode::open,
          false,
          true },
        { [&] { actions.locateMissingSound (2); }, "Locate Gone.wav", {}, audio, ChooserMode::open, false, false },
        { [&] { actions.chooseSoundForPad (0); }, "Load a sound for " + kit.getPad (0).name, sounds, audio,
          ChooserMode::open, false, false },
        { [&] { actions.chooseSoundForPad (3); },
          "Load a sound for " + kit.getPad (3).name,
          {},
          audio,
          ChooserMode::open,
          false,
          false },
    };

    for (const auto& row : rows)
    {
        // Cleared for each row so that a size of 1 proves this action asked exactly once. The
        // ASSERT then guards the call to front().
        chooserRequests.clear();
        row.open();
        ASSERT_EQ (chooserRequests.size(), 1u) << row.title;
        const auto& request = chooserRequests.front();
        EXPECT_EQ (request.title, row.title);
        EXPECT_EQ (request.startFolder, row.start) << row.title;
        EXPECT_EQ (request.pattern, row.pattern) << row.title;
        EXPECT_EQ (request.getMode(), row.mode) << row.title;
        EXPECT_EQ (request.foldersToo, row.foldersToo) << row.title;
        EXPECT_EQ (request.foldersOnly, row.foldersOnly) << row.title;
    }

    EXPECT_TRUE (statuses.isEmpty()) << "a cancelled chooser does nothing";
    EXPECT_EQ (kit.countLoadedPads(), 1);
}

TEST_F (KitFileActionsTest, FindMissingCountsWhatItFoundAndWhatIsStillMissing)
{
    actions.findMissingInFolder (folder ("empty"));
    EXPECT_EQ (statuses.strings.getLast(), "Found 0 sounds") << "nothing found and nothing missing";

    const auto sounds = folder ("sounds");
    loadHits (kit, sounds, 3);
    const auto kitFile = temp.folder.getChildFile ("Three.vlkit");
    actions.saveKitAs (kitFile);
    const auto one = folder ("one");
    // Splits the sounds: hit1.wav goes to "one", the other two to "gone". None is left where the
    // kit file says, so the load finds 3 missing.
    ASSERT_TRUE (sounds.getChildFile ("hit1.wav").moveFileTo (one.getChildFile ("hit1.wav")));
    ASSERT_TRUE (sounds.moveFileTo (temp.folder.getChildFile ("gone")));

    KitPlayer other;
    KitFileActions reload (other, {}, {}, [this] (const juce::String& text) { statuses.add (text); });
    reload.loadKitFile (kitFile);
    ASSERT_EQ (other.countMissingSamples(), 3);

    // A folder that does not exist is no error, just a search that finds nothing. In "one" only
    // hit1.wav turns up, so the count goes from 3 missing to 2 and the text uses the singular
    // "sound".
    reload.findMissingInFolder (temp.folder.getChildFile ("no such folder"));
    EXPECT_EQ (statuses.strings.getLast(), juce::String::fromUTF8 ("Found 0 sounds  \xc2\xb7  3 still missing"));
    reload.findMissingInFolder (one);
    EXPECT_EQ (statuses.strings.getLast(), juce::String::fromUTF8 ("Found 1 sound  \xc2\xb7  2 still missing"));
    EXPECT_TRUE (other.getPad (1).hasSample());
    EXPECT_FALSE (other.getPad (0).hasSample());
}

TEST_F (KitFileActionsTest, BuildingAsksFirstAndTellsWhatItBuilt)
{
    int replaced = 0;
    actions.onKitReplaced = [&replaced] { ++replaced; };
    const auto drums = folder ("Drums");

    for (const auto* name : { "kick.wav", "snare.wav", "hat.wav" })
        kitpagetests::makeSoxHit (drums.getChildFile (name));

    nextChoice = drums;
    // The order is chooser, confirmation, build. The kit takes the folder's name, and
    // onKitReplaced fires once for the whole build, not once for each sound.
    actions.applySaveMenuChoice (KitFileActions::buildItem);
    EXPECT_EQ (chooserTitles.strings.getLast(), "Choose a folder (or a .zip) of drum sounds");
    EXPECT_EQ (confirms.strings.getLast(), "Build a new kit");
    EXPECT_EQ (statuses.strings.getLast(), "Built 3 sounds from Drums");
    EXPECT_EQ (kit.getKitName(), "Drums");
    EXPECT_EQ (replaced, 1);

    // A single sound file is neither a folder nor a .zip. It is refused with a status, and the
    // three pads built before stay.
    actions.buildKitFromFolderOrZip (drums.getChildFile ("kick.wav"));
    EXPECT_EQ (statuses.strings.getLast(), "Choose a folder or a .zip of sounds.");
    EXPECT_EQ (kit.countLoadedPads(), 3) << "a failed build changes nothing";

    // Switching clean pitching on fills the levels of the sample that is already loaded, so the
    // setting reaches existing pads and not just later loads.
    actions.applySaveMenuChoice (KitFileActions::cleanPitchingItem);
    EXPECT_EQ (statuses.strings.getLast(), "Clean pitching on");
    EXPECT_FALSE (kit.getPad (0).sample->levels.empty());
    actions.applySaveMenuChoice (KitFileActions::cleanPitchingItem);
    EXPECT_EQ (statuses.strings.getLast(), "Clean pitching off");

    // A typed extension is replaced, not added to: Typed.wav is saved as Typed.vlkit, so a kit
    // document never lands under a sound's name.
    nextChoice = temp.folder.getChildFile ("Typed.wav");
    actions.applySaveMenuChoice (KitFileActions::saveAsItem);
    EXPECT_EQ (statuses.strings.getLast(), "Saved Typed.vlkit");
    EXPECT_TRUE (temp.folder.getChildFile ("Typed.vlkit").existsAsFile());
    EXPECT_FALSE (temp.folder.getChildFile ("Typed.wav").exists());
}
