/*
 * Gives typed access to stored paths, recording, brush, camera, lesson and synth settings. Simple
 * values pass straight to the generic getters and setters, while lists and maps are read, changed
 * and stored again under the state lock, so that two changes cannot overwrite each other. Saving
 * comes after that lock is released. A few switches are kept as fields of the state and not in the
 * values map, so their setters report the change through noteChange themselves.
 */
#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettingsInternal.h"

#include "model/platform/PlatformFolders.h"

#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
using namespace appsettings;

/** The folder itself, or the parent of a file (a path that does not exist counts as a file). */
/** The folder itself, or a file's folder; asked within a probe's deadline (a folder whose mount does not answer
    gives its parent). */
juce::File folderOf (const juce::File& fileOrFolder)
{
    return pathquery::probeFolder (fileOrFolder) == pathquery::Reach::there ? fileOrFolder
                                                                            : fileOrFolder.getParentDirectory();
}

// Makes tier lookups ignore case and outer spaces: " Piano" and "piano" share one override. The
// synth view records use the plugin name unchanged.
juce::String synthKey (const juce::String& pluginName) { return pluginName.trim().toLowerCase(); }
} // namespace

//==============================================================================
juce::StringArray PathSettings::getRecentScrivets() const { return owner.getStringList ("recentScrivets"); }

// Moves the path to the front: adding B to A, B, C gives B, A, C. An empty path is ignored.
void PathSettings::addRecentScrivet (const juce::String& path)
{
    if (path.isEmpty())
        return;

    {
        const juce::ScopedLock sl (owner.state->lock);
        auto list = getRecentScrivets();
        const auto file = juce::File::createFileWithoutCheckingPath (path);

        // Entries are compared as files, so that spellings the platform treats as the same path
        // count as duplicates. Walking backwards keeps the remaining indices valid after a
        // removal.
        for (int i = list.size(); --i >= 0;)
            if (juce::File::createFileWithoutCheckingPath (list[i]) == file)
                list.remove (i);

        list.insert (0, path);

        // Trimming after the insertion drops the oldest entries and leaves at most 8.
        while (list.size() > 8)
            list.remove (list.size() - 1);

        owner.setStringList ("recentScrivets", list, false);
    }

    owner.save();
}

juce::File PathSettings::getLastBrowseDirectory() const
{
    const auto stored = owner.getString ("lastBrowseDirectory");

    // Asked within a probe's deadline: a folder on a mount that does not answer gives way to the documents folder
    if (juce::File::isAbsolutePath (stored) && pathquery::probeFolder (juce::File (stored)) == pathquery::Reach::there)
        return juce::File (stored);

    return platform::Folders::documentsFolder();
}

void PathSettings::setLastBrowseDirectory (const juce::File& fileOrFolder)
{
    // An empty File is ignored, so a cancelled choice does not erase the remembered folder. For a
    // file, its parent is stored.
    if (fileOrFolder != juce::File())
        owner.setString ("lastBrowseDirectory", folderOf (fileOrFolder).getFullPathName());
}

// Tries the stored folder, then "Scrivets" in the user's documents folder, then the plain
// documents folder. Despite being const it can create the second one on disk.
juce::File PathSettings::getLastScrivetDirectory() const
{
    const auto stored = owner.getString ("lastScrivetDirectory");

    // The test for an absolute path comes first because juce::File expects a full path; it also
    // turns away an empty setting.
    if (juce::File::isAbsolutePath (stored) && pathquery::probeFolder (juce::File (stored)) == pathquery::Reach::there)
        return juce::File (stored);

    const auto scrivets = getUserDocumentsFolder().getChildFile ("Scrivets");

    if (scrivets.isDirectory() || scrivets.createDirectory().wasOk())
        return scrivets;

    return platform::Folders::documentsFolder();
}

