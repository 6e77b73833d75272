/*
 * Runs one extension's script functions in a QuickJS runtime with limits on memory, stack and
 * time. start sets up the runtime, the context and the function table, and stop takes them down in
 * reverse order. In between, call looks a function up by key, converts the arguments, runs it
 * under a fresh deadline and converts the result back; callTool and runCommand only build the key
 * and the argument list. The interrupt handler enforces the deadline while a script runs.
 */
#include "engine/extensions/ScriptValues.h"

#include <chrono>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

const char* const scriptOverrunText = "took longer than 2 s - stopped";

namespace
{
constexpr size_t runtimeMemoryLimit = 67108864;
constexpr size_t runtimeStackLimit = 262144;
constexpr std::int64_t callDeadlineMs = 2000;

std::int64_t steadyMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count();
}
} // namespace

// QuickJS calls this from time to time while script code runs; a nonzero result ends the script
// with an error it cannot catch.
int extensionInterruptHandler (JSRuntime*, void* opaque)
{
    const auto* engine = static_cast<const ExtensionHost::Engine*> (opaque);

    if (engine == nullptr)
        return 0;

    // A worker that stops (its extension unloads, its roll closes) ends the script at once
    return engine->pastDeadline() || (engine->owner != nullptr && engine->owner->worker.isStopping()) ? 1 : 0;
}

ExtensionHost::Engine::~Engine() { stop(); }

bool ExtensionHost::Engine::start (ExtensionHost& host)
{
    // Makes a repeated start begin from nothing. If the context cannot be made below, the runtime
    // stays set and the next stop frees it.
    stop();
    owner = &host;
    runtime = JS_NewRuntime();

    if (runtime == nullptr)
        return false;

    JS_SetMemoryLimit (runtime, runtimeMemoryLimit);
    JS_SetMaxStackSize (runtime, runtimeStackLimit);
    JS_SetInterruptHandler (runtime, extensionInterruptHandler, this);
    context = JS_NewContext (runtime);

    if (context == nullptr)
        return false;

    JS_SetContextOpaque (context, &host);
    functions = std::make_unique<FunctionTable>();
    return true;
}

void ExtensionHost::Engine::stop()
{
    // The functions are released while the context still exists, since freeing a value needs it,
    // and a runtime must outlive its contexts. The pointers set to null at the end make a second
    // stop harmless, as when the destructor follows an explicit one.
    if (functions != nullptr && context != nullptr)
        functions->clear (context);

    functions.reset();

    if (context != nullptr)
        JS_FreeContext (context);

    if (runtime != nullptr)
        JS_FreeRuntime (runtime);

    context = nullptr;
    runtime = nullptr;
}

void ExtensionHost::Engine::armDeadline()
{
    deadline = (clock != nullptr ? clock() : steadyMillis()) + callDeadlineMs;

    // The stack limit is measured from the caller's frame: a call from deeper in the program keeps its 256 KiB.
    if (runtime != nullptr)
        JS_UpdateStackTop (runtime);
}

// Strictly greater: armed at 5000, the deadline is 7000, so a clock at 7000 is still in time and
// 7001 is past.
bool ExtensionHost::Engine::pastDeadline() const { return (clock != nullptr ? clock() : steadyMillis()) > deadline; }

juce::int64 ExtensionHost::Engine::memoryInUse() const
{
    if (runtime == nullptr)
        return 0;

    JSMemoryUsage usage;
    JS_ComputeMemoryUsage (runtime, &usage);
    return (juce::int64) usage.malloc_size;
}

// error is written only on failure, so a caller that tells success by it must pass it in empty.
juce::var ExtensionHost::call (const juce::String& key, juce::Array<juce::var> args, juce::String& error)
{
    auto* context = engine.context;

    if (context == nullptr || engine.functions == nullptr)
    {
        error = "no such command or tool";
        return {};
    }

    const auto found = engine.functions->functions.find (key);

    if (found == engine.functions->functions.end())
    {
        error = "no such command or tool";
        return {};
    }

    // The engine measures its stack from the thread that calls it now (the loader's, or the worker's)
    JS_UpdateStackTop (engine.runtime);
    std::vector<JSValue> scriptArgs;
    scriptArgs.reserve ((size_t) args.size());

    for (const auto& arg : args)
    {
        auto value = toScriptValue (context, arg);

        // An argument that cannot be converted becomes undefined and keeps its place; the pending
        // exception is taken off the context so that it does not linger into the call.
        if (JS_IsException (value))
        {
            JS_FreeValue (context, JS_GetException (context));
            value = JS_UNDEFINED;
        }

        scriptArgs.push_back (value);
    }

    args.clear();
    engine.armDeadline();
    const auto started = juce::Time::getMillisecondCounterHiRes();
    // The extra reference keeps the function alive through the call even if its table entry is
    // released meanwhile.
    const auto fn = JS_DupValue (context, found->second);
    const auto returned = JS_Call (context, fn, JS_UNDEFINED, (int) scriptArgs.size(), scriptArgs.data());
    JS_FreeValue (context, fn);

    for (auto& value : scriptArgs)
        JS_FreeValue (context, value);

    juce::var result;

    if (JS_IsException (returned))
    {
        error = describeScriptError (context);

        if (error.contains ("interrupted"))
            error = scriptOverrunText;
    }
    else
    {
        result = fromScriptValue (context, returned);
    }

    JS_FreeValue (context, returned);
    JS_RunGC (engine.runtime);
    lastCallMs = juce::Time::getMillisecondCounterHiRes() - started;
    return result;
}

juce::var ExtensionHost::callTool (const juce::String& toolId, const juce::var& state, const juce::var& context,
                                   juce::String& error, const juce::var& extra)
{
    // Tools get an object as their third argument even without extra data, so reading a property
    // of it does not throw.
    const auto third = extra.isVoid() ? juce::var (new juce::DynamicObject()) : extra;
    return call ("tool:" + toolId, { state, context, third }, error);
}

juce::var ExtensionHost::runCommand (const juce::String& commandId, const juce::var& context, const juce::var& extra,
                                     juce::String& error)
{
    return call ("cmd:" + commandId, { context, extra }, error);
}

} // namespace velmora::engine
