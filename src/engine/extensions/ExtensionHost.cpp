/*
 * Turns a package folder into a running extension: load reads the manifest, checks its fields,
 * starts the script engine, evaluates the main script and then attaches preset files to the tools
 * that script registered. The order matters, because the id names the store file and entries must
 * be filled before presets can be matched to them. Manifest, script and presets all come from one
 * PackageFiles value. A failed check puts its reason in error and returns false, leaving the
 * fields set so far as they are.
 */
#include "engine/extensions/ExtensionHost.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionPackage.h"
#include "engine/extensions/ScriptValues.h"
#include "model/platform/SafeJson.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
/** The main script's path inside the package with "." and ".." resolved; empty when it leaves the package. */
juce::String resolvePackagePath (const juce::String& path)
{
    // Empty and "." parts drop out and ".." removes the part before it: "src/../lib/./main.js"
    // gives "lib/main.js". In "a/../../b.js" the second ".." finds nothing left to remove, so the
    // result is empty and load reports the script as not found.
    juce::StringArray parts;

    for (const auto& part : juce::StringArray::fromTokens (path.replaceCharacter ('\\', '/'), "/", ""))
    {
        if (part.isEmpty() || part == ".")
            continue;

        if (part == "..")
        {
            if (parts.isEmpty())
                return {};

            parts.remove (parts.size() - 1);
            continue;
        }

        parts.add (part);
    }

    return parts.joinIntoString ("/");
}

// Moves a store that lies directly in the data folder to storeFile, but only when no store is
// there yet, so an existing one is not overwritten and later loads change nothing. Files named
// after the three ids in the first test stay where they are.
void moveOldStore (const juce::String& id, const juce::File& storeFile)
{
    if (id == "trust" || id == "library" || id == "index")
        return;

    const auto oldFile = extensions::getExtensionDataFolder().getChildFile (id + ".json");

    if (oldFile.existsAsFile() && ! storeFile.existsAsFile() && storeFile.getParentDirectory().createDirectory())
        oldFile.moveFileTo (storeFile);
}
} // namespace

ExtensionHost::ExtensionHost() = default;

ExtensionHost::~ExtensionHost()
{
    // The worker goes first (a running script is interrupted, its thread joined), then the script engine: its
    // functions, context and runtime, then the services and fields.
    worker.stop();
    engine.stop();
}

juce::File ExtensionHost::getStoreFile() const { return extensions::getStoresFolder().getChildFile (id + ".json"); }

