/*
 * Builds the menus for rack modules and turns their picks into edits of the rack and of the roll's
 * controller lanes. The builders walk a copy of the graph XML and pack positions into item ids;
 * the matching handler unpacks them with the same arithmetic, so the two have to change together.
 * Edits inside a module travel as command objects through runModuleEdit, where a non-empty result
 * means success. Live effects are looked up by instance path, so a definition shared by linked
 * copies can show the values of one copy. Drawing a macro goes through wireMacroLane, which joins
 * a sequence lane to a lane node.
 */
#include "processor/plugin/loomwork/LoomworkModuleActions.h"

#include "processor/platform/PluginGuard.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/rack/graph/ModuleDefinitions.h"
#include "processor/rack/graph/ModuleRouting.h"

#include <cmath>
#include <memory>

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorRacks.h"

namespace velmora::processor
{

namespace
{
/** The nearest whole percent of a value 0..1 (a half to the even one), as "50%". */
juce::String percent (double value) { return juce::String ((int) std::nearbyint (value * 100.0)) + "%"; }

// The var takes shared ownership of the new object by reference count, so nothing here has to
// delete it. Callers add the remaining keys with setKey.
juce::var makeCommand (const juce::String& op)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("op", op);
    return juce::var (object);
}

// Changes the object the var refers to, not the var itself, so copies of the command made earlier
// see the new key too. A var that holds no object is left as it is.
void setKey (juce::var& command, const juce::String& key, const juce::var& value)
{
    if (auto* object = command.getDynamicObject())
        object->setProperty (key, value);
}

// Accepts a null graph and an empty id and gives null for both, so callers can pass a failed
// lookup straight on. The result points into the given tree and dies with it.
const juce::XmlElement* findDef (const juce::XmlElement* graph, const juce::String& defId)
{
    if (graph != nullptr && defId.isNotEmpty())
        for (const auto* d : graph->getChildWithTagNameIterator ("Def"))
            if (d->getStringAttribute ("id") == defId)
                return d;

    return nullptr;
}

// Looks at direct children and takes the first match; nodes nested deeper are not searched. A null
// parent gives null, which lets the call be chained onto findDef.
const juce::XmlElement* findChildWithId (const juce::XmlElement* parent, const juce::String& tag,
                                         const juce::String& id)
{
    if (parent != nullptr)
        for (const auto* e : parent->getChildWithTagNameIterator (tag))
            if (e->getStringAttribute ("id") == id)
                return e;

    return nullptr;
}

// Counts the Macro children in document order from 0, the same order in which the menus and
// listModuleMacros number them. A negative index or one past the end matches nothing and gives
// null.
const juce::XmlElement* nthMacro (const juce::XmlElement* def, int index)
{
    int i = 0;

    if (def != nullptr)
        for (const auto* m : def->getChildWithTagNameIterator ("Macro"))
            if (i++ == index)
                return m;

    return nullptr;
}

// The order is tied to the item ids 3 to 6 of the module add menu: id 5, "Transpose", picks entry
// 5 - 3 = 2, "ntranspose". A reordered menu needs the same change here.
const char* const notesTypes[] = { "scalelock", "nfilter", "ntranspose", "nvelocity" };
} // namespace

LoomworkModuleActions::LoomworkModuleActions (VelmoraAudioProcessor& processorToUse, StatusFunction statusToUse)
    : processor (processorToUse)
    , statusFunction (std::move (statusToUse))
{
}

void LoomworkModuleActions::status (const juce::String& text, int ms) const
{
    // Calling an empty std::function throws, so an object built without a status function stays
    // silent instead.
    if (statusFunction)
        statusFunction (text, ms);
}

/** A copy of the rack graph's XML form, read under the rack lock; null while the rack has none. */
static std::unique_ptr<juce::XmlElement> copyGraphXml (VelmoraAudioProcessor& processor)
{
    // The lock is held just while the tree is copied; callers then walk the copy without holding
    // up the rack. The Def, Node and Macro pointers they find belong to that copy, so the returned
    // unique_ptr has to outlive them, and the copy shows no edit made after it was taken.
    auto& racks = processor.getRacks();
    const juce::ScopedLock sl (racks.getRackLock());
    const auto& routing = racks.getRackDocument().rackRouting;
    return routing != nullptr ? std::make_unique<juce::XmlElement> (*routing) : nullptr;
}

