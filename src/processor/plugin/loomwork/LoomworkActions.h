#pragma once

#include "processor/plugin/loomwork/LoomworkCardMenus.h"
#include "processor/plugin/loomwork/LoomworkClipboard.h"
#include "processor/plugin/loomwork/LoomworkCopies.h"
#include "processor/plugin/loomwork/LoomworkEffectActions.h"
#include "processor/plugin/loomwork/LoomworkInputs.h"
#include "processor/plugin/loomwork/LoomworkKitPads.h"
#include "processor/plugin/loomwork/LoomworkModuleActions.h"
#include "processor/plugin/loomwork/LoomworkRackFiles.h"
#include "processor/rack/page/LoomworkMenu.h"
#include "processor/rack/runtime/RackRoute.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class VelmoraAudioProcessor;

/** What the rack page and its menus do to the running rack: the layer menu and its items, the Add menu and the
    pick wheel, turning the rack on, the layer hooks of the page and the mixer, where layers and copies play, and
    the zone card edits. Each user gesture is one undo step of the rack (an action that changes nothing records
    none). Menus are built as plain data (LoomworkMenu); the page shows them and hands the picked id back. What
    needs a window (dialogs, editors, other menus) goes out through the hooks; an unset hook does nothing.
    Message thread; the layer fields the audio thread reads are single atomic words. */
class LoomworkActions
{
public:
    explicit LoomworkActions (VelmoraAudioProcessor& processorToUse);

    static constexpr int numLayers = 8;

    /** Whether a number names one of the rack's layers (0..7). */
    static constexpr bool isLayerIndex (int layer) noexcept { return (unsigned) layer < (unsigned) numLayers; }

    /** The name of an expression line by its code: "Pressure", "Slide", "Pan", "Velocity", "Key", "Bend" (codes
        out of range name the nearest). */
    static const char* expressionLineName (int code) noexcept;

    /** What the actions ask of the page and the editor. */
    struct Hooks
    {
        std::function<void (const juce::String& text, int milliseconds)> showStatus;
        /** A toast in the roll (a title and its text). */
        std::function<void (const juce::String& title, const juce::String& text)> showToast;
        std::function<void()> repaintPage;
        /** Closes every window of a layer (its master window and its copies' windows); -1: of all layers. */
        std::function<void (int layer)> closeLayerWindows;
        /** The learn of a layer 1 to 7 ended: the editor closes the layer's editor. */
        std::function<void (int layer)> closeLayerEditor;
        /** A learned parameter for the rack page's pending source (layer, parameter index, its name). */
        std::function<void (int layer, int parameter, const juce::String& name)> learnedPendingSource;
        /** True when the catalogue knows the synth of this name as MPE-ready. */
        std::function<bool (const juce::String& synthName)> isMpeReadySynth;
        std::function<void (int layer)> openMasterWindow;
        /** A learn was armed on this layer: the learn listener leaves the synth it listened to and listens to this
            layer's (none for layer 0, whose hosted synth learns by itself), with nothing learned yet. */
        std::function<void (int layer)> restartLeadLearn;
        /** The input menu for a new input of the layer fed by an expression source (0 Pressure ... 4 Key). */
        std::function<void (int layer, int source)> showInputMenu;
        std::function<void (int layer, int route)> editInputCurve;
        std::function<void (int layer)> showBendRangeMenu;
        std::function<void (int layer)> showLayerOutputMenu;
        std::function<void (int layer, bool oneInstance)> setOneInstance;
        /** Fills the layer's Keys or Velocities submenu (the note filter menus). */
        std::function<void (int layer, bool velocities, LoomworkMenu& menu)> fillNoteFilterMenu;
        /** Offers an item to the note filter menus' handler; true when it took it. */
        std::function<bool (int layer, int id)> handleNoteFilterItem;
        /** The synth browser for a new layer; its pick goes to addPickedLayer. */
        std::function<void()> showAddLayerBrowser;
        std::function<void (int layer)> showSwapSynthBrowser;
        /** The connection choice for a new layer; its answer goes to finishLayerConnections. */
        std::function<void (int layer)> askLayerConnections;
        /** The effect picker for a target (layer 0 to 7, bus 100 to 116) at a slot (-1: the end). */
        std::function<void (int target, int slot, bool perNote)> describeEffectSlot;
        /** The effect search for a free effect; its pick goes to addFreeEffect. */
        std::function<void()> showEffectSearch;
        std::function<void()> showRackGuide;
        /** Page callbacks the Add menu and the wheel reach. */
        std::function<void (int layer, int input, bool on)> setLayerInput;
        std::function<void (int layer, int slot, bool on)> setMixOverride;
        std::function<void()> addMonitor, addMidiLog;
        std::function<void (bool on)> setFxReturn;
        std::function<void (int layer, bool on)> setNoteFilterOn, setTransposeOn;
        /** Finds a free macro lane (-1 none) and makes sure lane n exists with a name. */
        std::function<int()> findFreeMacroLane;
        std::function<void (int lane, const juce::String& name)> ensureMacroLane;
        /** Loads the hosted synth from a catalogued file (a rack preset needs it first). */
        std::function<void (const juce::String& path)> loadMainSynth;
        /** The last MIDI controller number received (-1 none yet). */
        std::function<int()> lastControllerNumber;
        /** Shows the Sound page (turning the rack on). */
        std::function<void()> showSoundPage;

