/*
 * Builds the vlm object through which extension scripts reach the program, inside a QuickJS
 * context. buildExtensionApi attaches the native functions, publishes the object as a global and
 * then runs the script prelude, which adds helpers to that same object and wraps the array
 * methods. When a script calls a native function, it finds its ExtensionHost through hostOf:
 * registration puts the callable into the engine's function store and its description into the
 * host's entries, while logging fills the host's message list. The property helpers read a
 * script's spec object and turn missing or throwing properties into empty values.
 */
#include "engine/extensions/ExtensionApiNatives.h"
#include "engine/extensions/ScriptValues.h"
#include "model/platform/SafeText.h"

#include <array>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// Upper bound of the host's message list; vlmLog drops the oldest lines beyond it.
constexpr int maxMessages = 200;

/** The features vlm.has answers true for, in their stored order. */
constexpr std::array<const char*, 100> knownFeatures { "ctx.grid",
                                                       "ctx.scale",
                                                       "ctx.loop",
                                                       "ctx.view",
                                                       "ctx.bendRange",
                                                       "ctx.tuning",
                                                       "ctx.selectionRange",
                                                       "midi.read",
                                                       "import.binary",
                                                       "result.select",
                                                       "result.status",
                                                       "controls.choice",
                                                       "controls.text",
                                                       "controls.label",
                                                       "controls.button",
                                                       "controls.xy",
                                                       "controls.curve",
                                                       "controls.hint",
                                                       "random",
                                                       "chords",
                                                       "target",
                                                       "scale.snap",
                                                       "grid.snap",
                                                       "curveAt",
                                                       "autoReload",
                                                       "log.file",
                                                       "controls.curve.range",
                                                       "controls.curve.step",
                                                       "controls.curve.bezier",
                                                       "controls.xy.step",
                                                       "controls.showIf",
                                                       "tool.presets",
                                                       "tool.remembers",
                                                       "tool.sections",
                                                       "tool.hear",
                                                       "note.channel",
                                                       "note.color",
                                                       "note.lfos",
                                                       "note.chop",
                                                       "note.layers",
                                                       "entry.noteMenu",
                                                       "tool.event",
                                                       "result.tempo",
                                                       "result.meter",
                                                       "result.loop",
                                                       "result.scale",
                                                       "result.patterns",
                                                       "result.clipboard",
                                                       "result.set",
                                                       "result.draw",
                                                       "ctx.patterns",
                                                       "patternNotes",
                                                       "clipboard.read",
                                                       "controls.canvas",
                                                       "draw.when",
                                                       "draw.playhead",
                                                       "noteName",
                                                       "ctx.rows",
                                                       "result.rows",
                                                       "permissions.clipboard",
                                                       "ctx.range",
                                                       "ctx.playPosition",
                                                       "note.ghost",
                                                       "note.solo",
                                                       "ctx.clicked",
                                                       "ctx.synth",
                                                       "result.playhead",
                                                       "result.range",
                                                       "chordName",
                                                       "keyOf",
                                                       "scrivet.store",
                                                       "note.lfos.write",
                                                       "note.laneLfos.write",
                                                       "note.chop.write",
                                                       "result.expression",
                                                       "controls.tabs",
                                                       "controls.row",
                                                       "controls.knob",
                                                       "controls.color",
                                                       "controls.unit",
                                                       "controls.buttonStyle",
                                                       "tool.panel",
                                                       "ctx.ccLanes",
                                                       "ccAt",
                                                       "result.cc",
                                                       "permissions.synth",
                                                       "synth.params",
                                                       "synth.get",
                                                       "synth.text",
                                                       "synth.valueFor",
                                                       "synth.recipes",
                                                       "synth.macros",
                                                       "ctx.synth.params",
                                                       "result.synth",
                                                       "result.synth.recipe",
                                                       "result.synth.pin",
                                                       "controls.bind",
                                                       "category.synth",
                                                       "synth.options",
                                                       "event.synth" };

