/*
 * Exercises the insert effect chains of layers, output buses and the return: placing slots,
 * creating instances later, remapping routes, compensating latency and capturing touches. An
 * insert places its slot at once and posts the rest, so tests call run() before they look at
 * instances. From the slots the chains build records, one per layer and one for the buses, and
 * these are what the renderer reads; many checks compare slot and record. A change made directly
 * to a setting or an instance reaches the records only with the next rebuild or periodic check.
 */
#include "support/RackTestSupport.h"

#include "processor/rack/layers/RackEffectChains.h"
#include "processor/rack/runtime/RackRender.h"

#include <gtest/gtest.h>

#include <deque>
#include <thread>

using namespace velmora::processor;

using racktest::describe;

namespace
{
// The latency travels in the version text, from which the created instance reports it: effect
// ("A", 20) adds 20 samples to its chain.
juce::PluginDescription effect (const juce::String& name, int latency = 0)
{
    auto d = describe (name);
    d.isInstrument = false;
    d.version = juce::String (latency);
    return d;
}

// Chains over eight layers with a queue in place of the message thread. Nothing posted runs until
// run() is called, so a test can look at the state between an insert and its completion.
struct ChainsUnderTest
{
    std::array<rack::Rack, 8> layers;
    rack::RackDocument doc;
    juce::CriticalSection lock;
    racktest::RecorderFactory factory;
    rack::RackEffectChains chains { doc, layers, lock };
    std::deque<std::function<void()>> queue;

    ChainsUnderTest()
    {
        chains.setFactory (&factory);
        chains.setPlaybackDetails (48000.0, 256);
        chains.post = [this] (std::function<void()> f) { queue.push_back (std::move (f)); };

        // A short limit, so that a test in which the audio thread never leaves a layer does not
        // wait long.
        for (auto& layer : layers)
            layer.setAudioWaitLimit (5);
    }

    void run()
    {
        // Goes on until the queue is empty, so work posted by a running function is carried out as
        // well.
        while (! queue.empty())
        {
            auto f = std::move (queue.front());
            queue.pop_front();
            f();
        }
    }

    /** Inserts (and creates) an effect; returns what the callback said. */
    std::pair<bool, juce::String> insert (int target, const juce::PluginDescription& d, int position = -1,
                                          bool perNote = false)
    {
        // The starting text tells a callback that never came from one that reported failure.
        std::pair<bool, juce::String> said { false, "not called" };
        chains.insertEffect (
            target, position, d, {}, false, 1.0f,
            [&said] (bool ok, const juce::String& text) {
                said = { ok, text };
            },
            -1, perNote);
        // Drains the queue while said still exists, because the callback writes to it by
        // reference.
        run();
        return said;
    }

    juce::StringArray names (int target)
    {
        juce::StringArray out;

        // The result of chainOf is not checked here, so the target has to be one that has a chain.
        for (const auto& slot : *chains.chainOf (target))
            out.add (slot.description.name);

        return out;
    }

    void setRoutes (int layer, std::initializer_list<std::pair<int, int>> routeToFx)
    {
        // Starts from a default set and stores it whole, so the layer's earlier routes are
        // replaced, including those not named in the call.
        rack::RouteSet routes {};

        for (auto [r, fx] : routeToFx)
        {
            routes[(size_t) r].dest = rack::Route::parameter;
            routes[(size_t) r].param = 0;
            routes[(size_t) r].fx = fx;
        }

        layers[(size_t) layer].storeRouteSet (routes);
    }

    int routeFx (int layer, int r)
    {
        rack::RouteSet routes;
        layers[(size_t) layer].readRouteSet (routes);
        return routes[(size_t) r].fx;
    }

    int routeDest (int layer, int r)
    {
        rack::RouteSet routes;
        layers[(size_t) layer].readRouteSet (routes);
        return routes[(size_t) r].dest;
    }

    // Makes the layer play: it is marked as in use and gets recorder copies. Per-note effects take
    // their number of instances from this count. Called again, it replaces the copies but leaves
    // the effects to a later sync.
    void giveCopies (int layer, int count)
    {
        doc.layers[(size_t) layer].inUse = true;
        std::vector<racktest::NoteRecorder*> recorders;
        layers[(size_t) layer].setCopies (racktest::makeRecorders (count, recorders), 48000.0, 256, 0.0, count);
    }
};
} // namespace

