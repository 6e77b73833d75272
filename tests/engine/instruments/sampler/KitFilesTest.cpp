/*
 * These tests cover the ways a kit gets to and from disk: building one from a folder of sounds,
 * saving a kit file, and writing and importing packages, which are zip archives. Each test creates
 * its sounds or archives under a temporary folder, runs one of those operations on a KitPlayer,
 * and checks the pads, the message and the files left behind. Damaged or hostile archives are made
 * with python3, since they need entries that the package writer is not asked to produce. The
 * fixture redirects the application folders for the length of each test, so imports land below the
 * temporary root.
 */
#include "engine/instruments/InstrumentTestHelpers.h"
#include "engine/instruments/sampler/SampleTestFiles.h"

#include "engine/instruments/sampler/KitFiles.h"
#include "engine/settings/AppFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

using namespace instrumenttests;

namespace
{
/** Every folder (the Kits folder included) below a temporary root. */
class KitFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { setFolderOverrideRoot (temp.folder.getChildFile ("Root")); }
    // The override is shared state outside the fixture. It is cleared here while the temporary
    // folder still exists, so no later test is left pointing at a deleted root.
    void TearDown() override { setFolderOverrideRoot ({}); }

    juce::File sound (const juce::String& relative, int length = 2000)
    {
        const auto file = temp.folder.getChildFile (relative);
        file.getParentDirectory().createDirectory();
        return writeMonoWav (file, makeSine (441.0, 44100.0, length), 44100.0);
    }

    /** Writes a zip with python3's zipfile: (name, text) entries, and symbolic links named in links. */
    juce::File pythonZip (const juce::String& name, const juce::StringPairArray& entries,
                          const juce::StringArray& links = {})
    {
        const auto zip = temp.folder.getChildFile (name);
        juce::String script = "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n";

        // Names and texts go into the Python source in single quotes without escaping, so they
        // must not contain a single quote or a backslash. That is why the kit XML used with this
        // helper has double quotes.
        for (const auto& key : entries.getAllKeys())
            script << "z.writestr(" << key.quoted ('\'') << ", " << entries[key].quoted ('\'') << ")\n";

        // The upper 16 bits of the external attributes hold the Unix file mode, and 0o120777 marks
        // a symbolic link. The text stored in such an entry is the link's target.
        for (const auto& link : links)
            script << "i = zipfile.ZipInfo(" << link.quoted ('\'') << ")\ni.external_attr = 0o120777 << 16\n"
                   << "z.writestr(i, '/etc/passwd')\n";

        script << "z.close()\n";
        const auto scriptFile = temp.folder.getChildFile ("make_zip.py");
        scriptFile.replaceWithText (script);

        juce::ChildProcess python;
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning a File can't do. A missing python3 therefore shows up as a failure here,
        // before the test's own checks.
        EXPECT_TRUE (
            python.start (juce::StringArray { "python3", scriptFile.getFullPathName(), zip.getFullPathName() }));
        python.waitForProcessToFinish (20000);
        EXPECT_EQ (python.getExitCode(), 0u) << python.readAllProcessOutput();
        return zip;
    }

    testsupport::TemporaryFolder temp;
    KitPlayer kit;
};
} // namespace