// Sends one edit command for the module definition and returns the command's result, which is
// empty on failure. The report flag affects failures alone: with false the edit fails silently,
// and a success message is left to the caller. For "macro_add" the result is used as the new
// macro's id.
juce::String LoomworkModuleActions::runModuleEdit (const juce::String& defId, const juce::var& command, bool report)
{
    juce::String message;
    auto copy = command;
    const auto result = processor.getRacks().getRackCommands().applyModuleEditCommand (defId, copy, message);

    if (result.isEmpty() && report)
        status ("Loomwork: " + message, 3000);

    return result;
}

//==================================================================================================================
// The module card menu

LoomworkMenu LoomworkModuleActions::buildModuleCardMenu (const juce::String& cardId) const
{
    // Stays empty when the rack has no graph, the card is gone or the node is not a module, so the
    // caller gets a menu without items rather than a partly filled one.
    LoomworkMenu menu;
    const auto graph = copyGraphXml (processor);
    const auto* node = graph != nullptr ? findChildWithId (graph.get(), "Node", cardId) : nullptr;

    if (node == nullptr || node->getStringAttribute ("type") != "module")
        return menu;

    menu.addHeader ("Module  -  " + node->getStringAttribute ("name") + "  (its linked copies share it)");
    menu.addItem (1, "Open it  (edit inside)");
    menu.addItem (2, "Make unique  (its own copy - edits stop reaching the others)");
    menu.addItem (3, "Save to my modules...");
    menu.addItem (5, "Add a macro knob  (inside, right-click an effect: map it)");

    int i = 0;

    if (const auto* def = findDef (graph.get(), node->getStringAttribute ("def")))
        for (const auto* macro : def->getChildWithTagNameIterator ("Macro"))
        {
            // The cap matches the id range that handleModuleCardResult accepts, 600 up to 600 +
            // maxMacroItems - 1. A macro beyond it gets no item here.
            if (i >= maxMacroItems)
                break;

            // The id carries the macro's position: the third macro gets 602, and the handler
            // passes 602 - 600 = 2 to wireMacroLane, which finds it again with nthMacro.
            menu.addItem (600 + i++, "Draw " + macro->getStringAttribute ("name") + " in the roll  (a lane drives it)");
        }

    menu.addItem (4, "Remove");
    return menu;
}

void LoomworkModuleActions::handleModuleCardResult (const juce::String& cardId, int id)
{
    // The card is looked up again: the rack may have changed while the menu was open.
    juce::String defId;

    if (const auto graph = copyGraphXml (processor))
        if (const auto* node = findChildWithId (graph.get(), "Node", cardId))
            defId = node->getStringAttribute ("def");

    auto& commands = processor.getRacks().getRackCommands();

    if (id == 1)
    {
        // Hooks are optional, so each is tested before it is called. An empty defId means that the
        // card has vanished since the menu was built or names no definition, and then there is
        // nothing to open.
        if (hooks.openModule && defId.isNotEmpty())
            hooks.openModule (cardId, defId);
    }
    else if (id == 2)
    {
        commands.makeRackModuleUnique (cardId); // a failure changes nothing and says nothing
    }
    else if (id == 3)
    {
        saveModuleToMyModules (cardId);
    }
    else if (id == 4)
    {
        commands.removeRackNode (cardId);
    }
    else if (id == 5)
    {
        if (defId.isNotEmpty())
            addMacro (defId);
    }
    else if (id >= 600 && id < 600 + maxMacroItems)
    {
        wireMacroLane (cardId, id - 600);
    }
}

juce::File LoomworkModuleActions::chooseModuleFile (const juce::File& folder, const juce::String& moduleName)
{
    // Characters that a file name cannot hold are dropped, which can leave nothing of a name; the
    // fallback below also covers a card that was not found and so gave an empty name.
    auto base = juce::File::createLegalFileName (moduleName);

    if (base.isEmpty())
        base = "Module";

    // An existing file is not overwritten: JUCE appends a number until the name is free, here
    // without brackets, so a second "Bass" becomes "Bass2.vlmodule".
    return folder.getNonexistentChildFile (base, ".vlmodule", false);
}

juce::File LoomworkModuleActions::saveModuleToMyModules (const juce::String& cardId)
{
    return saveModuleInto (cardId, rack::getLoomworkModulesFolder());
}

