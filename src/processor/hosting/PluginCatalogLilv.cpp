/*
 * Reads LV2 plug-ins' descriptions from their bundles through lilv and turns them into catalogue
 * entries, library paths, control ports and UI descriptions. Each lookup works on a lilv world,
 * the loaded data of the search folders. Listing builds a new world per call, while the library
 * lookup keeps one and the port and UI lookups share another, each under its own mutex. Kept
 * worlds are read again when they lack the wanted plug-in. Results are copied into JUCE types,
 * since lilv's pointers die with their world.
 */
#include "processor/hosting/PluginCatalogLilv.h"

// JUCE's LV2 host compiles its own copy of lilv into this layer (juce_audio_processors); its configuration comes
// first, as in JUCE's own sources.
#include "juce_lv2_config.h"

#include "lilv/lilv/lilv.h"

#include <memory>
#include <mutex>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
// Ends in "#" so that a term can be appended directly: "AudioPort" gives the full URI of that port
// class.
constexpr const char* lv2Core = "http://lv2plug.in/ns/lv2core#";

// For nodes that lilv hands over to the caller, such as those from lilv_new_uri or
// lilv_plugin_get_name. Nodes returned as const belong to lilv and must not be wrapped, or they
// would be freed twice.
struct NodeFree
{
    void operator() (LilvNode* node) const noexcept { lilv_node_free (node); }
};

using Node = std::unique_ptr<LilvNode, NodeFree>;

// Freeing a world ends its plug-ins, classes and ports as well, so a Node made from it has to be
// destroyed first; declaring the world before its nodes sees to that.
struct WorldFree
{
    void operator() (LilvWorld* world) const noexcept { lilv_world_free (world); }
};

juce::File expandHome (const juce::String& path)
{
    // "~/.lv2" becomes ".lv2" inside the home folder, and "~" alone leaves an empty remainder,
    // which is the home folder itself. A relative path gives an empty File, which
    // getLv2SearchFolders leaves out.
    if (path == "~" || path.startsWith ("~/"))
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (path.substring (2));

    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

/** True when the class or one of its parents has one of the URIs. */
bool classIsOneOf (const LilvPluginClasses* classes, const LilvPluginClass* pluginClass,
                   std::initializer_list<const char*> uris)
{
    // The class itself is tested first, then its parents. Class data comes from the bundles, so
    // the limit of 16 steps ends the walk even if parents form a loop.
    for (int depth = 0; pluginClass != nullptr && depth < 16; ++depth)
    {
        const juce::String uri (juce::CharPointer_UTF8 (lilv_node_as_uri (lilv_plugin_class_get_uri (pluginClass))));

        for (const auto* wanted : uris)
            if (uri == wanted)
                return true;

        const auto* parent = lilv_plugin_class_get_parent_uri (pluginClass);
        // A parent that lilv does not know ends the walk with no match.
        pluginClass = parent != nullptr ? lilv_plugin_classes_get_by_uri (classes, parent) : nullptr;
    }

    return false;
}

// Decides by the declared class first and by the ports when the class says nothing. A plug-in with
// 0 audio inputs, 2 audio outputs and 1 atom input counts as an instrument; with 2 audio inputs it
// is an effect. One without audio outputs is an effect too, so the answer is never "unknown".
int kindOf (LilvWorld* world, const LilvPlugin* plugin)
{
    const juce::String core (lv2Core);
    const auto* classes = lilv_world_get_plugin_classes (world);

    if (classIsOneOf (classes, lilv_plugin_get_class (plugin),
                      { (core + "InstrumentPlugin").toRawUTF8(), (core + "GeneratorPlugin").toRawUTF8() }))
        return PluginListEntry::instrument;

    const Node audio (lilv_new_uri (world, (core + "AudioPort").toRawUTF8()));
    const Node input (lilv_new_uri (world, (core + "InputPort").toRawUTF8()));
    const Node output (lilv_new_uri (world, (core + "OutputPort").toRawUTF8()));
    const Node atom (lilv_new_uri (world, "http://lv2plug.in/ns/ext/atom#AtomPort"));
    // The event extension came before atom; counting both kinds recognises older plug-ins as well.
    const Node event (lilv_new_uri (world, "http://lv2plug.in/ns/ext/event#EventPort"));

    // Counts the ports that belong to both classes at once; the trailing nullptr ends lilv's
    // variable argument list.
    const auto count = [plugin] (const Node& a, const Node& b)
    { return lilv_plugin_get_num_ports_of_class (plugin, a.get(), b.get(), nullptr); };

    const auto eventInputs = count (atom, input) + count (event, input);

    if (count (audio, input) == 0 && count (audio, output) > 0 && eventInputs > 0)
        return PluginListEntry::instrument;

    return PluginListEntry::effect;
}

juce::String nodeText (const LilvNode* node)
{
    return node != nullptr ? juce::String (juce::CharPointer_UTF8 (lilv_node_as_string (node))) : juce::String();
}
} // namespace

