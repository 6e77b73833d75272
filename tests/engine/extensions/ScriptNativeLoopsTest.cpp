#include "engine/extensions/ExtensionTestSupport.h"

#include "engine/extensions/ExtensionHost.h"

#include <chrono>

using namespace velmora::engine;

// Scripts that drive the engine's own loops over a length no memory pays for (a sparse array of 2^32 - 1 holes, an
// array-like of 2^53 - 2) or over a string search that almost matches everywhere. Each is stopped within the call's
// deadline: by the guard on what the method would produce when it can see that, or the memory cap, else by the
// deadline itself, which the engine's native loops poll. The deadline's clock is the test's, so that how busy the
// machine is changes nothing: it stands still for a case the guard or the cap stops, and moves only as the engine
// polls it for a case the deadline stops.

namespace
{
constexpr int deadlineMs = 2000;
constexpr std::int64_t stepMs = 100; ///< how far the deadline's clock moves at each read

constexpr const char* overrun = "took longer than 2 s - stopped";
constexpr const char* tooMany = "more than 10 million elements";

struct NativeLoop
{
    const char* name;
    const char* body;
    const char* expectedText; ///< a part of the error text
    const char* orText = nullptr; ///< another it may read instead: a loop that fills the memory cap near the deadline
};

// s: a sparse array of 2^32 - 1 holes; lying: an array-like whose length reads 0 to the guard, then 2^53 - 2
const char* const setUp = "var s = []; s.length = 2**32 - 1; var reads = 0;"
                          " var lying = { get length() { return reads++ ? 2**53 - 2 : 0; } };";

const NativeLoop nativeLoops[] = {
    // What the guard sees coming
    { "concat of a sparse array", "return [].concat(s).length;", "Array.concat: more than 10 million elements" },
    { "flat of a sparse array", "return [s].flat().length;", "Array.flat: more than 10 million elements" },
    { "flat to any depth", "return [[[s]]].flat(Infinity).length;", "Array.flat: more than 10 million elements" },
    { "concat of a spreadable array like",
      "var o = {length: 2**53 - 2}; o[Symbol.isConcatSpreadable] = true; return [].concat(o).length;",
      "Array.concat: more than 10 million elements" },
    { "flatMap to a sparse array", "return [0].flatMap(function () { return s; }).length;",
      "Array.flatMap: more than 10 million elements" },
    { "Array from a sparse array", "return Array.from(s).length;", "Array.from: more than 10 million elements" },
    { "Array from an array like", "return Array.from({length: 2**32 - 1}, function () { return 0; }).length;",
      "Array.from: more than 10 million elements" },
    { "spread of a sparse array", "return [...s].length;", "Array iteration: more than 10 million elements" },
    { "spread into a call", "return Math.max(...s);", "Array iteration: more than 10 million elements" },
    { "for of a sparse array", "for (var x of s) {} return 1;", "Array iteration: more than 10 million elements" },
    { "apply of a sparse array", "return Math.max.apply(null, s);", "too many arguments" },
    { "join of a sparse array", "return s.join('').length;", "Array.join: more than 10 million elements" },

    // What only the deadline can stop: the length read again by the engine is not the one the guard saw
    { "concat of a spreadable whose length grows",
      "lying[Symbol.isConcatSpreadable] = true; return [].concat(lying).length;", overrun },
    { "flat whose depth grows", "return [s].flat({ valueOf: function () { return reads++ ? 1 : 0; } }).length;",
      overrun },
    { "join of a growing array like", "return Array.prototype.join.call(lying, '').length;", overrun },
    { "indexOf of a growing array like", "return Array.prototype.indexOf.call(lying, 1);", overrun },
    { "lastIndexOf of a growing array like", "return Array.prototype.lastIndexOf.call(lying, 1);", overrun },
    { "includes of a growing array like", "return Array.prototype.includes.call(lying, 1);", overrun },
    { "reverse of a growing array like", "return Array.prototype.reverse.call(lying).length;", overrun },
    { "copyWithin of a growing array like", "return Array.prototype.copyWithin.call(lying, 1, 0).length;", overrun },
    { "sort of a growing array like", "return Array.prototype.sort.call(lying).length;", overrun },
    { "unshift of a growing array like", "return Array.prototype.unshift.call(lying, 1);", overrun },
    { "forEach of a growing array like", "Array.prototype.forEach.call(lying, function () {}); return 1;", overrun },
    { "reduce of a growing array like", "return Array.prototype.reduce.call(lying, function (a) { return a; }, 0);",
      overrun },

    // Loops no guard stands before
    { "JSON of a sparse array", "return JSON.stringify(s).length;", overrun, "out of memory" },
    { "Set of a sparse array", "return new Set(s).size;", tooMany },
    { "string search that almost matches", "var t = 'a'.repeat(2**23); return t.indexOf('a'.repeat(2**22) + 'b');",
      overrun },
    { "string includes that almost matches", "var t = 'a'.repeat(2**22); return t.includes('a'.repeat(2**21) + 'b');",
      overrun },
    { "split by a string that almost matches",
      "var t = 'a'.repeat(2**23); return t.split('a'.repeat(2**22) + 'b').length;", overrun },
    { "replaceAll of a string that almost matches",
      "var t = 'a'.repeat(2**23); return t.replaceAll('a'.repeat(2**22) + 'b', '').length;", overrun },
    { "String raw of a huge array like", "return String.raw({raw: {length: 2**53 - 1}}).length;", "out of memory" },
};

class NativeLoops
    : public ExtensionFolders
    , public ::testing::WithParamInterface<NativeLoop>
{
};
} // namespace

