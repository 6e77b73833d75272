/*
 * Implements the functions a script calls on its `vlm` object, which the three install functions
 * at the end attach. A call typically checks its arguments, finds the extension's host through
 * hostOf, calls an optional hook in host->services and turns the result back into a script value.
 * Bad arguments generally raise a script error, while a missing host, hook or permission yields a
 * neutral result such as 0, null, undefined, an empty string or an empty list. The scrivet and
 * store functions keep one JSON object per extension and rewrite it whole on each set, the first
 * through hooks and the second in a file. The MIDI functions convert between script values and
 * bytes without needing a host.
 */
#include "engine/extensions/ExtensionApiNatives.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionMidi.h"
#include "engine/extensions/ExtensionPackage.h"
#include "model/platform/SafeJson.h"

#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// Counts list elements looked at, not pitches kept, so a huge list can't hold up the call even if
// its entries are all out of range.
constexpr int maxCollectedPitches = 4096;
// Measured in UTF-8 bytes, for a single value and again for the whole store. The error texts spell
// out 1 MB themselves, so they must change along with this number.
constexpr size_t maxStoreBytes = 1048576;
// Covers the whole serialized object with all its keys, 256 * 1024 bytes. The message in
// scrivetSet repeats the figure as text.
constexpr size_t maxScrivetBytes = 262144;
// Characters rather than bytes, so text outside ASCII can take more than this many bytes in UTF-8.
constexpr int maxClipboardChars = 1048576;
constexpr int maxSynthReferenceChars = 200;
// Serves both as the message and as the marker that it was already given: hasSynthPermission
// searches host.messages for this exact text.
const char* const synthNotice = "vlm.synth needs \"permissions\": [\"synth\"] in manifest.json";

// Follows JavaScript's ToInt32: fractions are cut, NaN and text such as "abc" give 0, and large
// numbers wrap, so 4294967297 becomes 1. It fails only when the conversion throws, and then leaves
// `out` alone and the exception pending for usageError to clear.
bool toInt (JSContext* context, JSValueConst value, int& out)
{
    int32_t converted = 0;

    if (JS_ToInt32 (context, &converted, value) < 0)
        return false;

    out = converted;
    return true;
}

// NaN and infinities count as success, so a caller that needs a bounded value has to limit it
// itself, as synthText does.
bool toNumber (JSContext* context, JSValueConst value, double& out) { return JS_ToFloat64 (context, &out, value) >= 0; }

/** The engine's failed conversion becomes the native's own usage error. */
JSValue usageError (JSContext* context, const char* usage)
{
    JS_FreeValue (context, JS_GetException (context)); // the conversion's own error, when it threw

    // Returns the exception marker, so a native can pass it straight back to the engine.
    return JS_ThrowTypeError (context, "%s", usage);
}

// A missing argument and an explicit undefined both become an empty string. Null does not take
// that path and goes through scriptValueToString.
juce::String argText (JSContext* context, int argc, JSValueConst* argv, int index)
{
    return index < argc && ! JS_IsUndefined (argv[index]) ? scriptValueToString (context, argv[index]) : juce::String();
}

// Lets a script loop over the result without a null check: whatever a hook returns that isn't an
// array, including the void var used when there is no hook, becomes a new empty array.
JSValue listOrEmptyArray (JSContext* context, const juce::var& value)
{
    return value.isArray() ? toScriptValue (context, value) : JS_NewArray (context);
}

JSValue objectOrNull (JSContext* context, const juce::var& value)
{
    return extensions::isJsonObject (value) ? toScriptValue (context, value) : JS_NULL;
}

// The temporary UTF-8 pointer is enough here because JS_NewString copies the characters.
JSValue text (JSContext* context, const juce::String& value) { return JS_NewString (context, value.toRawUTF8()); }

