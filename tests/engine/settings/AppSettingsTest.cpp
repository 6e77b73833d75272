/*
 * Checks how AppSettings loads, corrects, stores and hands out its values. The load tests write a
 * JSON file, open it and compare each value with the default or the corrected one; the save tests
 * go the other way and reopen or parse the file. The rest covers the paths, scale and look groups,
 * setters that also change state outside the object, and the key map callbacks. Most setters take
 * a last argument that, when false, leaves the change in memory until a later save, and several
 * tests depend on that order. Each test has its own SettingsFolder, so files do not carry over
 * between tests.
 */
#include "engine/settings/AppSettingsTestSupport.h"

#include "engine/settings/AppFolders.h"
#include "model/notes/types/ModelHelpers.h"

using namespace velmora::engine;

using settingstest::array;
using settingstest::json;
using settingstest::object;
using settingstest::SettingsFolder;

namespace
{
/** The defaults, as an object on a file that did not exist gives them. */
std::unique_ptr<AppSettings> defaultsObject (const SettingsFolder& folder)
{
    // Constructing the object writes a session id to its file at once. A second call for the same
    // folder would therefore load that file instead of finding none, so call this once for each
    // folder.
    return std::make_unique<AppSettings> (folder.temp.folder.getChildFile ("defaults.json"));
}

/** A value of the wrong type for the key's stored value. */
juce::var wrongTypeFor (const juce::var& defaultValue)
{
    // Strings get a number and containers get text. What remains, numbers and flags, gets text
    // that does not parse as a number.
    if (defaultValue.isString())
        return 12;

    if (defaultValue.isArray() || defaultValue.getDynamicObject() != nullptr)
        return "not a container";

    return "not a number";
}
} // namespace

//==============================================================================
TEST (AppSettingsLoad, MissingAndWrongTypedKeysTakeTheirDefaults)
{
    SettingsFolder folder;
    const auto defaults = defaultsObject (folder);

    auto* wrong = new juce::DynamicObject();
    // The var holds the reference that keeps the object alive, and the raw pointer is used only to
    // fill it.
    juce::var wrongFile (wrong);

    for (auto& key : AppSettings::getKnownKeys())
        if (key != "recordDefaultsV2" && key != "sessionId")
            wrong->setProperty (key, wrongTypeFor (defaults->getValue (key)));

    // Two rules depend on what an existing file holds, so these two keys must be there. Without
    // the marker the simplify values would be replaced, and without the scroll speed the load
    // would give 3, while a new install gets 4.
    const auto missing = folder.loadWith (object ({ { "recordDefaultsV2", true }, { "trackpadScrollSpeed", 4.0 } }));
    folder.file.deleteFile();
    const auto wrongTyped = folder.loadWith (wrongFile);

    for (auto& key : AppSettings::getKnownKeys())
    {
        // Every file gets a session id of its own, so there is no common default to compare with.
        if (key == "sessionId")
            continue;

        // Two object vars are equal only if they point to the same object, so the values are
        // compared as JSON text. This also tells true from 1.
        EXPECT_EQ (json (missing->getValue (key)), json (defaults->getValue (key))) << "missing " << key;

        // A wrong type in uiScale leaves the chosen flag's own (wrong-typed) value to its default too.
        EXPECT_EQ (json (wrongTyped->getValue (key)), json (defaults->getValue (key))) << "wrong type " << key;
    }
}

