#pragma once

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** A tool's description of its panel (the "controls" list it gives vlm.tool) read before the panel is built:
    rows dissolved into a flat list, each control's default value, and the controls bound to synth parameters.
    Plain functions on script values; nothing here fails, a bad description only gives fewer controls.
*/
namespace extensions
{
/** The flat list the panel draws, at most 200 entries: the children of each row carry "_row", "_rowShowIf" and,
    on the row's first line, "_rowLabel"; controls that need the full width leave their row. Each control left
    out or moved adds one text to problems when it is given.
*/
juce::Array<juce::var> buildToolControls (const juce::var& controls, juce::StringArray* problems);

/** The state before the user touches anything: every control's "value", else its type's default, by id. */
juce::var defaultToolValues (const juce::var& controls);

/** Where a value sits in its control's range, 0..1 (axis "x" or "y" for an xy pad). */
float controlUnitValue (const juce::var& control, const juce::var& value, const juce::String& axis);

/** Appends every control with a "bind" list and an id, rows searched too. */
void boundToolControls (const juce::var& controls, juce::Array<juce::var>& out);

/** The first control with that id, rows searched too; void when none has it. */
juce::var findToolControl (const juce::var& controls, const juce::String& id);
} // namespace extensions

} // namespace velmora::engine
