#pragma once

#include <juce_events/juce_events.h>

#include <cstdlib>

/** What a fuzz target sets up once for its whole run. */
namespace fuzzrun
{
/** Starts the framework for the run. It is never shut down: destroyed at exit, it would shut the framework down
    after singletons made later, and the framework's own statics, are gone.
*/
inline void keepFrameworkForTheRun()
{
    [[maybe_unused]] static const auto* framework = new juce::ScopedJuceInitialiser_GUI;
}

/** A new folder of the run's own as HOME (and XDG_CONFIG_HOME inside it), so nothing touches the user's folders. */
inline juce::File makeOwnHome (const juce::String& name)
{
    const auto home = juce::File::createTempFile (name);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    return home;
}
} // namespace fuzzrun
