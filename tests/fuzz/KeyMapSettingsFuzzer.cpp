// Feeds arbitrary bytes, read as the JSON of settings.json's "shortcuts" and "modifiers" members, to the key
// map's readers, the way a damaged or hostile settings file reaches them, and checks that whatever they take
// is written back in the stored form and reads back to the same table.

#include "fuzz/FuzzRequire.h"
#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"
#include "ui/roll/commands/KeyMap.h"

#include <cstdint>
#include <cstdlib>

using namespace velmora::ui;

namespace
{
void requireSameTable (const KeyMap& a, const KeyMap& b)
{
    for (int command = 0; command <= KeyMap::noCommand; ++command)
    {
        require (a.bindingFor (command).key == b.bindingFor (command).key);
        require (a.bindingFor (command).altKey == b.bindingFor (command).altKey);
        require (a.bindingFor (command).modifiers == b.bindingFor (command).modifiers);
    }

    for (int mode = 0; mode < 2; ++mode)
        require (a.getModifierMode (mode).modifier == b.getModifierMode (mode).modifier);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;

    const auto* bytes = reinterpret_cast<const char*> (data);

    if (! isStrictUtf8 (bytes, size))
        return 0;

    // As the settings file is read: through the capped JSON reader.
    juce::var value;
    parseJsonSafely (juce::String::fromUTF8 (bytes, (int) size), value);

    KeyMap map;
    map.loadShortcuts (value);
    map.loadModifiers (value);

    // Whatever was read stays within the stored ranges.
    for (int command = 0; command < KeyMap::noCommand; ++command)
        require ((map.bindingFor (command).modifiers & ~7) == 0);

    for (int mode = 0; mode < 2; ++mode)
        require (map.getModifierMode (mode).modifier >= 0 && map.getModifierMode (mode).modifier <= 3);

    // The stored form reads back to the same table, also after a trip through the JSON text.
    const auto shortcuts = map.saveShortcuts();
    const auto modifiers = map.saveModifiers();

    juce::var shortcutsText, modifiersText;
    require (parseJsonSafely (juce::JSON::toString (shortcuts), shortcutsText).wasOk());
    require (parseJsonSafely (juce::JSON::toString (modifiers), modifiersText).wasOk());

    KeyMap reread;
    reread.loadShortcuts (shortcutsText);
    reread.loadModifiers (modifiersText);
    requireSameTable (map, reread);
    return 0;
}
