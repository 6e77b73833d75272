/*
 * Checks the table that turns a ChooserKind and a ChooserInput into a chooser request, then the
 * step that turns a request into file browser flags. Table rows are compared on title, pattern,
 * start folder and mode, and the kinds seen must add up to numKinds. Start folders come from the
 * app's folders and settings, so the fixture points both at a temporary root before a test asks
 * for them and undoes this afterwards.
 */
#include "ui/choosers/ChooserTable.h"
#include "engine/instruments/sampler/KitFiles.h"
#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "engine/voice/VoiceSoundKitFiles.h"

#include "support/TestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace velmora::ui;

namespace choosertabletest
{
struct ChooserTable : ::testing::Test
{
    testsupport::TemporaryFolder temp;

    void SetUp() override
    {
        // The root is moved before the settings instance is dropped, so that the next
        // getAppSettings call works from the temporary root.
        setFolderOverrideRoot (temp.folder.getChildFile ("Root"));
        AppSettings::resetInstanceForTests();
    }

    void TearDown() override
    {
        // The instance goes first, while its root is still in force, so that no settings tied to
        // the temporary folder stay behind for other tests.
        AppSettings::resetInstanceForTests();
        setFolderOverrideRoot ({});
    }
};

const char* modeName (ChooserMode mode)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a mode is added. A mode without a case comes out as a question mark, and two such modes
    // would compare equal in the row test.
    switch (mode)
    {
        case ChooserMode::open:
            return "open";
        case ChooserMode::openPlain:
            return "open (plain)";
        case ChooserMode::save:
            return "save";
        case ChooserMode::saveConfirmOverwrite:
            return "save, confirm overwrite";
        case ChooserMode::savePlain:
            return "save (plain)";
    }

    return "?";
}
} // namespace choosertabletest

using namespace choosertabletest;

TEST_F (ChooserTable, EveryRowHasItsTitleWildcardStartAndMode)
{
    auto& settings = getAppSettings();
    const auto browse = temp.folder.getChildFile ("Browse");
    browse.createDirectory();
    // Must precede the requests, as the import, merge and MPE export rows start in the last
    // browsed directory.
    settings.paths().setLastBrowseDirectory (browse);
    const auto scrivets = settings.paths().getLastScrivetDirectory();
    const auto templates = getUserDocumentsFolder().getChildFile ("Templates");
    const auto voiceKits = voicekit::kitsFolderIn (getVoiceProfilesFolder());
    const auto sounds = "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.mp3";
    // The music and movies folders depend on the machine, so their rows expect the folder where it
    // exists and an empty start where it does not.
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    const auto movies = juce::File::getSpecialLocation (juce::File::userMoviesDirectory);

    const auto pad = temp.folder.getChildFile ("Pads").getChildFile ("kick.wav");
    pad.getParentDirectory().createDirectory();
    // What counts is that the file exists, not that it holds a playable sound. The Kick row starts
    // in its folder, while gone.wav, absent from that same folder, gives an empty start.
    pad.replaceWithText ("RIFF");
    const auto defaultKit = temp.folder.getChildFile ("Default.vlkit");

    // An empty start means that the row suggests no folder. Some starts are files, such as
    // Kit.vlkit, and so carry a file name as well as a folder.
    struct Row
    {
        ChooserKind kind;
        ChooserInput input;
        const char* title;
        const char* pattern;
        juce::File start;
        ChooserMode mode;
    };

    using M = ChooserMode;
    using K = ChooserKind;
    // juce::Time counts months from 0, so the 2 given here appears as 03 in the expected file
    // name. That name is used only when the profile name is blank; Alto gives Alto.vvc and the
    // time is ignored. Titles take input too: Kick becomes "Load a sound for Kick", and the locate
    // row uses the last part of the path, Snare 2.wav.
    const std::vector<Row> rows {
        { K::importNotes, {}, "Import MIDI / MPE File", "*.mid;*.midi;*.mpe", browse, M::open },
        { K::mergeNotes, {}, "Merge MIDI / MPE File", "*.mid;*.midi;*.mpe", browse, M::open },
        { K::exportMpe, {}, "Export MPE File", "*.mpe", browse, M::save },
        { K::openScrivet, {}, "Open Scrivet", "*.vl", scrivets, M::open },
        { K::saveScrivet, {}, "Save Scrivet", "*.vl", scrivets, M::saveConfirmOverwrite },
        { K::openTemplate, {}, "Open Template", "*.vlt", templates, M::open },
        { K::saveTemplate, {}, "Save Template", "*.vlt", templates, M::saveConfirmOverwrite },
        { K::rackLoadKit, {}, "Load a kit", "*.vlkit;*.zip", getKitsFolder(), M::open },
        { K::rackPadSound,
          {},
          "A sound for the pad",
          "*.wav;*.aif;*.aiff;*.flac;*.mp3;*.ogg",
          getKitsFolder(),
          M::open },
        { K::rackSaveKit, {}, "Save the kit", "*.vlkit;*.zip", getKitsFolder(), M::save },
        { K::kitSliceSource, {}, "Choose a loop or a long sound to slice", sounds, {}, M::open },
        { K::kitPadSound, { "Kick", pad }, "Load a sound for Kick", sounds, pad.getParentDirectory(), M::open },
        { K::kitPadSound, { "Snare", pad.getSiblingFile ("gone.wav") }, "Load a sound for Snare", sounds, {}, M::open },
        { K::kitPadSound, { "Empty", {} }, "Load a sound for Empty", sounds, {}, M::open },
        { K::kitLocateSound, { {}, juce::File ("/old/drums/Snare 2.wav") }, "Locate Snare 2.wav", sounds, {}, M::open },
        { K::kitSaveKit, { {}, defaultKit }, "Save kit", "*.vlkit", defaultKit, M::saveConfirmOverwrite },
        { K::voiceSaveKit, {}, "Save kit", "*.vlkit", voiceKits.getChildFile ("Kit.vlkit"), M::savePlain },
        { K::voiceLoadKit, {}, "Load kit", "*.vlkit", voiceKits, M::openPlain },
        { K::voiceAssignSample, {}, "Assign sample", "*.wav;*.aif;*.aiff;*.mp3;*.flac", {}, M::openPlain },
        { K::voiceAudioInput, {}, "Choose an audio file", "*.wav;*.aif;*.aiff;*.mp3;*.flac;*.ogg", {}, M::open },
        { K::voiceSaveCalibration,
          { "Alto", {}, juce::Time (2026, 2, 5, 14, 7) },
          "Save calibration",
          "*.vvc;*.xml",
          getVoiceProfilesFolder().getChildFile ("Alto.vvc"),
          M::savePlain },
        { K::voiceSaveCalibration,
          { "  ", {}, juce::Time (2026, 2, 5, 14, 7) },
          "Save calibration",
          "*.vvc;*.xml",
          getVoiceProfilesFolder().getChildFile ("Voice 2026-03-05 1407.vvc"),
          M::savePlain },
        { K::saveVoicePreset,
          {},
          "Save voice preset",
          "*.vvp",
          getVoicePresetsFolder().getChildFile ("MyVoice.vvp"),
          M::saveConfirmOverwrite },
        { K::scanAudio,
          {},
          "SCAN AUDIO (Spectrogram)",
          "*.wav;*.mp3;*.ogg;*.flac;*.aiff;*.aif",
          music.isDirectory() ? music : juce::File(),
          M::open },
        { K::importVideo,
          {},
          "Import Video",
          "*.mp4;*.mov;*.m4v",
          movies.isDirectory() ? movies : juce::File(),
          M::open },
    };

    // A set, because a kind may have several rows: the three for kitPadSound count once. A kind
    // added without a row leaves the set smaller than numKinds and fails the test.
    std::set<int> covered;

    for (const auto& row : rows)
    {
        const auto request = getChooserRequest (row.kind, row.input);
        SCOPED_TRACE (row.title);
        covered.insert ((int) row.kind);
        EXPECT_EQ (request.title, row.title);
        EXPECT_EQ (request.pattern, row.pattern);
        EXPECT_EQ (request.startFolder, row.start) << request.startFolder.getFullPathName();
        // Compared as names so that a failure prints words instead of enumerator values.
        EXPECT_STREQ (modeName (request.getMode()), modeName (row.mode));
        EXPECT_FALSE (request.foldersToo || request.foldersOnly);
    }

    EXPECT_EQ ((int) covered.size(), (int) ChooserKind::numKinds) << "every row of the table is checked";

    // The folders the table starts in are there when the chooser opens
    for (const auto& folder : { templates, voiceKits, getKitsFolder(), getVoicePresetsFolder() })
        EXPECT_TRUE (folder.isDirectory()) << folder.getFullPathName();
}