        /** Shows a status line, when its hook is set. */
        void status (const juce::String& text, int ms) const
        {
            if (showStatus)
                showStatus (text, ms);
        }

        /** Repaints the page, when its hook is set. */
        void repaint() const
        {
            if (repaintPage)
                repaintPage();
        }
    };

    Hooks hooks;

    /** Module cards, the menus inside a module and the macros (status through hooks.showStatus). */
    LoomworkModuleActions moduleActions;
    /** The rack's preset files, Init and leaving the rack. */
    LoomworkRackFiles& getRackFiles() noexcept { return rackFiles; }
    /** The actions on single insert effects: the effect search, the effect menu and the effect windows' texts. */
    LoomworkEffectActions& getEffectActions() noexcept { return effectActions; }

    /** The right-click menus of the rack cards, by the kind of card. */
    LoomworkCardMenus cardMenus;
    /** The pads of the kit layers: their menu, outputs, choke groups, sounds and kit files. */
    LoomworkKitPads& getKitPads() noexcept { return kitPads; }

    //==============================================================================================
    // Layers in use, names and the layer menu

    /** Layer 0 counts while the rack drives the sound or it is in use itself; layers 1 to 7 while in use. */
    bool isLayerActive (int layer) const;
    int getCopyCount (int layer) const;
    juce::String getLayerSynthName (int layer) const;
    /** The name of a parameter of a layer's synth (layer 0 the hosted synth's, up to 128 characters; layers 1 to 7
        up to 64); "Parameter " and the index itself when the layer has no synth or no such parameter. */
    juce::String getLayerParameterName (int layer, int parameter) const;

    /** The layer menu of an in-use layer 0 to 7 (empty otherwise); with the sound section for a layer card. */
    LoomworkMenu buildLayerMenu (int layer, bool withSoundSection) const;

    /** Carries out one item of the layer menu (also the layer items of a layer card's pick wheel). */
    void handleLayerMenuResult (int layer, int id);

    /** Takes an output node id off the rack's outputs; the layers playing into it go back to Main (or audio). */
    void removeOutputPort (const juce::String& portId);
    /** Adds an output node id other than "out" to the rack's outputs, once. */
    void addOutputPort (const juce::String& portId);

    //==============================================================================================
    // Parameter learn and the per-tick watch of the layers (the rack step's parts without a window)

