/*
 * Carries out what a user picks from the add menu or a card's wheel, and switches the rack on and
 * off for the loaded synth. A pick arrives as a menu id: some ids are answered by a hook into the
 * surrounding UI, the rest edit the rack through ProcessorRacks and report through the status
 * hook. The file and port listing has to be taken before the menu is built and the same one handed
 * back with the pick, since ids in those ranges are positions in it. Most optional hooks are
 * tested before use, while status and repaint are called directly and so must be set.
 */
#include "processor/plugin/loomwork/LoomworkActions.h"

#include "processor/platform/PluginGuard.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/rack/page/RackCardIds.h"

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorRacks.h"

namespace velmora::processor
{

namespace
{
// Both ends are included, so neighbouring id blocks must not share a number.
bool inRange (int id, int lo, int hi) noexcept { return id >= lo && id <= hi; }
} // namespace

// Takes one snapshot for both buildAddMenu and handleAddMenuPick. Files or ports that come and go
// while the menu is open therefore can't shift what an id points at.
LoomworkActions::AddMenuListing LoomworkActions::listForAddMenu() const
{
    AddMenuListing listing;
    // The false keeps the search to the folder itself; modules in subfolders are not listed.
    listing.moduleFiles = rack::getLoomworkModulesFolder().findChildFiles (juce::File::findFiles, false, "*.vlmodule");
    listing.midiInputs = processor.getMidiIo().getInputs().getEnabledMidiInputs();
    return listing;
}

// Returns the new layer's index, or a negative number with the reason in message. The copy count
// is raised to at least 1, so a layer 1 that reports no copies still asks for one.
int LoomworkActions::addSameSound (juce::String& message)
{
    return processor.getRacks().splitCopiesToNewLayer (0, juce::jmax (1, getCopyCount (0)), -1, message);
}

void LoomworkActions::addGraphNode (const juce::String& type, const juce::NamedValueSet& properties,
                                    const juce::String& hint)
{
    juce::String message;
    // A device card is wired on both sides with notes as it is made; other types pass empty names
    // for those three arguments.
    const bool devin = type == "devin";
    const auto card = processor.getRacks().getRackCommands().addWiredRackNode (
        type, properties, devin ? "notes" : "", devin ? "in" : "", devin ? "notes" : "", message);

    // A failed edit says why; the hint belongs to a card that was made.
    if (card.isEmpty())
        hooks.status ("Loomwork: " + (message.isNotEmpty() ? message : juce::String ("the card could not be added")),
                      3000);
    else if (hint.isNotEmpty())
        hooks.status (hint, devin ? 3200 : 2600);
}

// Returns the new layer's index for picks 2 to 5 and 0 for picks handed to a hook or helper. Graph
// cards and modules leave it at -1 even when they were added, so -1 alone doesn't mean failure.
int LoomworkActions::handleAddMenuPick (int id, const AddMenuListing& listing)
{
    const auto call = [] (const auto& hook, auto... args)
    {
        // An unset hook turns the pick into a quiet no-op that still returns 0.
        if (hook)
            hook (args...);
    };

    // The comma runs the hook and then yields 0, which lets a void call and the return value share
    // one statement.
    if (id == 1)
        return call (hooks.showAddLayerBrowser), 0;
    if (id == 8 || id == 9)
        return addPickedLayer (id == 8 ? "velmora:kit" : "velmora:soundfont"), 0;
    if (id == 8800)
        return call (hooks.showRackGuide), 0;
    if (inRange (id, 5000, 5099))
        return call (hooks.showInputMenu, (id - 5000) / 10, (id - 5000) % 10), 0;
    if (inRange (id, 7000, 7007))
        return call (hooks.setMixOverride, id - 7000, -1, true), 0;
    if (id == 7100)
        return call (hooks.addMonitor), 0;
    if (id == 7101)
        return call (hooks.addMidiLog), 0;
    // Both blocks carry the layer in the last two digits, and the block picks the flag: 7203 sends
    // layer 3 with false, 7303 sends layer 3 with true.
    if (inRange (id, 7200, 7207) || inRange (id, 7300, 7307))
        return call (hooks.describeEffectSlot, id % 100, -1, id >= 7300), 0;
    // 100 stands in the layer's place for the Main output, well clear of the layer numbers 0 to 7
    // used above.
    if (id == 7400)
        return call (hooks.describeEffectSlot, 100, -1, false), 0;
    if (id == 7410)
        return call (hooks.setFxReturn, true), 0;
    if (id == 7421)
        return call (hooks.showEffectSearch), 0;
    // 6050 sits inside the bus range but means one output per copy, passed as -1. A plain id such
    // as 6003 gives bus 3.
    if (inRange (id, 6000, 6099))
        return addOutputPort (rack::outputNodeId (id == 6050 ? -1 : id - 6000, 0)), 0;
    if (inRange (id, 6100, 6199))
        return addOutputPort (rack::outputNodeId (0, id - 6100)), 0;

    // Opened below the hook picks, and alive until the function returns, so a new layer and the
    // key zones set on it fall within one gesture. addPickedLayer, reached above, opens its own.
    const Gesture gesture (processor);
    auto& commands = processor.getRacks().getRackCommands();
    juce::String message;
    int result = -1;

    if (id == 2 || id == 3 || id == 5)
    {
        result = addSameSound (message);

        // The split changes both layers so that no key plays twice: key 59 stays with layer 1 and
        // key 60 goes to the new one. It runs only once the new layer exists, since result is used
        // as an index.
        if (result >= 0 && id == 3)
        {
            auto& added = processor.getRacks().getRackLayer (result);
            auto& main = processor.getRacks().getRackLayer (0);
            added.setKeyZone (60, 127);
            added.setZones (nullptr, 0);
            main.setKeyZone (0, 59);
            main.setZones (nullptr, 0);
        }
        else if (result >= 0 && id == 5)
        {
            processor.getRacks().getRackLayer (result).settings.tr.exchange (12);
        }

        reportLayer (result, message, 2600, 2600);
    }
    else if (id == 4)
    {
        result = processor.getRacks().unlinkLayerCopies (0, 1, message);
        reportLayer (result, message, 2600, 2600);
    }
    else if (id == 7420 || inRange (id, 7430, 7433))
    {
        // Indexed by id - 7430, so the order must match the menu's notes items: 7432 gives
        // "ntranspose".
        const char* const notesTypes[] = { "scalelock", "nfilter", "ntranspose", "nvelocity" };
        commands.addRackNode (id == 7420 ? "mix" : notesTypes[id - 7430], {}, message);
    }
    else if (inRange (id, 7500, 7589))
    {
        // The file the menu showed, never whatever sits at that place in the folder now.
        const auto index = id - 7500;

        if (index >= listing.moduleFiles.size())
            return -1;

        if (commands.importRackModule (listing.moduleFiles.getReference (index), message).isEmpty())
            hooks.status ("Loomwork: " + message, 3000);
    }
    else if (id == 7598)
    {
        // Falls back to controller 1 when the hook is unset or answers with a negative number.
        const auto cc = hooks.lastControllerNumber ? hooks.lastControllerNumber() : -1;
        juce::NamedValueSet properties;
        properties.set ("cc", cc >= 0 ? cc : 1);
        addGraphNode ("ccin", properties, {});
    }
    else if (id == 7599 || inRange (id, 7600, 7699))
    {
        // Gives -1 for id 7599, which the branch below replaces with a free lane before it is
        // used.
        auto lane = id - 7600;

        if (id == 7599)
        {
            lane = hooks.findFreeMacroLane ? hooks.findFreeMacroLane() : -1;

            if (lane < 0)
                return hooks.status ("Loomwork: all 100 macro lanes are in use", 3000), -1;

            // The lane is made before the card that refers to it. Names count from 1 while lane
            // numbers count from 0, so lane 4 is called "Macro lane 5".
            if (hooks.ensureMacroLane)
                hooks.ensureMacroLane (lane, "Macro lane " + juce::String (lane + 1));
        }

        juce::NamedValueSet properties;
        properties.set ("lane", lane);
        addGraphNode ("lane", properties, "A lane card - wire its VALUE into a module's macro");
    }
    else if (inRange (id, 7700, 7715) || id == 7720 || id == 7721)
    {
        juce::NamedValueSet properties;

        if (id >= 7720)
        {
            // Ids 7720 and 7721 become src 1 and 2.
            properties.set ("src", id - 7719);
        }
        else
        {
            // The port the menu listed when it opened.
            const auto index = id - 7700;

            if (index >= listing.midiInputs.size())
                return -1;

            // Stores the port's own entry from the listing rather than its index, so the card
            // doesn't depend on the order of ports.
            properties.set ("dev", listing.midiInputs[index]);
        }

        addGraphNode ("devin", properties,
                      "Its own card, still into Velmora's - drag its wire to a synth to give it its own sound");
    }

    hooks.repaint();
    return result;
}

// An empty cardId means the wheel was opened away from a card, so the pick goes on to the add
// menu's handler. With a card, ids that aren't handled here go to the layer menu instead.
void LoomworkActions::runCardWheelPick (const juce::String& cardId, int id, const AddMenuListing& listing)
{
    if (cardId.isNotEmpty())
    {
        // Drops the first character and reads the rest as the layer number, so "x3" gives 3. Text
        // with no number there reads as 0, the first layer.
        const auto layer = cardId.substring (1).getIntValue();

        if (id == 9500)
        {
            if (hooks.showSwapSynthBrowser)
                hooks.showSwapSynthBrowser (layer);
        }
        else if (id == 9600 || id == 9601)
        {
            if (hooks.describeEffectSlot)
                hooks.describeEffectSlot (layer, -1, id == 9601);
        }
        else
        {
            handleLayerMenuResult (layer, id);
        }

        return;
    }

    if (inRange (id, 9000, 9007))
    {
        if (hooks.setNoteFilterOn)
            hooks.setNoteFilterOn (id - 9000, true);
    }
    else if (inRange (id, 9100, 9107))
    {
        if (hooks.setTransposeOn)
            hooks.setTransposeOn (id - 9100, true);
    }
    else
    {
        handleAddMenuPick (id, listing);
    }
}

void LoomworkActions::addPickedLayer (const juce::String& pathOrBuiltIn)
{
    juce::String message;
    int layer = -1;
    {
        // The inner block ends the gesture once the layer is made, before the connection question
        // is put to the user.
        const Gesture gesture (processor);
        layer = processor.getRacks().addLayer (pathOrBuiltIn, message);
    }

    if (layer < 0)
        return hooks.status ("Loomwork: " + message, 3000);

    hooks.repaint();

    if (hooks.askLayerConnections)
        hooks.askLayerConnections (layer);
}

void LoomworkActions::addFreeEffect (const juce::String& file)
{
    juce::String message;
    const Gesture gesture (processor);

    if (processor.getRacks().getRackCommands().addRackNode ("fx", file, message).isEmpty())
        hooks.status ("Loomwork: " + message, 3000);

    hooks.repaint();
}

// Only the unconnected choice changes wires: it turns the layer's six inputs off one by one inside
// a single gesture. With autoConnect the inputs stay as they are and just the status text is
// shown.
void LoomworkActions::finishLayerConnections (int layer, bool autoConnect)
{
    if (! autoConnect && hooks.setLayerInput)
    {
        const Gesture gesture (processor);

        for (int input = 0; input < 6; ++input)
            hooks.setLayerInput (layer, input, false);
    }

    // Layer 0 takes its name from the synth host, other layers from their own synth; an inactive
    // layer gives an empty name.
    const auto name = layer == 0 ? processor.getSoundSources().getSynthHost().getPluginName()
                                 : (isLayerActive (layer) ? getLayerSynthName (layer) : juce::String());
    hooks.status ("Loomwork: layer " + juce::String (layer + 1) + " - " + name
                      + (autoConnect ? ", connected (every note)" : ", unconnected - wire it on the canvas"),
                  3000);
}

// Puts the loaded synth into the rack as a single copy, then opens the sound page. Without a synth
// nothing happens, and if the rack already drives the sound only the page is opened.
void LoomworkActions::useSingleSynthInstance()
{
    auto& host = processor.getSoundSources().getSynthHost();

    if (host.getPluginInstance() == nullptr)
        return;

    auto& doc = processor.getRacks().getRackDocument();

    if (! doc.rackDrivesSound.load())
    {
        const auto name = host.getPluginName();
        auto& settings = processor.getSettings();
        // Both settings are read before anything is switched, because the bend range and the list
        // of changes depend on the old values.
        const bool pitchWheel = settings.midiOutputMode.load() == 1;
        const bool multiChannel = settings.multiChannelOut.load();
        // Pitch-wheel mode keeps the user's range, held to 1 to 96. Otherwise a synth reported as
        // MPE ready gets 0, shown as "as sent", and the rest get 2.
        const auto bend = pitchWheel ? juce::jlimit (1, 96, settings.monoBendRange.load())
                                     : (hooks.isMpeReadySynth && hooks.isMpeReadySynth (name) ? 0 : 2);

        juce::PluginDescription description;

        // If no description can be had, the name alone is filled in, so the catalog lookup below
        // still has something to match.
        if (auto* instance = host.getPluginInstance();
            instance == nullptr || ! pluginguard::getDescription (*instance, description))
            description.name = name;

        const Gesture gesture (processor);
        doc.rackDrivesSound.exchange (true);
        {
            const juce::ScopedLock sl (processor.getRacks().getRackLock());
            doc.mainWhole = processor.isCatalogedPlugin (description);
            doc.mainCopies = 1;
            doc.layers[0].flags.modeSet = false;
        }

        juce::String message;

        // The rack was switched on before the copies are requested, so a failure switches it off
        // again and returns before the output settings are touched.
        if (! processor.getRacks().setMainLayerCopies (1, message))
        {
            doc.rackDrivesSound.exchange (false);
            return hooks.status ("Loomwork: " + (message.isNotEmpty() ? message : "couldn't make copies of " + name),
                                 3600);
        }

        juce::StringArray changes;

        if (pitchWheel)
        {
            settings.midiOutputMode.exchange (0);
            changes.add ("output Pitch Wheel -> MPE");
        }

        if (multiChannel)
        {
            settings.multiChannelOut.exchange (false);
            changes.add ("multi-channel off");
        }

        processor.getRacks().getRackLayer (0).settings.bend.store (juce::jmin (96, bend));
        rackStep.layerSynthNames[0] = name;

        // The two escaped bytes are the UTF-8 form of the plus-minus sign, wrapped because
        // juce::String expects plain ASCII from a bare literal. A bend of 2 reads "bend ±2".
        auto text = "Loomwork  |  " + name
                    + (doc.mainWhole ? " - one instance, its own MPE" : " x1 - press + for chords")
                    + ", its sound kept  |  bend "
                    + (bend > 0 ? juce::String (juce::CharPointer_UTF8 ("\xc2\xb1")) + juce::String (bend) : "as sent");

        if (! changes.isEmpty())
            text << "  |  " << changes.joinIntoString (", ");

        hooks.status (text, 4200);
    }

    if (hooks.showSoundPage)
        hooks.showSoundPage();
}

// Returns whether the rack is on afterwards. leaveRack is tried first, and its success means this
// press was the switch-off.
bool LoomworkActions::toggleRackFromTile()
{
    auto& doc = processor.getRacks().getRackDocument();

    if (rackFiles.leaveRack())
    {
        hooks.status ("Loomwork off  |  the synth plays as itself again", 2200);
        return false;
    }

    const Gesture gesture (processor);
    doc.rackDrivesSound.exchange (true);
    auto& host = processor.getSoundSources().getSynthHost();

    if (host.isPluginReady())
    {
        const auto name = host.getPluginName();
        juce::PluginDescription description;

        if (auto* instance = host.getPluginInstance();
            instance == nullptr || ! pluginguard::getDescription (*instance, description))
            description.name = name;

        {
            // The lock covers only these document fields and is released before the copies are
            // made.
            const juce::ScopedLock sl (processor.getRacks().getRackLock());
            doc.mainWhole = processor.isCatalogedPlugin (description);
            doc.mainCopies = 1;
            doc.layers[0].flags.modeSet = false;
        }

        juce::String message;

        if (processor.getRacks().setMainLayerCopies (doc.mainCopies, message))
        {
            rackStep.layerSynthNames[0] = name;
            hooks.status ("Loomwork on  |  " + name
                              + (doc.mainWhole ? " - one instance, its own MPE"
                                               : " x1 - one note at a time: press + on its card for chords"),
                          3600);
            return true;
        }
    }

    // Reached with the rack on but no synth ready to play.
    hooks.status ("Loomwork on  |  choose a synth - it becomes " + juce::String (doc.mainCopies) + " linked copies",
                  3200);
    return true;
}

} // namespace velmora::processor
