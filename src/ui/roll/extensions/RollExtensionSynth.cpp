/*
 * Lets an extension change the hosted synth in two ways: in one go from a script's result
 * (applySynthResult), and step by step while a bound control of the open tool moves
 * (followBoundControls). Both require the synth permission and a hosted instance, and both ask the
 * recipe engine for a snapshot before they write settings. The shared flag synthSnapshotTaken
 * records that a snapshot is open, and finishSynthChanges uses it up to keep or restore.
 * SynthWatch reports parameter moves in the other direction and is muted while this code writes
 * values itself.
 */
#include "ui/roll/extensions/RollExtensionState.h"

#include "engine/extensions/ScriptNotes.h"
#include "engine/extensions/ScriptToolControls.h"
#include "processor/platform/PluginGuard.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/extensions/ExtensionSynthChanges.h"
#include "ui/extensions/ExtensionSynthParams.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Limits the joined list of problems in the toast, not each single name in it.
constexpr int notFoundChars = 160;
constexpr int maxPins = 8;
constexpr int maxMacroBinds = 8;
constexpr int macroNameChars = 40;
constexpr int parameterNameChars = 128;
constexpr int watchTickMs = 33;

// Null stands for both a missing roll host and a host without a loaded synth, so callers need only
// one check.
juce::AudioProcessor* hostedSynthOf (const RollContext& ctx)
{
    return ctx.rollHost != nullptr ? ctx.rollHost->lanes().getHostedSynthInstance() : nullptr;
}

bool maySetSynth (const ExtensionHost& host) { return host.permissions.contains ("synth"); }

/** One call of the recipe engine (snapshot, recipe, keep, restore) through the roll's owner. */
juce::var askRecipes (RollExtensionCanvas& canvas, const juce::String& operation, const juce::var& argument)
{
    return canvas.callRecipeApi (operation, argument);
}

// The returned var holds the reference-counted object, so nobody has to delete it.
juce::var nameArgument (const juce::String& name)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("name", name);
    return juce::var (object);
}

// The pointer is borrowed from the extension state, and null means that there is no state or no
// watch at the moment.
RollExtensionState::SynthWatch* watchOf (RollExtensionCanvas& canvas)
{
    auto* state = canvas.getInstalledExtensions().getExtensionState();
    return state != nullptr ? state->synthWatch.get() : nullptr;
}

/** A bind's from or to: a number 0..1 or the synth's own text, the default when missing; -1 when unreadable. */
double bindEnd (juce::AudioProcessorParameter& parameter, const juce::var& bind, const char* key, double fallback)
{
    return bind.hasProperty (key) ? extensions::synthValueForText (parameter, bind[key]) : fallback;
}

/** Pins the first eight entries of a "pin" list as synth macros; the count pinned. Stops at the first entry that
    finds no free slot.
*/
int pinMacros (RollHost& rollHost, juce::AudioProcessor& instance, const ExtensionHost& host, const juce::var& pins,
               juce::StringArray& notFound)
{
    const auto* list = pins.getArray();
    int pinned = 0;

    // The limit counts entries looked at, not macros made. With ten entries of which the first
    // resolves no bind, entries 0 to 7 are tried, seven can be pinned and the last two are
    // ignored.
    for (int i = 0; list != nullptr && i < juce::jmin (maxPins, list->size()); ++i)
    {
        const auto& entry = list->getReference (i);
        std::vector<RollExtensionStore::MacroBind> binds;

        if (const auto* bindList = entry["bind"].getArray())
            for (const auto& bind : *bindList)
            {
                const auto reference = bind["param"].toString().substring (0, 200);
                const int index = extensions::findSynthParameter (instance, reference);

                if (index < 0)
                {
                    notFound.add (reference);
                    continue;
                }

                // Its name and texts come from the plug-in: read behind its guard.
                auto& parameter = *instance.getParameters()[index];
                RollExtensionStore::MacroBind made;

                // The lambda fills the bind completely or the bind is dropped: when the guard
                // reports failure, the reference joins notFound and nothing half-read is stored.
                // An end that came back as -1 falls back to the full range, so an unreadable
                // "from" becomes 0 and an unreadable "to" becomes 1.
                if (! pluginguard::call (instance, "getText",
                                         [&]
                                         {
                                             const auto from = bindEnd (parameter, bind, "from", 0.0);
                                             const auto to = bindEnd (parameter, bind, "to", 1.0);
                                             made = { extensions::synthParameterId (parameter),
                                                      parameter.getName (parameterNameChars),
                                                      (float) (from < 0.0 ? 0.0 : from), (float) (to < 0.0 ? 1.0 : to),
                                                      bind["curve"].toString() };
                                         }))
                {
                    notFound.add (reference);
                    continue;
                }

                binds.push_back (made);
            }

        // A macro that would move nothing is not pinned; its unresolved references are already in
        // notFound.
        if (binds.empty())
            continue;

        // Cut only after unresolved binds were dropped, so those use up no place: ten binds with
        // two unknown ones still give eight.
        if (binds.size() > (size_t) maxMacroBinds)
            binds.resize ((size_t) maxMacroBinds);

        const auto value = (double) entry.getProperty ("value", 0.0);
        // Finiteness is tested before the clamp because NaN fails every comparison and would pass
        // through jlimit. A value of 1.7 starts the macro at 1, while infinity starts it at 0.
        const auto start = (float) juce::jlimit (0.0, 1.0, std::isfinite (value) ? value : 0.0);
        const auto name = entry["name"].toString().trim().substring (0, macroNameChars);

        // A negative result means that no slot is free, so trying the remaining entries would be
        // pointless.
        if (rollHost.extensions().pinSynthMacro (name, host.id, binds, start) < 0)
        {
            notFound.add ("no room for another macro (8 at most)");
            break;
        }

        ++pinned;
    }

    return pinned;
}
} // namespace

