#pragma once

#include <juce_core/juce_core.h>

namespace testsupport
{
/** The build folder the tests were configured for (from the test environment). */
juce::File buildFolder();

/** The source tree the tests were configured from (from the test environment, else the build folder's parent). */
juce::File sourceFolder();

/** The contents of a file under tests/ of the source tree (e.g. "processor/plugin/fixtures/x.bin"); empty when missing. */
juce::MemoryBlock testDataFile (const juce::String& pathUnderTests);

/** The folder that holds the built plug-in formats of one plug-in target ("Velmora", "VelmoraAudioSend"). */
juce::File artefactsFolder (const juce::String& target);

/** A fresh temporary folder, deleted when the object goes. */
/** Creates a new folder in the system's temporary folder whose name starts with prefix, atomically: test
    processes running side by side never get the same one.
*/
juce::File createUniqueTemporaryFolder (const juce::String& prefix);

struct TemporaryFolder
{
    TemporaryFolder();
    ~TemporaryFolder();

    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
};

/** Runs a tool with an argument list (never a shell) and waits up to 60 s; its stdout (and stderr unless
    withStdErr is false), empty when it could not start. exitCode, when given, receives its exit code.
*/
juce::String runTool (const juce::StringArray& args, int* exitCode = nullptr, bool withStdErr = true);

/** Sets an environment variable for the lifetime of the object, then restores it. */
struct ScopedEnvironmentVariable
{
    ScopedEnvironmentVariable (const char* name, const juce::String& value);
    ~ScopedEnvironmentVariable();

    const juce::String name;
    bool hadValue = false;
    juce::String previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};
} // namespace testsupport