TEST_F (KitFilesTest, DrumSoundsAreClassifiedByName)
{
    // Only the paths are looked at, as none of these files exist. Categories 0 to 8 in this table
    // match the default pad numbers, so an open hat is 5. A bass drum or an 808 is a sub bass,
    // 100, and not a kick, and a name that matches nothing gives 60. The folder counts as well:
    // "Hats/01.wav" is a closed hat only because of where it lies.
    const struct
    {
        const char* path;
        int category;
    } cases[] = {
        { "Drums/Kick 1.wav", 0 },   { "Drums/Bass Drum.wav", 100 }, { "Drums/808 Boom.wav", 100 },
        { "Drums/Open Hat.wav", 5 }, { "Drums/OH.wav", 5 },          { "Drums/Closed Hat.wav", 4 },
        { "Drums/hihat.wav", 4 },    { "Drums/Tom Lo.wav", 6 },      { "Drums/Tom H.wav", 8 },
        { "Drums/Tom.wav", 7 },      { "Hats/01.wav", 4 },           { "Drums/Snare_02.wav", 2 },
        { "Drums/Conga.wav", 50 },   { "Drums/Thing.wav", 60 },      { "Drums/Rim.wav", 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (classifyDrumSound (temp.folder.getChildFile (c.path)), c.category) << c.path;
}

TEST_F (KitFilesTest, AKitIsBuiltFromAFolderOfSounds)
{
    sound ("Drums/Kick 1.wav");
    sound ("Drums/Kick 2.wav");
    sound ("Drums/Snare.wav");
    // This one holds valid audio, yet it is neither loaded nor counted. The "1 more" in the
    // message is Broken.wav.
    sound ("Drums/._Snare.wav");
    temp.folder.getChildFile ("Drums/Broken.wav").replaceWithText ("not audio");

    juce::String message;
    EXPECT_EQ (kit.buildKitFromSounds (temp.folder.getChildFile ("Drums"), message), 3);
    EXPECT_EQ (message, "3 sounds from Drums (1 more in the folder)");
    EXPECT_TRUE (kit.getPad (0).filePath.endsWith ("Kick 1.wav"));
    EXPECT_TRUE (kit.getPad (2).filePath.endsWith ("Snare.wav"));
    // Pad 0 is taken by the first kick, so the second goes to pad 12, the first in the order for
    // leftovers.
    EXPECT_EQ (kit.getPad (12).name, "Kick 2");
    EXPECT_EQ (kit.getPad (5).chokeGroup, 1);
    EXPECT_EQ (kit.getKitName(), "Drums");

    const struct
    {
        juce::File path;
        const char* message;
    } failures[] = { { temp.folder.getChildFile ("none"), "Choose a folder or a .zip of sounds." },
                     { temp.folder.getChildFile ("Empty"), "No sounds in that folder." } };
    // Until this folder exists, its path would give the same message as the "none" case, so it has
    // to be created before the loop runs.
    temp.folder.getChildFile ("Empty").createDirectory();

    for (const auto& f : failures)
    {
        EXPECT_EQ (kit.buildKitFromSounds (f.path, message), 0);
        EXPECT_EQ (message, f.message);
        EXPECT_EQ (kit.countLoadedPads(), 3) << "a failure leaves the kit alone";
    }
}

TEST_F (KitFilesTest, ASubBassBecomesAnInTune808AcrossTheKeysAndTheNextGoesToAFreePad)
{
    sound ("Low/808 Boom.wav", 44100); // 441 Hz: its root is note 69
    sound ("Low/Sub Two.wav");
    sound ("Low/Kick.wav"); // in a folder named "Bass" it would be a sub bass too

    juce::String message;
    ASSERT_EQ (kit.buildKitFromSounds (temp.folder.getChildFile ("Low"), message), 3);
    EXPECT_EQ (message, "3 sounds from Low");
    const auto& bass = kit.getPad (12);
    EXPECT_EQ (bass.name, "808");
    // Note 69 is 440 Hz, the nearest note to the 441 Hz tone.
    EXPECT_EQ (bass.rootNote, 69);
    EXPECT_EQ (bass.voiceMode, (int) PadVoiceMode::legato);
    EXPECT_EQ (kit.getPad (13).name, "Sub Two") << "a second sub bass is a leftover";
    EXPECT_TRUE (kit.getPad (0).filePath.endsWith ("Kick.wav"));

    // Note 81 (above every one-note pad) plays the 808 an octave over its root; its note-off releases it in 0.12 s.
    constexpr double rate = 48000.0;
    // The playback rate differs from the 44100 Hz of the file, so the frequency check below also
    // covers the rate conversion.
    kit.prepareToPlay (rate, 256);
    // Sends the message at the first sample of the first block, then renders the other blocks with
    // no MIDI, and returns the left channel. The kit keeps its state between calls, so the
    // note-off call carries on from the note that the first call left sounding.
    auto render = [this] (const juce::MidiMessage& m, int blocks)
    {
        juce::MidiBuffer midi;
        midi.addEvent (m, 0);
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, 256);

        for (int b = 0; b < blocks; ++b)
        {
            kit.renderBlock (buffer, b == 0 ? midi : juce::MidiBuffer());
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 256);
        }

        return out;
    };

    const auto held = render (juce::MidiMessage::noteOn (1, 81, (juce::uint8) 100), 40);
    // An octave above 441 Hz is 882 Hz, and the tolerance is about 2.6 Hz. The first 1024 samples
    // are skipped to keep the note's onset out of the measurement.
    EXPECT_NEAR (zeroCrossingFrequency (held.data() + 1024, (int) held.size() - 1024, rate), 882.0, 882.0 * 0.003);
    const float level = peakOf (held.data() + held.size() - 1024, 1024);
    EXPECT_GT (level, 0.05f);

    // 60 blocks of 256 samples are 0.32 s at 48000 Hz, well past the 0.12 s release, so the last
    // 1024 samples must be almost silent compared with the held note.
    const auto released = render (juce::MidiMessage::noteOff (1, 81), 60);
    EXPECT_LT (peakOf (released.data() + released.size() - 1024, 1024), 0.002f * level);
}

