// Files land through a temporary sibling and a rename. A child process with a small file size limit (a real
// EFBIG, even for root) shows that a failed write reports failure, keeps the old file byte for byte and leaves
// no temporary file.

#include "model/platform/SafeFileCopy.h"
#include "engine/io/MidiExport.h"
#include "engine/io/NotesFile.h"
#include "engine/settings/ThemeManager.h"
#include "engine/voice/VoiceProfile.h"
#include "model/notes/curves/ShapeFiles.h"
#include "model/tuning/Tuning.h"
#include "model/tuning/TuningLibrary.h"

#include "engine/io/FileTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmora::engine;

using iotest::Folder;
using iotest::runWithFileSizeLimit;

namespace
{
juce::MemoryBlock bytes (size_t size, char fill)
{
    juce::MemoryBlock b (size);
    b.fillWith ((juce::uint8) fill);
    return b;
}

int filesIn (const juce::File& dir)
{
    // Two counts are added because the first leaves hidden files out. The second picks up names
    // starting with a dot, so a hidden temporary file left behind would change the total.
    return dir.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*")
           + dir.getNumberOfChildFiles (juce::File::findFiles, ".*");
}
} // namespace

TEST (SafeFileCopy, CopiesIntoNewFoldersAndOverExistingFiles)
{
    Folder f;
    const auto source = f.dir.getChildFile ("render.wav");
    ASSERT_TRUE (source.replaceWithData (bytes (1000, 'a').getData(), 1000));

    // Neither a nor b exists yet, so the copy has to create both folders.
    const auto fresh = f.dir.getChildFile ("a/b/out.wav");
    EXPECT_TRUE (copyFileSafely (source, fresh));
    EXPECT_TRUE (fresh.hasIdenticalContentTo (source));

    const auto existing = f.dir.getChildFile ("old.wav");
    ASSERT_TRUE (existing.replaceWithText ("older and different"));
    EXPECT_TRUE (copyFileSafely (source, existing));
    EXPECT_TRUE (existing.hasIdenticalContentTo (source));
    // The search is recursive, so it also covers a/b, where the first copy put its temporary
    // sibling.
    EXPECT_EQ (f.dir.findChildFiles (juce::File::findFiles, true, "*.tmp-*").size(), 0);
}

TEST (SafeFileCopy, RefusesAFileAsFolderAndAMissingSource)
{
    Folder f;
    const auto plain = f.dir.getChildFile ("plain");
    ASSERT_TRUE (plain.replaceWithText ("x"));
    const auto source = f.dir.getChildFile ("s");
    ASSERT_TRUE (source.replaceWithText ("data"));

    // plain is a file, so no folder can be made at that path and the copy has to report failure.
    EXPECT_FALSE (copyFileSafely (source, plain.getChildFile ("out.mid")));
    EXPECT_FALSE (copyFileSafely (f.dir.getChildFile ("missing"), f.dir.getChildFile ("out.mid")));
    // A missing source must not leave an empty target behind.
    EXPECT_FALSE (f.dir.getChildFile ("out.mid").exists());
    EXPECT_EQ (f.dir.findChildFiles (juce::File::findFiles, true, "*.tmp-*").size(), 0);
}

TEST (SafeFileCopy, AWriteThatRunsOutOfRoomKeepsTheOldFile)
{
    Folder f;
    const auto source = f.dir.getChildFile ("big.mid");
    // The source is written before any limit applies. At 64 KiB it is eight times the 8192 bytes
    // allowed below, so the copy fails partway through.
    ASSERT_TRUE (source.replaceWithData (bytes (64 * 1024, 'n').getData(), 64 * 1024));
    const auto target = f.dir.getChildFile ("Song.mid");
    ASSERT_TRUE (target.replaceWithText ("the user's old export"));
    const auto before = filesIn (f.dir);

    EXPECT_FALSE (runWithFileSizeLimit (8192, [&] { return copyFileSafely (source, target); }));
    EXPECT_EQ (target.loadFileAsString(), "the user's old export");
    EXPECT_EQ (filesIn (f.dir), before);

    // The notes document the same way, with a text short enough to sit in the stream's buffer.
    const auto notesFile = f.dir.getChildFile ("take.mpe");
    ASSERT_TRUE (notesFile.replaceWithText ("{}"));
    std::vector<NoteData> notes (40);
    // With buffered text the error appears only when the stream is flushed, so success can be
    // reported only after that.
    EXPECT_FALSE (runWithFileSizeLimit (1024, [&] { return writeMpeNotesFile (notesFile, notes, {}); }));
    EXPECT_EQ (notesFile.loadFileAsString(), "{}");
    // One more than before, which is take.mpe itself, created after the first count.
    EXPECT_EQ (filesIn (f.dir), before + 1);
    // The same write succeeds with 1 MiB of room, so the failure above came from the limit and not
    // from the notes.
    EXPECT_TRUE (runWithFileSizeLimit (1 << 20, [&] { return writeMpeNotesFile (notesFile, notes, {}); }));
    EXPECT_EQ (readNotesFile (notesFile.getFullPathName()).size(), notes.size());
}

