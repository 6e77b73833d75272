#pragma once

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** How a file chooser is launched. The plain modes pass no selection flag (the system dialog still picks a
    file); save warns before replacing an existing file only in saveConfirmOverwrite.
*/
enum class ChooserMode
{
    open, ///< open, files selectable
    openPlain, ///< open without further flags
    save, ///< save, files selectable, no warning when the file exists
    saveConfirmOverwrite, ///< save, files selectable, a warning before an existing file is replaced
    savePlain ///< save without further flags
};

/** One file chooser: its title, where it starts (a file or a folder; an empty File lets the system choose), its
    wildcard (patterns separated by ";"; empty or white space means "*") and how it is launched.
*/
struct ChooserRequest
{
    juce::String title;
    juce::File startFolder;
    juce::String pattern;
    bool saveMode = false;
    bool warnAboutOverwriting = true; ///< save mode only
    bool foldersToo = false; ///< open mode: folders may be picked too (plug-in bundles)
    bool foldersOnly = false; ///< open mode: only folders may be picked
    bool plain = false; ///< no selection flag: the mode alone

    /** The launch mode these flags describe (folder choosers answer open). */
    ChooserMode getMode() const noexcept;

    bool operator== (const ChooserRequest& other) const noexcept;
};

/** A request of the given mode. */
ChooserRequest makeChooserRequest (const juce::String& title, const juce::File& start, const juce::String& pattern,
                                   ChooserMode mode);

/** The juce::FileBrowserComponent flags a request launches with. A plain mode adds canSelectFiles all the same:
    the framework's own browser needs a selection flag, and the system dialog picks a file in that mode anyway.
*/
int getChooserFlags (const ChooserRequest& request) noexcept;

} // namespace velmora::ui