void PathSettings::setLastScrivetDirectory (const juce::File& fileOrFolder)
{
    if (fileOrFolder != juce::File())
        owner.setString ("lastScrivetDirectory", folderOf (fileOrFolder).getFullPathName());
}

// The folder is found next to the settings file, so it moves along with it. Nothing is created
// here.
juce::File PathSettings::getPlayheadFolder() const { return owner.state->file.getSiblingFile ("Playhead"); }

juce::File PathSettings::getPlayheadImageFile() const
{
    const auto name = owner.getString ("playheadImageFile");

    if (name.isEmpty())
        return {};

    const auto folder = getPlayheadFolder();
    // A name such as "../a.png" resolves to a file outside the folder, fails the parent comparison
    // and gives an empty File. Whether the picture exists is not checked.
    const auto picture = folder.getChildFile (name);

    // The stored name was checked when it was read; this guards against anything that slipped past.
    return picture.getParentDirectory() == folder ? picture : juce::File();
}

// Takes a bare file name, or a full path lying directly in the playhead folder; a path in a
// subfolder is refused. Returns false with the earlier setting still in force if the name is not
// accepted.
bool PathSettings::setPlayheadImageFile (const juce::String& fileNameOrPath)
{
    juce::String name;

    if (juce::File::isAbsolutePath (fileNameOrPath))
    {
        const juce::File picture (fileNameOrPath);

        if (picture.getParentDirectory() != getPlayheadFolder())
            return false;

        name = picture.getFileName();
    }
    else
    {
        name = fileNameOrPath;
    }

    {
        const juce::ScopedLock sl (owner.state->lock);
        const auto before = owner.readLocked ("playheadImageFile");
        owner.storeLocked ("playheadImageFile", name);

        // storeLocked may refuse or alter a value, so the name is read back and compared. On a
        // mismatch the earlier value is put back straight into the map and nothing is saved.
        if (owner.readLocked ("playheadImageFile").toString() != name)
        {
            owner.state->values.set ("playheadImageFile", before);
            owner.noteChange();
            return false;
        }
    }

    owner.save();
    return true;
}

//==============================================================================
int AppSettings::getMiddleC() const { return getInt ("middleC"); }
void AppSettings::setMiddleC (int octave) { setInt ("middleC", octave); }
int AppSettings::getMpeBaseMode() const { return getInt ("mpeBaseMode"); }
void AppSettings::setMpeBaseMode (int mode) { setInt ("mpeBaseMode", mode); }

bool AppSettings::getRecordDebug() const
{
    const juce::ScopedLock sl (state->lock);
    return state->recordDebug;
}

void AppSettings::setRecordDebug (bool on)
{
    {
        const juce::ScopedLock sl (state->lock);
        state->recordDebug = on;
        noteChange();
    }

    save();
}

bool AppSettings::getRecordRawAndSimplified() const
{
    const juce::ScopedLock sl (state->lock);
    return state->recordRawAndSimplified;
}

void AppSettings::setRecordRawAndSimplified (bool on)
{
    {
        const juce::ScopedLock sl (state->lock);
        state->recordRawAndSimplified = on;
        noteChange();
    }

    save();
}

void AppSettings::setRecordSimplifyStrength (float value, bool saveNow)
{
    setFloat ("recordSimplifyStrength", value, saveNow);
}

void AppSettings::setRecordSimplifyStrengthExpr (float value, bool saveNow)
{
    setFloat ("recordSimplifyStrengthExpr", value, saveNow);
}

juce::uint32 AppSettings::getBrushColour() const { return getColour ("brushColour"); }

void AppSettings::setBrushColour (juce::uint32 argb)
{
    {
        const juce::ScopedLock sl (state->lock);
        storeLocked ("brushColour", colourToVar (argb));

        // Zero is stored as the current colour but kept out of the recent list.
        if (argb != 0)
        {
            juce::Array<juce::var> recent;
            recent.add (colourToVar (argb));

            // The new colour leads and its older copy is skipped: picking blue from red, blue
            // gives blue, red. Items that cannot be read as colours are dropped.
            if (auto* old = readLocked ("brushRecentColours").getArray())
                for (auto& item : *old)
                    if (juce::uint32 c = 0; readColour (item, c) && c != argb)
                        recent.add (colourToVar (c));

            storeLocked ("brushRecentColours", recent); // the key's rule keeps 6
        }
    }

    save();
}

