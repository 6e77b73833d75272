#pragma once

#include "processor/rack/layers/RackCommands.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class VelmoraAudioProcessor;
class LoomworkActions;

/** Duplicate, copy and paste of the rack page's cards, at the top level of the rack. A card is a graph node ("G",
    "M"), a layer ("L" and the layer) or an effect of a chain ("X" layer "_" slot, "B" bus "_" slot); graph nodes
    go through the rack commands' card copy, layers become a fresh instance of the same synth on a new layer and
    effects a second instance in their chain. The INPUT card, the outputs, the notes and input cards stay one of a
    kind and are counted as left out. Each action is one undo step of the rack; what it says goes to the actions'
    status hook. The clipboard is kept until the next copy that took a card, or until a paste finds that the rack
    was loaded anew since. Message thread. */
class LoomworkClipboard
{
public:
    LoomworkClipboard (VelmoraAudioProcessor& processorToUse, LoomworkActions& actionsToUse);

    /** What the page shows of the cards an action works on. */
    struct PageView
    {
        bool insideModule = false; ///< the page shows the inside of a module
        rack::CardPositions positions; ///< canvas positions of the cards; an x at or below -100000: no such card
        float selectionHeight = 0.0f; ///< the height of the smallest rectangle holding the listed cards
    };

    /** Duplicates the cards, each copy at its card's position plus the offset (with placeBelow, 30 units below the
        listed cards instead); made receives the new card ids, which the page selects. False only when the list is
        empty at the top level. */
    bool duplicateCards (const juce::StringArray& cardIds, juce::Point<float> offset, bool placeBelow,
                         const PageView& view, juce::StringArray& made);

    /** Copies the cards into the clipboard; false only when the list is empty (true also after refusing inside a
        module). */
    bool copyCards (const juce::StringArray& cardIds, const PageView& view);

    /** Pastes the clipboard: its top-left corner at the canvas point under the mouse (none: the mouse is outside
        the canvas, the paste lands 40 units right and down per paste in a row); repeated pastes at one spot step
        24 units down and right. made receives the new card ids. Always true. */
    bool pasteCards (std::optional<juce::Point<float>> mouseOnCanvas, bool insideModule, juce::StringArray& made);

    /** An effect card of a layer or bus chain as the copy and the duplicate read it. */
    struct EffectCard
    {
        juce::PluginDescription description;
        juce::MemoryBlock state;
        bool bypass = false, notesIn = false, perNote = false;
        float mix = 1.0f;
        int notesSource = 0;
        juce::Point<float> position { -1000000.0f, -1000000.0f };
    };

    /** Reads an "X" or "B" effect card; false when its chain has no such slot. */
    bool readEffectCard (const juce::String& cardId, const rack::CardPositions& positions, EffectCard& out) const;

    /** Layer 0 the hosted synth's description, 1 to 7 the layer slot's, anything else an empty one. */
    juce::PluginDescription getLayerPluginDescription (int layer) const;

    bool isEmpty() const noexcept { return clipboardNodes.nodes.empty() && clipboardLayers.empty(); }
    int getPasteCount() const noexcept { return pasteCount; }

private:
    struct CopiedLayer
    {
        int layer = 0;
        juce::Point<float> position;
        juce::PluginDescription synth;
    };

    /** The listed cards by kind; every other card counts as left out. */
    struct Sorted
    {
        juce::StringArray nodes, layers;
        std::vector<std::pair<int, int>> effects; ///< (chain target, slot)
        int leftOut = 0;
    };

    Sorted sortCards (const juce::StringArray& cardIds) const;
    /** Inserts a second instance after each effect, in its chain; the copies' card ids. */
    juce::StringArray duplicateEffects (std::vector<std::pair<int, int>> effects, const rack::CardPositions& positions,
                                        int& leftOut);
    /** Draws the source layer's outgoing wires (all but its notes) from the new layer, as one rack edit. */
    void copyLayerWires (int sourceLayer, int newLayer);
    void storeCardPosition (const juce::String& cardId, juce::Point<float> position);
    void status (const juce::String& text, int ms) const;

    VelmoraAudioProcessor& processor;
    LoomworkActions& actions;

    rack::RackClipboard clipboardNodes; ///< the copied graph nodes, copied effects as free "fx" nodes among them
    std::vector<CopiedLayer> clipboardLayers;
    int clipboardRackGeneration = 0;
    juce::Point<float> clipboardOrigin;
    juce::Point<float> pasteAnchor { -1000000.0f, -1000000.0f };
    int pasteCount = 0;
};

} // namespace velmora::processor
