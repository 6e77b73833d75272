// Feeds arbitrary bytes to the readers of the files a user, another version or another program may have written in
// the app-data folder: the first byte picks the settings file (settings.json) or a saved theme (.vlmtheme); the
// rest is the file. Every key of the settings reads as a finite value of its type; settings and themes write what
// they read and read it back the same. The run's home is a folder of its own.

#include "engine/settings/AppSettings.h"
#include "fuzz/FuzzRequire.h"
#include "fuzz/FuzzRun.h"
#include "ui/widgets/ThemeLibrary.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace velmora::ui;

namespace
{
juce::String valuesOf (const AppSettings& settings)
{
    juce::String text;

    for (const auto& key : AppSettings::getKnownKeys())
    {
        require (std::isfinite (settings.getDouble (key)) && std::isfinite (settings.getFloat (key)));

        if (key != "sessionId")
            text << key << "=" << juce::JSON::toString (settings.getValue (key), true) << "\n";
    }

    return text;
}

void readSettings (const juce::File& folder, const std::uint8_t* data, std::size_t size)
{
    const auto file = folder.getChildFile (AppSettings::settingsFileName);
    require (file.replaceWithData (data, size));

    AppSettings settings (file);
    const auto read = valuesOf (settings);
    require (settings.save());

    AppSettings again (file);
    require (valuesOf (again) == read);
    file.deleteFile();
}

void readTheme (const juce::File& folder, const std::uint8_t* data, std::size_t size)
{
    const auto file = folder.getChildFile ("Fuzz.vlmtheme");
    require (file.replaceWithData (data, size));

    juce::String error;
    const auto record = readThemeJson (file, &error);

    if (record.name.isEmpty())
    {
        require (error.isNotEmpty());
        return;
    }

    require (record.rollSpan >= 0 && record.rollSpan <= 1);
    require (writeThemeJson (record));
    const auto again = readThemeJson (file);
    require (juce::JSON::toString (themeToJson (again)) == juce::JSON::toString (themeToJson (record)));
    file.deleteFile();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto home = fuzzrun::makeOwnHome ("settings-files-fuzz");
    fuzzrun::keepFrameworkForTheRun();

    if (size < 1 || size > 256 * 1024)
        return 0;

    const auto folder = home.getChildFile ("files");
    folder.createDirectory();

    if ((data[0] & 1) == 0)
        readSettings (folder, data + 1, size - 1);
    else
        readTheme (folder, data + 1, size - 1);

    return 0;
}
