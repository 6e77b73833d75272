/*
 * Runs settleReadRack on a rack as a read leaves it and checks what it fills in: a zoned layer on
 * no card gets a zone card, and a kit output in use without a target plays where its layer plays.
 * Both of these tests walk a table of cases and build a fresh ReadRack for each, so no case sees
 * another's changes. Each case settles twice: the first result tells whether anything changed, and
 * the second must be false. The last test needs no rack and checks how a kit's outputs are named.
 */
#include "processor/rack/layers/RackReadDefaults.h"
#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/rack/Rack.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
struct ReadRack
{
    rack::RackDocument doc;
    std::array<rack::Rack, rack::RackDocument::numLayers> layers;

    ReadRack()
    {
        // Settling gives a target only to a bus that holds -2, and the later check that bus 2 is
        // left alone also relies on this start value.
        for (auto& layer : layers)
            for (int b = 0; b < 16; ++b)
                layer.settings.busDest[(size_t) b].store (-2); // as a read leaves buses without a target
    }

    // Returns true when settling changed something. The kit is offered as the instrument of layer
    // 1 only; with the default argument no layer has one, which is what the zone card cases use.
    bool settle (const juce::AudioPluginInstance* kitOnLayer1 = nullptr)
    {
        return rack::settleReadRack (doc, layers,
                                     [kitOnLayer1] (int layer) {
                                         return layer == 1 ? const_cast<juce::AudioPluginInstance*> (kitOnLayer1)
                                                           : nullptr;
                                     });
    }

    // Counts entries, not cards: a layer named in two zones of one card counts twice, so a result
    // of 1 means a single zone lists it.
    int cardsListing (int layer) const
    {
        int n = 0;

        for (const auto& card : doc.zoneCards)
            for (const auto& target : card.zones)
                n += (int) std::count (target.begin(), target.end(), layer);

        return n;
    }
};
} // namespace