/** Utility functions written in the script language, and the guard that keeps array methods (of plain and typed
    arrays) off huge array-like values and refuses a concat, flat, flatMap, Array.from, spread or for-of that would
    walk more than 10 million elements: a sparse array costs no memory, so only the time check (which the engine's
    native loops poll too, cmake/quickjs/native-loop-interrupt.patch) would stop them, at the deadline.
*/
constexpr const char* prelude = R"js(
(function () {
    "use strict";
    var names = ["join", "toString", "toLocaleString", "reverse", "sort", "copyWithin", "flat", "flatMap",
        "shift", "unshift", "fill", "indexOf", "lastIndexOf", "includes", "splice", "slice", "concat",
        "toReversed", "toSorted", "toSpliced", "with", "every", "some", "find", "findIndex", "findLast",
        "findLastIndex", "forEach", "map", "filter", "reduce", "reduceRight", "keys", "values", "entries"];
    var limit = 1e7;
    function tooLong(what) {
        return new RangeError(what + ": more than 10 million elements");
    }
    function lengthOf(value) {
        var n = Number(value.length);
        return n > 0 ? n : 0;
    }
    function isSpreadable(value) {
        if (value === null || (typeof value !== "object" && typeof value !== "function"))
            return false;
        var flag = value[Symbol.isConcatSpreadable];
        return flag !== undefined ? !!flag : Array.isArray(value);
    }
    // The elements flat() would write: every array it descends into is walked whole, holes and all
    function flatLength(source, depth, total) {
        var n = lengthOf(source);
        if (n > limit)
            return n;
        if (!(depth >= 1))
            return total + n;
        for (var i = 0; i < n && total <= limit; i++) {
            if (!(i in source))
                continue;
            var element = source[i];
            total = Array.isArray(element) ? flatLength(element, depth - 1, total) : total + 1;
        }
        return total;
    }
    // What the native method will produce, for the methods whose own length says nothing of it
    var produced = {
        concat: function (self, args) {
            var total = isSpreadable(self) ? lengthOf(self) : 1;
            for (var i = 0; i < args.length && total <= limit; i++)
                total += isSpreadable(args[i]) ? lengthOf(args[i]) : 1;
            return total;
        },
        flat: function (self, args) {
            return flatLength(self, args[0] === undefined ? 1 : Number(args[0]), 0);
        }
    };
    function define(owner, name, value) {
        Object.defineProperty(owner, name, { value: value, writable: true, configurable: true, enumerable: false });
    }
    function guard(proto, owner) {
        names.forEach(function (name) {
            if (!Object.prototype.hasOwnProperty.call(proto, name))
                return;
            var original = proto[name];
            if (typeof original !== "function")
                return;
            var count = proto === Array.prototype ? produced[name] : undefined;
            define(proto, name, function () {
                if (this !== null && this !== undefined && Number(this.length) > limit)
                    throw tooLong(owner + "." + name);
                if (count !== undefined && count(Object(this), arguments) > limit)
                    throw tooLong(owner + "." + name);
                return original.apply(this, arguments);
            });
        });
    }
    guard(Array.prototype, "Array");
    guard(Object.getPrototypeOf(Int8Array.prototype), "TypedArray");

    // flatMap: each result of the mapper counts as it comes back
    var flatMap = Array.prototype.flatMap;
    define(Array.prototype, "flatMap", function (mapper, thisArg) {
        if (typeof mapper !== "function")
            return flatMap.apply(this, arguments);
        var total = 0;
        return flatMap.call(this, function (value, index, array) {
            var result = mapper.call(thisArg, value, index, array);
            total += Array.isArray(result) ? lengthOf(result) : 1;
            if (total > limit)
                throw tooLong("Array.flatMap");
            return result;
        });
    });

    // Array.from walks an array-like's length, or an array's holes through its iterator
    var from = Array.from;
    define(Array, "from", function (items) {
        if (items !== null && items !== undefined) {
            var object = Object(items);
            if ((object[Symbol.iterator] === undefined || Array.isArray(object)) && lengthOf(object) > limit)
                throw tooLong("Array.from");
        }
        return from.apply(this, arguments);
    });

    // Spread ([...a], f(...a)) and for-of take an array's elements through its iterator
    var values = Array.prototype[Symbol.iterator];
    define(Array.prototype, Symbol.iterator, function () {
        if (this !== null && this !== undefined && Number(this.length) > limit)
            throw tooLong("Array iteration");
        return values.call(this);
    });

    vlm.random = function (seed) {
        var s = Number(seed);
        if (s === 0 || s !== s)
            s = 1;
        s = Math.floor(s) >>> 0;
        if (s === 0)
            s = 1;
        return function () {
            s = (s + 0x6D2B79F5) | 0;
            var t = s;
            t = Math.imul(t ^ (t >>> 15), t | 1);
            t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
            return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
        };
    };
    vlm.target = function (ctx) {
        var notes = (ctx && ctx.notes) || [];
        var selected = notes.filter(function (n) { return n.selected === true; });
        return selected.length > 0 ? selected : notes.slice();
    };
    vlm.chords = function (notes, window) {
        if (window === undefined)
            window = 0.05;
        var sorted = notes.slice().sort(function (a, b) { return a.start - b.start || a.pitch - b.pitch; });
        var groups = [];
        sorted.forEach(function (n) {
            var last = groups[groups.length - 1];
            if (last && n.start - last[0].start <= window)
                last.push(n);
            else
                groups.push([n]);
        });
        return groups;
    };
    vlm.inScale = function (pitch, ctx) {
        if (!ctx || !ctx.scale || !ctx.scale.on)
            return true;
        var pc = ((Math.round(pitch) % 12) + 12) % 12;
        return (ctx.scale.pitchClasses || []).indexOf(pc) >= 0;
    };
    vlm.snapToScale = function (pitch, ctx) {
        var p = Math.round(pitch);
        for (var d = 0; d <= 6; ++d) {
            if (vlm.inScale(p - d, ctx))
                return p - d;
            if (vlm.inScale(p + d, ctx))
                return p + d;
        }
        return p;
    };
    vlm.curveAt = function (points, t) {
        if (!points || points.length === 0)
            return 0;
        if (t <= points[0].t)
            return points[0].v;
        var last = points[points.length - 1];
        if (t > last.t)
            return last.v;
        var i = 1;
        while (i < points.length && !(t <= points[i].t))
            ++i;
        var a = points[i - 1], b = points[i];
        var len = b.t - a.t;
        if (len < 0.0001)
            return a.v;
        var s = (t - a.t) / len;
        var aox = a.outX || 0, aoy = a.outY || 0, bix = b.inX || 0, biy = b.inY || 0;
        if (!aox && !aoy && !bix && !biy)
            return a.v + (b.v - a.v) * s;
        var clamp = function (x) { return x < 0 ? 0 : x > 1 ? 1 : x; };
        var x1 = clamp(aox / len), x2 = clamp(1 + bix / len);
        var y1 = a.v + aoy, y2 = b.v + biy;
        var bez = function (p0, p1, p2, p3, u) {
            var m = 1 - u;
            return m * m * m * p0 + 3 * m * m * u * p1 + 3 * m * u * u * p2 + u * u * u * p3;
        };
        var slope = function (p0, p1, p2, p3, u) {
            var m = 1 - u;
            return 3 * m * m * (p1 - p0) + 6 * m * u * (p2 - p1) + 3 * u * u * (p3 - p2);
        };
        var u = s;
        for (var k = 0; k < 8; ++k) {
            var err = bez(0, x1, x2, 1, u) - s;
            if (Math.abs(err) < 0.0001)
                break;
            var d = slope(0, x1, x2, 1, u);
            if (Math.abs(d) < 0.00001)
                break;
            u = clamp(u - err / d);
        }
        return bez(a.v, y1, y2, b.v, u);
    };
    vlm.snapToGrid = function (beat, ctx) {
        var step = ctx && ctx.grid && ctx.grid.step > 0 ? ctx.grid.step : 0.25;
        return Math.round(beat / step) * step;
    };
})();
)js";

