/*
 * Inspects and installs zip archives of extensions in a temporary folder tree, from well-formed
 * packages to ones that must be refused. SetUp has a Python script build the archives, inspect
 * checks one and fills info, and installExtensionZip then unpacks it using that same info. An
 * empty string means success in both steps, any other text is the message for the user. The tests
 * then look at the folders on disk, at Installing for unpacking and Replaced for old versions, and
 * at the list of files offered to the trash.
 */
#include "engine/extensions/ExtensionTestSupport.h"

#include "engine/extensions/ExtensionInstall.h"

using namespace velmora::engine;

namespace
{
class ZipInstall : public ExtensionFolders
{
protected:
    void SetUp() override
    {
        ExtensionFolders::SetUp();
        fixtures = temp.folder.getChildFile ("zips");
        const auto script =
            testsupport::sourceFolder().getChildFile ("tests/engine/extensions/fixtures/make_extension_zips.py");
        juce::ChildProcess python;
        // The archives are built anew for each test. Checking the exit code stops the test here if
        // the script fails; otherwise the cases would fail later with a misleading "the file isn't
        // there".
        ASSERT_TRUE (
            python.start (juce::StringArray { pythonProgram(), script.getFullPathName(), fixtures.getFullPathName() }));
        python.waitForProcessToFinish (60000);
        ASSERT_EQ (python.getExitCode(), 0u);
    }

    juce::String inspect (const juce::String& name)
    {
        // Cleared first, so nothing from an earlier archive can pass for a result of this one.
        info = {};
        return inspectExtensionZip (fixtures.getChildFile (name), info);
    }

    // Inspection has to come first, because installing relies on the info it fills. The prefix in
    // the message tells which of the two steps refused.
    juce::String install (const juce::String& name)
    {
        const auto problem = inspect (name);
        return problem.isNotEmpty() ? "inspection: " + problem
                                    : installExtensionZip (fixtures.getChildFile (name), info, recordTrash);
    }

    /** Everything under the app-data and Documents roots but the Installing folder. */
    juce::StringArray filesOutsideInstalling() const
    {
        // Paths are relative to the root, so a list taken before an install can be compared with
        // one taken after it. Folders without files don't show up.
        juce::StringArray found;
        const auto root = temp.folder.getChildFile ("Root");

        for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFiles))
            if (! entry.getFile().getFullPathName().contains ("/Installing/"))
                found.add (entry.getFile().getRelativePathFrom (root));

        return found;
    }

    juce::File fixtures;
    PackageInfo info;
    juce::Array<juce::File> trashed;
    MoveToTrash recordTrash = [this] (const juce::File& f)
    {
        trashed.add (f);
        return false; // the trash refuses: the old version stays in Replaced
    };
};
} // namespace

TEST_F (ZipInstall, InspectionRefusesEachFaultWithItsMessage)
{
    // An empty message means the archive is accepted. "com10.zip" passes because Windows reserves
    // COM1 to COM9, and a reserved name counts with an extension or as a folder too, as in con.txt
    // and aux/readme.md. "big-json.zip" passes although a large PNG is refused for being over 1
    // MB.
    const std::pair<const char*, juce::String> cases[] = {
        { "missing.zip", "the file isn't there" },
        { "not-a-zip.zip", "it isn't a zip, or it's empty" },
        { "many.zip", "it has more than 300 files" },
        { "symlink.zip", "my-tool/main.js is a link - an extension holds only its own files" },
        { "abs.zip", "it has a file with an unusual path (/abs/manifest.json)" },
        { "backslash.zip", "it has a file with an unusual path (..\\x.js)" },
        { "bad-utf8.zip", "it has a file with an unusual path (n?me.js)" },
        { "dotdot.zip", "it has a file outside its folder (a/../x.js)" },
        { "con.zip", "it has a file name Windows can't use (con.txt)" },
        { "aux-folder.zip", "it has a file name Windows can't use (aux/readme.md)" },
        { "com1.zip", "it has a file name Windows can't use (COM1.txt)" },
        { "com10.zip", "" },
        { "readme.zip", "README can't be in an extension (only .js, .json, .md, .txt and PNG / JPEG images)" },
        { "exe.zip", "tool.exe can't be in an extension (only .js, .json, .md, .txt and PNG / JPEG images)" },
        { "big-png.zip", "art.png is over 1 MB" },
        { "big-json.zip", "" },
        { "too-big.zip", "it's over 5 MB" },
        { "two-tops.zip", "there's no manifest.json in it - is it a Velmora extension?" },
        { "bad-manifest.zip", "its manifest.json isn't valid" },
        { "bad-id.zip", "its manifest.json id isn't valid (lowercase letters, digits, - or _)" },
    };

    for (const auto& [name, expected] : cases)
        EXPECT_EQ (inspect (name), expected) << name;

    // Inspection, passed or failed, leaves no file in the extension folders.
    EXPECT_TRUE (filesOutsideInstalling().isEmpty());
}