// Accepts a list of plain numbers, of note objects with a `pitch` property, or a mix. Order and
// duplicates are kept, and values outside 0..127 are dropped rather than clamped: [60, {pitch:
// 64}, 200] gives 60, 64. Anything that isn't a list gives an empty result.
juce::Array<int> collectPitches (JSContext* context, JSValueConst value)
{
    juce::Array<int> pitches;
    const auto list = fromScriptValue (context, value);
    const auto* array = list.getArray();

    if (array == nullptr)
        return pitches;

    for (int i = 0; i < juce::jmin (array->size(), maxCollectedPitches); ++i)
    {
        const auto& element = array->getReference (i);
        const auto number = extensions::isJsonObject (element) ? element.getProperty ("pitch", 0) : element;
        // Numeric text is read as a number, so "60" counts as 60, and a fractional pitch such as
        // 60.7 is cut to 60.
        const auto pitch = number.isString() ? number.toString().getIntValue() : (int) number;

        if (pitch >= 0 && pitch <= 127)
            pitches.add (pitch);
    }

    return pitches;
}

// Empty, broken or non-object JSON all give a fresh empty object. scrivetSet depends on this,
// since it uses getDynamicObject() without checking for null.
juce::var parseObject (const juce::String& json)
{
    juce::var value;

    if (parseJsonSafely (json, value).failed() || ! extensions::isJsonObject (value))
        return juce::var (new juce::DynamicObject());

    return value;
}

// Refusal is silent towards the script, which just receives the native's neutral result. The
// notice is recorded and logged only while it isn't already in host.messages, so a script polling
// the synth many times a second doesn't flood the log.
bool hasSynthPermission (ExtensionHost& host)
{
    if (host.permissions.contains ("synth"))
        return true;

    if (! host.messages.contains (synthNotice))
    {
        host.messages.add (synthNotice);

        if (host.services.log)
            host.services.log (host.name + ": " + synthNotice);
    }

    return false;
}

// Cuts the argument to 200 characters before it reaches a hook. synthValueFor uses it for its
// display text as well as for the parameter reference.
juce::String synthReference (JSContext* context, int argc, JSValueConst* argv, int index)
{
    return argText (context, argc, argv, index).substring (0, maxSynthReferenceChars);
}

//==============================================================================
/** pitchAt and ccAt: an id and a beat, one number from the hook, 0 without it. */
JSValue valueAtBeat (JSContext* context, int argc, JSValueConst* argv, const char* usage,
                     std::function<double (int, double)> HostCallbacks::*hook)
{
    // The hook is passed as a pointer to member so that one body serves both natives. Arguments
    // are converted before the host is looked up, so a bad call throws even where no hook is set.
    int id = 0;
    double beat = 0;

    if (argc < 2 || ! toInt (context, argv[0], id) || ! toNumber (context, argv[1], beat))
        return usageError (context, usage);

    auto* host = hostOf (context);
    return JS_NewFloat64 (context, host != nullptr && host->services.*hook ? (host->services.*hook) (id, beat) : 0.0);
}

JSValue pitchAt (JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    return valueAtBeat (context, argc, argv, "pitchAt(noteId, beat)", &HostCallbacks::pitchAt);
}

JSValue laneAt (JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    int id = 0;
    double beat = 0;

    // The beat is the third argument here, after the lane name. The name isn't checked against the
    // list in the usage text; whatever the script passes goes to the hook.
    if (argc < 3 || ! toInt (context, argv[0], id) || ! toNumber (context, argv[2], beat))
        return usageError (context, "laneAt(noteId, 'pressure'|'slide'|'pan', beat)");

    auto* host = hostOf (context);
    const auto lane = argText (context, argc, argv, 1);
    return JS_NewFloat64 (context,
                          host != nullptr && host->services.laneAt ? host->services.laneAt (id, lane, beat) : 0.0);
}

JSValue ccAt (JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    return valueAtBeat (context, argc, argv, "ccAt(laneId, beat)", &HostCallbacks::ccAt);
}

