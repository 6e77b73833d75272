/*
 * Turns the stored text of the audition shortcut into a key press, names that key for display and
 * compares presses with it. The reading falls back to Shift+Space at each stage where the text
 * yields no key, so its result can go straight to the other two functions.
 */
#include "ui/roll/stamp/RollStampAuditionKey.h"

#include "ui/roll/panels/RollStatusHints.h"

#include "engine/settings/AppSettings.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const juce::KeyPress& defaultStampAuditionKey()
{
    // Built once, at the first call, and shared by the fallbacks.
    static const juce::KeyPress key (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0);
    return key;
}
} // namespace

juce::KeyPress getStampAuditionKey (const AppSettings& settings)
{
    // The settings report an empty value as "space"; the audition's own default is Shift+Space.
    if (settings.getString ("stampAuditionKey").trim().isEmpty())
        return defaultStampAuditionKey();

    const auto description = settings.getStampAuditionKey();

    // The framework's parser reads any text as some key (its last character); only a description whose words are
    // all modifiers but a last key name counts.
    if (RollStatusHints::keyDescriptionText (description).isEmpty())
        return defaultStampAuditionKey();

    // " Shift+Space" becomes the words "shift" and "space", then "shift + spacebar" for the
    // parser.
    auto words = juce::StringArray::fromTokens (description.toLowerCase(), "+", "");
    words.trim();
    words.removeEmptyStrings();

    if (words[words.size() - 1] == "space")
        words.set (words.size() - 1, "spacebar"); // the settings' word for the framework's

    const auto parsed = juce::KeyPress::createFromDescription (words.joinIntoString (" + "));
    // A key code of 0 means that the parser found no key.
    return parsed.getKeyCode() == 0 ? defaultStampAuditionKey() : parsed;
}

juce::String describeStampAuditionKey (const juce::KeyPress& key)
{
    // The order is fixed whatever the order in the setting: Shift, Alt and K give "Alt+Shift+K".
    const auto mods = key.getModifiers();
    juce::String text;

    if (mods.isAltDown())
        text << ((juce::SystemStats::getOperatingSystemType() & juce::SystemStats::MacOSX) != 0 ? "Opt+" : "Alt+");

    if (mods.isShiftDown())
        text << "Shift+";

    const int code = key.getKeyCode();

    if (code == juce::KeyPress::spaceKey)
        return text + "Space";

    for (int n = 1; n <= 12; ++n)
    {
        // A table, so that nothing depends on the function keys having consecutive codes.
        static const int functionKeys[] = { juce::KeyPress::F1Key,  juce::KeyPress::F2Key,  juce::KeyPress::F3Key,
                                            juce::KeyPress::F4Key,  juce::KeyPress::F5Key,  juce::KeyPress::F6Key,
                                            juce::KeyPress::F7Key,  juce::KeyPress::F8Key,  juce::KeyPress::F9Key,
                                            juce::KeyPress::F10Key, juce::KeyPress::F11Key, juce::KeyPress::F12Key };

        if (code == functionKeys[n - 1])
            return text + "F" + juce::String (n);
    }

    // Printable ASCII without the space, which was handled above.
    if (code >= 33 && code <= 126)
        return text + juce::String::charToString ((juce::juce_wchar) code).toUpperCase();

    // Rebuilt without modifiers, otherwise the framework would repeat those already in text.
    return text + juce::KeyPress (code).getTextDescription();
}

bool isStampAuditionKey (const juce::KeyPress& pressed, const juce::KeyPress& auditionKey)
{
    // A mouse button held during the press would otherwise make the flags differ.
    const auto flags = [] (const juce::KeyPress& k) { return k.getModifiers().withoutMouseButtons().getRawFlags(); };

    if (flags (pressed) != flags (auditionKey))
        return false;

    const int a = pressed.getKeyCode(), b = auditionKey.getKeyCode();

    if (a == b)
        return true;

    // Lets "k" (107) match "K" (75); the limit keeps larger codes for special keys out of the case
    // folding.
    return a < 256 && b < 256
           && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) a)
                  == juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) b);
}

} // namespace velmora::ui
