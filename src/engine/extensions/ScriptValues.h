#pragma once

// The script engine's own types: included only by the extension runtime's sources.
#include "engine/extensions/ExtensionHost.h"

#include <quickjs.h>

#include <map>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The functions registered by vlm.command and vlm.tool, each with one reference of its own. */
struct ExtensionHost::Engine::FunctionTable
{
    std::map<juce::String, JSValue> functions;

    /** Stores fn (taking over its reference) under key, releasing a function stored there before. */
    void set (JSContext* scriptContext, const juce::String& key, JSValue fn);
    void clear (JSContext* scriptContext);
};

/** A var as a script value: undefined for void, else its JSON (a ScriptJsonText's own) parsed by the engine
    (source "<vlm>").
*/
JSValue toScriptValue (JSContext* context, const juce::var& value);

/** A script value as a var through JSON: void for undefined, unrepresentable values and JSON past 16 MiB. */
juce::var fromScriptValue (JSContext* context, JSValueConst value);

/** The pending exception as text ("Name: message" and the trimmed stack), cleared; "script error" when empty. */
juce::String describeScriptError (JSContext* context);

/** The engine's string conversion as UTF-8; empty when it fails (and the exception is cleared). */
juce::String scriptValueToString (JSContext* context, JSValueConst value);

/** The owning ExtensionHost of a context (its opaque pointer). */
ExtensionHost* hostOf (JSContext* context);

/** Installs vlm, console and the prelude into the engine's context. */
void buildExtensionApi (ExtensionHost::Engine& engine);

/** The engine's answer to "stop now?": true once the engine's deadline has passed. */
int extensionInterruptHandler (JSRuntime* runtime, void* engine);

} // namespace velmora::engine
