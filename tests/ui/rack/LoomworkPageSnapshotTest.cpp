/*
 * Checks how two snapshots are compared and how a velocity node's options are stepped.
 * sameStructure() tells whether the cards can stay as they are, valuesChanged() whether something
 * shown on them has moved. A table of small changes to a one-layer snapshot asks both questions
 * each time, and some tolerances are tried from below and from above.
 */
#include "ui/rack/page/LoomworkSnapshot.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

using Snapshot = LoomworkPageTypes::Snapshot;

namespace
{
Snapshot oneLayer()
{
    Snapshot s;
    Snapshot::Layer l;
    l.index = 0;
    l.synthName = "Test Synth";
    l.copies = l.copyCount = 4;
    // The send cases start from this 0.5, as they set a new level outright instead of adding to
    // it.
    l.sendLevel = 0.5f;
    s.layers.push_back (l);
    return s;
}
} // namespace

struct ThresholdCase
{
    const char* what;
    std::function<void (Snapshot&)> change;
    // The pair takes three forms in the cases: true, false for a change too small to count, true,
    // true for new values on the same cards, and false, true for a rebuild.
    bool sameStructure, valuesChanged;
};

TEST (LoomworkSnapshot, ValuesMoveWithinTheirTolerancesWithoutRebuilding)
{
    // The same size of step can mean different things: a peak moved by 0.01 is a value, but an
    // effect's mix moved by 0.01 is structure. A send going from 0.5 to 0.6 is a value, from 0.5
    // to 0 structure.
    const std::vector<ThresholdCase> cases {
        { "peak by 0.003", [] (Snapshot& s) { s.layers[0].peakLevel += 0.003f; }, true, false },
        { "peak by 0.01", [] (Snapshot& s) { s.layers[0].peakLevel += 0.01f; }, true, true },
        // The levels set on the cards count at any size, as the copies' own do
        { "gain by 0.04 dB", [] (Snapshot& s) { s.layers[0].gainDb += 0.04f; }, true, true },
        { "gain by 0.06 dB", [] (Snapshot& s) { s.layers[0].gainDb += 0.06f; }, true, true },
        { "pan by 0.004", [] (Snapshot& s) { s.layers[0].pan += 0.004f; }, true, true },
        { "pan by 0.02", [] (Snapshot& s) { s.layers[0].pan += 0.02f; }, true, true },
        { "send 0.5 to 0.502", [] (Snapshot& s) { s.layers[0].sendLevel = 0.502f; }, true, true },
        { "send 0.5 to 0.6", [] (Snapshot& s) { s.layers[0].sendLevel = 0.6f; }, true, true },
        { "send 0.5 to 0", [] (Snapshot& s) { s.layers[0].sendLevel = 0.0f; }, false, true },
        { "a copy cell lights", [] (Snapshot& s) { s.layers[0].copyLit = { true }; }, true, true },
        { "render by 0.04 ms", [] (Snapshot& s) { s.renderMs += 0.04; }, true, false },
        { "copy count", [] (Snapshot& s) { s.layers[0].copies = 5; }, false, true },
        { "an edge level", [] (Snapshot& s) { s.edges[0].level = 0.5f; }, true, true },
        { "an edge's end", [] (Snapshot& s) { s.edges[0].toPort = "side"; }, false, true },
        { "effect mix by 0.004", [] (Snapshot& s) { s.busEffects[0][0].mix += 0.004f; }, true, false },
        { "effect mix by 0.01", [] (Snapshot& s) { s.busEffects[0][0].mix += 0.01f; }, false, true },
        { "a monitor",
          [] (Snapshot& s) {
              s.monitors.push_back ({ 1, "L0", 402, 0 });
          },
          false, true },
    };

    for (const auto& c : cases)
    {
        // The edge and the bus effect go in before the copy is made. Some cases index edges[0] and
        // busEffects[0][0], and both snapshots must hold them so that they differ only by the
        // case's change.
        auto before = oneLayer();
        before.edges.push_back ({ "L0", "audio", "out", "in", 1.0f });
        before.busEffects[0].push_back ({});
        auto after = before;
        c.change (after);
        EXPECT_EQ (before.sameStructure (after), c.sameStructure) << c.what;
        EXPECT_EQ (before.valuesChanged (after), c.valuesChanged) << c.what;
    }
}

TEST (LoomworkSnapshot, SendFromZeroToAudibleIsStructure)
{
    // The table covers a send going down to 0; this is the way up, where even 0.01 is enough.
    auto a = oneLayer();
    a.layers[0].sendLevel = 0.0f;
    auto b = a;
    b.layers[0].sendLevel = 0.01f;
    EXPECT_FALSE (a.sameStructure (b));
}

TEST (LoomworkSnapshot, VelocityStepsStayWithinTheirRange)
{
    Snapshot::Node n;
    n.type = "nvelocity";
    n.olo = 3;
    n.ohi = 90;
    std::vector<std::pair<juce::String, int>> set;
    // The callback only records, so n keeps olo 3 and ohi 90 for all three steps.
    const auto record = [&set] (const juce::String& p, int v) { set.emplace_back (p, v); };
    n.stepVelocityOption (1, -5, record);
    // 3 - 5 is -2, held at 1. Then 90 - 100 is -10, held at 3, because the upper end may not go
    // below olo. The curve stops at 10.
    n.stepVelocityOption (2, -100, record);
    n.stepVelocityOption (0, 30, record);
    ASSERT_EQ (set.size(), 3u);
    EXPECT_EQ (set[0], std::make_pair (juce::String ("olo"), 1));
    EXPECT_EQ (set[1], std::make_pair (juce::String ("ohi"), 3));
    EXPECT_EQ (set[2], std::make_pair (juce::String ("curve"), 10));
}