// Returns the written file, or an empty File after showing the reason when the export failed. The
// name is read from the card first because the target file has to be chosen before the export
// runs.
juce::File LoomworkModuleActions::saveModuleInto (const juce::String& cardId, const juce::File& folder)
{
    juce::String name;

    if (const auto graph = copyGraphXml (processor))
        if (const auto* node = findChildWithId (graph.get(), "Node", cardId))
            name = node->getStringAttribute ("name");

    const auto file = chooseModuleFile (folder, name);
    juce::String message;

    if (! processor.getRacks().getRackCommands().exportRackModule (cardId, file, message))
    {
        status ("Loomwork: " + message, 3000);
        return {};
    }

    status ("Saved to My modules: " + file.getFileNameWithoutExtension(), 2500);
    return file;
}

juce::String LoomworkModuleActions::addMacro (const juce::String& defId)
{
    return runModuleEdit (defId, makeCommand ("macro_add"), false);
}

void LoomworkModuleActions::renameMacro (const juce::String& defId, const juce::String& macroId,
                                         const juce::String& text)
{
    // Trimming comes before the cut, so leading blanks do not use up the allowed length. A name of
    // blanks alone ends up empty and leaves the macro's old name in place.
    const auto name = text.trim().substring (0, maxMacroNameLength);

    if (name.isEmpty())
        return;

    auto command = makeCommand ("macro_rename");
    setKey (command, "macro", macroId);
    setKey (command, "name", name);
    runModuleEdit (defId, command, false);
}

//==================================================================================================================
// Inside an opened module

LoomworkMenu LoomworkModuleActions::buildModuleAddMenu()
{
    LoomworkMenu menu;
    menu.addHeader ("Into this module  (every linked copy gets it)");
    menu.addItem (1, "A mix");
    menu.addItem (2, "An effect...");

    LoomworkMenu notes;
    notes.addItem (3, "Scale lock");
    notes.addItem (4, "Note filter");
    notes.addItem (5, "Transpose");
    notes.addItem (6, "Velocity curve");
    menu.addSubMenu ("A notes node", std::move (notes));
    return menu;
}

// Mix and the notes nodes are added at once, while an effect first needs a file from the picker.
// Id 2 does nothing when no picker hook is set, and neither does an id outside 1 to 6.
void LoomworkModuleActions::handleModuleAddResult (const juce::String& defId, int id)
{
    if (id == 1)
    {
        addModuleNode (defId, "mix", {});
    }
    else if (id >= 3 && id <= 6)
    {
        addModuleNode (defId, notesTypes[id - 3], {});
    }
    else if (id == 2 && hooks.pickEffect)
    {
        // The picker may answer after this method has returned, so defId is captured by value. The
        // callback also holds this object's pointer, which means the object has to be alive when
        // the answer comes.
        hooks.pickEffect ("An effect inside this module",
                          [this, defId] (const juce::String& file) { addModuleNode (defId, "fx", file); });
    }
}

bool LoomworkModuleActions::addModuleNode (const juce::String& defId, const juce::String& type,
                                           const juce::String& file)
{
    auto command = makeCommand ("add");
    setKey (command, "type", type);

    if (file.isNotEmpty())
        setKey (command, "file", file);

    // True when the module took the node. The command's result is non-empty on success, and a
    // failure has already been shown by runModuleEdit.
    return runModuleEdit (defId, command, true).isNotEmpty();
}

// Cuts the key after its first dot and keeps the dot, so that a node id can be appended directly:
// "m1.n2" gives "m1.", and with "n5" that makes the path "m1.n5". A key without a dot comes back
// unchanged.
juce::String LoomworkModuleActions::instancePrefix (const juce::String& instanceKey)
{
    const auto dot = instanceKey.indexOfChar ('.');
    return dot < 0 ? instanceKey : instanceKey.substring (0, dot + 1);
}

