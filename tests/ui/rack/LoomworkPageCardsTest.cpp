/*
 * Turns sample rack snapshots into cards and links and checks their ids, texts, positions and
 * wiring. The tests that need only the builder go straight from a Snapshot to BuiltCards, without
 * a page or a host. The polling tests and the latency mark test put a LoomworkPage on a
 * SnapshotHost: the test edits host.next, calls pollSnapshot, then looks at the canvas or at the
 * calls the host recorded. The octave of middle C and the last sample rate live outside the
 * snapshot, so tests whose texts depend on them set them before building.
 */
#include "processor/rack/page/RackCardIds.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/rack/LoomworkPageSamples.h"
#include "ui/rack/page/LoomworkCardBuilder.h"
#include "ui/rack/page/LoomworkCardParts.h"

#include "engine/settings/AppSettings.h"
#include "engine/tuning/NoteNames.h"
#include "processor/rack/layers/InputRouteSlots.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

using Snapshot = LoomworkPageTypes::Snapshot;

namespace
{
// A host made of plain fields. A test writes next and positions to decide what the page reads, and
// reads the vectors to see what the page asked for. The requests are only recorded: they do not
// change next, so a later poll sees the old rack unless the test edits it.
struct SnapshotHost : LoomworkPageHost
{
    Snapshot next;
    int snapshots = 0;
    std::vector<std::pair<int, int>> channels;
    std::vector<bool> splits;
    std::vector<juce::String> statuses;
    std::vector<juce::String> connected;
    std::map<juce::String, juce::Point<float>> positions;

    LoomworkPageTypes::Snapshot getSnapshot() override
    {
        ++snapshots;
        return next;
    }
    std::map<juce::String, juce::Point<float>> getCardPositions() override { return positions; }
    void onSetLayerChannels (int layer, int mask) override { channels.emplace_back (layer, mask); }
    void onSetNotesSplit (bool on) override { splits.push_back (on); }
    void onStatus (const juce::String& text) override { statuses.push_back (text); }
    // Each connection is kept as one string, "card:port>card:port", so a test can compare all four
    // parts at once, as in "G3:audio>G4:in".
    void onConnectNodes (const juce::String& a, const juce::String& ap, const juce::String& b,
                         const juce::String& bp) override
    {
        connected.push_back (a + ":" + ap + ">" + b + ":" + bp);
    }
};

// True if at least one link runs from one card to the other, in that direction. A negative kind,
// the default, accepts every kind of link, so a check that a wire is absent is strictest without a
// kind.
bool hasLink (const std::vector<LoomworkCanvas::Link>& links, const juce::String& from, const juce::String& to,
              int kind = -1)
{
    return std::any_of (links.begin(), links.end(),
                        [&] (const auto& l)
                        { return l.fromCard == from && l.toCard == to && (kind < 0 || l.kind == kind); });
}

using Built = BuiltCards;
} // namespace

