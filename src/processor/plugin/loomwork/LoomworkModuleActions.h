#pragma once

#include "processor/rack/page/LoomworkMenu.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class VelmoraAudioProcessor;

/** What the rack page does with module cards: the module card menu (open it, make it unique, save it to the user's
    modules, add a macro knob, draw a macro in the roll, remove it), the menus inside an opened module (adding a
    node, a node's own menu, the macros menu of its IN card and the "Map to a macro" submenu of an effect), and the
    macro lanes of the roll. Module definitions change only through the rack's edit language, so every linked copy
    of a module gets an edit and each gesture is one rack undo step. Menus are plain data whose snapshot decodes
    their result; what needs a window goes out through the hooks (an unset hook does nothing). Message thread. */
class LoomworkModuleActions
{
public:
    using StatusFunction = std::function<void (const juce::String& text, int milliseconds)>;

    LoomworkModuleActions (VelmoraAudioProcessor& processorToUse, StatusFunction statusToUse);

    struct Hooks
    {
        /** The page steps into a module card (its card id and its definition). */
        std::function<void (const juce::String& cardId, const juce::String& defId)> openModule;
        /** The effect picker with a title; its pick comes back as the effect's plug-in file. */
        std::function<void (const juce::String& title, std::function<void (const juce::String& file)> onPick)>
            pickEffect;
        /** The window of the effect instance at a node path. */
        std::function<void (const juce::String& instanceKey)> openEffectWindow;
        /** The rename dialog of a macro (its current name); the typed text goes to renameMacro. */
        std::function<void (const juce::String& defId, const juce::String& macroId, const juce::String& name)>
            askMacroName;
        /** The roll makes this CC lane (its lane id in the main sequence) the active lane and shows it. */
        std::function<void (int laneId)> showLaneInRoll;
    };

    Hooks hooks;

    static constexpr int maxMacroItems = 20, maxMapItems = 9, maxAnyParameters = 400, maxMacroNameLength = 24;
    static constexpr int numMacroLanes = 100, firstMacroLaneController = -500, mapItemBase = 5000;

    //==============================================================================================
    // The module card menu

    /** The menu of a top-level module card; empty when the card is no module. */
    LoomworkMenu buildModuleCardMenu (const juce::String& cardId) const;
    void handleModuleCardResult (const juce::String& cardId, int id);

    /** Writes the card's module into the user's "Loomwork Modules" folder under a new file name, never over a file;
        the status line says where, or why not. The file written, or none. */
    juce::File saveModuleToMyModules (const juce::String& cardId);
    juce::File saveModuleInto (const juce::String& cardId, const juce::File& folder);
    /** The file a module of this name is saved as: the name as a legal file name ("Module" when empty) with
        ".vlmodule", numbered 2, 3, ... (after a "_" when the name ends in a digit) past the files that exist. */
    static juce::File chooseModuleFile (const juce::File& folder, const juce::String& moduleName);

    /** Adds a macro knob to a definition; the new macro's id, or empty. */
    juce::String addMacro (const juce::String& defId);
    /** Renames a macro: the text trimmed and cut to 24 characters; nothing for a blank text. */
    void renameMacro (const juce::String& defId, const juce::String& macroId, const juce::String& text);

    //==============================================================================================
    // Inside an opened module

    /** "Into this module": a mix, an effect (through the effect picker) or a notes node. */
    static LoomworkMenu buildModuleAddMenu();
    void handleModuleAddResult (const juce::String& defId, int id);
    /** Adds a node of a type into a definition ("file" only when not empty); a refusal is shown. */
    bool addModuleNode (const juce::String& defId, const juce::String& type, const juce::String& file);

    /** The menu of a node inside a module and what decodes it: the node, its instance key, a nested module's own
        definition and the last moved parameter as it was when the menu was built. */
    struct NodeMenu
    {
        LoomworkMenu menu;
        juce::String defId, nodeId, instanceKey, innerDef, lastMovedPath;
        int lastMovedParameter = -1;
    };

    /** Empty for "OUT" or an empty id; "IN" has the macros menu instead (buildMacroMenu). */
    NodeMenu buildModuleNodeMenu (const juce::String& defId, const juce::String& nodeId,
                                  const juce::String& instanceKey) const;
    void handleModuleNodeResult (const NodeMenu& menu, int id);

    /** The instance key up to and including its first "." (the whole key when it has none). */
    static juce::String instancePrefix (const juce::String& instanceKey);

    //==============================================================================================
    // Macros

    /** The macros menu of a definition and the snapshot its result is decoded against. */
    struct MacroMenu
    {
        struct Macro
        {
            juce::String id, name;
        };
        struct Map
        {
            juce::String macro, node;
            int param = 0;
            float lo = 0.0f, hi = 1.0f;
        };

        LoomworkMenu menu;
        juce::String defId, prefix;
        std::vector<Macro> macros;
        std::vector<Map> maps;
    };

    /** Empty menu when the definition does not exist. */
    MacroMenu buildMacroMenu (const juce::String& defId, const juce::String& prefix) const;
    void handleMacroMenuResult (const MacroMenu& menu, int id);

    /** The "Map to a macro" submenu of an effect at a node path (ids from 5001); fills the last moved copy. */
    LoomworkMenu buildMapToMacroMenu (const juce::String& defId, const juce::String& nodePath,
                                      juce::String& lastMovedPath, int& lastMovedParameter) const;
    /** Carries out a pick of 5000 or more of that submenu (a new macro and its map are one undo step). */
    void applyMapToMacroChoice (const juce::String& defId, const juce::String& nodeId, const juce::String& nodePath,
                                int itemId, const juce::String& lastMovedPath, int lastMovedParameter);

    /** An effect parameter inside a module: below 0 its dry / wet; the value -1 when it cannot be read. */
    juce::String getNodeParameterName (const juce::String& nodePath, int parameter) const;
    float getNodeParameterValue (const juce::String& nodePath, int parameter) const;

    //==============================================================================================
    // Macro lanes of the roll

    /** Every macro of the top-level module cards: (card id, macro index) and its label, in the same order. */
    struct MacroList
    {
        std::vector<std::pair<juce::String, int>> entries;
        juce::StringArray labels;
    };
    MacroList listModuleMacros() const;
    /** The roll's pick of a macro in that list; an index outside it does nothing. */
    void drawListedMacro (int index);

    /** The lowest macro lane 0..99 no CC lane of the main sequence and no lane card uses, or -1. */
    int findFreeMacroLane() const;
    /** Makes sure the main sequence has macro lane n (named, "Macro lane " + (n + 1) when empty), sets its default
        value, and has the roll show it. */
    void ensureMacroLane (int lane, const juce::String& name, float value);
    /** The id of the lane card that drives macro index of the module card at path (found or made), or empty. */
    juce::String wireMacroLane (const juce::String& modulePath, int macroIndex);

private:
    void status (const juce::String& text, int ms) const;
    /** Runs a module edit command; its result, and on failure (when report) "Loomwork: " and the reason. */
    juce::String runModuleEdit (const juce::String& defId, const juce::var& command, bool report);

    VelmoraAudioProcessor& processor;
    StatusFunction statusFunction;
};

} // namespace velmora::processor
