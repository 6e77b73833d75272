/*
 * Drives a RollDesignThemes through its public calls, against a recording canvas, a bare parent
 * component and a library redirected to a temporary folder. Tests type a name or colour into an
 * inline field, pick a menu id or press a painted button, then compare the library's entries with
 * the files on disk, the design state and the canvas messages. Naming takes two steps, begin and
 * commit, and a refused commit leaves the field open for another try. Presses come after a paint,
 * which lays out the hit areas they aim at.
 */
#include "support/ThemeTestSupport.h"

#include "ui/roll/design/RollDesignThemes.h"
#include "ui/widgets/NoteStyle.h"

using namespace velmora::ui;

namespace
{
struct RecordingDesignCanvas : RollDesignModalCanvas
{
    void themeSwitched (int oldBottomColour, int oldTopColour) override
    {
        ++switches;
        lastOld = { oldBottomColour, oldTopColour };
    }

    void setUiScalePercent (int) override {}
    void showStatusMessage (const juce::String& text, int milliseconds) override
    {
        messages.add (text);
        lastDuration = milliseconds;
    }

    void repaintRoll() override { ++repaints; }

    int switches = 0, repaints = 0, lastDuration = 0;
    std::pair<int, int> lastOld;
    juce::StringArray messages;
};

class RollDesignThemesTest : public themetest::IsolatedSettings
{
protected:
    void SetUp() override
    {
        IsolatedSettings::SetUp();
        // Must come before the first save or add, because the library writes a file per theme.
        // This sets a path without creating the folder, which the folder-opening test relies on.
        library.setFolderOverride (folder());
        roll.setSize (800, 600);
        themes.setFolderOpener (
            [this] (const juce::File& f)
            {
                opened.add (f);
                return true;
            });
    }

    juce::File folder() const { return temp.folder.getChildFile ("Themes"); }

    juce::Array<juce::File> themeFiles() const
    {
        return folder().findChildFiles (juce::File::findFiles, false, "*.vlmtheme");
    }

    // Here -1 asks for a new theme instead of a rename. dontSendNotification keeps the editor's
    // listeners quiet, so the result comes from commitThemeName() reading the text. After a
    // refused name the field is still open and the caller has to end the naming.
    void saveAs (const juce::String& name)
    {
        themes.beginThemeNameEdit (-1);
        themes.getNameField()->setText (name, juce::dontSendNotification);
        themes.commitThemeName();
    }

    // Starts from a built-in theme so the remaining colours are filled in; the accent is what
    // tells one stored theme from another. The name given to addTheme() wins over t.name: "x"
    // added as "Night" is listed as "Night".
    static Theme themeNamed (const juce::String& name, std::uint32_t accent)
    {
        Theme t = getBuiltInThemes()[2];
        t.name = name;
        t.accent = accent;
        return t;
    }

    ThemeLibrary library;
    DesignModalState state;
    RecordingDesignCanvas canvas;
    juce::Component roll;
    // Declared after the four objects it is built from: members are constructed in declaration
    // order and destroyed in reverse, so it goes before the roll component that holds its inline
    // editors.
    RollDesignThemes themes { state, canvas, roll, library };
    juce::Array<juce::File> opened;
};
} // namespace

//==============================================================================
TEST_F (RollDesignThemesTest, SavingANamedThemeWritesExactlyOneFile)
{
    saveAs ("Night");

    EXPECT_FALSE (themes.isNaming());
    EXPECT_EQ (themes.getNameField(), nullptr);
    EXPECT_EQ (roll.getNumChildComponents(), 0);
    ASSERT_EQ (library.size(), 1);
    EXPECT_EQ (library.getTheme (0)->name, "Night");
    EXPECT_EQ (library.getTheme (0)->accent, getThemeManager().getCurrentTheme().accent);

    const auto files = themeFiles();
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (files.getFirst().getFileName(), "Night.vlmtheme");
    EXPECT_EQ (readThemeJson (files.getFirst()).name, "Night");
    EXPECT_TRUE (canvas.messages.isEmpty());
}

