/*
 * Checks how the rack page's ports, their keys and the MIDI monitors fit together. The first port
 * tests let a card builder fill port tables from a snapshot, then turn port indexes into keys and
 * back, partly after the snapshot has changed in between. A key held by a monitor has to find the
 * same port in the newer tables, because the index may have moved. The monitor tests use such keys
 * as the source of a watch or a log and check which events pass, how they read as text and what
 * the log's menu does to its state.
 */
#include "ui/rack/LoomworkPageSamples.h"
#include "ui/rack/page/LoomworkCardBuilder.h"
#include "ui/rack/page/LoomworkMonitors.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

using Snapshot = LoomworkPageTypes::Snapshot;

namespace
{
// The tables come back by value, as the builder, the collapse map and the monitors live only for
// this call. When cards is given, its old content is replaced, so a pointer into it from an
// earlier call must not be used again.
LoomworkPortTables tablesOf (const Snapshot& s, std::vector<LoomworkCanvas::Card>* cards = nullptr)
{
    LoomworkPortTables tables;
    std::map<int, bool> collapsed;
    LoomworkMonitors monitors;
    LoomworkCardBuilder builder (s, tables, collapsed, monitors);
    // The builder fills tables through a reference, so they hold nothing useful before this call.
    builder.buildTopLevel();

    if (cards != nullptr)
        *cards = builder.cards;

    return tables;
}

Snapshot multiOutputLayer()
{
    auto s = makeSampleRack (1, 4, 0);
    s.monitors.clear();
    // The second value is the output's bus. Kick on 3 and Hats on 2 get ports of their own, while
    // Snare with -2 gets none, although it still counts as output 2.
    s.layers[0].outputs = { { "Main", 0, true }, { "Kick", 3, true }, { "Snare", -2, true }, { "Hats", 2, false } };
    return s;
}
} // namespace

TEST (LoomworkPagePorts, AllNotesKeyFindsItsPortAfterChannelPortsAppear)
{
    auto s = makeSampleRack (1, 4, 0);
    const auto joined = tablesOf (s);
    const int key = joined.portKey ("in", 0);
    EXPECT_EQ (key, 100);
    EXPECT_EQ (joined.portKey ("in", joined.inputsPortForSource (-99)), 200) << "EXPRESSION";

    // Bits 2 and 5 let in two single channels, which splits the notes into channel ports. Channel
    // 5 is then found under key 106, which is 101 + 5, while key 100 must go on meaning port 0 for
    // a wire made before the split.
    s.layers[0].channelMask = (1 << 2) | (1 << 5);
    const auto split = tablesOf (s);
    ASSERT_TRUE (split.notesSplitByChannel);
    EXPECT_EQ (split.portIndexForKey ("in", 100), 0);
    EXPECT_EQ (split.inputsPortChannel (split.portIndexForKey ("in", 106)), 5);
    EXPECT_EQ (split.inputsPortForChannel (5), split.portIndexForKey ("in", 106));
    EXPECT_EQ (split.portIndexForKey ("in", 3), 3) << "keys below 100 are plain indexes";
    EXPECT_EQ (split.portIndexForKey ("L7", 3), 3);
}

TEST (LoomworkPagePorts, ExtraOutputsAndMoreOutputsKeysMapBackToTheirPorts)
{
    std::vector<LoomworkCanvas::Card> cards;
    const auto tables = tablesOf (multiOutputLayer(), &cards);
    const auto& roles = tables.outputPortRoles.at ("L0");
    // An extra output's role is -1000 minus its place in the layer's outputs: Kick at 1 gives
    // -1001, Hats at 3 gives -1003. Hidden outputs count in that place, so a role stays the same
    // when Snare gets a port.
    ASSERT_EQ (roles, (std::vector<int> { -1, -1001, -1003, -999, -2, -4 }));

    for (int port = 0; port < (int) roles.size(); ++port)
    {
        const int key = tables.portKey ("L0", port);
        // portIndexForKey() reads a key below 100 as an index, so a smaller key would point at
        // whatever port stands at that place.
        EXPECT_GE (key, 100) << "port " << port << " must not look like a plain index";
        EXPECT_EQ (tables.portIndexForKey ("L0", key), port) << "port " << port;
    }

    // These three keys are 403 plus the role: -1 gives 402, -2 gives 401 and -4 gives 399. The
    // same sum for Kick's -1001 would be -598, below 100, so the extra outputs need keys formed in
    // another way.
    EXPECT_EQ (tables.portKey ("L0", 0), 402) << "AUDIO keeps the key stored racks use";
    EXPECT_EQ (tables.portKey ("L0", 4), 401) << "MIDI";
    EXPECT_EQ (tables.portKey ("L0", 5), 399) << "SEND";
}

