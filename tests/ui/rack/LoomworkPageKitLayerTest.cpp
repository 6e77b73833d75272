// A kit layer on the rack page, through the snapshot of a real processor: its pads, its outputs named after the
// pads sent to them, and what a rack read settles once so that the snapshots never change the rack.

#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/rack/layers/RackReadDefaults.h"
#include "ui/editor/loomwork/LoomworkSnapshotBuilder.h"
#include "ui/rack/LoomworkPageSamples.h"
#include "ui/rack/page/LoomworkCardParts.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
/** A prepared processor with its rack on and a kit layer whose pads all play on Main. */
struct KitRack
{
    // Declared before the kit pointer, which points at a plugin that this processor's racks hand
    // out.
    VelmoraAudioProcessor processor;
    int layer = -1;
    // Borrowed, not owned. It stays null if the layer holds no kit, so both tests assert it before
    // they use it.
    KitPlayer* kit = nullptr;

    KitRack()
    {
        processor.prepareToPlay (48000.0, 256);
        // Switched on before the layer is added, so the tests see a layer of an active rack.
        processor.getRacks().getRackDocument().rackDrivesSound.store (true);
        juce::String message;
        layer = processor.getRacks().addLayer (builtin::Format::kitIdentifier, message);
        // At least 1, because the rack already has a layer 0 that is not a kit. EXPECT is used
        // because a fatal gtest assertion cannot return from a constructor.
        EXPECT_GE (layer, 1) << message;
        // The lookup gives a pointer to const, while the tests have to edit pads through it.
        kit = const_cast<KitPlayer*> (velmora::ui::rack::kitOfInstrument (processor.getRacks().getLayerPlugin (layer)));

        // The constructor runs on after a failed add, hence the null check. With the pads on
        // output 0, an output gets a pad name just where a test sends a pad to it.
        if (kit != nullptr)
            for (int p = 0; p < KitPlayer::numPads; ++p)
                kit->getPad (p).output = 0;
    }

    // Runs even when an ASSERT leaves the test early, so the prepare in the constructor is matched
    // on each path.
    ~KitRack() { processor.releaseResources(); }
};

/** The layer card the page builds from a snapshot. */
LoomworkCanvas::Card layerCard (const LoomworkPageTypes::Snapshot& s, int layer)
{
    // The cards belong to this local object, so the match is returned as a copy; a pointer into it
    // would dangle.
    const BuiltCards built (s);

    if (const auto* card = find (built.cards, "L" + juce::String (layer)))
        return *card;

    // Records the failure and hands back an empty card, so the caller's checks go on without a
    // null to guard against.
    ADD_FAILURE() << "no card for layer " << layer;
    return {};
}

bool hasOutputPort (const LoomworkCanvas::Card& card, const juce::String& name)
{
    // The match is exact, case included: the snapshot says "Kick + Snare" while the card's port
    // says "KICK + SNARE".
    return std::any_of (card.outputs.begin(), card.outputs.end(), [&] (const auto& p) { return p.name == name; });
}

std::unique_ptr<juce::XmlElement> writtenRack (VelmoraAudioProcessor& processor)
{
    juce::XmlElement parent ("Velmora");
    processor.writeRackState (parent, true);
    // The child is owned by the local parent element, so it is copied before the parent goes. A
    // missing child gives null, which the callers assert against.
    const auto* e = parent.getChildByName ("Loomwork");
    return e != nullptr ? std::make_unique<juce::XmlElement> (*e) : nullptr;
}
} // namespace

