/*
 * Runs small JavaScript bodies through a real ExtensionHost and checks the result, the error text
 * and whether the host still works after a failure. A test writes an extension package to a folder
 * with helpers from ExtensionFolders, loads it, then calls its command or tool. Errors come back
 * through a juce::String the caller owns, so it has to be emptied between calls before its
 * emptiness proves anything. The table of hostile bodies runs as one parameterised test per row,
 * the other tables as loops inside a single test.
 */
#include "engine/extensions/ExtensionTestSupport.h"

#include "engine/extensions/ExtensionHost.h"

using namespace velmora::engine;

namespace
{
class ScriptEngine : public ExtensionFolders
{
protected:
    // A load that fails is recorded as a test failure but the host is still returned, so the
    // caller carries on with it. topLevel is script for the package outside the command's own
    // body.
    std::unique_ptr<ExtensionHost> loadCommand (const juce::String& runBody, const juce::String& topLevel = {})
    {
        auto host = std::make_unique<ExtensionHost>();
        juce::String error;
        const auto folder = writeCommandPackage ("runner", runBody, topLevel);
        EXPECT_TRUE (host->load (folder, {}, error)) << error;
        return host;
    }

    // Clears error first, so after a loop of calls it holds the text of the last one only.
    static juce::var run (ExtensionHost& host, juce::String& error, const juce::var& context = {})
    {
        error.clear();
        return host.runCommand ("go", context, {}, error);
    }
};

struct HostileCall
{
    const char* name;
    const char* body;
    const char* expectedText; ///< a part of the error text
};

// Each body hits a different limit: time, memory, stack or element count. The regex is slow
// because the final b makes (a+)+$ fail, and every way of splitting the run of a's is tried first.
// The join case holds no elements at all; its claimed length of 2e9 is enough to be refused.
const HostileCall hostileCalls[] = {
    { "endless loop", "while(1){}", "took longer than 2 s - stopped" },
    { "catastrophic regex", "return /(a+)+$/.test('aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab');",
      "took longer than 2 s - stopped" },
    { "one GB buffer", "return new ArrayBuffer(2**30).byteLength;", "out of memory" },
    { "endless recursion", "var f=()=>f(); return f();", "stack overflow" },
    { "typed array sort", "return new Int8Array(6e7).sort().length;", "more than 10 million elements" },
    { "huge array like join", "return [].join.call({length:2e9});", "Array.join: more than 10 million elements" },
};

class HostileCalls
    : public ScriptEngine
    , public ::testing::WithParamInterface<HostileCall>
{
};
} // namespace