JSValue patternNotes (JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    int id = 0;

    if (argc < 1 || ! toInt (context, argv[0], id))
        return usageError (context, "patternNotes(patternId)");

    auto* host = hostOf (context);
    return listOrEmptyArray (context, host != nullptr && host->services.patternNotes ? host->services.patternNotes (id)
                                                                                     : juce::var());
}

JSValue noteName (JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    int pitch = 0;

    if (argc < 1 || ! toInt (context, argv[0], pitch))
        return usageError (context, "noteName(pitch)");

    auto* host = hostOf (context);
    // Out-of-range pitches are clamped, so 140 is named as 127 and -3 as 0. This differs from
    // collectPitches, which drops them.
    return text (context, host != nullptr && host->services.noteName
                              ? host->services.noteName (juce::jlimit (0, 127, pitch))
                              : juce::String());
}

JSValue chordName (JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    if (argc < 1)
        return usageError (context, "chordName(pitches)");

    auto* host = hostOf (context);

    // Checked before the pitches are collected, so the list isn't converted when there is no hook
    // to receive it.
    if (host == nullptr || ! host->services.chordName)
        return text (context, {});

    return text (context, host->services.chordName (collectPitches (context, argv[0])));
}

JSValue keyOf (JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    if (argc < 1)
        return usageError (context, "keyOf(pitches)");

    auto* host = hostOf (context);

    if (host == nullptr || ! host->services.keyOf)
        return JS_NULL;

    // Null stands both for a missing hook and for a hook result that isn't an object, so a script
    // has one case to test.
    return objectOrNull (context, host->services.keyOf (collectPitches (context, argv[0])));
}

//==============================================================================
JSValue scrivetGet (JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    auto* host = hostOf (context);

    if (host == nullptr || argc < 1 || ! host->services.readScrivetData)
        return JS_UNDEFINED;

    // The stored text is read and parsed again on every call, so a get sees what the last
    // successful set wrote. The key goes through storeKey just as in scrivetSet; otherwise the two
    // would not find each other's entries.
    const auto object = parseObject (host->services.readScrivetData (host->id));
    const juce::Identifier key (storeKey (argText (context, argc, argv, 0)));
    return object.hasProperty (key) ? toScriptValue (context, object[key]) : JS_UNDEFINED;
}

JSValue scrivetSet (JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    auto* host = hostOf (context);

    if (host == nullptr || argc < 2 || ! host->services.writeScrivetData)
        return JS_UNDEFINED;

    // Starts from the stored object so the extension's other keys survive the write. All changes
    // are made to this parsed copy, so an early return with an error leaves the stored data as it
    // was.
    auto object =
        parseObject (host->services.readScrivetData ? host->services.readScrivetData (host->id) : juce::String());
    const juce::Identifier key (storeKey (argText (context, argc, argv, 0)));

    // Null and undefined delete the key, so a later get returns undefined rather than null.
    if (JS_IsNull (argv[1]) || JS_IsUndefined (argv[1]))
    {
        object.getDynamicObject()->removeProperty (key);
    }
    else
    {
        const auto value = fromScriptValue (context, argv[1]);

        // A void result means the value could not be converted. Undefined was already handled
        // above, so it can't be mistaken for that failure here.
        if (value.isVoid())
            return JS_ThrowTypeError (context, "vlm.scrivet.set: that value can't be stored (plain JSON only - no "
                                               "cycles, BigInts or functions)");

        object.getDynamicObject()->setProperty (key, value);
    }

    // Written on one line without indentation, so layout doesn't use up the size limit. The check
    // covers all keys together, so a small value can be refused when the others already fill the
    // space.
    const auto json = juce::JSON::toString (object, true);

    if (json.getNumBytesAsUTF8() > maxScrivetBytes)
        return JS_ThrowRangeError (context, "vlm.scrivet is limited to 256 KB per extension per scrivet");

    if (! host->services.writeScrivetData (host->id, json))
        return JS_ThrowRangeError (context, "this scrivet's extension data is full (2 MB)");

    return JS_UNDEFINED;
}