TEST (RackEffectChains, TargetsAreTheLayersTheOutputBusesAndTheReturn)
{
    // Layers are 0 to 7, output buses 100 to 115 and the return is 116; the gap between is no
    // target.
    const struct
    {
        int target;
        bool valid;
    } cases[] = { { -1, false }, { 0, true },   { 7, true },   { 8, false },  { 99, false },
                  { 100, true }, { 115, true }, { 116, true }, { 117, false } };

    for (const auto& c : cases)
        EXPECT_EQ (rack::RackEffectChains::isTarget (c.target), c.valid) << c.target;

    ChainsUnderTest t;
    EXPECT_EQ (t.insert (8, effect ("A")), std::make_pair (false, juce::String ("no such layer")));
    // The target is refused before the factory is asked to load anything.
    EXPECT_EQ (t.factory.marks, 0);
}

TEST (RackEffectChains, InsertPlacesTheSlotAndItsInstanceArrivesLater)
{
    ChainsUnderTest t;
    // Both -1 and a position past the end append. Otherwise the new slot goes in front of the one
    // at that position: with "A B C", position 1 gives "A D B C". Position 4 then equals the size
    // and appends too.
    const struct
    {
        int position;
        const char* name;
        const char* expected;
    } cases[] = { { 0, "A", "A" },
                  { 99, "B", "A B" },
                  { -1, "C", "A B C" },
                  { 1, "D", "A D B C" },
                  { 4, "E", "A D B C E" } };

    for (const auto& c : cases)
    {
        t.chains.insertEffect (2, c.position, effect (c.name), {}, false, 1.0f, {}, -1, false);
        // The order is right before the queue has run, because placing the slot does not wait for
        // its instance.
        EXPECT_EQ (t.names (2).joinIntoString (" "), c.expected);
    }

    EXPECT_EQ ((*t.chains.chainOf (2))[0].instance, nullptr); // not before its completion ran
    EXPECT_EQ (t.factory.openMarks, 5); // every load marked until it completes
    t.run();
    EXPECT_EQ (t.factory.openMarks, 0);

    for (const auto& slot : *t.chains.chainOf (2))
        EXPECT_NE (slot.instance, nullptr);
}

TEST (RackEffectChains, ASkippedOrFailedCreationKeepsTheSlotWithoutAnInstance)
{
    ChainsUnderTest t;
    // A name in crashed is skipped without a load attempt, while one in failing is attempted and
    // yields no instance.
    t.factory.crashed.add ("Crashy");
    t.factory.failing.add ("Broken");

    EXPECT_EQ (t.insert (1, effect ("Crashy")),
               std::make_pair (false, juce::String ("skipped: it closed the app the last time it loaded")));
    EXPECT_EQ (t.factory.marks, 0); // asked, never loaded
    EXPECT_TRUE (t.doc.skippedRackPlugins.contains ("Crashy"));

    EXPECT_EQ (t.insert (1, effect ("Broken")), std::make_pair (false, juce::String ("could not be created")));
    // The factory's own text, once there is one, takes the place of the general message.
    t.factory.failureText = "The plug-in would not start";
    EXPECT_EQ (t.insert (1, effect ("Broken")), std::make_pair (false, t.factory.failureText));
    EXPECT_EQ (t.insert (1, effect ("Good")), std::make_pair (true, juce::String()));

    const auto& chain = *t.chains.chainOf (1);
    // The slots of the three failed inserts stay in the chain with their reason, so the user's
    // order and settings are not lost.
    ASSERT_EQ (chain.size(), 4u);
    EXPECT_TRUE (chain[0].failed);
    EXPECT_EQ (chain[0].status, "skipped: it closed the app the last time it loaded");
    EXPECT_TRUE (chain[1].failed);
    EXPECT_EQ (chain[2].status, "The plug-in would not start");
    EXPECT_FALSE (chain[3].failed);
    EXPECT_EQ (t.factory.openMarks, 0);
}

TEST (RackEffectChains, ACompletionAfterTheChainsWentOnlyFreesItsInstance)
{
    racktest::RecorderFactory factory; // outlives the chains, as the plug-in host does
    // Held by pointer so that the chains can be destroyed while a completion is still waiting. The
    // queue and the factory are swapped for ones outside the fixture for the same reason.
    auto t = std::make_unique<ChainsUnderTest>();
    std::deque<std::function<void()>> queue;
    t->chains.setFactory (&factory);
    t->chains.post = [&queue] (std::function<void()> f) { queue.push_back (std::move (f)); };
    t->chains.insertEffect (0, -1, effect ("A"), {}, false, 1.0f, {}, -1, false);

    // The slot goes before its completion runs: nothing takes the instance.
    t->chains.removeEffect (0, 0);
    queue.front()();
    queue.pop_front();
    EXPECT_TRUE (t->chains.chainOf (0)->empty());
    EXPECT_EQ (factory.openMarks, 0);

    t->chains.insertEffect (0, -1, effect ("B"), {}, false, 1.0f, {}, -1, false);
    t.reset();
    queue.front()(); // must not touch the destroyed chains
    queue.clear();
    EXPECT_EQ (factory.openMarks, 0);
    // Both loads were begun, and the zero above shows that both were closed, even though neither
    // instance found a slot.
    EXPECT_EQ (factory.marks, 2);
}

