/*
 * Checks that a ThemeManager's state, meaning the current theme index and the editable Custom
 * theme, survives the trip through XML and files, and that bad input leaves it intact. Most tests
 * write from one manager and read into another, so a value that was not carried over shows up as a
 * difference. The last tests use the shared manager and settings instead, as
 * makeCurrentThemeCustom and the colour hook work on those.
 */
#include "support/ThemeTestSupport.h"

using namespace velmora::engine;

namespace
{
// The base fixture supplies temp, and the settings folder lies inside it, so state written by
// these tests stays in the temporary folder.
class ThemeState : public themetest::IsolatedSettings
{
protected:
    /** A Custom theme that uses every field the state carries, with colours above 0x80000000 and small ones. */
    static Theme richCustomTheme()
    {
        Theme t = getBuiltInThemes()[(size_t) ThemeManager::customThemeIndex];

        // Even kinds get large values and odd kinds their own small number: kind 2 is 0x82040608,
        // kind 3 is 0x00000003. This exercises colours beyond the signed 32-bit range as well as
        // leading zeros, and differing values expose two swapped attributes.
        for (int kind = 0; kind < numThemeColourKinds; ++kind)
            t.setColour (kind, kind % 2 == 0 ? 0x80000000u + (std::uint32_t) kind * 0x01020304u : (std::uint32_t) kind);

        // The angle bracket, ampersand and quotes must be escaped in an XML attribute and come
        // back unchanged.
        t.name = "Mine <& \"Yours\">";
        t.noteGradient = false;
        t.rollSpan = 1;
        // The positions 0.25 here and 0.5 below are exact in binary, so themes can be compared for
        // equality after passing through text.
        t.noteStops = { { 0.0f, 0xffffffff }, { 0.25f, 0x00000001 }, { 1.0f, 0x80abcdef } };
        t.rollStops = { { 0.0f, 0xff000000 }, { 0.5f, 0xfedcba98 }, { 1.0f, 0x7f000000 } };
        return t;
    }

    // Only names the path; a test that writes here creates the folder first. Being a separate
    // subfolder, it holds nothing but that test's own files.
    juce::File folder() const { return temp.folder.getChildFile ("state"); }
};

// Returns null when the text is not well-formed XML.
std::unique_ptr<juce::XmlElement> parse (const juce::String& text) { return juce::XmlDocument::parse (text); }
} // namespace

TEST_F (ThemeState, WriteThenReadIsIdentity)
{
    ThemeManager source;
    source.setCustomTheme (richCustomTheme());
    source.setCurrentThemeIndex (ThemeManager::customThemeIndex);

    auto xml = source.writeState();
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Theme"));
    EXPECT_EQ (xml->getStringAttribute ("customRollBottom"), colourToHexText (richCustomTheme().rollBottom));

    // through text, as the file and the plug-in state carry it
    auto reparsed = parse (xml->toString());
    ASSERT_NE (reparsed, nullptr);

    ThemeManager target;
    target.readState (*reparsed);
    EXPECT_EQ (target.getCurrentThemeIndex(), ThemeManager::customThemeIndex);
    EXPECT_EQ (target.getCustomTheme(), richCustomTheme());
    // Equal state text also covers anything the two checks above do not compare one by one.
    EXPECT_EQ (target.getStateText(), source.getStateText());

    // and a built-in current theme with the default Custom theme
    ThemeManager plain;
    plain.setCurrentThemeIndex (7);
    ThemeManager plainCopy;
    // The temporary XML element lives until the end of this statement, long enough for readState
    // to use the raw pointer.
    plainCopy.readState (plain.writeState().get());
    EXPECT_EQ (plainCopy.getCurrentThemeIndex(), 7);
    EXPECT_EQ (plainCopy.getCustomTheme(), plain.getCustomTheme());
}

