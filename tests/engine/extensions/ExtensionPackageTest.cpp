#include "engine/extensions/ExtensionTestSupport.h"

#include "engine/extensions/ExtensionFingerprint.h"
#include "engine/extensions/ExtensionPackage.h"

using namespace velmora::engine;

using namespace extensions;

TEST (ExtensionIds, FollowTheIdRule)
{
    for (const auto* valid : { "my-tool", "a", "x_1", "0abc" })
        EXPECT_TRUE (isValidExtensionId (valid)) << valid;

    for (const auto* invalid : { "My-Tool", "-tool", "_tool", "my tool", "my.tool", "" })
        EXPECT_FALSE (isValidExtensionId (invalid)) << invalid;

    EXPECT_TRUE (isValidExtensionId (juce::String::repeatedString ("a", 64)));
    EXPECT_FALSE (isValidExtensionId (juce::String::repeatedString ("a", 65)));
}

TEST (ExtensionManifests, PermissionsAndCategory)
{
    EXPECT_EQ (readPermissions (juce::JSON::parse (R"({"permissions":["synth","clipboard","synth","network"]})")),
               juce::StringArray ({ "synth", "clipboard" }));
    EXPECT_TRUE (readPermissions (juce::JSON::parse (R"({"permissions":"synth"})")).isEmpty());
    EXPECT_TRUE (readPermissions (juce::JSON::parse (R"({"permissions":["Synth"]})")).isEmpty());

    EXPECT_EQ (manifestCategory (juce::JSON::parse (R"({"category":"  SYNTH "})")), "synth");
    EXPECT_EQ (manifestCategory (juce::JSON::parse (R"({"category":"ABCDEFGHIJKLMNOPQRSTUVWXYZ"})")),
               "abcdefghijklmnopqrst");
}

class ExtensionLoading : public ExtensionFolders
{
protected:
    juce::String loadError (const juce::StringPairArray& files)
    {
        ExtensionHost host;
        juce::String error;
        const bool loaded = host.load (writePackage ("pkg" + juce::String (++count), files), {}, error);
        return loaded ? juce::String ("loaded") : error;
    }

    static juce::StringPairArray package (const juce::String& manifest, const juce::String& mainName = "main.js")
    {
        juce::StringPairArray files;
        files.set ("manifest.json", manifest);
        files.set (mainName, "vlm.command({id:'c', run: function(){}});");
        return files;
    }

    int count = 0;
};

TEST_F (ExtensionLoading, RefusesEachFaultWithItsMessage)
{
    const juce::String idRule = "manifest.json: the id must be lowercase letters, digits, - or _ (e.g. \"my-tool\")";
    const std::pair<juce::StringPairArray, juce::String> cases[] = {
        { package ("[1,2]"), "manifest.json is missing or not valid JSON" },
        { package ("{broken"), "manifest.json is missing or not valid JSON" },
        { package (""), "manifest.json is missing or not valid JSON" },
        { package (R"({"id":"My Tool","name":"x"})"), idRule },
        { package (R"({"id":" spaced ","name":"x"})"), "loaded" },
        { package (R"({"id":"a"})"), "manifest.json needs an id and a name" },
        { package (R"({"id":"a","name":"A","api":4})"),
          "needs a newer Velmora (it uses extension API 4, this version has 3)" },
        { package (R"({"id":"a","name":"A","api":-1})"), "manifest.json: api must be 0 or more" },
        { package (R"({"id":"a","name":"A","api":3})"), "loaded" },
        { package (R"({"id":"a","name":"A","main":"lib/Start.JS"})", "lib/Start.JS"), "loaded" },
        { package (R"({"id":"a","name":"A","main":"C:start.js"})"),
          "manifest.json: \"main\" must name a .js file in the extension's folder" },
        { package (R"({"id":"a","name":"A","main":"start.ts"})"),
          "manifest.json: \"main\" must name a .js file in the extension's folder" },
        { package (R"({"id":"a","name":"A","main":"gone.js"})"), "gone.js not found in the extension's folder" },
        { package (R"({"id":"a","name":"A","main":"../outside.js"})"),
          "../outside.js not found in the extension's folder" },
    };

    for (const auto& [files, expected] : cases)
        EXPECT_EQ (loadError (files), expected) << files.getAllValues()[0];
}