// Reads a property as text. The read can run a getter written in the script, so it may throw; a
// failure, undefined and null all come back as an empty string, and a number is converted to its
// text.
juce::String propertyText (JSContext* context, JSValueConst object, const char* name)
{
    const auto value = JS_GetPropertyStr (context, object, name);

    if (JS_IsException (value))
    {
        // JS_GetException takes the pending error out of the context and hands over a reference,
        // which must be freed. Without this the error would stay pending although the caller
        // carries on with an empty text.
        JS_FreeValue (context, JS_GetException (context));
        return {};
    }

    // Undefined and null are singled out because script conversion would turn them into the words
    // "undefined" and "null", and a missing title would then look like a real one.
    const auto text =
        JS_IsUndefined (value) || JS_IsNull (value) ? juce::String() : scriptValueToString (context, value);
    // JS_GetPropertyStr returned a reference of its own, released once the text has been made from
    // it.
    JS_FreeValue (context, value);
    return text;
}

// Follows script truthiness, not the type: a missing property, 0 and "" are false, while any
// non-empty string is true, even "no".
bool propertyTruth (JSContext* context, JSValueConst object, const char* name)
{
    const auto value = JS_GetPropertyStr (context, object, name);
    // JS_ToBool answers -1 for an exception, so the comparison with 0 counts a failed read as
    // false.
    const bool truth = JS_ToBool (context, value) > 0;
    JS_FreeValue (context, value);
    return truth;
}