TEST (LoomworkPagePorts, AWatchOnAnExtraOutputKeepsItsPort)
{
    auto s = multiOutputLayer();
    std::vector<LoomworkCanvas::Card> cards;
    const auto first = tablesOf (s, &cards);
    const int key = first.portKey ("L0", 2); // "HATS"
    s.monitors.push_back ({ 7, "L0", key, 0 });

    // a hidden output is given its own port in front of it: the watch follows "HATS" to its new index
    s.layers[0].outputs[2].bus = 4;
    // With Snare on bus 4 the ports run AUDIO, KICK, SNARE, HATS, so HATS moves from index 2 to 3.
    // Only the key taken from the first tables is carried over.
    const auto second = tablesOf (s, &cards);
    const int port = second.portIndexForKey ("L0", key);
    ASSERT_GE (port, 0);
    // The layer's card is expected second in the builder's order. The id check stops the test if
    // that order changes, before port is used as an index into another card's outputs.
    const auto* layer = &cards[1];
    ASSERT_EQ (layer->id, "L0");
    EXPECT_EQ (layer->outputs[(size_t) port].name, "HATS");
    EXPECT_EQ (second.outputPortRole ("L0", port), -1003);
}

TEST (LoomworkPagePorts, RolesAndLookupsWithoutTables)
{
    // No builder has filled these tables, so the answers are fallbacks: an unknown node has role
    // -1 for its first output and -2 for its second, and an input index without an entry has
    // source 0.
    const LoomworkPortTables empty;
    EXPECT_EQ (empty.outputPortRole ("G4", 0), -1);
    EXPECT_EQ (empty.outputPortRole ("G4", 1), -2);
    EXPECT_EQ (empty.inputsPortSource (5), 0);
    EXPECT_EQ (empty.inputsPortChannel (-1), -1);
    EXPECT_EQ (empty.inputsPortForSource (3), 1);
    EXPECT_EQ (empty.inputPortRole ("L0", 0).kind, 0);
    EXPECT_EQ (busOutputPortId ("B0_1"), "out");
    EXPECT_EQ (busOutputPortId ("B3_0"), "out_p3");
    EXPECT_EQ (busOutputPortId ("B16_0"), "");

    // Plain text order would put out_each and the out_midi ids ahead of out_p1. outputPortIdLess
    // puts out first, then the out_p ids by number, then out_each, and the out_midi ids last.
    std::vector<juce::String> ids { "out_midi3", "out_each", "out_p2", "out", "out_p1", "out_midi1" };
    std::stable_sort (ids.begin(), ids.end(), outputPortIdLess);
    EXPECT_EQ (ids, (std::vector<juce::String> { "out", "out_p1", "out_p2", "out_each", "out_midi1", "out_midi3" }));
}

TEST (LoomworkPagePorts, ChannelWiresChangeALayersMask)
{
    auto s = makeSampleRack (1, 4, 0);
    std::vector<std::pair<int, int>> masks;
    std::vector<std::tuple<int, int, bool>> inputs;
    LoomworkChannelMasks m;
    // The callbacks only record what was asked for and leave s alone, which is why the test writes
    // the new mask into the snapshot itself before it removes the channel.
    m.setLayerChannels = [&] (int layer, int mask) { masks.emplace_back (layer, mask); };
    m.setLayerInput = [&] (int layer, int input, bool on) { inputs.emplace_back (layer, input, on); };

    m.addLayerChannel (s, 0, 3);
    EXPECT_EQ (masks.back(), std::make_pair (0, 1 << 3));
    EXPECT_EQ (inputs.back(), std::make_tuple (0, 0, true));

    s.layers[0].channelMask = 1 << 3;
    // Channel 3 is the layer's only one, so no channel is left. Input 0 is switched off and the
    // mask goes back to 0xffff, all sixteen channels, not to 0.
    m.removeLayerChannel (s, 0, 3);
    EXPECT_EQ (inputs.back(), std::make_tuple (0, 0, false));
    EXPECT_EQ (masks.back(), std::make_pair (0, 0xffff));

    masks.clear();
    m.addLayerChannel (s, 5, 3);
    EXPECT_TRUE (masks.empty()) << "no such layer";
}