TEST_P (HostileCalls, StopWithTheirTextAndLeaveTheEngineUsable)
{
    // The prefix lets one loaded command play both parts: without extra.second it runs the hostile
    // body, with it it returns 'ok'. The second call therefore tests the very engine that was just
    // stopped.
    auto host = loadCommand (juce::String ("if (extra && extra.second) return 'ok'; ") + GetParam().body);
    juce::String error;
    const auto result = host->runCommand ("go", {}, {}, error);

    EXPECT_TRUE (result.isVoid());
    EXPECT_TRUE (error.contains (GetParam().expectedText)) << error;

    // The juce::var built from this pointer at the call below shares ownership by reference count,
    // so nothing deletes it by hand.
    auto* extra = new juce::DynamicObject();
    extra->setProperty ("second", true);
    error.clear();
    EXPECT_EQ (host->runCommand ("go", {}, juce::var (extra), error).toString(), "ok");
    EXPECT_TRUE (error.isEmpty()) << error;
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique,
// so a new row's name may hold just letters, digits and spaces.
INSTANTIATE_TEST_SUITE_P (Table, HostileCalls, ::testing::ValuesIn (hostileCalls),
                          [] (const auto& info)
                          { return juce::String (info.param.name).replaceCharacter (' ', '_').toStdString(); });

TEST_F (ScriptEngine, HostileTopLevelsRefuseTheExtensionWithTheirText)
{
    // Top-level code runs during load, so a stop there makes load return false. The endless loop
    // reads as the engine's own "interrupted" here, not as the "took longer than 2 s" text a
    // command gives.
    const std::pair<const char*, const char*> cases[] = {
        { "while(1){}", "InternalError: interrupted" },
        { "[].join.call({length:2e9});", "Array.join: more than 10 million elements" },
        { "/(a+)+$/.test('aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab');", "interrupted" },
    };

    for (const auto& [topLevel, expected] : cases)
    {
        ExtensionHost host;
        juce::String error;
        const auto folder = writeCommandPackage ("top", "return 1;", topLevel);
        EXPECT_FALSE (host.load (folder, {}, error));
        EXPECT_TRUE (error.contains (expected)) << topLevel << ": " << error;
    }
}

TEST_F (ScriptEngine, FailingAllocationsLeaveMemoryFlat)
{
    // The script catches the failed allocation itself, so each call succeeds and only memory left
    // behind by the failure can show.
    auto host = loadCommand ("try { new ArrayBuffer(2**30); } catch (e) {} return 1;");
    juce::String error;

    // Warm-up calls, so that memory taken once on first use is already in the baseline.
    for (int i = 0; i < 10; ++i)
        run (*host, error);

    const auto before = host->engine.memoryInUse();

    for (int i = 0; i < 1000; ++i)
        run (*host, error);

    EXPECT_TRUE (error.isEmpty()) << error;
    // 64 KiB over 1000 calls is about 65 bytes a call, so even a small leak on each call fails.
    EXPECT_LT (std::abs (host->engine.memoryInUse() - before), 64 * 1024);
}

TEST_F (ScriptEngine, ErrorsReadAsTheirTextAndStack)
{
    // A thrown empty string still gives a non-empty error, because callers read an empty error as
    // success. A thrown message that contains "interrupted" reads as the time limit, even though
    // this body ends at once.
    const std::pair<const char*, const char*> cases[] = {
        { "throw new Error('x');", "Error: x\n" },
        { "throw 'plain';", "plain" },
        { "throw '';", "script error" },
        { "throw new Error('was interrupted by me');", "took longer than 2 s - stopped" },
    };

    for (const auto& [body, expected] : cases)
    {
        auto host = loadCommand (body);
        juce::String error;
        run (*host, error);

        // A trailing newline in the expected text marks a row whose error goes on with a stack.
        // The stack's details vary, so only the start and the script's file name are compared;
        // other rows must match exactly.
        if (juce::String (expected).endsWith ("\n"))
        {
            EXPECT_TRUE (error.startsWith (expected)) << error;
            EXPECT_TRUE (error.contains ("main.js")) << error;
        }
        else
        {
            EXPECT_EQ (error, expected);
        }
    }
}

TEST_F (ScriptEngine, ResultsComeBackThroughJson)
{
    // Values JSON can't carry, here undefined, a function and an object that contains itself, come
    // back as void without an error, just as null does.
    const std::pair<const char*, juce::var> cases[] = {
        { "return undefined;", {} }, { "return function(){};", {} }, { "var o = {}; o.self = o; return o;", {} },
        { "return 5;", 5 },          { "return 'ok';", "ok" },       { "return null;", {} },
    };

    for (const auto& [body, expected] : cases)
    {
        auto host = loadCommand (body);
        juce::String error;
        const auto result = run (*host, error);
        EXPECT_TRUE (error.isEmpty()) << body << ": " << error;
        // Comparing as JSON text keeps types apart: 5 and "5" would differ.
        EXPECT_EQ (juce::JSON::toString (result, true), juce::JSON::toString (expected, true)) << body;
    }

    auto host = loadCommand ("return {n: ctx.notes.length, first: ctx.notes[0].pitch};");
    juce::String error;
    const auto result = run (*host, error, juce::JSON::parse ("{\"notes\":[{\"pitch\":60},{\"pitch\":62}]}"));
    EXPECT_EQ ((int) result["n"], 2);
    EXPECT_EQ ((int) result["first"], 60);
}

TEST_F (ScriptEngine, CallsOfUnknownKeysAndToolArguments)
{
    juce::StringPairArray files;
    files.set ("manifest.json", manifestFor ("tools"));
    // The tool reports how it sees its arguments. callTool is given no extra, yet the script must
    // find an empty object there, so it can read extra's properties without testing for undefined.
    files.set ("main.js", "vlm.tool({id:'t', preview: function(state, ctx, extra){"
                          " return [typeof extra, Object.keys(extra).length, state.a, ctx.b]; }});");
    ExtensionHost host;
    juce::String error;
    ASSERT_TRUE (host.load (writePackage ("tools", files), {}, error)) << error;

    host.call ("cmd:missing", {}, error);
    EXPECT_EQ (error, "no such command or tool");

    error.clear();
    const auto result = host.callTool ("t", juce::JSON::parse ("{\"a\":1}"), juce::JSON::parse ("{\"b\":2}"), error);
    EXPECT_EQ (juce::JSON::toString (result, true), "[\"object\", 0, 1, 2]");

    // A context written as JSON once reaches the script as the value itself, call after call
    const juce::var written (new ScriptJsonText (juce::JSON::parse ("{\"b\":2}")));

    for (int call = 0; call < 2; ++call)
        EXPECT_EQ (juce::JSON::toString (host.callTool ("t", juce::JSON::parse ("{\"a\":1}"), written, error), true),
                   "[\"object\", 0, 1, 2]");
}
