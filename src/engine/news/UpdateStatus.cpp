#include "engine/news/UpdateStatus.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

juce::String UpdateStatus::getVersionText() const
{
    const std::lock_guard<std::mutex> hold (textLock);
    return version;
}

juce::String UpdateStatus::getDownloadAddress() const
{
    const std::lock_guard<std::mutex> hold (textLock);
    return downloadAddress;
}

void UpdateStatus::setNewerRelease (const juce::String& versionText, const juce::String& address)
{
    if (versionText.isEmpty())
        return;

    {
        const std::lock_guard<std::mutex> hold (textLock);
        version = versionText;
        downloadAddress = address;
    }

    newerRelease.store (true, std::memory_order_release);
}

void UpdateStatus::resetForTests()
{
    const std::lock_guard<std::mutex> hold (textLock);
    newerRelease.store (false, std::memory_order_release);
    version = {};
    downloadAddress = {};
}

UpdateStatus& getUpdateStatus()
{
    static UpdateStatus status;
    return status;
}

} // namespace velmora::engine