juce::Array<juce::File> getLv2SearchFolders()
{
    juce::StringArray paths;
    const auto environment = juce::SystemStats::getEnvironmentVariable ("LV2_PATH", {});

    // LV2_PATH replaces the three default folders and does not add to them. Folder order is kept,
    // while repeated, relative and absent folders drop out.
    if (environment.isNotEmpty())
        paths.addTokens (environment, ":", {});
    else
        paths.addArray ({ "~/.lv2", "/usr/lib/lv2", "/usr/local/lib/lv2" });

    juce::Array<juce::File> folders;

    for (const auto& path : paths)
        if (const auto folder = expandHome (path.trim()); folder != juce::File() && folder.isDirectory())
            folders.addIfNotAlreadyThere (folder);

    return folders;
}

namespace
{
using World = std::unique_ptr<LilvWorld, WorldFree>;

/** A world that has read the bundles' data of the search folders (null when there are none). */
World readLv2World()
{
    const auto folders = getLv2SearchFolders();

    if (folders.isEmpty())
        return {};

    juce::StringArray joined;

    for (const auto& folder : folders)
        joined.add (folder.getFullPathName());

    World world (lilv_world_new());

    if (world == nullptr)
        return {};

    {
        // The path has to be set before lilv_world_load_all, which would otherwise search lilv's
        // default folders. lilv copies the value, so the node can go at the end of this block.
        const Node path (lilv_new_string (world.get(), joined.joinIntoString (":").toRawUTF8()));
        lilv_world_set_option (world.get(), LILV_OPTION_LV2_PATH, path.get());
    }

    lilv_world_load_all (world.get());
    return world;
}

// Gives an empty File when the plug-in is unknown, names no library, or its library URI is not a
// local file.
juce::File libraryIn (LilvWorld& world, const juce::String& uri)
{
    const Node node (lilv_new_uri (&world, uri.toRawUTF8()));
    const auto* plugin =
        node != nullptr ? lilv_plugins_get_by_uri (lilv_world_get_all_plugins (&world), node.get()) : nullptr;
    const auto* library = plugin != nullptr ? lilv_plugin_get_library_uri (plugin) : nullptr;

    if (library == nullptr)
        return {};

    // lilv allocates this string, so it is copied into a juce::String and then released with
    // lilv_free.
    char* path = lilv_file_uri_parse (lilv_node_as_uri (library), nullptr);
    const auto text = path != nullptr ? juce::String (juce::CharPointer_UTF8 (path)) : juce::String();
    lilv_free (path);
    return juce::File::isAbsolutePath (text) ? juce::File (text) : juce::File();
}
} // namespace

juce::File findLv2Library (const juce::String& uri)
{
    // The world stays loaded between calls. The lock also covers reading it, so other callers wait
    // during a reload and lilv is not entered by two threads through this world.
    static std::mutex lock;
    static World world;
    const std::lock_guard<std::mutex> held (lock);

    // A library that has gone from disk counts as not found and leads to a new read, just like an
    // unknown URI. A URI that stays unknown therefore costs a full read on each call.
    if (world != nullptr)
        if (const auto found = libraryIn (*world, uri); found.existsAsFile())
            return found;

    // Not in the world as last read (or none read yet): the folders are read again, for a bundle added since.
    world = readLv2World();
    return world != nullptr ? libraryIn (*world, uri) : juce::File();
}

