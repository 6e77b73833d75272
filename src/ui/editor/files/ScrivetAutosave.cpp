/*
 * Writes timed backup copies of the open document and thins out old ones. A tick passes through
 * the timing, busy, version and note-count checks, then picks a folder and base name, writes
 * through the editor's file commands and prunes. Naming and pruning share the same base and the
 * same stamp stripping, so a change to the name pattern must be made in both. The last stored
 * version is shared with the open and save commands, so a document they have just stored is not
 * written again until it is edited.
 */
#include "ui/editor/files/ScrivetAutosave.h"

#include "ui/editor/files/ScrivetFileCommands.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/PathQuery.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr const char* autosaveMarker = "-autosave-";

// Accepts eight digits, a dash and six digits, 15 characters in all. Whatever follows is not
// looked at, so a stamp with a suffix still counts.
bool isStampAt (const juce::String& text, int start)
{
    if (text.length() - start < 15)
        return false;

    for (int i = 0; i < 15; ++i)
    {
        const auto c = text[start + i];

        if (i == 8 ? c != '-' : ! juce::CharacterFunctions::isDigit (c))
            return false;
    }

    return true;
}
} // namespace

// The token is drawn once, from 0 to ffff, so an unsaved document keeps one base name while this
// object lives and its older autosaves can be found again.
ScrivetAutosave::ScrivetAutosave (VelmoraAudioProcessorEditor& ownerEditor)
    : editor (ownerEditor)
    , side (ownerEditor.getSide())
    , autosaveToken (juce::String::toHexString (juce::Random().nextInt (65536)))
{
}

juce::String ScrivetAutosave::stripAutosaveStamp (const juce::String& base)
{
    const int markerLength = juce::String (autosaveMarker).length();

    // Searching from index 1 keeps the result from being empty. A marker without a stamp is passed
    // over: "a-autosave-b-autosave-<stamp>" gives "a-autosave-b".
    for (int index = base.indexOf (1, autosaveMarker); index > 0; index = base.indexOf (index + 1, autosaveMarker))
        if (isStampAt (base, index + markerLength))
            return base.substring (0, index);

    return base;
}

juce::File ScrivetAutosave::getAutosaveTargetFolder() const
{
    const auto document = side.getScrivetState().getScrivetFile();

    // The document's folder only when it answers within a probe's deadline; else the autosave folder.
    if (getAppSettings().getBool ("autosaveNextToScrivet") && document != juce::File()
        && pathquery::reachOf (pathquery::probe (document.getFullPathName(), pathquery::Kind::isFile))
               == pathquery::Reach::there)
        return document.getParentDirectory();

    return getAutosaveFolder();
}

juce::String ScrivetAutosave::getAutosaveBaseName() const
{
    const auto document = side.getScrivetState().getScrivetFile();
    juce::String base;

    if (document != juce::File())
    {
        base = document.getFileNameWithoutExtension();
    }
    else
    {
        base = side.getScrivetState().getInstanceName();

        if (base.isEmpty())
            base = "Untitled";

        base << "-" << autosaveToken;
    }

    // An opened autosave carries a stamp in its own name; cutting it continues the old series
    // instead of stacking stamps.
    return juce::File::createLegalFileName (stripAutosaveStamp (base));
}

void ScrivetAutosave::autosaveTick()
{
    auto& settings = getAppSettings();

    if (! settings.getBool ("autosaveEnabled"))
        return;

    const auto now = editor.getServices().currentTimeMillis();

    // The first autosave comes a full interval after the editor opens.
    if (lastAutosaveCheck == 0)
    {
        lastAutosaveCheck = now;
        return;
    }

    // A setting of 5 gives 300000 ms, and a busy roll can delay that to 360000; a setting of 0
    // counts as one minute.
    const auto interval = (juce::int64) juce::jlimit (1, 60, settings.getInt ("autosaveIntervalMin")) * 60000;
    const auto elapsed = now - lastAutosaveCheck;

    if (elapsed < interval)
        return;

    // Wait for a drag, dialog or tool window of the roll to end, but never more than a minute.
    if ((editor.getServices().isMouseButtonDown() || editor.getPages().roll->pianoRoll.isBusy())
        && elapsed < interval + 60000)
        return;

    // Restarted before the checks below, so an unchanged or empty document, or a failed write,
    // also waits a full interval.
    lastAutosaveCheck = now;

    auto& files = editor.getFiles();
    const auto version = files.editVersion();

    if (version == files.getLastStoredVersion())
        return;

    if (NoteEdits::noteCount (side.getDocument().getMainSequence()) == 0)
        return;

    const auto folder = getAutosaveTargetFolder();

    if (! folder.isDirectory())
        folder.createDirectory();

    if (! folder.isDirectory())
        return;

    const auto base = getAutosaveBaseName();
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    const auto file = folder.getChildFile (base + autosaveMarker + stamp + ".vl");

    if (! files.writeScrivetFile (file, true, "autosave"))
        return;

    // Stores the number read before the write, and only on success: a failed write is tried again
    // after the next interval.
    files.setLastStoredVersion (version);
    pruneAutosaves (folder, base);
    editor.getServices().showStatus ("Autosaved " + juce::Time::getCurrentTime().formatted ("%H:%M"), 2000);
}

void ScrivetAutosave::pruneAutosaves (const juce::File& folder, const juce::String& base) const
{
    const int keep = juce::jlimit (1, 100, getAppSettings().getInt ("autosaveKeep"));
    // The pattern for "Song" also finds "Song-autosave-final.vl", which has no stamp; the filter
    // below drops it, so it is not deleted.
    auto files = folder.findChildFiles (juce::File::findFiles, false, base + autosaveMarker + "*.vl");

    // Names that merely start with this base (another document's "base-x") are not ours.
    files.removeIf ([&base] (const juce::File& f)
                    { return stripAutosaveStamp (f.getFileNameWithoutExtension()) != base; });

    // Oldest first, with the stamped name deciding equal times. With 12 files and 10 to keep,
    // indices 0 and 1 go; with fewer than 10 the loop does not run.
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               {
                   const auto ta = a.getLastModificationTime(), tb = b.getLastModificationTime();
                   return ta != tb ? ta < tb : a.getFileName() < b.getFileName();
               });

    // A file that cannot be deleted simply stays.
    for (int i = 0; i < files.size() - keep; ++i)
        files.getReference (i).deleteFile();
}

} // namespace velmora::ui