TEST_F (ZipInstall, InstallsThePackageFromItsTopFolder)
{
    ASSERT_EQ (inspect ("good.zip"), "");
    EXPECT_EQ (info.id, "my-tool");
    EXPECT_EQ (info.name, "My Tool");
    EXPECT_EQ (info.version, "1.2");
    // The archive keeps its files in a top folder. This prefix is removed on unpacking, so
    // manifest.json lands directly in the installed folder and not one level deeper.
    EXPECT_EQ (info.prefix, "my-tool/");
    EXPECT_EQ (info.fileCount, 2);

    ASSERT_EQ (installExtensionZip (fixtures.getChildFile ("good.zip"), info, recordTrash), "");
    const auto installed = extensions::getExtensionsFolder().getChildFile ("my-tool");
    EXPECT_TRUE (installed.getChildFile ("manifest.json").existsAsFile());
    EXPECT_TRUE (installed.getChildFile ("main.js").existsAsFile());
    EXPECT_FALSE (installed.getChildFile (".DS_Store").exists());
    EXPECT_FALSE (extensions::getExtensionDataFolder().getChildFile ("Installing/my-tool").exists());

    ASSERT_EQ (install ("top.zip"), ""); // the same id again: an update of that folder
    EXPECT_TRUE (installed.getChildFile ("lib/util.js").existsAsFile());
    // The first install had nothing to replace, so the trash is asked once, for the version the
    // second archive pushed out.
    EXPECT_EQ (trashed.size(), 1);
}

TEST_F (ZipInstall, AnUpdateKeepsTheUsersFolderAndMovesTheOldVersionAside)
{
    ASSERT_EQ (inspect ("good.zip"), "");
    ASSERT_EQ (installExtensionZip (fixtures.getChildFile ("good.zip"), info, recordTrash), "");
    const auto root = extensions::getExtensionsFolder();
    // The folder name no longer equals the id, so the update has to find the installed copy by the
    // id in its manifest.
    ASSERT_TRUE (root.getChildFile ("my-tool").moveFileTo (root.getChildFile ("Renamed")));

    ASSERT_EQ (inspect ("my-tool-v2.zip"), "");
    EXPECT_EQ (info.existingFolder, root.getChildFile ("Renamed"));
    EXPECT_EQ (info.installedVersion, "1.2");
    ASSERT_EQ (installExtensionZip (fixtures.getChildFile ("my-tool-v2.zip"), info, recordTrash), "");
    EXPECT_TRUE (root.getChildFile ("Renamed/manifest.json").loadFileAsString().contains ("2.0"));
    // A second folder under the id would leave two copies of one extension.
    EXPECT_FALSE (root.getChildFile ("my-tool").exists());

    const auto replaced = extensions::getExtensionDataFolder().getChildFile ("Replaced");
    // The trash callback answered false, so the old version stays here. Its folder is named after
    // the id and not after "Renamed".
    ASSERT_EQ (replaced.getNumberOfChildFiles (juce::File::findDirectories), 1);
    const auto old = replaced.findChildFiles (juce::File::findDirectories, false)[0];
    EXPECT_TRUE (old.getFileName().startsWith ("my-tool "));
    EXPECT_TRUE (old.getChildFile ("manifest.json").loadFileAsString().contains ("1.2"));
}

TEST_F (ZipInstall, ArchivesThatLieAboutTheirSizesStopWhileUnpacking)
{
    ASSERT_EQ (inspect ("good.zip"), "");
    ASSERT_EQ (installExtensionZip (fixtures.getChildFile ("good.zip"), info, recordTrash), "");
    // Taken after a good install, so the comparison below also covers the installed version's
    // files.
    const auto before = filesOutsideInstalling();

    ASSERT_EQ (inspect ("bomb.zip"), "");
    // The archive declares 3000 bytes, which is why inspection lets it through. The limit has to
    // be applied again to the bytes that really come out.
    EXPECT_EQ (info.totalSize, 3000);
    EXPECT_EQ (installExtensionZip (fixtures.getChildFile ("bomb.zip"), info, recordTrash), "it's over 5 MB unpacked");

    // Nothing written outside Installing, which is gone again; the installed version is untouched.
    EXPECT_EQ (filesOutsideInstalling(), before);
    EXPECT_FALSE (extensions::getExtensionDataFolder().getChildFile ("Installing/my-tool").exists());
    // The old version is moved aside after unpacking has succeeded, so a failed update never
    // offers it to the trash.
    EXPECT_TRUE (trashed.isEmpty());
}

TEST_F (ZipInstall, AFolderOfAnotherExtensionUnderTheIdRefusesTheArchive)
{
    // The folder is given no files, so it has no manifest to show that it belongs to this id.
    // Inspection refuses the archive and the folder is not overwritten.
    writePackage ("other", {});
    EXPECT_EQ (inspect ("other-id.zip"), "Extensions already has a folder named \"other\" that isn't this extension");
}