TEST_F (ExtensionLoading, MainScriptSizeLimitAndLinks)
{
    const auto padded = [] (juce::int64 size)
    {
        const juce::String code = "vlm.command({id:'c', run: function(){}});";
        return code + juce::String::repeatedString (" ", (int) (size - code.length()));
    };

    juce::StringPairArray files = package (R"({"id":"a","name":"A"})");
    files.set ("main.js", padded (maxMainScriptBytes));
    EXPECT_EQ (loadError (files), "loaded");
    files.set ("main.js", padded (maxMainScriptBytes + 1));
    EXPECT_EQ (loadError (files), "main.js is larger than 2 MB");

    files = package (R"({"id":"a","name":"A","main":"linked.js"})");
    const auto folder = writePackage ("linked", files);
    folder.getChildFile ("main.js").createSymbolicLink (folder.getChildFile ("linked.js"), true);
    ExtensionHost host;
    juce::String error;
    EXPECT_FALSE (host.load (folder, {}, error));
    EXPECT_EQ (error, "linked.js not found in the extension's folder");
}

TEST_F (ExtensionLoading, ScriptFaultsAtTheTopLevel)
{
    auto files = package (R"({"id":"a","name":"A"})");
    files.set ("main.js", "var x = 1;");
    EXPECT_EQ (loadError (files), "registers no command or tool (vlm.command / vlm.tool)");

    files.set ("main.js", "throw new Error('bad start');");
    EXPECT_TRUE (loadError (files).startsWith ("Error: bad start\n"));
}

TEST_F (ExtensionLoading, MovesAnOldStoreIntoStores)
{
    const auto oldStore = getExtensionDataFolder().getChildFile ("a.json");
    oldStore.getParentDirectory().createDirectory();
    oldStore.replaceWithText ("{\"k_\":1}");
    EXPECT_EQ (loadError (package (R"({"id":"a","name":"A"})")), "loaded");
    EXPECT_FALSE (oldStore.exists());
    EXPECT_EQ (getStoresFolder().getChildFile ("a.json").loadFileAsString(), "{\"k_\":1}");

    oldStore.replaceWithText ("{\"old_\":2}");
    EXPECT_EQ (loadError (package (R"({"id":"a","name":"A"})")), "loaded");
    EXPECT_TRUE (oldStore.existsAsFile()); // the store in Stores wins
}

TEST_F (ExtensionLoading, PresetsFollowTheirTool)
{
    juce::StringPairArray files;
    files.set ("manifest.json", R"({"id":"p","name":"P"})");
    files.set ("main.js", "vlm.tool({id:'t', preview: function(){}, presets:[{name:'own',values:{}}]});"
                          "vlm.command({id:'c', run: function(){}});");
    files.set ("presets/Soft.json", R"({"values":{"a":1}})");
    files.set ("presets/ForCommand.json", R"({"tool":"c","values":{"a":2}})");
    files.set ("presets/NoValues.json", R"({"tool":"t"})");
    files.set ("presets/deeper/Inner.json", R"({"values":{"a":3}})");

    ExtensionHost host;
    juce::String error;
    ASSERT_TRUE (host.load (writePackage ("p", files), {}, error)) << error;
    const auto& presets = host.entries[0].presets;
    ASSERT_EQ (presets.size(), 2);
    EXPECT_EQ (presets[0]["name"].toString(), "own");
    EXPECT_EQ (presets[1]["name"].toString(), "Soft");
    EXPECT_EQ ((int) presets[1]["values"]["a"], 1);

    // With two tools, a preset that names none belongs to neither.
    files.set ("main.js", "vlm.tool({id:'t', preview: function(){}}); vlm.tool({id:'u', preview: function(){}});");
    ExtensionHost two;
    ASSERT_TRUE (two.load (writePackage ("p2", files), {}, error)) << error;
    EXPECT_FALSE (two.entries[0].presets.isArray());
    EXPECT_FALSE (two.entries[1].presets.isArray());
}

