#pragma once

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** A tool panel's presets as values: the preset file's text both ways and the user's presets kept in the tool's
    remembered panel state. Plain functions; no files, no panel.
*/
namespace extensions
{
/** The largest preset file that is read, and the longest preset name kept. */
constexpr juce::int64 maxToolPresetFileBytes = 262144;
constexpr int maxToolPresetNameLength = 60;

/** The ".vlmpreset" text of a tool's values: "extension", "tool", "name" (the title and " preset") and a deep
    copy of the values, in multi-line JSON with CR LF line ends.
*/
juce::String buildToolPresetText (const juce::String& extensionId, const juce::String& toolId,
                                  const juce::String& toolTitle, const juce::var& values);

/** Why a preset file's text was not taken for the open tool. */
enum class ToolPresetProblem
{
    none,
    notAPreset,
    otherTool
};

/** What a preset file gives the open tool: its name and values, or why it gives nothing (madeFor then holds the
    file's "extension").
*/
struct ToolPresetImport
{
    ToolPresetProblem problem = ToolPresetProblem::notAPreset;
    juce::String name, madeFor;
    juce::var values;
};

/** Reads a preset file's text through the capped JSON reader for the tool toolId of extensionId. The name is the
    file's "name" (else fileStem) trimmed and cut to 60 characters; fileStem as it is when that leaves nothing,
    and "Preset" when that is empty too.
*/
ToolPresetImport readToolPresetText (const juce::String& text, const juce::String& extensionId,
                                     const juce::String& toolId, const juce::String& fileStem);

/** The user presets of a tool's remembered state, made there (empty) when missing or not an object. */
juce::var userToolPresets (juce::var& toolState);

/** The user presets' names in their order, at most maxNames. */
juce::StringArray userToolPresetNames (const juce::var& toolState, int maxNames);

/** The first of name, name + " 2" ... name + " 99" that no user preset has; name + " 99" when all are taken. */
juce::String uniqueToolPresetName (const juce::var& presets, const juce::String& name);

/** A typed preset name as kept: trimmed, its first 60 characters. */
juce::String toolPresetName (const juce::String& typed);
} // namespace extensions

} // namespace velmora::engine