TEST (AppSettingsLoad, OutOfRangeValuesAreClampedOrMapped)
{
    struct Case
    {
        const char* key;
        juce::var stored;
        juce::var expected;
    };

    // Most rows are plain limits: a uiScale of 20 becomes 75 and 900 becomes 200. Others have a
    // special value beside the range. For uiScalePlugin anything below zero becomes -1, yet 30 is
    // raised to 75. A noteThickness of 0.0 becomes -1, while 0.01 is raised to 0.02. Some keys
    // accept only certain values and do not move to the nearest one: headerScopeCycles turns 3 and
    // 16 into 0 but keeps 8, and middleC turns 2, 6 and 4.5 into -1.
    const Case cases[] = {
        { "uiScale", 20, 75 },
        { "uiScale", 900, 200 },
        { "uiScalePlugin", -7, -1 },
        { "uiScalePlugin", 30, 75 },
        { "uiScalePlugin", 300, 200 },
        { "playlistOnTop", 5, 1 },
        { "playlistOnTop", true, 1 },
        { "playlistOnTop", false, 0 },
        { "playlistListW", 20, 110 },
        { "playlistListW", 5000, 420 },
        { "nativePlayback", -9, -1 },
        { "followScope", 3, 2 },
        { "headerScopeCycles", 3, 0 },
        { "headerScopeCycles", 8, 8 },
        { "headerScopeCycles", 16, 0 },
        { "headerScopeRangeMs", 1, 10 },
        { "headerScopeGain", 99, 8 },
        { "headerScopeStyle", 2, 1 },
        { "trackpadScrollSpeed", 0.1, 1.0 },
        { "mouseWheelSpeed", 10.0, 4.0 },
        { "middleDragZoomSpeed", 0.0, 0.25 },
        { "keyboardLayout", 3, 2 },
        { "transposeFollow", -1, 0 },
        { "cameraFollowSmoothing", 2.0, 1.0 },
        { "previewsToMidiOut", 3, 2 },
        { "mpeBaseMode", 7, 2 },
        { "middleC", 2, -1 },
        { "middleC", 3, 3 },
        { "middleC", 6, -1 },
        { "middleC", 4.5, -1 },
        { "jiRootSource", 2, 1 },
        { "recordSimplifyMode", 5, 2 },
        { "recordSimplifyStrength", 1.5, 1.0 },
        { "recordSimplifyStrengthExpr", -1.0, 0.0 },
        { "recordOffsetMs", 400, 150 },
        { "recordOffsetMs", -400, -150 },
        { "gridDetail", 0.1, 0.5 },
        { "gridDetail", 1.6, 1.6 },
        { "gridBeatPct", 2.0, 1.0 },
        { "gridSubPct4", -0.5, 0.0 },
        { "gridAppear0", 1.0, 8.0 },
        { "gridAppear4", 9000.0, 4000.0 },
        { "autoGridDensity", 9, 2 },
        { "gridOpacity", 1.5, 1.0 },
        { "scaleWashBrightness", 5.0, 3.0 },
        { "handleSizeMode", 3, 2 },
        { "noteShading", 4, 3 },
        { "bentNoteShading", 3, 2 },
        { "bentGradient", 4, 3 },
        { "noteShadingDepth", 3.0, 2.0 },
        { "noteThickness", 0.0, -1.0 },
        { "noteThickness", -1.0, -1.0 },
        { "noteThickness", 0.01, 0.02 },
        { "noteThickness", 5.0, 2.0 },
        { "pointSize", -3.0, -1.0 },
        { "pointSize", 30.0, 24.0 },
        { "pianoKeyUserWidth", -5, 0 },
        { "pianoKeyUserWidth", 10, 28 },
        { "pianoKeyUserWidth", 500, 240 },
        { "playheadImageSize", 2.0, 8.0 },
        { "playheadImageAnchorX", 1.5, 1.0 },
        { "playheadImageAnchorY", -1.0, 0.0 },
        { "followOffset", 9.0, 4.0 },
        { "scanPanelTab", 7, 4 },
        { "exportMidiFormat", -3, -1 },
        { "exportMidiFormat", 5, 4 },
        { "exportMidiRange", 4, 3 },
        { "exportBendRange", 0, 1 },
        { "exportBendRange", 97, 96 },
        { "brushSimplify", 0.0, 0.05 },
        { "pluginHostingMode", 3, 2 },
        { "rackBackground", -1, 0 },
        { "rackBackgroundBrightness", 2.0, 1.0 },
        { "autosaveIntervalMin", 0, 1 },
        { "autosaveIntervalMin", 90, 60 },
        { "autosaveKeep", 1000, 100 },
    };

    SettingsFolder folder;

    for (const auto& c : cases)
    {
        // The marker keeps the recordSimplify rows meaningful. Without it the load would replace
        // the stored mode 5 with the new default 0, and the expected 2 would not appear.
        const auto settings = folder.loadWith (object ({ { c.key, c.stored }, { "recordDefaultsV2", true } }));
        EXPECT_EQ (json (settings->getValue (c.key)), json (c.expected)) << c.key << " = " << json (c.stored);

        // A setter applies the same rule.
        const auto viaSetter = std::make_unique<AppSettings> (folder.temp.folder.getChildFile ("setter.json"));
        // Passing false leaves the value out of setter.json, which the object of the next row
        // opens again.
        viaSetter->setValue (c.key, c.stored, false);
        EXPECT_EQ (json (viaSetter->getValue (c.key)), json (c.expected)) << "setter " << c.key;
    }
}

