/*
 * Builds the pad menu of a layer whose plug-in is the built-in kit, and carries out the picks,
 * file loads and drops that change that kit. Pad edits and kit loads pass through editKit, which
 * copies the pads and name, runs the edit, compares, and puts one step into the rack's undo
 * history when something differs. That step looks the kit up again through the layer when it runs,
 * so undo never writes through an old pointer. Picks that need a file chooser or a window change
 * nothing here; they go back to the caller as a Pick.
 */
#include "processor/plugin/loomwork/LoomworkKitPads.h"

#include "engine/instruments/sampler/KitFiles.h"
#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/tuning/NoteNames.h"
#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include <array>

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorRacks.h"

namespace velmora::processor
{

namespace
{
using Pads = std::array<KitPad, KitPlayer::numPads>;

// Null for a layer out of range, for an empty layer, for a plug-in that isn't built in, and for a
// built-in one of another kind. Callers test for null instead of checking the layer themselves.
KitPlayer* kitOf (ProcessorRacks& racks, int layer)
{
    if (layer < 0 || layer >= ProcessorRacks::numLayers)
        return nullptr;

    auto* plugin = dynamic_cast<builtin::Plugin*> (racks.getLayerPlugin (layer));
    return plugin != nullptr && plugin->getKind() == builtin::Plugin::Kind::kit ? plugin->getKitPlayer() : nullptr;
}

/** The fields the rack page's kit edits can change. */
bool samePad (const KitPad& a, const KitPad& b)
{
    // This list decides what counts as an edit. A change to a pad field missing from it records no
    // undo step in editKit, and put skips that pad, so a new editable field has to be added here
    // too.
    return a.sample == b.sample && a.filePath == b.filePath && a.missingFile == b.missingFile && a.name == b.name
           && a.note == b.note && a.output == b.output && a.chokeGroup == b.chokeGroup && a.start == b.start
           && a.end == b.end && a.loopStart == b.loopStart && a.loopEnd == b.loopEnd && a.level == b.level
           && a.pan == b.pan && a.tune == b.tune && a.playMode == b.playMode && a.colour == b.colour;
}

Pads readPads (const KitPlayer& kit)
{
    Pads pads;

    for (int i = 0; i < KitPlayer::numPads; ++i)
        pads[(size_t) i] = kit.getPad (i);

    return pads;
}

/** One kit edit in the rack's undo history: the kit's pads and name before and after it. The kit is looked up
    again when the step runs; a layer that plays another kit by then is left alone. */
class KitPadsStep final : public juce::UndoableAction
{
public:
    // The "after" state is read from the kit right here, so the step has to be created once the
    // edit is done; the "before" state must have been copied earlier by the caller.
    KitPadsStep (ProcessorRacks& r, int layerIndex, const KitPlayer& kit, Pads beforeEdit, juce::String nameBefore)
        : racks (r)
        , layer (layerIndex)
        , kitAddress (&kit)
        , before (std::move (beforeEdit))
        , after (readPads (kit))
        , beforeName (std::move (nameBefore))
        , afterName (kit.getKitName())
    {
    }

    bool perform() override { return put (after, afterName); }
    bool undo() override { return put (before, beforeName); }

private:
    // Both directions share this: it writes only the pads that differ from the wanted state, then
    // publishes once for all of them.
    bool put (const Pads& pads, const juce::String& name)
    {
        auto* kit = kitOf (racks, layer);

        // Also covers a layer with no kit, since kitAddress is never null. The answer is still
        // true because juce::UndoManager clears its whole history when an undo or redo reports
        // failure.
        if (kit != kitAddress)
            return true;

        bool changed = false;

        for (int i = 0; i < KitPlayer::numPads; ++i)
        {
            auto& pad = kit->getPad (i);

            if (samePad (pad, pads[(size_t) i]))
                continue;

            changed = true;

            // The sound the audio thread may still play goes through the kit's retirement, never freed here.
            if (pad.sample != pads[(size_t) i].sample)
                kit->retireSample (std::move (pad.sample));

            pad = pads[(size_t) i];
        }

        // The name is compared apart from the pads, so a step that differs only in its name
        // publishes no snapshot.
        if (kit->getKitName() != name)
            kit->setKitName (name);

        if (changed)
            kit->publishPadSnapshot();

        return true;
    }

