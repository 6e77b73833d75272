#pragma once

#include "processor/rack/page/LoomworkMenu.h"

#include <juce_core/juce_core.h>

#include <functional>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class LoomworkActions;
class VelmoraAudioProcessor;

/** The right-click menu of a rack card, chosen by what the card id names: a graph node (module, device input,
    controller input, roll lane, effect or mix), a missing plug-in, a layer, its note filter, transposer, MATH or
    CURVE, audio utility, a notes card, a monitor, the FX return, an output. The layer, note filter and module
    menus are the ones their own parts build; an effect card and the add menu are left to the caller (their kind
    tells it). The menu is plain data with what its pick is decoded against, taken when it was built; each pick
    is one rack undo step and a pick that changes nothing records none. Message thread. */
class LoomworkCardMenus
{
public:
    LoomworkCardMenus (VelmoraAudioProcessor& processorToUse, LoomworkActions& actionsToUse);

    enum class Kind
    {
        module,
        deviceInput,
        controllerInput,
        rollLane,
        graphEffect,
        graphMix,
        missingPlugin,
        layer,
        noteFilter,
        notesCard,
        mathInput,
        curveInput,
        transposer,
        effectCard, ///< number: the chain (layer 0..7, 100 + bus), index: the slot; no menu here
        fxReturn,
        outputEffect,
        monitor,
        utility,
        outputPort,
        addMenu ///< anything else: the Add menu; no menu here
    };

    /** A card's menu and what its pick is decoded against. */
    struct CardMenu
    {
        Kind kind = Kind::addMenu;
        juce::String cardId;
        int number = -1; ///< layer, card, monitor, bus or graph value the menu is about
        int index = -1; ///< route slot, copy or effect slot
        int value = -1; ///< the controller or lane number shown
        LoomworkMenu menu;
    };

    struct Hooks
    {
        /** The window of a graph node's live plug-in. */
        std::function<void (const juce::String& nodeId)> openNodeWindow;
        /** Switches the editor to its piano roll. */
        std::function<void()> showPianoRoll;
        /** The outputs guide (its text). */
        std::function<void (const juce::String& text)> showOutputsGuide;
    };

    Hooks hooks;

    CardMenu buildCardMenu (const juce::String& cardId) const;
    /** Carries out a pick (0: dismissed, nothing happens). */
    void handleCardMenuResult (const CardMenu& menu, int id);

private:
    bool buildGraphNodeMenu (CardMenu& result) const;
    void buildInputStepMenu (CardMenu& result) const;
    void handleGraphNodeResult (const CardMenu& menu, int id);
    void openEffectPicker (int target) const;

    VelmoraAudioProcessor& processor;
    LoomworkActions& actions;
};

} // namespace velmora::processor