// Reads a property as a juce::var, which leaves the caller no script reference to free. A failed
// read gives a void var.
juce::var propertyValue (JSContext* context, JSValueConst object, const char* name)
{
    const auto value = JS_GetPropertyStr (context, object, name);
    const auto result = JS_IsException (value) ? juce::var() : fromScriptValue (context, value);
    JS_FreeValue (context, value);
    return result;
}

/** vlm.command (magic 0) and vlm.tool (magic 1). */
JSValue registerExtensionEntry (JSContext* context, JSValueConst, int argc, JSValueConst* argv, int magic)
{
    // One function serves both kinds of entry; the magic number bound to the script function in
    // buildExtensionApi tells them apart.
    auto* host = hostOf (context);

    // The order matters: the host is tested before its engine is touched, and the argument count
    // before argv[0] is looked at.
    if (host == nullptr || argc < 1 || ! JS_IsObject (argv[0]) || host->engine.functions == nullptr)
        return JS_ThrowTypeError (context, "expects one object");

    const bool tool = magic == 1;
    // Borrowed from the caller's arguments, so it is not freed here, unlike the properties read
    // from it.
    const auto spec = argv[0];
    ExtensionEntry entry;
    entry.kind = tool ? ExtensionEntry::Kind::tool : ExtensionEntry::Kind::command;
    entry.id = propertyText (context, spec, "id");
    entry.title = propertyText (context, spec, "title");

    // The id is half of the key an entry is found by. It is checked before the callable is
    // fetched, so this return has no reference to release.
    if (entry.id.isEmpty())
        return JS_ThrowTypeError (context, "needs an id");

    // Gives an entry without a title something to show.
    if (entry.title.isEmpty())
        entry.title = entry.id;

    // A new reference to the callable. The failure path below frees it; on success it is handed to
    // the function store and not freed here afterwards.
    const auto fn = JS_GetPropertyStr (context, spec, tool ? "preview" : "run");

    // A missing property arrives as undefined and ends up here too, so one test covers absent,
    // wrongly typed and unreadable callables. The entry has not been stored at this point, which
    // means a rejected spec leaves no trace in the host.
    if (! JS_IsFunction (context, fn))
    {
        JS_FreeValue (context, fn);
        return JS_ThrowTypeError (context, tool ? "a tool needs preview(state, ctx)" : "a command needs run(ctx)");
    }

    // These three describe a tool's interface. A command that sets them has them ignored, and its
    // entry keeps the default values.
    if (tool)
    {
        entry.controls = propertyValue (context, spec, "controls");
        entry.presets = propertyValue (context, spec, "presets");
        entry.panel = propertyValue (context, spec, "panel");
    }

    entry.noteMenu = propertyTruth (context, spec, "noteMenu");

    // The counterpart for commands: the import pattern and the binary flag are not read from a
    // tool's spec.
    if (! tool)
    {
        entry.importPattern = propertyText (context, spec, "import");
        entry.binary = propertyTruth (context, spec, "binary");
    }

    // The prefix lets a tool and a command share an id: "chop" is stored as "tool:chop" or
    // "cmd:chop". The callable goes in before the entry is published, so an entry seen in the list
    // already has its function. The id must also be used here, because the lambda below moves the
    // entry away.
    host->engine.functions->set (context, (tool ? "tool:" : "cmd:") + entry.id, fn);

    // The entries are the roll's to read: a registration from a running job lands on the message thread
    host->worker.callOnMessageThread (
        [host, &entry]
        {
            // The lambda holds entry by reference and moves out of it, so it has to run while this
            // function is still active, and entry must not be read after the call.
            for (auto& existing : host->entries)
            {
                // Id and kind have to match together, the same pair that makes up the key in the
                // function store.
                if (existing.id == entry.id && existing.kind == entry.kind)
                {
                    // Registering again replaces the entry in place: it keeps its position in the
                    // list and no duplicate appears. Returning here ends the lambda, not the
                    // registration function.
                    existing = std::move (entry);
                    return;
                }
            }

            // A new pair goes to the end, so the list keeps the order of first registration.
            host->entries.push_back (std::move (entry));
        });

    return JS_UNDEFINED;
}