TEST (AppSettingsLoad, RulesThatDependOnTheFile)
{
    SettingsFolder folder;

    // A file written before the trackpad speed was stored keeps the older default; a new install gets 4.
    EXPECT_FLOAT_EQ (folder.loadWith (object ({ { "uiScale", 100 } }))->getFloat ("trackpadScrollSpeed"), 3.0f);
    EXPECT_FLOAT_EQ (defaultsObject (folder)->getFloat ("trackpadScrollSpeed"), 4.0f);

    // Without the chosen flag, a scale other than 100 counts as chosen.
    EXPECT_TRUE (folder.loadWith (object ({ { "uiScale", 125 } }))->getBool ("uiScaleChosen"));
    // A scale of 100 says nothing about a choice, so the flag stays false. In the next check the
    // stored flag is present and wins over the guess that 125 would give.
    EXPECT_FALSE (folder.loadWith (object ({ { "uiScale", 100 } }))->getBool ("uiScaleChosen"));
    EXPECT_FALSE (
        folder.loadWith (object ({ { "uiScale", 125 }, { "uiScaleChosen", false } }))->getBool ("uiScaleChosen"));

    // Files from before the recording defaults changed get the new simplify values, and the marker.
    {
        auto settings = folder.loadWith (object (
            { { "recordSimplifyMode", 1 }, { "recordSimplifyStrength", 0.2 }, { "recordSimplifyStrengthExpr", 0.1 } }));
        // All three stored values are valid, yet they are replaced: 1 becomes 0, 0.2 becomes 1.0
        // and 0.1 becomes 0.75. Only the missing marker causes this.
        EXPECT_EQ (settings->getInt ("recordSimplifyMode"), 0);
        EXPECT_DOUBLE_EQ (settings->getDouble ("recordSimplifyStrength"), 1.0);
        EXPECT_DOUBLE_EQ (settings->getDouble ("recordSimplifyStrengthExpr"), 0.75);
        EXPECT_TRUE ((bool) folder.read()["recordDefaultsV2"]) << "the first save writes the marker";
    }
    {
        // With the marker present the same stored mode is kept. This stops a user's later choice
        // from being replaced on every load.
        auto settings = folder.loadWith (object ({ { "recordSimplifyMode", 1 }, { "recordDefaultsV2", true } }));
        EXPECT_EQ (settings->getInt ("recordSimplifyMode"), 1);
    }
}

TEST (AppSettingsLoad, ListsAndMapsAreCleanedUp)
{
    SettingsFolder folder;
    const auto settings = folder.loadWith (object ({
        { "recordDefaultsV2", true },
        { "brushRecentColours", array ({ 1, 0, 1, 2, "x", 3, 4, 5, 6, 7 }) },
        { "recentScrivets",
          array ({ "/a/1", "/a/1", "", 7, "/a/2", "/a/3", "/a/4", "/a/5", "/a/6", "/a/7", "/a/8", "/a/9" }) },
        { "synthTierOverrides", object ({ { "surge", true }, { "vital", 0 }, { "odd", "x" }, { "big", 5 } }) },
        { "themeNoteShading", object ({ { "Dark", 9 }, { "Light", "x" }, { "Mid", 1 } }) },
        { "themeExprColour", object ({ { "Dark", object ({ { "1", -1 }, { "7", 5 }, { "2", "zz" } }) } }) },
    }));

    // The 0, the second 1 and the text are dropped, which leaves 1 to 7. The list is then cut to
    // six, so 7 goes.
    EXPECT_EQ (settings->getBrushRecentColours(), (juce::Array<juce::uint32> { 1, 2, 3, 4, 5, 6 }));
    // The repeated path, the empty one and the number are dropped, which leaves nine paths. The
    // list holds eight, and the last one goes.
    EXPECT_EQ (settings->paths().getRecentScrivets(),
               juce::StringArray ({ "/a/1", "/a/2", "/a/3", "/a/4", "/a/5", "/a/6", "/a/7", "/a/8" }));
    EXPECT_EQ (settings->getSynthTierOverride ("Surge "), 1) << "names are lower-cased and trimmed";
    EXPECT_EQ (settings->getSynthTierOverride ("vital"), 0);
    // -1 means that there is no override. Text cannot be read as a tier, so "odd" ends up like a
    // name that was not stored, while true and 5 both become 1.
    EXPECT_EQ (settings->getSynthTierOverride ("odd"), -1);
    EXPECT_EQ (settings->getSynthTierOverride ("big"), 1);
    EXPECT_EQ (settings->look().getThemeNoteShading ("Dark"), 3);
    EXPECT_EQ (settings->look().getThemeNoteShading ("Light"), 0) << "a bad entry falls back to the global mode";
    // The stored -1 is the signed form of a colour with all 32 bits set. The text "zz" is no
    // colour and reads as 0, which means none is set.
    EXPECT_EQ (settings->look().getThemeExprColour ("Dark", 1), 0xffffffffu);
    EXPECT_EQ (settings->look().getThemeExprColour ("Dark", 2), 0u);
}

TEST (AppSettingsLoad, UnreadableFileGivesDefaultsAndIsKeptAside)
{
    SettingsFolder folder;
    folder.write ("{ this is not json");
    const AppSettings settings (folder.file);

    // A broken file still counts as an earlier launch, because the file was there.
    EXPECT_FALSE (settings.isFirstLaunch());
    EXPECT_EQ (settings.getInt ("uiScale"), 100);
    // The broken text must be moved or copied away before the new session id is saved, since that
    // save replaces the settings file.
    EXPECT_EQ (folder.file.getSiblingFile ("settings.json.bad").loadFileAsString(), "{ this is not json");
    EXPECT_TRUE (folder.read().getDynamicObject() != nullptr) << "the new session id was written as JSON";
}