LoomworkModuleActions::NodeMenu LoomworkModuleActions::buildModuleNodeMenu (const juce::String& defId,
                                                                            const juce::String& nodeId,
                                                                            const juce::String& instanceKey) const
{
    // The last moved parameter starts as -1, meaning none, and stays so unless the effect's plugin
    // is found below. The ids are kept in the result so that the handler works on the node the
    // menu was opened for.
    NodeMenu result { {}, defId, nodeId, instanceKey, {}, {}, -1 };

    // The module's input and output ends cannot be removed or mapped, so they get an empty menu,
    // as does a click that hit no node.
    if (nodeId.isEmpty() || nodeId == "OUT" || nodeId == "IN")
        return result;

    const auto graph = copyGraphXml (processor);

    // Both lookups accept null, so a missing graph or definition falls through here and simply
    // leaves innerDef empty.
    if (const auto* inner = findChildWithId (findDef (graph.get(), defId), "Node", nodeId))
        if (inner->getStringAttribute ("type") == "module")
            result.innerDef = inner->getStringAttribute ("def");

    const auto& effects = processor.getRacks().routingCompiler.getModuleEffects();
    const auto found = effects.find (instanceKey);

    if (found != effects.end() && found->second.plugin != nullptr)
    {
        result.menu.addItem (1, "Open its window");
        // The submenu call also fills in the last moved parameter. The handler later uses this
        // stored pair rather than the current one, so the pick applies to the parameter the menu
        // named even if another one moved while it was open.
        result.menu.addSubMenu ("Map to a macro", buildMapToMacroMenu (defId, instanceKey, result.lastMovedPath,
                                                                       result.lastMovedParameter));
    }

    if (result.innerDef.isNotEmpty())
        result.menu.addItem (3, "Add a macro knob to it");

    result.menu.addItem (2, "Remove from this module");
    return result;
}

void LoomworkModuleActions::handleModuleNodeResult (const NodeMenu& menu, int id)
{
    if (id == 1)
    {
        if (hooks.openEffectWindow)
            hooks.openEffectWindow (menu.instanceKey);
    }
    else if (id == 2)
    {
        auto command = makeCommand ("remove");
        setKey (command, "node", menu.nodeId);
        runModuleEdit (menu.defId, command, false);
    }
    else if (id == 3)
    {
        if (menu.innerDef.isNotEmpty())
            addMacro (menu.innerDef);
    }
    else if (id >= mapItemBase)
    {
        // The low ids are tested first, so mapItemBase has to stay above 3; otherwise the first
        // map items would be taken for the fixed ones.
        applyMapToMacroChoice (menu.defId, menu.nodeId, menu.instanceKey, id, menu.lastMovedPath,
                               menu.lastMovedParameter);
    }
}

//==================================================================================================================
// Macros

LoomworkModuleActions::MacroMenu LoomworkModuleActions::buildMacroMenu (const juce::String& defId,
                                                                        const juce::String& prefix) const
{
    MacroMenu result;
    result.defId = defId;
    result.prefix = prefix;

    const auto graph = copyGraphXml (processor);
    const auto* def = findDef (graph.get(), defId);

    if (def == nullptr)
        return result;

    auto& menu = result.menu;
    menu.addHeader ("Macros  -  knobs on the module card");
    menu.addItem (1, "Add a macro knob");

    const auto& effects = processor.getRacks().routingCompiler.getModuleEffects();
    int i = 0;

    for (const auto* macro : def->getChildWithTagNameIterator ("Macro"))
    {
        if (i >= maxMacroItems)
            break;

        // Each macro owns a block of 1000 ids starting at b + 1000, with the fixed items at 1 to 3
        // and the maps from 100 up, ten ids per map. Id 1 of the whole menu lies below the first
        // block and so cannot clash.
        const auto b = 1000 * i++;
        const auto macroId = macro->getStringAttribute ("id");
        result.macros.push_back ({ macroId, macro->getStringAttribute ("name") });

        LoomworkMenu sub;
        sub.addItem (b + 1001, "Rename...");
        sub.addItem (b + 1002, "Remove this macro");
        sub.addSeparator();

        // A disabled row explains the empty submenu. Its offset 3 is below 100, so the handler
        // would ignore it in any case.
        if (macro->getNumChildElements() == 0)
            sub.addItem (b + 1003, "Moves nothing yet  -  right-click an effect: Map to a macro", false);

        int j = 0;

        for (const auto* map : macro->getChildWithTagNameIterator ("Map"))
        {
            // Maps take ids in tens from offset 100, which leaves room for 90 in a block of 1000.
            // A larger maxMapItems would run into the ids of the next macro.
            if (j >= maxMapItems)
                break;

            const auto node = map->getStringAttribute ("node");
            const auto param = map->getIntAttribute ("param");
            const auto lo = (float) map->getDoubleAttribute ("lo", 0.0);
            const auto hi = (float) map->getDoubleAttribute ("hi", 1.0);
            result.maps.push_back ({ macroId, node, param, lo, hi });

            const auto path = prefix + node;
            // The definition is shared by the linked copies, but a live value belongs to one of
            // them, so the prefix of the opened copy selects whose effect is read. Below 0 means
            // no value can be read, and the two "where it is now" items are then disabled.
            const auto v = getNodeParameterValue (path, param);
            const auto now = v >= 0.0f ? "  (now " + percent (v) + ")" : juce::String();
            const auto found = effects.find (path);
            const auto shown =
                found != effects.end() && found->second.plugin != nullptr ? found->second.plugin->getName() : node;

            LoomworkMenu ends;
            // The last digit is the action. For the third macro (b = 2000) and its fourth map (j =
            // 3), m is 2000 + 1100 + 30 = 3130, and "Flip the range" gets 3132.
            const auto m = b + 1100 + 10 * j++;
            ends.addItem (m, "Range starts where it is now" + now, v >= 0.0f);
            ends.addItem (m + 1, "Range ends where it is now" + now, v >= 0.0f);
            ends.addItem (m + 2, "Flip the range");
            ends.addItem (m + 3, "Unmap");
            sub.addSubMenu (shown + "  -  " + map->getStringAttribute ("pname") + "    " + percent (lo)
                                + " \xe2\x86\x92 " + percent (hi),
                            std::move (ends));
        }

        menu.addSubMenu (macro->getStringAttribute ("name"), std::move (sub));
    }

    return result;
}

