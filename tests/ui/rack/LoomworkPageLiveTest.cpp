/*
 * Checks when the rack page refreshes its cards in place, when it rebuilds them, and how the live
 * wire display moves in between. A fake host hands out a snapshot that the tests edit directly; a
 * tick then moves the test clock by 50 ms and polls, which carries the edit to the cards and
 * wires. The rebuild count and the card bounds, noted before an edit, tell a refresh from a
 * rebuild. Edits meant as set-up therefore need a tick of their own before those baselines are
 * taken.
 */
#include "ui/rack/LoomworkPage.h"
#include "ui/rack/LoomworkPageSamples.h"
#include "ui/rack/canvas/LoomworkCanvasWires.h"
#include "ui/rack/page/LoomworkCardParts.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace loomworkpagelivetest
{
namespace
{
using Snapshot = LoomworkPageTypes::Snapshot;

struct LiveHost final : LoomworkPageHost
{
    // Layers of six copies each, which the tests raise to seven when they need a change of shape.
    Snapshot next = makeSampleRack (4, 6, 8);
    Snapshot getSnapshot() override { return next; }
};

/** The page at 1400 x 850 showing a sample rack, on a clock of its own. */
struct LivePage : ::testing::Test
{
    LiveHost host;
    LoomworkPage page;
    // In milliseconds, and moved by the tests alone, so speeds and note times come out exact.
    double now = 10000.0;

    void SetUp() override
    {
        // The clock goes in before the first poll, so no time is taken from the real one and mixed
        // with the test's.
        page.getCanvas().nowMs = [this] { return now; };
        page.getCanvas().setLiveDisplay (true);
        page.setSize (1400, 850);
        page.setHost (&host);
        page.pollSnapshot();
    }

    void tick()
    {
        // Time moves before the poll, so a value that changes between two ticks is seen to change
        // over exactly 50 ms.
        now += 50.0;
        page.pollSnapshot();
    }

    // The reference points into the canvas's own cards and may not outlive a rebuild, so ask again
    // after each tick. An unknown id fails the test and yields a static empty card, which keeps
    // the reference valid.
    const LoomworkCanvas::Card& card (const juce::String& id)
    {
        const auto* c = page.getCanvas().findCard (id);
        EXPECT_NE (c, nullptr) << id;
        static const LoomworkCanvas::Card none;
        return c != nullptr ? *c : none;
    }

    // Bounds in the canvas's card order, so comparing two lists also notices a card added, removed
    // or moved in the order.
    std::vector<juce::Rectangle<float>> allBounds()
    {
        std::vector<juce::Rectangle<float>> bounds;

        for (const auto& c : page.getCanvas().getCards())
            bounds.push_back (c.getBounds());

        return bounds;
    }
};
} // namespace

TEST_F (LivePage, ValuesOfTheSameShapeRefreshInPlaceAndAShapeChangeRebuilds)
{
    struct Case
    {
        const char* name;
        std::function<void (Snapshot&)> change;
        // Whether the change alters the shape of the cards, which calls for one rebuild, or just
        // their values, which calls for none.
        bool rebuilds;
        std::function<bool (LivePage&)> shown; ///< the change is on the cards
    };

    const Case cases[] = {
        { "a layer's send", [] (Snapshot& s) { s.layers[0].sendLevel = 0.5f; }, false,
          [] (LivePage& t)
          {
              // The return card labels layers from 1, so layer index 0 is looked up as "LAYER 1"
              // and its send of 0.5 reads "50%".
              const auto& rows = t.card ("ret").rows;
              return std::any_of (rows.begin(), rows.end(),
                                  [] (const auto& r) { return r.label == "LAYER 1" && r.value == "50%"; });
          } },
        { "one copy's note",
          [] (Snapshot& s)
          {
              s.layers[1].copyValues[3] = 67;
              s.layers[1].copyLit[3] = true;
          },
          false, [] (LivePage& t) { return t.card ("L1").cells[3] == 67 && t.card ("L1").cellOn[3]; } },
        { "a held note on the zone card",
          [] (Snapshot& s)
          {
              // Indexed by channel, so channel 1 is entry 1, and -1 stands for no note. Note 64 at
              // velocity 90 reaches the card packed in one number: 64 + 256 x 90 = 23104.
              s.channelActivity.note.assign (17, -1.0f);
              s.channelActivity.velocity.assign (17, 0.0f);
              s.channelActivity.note[1] = 64.0f;
              s.channelActivity.velocity[1] = 90.0f;
          },
          false,
          [] (LivePage& t) { return t.card ("Z1").noteModule.soundingNotes == std::vector<int> { 64 + 256 * 90 }; } },
        { "a copy more",
          [] (Snapshot& s)
          {
              // The per-copy lists grow together with the count, so that the seventh copy has an
              // entry in each.
              auto& l = s.layers[2];
              l.copies = l.copyCount = 7;
              l.copyValues.push_back (60);
              l.copyLit.push_back (false);
              l.copyOff.push_back (false);
              l.copyGainsDb.push_back (0.0f);
              l.copyPans.push_back (0.0f);
              l.copyMixFlags.push_back (false);
              l.copyOutputs.push_back (-1);
              l.copyLevels.push_back (0.5f);
          },
          true, [] (LivePage& t) { return t.card ("L2").cells.size() == 7; } },
    };

    for (const auto& c : cases)
    {
        // Each case starts from a fresh rack. The rebuild and the tick come before the count is
        // read, so undoing the previous case is not counted against this one.
        host.next = makeSampleRack (4, 6, 8);
        page.rebuildCards();
        tick();
        const int rebuilds = page.getRebuildCount();
        const auto bounds = allBounds();

        c.change (host.next);
        tick();

        EXPECT_EQ (page.getRebuildCount(), rebuilds + (c.rebuilds ? 1 : 0)) << c.name;
        EXPECT_TRUE (c.shown (*this)) << c.name;

        // A rebuild may lay the cards out anew, so the bounds are compared just for refreshes in
        // place.
        if (! c.rebuilds)
            EXPECT_EQ (allBounds(), bounds) << c.name << ": no relayout";
    }
}

TEST_F (LivePage, ARackChangedDuringAPressOnTheCanvasRebuildsTheCardsOnceItIsReleased)
{
    auto& canvas = page.getCanvas();
    const auto at = juce::Point<float> (40.0f, 40.0f); // empty canvas: a press there pans the view
    const auto event = [&canvas, at]
    {
        // Position and press position are the same and the event is not marked as moved, so the
        // press and the release form a plain click.
        const auto time = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &canvas, &canvas, time, at, time, 1, false);
    };
    tick();
    const int before = page.getRebuildCount();

    canvas.mouseDown (event());
    EXPECT_TRUE (canvas.isDragging());
    // Changed while the button is down, which is the state that has to hold the rebuild back.
    auto& l = host.next.layers[2]; // a copy more: another shape
    l.copies = l.copyCount = 7;
    l.copyValues.push_back (60);
    l.copyLit.push_back (false);
    l.copyOff.push_back (false);
    l.copyGainsDb.push_back (0.0f);
    l.copyPans.push_back (0.0f);
    l.copyMixFlags.push_back (false);
    l.copyOutputs.push_back (-1);
    l.copyLevels.push_back (0.5f);
    tick();
    // A second tick with the button still down: the waiting rebuild must not slip through on a
    // later poll either.
    tick();
    EXPECT_EQ (page.getRebuildCount(), before) << "no rebuild under the pointer";
    EXPECT_TRUE (page.isRebuildPending());
    // The card still shows the old six copies, although the snapshot already has seven.
    EXPECT_EQ (card ("L2").cells.size(), 6u);

    // The release lets the next tick rebuild, although the rack did not change again since
    canvas.mouseUp (event());
    EXPECT_FALSE (canvas.isDragging());
    tick();
    EXPECT_EQ (page.getRebuildCount(), before + 1);
    EXPECT_FALSE (page.isRebuildPending());
    EXPECT_EQ (card ("L2").cells.size(), 7u);
    // With the pending mark cleared and the rack unchanged, a further tick finds nothing to
    // rebuild.
    tick();
    EXPECT_EQ (page.getRebuildCount(), before + 1) << "and only once";
}