TEST_P (NativeLoops, StopWithinTheDeadlineAndLeaveTheEngineUsable)
{
    ExtensionHost host;
    juce::String error;
    const auto folder = writeCommandPackage ("loops", juce::String ("if (extra && extra.second) return 'ok'; ") + setUp
                                                          + GetParam().body);
    ASSERT_TRUE (host.load (folder, {}, error)) << error;

    // A step at each read for a case the deadline stops; none for the others (a guard that let its loop run is
    // stopped after a minute of real time, and the case fails on its text)
    const bool deadlineStops = juce::String (GetParam().expectedText) == overrun || GetParam().orText != nullptr;
    const auto started = std::chrono::steady_clock::now();
    std::int64_t reads = 0;

    if (deadlineStops)
        host.engine.clock = [&reads] { return stepMs * reads++; };
    else
        host.engine.clock = [started]
        { return std::chrono::steady_clock::now() - started < std::chrono::minutes (1) ? 0 : 2 * deadlineMs; };

    const auto result = host.runCommand ("go", {}, {}, error);
    host.engine.clock = nullptr;

    EXPECT_TRUE (result.isVoid()) << juce::JSON::toString (result, true);
    const auto* orText = GetParam().orText;
    EXPECT_TRUE (error.contains (GetParam().expectedText) || (orText != nullptr && error.contains (orText))) << error;

    // The arming read, then the polls up to the first one past the deadline, after which the engine reads no more
    if (deadlineStops)
        EXPECT_EQ (reads, 1 + deadlineMs / stepMs + 1);

    auto* extra = new juce::DynamicObject();
    extra->setProperty ("second", true);
    error.clear();
    EXPECT_EQ (host.runCommand ("go", {}, juce::var (extra), error).toString(), "ok");
    EXPECT_TRUE (error.isEmpty()) << error;
}

INSTANTIATE_TEST_SUITE_P (Table, NativeLoops, ::testing::ValuesIn (nativeLoops),
                          [] (const auto& info)
                          { return juce::String (info.param.name).replaceCharacter (' ', '_').toStdString(); });

TEST_F (ExtensionFolders, AnErrorThatCannotBeMadeForWantOfMemoryStopsTheScriptNotTheProcess)
{
    // Four million matches fill the memory cap; the error that says so can then no longer be made
    ExtensionHost host;
    juce::String error;
    const auto folder = writeCommandPackage (
        "matches", "if (extra && extra.second) return 'ok'; return [...'a'.repeat(2**22).matchAll(/a/g)].length;");
    ASSERT_TRUE (host.load (folder, {}, error)) << error;

    EXPECT_TRUE (host.runCommand ("go", {}, {}, error).isVoid());
    EXPECT_TRUE (error.isNotEmpty());

    auto* extra = new juce::DynamicObject();
    extra->setProperty ("second", true);
    error.clear();
    EXPECT_EQ (host.runCommand ("go", {}, juce::var (extra), error).toString(), "ok");
    EXPECT_TRUE (error.isEmpty()) << error;
}

TEST_F (ExtensionFolders, TheGuardedMethodsStillWorkOnOrdinaryArrays)
{
    ExtensionHost host;
    juce::String error;
    const auto folder = writeCommandPackage (
        "plain", "var holes = [1, , 3];"
                 " return [[1].concat([2, [3]], 4, holes).length, [1, [2, [3, [4]]]].flat(Infinity).join(''),"
                 " [1, 2].flatMap(function (x) { return [x, x * 10]; }).join(','), Array.from('abc').join(''),"
                 " Array.from({length: 3}, function (v, i) { return i; }).join(''), [...[1, 2, 3]].length,"
                 " Math.max(...[4, 9, 2]), Array.prototype.concat.call(1, 2).length, [holes].flat().length];");
    ASSERT_TRUE (host.load (folder, {}, error)) << error;

    const auto result = host.runCommand ("go", {}, {}, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    EXPECT_EQ (juce::JSON::toString (result, true), "[7, \"1234\", \"1,10,2,20\", \"abc\", \"012\", 3, 9, 2, 2]");
}