TEST_F (ExtensionFolders, FingerprintsFrameEachPathAndFile)
{
    const auto root = temp.folder.getChildFile ("prints");
    const auto a = root.getChildFile ("a");
    const auto b = root.getChildFile ("b");
    a.createDirectory();
    b.createDirectory();

    // Without framing, one file "a" holding 1 \0 b \0 2 and two files "a" = 1, "b" = 2 hash the same stream.
    const char joined[] = { '1', 0, 'b', 0, '2' };
    a.getChildFile ("a").replaceWithData (joined, sizeof (joined));
    b.getChildFile ("a").replaceWithText ("1");
    b.getChildFile ("b").replaceWithText ("2");
    EXPECT_NE (fingerprintFolder (a), fingerprintFolder (b));

    // Same paths and contents anywhere give the same print; clutter files are left out, other files are not.
    const auto copy = root.getChildFile ("copy");
    b.copyDirectoryTo (copy);
    const auto print = fingerprintFolder (b);
    EXPECT_EQ (fingerprintFolder (copy), print);
    EXPECT_EQ (print.length(), 64);
    EXPECT_TRUE (print.containsOnly ("0123456789abcdef"));
    copy.getChildFile (".DS_Store").replaceWithText ("x");
    EXPECT_EQ (fingerprintFolder (copy), print);
    copy.getChildFile ("other").replaceWithText ("");
    EXPECT_NE (fingerprintFolder (copy), print);

    juce::StringArray files;
    juce::int64 size = 0;
    fingerprintFolder (b, &files, &size);
    EXPECT_EQ (files, juce::StringArray ({ "a", "b" }));
    EXPECT_EQ (size, 2);
}

TEST_F (ExtensionFolders, FolderLimits)
{
    const auto folder = temp.folder.getChildFile ("limits");
    folder.getChildFile ("sub").createDirectory();

    for (int i = 0; i < maxPackageFiles; ++i)
        folder.getChildFile ("sub").getChildFile ("f" + juce::String (i)).replaceWithText ("");

    EXPECT_EQ (checkFolderLimits (folder), "");
    folder.getChildFile ("one-more").replaceWithText ("");
    EXPECT_EQ (checkFolderLimits (folder), "it has more than 500 files");

    const auto big = temp.folder.getChildFile ("big");
    big.createDirectory();
    juce::MemoryBlock block ((size_t) maxPackageBytes, true);
    big.getChildFile ("data.bin").replaceWithData (block.getData(), block.getSize());
    EXPECT_EQ (checkFolderLimits (big), "");
    big.getChildFile ("x").replaceWithText ("1");
    EXPECT_EQ (checkFolderLimits (big), "it's over 50 MB");

    const auto linked = temp.folder.getChildFile ("linked");
    linked.getChildFile ("deep").createDirectory();
    big.createSymbolicLink (linked.getChildFile ("deep").getChildFile ("l"), true);
    EXPECT_EQ (checkFolderLimits (linked), "it holds a link (deep/l) - an extension holds only its own files");
}

TEST_F (ExtensionLoading, BytesThatAreNotUtf8ReadAsReplacementCharacters)
{
    const auto folder = writePackage ("odd", package (R"({"id":"a","name":"x"})"));
    const char manifest[] = "{\"id\":\"a\",\"name\":\"N\xe2\x82\"}";
    folder.getChildFile ("manifest.json").replaceWithData (manifest, sizeof (manifest) - 1);

    ExtensionHost host;
    juce::String error;
    ASSERT_TRUE (host.load (folder, {}, error)) << error;
    EXPECT_TRUE (host.name.startsWith ("N") && host.name.containsChar (0xfffd));
}
