#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** The rack's guard around plug-in loads: a marker file names each load in progress and is deleted when the
    load returns. A marker that an earlier process left behind names a plug-in whose load never returned; the
    next load of that plug-in is skipped once.

    Markers are "<32 hex digits>.deadman" files in the folder "rack_inflight" of the app-data folder, two lines
    each (the plug-in key, then its name). Loads of this process still running are never taken for crashes:
    their ids are kept in a process-wide set, and only markers older than this process's first use of the
    guard count. A marker that cannot be written or deleted is ignored. Any thread.
*/
juce::File getRackInflightFolder();

/** The description's file-or-identifier, "|", and its name. */
juce::String pluginLoadKey (const juce::PluginDescription& description);

/** Writes the marker for a load about to start; returns its id. */
juce::String markPluginLoadStart (const juce::PluginDescription& description);

/** Removes a marker (an empty id does nothing). */
void clearPluginLoadMark (const juce::String& id);

/** True when a marker left by an earlier process names this plug-in; every such marker is deleted. */
bool pluginCrashedLastLoad (const juce::PluginDescription& description);

/** True while this process has the marker id in flight. */
bool isPluginLoadInFlight (const juce::String& id);

/** Holds one load's mark: made when the load starts, cleared when the holder goes. */
class PluginLoadMark
{
public:
    explicit PluginLoadMark (const juce::PluginDescription& description)
        : id (markPluginLoadStart (description))
    {
    }

    ~PluginLoadMark() { clearPluginLoadMark (id); }

    const juce::String& getId() const noexcept { return id; }

private:
    juce::String id;

    JUCE_DECLARE_NON_COPYABLE (PluginLoadMark)
};

/** A shared holder of a load's mark; the last release clears it. */
std::shared_ptr<PluginLoadMark> makeSharedLoadMark (const juce::PluginDescription& description);

} // namespace rack

} // namespace velmora::processor