JSValue vlmHas (JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    // A call without an argument, or with undefined, asks for the empty string, which matches no
    // feature and gives false.
    const auto feature =
        argc > 0 && ! JS_IsUndefined (argv[0]) ? scriptValueToString (context, argv[0]) : juce::String();

    // The comparison is exact and case-sensitive: "ctx.grid" is known, "ctx.Grid" and "ctx" are
    // not. The array's size is written out as 100, so adding a name beyond that means raising the
    // size too, or the code will not compile.
    for (const auto* known : knownFeatures)
        if (feature == known)
            return JS_TRUE;

    return JS_FALSE;
}

JSValue vlmToast (JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    auto* host = hostOf (context);

    // A host without a toast callback turns the call into a no-op, and the script gets no error.
    if (host == nullptr || ! host->services.toast)
        return JS_UNDEFINED;

    // Undefined arguments become empty text, so toast ("Done") does not show the word "undefined"
    // as its body.
    const auto title = argc > 0 && ! JS_IsUndefined (argv[0]) ? scriptValueToString (context, argv[0]) : juce::String();
    const auto text = argc > 1 && ! JS_IsUndefined (argv[1]) ? scriptValueToString (context, argv[1]) : juce::String();
    // The host's name goes in front so the user can tell which extension is speaking. The limits
    // of 120 and 300 characters apply to the script's text, and the name comes on top of the
    // first.
    host->services.toast (host->name + ": " + title.substring (0, 120), text.substring (0, 300));
    return JS_UNDEFINED;
}

// Turns one logged value into text: objects and arrays as JSON, anything else by plain conversion,
// so a string appears without quotes. Failures end in a placeholder, because a log call should not
// break the script that makes it.
juce::String logText (JSContext* context, JSValueConst value)
{
    if (JS_IsUndefined (value))
        return "undefined";

    // Null is not an object to QuickJS, so it takes this branch together with strings, numbers and
    // booleans.
    if (! JS_IsObject (value))
        return scriptValueToString (context, value).substring (0, 600);

    const auto json = JS_JSONStringify (context, value, JS_UNDEFINED, JS_UNDEFINED);

    // Stringifying throws for a cyclic object, for a BigInt inside it or when a toJSON method
    // throws. The error is taken out of the context and the log shows "[object]".
    if (JS_IsException (json))
    {
        JS_FreeValue (context, JS_GetException (context));
        return "[object]";
    }

    // JSON has no form for a function, so stringifying one succeeds but yields undefined. The same
    // happens when toJSON returns undefined.
    if (JS_IsUndefined (json))
        return "undefined";

    size_t length = 0;
    // The returned C string stays valid until JS_FreeCString, independently of json, which is why
    // json can be released on the next line. The length is in bytes, not characters.
    const char* text = JS_ToCStringLen (context, &length, json);
    JS_FreeValue (context, json);

    // No C string exists on this path, so there is nothing to pass to JS_FreeCString, just the
    // pending error to clear.
    if (text == nullptr)
    {
        JS_FreeValue (context, JS_GetException (context));
        return "[object]";
    }

    // At most 600 bytes, cut back to a whole UTF-8 character.
    auto cut = juce::jmin (length, (size_t) 600);

    // Bytes of the form 10xxxxxx continue a character, so the cut moves back until it stands on a
    // first byte. If a three-byte character fills bytes 599 to 601, the cut goes from 600 to 599
    // and drops the character whole. Text of 600 bytes or fewer has cut equal to length and skips
    // the loop.
    while (cut > 0 && cut < length && (static_cast<unsigned char> (text[cut]) & 0xc0) == 0x80)
        --cut;

    // The juce::String has to be built before the C string is released on the next line.
    auto result = stringFromUtf8Strictly (text, cut);
    JS_FreeCString (context, text);
    return result;
}

