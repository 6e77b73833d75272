// Feeds arbitrary text to a tool as its state and returns what the script makes of it: the values crossing
// between the program and the script engine (JSON both ways) must never crash or come back malformed.

#include "engine/extensions/ExtensionHost.h"
#include "engine/settings/AppFolders.h"
#include "fuzz/FuzzRequire.h"
#include "model/platform/SafeJson.h"

#include <cstdint>

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;

    static const auto base = juce::File::createTempFile ("extension-values-fuzz");
    static ExtensionHost* host = []
    {
        base.getChildFile ("pkg").createDirectory();
        setFolderOverrideRoot (base.getChildFile ("Root"));
        extensions::PackageFiles package;
        package.files = { "main.js", "manifest.json" };
        const juce::String manifest = "{\"id\":\"v\",\"name\":\"V\"}";
        // The tool parses its text in the engine, and hands back the value and a few shapes built from it.
        const juce::String main = "vlm.tool({id:'t', preview: function(s){ var v; try { v = JSON.parse(s.text); }"
                                  " catch (e) { return e.message; } return [v, {v: v}, typeof v]; }});";
        package.scripts["manifest.json"] = juce::MemoryBlock (manifest.toRawUTF8(), manifest.getNumBytesAsUTF8());
        package.scripts["main.js"] = juce::MemoryBlock (main.toRawUTF8(), main.getNumBytesAsUTF8());
        auto* loaded = new ExtensionHost();
        juce::String error;
        require (loaded->load (base.getChildFile ("pkg"), {}, error, &package));
        return loaded;
    }();

    auto* state = new juce::DynamicObject();
    state->setProperty ("text", juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size));
    juce::String error;
    const auto result = host->callTool ("t", juce::var (state), {}, error);

    // Whatever came back is plain data the safe reader reads again.
    juce::var again;
    require (result.isVoid() || parseJsonSafely (juce::JSON::toString (result, true), again, 80).wasOk()
             || ! error.isEmpty());
    return 0;
}
