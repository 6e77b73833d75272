#pragma once

#include "model/plugins/PluginListEntry.h"

#include <functional>
#include <map>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Whether a layer's synth is MPE-ready: its name, reduced to lower-case letters and digits, matches a catalogue
    entry of the MPE COMPATIBLE tier. One catalogue search per name for the cache's lifetime; while the catalogue has
    no such entry at all (not scanned yet) the answer is false and is asked again next time. Message thread. */
class LoomworkMpeCache
{
public:
    using EntriesSource = std::function<juce::Array<PluginListEntry>()>;

    /** True for an empty name (a layer without a synth). */
    bool isMpeReady (const juce::String& synthName, const EntriesSource& entries);

    /** Forgets every answer (after a scan). */
    void clear() { answers.clear(); }

    int getSearchCount() const noexcept { return searches; }

private:
    std::map<juce::String, bool> answers;
    int searches = 0;
};

} // namespace velmora::ui
