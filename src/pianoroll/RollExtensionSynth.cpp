/*
 * Writes settings that extensions ask for into the synth plugin the roll hosts. Changes arrive by
 * two routes: applySynthResult takes the synth part of a script's result, and followBoundControls
 * turns control events of the open tool into parameter values. Both need the extension's "synth"
 * permission and a hosted instance, but only the first reports when one is missing. Both also
 * raise a flag in the roll's extension state, which finishSynthChanges lowers at the end of a run.
 */
#include "pianoroll/RollExtensionState.h"

#include "extensions/ExtensionSynthChanges.h"
#include "extensions/ExtensionSynthParams.h"
#include "extensions/ScriptToolControls.h"
#include "pianoroll/RollHost.h"

#include <cmath>

namespace
{
constexpr int notFoundChars = 160;

juce::AudioProcessor* hostedSynthOf (const PianoRollEditor& roll)
{
    return roll.getRollHost() != nullptr ? roll.getRollHost()->getHostedSynthInstance() : nullptr;
}

bool maySetSynth (const ExtensionHost& host) { return host.permissions.contains ("synth"); }

/** A bind's from or to: a number 0..1 or the synth's own text, the default when missing; -1 when unreadable. */
double bindEnd (juce::AudioProcessorParameter& parameter, const juce::var& bind, const char* key, double fallback)
{
    return bind.hasProperty (key) ? extensions::synthValueForText (parameter, bind[key]) : fallback;
}
} // namespace

// A synth value that is not an object, or a stale hostIndex, ends the call silently, so a result
// without a synth part costs nothing. Permission is checked before the plugin, so an extension
// lacking both hears about its manifest first.
void applySynthResult (PianoRollEditor& roll, int hostIndex, const juce::var& synth)
{
    auto* state = roll.getExtensionState();

    if (state == nullptr || hostIndex < 0 || hostIndex >= (int) state->library.extensions.size()
        || synth.getDynamicObject() == nullptr)
        return;

    const auto& host = *state->library.extensions[(size_t) hostIndex];

    if (! maySetSynth (host))
    {
        reportScriptError (roll, host.name, "result.synth needs \"permissions\": [\"synth\"] in its manifest.json");
        return;
    }

    auto* instance = hostedSynthOf (roll);

    if (instance == nullptr)
    {
        reportScriptError (roll, host.name, "load a synth plugin first - extensions change a hosted synth's settings");
        return;
    }

    juce::StringArray summary, notFound;
    const auto targets =
        extensions::synthSetTargets (*instance, synth["set"], activeBendRangeOf (roll.getRollHost()), notFound);

    if (! targets.empty())
    {
        state->synthSnapshotTaken = true;

        // JUCE's array gives nullptr for an index out of range, so such a target is skipped here,
        // though the count below still includes it.
        for (const auto& [index, value] : targets)
            if (auto* parameter = instance->getParameters()[index])
                extensions::setSynthParameter (*parameter, value);

        const auto count = (int) targets.size();
        summary.add (juce::String (count) + (count == 1 ? " setting" : " settings"));
    }

    // Recipes and pinned macros wait for the recipe engine and the macro slots to reach the roll
    if (const auto recipe = synth["recipe"].toString().trim(); recipe.isNotEmpty())
        notFound.add ("recipe: " + recipe + " (no recipe engine)");

    if (summary.isEmpty() && notFound.isEmpty())
        return;

    // Two targets give "Name: 2 settings"; when only unmatched names remain, the title reads
    // "Name: synth unchanged".
    const auto title =
        host.name + ": " + (summary.isEmpty() ? juce::String ("synth unchanged") : summary.joinIntoString (", "));
    // The cut applies to the joined names alone, so the prefix and closing full stop survive a
    // long list.
    const auto text = notFound.isEmpty()
                          ? juce::String()
                          : "Not found: " + notFound.joinIntoString (", ").substring (0, notFoundChars) + ". ";
    roll.showToast (title, text, 0.0f);
}

void followBoundControls (PianoRollEditor& roll, const juce::var& values, const juce::var& event)
{
    const auto type = event["type"].toString();
    auto* state = roll.getExtensionState();
    const auto* host = openHostOf (roll);
    // A non-null entry implies a non-null host, which is why host is dereferenced further down
    // without its own check.
    const auto* entry = host != nullptr ? openEntryOf (roll) : nullptr;

    if ((type != "change" && type != "preset") || entry == nullptr)
        return;

    juce::Array<juce::var> controls;

    // A change touches one control, while a preset can move many at once, so it gathers the bound
    // ones.
    if (type == "change")
    {
        const auto control = extensions::findToolControl (entry->controls, event["id"].toString());

        if (control["bind"].isArray())
            controls.add (control);
    }
    else
    {
        extensions::boundToolControls (entry->controls, controls);
    }

    auto* instance = hostedSynthOf (roll);

    if (controls.isEmpty() || ! maySetSynth (*host) || instance == nullptr)
        return;

    for (const auto& control : controls)
    {
        const auto id = control["id"].toString();

        // juce::Identifier must not be built from an empty string.
        if (id.isEmpty())
            continue;

        const auto value = values[juce::Identifier (id)];

        // getArray() returns null for anything but an array, so every control collected above must
        // hold an array in "bind".
        for (const auto& bind : *control["bind"].getArray())
        {
            const int index = extensions::findSynthParameter (*instance, bind["param"].toString().substring (0, 200));

            if (index < 0)
                continue;

            auto& parameter = *instance->getParameters()[index];
            const auto axis = bind["axis"].toString() == "y" ? "y" : "x";
            const auto position = extensions::controlUnitValue (control, value, axis);
            const auto mapped =
                extensions::mapBindPosition (position, bindEnd (parameter, bind, "from", 0.0),
                                             bindEnd (parameter, bind, "to", 1.0), bind["curve"].toString());
            state->synthSnapshotTaken = true;

            // Differences under 0.00001 are not written: a parameter at 0.5 mapped to 0.500004
            // stays untouched.
            if (std::abs (parameter.getValue() - mapped) >= 0.00001)
                extensions::setSynthParameter (parameter, mapped);
        }
    }
}

// Both values of keep act alike: the flag is lowered and the parameters stay as they are.
void finishSynthChanges (PianoRollEditor& roll, bool keep, const juce::String& name)
{
    juce::ignoreUnused (keep, name);

    // Keeping or restoring the synth is the recipe engine's undo; until the roll reaches it the run only ends
    if (auto* state = roll.getExtensionState(); state != nullptr && state->synthSnapshotTaken)
        state->synthSnapshotTaken = false;
}
