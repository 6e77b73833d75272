/*
 * Accepts a font by its file header alone and records its name and path, bumping the change count
 * on each successful load or unload.
 */
#include "SoundFontPlayer.h"

namespace
{
bool isSoundFont2File (const juce::File& file)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    char header[12] = {};

    if (in.read (header, 12) != 12)
        return false;

    // Bytes 4 to 7 hold the RIFF size and are not checked.
    return std::memcmp (header, "RIFF", 4) == 0 && std::memcmp (header + 8, "sfbk", 4) == 0;
}
} // namespace

bool SoundFontPlayer::loadFile (const juce::File& file)
{
    // A refused file leaves an earlier font's state untouched.
    if (! file.existsAsFile() || ! isSoundFont2File (file))
        return false;

    loaded = true;
    fontName = file.getFileNameWithoutExtension();
    filePath = file.getFullPathName();
    markChanged();
    return true;
}

void SoundFontPlayer::unload()
{
    loaded = false;
    fontName.clear();
    filePath.clear();
    markChanged();
}
