/*
 * Covers an extension entry's keyboard shortcut from key press to effect: which keys qualify, how
 * the shortcuts object in the library settings is rewritten, how the capture card answers a key,
 * and how a key pressed on the roll runs the entry. The plain tests work without a roll. The
 * fixture tests share a roll, its note store and temporary folders, and send a shortcut from the
 * card or the file through the roll's installed extensions to a script that raises a pitch.
 * Scripts and card closings finish later, so results are read after finishScripts or pumpMessages.
 */
#include "support/GlyphAudit.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollExtensionTestSupport.h"
#include "support/TestSupport.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/library/ExtensionShortcutTable.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/extensions/library/ShortcutCapture.h"
#include "ui/roll/panels/RollStatusLine.h"

using namespace velmora::ui;

namespace
{
// Joining the flags gives a plain int, so a case can add Shift to it before press() wraps the sum
// in ModifierKeys.
const auto ctrlAlt = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier;

// The text character stays 0, which a KeyPress comparison takes as matching any character, so the
// key code and the modifiers decide.
juce::KeyPress press (int code, int modifiers) { return juce::KeyPress (code, juce::ModifierKeys (modifiers), 0); }

/** Lets the posted closings and the 450 ms delay run. */
void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    // Dispatching in slices of 10 ms keeps timers and posted callbacks running during the wait. A
    // plain sleep would block the message thread, and no card would ever close.
    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

class ExtensionShortcuts : public PianoRollFixture
{
protected:
    /** Two commands that raise the notes by one and by two semitones, and a tool. */
    void installRaisers()
    {
        // by(k) returns a closure, so both commands share one body: it answers with an update that
        // gives each note in ctx.notes its pitch plus k. A note at 60 becomes 61 through raise/one
        // and 62 through raise/two, so the pitch tells which command ran.
        installApprovedExtension (roll, "raise", "{\"id\":\"raise\",\"name\":\"Raise\"}",
                                  "function by(k){ return function(ctx){ return {update: ctx.notes.map(function(n)"
                                  "{ return {id: n.id, pitch: n.pitch + k}; })}; }; }"
                                  "vlm.command({id:'one', title:'One', run: by(1)});"
                                  "vlm.command({id:'two', title:'Two', run: by(2)});"
                                  "vlm.tool({id:'shape', title:'Shape', preview: function(){ return {}; }});");
    }

    juce::var shortcutsInFile()
    {
        // Reads the file afresh on each call, so a test sees what was written to disk and not a
        // table in memory. Text that fails to parse gives a void var, and looking up "shortcuts"
        // in that is void again.
        return juce::JSON::parse (velmora::ui::extensions::getLibrarySettingsFile().loadFileAsString())["shortcuts"];
    }

    // Must stay declared before folders, which is built from its path. Members are destroyed in
    // reverse order, so the temporary folder outlives the object that uses it.
    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
};
} // namespace