juce::Array<juce::uint32> AppSettings::getBrushRecentColours() const { return getColourList ("brushRecentColours"); }

bool AppSettings::getCameraRightClickFollow() const { return getBool ("cameraRightClickFollow"); }

void AppSettings::setCameraRightClickFollow (bool on) { setBool ("cameraRightClickFollow", on, true); }

float AppSettings::getCameraFollowSmoothing() const { return getFloat ("cameraFollowSmoothing"); }

void AppSettings::setCameraFollowSmoothing (float value, bool saveNow)
{
    setFloat ("cameraFollowSmoothing", value, saveNow);
}

float AppSettings::getCameraShake() const
{
    const juce::ScopedLock sl (state->lock);
    return state->cameraShake;
}

void AppSettings::setCameraShake (float value, bool saveNow)
{
    {
        const juce::ScopedLock sl (state->lock);
        // NaN would pass through jlimit unchanged because its comparisons are false, so it is
        // caught first. 1.7 becomes 1, while NaN and infinity become 0.
        state->cameraShake = std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;
        noteChange();
    }

    saveIf (saveNow);
}

int AppSettings::getJiRootSource() const { return getInt ("jiRootSource"); }

void AppSettings::setJiRootSource (int source) { setInt ("jiRootSource", source, true); }

bool AppSettings::getScanGhostNotes() const { return getBool ("scanGhostNotes"); }
bool AppSettings::getHideGhostsDuringPlayback() const { return getBool ("hideGhostsDuringPlayback"); }
bool AppSettings::getDimUnselectedNotes() const { return getBool ("dimUnselectedNotes"); }
bool AppSettings::getBentNoteSlices() const { return getBool ("bentNoteSlices"); }

// A blank setting reads as "space", so storing an empty description brings back the default key.
juce::String AppSettings::getStampAuditionKey() const
{
    const auto stored = getString ("stampAuditionKey").trim();
    return stored.isEmpty() ? juce::String ("space") : stored;
}

void AppSettings::setStampAuditionKey (const juce::String& keyDescription)
{
    setString ("stampAuditionKey", keyDescription.trim());
}

// Each lesson is one bit. With 5 stored, bits 0 and 2 are set: lesson 2 gives true and lesson 1
// false.
bool AppSettings::isLessonDone (int lesson) const
{
    const auto bits = (juce::uint32) getInt ("lessonsDone");
    return (bits >> juce::jlimit (0, 30, lesson)) & 1u;
}

void AppSettings::setLessonDone (int lesson, bool done)
{
    {
        const juce::ScopedLock sl (state->lock);
        auto bits = (juce::uint32) (int) readLocked ("lessonsDone");
        // The limit keeps the shift valid and leaves the sign bit of the stored int unused.
        // Starting from 5, finishing lesson 1 gives 7, and undoing lesson 0 gives 4.
        const auto mask = 1u << juce::jlimit (0, 30, lesson);
        bits = done ? (bits | mask) : (bits & ~mask);
        storeLocked ("lessonsDone", (int) bits);
    }

    save();
}

void AppSettings::resetGridDefaults()
{
    static const char* const gridKeys[] = { "gridBeatPct", "gridRowPct",  "gridDetail",  "autoGridDensity",
                                            "gridSubPct0", "gridSubPct1", "gridSubPct2", "gridSubPct3",
                                            "gridSubPct4", "gridAppear0", "gridAppear1", "gridAppear2",
                                            "gridAppear3", "gridAppear4" };

    {
        // One lock spans the whole loop, so a reader using the same lock does not see a half-reset
        // grid.
        const juce::ScopedLock sl (state->lock);

        // The result of findKey is dereferenced, so a name added to this list must also exist as a
        // settings key.
        for (auto* key : gridKeys)
            storeLocked (key, defaultValue (*findKey (key)));
    }

    save();
}

