/*
 * Detects plug-in loads that never returned by leaving a marker file on disk while each load runs.
 * Starting a load registers a fresh id in a process-wide set and then writes the marker; ending it
 * undoes both. The crash check reads the markers that remain and passes over those that this or
 * another running process may own.
 */
#include "processor/rack/layers/PluginLoadGuard.h"

#include "engine/settings/AppFolders.h"
#include "model/platform/SafeText.h"

#include <mutex>
#include <set>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{
namespace
{
constexpr juce::int64 maxMarkerBytes = 64 * 1024;

struct GuardState
{
    std::mutex mutex;
    std::set<juce::String> inFlight;
    // Fixed when the guard state is first created, and the dividing line between markers of
    // earlier processes and newer ones.
    juce::int64 epoch = juce::Time::currentTimeMillis();
};

GuardState& guardState()
{
    static auto* state = new GuardState(); // lives until the process ends
    return *state;
}

juce::File markerFile (const juce::String& id) { return getRackInflightFolder().getChildFile (id + ".deadman"); }
} // namespace

juce::File getRackInflightFolder() { return getAppDataFolder().getChildFile ("rack_inflight"); }

juce::String pluginLoadKey (const juce::PluginDescription& description)
{
    return description.fileOrIdentifier + "|" + description.name;
}

juce::String markPluginLoadStart (const juce::PluginDescription& description)
{
    auto& state = guardState();
    const auto id = juce::Uuid().toString(); // 32 lower-case hex digits

    {
        // The id goes in before its file exists, so a crash check on another thread cannot find
        // the marker of a running load without its id.
        const std::lock_guard<std::mutex> lock (state.mutex);
        state.inFlight.insert (id);
    }

    const auto folder = getRackInflightFolder();

    // The key must be the first line, because pluginCrashedLastLoad() compares that line alone.
    if (folder != juce::File() && folder.createDirectory().wasOk())
        markerFile (id).replaceWithText (pluginLoadKey (description) + "\n" + description.name, false, false, "\r\n");

    return id;
}

void clearPluginLoadMark (const juce::String& id)
{
    if (id.isEmpty())
        return;

    {
        // The lock covers the set only, not the file access. If a check sees the file between the
        // two steps, the marker's age still keeps it from counting.
        auto& state = guardState();
        const std::lock_guard<std::mutex> lock (state.mutex);
        state.inFlight.erase (id);
    }

    if (getRackInflightFolder() != juce::File())
        markerFile (id).deleteFile();
}

bool isPluginLoadInFlight (const juce::String& id)
{
    auto& state = guardState();
    const std::lock_guard<std::mutex> lock (state.mutex);
    return state.inFlight.count (id) > 0;
}

bool pluginCrashedLastLoad (const juce::PluginDescription& description)
{
    const auto key = pluginLoadKey (description);
    const auto epoch = guardState().epoch;
    const auto folder = getRackInflightFolder();

    if (folder == juce::File() || ! folder.isDirectory())
        return false;

    bool crashed = false;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.deadman"))
    {
        if (isPluginLoadInFlight (file.getFileNameWithoutExtension()))
            continue; // a load of this process that is still running

        // With an epoch of 5000, a marker from 4999 counts and one from 5000 does not.
        if (file.getLastModificationTime().toMilliseconds() >= epoch)
            continue; // may belong to another live process

        if (file.getSize() > maxMarkerBytes)
            continue;

        juce::StringArray lines;
        lines.addLines (loadTextFileStrictly (file, maxMarkerBytes));

        if (! lines.isEmpty() && lines[0] == key)
        {
            // The scan goes on after a match: a second marker for the same plug-in would otherwise
            // cause another skip later.
            file.deleteFile();
            crashed = true;
        }
    }

    return crashed;
}

std::shared_ptr<PluginLoadMark> makeSharedLoadMark (const juce::PluginDescription& description)
{
    return std::make_shared<PluginLoadMark> (description);
}

} // namespace rack

} // namespace velmora::processor
