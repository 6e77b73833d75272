/*
 * Converts a tool's values to and from preset text, and manages the user presets that live under
 * "presets" in the tool's state. Reading checks the structure first, then whom the preset was made
 * for, and only then fills in name and values. The collection from userToolPresets is the live
 * object inside the state, so a preset added to it is in the state as well. uniqueToolPresetName
 * only proposes a free name; storing under it is left to the caller.
 */
#include "engine/extensions/ScriptToolPresets.h"

#include "model/platform/SafeJson.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extensions
{
juce::String buildToolPresetText (const juce::String& extensionId, const juce::String& toolId,
                                  const juce::String& toolTitle, const juce::var& values)
{
    auto* preset = new juce::DynamicObject();
    const juce::var holder (preset);
    preset->setProperty ("extension", extensionId);
    preset->setProperty ("tool", toolId);
    preset->setProperty ("name", toolTitle + " preset");
    preset->setProperty ("values", values.clone());

    // Line ends as CR LF, whether the writer gave LF or CR LF
    return juce::JSON::toString (holder, false).replace ("\r\n", "\n").replace ("\n", "\r\n");
}

ToolPresetImport readToolPresetText (const juce::String& text, const juce::String& extensionId,
                                     const juce::String& toolId, const juce::String& fileStem)
{
    ToolPresetImport imported;
    juce::var preset;

    // A fresh import already says notAPreset, so returning it untouched is the answer for
    // unreadable text or a missing "values" object.
    if (! parseJsonSafely (text, preset).wasOk() || preset.getDynamicObject() == nullptr
        || preset["values"].getDynamicObject() == nullptr)
        return imported;

    const auto madeFor = preset["extension"].toString();
    const auto tool = preset["tool"].toString();

    // A preset without "extension" is accepted for any tool, whatever its "tool" says. With a
    // matching extension, an empty "tool" fits all of its tools, while a different one is refused.
    if (madeFor.isNotEmpty() && (madeFor != extensionId || (tool.isNotEmpty() && tool != toolId)))
    {
        imported.problem = ToolPresetProblem::otherTool;
        imported.madeFor = madeFor;
        return imported;
    }

    imported.problem = ToolPresetProblem::none;
    imported.name = toolPresetName (preset.hasProperty ("name") ? preset["name"].toString() : fileStem);

    // A preset is kept under its name: a file without any keeps the plain word
    if (imported.name.isEmpty())
        imported.name = fileStem.isNotEmpty() ? fileStem : juce::String ("Preset");

    imported.values = preset["values"];
    return imported;
}

juce::var userToolPresets (juce::var& toolState)
{
    auto* state = toolState.getDynamicObject();

    // With no state object to hang it on, the new collection stands alone, and what is put in it
    // doesn't reach toolState.
    if (state == nullptr)
        return juce::var (new juce::DynamicObject());

    if (state->getProperty ("presets").getDynamicObject() == nullptr)
        state->setProperty ("presets", juce::var (new juce::DynamicObject()));

    return state->getProperty ("presets");
}

juce::StringArray userToolPresetNames (const juce::var& toolState, int maxNames)
{
    juce::StringArray names;

    if (auto* presets = toolState["presets"].getDynamicObject())
        for (const auto& preset : presets->getProperties())
            if (names.size() < maxNames)
                names.add (preset.name.toString());

    return names;
}

juce::String uniqueToolPresetName (const juce::var& presets, const juce::String& name)
{
    if (! presets.hasProperty (name))
        return name;

    // With "Lead" and "Lead 2" taken, the result is "Lead 3". The loop tests up to 98; 99 is
    // returned untested, so a caller must expect that name to exist already. The suffix comes on
    // top of the name's length and is not cut to the limit.
    for (int suffix = 2; suffix < 99; ++suffix)
        if (const auto candidate = name + " " + juce::String (suffix); ! presets.hasProperty (candidate))
            return candidate;

    return name + " 99";
}

// Trimming first keeps leading blanks from using up the 60 characters; the cut can still leave a
// blank at the end.
juce::String toolPresetName (const juce::String& typed) { return typed.trim().substring (0, maxToolPresetNameLength); }
} // namespace extensions

} // namespace velmora::engine