//==============================================================================
juce::var AppSettings::getSynthViewRecord (const juce::String& pluginName, bool create)
{
    if (pluginName.isEmpty())
        return {};

    const juce::ScopedLock sl (state->lock);
    auto* views = state->values["synthViews"].getDynamicObject();

    if (views == nullptr)
        return {};

    const juce::Identifier name (pluginName);
    auto record = views->getProperty (name);

    if (record.getDynamicObject() == nullptr && create)
    {
        record = new juce::DynamicObject();
        views->setProperty (name, record);
    }

    return record.getDynamicObject() != nullptr ? record : juce::var();
}

void AppSettings::setSynthViewValue (const juce::String& pluginName, const juce::Identifier& property,
                                     const juce::var& value, bool saveNow)
{
    if (pluginName.isEmpty())
        return;

    {
        const juce::ScopedLock sl (state->lock);

        // The outer lock keeps the live record protected from lookup to write. The value is copied
        // so that later edits by the caller do not reach the settings, and noteChange is needed
        // because storeLocked is bypassed.
        if (auto* record = getSynthViewRecord (pluginName, true).getDynamicObject())
        {
            record->setProperty (property, deepCopy (value));
            noteChange();
        }
    }

    saveIf (saveNow);
}

// The plugin's own "docked" value wins and is inverted, so docked true gives false. Without it the
// global setting decides. The lookup does not add a record for a plugin that has none.
bool AppSettings::shouldSynthOpenDetached (const juce::String& pluginName) const
{
    const juce::ScopedLock sl (state->lock);

    if (pluginName.isNotEmpty())
        if (auto* views = state->values["synthViews"].getDynamicObject())
            if (auto* record = views->getProperty (juce::Identifier (pluginName)).getDynamicObject())
                if (record->hasProperty ("docked"))
                    return ! (bool) record->getProperty ("docked");

    return (bool) readLocked ("synthOpensDetached");
}

// Default folders come first, followed by custom ones in stored order. Relative custom paths are
// skipped; existence is not tested here.
juce::Array<juce::File> AppSettings::getScanFolders() const
{
    auto folders = getDefaultScanFolders();

    for (const auto& custom : getStringList ("customScanPaths"))
        if (juce::File::isAbsolutePath (custom))
            folders.add (juce::File (custom));

    return folders;
}

// Returns -1 when there is no override, which keeps that case apart from a stored tier of 0.
int AppSettings::getSynthTierOverride (const juce::String& pluginName) const
{
    const auto key = synthKey (pluginName);

    if (key.isEmpty())
        return -1;

    const juce::ScopedLock sl (state->lock);

    if (auto* tiers = state->values["synthTierOverrides"].getDynamicObject())
        if (tiers->hasProperty (key))
            return (int) tiers->getProperty (key);

    return -1;
}

void AppSettings::setSynthTierOverride (const juce::String& pluginName, int tier)
{
    const auto key = synthKey (pluginName);

    if (key.isEmpty())
        return;

    {
        const juce::ScopedLock sl (state->lock);
        // The map is changed as a copy and stored whole. If the setting holds no object, nothing
        // is written.
        auto tiers = deepCopy (readLocked ("synthTierOverrides"));

        if (auto* object = tiers.getDynamicObject())
        {
            // A negative tier removes the override, so the getter returns -1 again. Other values
            // are reduced to 0 or 1: a tier of 3 is stored as 1.
            if (tier < 0)
                object->removeProperty (key);
            else
                object->setProperty (key, tier > 0 ? 1 : 0);

            storeLocked ("synthTierOverrides", tiers);
        }
    }

    save();
}

} // namespace velmora::engine