    /** Arms a learn: target 99 the page's pending source, 0 to 10 a route slot of the layer's inputs; source is
        the expression source for slots 3 to 10 (-1 none). */
    void startLayerParamLearn (int layer, int target, int source, double nowMs);
    /** Ends a running learn on that layer (a removed layer's learn ends with it). */
    void cancelLearn (int layer);
    bool isLearning() const noexcept { return learning.learn.target >= 0; }
    /** What a running learn fills (-1 none) and the layer it listens to (-1 while none runs). */
    int getLearnTarget() const noexcept { return learning.learn.target; }
    int getLearnLayer() const noexcept { return learning.learn.target >= 0 ? learning.learn.layer : -1; }
    /** The learn listener of layers 1 to 7: the index of the parameter that moved. Any thread. */
    void noteLayerParameterMoved (int parameter) noexcept { learning.learnedParamIndex.store (parameter); }

    /** One rack step: completes, times out or cancels the learn of layers 1 to 7, watches the layers' synth names
        (a new synth the catalogue does not know as MPE-ready gets a bend range of 2 when it had 0), and reports
        the plug-ins the last load skipped (then forgets them). */
    void runRackStep (double nowMs);

    /** Takes the rack graph again from the running rack when more than 250 ms passed since the last time this did
        (the first call always does); a call sooner than that leaves the graph as it stands, and the first call
        after the 250 ms takes every change made meanwhile. True when it refreshed. */
    bool refreshGraphWhenDue (double nowMs);

    //==============================================================================================
    // The Add menu, the pick wheel, new layers and turning the rack on

    /** What the Add menu listed when it opened: a pick takes the module file or MIDI port it showed then. */
    struct AddMenuListing
    {
        juce::Array<juce::File> moduleFiles;
        juce::StringArray midiInputs;
    };

    /** The module files in the modules folder and the open MIDI input ports, as the Add menu lists them now. */
    AddMenuListing listForAddMenu() const;

    /** The Add menu as the rack stands now, listing the listing's module files (at most 90) and MIDI ports (at most
        12); its picks go to handleAddMenuPick with the same listing. */
    LoomworkMenu buildAddMenu (const AddMenuListing& listing) const;
    /** "Layer n  " and the layer's synth name, as the Add menu's per-layer items name a layer. */
    juce::String getLayerLabel (int layer) const;

    int handleAddMenuPick (int id, const AddMenuListing& listing);
    void runCardWheelPick (const juce::String& cardId, int id, const AddMenuListing& listing);

    /** The synth browser's pick for a new layer (a plug-in file or a built-in id). */
    void addPickedLayer (const juce::String& pathOrBuiltIn);
    /** The effect search's pick for a free effect card. */
    void addFreeEffect (const juce::String& file);
    void finishLayerConnections (int layer, bool autoConnect);

    /** Switches the sound to the rack with the hosted synth as its main layer, one copy. */
    void useSingleSynthInstance();

    /** The Sound page's Loomwork tile: with the rack on, switches it off and empties it; with it off, switches it
        on with the hosted synth (when one is ready) as its main layer, one copy, whole when the catalogue lists
        it as an MPE synth. Returns the rack's new state; the status line says what happened.
    */
    bool toggleRackFromTile();

    //==============================================================================================
    // Layer hooks of the rack page and the mixer

    LoomworkMenu buildBendRangeMenu (int layer) const;
    void handleBendRangeResult (int layer, int id);
    LoomworkMenu buildOutputsMenu (int layer) const;
    void handleOutputsResult (int layer, int id);
    void setChannelTarget (int layer, int output, int target);
    void setFxReturn (bool on);
    /** Sends and gains move with a drag: the rack records them at its next refresh, a drag's values as one step. */
    void setLayerSend (int layer, float send);
    void setLayerEnabled (int layer, bool on);
    /** Sets how many copies of its synth a layer runs (1 to 14); a refusal shows its reason. */
    void setLayerCopies (int layer, int count);
    void setLayerGain (int layer, float gain);
    void toggleLayerMute (int layer);
    std::map<juce::String, juce::Point<float>> getCardPositions() const;
    void moveCard (const juce::String& cardId, juce::Point<float> position);
    /** Moves several cards as one undo step. */
    void moveCards (const std::map<juce::String, juce::Point<float>>& positions);