juce::Array<PluginListEntry> listLv2Plugins()
{
    juce::Array<PluginListEntry> entries;
    // Read anew for each listing, so bundles added or removed since the last one show up.
    const auto world = readLv2World();

    if (world == nullptr)
        return entries;

    const auto* plugins = lilv_world_get_all_plugins (world.get());

    LILV_FOREACH (plugins, i, plugins)
    {
        const auto* plugin = lilv_plugins_get (plugins, i);
        const auto uri = nodeText (lilv_plugin_get_uri (plugin));

        if (uri.isEmpty() || uri == ownLv2InstrumentUri)
            continue;

        const Node name (lilv_plugin_get_name (plugin));
        char* bundlePath = lilv_file_uri_parse (lilv_node_as_uri (lilv_plugin_get_bundle_uri (plugin)), nullptr);
        const auto bundle = bundlePath != nullptr ? juce::String (juce::CharPointer_UTF8 (bundlePath)) : juce::String();
        lilv_free (bundlePath);

        if (! juce::File::isAbsolutePath (bundle))
            continue;

        PluginListEntry entry;
        entry.name = nodeText (name.get()).trim();
        // Plug-ins of one bundle share this folder as their path, so only the identifier tells
        // them apart.
        entry.path = juce::File (bundle);
        entry.identifier = uri;
        entry.format = PluginListEntry::lv2;
        entry.kind = kindOf (world.get(), plugin);

        // A URI ending in "/plugins/reverb" gives "reverb"; one without a slash is used whole.
        if (entry.name.isEmpty())
            entry.name = uri.fromLastOccurrenceOf ("/", false, false);

        entries.add (entry);
    }

    return entries;
}

namespace
{
/** The world of the search folders, read once and again when it lacks the plug-in; call with the lock held. */
const LilvPlugin* findPlugin (World& world, const juce::String& uri)
{
    const auto lookUp = [&uri] (LilvWorld& w) -> const LilvPlugin*
    {
        const Node node (lilv_new_uri (&w, uri.toRawUTF8()));
        return node != nullptr ? lilv_plugins_get_by_uri (lilv_world_get_all_plugins (&w), node.get()) : nullptr;
    };

    if (world != nullptr)
        if (const auto* plugin = lookUp (*world))
            return plugin;

    // Replacing the world invalidates every plug-in pointer taken from the old one. Callers
    // therefore keep describedLock until they have finished with the pointer returned here.
    world = readLv2World();
    return world != nullptr ? lookUp (*world) : nullptr;
}

// Guards describedWorld, which readLv2ControlInputs and findLv2Uis share; it is separate from the
// world in findLv2Library.
std::mutex describedLock;
World describedWorld;

juce::File fileOf (const LilvNode* node)
{
    // lilv_node_as_uri suits URI nodes only, so a missing node or a plain literal gives an empty
    // File.
    if (node == nullptr || ! lilv_node_is_uri (node))
        return {};

    char* path = lilv_file_uri_parse (lilv_node_as_uri (node), nullptr);
    const auto text = path != nullptr ? juce::String (juce::CharPointer_UTF8 (path)) : juce::String();
    lilv_free (path);
    return juce::File::isAbsolutePath (text) ? juce::File (text) : juce::File();
}
} // namespace

