/*
 * Runs small pieces of JavaScript inside a loaded extension and checks what the vlm object
 * returns, throws, stores and passes to the host. SetUp loads a package with one command, "go",
 * which compiles and runs the code a test hands to run or json. The callbacks from hooks record
 * what reaches the host in the fixture's fields, so a test can compare both sides. The loaded host
 * lasts for the whole test, so messages, stored keys and registered entries build up from one run
 * to the next.
 */
#include "engine/extensions/ExtensionTestSupport.h"

using namespace velmora::engine;

namespace
{
/** One extension whose command runs the code it is handed, with hooks the test records. */
class ScriptApi : public ExtensionFolders
{
protected:
    // The base class goes first, because load writes its package into the folders of that fixture.
    void SetUp() override
    {
        ExtensionFolders::SetUp();
        load ({});
    }

    // Replaces the host with a new one, so messages and entries start again. The extra manifest
    // text follows the name member and must begin with a comma. The counter gives each package a
    // folder of its own, api1, then api2.
    void load (const juce::String& extraManifest)
    {
        juce::StringPairArray files;
        files.set ("manifest.json", "{\"id\":\"api\",\"name\":\"My Tool\"" + extraManifest + "}");
        // The text in ctx.code becomes a function body, so a "return" in a test's code is the
        // command's result.
        files.set ("main.js", "vlm.command({id:'go', run: function(ctx){ return (new Function(ctx.code))(); }});");
        host = std::make_unique<ExtensionHost>();
        juce::String error;
        ASSERT_TRUE (host->load (writePackage ("api" + juce::String (++loads), files), hooks(), error)) << error;
    }

    HostCallbacks hooks()
    {
        HostCallbacks callbacks;
        callbacks.toast = [this] (const juce::String& title, const juce::String& text)
        { toasts.add (title + "|" + text); };
        callbacks.log = [this] (const juce::String& line) { logged.add (line); };
        callbacks.noteName = [this] (int pitch)
        {
            // The pitch is kept and also built into the answer, so a test can tell which number
            // arrived after the API's own clamping.
            asked.add (pitch);
            return "N" + juce::String (pitch);
        };
        callbacks.chordName = [this] (const juce::Array<int>& pitches)
        {
            passed = pitches;
            return juce::String ("chord");
        };
        callbacks.keyOf = [] (const juce::Array<int>&) { return juce::var(); };
        callbacks.readScrivetData = [this] (const juce::String&) { return scrivet; };
        callbacks.writeScrivetData = [this] (const juce::String&, const juce::String& json)
        {
            // Returning false stands for a scrivet with no room left. The stored text must stay as
            // it was in that case.
            if (json.length() > scrivetRoom)
                return false;

            scrivet = json;
            return true;
        };
        callbacks.readClipboard = [] { return juce::String ("clip"); };
        callbacks.synthText = [this] (const juce::String&, double value)
        {
            synthValue = value;
            return juce::String ("t");
        };
        callbacks.synthParams = [] (const juce::var&) { return juce::var (juce::Array<juce::var> { 1 }); };
        return callbacks;
    }

    // Doesn't check for success itself: error is cleared first, so afterwards it speaks of this
    // run alone. The var takes a reference to the context object and frees it, so there is no
    // delete.
    juce::var run (const juce::String& code)
    {
        auto* context = new juce::DynamicObject();
        context->setProperty ("code", code);
        error.clear();
        return host->runCommand ("go", juce::var (context), {}, error);
    }

    // The single-line form puts a space after each comma and colon, which is why the expected
    // texts read "[3, true]" and not "[3,true]".
    juce::String json (const juce::String& code) { return juce::JSON::toString (run (code), true); }

    std::unique_ptr<ExtensionHost> host;
    juce::String error;
    int loads = 0;
    juce::StringArray toasts, logged;
    juce::Array<int> asked, passed;
    juce::String scrivet;
    // 1048576 characters, well above the 256 KB an extension may use, so the host's refusal stays
    // out of play until a test lowers this.
    int scrivetRoom = 1 << 20;
    // Starts outside the 0 to 1 range so that a callback that was never reached shows up.
    double synthValue = -1;
};
} // namespace