    /** One mixer row per rack layer in use that has a synth. */
    struct SourceRow
    {
        int layer = 0;
        juce::String label;
        float gain = 1.0f, peak = 0.0f;
        bool mute = false;
    };
    std::vector<SourceRow> getSourceRows() const;

    /** Opens a layer's note filter: all keys and velocities, no zone boxes. */
    void resetLayerZone (int layer);

    //==============================================================================================
    // Layer settings of the page's ports and cards, monitors, card places and multicore

    /** which 0 the notes, 1 to 4 an expression line (a bit of "lines"), 5 the audio; anything else nothing. */
    void setLayerSignal (int layer, int which, bool on);
    void setLayerChannels (int layer, unsigned mask);
    void setLayersByChannel (bool on);
    /** A mix value of the layer (copy below 0) or a copy: which 0 the gain in dB (-59.9 or less silence), 1 the
        pan, else the mute (value above 0.5). */
    void setMixValue (int layer, int copy, int which, float value);
    /** Adds a monitor (type 0 a watch, 1 a MIDI log) of a card's port, with the next monitor id. */
    void addMonitor (const juce::String& from, int port, int type);
    void removeMonitor (int id);
    void setMonitorSource (int id, const juce::String& from, int port);
    /** Forgets every stored card position. */
    void tidyCards();
    void toggleMulticore();

    //==============================================================================================
    // Port toggles and card options of a layer (each one undo step)

    /** The layer's note filter card; off opens it: every key, velocities 1 to 127 and every channel. */
    void setNoteFilterOn (int layer, bool on);
    /** The layer's transpose card; off sets the transpose back to 0. */
    void setTransposeOn (int layer, bool on);
    /** The transpose in semitones, clamped to -48..48. */
    void setTranspose (int layer, int semitones);
    /** Whether the layer card shows one input port per expression line. */
    void setExpressionSplit (int layer, bool on);
    /** GLIDE NOTES; on, the status line says to set the synth's own glide. */
    void setGlideNotes (int layer, bool on);
    /** Each copy its own output; off plays the layer on Main again with its copies' output slots reset. */
    void setEachCopyOwnOutput (int layer, bool on);
    /** Own mix settings of the layer (copy below 0) or one copy; off sets the level back to 1 and the pan to 0. */
    void setMixOverride (int layer, int copy, bool on);
    /** Swaps two effects of a chain (a layer 0..7, 100 + a bus 0..16), as an effect card dropped on another. */
    void swapEffects (int target, int a, int b);
    /** One setting of an effect of a chain (a layer 0..7, 100 + a bus 0..16): which 0 the mix (clamped to 0..1),
        1 bypass (value above 0.5), 2 whether it takes NOTES (value above 0.5), 3 its notes channel (rounded,
        clamped to -2..15: -2 all notes, -1 none, 0 AUTO, 1..15 a channel). */
    void setEffectValue (int target, int slot, int which, float value);

    //==============================================================================================
    // Layer inputs: the route slots 3..10 (rack/layers/InputRouteSlots.h), each edit one undo step