TEST (LoomworkPageCards, EightLayersWithCopiesZonesAndOutputs)
{
    // Eight layers of 14 copies and graph nodes up to G32. The sample also brings the zones, bus
    // effect, sends and monitor that the checks below rely on.
    const auto s = makeSampleRack (8, 14, 32);
    Built b (s);

    ASSERT_FALSE (b.cards.empty());
    EXPECT_EQ (b.cards.front().id, "in");

    // Ids are built from indices counted from 0: "L3" is the fourth layer and "X3_1" its second
    // effect. The button text counts from 1, so L3 says "OPEN SYNTH 4 (MASTER)".
    for (int i = 0; i < 8; ++i)
    {
        const auto* layer = find (b.cards, "L" + juce::String (i));
        ASSERT_NE (layer, nullptr) << i;
        EXPECT_EQ (layer->title, "PLUG-IN INSTRUMENT");
        EXPECT_EQ (layer->cells.size(), 14u);
        EXPECT_EQ (layer->copies, 14);
        EXPECT_EQ (layer->actionText, "OPEN SYNTH " + juce::String (i + 1) + " (MASTER)");
        EXPECT_NE (find (b.cards, "X" + juce::String (i) + "_0"), nullptr);
        EXPECT_NE (find (b.cards, "X" + juce::String (i) + "_1"), nullptr);
        // the per-note effect comes first, then the layer's mix effect, then the output
        EXPECT_TRUE (hasLink (b.links, layer->id, "X" + juce::String (i) + "_0"));
        EXPECT_TRUE (hasLink (b.links, "X" + juce::String (i) + "_0", "X" + juce::String (i) + "_1"));
        EXPECT_TRUE (hasLink (b.links, layer->id, "ret")) << "a send reaches the FX return";
    }

    // The zone card feeds layers 0 and 1 instead of the INPUT card
    const auto* zone = find (b.cards, "Z1");
    ASSERT_NE (zone, nullptr);
    EXPECT_EQ (zone->name, "2 zones");
    EXPECT_EQ (zone->outputs.size(), 2u);
    EXPECT_TRUE (hasLink (b.links, "Z1", "L0"));
    EXPECT_TRUE (hasLink (b.links, "Z1", "L1"));
    // The kind matters here: only a notes link from INPUT would bypass the zones. Layer 2 has no
    // zone in front of it, so it shows that the notes link does exist for other layers.
    EXPECT_FALSE (hasLink (b.links, "in", "L0", LoomworkCanvas::notesKind));
    EXPECT_TRUE (hasLink (b.links, "in", "L2", LoomworkCanvas::notesKind));

    // Outputs: Main (behind its bus effect), Out 3-4, Out 5-6, in that order; layers wire into the bus effect
    std::vector<juce::String> outputs;

    // Collected in card order, because the order of the outputs is part of what is checked, not
    // only their names.
    for (const auto& c : b.cards)
        if (c.title == "OUTPUT")
            outputs.push_back (c.name);

    EXPECT_EQ (outputs, (std::vector<juce::String> { "Main", "Out 3-4", "Out 5-6" }));
    EXPECT_TRUE (hasLink (b.links, "B0_0", "out"));
    EXPECT_TRUE (hasLink (b.links, "X0_1", "B0_0"));
    // Together with the two links above, this shows that the bus effect sits in the path: a direct
    // wire next to it would make the sound appear to reach Main twice.
    EXPECT_FALSE (hasLink (b.links, "X0_1", "out"));
    EXPECT_EQ (find (b.cards, "out_p1")->subtitle, "ITS OWN TRACK IN THE DAW");

    // Graph nodes, and the edges between them
    EXPECT_NE (find (b.cards, "G32"), nullptr);
    EXPECT_TRUE (hasLink (b.links, "G2", "G3"));

    // A watch on layer 0's AUDIO stands right of the layer card and is wired from it
    const auto* watch = find (b.cards, "M1");
    ASSERT_NE (watch, nullptr);
    EXPECT_EQ (watch->title, "MONITOR");
    EXPECT_TRUE (hasLink (b.links, "L0", "M1"));
}

TEST (LoomworkPageCards, ZoneRangesAreNamedLikeEveryNoteName)
{
    auto s = makeSampleRack (2, 1, 0);
    velmora::processor::rack::ZoneLayout group;
    group.id = 1;
    // The first two numbers are the lowest and highest key. The low key is 37, a sharp, so the
    // check covers the accidental as well as the octave.
    group.leaves = { { 37, 127, 1, 127 } };
    group.leafZone = { 0 };
    group.zones = { { 0 } };
    s.zones = { group };
    // The loop overwrites this setting, which is shared by the whole process, so the value found
    // here is kept and stored again at the end.
    const int setting = velmora::engine::middleCSetting.load();

    // Automatic (the host's octave, C5 here) and each chosen octave: the card says what the plane's labels say
    for (const int middleC : { -1, 3, 4, 5 })
    {
        // Stored before the cards are built, since the names are made while building. With middle
        // C at octave 3, key 36 is C1 and key 37 is C#1; at octave 5 the same key is C#3.
        velmora::engine::middleCSetting.store (middleC);
        Built b (s);
        const auto* zone = find (b.cards, "Z1");
        ASSERT_NE (zone, nullptr);
        // The expected name comes from the engine's own function, not from a fixed text, so the
        // automatic case holds whatever octave the host value gives. The musical sharp sign is
        // swapped for "#", the form used on the card.
        const auto name =
            velmora::engine::midiNoteName (37, true).replace (juce::String::fromUTF8 ("\xe2\x99\xaf"), "#");
        EXPECT_TRUE (zone->name.startsWith (name)) << middleC << ": " << zone->name << " for " << name;
        ASSERT_EQ (zone->outputs.size(), 1u);
        EXPECT_TRUE (zone->outputs.front().choice.startsWith (name)) << middleC;
    }

    velmora::engine::middleCSetting.store (setting);
}