TEST_F (ScriptApi, ObjectFrameAndFeatures)
{
    // Feature names are case-sensitive, and asking without a name gives false, not an exception.
    EXPECT_EQ (json ("return [vlm.api, vlm.has('ctx.grid'), vlm.has('Ctx.grid'), vlm.has()];"),
               "[3, true, false, false]");
    // A function's length is its number of declared parameters, which scripts can read, so it is
    // held fixed here. console.log must be the very same function as vlm.log.
    EXPECT_EQ (json ("return [vlm.command.length, vlm.toast.length, vlm.laneAt.length, vlm.store.set.length,"
                     " console.log === vlm.log];"),
               "[1, 2, 3, 2, true]");
}

TEST_F (ScriptApi, RegistrationRulesAndReplacement)
{
    // Refusals arrive as ordinary JavaScript exceptions that a script can catch, with a message
    // naming the missing part.
    EXPECT_EQ (json ("try { vlm.tool({id:''}); } catch (e) { return e.message; }"), "\"needs an id\"");
    EXPECT_EQ (json ("try { vlm.tool({id:'x'}); } catch (e) { return e.message; }"),
               "\"a tool needs preview(state, ctx)\"");
    EXPECT_EQ (json ("try { vlm.command({id:'x'}); } catch (e) { return e.message; }"), "\"a command needs run(ctx)\"");
    EXPECT_EQ (json ("try { vlm.command(5); } catch (e) { return e.message; }"), "\"expects one object\"");

    // Entry 0 is "go". The second command "x" takes the place of the first at index 1, while the
    // tool "x" stays beside it, since commands and tools have separate ids. That makes three
    // entries, not four.
    run ("vlm.command({id:'x', run: function(){ return 1; }}); vlm.tool({id:'x', preview: function(){ return 3; }});"
         "vlm.command({id:'x', run: function(){ return 2; }});");
    ASSERT_EQ (host->entries.size(), 3u);
    EXPECT_EQ (host->entries[1].id, "x");
    EXPECT_EQ (host->entries[1].title, "x");
    EXPECT_FALSE (host->entries[1].isTool());
    EXPECT_TRUE (host->entries[2].isTool());
    EXPECT_EQ ((int) host->runCommand ("x", {}, {}, error), 2);
    EXPECT_EQ ((int) host->callTool ("x", {}, {}, error), 3);
}

TEST_F (ScriptApi, LogAndToast)
{
    run ("vlm.log({a:1}, 2, 'text');");
    EXPECT_EQ (host->messages[0], "{\"a\":1} 2 text");
    EXPECT_EQ (logged[0], "My Tool: {\"a\":1} 2 text");
    // An object that contains itself can't become JSON and is logged as "[object]". A function has
    // no JSON form and reads as undefined.
    run ("var o = {}; o.o = o; console.log(o, undefined, function(){});");
    EXPECT_EQ (host->messages[1], "[object] undefined undefined");
    run ("vlm.log('x'.repeat(700));");
    EXPECT_EQ (host->messages[2], juce::String::repeatedString ("x", 500) + " ...");
    run ("for (var i = 0; i < 250; ++i) vlm.log('line ' + i);");
    EXPECT_EQ (host->messages.size(), 200);
    EXPECT_EQ (host->messages[199], "line 249");

    run ("vlm.toast('T', 'body'); vlm.toast('t'.repeat(200), 'b'.repeat(400));");
    EXPECT_EQ (toasts[0], "My Tool: T|body");
    // The 120 characters are counted without the "My Tool: " in front, so a long title can't push
    // the extension's name out.
    EXPECT_EQ (toasts[1],
               "My Tool: " + juce::String::repeatedString ("t", 120) + "|" + juce::String::repeatedString ("b", 300));
}