TEST (RackEffectChains, BusEffectsAreNeverPerNoteAndMidiFollowsTheSetting)
{
    ChainsUnderTest t;
    // Per-note is asked for here, but a bus has no copies to run an instance for, so the slot
    // drops it.
    t.insert (103, effect ("Bus"), -1, true);
    t.insert (1, effect ("Layer"), -1, true);
    // The MIDI argument 0 turns MIDI off outright, while the -1 of the inserts above leaves the
    // choice until the instance is there. The mix of 7 lies outside the range on purpose.
    t.chains.insertEffect (1, -1, effect ("Off"), {}, true, 7.0f, {}, 0, false);
    t.run();

    EXPECT_FALSE ((*t.chains.chainOf (103))[0].perNote);
    const auto& chain = *t.chains.chainOf (1);
    EXPECT_TRUE (chain[0].perNote);
    EXPECT_TRUE (chain[0].settings->midi.load()); // decided on arrival: per-note and the plug-in takes MIDI
    EXPECT_FALSE (chain[1].settings->midi.load());
    EXPECT_TRUE (chain[1].settings->bypass.load());
    EXPECT_EQ (chain[1].settings->mix.load(), 1.0f); // clamped
}

// Routes name effects by position, so a changed order has to be written into the routes or they
// would steer the wrong effect. Each case lists the references before and after.
TEST (RackEffectChains, ChainChangesRemapTheLayersRouteReferences)
{
    struct Case
    {
        const char* what;
        std::function<void (rack::RackEffectChains&)> change;
        std::vector<std::pair<int, int>> routes; // route -> fx before
        std::vector<std::pair<int, int>> expected; // route -> fx after (-2: reset to the default route)
        const char* order;
    };

    // Moving A from 0 to 2 turns "A B C D" into "B C A D": a route to B goes from 1 to 0 and the
    // one to A from 0 to 2. Removing position 1 resets the route to B and lowers the one to D from
    // 3 to 2. With routes kept, a reference to 1 stays as it is and then names C.
    const Case cases[] = {
        { "move 0 to 2",
          [] (auto& c) { c.moveEffect (1, 0, 2); },
          { { 4, 1 }, { 5, 0 } },
          { { 4, 0 }, { 5, 2 } },
          "B C A D" },
        { "move 3 to 1",
          [] (auto& c) { c.moveEffect (1, 3, 1); },
          { { 3, 3 }, { 4, 1 }, { 6, 0 } },
          { { 3, 1 }, { 4, 2 }, { 6, 0 } },
          "A D B C" },
        { "remove 1",
          [] (auto& c) { c.removeEffect (1, 1); },
          { { 6, 1 }, { 7, 3 }, { 8, 0 } },
          { { 6, -2 }, { 7, 2 }, { 8, 0 } },
          "A C D" },
        { "remove keeping routes", [] (auto& c) { c.removeEffect (1, 1, true); }, { { 6, 1 } }, { { 6, 1 } }, "A C D" },
        { "swap 0 and 3",
          [] (auto& c) { c.swapEffects (1, 0, 3); },
          { { 9, 0 }, { 10, 3 }, { 3, 2 } },
          { { 9, 3 }, { 10, 0 }, { 3, 2 } },
          "D B C A" },
        { "index outside", [] (auto& c) { c.moveEffect (1, 0, 4); }, { { 4, 0 } }, { { 4, 0 } }, "A B C D" },
        { "remove outside", [] (auto& c) { c.removeEffect (1, 4); }, { { 4, 0 } }, { { 4, 0 } }, "A B C D" },
        { "swap same", [] (auto& c) { c.swapEffects (1, 2, 2); }, { { 4, 2 } }, { { 4, 2 } }, "A B C D" },
    };

    for (const auto& c : cases)
    {
        // A fresh fixture for each case, since the expected order always starts from "A B C D".
        ChainsUnderTest t;

        for (const auto* name : { "A", "B", "C", "D" })
            t.insert (1, effect (name));

        rack::RouteSet routes {};

        // Routes 0 to 2 are never remapped, even when they name an effect.
        routes[1].dest = rack::Route::parameter;
        routes[1].fx = 1;

        for (auto [r, fx] : c.routes)
        {
            routes[(size_t) r].dest = rack::Route::parameter;
            routes[(size_t) r].param = 2;
            routes[(size_t) r].fx = fx;
        }

        t.layers[1].storeRouteSet (routes);
        c.change (t.chains);

        EXPECT_EQ (t.names (1).joinIntoString (" "), c.order) << c.what;
        EXPECT_EQ (t.routeFx (1, 1), 1) << c.what;

        for (auto [r, fx] : c.expected)
        {
            // A route whose effect was removed is switched off and names no effect, so it cannot
            // take hold of the one that moved into the gap.
            if (fx == -2)
            {
                EXPECT_EQ (t.routeDest (1, r), rack::Route::off) << c.what;
                EXPECT_EQ (t.routeFx (1, r), -1) << c.what;
            }
            else
            {
                EXPECT_EQ (t.routeFx (1, r), fx) << c.what << " route " << r;
            }
        }
    }
}

