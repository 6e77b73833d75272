/*
 * Builds the rack's layer menu as plain data and carries out the picked item, edits output ports,
 * duplicates layers, removes the main layer and runs parameter learn. The menu builder and its
 * handler share item ids, so both must change together. A Gesture object groups the edits of one
 * user action, and document fields are written under the rack lock. A learn is armed once and then
 * moved on by the repeated rack step, which takes the parameter that moved, writes it to its
 * target and ends the learn. Windows and other menus are reached through hooks that may be unset.
 */
#include "processor/plugin/loomwork/LoomworkActions.h"

#include "processor/platform/PluginGuard.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/rack/page/RackCardIds.h"

#include <cmath>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    #include <sys/stat.h>
#endif

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorRacks.h"

namespace velmora::processor
{

namespace
{
// The layer menu adds a table index to a base id: 50 for levels, 600 for transposes, 700 for pans.
// A longer or shorter table also needs new loop bounds in buildLayerMenu and new id ranges in
// handleLayerMenuResult.
constexpr int levelDbs[] = { 6, 3, 0, -3, -6, -12, -18 };
constexpr int transposeSteps[] = { -24, -12, -7, -5, 0, 5, 7, 12, 24 };
constexpr float panSteps[] = { -1.0f, -0.5f, -0.25f, 0.0f, 0.25f, 0.5f, 1.0f };
const char* const panNames[] = { "Left", "Left 50", "Left 25", "Centre", "Right 25", "Right 50", "Right" };

// Only positive values need a sign added: 3 gives "+3", 0 gives "0" and -3 already carries its
// minus.
juce::String signedText (int value) { return (value > 0 ? "+" : "") + juce::String (value); }

float gainToDb (float gain) { return gain > 0.0f ? juce::jmax (-60.0f, 20.0f * std::log10 (gain)) : -60.0f; }

juce::String transposeText (int semitones)
{
    if (semitones == 0)
        return "None";

    auto text = signedText (semitones) + " semitones";

    if (semitones == -12)
        text << "  (octave down)";
    else if (semitones == 12)
        text << "  (octave up)";
    else if (std::abs (semitones) == 24)
        text << "  (two octaves)";

    return text;
}

/** The output node a layer plays into. */
juce::String layerOutputNode (const rack::LayerSettings& s)
{
    // A MIDI output outranks the audio output: midi 2 with out 3 gives "out_midi2". With midi 0,
    // out 3 gives "out_p3", a negative out gives "out_each" and 0 gives "out".
    const auto midi = s.midi.load(), out = s.out.load();

    if (midi > 0)
        return "out_midi" + juce::String (midi);

    if (out < 0)
        return "out_each";

    return out > 0 ? "out_p" + juce::String (out) : juce::String ("out");
}
} // namespace

// Opens the undo group that the destructor closes, so early returns still end it. It has to be a
// named local, since a temporary would close the group at the end of its own statement.
LoomworkActions::Gesture::Gesture (VelmoraAudioProcessor& p)
    : processor (p)
{
    processor.getRacks().beginRackEditGroup();
}

const char* LoomworkActions::expressionLineName (int code) noexcept
{
    // The returned pointer refers to a string literal, so a caller may keep it. Code 9 gives
    // "Bend" and code -2 gives "Pressure".
    static const char* const names[] = { "Pressure", "Slide", "Pan", "Velocity", "Key", "Bend" };
    return names[juce::jlimit (0, 5, code)];
}

LoomworkActions::Gesture::~Gesture() { processor.getRacks().endRackEditGroup(); }

// moduleActions and cardMenus are declared before the processor member and so are initialised
// first. They must take the constructor's parameter, as the member reference is not bound yet. The
// lambda looks up the status hook at each call, so the hook may be set after construction.
LoomworkActions::LoomworkActions (VelmoraAudioProcessor& processorToUse)
    : moduleActions (processorToUse, [this] (const juce::String& text, int ms) { hooks.status (text, ms); })
    , cardMenus (processorToUse, *this)
    , processor (processorToUse)
    , rackFiles (processorToUse, *this)
{
}

void LoomworkActions::reportLayer (int result, const juce::String& message, int addedMs, int refusedMs)
{
    // A result of 0 or more is the new layer's index, shown counted from one: 3 reads "layer 4
    // added". A negative result is a refusal, and message holds its reason.
    if (result < 0)
        hooks.status ("Loomwork: " + message, refusedMs);
    else
        hooks.status ("Loomwork: layer " + juce::String (result + 1) + " added", addedMs);
}

//==================================================================================================================

bool LoomworkActions::isLayerActive (int layer) const { return processor.getRacks().isLayerActive (layer); }

juce::AudioProcessor* LoomworkActions::layerSynth (int layer) const
{
    // The index is checked before it reaches the document's layer array. A valid layer can still
    // give null when no synth is loaded, so callers test the pointer.
    if (! LoomworkActions::isLayerIndex (layer))
        return nullptr;

    return layer == 0 ? processor.getSoundSources().getSynthHost().getPluginInstance()
                      : processor.getRacks().getRackDocument().layers[(size_t) layer].plugin.get();
}

int LoomworkActions::getCopyCount (int layer) const
{
    return LoomworkActions::isLayerIndex (layer) ? processor.getRacks().getRackLayer (layer).copyCount() : 0;
}

juce::String LoomworkActions::getLayerSynthName (int layer) const
{
    return LoomworkActions::isLayerIndex (layer) ? processor.getRacks().getLayerSynthName (layer) : juce::String();
}

juce::String LoomworkActions::getLayerParameterName (int layer, int parameter) const
{
    // Layer 0 plays the hosted synth; the others their master instance
    juce::AudioProcessor* synth = nullptr;

    if (layer == 0)
        synth = processor.getSoundSources().getSynthHost().getPluginInstance();
    else if (LoomworkActions::isLayerIndex (layer))
        synth = processor.getRacks().getRackDocument().layers[(size_t) layer].plugin.get();

    // A learned index can be out of range for the synth now on the layer, and -1 is possible too,
    // so it is checked against the current parameter list before use.
    if (synth != nullptr && juce::isPositiveAndBelow (parameter, synth->getParameters().size()))
        return pluginguard::getName (*synth, *synth->getParameters()[parameter], layer == 0 ? 128 : 64);

    return "Parameter " + juce::String (parameter);
}

LoomworkMenu LoomworkActions::buildLayerMenu (int layer, bool withSoundSection) const
{
    // Ids set here are decoded by handleLayerMenuResult. Ids added by the note filter hook share
    // the same number space and must avoid those it tests first.
    LoomworkMenu menu;

    if (! isLayerActive (layer))
        return menu;

    const auto& doc = processor.getRacks().getRackDocument();
    const auto& settings = processor.getRacks().getRackLayer (layer).settings;
    const int copies = getCopyCount (layer);

    menu.addHeader ("Layer " + juce::String (layer + 1) + "  -  " + getLayerSynthName (layer));

    if (withSoundSection)
    {
        menu.addItem (90, "Edit sound...");
        rack::RouteSet routes;
        // Slots 0 to 2 of the route set belong to Pressure, Slide and Pan, in the order of the
        // names below. Drawing a curve is enabled only where that slot has a destination.
        processor.getRacks().getRackLayer (layer).readRouteSet (routes);
        LoomworkMenu expression;
        const char* const names[] = { "Pressure", "Slide", "Pan" };

        for (int k = 0; k < 3; ++k)
        {
            expression.addItem (91 + k, juce::String (names[k]) + " goes to...");
            expression.addItem (94 + k, "  " + juce::String (names[k]) + ": draw its curve (XY)...",
                                routes[(size_t) k].dest != rack::Route::off);
        }

        menu.addSubMenu ("Expression", std::move (expression));
        menu.addItem (97, "Bend range...");
        menu.addItem (98, "Output...");
        menu.addSeparator();
    }

    menu.addItem (1, "Unlink 1 copy  (its own layer and sound)", copies > 1);
    // One copy and all copies have items of their own, so this lists the counts between. With 5
    // copies it offers 2, 3 and 4 as ids 12 to 14, and with 2 copies the submenu is disabled.
    LoomworkMenu unlink;

    for (int n = 2; n <= copies - 1; ++n)
        unlink.addItem (10 + n, juce::String (n) + " copies  (their own layer, sharing the voices)");

    menu.addSubMenu ("Unlink...", std::move (unlink), copies > 2);
    menu.addItem (2, "Unlink all  (every copy its own layer)", copies > 1);

    if (layer > 0 && doc.layers[(size_t) layer].share >= 0)
        menu.addItem (3, "Stack it instead  (stop sharing - it plays every note)");

    menu.addSeparator();

    LoomworkMenu keys, velocities;

    // The note filter menus are filled elsewhere. Without the hook, both submenus are still added
    // below, but with no items.
    if (hooks.fillNoteFilterMenu)
    {
        hooks.fillNoteFilterMenu (layer, false, keys);
        hooks.fillNoteFilterMenu (layer, true, velocities);
    }

    menu.addSubMenu ("Keys  (" + rack::rackNoteName (settings.zlo.load())
                         + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x93 "))
                         + rack::rackNoteName (settings.zhi.load()) + ")",
                     std::move (keys));

    LoomworkMenu level;
    // The stored gain is a float ratio, so the tick compares in decibels with a tolerance of 0.1.
    // A gain of 0.708 reads as about -3.0 dB and ticks "-3 dB"; a gain between the steps ticks
    // none.
    const auto db = gainToDb (settings.gain.load());

    for (int i = 0; i < 7; ++i)
        level.addItem (50 + i, signedText (levelDbs[i]) + " dB", true, std::abs (db - (float) levelDbs[i]) <= 0.1f);

    menu.addSubMenu ("Level", std::move (level));

    LoomworkMenu transpose;
    const auto tr = settings.tr.load();

    for (int i = 0; i < 9; ++i)
        transpose.addItem (600 + i, transposeText (transposeSteps[i]), true, tr == transposeSteps[i]);

    menu.addSubMenu (tr != 0 ? "Transpose  (" + signedText (tr) + ")" : juce::String ("Transpose"),
                     std::move (transpose));

    LoomworkMenu pan;

    for (int i = 0; i < 7; ++i)
        pan.addItem (700 + i, panNames[i], true, std::abs (settings.pan.load() - panSteps[i]) <= 0.01f);

    menu.addSubMenu ("Pan", std::move (pan));

    // The range appears in the title only when it is narrower than 1 to 127, for example
    // "Velocities  (20-127)".
    const auto vlo = settings.vlo.load(), vhi = settings.vhi.load();
    menu.addSubMenu (vlo > 1 || vhi < 127 ? "Velocities  (" + juce::String (vlo) + "-" + juce::String (vhi) + ")"
                                          : juce::String ("Velocities"),
                     std::move (velocities));

    LoomworkMenu mapping;
    mapping.addItem (99, "Velocity sends to...");
    mapping.addItem (100, "Key (keytracking) sends to...");
    menu.addSubMenu ("Velocity / key mapping", std::move (mapping));

    // Layer 0 has its synth in the host, so its file comes from the live plug-in's description;
    // the other layers have theirs in the rack document.
    juce::PluginDescription hosted;
    auto* synth = layerSynth (layer);
    const auto file = layer != 0 ? doc.layers[(size_t) layer].description.fileOrIdentifier
                      : synth != nullptr && pluginguard::getDescription (*synth, hosted) ? hosted.fileOrIdentifier
                                                                                         : juce::String();
    const bool builtIn = file.startsWith ("velmora:");

    if (! builtIn)
    {
        // Both items read the same flag, so exactly one of the pair is ticked.
        const bool one = settings.singleInstrument.load();
        menu.addItem (45, "Play as ONE INSTANCE  (the synth's own MPE - full chords, one instance's CPU)", true, one);
        menu.addItem (46, "Play as COPIES  (one note each - per-note expression for any synth, per-note mappings)",
                      true, ! one);
    }

    menu.addItem (40, settings.mute.load() ? "Unmute" : "Mute");
    menu.addItem (71, "Duplicate  (same sound, fresh setup)");
    menu.addItem (70, "Duplicate with mappings  (same sound + its inputs, keys, channels, outputs)");
    menu.addSeparator();

    if (layer > 0)
    {
        menu.addItem (80, "Remove layer");
    }
    else
    {
        bool another = false;

        // Starts at 1 because this branch is for layer 0 itself. Removing it is offered only when
        // another layer can take its place.
        for (int i = 1; i < numLayers; ++i)
            another = another || isLayerActive (i);

        menu.addItem (81,
                      another ? "Remove layer  (the next layer moves up into its place)"
                              : "Remove layer  (it's the only one - SWAP changes its synth)",
                      another);
    }

    return menu;
}

void LoomworkActions::handleLayerMenuResult (int layer, int id)
{
    // The layer can go out of use while its menu is open, so it is checked again when the pick
    // arrives.
    if (! isLayerActive (layer))
        return;

    auto& rackLayer = processor.getRacks().getRackLayer (layer);
    auto& s = rackLayer.settings;
    juce::String message;

    // Calling an empty std::function throws, so hooks without an own guard go through this helper,
    // which skips an unset one.
    const auto forward = [] (const auto& hook, auto... args)
    {
        if (hook)
            hook (args...);
    };

    // The items down to 98 only open windows or other menus. They return before the Gesture is
    // created, so no undo group is opened for them.
    if (id == 90)
        return forward (hooks.openMasterWindow, layer);
    if (id >= 91 && id <= 93)
        return forward (hooks.showInputMenu, layer, id - 91);
    if (id == 99 || id == 100)
        return forward (hooks.showInputMenu, layer, id == 99 ? 3 : 4);
    if (id >= 94 && id <= 96)
        return forward (hooks.editInputCurve, layer, id - 94);
    if (id == 97)
        return forward (hooks.showBendRangeMenu, layer);
    if (id == 98)
        return forward (hooks.showLayerOutputMenu, layer);

    const Gesture gesture (processor);

    // The count is part of the id: 14 unlinks 4 copies. Item 1 passes 1, and item 2 passes -1 for
    // all copies.
    if (id == 1 || id == 2 || (id >= 12 && id <= 29))
    {
        const auto result = processor.getRacks().unlinkLayerCopies (layer,
                                                                    id == 1   ? 1
                                                                    : id == 2 ? -1
                                                                              : id - 10,
                                                                    message);
        reportLayer (result, message, 2000, 3000);
    }
    else if (id == 3)
    {
        {
            // The inner block ends the lock before updateLayerStacks runs. A share of -1 also
            // takes "Stack it instead" out of the next menu.
            const juce::ScopedLock sl (processor.getRacks().getRackLock());
            processor.getRacks().getRackDocument().layers[(size_t) layer].share = -1;
        }
        processor.getRacks().updateLayerStacks();
    }
    else if (id == 45 || id == 46)
    {
        forward (hooks.setOneInstance, layer, id == 45);
    }
    else if (id == 40)
    {
        s.mute.exchange (! s.mute.load());
    }
    else if (id >= 50 && id <= 56)
    {
        // Id 53 picks index 3, which is -3 dB and a gain of about 0.708. The highest step, 6 dB,
        // gives about 1.995 and stays below the limit of 4.
        const auto db = (float) levelDbs[id - 50];
        s.gain.exchange (juce::jlimit (0.0f, 4.0f, db > -100.0f ? std::pow (10.0f, db / 20.0f) : 0.0f));
    }
    else if (id >= 600 && id <= 608)
    {
        s.tr.exchange (juce::jlimit (-48, 48, transposeSteps[id - 600]));
    }
    else if (id >= 700 && id <= 706)
    {
        s.pan.exchange (juce::jlimit (-1.0f, 1.0f, panSteps[id - 700]));
    }
    else if (id == 70 || id == 71)
    {
        reportLayer (duplicateLayer (layer, id == 70, message), message, 2000, 3000);
    }
    else if (id == 80)
    {
        if (layer == 0)
            return;

        // The windows are closed and a learn on this layer is ended while the layer still exists;
        // only then is it removed.
        forward (hooks.closeLayerWindows, layer);
        cancelLearn (layer);
        processor.getRacks().removeLayer (layer);
    }
    else if (id == 81)
    {
        if (layer == 0)
            removeMainLayer();
    }
    else if (hooks.handleNoteFilterItem)
    {
        hooks.handleNoteFilterItem (layer, id);
    }

    hooks.repaint();
}

int LoomworkActions::duplicateLayer (int layer, bool withMappings, juce::String& message)
{
    // The comma expression stores the reason in message and then returns -1.
    if (! isLayerActive (layer))
        return message = "no such layer", -1;

    // At least one copy is asked for, even when the layer counts none. On a refusal, message is
    // left for the caller to show.
    const auto n =
        processor.getRacks().splitCopiesToNewLayer (layer, juce::jmax (1, getCopyCount (layer)), -1, message);

    if (n < 0)
        return -1;

    auto& doc = processor.getRacks().getRackDocument();
    const auto& from = processor.getRacks().getRackLayer (layer);
    auto& to = processor.getRacks().getRackLayer (n);
    auto& t = to.settings;

    // A fresh setup overwrites the new layer's routes, zones, channels, outputs and mix with
    // defaults. With mappings, only the fields copied further down are written here, and the rest
    // stays as the split left it.
    if (! withMappings)
    {
        to.storeRouteSet (rack::RouteSet {});
        {
            // defIns lives in the rack document, so it is written under the rack lock, which is
            // held for this one write only.
            const juce::ScopedLock sl (processor.getRacks().getRackLock());
            doc.layers[(size_t) n].flags.defIns = 15;
        }
        to.setKeyZone (0, 127);
        to.setZones (nullptr, 0);
        to.setVelocityZone (1, 127);
        // 0xffff sets the bits of all 16 channels, and 15 sets the four expression line bits.
        t.chans.store (0xffff);
        t.lines.store (15);
        to.setOutput (0);
        t.midi.store (0);
        t.tr.exchange (0);
        t.pan.exchange (0.0f);
        t.gain.exchange (1.0f);
        to.resetCopyAudio();
        return n;
    }

    // Held to the end of the function, so the document fields and the copies' audio settings
    // change under one lock.
    const juce::ScopedLock sl (processor.getRacks().getRackLock());
    const auto& source = doc.layers[(size_t) layer];
    auto& target = doc.layers[(size_t) n];
    target.routePoints = source.routePoints;
    target.flags.noteFilter = source.flags.noteFilter;
    target.flags.split = source.flags.split;
    target.flags.defIns = source.flags.defIns;
    target.flags.audioSplit = source.flags.audioSplit;
    target.flags.util = source.flags.util;
    target.flags.copyUtil = source.flags.copyUtil;

    for (size_t c = 0; c < t.copyAudio.size(); ++c)
    {
        const auto& a = from.settings.copyAudio[c];
        auto& b = t.copyAudio[c];
        // An output of -3 is kept as it is; other values are clamped to -1..15, so -2 becomes -1
        // and 20 becomes 15. Gains are limited to 0..4 and pans to -1..1.
        const auto out = a.out.load();
        b.gain.store (juce::jlimit (0.0f, 4.0f, a.gain.load()));
        b.pan.store (juce::jlimit (-1.0f, 1.0f, a.pan.load()));
        b.mute.store (a.mute.load());
        b.out.store (out == -3 ? -3 : juce::jlimit (-1, 15, out));
    }

    return n;
}

// Layer 0 is played by the hosted synth, so it is not removed like the others. The rack is written
// to a preset without it, and loading that preset puts the remaining layers in place.
void LoomworkActions::removeMainLayer()
{
    if (hooks.closeLayerWindows)
        hooks.closeLayerWindows (-1);

    // Passing the learn's own layer ends a running learn whichever layer it is on, since the
    // reload changes what the layer numbers mean.
    cancelLearn (learning.learn.layer);

    // The rack passes through a file of its own in a private folder: nobody else can plant or read it.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("velmora-rack-" + juce::Uuid().toString());

    if (! folder.createDirectory())
        return hooks.status ("Loomwork: could not make a temporary folder", 3000);

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
#endif
    const auto file = folder.getChildFile ("rack.loomwork");
    juce::String error, synthPath;
    auto& presets = processor.getRacks().getRackPresets();

    if (! presets.writeRackPresetWithoutMainLayer (file, error))
    {
        folder.deleteRecursively();
        return hooks.status ("Loomwork: " + error, 3000);
    }

    // The folder is deleted before the result is looked at, so it goes on success and on failure
    // alike.
    const auto result = presets.loadRackPreset (file, synthPath, error);
    folder.deleteRecursively(); // a pending preset keeps what it read

    // needsSynth means the preset waits for its main synth, whose path the load left in synthPath.
    // The hook then loads that synth.
    if (result == rack::RackPresets::LoadResult::failed)
        hooks.status ("Loomwork: " + error, 3000);
    else if (result == rack::RackPresets::LoadResult::needsSynth && hooks.loadMainSynth)
        hooks.loadMainSynth (synthPath);
}

//==================================================================================================================

void LoomworkActions::removeOutputPort (const juce::String& portId)
{
    const Gesture gesture (processor);
    {
        const juce::ScopedLock sl (processor.getRacks().getRackLock());
        processor.getRacks().getRackDocument().outNodes.removeString (portId);
    }

    // The layers are matched by the node they play into now. A layer with midi 2 and out 3 is left
    // alone when "out_p3" goes; when "out_midi2" goes, its midi becomes 0 and it plays into
    // "out_p3".
    for (int i = 0; i < numLayers; ++i)
    {
        auto& layer = processor.getRacks().getRackLayer (i);

        if (layerOutputNode (layer.settings) != portId)
            continue;

        if (layer.settings.midi.load() > 0)
            layer.settings.midi.store (0);
        else
            layer.setOutput (0);
    }
}

void LoomworkActions::addOutputPort (const juce::String& portId)
{
    // "out" is the main output, which a layer with midi 0 and out 0 plays into, so it is never
    // added as an extra port.
    if (! rack::isOutputNodeId (portId) || portId == "out")
        return;

    const Gesture gesture (processor);
    // Declared after the Gesture and so destroyed first: the rack lock is released before the undo
    // group ends.
    const juce::ScopedLock sl (processor.getRacks().getRackLock());
    processor.getRacks().getRackDocument().outNodes.addIfNotAlreadyThere (portId);
}

//==================================================================================================================

void LoomworkActions::startLayerParamLearn (int layer, int target, int source, double nowMs)
{
    // The values follow the field order of Learn, target before layer, unlike the parameters. One
    // learn exists at a time, so arming replaces a running one.
    learning.learn = { target, layer, source, nowMs };
    learning.learnedParamIndex.store (-1);

    // A knob moved for the learn before is never taken for this one
    if (hooks.restartLeadLearn)
        hooks.restartLeadLearn (layer);

    // Layer 0's knob is found by the hosted synth's own learn
    if (auto& host = processor.getSoundSources().getSynthHost(); layer == 0 && host.getPluginInstance() != nullptr)
        host.startParamLearn();

    // The user moves the knob in the synth's window: layer 0's floats, the others' master window opens
    if (layer >= 0 && layer < numLayers && hooks.openMasterWindow)
        hooks.openMasterWindow (layer);
}

void LoomworkActions::cancelLearn (int layer)
{
    // Does nothing when no learn runs or when it runs on another layer, so callers need not check
    // first. A target of -1 is what marks the learn as ended.
    if (learning.learn.target < 0 || learning.learn.layer != layer)
        return;

    if (layer >= 1 && layer < numLayers && hooks.closeLayerEditor)
        hooks.closeLayerEditor (layer);

    learning.learn.target = -1;
}

void LoomworkActions::runLearnStep (double nowMs)
{
    int moved = -1;
    juce::String name;

    if (learning.learn.layer < 1)
    {
        // The hosted synth's own learn: it waits as long as that learn runs.
        auto& host = processor.getSoundSources().getSynthHost();
        moved = host.pollParamLearn (name);

        // No knob has moved yet. The learn goes on while the host's own learn is active and ends
        // with it, without the time limit used for the other layers.
        if (moved < 0)
        {
            if (! host.isParamLearnActive())
                learning.learn.target = -1;

            return;
        }
    }
    else
    {
        // The listener may store an index from any thread. Exchanging it for -1 reads and clears
        // it in one step, so a movement is taken once.
        moved = learning.learnedParamIndex.exchange (-1);
        const bool usable = isLayerActive (learning.learn.layer);

        if (moved < 0 || ! usable)
        {
            // An unused layer ends the learn at once, otherwise it ends after 60 seconds: armed at
            // 1000 ms, it goes at the first step later than 61000 ms. A movement found in that
            // same step still completes it.
            if (! usable || nowMs - learning.learn.startMs > 60000.0)
                cancelLearn (learning.learn.layer);

            return;
        }

        name = getLayerParameterName (learning.learn.layer, moved);
    }

    const auto layer = juce::jmax (0, learning.learn.layer);

    if (learning.learn.target == 99)
    {
        if (hooks.learnedPendingSource)
            hooks.learnedPendingSource (layer, moved, name.substring (0, 128));
    }
    else if (learning.learn.target <= 10)
    {
        const Gesture gesture (processor);
        auto& rack = processor.getRacks().getRackLayer (layer);
        // The route set is read whole, one slot is changed and the set is stored whole, so the
        // other slots keep their values.
        rack::RouteSet routes;
        rack.readRouteSet (routes);
        auto& route = routes[(size_t) learning.learn.target];
        route.dest = rack::Route::parameter;
        route.param = moved;
        route.fx = -1;

        // Slots 0 to 2 keep the source they have. Target 5 with source 3 sets src to 3, while a
        // source of -1 leaves it unchanged.
        if (learning.learn.target >= 3 && learning.learn.source >= 0)
            route.src = learning.learn.source;

        rack.storeRouteSet (routes);
    }

    cancelLearn (learning.learn.layer); // closes a layer synth's editor; the hosted synth's view stays
}

bool LoomworkActions::refreshGraphWhenDue (double nowMs)
{
    // lastGraphRefreshMs starts at 0, so the flag lets the first call through even at a small
    // nowMs. After a refresh at 1000 ms, a call at 1250 is refused and one at 1251 refreshes.
    if (rackStep.graphRefreshed && nowMs - rackStep.lastGraphRefreshMs <= 250.0)
        return false;

    rackStep.graphRefreshed = true;
    rackStep.lastGraphRefreshMs = nowMs;
    processor.getRacks().refreshRackGraph();
    return true;
}

void LoomworkActions::runRackStep (double nowMs)
{
    if (learning.learn.target >= 0)
        runLearnStep (nowMs);

    layerCopies.syncCopiesToMaster (nowMs);

    // A new synth on a layer that the catalogue does not know as MPE-ready starts with a bend range of 2.
    for (int i = 0; i < numLayers; ++i)
    {
        // A layer without copies counts as having no name, so a synth that leaves and comes back
        // in a later step is treated as new.
        const auto name = isLayerActive (i) && getCopyCount (i) > 0 ? getLayerSynthName (i) : juce::String();

        if (name == rackStep.layerSynthNames[(size_t) i])
            continue;

        // The name is recorded before the bend is checked, so the default is applied once per
        // change of name. A bend range set to 0 afterwards stays 0.
        rackStep.layerSynthNames[(size_t) i] = name;
        auto& bend = processor.getRacks().getRackLayer (i).settings.bend;

        if (name.isNotEmpty() && ! (hooks.isMpeReadySynth && hooks.isMpeReadySynth (name)) && bend.load() == 0)
            bend.store (2);
    }

    // This runs at each rack step, so the call has to hand over a list only once for the toast not
    // to repeat.
    const auto skipped = processor.getRacks().takeSkippedRackPlugins();

    if (! skipped.isEmpty() && hooks.showToast)
        hooks.showToast ("Loomwork skipped " + skipped.joinIntoString (", "),
                         "It closed Velmora the last time it loaded, so this scrivet opened without it (it is kept in "
                         "the rack - saving is safe). Reopen the scrivet, or load it again, to retry.");
}

} // namespace velmora::processor