TEST_F (ScriptApi, PreludeUtilities)
{
    // Seeds 0, 1 and NaN give the same sequence. Two draws from each are compared, so equal first
    // values alone wouldn't pass.
    EXPECT_EQ (json ("var a = vlm.random(0), b = vlm.random(1), c = vlm.random(NaN);"
                     " var x = [a(), a()], y = [b(), b()], z = [c(), c()];"
                     " return x[0] === y[0] && y[0] === z[0] && x[1] === z[1] && x[0] >= 0 && x[0] < 1;"),
               "true");
    // A group is measured from its first note: 0 and 0.04 belong together, but 0.08 starts a new
    // group although it is just 0.04 after its neighbour. The notes are passed out of order on
    // purpose.
    EXPECT_EQ (json ("return vlm.chords([{start:0,pitch:60},{start:0.08,pitch:60},{start:0.04,pitch:62}])"
                     ".map(function(g){ return g.length; });"),
               "[2, 1]");
    // 61 lies halfway between 60 and 62, which are both in the scale, and the tie goes down.
    EXPECT_EQ (json ("return vlm.snapToScale(61, {scale:{on:true, pitchClasses:[0,2,4,5,7,9,11]}});"), "60");
    EXPECT_EQ (json ("return vlm.snapToGrid(0.3, {});"), "0.25");
    EXPECT_EQ (json ("return [vlm.curveAt([{t:0,v:0},{t:1,v:1}], 0.5), vlm.curveAt([], 3)];"), "[0.5, 0]");
    EXPECT_EQ (json ("return vlm.target({notes:[{selected:false},{selected:true,pitch:3}]})[0].pitch;"), "3");
    // The object claims 20 million elements without holding one. The limit goes by the claimed
    // length and throws before the loop can keep the engine busy.
    EXPECT_EQ (json ("try { Array.prototype.map.call({length: 2e7}, function(){}); } catch (e) { return e.message; }"),
               "\"Array.map: more than 10 million elements\"");
    EXPECT_EQ (json ("try { new Uint8Array(2e7).fill(1); } catch (e) { return e.message; }"),
               "\"TypedArray.fill: more than 10 million elements\"");
    EXPECT_EQ (json ("return [1,2,3].map(function(x){ return x * 2; }).join('-');"), "\"2-4-6\"");
}

TEST_F (ScriptApi, NamesAndPitches)
{
    EXPECT_EQ (json ("return [vlm.noteName(200), vlm.noteName(-5)];"), "[\"N127\", \"N0\"]");
    // '67' is read as a number, an object gives its pitch, and an object without one gives 0. 200
    // is left out here, whereas noteName above clamps it to 127.
    EXPECT_EQ (json ("return vlm.chordName([60, 64, '67', 200, {pitch: 72}, {}]);"), "\"chord\"");
    EXPECT_EQ (passed, juce::Array<int> ({ 60, 64, 67, 72, 0 }));
    EXPECT_EQ (json ("return vlm.keyOf([]);"), "null");
    EXPECT_EQ (json ("try { vlm.noteName(); } catch (e) { return e.message; }"), "\"noteName(pitch)\"");
    EXPECT_EQ (json ("try { vlm.pitchAt(1); } catch (e) { return e.message; }"), "\"pitchAt(noteId, beat)\"");
    EXPECT_EQ (json ("return vlm.pitchAt(1, 'abc');"), "0");
}