// Switching creates the instance anew, so whatever should survive has to be carried over: state,
// mix and the routes' position. The note channel is not carried over.
TEST (RackEffectChains, SwitchingPerNoteKeepsStateSettingsAndRoutes)
{
    ChainsUnderTest t;
    t.giveCopies (1, 3);
    t.insert (1, effect ("A"));
    t.insert (1, effect ("B"));
    // The reference is to the chain itself, which stays in place while its slots are replaced. The
    // slots are therefore looked up by index each time.
    auto& chain = *t.chains.chainOf (1);
    dynamic_cast<racktest::TestEffect&> (*chain[1].instance).savedState = juce::MemoryBlock ("xyz", 3);
    chain[1].settings->mix.store (0.25f);
    chain[1].settings->noteChannel.store (3);
    t.setRoutes (1, { { 4, 1 } });

    // Counts the announcements, to show that setting the value it already has does nothing.
    int changing = 0;
    t.chains.onEffectsChanging = [&changing] (int) { ++changing; };
    t.chains.setEffectPerNote (1, 1, true);
    t.run();

    ASSERT_EQ (chain.size(), 2u);
    EXPECT_EQ (chain[1].description.name, "B");
    EXPECT_TRUE (chain[1].perNote);
    EXPECT_EQ (chain[1].settings->mix.load(), 0.25f);
    EXPECT_EQ (chain[1].settings->noteChannel.load(), -1);
    EXPECT_EQ (dynamic_cast<racktest::TestEffect&> (*chain[1].instance).savedState, juce::MemoryBlock ("xyz", 3));
    // One instance for each of the layer's three copies.
    EXPECT_EQ (chain[1].copyInstances.size(), 3u);
    EXPECT_EQ (t.routeFx (1, 4), 1);
    EXPECT_EQ (changing, 1);

    t.chains.setEffectPerNote (1, 1, true); // no change: nothing happens
    EXPECT_EQ (changing, 1);
    t.chains.setEffectPerNote (1, 1, false);
    t.run();
    EXPECT_FALSE (chain[1].perNote);
    EXPECT_TRUE (chain[1].copyInstances.empty());
}

TEST (RackEffectChains, PerNoteEffectsFollowTheLayersCopies)
{
    ChainsUnderTest t;
    t.giveCopies (2, 5);
    t.insert (2, effect ("P"), -1, true);
    auto& slot = (*t.chains.chainOf (2))[0];
    EXPECT_EQ (slot.copyInstances.size(), 5u);
    EXPECT_EQ (slot.pendingCopyLoads, 0);

    const auto* record = t.layers[2].getEffects();
    ASSERT_NE (record, nullptr);
    ASSERT_EQ (record->copyChains.size(), 5u);
    // Indexed by copy first and by effect second. The record shares the slot's instance and makes
    // none of its own.
    EXPECT_EQ (record->copyChains[4][0]->instance, slot.copyInstances[4]);
    EXPECT_EQ (record->effectIds, std::vector<int> { 0 });

    // Watches the fifth copy's instance without owning it, so it expires as soon as neither slot
    // nor record holds it.
    std::weak_ptr<juce::AudioProcessor> last = slot.copyInstances[4];
    t.giveCopies (2, 2);
    // Changing the copies does not touch the effects; this call brings them from five instances
    // down to two.
    t.chains.syncAllPerCopyEffects();
    EXPECT_EQ (slot.copyInstances.size(), 2u);
    EXPECT_TRUE (last.expired()); // freed once the records were rebuilt without it
    EXPECT_EQ (t.layers[2].getEffects()->copyChains.size(), 2u);

    // The periodic check picks up a count that differs again.
    t.giveCopies (2, 4);
    t.chains.checkRackLatency();
    t.run();
    EXPECT_EQ (slot.copyInstances.size(), 4u);
}