JSValue clipboardRead (JSContext* context, JSValueConst, int, JSValueConst*)
{
    auto* host = hostOf (context);

    // All three conditions must hold: the current run was caused by the user, the manifest
    // permission was granted, and the hook exists. Refusal gives null, which a script can tell
    // apart from the empty string of an empty clipboard.
    if (host == nullptr || ! host->userCaused || ! host->permissions.contains ("clipboard")
        || ! host->services.readClipboard)
        return JS_NULL;

    return text (context, host->services.readClipboard().substring (0, maxClipboardChars));
}

//==============================================================================
JSValue synthParams (JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    auto* host = hostOf (context);

    // The order matters: the host must be non-null before it is dereferenced, and the permission
    // comes before the hook so that the notice appears even where the hook is missing. The other
    // synth natives use the same order.
    if (host == nullptr || ! hasSynthPermission (*host) || ! host->services.synthParams)
        return JS_NewArray (context);

    return listOrEmptyArray (context,
                             host->services.synthParams (argc > 0 ? fromScriptValue (context, argv[0]) : juce::var()));
}

JSValue synthGet (JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    // Arguments are checked before the permission, so a call without any throws even for an
    // extension that may not use the synth.
    if (argc < 1)
        return usageError (context, "synth.get(idOrName)");

    auto* host = hostOf (context);

    if (host == nullptr || ! hasSynthPermission (*host) || ! host->services.synthGet)
        return JS_NULL;

    return objectOrNull (context, host->services.synthGet (synthReference (context, argc, argv, 0)));
}

JSValue synthText (JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    double value = 0;

    if (argc < 2 || ! toNumber (context, argv[1], value))
        return usageError (context, "synth.text(idOrName, value 0..1)");

    auto* host = hostOf (context);

    if (host == nullptr || ! hasSynthPermission (*host) || ! host->services.synthText)
        return text (context, {});

    // NaN has to be replaced first, because its comparisons are all false and jlimit would let it
    // through. So NaN gives 0, 1.7 gives 1 and -0.2 gives 0.
    const auto clamped = juce::jlimit (0.0, 1.0, std::isnan (value) ? 0.0 : value);
    return text (context, host->services.synthText (synthReference (context, argc, argv, 0), clamped));
}

JSValue synthValueFor (JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    if (argc < 2)
        return usageError (context, "synth.valueFor(idOrName, text)");

    auto* host = hostOf (context);

    // -1 lies outside the 0..1 range that synth.text takes, so a script can't confuse it with a
    // real value.
    if (host == nullptr || ! hasSynthPermission (*host) || ! host->services.synthValueFor)
        return JS_NewFloat64 (context, -1.0);

    return JS_NewFloat64 (context, host->services.synthValueFor (synthReference (context, argc, argv, 0),
                                                                 synthReference (context, argc, argv, 1)));
}

JSValue synthRecipes (JSContext* context, JSValueConst, int, JSValueConst*)
{
    auto* host = hostOf (context);

    if (host == nullptr || ! hasSynthPermission (*host) || ! host->services.synthRecipes)
        return JS_NewArray (context);

    return listOrEmptyArray (context, host->services.synthRecipes());
}

JSValue synthMacros (JSContext* context, JSValueConst, int, JSValueConst*)
{
    auto* host = hostOf (context);

    if (host == nullptr || ! hasSynthPermission (*host) || ! host->services.synthMacros)
        return JS_NewArray (context);

    return listOrEmptyArray (context, host->services.synthMacros());
}

JSValue synthOptions (JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    if (argc < 1)
        return usageError (context, "synth.options(param)");

    auto* host = hostOf (context);

    if (host == nullptr || ! hasSynthPermission (*host) || ! host->services.synthOptions)
        return JS_NewArray (context);

    return listOrEmptyArray (context, host->services.synthOptions (synthReference (context, argc, argv, 0)));
}