TEST (SafeFileCopy, AnExportThatRunsOutOfRoomWritesNoFile)
{
    std::vector<NoteData> notes;

    // Enough notes to pass the 4096 byte limit: a note-on and a note-off take at least three bytes
    // each even with running status, so 2000 notes need 12000 bytes or more.
    for (int i = 0; i < 2000; ++i)
    {
        NoteData n;
        n.start = i * 0.5;
        notes.push_back (n);
    }

    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // The system's temporary folder is shared and may already hold matching files, so the test
    // compares counts instead of expecting none.
    const auto before = temp.findChildFiles (juce::File::findFiles, false, "Velmora_limited_export_*.mid").size();
    EXPECT_FALSE (runWithFileSizeLimit (
        4096,
        [&] { return buildExportMidiFile (MidiExportOptions(), notes, {}, "Velmora_limited_export").isNotEmpty(); }));
    EXPECT_EQ (temp.findChildFiles (juce::File::findFiles, false, "Velmora_limited_export_*.mid").size(), before);
}

TEST (SafeFileCopy, SavedShapesTuningsThemesAndProfilesThatRunOutOfRoomKeepTheOldFile)
{
    Folder f;
    TuningPreset tuning;
    tuning.name = "Wide Fifths";
    // saveUserTuning is given only a folder, so the test derives the same file name to know which
    // file to fill beforehand and check afterwards.
    const auto tuningFile = f.dir.getChildFile (userTuningFileName (tuning.name));

    // file must be the very path that save writes to, or the checks on the old content would prove
    // nothing.
    struct Case
    {
        const char* what;
        juce::File file;
        std::function<bool()> save;
    };

    // Each lambda reduces its saver's own kind of result to a bool. They capture f and tuning by
    // reference, and both outlive the list.
    const std::vector<Case> cases {
        { "shape", f.dir.getChildFile ("swell.json"),
          [&]
          {
              return shapefiles::writeJsonFile (f.dir.getChildFile ("swell.json"),
                                                juce::String::repeatedString ("x", 4096))
                  .wasOk();
          } },
        { "tuning", tuningFile, [&] { return saveUserTuning (tuning, f.dir).wasOk(); } },
        { "theme", f.dir.getChildFile ("theme.xml"),
          [&]
          {
              juce::String error;
              return ThemeManager().saveStateFile (f.dir.getChildFile ("theme.xml"), error);
          } },
        { "voice profile", f.dir.getChildFile ("voice.xml"),
          [&] { return writeVoiceProfileFile (VoiceProfile(), f.dir.getChildFile ("voice.xml")); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (c.file.replaceWithText ("old"));
        const auto before = filesIn (f.dir);

        // 48 bytes hold the text "old" but none of the four saved documents, so a saver that wrote
        // straight into the target would damage it.
        EXPECT_FALSE (runWithFileSizeLimit (48, c.save));
        EXPECT_EQ (c.file.loadFileAsString(), "old");
        EXPECT_EQ (filesIn (f.dir), before);

        // With room to spare the same saver must succeed and replace the old text, which shows
        // that the refusal above was not permanent.
        EXPECT_TRUE (runWithFileSizeLimit (1 << 20, c.save));
        EXPECT_NE (c.file.loadFileAsString(), "old");
    }
}