TEST (LoomworkPageCards, KitPadsNameTheirNotesInTheUsersOctaves)
{
    auto s = makeSampleRack (1, 1, 0);
    s.layers[0].isKit = true;
    s.layers[0].pads.resize (2);
    // Note 60 is middle C itself and shows the octave directly. Note 37 lies 23 semitones lower,
    // which is C# two octave numbers down: C4 goes with C#2.
    s.layers[0].pads[0].note = 60;
    s.layers[0].pads[1].note = 37;
    // Both values are process-wide and both are changed below, so both are kept here for the end
    // of the test.
    const int setting = velmora::engine::middleCSetting.load();
    const int host = velmora::engine::autoMiddleC.load();

    // Automatic follows the host's octave, as every other note name does; a chosen octave wins
    const struct
    {
        // A setting of -1 means automatic, and only then does host count. The first two cases
        // change the host alone and the names move with it; in the last two the setting is 3 or 4
        // and the host's 5 or 3 has no effect.
        int setting, host;
        const char *first, *second;
    } cases[] = { { -1, 5, "C5", "C#3" }, { -1, 4, "C4", "C#2" }, { 3, 5, "C3", "C#1" }, { 4, 3, "C4", "C#2" } };

    for (const auto& c : cases)
    {
        velmora::engine::middleCSetting.store (c.setting);
        velmora::engine::autoMiddleC.store (c.host);
        Built b (s);
        const auto* layer = find (b.cards, "L0");
        ASSERT_NE (layer, nullptr);
        ASSERT_EQ (layer->pads.size(), 2u);
        EXPECT_EQ (layer->pads[0].sample, c.first) << c.setting << " " << c.host;
        EXPECT_EQ (layer->pads[1].sample, c.second) << c.setting << " " << c.host;
    }

    velmora::engine::middleCSetting.store (setting);
    velmora::engine::autoMiddleC.store (host);
}

TEST (LoomworkPageCards, EmptyLayerAsksForASynth)
{
    Snapshot s;
    // A layer with nothing but its default values, as opposed to the sample racks, whose layers
    // come filled in.
    s.layers.push_back ({});
    Built b (s);
    const auto* layer = find (b.cards, "L0");
    ASSERT_NE (layer, nullptr);
    EXPECT_EQ (layer->title, "SYNTH");
    EXPECT_EQ (layer->name, "Choose a synth");
    EXPECT_EQ (layer->actionText, "CHOOSE SYNTH");
    // Nothing is chosen yet, so there is nothing to swap, no copies to count and no stepper to
    // change them with. The input ports are still there, but without menus.
    EXPECT_TRUE (layer->swapText.isEmpty());
    EXPECT_EQ (layer->copies, 0);
    EXPECT_TRUE (layer->steppers.empty());

    for (const auto& p : layer->inputs)
        EXPECT_FALSE (p.hasMenu) << p.name;

    // Only Main
    const auto* main = find (b.cards, "out");
    ASSERT_NE (main, nullptr);
    EXPECT_EQ (main->subtitle, "VELMORA'S MAIN OUTPUT");
}

