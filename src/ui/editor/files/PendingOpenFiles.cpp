#include "ui/editor/files/PendingOpenFiles.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::StringArray& getPendingOpenFiles()
{
    static juce::StringArray pending;
    return pending;
}

juce::String takePendingScrivet()
{
    juce::StringArray taken;
    taken.swapWith (getPendingOpenFiles());

    for (const auto& path : taken)
    {
        const auto trimmed = path.trim().unquoted();

        if (trimmed.isEmpty())
            continue;

        // A path given by the command line is a file name, never a command: it only names the file to read
        const auto file = juce::File::isAbsolutePath (trimmed)
                              ? juce::File (trimmed)
                              : juce::File::getCurrentWorkingDirectory().getChildFile (trimmed);

        if (file.hasFileExtension (".vl") && file.existsAsFile())
            return file.getFullPathName();
    }

    return {};
}

} // namespace velmora::ui
