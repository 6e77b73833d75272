/*
 * Builds the sections of the rack page's pick wheel from the rack's present state, so entries come
 * and go with the layers, copies and cards in use. The card id decides between a layer's wheel and
 * the canvas wheel, and an empty result means there is nothing to offer. Each entry pairs a label
 * with a number that identifies the pick; several canvas numbers have the layer added in. The
 * numbers are not unique across the two wheels: 1 and 2 unlink copies on a layer card but add
 * synths on the canvas, so a pick has meaning only together with its card id.
 */
#include "ui/editor/loomwork/LoomworkWheel.h"

#include "engine/settings/ThemeManager.h"
#include "engine/tuning/NoteNames.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/rack/canvas/RackStyle.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
using Section = LoomworkCanvas::WheelSection;

const juce::Colour violet (0xffa78bfa);

std::vector<Section> layerWheel (EditorSide& side, const LoomworkActions& actions, int layer)
{
    if (! actions.isLayerActive (layer) || actions.getLayerSynthName (layer).isEmpty())
        return {};

    const auto& style = getRackStyle();
    const auto c4 = midiNoteName (60, true);
    std::vector<Section> sections;
    sections.push_back ({ "OPEN", juce::Colour (getThemeManager().getPlayColour()), { { "Master window", 90 } } });
    sections.push_back ({ "SWAP", style.textPrimary, { { "Swap synth...", 9500 } } });
    sections.push_back ({ "EFFECT", style.audioColour, { { "On the mix...", 9600 }, { "Per note...", 9601 } } });

    Section copies { "COPIES", violet, { { "Duplicate", 71 }, { "Duplicate + mappings", 70 } } };

    // Unlinking is offered only when the layer has more than one copy.
    if (actions.getCopyCount (layer) > 1)
        copies.entries.insert (copies.entries.end(), { { "Unlink one copy", 1 }, { "Unlink all", 2 } });

    sections.push_back (std::move (copies));

    // The label names what the pick will do, not the present state; both labels carry the same
    // number, 40.
    const bool muted = side.getRacks().getRackLayer (layer).settings.mute.load();
    sections.push_back ({ "SOUND",
                          style.audioColour,
                          { { muted ? "Unmute" : "Mute", 40 },
                            { "Octave up", 607 },
                            { "Octave down", 601 },
                            { "All keys", 30 },
                            { c4 + " and up only", 32 },
                            { "Below " + c4 + " only", 31 } } });
    sections.push_back (
        { "EXPRESSION",
          juce::Colour (0xfff59e0b),
          { { "Pressure to...", 91 }, { "Velocity to...", 99 }, { "Key to...", 100 }, { "Bend range...", 97 } } });

    // Layer 0 is the main hosted synth and gets no remove entry.
    if (layer > 0)
        sections.push_back ({ "REMOVE", juce::Colour (0xffef4444), { { "Remove layer", 80 } } });

    return sections;
}

std::vector<Section> canvasWheel (EditorSide& side, const LoomworkActions& actions)
{
    if (side.getSoundSources().getSynthHost().getPluginInstance() == nullptr)
        return {};

    const auto& style = getRackStyle();
    std::vector<int> inUse;

    for (int i = 0; i < LoomworkActions::numLayers; ++i)
        if (actions.isLayerActive (i))
            inUse.push_back (i);

    const bool several = inUse.size() > 1;
    // Layer numbers appear only when more than one layer is in use: with layers 0 and 2 the
    // suffixes are "  L1" and "  L3". These labels count from 1, while card ids count from 0.
    const auto suffix = [several] (int layer) { return several ? "  L" + juce::String (layer + 1) : juce::String(); };

    Section synth {
        "SYNTH",
        juce::Colour (getThemeManager().getPlayColour()),
        { { "Another synth...", 1 }, { "Same sound again", 2 }, { "Same sound, octave up", 5 }, { "Split at C4", 3 } }
    };

    if (actions.getCopyCount (0) > 1)
        synth.entries.push_back ({ "Unlink a copy", 4 });

    Section notes { "NOTES", style.notesColour, {} }, expression { "EXPRESSION", violet, {} },
        audio { "AUDIO", style.audioColour, {} };
    const char* const expressionNames[] = { "Pressure", "Slide", "Pan", "Velocity", "Key" };
    {
        // The lock covers each read of the rack document, including the one for the FX return, and
        // is released at the end of this block, before the fixed entries are added.
        const juce::ScopedLock sl (side.getRacks().getRackLock());
        const auto& doc = side.getRacks().getRackDocument();

        for (const auto layer : inUse)
        {
            const auto& flags = doc.layers[(size_t) layer].flags;

            // A set flag leaves the entry out, so the card is offered only while the layer's flag
            // for it is clear. The layer is part of the number: 9002 is the note filter of layer
            // 2.
            if (! flags.noteFilter)
                notes.entries.push_back ({ "Note filter" + suffix (layer), 9000 + layer });
            if (! flags.transposer)
                notes.entries.push_back ({ "Transpose" + suffix (layer), 9100 + layer });

            // With several layers in use only layer 0 lists its expressions; a layer in use alone
            // lists them whatever its index. Steps of ten leave room for the five values of k:
            // "Key" on layer 2 is 5000 + 20 + 4 = 5024.
            if (! several || layer == 0)
                for (int k = 0; k < 5; ++k)
                    expression.entries.push_back (
                        { juce::String (expressionNames[k]) + " to..." + suffix (layer), 5000 + 10 * layer + k });

            if (! flags.util)
                audio.entries.push_back ({ "Audio utility" + suffix (layer), 7000 + layer });

            audio.entries.push_back ({ "Effect..." + suffix (layer), 7200 + layer });
            audio.entries.push_back ({ "Per-note effect..." + suffix (layer), 7300 + layer });
        }

        audio.entries.push_back ({ "Effect on Main output...", 7400 });

        // One FX return serves the whole rack, so this entry has no layer suffix and goes away
        // once the document has one.
        if (! doc.fxReturn)
            audio.entries.push_back ({ "FX return  (send effects)", 7410 });
    }

    audio.entries.push_back ({ "Output: DAW track", 6001 });
    audio.entries.push_back ({ "Each copy its own output", 6050 });

    std::vector<Section> sections { std::move (synth) };

    // Empty when every layer in use already has both its note filter and its transposer; the
    // section is then left out.
    if (! notes.entries.empty())
        sections.push_back (std::move (notes));

    sections.push_back (std::move (expression));
    sections.push_back (std::move (audio));
    sections.push_back (
        { "MIDI", style.textFaint, { { "MIDI out from ch 1", 6101 }, { "MIDI out from ch 2", 6102 } } });
    sections.push_back ({ "WATCH", style.monitorColour, { { "Monitor", 7100 }, { "MIDI log", 7101 } } });
    return sections;
}
} // namespace

std::vector<LoomworkCanvas::WheelSection> buildLoomworkWheel (EditorSide& side, const LoomworkActions& actions,
                                                              const juce::String& cardId)
{
    if (cardId.isEmpty())
        return canvasWheel (side, actions);

    // Accepts "L" followed by digits alone, so "L" by itself or "L2x" gives an empty wheel. The
    // number is used as the layer index directly: "L0" is the main synth and "L2" the third layer.
    if (cardId.startsWith ("L") && cardId.length() > 1 && cardId.substring (1).containsOnly ("0123456789"))
        return layerWheel (side, actions, cardId.substring (1).getIntValue());

    return {};
}

} // namespace velmora::ui