TEST (LoomworkPageCards, ALayerOrEffectWhosePlugInFaultedSaysSoOnItsCard)
{
    auto s = makeSampleRack (2, 4, 8);
    s.layers[1].faulted = true;
    // The layer is made inaudible as well, so that two states compete for its subtitle and the
    // fault has to win.
    s.layers[1].audible = false;
    s.layers[0].effects[1].faulted = true;
    s.busEffects[0][0].faulted = true;
    // Node ids count from 1, so index 3 is G4. The type is asserted first because the fault below
    // is meant for an effect; if the sample changed its node order, the test would stop here.
    ASSERT_EQ (s.nodes[3].type, "fx");
    s.nodes[3].faulted = true; // G4, a graph effect
    Built b (s);

    // The fault wins over every other line, and only its own cards say it.
    const struct
    {
        const char* card;
        // The cards expected to stay quiet are close neighbours: L0 owns the faulted X0_1, X0_0
        // sits in the same chain, and X1_1 belongs to the faulted layer L1. A fault therefore
        // spreads neither up to the layer nor down to its effects.
        bool faulted;
    } cards[] = { { "L1", true },  { "X0_1", true },  { "B0_0", true },  { "G4", true },
                  { "L0", false }, { "X0_0", false }, { "X1_1", false }, { "G8", false } };

    for (const auto& c : cards)
    {
        const auto* card = find (b.cards, c.card);
        ASSERT_NE (card, nullptr) << c.card;
        EXPECT_EQ (card->subtitle == "FAULTED - SILENCED", c.faulted) << c.card << ": " << card->subtitle;

        if (c.faulted)
            EXPECT_TRUE (card->subtitleInfo.isEmpty()) << c.card;
    }

    // A fault changes the page's cards: the snapshot that has it differs in structure.
    const auto before = makeSampleRack (2, 4, 8);
    EXPECT_FALSE (before.sameStructure (s));

    // The rack above has four faults, and one of them is enough to make it differ. This copy has
    // only the graph effect's fault, which proves that sameStructure compares the nodes' flags
    // too.
    auto onlyTheGraphEffect = before;
    onlyTheGraphEffect.nodes[3].faulted = true;
    EXPECT_FALSE (before.sameStructure (onlyTheGraphEffect));
}

TEST (LoomworkPageCards, MidiOutLayerGetsNoSendAndNoEffects)
{
    auto s = makeSampleRack (1, 4, 0);
    // The only change to an ordinary sample layer, so the missing SEND port and effect cards
    // follow from this value alone.
    s.layers[0].midiOutChannel = 16;
    Built b (s);
    const auto* layer = find (b.cards, "L0");
    ASSERT_NE (layer, nullptr);
    EXPECT_TRUE (
        std::none_of (layer->outputs.begin(), layer->outputs.end(), [] (const auto& p) { return p.name == "SEND"; }));
    EXPECT_EQ (find (b.cards, "X0_0"), nullptr);
    // The value 16 goes into the card's id, while the subtitle is expected to start its channels
    // at CH 1.
    const auto* midi = find (b.cards, "out_midi16");
    ASSERT_NE (midi, nullptr);
    EXPECT_TRUE (midi->subtitle.contains ("CH 1 ...")) << midi->subtitle;
    EXPECT_TRUE (hasLink (b.links, "L0", "out_midi16"));
}

TEST (LoomworkPageCards, ModuleViewLaysOutColumnsAndStaleLevelsAreCut)
{
    Snapshot s;
    Snapshot::Node module;
    module.id = "G1";
    module.type = "module";
    // moduleDef ties the node G1 to the definition d1. The path given to the builder must name
    // both, as the last two checks show.
    module.moduleDef = "d1";
    s.nodes.push_back (module);
    Snapshot::ModuleDef def;
    def.id = "d1";
    def.name = "Wobble";
    Snapshot::Node in, fx, out;
    in.id = "IN";
    in.type = "modin";
    in.outputs = { "audio:audio" };
    fx.id = "fx1";
    fx.type = "fx";
    out.id = "OUT";
    out.type = "modout";
    out.inputs = { "audio:audio" };
    def.nodes = { in, fx, out };
    // The only edge. IN has no wire at all, so its place in the first column cannot come from the
    // edges.
    def.edges.push_back ({ "fx1", "audio", "OUT", "audio", 1.0f });
    s.moduleDefs.push_back (def);

    // The definition and the path make the builder lay out the inside of the module instead of the
    // rack around it. That leaves three cards, one for each node in def.nodes.
    const BuiltCards builder (s, def, { { "G1", "d1" } });
    ASSERT_EQ (builder.cards.size(), 3u);
    // The expected positions are 60, 60 + 300 and 60 + 3 * 300.
    EXPECT_EQ (builder.cards[0].x, 60.0f);
    EXPECT_EQ (builder.cards[1].x, 360.0f);
    EXPECT_EQ (builder.cards[2].x, 960.0f) << "OUT stands one column right of the rest";
    ASSERT_EQ (builder.links.size(), 1u);
    // Inside a module the card id has the definition's id in front, so a node "fx1" in another
    // definition would not share an id with this one.
    EXPECT_EQ (builder.links[0].fromCard, "d1/fx1");

    // The path is kept up to the first step that does not fit. G1 with d1 is valid and stays, the
    // missing node is cut; in the second path G1 exists but uses d1, not "other", so nothing is
    // left.
    EXPECT_EQ (LoomworkCardBuilder::validModulePath (s, { { "G1", "d1" }, { "missing", "d2" } }).size(), 1u);
    EXPECT_TRUE (LoomworkCardBuilder::validModulePath (s, { { "G1", "other" } }).empty());
}