//==============================================================================
namespace
{
/** A valid value for each key that differs from its default. */
juce::var nonDefaultValue (const juce::String& key, const juce::var& defaultValue)
{
    // These rows are looked up first, so themeExprColour gets its nested map and not the plain one
    // that the "theme" rule gives. A map key that has no row here and no "theme" prefix matches no
    // rule and comes back void, so a new key of that kind needs a row. The int64 casts keep
    // colours above 0x7fffffff positive.
    static const std::map<juce::String, juce::var> special = {
        { "middleC", 4 },
        { "headerScopeCycles", 4 },
        { "uiScalePlugin", 150 },
        { "pianoKeyUserWidth", 100 },
        { "noteThickness", 0.5 },
        { "pointSize", 6.0 },
        { "playheadImageFile", "head.png" },
        { "recordDefaultsV2", true },
        { "uiScale", 150 },
        { "brushColour", (juce::int64) 0x80ff0000u },
        { "brushRecentColours", settingstest::array ({ (juce::int64) 0xffaabbccu, (juce::int64) 0x80000001u }) },
        { "synthTierOverrides", settingstest::object ({ { "synth a", 1 } }) },
        { "synthFormatPrefs", settingstest::object ({ { "synth a", "VST3" } }) },
        { "synthViews",
          settingstest::object ({ { "Synth A", settingstest::object ({ { "docked", false }, { "w", 300 } }) } }) },
        { "themeExprColour",
          settingstest::object ({ { "Dark", settingstest::object ({ { "1", (juce::int64) 0xff00ff00u } }) } }) },
        { "shortcuts", settingstest::object ({ { "quickJoin", "J" } }) },
        { "modifiers", settingstest::object ({ { "0", 2 } }) },
    };

    if (auto found = special.find (key); found != special.end())
        return found->second;

    if (key.startsWith ("theme"))
        return settingstest::object ({ { "Dark", 1 } });

    if (defaultValue.isBool())
        return ! (bool) defaultValue;

    // A default of 0 gives 1 and any other default gives 0. The result may lie outside the key's
    // range, in which case the setter corrects it.
    if (defaultValue.isInt())
        return (int) defaultValue == 0 ? 1 : 0;

    // 0.5 serves for all defaults except 0.5 itself, which gets 0.25 so that the value still
    // differs.
    if (defaultValue.isDouble())
        return (double) defaultValue == 0.5 ? 0.25 : 0.5;

    if (defaultValue.isString())
        return "text of " + key;

    if (defaultValue.isArray())
        return settingstest::array ({ "/first", "/second" });

    // Void tells the caller that no rule covers this key, and the round-trip test stops there.
    return {};
}
} // namespace

TEST (AppSettingsSave, EveryKeyRoundTripsAndMemoryOnlyStateIsNeverWritten)
{
    SettingsFolder folder;
    juce::NamedValueSet written;

    {
        AppSettings settings (folder.file);

        for (auto& key : AppSettings::getKnownKeys())
        {
            if (key == "sessionId")
                continue;

            const auto value = nonDefaultValue (key, settings.getValue (key));
            ASSERT_FALSE (value.isVoid()) << key;
            // Nothing is saved inside the loop, so the one save below has to write all the keys
            // together.
            settings.setValue (key, value, false);
            // Records the value as the object holds it after the setter. A value that was clamped
            // is then compared in its clamped form.
            written.set (key, settings.getValue (key));
        }

        // These values are set before the save on purpose. If one of them went into the file, the
        // reloaded object or the key list at the end would show it.
        settings.setRecordDebug (true);
        settings.setRecordRawAndSimplified (true);
        settings.setCameraShake (0.5f, false);
        settings.scale().setPluginContext (true);
        settings.scale().setFittedPluginScale (150);
        settings.scale().setPluginDefaultScale (125);
        settings.look().setDesignThemeEdit (3, "Mine");
        ASSERT_TRUE (settings.save());
    }

    const AppSettings reloaded (folder.file);

    for (auto& entry : written)
        EXPECT_EQ (json (reloaded.getValue (entry.name.toString())), json (entry.value)) << entry.name.toString();

    EXPECT_FALSE (reloaded.getRecordDebug());
    EXPECT_FALSE (reloaded.getRecordRawAndSimplified());
    EXPECT_EQ (reloaded.getCameraShake(), 0.0f);
    EXPECT_FALSE (reloaded.scale().isPluginContext());
    // -1 means that no design theme is being edited, although index 3 was set before the save.
    EXPECT_EQ (reloaded.look().getDesignThemeEditIndex(), -1);

    // The file holds exactly the registry's keys: nothing of the in-memory state.
    juce::StringArray fileKeys;
    const auto file = folder.read();

    for (auto& member : file.getDynamicObject()->getProperties())
        fileKeys.add (member.name.toString());

    // Both lists are sorted because only their contents matter. Comparing them whole catches a key
    // that was not written as well as one that should not be there. The session id is in the file
    // too, although the loop above did not set it.
    auto known = AppSettings::getKnownKeys();
    fileKeys.sort (false);
    known.sort (false);
    EXPECT_EQ (fileKeys, known);
}

