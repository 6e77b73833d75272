/*
 * Describes the hosted synth as a JSON document for extension authors and saves it. buildSynthMap
 * gathers the synth's identity, its automatable parameters with sample texts, the recipes and the
 * pinned macros; saveSynthMap turns that into text and picks the destination, directly or through
 * a file dialog; writeSynthMap replaces the file and reports the outcome. Parameter queries run
 * behind the plug-in guard with fallback values, so a failing one leaves a gap instead of ending
 * the map.
 */
#include "ui/roll/extensions/RollExtensionState.h"

#include "engine/extensions/ExtensionFiles.h"
#include "model/platform/SafeFileCopy.h"
#include "processor/platform/PluginGuard.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/extensions/ExtensionSynthParams.h"
#include "ui/roll/canvas/RollCanvasServices.h"

#include <cstdio>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Written into each map as "howTo". It names the sample points and the keys of the document, so it
// has to change together with buildSynthMap.
const char* const synthMapHowTo =
    "This file describes one synth plugin for writing a Velmora extension (API level 3, tools/extensions-sdk: "
    "AGENTS.md + vlm.d.ts). Put \"api\": 3 and \"permissions\": [\"synth\"] in manifest.json. Address a setting by "
    "its id (most stable), else its exact name. Values are 0..1; samples shows what the synth displays at 0, 0.25, "
    "0.5, 0.75 and 1 (its units and scale); options lists a stepped setting's choices. Change settings with "
    "result.synth.set on Apply, move them live with bind on a control, or pin macros with result.synth.pin. mpe "
    "lists the settings that matter for MPE (bend range must match synth.bendRange).";

/** The local time as "2026-12-28T21:10:05.120+01:00" ("Z" for a zero offset). */
juce::String synthMapCreatedText (juce::Time now)
{
    char text[64];
    // JUCE counts months from 0, hence the + 1. Seconds and milliseconds are printed as one number
    // padded to six characters, so 5 s and 120 ms give "05.120".
    std::snprintf (text, sizeof (text), "%04d-%02d-%02dT%02d:%02d:%06.03f", now.getYear(), now.getMonth() + 1,
                   now.getDayOfMonth(), now.getHours(), now.getMinutes(),
                   now.getSeconds() + now.getMilliseconds() / 1000.0);
    juce::String created (text);
    const int offsetMinutes = now.getUTCOffsetSeconds() / 60;

    if (offsetMinutes == 0)
        return created + "Z";

    char offset[16];
    // The sign is printed with the hours, and the minutes are made positive so that it does not
    // appear twice: 330 gives "+05:30" and -210 gives "-03:30".
    std::snprintf (offset, sizeof (offset), "%+03d:%02d", offsetMinutes / 60, std::abs (offsetMinutes % 60));
    return created + juce::String (offset);
}

/** True when the lower-cased name holds one of the keywords of the settings that matter for MPE. */
bool nameMattersForMpe (const juce::String& lowerName)
{
    for (const char* keyword :
         { "mpe", "bend", "polyphony", "voices", "voice count", "glide", "portamento", "legato", "mono" })
        if (lowerName.contains (keyword))
            return true;

    return false;
}

juce::var synthMapRecord (const RollHost& host, juce::AudioProcessor& instance)
{
    auto* synth = new juce::DynamicObject();
    synth->setProperty ("name", host.extensions().getSynthSummary().name);

    // Only a real plug-in instance has a description; for any other processor these three keys are
    // absent from the record.
    if (auto* plugin = dynamic_cast<juce::AudioPluginInstance*> (&instance))
    {
        const auto description = plugin->getPluginDescription();
        synth->setProperty ("manufacturer", description.manufacturerName);
        synth->setProperty ("version", description.version);
        synth->setProperty ("format", description.pluginFormatName);
    }

    // Counts all parameters, while the map's "params" list leaves out those that cannot be
    // automated. The two numbers can differ, for example 200 here and 180 entries there.
    synth->setProperty ("paramCount", instance.getParameters().size());
    synth->setProperty ("bendRange", activeBendRangeOf (&host));
    synth->setProperty ("output", host.output().isSingleChannelOutput() ? "pitchWheel" : "mpe");
    return juce::var (synth);
}

juce::var synthMapMacros (const RollHost& host)
{
    juce::Array<juce::var> macros;

    for (const auto& macro : host.extensions().getPinnedMacros())
    {
        juce::Array<juce::var> moves;

        // Prefers the id and falls back to the name, the same order that the how-to text
        // recommends for addressing a setting.
        for (const auto& bind : macro.binds)
            moves.add (bind.parameterId.isNotEmpty() ? bind.parameterId : bind.parameterName);

        auto* object = new juce::DynamicObject();
        object->setProperty ("name", macro.name);
        object->setProperty ("moves", moves);
        macros.add (juce::var (object));
    }

    return macros;
}
} // namespace