TEST_F (KitFilesTest, LeftoverSoundsFillTheFreePadsFirstAndTheKickPadLast)
{
    // Eighteen percussion sounds and two that do not decode: sixteen fill the pads in the leftover order, the rest
    // are counted in the message.
    for (int i = 1; i <= 18; ++i)
        sound ("Hits/Perc " + juce::String (i).paddedLeft ('0', 2) + " with a rather long name.wav");

    for (const auto* broken : { "Hits/Perc 19.wav", "Hits/Perc 20.wav" })
        temp.folder.getChildFile (broken).replaceWithText ("not audio");

    juce::String message;
    ASSERT_EQ (kit.buildKitFromSounds (temp.folder.getChildFile ("Hits"), message), 16);
    // Twenty files less sixteen used leaves four: two sounds without a pad and the two that do not
    // decode.
    EXPECT_EQ (message, "16 sounds from Hits (4 more in the folder)");

    // Pads in the order in which leftovers fill them. The sounds are numbered with two digits so
    // that sorting by name is also sorting by number, which ties sound i + 1 to order[i].
    const int order[] = { 12, 13, 14, 15, 11, 9, 10, 1, 6, 7, 8, 5, 3, 2, 4, 0 };

    // Pad names are cut to 24 characters, so the first one reads "Perc 01 with a rather lo".
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (kit.getPad (order[i]).name,
                   ("Perc " + juce::String (i + 1).paddedLeft ('0', 2) + " with a rather long name").substring (0, 24))
            << "pad " << order[i];

    // The hat pads keep their choke group even though percussion has landed on them.
    EXPECT_EQ (kit.getPad (4).chokeGroup, 1);
    EXPECT_EQ (kit.getPad (5).chokeGroup, 1);
}

TEST_F (KitFilesTest, AKitFileAndAPackageRoundTrip)
{
    // Pads 0 and 1 use different files with the same name, and pad 2 shares the file of pad 0. The
    // lengths, 2000 and 3000 samples, tell the two apart after the import.
    ASSERT_TRUE (kit.loadPadSampleFile (0, sound ("Src/A/Clap.wav").getFullPathName()));
    ASSERT_TRUE (kit.loadPadSampleFile (1, sound ("Src/B/Clap.wav", 3000).getFullPathName()));
    ASSERT_TRUE (kit.loadPadSampleFile (2, kit.getPad (0).filePath));
    const auto gone = sound ("Src/Gone.wav");
    ASSERT_TRUE (kit.loadPadSampleFile (3, gone.getFullPathName()));
    // Deleted only after loading: pad 3 still has its sound in memory, but there is no file left
    // to put into the package.
    gone.deleteFile();

    const auto kitFile = temp.folder.getChildFile ("Saved/My Kit.vlkit");
    kitFile.getParentDirectory().createDirectory();
    ASSERT_TRUE (saveKitFile (kit, kitFile));
    EXPECT_EQ (kit.getKitName(), "My Kit");
    EXPECT_FALSE (kit.hasUnsavedChanges());

    const auto package = temp.folder.getChildFile ("My Kit.vlkitz");
    // Counts sound files and not pads: pads 0 and 2 share one, pad 1 adds another, and the deleted
    // file adds none.
    EXPECT_EQ (writeKitPackage (kit, package), 2);

    juce::ZipFile zip (package);
    juce::StringArray names;

    for (int i = 0; i < zip.getNumEntries(); ++i)
        names.add (zip.getEntry (i)->filename);

    // The second Clap.wav gets a number so that it does not collide with the first, and the kit
    // document comes after the sounds.
    EXPECT_EQ (names, juce::StringArray ({ "Sounds/Clap.wav", "Sounds/Clap 2.wav", "My Kit.vlkit" }));

    KitPlayer other;
    EXPECT_EQ (importKitPackage (other, package), "");
    EXPECT_EQ (other.getKitName(), "My Kit");
    EXPECT_EQ (other.countLoadedPads(), 3);
    EXPECT_FALSE (other.getPad (3).hasSample());
    EXPECT_TRUE (other.getKitFilePath().contains ("Kits"));
    // A length of 3000 shows that pad 1 follows the renamed "Clap 2.wav" and not the other clap.
    EXPECT_EQ (other.getPad (1).sample->length, 3000);

    EXPECT_EQ (importKitPackage (other, kitFile), "") << "a plain kit file opens too";
}