JSValue vlmLog (JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    auto* host = hostOf (context);

    if (host == nullptr)
        return JS_UNDEFINED;

    juce::StringArray parts;

    // Each argument is limited by logText on its own, so one huge object cannot make the joined
    // line grow without bound, though many arguments still can until the cut below.
    for (int i = 0; i < argc; ++i)
        parts.add (logText (context, argv[i]));

    auto line = parts.joinIntoString (" ");

    // Applied to the joined line, after the limit per argument: a single string of 600 characters
    // passes logText whole and is then cut to 500 plus the marker, 504 in all.
    if (line.length() > 500)
        line = line.substring (0, 500) + " ...";

    // The stored line has no host name, since the list belongs to this host. It is kept even when
    // no log callback is set.
    host->messages.add (line);

    // Trimming after the append keeps the newest 200 lines; the 201st message pushes out the
    // first.
    while (host->messages.size() > maxMessages)
        host->messages.remove (0);

    // The callback gets the host's name in front, unlike the stored line, so lines from different
    // extensions can be told apart.
    if (host->services.log)
        host->services.log (host->name + ": " + line);

    return JS_UNDEFINED;
}

} // namespace

// Sets up the script side of an engine whose context already exists; without a context it does
// nothing. The steps depend on their order: natives first, then the globals, then the prelude,
// which looks up vlm by its global name.
void buildExtensionApi (ExtensionHost::Engine& engine)
{
    auto* context = engine.context;

    if (context == nullptr)
        return;

    // This reference is held locally until vlm is attached to the global object. JS_SetPropertyStr
    // takes over the value it is given, which is why the functions and numbers added below are not
    // freed here.
    const auto vlm = JS_NewObject (context);
    JS_SetPropertyStr (context, vlm, "api", JS_NewInt32 (context, 3));
    setFunction (context, vlm, "has", vlmHas, 1);
    // The final argument is the magic number that registerExtensionEntry receives: 0 here for a
    // command, 1 below for a tool. Swapping them would make vlm.command demand a preview function.
    JS_SetPropertyStr (context, vlm, "command",
                       JS_NewCFunctionMagic (context, registerExtensionEntry, "command", 1, JS_CFUNC_generic_magic, 0));
    JS_SetPropertyStr (context, vlm, "tool",
                       JS_NewCFunctionMagic (context, registerExtensionEntry, "tool", 1, JS_CFUNC_generic_magic, 1));
    setFunction (context, vlm, "toast", vlmToast, 2);
    const auto log = JS_NewCFunction (context, vlmLog, "log", 1);
    // The same function object also serves as console.log further down. Each JS_SetPropertyStr
    // consumes one reference, so this one gets a duplicate; without it the second use would hand
    // over a reference that is already spent.
    JS_SetPropertyStr (context, vlm, "log", JS_DupValue (context, log));
    // The three installers receive vlm while it is still a local object, so their functions are in
    // place before any script can see it.
    installQueryNatives (context, vlm);
    installMidiNatives (context, vlm);
    installStoreNatives (context, vlm);

    const auto global = JS_GetGlobalObject (context);
    // From here the global object owns vlm, and the local reference must be neither freed nor
    // passed on again.
    JS_SetPropertyStr (context, global, "vlm", vlm);
    const auto console = JS_NewObject (context);
    // Hands over the original reference from JS_NewCFunction, so log needs no free of its own.
    JS_SetPropertyStr (context, console, "log", log);
    JS_SetPropertyStr (context, global, "console", console);
    // JS_GetGlobalObject returned a counted reference; releasing it does not affect the global
    // object itself, which the context keeps.
    JS_FreeValue (context, global);

    // Runs last because the prelude assigns to vlm and must wrap the array methods before later
    // scripts use them. The wrappers throw a RangeError above 10 million elements; concat is
    // judged by its result, so [1, 2].concat ([3, 4], 5) counts as 5. Among the helpers,
    // vlm.chords measures its window from a group's first note: starts of 0, 0.04 and 0.08 with
    // the default 0.05 give two groups, the third note standing alone. vlm.random turns a seed of
    // 0 or NaN into 1 and repeats its sequence for equal seeds.
    const auto result = JS_Eval (context, prelude, strlen (prelude), "<vlm>", JS_EVAL_TYPE_GLOBAL);

    // A failing prelude does not stop the setup: the error is cleared so that it does not surface
    // in a later call, and the native functions attached above remain.
    if (JS_IsException (result))
        JS_FreeValue (context, JS_GetException (context));

    // Runs on both paths; for an exception marker, which holds no counted object, the free does
    // nothing.
    JS_FreeValue (context, result);
}

} // namespace velmora::engine
