/*
 * Builds a layer card's menus and applies what is picked in them, and carries out the page's and
 * mixer's changes to layers, card positions and zone cards. Each menu is paired with a handler
 * that decodes the same item numbers, so the two must change together. Values such as gain,
 * outputs and key ranges are set on the rack layer, while card positions, zone cards and the
 * effect return flag sit in the rack document and are written under the rack lock. Most edits open
 * a Gesture first; the continuous ones, such as gain and send, do not. Zone commands change a card
 * first and then derive the layers' ranges from it.
 */
#include "processor/plugin/loomwork/LoomworkActions.h"

#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/rack/layers/RackReadDefaults.h"

#include <string>

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorRacks.h"

namespace velmora::processor
{

namespace
{
// Each value is also its menu item number minus 100, so a new choice must stay within the 96 that
// handleBendRangeResult clamps to.
constexpr int bendChoices[] = { 1, 2, 3, 5, 7, 12, 24, 36, 48, 96 };

// The two bytes are one UTF-8 character, and CharPointer_UTF8 tells JUCE to read them so; a plain
// char pointer is expected to hold ASCII.
const juce::String plusMinus() { return juce::String (juce::CharPointer_UTF8 ("\xc2\xb1")); }

/** The number of output buses of a layer's synth, at most 16 (0 without a synth). */
int synthOutputBuses (const juce::AudioProcessor* synth)
{
    // The false asks for output buses rather than inputs. The cap of 16 keeps bus indexes at 15 or
    // below, clear of the menu numbers 100 and 101.
    return synth != nullptr ? juce::jmin (16, synth->getBusCount (false)) : 0;
}

/** out as a layer keeps it: -1 and 32 to 39 as they are, anything else clamped to 0 to 15. */
int layerOut (int out) noexcept { return out == -1 || (out >= 32 && out <= 39) ? out : juce::jlimit (0, 15, out); }
} // namespace

//==================================================================================================================
// The bend range and outputs menus of a layer card

LoomworkMenu LoomworkActions::buildBendRangeMenu (int layer) const
{
    LoomworkMenu menu;

    if (! LoomworkActions::isLayerIndex (layer))
        return menu;

    const auto mpeRange = processor.getSettings().mpePitchBendRange.load();
    const auto bend = processor.getRacks().getRackLayer (layer).settings.bend.load();
    menu.addHeader ("The synth's own pitch-bend range");
    // Item 1 stands for a stored bend of 0, meaning the bend is passed on as sent.
    menu.addItem (1, "As sent - I set the synth to " + plusMinus() + juce::String (mpeRange) + " (Velmora's MPE range)",
                  true, bend == 0);
    menu.addSeparator();

    // The choice equal to the MPE range is left out, since item 1 already names that range. With
    // an MPE range of 48, item 148 is missing and the other nine are listed.
    for (const auto v : bendChoices)
        if (v != mpeRange)
            menu.addItem (100 + v,
                          plusMinus() + juce::String (v) + " semitones" + (v == 2 ? "  (most synths' default)" : ""),
                          true, bend == v);

    return menu;
}

// Undoes the numbering of buildBendRangeMenu: 1 stores 0 and 112 stores 12. An id of 0 or less
// changes nothing.
void LoomworkActions::handleBendRangeResult (int layer, int id)
{
    if (! LoomworkActions::isLayerIndex (layer) || id <= 0)
        return;

    const Gesture gesture (processor);
    processor.getRacks().getRackLayer (layer).settings.bend.store (id == 1 ? 0 : juce::jlimit (0, 96, id - 100));
    hooks.repaint();
}

LoomworkMenu LoomworkActions::buildOutputsMenu (int layer) const
{
    LoomworkMenu menu;
    const auto* synth = layerSynth (layer);

    if (synth == nullptr)
        return menu;

    const auto& rack = processor.getRacks().getRackLayer (layer);
    const int n = synthOutputBuses (synth);
    menu.addHeader ("Give an output its own port");

    // Bus 0 is not offered, and the item number is the bus index itself. A bus without a name is
    // shown counting from one, so index 1 reads "Out 2". A tick means the bus has a destination of
    // its own, anything but -2.
    for (int i = 1; i < n; ++i)
    {
        const auto* bus = synth->getBus (false, i);
        const auto name = bus != nullptr ? bus->getName() : juce::String();
        menu.addItem (i, name.isNotEmpty() ? name : "Out " + juce::String (i + 1), true, rack.getBusDest (i) != -2);
    }

    menu.addSeparator();
    menu.addItem (100, "Show all");
    menu.addItem (101, "Hide all  (back into AUDIO)");
    return menu;
}

// Applies an item of buildOutputsMenu: 100 shows the hidden outputs, 101 hides them all, and a bus
// index toggles that one bus. The synth is looked up again, because it may have changed since the
// menu was built.
void LoomworkActions::handleOutputsResult (int layer, int id)
{
    const auto* synth = layerSynth (layer);

    if (synth == nullptr || id <= 0)
        return;

    auto& rack = processor.getRacks().getRackLayer (layer);
    const int n = synthOutputBuses (synth);
    // An output that gets its own port starts on the layer's current output. A layer set to one
    // output per copy (-1) has no single one, so 0 is used.
    const auto current = juce::jlimit (0, 15, juce::jmax (0, rack.settings.out.load()));
    const Gesture gesture (processor);

    for (int i = 1; i < n; ++i)
    {
        const bool off = rack.getBusDest (i) == -2;

        // Only buses that are hidden get a destination here, so "Show all" keeps the routing of
        // those already shown.
        if (id == 100 && off)
            rack.setBusDest (i, current);
        else if (id == 101)
            rack.setBusDest (i, -2);
        else if (id == i)
            rack.setBusDest (i, off ? current : -2);
    }

    hooks.repaint();
}

//==================================================================================================================
// The page's and the mixer's layer hooks

void LoomworkActions::setChannelTarget (int layer, int output, int target)
{
    // Output 0 is refused, as in the outputs menu, which also starts at bus 1. The target goes to
    // setBusDest as given, so -2 hides the port again.
    if (! LoomworkActions::isLayerIndex (layer) || output < 1 || output > 15)
        return;

    const Gesture gesture (processor);
    processor.getRacks().getRackLayer (layer).setBusDest (output, target);
}

// Switching the return off also empties its effect chain and sets every layer's send to 0.
// Switching it on again does not bring these back.
void LoomworkActions::setFxReturn (bool on)
{
    const Gesture gesture (processor);

    if (! on)
    {
        processor.getRacks().getRackEffects().clearEffectChain (116);

        for (int i = 0; i < numLayers; ++i)
            processor.getRacks().getRackLayer (i).settings.send.store (0.0f);
    }

    {
        const juce::ScopedLock sl (processor.getRacks().getRackLock());
        processor.getRacks().getRackDocument().fxReturn = on;
    }

    // This comes last so that the latency is worked out from the new sends, chain and flag.
    processor.getRacks().updateRackLatencyCompensation();
}

// Opens no gesture, since a send changes continuously. Latency is updated only when the send
// crosses 0.0001: going from 0 to 0.3 does it, from 0.3 to 0.5 does not.
void LoomworkActions::setLayerSend (int layer, float send)
{
    if (! LoomworkActions::isLayerIndex (layer))
        return;

    auto& field = processor.getRacks().getRackLayer (layer).settings.send;
    const auto before = field.load();
    const auto after = juce::jlimit (0.0f, 1.0f, send);
    field.store (after);

    // The layer starts or stops feeding the return.
    if ((before > 0.0001f) != (after > 0.0001f))
        processor.getRacks().updateRackLatencyCompensation();
}

// The layer stores a mute, so the flag is inverted: on writes false.
void LoomworkActions::setLayerEnabled (int layer, bool on)
{
    if (! LoomworkActions::isLayerIndex (layer))
        return;

    const Gesture gesture (processor);
    processor.getRacks().getRackLayer (layer).settings.mute.exchange (! on);
}

void LoomworkActions::setLayerCopies (int layer, int count) { layerCopies.setCopies (layer, count); }

// The gain is linear, and its upper limit of 4 is about +12 dB. No gesture is opened, so a drag
// does not become one step per move.
void LoomworkActions::setLayerGain (int layer, float gain)
{
    if (! LoomworkActions::isLayerIndex (layer))
        return;

    processor.getRacks().getRackLayer (layer).settings.gain.exchange (juce::jlimit (0.0f, 4.0f, gain));
}

void LoomworkActions::toggleLayerMute (int layer)
{
    if (! LoomworkActions::isLayerIndex (layer))
        return;

    const Gesture gesture (processor);
    auto& mute = processor.getRacks().getRackLayer (layer).settings.mute;
    mute.exchange (! mute.load());
}

// The map is copied while the lock is held, so the caller can read the result without it.
std::map<juce::String, juce::Point<float>> LoomworkActions::getCardPositions() const
{
    const juce::ScopedLock sl (processor.getRacks().getRackLock());
    return processor.getRacks().getRackDocument().cardPositions;
}

void LoomworkActions::moveCard (const juce::String& cardId, juce::Point<float> position)
{
    // The gesture is declared before the lock, so the lock is released first and the gesture ends
    // without it. Swapping the two lines would end the gesture with the rack lock still held.
    const Gesture gesture (processor);
    const juce::ScopedLock sl (processor.getRacks().getRackLock());
    processor.getRacks().getRackDocument().cardPositions[cardId] = position;
}

void LoomworkActions::moveCards (const std::map<juce::String, juce::Point<float>>& positions)
{
    if (positions.empty())
        return;

    // One gesture covers the whole set, so moving several cards counts as one change. Cards not in
    // the map keep their positions.
    const Gesture gesture (processor);
    const juce::ScopedLock sl (processor.getRacks().getRackLock());

    for (const auto& [id, position] : positions)
        processor.getRacks().getRackDocument().cardPositions[id] = position;
}

// Gives the mixer one row for each layer that is active and has a synth. The gain, peak and mute
// are values read at the time of the call, so the caller has to ask again to follow them.
std::vector<LoomworkActions::SourceRow> LoomworkActions::getSourceRows() const
{
    std::vector<SourceRow> rows;

    // While the rack is off the plain instrument makes the sound, whatever layers the rack still holds
    if (! processor.getRacks().getRackDocument().rackDrivesSound.load())
        return rows;

    for (int i = 0; i < numLayers; ++i)
    {
        if (! isLayerActive (i) || layerSynth (i) == nullptr)
            continue;

        const auto& rack = processor.getRacks().getRackLayer (i);
        // Layer 0 plays the plug-in's main synth host, so its name comes from there; the other
        // layers have names of their own.
        const auto name = i == 0 ? processor.getSoundSources().getSynthHost().getPluginName() : getLayerSynthName (i);
        rows.push_back ({ i, "L" + juce::String (i + 1) + "  " + name, rack.settings.gain.load(), rack.getPeak(),
                          rack.settings.mute.load() });
    }

    return rows;
}

// Opens the layer to every key (0 to 127) and every velocity. Velocity starts at 1 because a MIDI
// note-on with velocity 0 means note-off. No gesture is opened here and the zone cards are not
// touched; the callers in this document do both as they need.
void LoomworkActions::resetLayerZone (int layer)
{
    if (! LoomworkActions::isLayerIndex (layer))
        return;

    auto& s = processor.getRacks().getRackLayer (layer).settings;
    s.zlo.exchange (0);
    s.zhi.exchange (127);
    s.zoneCount.exchange (0);
    s.vlo.exchange (1);
    s.vhi.exchange (127);
}

//==================================================================================================================
// Where layers and copies play

bool LoomworkActions::isOutputBusEnabled (int bus) const
{
    // The index is checked against the current bus count before the lookup, so an output the
    // plug-in does not have simply counts as off.
    if (bus < 0 || bus >= processor.getBusCount (false))
        return false;

    const auto* b = processor.getBus (false, bus);
    return b != nullptr && b->isEnabled();
}

// A midi of 0 means audio; from 1 up it is the channel of copy 1, with later copies on the
// following channels. The audio output is stored in both cases, so it is there when MIDI is turned
// off again. The layer's audio is switched on as well.
void LoomworkActions::setLayerRouting (int layer, int out, int midi)
{
    if (! LoomworkActions::isLayerIndex (layer))
        return;

    const Gesture gesture (processor);
    auto& rack = processor.getRacks().getRackLayer (layer);
    midi = juce::jlimit (0, 16, midi);
    rack.settings.midi.store (midi);
    rack.setOutput (layerOut (out));
    rack.settings.audio.store (true);

    if (midi > 0 && ! processor.getSettings().midiOutputEnabled.load())
        hooks.status ("Loomwork: layer " + juce::String (layer + 1)
                          + " sends MIDI - turn on Velmora's MIDI output to hear it in your DAW",
                      3200);
}

// Accepts -3 as a special value and clamps the rest to -1 to 15. Without the separate test, -3
// would be clamped to -1, which is a different setting.
void LoomworkActions::setCopyOutput (int layer, int copy, int out)
{
    if (! LoomworkActions::isLayerIndex (layer) || copy < 0 || copy >= rack::LayerSettings::maxCopies)
        return;

    const Gesture gesture (processor);
    processor.getRacks().getRackLayer (layer).settings.copyAudio[(size_t) copy].out.store (
        out == -3 ? -3 : juce::jlimit (-1, 15, out));
}

LoomworkMenu LoomworkActions::buildLayerOutputMenu (int layer) const
{
    LoomworkMenu menu;

    if (! LoomworkActions::isLayerIndex (layer))
        return menu;

    const auto& s = processor.getRacks().getRackLayer (layer).settings;
    const auto midi = s.midi.load();
    // A layer that sends MIDI gets a value no output has, so none of the audio items is ticked
    // beside the MIDI one.
    const auto current = midi > 0 ? -999 : s.out.load();
    const bool midiOut = processor.getSettings().midiOutputEnabled.load();

    menu.addHeader ("Where layer " + juce::String (layer + 1) + " plays");
    menu.addItem (1, "Main", true, current == 0);

    // The item number is the output plus one, and each output is a stereo pair: output 1 is item 2
    // and reads "Out 3-4", output 15 is item 16 and reads "Out 31-32".
    for (int i = 1; i <= 15; ++i)
        menu.addItem (i + 1,
                      "Out " + juce::String (2 * i + 1) + "-" + juce::String (2 * i + 2)
                          + (isOutputBusEnabled (i) ? "" : "   (off in the DAW - plays on Main)"),
                      true, current == i);

    menu.addSeparator();
    menu.addItem (50, "Each copy its own output (copy 1 -> Out 3-4, copy 2 -> Out 5-6 ...)", true, current == -1);
    menu.addSeparator();
    menu.addHeader ("Or send it as MIDI (a plain synth per channel in your DAW)");
    menu.addItem (
        60, juce::String ("MIDI out: copy 1 -> ch 1, copy 2 -> ch 2 ...") + (midiOut ? "" : "   (MIDI output is off)"),
        true, midi == 1);
    menu.addItem (61, "MIDI out: copy 1 -> ch 2, copy 2 -> ch 3 ...", true, midi == 2);
    menu.addSeparator();
    menu.addItem (100, "How to use outputs in your DAW...");
    return menu;
}

// Decodes buildLayerOutputMenu and returns text only for item 100, the guide, which changes
// nothing. Other items return an empty string after the change.
juce::String LoomworkActions::handleLayerOutputResult (int layer, int id)
{
    if (! LoomworkActions::isLayerIndex (layer) || id <= 0)
        return {};

    if (id == 100)
        return getOutputsGuideText();

    {
        const Gesture gesture (processor);
        auto& rack = processor.getRacks().getRackLayer (layer);

        if (id == 60 || id == 61)
        {
            // Items 60 and 61 become 1 and 2, the channel that copy 1 sends on.
            rack.settings.midi.store (id - 59);
        }
        else
        {
            // MIDI has to go back to 0, because the menu lets it take precedence over the audio
            // output. Item 3 then sets output 2, and item 50 sets -1, one output per copy.
            rack.settings.midi.store (0);
            rack.setOutput (layerOut (id == 50 ? -1 : id - 1));
        }
    }

    hooks.repaint();
    return {};
}

namespace
{
/** How each DAW turns a plug-in's extra outputs on, and what an output it leaves off does. */
juce::String outputsInTheDaw()
{
    // The steps start at 2 because getOutputsGuideText writes step 1 before them. Both guide texts
    // append this one, so a change here shows in both.
    return juce::StringArray {
        "2. Turn those outputs on in your DAW:",
        "   FL Studio: plugin wrapper > Processing > Connections (Auto map outputs).",
        "   Bitwig: the device's multi-out button > Add Missing Chains.",
        "   Ableton: another track's Audio From > Velmora > Out 3-4 ...",
        "   Logic: load Velmora as Multi Output (16x Stereo), then + on the channel strip.",
        "   Cubase / Studio One: activate the outputs in the instrument rack.",
        "   Reaper: plugin outputs / Pin Connector.",
        "",
        "An output the DAW has off plays on Main, so nothing is ever lost. Outputs go out dry: add effects on the "
        "DAW's mixer tracks."
    }
        .joinIntoString ("\n");
}
} // namespace

juce::String LoomworkActions::getOutputsGuideText()
{
    return "A layer can play on its own output (or each copy on its own) so it lands on its own mixer track.\n\n"
           "1. Pick the layer's OUTPUT here.\n"
           + outputsInTheDaw();
}

juce::String LoomworkActions::getOutputCardGuideText()
{
    return "Wire a layer's AUDIO into an output node so it lands on its own mixer track (turn that output on in your "
           "DAW), or its MIDI into a MIDI OUT node to play a plain synth per channel in your DAW.\n"
           + outputsInTheDaw();
}

//==================================================================================================================
// Zone cards

void LoomworkActions::applyZoneCommand (int card, int op, int index, int a, int b)
{
    // The op selects the command, and the meaning of index, a and b depends on it; for ops 3, 4
    // and 5, a is a layer. Commands that alter the card's lines or zones run on to applyZoneLayout
    // at the end, while 4, 5 and 6 finish early because they set the affected layers themselves.
    const Gesture gesture (processor);
    const juce::ScopedLock sl (processor.getRacks().getRackLock());
    auto& doc = processor.getRacks().getRackDocument();
    auto& cards = doc.zoneCards;

    // Takes the layer out of every zone of every card, so that adding it to a zone afterwards
    // leaves it in just that one.
    const auto leaveEveryCard = [&cards] (int layer)
    {
        for (auto& c : cards)
            for (auto& target : c.zones)
                target.erase (std::remove (target.begin(), target.end(), layer), target.end());
    };

    // Handled before the card is looked up, because this command makes a new card and needs no
    // existing one.
    if (op == 5)
    {
        if (! LoomworkActions::isLayerIndex (a))
            return;

        rack::addZoneCardForLayer (doc, processor.getRacks().getRackLayer (a).settings, a);
        return;
    }

    const auto found = std::find_if (cards.begin(), cards.end(), [card] (const auto& c) { return c.id == card; });

    if (found == cards.end())
        return;

    auto& layout = *found;

    if (op == 4)
    {
        // The zones keep their shape, so the other layers' ranges stay valid and only the removed
        // layer is opened up again.
        for (auto& target : layout.zones)
            target.erase (std::remove (target.begin(), target.end(), a), target.end());

        resetLayerZone (a);
        return;
    }

    if (op == 6)
    {
        // The layers are reset before the card is erased: layout refers to the erased element and
        // must not be read after that.
        for (const auto& target : layout.zones)
            for (const auto layer : target)
                resetLayerZone (layer);

        cards.erase (found);
        return;
    }

    if (op == 3)
    {
        if (index < 0 || index >= layout.zoneCount())
            return;

        // Leaving first also covers a move within the same card; otherwise the layer would be
        // listed in two zones, or twice in one.
        leaveEveryCard (a);
        layout.zones[(size_t) index].push_back (a);
        // A layer dropped on a zone must receive notes to play there, so its note input is
        // switched on.
        processor.getRacks().getRackLayer (juce::jlimit (0, 7, a)).settings.notes.store (true);
    }
    else if (op == 0)
    {
        // The canvas cut the leaves across a velocity line down to this segment when the drag began.
        layout.isolateSegment ({ index, a });
        layout.moveLine (index, a, b);
    }
    else if (op == 1)
    {
        layout.splitZone (index, a != 0, b);
    }
    else if (op == 2 || op == 7)
    {
        layout.removeLine (index, a);
    }
    else if (op == 8)
    {
        rack::compactZones (layout);
    }
    else if (op == 9)
    {
        layout.unlinkLine (index, a);
    }
    else if (op == 10)
    {
        layout.relinkLine (index, a);
    }
    else if (op == 11)
    {
        layout.moveSegment (index, a, b);
    }

    // Turns the card's new layout into ranges on the layers. They are passed as a pointer to the
    // first one and a count, which relies on the layers lying side by side in memory.
    rack::applyZoneLayout (layout, &processor.getRacks().getRackLayer (0), numLayers);
}

} // namespace velmora::processor