TEST_F (ScriptApi, StoresKeepTheirKeysAndLimits)
{
    // The space is dropped from the key, so "a b" and "ab" name the same value. In the file the
    // key carries a trailing underscore, which scripts never see.
    EXPECT_EQ (json ("vlm.store.set('a b', 5); return [vlm.store.get('ab'), vlm.store.get('never')];"), "[5, null]");
    EXPECT_TRUE (host->getStoreFile().loadFileAsString().contains ("\"ab_\": 5"));
    EXPECT_TRUE (host->getStoreFile().loadFileAsString().contains ("\r\n"));
    // A value too large by itself gets a message with its size: 2097152 characters are 2048 KB.
    // Below, each value of 600000 fits alone but the two together pass 1048576, and the message
    // has no size.
    EXPECT_EQ (json ("try { vlm.store.set('k', 'x'.repeat(2 * 1048576)); } catch (e) { return e.message; }"),
               "\"store is limited to 1 MB (this value is 2048 KB)\"");
    EXPECT_EQ (json ("vlm.store.set('k1', 'x'.repeat(600000)); try { vlm.store.set('k2', 'y'.repeat(600000)); }"
                     " catch (e) { return e.message; }"),
               "\"store is limited to 1 MB\"");

    // A store file that holds an array instead of an object is treated as empty, so the next set
    // works.
    host->getStoreFile().replaceWithText ("[1]");
    EXPECT_EQ (json ("vlm.store.set('z', 1); return vlm.store.get('z');"), "1");

    // Keys are cut to 64 characters before the underscore is added. The get at the end passes all
    // 100 and still finds the value, because reading cuts the key in the same way.
    run ("vlm.scrivet.set('k', {n: 1}); vlm.scrivet.set('" + juce::String::repeatedString ("q", 100) + "', 2);");
    EXPECT_TRUE (scrivet.contains ("\"k_\": {\"n\": 1}"));
    EXPECT_TRUE (scrivet.contains ("\"" + juce::String::repeatedString ("q", 64) + "_\": 2"));
    const auto before = scrivet;
    EXPECT_EQ (json ("try { vlm.scrivet.set('f', function(){}); } catch (e) { return e.message; }"),
               "\"vlm.scrivet.set: that value can't be stored (plain JSON only - no cycles, BigInts or functions)\"");
    EXPECT_EQ (scrivet, before);
    EXPECT_EQ (json ("try { vlm.scrivet.set('big', 'x'.repeat(300000)); } catch (e) { return e.message; }"),
               "\"vlm.scrivet is limited to 256 KB per extension per scrivet\"");
    // Room for exactly what is stored: one more key is refused by the callback. Removing a key
    // makes the text shorter, so the null below still gets through.
    scrivetRoom = before.length();
    EXPECT_EQ (json ("try { vlm.scrivet.set('more', 1); } catch (e) { return e.message; }"),
               "\"this scrivet's extension data is full (2 MB)\"");
    run ("vlm.scrivet.set('k', null);");
    EXPECT_FALSE (scrivet.contains ("k_"));
    EXPECT_EQ (json ("return vlm.scrivet.get('" + juce::String::repeatedString ("q", 100) + "');"), "2");
}

TEST_F (ScriptApi, PermissionsGateTheClipboardAndTheSynth)
{
    // Without permission the calls give empty answers and don't throw. The synth's notice is
    // logged once although params is called twice, and the clipboard logs nothing.
    EXPECT_EQ (json ("return [vlm.clipboard.read(), vlm.synth.params(), vlm.synth.params()];"), "[null, [], []]");
    EXPECT_EQ (host->messages.size(), 1);
    EXPECT_EQ (host->messages[0], "vlm.synth needs \"permissions\": [\"synth\"] in manifest.json");
    EXPECT_EQ (json ("return vlm.synth.valueFor('a', 'b');"), "-1");

    load (", \"permissions\": [\"clipboard\", \"synth\"]");
    EXPECT_EQ (json ("return vlm.clipboard.read();"), "null"); // not caused by the user
    // The clipboard needs both the permission and an action by the user; the permission alone gave
    // null just above.
    host->userCaused = true;
    EXPECT_EQ (json ("return [vlm.clipboard.read(), vlm.synth.params(), vlm.synth.text('p', 1.7)];"),
               "[\"clip\", [1], \"t\"]");
    // The 1.7 was brought down to 1 before the callback saw it.
    EXPECT_EQ (synthValue, 1.0);
}
