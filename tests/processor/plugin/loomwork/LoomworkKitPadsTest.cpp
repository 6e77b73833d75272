// The pads of a kit layer as the rack page edits them: the pad menu, its picks, outputs and choke groups, dropped
// sounds, kit files and the undo steps of each edit, on a processor whose hosted synth is the built-in Kit.

#include "support/ProcessorTestSupport.h"
#include "support/RackUndoTestSupport.h"

#include "engine/instruments/sampler/SampleTestFiles.h"
#include "engine/tuning/NoteNames.h"
#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace loomworkkitpadstest
{
/** A prepared processor playing the built-in Kit as its hosted synth, the rack driving the sound. */
struct KitRack : ::testing::Test
{
    // The processor stands first because the actions are built on it: members are made in this
    // order and destroyed in reverse, so the actions are gone before the processor is.
    VelmoraAudioProcessor p;
    LoomworkActions actions { p };
    testsupport::TemporaryFolder temp;
    // Borrowed from the processor's hosted synth and not deleted here; null until SetUp has loaded
    // the Kit.
    KitPlayer* kit = nullptr;

    LoomworkKitPads& pads() { return actions.getKitPads(); }

    void SetUp() override
    {
        p.prepareToPlay (48000.0, 256);
        bool finished = false;
        p.getSoundSources().getSynthHost().loadPluginFromFile (
            builtin::Format::kitIdentifier, [&finished] (bool, const juce::String&) { finished = true; });

        // The load reports back through a callback, so the message loop has to run meanwhile: at
        // most 2000 turns of 5 ms, about ten seconds, and none if the callback has already come.
        for (int i = 0; i < 2000 && ! finished; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        // The flag is raised before the refresh, so that the graph taken as the first undo step
        // already has the rack driving the sound.
        p.getRacks().getRackDocument().rackDrivesSound.store (true);
        p.getRacks().refreshRackGraph(); // the rack as it stands is the first step
        kit = pads().getKit (0);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use the kit
        // without a null check of their own.
        ASSERT_NE (kit, nullptr);
    }

    // A half-scale sine of about 380 Hz; the default 2000 samples last some 42 ms at 48 kHz. The
    // file lies in the temporary folder, and its full path is what the pads are compared with.
    juce::File wav (const juce::String& name, int length = 2000)
    {
        std::vector<float> samples ((size_t) length);

        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * std::sin (0.05f * (float) i);

        return instrumenttests::writeMonoWav (temp.folder.getChildFile (name), samples, 48000.0);
    }

    int undoSteps() { return proctest::countRackUndoSteps (p); }
};

TEST_F (KitRack, ThePadMenuListsThePadAndTheKit)
{
    EXPECT_EQ (pads().getKit (1), nullptr); // layer 1 plays nothing
    EXPECT_EQ (pads().getKit (8), nullptr);
    EXPECT_TRUE (pads().buildPadMenu (1, 0).isEmpty());

    // Written straight to the pad, past the setters of the pads under test: the menu has to read
    // the pad as it stands when it is built.
    kit->getPad (15).output = 15;
    kit->getPad (15).chokeGroup = 2;
    const auto menu = pads().buildPadMenu (0, 20); // describes pad 15
    const auto& pad = kit->getPad (15);
    ASSERT_FALSE (menu.isEmpty());
    EXPECT_EQ (menu.items.front().text, pad.name + "  (" + midiNoteName (pad.note, true) + ")");
    EXPECT_NE (menu.findTitled ("Kit"), nullptr);
    EXPECT_NE (menu.findTitled ("Output"), nullptr);
    EXPECT_NE (menu.findTitled ("Choke group"), nullptr);

    // The ids carry their value: 100 + output and 200 + choke group. So 115 is output 15, whose
    // stereo pair is 31-32 (2 * 15 + 1 and the next), and 202 is group 2. Clearing is disabled
    // because pad 15 holds no sound.
    const struct
    {
        int id;
        const char* text;
        bool enabled, ticked;
    } cases[] = {
        { 1, "Load a sound...", true, false },
        { 2, "Clear its sound", false, false },
        { 100, "Main  (AUDIO)", true, false },
        { 101, "Out 3-4", true, false },
        { 115, "Out 31-32", true, true },
        { 200, "None", true, false },
        { 202, "Group 2  (hits in a group cut each other - open / closed hats)", true, true },
        { 204, "Group 4  (hits in a group cut each other - open / closed hats)", true, false },
        { 10, "Load a kit...", true, false },
        { 11, "Save the kit as...", true, false },
        { 12, "Edit the whole kit...  (the full Kit window)", true, false },
    };

    for (const auto& c : cases)
    {
        const auto* item = menu.find (c.id);
        ASSERT_NE (item, nullptr) << c.id;
        EXPECT_EQ (item->text, c.text) << c.id;
        EXPECT_EQ (item->enabled, c.enabled) << c.id;
        EXPECT_EQ (item->ticked, c.ticked) << c.id;
    }

    // Sixteen outputs are Main and fifteen pairs; five choke items are "None" and four groups.
    EXPECT_EQ (menu.findTitled ("Output")->items.size(), 16u);
    EXPECT_EQ (menu.findTitled ("Choke group")->items.size(), 5u);
}

TEST_F (KitRack, PicksOfThePadMenuReachTheKit)
{
    using Pick = LoomworkKitPads::Pick;
    // Outputs and choke groups are applied at once and answer Pick::none; the items that need a
    // file or a window change nothing here and tell the caller what to open. Rows on the same pad
    // build on each other: pad 4 goes to output 15 and then back to Main.
    const struct
    {
        int pad, id;
        Pick pick;
        int output, choke; ///< of the pad afterwards (-1: not looked at)
    } cases[] = {
        { 4, 115, Pick::none, 15, -1 },
        { 4, 100, Pick::none, 0, -1 },
        { 2, 203, Pick::none, -1, 3 },
        { 2, 200, Pick::none, -1, 0 },
        { 3, 1, Pick::chooseSound, -1, -1 },
        { 3, 10, Pick::chooseKit, -1, -1 },
        { 3, 11, Pick::chooseSaveFile, -1, -1 },
        { 3, 12, Pick::openKitWindow, -1, -1 },
        { 3, 0, Pick::none, -1, -1 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (pads().handlePadMenuResult (0, c.pad, c.id), c.pick) << c.id;

        // 0 is a real expectation here (Main, or no group), so just the negative values skip the
        // check.
        if (c.output >= 0)
            EXPECT_EQ (kit->getPad (c.pad).output, c.output) << c.id;

        if (c.choke >= 0)
            EXPECT_EQ (kit->getPad (c.pad).chokeGroup, c.choke) << c.id;
    }

    // A menu opened for pad 20 describes pad 15, but its outputs and choke groups change nothing.
    const auto before = kit->getEditGeneration();
    // 105 would be output 5 and 204 group 4. The unchanged edit generation shows that no edit was
    // made at all, which equal values alone would not prove.
    pads().handlePadMenuResult (0, 20, 105);
    pads().handlePadMenuResult (0, 20, 204);
    EXPECT_EQ (kit->getPad (15).output, 0);
    EXPECT_EQ (kit->getPad (15).chokeGroup, 0);
    EXPECT_EQ (kit->getEditGeneration(), before);

    // The layer without a kit answers nothing.
    EXPECT_EQ (pads().handlePadMenuResult (1, 3, 1), Pick::none);
}

TEST_F (KitRack, AChokeGroupIsOneUndoStepAndTheSameGroupNone)
{
    const int original = kit->getPad (6).chokeGroup;
    // The pick has to differ from what the pad has, or there would be no step to count: a pad in
    // group 1 goes to 2, one in any other group goes to 1.
    const int group = original == 1 ? 2 : 1;
    const auto steps = undoSteps();
    pads().handlePadMenuResult (0, 6, 200 + group);
    EXPECT_EQ (kit->getPad (6).chokeGroup, group);
    // The edit must arrive in the published snapshot too, not just in the pad that getPad returns.
    ASSERT_NE (kit->getPublishedSnapshot(), nullptr);
    EXPECT_EQ ((*kit->getPublishedSnapshot())[6].chokeGroup, group);
    EXPECT_EQ (undoSteps(), steps + 1);

    pads().setPadChokeGroup (0, 6, group); // again: nothing changes, no step
    pads().setPadChokeGroup (0, 6, 9); // clamped to 4
    EXPECT_EQ (kit->getPad (6).chokeGroup, 4);
    // Two steps for three calls: the repeated group adds none. As the group before was 1 or 2, the
    // clamped 4 is a real change.
    EXPECT_EQ (undoSteps(), steps + 2);

    // False undoes and true redoes. The way back is 4, then the picked group, then the original;
    // the redo returns to the picked group.
    ASSERT_TRUE (p.getRacks().undoRackEdit (false));
    EXPECT_EQ (kit->getPad (6).chokeGroup, group);
    ASSERT_TRUE (p.getRacks().undoRackEdit (false));
    EXPECT_EQ (kit->getPad (6).chokeGroup, original);
    ASSERT_TRUE (p.getRacks().undoRackEdit (true));
    EXPECT_EQ (kit->getPad (6).chokeGroup, group);
}

TEST_F (KitRack, AnOutputTakesTheFirstFreeOneOrIsClamped)
{
    // All pads go to Main first, so that the free outputs do not depend on how the kit assigns
    // them by itself.
    for (int i = 0; i < 16; ++i)
        kit->getPad (i).output = 0;

    kit->getPad (1).output = 1;
    kit->getPad (2).output = 2;

    // -1 asks for the first output no pad uses: 1 and 2 are taken, so pad 4 gets 3. 40 is clamped
    // to 15. Pads 16 and -1 do not exist; their calls must simply come back, and the kit is not
    // read for them.
    const struct
    {
        int pad, value, expected;
    } cases[] = { { 4, -1, 3 }, { 5, 40, 15 }, { 6, 0, 0 }, { 16, 3, -1 }, { -1, 3, -1 } };

    for (const auto& c : cases)
    {
        pads().setPadOutput (0, c.pad, c.value);

        if (c.expected >= 0)
            EXPECT_EQ (kit->getPad (c.pad).output, c.expected) << c.pad;
    }

    // An output the layer sent nowhere now plays where the layer plays.
    EXPECT_EQ (p.getRacks().getRackLayer (0).getBusDest (3), 0);

    for (int i = 0; i < 16; ++i)
        kit->getPad (i).output = i; // outputs 1..15 all taken

    // With no output free the request ends on Main.
    pads().setPadOutput (0, 0, -1);
    EXPECT_EQ (kit->getPad (0).output, 0);
}

TEST_F (KitRack, DroppedFilesFillPadsInTurnAsOneStep)
{
    juce::StringArray five;

    for (int i = 0; i < 5; ++i)
        five.add (wav ("hit" + juce::String (i) + ".wav").getFullPathName());

    const auto steps = undoSteps();
    // From pad 13 just three pads are left, so the first three of the five files are loaded and
    // the other two are left out.
    auto result = pads().dropFilesOnPads (0, 13, five);
    EXPECT_EQ (result.loaded, 3);

    for (int pad = 13; pad < 16; ++pad)
        EXPECT_EQ (kit->getPad (pad).filePath, five[pad - 13]) << pad;

    EXPECT_EQ (undoSteps(), steps + 1);

    // A folder, a file that is no audio and a missing one take no pad.
    const auto notAudio = temp.folder.getChildFile ("notes.txt");
    ASSERT_TRUE (notAudio.replaceWithText ("not a sound"));
    // Entries that load nothing leave no gap: five[0] goes to pad 0 and five[1] to pad 1, though
    // other entries stand between them. Just the text file counts as unreadable; the folder, the
    // empty path and the missing file do not.
    result = pads().dropFilesOnPads (0, 0,
                                     { temp.folder.getFullPathName(), notAudio.getFullPathName(), five[0], "",
                                       temp.folder.getChildFile ("gone.wav").getFullPathName(), five[1] });
    EXPECT_EQ (result.loaded, 2);
    EXPECT_EQ (result.unreadable, 1);
    EXPECT_EQ (kit->getPad (0).filePath, five[0]);
    EXPECT_EQ (kit->getPad (1).filePath, five[1]);
    EXPECT_FALSE (kit->getPad (2).hasSample());

    // A negative first pad loads nothing; undo takes both sounds off again.
    EXPECT_EQ (pads().dropFilesOnPads (0, -1, five).loaded, 0);
    // This single undo must reach the last real drop, so the refused one may not have left a step
    // of its own. The earlier drop on pad 13 stays.
    ASSERT_TRUE (p.getRacks().undoRackEdit (false));
    EXPECT_FALSE (kit->getPad (0).hasSample());
    EXPECT_FALSE (kit->getPad (1).hasSample());
    EXPECT_TRUE (kit->getPad (13).hasSample());
}

TEST_F (KitRack, ASoundLoadsAndClearsAndTheKitSavesAndReads)
{
    EXPECT_FALSE (pads().buildPadMenu (0, 5).find (2)->enabled);
    ASSERT_TRUE (pads().loadPadSound (0, 5, wav ("snare.wav")));
    EXPECT_TRUE (kit->getPad (5).hasSample());
    EXPECT_TRUE (pads().buildPadMenu (0, 5).find (2)->enabled);
    EXPECT_FALSE (pads().loadPadSound (0, 5, temp.folder.getChildFile ("gone.wav")));
    // Set before saving so that the file carries it; the group is the witness that a kit file
    // holds more than sounds.
    pads().setPadChokeGroup (0, 5, 3);

    const auto file = temp.folder.getChildFile ("Mine.vlkit");
    ASSERT_TRUE (pads().saveKit (0, file));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_FALSE (pads().saveKit (1, temp.folder.getChildFile ("None.vlkit"))); // no kit on layer 1

    // Clearing takes the sound off and leaves the pad's settings, here choke group 3.
    pads().handlePadMenuResult (0, 5, 2); // "Clear its sound"
    EXPECT_FALSE (kit->getPad (5).hasSample());
    EXPECT_EQ (kit->getPad (5).chokeGroup, 3);

    // Moves the group away from the saved 3, so that the import has something to bring back.
    pads().setPadChokeGroup (0, 5, 0);
    EXPECT_EQ (pads().importKit (0, file), "");
    EXPECT_TRUE (kit->getPad (5).hasSample());
    EXPECT_EQ (kit->getPad (5).chokeGroup, 3);

    // Reading the kit is one step: undo brings the cleared pad back.
    ASSERT_TRUE (p.getRacks().undoRackEdit (false));
    EXPECT_FALSE (kit->getPad (5).hasSample());
    EXPECT_EQ (kit->getPad (5).chokeGroup, 0);

    EXPECT_NE (pads().importKit (0, temp.folder.getChildFile ("gone.vlkit")), "");
}

TEST_F (KitRack, AZipOfDrumSoundsBuildsAKit)
{
    const auto zip = temp.folder.getChildFile ("Drums.zip");
    {
        // The inner scope closes the stream, and so writes out its buffer, before the import reads
        // the file. Level 0 stores the sounds uncompressed.
        juce::ZipFile::Builder builder;
        builder.addFile (wav ("kick.wav"), 0, "kick.wav");
        builder.addFile (wav ("snare.wav"), 0, "snare.wav");
        juce::FileOutputStream out (zip);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (builder.writeToStream (out, nullptr));
    }

    EXPECT_EQ (pads().importKit (0, zip), "");
    EXPECT_EQ (kit->countLoadedPads(), 2);

    // A .zip that is none: the kit stays as it was and the answer says why.
    const auto broken = temp.folder.getChildFile ("Broken.zip");
    ASSERT_TRUE (broken.replaceWithText ("no zip"));
    EXPECT_NE (pads().importKit (0, broken), "");
    EXPECT_EQ (kit->countLoadedPads(), 2);
}
} // namespace loomworkkitpadstest