void LoomworkModuleActions::handleMacroMenuResult (const MacroMenu& menu, int id)
{
    // A popup closed without a pick gives 0. Stopping here also keeps negative ids away from the
    // division and remainder below.
    if (id <= 0)
        return;

    if (id == 1)
    {
        addMacro (menu.defId);
        return;
    }

    // Undoes the numbering of buildMacroMenu: 3132 gives m = 3132 / 1000 - 1 = 2, the third macro,
    // and r = 132, an item of one of its maps.
    const auto m = id / 1000 - 1, r = id % 1000;

    if (! juce::isPositiveAndBelow (m, (int) menu.macros.size()))
        return;

    const auto& macro = menu.macros[(size_t) m];

    if (r == 1)
    {
        // The rename is finished elsewhere: the hook receives the ids and the present name, and
        // renameMacro can carry out the answer.
        if (hooks.askMacroName)
            hooks.askMacroName (menu.defId, macro.id, macro.name);
        return;
    }

    if (r == 2)
    {
        auto command = makeCommand ("macro_remove");
        setKey (command, "macro", macro.id);
        runModuleEdit (menu.defId, command, true);
        return;
    }

    if (r < 100)
        return;

    // Continues the example: r = 132 gives j = 32 / 10 = 3, the fourth map, and action 32 % 10 =
    // 2, the flip.
    const auto j = (r - 100) / 10, action = (r - 100) % 10;
    const MacroMenu::Map* entry = nullptr;
    int seen = 0;

    // The maps of all listed macros stand in one flat list, so j counts just those of this macro.
    // If the first macro has two maps, map 1 of the second macro is entry 3 of the list.
    for (const auto& map : menu.maps)
        if (map.macro == macro.id && seen++ == j)
        {
            entry = &map;
            break;
        }

    if (entry == nullptr || action > 3)
        return;

    // The three keys together name one map: the macro, the node and the parameter, where a
    // parameter of -1 stands for dry / wet. Unmapping needs nothing more.
    auto command = makeCommand (action == 3 ? "macro_unmap" : "macro_range");
    setKey (command, "macro", macro.id);
    setKey (command, "node", entry->node);
    setKey (command, "param", entry->param);

    if (action == 0 || action == 1)
    {
        // The value is read again at the pick, not taken from the menu's label, so a knob that
        // moved meanwhile counts where it is now. If the effect has gone since, the range stays as
        // it was.
        const auto v = getNodeParameterValue (menu.prefix + entry->node, entry->param);

        if (v < 0.0f)
            return;

        setKey (command, action == 0 ? "lo" : "hi", (double) v);
    }
    else if (action == 2)
    {
        // Swapping the ends reverses the direction: 20% to 80% becomes 80% to 20%. A range whose
        // lo is above its hi is therefore a normal one, and code that reads it must not sort the
        // two.
        setKey (command, "lo", (double) entry->hi);
        setKey (command, "hi", (double) entry->lo);
    }

    runModuleEdit (menu.defId, command, true);
}

