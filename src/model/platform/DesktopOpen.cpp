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
} // namespace platform

} // namespace velmora::model