TEST_F (ThemeState, MalformedAttributesKeepOrClampTheirValues)
{
    ThemeManager m;
    // A distinctive index: if a bad attribute reset the manager to its first theme, the checks for
    // 4 would notice.
    m.setCurrentThemeIndex (4);
    auto before = m.getCustomTheme();

    struct Case
    {
        const char* xml;
        int expectedIndex;
    };

    // Covers an index out of range, with trailing letters or too long for an int, colours that are
    // not hex, too long or empty, unusable flag, number and name texts, and documents without a
    // Theme element or attributes. "2abc" must not be taken as 2. One manager reads all rows, so
    // damage from an earlier row would show in later ones too.
    for (auto c : { Case { "<Theme skinIndex=\"99\"/>", 4 }, Case { "<Theme skinIndex=\"-1\"/>", 4 },
                    Case { "<Theme skinIndex=\"2abc\"/>", 4 }, Case { "<Theme skinIndex=\"99999999999999\"/>", 4 },
                    Case { "<Theme customBg=\"zz\" customHeader=\"123456789\" customAccent=\"\"/>", 4 },
                    Case { "<Theme customNoteGradient=\"yes\" customRollSpan=\"x\" customName=\"   \"/>", 4 },
                    Case { "<Other><Nested/></Other>", 4 }, Case { "<Theme/>", 4 } })
    {
        auto xml = parse (c.xml);
        ASSERT_NE (xml, nullptr) << c.xml;
        m.readState (*xml);
        EXPECT_EQ (m.getCurrentThemeIndex(), c.expectedIndex) << c.xml;
        EXPECT_EQ (m.getCustomTheme(), before) << c.xml;
    }

    // A roll span that is a number but out of range is limited, 7 becoming 1, whereas the "x"
    // above kept the old value. Unreadable stops give an empty list.
    m.readState (parse ("<Theme customRollSpan=\"7\" customNoteStops=\"nonsense\"/>").get());
    EXPECT_EQ (m.getCustomTheme().rollSpan, 1);
    EXPECT_TRUE (m.getCustomTheme().noteStops.empty());

    // The pointer overload accepts null, so a failed parse can be passed straight in.
    m.readState (nullptr);

    // a Theme element inside a wrapper (a whole document) is found
    m.readState (parse ("<Velmora><Theme skinIndex=\"5\"/></Velmora>").get());
    EXPECT_EQ (m.getCurrentThemeIndex(), 5);
}

TEST_F (ThemeState, StateFileIsWrittenThroughATemporaryFileAndReadBack)
{
    ThemeManager source;
    source.setCustomTheme (richCustomTheme());
    source.setCurrentThemeIndex (ThemeManager::customThemeIndex);

    auto file = folder().getChildFile ("current-theme.xml");
    file.getParentDirectory().createDirectory();
    // The target already exists, so saving has to replace a file and not merely create one.
    ASSERT_TRUE (file.replaceWithText ("old contents"));

    juce::String error;
    ASSERT_TRUE (source.saveStateFile (file, error)) << error;
    // A leftover temporary file would make the count 2.
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
        << "the temporary file was moved over the target";
    // Both sides are compared as parsed elements printed again, so the file's header and layout do
    // not matter.
    EXPECT_EQ (parse (file.loadFileAsString())->toString(), source.writeState()->toString());

    ThemeManager target;
    ASSERT_TRUE (target.loadStateFile (file, error)) << error;
    EXPECT_EQ (target.getCustomTheme(), richCustomTheme());
    EXPECT_EQ (target.getCurrentThemeIndex(), ThemeManager::customThemeIndex);
}

TEST_F (ThemeState, BadStateFilesAreRefusedWithAMessage)
{
    folder().createDirectory();

    auto write = [this] (const char* name, const juce::String& text)
    {
        auto f = folder().getChildFile (name);
        f.replaceWithText (text);
        return f;
    };

    juce::String deep;

    // The tags are never closed. Parsing that recurses once per element could run out of stack at
    // such a depth, yet loading must end with an ordinary error message.
    for (int i = 0; i < 50000; ++i)
        deep << "<a>";

    juce::String huge ("<Theme customName=\"");
    // The attribute value alone is as long as the limit, and the surrounding markup adds 22 bytes.
    // The XML is well formed, so size is the sole reason to refuse it.
    huge << juce::String::repeatedString ("x", (int) ThemeManager::maxStateFileBytes) << "\"/>";

    struct Case
    {
        juce::File file;
        const char* message;
    };

    // The second row passes the folder itself: it exists but is not a file, so it counts as not
    // found.
    for (auto& c : { Case { folder().getChildFile ("missing.xml"), "theme file: not found" },
                     Case { folder(), "theme file: not found" },
                     Case { write ("garbage.xml", "{ not xml"), "theme file: not valid XML" },
                     Case { write ("empty.xml", ""), "theme file: not valid XML" },
                     Case { write ("deep.xml", deep), "theme file: not valid XML" },
                     Case { write ("huge.xml", huge), "theme file: too large" } })
    {
        ThemeManager m;
        // A failed load must leave the manager as it was, so this index is checked again
        // afterwards.
        m.setCurrentThemeIndex (3);
        juce::String error;
        EXPECT_FALSE (m.loadStateFile (c.file, error)) << c.file.getFileName();
        EXPECT_EQ (error, c.message) << c.file.getFileName();
        EXPECT_EQ (m.getCurrentThemeIndex(), 3);
    }
}

