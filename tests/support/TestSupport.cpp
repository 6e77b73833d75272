#include "support/TestSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace testsupport
{
juce::File buildFolder()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("VELMORA_BUILD_DIR", {});

    if (fromEnvironment.isNotEmpty())
        return juce::File (fromEnvironment);

    // Test executables live in <build>/tests.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getParentDirectory();
}

juce::File sourceFolder()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("VELMORA_SOURCE_DIR", {});

    if (fromEnvironment.isNotEmpty())
        return juce::File (fromEnvironment);

    // The source tree this build was configured from, wherever its build folder is.
    return juce::File (VELMORA_SOURCE_DIR);
}

juce::MemoryBlock testDataFile (const juce::String& pathUnderTests)
{
    juce::MemoryBlock data;
    sourceFolder().getChildFile ("tests").getChildFile (pathUnderTests).loadFileAsData (data);
    return data;
}

juce::File artefactsFolder (const juce::String& target)
{
    auto type = juce::SystemStats::getEnvironmentVariable ("VELMORA_BUILD_TYPE", "Release");

    if (type.isEmpty())
        type = "Release";

    return buildFolder().getChildFile (target + "_artefacts").getChildFile (type);
}

juce::File createUniqueTemporaryFolder (const juce::String& prefix)
{
    const auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile (prefix + "-XXXXXX")
                             .getFullPathName()
                             .toStdString();
    std::vector<char> path (pattern.begin(), pattern.end());
    path.push_back (0);

    if (::mkdtemp (path.data()) == nullptr)
        return {};

    return juce::File (juce::String (path.data()));
}

juce::String runTool (const juce::StringArray& args, int* exitCode, bool withStdErr)
{
    juce::ChildProcess child;
    const auto streams = juce::ChildProcess::wantStdOut | (withStdErr ? juce::ChildProcess::wantStdErr : 0);

    if (! child.start (args, streams))
        return {};

    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);

    if (exitCode != nullptr)
        *exitCode = (int) child.getExitCode();

    return output;
}

TemporaryFolder::TemporaryFolder()
    : folder (createUniqueTemporaryFolder ("velmora-test"))
{
}

TemporaryFolder::~TemporaryFolder() { folder.deleteRecursively(); }

ScopedEnvironmentVariable::ScopedEnvironmentVariable (const char* n, const juce::String& value)
    : name (n)
{
    if (const char* old = std::getenv (n))
    {
        hadValue = true;
        previous = old;
    }

    setenv (n, value.toRawUTF8(), 1);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (hadValue)
        setenv (name.toRawUTF8(), previous.toRawUTF8(), 1);
    else
        unsetenv (name.toRawUTF8());
}
} // namespace testsupport
