#pragma once

#include <juce_core/juce_core.h>

namespace testsupport
{
/** The build folder the tests were configured for (from the test environment). */
juce::File buildFolder();

/** The folder that holds the built plug-in formats of one plug-in target ("Velmora", "VelmoraAudioSend"). */
juce::File artefactsFolder (const juce::String& target);

/** A fresh temporary folder, deleted when the object goes. */
struct TemporaryFolder
{
    TemporaryFolder();
    ~TemporaryFolder();

    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
};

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