TEST (RackEffectChains, ClearingAChainEmptiesItAndItsRecord)
{
    ChainsUnderTest t;
    t.giveCopies (3, 1);
    t.insert (3, effect ("A", 32));
    t.insert (3, effect ("B"));
    ASSERT_NE (t.layers[3].getEffects(), nullptr);
    // Taken before the clear, as afterwards there is no slot to reach the instance through.
    std::weak_ptr<juce::AudioProcessor> a = (*t.chains.chainOf (3))[0].instance;

    t.chains.clearEffectChain (3);
    EXPECT_TRUE (t.chains.chainOf (3)->empty());
    // No record is left behind, so the layer has nothing to run and its 32 samples drop out of the
    // total.
    EXPECT_EQ (t.layers[3].getEffects(), nullptr);
    EXPECT_TRUE (a.expired());
    EXPECT_EQ (t.chains.getTotalRackLatency(), 0);
}

TEST (RackEffectChains, ARecordTheAudioThreadMayStillRunKeepsItsInstances)
{
    ChainsUnderTest t;
    t.giveCopies (1, 1);
    t.insert (1, effect ("A", 16));
    std::weak_ptr<juce::AudioProcessor> a = (*t.chains.chainOf (1))[0].instance;

    // The audio thread is inside the layer and never leaves it: the grace wait gives up.
    juce::MidiBuffer midi;
    ASSERT_EQ (t.layers[1].prepareBlock (midi, nullptr, nullptr, nullptr, 64), 2);
    t.chains.removeEffect (1, 0);
    // The replaced record is kept, and with it the instance, because freeing either could pull it
    // away from a block still in progress.
    EXPECT_EQ (t.layers[1].getRetainedSetCount(), 1);
    EXPECT_FALSE (a.expired());
}

TEST (RackEffectChains, CompensationLinesTheLayersAndBusesUp)
{
    ChainsUnderTest t;
    t.chains.rackFxLatency = 10;
    t.giveCopies (1, 1);
    t.giveCopies (2, 1);
    t.giveCopies (3, 1);
    t.giveCopies (4, 1);
    t.layers[3].settings.midi.store (1); // not heard: its latency moves nothing
    t.layers[4].settings.out.store (32); // skips the graph's share
    t.insert (1, effect ("L128", 128));
    t.insert (3, effect ("Midi", 4000));
    t.insert (100, effect ("Main", 256));
    t.insert (103, effect ("Bus3", 64));
    t.insert (103, effect ("Neg", -5));

    // The total is the longest bus chain, plus the longest heard layer chain, plus the graph's
    // share: 256 + 128 + 10 = 394. The 4000 of layer 3 does not count.
    const auto plan = t.chains.rebuildCompensation();
    EXPECT_EQ (plan.total, 256 + 128 + 10);
    EXPECT_EQ (t.chains.getTotalRackLatency(), 394);

    // A layer waits for what it lacks to the longest one, 128, plus the graph's 10. Layer 1 has
    // 128 itself and waits 10; layer 2 has none and waits 138. Layer 4 skips the graph's share and
    // waits 128.
    const struct
    {
        int layer, delay;
    } layerCases[] = { { 1, 10 }, { 2, 138 }, { 3, 0 }, { 4, 128 } };

    for (const auto& c : layerCases)
    {
        const auto* record = t.layers[(size_t) c.layer].getEffects();
        ASSERT_NE (record, nullptr) << c.layer;
        EXPECT_EQ (record->busDelay, c.delay) << c.layer;
    }

    EXPECT_EQ (t.layers[1].getEffects()->busChain[0]->latency, 128);
    EXPECT_EQ ((*t.chains.chainOf (103))[1].cachedLatency, 0); // a negative report counts as none

    const auto* buses = t.chains.getReturnBus().get();
    ASSERT_NE (buses, nullptr);
    // Buses are levelled among themselves against the longest, 256: bus 0 has that much already,
    // bus 3 waits 256 - 64 = 192, and a bus without effects waits the full 256.
    EXPECT_EQ (buses->delays[0], 0);
    EXPECT_EQ (buses->delays[3], 192);
    EXPECT_EQ (buses->mainSourceDelay, t.chains.getTotalRackLatency()); // the main layer's own sound waits it all

    for (int j : { 1, 2, 4, 15 })
        EXPECT_EQ (buses->delays[(size_t) j], 256) << j;
}

