/*
 * Checks how trigger mod routes are written to and read from XML, older attribute forms included,
 * and how they pass through a processor's saved state. The first three tests call
 * writeTriggerModRoutes and readTriggerModRoutes directly; the others edit the live route list,
 * publish it and go through stateOf and load. sampleRoutes supplies the data and expectSameRoute
 * compares the results field by field. Routes read on a host thread wait until the message thread
 * applies them, and the last two tests look at that interval, one by saving in it and one by
 * stopping playback in it.
 */
#include "processor/plugin/block/ProcessorPreview.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/ProcessorStateBlocks.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"
#include "processor/plugin/triggers/TriggerModRoutesXml.h"
#include "support/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

using namespace velmora::processor;

namespace
{
using namespace stateblocks;

// The order matters to the tests, which look routes up by index: route 0 has a three-point curve,
// route 1 has controller numbers 11 and 74, and route 2 has no curve element when written.
std::vector<TriggerModRoute> sampleRoutes()
{
    TriggerModRoute wheel;
    wheel.source = 1;
    wheel.target = 1;
    // The middle point sets values beyond time and level, so a write or read that lost one of them
    // would show as a curve difference.
    wheel.curve = { CurvePoint (0.0, 0.0), CurvePoint (0.5, 0.8, 0.1, 0.2, 0.3, 0.4, true), CurvePoint (1.0, 1.0) };
    wheel.outMin = -24.0;
    wheel.outMax = 7.5;

    TriggerModRoute controller;
    controller.source = 5;
    controller.cc = 11;
    controller.target = 4;
    controller.targetCc = 74;
    controller.enabled = false;
    controller.override = true;
    controller.anchor = 0.25;
    controller.binding = 1;
    controller.boundCue = 3;
    controller.curve = { CurvePoint (0.0, 1.0), CurvePoint (1.0, 0.0) };

    TriggerModRoute plain; // one point: written without its curve element
    plain.source = 6;
    plain.target = 5;
    plain.binding = 2;
    // The reader gives a route without a curve element one default point. The same point is added
    // here, so the route compares equal after the round trip.
    ensureDefaultModRoutePoint (plain);
    return { wheel, controller, plain };
}

// Non-fatal checks, so one run reports every field that differs and not just the first.
void expectSameRoute (const TriggerModRoute& a, const TriggerModRoute& b)
{
    EXPECT_EQ (a.enabled, b.enabled);
    EXPECT_EQ (a.source, b.source);
    EXPECT_EQ (a.cc, b.cc);
    EXPECT_EQ (a.target, b.target);
    EXPECT_EQ (a.targetCc, b.targetCc);
    EXPECT_EQ (a.override, b.override);
    EXPECT_DOUBLE_EQ (a.anchor, b.anchor);
    EXPECT_EQ (a.binding, b.binding);
    EXPECT_EQ (a.boundCue, b.boundCue);
    EXPECT_DOUBLE_EQ (a.outMin, b.outMin);
    EXPECT_DOUBLE_EQ (a.outMax, b.outMax);
    EXPECT_EQ (a.curve, b.curve);
}

// EXPECT is used because gtest's fatal assertions can't be used in a function that returns a
// value.
std::unique_ptr<juce::XmlElement> parsed (const char* text)
{
    auto e = juce::parseXML (juce::String (text));
    EXPECT_NE (e, nullptr);
    return e;
}
} // namespace

//==============================================================================
TEST (TriggerModRoutesState, RoutesWithCurvesSurviveAWriteAndRead)
{
    const auto routes = sampleRoutes();
    juce::XmlElement root ("Velmora");
    writeTriggerModRoutes (routes, root);

    EXPECT_EQ (root.getIntAttribute ("triggerModRouteCount"), 3);
    EXPECT_EQ (root.getIntAttribute ("triggerModRoute1CC"), 11);
    ASSERT_NE (root.getChildByName ("triggerModRoute0Curve"), nullptr);
    EXPECT_EQ (root.getChildByName ("triggerModRoute0Curve")->getNumChildElements(), 3);
    EXPECT_NE (root.getChildByName ("triggerModRoute1Curve"), nullptr);
    EXPECT_EQ (root.getChildByName ("triggerModRoute2Curve"), nullptr);

    // Eleven attributes per route, in the stored order.
    const juce::StringArray suffixes { "Src",    "CC",     "En",     "Tgt",  "TgtCC", "Ovr",
                                       "Anchor", "OutMin", "OutMax", "Bind", "BndCue" };
    // One count attribute and eleven for each of three routes: 1 + 3 * 11 = 34. An attribute added
    // to or dropped from the format fails here first.
    ASSERT_EQ (root.getNumAttributes(), 1 + 3 * suffixes.size());

    // The count sits at index 0 and the routes follow in blocks of eleven. Suffix 3 of route 1 is
    // therefore attribute 1 + 11 + 3 = 15, "triggerModRoute1Tgt".
    for (int n = 0; n < 3; ++n)
        for (int i = 0; i < suffixes.size(); ++i)
            EXPECT_EQ (root.getAttributeName (1 + n * suffixes.size() + i),
                       "triggerModRoute" + juce::String (n) + suffixes[i]);

    std::vector<TriggerModRoute> read;
    readTriggerModRoutes (root, read);
    ASSERT_EQ (read.size(), routes.size());

    for (size_t i = 0; i < routes.size(); ++i)
        expectSameRoute (read[i], routes[i]);

    juce::XmlElement again ("Velmora");
    writeTriggerModRoutes (read, again);
    // The false means attribute order counts too, so writing the read routes must give the same
    // attributes in the same places.
    EXPECT_TRUE (again.isEquivalentTo (&root, false));
}