// Registers with every parameter of the instance and keeps only a reference to it. The instance
// therefore has to outlive the watch, since the destructor goes through the same parameters again.
RollExtensionState::SynthWatch::SynthWatch (juce::AudioProcessor& hostedInstance, int synthLoadId)
    : instance (hostedInstance)
    , loadId (synthLoadId)
{
    for (auto* parameter : instance.getParameters())
        parameter->addListener (this);

    startTimer (watchTickMs);
}

// Stops the timer before removing the listeners, so no further tick reports a parameter while the
// watch is being taken down.
RollExtensionState::SynthWatch::~SynthWatch()
{
    stopTimer();

    for (auto* parameter : instance.getParameters())
        parameter->removeListener (this);
}

// Hands a noted parameter index on from the timer instead of from the listener call. The atomic
// exchange reads the index and leaves -1 in one step, so an index is reported once and one stored
// during the callback waits for the next tick.
void RollExtensionState::SynthWatch::timerCallback()
{
    if (const int index = pending.exchange (-1); index >= 0 && onParameter)
        onParameter (index);
}

// Checks the request first, then resolves the settings, takes the snapshot, writes the values,
// runs the recipe, pins macros and sums everything up in a single toast. A result without a synth
// object returns silently, while a missing permission or synth is reported as a script error.
void applySynthResult (const RollContext& ctx, RollExtensionCanvas& canvas, int hostIndex, const juce::var& synth)
{
    auto* state = canvas.getInstalledExtensions().getExtensionState();

    if (state == nullptr || hostIndex < 0 || hostIndex >= (int) state->library.extensions.size()
        || synth.getDynamicObject() == nullptr)
        return;

    const auto& host = *state->library.extensions[(size_t) hostIndex];

    if (! maySetSynth (host))
    {
        reportScriptError (ctx, canvas, host.name,
                           "result.synth needs \"permissions\": [\"synth\"] in its manifest.json");
        return;
    }

    auto* instance = hostedSynthOf (ctx);

    if (instance == nullptr)
    {
        reportScriptError (ctx, canvas, host.name,
                           "load a synth plugin first - extensions change a hosted synth's settings");
        return;
    }

    juce::StringArray summary, notFound;
    // Resolved before anything is written: names that fit no parameter go to notFound, and if no
    // target and no recipe remain, neither the synth nor the snapshot flag is touched.
    const auto targets =
        extensions::synthSetTargets (*instance, synth["set"], activeBendRangeOf (ctx.rollHost), notFound);
    const auto recipe = synth["recipe"].toString().trim();
    // The program's own changes never reach the open tool's watch as if the user had turned a knob
    const RollExtensionState::SynthWatch::ScopedMute mute (state->synthWatch.get());

    if (! targets.empty() || recipe.isNotEmpty())
    {
        // Has to come before the first write, otherwise the snapshot would already contain the new
        // values. The recipe below runs under this same snapshot.
        askRecipes (canvas, "snapshot", {});
        state->synthSnapshotTaken = true;

        // One guarded call covers the whole batch. JUCE's array returns null for an index out of
        // range, which is why each parameter is tested.
        pluginguard::call (*instance, "setValue",
                           [&]
                           {
                               for (const auto& [index, value] : targets)
                                   if (auto* parameter = instance->getParameters()[index])
                                       extensions::setSynthParameter (*parameter, value);
                           });

        if (const auto count = (int) targets.size(); count > 0)
            summary.add (juce::String (count) + (count == 1 ? " setting" : " settings"));

        if (recipe.isNotEmpty())
        {
            // Three outcomes are told apart: an answer that is no object means that no engine
            // replied, a filled "error" is passed on to the user, and otherwise "added" gives the
            // number of changes.
            const auto answer = askRecipes (canvas, "recipe", nameArgument (recipe));

            if (! answer.isObject())
                notFound.add ("recipe: " + recipe + " (no recipe engine)");
            else if (const auto error = answer["error"].toString(); error.isEmpty())
                summary.add ("\"" + recipe + "\" (" + juce::String ((int) answer["added"]) + " changes)");
            else
                notFound.add ("recipe: " + error);
        }
    }

    // Pinning stands outside the block above, so a result that only pins macros takes no snapshot.
    if (auto* rollHost = ctx.rollHost; rollHost != nullptr && extensions::scriptHasKey (synth, "pin"))
        if (const int pinned = pinMacros (*rollHost, *instance, host, synth["pin"], notFound); pinned > 0)
            summary.add (juce::String (pinned) + (pinned == 1 ? " macro pinned" : " macros pinned")
                         + " (Synth panel > Macros)");

    if (summary.isEmpty() && notFound.isEmpty())
        return;

    const auto title =
        host.name + ": " + (summary.isEmpty() ? juce::String ("synth unchanged") : summary.joinIntoString (", "));
    // With problems only, the title reads "synth unchanged" and the details follow here; with
    // successes only, this part stays empty.
    auto text = notFound.isEmpty() ? juce::String()
                                   : "Not found: " + notFound.joinIntoString (", ").substring (0, notFoundChars) + ". ";

    if (state->synthSnapshotTaken)
        text << "Recipes > Undo puts the synth back.";

    ctx.services.showToast (title, text, 0.0f);
}

