/*
 * Carries values between JUCE and the QuickJS engine, using JSON text as the common form in both
 * directions, and turns script exceptions into readable text. QuickJS values are reference counted
 * by hand, so each path here has to release what it obtained, early returns included. Where a
 * conversion fails, the pending exception is fetched and freed as well, so that it doesn't surface
 * in a later, unrelated call.
 */
#include "engine/extensions/ScriptValues.h"

#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr size_t maxResultJsonBytes = 16777216;

// Takes over text, which must come from JS_ToCStringLen on the same context: the copy is made
// first, then the original is released. The caller must not use or free it afterwards.
juce::String fromCString (JSContext* context, const char* text, size_t length)
{
    auto result = stringFromUtf8Strictly (text, length);
    JS_FreeCString (context, text);
    return result;
}
} // namespace

// The table takes over the caller's reference to fn, so the caller must not free it. Replacing a
// key releases the function held before, which would otherwise leak.
void ExtensionHost::Engine::FunctionTable::set (JSContext* scriptContext, const juce::String& key, JSValue fn)
{
    const auto found = functions.find (key);

    if (found != functions.end())
    {
        JS_FreeValue (scriptContext, found->second);
        found->second = fn;
        return;
    }

    functions.emplace (key, fn);
}

// Has to run while the context is still alive, since releasing the functions needs it.
void ExtensionHost::Engine::FunctionTable::clear (JSContext* scriptContext)
{
    for (auto& entry : functions)
        JS_FreeValue (scriptContext, entry.second);

    functions.clear();
}

JSValue toScriptValue (JSContext* context, const juce::var& value)
{
    // JSON has no undefined, so it is handled before the text is made.
    if (value.isVoid() || value.isUndefined())
        return JS_UNDEFINED;

    // A ScriptJsonText already holds its JSON, which is parsed directly instead of being written
    // out from a var again.
    const auto* written = dynamic_cast<const ScriptJsonText*> (value.getObject());
    const auto json = written != nullptr ? written->json : juce::JSON::toString (value, true);
    const auto utf8 = json.toUTF8();
    // The caller owns the result and must check it for an exception, which is what text that isn't
    // valid JSON yields.
    return JS_ParseJSON (context, utf8.getAddress(), strlen (utf8.getAddress()), "<vlm>");
}

juce::var fromScriptValue (JSContext* context, JSValueConst value)
{
    if (JS_IsUndefined (value))
        return {};

    const auto json = JS_JSONStringify (context, value, JS_UNDEFINED, JS_UNDEFINED);

    // Stringifying can throw, for example on an object that contains itself.
    if (JS_IsException (json))
    {
        JS_FreeValue (context, JS_GetException (context));
        return {};
    }

    // A function or a symbol has no JSON form: the result is then undefined, not a string, and
    // becomes a void var.
    if (! JS_IsString (json))
    {
        JS_FreeValue (context, json);
        return {};
    }

    size_t length = 0;
    const char* text = JS_ToCStringLen (context, &length, json);
    JS_FreeValue (context, json);

    if (text == nullptr)
    {
        JS_FreeValue (context, JS_GetException (context));
        return {};
    }

    // Tested before the text is copied and parsed, so an oversized result costs no further memory.
    if (length > maxResultJsonBytes)
    {
        JS_FreeCString (context, text);
        return {};
    }

    // The brackets let a bare value be parsed like any other: 5 becomes [5] and is taken out again
    // below. The extra level of depth makes up for this added array.
    const auto wrapped = "[" + fromCString (context, text, length) + "]";
    juce::var parsed;

    if (parseJsonSafely (wrapped, parsed, maxSafeJsonDepth + 1).failed())
        return {};

    const auto* array = parsed.getArray();
    return array != nullptr && array->size() == 1 ? array->getReference (0) : juce::var();
}

// Converting an object can run its own toString in the script, so it may throw; the exception is
// dropped and the text is empty.
juce::String scriptValueToString (JSContext* context, JSValueConst value)
{
    size_t length = 0;
    const char* text = JS_ToCStringLen (context, &length, value);

    if (text == nullptr)
    {
        JS_FreeValue (context, JS_GetException (context));
        return {};
    }

    return fromCString (context, text, length);
}

juce::String describeScriptError (JSContext* context)
{
    // Fetching the exception also clears it from the context, so the error can be described just
    // once, and this function must free it.
    const auto exception = JS_GetException (context);
    auto text = scriptValueToString (context, exception);

    // Scripts can throw any value. For a thrown string "bad" the text is just "bad"; a stack is
    // looked up for real Error objects.
    if (JS_IsError (context, exception))
    {
        const auto stack = JS_GetPropertyStr (context, exception, "stack");

        if (JS_IsException (stack))
            JS_FreeValue (context, JS_GetException (context));
        else if (! JS_IsUndefined (stack))
        {
            const auto trimmed = scriptValueToString (context, stack).trim();

            if (trimmed.isNotEmpty())
                text << "\n" << trimmed;
        }

        JS_FreeValue (context, stack);
    }

    JS_FreeValue (context, exception);
    return text.isEmpty() ? juce::String ("script error") : text;
}

ExtensionHost* hostOf (JSContext* context)
{
    // The cast is unchecked, so the context's opaque pointer must have been set to an
    // ExtensionHost. If none was set, the result is null, as for a null context.
    return context == nullptr ? nullptr : static_cast<ExtensionHost*> (JS_GetContextOpaque (context));
}

} // namespace velmora::engine