TEST (AppSettingsSave, SessionIdIsMadeOnceAndFirstLaunchIsReported)
{
    SettingsFolder folder;
    juce::String id;

    {
        const AppSettings first (folder.file);
        EXPECT_TRUE (first.isFirstLaunch());
        id = first.getSessionId();
        EXPECT_EQ (id.length(), 36);
        EXPECT_EQ (folder.read()["sessionId"].toString(), id) << "written back at once";
    }

    // No setter ran on the first object, so its constructor alone left the file behind. That file
    // is why the second object reports no first launch and keeps the same id.
    const AppSettings second (folder.file);
    EXPECT_FALSE (second.isFirstLaunch());
    EXPECT_EQ (second.getSessionId(), id);
}

TEST (AppSettingsSave, ColoursAtOrAboveTheSignBitRoundTrip)
{
    SettingsFolder folder;

    {
        AppSettings settings (folder.file);
        settings.setBrushColour (0x80000000u);
        settings.setBrushColour (0xff112233u);
        settings.look().setThemeExprColour ("Dark", 5, 0xfffe0000u);
    }

    const auto file = folder.read();
    // Stored as a signed 32-bit number this colour would be -15654349. The file must hold
    // 4279312947, the same bits as a positive number.
    EXPECT_EQ ((juce::int64) file["brushColour"], (juce::int64) 0xff112233u) << "one non-negative form";
    // The newest colour comes first, so the one set earlier has moved to place 1.
    EXPECT_EQ ((juce::int64) file["brushRecentColours"][1], (juce::int64) 0x80000000u);

    const AppSettings reloaded (folder.file);
    EXPECT_EQ (reloaded.getBrushColour(), 0xff112233u);
    EXPECT_EQ (reloaded.getBrushRecentColours(), (juce::Array<juce::uint32> { 0xff112233u, 0x80000000u }));
    EXPECT_EQ (reloaded.look().getThemeExprColour ("Dark", 5), 0xfffe0000u);

    // Older files hold the signed 32-bit form; hex text is read too.
    const auto legacy = folder.loadWith (object (
        { { "brushColour", (int) 0xff112233u }, { "brushRecentColours", array ({ "0x80000001", -2147483647 - 1 }) } }));
    // The negative number -15654349 has the same 32 bits as 0xff112233. In the list, -2147483647 -
    // 1 is the lowest int and reads as 0x80000000.
    EXPECT_EQ (legacy->getBrushColour(), 0xff112233u);
    EXPECT_EQ (legacy->getBrushRecentColours(), (juce::Array<juce::uint32> { 0x80000001u, 0x80000000u }));

    // The first value is one more than 32 bits can hold, the second is not a whole number, and the
    // third has ten hex digits where a colour has at most eight. Each gives 0, and none is cut
    // down to a colour that nobody chose.
    for (const auto& bad : { juce::var (4294967296.0), juce::var (1.5), juce::var ("#1234567890") })
        EXPECT_EQ (folder.loadWith (object ({ { "brushColour", bad } }))->getBrushColour(), 0u) << json (bad);
}

TEST (AppSettingsSave, AFailedTemporaryWriteKeepsTheOldFile)
{
    SettingsFolder folder;
    AppSettings settings (folder.file);
    settings.setInt ("uiScale", 150);
    const auto before = folder.file.loadFileAsString();

    // Something that cannot be replaced sits where the temporary file goes.
    const auto blocker = folder.file.getSiblingFile ("settings.json.tmp");
    // Creating a file below this path turns the path into a folder with something in it, so the
    // temporary file cannot be opened or moved into place there.
    ASSERT_TRUE (blocker.getChildFile ("keep").create().wasOk());

    settings.setInt ("uiScale", 175, false);
    EXPECT_FALSE (settings.save());
    // The new text goes to the temporary file first, so a failure at that step leaves the old
    // settings as they were.
    EXPECT_EQ (folder.file.loadFileAsString(), before);

    // The change stays pending and goes out with the next save that can write.
    ASSERT_TRUE (blocker.deleteRecursively());
    EXPECT_TRUE (settings.save());
    EXPECT_EQ ((int) folder.read()["uiScale"], 175);
}