// Returns a void var when no synth is hosted, which saveSynthMap recognises by isObject().
// Otherwise the keys "mpe", "recipes", "macros" and "params" are present even when their lists are
// empty.
juce::var buildSynthMap (const RollContext& ctx, RollExtensionCanvas& canvas)
{
    auto* instance = ctx.rollHost != nullptr ? ctx.rollHost->lanes().getHostedSynthInstance() : nullptr;

    if (instance == nullptr)
        return {};

    auto* map = new juce::DynamicObject();
    // Takes a counted reference at once, so the object is owned while it is being filled and the
    // raw pointer stays valid until the return.
    const juce::var result (map);
    map->setProperty ("kind", "velmora-synth-map");
    map->setProperty ("format", 1);
    map->setProperty ("created", synthMapCreatedText (juce::Time::getCurrentTime()));
    map->setProperty ("howTo", synthMapHowTo);
    map->setProperty ("synth", synthMapRecord (*ctx.rollHost, *instance));

    juce::Array<juce::var> mpe, params;
    const auto& parameters = instance->getParameters();

    for (int index = 0; index < parameters.size(); ++index)
    {
        auto& parameter = *parameters[index];

        // The fallback is false, so a parameter whose query fails is left out like one that cannot
        // be automated.
        if (! pluginguard::callOr (*instance, "isAutomatable", false, [&] { return parameter.isAutomatable(); }))
            continue;

        // Takes the index in the full parameter list, not the position in "params", which shifts
        // as soon as one parameter is skipped.
        auto record = extensions::describeSynthParameter (*instance, index);

        if (auto* object = record.getDynamicObject())
        {
            auto* samples = new juce::DynamicObject();

            // The keys carry two decimals: "0.00", "0.25", "0.50", "0.75" and "1.00". A text that
            // cannot be read becomes an empty string under its key.
            for (const double v : { 0.0, 0.25, 0.5, 0.75, 1.0 })
                samples->setProperty (juce::String (v, 2),
                                      pluginguard::callOr (*instance, "getText", juce::String(),
                                                           [&] { return parameter.getText ((float) v, 128); }));

            object->setProperty ("samples", juce::var (samples));
            const auto options = pluginguard::textsOr (*instance, juce::var(),
                                                       [&] { return extensions::synthParameterOptions (parameter); });

            // The key is written only when there are choices, so its absence means that none were
            // found.
            if (options.isArray() && options.size() > 0)
                object->setProperty ("options", options);

            const auto name =
                pluginguard::callOr (*instance, "getName", juce::String(), [&] { return parameter.getName (128); });

            // Lists the id, or the name when the id is empty, so that an entry can be matched with
            // its record in "params".
            if (nameMattersForMpe (name.toLowerCase()))
                mpe.add (record["id"].toString().isNotEmpty() ? record["id"] : record["name"]);
        }

        params.add (record);
    }

    map->setProperty ("mpe", mpe);
    // Without an owner there is nobody to ask. Any reply that is no array is replaced by an empty
    // one, so readers can loop over "recipes" without a test.
    const auto recipes = canvas.hasOwner() ? canvas.callRecipeApi ("recipes", {}) : juce::var();
    map->setProperty ("recipes", recipes.isArray() ? recipes : juce::var (juce::Array<juce::var>()));
    map->setProperty ("macros", synthMapMacros (*ctx.rollHost));
    map->setProperty ("params", params);
    return result;
}

// Can run long after the request, once the file dialog closes, so the target is looked up again
// and the write is dropped if it is gone.
void writeSynthMap (const RollExtensionTarget& roll, const juce::String& json, const juce::String& synthName,
                    const juce::File& file)
{
    auto* target = roll.get();

    if (target == nullptr || file == juce::File())
        return;

    // Reduces all line ends to "\n" before widening them to "\r\n". Without the first step an
    // existing "\r\n" would turn into "\r\r\n".
    const auto text = json.replace ("\r\n", "\n").replace ("\n", "\r\n").toStdString();
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    // The existing file is replaced only after the temporary one was written completely, so a
    // failed write leaves the old map as it was.
    const bool written = writeFileChecked (temporary.getFile(), text.data(), text.size())
                         && temporary.overwriteTargetFileWithTemporary();

    if (written)
        target->ctx.services.showToast (
            "Synth Map saved",
            file.getFileName() + " lists every " + synthName + " setting, for building extensions for it.", 0.0f);
    else
        reportScriptError (target->ctx, *target->canvas, "Synth Map", "could not write " + file.getFullPathName());
}

// Builds the map before any dialog opens, so the saved file describes the synth at the moment of
// the request even if another one is loaded meanwhile. An empty file argument means that the user
// is asked for a destination.
void saveSynthMap (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::File& file)
{
    const auto map = buildSynthMap (ctx, canvas);

    if (! map.isObject())
    {
        ctx.services.showToast ("Load a synth plugin first", "The Synth Map describes the loaded synth.", 0.0f);
        return;
    }

    const auto json = juce::JSON::toString (map, false);
    const auto synthName = map["synth"]["name"].toString();
    const RollExtensionTarget roll (ctx, canvas);

    if (file != juce::File())
    {
        writeSynthMap (roll, json, synthName, file);
        return;
    }

    // The folder is created first so that the dialog can open in it, and characters not allowed in
    // file names are removed from the proposal, since a synth's name may contain them.
    const auto folder = extensions::getExtensionsFolder();
    folder.createDirectory();
    const auto proposed = folder.getChildFile (juce::File::createLegalFileName (synthName + " Synth Map.json"));
    auto chooser = std::make_shared<juce::FileChooser> ("Save the Synth Map", proposed, "*.json");
    // The dialog returns at once, and a FileChooser must live until it is done, so the callback
    // holds a shared pointer to its own chooser. Cancelling yields an empty file and nothing is
    // written.
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting,
                          [roll, json, synthName, chooser] (const juce::FileChooser& done)
                          {
                              if (done.getResult() != juce::File())
                                  writeSynthMap (roll, json, synthName, done.getResult());
                          });
}

} // namespace velmora::ui