TEST (RackEffectChains, RecordsAreMadeOnlyWhereTheyDoSomething)
{
    ChainsUnderTest t;
    t.giveCopies (1, 1);
    t.chains.rebuildCompensation();
    EXPECT_EQ (t.layers[1].getEffects(), nullptr); // no effects, no delay, no send
    EXPECT_EQ (t.chains.getReturnBus().get(), nullptr);

    t.insert (116, effect ("Return", 500)); // the return's latency counts toward nothing
    EXPECT_EQ (t.chains.getReturnBus().get(), nullptr);
    EXPECT_EQ (t.chains.getTotalRackLatency(), 0);

    // Storing these two values rebuilds nothing by itself; the check below has to notice them.
    t.doc.fxReturn = true;
    t.layers[1].settings.send.store (0.5f);
    t.chains.checkRackLatency(); // the signature moved: rebuilt
    ASSERT_NE (t.chains.getReturnBus().get(), nullptr);
    EXPECT_EQ (t.chains.getReturnBus().get()->fxReturn.size(), 1u);
    ASSERT_NE (t.layers[1].getEffects(), nullptr);
    EXPECT_TRUE (t.layers[1].getEffects()->sendActive);
    EXPECT_EQ (t.chains.computeLatencySignature(), (1u << 16) | (1u << 1) | (1u << 9));
}

TEST (RackEffectChains, ThePeriodicCheckPicksUpAChangedLatency)
{
    ChainsUnderTest t;
    t.giveCopies (1, 1);
    t.insert (1, effect ("A", 20));
    EXPECT_EQ (t.chains.getTotalRackLatency(), 20);

    (*t.chains.chainOf (1))[0].instance->setLatencySamples (50);
    // The plug-in changed its latency without a call to the chains, so asking again is how the new
    // value gets in.
    t.chains.checkRackLatency();
    EXPECT_EQ (t.chains.getTotalRackLatency(), 50);
}

namespace rackeffectchainstest
{
/** An effect that, whenever the compensation asks it for its tail, sees whether another thread could take the
    rack lock just then. */
class LockWatchingEffect final : public racktest::StandIn
{
public:
    explicit LockWatchingEffect (juce::CriticalSection& rackLock)
        : StandIn (BusesProperties()
                       .withInput ("In", juce::AudioChannelSet::stereo())
                       .withOutput ("Out", juce::AudioChannelSet::stereo()))
        , lock (rackLock)
    {
    }

    const juce::String getName() const override { return "Watcher"; }
    void prepareToPlay (double, int) override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    double getTailLengthSeconds() const override
    {
        // The try is made on another thread because a CriticalSection is re-entrant: the thread
        // that holds it would get it again and see nothing. The join comes before the return, so
        // the counters can be read without a lock of their own.
        std::thread other (
            [this]
            {
                const juce::ScopedTryLock tryLock (lock);
                (tryLock.isLocked() ? freeWhenAsked : heldWhenAsked)++;
            });
        other.join();
        return 0.25;
    }

    juce::CriticalSection& lock;
    mutable int freeWhenAsked = 0, heldWhenAsked = 0;
};
} // namespace rackeffectchainstest

// Asking a plug-in for its tail or latency runs foreign code for an unknown time, and the audio
// thread must not wait for the lock meanwhile.
TEST (RackEffectChains, ThePlugInsAreAskedOutsideTheLockAndTheSlotsKeepTheLatencyCounted)
{
    ChainsUnderTest t;
    t.giveCopies (1, 1);
    t.insert (1, effect ("A", 20));
    t.insert (1, effect ("B", 30));
    // The watcher takes the place of A's instance, so its 64 samples count instead of A's 20.
    auto watcher = std::make_shared<rackeffectchainstest::LockWatchingEffect> (t.lock);
    watcher->setLatencySamples (64);
    (*t.chains.chainOf (1))[0].instance = watcher;

    const auto plan = t.chains.rebuildCompensation();
    EXPECT_EQ (plan.total, 64 + 30);
    // Without this the zero below would prove nothing, as the tail might never have been asked
    // for.
    EXPECT_GE (watcher->freeWhenAsked, 1);
    EXPECT_EQ (watcher->heldWhenAsked, 0);

    const auto& chain = *t.chains.chainOf (1);
    EXPECT_EQ (chain[0].cachedLatency, 64);
    EXPECT_EQ (chain[1].cachedLatency, 30);

    const auto* record = t.layers[1].getEffects();
    ASSERT_NE (record, nullptr);
    ASSERT_EQ (record->busChain.size(), 2u);
    EXPECT_EQ (record->busChain[0]->instance, watcher);
    EXPECT_EQ (record->busChain[0]->latency, 64);
    EXPECT_EQ (record->busChain[1]->latency, 30);
    // The watcher's tail of 0.25 seconds at 48000 Hz.
    EXPECT_EQ (record->busTail, 12000);
}

TEST (RackEffectChains, TailsAreClampedToTenSeconds)
{
    ChainsUnderTest t;
    t.giveCopies (1, 2);
    t.insert (1, effect ("Whole"));
    t.insert (1, effect ("Note"), -1, true);
    auto& chain = *t.chains.chainOf (1);
    dynamic_cast<racktest::TestEffect&> (*chain[0].instance).tail = 30.0;
    dynamic_cast<racktest::TestEffect&> (*chain[1].instance).tail = 0.5;
    t.chains.rebuildCompensation();

    const auto* record = t.layers[1].getEffects();
    ASSERT_NE (record, nullptr);
    // The 30 seconds count as ten: 10 * 48000 = 480000. The per-note effect has a tail of its own
    // in the record, 0.5 * 48000 = 24000.
    EXPECT_EQ (record->busTail, 480000);
    EXPECT_EQ (record->copiesTail, 24000);
}

