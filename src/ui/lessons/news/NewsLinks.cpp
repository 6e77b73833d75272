#include "ui/lessons/news/NewsLinks.h"

#include "engine/news/NewsFeed.h"
#include "engine/news/UpdateStatus.h"
#include "model/platform/DesktopOpen.h"

#include "ui/UiNamespace.h"

#ifndef VELMORA_DOWNLOAD_PAGE_ADDRESS
    #define VELMORA_DOWNLOAD_PAGE_ADDRESS "https://velmora.app/download"
#endif

namespace velmora::ui
{

std::function<bool (const juce::String& address)>& newsBrowserLauncher()
{
    // xdg-open with the address as one argument: no shell reads it (JUCE's own browser launch goes through one, and
    // a received address may hold anything a shell would expand)
    static std::function<bool (const juce::String&)> launcher = [] (const juce::String& address)
    { return model::platform::openAddressWithDesktop (address); };
    return launcher;
}

juce::String getDownloadPageUrl()
{
    const auto held = getUpdateStatus().getDownloadAddress();
    return held.isNotEmpty() ? held : juce::String (VELMORA_DOWNLOAD_PAGE_ADDRESS);
}

bool openDownloadPage()
{
    auto& launch = newsBrowserLauncher();
    return launch != nullptr && launch (getDownloadPageUrl());
}

bool openNewsLink (const juce::String& address)
{
    if (! isAllowedNewsLink (address))
        return false;

    auto& launch = newsBrowserLauncher();
    return launch != nullptr && launch (address);
}

juce::String getMakerWebDomain() { return juce::URL (VELMORA_DOWNLOAD_PAGE_ADDRESS).getDomain(); }

} // namespace velmora::ui