TEST (LoomworkPageCards, TextsOfCardParts)
{
    EXPECT_EQ (velmora::processor::rack::mathOperationName (-3), "A + B");
    EXPECT_EQ (velmora::processor::rack::mathOperationName (12), juce::String::fromUTF8 ("MIX A \xe2\x86\x94 B"));
    EXPECT_EQ (zoneRangeText ({ 0, 127, 1, 127 }), "ALL KEYS");
    // The second argument is the octave of middle C. With 3, key 60 is C3, so key 36 is C1 and key
    // 59, one below C3, is B2.
    EXPECT_EQ (zoneRangeText ({ 36, 59, 1, 127 }, 3), juce::String::fromUTF8 ("C1\xe2\x80\x93"
                                                                              "B2"));
    // Bit 0 is AUTO and bit n is channel n: 1 << 15 is CH 15, and 0b111 is AUTO with channels 1
    // and 2. With all 16 bits set the text is simply ALL.
    EXPECT_EQ (channelMaskText (1), "AUTO");
    EXPECT_EQ (channelMaskText (0xffff), "ALL");
    EXPECT_EQ (channelMaskText (1 << 15), "CH 15");
    EXPECT_EQ (channelMaskText (0b111), "AUTO + CH 1 + 2");
    // A name of 18 letters still fits. One of 19 is cut to its first 17 plus an ellipsis, so the
    // shortened name is again 18 characters long.
    EXPECT_EQ (openButtonText ("ABCDEFGHIJKLMNOPQR"), "OPEN ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ (openButtonText ("ABCDEFGHIJKLMNOPQRS"), juce::String::fromUTF8 ("OPEN ABCDEFGHIJKLMNOPQ\xe2\x80\xa6"));
    // The accent colours repeat after six, so a seventh card gets the first colour again.
    EXPECT_EQ (cardAccentColour (6), cardAccentColour (0));

    for (int code = 0; code <= 5; ++code)
        EXPECT_EQ (velmora::ui::rack::expressionSourceToCode (expressionCodeToSource (code)), code);

    // The tooltip takes the sample rate from this shared variable, not from an argument. At 48000
    // Hz, 64 samples are 64 / 48 = 1.33 ms and 960 samples are 20.0 ms, written with one decimal
    // less.
    lastRackSampleRate = 48000.0;
    EXPECT_TRUE (effectLatencyTooltip (64).contains ("(1.33 MS)"));
    EXPECT_TRUE (effectLatencyTooltip (960).contains ("(20.0 MS)"));
}

TEST (LoomworkPageCards, TheLatencyMarkOfAnEffectCardExplainsTheDelayUnderThePointer)
{
    SnapshotHost host;
    LoomworkPage page;
    page.setSize (1400, 850);
    page.setHost (&host);
    host.next = makeSampleRack (1, 1, 0); // its layer reverb hands back its sound 64 samples late, at 48 kHz
    page.pollSnapshot();
    auto& canvas = page.getCanvas();
    // The id is built by the same function the page's code offers, for layer 0 and effect 1, the
    // second effect in the chain.
    const auto* reverb = canvas.findCard (velmora::ui::rack::layerEffectCardId (0, 1));
    ASSERT_NE (reverb, nullptr);
    ASSERT_EQ (reverb->subtitle, "64 SMP LATENCY");
    // At scale 1 an offset of 200 - x brings the card's corner to 200, 200, well inside the 1400 x
    // 850 page. The mark must be painted to be found.
    canvas.setView (1.0f, { 200.0f - reverb->x, 200.0f - reverb->y }); // the card in view, at full size
    juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    {
        juce::Graphics g (image);
        // Painting is a needed step, not a check: the tooltip regions looked up below are those of
        // the painted canvas.
        page.paintEntireComponent (g, false);
    }

    // The info mark painted after the card's "64 SMP LATENCY" line, hovered
    const auto& regions = canvas.getGestureState().tooltipRegions;
    // A region is a pair of an area and its text. It is looked up by the text, so the test does
    // not depend on where the mark is drawn beside the subtitle.
    const auto mark = std::find_if (regions.begin(), regions.end(),
                                    [] (const auto& r) { return r.second.startsWith ("LATENCY  -  64 SAMPLES"); });
    ASSERT_NE (mark, regions.end());
    const auto at = mark->first.getCentre();
    const auto now = juce::Time::getCurrentTime();
    // The event is handed straight to the canvas, with the canvas as its component, so the
    // position has to be in the canvas's own coordinates, as the region's area is.
    canvas.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f,
                                        0.0f, 0.0f, &canvas, &canvas, now, at, now, 1, false));

    EXPECT_EQ (canvas.getGestureState().tipText,
               "LATENCY  -  64 SAMPLES (1.33 MS)\n"
               "This effect hands back its sound that much later (lookahead, oversampling...). Loomwork keeps "
               "everything in time: every other layer, and this effect's dry / bypassed path, waits the same amount.\n"
               "As a PLUGIN, Velmora tells your DAW its total delay (the slowest chain, plus the synth's own), and the "
               "DAW plays Velmora's audio that much earlier - it lines up with your other tracks (plugin delay "
               "compensation).\n"
               "In the STANDALONE nothing can play early: you hear it that much later as you play live.");
}