//==============================================================================
TEST (AppSettingsPaths, PlayheadPictureStaysInsideItsFolder)
{
    SettingsFolder folder;
    const auto playheadFolder = folder.temp.folder.getChildFile ("Playhead");

    struct Case
    {
        juce::String stored;
        juce::String expectedName;
    };

    // A bare name is accepted. Anything with a separator of either kind or that leads upwards
    // becomes empty. A full path is accepted only if it names a file in the Playhead folder, and
    // is then cut down to its name. The last row begins with that folder's path but leaves it
    // through "..", so comparing the start of the path is not enough.
    const Case cases[] = {
        { "head.png", "head.png" },
        { "../../etc/passwd", "" },
        { "..", "" },
        { "sub/head.png", "" },
        { "..\\head.png", "" },
        { "/etc/passwd", "" },
        { playheadFolder.getChildFile ("head.svg").getFullPathName(), "head.svg" },
        { playheadFolder.getFullPathName() + "/../settings.json", "" },
    };

    for (const auto& c : cases)
    {
        const auto settings = folder.loadWith (object ({ { "playheadImageFile", c.stored } }));
        EXPECT_EQ (settings->getString ("playheadImageFile"), c.expectedName) << c.stored;

        const auto picture = settings->paths().getPlayheadImageFile();
        // No picture exists on disk in this test, so the result depends on the path alone. A
        // refused name gives an empty File and not the folder itself.
        EXPECT_EQ (picture, c.expectedName.isEmpty() ? juce::File() : playheadFolder.getChildFile (c.expectedName))
            << c.stored;
    }

    AppSettings settings (folder.file);
    // Sets a known good name first, so the loop can show that a refused path leaves it in place.
    ASSERT_TRUE (settings.paths().setPlayheadImageFile ("head.png"));

    for (const auto& bad : { juce::String ("../x.png"), juce::String ("/tmp/x.png"), juce::String ("a/b.png") })
    {
        EXPECT_FALSE (settings.paths().setPlayheadImageFile (bad)) << bad;
        EXPECT_EQ (settings.getString ("playheadImageFile"), "head.png") << "a refused path changes nothing";
    }

    EXPECT_TRUE (settings.paths().setPlayheadImageFile (playheadFolder.getChildFile ("head.gif").getFullPathName()));
    EXPECT_EQ (settings.getString ("playheadImageFile"), "head.gif");
    // An empty path is accepted and clears the picture, unlike the refused ones above.
    EXPECT_TRUE (settings.paths().setPlayheadImageFile (""));
    EXPECT_EQ (settings.paths().getPlayheadImageFile(), juce::File());
}

TEST (AppSettingsPaths, RecentAndLastFolders)
{
    SettingsFolder folder;
    // The home folder and the override root are set before the object is made, so that folders
    // created on demand end up inside the temporary folder.
    testsupport::ScopedEnvironmentVariable home ("HOME", folder.temp.folder.getFullPathName());
    setFolderOverrideRoot (folder.temp.folder.getChildFile ("Root"));
    AppSettings settings (folder.file);

    for (int i = 0; i < 10; ++i)
        settings.paths().addRecentScrivet ("/songs/" + juce::String (i) + ".vlm");

    settings.paths().addRecentScrivet ("/songs/5.vlm");
    const auto recent = settings.paths().getRecentScrivets();
    // After ten adds the list holds 9 down to 2. Adding 5 again moves it to the front and leaves
    // 5, 9, 8, 7, 6, 4, 3, 2, so nothing is pushed out.
    ASSERT_EQ (recent.size(), 8);
    EXPECT_EQ (recent[0], "/songs/5.vlm");
    EXPECT_EQ (recent[1], "/songs/9.vlm");
    EXPECT_EQ (recent.indexOf ("/songs/5.vlm", false, 1), -1) << "no duplicate further down";

    // The Scrivets folder is made on demand when nothing (or a missing folder) is stored.
    const auto scrivets = getUserDocumentsFolder().getChildFile ("Scrivets");
    EXPECT_EQ (settings.paths().getLastScrivetDirectory(), scrivets);
    EXPECT_TRUE (scrivets.isDirectory());

    const auto song = folder.temp.folder.getChildFile ("work/song.vlm");
    ASSERT_TRUE (song.create().wasOk());
    // This setter is given the song file and stores its parent folder. The browse setter on the
    // next line is given the folder itself.
    settings.paths().setLastScrivetDirectory (song);
    settings.paths().setLastBrowseDirectory (song.getParentDirectory());
    EXPECT_EQ (settings.paths().getLastScrivetDirectory(), song.getParentDirectory());
    EXPECT_EQ (settings.paths().getLastBrowseDirectory(), song.getParentDirectory());

    // The folder disappears after it was stored, so the getter has to check that it exists each
    // time it is asked. The fallback lies under the HOME set above.
    ASSERT_TRUE (song.getParentDirectory().deleteRecursively());
    EXPECT_EQ (settings.paths().getLastBrowseDirectory(), folder.temp.folder.getChildFile ("Documents"))
        << "the user's Documents folder when the stored one is gone";
    // The override root is shared by the whole process and must be cleared, or later tests would
    // look for folders in this one's deleted folder.
    setFolderOverrideRoot ({});
}

