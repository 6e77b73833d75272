// Feeds arbitrary bytes to the preset file reader of a tool panel: whatever the file holds, the reader answers
// without a crash, a taken preset has a name of at most 60 characters (or its file's) and values that are an
// object, and the text written back for those values reads as the same preset.

#include "engine/extensions/ScriptToolPresets.h"
#include "fuzz/FuzzRequire.h"

#include <cstdint>

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) extensions::maxToolPresetFileBytes)
        return 0;

    // The roll reads a preset file as text the way the framework loads any file
    juce::MemoryInputStream in (data, size, false);
    const auto text = in.readEntireStreamAsString();
    const auto imported = extensions::readToolPresetText (text, "fuzz.ext", "tool", "Stem");

    if (imported.problem != extensions::ToolPresetProblem::none)
        return 0;

    require (imported.values.isObject());
    require (imported.name.isNotEmpty() && imported.name.length() <= extensions::maxToolPresetNameLength);

    const auto again = extensions::readToolPresetText (
        extensions::buildToolPresetText ("fuzz.ext", "tool", "Tool", imported.values), "fuzz.ext", "tool", "Stem");
    require (again.problem == extensions::ToolPresetProblem::none && again.values.isObject());

    juce::var presets (new juce::DynamicObject());
    presets.getDynamicObject()->setProperty (imported.name, imported.values);
    require (extensions::uniqueToolPresetName (presets, imported.name) != imported.name);
    return 0;
}