// The cases share one library and run in order, so sizeAfter builds up: two refusals leave it at
// 3, then each save adds one, giving 4 and 5.
TEST_F (RollDesignThemesTest, NamingRulesAnswerWithTheirMessages)
{
    library.addTheme (themeNamed ("x", 0xff000001), "My Theme", {});
    library.addTheme (themeNamed ("x", 0xff000002), "my theme 2", {});
    library.addTheme (themeNamed ("x", 0xff000003), "Night", {});

    struct Case
    {
        const char* typed;
        const char* message; ///< empty: saved
        int sizeAfter;
        const char* savedName;
    };

    // Names are trimmed before they are judged, so "  Neon " is reported as 'Neon'. A blank name
    // is replaced by the first free default, ignoring case: "My Theme" is taken, "my theme 2"
    // blocks "My Theme 2", which leaves "My Theme 3".
    const Case cases[] = {
        { "custom", "'custom' is a built-in theme's name - pick another", 3, "" },
        { "  Neon ", "'Neon' is a built-in theme's name - pick another", 3, "" },
        { "", "", 4, "My Theme 3" },
        { "Dawn", "", 5, "Dawn" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        canvas.messages.clear();
        saveAs (c.typed);

        EXPECT_EQ (library.size(), c.sizeAfter);

        if (juce::String (c.message).isNotEmpty())
        {
            ASSERT_EQ (canvas.messages.size(), 1);
            EXPECT_EQ (canvas.messages[0], c.message);
            EXPECT_EQ (canvas.lastDuration, 3500);
            EXPECT_TRUE (themes.isNaming()); // the row stays open for a correction
            themes.endThemeNaming();
        }
        else
        {
            EXPECT_TRUE (canvas.messages.isEmpty());
            EXPECT_FALSE (themes.isNaming());
            EXPECT_EQ (library.getTheme (library.size() - 1)->name, c.savedName);
        }
    }
}

// Replacing takes two commits of the same text: the first stores the name in pendingOverwriteName
// and warns, the second finds it there and overwrites.
TEST_F (RollDesignThemesTest, AnExistingNameWarnsOnceThenReplaces)
{
    library.addTheme (themeNamed ("x", 0xff000001), "Night", {});
    const auto file = library.getTheme (0)->file;

    themes.beginThemeNameEdit (-1);
    EXPECT_EQ (themes.getNameField()->getText(), "My Theme");
    themes.getNameField()->setText ("night", juce::dontSendNotification);
    themes.commitThemeName();

    ASSERT_EQ (canvas.messages.size(), 1);
    EXPECT_EQ (canvas.messages[0], "'night' exists - Save again to replace it");
    EXPECT_EQ (canvas.lastDuration, 4000);
    EXPECT_EQ (state.pendingOverwriteName, "night");
    EXPECT_TRUE (themes.isNaming());
    EXPECT_EQ (library.getTheme (0)->accent, 0xff000001u);

    // Save again: the theme of that name is replaced in its own file
    themes.commitThemeName();
    EXPECT_EQ (canvas.messages.size(), 1);
    EXPECT_FALSE (themes.isNaming());
    EXPECT_TRUE (state.pendingOverwriteName.isEmpty());
    ASSERT_EQ (library.size(), 1);
    // The typed spelling replaces the old one, while the entry keeps its index and file path, so
    // the folder still holds one file.
    EXPECT_EQ (library.getTheme (0)->name, "night");
    EXPECT_EQ (library.getTheme (0)->accent, getThemeManager().getCurrentTheme().accent);
    EXPECT_EQ (library.getTheme (0)->file, file);
    EXPECT_EQ (themeFiles().size(), 1);

    // a warning is forgotten when the text changes to a free name
    themes.beginThemeNameEdit (-1);
    themes.getNameField()->setText ("Night", juce::dontSendNotification);
    themes.commitThemeName();
    EXPECT_EQ (state.pendingOverwriteName, "Night");
    // No change notification is sent here, so the commit itself has to compare the text with the
    // pending name. "Morning" differs from "Night" and is free, so it is saved at once and the
    // pending name is cleared.
    themes.getNameField()->setText ("Morning", juce::dontSendNotification);
    themes.commitThemeName();
    EXPECT_TRUE (state.pendingOverwriteName.isEmpty());
    EXPECT_EQ (library.size(), 2);
    EXPECT_EQ (themeFiles().size(), 2);
}

TEST_F (RollDesignThemesTest, RenameRefusesAnotherThemesNameAndMovesTheLook)
{
    library.addTheme (themeNamed ("x", 0xff000001), "Night", juce::JSON::parse ("{\"noteShading\": 3}"));
    library.addTheme (themeNamed ("x", 0xff000002), "Day", {});
    // The settings hold a theme's look under its name, so the rename has to carry this entry
    // along; otherwise shading 3 would stay under "Night" and the renamed theme would lose it.
    getAppSettings().look().setThemeLook ("Night", library.getTheme (0)->look);
    library.applyTheme (0);
    // A rename rewrites the file at its existing path, which is why this copy can still be read
    // back after the name has changed.
    const auto file = library.getTheme (0)->file;

    themes.beginThemeNameEdit (0);
    EXPECT_EQ (state.renameIndex, 0);
    EXPECT_EQ (themes.getNameField()->getText(), "Night");

    themes.getNameField()->setText ("day", juce::dontSendNotification);
    themes.commitThemeName();
    ASSERT_EQ (canvas.messages.size(), 1);
    EXPECT_EQ (canvas.messages[0], "A saved theme is already called 'day' - pick another name");
    EXPECT_TRUE (themes.isNaming());

    themes.getNameField()->setText ("Late Night", juce::dontSendNotification);
    themes.commitThemeName();
    EXPECT_FALSE (themes.isNaming());
    EXPECT_EQ (library.getTheme (0)->name, "Late Night");
    EXPECT_EQ (readThemeJson (file).name, "Late Night");
    EXPECT_EQ (getThemeManager().getCustomTheme().name, "Late Night");
    EXPECT_EQ (getAppSettings().look().getThemeNoteShading ("Late Night"), 3);
    EXPECT_EQ (library.size(), 2);

    // its own name in another case is allowed
    themes.beginThemeNameEdit (0);
    themes.getNameField()->setText ("LATE NIGHT", juce::dontSendNotification);
    themes.commitThemeName();
    // The duplicate check has to leave out the entry being renamed, or a change of case alone
    // would be refused as a clash with itself.
    EXPECT_EQ (library.getTheme (0)->name, "LATE NIGHT");
}

TEST_F (RollDesignThemesTest, StoringAddsTheShadowOfTheCurrentThemeOnly)
{
    const auto current = getThemeManager().getCurrentTheme();
    themes.storeNamedTheme (current, "Stored", -1);
    ASSERT_EQ (library.size(), 1);
    // The shadow opacity is read live and is not part of the Theme passed in, so it is stored when
    // that theme is the current one; for another theme it would describe the wrong look.
    EXPECT_DOUBLE_EQ ((double) library.getTheme (0)->look["noteShadow"], (double) getNoteShadowOpacity());

    themes.storeNamedTheme (themeNamed ("Elsewhere", 0xff000009), "Other", -1);
    EXPECT_TRUE (library.getTheme (1)->look["noteShadow"].isVoid());

    // a read-only entry is never replaced: a new entry is added instead; a user entry is replaced in place
    library.getTheme (1)->readOnly = true;
    themes.storeNamedTheme (themeNamed ("Elsewhere", 0xff00000a), "Third", 1);
    EXPECT_EQ (library.size(), 3);
    themes.storeNamedTheme (themeNamed ("Elsewhere", 0xff00000b), "Replaced", 0);
    EXPECT_EQ (library.size(), 3);
    EXPECT_EQ (library.getTheme (0)->name, "Replaced");
    EXPECT_EQ (library.getTheme (0)->accent, 0xff00000bu);
}

//==============================================================================
TEST_F (RollDesignThemesTest, TypedColoursTable)
{
    struct Case
    {
        const char* typed;
        bool accepted;
        std::uint32_t argb;
    };

    // Six hex digits get alpha ff and eight carry their own alpha first, once a leading # or 0x
    // and any spaces are dropped: "80 00 FF 7F" becomes 0x8000ff7f. Three digits, seven digits or
    // a non-hex character such as X give an empty result.
    const Case cases[] = {
        { "#00FF7F", true, 0xff00ff7f },
        { "00ff7f", true, 0xff00ff7f },
        { "0x00FF7F", true, 0xff00ff7f },
        { "80 00 FF 7F", true, 0x8000ff7f },
        { "#0F0", false, 0 },
        { "0x1234567", false, 0 },
        { "ff0000", true, 0xffff0000 },
        { "80ff0000", true, 0x80ff0000 },
        { "#00FX7F", false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const auto colour = RollDesignThemes::readTypedColour (c.typed);
        ASSERT_EQ (colour.has_value(), c.accepted);

        if (c.accepted)
            EXPECT_EQ (colour->getARGB(), c.argb);
    }
}

TEST_F (RollDesignThemesTest, HexTextMovesThePickerAndStoresTheColour)
{
    juce::Array<juce::Colour> stored;
    themes.applyDesignColour = [&stored] (juce::Colour c) { stored.add (c); };

    themes.applyHexDesignColour ("0F0"); // three digits: nothing
    EXPECT_TRUE (stored.isEmpty());
    EXPECT_FALSE (getThemeManager().isCustomThemeCurrent());

    themes.applyHexDesignColour ("00FF7F");
    ASSERT_EQ (stored.size(), 1);
    EXPECT_EQ (stored[0].getARGB(), 0xff00ff7fu);
    EXPECT_TRUE (getThemeManager().isCustomThemeCurrent());
    // 00FF7F has its largest channel at 255 and its smallest at 0, so saturation and brightness
    // are both 1; the hue is (2 + 127/255) / 6, about 0.416.
    EXPECT_NEAR (state.designHue, juce::Colour (0xff00ff7f).getHue(), 1.0e-6);
    EXPECT_NEAR (state.designSaturation, 1.0f, 1.0e-6);
    EXPECT_NEAR (state.designBrightness, 1.0f, 1.0e-6);

    // the field: Return applies what was typed (alpha included); Escape leaves it
    state.designHue = 0.0f;
    state.designSaturation = 1.0f;
    state.designBrightness = 1.0f;
    // The field's text comes from the picker state, not from the last stored colour: hue 0 with
    // full saturation and brightness reads #FF0000.
    themes.openHexField();
    ASSERT_NE (themes.getHexField(), nullptr);
    EXPECT_EQ (themes.getHexField()->getName(), "designHex");
    EXPECT_EQ (themes.getHexField()->getText(), "#FF0000");
    themes.getHexField()->setText ("80 00 FF 7F", juce::dontSendNotification);
    themes.closeInlineTextEditor (true);
    EXPECT_EQ (themes.getHexField(), nullptr);
    ASSERT_EQ (stored.size(), 2);
    EXPECT_EQ (stored[1].getARGB(), 0x8000ff7fu);

    themes.openHexField();
    themes.getHexField()->setText ("#123456", juce::dontSendNotification);
    themes.closeInlineTextEditor (false);
    EXPECT_EQ (stored.size(), 2);
    EXPECT_EQ (roll.getNumChildComponents(), 0);
}

//==============================================================================
TEST_F (RollDesignThemesTest, SavedThemesMenuListsThemesAndItsActions)
{
    // Flattens the menu in display order: the iterator walks into submenus, while separators and
    // the entries that open a submenu are skipped.
    auto idsOf = [] (const juce::PopupMenu& menu)
    {
        juce::Array<int> ids;
        juce::StringArray texts;

        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (! it.getItem().isSeparator && it.getItem().subMenu == nullptr)
            {
                ids.add (it.getItem().itemID);
                texts.add (it.getItem().text);
            }

        return std::make_pair (ids, texts);
    };

    auto [emptyIds, emptyTexts] = idsOf (themes.buildSavedThemesMenu());
    EXPECT_EQ (emptyIds, (juce::Array<int> { -1, 3000, 3001 }));
    EXPECT_EQ (emptyTexts[0], "No saved themes yet");
    EXPECT_EQ (themes.savedThemesBoxText(), "No saved themes yet");

    library.addTheme (themeNamed ("x", 0xff000001), "Night", {});
    library.addTheme (themeNamed ("x", 0xff000002), "Day", {});
    EXPECT_EQ (themes.savedThemesBoxText(), "2 saved themes");

    auto [ids, texts] = idsOf (themes.buildSavedThemesMenu());
    // An id carries its action and the theme's index: index + 1 applies, 1001 + index deletes and
    // 2001 + index renames, so index 1 gives 2, 1002 and 2002. Counting from 1 keeps 0 free for a
    // menu that was dismissed.
    EXPECT_EQ (ids, (juce::Array<int> { 1, 2, 2001, 2002, 1001, 1002, 3000, 3001 }));
    EXPECT_EQ (texts,
               (juce::StringArray { "Night", "Day", "Rename \"Night\"...", "Rename \"Day\"...", "Delete \"Night\"",
                                    "Delete \"Day\"", "Open Themes Folder", "Reload Themes Folder" }));

    library.applyTheme (1);
    // With a saved theme in use the box shows its name; before that it showed the count.
    EXPECT_EQ (themes.savedThemesBoxText(), "Day");
    EXPECT_EQ (themes.currentSavedTheme(), 1);

    for (juce::PopupMenu::MenuItemIterator it (themes.buildSavedThemesMenu(), true); it.next();)
        if (it.getItem().itemID == 1 || it.getItem().itemID == 2)
        {
            EXPECT_EQ (it.getItem().isTicked, it.getItem().itemID == 2);
            EXPECT_NE (it.getItem().image, nullptr);
        }
}

TEST_F (RollDesignThemesTest, MenuResultsApplyRenameDeleteAndOpenTheFolder)
{
    library.addTheme (themeNamed ("x", 0xff000001), "Night", {});
    library.addTheme (themeNamed ("x", 0xff000002), "Day", {});
    int reloads = 0;
    themes.reloadColourEditor = [&reloads] { ++reloads; };

    // Taken before the switch because the canvas receives the outgoing note colour, which the
    // current theme no longer holds afterwards.
    const auto before = getThemeManager().getCurrentTheme();
    themes.handleSavedThemeMenuResult (2);
    EXPECT_TRUE (getThemeManager().isCustomThemeCurrent());
    EXPECT_EQ (getThemeManager().getCustomTheme().name, "Day");
    EXPECT_EQ (getThemeManager().getAccentColour(), 0xff000002u);
    EXPECT_EQ (canvas.switches, 1);
    EXPECT_EQ (canvas.lastOld.first, (int) before.note);
    EXPECT_EQ (reloads, 1);

    // the theme the Custom slot already wears is applied again in full: its notes are recoloured once more
    themes.handleSavedThemeMenuResult (2);
    EXPECT_EQ (canvas.switches, 2);
    EXPECT_EQ (reloads, 2);

    themes.handleSavedThemeMenuResult (2001);
    EXPECT_TRUE (themes.isNaming());
    EXPECT_EQ (state.renameIndex, 0);
    EXPECT_EQ (themes.getNameField()->getText(), "Night");

    // stale ids (the folder changed while the menu was open) change nothing
    themes.handleSavedThemeMenuResult (9);
    // 1009 and 2009 both mean index 8 in a library of two, so each id range needs its own bounds
    // check. The rename of "Night" begun above must survive them.
    themes.handleSavedThemeMenuResult (1009);
    themes.handleSavedThemeMenuResult (2009);
    themes.handleSavedThemeMenuResult (0);
    EXPECT_EQ (library.size(), 2);
    EXPECT_EQ (state.renameIndex, 0);
    EXPECT_EQ (canvas.switches, 2);

    // a refused trash keeps the theme and says so; an accepted one removes it and the rename under way follows
    const auto nightFile = library.getTheme (0)->file;
    // Returning false stands for a refused move: the entry may be dropped only once its file has
    // gone, or the list and the folder would disagree.
    themes.setMoveToTrash ([] (const juce::File&) { return false; });
    themes.handleSavedThemeMenuResult (1001);
    EXPECT_EQ (library.size(), 2);
    EXPECT_TRUE (nightFile.existsAsFile());
    ASSERT_EQ (canvas.messages.size(), 1);
    EXPECT_EQ (canvas.messages[0], "'Night' could not be moved to the trash - the theme was kept");

    juce::Array<juce::File> trashed;
    themes.setMoveToTrash (
        [&trashed] (const juce::File& f)
        {
            trashed.add (f);
            return f.deleteFile();
        });
    themes.handleSavedThemeMenuResult (1001);
    EXPECT_EQ (trashed, (juce::Array<juce::File> { nightFile }));
    ASSERT_EQ (library.size(), 1);
    EXPECT_EQ (library.getTheme (0)->name, "Day");
    // The open rename pointed at index 0, the theme just deleted. Left open, that index would now
    // mean "Day".
    EXPECT_FALSE (themes.isNaming());

    themes.handleSavedThemeMenuResult (3000);
    EXPECT_EQ (opened, (juce::Array<juce::File> { folder() }));

    // Removes the file behind the library's back; id 3001 rescans the folder, finds no theme and
    // leaves the list empty.
    library.getTheme (0)->file.deleteFile();
    themes.handleSavedThemeMenuResult (3001);
    EXPECT_EQ (library.size(), 0);
}

TEST_F (RollDesignThemesTest, OpenThemesFolderCreatesTheFolderFirst)
{
    ASSERT_FALSE (folder().exists());
    themes.handleSavedThemeMenuResult (3000);
    EXPECT_TRUE (folder().isDirectory());
    EXPECT_EQ (opened, (juce::Array<juce::File> { folder() }));

    // a folder that can't be made is not opened
    opened.clear();
    // "a file" is written as a regular file on the next line, so no directory can be created
    // beneath it. The path may be set first because the folder is made when the action runs.
    library.setFolderOverride (temp.folder.getChildFile ("a file").getChildFile ("Themes"));
    temp.folder.getChildFile ("a file").replaceWithText ("in the way");
    themes.handleSavedThemeMenuResult (3000);
    EXPECT_TRUE (opened.isEmpty());
}

TEST_F (RollDesignThemesTest, SwatchIconStripesTheThemesColours)
{
    Theme t;
    t.bg = 0xff102030;
    t.header = 0xff405060;
    t.accent = 0xff708090;
    t.note = 0xffa0b0c0;
    t.grid = 0xffd0e0f0;

    auto icon = RollDesignThemes::themeSwatchIcon (t);
    auto* image = dynamic_cast<juce::DrawableImage*> (icon.get());
    ASSERT_NE (image, nullptr);
    const auto pixels = image->getImage();
    // One frame column, five stripes of three pixels and a second frame column: 1 + 15 + 1 = 17.
    ASSERT_EQ (pixels.getWidth(), 17);
    ASSERT_EQ (pixels.getHeight(), 16);

    const std::uint32_t expected[] = { t.bg, t.header, t.accent, t.note, t.grid };

    // Stripe i covers x = 1 + 3i to 3 + 3i, so 2 + 3i is its middle: 2, 5, 8, 11 and 14, clear of
    // the neighbouring colours.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (pixels.getPixelAt (2 + 3 * i, 8).getARGB(), expected[i]) << i;

    EXPECT_EQ (pixels.getPixelAt (8, 0).getAlpha(), 0); // the row above the frame stays clear
    EXPECT_EQ (pixels.getPixelAt (0, 8).getAlpha(), 0x59); // the frame
    EXPECT_EQ (pixels.getPixelAt (16, 8).getAlpha(), 0x59);
}

TEST_F (RollDesignThemesTest, RowsPaintAtBothScalesAndTakeTheirPresses)
{
    for (float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        // lengths are logical: the UI scale is the graphics' transform
        juce::Image image (juce::Image::ARGB, (int) (480 * scale), (int) (200 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        // Hit areas are relative to this rectangle's corner, so the checks below add
        // body.getPosition() to reach the image or the roll. With a width of 440, the 54 wide save
        // button spans x 386 to 440 and the saved box ends at 378 or before.
        const juce::Rectangle<float> body (20.0f, 10.0f, 440.0f, 150.0f);

        themes.paint (g, body, scale);
        const auto& areas = themes.getHitAreas();
        EXPECT_NEAR (themes.getContentHeight(), 38.0f, 0.01f);
        EXPECT_NEAR (areas.saveButton.getWidth(), 54.0f, 0.01f);
        EXPECT_NEAR (areas.saveButton.getRight(), body.getWidth(), 0.01f);
        EXPECT_GE (areas.savedBox.getWidth(), 40.0f);
        EXPECT_LE (areas.savedBox.getRight(), areas.saveButton.getX() - 8.0f + 0.01f);

        // "+ Save" is drawn in the accent at the right edge: its fill is lit, the space left of the box is not
        const auto accent = juce::Colour (getThemeManager().getAccentColour());
        // Back to image pixels: shift by the body, then scale. The centre is at x 433 in logical
        // units, and sampling 20 to its left gives 413, still 7 inside the button's left edge at
        // 406.
        const auto saveCentre = (areas.saveButton.getCentre() + body.getPosition()) * scale;
        const auto lit = image.getPixelAt ((int) saveCentre.x - (int) (20 * scale), (int) saveCentre.y);
        // 0.2 of 255 is 51. The colour channels need a tolerance because an ARGB image stores them
        // multiplied by alpha, which costs precision when they are read back.
        EXPECT_NEAR (lit.getAlpha(), 51, 3); // the accent at 0.2
        EXPECT_NEAR (lit.getGreen(), accent.getGreen(), 4);
        EXPECT_NEAR (lit.getRed(), accent.getRed(), 4);
        EXPECT_EQ (
            image.getPixelAt ((int) ((body.getX() + 2.0f) * scale), (int) ((body.getY() + 30.0f) * scale)).getAlpha(),
            0);

        // "+ Save" opens the name row, which the next paint lays out under the box
        EXPECT_TRUE (themes.press (areas.saveButton.getCentre(), {}));
        EXPECT_TRUE (themes.isNaming());
        EXPECT_EQ (state.renameIndex, -1);
        themes.paint (g, body, scale);
        EXPECT_NEAR (themes.getContentHeight(), 64.0f, 0.01f);
        ASSERT_NE (themes.getNameField(), nullptr);
        // The editor is a child of the roll, so the body-relative area is shifted first; component
        // bounds are whole numbers, hence the smallest integer rectangle that encloses it.
        EXPECT_EQ (themes.getNameField()->getBounds(),
                   themes.getHitAreas().nameField.translated (body.getX(), body.getY()).getSmallestIntegerContainer());

        // the confirm button saves
        themes.getNameField()->setText ("Scale " + juce::String (scale), juce::dontSendNotification);
        EXPECT_TRUE (themes.press (themes.getHitAreas().confirmButton.getCentre(), {}));
        EXPECT_FALSE (themes.isNaming());
        EXPECT_FALSE (themes.press ({ 1.0f, 1.0f }, {}));
    }

    // The scale is part of each saved name, so the second pass adds a theme instead of meeting the
    // overwrite warning.
    EXPECT_EQ (library.size(), 2);
    EXPECT_EQ (themeFiles().size(), 2);
}