//==============================================================================
TEST (LoomworkPageMonitors, MidiLogLinesAndTheirCap)
{
    Snapshot s;
    s.sampleRate = 48000.0;
    // The event starts with its time in samples, its source, the status and two data bytes. Time
    // 48000 at 48000 Hz, counted from start 0, reads 1.000. The last argument, 48, is the bend
    // range in semitones.
    const auto line = [&s] (int status, int d1, int d2) {
        return formatMidiLogLine (s, { 48000, 1, status, d1, d2, 0 }, 0, 48);
    };

    // The second data byte holds the upper seven bits: 127 * 128 + 127 = 16383. Its distance from
    // the centre, 8191 / 8192 * 48, is 47.99, so a full bend up stops just short of the range
    // while 0 reaches -48.00 exactly.
    EXPECT_TRUE (line (0xe0, 127, 127).contains ("16383  (+47.99 st)"));
    EXPECT_TRUE (line (0xe0, 0, 64).contains ("8192  (+0.00 st)"));
    EXPECT_TRUE (line (0xe0, 0, 0).contains ("0  (-48.00 st)"));
    // In MIDI a note-on with velocity 0 ends the note, so the log has to name it by its velocity
    // as well as its status.
    EXPECT_TRUE (line (0x90, 60, 0).contains ("NOTE OFF"));
    EXPECT_TRUE (line (0x90, 60, 100).contains ("C4 (60)  vel 100"));
    EXPECT_TRUE (line (0xb0, 74, 90).contains ("90  slide"));
    EXPECT_TRUE (line (0xc0, 5, 9).endsWith ("C0 05 09"));
    EXPECT_TRUE (line (0x90, 60, 100).startsWith ("1.000    -   AUTO mpe1  NOTE ON"));

    s.monitors.push_back ({ 3, "in", 100, 1 });

    // One event more than a log keeps. The times run from 0 to 2000, so losing the oldest leaves
    // 2000 lines with time 1 in front.
    for (int i = 0; i < 2001; ++i)
        s.midiEvents.push_back ({ i, 1, 0x90, 60, 100, 0 });

    LoomworkMonitors monitors;
    EXPECT_TRUE (monitors.feedMidiLogs (s));
    const auto* log = monitors.findLog (3);
    ASSERT_NE (log, nullptr);
    EXPECT_EQ (log->lines.size(), 2000u);
    EXPECT_EQ (log->lines.front().event.time, 1) << "the oldest line went";

    // log points into state that monitors owns, and the next feed drops that state, so the pointer
    // must not be read after it.
    s.monitors.clear();
    monitors.feedMidiLogs (s);
    EXPECT_EQ (monitors.findLog (3), nullptr) << "no MIDI log left: every log state goes";
}

TEST (LoomworkPageMonitors, WhatALogTakesFromItsSource)
{
    const auto takes = [] (const juce::String& node, int source, int eventSource, int status, int d1) {
        // An event's source is 1 for the INPUT card and 2 + 16 * layer + copy for a layer's copy,
        // so 2 + 16 + 3 is copy 3 of layer 1. The log's source is a port key: 402 takes the whole
        // layer, 403 + copy just that copy.
        return LoomworkMonitors::takesEvent ({ 1, node, source, 1 }, { 0, eventSource, status, d1, 64, 0 });
    };

    EXPECT_TRUE (takes ("in", 303, 1, 0xb0, 74));
    EXPECT_FALSE (takes ("in", 303, 1, 0xb0, 10));
    EXPECT_FALSE (takes ("in", 100, 2, 0x90, 60)) << "a copy's event is not the INPUT card's";
    EXPECT_TRUE (takes ("L1", 402, 2 + 16 + 3, 0x90, 60));
    EXPECT_FALSE (takes ("L1", 402, 2 + 3, 0x90, 60)) << "another layer";
    EXPECT_TRUE (takes ("L1", 403 + 3, 2 + 16 + 3, 0x90, 60));
    EXPECT_FALSE (takes ("L1", 403 + 2, 2 + 16 + 3, 0x90, 60)) << "another copy's AUDIO port";
    EXPECT_TRUE (takes ("U1", 0, 2 + 16 + 7, 0x90, 60)) << "a layer's one utility takes every copy";
    EXPECT_FALSE (takes ("U1_2", 0, 2 + 16 + 7, 0x90, 60));
    EXPECT_FALSE (takes ("", 100, 1, 0x90, 60));
}