TEST (RackEffectChains, AFileGivesItsFirstEffectTypeOrElseItsInstrument)
{
    ChainsUnderTest t;
    std::pair<bool, juce::String> said;
    auto callback = [&said] (bool ok, const juce::String& text) { said = { ok, text }; };

    t.chains.addEffectFromFile (1, -1, "/plugins/none.vst3", callback, false);
    EXPECT_EQ (said, std::make_pair (false, juce::String ("no effect found in /plugins/none.vst3")));

    auto synth = describe ("Synth");
    // With nothing but an instrument in the file, that instrument is inserted. In the second file
    // the effect wins although it is listed after the synth.
    t.factory.fileTypes = { synth };
    t.chains.addEffectFromFile (1, -1, "/plugins/synth.vst3", callback, false);
    t.factory.fileTypes = { synth, effect ("Fx") };
    t.chains.addEffectFromFile (1, -1, "/plugins/both.vst3", callback, false);
    t.run();
    EXPECT_EQ (t.names (1).joinIntoString (" "), "Synth Fx");
}

TEST (RackEffectChains, AReadChainIsCreatedFromKnownPluginsOnly)
{
    ChainsUnderTest t;
    // Slots as a reader would leave them: description and state are there, the instance is not.
    // The changed identifier makes "Stranger" a plug-in the factory does not know.
    rack::EffectSlot known, unknown;
    known.description = effect ("Known", 8);
    known.state = juce::MemoryBlock ("abc", 3);
    unknown.description = effect ("Stranger");
    unknown.description.fileOrIdentifier = "/plugins/Unknown.vst3";
    rack::EffectSlot idle;
    idle.description = effect ("Idle");
    t.doc.layers[1].inUse = true;
    t.doc.layers[1].effects.push_back (std::move (known));
    t.doc.layers[4].effects.push_back (std::move (idle)); // layer 4 plays nothing
    t.doc.busEffects[2].push_back (std::move (unknown));

    // Passes over layer 4, which is not in use, and marks the unknown effect as failed without
    // creating it.
    t.chains.createMissingInstances();
    t.run();

    const auto& slot = t.doc.layers[1].effects[0];
    ASSERT_NE (slot.instance, nullptr);
    EXPECT_EQ (dynamic_cast<racktest::TestEffect&> (*slot.instance).savedState, juce::MemoryBlock ("abc", 3));
    // The instance was prepared for playback as well as given its state.
    EXPECT_GT (dynamic_cast<racktest::TestEffect&> (*slot.instance).prepares, 0);
    EXPECT_EQ (t.doc.busEffects[2][0].instance, nullptr);
    EXPECT_TRUE (t.doc.busEffects[2][0].failed);
    EXPECT_EQ (t.doc.layers[4].effects[0].instance, nullptr);
    EXPECT_NE (slot.serial, 0);
}

TEST (RackEffectChains, AReadChainOfTheHostedSynthsLayerIsCreatedOnceItPlaysAndNoOtherAgain)
{
    // The hosted synth loads after the rack was read: its layer does not play yet, so its effects wait
    ChainsUnderTest t;
    rack::EffectSlot main, other;
    main.description = effect ("Main");
    main.perNote = true;
    other.description = effect ("Other");
    t.doc.layers[0].effects.push_back (std::move (main));
    t.doc.layers[1].inUse = true;
    t.doc.layers[1].effects.push_back (std::move (other));

    t.chains.createMissingInstances();
    EXPECT_EQ (t.queue.size(), 1u); // layer 2's effect alone
    t.run();
    EXPECT_EQ (t.doc.layers[0].effects[0].instance, nullptr);
    // Kept to show later that creating for layer 0 does not replace an instance that already
    // exists.
    const auto otherInstance = t.doc.layers[1].effects[0].instance;
    ASSERT_NE (otherInstance, nullptr);

    // Once the synth's layer plays with two copies, only its own effect is created, and one instance per copy
    t.giveCopies (0, 2);
    // The argument limits the work to one layer, so a single job is queued.
    t.chains.createMissingInstances (0);
    EXPECT_EQ (t.queue.size(), 1u);
    t.run();
    ASSERT_NE (t.doc.layers[0].effects[0].instance, nullptr);
    EXPECT_EQ (t.doc.layers[1].effects[0].instance, otherInstance);
    // The first instance comes from the call above; the sync then brings the number up to one per
    // copy.
    t.chains.syncAllPerCopyEffects();
    t.run();
    EXPECT_EQ (t.doc.layers[0].effects[0].copyInstances.size(), 2u);
}