TEST (TriggerModRoutesState, MissingAttributesTakeDefaultsAndTheCountIsCapped)
{
    std::vector<TriggerModRoute> read;
    // The count is 2 but only route 1 has attributes. Route 0 must still appear, filled with
    // defaults, so that route 1 keeps its index.
    readTriggerModRoutes (*parsed (R"(<Velmora triggerModRouteCount="2" triggerModRoute1Src="4"
        triggerModRoute1Anchor="nan" triggerModRoute1OutMax="inf">
        <triggerModRoute1Curve><Pt t="0.5" p="nan"/><Point t="1"/><Pt t="1" p="1" hb="1"/></triggerModRoute1Curve>
        </Velmora>)"),
                          read);
    ASSERT_EQ (read.size(), 2u);

    TriggerModRoute defaults;
    ensureDefaultModRoutePoint (defaults);
    expectSameRoute (read[0], defaults);
    EXPECT_EQ (read[1].source, 4);
    // "nan" and "inf" parse as doubles but are not finite, so the anchor falls back to 0.5 and the
    // upper limit to 12.0.
    EXPECT_DOUBLE_EQ (read[1].anchor, 0.5);
    EXPECT_DOUBLE_EQ (read[1].outMax, 12.0);
    ASSERT_EQ (read[1].curve.size(), 2u); // "Point" is not a point
    // Only the bad value is replaced: the point stays at 0.5 and its level becomes 0.0.
    EXPECT_EQ (read[1].curve[0], CurvePoint (0.5, 0.0));
    EXPECT_TRUE (read[1].curve[1].isBroken());

    juce::XmlElement many ("Velmora");
    many.setAttribute ("triggerModRouteCount", 40);

    for (int n = 0; n < 40; ++n)
        many.setAttribute ("triggerModRoute" + juce::String (n) + "Src", n);

    // The list still holds the two routes from above. Sixteen afterwards, not eighteen, shows that
    // a read replaces what was there.
    readTriggerModRoutes (many, read);
    ASSERT_EQ (read.size(), 16u);
    EXPECT_EQ (read.back().source, 15);

    // A negative count reads as no routes, and the sixteen from the previous read go.
    many.setAttribute ("triggerModRouteCount", -3);
    readTriggerModRoutes (many, read);
    EXPECT_TRUE (read.empty());
}