//==============================================================================
TEST (AppSettingsValues, SettersWithBehaviour)
{
    SettingsFolder folder;
    AppSettings settings (folder.file);

    settings.setMiddleC (4);
    // The setter also publishes the value in a global atomic, which other code can read without
    // the settings object. A refused value reaches it as well: 7 is stored and published as -1.
    EXPECT_EQ (middleCSetting.load(), 4);
    settings.setMiddleC (7);
    EXPECT_EQ (settings.getMiddleC(), -1);
    EXPECT_EQ (middleCSetting.load(), -1);

    settings.setMpeBaseMode (2);
    EXPECT_EQ (defaultBaseNoteRule.load(), 2);
    settings.setMpeBaseMode (0);
    EXPECT_EQ (defaultBaseNoteRule.load(), 0);

    for (juce::uint32 c = 1; c <= 8; ++c)
        settings.setBrushColour (c);

    settings.setBrushColour (5);
    // After the loop the list is 8, 7, 6, 5, 4, 3, since six colours are kept. Setting 5 again
    // moves it to the front without adding a second copy.
    EXPECT_EQ (settings.getBrushRecentColours(), (juce::Array<juce::uint32> { 5, 8, 7, 6, 4, 3 }));
    settings.setBrushColour (0);
    EXPECT_EQ (settings.getBrushColour(), 0u);
    EXPECT_EQ (settings.getBrushRecentColours().size(), 6) << "Auto leaves the recent list alone";

    settings.setRecordSimplifyStrength (0.4f, false);
    EXPECT_NE ((double) folder.read()["recordSimplifyStrength"], 0.4) << "not saved without the flag";
    // This save writes all pending changes, so the strength that was set without saving goes out
    // with it. The 3.0 is limited to 1.0 first.
    settings.setRecordSimplifyStrengthExpr (3.0f, true);
    EXPECT_DOUBLE_EQ ((double) folder.read()["recordSimplifyStrengthExpr"], 1.0);
    EXPECT_NEAR ((double) folder.read()["recordSimplifyStrength"], 0.4, 1.0e-6);

    EXPECT_EQ (settings.getStampAuditionKey(), "space");
    settings.setStampAuditionKey ("shift + A");
    EXPECT_EQ (settings.getStampAuditionKey(), "shift + A");
    settings.setStampAuditionKey ("");
    EXPECT_EQ (settings.getStampAuditionKey(), "space");

    settings.setLessonDone (3, true);
    // Lesson numbers are limited to 30, so 99 marks lesson 30. Each lesson is one bit of an int,
    // and bit 30 is the highest that keeps the number positive: 8 + 1073741824 for lessons 3 and
    // 30.
    settings.setLessonDone (99, true);
    EXPECT_TRUE (settings.isLessonDone (3));
    EXPECT_TRUE (settings.isLessonDone (30));
    EXPECT_EQ (settings.getInt ("lessonsDone"), (1 << 3) | (1 << 30));

    settings.setDouble ("gridBeatPct", 0.9);
    settings.setInt ("autoGridDensity", 0);
    settings.setDouble ("gridAppear2", 999.0);
    settings.resetGridDefaults();
    EXPECT_DOUBLE_EQ (settings.getDouble ("gridBeatPct"), 0.42);
    EXPECT_EQ (settings.getInt ("autoGridDensity"), 1);
    EXPECT_DOUBLE_EQ (settings.getDouble ("gridAppear2"), 220.0);
}

TEST (AppSettingsValues, SynthViewsDecideWhereAnEditorOpens)
{
    SettingsFolder folder;
    AppSettings settings (folder.file);

    EXPECT_FALSE (settings.shouldSynthOpenDetached ("Surge XT"));
    settings.setBool ("synthOpensDetached", true);
    EXPECT_TRUE (settings.shouldSynthOpenDetached ("Surge XT")) << "no record: the global choice";

    EXPECT_TRUE (settings.getSynthViewRecord ("Surge XT", false).isVoid());
    auto record = settings.getSynthViewRecord ("Surge XT", true);
    ASSERT_NE (record.getDynamicObject(), nullptr);
    EXPECT_TRUE (settings.shouldSynthOpenDetached ("Surge XT")) << "a record without \"docked\"";

    // The record is shared with the settings and is not a copy, so setting the property here
    // changes the answer on the next line without any setter.
    record.getDynamicObject()->setProperty ("docked", true);
    EXPECT_FALSE (settings.shouldSynthOpenDetached ("Surge XT"));

    settings.setSynthViewValue ("Surge XT", "docked", false);
    EXPECT_TRUE (settings.shouldSynthOpenDetached ("Surge XT"));

    // Changes made through the shared record reach the file with the next save.
    settings.getSynthViewRecord ("Vital", true).getDynamicObject()->setProperty ("w", 640);
    // No setter was called for the width, so the save has to pick up what the shared record holds
    // now.
    ASSERT_TRUE (settings.save());
    EXPECT_EQ ((int) folder.read()["synthViews"]["Vital"]["w"], 640);
}