TEST_F (ChooserTable, EachModeLaunchesWithItsFlags)
{
    using F = juce::FileBrowserComponent;
    // open and openPlain share their flags, as do save and savePlain, so flags alone cannot tell
    // the modes apart and getMode is checked as well.
    const struct
    {
        ChooserMode mode;
        int flags;
    } cases[] {
        { ChooserMode::open, F::openMode | F::canSelectFiles },
        { ChooserMode::openPlain, F::openMode | F::canSelectFiles },
        { ChooserMode::save, F::saveMode | F::canSelectFiles },
        { ChooserMode::saveConfirmOverwrite, F::saveMode | F::canSelectFiles | F::warnAboutOverwriting },
        { ChooserMode::savePlain, F::saveMode | F::canSelectFiles },
    };

    for (const auto& c : cases)
    {
        const auto request = makeChooserRequest ("T", {}, "*.x", c.mode);
        EXPECT_EQ (request.getMode(), c.mode) << modeName (c.mode);
        EXPECT_EQ (getChooserFlags (request), c.flags) << modeName (c.mode);
    }

    // The kit panel's "Save kit" warns before replacing a file, the voice panel's does not
    const auto kitPanel =
        getChooserFlags (getChooserRequest (ChooserKind::kitSaveKit, { {}, juce::File ("/k.vlkit") }));
    const auto voicePanel = getChooserFlags (getChooserRequest (ChooserKind::voiceSaveKit));
    EXPECT_NE (kitPanel & F::warnAboutOverwriting, 0);
    EXPECT_EQ (voicePanel & F::warnAboutOverwriting, 0);

    // Folder requests (plug-in bundles, scan folders) keep their own flags
    ChooserRequest bundles { "B", {}, "*.vst3" };
    // foldersToo adds directories to the files, whereas foldersOnly below takes the files out.
    // Neither request names a mode, and both come out as open.
    bundles.foldersToo = true;
    EXPECT_EQ (getChooserFlags (bundles), F::openMode | F::canSelectFiles | F::canSelectDirectories);
    ChooserRequest folders { "F", {}, {} };
    folders.foldersOnly = true;
    EXPECT_EQ (getChooserFlags (folders), F::openMode | F::canSelectDirectories);
}