// Three forms are told apart in order. A triggerModRouteCount attribute decides alone, even when
// it is 0; without it the numbered routes are read if there are any; the pitch, pressure and slide
// switches come last.
TEST (TriggerModRoutesState, OlderFormsBecomeRoutes)
{
    struct Case
    {
        const char* root;
        // One pair for each expected route, in reading order; overrides runs parallel to it.
        std::vector<std::pair<int, int>> sourceAndTarget;
        std::vector<bool> overrides;
    };

    // In the numbered form the source is the index plus one: route 2 gives source 3, and its
    // missing target reads as 0. A numbered route needs En="1", so route 3 with only a target is
    // left out. In the switch form pitch, pressure and slide become routes 1 to 1, 2 to 2 and 3 to
    // 3. A switch that is off gives no route even when its Ovr attribute is set, as with pressure
    // in the fourth case.
    const Case cases[] = {
        { R"(<Velmora/>)", {}, {} },
        { R"(<Velmora triggerModRoute0En="1" triggerModRoute0Tgt="3" triggerModRoute2En="1" triggerModRoute2Ovr="1"
             triggerModRoute3Tgt="2"/>)",
          { { 1, 3 }, { 3, 0 } },
          { false, true } },
        { R"(<Velmora triggerModRoute0En="0" triggerModRoute1En="1" triggerModRoute1Tgt="4"
             triggerModPitch="1"/>)",
          { { 2, 4 } },
          { false } },
        { R"(<Velmora triggerModPitch="1" triggerModPressure="0" triggerModSlide="1" triggerModSlideOvr="1"
             triggerModPressureOvr="1"/>)",
          { { 1, 1 }, { 3, 3 } },
          { false, true } },
        { R"(<Velmora triggerModPitch="0" triggerModPressure="1" triggerModPressureOvr="1"/>)",
          { { 2, 2 } },
          { true } },
        { R"(<Velmora triggerModPressure="1"/>)", {}, {} }, // the switches count only with "triggerModPitch"
        { R"(<Velmora triggerModRouteCount="0" triggerModPitch="1" triggerModRoute0En="1"/>)", {}, {} },
    };

    for (const auto& c : cases)
    {
        // The cases share the checks below, so a failure needs the XML printed with it to tell
        // which case it was.
        SCOPED_TRACE (c.root);
        std::vector<TriggerModRoute> read (3); // whatever was there goes
        readTriggerModRoutes (*parsed (c.root), read);
        ASSERT_EQ (read.size(), c.sourceAndTarget.size());

        for (size_t i = 0; i < read.size(); ++i)
        {
            EXPECT_EQ (read[i].source, c.sourceAndTarget[i].first);
            EXPECT_EQ (read[i].target, c.sourceAndTarget[i].second);
            EXPECT_EQ (read[i].override, c.overrides[i]);
            // Disabled entries of the older forms are dropped while reading, so whatever arrives
            // is enabled.
            EXPECT_TRUE (read[i].enabled);
            EXPECT_EQ (read[i].curve.size(), 1u);
        }
    }

    // The four-route form reads its curves and ranges too.
    std::vector<TriggerModRoute> read;
    readTriggerModRoutes (*parsed (R"(<Velmora triggerModRoute0En="0" triggerModRoute1En="1" triggerModRoute1OutMin="-3"
        triggerModRoute1Anchor="0.1"><triggerModRoute1Curve><Pt t="0" p="1"/><Pt t="1" p="0"/></triggerModRoute1Curve>
        </Velmora>)"),
                          read);
    // Route 0 is disabled and dropped, so route 1 of the XML is now at index 0.
    ASSERT_EQ (read.size(), 1u);
    EXPECT_DOUBLE_EQ (read[0].outMin, -3.0);
    EXPECT_DOUBLE_EQ (read[0].anchor, 0.1);
    EXPECT_EQ (read[0].curve.size(), 2u);
}

//==============================================================================
TEST (TriggerModRoutesState, EditedRoutesAreSavedAndALoadedStateRestoresThem)
{
    VelmoraAudioProcessor source;
    source.getTriggers().getTriggerCues().getModRoutes() = sampleRoutes();
    source.getTriggers().publishTriggerState();

    const auto saved = stateOf (source);
    const auto root = rootOf (saved);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getIntAttribute ("triggerModRouteCount"), 3);
    EXPECT_NE (root->getChildByName ("triggerModRoute1Curve"), nullptr);

    VelmoraAudioProcessor reloaded;
    // More routes than the state holds, so a load that only overwrote or appended would leave the
    // wrong number.
    reloaded.getTriggers().getTriggerCues().getModRoutes().resize (5);
    reloaded.getTriggers().publishTriggerState();
    load (reloaded, saved);
    pumpMessages();

    const auto expected = sampleRoutes();
    const auto& read = reloaded.getTriggers().getTriggerCues().getModRoutes();
    ASSERT_EQ (read.size(), expected.size());

    for (size_t i = 0; i < read.size(); ++i)
        expectSameRoute (read[i], expected[i]);

    {
        // The scope releases the published routes before the live list is edited and published
        // again.
        auto guard = reloaded.getTriggers().getTriggerCues().acquireTriggerModRoutes();
        ASSERT_NE (guard.get(), nullptr);
        ASSERT_EQ (guard->routes.size(), 3u);
        EXPECT_EQ (guard->routes[1].targetCc, 74);
    }

    // Edited in the session, then saved: the live list is written, not the loaded text.
    reloaded.getTriggers().getTriggerCues().getModRoutes().pop_back();
    reloaded.getTriggers().publishTriggerState();
    const auto resaved = rootOf (stateOf (reloaded));
    EXPECT_EQ (resaved->getIntAttribute ("triggerModRouteCount"), 2);
    // The save must leave nothing behind from the third route, which was in the loaded state.
    EXPECT_FALSE (resaved->hasAttribute ("triggerModRoute2Src"));

    // An older state without routes empties the list.
    juce::XmlElement older (*resaved);
    // Both routes' attributes and the count have to go: with a count still present, the switch set
    // below would be ignored.
    for (int n = 0; n < 2; ++n)
        for (auto* suffix :
             { "Src", "CC", "En", "Tgt", "TgtCC", "Ovr", "Anchor", "OutMin", "OutMax", "Bind", "BndCue" })
            older.removeAttribute ("triggerModRoute" + juce::String (n) + suffix);
    older.removeAttribute ("triggerModRouteCount");
    older.setAttribute ("triggerModPitch", true);
    load (reloaded, blockOf (older));
    pumpMessages();
    // The two live routes are replaced by the single one the pitch switch stands for.
    ASSERT_EQ (reloaded.getTriggers().getTriggerCues().getModRoutes().size(), 1u);
    EXPECT_EQ (reloaded.getTriggers().getTriggerCues().getModRoutes()[0].target, 1);
    EXPECT_FALSE (rootOf (stateOf (reloaded))->hasAttribute ("triggerModPitch")) << "read once, written as routes";
}