TEST_F (ThemeState, SaveFailureIsReported)
{
    auto blocker = temp.folder.getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("a file where a folder should be"));

    ThemeManager m;
    juce::String error;
    // The parent of the target path is a regular file, so nothing can be created below it.
    EXPECT_FALSE (m.saveStateFile (blocker.getChildFile ("current-theme.xml"), error));
    // Only the prefix is checked, leaving the rest of the message free to change.
    EXPECT_TRUE (error.startsWith ("theme file: ")) << error;
}

TEST_F (ThemeState, StateFileLivesInTheSettingsFolder)
{
    EXPECT_EQ (ThemeManager::getStateFile(), getSettingsFolder().getChildFile ("current-theme.xml"));
    EXPECT_TRUE (ThemeManager::getStateFile().isAChildOf (temp.folder));
}

//==============================================================================
TEST_F (ThemeState, MakeCurrentThemeCustomCopiesColoursAndLook)
{
    // The shared instances are needed because makeCurrentThemeCustom takes no arguments.
    auto& table = getThemeManager();
    auto& settings = getAppSettings();
    table.setCurrentThemeIndex (1);
    // Stored under the name of theme 1, the current one; both values must turn up under "Custom"
    // after the call.
    settings.look().setThemeNoteShading ("Verdant", 3, false);
    settings.look().setThemeShadowDist ("Verdant", 2.5f);

    makeCurrentThemeCustom();

    ASSERT_TRUE (table.isCustomThemeCurrent());
    // Apart from its name, Custom must equal the source theme in every compared field.
    auto expected = table.getTheme (1);
    expected.name = "Custom";
    EXPECT_EQ (table.getCustomTheme(), expected);
    EXPECT_EQ (settings.look().getThemeNoteShading ("Custom"), 3);
    EXPECT_FLOAT_EQ (settings.look().getThemeShadowDist ("Custom"), 2.5f);

    // already Custom: nothing changes
    table.setCustomColour (toIndex (ThemeColourKind::accent), 0xff010203);
    // The edited accent must survive a second call, so a user's changes are not lost by asking for
    // Custom again.
    makeCurrentThemeCustom();
    EXPECT_EQ (table.getCustomTheme().accent, 0xff010203u);
}

TEST_F (ThemeState, SettingsHooksHaveWorkingDefaults)
{
    auto& table = getThemeManager();
    auto& settings = getAppSettings();

    table.setCurrentThemeIndex (2);
    // The test installs no provider itself; it must already be connected when the shared objects
    // are used.
    ASSERT_TRUE (settings.look().hasThemeNameProvider());
    EXPECT_EQ (settings.look().getCurrentThemeName(), table.getTheme (2).name);

    // the colour hook answers the current theme's expression colours; 0 falls back to the default
    settings.look().setThemeExprColour (table.getTheme (2).name, 2, 0x80ff0000, false);
    // Expression 2 has an override under the current theme's name. Expression 3 has none, so the
    // default passed in is returned.
    EXPECT_EQ (resolveUiColour (2, 0xffffc93c), 0x80ff0000u);
    EXPECT_EQ (resolveUiColour (3, 0xff3ff0a0), 0xff3ff0a0u);

    table.setCurrentThemeIndex (3);
    EXPECT_EQ (resolveUiColour (2, 0xffffc93c), 0xffffc93cu) << "another theme has no override";

    // presets of built-in themes reach the settings; saved themes and Custom have none
    EXPECT_GE (themeDesignPreset ("Midnight").shadowOpacity, 0.0f);
    EXPECT_GE (themeDesignPreset ("Verdant").noteShading, 0);
    EXPECT_LT (themeDesignPreset ("Custom").shadowOpacity, 0.0f);
    EXPECT_LT (themeDesignPreset ("My Theme").noteShading, 0);
}
