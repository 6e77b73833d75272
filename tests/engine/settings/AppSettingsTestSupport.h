/*
 * Gives the settings tests a throwaway folder to load AppSettings from, and short builders for the
 * JSON values they store and compare.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/settings/AppSettings.h"
#include "support/TestSupport.h"

using namespace velmora::engine;

namespace settingstest
{
/** A temporary folder with a settings.json path in it. */
struct SettingsFolder
{
    // Must stay above file, whose initialiser reads temp.folder; members are built in declaration
    // order.
    testsupport::TemporaryFolder temp;
    juce::File file = temp.folder.getChildFile ("settings.json");

    void write (const juce::String& json) const { ASSERT_TRUE (file.replaceWithText (json)); }

    juce::var read() const { return juce::JSON::parse (file.loadFileAsString()); }

    /** A settings object on a file holding exactly these members. */
    std::unique_ptr<AppSettings> loadWith (const juce::var& members) const
    {
        file.replaceWithText (juce::JSON::toString (members));
        return std::make_unique<AppSettings> (file);
    }
};

inline juce::var object (std::initializer_list<std::pair<const char*, juce::var>> members)
{
    // The var takes the reference-counted object before any property is set, so it owns the object
    // from then on and no delete is needed.
    auto* o = new juce::DynamicObject();
    juce::var result (o);

    for (auto& m : members)
        o->setProperty (m.first, m.second);

    return result;
}

inline juce::var array (std::initializer_list<juce::var> items) { return juce::Array<juce::var> (items); }

// One-line text lets two looks be compared as strings.
inline juce::String json (const juce::var& v) { return juce::JSON::toString (v, true); }
} // namespace settingstest