    ProcessorRacks& racks;
    int layer;
    // Only compared, never dereferenced: the kit may be gone by the time the step runs.
    const KitPlayer* kitAddress;
    Pads before, after;
    juce::String beforeName, afterName;
};

/** Brings a pad's play region inside its sound (nothing without one). */
void finishPadEdit (KitPad& pad)
{
    pad.start = juce::jmax (0, pad.start);
    pad.clampRegion();
}
} // namespace

LoomworkKitPads::LoomworkKitPads (VelmoraAudioProcessor& processorToUse, LoomworkActions& actionsToUse)
    : processor (processorToUse)
    , actions (actionsToUse)
{
}

KitPlayer* LoomworkKitPads::getKit (int layer) const { return kitOf (processor.getRacks(), layer); }

// The lowest of outputs 1 to 15 that no pad uses: with pads on 0, 1, 2 and 4 it is 3. Returns 0,
// the main output, when all fifteen are taken.
int LoomworkKitPads::firstFreeOutput (const KitPlayer& kit)
{
    for (int out = 1; out <= 15; ++out)
    {
        bool used = false;

        for (int p = 0; p < KitPlayer::numPads && ! used; ++p)
            used = kit.getPad (p).output == out;

        if (! used)
            return out;
    }

    return 0;
}

// True means the layer has a kit, not that the edit changed it. The edit runs before this returns,
// so callers' lambdas can safely capture locals by reference.
bool LoomworkKitPads::editKit (int layer, const std::function<void (KitPlayer&)>& edit)
{
    auto* kit = getKit (layer);

    if (kit == nullptr)
        return false;

    auto& racks = processor.getRacks();
    const auto before = readPads (*kit);
    const auto nameBefore = kit->getKitName();
    // Opened before the edit so that rack changes made inside it, such as the channel target in
    // setPadOutput, join the pads' step.
    racks.beginRackEditGroup();
    edit (*kit);

    bool changed = kit->getKitName() != nameBefore;

    for (int i = 0; i < KitPlayer::numPads && ! changed; ++i)
        changed = ! samePad (before[(size_t) i], kit->getPad (i));

    if (changed)
    {
        // Needed here because the undo manager runs the new step at once, and its perform finds
        // the pads already in the "after" state and publishes nothing.
        kit->publishPadSnapshot();
        racks.getRackUndoManager().perform (new KitPadsStep (racks, layer, *kit, before, nameBefore));
    }

    racks.endRackEditGroup();
    return true;
}

LoomworkMenu LoomworkKitPads::buildPadMenu (int layer, int pad) const
{
    LoomworkMenu menu;
    const auto* kit = getKit (layer);

    if (kit == nullptr)
        return menu;

    const auto& p = kit->getPad (juce::jlimit (0, KitPlayer::numPads - 1, pad));
    menu.addHeader (p.name + "  (" + midiNoteName (p.note, true) + ")");
    menu.addItem (loadSoundId, "Load a sound...");
    menu.addItem (clearSoundId, "Clear its sound", p.hasSample());

    LoomworkMenu outputs;
    outputs.addItem (firstOutputId, "Main  (AUDIO)", true, p.output == 0);

    // Each output is a stereo pair after the main one: i = 1 reads "Out 3-4" and i = 15 reads "Out
    // 31-32".
    for (int i = 1; i <= 15; ++i)
        outputs.addItem (firstOutputId + i, "Out " + juce::String (2 * i + 1) + "-" + juce::String (2 * i + 2), true,
                         p.output == i);

    menu.addSubMenu ("Output", std::move (outputs));

    LoomworkMenu chokes;
    chokes.addItem (firstChokeId, "None", true, p.chokeGroup == 0);

    for (int g = 1; g <= 4; ++g)
        chokes.addItem (firstChokeId + g,
                        "Group " + juce::String (g) + "  (hits in a group cut each other - open / closed hats)", true,
                        p.chokeGroup == g);

    menu.addSubMenu ("Choke group", std::move (chokes));
    menu.addSeparator();
    menu.addHeader ("Kit");
    menu.addItem (loadKitId, "Load a kit...");
    menu.addItem (saveKitId, "Save the kit as...");
    menu.addItem (kitWindowId, "Edit the whole kit...  (the full Kit window)");
    return menu;
}

// Clearing, output and choke picks are applied here and give Pick::none; the others only tell the
// caller what to open.
LoomworkKitPads::Pick LoomworkKitPads::handlePadMenuResult (int layer, int pad, int id)
{
    if (id <= 0 || getKit (layer) == nullptr)
        return Pick::none;

    switch (id)
    {
        case loadSoundId:
            return Pick::chooseSound;
        case loadKitId:
            return Pick::chooseKit;
        case saveKitId:
            return Pick::chooseSaveFile;
        case kitWindowId:
            return Pick::openKitWindow;
        case clearSoundId:
            clearPadSound (layer, juce::jlimit (0, KitPlayer::numPads - 1, pad));
            return Pick::none;
        default:
            break;
    }

    // The offset from the first id is the value itself, as buildPadMenu laid it out: firstOutputId
    // + 3 is output 3, "Out 7-8".
    if (id >= firstOutputId && id <= firstOutputId + 15)
        setPadOutput (layer, pad, id - firstOutputId);
    else if (id >= firstChokeId && id <= firstChokeId + 4)
        setPadChokeGroup (layer, pad, id - firstChokeId);

    return Pick::none;
}

void LoomworkKitPads::setPadOutput (int layer, int pad, int output)
{
    if (! juce::isPositiveAndBelow (pad, KitPlayer::numPads))
        return;

    editKit (layer,
             [&] (KitPlayer& kit)
             {
                 // A negative output asks for the first free one; a value above 15 becomes 15.
                 const auto out = output < 0 ? firstFreeOutput (kit) : juce::jmin (output, 15);
                 auto& p = kit.getPad (pad);
                 p.output = out;
                 finishPadEdit (p);

                 // An output the layer sends nowhere yet plays where the layer plays, as a read kit's outputs
                 // do; in the same undo step.
                 const auto& rack = processor.getRacks().getRackLayer (layer);

                 // A destination already chosen is kept, and the main output is left out. A
                 // negative layer output becomes 0.
                 if (out >= 1 && rack.getBusDest (out) == -2)
                     actions.setChannelTarget (layer, out, juce::jmax (0, rack.settings.out.load()));
             });
}

void LoomworkKitPads::setPadChokeGroup (int layer, int pad, int group)
{
    if (! juce::isPositiveAndBelow (pad, KitPlayer::numPads))
        return;

    editKit (layer,
             [&] (KitPlayer& kit)
             {
                 auto& p = kit.getPad (pad);
                 p.chokeGroup = juce::jlimit (0, 4, group);
                 finishPadEdit (p);
             });
}

void LoomworkKitPads::clearPadSound (int layer, int pad)
{
    if (juce::isPositiveAndBelow (pad, KitPlayer::numPads))
        editKit (layer, [&] (KitPlayer& kit) { kit.clearPadSample (pad); });
}

// False when the pad is out of range, the file doesn't exist, the layer has no kit or the kit
// can't load the file.
bool LoomworkKitPads::loadPadSound (int layer, int pad, const juce::File& file)
{
    bool loaded = false;

    if (juce::isPositiveAndBelow (pad, KitPlayer::numPads) && file.existsAsFile())
        editKit (layer, [&] (KitPlayer& kit) { loaded = kit.loadPadSampleFile (pad, file.getFullPathName()); });

    return loaded;
}

// Fills pads upwards from firstPad, the whole drop being one undo step. Dropping a folder, a good
// file, an unreadable file and a good file on pad 5 fills pads 5 and 6, with loaded 2 and
// unreadable 1. Files left over after the last pad are counted in neither.
LoomworkKitPads::DropResult LoomworkKitPads::dropFilesOnPads (int layer, int firstPad, const juce::StringArray& paths)
{
    DropResult result;

    if (firstPad < 0)
        return result;

    editKit (layer,
             [&] (KitPlayer& kit)
             {
                 int pad = firstPad;

                 for (const auto& path : paths)
                 {
                     if (pad >= KitPlayer::numPads)
                         break;

                     // juce::File expects an absolute path, so others are skipped before one is
                     // built.
                     if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
                         continue;

                     const juce::File file (path);

                     // A path that is not a file (a folder, or one whose attributes can't be read) takes no pad.
                     if (! file.existsAsFile())
                         continue;

                     if (kit.setPadSample (pad, file.getFullPathName(), loadSampleData (kit, file.getFullPathName())))
                     {
                         ++pad;
                         ++result.loaded;
                     }
                     else
                     {
                         // The pad number stays, so the next file tries the same pad and no gap is
                         // left.
                         ++result.unreadable;
                     }
                 }
             });

    return result;
}

// Returns the text to show, empty when there is nothing to report. A layer without a kit also
// gives an empty text, as the edit never runs.
juce::String LoomworkKitPads::importKit (int layer, const juce::File& file)
{
    juce::String text;
    editKit (layer,
             [&] (KitPlayer& kit)
             {
                 // A .zip is a bundle of drum sounds: a new kit is built from them.
                 if (file.hasFileExtension (".zip"))
                 {
                     juce::String message;

                     if (kit.buildKitFromSounds (file, message) <= 0)
                         text = message.isNotEmpty() ? message : "No drum sounds in that .zip.";
                 }
                 else
                 {
                     text = importKitPackage (kit, file);
                 }
             });
    return text;
}

// Only reads the kit, so it bypasses editKit and leaves the undo history alone.
bool LoomworkKitPads::saveKit (int layer, const juce::File& file)
{
    auto* kit = getKit (layer);
    return kit != nullptr && file != juce::File() && saveKitFile (*kit, file);
}

} // namespace velmora::processor