TEST (LoomworkPageMonitors, WatchReadouts)
{
    auto s = makeSampleRack (2, 4, 0);
    const auto tables = tablesOf (s);
    // Lit cells and values may change after the tables were built, as they move no port. Copies 0
    // and 2 are lit, so 60 and 64 are read out and 62 and 65 are left out.
    s.layers[1].copyLit = { true, false, true, false };
    s.layers[1].copyValues = { 60, 62, 64, 65 };

    const auto midi = LoomworkMonitors::buildMonitorReadout (s, tables, { 1, "L1", tables.portKey ("L1", 2), 0 });
    EXPECT_EQ (midi.kind, 1);
    EXPECT_EQ (midi.keys, (std::vector<float> { 60.0f, 64.0f }));
    EXPECT_EQ (midi.text, "2 COPIES PLAYING");
    EXPECT_EQ (midi.title, "Layer 2 MIDI");

    const auto none = LoomworkMonitors::buildMonitorReadout (s, tables, { 1, "", -1, 0 });
    EXPECT_EQ (none.kind, 0);
    EXPECT_EQ (none.title, "Drag a wire in");

    // Titles count from 1: layer index 0 reads as layer 1, and 403 + 2, copy index 2, reads as
    // copy 3.
    EXPECT_EQ (LoomworkMonitors::midiLogTitle (s, { 1, "L0", 403 + 2, 1 }), "MIDI log  -  layer 1  Synth 1  copy 3");
    EXPECT_EQ (LoomworkMonitors::midiLogTitle (s, { 1, "in", 302, 1 }), "MIDI log  -  pressure");
}

TEST (LoomworkPageMonitors, TheMidiLogMenuAndItsChoices)
{
    struct Shown
    {
        bool enabled, ticked;
    };

    const auto itemsOf = [] (const juce::PopupMenu& menu)
    {
        std::map<juce::String, Shown> items;

        // The iterator goes into submenus too. Separators and headings have id 0 and are skipped.
        // Items are keyed by their text, so the lookups must spell a label exactly, double spaces
        // included.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (const auto& item = it.getItem(); item.itemID != 0)
                items[item.text] = { item.isEnabled, item.isTicked };

        return items;
    };

    LoomworkPageTypes::MidiLogState log;
    auto items = itemsOf (LoomworkMonitors::buildMidiLogMenu ("MIDI log  -  every note", log));
    EXPECT_EQ (items.count ("Pause"), 1u);
    EXPECT_FALSE (items["Copy as text  (0 messages)"].enabled) << "nothing to copy";
    EXPECT_FALSE (items["Clear"].enabled) << "nothing to clear";
    EXPECT_FALSE (items["Show everything"].enabled) << "all five kinds show already";
    EXPECT_TRUE (items["Notes"].ticked);

    // Notes off and on again flips bit 0 only; Show everything brings every kind back.
    EXPECT_TRUE (LoomworkMonitors::applyMidiLogChoice (log, 10));
    EXPECT_EQ (log.filterMask, 31 & ~1);
    items = itemsOf (LoomworkMonitors::buildMidiLogMenu ("t", log));
    EXPECT_FALSE (items["Notes"].ticked);
    EXPECT_TRUE (items["Show everything"].enabled);
    // Choice 10 + n flips bit n, so 13 clears bit 3, worth 8. The mask runs 31, 30, 22, then 23
    // when choice 10 sets bit 0 again, and choice 20 brings it back to 31.
    EXPECT_TRUE (LoomworkMonitors::applyMidiLogChoice (log, 13));
    EXPECT_EQ (log.filterMask, 31 & ~1 & ~8);
    EXPECT_TRUE (LoomworkMonitors::applyMidiLogChoice (log, 10));
    EXPECT_EQ (log.filterMask, 31 & ~8);
    EXPECT_TRUE (LoomworkMonitors::applyMidiLogChoice (log, 20));
    EXPECT_EQ (log.filterMask, 31);

    log.lines.resize (2000);
    log.startTime = 480;
    EXPECT_TRUE (LoomworkMonitors::applyMidiLogChoice (log, 1));
    items = itemsOf (LoomworkMonitors::buildMidiLogMenu ("t", log));
    EXPECT_EQ (items.count ("Resume"), 1u);
    EXPECT_TRUE (items["Copy as text  (2000 messages)"].enabled);
    EXPECT_TRUE (items["Clear"].enabled);
    EXPECT_TRUE (LoomworkMonitors::applyMidiLogChoice (log, 2));
    EXPECT_TRUE (log.lines.empty());
    EXPECT_EQ (log.startTime, -1);
    EXPECT_TRUE (log.paused) << "clearing keeps the pause";

    EXPECT_FALSE (LoomworkMonitors::applyMidiLogChoice (log, 9)) << "removing is the page's";
    EXPECT_FALSE (LoomworkMonitors::applyMidiLogChoice (log, 3)) << "copying is the page's";
}