//==============================================================================
TEST (LoomworkPagePolling, ShapeChangesRebuildAndDriftingValuesRefreshInPlace)
{
    SnapshotHost host;
    LoomworkPage page;
    page.setSize (1400, 850);
    page.setHost (&host);
    host.next = makeSampleRack (2, 4, 0);
    host.next.monitors.clear();
    page.pollSnapshot();
    // The count after the first poll is the baseline. The later checks compare with it, so it does
    // not matter whether showing the first rack took one rebuild or more.
    const int first = page.getRebuildCount();
    EXPECT_GE (first, 1);

    page.pollSnapshot();
    EXPECT_EQ (page.getRebuildCount(), first) << "nothing changed";

    // A level that drifts by 0.003 must not rebuild the page, or a playing rack with its moving
    // meters would build all its cards again and again.
    host.next.layers[0].peakLevel += 0.003f;
    page.pollSnapshot();
    EXPECT_EQ (page.getRebuildCount(), first) << "a meter within its tolerance";

    // Both fields are set so that the snapshot agrees with itself. The poll must then rebuild
    // exactly once, and the card on the canvas must show the 6.
    host.next.layers[1].copies = host.next.layers[1].copyCount = 6;
    page.pollSnapshot();
    EXPECT_EQ (page.getRebuildCount(), first + 1) << "a new copy count is a new shape";
    EXPECT_EQ (page.getCanvas().findCard ("L1")->copies, 6);
}

TEST (LoomworkPagePolling, JoiningAndSplittingNotesRestoresEachLayersChannels)
{
    SnapshotHost host;
    LoomworkPage page;
    page.setHost (&host);
    host.next = makeSampleRack (2, 4, 0);
    // Bit 3, which is channel 3: a mask that is neither AUTO nor ALL, so it can be recognised when
    // it comes back.
    host.next.layers[0].channelMask = 1 << 3;
    page.pollSnapshot();
    // The page has to start out split, otherwise the first call below would not be a change.
    ASSERT_TRUE (page.getPortTables().notesSplitByChannel);

    page.setNotesSplitByChannel (false);
    EXPECT_EQ (host.splits, std::vector<bool> { false });
    // Joining opens every layer to all 16 channels, so each of the two layers gets 0xffff.
    EXPECT_EQ (host.channels, (std::vector<std::pair<int, int>> { { 0, 0xffff }, { 1, 0xffff } }));

    // Cleared so that the next check sees only the calls made by splitting.
    host.channels.clear();
    page.setNotesSplitByChannel (true);
    // The page is not polled between the two calls, so the mask comes from what the page kept when
    // the notes were joined. Layer 0 gets its channel 3 back and layer 1 gets no call.
    EXPECT_EQ (host.channels, (std::vector<std::pair<int, int>> { { 0, 1 << 3 } }));
}