TEST (RackEffectChains, TheRacksReturnSwitchAndALayersSendMakeTheReturnHeard)
{
    ChainsUnderTest t;
    t.giveCopies (1, 1);
    t.layers[1].settings.send.store (1.0f);
    rack::Workers workers;
    rack::RackRenderer renderer { t.layers, workers };
    renderer.prepare (256);

    // On first and then off, so the second pass also shows that the return goes silent again once
    // a record for it has existed.
    for (const bool on : { true, false })
    {
        t.doc.fxReturn = on;
        // The renderer reads the record and not the document, so the switch is not heard until the
        // records are rebuilt.
        t.chains.rebuildCompensation();

        juce::AudioBuffer<float> audio (2, 256);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        rack::RackBlock block;
        block.audio = &audio;
        block.midi = &midi;
        block.sampleRate = 48000.0;
        block.outputs = &t.chains.getReturnBus();
        ASSERT_TRUE (renderer.render (block));

        // The copy's 0.1 reaches the main output once through its layer and once more through the return.
        EXPECT_NEAR (audio.getSample (0, 100), on ? 0.2f : 0.1f, 1e-5) << on;
    }
}

TEST (RackEffectChains, AnInsertEffectsParameterMovedByHandWithTheMouseDownIsTheLastTouched)
{
    rack::TouchCapture capture; // outlives the chains' listeners
    bool mouseDown = false;
    capture.isMouseButtonDown = [&mouseDown] { return mouseDown; };
    ChainsUnderTest t;
    t.chains.touchCapture = &capture;
    // Set before the inserts, because the instances get their parameters when they are created.
    t.factory.effectParameters = { "Amount", "Tone" };
    t.insert (2, effect ("A"));
    t.insert (2, effect ("B"));
    t.insert (101, effect ("C"));

    // Goes through the chain on each call, so the same index reaches a different effect once the
    // order has changed.
    const auto parameter = [&t] (int target, int index, int p)
    { return (*t.chains.chainOf (target))[(size_t) index].instance->getParameters()[p]; };
    const auto touchedId = [&capture]
    {
        const auto* fx = capture.lastTouchedFx.load();
        return fx != nullptr ? fx->getNodeId() : juce::String ("none");
    };

    // A change while no mouse button is down is not the user's hand on the effect's window.
    parameter (2, 1, 1)->setValueNotifyingHost (0.5f);
    EXPECT_EQ (touchedId(), "none");
    EXPECT_EQ (capture.lastTouchedParam.load(), -1);

    mouseDown = true;
    // The id is made from target and position: layer 2 at position 1 is "X2_1", while target 101
    // is bus 1 and gives "B1_0".
    const struct
    {
        int target, index, param;
        const char* id;
    } cases[] = { { 2, 1, 1, "X2_1" }, { 2, 0, 0, "X2_0" }, { 101, 0, 1, "B1_0" } };

    for (const auto& c : cases)
    {
        // A gesture is enough to count as a touch; the value does not have to change.
        parameter (c.target, c.index, c.param)->beginChangeGesture();
        parameter (c.target, c.index, c.param)->endChangeGesture();
        EXPECT_EQ (touchedId(), c.id);
        EXPECT_EQ (capture.lastTouchedParam.load(), c.param);
    }

    // While the rack sets parameters itself nothing is captured.
    capture.suspended.store (true);
    parameter (2, 0, 1)->setValueNotifyingHost (0.25f);
    EXPECT_EQ (touchedId(), "B1_0");
    capture.suspended.store (false);

    // The path follows the effect when the chain changes order.
    t.chains.moveEffect (2, 1, 0);
    parameter (2, 0, 0)->setValueNotifyingHost (0.75f);
    EXPECT_EQ (touchedId(), "X2_0");
    EXPECT_EQ ((*t.chains.chainOf (2))[0].description.name, "B");
    // The other effect's listener was renumbered too, though nobody has touched it since.
    EXPECT_EQ ((*t.chains.chainOf (2))[1].touch->listener.getNodeId(), "X2_1");

    // A removed effect is the last touched one no more.
    t.chains.removeEffect (2, 0);
    EXPECT_EQ (capture.lastTouchedFx.load(), nullptr);

    // Once the listeners are dropped, a touch goes nowhere.
    t.chains.dropTouchListeners();
    parameter (101, 0, 0)->setValueNotifyingHost (0.1f);
    EXPECT_EQ (capture.lastTouchedFx.load(), nullptr);
}
