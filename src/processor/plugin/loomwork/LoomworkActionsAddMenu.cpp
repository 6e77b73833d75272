/*
 * Builds the add menu whose ids handleAddMenuPick later decodes, so an id or its order changed
 * here must change there too. The menu reflects the moment it opens: items are greyed out or left
 * out according to the hosted synth, the layers in use, the lanes already on cards and the FX
 * return. Rack state shared with other code is read under the rack lock in short blocks, while
 * files and MIDI ports come from the listing passed in.
 */
#include "processor/plugin/loomwork/LoomworkActions.h"

#include "engine/instruments/sampler/KitPad.h"
#include "engine/tuning/NoteNames.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include <set>

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorRacks.h"

namespace velmora::processor
{

namespace
{

/** The macro lane numbers the rack's lane cards use already. */
std::set<int> usedMacroLanes (const juce::XmlElement* graph)
{
    std::set<int> used;

    // No graph gives an empty set, so every lane counts as free. A lane card without the attribute
    // reads as lane 0, JUCE's default.
    if (graph != nullptr)
        for (const auto* node : graph->getChildWithTagNameIterator ("Node"))
            if (node->getStringAttribute ("type") == "lane")
                used.insert (node->getIntAttribute ("lane"));

    return used;
}
} // namespace

// Layers count from 0 in code and from 1 on screen, so layer 0 is labelled "Layer 1".
juce::String LoomworkActions::getLayerLabel (int layer) const
{
    const auto name =
        layer == 0 ? processor.getSoundSources().getSynthHost().getPluginName() : getLayerSynthName (layer);
    return "Layer " + juce::String (layer + 1) + "  " + name;
}

LoomworkMenu LoomworkActions::buildAddMenu (const AddMenuListing& listing) const
{
    // The items that build on layer 1's synth are greyed out without one; the built-ins stay
    // available because they bring their own sound.
    const bool hosted = processor.getSoundSources().getSynthHost().getPluginInstance() != nullptr;
    // Must stay the note at which handleAddMenuPick splits the keys, or the label would promise a
    // different split.
    const auto c4 = midiNoteName (60, true);
    auto& doc = processor.getRacks().getRackDocument();

    // Layers that are active and hold at least one copy. The utility and mapping submenus below
    // both use this list.
    std::vector<int> taking;

    for (int i = 0; i < numLayers; ++i)
        if (isLayerActive (i) && getCopyCount (i) > 0)
            taking.push_back (i);

    LoomworkMenu menu;
    menu.addHeader ("Add a layer");
    menu.addItem (1, "Another synth...  (search)  - stacked on every note", hosted);
    menu.addItem (2, "The same sound again, stacked  (layer 1's synth + sound)", hosted);
    menu.addItem (3, "The same sound, split: it plays " + c4 + " and up, layer 1 below", hosted);
    menu.addItem (5, "The same sound an octave up, stacked", hosted);
    // Needs a second copy, so that layer 1 keeps at least one after the unlink.
    menu.addItem (4, "Unlink one copy of layer 1  (its own sound, shares the voices)", hosted && getCopyCount (0) > 1);
    menu.addSeparator();
    menu.addItem (8800, "Loomwork guide...  (how copies, MPE and cards work)");
    menu.addSeparator();

    menu.addHeader ("Velmora built-ins");
    menu.addItem (8, "Kit  (drum pads - each can have its own output)");
    menu.addItem (9, "SoundFont  (an .sf2 instrument or drum kit)");
    menu.addSeparator();

    menu.addHeader ("Add an output");
    LoomworkMenu outputs;

    // Ids 6001 to 6015 decode back to n by subtracting 6000, and stay clear of 6050, which has its
    // own meaning.
    for (int n = 1; n <= 15; ++n)
        outputs.addItem (6000 + n, kitOutputBusName (n));

    menu.addSubMenu ("Its own output (a mixer track in your DAW)", std::move (outputs));
    menu.addItem (6050, "Each copy its own output");
    menu.addItem (6101, "MIDI out: copy 1 -> ch 1, copy 2 -> ch 2 ...");
    menu.addItem (6102, "MIDI out: copy 1 -> ch 2, copy 2 -> ch 3 ...");
    menu.addSeparator();

    LoomworkMenu utilities;
    {
        const juce::ScopedLock sl (processor.getRacks().getRackLock());

        // A layer whose flag is already set stays in the list but greyed out, so it can't be
        // picked a second time.
        for (const auto layer : taking)
            utilities.addItem (7000 + layer, getLayerLabel (layer), ! doc.layers[(size_t) layer].flags.util);
    }
    menu.addSubMenu ("Add an audio utility  (gain / pan / mute)", std::move (utilities));

    menu.addItem (7400, "Add an effect on Loomwork's Main output...");
    menu.addItem (7420, "Add a mix  (wire several layers in - then on to an output or an effect)");
    menu.addItem (7421, "Add an effect any layer can feed...  (sidechain: a second input)");

    LoomworkMenu notes;
    // These four follow the order of the type table in handleAddMenuPick, which is indexed by id -
    // 7430.
    notes.addItem (7430, "Scale lock  (notes into the scrivet's scale)");
    notes.addItem (7431, "Note filter  (keys, velocity, white / black keys)");
    notes.addItem (7432, "Transpose");
    notes.addItem (7433, "Velocity curve  (softer / louder, or one fixed velocity)");
    menu.addSubMenu ("Add a notes node  (wire Velmora's NOTES in, then into layers)", std::move (notes));

    LoomworkMenu modules;

    // At most 90 files are shown, which keeps the ids within 7500 to 7589 and away from 7598 and
    // 7599. The position k must be the file's index in the listing, so filtering here would break
    // the lookup.
    for (int k = 0; k < juce::jmin (90, listing.moduleFiles.size()); ++k)
        modules.addItem (7500 + k, listing.moduleFiles.getReference (k).getFileNameWithoutExtension());

    // The placeholder keeps the submenu from being empty; it is disabled and its id lies outside
    // the module range.
    if (modules.isEmpty())
        modules.addItem (7499, "(none yet - right-click a module > Save to my modules)", false);

    menu.addSubMenu ("My modules", std::move (modules));

    LoomworkMenu lanes;
    lanes.addItem (7599, "A new lane  (then draw it in the roll)");
    // Filled under the rack lock and then used as a private copy, so the rack lock isn't held
    // while the sequence's lanes are copied.
    std::set<int> used;
    {
        const juce::ScopedLock sl (processor.getRacks().getRackLock());
        used = usedMacroLanes (doc.rackRouting.get());
    }

    for (const auto& lane :
         processor.getDocument().getMainSequence().getCCLanes().copyLanes()) // copied under the sequence's mutex
    {
        const auto n = -500 - lane.cc; // a macro lane's controller number is -500 - its lane

        // Keeps lanes 0 to 99 that have no card yet. A cc of -507 gives lane 7 and id 7607; -600
        // would give lane 100 and id 7700, which belongs to the first MIDI input.
        if (lane.cc >= -999 && lane.cc <= -500 && n < 100 && used.count (n) == 0)
            lanes.addItem (7600 + n, lane.name);
    }

    menu.addSubMenu ("Add a lane from the roll  (it drives a module's macro)", std::move (lanes));
    menu.addItem (7598, "Add a controller  (a MIDI CC in - it drives a module's macro)");

    LoomworkMenu inputs;

    // Twelve ports end at id 7711, short of 7720, where the built-in sources begin.
    for (int k = 0; k < juce::jmin (12, listing.midiInputs.size()); ++k)
        inputs.addItem (7700 + k, listing.midiInputs[k]);

    if (inputs.isEmpty())
        inputs.addItem (7799, "(no MIDI ports open - MIDI Settings)", false);

    inputs.addSeparator();
    inputs.addItem (7720, "Computer keys");
    inputs.addItem (7721, "Trackpad");
    menu.addSubMenu ("Add an input  (a device on its own card)", std::move (inputs));

    // Copied out under the lock; the item is offered only while the rack has no FX return.
    bool fxReturn = false;
    {
        const juce::ScopedLock sl (processor.getRacks().getRackLock());
        fxReturn = doc.fxReturn;
    }

    if (! fxReturn)
        menu.addItem (7410, "Add an FX return  (send effects - each layer sends into it)");

    menu.addItem (7100, "Add a monitor  (see notes, a line or audio - drag a wire into it)");
    menu.addItem (7101, "Add a MIDI log  (every message on a wire - drag a wire into it)");
    menu.addSeparator();
    menu.addHeader ("Add a mapping");

    for (const auto layer : taking)
    {
        LoomworkMenu mapping;

        for (int k = 0; k < 5; ++k)
            mapping.addItem (5000 + 10 * layer + k, juce::String (expressionLineName (k)) + " -> ...");

        menu.addSubMenu (getLayerLabel (layer), std::move (mapping));
    }

    return menu;
}

} // namespace velmora::processor