TEST (RackReadDefaults, AZonedLayerOnNoCardMovesOntoACardOfItsOwnOnce)
{
    struct Case
    {
        const char* name;
        int zlo, zhi, vlo, vhi;
        bool keyZoneSwitch, inUse, alreadyOnACard;
        bool expectCard;
    };

    // The zoned rows narrow one bound each, and a full velocity range starts at 1, not 0. The
    // switch row keeps every bound full and still expects a card, so the note filter flag is
    // reason enough by itself.
    const Case cases[] = {
        { "full range", 0, 127, 1, 127, false, true, false, false },
        { "low key 36", 36, 127, 1, 127, false, true, false, true },
        { "high key 100", 0, 100, 1, 127, false, true, false, true },
        { "soft notes only", 0, 127, 1, 64, false, true, false, true },
        { "loud notes only", 0, 127, 65, 127, false, true, false, true },
        { "key-zone switch on", 0, 127, 1, 127, true, true, false, true },
        { "layer not in use", 36, 127, 1, 127, false, false, false, false },
        { "already on a card", 36, 127, 1, 127, false, true, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ReadRack r;
        auto& s = r.layers[2].settings;
        s.zlo.store (c.zlo);
        s.zhi.store (c.zhi);
        s.vlo.store (c.vlo);
        s.vhi.store (c.vhi);
        r.doc.layers[2].inUse = c.inUse;
        r.doc.layers[2].flags.noteFilter = c.keyZoneSwitch;
        // A known counter shows where the new card's id comes from: the card must take 7 and leave
        // 8 for the next one.
        r.doc.nextCardId = 7;

        if (c.alreadyOnACard)
        {
            rack::addZoneCardForLayer (r.doc, s, 2);
            r.doc.nextCardId = 7;
        }

        const auto cardsBefore = r.doc.zoneCards.size();
        EXPECT_EQ (r.settle(), c.expectCard);
        // Stops the test on a wrong count, because back() below needs at least one card.
        ASSERT_EQ (r.doc.zoneCards.size(), cardsBefore + (c.expectCard ? 1u : 0u));

        if (c.expectCard)
        {
            const auto& card = r.doc.zoneCards.back();
            EXPECT_EQ (card.id, 7) << "the card takes the next card id";
            EXPECT_EQ (r.doc.nextCardId, 8);
            ASSERT_EQ (card.leaves.size(), 1u);
            EXPECT_EQ (card.leaves[0], (rack::ZoneLeaf { c.zlo, c.zhi, c.vlo, c.vhi }));
            EXPECT_EQ (r.cardsListing (2), 1);
            EXPECT_FALSE (r.doc.layers[2].flags.noteFilter) << "the card filters the layer's notes now";
        }

        EXPECT_FALSE (r.settle()) << "a second settle changes nothing";
        EXPECT_EQ (r.doc.zoneCards.size(), cardsBefore + (c.expectCard ? 1u : 0u));
    }
}

TEST (RackReadDefaults, KitPadsSentToAnOutputPlayWhereTheirLayerPlaysUntilTheOutputIsRouted)
{
    struct Case
    {
        const char* name;
        int layerOut, existingTarget, expectedTarget;
    };

    // A bus at -2 follows its layer: output 4 gives 4, while a layer with an output per copy (-1)
    // has no single place to follow and gives 0. A bus already at 6 or -3 keeps that value
    // although the layer plays at 4.
    const Case cases[] = {
        { "layer on Main", 0, -2, 0 },
        { "layer per copy", -1, -2, 0 },
        { "layer on Out 9-10", 4, -2, 4 },
        { "output routed already", 4, 6, 6 },
        { "output switched off by the user", 4, -3, -3 },
    };

    builtin::Plugin kit (builtin::Plugin::Kind::kit);
    ASSERT_NE (kit.getKitPlayer(), nullptr);

    // Each pad is set, so the result doesn't hang on a new kit's defaults: the pad at index 5
    // alone uses output 3, which is the layer's bus 3.
    for (int p = 0; p < KitPlayer::numPads; ++p)
        kit.getKitPlayer()->getPad (p).output = p == 5 ? 3 : 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ReadRack r;
        r.doc.layers[1].inUse = true;
        r.layers[1].setOutput (c.layerOut);
        r.layers[1].setBusDest (3, c.existingTarget);

        // False for the last two rows also shows that a layer with untouched key and velocity
        // bounds gets no zone card.
        EXPECT_EQ (r.settle (&kit), c.existingTarget == -2);
        EXPECT_EQ (r.layers[1].getBusDest (3), c.expectedTarget);
        EXPECT_EQ (r.layers[1].getBusDest (2), -2) << "no pad uses bus 2";
        EXPECT_FALSE (r.settle (&kit));
    }
}

TEST (RackReadDefaults, KitOutputsAreNamedAfterThePadsSentToThem)
{
    builtin::Plugin kit (builtin::Plugin::Kind::kit);
    auto& player = *kit.getKitPlayer();

    for (int p = 0; p < KitPlayer::numPads; ++p)
    {
        player.getPad (p).output = 0;
        player.getPad (p).name = "Pad " + juce::String (p + 1);
    }

    // Indexes start at 0 and the names at 1, so the pads at 0 and 3 share output 2 and give it the
    // label "Pad 1 + Pad 4".
    player.getPad (0).output = 2;
    player.getPad (3).output = 2;
    player.getPad (9).output = 15;

    const auto labels = rack::kitOutputLabels (kit);
    // Output n stands for channels 2n + 1 and 2n + 2, so output 1 is "Out 3-4". Output 0 stays
    // "Main" although all the remaining pads play there.
    EXPECT_EQ (labels[0], "Main");
    EXPECT_EQ (labels[1], "Out 3-4") << "no pad uses it";
    EXPECT_EQ (labels[2], "Pad 1 + Pad 4");
    EXPECT_EQ (labels[15], "Pad 10");

    // Without a kit there are no pads to name an output after, so index 2 falls back to its
    // channels, 5 and 6.
    builtin::Plugin soundFont (builtin::Plugin::Kind::soundFont);
    EXPECT_EQ (rack::kitOfInstrument (&soundFont), nullptr);
    EXPECT_EQ (rack::kitOfInstrument (nullptr), nullptr);
    EXPECT_EQ (rack::kitOutputLabels (soundFont)[2], "Out 5-6");
}