TEST (AppSettingsValues, KeyMapDataPassesThroughTheSerialiser)
{
    SettingsFolder folder;
    const auto settings = folder.loadWith (object ({ { "shortcuts", object ({ { "quickJoin", "J" } }) } }));

    // The modifiers start out as text, so finding them void later proves that the callback ran and
    // passed on an empty value.
    juce::var loadedShortcuts, loadedModifiers ("unset");
    juce::var toWrite = object ({ { "quickJoin", "K" } });

    // The first function receives the loaded shortcuts and modifiers, and the other two supply
    // each of them for a save. They capture the locals by reference, so changing toWrite further
    // down changes what the next save writes.
    settings->setKeyMapSerialiser ({ [&] (const juce::var& s, const juce::var& m)
                                     {
                                         loadedShortcuts = s;
                                         loadedModifiers = m;
                                     },
                                     [&] { return toWrite; }, [] { return juce::var(); } });

    EXPECT_EQ (loadedShortcuts["quickJoin"].toString(), "J") << "handed over when the serialiser arrives";
    EXPECT_TRUE (loadedModifiers.isVoid());

    ASSERT_TRUE (settings->save());
    EXPECT_EQ (folder.read()["shortcuts"]["quickJoin"].toString(), "K");
    EXPECT_FALSE (folder.read().hasProperty ("modifiers")) << "an empty member is left out";

    toWrite = juce::var();
    ASSERT_TRUE (settings->save());
    // The earlier save had put the shortcuts into the file, so a void value must remove the member
    // and not just leave the old one there.
    EXPECT_FALSE (folder.read().hasProperty ("shortcuts"));
}

TEST (AppSettingsValues, EveryChangeThroughTheGroupsMovesTheChangeCount)
{
    SettingsFolder folder;
    AppSettings settings (folder.file);
    const DisplaySize screen { 1920, 900 };

    // Each row changes one thing through a group. Anyone who watches the change count to refresh a
    // display would miss a change that does not move it.
    const struct
    {
        const char* name;
        std::function<void (AppSettings&)> change;
    } cases[] = {
        { "look: note shading", [] (AppSettings& s) { s.look().setThemeNoteShading ("Dark", 3, false); } },
        { "look: whole look", [] (AppSettings& s) { s.look().setThemeLook ("Dark", object ({})); } },
        { "look: lane colour", [] (AppSettings& s) { s.look().setThemeExprColour ("Dark", 2, 0xff102030u, false); } },
        { "look: design edit", [] (AppSettings& s) { s.look().setDesignThemeEdit (2, "Dark"); } },
        { "scale: percent", [] (AppSettings& s) { s.scale().setUiScalePercent (150); } },
        { "scale: plug-in context", [] (AppSettings& s) { s.scale().setPluginContext (true); } },
        { "scale: fitted", [] (AppSettings& s) { s.scale().setFittedPluginScale (125); } },
        { "scale: fit", [screen] (AppSettings& s) { s.scale().applyUiScaleDefaults (true, 150, screen); } },
        { "paths: recent", [] (AppSettings& s) { s.paths().addRecentScrivet ("/songs/a.scrivet"); } },
        { "paths: browse folder", [] (AppSettings& s) { s.paths().setLastBrowseDirectory (juce::File ("/tmp")); } },
        { "paths: playhead", [] (AppSettings& s) { s.paths().setPlayheadImageFile ("head.png"); } },
    };

    // All rows run on the same object, so their effects add up, and the checks after the loop rely
    // on what the rows left behind.
    for (const auto& c : cases)
    {
        const auto before = settings.getChangeCount();
        c.change (settings);
        EXPECT_NE (settings.getChangeCount(), before) << c.name;
    }

    // The groups' in-memory state outlives a load; the cached lane colours do not.
    ASSERT_EQ (settings.look().getThemeExprColour ("Dark", 2), 0xff102030u);
    AppSettings other (folder.file);
    other.look().setThemeExprColour ("Dark", 2, 0xff405060u);
    // The assertion above has just read the lane colour, so a cached 0xff102030 may be held when
    // the file changes. The load must drop it to show 0xff405060.
    settings.load();
    EXPECT_EQ (settings.look().getThemeExprColour ("Dark", 2), 0xff405060u);
    EXPECT_EQ (settings.look().getDesignThemeEditIndex(), 2);
    EXPECT_TRUE (settings.scale().isPluginContext());
    // The later "fit" row replaced the 125 set by the "fitted" row, so the value to expect is the
    // one worked out for the screen.
    EXPECT_EQ (settings.scale().getFittedPluginScale(), fittedUiScaleFor (screen));
}
