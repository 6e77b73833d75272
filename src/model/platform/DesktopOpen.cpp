#include "model/platform/DesktopOpen.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace platform
{
bool openWithDesktop (const juce::File& fileOrFolder)
{
    // A File's full path is absolute, so xdg-open never takes it for one of its options.
    if (fileOrFolder == juce::File())
        return false;

    juce::ChildProcess process;
    return process.start (juce::StringArray { "xdg-open", fileOrFolder.getFullPathName() }, 0);
}
bool openAddressWithDesktop (const juce::String& address)
{
    // The scheme check also keeps the address from reading as one of xdg-open's options.
    const bool web = address.startsWithIgnoreCase ("https://") || address.startsWithIgnoreCase ("http://");

    if (! web || address.containsAnyOf (" \t\r\n") || address.length() > 4096)
        return false;

    for (const auto c : address)
        if (c < 0x20 || c == 0x7f)
            return false;

    juce::ChildProcess process;
    return process.start (juce::StringArray { "xdg-open", address }, 0);
}
} // namespace platform

} // namespace velmora::model
