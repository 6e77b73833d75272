#pragma once

#include "engine/extensions/ExtensionFingerprint.h"
#include "engine/extensions/ExtensionWorker.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "engine/EngineNamespace.h"

struct JSRuntime;
struct JSContext;

namespace velmora::engine
{

/** A value handed to scripts as JSON written once: a tool's previews all take the same context, and writing it
    afresh for every call would cost more than the call. Held in a var, a script gets it as it gets the value.
*/
class ScriptJsonText : public juce::ReferenceCountedObject
{
public:
    explicit ScriptJsonText (const juce::var& value)
        : json (juce::JSON::toString (value, true))
    {
    }

    const juce::String json;
};

/** The host services through which one extension's script API reaches the roll and the processor. Any member
    may be empty; the roll fills the table for every loaded extension and each extension keeps its own copy.
*/
struct HostCallbacks
{
    std::function<double (int noteId, double beat)> pitchAt;
    std::function<double (int noteId, const juce::String& lane, double beat)> laneAt;
    std::function<double (int laneId, double beat)> ccAt;
    std::function<void (const juce::String& title, const juce::String& text)> toast;
    std::function<void (const juce::String& line)> log;
    std::function<juce::var (int patternId)> patternNotes;
    std::function<juce::String()> readClipboard;
    std::function<juce::String (int pitch)> noteName;
    std::function<juce::String (const juce::Array<int>& pitches)> chordName;
    std::function<juce::var (const juce::Array<int>& pitches)> keyOf;
    std::function<juce::String (const juce::String& extensionId)> readScrivetData;
    std::function<bool (const juce::String& extensionId, const juce::String& json)> writeScrivetData;
    std::function<juce::var (const juce::var& options)> synthParams;
    std::function<juce::var (const juce::String& reference)> synthGet;
    std::function<juce::String (const juce::String& reference, double value)> synthText;
    std::function<double (const juce::String& reference, const juce::String& text)> synthValueFor;
    std::function<juce::var()> synthRecipes;
    std::function<juce::var()> synthMacros;
    std::function<juce::var (const juce::String& reference)> synthOptions;
};

/** One command or tool an extension's script registered. */
struct ExtensionEntry
{
    enum class Kind
    {
        command,
        tool
    };

    juce::String id;
    juce::String title;
    Kind kind = Kind::command;
    /** Commands: the file pattern picked before run ("*.json"); empty for none. */
    juce::String importPattern;
    /** Commands: the picked file reaches run as bytes. */
    bool binary = false;
    juce::var controls;
    juce::var presets;
    bool noteMenu = false;
    juce::var panel;

    bool isTool() const { return kind == Kind::tool; }
};

/** One loaded extension: its manifest values, what it was approved with, its entries, its own script engine and
    the worker its calls run on. Used on the message thread, but for call (and the fields the script's natives
    write: messages, lastCallMs), which runs on whichever thread drives the engine: the loader's, or the worker's
    while one of its jobs runs.
*/
class ExtensionHost
{
public:
    ExtensionHost();
    ~ExtensionHost();

    /** The script engine of one extension: a runtime and one context of its own. */
    struct Engine
    {
        ~Engine();

        /** Creates the runtime (64 MiB, 256 KiB stack, the deadline's interrupt handler) and the context. */
        bool start (ExtensionHost& owner);
        /** Releases the registered functions, then the context, then the runtime. */
        void stop();

        /** The deadline: now + 2000 ms on the engine's clock. */
        void armDeadline();
        /** True once the engine's clock has passed the deadline. */
        bool pastDeadline() const;

        /** Bytes the runtime holds now (for diagnostics and tests). */
        juce::int64 memoryInUse() const;

        JSRuntime* runtime = nullptr;
        JSContext* context = nullptr;
        /** Milliseconds on the engine's clock after which the script is stopped. */
        std::int64_t deadline = 0;
        /** The clock the deadline is measured on, in milliseconds (the tests drive it); empty: the steady clock.
            The interrupt handler reads it on the thread that drives the engine. */
        std::function<std::int64_t()> clock;
        ExtensionHost* owner = nullptr;

        struct FunctionTable;
        std::unique_ptr<FunctionTable> functions;
    };

    /** Loads the package folder: manifest, script and presets, from the bytes the scan hashed (package) when
        given, else read now. False with the message in error.
    */
    bool load (const juce::File& folder, HostCallbacks services, juce::String& error,
               const extensions::PackageFiles* package = nullptr);

    /** Runs the function registered under key ("cmd:" or "tool:" + id) under the deadline, on the calling thread;
        the roll calls it from a job of the worker.
    */
    juce::var call (const juce::String& key, juce::Array<juce::var> args, juce::String& error);
    juce::var callTool (const juce::String& toolId, const juce::var& state, const juce::var& context,
                        juce::String& error, const juce::var& extra = {});
    juce::var runCommand (const juce::String& commandId, const juce::var& context, const juce::var& extra,
                          juce::String& error);

    /** App-data folder / "Extensions" / "Stores" / id + ".json". */
    juce::File getStoreFile() const;

    std::atomic<int> busy { 0 };
    juce::String id, name, version, description;
    int api = 0;
    juce::File folder;
    juce::StringArray permissions;
    juce::String category;
    juce::String fingerprint;
    juce::StringArray files;
    std::vector<ExtensionEntry> entries;
    juce::StringArray messages;
    double lastCallMs = 0.0;
    Engine engine;
    HostCallbacks services;
    /** Set while a call runs on behalf of a user's gesture. */
    bool userCaused = false;
    /** Declared last: stopped first, before the engine and the services its jobs use. */
    ExtensionWorker worker;

private:
    void loadPresets (const extensions::PackageFiles* package);

    JUCE_DECLARE_NON_COPYABLE (ExtensionHost)
};

/** The text of a failed call that ran past its deadline. */
extern const char* const scriptOverrunText;

} // namespace velmora::engine