//==============================================================================
JSValue midiWrite (JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    if (argc < 1)
        return usageError (context, "midi.write({ppq, tracks})");

    juce::String error;
    const auto bytes = extensions::scriptToMidiFile (fromScriptValue (context, argv[0]), error);

    // Failure is reported through the error text, so it is tested before the bytes are used.
    // Passing the text through "%s" keeps a percent sign in it from being read as a format code.
    if (error.isNotEmpty())
        return JS_ThrowTypeError (context, "%s", error.toRawUTF8());

    const auto array = JS_NewArray (context);
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());

    // Reading through an unsigned pointer keeps each element in 0..255; a signed char would turn
    // 0xFF into -1. JS_SetPropertyUint32 takes over each new value, so nothing is freed here.
    for (size_t i = 0; i < bytes.getSize(); ++i)
        JS_SetPropertyUint32 (context, array, (uint32_t) i, JS_NewInt32 (context, data[i]));

    return array;
}

JSValue midiRead (JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    if (argc < 1)
        return usageError (context, "midi.read(bytes)");

    const auto list = fromScriptValue (context, argv[0]);
    const auto* array = list.getArray();

    if (array == nullptr)
        return JS_ThrowTypeError (context, "midi.read takes an array of bytes (file.bytes)");

    // The block starts uninitialised, which is fine because the loop below fills exactly as many
    // bytes as the array has elements.
    juce::MemoryBlock bytes ((size_t) array->size());

    // Only the low eight bits of each element are kept, so 256 becomes 0 and -1 becomes 255
    // instead of raising an error.
    for (int i = 0; i < array->size(); ++i)
        bytes[(size_t) i] = (char) ((int) array->getReference (i) & 0xff);

    juce::String error;
    const auto file = extensions::midiFileToScript (bytes.getData(), bytes.getSize(), error);

    if (error.isNotEmpty())
        return JS_ThrowTypeError (context, "%s", error.toRawUTF8());

    return toScriptValue (context, file);
}

//==============================================================================
juce::var loadExtensionStoreObject (const ExtensionHost& host)
{
    // A file that doesn't yield a JSON object counts as an empty store, so callers can rely on
    // having an object to read or change.
    auto object = extensions::readExtensionJsonFile (host.getStoreFile());
    return extensions::isJsonObject (object) ? object : juce::var (new juce::DynamicObject());
}

JSValue storeGet (JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    auto* host = hostOf (context);

    if (host == nullptr || argc < 1)
        return JS_UNDEFINED;

    const auto object = loadExtensionStoreObject (*host);
    const juce::Identifier key (storeKey (argText (context, argc, argv, 0)));
    return object.hasProperty (key) ? toScriptValue (context, object[key]) : JS_UNDEFINED;
}

JSValue storeSet (JSContext* context, JSValueConst, int argc, JSValueConst* argv)
{
    auto* host = hostOf (context);

    if (host == nullptr || argc < 2)
        return JS_UNDEFINED;

    // Serialized only to measure it and to catch values JSON can't hold. A cycle or a BigInt
    // throws here, and that exception is passed on unchanged.
    const auto json = JS_JSONStringify (context, argv[1], JS_UNDEFINED, JS_UNDEFINED);

    if (JS_IsException (json))
        return JS_EXCEPTION;

    size_t size = 0;

    // Stringify gives undefined rather than a string for values such as functions, and the size
    // then stays 0. The length is in UTF-8 bytes and remains valid after the text is released.
    if (JS_IsString (json))
    {
        const char* bytes = JS_ToCStringLen (context, &size, json);
        JS_FreeCString (context, bytes);
    }

    JS_FreeValue (context, json);

    // Stops a single oversized value before the store is loaded: 1200000 bytes is reported as 1171
    // KB. The cast matches the %u format, since size_t can be wider.
    if (size > maxStoreBytes)
        return JS_ThrowRangeError (context, "store is limited to 1 MB (this value is %u KB)", (unsigned) (size / 1024));

    auto object = loadExtensionStoreObject (*host);
    // The key is set whatever the value is; unlike scrivetSet, null doesn't remove it.
    object.getDynamicObject()->setProperty (juce::Identifier (storeKey (argText (context, argc, argv, 0))),
                                            fromScriptValue (context, argv[1]));
    const auto text = extensions::toExtensionJsonText (object);

    // The first check saw only the new value. Two values of 600000 bytes each pass it, but
    // together they exceed 1048576 and the second is refused here, before the file is touched.
    if (text.getNumBytesAsUTF8() > maxStoreBytes)
        return JS_ThrowTypeError (context, "store is limited to 1 MB");

    extensions::writeExtensionJsonFile (host->getStoreFile(), object);
    return JS_UNDEFINED;
}

} // namespace