TEST (LoomworkPagePolling, PaintsTheWholeRack)
{
    SnapshotHost host;
    LoomworkPage page;
    page.setSize (1400, 850);
    page.setHost (&host);
    host.next = makeSampleRack (8, 14, 32);
    page.pollSnapshot();
    juce::Image image (juce::Image::ARGB, 1400, 850, true);
    juce::Graphics g (image);
    page.paintEntireComponent (g, false);

    EXPECT_EQ (page.getHeader().getHeaderZones().size(), 4u);
    // the header and the canvas both drew something other than the background
    std::set<juce::uint32> colours;

    // Every seventh pixel in both directions gives 122 rows of 200 samples, enough to meet text,
    // wires and cards without reading the whole image.
    for (int y = 0; y < 850; y += 7)
        for (int x = 0; x < 1400; x += 7)
            colours.insert (image.getPixelAt (x, y).getARGB());

    EXPECT_GT (colours.size(), 20u);
}

TEST (LoomworkPagePolling, WiresDrawnOnThePageReachTheHost)
{
    SnapshotHost host;
    LoomworkPage page;
    page.setHost (&host);
    host.next = makeSampleRack (1, 2, 4);
    page.pollSnapshot();

    // Ports are given by index and reach the host by name: output 0 of G3 becomes "audio" and
    // input 0 of G4 becomes "in".
    page.connectPorts ("G3", 0, "G4", 0); // a mix into an effect node
    ASSERT_EQ (host.connected.size(), 1u);
    EXPECT_EQ (host.connected[0], "G3:audio>G4:in");

    page.connectPorts ("L0", 0, "in", 0); // nothing goes into the INPUT card
    // The count is still 1, so the refused wire never reached the host.
    EXPECT_EQ (host.connected.size(), 1u);
}

TEST (LoomworkPagePolling, OutputCardsOfEachCopyStandApart)
{
    // A layer of two copies on Main, then each copy on its own output: the two new OUTPUT cards join the Main card
    // the canvas already shows, which may have been moved (and stored) where the builder puts the new ones
    struct Case
    {
        const char* name;
        bool mainStored;
    };

    // The same steps run with Main where the builder put it and with Main stored 40 lower. New
    // cards must avoid the place where Main is shown, not only the place the builder would give
    // it.
    for (const auto& c : { Case { "Main where the builder left it", false }, Case { "Main moved by hand", true } })
    {
        SnapshotHost host;
        LoomworkPage page;
        page.setSize (1400, 850);
        page.setHost (&host);
        host.next = makeSampleRack (1, 2, 0);
        host.next.layers[0].outputBus = 0;
        page.pollSnapshot();
        const auto* main = page.getCanvas().findCard ("out");
        ASSERT_NE (main, nullptr) << c.name;
        // Taken as a value before the next poll, because a rebuild may replace the cards that main
        // points to. The pointer is looked up again afterwards for the same reason.
        const juce::Point<float> mainAt (main->x, main->y + (c.mainStored ? 40.0f : 0.0f));

        if (c.mainStored)
            host.positions["out"] = mainAt;

        host.next.layers[0].outputBus = -1;
        // With its own output for each copy, the layer's two copies go to Out 3-4 and Out 5-6. The
        // Main card stays, although this layer no longer plays into it.
        host.next.layers[0].eachCopyOwnOutput = true;
        page.pollSnapshot();

        const auto& canvas = page.getCanvas();
        const auto *first = canvas.findCard ("out_p1"), *second = canvas.findCard ("out_p2");
        main = canvas.findCard ("out");
        ASSERT_NE (first, nullptr) << c.name;
        ASSERT_NE (second, nullptr) << c.name;
        ASSERT_NE (main, nullptr) << c.name;
        EXPECT_EQ (first->name, "Out 3-4");
        EXPECT_EQ (second->name, "Out 5-6");
        EXPECT_EQ (juce::Point<float> (main->x, main->y), mainAt) << c.name << ": a stored position is kept";

        // The rectangles cover the whole card, so cards with different corners that still overlap
        // would be caught. All three pairs are compared below.
        const auto r1 = LoomworkCardGeometry::getCardRect (*first), r2 = LoomworkCardGeometry::getCardRect (*second),
                   rm = LoomworkCardGeometry::getCardRect (*main);
        EXPECT_FALSE (r1.intersects (r2)) << c.name << ": " << r1.toString() << " / " << r2.toString();
        EXPECT_FALSE (r1.intersects (rm)) << c.name;
        EXPECT_FALSE (r2.intersects (rm)) << c.name;
    }
}