LoomworkMenu LoomworkModuleActions::buildMapToMacroMenu (const juce::String& defId, const juce::String& nodePath,
                                                         juce::String& lastMovedPath, int& lastMovedParameter) const
{
    juce::StringArray entries;
    const auto graph = copyGraphXml (processor);

    if (const auto* def = findDef (graph.get(), defId))
        for (const auto* macro : def->getChildWithTagNameIterator ("Macro"))
            entries.add (macro->getStringAttribute ("name"));

    // The entry after the last macro stands for a new one. applyMapToMacroChoice recognises it by
    // a position equal to the number of macros, so it has to stay last.
    entries.add ("New macro");

    const auto& capture = processor.getRacks().getRackTouchCapture();
    const auto* touched = capture.lastTouchedFx.load();
    lastMovedPath = touched != nullptr ? touched->getNodeId() : juce::String();
    lastMovedParameter = touched != nullptr ? capture.lastTouchedParam.load() : -1;
    // The last moved parameter can be offered just when it belongs to this very effect instance.
    // One moved in another effect, or in another linked copy, leaves the item disabled.
    const auto here = lastMovedPath == nodePath && lastMovedParameter >= 0;

    // Stays 0 for a node without a loaded plugin, which disables the "Any parameter" submenu. The
    // cap has to stay at 900 or less, because parameter ids start at offset 100 in a block of
    // 1000.
    int count = 0;
    const auto& effects = processor.getRacks().routingCompiler.getModuleEffects();

    if (const auto found = effects.find (nodePath); found != effects.end() && found->second.plugin != nullptr)
        count = juce::jmin (maxAnyParameters, found->second.plugin->getParameters().size());

    LoomworkMenu menu;

    // The limit counts the "New macro" entry as well, so a module that already has maxMacroItems
    // macros is not offered another here.
    for (int i = 0; i < juce::jmin (maxMacroItems, entries.size()); ++i)
    {
        const auto b = 1000 * i + mapItemBase;
        LoomworkMenu sub;

        if (here)
            sub.addItem (b + 1,
                         "The parameter you last moved:  " + getNodeParameterName (nodePath, lastMovedParameter));
        else
            sub.addItem (b + 1, "The parameter you last moved  (move one in its window first)", false);

        sub.addItem (b + 2, "Its dry / wet");

        LoomworkMenu any;

        for (int k = 0; k < count; ++k)
            any.addItem (b + 100 + k, getNodeParameterName (nodePath, k));

        sub.addSubMenu ("Any parameter", std::move (any), count > 0);
        menu.addSubMenu (entries[i], std::move (sub));
    }

    return menu;
}

void LoomworkModuleActions::applyMapToMacroChoice (const juce::String& defId, const juce::String& nodeId,
                                                   const juce::String& nodePath, int itemId,
                                                   const juce::String& lastMovedPath, int lastMovedParameter)
{
    // Read in the same document order as the menu's entries, so a position in the menu is an index
    // into this list.
    juce::StringArray macroIds;

    {
        const auto graph = copyGraphXml (processor);
        const auto* def = findDef (graph.get(), defId);

        if (def == nullptr)
            return;

        for (const auto* macro : def->getChildWithTagNameIterator ("Macro"))
            macroIds.add (macro->getStringAttribute ("id"));
    }

    // With two macros in the module, parameter 4 under "New macro" has the id mapItemBase + 2000 +
    // 104: position is 2, one past the last macro, choice is 104 and param becomes 4.
    const auto a = itemId - mapItemBase, choice = a % 1000, position = a / 1000;
    int param = 0;

    if (choice == 1)
    {
        // Repeats the test behind the menu's disabled item, so a parameter index of one effect is
        // not applied to another.
        if (lastMovedParameter < 0 || lastMovedPath != nodePath)
            return;

        param = lastMovedParameter;
    }
    else if (choice == 2)
    {
        // A parameter index of -1 means the effect's dry / wet mix, here as well as in
        // getNodeParameterName and getNodeParameterValue.
        param = -1;
    }
    else if (choice >= 100)
    {
        param = choice - 100;
    }
    else
    {
        return;
    }

    // Read before a new macro rebuilds the module's effects: the range starts where the user left the parameter.
    const auto pname = getNodeParameterName (nodePath, param);
    const auto v = getNodeParameterValue (nodePath, param);

    // A new macro and its map are one gesture.
    auto& racks = processor.getRacks();
    // The group has to be closed on every path, so no return may be added before endRackEditGroup;
    // a failed step skips the rest through the if blocks instead.
    racks.beginRackEditGroup();
    // If the new macro cannot be made, its id is empty and no map is attempted.
    const auto macroId = position < macroIds.size() ? macroIds[position] : addMacro (defId);

    if (macroId.isNotEmpty())
    {
        auto command = makeCommand ("macro_map");
        setKey (command, "macro", macroId);
        setKey (command, "node", nodeId);
        setKey (command, "param", param);
        setKey (command, "pname", pname);

        if (v >= 0.0f)
        {
            // The range runs from the present value to the end farther away, which gives the knob
            // the longer travel: 0.3 maps to 0.3 up to 1, and 0.8 maps to 0.8 down to 0. A value
            // that cannot be read sends neither end.
            setKey (command, "lo", (double) v);
            setKey (command, "hi", v < 0.5f ? 1.0 : 0.0);
        }

        if (runModuleEdit (defId, command, true).isNotEmpty())
            status ("Mapped: " + pname + " - turn the macro on the module card", 2500);
    }

    racks.endRackEditGroup();
}