    /** Edits one route slot of a layer that is in use, as one undo step; edit changes the slot. The set is
        published only when the slot changed; true then. */
    bool editRouteSlot (int layer, int route, const std::function<void (rack::Route&)>& edit);
    /** Gives the separate expression input of route type type (0..3) a real input slot: slot when it already
        holds that type, else the first free slot, made as the type's empty slot fed by the expression's own line
        when the layer takes that line (the line's bit in "lines" is then cleared). Unless keep, the input stops
        being a separate expression input. The slot, or -1 (with a status message) when every slot is in use. */
    int takeRouteIntoSlot (int layer, int type, int slot, bool keep);
    /** Inserts or removes a CURVE (kind 0) or MATH (kind 1) step on an input slot in use; a route below 3 with
        insert first becomes the input slot of expression type expression (when 0 or more). One undo step. The
        slot that got a new curve (its editor opens next), else -1. */
    int wireInputRoute (int layer, int route, int expression, int kind, bool insert);
    /** which 0 the MATH operation (0..7), 1 its B source (-1..5), 2 the B amount (0..1), 3 the source (-1..5). */
    void setInputRouteParam (int layer, int route, int which, float value);
    void setInputRouteSource (int layer, int route, int code);

    //==============================================================================================
    // Where layers and copies play

    bool isOutputBusEnabled (int bus) const;
    void setLayerRouting (int layer, int out, int midi);
    void setCopyOutput (int layer, int copy, int out);
    LoomworkMenu buildLayerOutputMenu (int layer) const;
    /** The menu's pick; 100 answers the guide text (shown by the caller as "Loomwork outputs"), else empty. */
    juce::String handleLayerOutputResult (int layer, int id);
    static juce::String getOutputsGuideText();
    /** The guide an output card's menu shows: wiring a layer into an output node, then the DAW steps. */
    static juce::String getOutputCardGuideText();

    //==============================================================================================
    // Zone cards

    /** One zone card edit (the ops of the page's zone command); the whole edit holds the rack lock. */
    void applyZoneCommand (int card, int op, int index, int a, int b);

    /** The layers' inputs, curves, note filters and channels menus. */
    LoomworkInputs& getInputs() noexcept { return layerInputs; }

    /** A second instance of a layer's synth with its state and copies on the first free layer, with the layer's
        inputs, keys, channels and outputs (withMappings) or a fresh setup; the new layer, or -1 with the message. */
    int duplicateLayer (int layer, bool withMappings, juce::String& message);

    /** Duplicate, copy and paste of the page's cards. */
    LoomworkClipboard& getClipboard() noexcept { return clipboard; }

private:
    /** One user gesture: a single undo step of the rack. */
    struct Gesture
    {
        explicit Gesture (VelmoraAudioProcessor& p);
        ~Gesture();
        VelmoraAudioProcessor& processor;
    };

    /** The synth of a layer: the hosted synth for layer 0, the layer's own instance else; null when none. */
    juce::AudioProcessor* layerSynth (int layer) const;
    void runLearnStep (double nowMs);
    void reportLayer (int result, const juce::String& message, int addedMs, int refusedMs);
    void removeMainLayer();
    int addSameSound (juce::String& message);
    void addGraphNode (const juce::String& type, const juce::NamedValueSet& properties, const juce::String& hint);

    struct Learn
    {
        int target = -1, layer = -1, source = -1;
        double startMs = 0.0;
    };

    VelmoraAudioProcessor& processor;
    LoomworkInputs layerInputs { processor, *this };
    LoomworkRackFiles rackFiles;
    /** A running learn and the parameter the layer's synth reported moving (set from its listener). */
    struct LearnRecord
    {
        Learn learn;
        std::atomic<int> learnedParamIndex { -1 };
    };
    LearnRecord learning;

    /** What the periodic rack step keeps between its calls. */
    struct RackStepState
    {
        double lastGraphRefreshMs = 0.0;
        bool graphRefreshed = false;
        std::array<juce::String, numLayers> layerSynthNames;
    };
    RackStepState rackStep;
    LoomworkClipboard clipboard { processor, *this };
    LoomworkEffectActions effectActions { processor, *this };
    LoomworkKitPads kitPads { processor, *this };

public:
    /** A layer's copies, their own settings and the master push. */
    LoomworkCopies layerCopies { processor, hooks.showStatus, hooks.repaintPage };
};

} // namespace velmora::processor
