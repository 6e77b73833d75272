#pragma once

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

class AppSettings;

//==============================================================================
/**
    The files and folders of the settings (AppSettings::paths()): the recent scrivets, the last folders browsed
    and the playhead picture, whose folder sits beside the settings file.

    Any thread but the audio thread (the values are guarded by the settings' lock); every setter saves.
*/
class PathSettings
{
public:
    /** "recentScrivets", newest first. */
    juce::StringArray getRecentScrivets() const;

    /** Moves the path to the front of "recentScrivets" (an equal entry further down is removed, compared
        as files), keeps 8 entries and saves.
    */
    void addRecentScrivet (const juce::String& path);

    /** The stored folder when it exists, else the user's Documents folder. */
    juce::File getLastBrowseDirectory() const;

    /** Stores the folder itself, or the parent of a file, as "lastBrowseDirectory"; saves. */
    void setLastBrowseDirectory (const juce::File& fileOrFolder);

    /** The stored folder when it exists; else the "Scrivets" folder of the product's Documents folder,
        created on demand; else the user's Documents folder.
    */
    juce::File getLastScrivetDirectory() const;

    /** Stores the folder itself, or the parent of a file, as "lastScrivetDirectory"; saves. */
    void setLastScrivetDirectory (const juce::File& fileOrFolder);

    /** The "Playhead" folder inside the settings folder (not created). */
    juce::File getPlayheadFolder() const;

    /** The playhead picture: Playhead folder / "playheadImageFile", or an empty File when none is set. */
    juce::File getPlayheadImageFile() const;

    /** Stores the picture's file name. Accepts a plain file name or a file inside the Playhead folder;
        anything else ("..", a path outside the folder) is refused and returns false. "" clears it. Saves.
    */
    bool setPlayheadImageFile (const juce::String& fileNameOrPath);

private:
    friend class AppSettings;

    explicit PathSettings (AppSettings& settings) noexcept
        : owner (settings)
    {
    }

    AppSettings& owner;

    JUCE_DECLARE_NON_COPYABLE (PathSettings)
};

} // namespace velmora::engine