juce::String LoomworkModuleActions::getNodeParameterName (const juce::String& nodePath, int parameter) const
{
    if (parameter < 0)
        return "Dry / wet";

    const auto& effects = processor.getRacks().routingCompiler.getModuleEffects();

    if (const auto found = effects.find (nodePath); found != effects.end() && found->second.plugin != nullptr)
    {
        auto& plugin = *found->second.plugin;

        // The bounds test matters because a stored map may name a parameter the loaded plugin does
        // not have. Such a one, and one with a blank name, falls back to its number counted from
        // 1: index 4 reads "Parameter 5".
        if (parameter < plugin.getParameters().size())
            if (const auto name = pluginguard::getName (plugin, *plugin.getParameters()[parameter], 48).trim();
                name.isNotEmpty())
                return name;
    }

    return "Parameter " + juce::String (parameter + 1);
}

// Gives -1 when nothing can be read: no such effect, no settings, no plugin or an index past the
// plugin's parameters. Callers therefore test for a value of at least 0 before they show or store
// it.
float LoomworkModuleActions::getNodeParameterValue (const juce::String& nodePath, int parameter) const
{
    const auto& effects = processor.getRacks().routingCompiler.getModuleEffects();
    const auto found = effects.find (nodePath);

    if (found == effects.end())
        return -1.0f;

    if (parameter < 0)
        return found->second.settings != nullptr ? found->second.settings->mix.load() : -1.0f;

    auto* plugin = found->second.plugin.get();

    if (plugin == nullptr || parameter >= plugin->getParameters().size())
        return -1.0f;

    return pluginguard::getValue (*plugin, *plugin->getParameters()[parameter]);
}

//==================================================================================================================
// Macro lanes of the roll

LoomworkModuleActions::MacroList LoomworkModuleActions::listModuleMacros() const
{
    // Entries and labels grow together, so an index into one is valid for the other.
    MacroList list;
    const auto graph = copyGraphXml (processor);

    if (graph == nullptr)
        return list;

    for (const auto* node : graph->getChildWithTagNameIterator ("Node"))
    {
        if (node->getStringAttribute ("type") != "module")
            continue;

        // The count restarts for each module card, because wireMacroLane wants the macro's
        // position within its own definition. Linked copies of one module are listed separately,
        // since each card has its own lane wiring.
        int i = 0;

        if (const auto* def = findDef (graph.get(), node->getStringAttribute ("def")))
            for (const auto* macro : def->getChildWithTagNameIterator ("Macro"))
            {
                list.entries.emplace_back (node->getStringAttribute ("id"), i++);
                list.labels.add (node->getStringAttribute ("name") + "  -  " + macro->getStringAttribute ("name"));
            }
    }

    return list;
}

void LoomworkModuleActions::drawListedMacro (int index)
{
    // The list is built anew and the index applied to it, so the index has to come from a list of
    // the same rack state. An index out of range does nothing.
    const auto list = listModuleMacros();

    if (juce::isPositiveAndBelow (index, (int) list.entries.size()))
        wireMacroLane (list.entries[(size_t) index].first, list.entries[(size_t) index].second);
}

// A lane number counts as taken when the sequence has a lane for it or the rack has a lane node
// for it. Checking one side alone could hand out a number the other still uses. Gives the lowest
// free number, or -1 when there is none.
int LoomworkModuleActions::findFreeMacroLane() const
{
    std::vector<bool> used ((size_t) numMacroLanes, false);

    for (const auto& lane : processor.getDocument().getMainSequence().getCCLanes().copyLanes())
        if (lane.cc >= -999 && lane.cc <= firstMacroLaneController)
            if (const auto n = firstMacroLaneController - lane.cc; n < numMacroLanes)
                used[(size_t) n] = true;

    if (const auto graph = copyGraphXml (processor))
        for (const auto* node : graph->getChildWithTagNameIterator ("Node"))
            if (node->getStringAttribute ("type") == "lane")
                if (const auto n = node->getIntAttribute ("lane", -1); juce::isPositiveAndBelow (n, numMacroLanes))
                    used[(size_t) n] = true;

    for (int n = 0; n < numMacroLanes; ++n)
        if (! used[(size_t) n])
            return n;

    return -1;
}