TEST_F (LivePage, LevelsFlashesAndLineFlowsMoveBetweenRebuilds)
{
    auto& canvas = page.getCanvas();
    auto& s = host.next;
    s.layers[1].muted = true;
    // The note played below is 64, above this limit of 50, so the layer must not react to that
    // channel's bend.
    s.layers[2].keyHigh = 50; // channel 1's note lies above this layer's keys
    tick(); // both change the cards: a rebuild
    // Read after the set-up rebuild, so the live changes below have to leave both the count and
    // the bounds alone.
    const int rebuilds = page.getRebuildCount();
    const auto bounds = allBounds();

    s.layers[0].peakLevel = 0.5f;
    s.layers[1].peakLevel = 0.5f;
    // Turning from unlit to lit is what counts as a new note; the next tick sees it and stamps its
    // time.
    s.layers[1].copyLit[0] = true; // a new note on a muted layer
    s.channelActivity.note.assign (17, -1.0f);
    s.channelActivity.velocity.assign (17, 0.0f);
    s.channelActivity.noteChannel.assign (17, 0);
    // Starts the lines at zero for one tick, so the bend set after it has a known value to be
    // measured from.
    for (auto* line :
         { &s.channelActivity.bend, &s.channelActivity.pressure, &s.channelActivity.slide, &s.channelActivity.pan })
        line->assign (17, 0.0f);
    s.channelActivity.note[1] = 64.0f;
    s.channelActivity.velocity[1] = 100.0f;
    tick();
    // 0.1 in 0.05 s is 2 per second; times 576 that is 1152, which the limit brings down to 260.
    s.channelActivity.bend[1] = 0.1f; // 2 per second over the 50 ms tick
    tick();

    // Looked up after both ticks, so the pointers show the final state.
    const auto* layer0 = canvas.getWires().getFlowState ("L0");
    const auto* muted = canvas.getWires().getFlowState ("L1");
    const auto* outOfRange = canvas.getWires().getFlowState ("L2");
    ASSERT_NE (layer0, nullptr);
    ASSERT_NE (muted, nullptr);
    ASSERT_NE (outOfRange, nullptr);

    EXPECT_FLOAT_EQ (layer0->glow, meterLevel (0.5f));
    EXPECT_FLOAT_EQ (layer0->speeds[0], 260.0f) << "bend 2 per second x 576, at most 260";
    // The layer has the same peak of 0.5 as layer 0, but being muted it lights no wire.
    EXPECT_EQ (muted->glow, 0.0f);
    // The note was seen one tick before the last, hence 50 ms before the present time.
    EXPECT_EQ (muted->lastNoteMs, now - 50.0) << "a muted layer still flashes on its new note";
    EXPECT_TRUE (muted->playing);
    EXPECT_EQ (outOfRange->speeds[0], 0.0f);
    EXPECT_FLOAT_EQ (canvas.getWires().getFlowState ("X0_0")->glow, meterLevel (0.5f));
    EXPECT_FLOAT_EQ (canvas.getWires().getFlowState ("B0_0")->glow, meterLevel (0.5f))
        << "bus effects take the loudest layer";
    EXPECT_FLOAT_EQ (canvas.getWires().getFlowState ("U0_0")->glow, meterLevel (0.5f)) << "a copy's own level";

    EXPECT_EQ (page.getRebuildCount(), rebuilds);
    EXPECT_EQ (allBounds(), bounds);

    // Switched off, the live display leaves every entry and takes no time steps
    canvas.setLiveDisplay (false);
    tick();
    // The entry is gone altogether, not merely set to zero, so callers have to expect null here.
    EXPECT_EQ (canvas.getWires().getFlowState ("L0"), nullptr);
}
} // namespace loomworkpagelivetest