TEST (ExtensionShortcutKeys, AcceptsCtrlAltWithALetterDigitOrFunctionKey)
{
    struct Case
    {
        const char* name;
        juce::KeyPress key;
        bool accepted;
    };

    // Ctrl and Alt must both be down, and Shift may join them. F12 is the last function key
    // accepted and F13 the first refused; a lower-case code counts as its letter.
    const Case cases[] = {
        { "Ctrl+Alt+K", press ('K', ctrlAlt), true },
        { "Ctrl+Alt+k", press ('k', ctrlAlt), true },
        { "Ctrl+Alt+7", press ('7', ctrlAlt), true },
        { "Ctrl+Alt+Shift+K", press ('K', ctrlAlt | juce::ModifierKeys::shiftModifier), true },
        { "Ctrl+Alt+F1", press (juce::KeyPress::F1Key, ctrlAlt), true },
        { "Ctrl+Alt+F12", press (juce::KeyPress::F12Key, ctrlAlt), true },
        { "Ctrl+Alt+F13", press (juce::KeyPress::F13Key, ctrlAlt), false },
        { "Ctrl+K", press ('K', juce::ModifierKeys::ctrlModifier), false },
        { "Alt+K", press ('K', juce::ModifierKeys::altModifier), false },
        { "Ctrl+Shift+K", press ('K', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier), false },
        { "Ctrl+Alt+Space", press (juce::KeyPress::spaceKey, ctrlAlt), false },
        { "Ctrl+Alt+-", press ('-', ctrlAlt), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isExtensionShortcutKey (c.key), c.accepted) << c.name;
}

TEST (ExtensionShortcutTableFile, AKeyMovesAndAWrongShortcutsValueIsReplaced)
{
    using velmora::ui::extensions::ExtensionShortcutTable;
    // "shortcuts" is an array here, where an object from entry reference to key text is needed.
    // Storing has to replace it and leave the neighbouring "starred" list alone.
    auto settings = juce::JSON::parse ("{\"shortcuts\": [1], \"starred\": [\"a\"]}");

    ExtensionShortcutTable::storeShortcut (settings, "a/one", "ctrl + alt + J");
    ExtensionShortcutTable::storeShortcut (settings, "a/one", "ctrl + alt + K"); // a new key for the same entry
    ExtensionShortcutTable::storeShortcut (settings, "b/two", "ctrl + alt + J");
    ExtensionShortcutTable::storeShortcut (settings, "b/three", "ctrl + alt + K"); // moves K from a/one

    ExtensionShortcutTable table;
    table.readFrom (settings);
    // Traced: a/one takes J, then swaps it for K, which frees J for b/two; b/three then takes K
    // away from a/one. A key belongs to one entry at a time, so four stores leave two entries.
    EXPECT_EQ (table.getEntries().size(), 2u);
    // An entry without a key reads as empty text, so callers need no separate test for a missing
    // one.
    EXPECT_EQ (table.getKeyText ("a/one"), "");
    EXPECT_EQ (table.getKeyText ("b/two"), "ctrl + alt + J");
    EXPECT_EQ (table.getKeyText ("b/three"), "ctrl + alt + K");
    EXPECT_EQ (settings["starred"].size(), 1);

    // An empty key text removes the entry. Doing so for a reference that was never stored must
    // pass without adding an empty entry.
    ExtensionShortcutTable::storeShortcut (settings, "b/two", {});
    ExtensionShortcutTable::storeShortcut (settings, "never/set", {});
    // Reading again replaces what the table held. If it added to it, b/two would still be counted
    // and the size would not be 1.
    table.readFrom (settings);
    EXPECT_EQ (table.getEntries().size(), 1u);

    juce::String extensionId, entryId;
    // The split is at the first slash, so an entry id may hold slashes itself, while an extension
    // id can't. Without a slash the whole text is the extension id.
    ExtensionShortcutTable::splitReference ("ext/entry/more", extensionId, entryId);
    EXPECT_EQ (extensionId, "ext");
    EXPECT_EQ (entryId, "entry/more");
    ExtensionShortcutTable::splitReference ("whole", extensionId, entryId);
    EXPECT_EQ (extensionId, "whole");
    EXPECT_EQ (entryId, "");
}

TEST (ExtensionShortcutCaptureKeys, AcceptsWarnsRemovesAndCancels)
{
    struct Case
    {
        const char* name;
        juce::KeyPress key;
        const char* chosen; ///< what onChosen got; null when it was not called
        bool closesAtOnce;
        bool warns;
    };

    // Four outcomes: a good key is chosen and the card stays for a moment; a bad one warns and
    // chooses nothing; plain Escape cancels; Delete or Backspace chooses the empty text, which
    // means removal. Escape with Shift is no cancel but a bad key, whereas Backspace removes even
    // with Ctrl held.
    const Case cases[] = {
        { "Ctrl+Alt+K", press ('K', ctrlAlt), "ctrl + alt + K", false, false },
        { "Ctrl+Alt+F12", press (juce::KeyPress::F12Key, ctrlAlt), "ctrl + alt + F12", false, false },
        { "Ctrl+Alt+F13", press (juce::KeyPress::F13Key, ctrlAlt), nullptr, false, true },
        { "Ctrl+K", press ('K', juce::ModifierKeys::ctrlModifier), nullptr, false, true },
        { "Ctrl+Alt+Space", press (juce::KeyPress::spaceKey, ctrlAlt), nullptr, false, true },
        { "Shift+Escape", press (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier), nullptr, false, true },
        { "Escape", press (juce::KeyPress::escapeKey, 0), nullptr, true, false },
        { "Delete", press (juce::KeyPress::deleteKey, 0), "", true, false },
        { "Ctrl+Backspace", press (juce::KeyPress::backspaceKey, juce::ModifierKeys::ctrlModifier), "", true, false },
    };

    for (const auto& c : cases)
    {
        // A new card for each case, so a warning or a chosen key can't carry over into the next
        // one.
        ShortcutCapture capture ("Shape", "ctrl + alt + J");
        // A list and not a single string: it tells "never called" (size 0) from "called with empty
        // text" (size 1), which is the difference between cancelling and removing.
        juce::StringArray chosen;
        int closes = 0;
        capture.onChosen = [&chosen] (const juce::String& text) { chosen.add (text); };
        capture.onClose = [&closes] { ++closes; };

        // Even refused keys are reported as handled. Otherwise JUCE would offer them to the
        // parent, and a key tried on the card could set off something in the roll below.
        EXPECT_TRUE (capture.keyPressed (c.key)) << c.name;
        EXPECT_EQ (chosen.size(), c.chosen != nullptr ? 1 : 0) << c.name;

        if (c.chosen != nullptr && ! chosen.isEmpty())
            EXPECT_EQ (chosen[0], c.chosen) << c.name;

        EXPECT_EQ (closes, c.closesAtOnce ? 1 : 0) << c.name;
        EXPECT_EQ (capture.getWarningText(), c.warns ? "Use Ctrl + Alt with a letter, digit or F-key." : "") << c.name;
        // The box changes to the new key only when one was accepted. After a warning, a cancel or
        // a removal it still shows the key the card was opened with.
        EXPECT_EQ (capture.getKeyBoxText(), c.chosen != nullptr && juce::String (c.chosen).isNotEmpty()
                                                ? juce::String (c.chosen)
                                                : juce::String ("Now: ctrl + alt + J"))
            << c.name;
    }

    ShortcutCapture fresh ("Shape", {});
    EXPECT_EQ (fresh.getKeyBoxText(), "Press the keys...");
}

TEST_F (ExtensionShortcuts, NoSavedShortcutMakesNoExtensionState)
{
    // Looking up a key must not build the extension state when nothing is saved: the pointer is
    // still null afterwards, so a user without shortcuts pays nothing for a key press.
    EXPECT_FALSE (roll.getInstalledExtensions().runExtensionShortcut (press ('K', ctrlAlt)));
    EXPECT_EQ (roll.getInstalledExtensions().getExtensionState(), nullptr);

    // Ctrl+Shift+K is never taken, even with a table saved
    velmora::ui::extensions::getLibrarySettingsFile().getParentDirectory().createDirectory();
    velmora::ui::extensions::getLibrarySettingsFile().replaceWithText (
        "{\"shortcuts\": {\"raise/one\": \"ctrl + alt + K\"}}");
    EXPECT_FALSE (roll.getInstalledExtensions().runExtensionShortcut (
        press ('K', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier)));
    EXPECT_EQ (roll.getInstalledExtensions().getExtensionState(), nullptr);
}

TEST_F (ExtensionShortcuts, AShortcutSetThroughTheCaptureRunsItsCommandFromTheRoll)
{
    installRaisers();
    const int note = addRollNote (roll, store, 60, 0.0);
    auto& extensions = roll.getInstalledExtensions();

    extensions.showShortcutCapture ("raise", "one", "One");
    // A borrowed pointer: the windows struct owns the card and drops it on closing, so it is
    // fetched again for the second capture below.
    auto* capture = extensions.getExtensionState()->windows.shortcutCapture.get();
    ASSERT_NE (capture, nullptr);
    EXPECT_EQ (capture->getParentComponent(), &roll);
    // The card component covers the whole roll, not just the visible card.
    EXPECT_EQ (capture->getBounds(), roll.getLocalBounds());
    EXPECT_EQ (capture->getKeyBoxText(), "Press the keys...");

    EXPECT_TRUE (capture->keyPressed (press ('K', ctrlAlt)));
    // The shortcut is announced and written to disk as soon as the key is accepted, not when the
    // card closes.
    EXPECT_EQ (roll.getStatusLine().read(), "Shortcut set: ctrl + alt + K");
    EXPECT_EQ (shortcutsInFile()["raise/one"].toString(), "ctrl + alt + K");

    // The card closes 450 ms later, through a posted deletion
    pumpMessages (100);
    EXPECT_NE (extensions.getExtensionState()->windows.shortcutCapture, nullptr);
    // The two waits lie on either side of the delay: after 100 ms the card must still be there,
    // after 700 ms in all it must be gone.
    pumpMessages (600);
    EXPECT_EQ (extensions.getExtensionState()->windows.shortcutCapture, nullptr);

    // The roll's key handling runs the entry
    EXPECT_TRUE (static_cast<juce::Component&> (roll).keyPressed (press ('k', ctrlAlt)));
    // The key press may return before the script is done, so the pitch is read after this.
    finishScripts (roll);
    EXPECT_EQ (NoteEdits::findNote (store, note)->pitch, 61);

    // The same key given to the other command moves it there
    extensions.setExtensionShortcut ("raise/two", "ctrl + alt + K");
    EXPECT_FALSE (shortcutsInFile().hasProperty ("raise/one"));
    EXPECT_TRUE (extensions.runExtensionShortcut (press ('K', ctrlAlt)));
    finishScripts (roll);
    // The note stood at 61, so two more make 63. A key still bound to the first command would give
    // 62.
    EXPECT_EQ (NoteEdits::findNote (store, note)->pitch, 63);

    // The capture shows the present key; Delete removes it and closes at once
    extensions.showShortcutCapture ("raise", "two", "Two");
    capture = extensions.getExtensionState()->windows.shortcutCapture.get();
    ASSERT_NE (capture, nullptr);
    EXPECT_EQ (capture->getKeyBoxText(), "Now: ctrl + alt + K");
    capture->keyPressed (press (juce::KeyPress::deleteKey, 0));
    EXPECT_EQ (roll.getStatusLine().read(), "Shortcut removed");
    // Removal has no 450 ms delay, but the deletion is still posted, so the message loop needs a
    // short run.
    pumpMessages (50);
    EXPECT_EQ (extensions.getExtensionState()->windows.shortcutCapture, nullptr);
    EXPECT_FALSE (extensions.runExtensionShortcut (press ('K', ctrlAlt)));
}

TEST_F (ExtensionShortcuts, AnEntryThatIsGoneIsSkippedForALaterOneOfTheSameKey)
{
    installRaisers();
    const int note = addRollNote (roll, store, 60, 0.0);
    // Stored by hand: the same key under a missing extension (sorted first) and under raise/two
    velmora::ui::extensions::getLibrarySettingsFile().replaceWithText (
        "{\"shortcuts\": {\"gone/one\": \"ctrl + alt + 5\", \"raise/gone\": \"ctrl + alt + 5\","
        " \"raise/two\": \"ctrl + alt + 5\"}}");
    // The file was written without going through the roll, so the extensions are loaded again
    // before the key is tried.
    roll.getInstalledExtensions().loadExtensions (true);

    EXPECT_TRUE (roll.getInstalledExtensions().runExtensionShortcut (press ('5', ctrlAlt)));
    finishScripts (roll);
    // The search passes over a missing extension and then a missing entry of an installed one, and
    // stops at raise/two: 60 + 2 = 62. Giving up at the first stale match would leave the note at
    // 60.
    EXPECT_EQ (NoteEdits::findNote (store, note)->pitch, 62);
    EXPECT_FALSE (roll.getInstalledExtensions().runExtensionShortcut (press ('6', ctrlAlt)));
}

TEST_F (ExtensionShortcuts, AnUnreadableLibraryFileIsKept)
{
    installRaisers();
    const auto file = velmora::ui::extensions::getLibrarySettingsFile();
    // Text that is not JSON can't be merged with a new shortcut. Writing anyway would wipe
    // whatever the user had in the file.
    file.replaceWithText ("{not json");

    roll.getInstalledExtensions().setExtensionShortcut ("raise/one", "ctrl + alt + K");
    EXPECT_EQ (file.loadFileAsString(), "{not json");
    EXPECT_EQ (roll.getStatusLine().read(), "Shortcut not saved: library.json can't be read - mend or remove it");
    // The refused shortcut isn't kept in memory either, so the roll behaves as the message says.
    EXPECT_FALSE (roll.getInstalledExtensions().runExtensionShortcut (press ('K', ctrlAlt)));
}

TEST_F (ExtensionShortcuts, TheCapturePaintsItsCardOverTheRoll)
{
    installRaisers();
    // The pixel positions below rest on this size. The 400 by 190 card is centred: (1400 - 400) /
    // 2 = 500 and (850 - 190) / 2 = 330.
    roll.setSize (1400, 850);
    auto& extensions = roll.getInstalledExtensions();
    extensions.setExtensionShortcut ("raise/one", "ctrl + alt + J");
    extensions.showShortcutCapture ("raise", "one", "One");
    auto* capture = extensions.getExtensionState()->windows.shortcutCapture.get();
    ASSERT_NE (capture, nullptr);
    EXPECT_EQ (capture->getCardBounds(), juce::Rectangle<float> (500.0f, 330.0f, 400.0f, 190.0f));
    capture->keyPressed (press ('K', juce::ModifierKeys::ctrlModifier)); // the amber reminder
    EXPECT_EQ (testsupport::findMissingGlyphs (*capture).joinIntoString (", "), "");

    // The snapshot is of the roll, not of the card, so it also proves that the card lies on top of
    // the roll's other content.
    const auto image = roll.createComponentSnapshot (roll.getLocalBounds(), true, 1.0f);
    const auto near = [] (juce::Colour c, juce::uint32 argb, int tolerance)
    {
        const juce::Colour want (argb);
        // The channels are 8-bit values that widen to int before the subtraction, so a darker
        // pixel gives a negative difference and doesn't wrap. Alpha is not compared.
        return std::abs (c.getRed() - want.getRed()) <= tolerance
               && std::abs (c.getGreen() - want.getGreen()) <= tolerance
               && std::abs (c.getBlue() - want.getBlue()) <= tolerance;
    };
    // Inside the card, away from its texts: its dark fill; its left outline; the key box's accent outline
    EXPECT_TRUE (near (image.getPixelAt (890, 505), 0xff0a0e16, 6))
        << image.getPixelAt (890, 505).toDisplayString (true);
    // 500 is the card's left edge and 425 its middle height (330 + 190 / 2), well away from the
    // corners.
    EXPECT_TRUE (near (image.getPixelAt (500, 425), 0xff334155, 6))
        << image.getPixelAt (500, 425).toDisplayString (true);
    EXPECT_TRUE (near (image.getPixelAt (700, 424), velmora::ui::getThemeManager().getAccentColour(), 6))
        << image.getPixelAt (700, 424).toDisplayString (true);

    bool amber = false;

    // Which pixels the reminder's letters fill depends on the font, so any strongly red pixel with
    // little blue in the strip will do. The strip keeps 18 pixels off both card edges: 518 to 882.
    for (int x = 518; x < 882 && ! amber; ++x)
        for (int y = 464; y < 488 && ! amber; ++y)
            amber = image.getPixelAt (x, y).getRed() > 200 && image.getPixelAt (x, y).getBlue() < 60;

    EXPECT_TRUE (amber);
}