void LoomworkModuleActions::ensureMacroLane (int lane, const juce::String& name, float value)
{
    // The same mapping as in findFreeMacroLane, turned round; the two have to agree or a used lane
    // would look free.
    const auto controller = firstMacroLaneController - lane;
    auto& lanes = processor.getDocument().getMainSequence().getCCLanes();
    int laneId = -1;

    for (const auto& existing : lanes.copyLanes())
        if (existing.cc == controller)
        {
            laneId = existing.id;
            break;
        }

    // The name is applied to a newly added lane; one that exists keeps the name it has. Without a
    // name, lane 0 is called "Macro lane 1".
    if (laneId < 0)
        laneId = lanes.addLane (controller, name.isNotEmpty() ? name : "Macro lane " + juce::String (lane + 1));

    lanes.setLaneDefaultValue (laneId, juce::jlimit (0.0, 1.0, (double) value));

    if (hooks.showLaneInRoll)
        hooks.showLaneInRoll (laneId);
}

// Returns the id of the lane node that drives the macro, whether it was there already or is added
// now, and an empty string when there is none. A macro that is already wired is not wired a second
// time.
juce::String LoomworkModuleActions::wireMacroLane (const juce::String& modulePath, int macroIndex)
{
    const auto graph = copyGraphXml (processor);

    if (graph == nullptr)
        return {};

    // The path may lead through nested modules, so a plain search of the top-level nodes would not
    // be enough here.
    const auto* node = rack::graph::findXmlNodeByPath (*graph, modulePath);
    const auto* macro =
        node != nullptr ? nthMacro (findDef (graph.get(), node->getStringAttribute ("def")), macroIndex) : nullptr;

    if (macro == nullptr)
        return {};

    const auto macroId = macro->getStringAttribute ("id");
    const auto name = node->getStringAttribute ("name") + " " + macro->getStringAttribute ("name");

    for (const auto& route : rack::graph::collectControllerRoutes (*graph))
    {
        if (route.node != modulePath || route.macro != macroId)
            continue;

        // A source below 100 is the number of a macro lane; from 100 up it is a controller, which
        // the roll cannot draw. The existing wire is kept and the user is told to remove it first.
        if (route.source >= 100)
        {
            status ("A controller drives " + macro->getStringAttribute ("name") + " - unwire it to draw it in the roll",
                    3000);
            return {};
        }

        ensureMacroLane (route.source, name, 0.0f);

        // The route gives a lane number, but the caller gets a node id, so the lane node with that
        // number is looked up.
        for (const auto* laneNode : graph->getChildWithTagNameIterator ("Node"))
            if (laneNode->getStringAttribute ("type") == "lane" && laneNode->getIntAttribute ("lane") == route.source)
                return laneNode->getStringAttribute ("id");

        return {};
    }

    const auto lane = findFreeMacroLane();

    if (lane < 0)
    {
        status ("Loomwork: all 100 macro lanes are in use", 3000);
        return {};
    }

    // The value of a nested macro is asked of the top-level card, the part of the path before the
    // first dot: "m1.n2" gives "m1", and a path without a dot is its own top. Starting the new
    // lane at the macro's present value avoids a jump of the knob.
    const auto* top = findChildWithId (graph.get(), "Node", modulePath.upToFirstOccurrenceOf (".", false, false));
    ensureMacroLane (lane, name, top != nullptr ? rack::graph::instanceMacroValue (*top, modulePath, *macro) : 0.0f);

    juce::NamedValueSet properties;
    properties.set ("lane", lane);
    juce::String message;
    // The target port is named after the macro's id, not its display name, so two macros with the
    // same name stay apart.
    const auto id = processor.getRacks().getRackCommands().addWiredRackNode ("lane", properties, "ctl", modulePath,
                                                                             "ctl_" + macroId, message);

    if (id.isEmpty())
    {
        status ("Loomwork: " + message, 3000);
        return {};
    }

    status ("Draw " + name + " in the roll's lane - it moves the knob as it plays", 3000);
    return id;
}

} // namespace velmora::processor