TEST (LoomworkPageKitLayer, TheSnapshotShowsTheKitsPadsAndNamesItsOutputsAfterThem)
{
    KitRack rack;
    auto& processor = rack.processor;
    const auto layer = rack.layer;
    ASSERT_NE (rack.kit, nullptr);
    auto& kit = *rack.kit;
    kit.getPad (0).name = "Kick";
    kit.getPad (1).name = "Snare";
    // Two pads on output 3: the shared number is what gives them a common colour and the joined
    // name "Kick + Snare".
    kit.getPad (0).output = kit.getPad (1).output = 3;
    kit.getPad (1).chokeGroup = 2;

    // Taken after the pad edits and before the snapshot, so a difference could come from the
    // snapshot alone.
    const auto signature = processor.getRacks().computeRackStateSignature();
    const auto s = buildLoomworkSnapshot (processor.getEditorSide());
    EXPECT_EQ (processor.getRacks().computeRackStateSignature(), signature) << "the snapshot only reads";

    // Searched by the layer's own index, so the test does not depend on its position in the
    // snapshot's list.
    const auto found =
        std::find_if (s.layers.begin(), s.layers.end(), [&] (const auto& l) { return l.index == layer; });
    ASSERT_NE (found, s.layers.end());
    const auto& l = *found;
    EXPECT_TRUE (l.isKit);
    EXPECT_TRUE (l.builtInInstrument);
    // Fatal, because the lines below index into the pads.
    ASSERT_EQ (l.pads.size(), (size_t) KitPlayer::numPads);
    EXPECT_EQ (l.pads[0].name, "Kick");
    EXPECT_EQ (l.pads[0].note, kit.getPad (0).note);
    EXPECT_EQ (l.pads[1].colourIndex, 3) << "pads sent to one output share its colour";
    EXPECT_EQ (l.pads[1].mark, 2) << "the choke group marks the pad";
    EXPECT_EQ (l.pads[2].colourIndex, 0);
    EXPECT_FALSE (l.pads[2].hasSample);

    ASSERT_EQ (l.outputs.size(), 16u);
    EXPECT_EQ (l.outputs[0].name, "Main");
    EXPECT_EQ (l.outputs[3].name, "Kick + Snare");
    // Outputs are stereo pairs counted from 1: index 4 covers channels 2 x 4 + 1 = 9 and 10.
    EXPECT_EQ (l.outputs[4].name, "Out 9-10") << "no pad uses it";

    // The layer card: its pads, coloured by output and marked by choke group; a hidden pad output waits behind
    // "+ OUTPUT FOR A PAD" and, given a port, is named after its pads.
    const auto card = layerCard (s, layer);
    EXPECT_TRUE (card.hasPads);
    EXPECT_TRUE (card.padsExpanded);
    ASSERT_EQ (card.pads.size(), (size_t) KitPlayer::numPads);
    EXPECT_EQ (card.pads[0].name, "Kick");
    EXPECT_EQ (card.pads[0].colour, cardAccentColour (3));
    EXPECT_EQ (card.pads[1].colour, card.pads[0].colour);
    EXPECT_NE (card.pads[2].colour, card.pads[0].colour);
    EXPECT_TRUE (card.pads[1].dot);
    EXPECT_FALSE (card.pads[0].dot);
    EXPECT_TRUE (hasOutputPort (card, "+ OUTPUT FOR A PAD"));
    EXPECT_FALSE (hasOutputPort (card, "KICK + SNARE"));

    // Giving output 3 a target is what turns it into a port. The snapshot has to be built again,
    // since the earlier one was filled before this change.
    processor.getRacks().getRackLayer (layer).setBusDest (3, 0);
    EXPECT_TRUE (hasOutputPort (layerCard (buildLoomworkSnapshot (processor.getEditorSide()), layer), "KICK + SNARE"));

    ASSERT_FALSE (s.layers.empty());
    EXPECT_FALSE (s.layers[0].isKit);
    EXPECT_TRUE (s.layers[0].pads.empty());
}

TEST (LoomworkPageKitLayer, ARackReadSettlesZonedLayersAndKitOutputsOnceAndSnapshotsChangeNothing)
{
    KitRack rack;
    auto& source = rack.processor;
    const auto layer = rack.layer;
    ASSERT_NE (rack.kit, nullptr);
    // One pad on output 3 is enough to make that output one the read has to settle.
    rack.kit->getPad (4).output = 3;

    source.getRacks().getRackLayer (layer).setOutput (2);
    source.getRacks().getRackLayer (layer).settings.zlo.store (36);
    // Before the read there is no zone card and output 3 still holds -2, so a card or a target
    // found later comes from the read.
    ASSERT_TRUE (source.getRacks().getRackDocument().zoneCards.empty());
    ASSERT_EQ (source.getRacks().getRackLayer (layer).getBusDest (3), -2);

    const auto element = writtenRack (source);
    ASSERT_NE (element, nullptr);

    // A second processor starts without the source's rack, so what it shows has travelled through
    // the element.
    VelmoraAudioProcessor read;
    read.prepareToPlay (48000.0, 256);
    read.applyRackStateElement (*element);

    const auto& cards = read.getRacks().getRackDocument().zoneCards;
    ASSERT_EQ (cards.size(), 1u) << "the zoned layer is on a card of its own";
    ASSERT_EQ (cards[0].zones.size(), 1u);
    EXPECT_EQ (cards[0].zones[0], std::vector<int> { layer });
    // The low key 36 set on the source layer has become the low end of the card's first leaf.
    EXPECT_EQ (cards[0].leaves[0].lo, 36);
    // Output 3 went from -2 to 2, the output set on the layer itself.
    EXPECT_EQ (read.getRacks().getRackLayer (layer).getBusDest (3), 2)
        << "the pad's output plays where its layer plays";

    const auto signature = read.getRacks().computeRackStateSignature();
    // The results are dropped on purpose: what counts is that building twice leaves the signature
    // as it was.
    buildLoomworkSnapshot (read.getEditorSide());
    buildLoomworkSnapshot (read.getEditorSide());
    EXPECT_EQ (read.getRacks().computeRackStateSignature(), signature);

    // Read again: the card and the target are kept, nothing is added.
    const auto again = writtenRack (read);
    ASSERT_NE (again, nullptr);
    // Applied to the processor that wrote it, with its card and target already settled, so a
    // second settling would show as two cards.
    read.applyRackStateElement (*again);
    EXPECT_EQ (read.getRacks().getRackDocument().zoneCards.size(), 1u);
    EXPECT_EQ (read.getRacks().getRackLayer (layer).getBusDest (3), 2);

    read.releaseResources();
}
