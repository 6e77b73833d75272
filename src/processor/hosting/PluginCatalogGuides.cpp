/*
 * Finds the MPE note for a synth, trying the listed entries, then the downloaded guides, then the
 * built-in hints. The lookups that touch remoteGuides take entriesMutex themselves, and
 * findSynthMpeNote holds no lock of its own between its steps.
 */
#include "processor/hosting/PluginCatalog.h"

#include "model/plugins/MpeCompatibility.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

RemoteGuideMap PluginCatalog::copyGuides() const
{
    const std::lock_guard<std::recursive_mutex> lock (entriesMutex);
    return remoteGuides;
}

juce::String PluginCatalog::findGuideText (const juce::String& key, const juce::String& writtenName) const
{
    const std::lock_guard<std::recursive_mutex> lock (entriesMutex);

    // The pointer leads into remoteGuides, which a download may replace, so the text is copied out
    // before the lock goes.
    if (const auto* guide = findSynthGuide (remoteGuides, key, writtenName))
        return guide->notes;

    return {};
}

juce::String PluginCatalog::findBuiltInMpeHint (const juce::String& key, const juce::String& writtenName) const
{
    if (const auto* row = findSynthGuide (hints, key, writtenName))
        return juce::String (juce::CharPointer_UTF8 (row->notes));

    return {};
}

juce::String PluginCatalog::findSynthMpeNote (const juce::String& name, const juce::String& path)
{
    if (! hasEntries())
        loadScanResults();

    auto note = hasEntries() ? model::findCatalogueNote (getEntries(), name) : juce::String();
    // The lower-case key serves the tables; the trimmed name goes along with its capitals. A blank
    // name skips both tables.
    const auto key = name.trim().toLowerCase();

    if (note.isEmpty() && key.isNotEmpty())
    {
        // A plug-in that keeps its file name across major versions is looked up under its versioned name
        const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
        const auto guideKey = resolveVersionedName (key, file, copyGuides());
        note = findGuideText (guideKey, name.trim());

        if (note.isEmpty())
            note = findBuiltInMpeHint (guideKey, name.trim());
    }

    return note;
}

} // namespace velmora::processor