// JS_SetPropertyStr takes ownership of the new function, so it must not be freed here. `length` is
// only the arity the script sees; calls with fewer arguments still arrive, which is why the
// natives check argc.
void setFunction (JSContext* context, JSValueConst object, const char* name, JSCFunction* fn, int length)
{
    JS_SetPropertyStr (context, object, name, JS_NewCFunction (context, fn, name, length));
}

// Drops other characters, keeps at most 64 and adds an underscore: "my key!" becomes "mykey_". The
// suffix means the result is never empty, which juce::Identifier requires. Keys that differ only
// in dropped characters share one entry, and changing this mapping would orphan entries already
// saved.
juce::String storeKey (const juce::String& key)
{
    return key.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-").substring (0, 64)
           + "_";
}

// `vlm` is borrowed from the caller. Each nested object created here is handed over by
// JS_SetPropertyStr, which takes its reference, so it must not be freed or used afterwards.
void installQueryNatives (JSContext* context, JSValueConst vlm)
{
    setFunction (context, vlm, "pitchAt", pitchAt, 2);
    setFunction (context, vlm, "laneAt", laneAt, 3);
    setFunction (context, vlm, "ccAt", ccAt, 2);
    setFunction (context, vlm, "patternNotes", patternNotes, 1);
    setFunction (context, vlm, "noteName", noteName, 1);
    setFunction (context, vlm, "chordName", chordName, 1);
    setFunction (context, vlm, "keyOf", keyOf, 1);

    const auto scrivet = JS_NewObject (context);
    setFunction (context, scrivet, "get", scrivetGet, 1);
    setFunction (context, scrivet, "set", scrivetSet, 2);
    JS_SetPropertyStr (context, vlm, "scrivet", scrivet);

    const auto clipboard = JS_NewObject (context);
    setFunction (context, clipboard, "read", clipboardRead, 0);
    JS_SetPropertyStr (context, vlm, "clipboard", clipboard);

    const auto synth = JS_NewObject (context);
    setFunction (context, synth, "params", synthParams, 1);
    setFunction (context, synth, "get", synthGet, 1);
    setFunction (context, synth, "text", synthText, 2);
    setFunction (context, synth, "valueFor", synthValueFor, 2);
    setFunction (context, synth, "recipes", synthRecipes, 0);
    setFunction (context, synth, "macros", synthMacros, 0);
    setFunction (context, synth, "options", synthOptions, 1);
    JS_SetPropertyStr (context, vlm, "synth", synth);
}

// Kept apart from the query natives, so `vlm.midi` exists only in contexts where this is called.
void installMidiNatives (JSContext* context, JSValueConst vlm)
{
    const auto midi = JS_NewObject (context);
    setFunction (context, midi, "write", midiWrite, 1);
    setFunction (context, midi, "read", midiRead, 1);
    JS_SetPropertyStr (context, vlm, "midi", midi);
}

// These natives look up the host on each call, so installing them neither needs a store file nor
// reads one.
void installStoreNatives (JSContext* context, JSValueConst vlm)
{
    const auto store = JS_NewObject (context);
    setFunction (context, store, "get", storeGet, 1);
    setFunction (context, store, "set", storeSet, 2);
    JS_SetPropertyStr (context, vlm, "store", store);
}

} // namespace velmora::engine