juce::Array<Lv2ControlPort> readLv2ControlInputs (const juce::String& uri)
{
    const std::lock_guard<std::mutex> held (describedLock);
    juce::Array<Lv2ControlPort> ports;
    const auto* plugin = findPlugin (describedWorld, uri);

    if (plugin == nullptr)
        return ports;

    auto* world = describedWorld.get();
    const juce::String core (lv2Core);
    const Node control (lilv_new_uri (world, (core + "ControlPort").toRawUTF8()));
    const Node input (lilv_new_uri (world, (core + "InputPort").toRawUTF8()));
    const Node integer (lilv_new_uri (world, (core + "integer").toRawUTF8()));
    const Node toggled (lilv_new_uri (world, (core + "toggled").toRawUTF8()));
    const Node unitOf (lilv_new_uri (world, "http://lv2plug.in/ns/extensions/units#unit"));
    const Node symbolOf (lilv_new_uri (world, "http://lv2plug.in/ns/extensions/units#symbol"));

    for (uint32_t index = 0; index < lilv_plugin_get_num_ports (plugin); ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);

        // A port must be both a control port and an input; control outputs, audio and event ports
        // are passed over.
        if (! lilv_port_is_a (plugin, port, control.get()) || ! lilv_port_is_a (plugin, port, input.get()))
            continue;

        Lv2ControlPort entry;
        entry.symbol = nodeText (lilv_port_get_symbol (plugin, port));
        // The name is a node the caller must free, whereas the symbol above belongs to the port
        // and is only read.
        const Node name (lilv_port_get_name (plugin, port));
        entry.name = name != nullptr ? nodeText (name.get()) : entry.symbol;

        LilvNode *defaultNode = nullptr, *minimumNode = nullptr, *maximumNode = nullptr;
        lilv_port_get_range (plugin, port, &defaultNode, &minimumNode, &maximumNode);
        // lilv_port_get_range hands over these nodes and leaves null where the bundle gives no
        // value; the wrappers free them at the end of the pass.
        const Node d (defaultNode), lo (minimumNode), hi (maximumNode);
        // Missing bounds become 0 and 1, and a missing default becomes the minimum. A port that
        // states only a maximum of 10 gets the range 0 to 10 with default 0.
        entry.minimum = lo != nullptr ? lilv_node_as_float (lo.get()) : 0.0f;
        entry.maximum = hi != nullptr ? lilv_node_as_float (hi.get()) : 1.0f;
        entry.defaultValue = d != nullptr ? lilv_node_as_float (d.get()) : entry.minimum;
        entry.integer = lilv_port_has_property (plugin, port, integer.get());
        entry.toggled = lilv_port_has_property (plugin, port, toggled.get());

        if (auto* units = lilv_port_get_value (plugin, port, unitOf.get()))
        {
            if (lilv_nodes_size (units) > 0)
            {
                // Only the first unit is used, and it belongs to the collection, so it must be
                // read before lilv_nodes_free below.
                const auto* unit = lilv_nodes_get_first (units);
                const Node symbol (lilv_world_get (world, unit, symbolOf.get(), nullptr));

                // A symbol found in the loaded data wins. Without one, a unit URI ending in "#hz"
                // gives "hz", and a unit that is not a URI leaves the text empty.
                if (symbol != nullptr)
                    entry.unit = nodeText (symbol.get());
                else if (lilv_node_is_uri (unit))
                    entry.unit = nodeText (unit).fromLastOccurrenceOf ("#", false, false);
            }

            lilv_nodes_free (units);
        }

        ports.add (entry);
    }

    return ports;
}

juce::Array<Lv2UiDescription> findLv2Uis (const juce::String& uri)
{
    const std::lock_guard<std::mutex> held (describedLock);
    juce::Array<Lv2UiDescription> found;
    const auto* plugin = findPlugin (describedWorld, uri);

    if (plugin == nullptr)
        return found;

    auto* uis = lilv_plugin_get_uis (plugin);

    LILV_FOREACH (uis, i, uis)
    {
        const auto* ui = lilv_uis_get (uis, i);
        Lv2UiDescription entry;
        entry.uri = nodeText (lilv_ui_get_uri (ui));
        const auto* classes = lilv_ui_get_classes (ui);
        // Only the first listed class is reported; a UI without one gets the general UI class, so
        // classUri still has a value to compare.
        entry.classUri = classes != nullptr && lilv_nodes_size (classes) > 0
                             ? nodeText (lilv_nodes_get_first (classes))
                             : juce::String ("http://lv2plug.in/ns/extensions/ui#UI");
        entry.binary = fileOf (lilv_ui_get_binary_uri (ui));
        entry.bundle = fileOf (lilv_ui_get_bundle_uri (ui));

        // A UI whose binary is not on disk is left out, so callers get only entries whose file
        // existed at this moment.
        if (entry.uri.isNotEmpty() && entry.binary.existsAsFile())
            found.add (entry);
    }

    // The collection is the caller's to free, and its UIs go with it; the entries hold copies of
    // the text by then.
    lilv_uis_free (uis);
    return found;
}

} // namespace velmora::processor
