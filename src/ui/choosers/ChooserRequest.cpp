/*
 * Translates between a chooser's launch mode, the flags stored in its request and the flags JUCE's
 * browser takes.
 */
#include "ui/choosers/ChooserRequest.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Plain outranks the overwrite warning, which counts only when saving; a default request is
// therefore open although its warning flag is true.
ChooserMode ChooserRequest::getMode() const noexcept
{
    if (saveMode)
        return plain ? ChooserMode::savePlain
                     : (warnAboutOverwriting ? ChooserMode::saveConfirmOverwrite : ChooserMode::save);

    return plain ? ChooserMode::openPlain : ChooserMode::open;
}

// Modes are compared rather than raw flags, so two open requests differing only in
// warnAboutOverwriting are equal.
bool ChooserRequest::operator== (const ChooserRequest& other) const noexcept
{
    return title == other.title && startFolder == other.startFolder && pattern == other.pattern
           && getMode() == other.getMode() && foldersToo == other.foldersToo && foldersOnly == other.foldersOnly;
}

ChooserRequest makeChooserRequest (const juce::String& title, const juce::File& start, const juce::String& pattern,
                                   ChooserMode mode)
{
    ChooserRequest request { title, start, pattern };
    request.saveMode =
        mode == ChooserMode::save || mode == ChooserMode::saveConfirmOverwrite || mode == ChooserMode::savePlain;
    // Set explicitly because the field defaults to true; Mode::save must turn it off for getMode()
    // to return the mode given.
    request.warnAboutOverwriting = mode == ChooserMode::saveConfirmOverwrite;
    request.plain = mode == ChooserMode::openPlain || mode == ChooserMode::savePlain;
    return request;
}

int getChooserFlags (const ChooserRequest& request) noexcept
{
    using Flags = juce::FileBrowserComponent;

    if (request.saveMode)
        return Flags::saveMode | Flags::canSelectFiles
               | (request.warnAboutOverwriting && ! request.plain ? Flags::warnAboutOverwriting : 0);

    // Folders only wins when foldersToo is set as well.
    if (request.foldersOnly)
        return Flags::openMode | Flags::canSelectDirectories;

    return Flags::openMode | Flags::canSelectFiles | (request.foldersToo ? Flags::canSelectDirectories : 0);
}

} // namespace velmora::ui