bool ExtensionHost::load (const juce::File& packageFolder, HostCallbacks hostServices, juce::String& error,
                          const extensions::PackageFiles* package)
{
    using namespace extensions;

    folder = packageFolder;
    services = extensions::onMessageThread (std::move (hostServices), worker);

    PackageFiles readNow;

    if (package == nullptr)
    {
        readNow = readPackageFiles (packageFolder, true);
        package = &readNow;
    }

    const auto* manifestBytes = package->findScript ("manifest.json");
    const auto manifest = manifestBytes != nullptr ? parseManifest (*manifestBytes) : juce::var();

    if (! extensions::isJsonObject (manifest))
    {
        error = "manifest.json is missing or not valid JSON";
        return false;
    }

    id = manifestText (manifest, "id");

    if (! isValidExtensionId (id))
    {
        error = "manifest.json: the id must be lowercase letters, digits, - or _ (e.g. \"my-tool\")";
        return false;
    }

    // The id has passed its check by now, so it can go into file names; getStoreFile reads the
    // member set above.
    moveOldStore (id, getStoreFile());

    name = manifestText (manifest, "name");
    version = manifestText (manifest, "version");
    permissions = readPermissions (manifest);
    category = manifestCategory (manifest);

    if (name.isEmpty())
    {
        error = "manifest.json needs an id and a name";
        return false;
    }

    description = manifestText (manifest, "description");
    api = (int) manifest.getProperty ("api", 0);

    if (api > apiLevel)
    {
        error = "needs a newer Velmora (it uses extension API " + juce::String (api) + ", this version has "
                + juce::String (apiLevel) + ")";
        return false;
    }

    if (api < 0)
    {
        error = "manifest.json: api must be 0 or more";
        return false;
    }

    // Only a missing "main" falls back to "main.js"; one that is present but empty fails the test
    // below.
    const auto main =
        manifest.hasProperty ("main") ? manifest.getProperty ("main", {}).toString() : juce::String ("main.js");

    if (! main.endsWithIgnoreCase (".js") || main.containsChar (':'))
    {
        error = "manifest.json: \"main\" must name a .js file in the extension's folder";
        return false;
    }

    const auto mainPath = resolvePackagePath (main);
    const auto* script = mainPath.isEmpty() ? nullptr : package->findScript (mainPath);

    if (script == nullptr)
    {
        // A file can be listed without its bytes being held; the file on disk then tells whether
        // its size is the reason. A link is not measured, since the size could be that of its
        // target.
        const bool listed = mainPath.isNotEmpty() && package->files.contains (mainPath);
        const auto mainFile = packageFolder.getChildFile (mainPath);

        if (listed && ! isLink (mainFile) && mainFile.getSize() > maxMainScriptBytes)
            error = main + " is larger than 2 MB";
        else
            error = main + " not found in the extension's folder";

        return false;
    }

    if (! engine.start (*this))
    {
        error = "could not start the script engine";
        return false;
    }

    engine.armDeadline();
    buildExtensionApi (engine);

    // source has to outlive the evaluation because utf8 points into it. The length passed on is in
    // bytes, not characters, as JS_Eval expects.
    const auto source = extensions::textOf (*script);
    const auto utf8 = source.toUTF8();
    const auto fileName = mainPath.fromLastOccurrenceOf ("/", false, false);
    // Armed again so that the script's top-level code gets the full time, however long building
    // the API took.
    engine.armDeadline();
    const auto evaluated = JS_Eval (engine.context, utf8.getAddress(), strlen (utf8.getAddress()), fileName.toRawUTF8(),
                                    JS_EVAL_TYPE_GLOBAL);

    if (JS_IsException (evaluated))
    {
        error = describeScriptError (engine.context);
        JS_FreeValue (engine.context, evaluated);
        return false;
    }

    JS_FreeValue (engine.context, evaluated);
    JS_RunGC (engine.runtime);

    if (entries.empty())
    {
        error = "registers no command or tool (vlm.command / vlm.tool)";
        return false;
    }

    loadPresets (package);
    return true;
}

void ExtensionHost::loadPresets (const extensions::PackageFiles* package)
{
    // A preset that names no tool goes to the extension's tool only when there is exactly one;
    // with two tools the choice would be ambiguous and the preset is dropped.
    int toolCount = 0;

    for (const auto& entry : entries)
        toolCount += entry.isTool() ? 1 : 0;

    int considered = 0;

    for (const auto& path : package->files)
    {
        if (! path.startsWith ("presets/") || path.substring (8).containsChar ('/')
            || ! path.endsWithIgnoreCase (".json"))
            continue;

        // Counted before the file is looked up or parsed, so unusable preset files use up the
        // allowance too and the work stays bounded.
        if (++considered > extensions::maxPresetFiles)
            break;

        const auto* bytes = package->findScript (path);

        if (bytes == nullptr || (juce::int64) bytes->getSize() > extensions::maxPresetFileBytes)
            continue;

        juce::var preset;

        if (parseJsonSafely (extensions::textOf (*bytes), preset).failed() || ! extensions::isJsonObject (preset)
            || ! extensions::isJsonObject (preset.getProperty ("values", {})))
            continue;

        const auto tool = preset.getProperty ("tool", {}).toString();
        // "presets/" is 8 characters long: "presets/soft.json" leaves "soft.json", and without a
        // "name" property the preset is called "soft".
        const auto fileName = path.substring (8);
        auto presetName = preset.hasProperty ("name") ? preset.getProperty ("name", {}).toString()
                                                      : fileName.upToLastOccurrenceOf (".", false, false);
        presetName = presetName.substring (0, 60);

        for (auto& entry : entries)
        {
            if (! entry.isTool())
                continue;

            if (! ((tool.isNotEmpty() && tool == entry.id) || (tool.isEmpty() && toolCount == 1)))
                continue;

            auto* object = new juce::DynamicObject();
            object->setProperty ("name", presetName);
            object->setProperty ("values", preset.getProperty ("values", {}));

            // An array already there is kept and added to; any other value is replaced by an empty
            // array.
            if (! entry.presets.isArray())
                entry.presets = juce::Array<juce::var>();

            entry.presets.append (juce::var (object));
        }
    }
}

} // namespace velmora::engine