TEST (TriggerModRoutesState, ASaveBeforeTheReadRoutesAreAppliedWritesTheReadOnes)
{
    VelmoraAudioProcessor source;
    source.getTriggers().getTriggerCues().getModRoutes() = sampleRoutes();
    source.getTriggers().publishTriggerState();
    const auto saved = stateOf (source);

    VelmoraAudioProcessor processor;
    processor.getTriggers().getTriggerCues().getModRoutes().resize (1);
    processor.getTriggers().publishTriggerState();

    // Load and save both run before any message is pumped, so the live list still has its one
    // resized route when the state is written.
    const auto between = loadAndSaveOnAHostThread (processor, saved);

    const auto written = rootOf (between);
    // Three is the number of routes read; a save of the live list would have given 1.
    EXPECT_EQ (written->getIntAttribute ("triggerModRouteCount"), 3);
    EXPECT_NE (written->getChildByName ("triggerModRoute0Curve"), nullptr);
    pumpMessages();
    EXPECT_EQ (processor.getTriggers().getTriggerCues().getModRoutes().size(), 3u);
}

// The same toggle call starts and stops the preview. Stopping has to hold in two phases: while the
// read routes are queued, and once they have been applied.
TEST (TriggerModRoutesState, PlayStopsForGoodWhileReadRoutesWaitAndAfterTheyApply)
{
    VelmoraAudioProcessor source;
    source.getTriggers().getTriggerCues().getModRoutes() = sampleRoutes();
    source.getTriggers().publishTriggerState();
    const auto saved = stateOf (source);

    // The read comes from a host thread, so its routes wait for the message thread while the clock plays.
    proctest::ProcessorRig rig;
    // Without a host position the processor plays on its own clock, which is what the toggle
    // starts and stops.
    rig.head.hasPosition = false;
    auto& processor = *rig.processor;
    processor.getTransport().setLoopRange (0.0, 4.0);
    // The note fills the four-beat loop and starts again with each pass, so a clock that kept
    // running would show up as further note-ons.
    processor.getDocument().getMainSequence().addNote (proctest::noteAt (60, 0.0, 4.0));
    // Counts note-ons only. The note-off that ends the sounding note when playback stops is
    // expected and must not count as playing.
    const auto notesPlayed = [&rig] (int blocks)
    {
        int ons = 0;

        for (int i = 0; i < blocks; ++i)
            for (const auto& e : proctest::notesOf (rig.run()))
                ons += e.find ("on ") != std::string::npos ? 1 : 0;

        return ons;
    };

    processor.getPreviewControl().togglePreviewPlayback (0.0);
    // Shows that the rig really plays; without this the zero counts further down would prove
    // nothing.
    EXPECT_GT (notesPlayed (10), 0);
    std::thread host ([&] { load (processor, saved); });
    // Joined at once, so the read is finished and its routes are queued before the test goes on.
    // No messages have been pumped yet.
    host.join();
    // The point of the test depends on this: the stop below has to come while the routes are still
    // waiting.
    EXPECT_TRUE (processor.getTriggers().getTriggerCues().hasQueuedReads());

    processor.getPreviewControl().togglePreviewPlayback (0.0);
    EXPECT_FALSE (processor.getTransport().isInternalClockRunning());
    EXPECT_EQ (notesPlayed (20), 0);

    // Applying the read's routes, and the blocks after it, leave the clock stopped.
    pumpMessages();
    // An empty queue shows the routes were applied, so the blocks that follow test the time after
    // it.
    EXPECT_FALSE (processor.getTriggers().getTriggerCues().hasQueuedReads());
    EXPECT_EQ (processor.getTriggers().getTriggerCues().getModRoutes().size(), 3u);
    // Ten times as many blocks as before, to catch a clock that starts again late and not just in
    // the first block after applying.
    EXPECT_EQ (notesPlayed (200), 0);
    EXPECT_FALSE (processor.getTransport().isInternalClockRunning());
}
