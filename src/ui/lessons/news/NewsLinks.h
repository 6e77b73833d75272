#pragma once

#include <juce_core/juce_core.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Opens an address in the default browser: xdg-open with the address as one argument, never through a shell.
    Tests replace it to see what would open; false when nothing was opened.
*/
std::function<bool (const juce::String& address)>& newsBrowserLauncher();

/** The download page's address: the one the update status holds when it is not empty, else the product's built-in
    download page (a build setting, VELMORA_DOWNLOAD_PAGE_ADDRESS).
*/
juce::String getDownloadPageUrl();

/** Opens getDownloadPageUrl in the default browser. */
bool openDownloadPage();

/** Opens a news item's link, but only when the feed's link rule (isAllowedNewsLink) accepts it now. */
bool openNewsLink (const juce::String& address);

/** The maker's web domain the update banner names in its notice ("Download only at ..."). */
juce::String getMakerWebDomain();

} // namespace velmora::ui