TEST_F (KitFilesTest, ImportNeverReusesAnotherPackagesFolder)
{
    ASSERT_TRUE (kit.loadPadSampleFile (0, sound ("Src/Kick.wav").getFullPathName()));
    const auto package = temp.folder.getChildFile ("One/Kit.vlkitz");
    package.getParentDirectory().createDirectory();
    ASSERT_EQ (writeKitPackage (kit, package), 1);

    KitPlayer first;
    ASSERT_EQ (importKitPackage (first, package), "");

    // Another package of the same name, with another sound.
    KitPlayer second;
    // A different pad from the first package, so the checks below can tell which of the two kits
    // was really read.
    ASSERT_TRUE (second.loadPadSampleFile (5, sound ("Src/Hat.wav").getFullPathName()));
    const auto otherPackage = temp.folder.getChildFile ("Two/Kit.vlkitz");
    otherPackage.getParentDirectory().createDirectory();
    ASSERT_EQ (writeKitPackage (second, otherPackage), 1);

    KitPlayer imported;
    ASSERT_EQ (importKitPackage (imported, otherPackage), "");
    EXPECT_TRUE (imported.getPad (5).hasSample());
    EXPECT_FALSE (imported.getPad (0).hasSample());
    // Both packages are called Kit.vlkitz, so a folder chosen by name alone would be the same for
    // both.
    EXPECT_NE (imported.getKitFilePath(), first.getKitFilePath());
}

TEST_F (KitFilesTest, HostileArchivesGiveAMessageAndLoseNothing)
{
    ASSERT_TRUE (kit.loadPadSampleFile (0, sound ("Src/Kick.wav").getFullPathName()));
    const auto victim = temp.folder.getChildFile ("Root/Documents/victim.txt");
    victim.getParentDirectory().createDirectory();
    victim.replaceWithText ("keep");

    juce::StringPairArray escaping;
    // Two entries that point outside the unpacking folder, next to a valid kit. The import is
    // expected to succeed and read the kit without writing either of them where it points.
    escaping.set ("../../victim.txt", "overwritten");
    escaping.set ("/tmp/absolute.txt", "x");
    escaping.set ("Kit.vlkit", "<VLKit name=\"Evil\"/>");

    juce::StringPairArray notAKit;
    notAKit.set ("Kit.vlkit", "<Other/>");
    juce::StringPairArray trig;
    trig.set ("Kit.vlkit", "<VLKit><Trig/></VLKit>");
    juce::StringPairArray olderVoiceKit;
    olderVoiceKit.set ("Kit.vlkit", "<VLKit version=\"1\"><Sound name=\"Kick\"><Learned count=\"0\"/></Sound></VLKit>");
    juce::StringPairArray nested;
    // A kit document counts only at the top level of the archive, so this one is not found.
    nested.set ("Sub/Kit.vlkit", "<VLKit/>");

    const auto garbage = temp.folder.getChildFile ("Garbage.vlkitz");
    // Starts with the two letters that open a real zip, but has no archive structure behind them.
    garbage.replaceWithText ("PK this is no zip");

    const struct
    {
        juce::File package;
        juce::String message;
    } cases[] = {
        { garbage, "That kit package is empty or damaged." },
        { pythonZip ("NotAKit.vlkitz", notAKit), "That isn't a Velmora kit file." },
        { pythonZip ("Trig.vlkitz", trig), "That's a voice-trigger kit (Voice tab), not a drum kit." },
        { pythonZip ("Sound.vlkitz", olderVoiceKit), "That's a voice-trigger kit (Voice tab), not a drum kit." },
        { pythonZip ("Nested.vlkitz", nested), "No kit inside that package." },
        { pythonZip ("Links.vlkitz", notAKit, { "Sounds/link.wav" }), "That isn't a Velmora kit file." },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (importKitPackage (kit, c.package), c.message) << c.package.getFileName();
        // The kit loaded at the start must still be there after each refused import.
        EXPECT_EQ (kit.countLoadedPads(), 1);
    }

    // Kept until after the loop because this import succeeds and replaces the kit, which would
    // upset the pad count checked there.
    EXPECT_EQ (importKitPackage (kit, pythonZip ("Escape.vlkitz", escaping)), "");
    EXPECT_EQ (victim.loadFileAsString(), "keep");
    // Fails only if the file holds the text from the archive, so an unrelated file already at that
    // path does no harm.
    EXPECT_FALSE (juce::File ("/tmp/absolute.txt").existsAsFile()
                  && juce::File ("/tmp/absolute.txt").loadFileAsString() == "x");
    EXPECT_FALSE (getKitsFolder().getChildFile ("Links/Sounds/link.wav").exists());
    EXPECT_EQ (kit.getKitName(), "Evil");

    juce::String message;
    // The .zip does not exist yet, so this call covers a missing archive. The copy made next gives
    // the following call a damaged one.
    EXPECT_EQ (kit.buildKitFromSounds (garbage.withFileExtension ("zip"), message), 0);
    garbage.copyFileTo (garbage.withFileExtension ("zip"));
    EXPECT_EQ (kit.buildKitFromSounds (garbage.withFileExtension ("zip"), message), 0);
    EXPECT_EQ (message, "That zip is empty or damaged.");
}

