#pragma once

#include <juce_core/juce_core.h>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace platform
{
/** The user's folders, as this system lays them out (XDG on Linux, through JUCE's special locations).

    Every function may be called from any thread; none creates a folder.
*/
struct Folders
{
    /** The name of the product's folder inside the user's application-data folder. */
    static constexpr const char* productFolderName = "Velmora";

    /** The name of the sibling folder used instead while VELMORA_ISOLATE is set. */
    static constexpr const char* isolatedFolderName = "Velmora-Isolated";

    /** The user's application-data root: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config. */
    static juce::File userAppDataRoot();

    /** The product's own app-data folder: <app-data root>/Velmora. */
    static juce::File appDataFolder();

    /** The folder that holds settings.json: the app-data folder, or its isolated sibling while the
        environment variable VELMORA_ISOLATE is set to anything but "" or "0".
    */
    static juce::File settingsFolder();

    /** The user's Documents folder (XDG_DOCUMENTS_DIR, falling back to the home folder). */
    static juce::File documentsFolder();

    /** The user's Desktop folder (XDG_DESKTOP_DIR, falling back to ~/Desktop). */
    static juce::File desktopFolder();

    /** The user's download folder: XDG_DOWNLOAD_DIR of user-dirs.dirs when that folder exists, else the home
        folder.
    */
    static juce::File downloadsFolder();

    /** True while VELMORA_ISOLATE asks for an isolated settings folder. */
    static bool isIsolated();
};
} // namespace platform

} // namespace velmora::model