// Carries control positions over to the synth while the tool is open. A "change" event updates the
// one control it names, a "preset" event updates all bound controls, and other events are ignored.
void followBoundControls (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::var& values,
                          const juce::var& event)
{
    const auto type = event["type"].toString();
    auto* state = canvas.getInstalledExtensions().getExtensionState();
    const auto* host = openHostOf (canvas);
    const auto* entry = host != nullptr ? openEntryOf (canvas) : nullptr;

    if ((type != "change" && type != "preset") || entry == nullptr)
        return;

    juce::Array<juce::var> controls;

    if (type == "change")
    {
        const auto control = extensions::findToolControl (entry->controls, event["id"].toString());

        // The loop below dereferences the bind array without a test, so a control without one must
        // not get into the list.
        if (control["bind"].isArray())
            controls.add (control);
    }
    else
    {
        extensions::boundToolControls (entry->controls, controls);
    }

    auto* instance = hostedSynthOf (ctx);

    if (controls.isEmpty() || ! maySetSynth (*host) || instance == nullptr)
        return;

    for (const auto& control : controls)
    {
        const auto id = control["id"].toString();

        if (id.isEmpty())
            continue;

        const auto value = values[juce::Identifier (id)];

        for (const auto& bind : *control["bind"].getArray())
        {
            const int index = extensions::findSynthParameter (*instance, bind["param"].toString().substring (0, 200));

            if (index < 0)
                continue;

            // The bind's ends, read from the plug-in's texts, and its value: behind its guard.
            auto& parameter = *instance->getParameters()[index];
            double from = 0.0, to = 1.0, current = 0.0;

            // Reads both ends and the current value in one guarded call. A failure ends the whole
            // update, whereas an unknown parameter skips just its own bind.
            if (! pluginguard::call (*instance, "getText",
                                     [&]
                                     {
                                         from = bindEnd (parameter, bind, "from", 0.0);
                                         to = bindEnd (parameter, bind, "to", 1.0);
                                         current = parameter.getValue();
                                     }))
                return;

            const auto axis = bind["axis"].toString() == "y" ? "y" : "x";
            // Two steps lead to the value: the control's value becomes a position on the chosen
            // axis, then the bind's ends and curve map that position to the parameter. Any axis
            // text other than "y" counts as "x".
            const auto position = extensions::controlUnitValue (control, value, axis);
            const auto mapped = extensions::mapBindPosition (position, from, to, bind["curve"].toString());

            // Only the first move asks for a snapshot. Later moves find the flag set, so a restore
            // leads back to the state before the first of them, not to the previous step.
            if (! state->synthSnapshotTaken)
            {
                askRecipes (canvas, "snapshot", {});
                state->synthSnapshotTaken = true;
            }

            // Skips writes that would change practically nothing: 0.5 against 0.500001 is left
            // alone, 0.5 against 0.501 is written.
            if (std::abs (current - mapped) >= 0.00001)
            {
                const RollExtensionState::SynthWatch::ScopedMute mute (watchOf (canvas));
                pluginguard::call (*instance, "setValue", [&] { extensions::setSynthParameter (parameter, mapped); });
            }
        }
    }
}

// Closes the open snapshot by keeping or restoring it, and does nothing when none was taken. The
// flag is cleared before the engine is called, so a repeated call cannot finish the same snapshot
// twice.
void finishSynthChanges (RollExtensionCanvas& canvas, bool keep, const juce::String& name)
{
    // Keeping or restoring the synth is the recipe engine's undo step
    if (auto* state = canvas.getInstalledExtensions().getExtensionState();
        state != nullptr && state->synthSnapshotTaken)
    {
        state->synthSnapshotTaken = false;
        askRecipes (canvas, keep ? "keep" : "restore", nameArgument (name));
    }
}

} // namespace velmora::ui