TEST_F (KitFilesTest, UnpackingIsCapped)
{
    juce::StringPairArray entries;
    entries.set ("a.wav", juce::String::repeatedString ("x", 5000));
    entries.set ("b.wav", juce::String::repeatedString ("y", 5000));
    juce::ZipFile zip (pythonZip ("Big.zip", entries));

    // The archive has two entries of 5000 bytes. The limits are, in order, the number of entries,
    // the bytes in one entry and the bytes in total. Each failing case breaks just one of them: 1
    // entry, 4000 bytes an entry, or 8000 against a total of 10000.
    const struct
    {
        ZipUnpackLimits limits;
        bool ok;
    } cases[] = { { { 4096, 10000, 20000 }, true },
                  { { 1, 10000, 20000 }, false },
                  { { 4096, 4000, 20000 }, false },
                  { { 4096, 10000, 8000 }, false } };

    int n = 0;

    // Each case unpacks into a folder of its own, so files from one can't affect the next. In a
    // failure message, n is already one more than that folder's number.
    for (const auto& c : cases)
        EXPECT_EQ (unpackZipSafely (zip, temp.folder.getChildFile ("Out" + juce::String (n++)), c.limits), c.ok) << n;
}

TEST_F (KitFilesTest, AFailedPackageWriteKeepsTheOldFile)
{
    const auto target = temp.folder.getChildFile ("Kit.vlkitz");
    // A kit without sounds still makes a valid package: 0 is the number of sounds written, while
    // -1 below means failure.
    ASSERT_EQ (writeKitPackage (kit, target), 0);
    const auto before = target.loadFileAsString();

    // A target whose folder is gone can't be written: nothing else is touched.
    EXPECT_EQ (writeKitPackage (kit, temp.folder.getChildFile ("missing/Kit.vlkitz")), -1);
    EXPECT_EQ (target.loadFileAsString(), before);

    juce::Array<juce::File> files { juce::File ("/a/._x.wav"), juce::File ("/a/__MACOSX/y.wav"),
                                    juce::File ("/a/z.wav") };
    EXPECT_EQ (dropMacMetadataEntries (files), 2);
    EXPECT_EQ (files.size(), 1);
}

TEST (KitFiles, MacMetadataIsDroppedByFileNameAndFolderAndTheRestKeepsItsOrder)
{
    struct Case
    {
        juce::StringArray paths, expectedKept;
    };

    // The second case is deliberately not in alphabetical order, so a version that sorted the list
    // would fail. It also shows that a name of just "._" is dropped.
    const Case cases[] = {
        { { "/a/z.wav", "/a/._x.wav", "/a/__MACOSX/y.wav" }, { "/a/z.wav" } },
        { { "/a/b.wav", "/a/._", "/c/a.wav" }, { "/a/b.wav", "/c/a.wav" } },
        { { "/a/x._y.wav", "/a/._dir/kick.wav" }, { "/a/x._y.wav", "/a/._dir/kick.wav" } }, // only the name counts
        { { "/a/__macosx/y.wav", "/a/.__x.wav" }, { "/a/__macosx/y.wav" } }, // case-sensitive; ".__" begins "._"
        // "__MACOSX" anywhere in the path; a backslash is no separator here, so that name begins with "back"
        { { "/a/__MACOSXfiles/y.wav", "/a/back\\._x.wav" }, { "/a/back\\._x.wav" } },
        { {}, {} },
    };

    for (const auto& c : cases)
    {
        juce::Array<juce::File> files;

        for (const auto& path : c.paths)
            files.add (juce::File (path));

        // Edits the array in place and returns how many entries it took out, so the list and the
        // count are checked separately.
        const int removed = dropMacMetadataEntries (files);
        juce::StringArray kept;

        for (const auto& file : files)
            kept.add (file.getFullPathName());

        EXPECT_EQ (kept, c.expectedKept) << c.paths.joinIntoString (" ");
        EXPECT_EQ (removed, c.paths.size() - c.expectedKept.size()) << c.paths.joinIntoString (" ");
    }
}
