/*
 * Checks the key that auditions a stamp, from its stored text to the matching of a press. The
 * first test walks a table: each text is written to the settings, read back as a key press by
 * getStampAuditionKey, and that same press is then put into words by describeStampAuditionKey. The
 * second test uses no settings and gives hand-built presses to isStampAuditionKey.
 */
#include "ui/roll/stamp/RollStampAuditionKey.h"

#include "engine/settings/AppSettings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
TEST (StampAuditionKey, SettingsReadAsKeyPressesAndTheirTexts)
{
    const testsupport::TemporaryFolder temp;
    // Declared after temp, so it is destroyed first, while its folder still exists.
    AppSettings settings (temp.folder.getChildFile ("settings.json"));

    struct Case
    {
        const char* stored;
        int keyCode;
        int modifiers;
        const char* text;
    };

    constexpr int shift = juce::ModifierKeys::shiftModifier, ctrl = juce::ModifierKeys::ctrlModifier,
                  alt = juce::ModifierKeys::altModifier;

    // Empty or unreadable text falls back to Shift+Space. The text shows Shift and Alt but leaves
    // Ctrl out: "ctrl + k" reads "K".
    const Case cases[] = {
        { "", juce::KeyPress::spaceKey, shift, "Shift+Space" },
        { "hyper + k", juce::KeyPress::spaceKey, shift, "Shift+Space" }, // names no key the parser understands
        { "space", juce::KeyPress::spaceKey, 0, "Space" },
        { "shift + space", juce::KeyPress::spaceKey, shift, "Shift+Space" },
        { "ctrl + k", 'K', ctrl, "K" },
        { "shift + a", 'A', shift, "Shift+A" },
        { "alt + F5", juce::KeyPress::F5Key, alt, "Alt+F5" },
        { "cursor left", juce::KeyPress::leftKey, 0, nullptr },
        { "ctrl + shift + spacebar", juce::KeyPress::spaceKey, ctrl | shift, "Shift+Space" },
    };

    for (const auto& c : cases)
    {
        settings.setStampAuditionKey (c.stored);
        const auto key = getStampAuditionKey (settings);
        EXPECT_EQ (key.getKeyCode(), c.keyCode) << c.stored;
        // The whole flag set is compared, so a modifier too many fails as well as one missing.
        EXPECT_EQ (key.getModifiers().getRawFlags(), c.modifiers) << c.stored;

        // A null text marks the row whose wording is taken from the framework instead of a
        // literal.
        const juce::String expected =
            c.text != nullptr ? juce::String (c.text) : juce::KeyPress (juce::KeyPress::leftKey).getTextDescription();
        EXPECT_EQ (describeStampAuditionKey (key), expected) << c.stored;
    }

    EXPECT_EQ (describeStampAuditionKey (juce::KeyPress (juce::KeyPress::leftKey)), "cursor left")
        << "the framework's own name of the key";
}

TEST (StampAuditionKey, APressMatchesByModifiersAndKeyIgnoringCaseAndMouseButtons)
{
    const juce::KeyPress audition ('A', juce::ModifierKeys::shiftModifier, 0);

    EXPECT_TRUE (isStampAuditionKey (juce::KeyPress ('a', juce::ModifierKeys::shiftModifier, 'A'), audition));
    EXPECT_TRUE (isStampAuditionKey (
        juce::KeyPress (
            'A', juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier), 0),
        audition))
        << "a held mouse button does not count";
    EXPECT_FALSE (isStampAuditionKey (juce::KeyPress ('a', {}, 'a'), audition)) << "Shift missing";
    EXPECT_FALSE (isStampAuditionKey (juce::KeyPress ('b', juce::ModifierKeys::shiftModifier, 'B'), audition));
    EXPECT_TRUE (isStampAuditionKey (juce::KeyPress (juce::KeyPress::F5Key), juce::KeyPress (juce::KeyPress::F5Key)));
}
} // namespace
