/*
 * Runs whole processor blocks to check how a route's source is learned from incoming MIDI and how
 * a finished route changes what is put out. Learning takes three steps in order: request it, run a
 * block that holds the control message, then take the result, which also clears it. One test skips
 * the processor and checks the scaled input value worked out from a set of live values. The last
 * one plays a cue with and without a route and compares the channel pressure sent.
 */
#include <gtest/gtest.h>

#include "engine/notes/InstanceSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"
#include "processor/plugin/triggers/TriggerModRouting.h"
#include "support/ProcessorTestSupport.h"

#include <vector>

using namespace velmora::processor;

namespace
{
/** MONO trigger mode on the processor's own clock, a cue on key 48 over a one-beat note of pitch 60 that has no
    pressure curve of its own.
*/
struct RouteLearnRig : proctest::ProcessorRig
{
    RouteLearnRig()
        : ProcessorRig (512)
    {
        head.hasPosition = false;
        processor->getSettings().playbackMode.store (1);
        NoteEdits::addNoteAt (processor->getDocument().getMainSequence(), 60, 0.0, 4.0);
        TriggerCue cue;
        cue.note = 48;
        cue.endBeat = 4.0;
        triggers().getTriggerCues().getCues().push_back (cue);
        // Publishing comes last, so that the state handed to the engine already contains the cue;
        // setRoutes keeps the same order for its routes.
        triggers().publishTriggerState();
    }

    ProcessorTriggers& triggers() { return processor->getTriggers(); }
    TriggerEngine& engine() { return triggers().getTriggerEngine(); }

    void setRoutes (std::vector<TriggerModRoute> routes)
    {
        triggers().getTriggerCues().getModRoutes() = std::move (routes);
        triggers().publishTriggerState();
    }

    /** The channel-pressure values the next blocks put out. */
    std::vector<int> pressuresOver (int blocks, const juce::MidiBuffer& first)
    {
        std::vector<int> values;

        // The given messages go into the first block alone. The later blocks run with empty input,
        // so their pressure values come from the playing cue.
        for (int i = 0; i < blocks; ++i)
            for (const auto meta : run (i == 0 ? first : juce::MidiBuffer()))
                if (const auto m = meta.getMessage(); m.isChannelPressure())
                    values.push_back (m.getChannelPressureValue());

        return values;
    }
};

// Sends key velocity to pressure unchanged. The curve runs from 0,0 to 1,1 with its handles on the
// diagonal, which makes it a straight line: velocity 40 becomes 40 / 127 and then 40 again on the
// 0..127 output.
TriggerModRoute routeLearnVelocityToPressure()
{
    TriggerModRoute route;
    route.source = 6;
    route.target = 2;
    route.override = true;
    route.outMin = 0.0;
    route.outMax = 127.0;
    route.curve = { CurvePoint (0.0, 0.0, 0.0, 0.0, 0.25, 0.25), CurvePoint (1.0, 1.0, -0.25, -0.25, 0.0, 0.0) };
    return route;
}
} // namespace

TEST (TriggerRouteLearn, ThePitchWheelOnChannelOneIsLearnedBeforeAnyRouteReadsIt)
{
    RouteLearnRig rig;
    rig.run();
    rig.engine().requestRouteLearn();
    rig.run (proctest::messages ({ juce::MidiMessage::pitchWheel (1, 12000) }));

    int cc = -1;
    EXPECT_EQ (rig.engine().takeLearnedRouteSource (cc), 4);
    EXPECT_FALSE (rig.engine().isRouteLearnPending());
    // The wheel position is kept even though no route uses it, so a route made from the learned
    // source has a value to read at once.
    EXPECT_EQ (rig.engine().getRouteSources().pitchWheel, 12000);

    // taken once: the next take finds nothing
    EXPECT_EQ (rig.engine().takeLearnedRouteSource (cc), 0);
}

TEST (TriggerRouteLearn, TheTriggerChannelsControlsAreLearnedByKind)
{
    struct Case
    {
        juce::MidiMessage message;
        int source, cc;
    };

    // The same kind of message means different sources by channel: a wheel on channel 2 is the
    // note's bend (1), while on channel 1 it is the pitch wheel (4). Controller 74 counts as slide
    // (3) and not as a plain controller (5). A cc of -1 marks rows where the number is not
    // checked.
    const std::vector<Case> cases { { juce::MidiMessage::pitchWheel (2, 9000), 1, -1 },
                                    { juce::MidiMessage::channelPressureChange (2, 70), 2, -1 },
                                    { juce::MidiMessage::controllerEvent (2, 74, 90), 3, -1 },
                                    { juce::MidiMessage::controllerEvent (2, 11, 33), 5, 11 } };

    for (const auto& c : cases)
    {
        RouteLearnRig rig;
        // The key goes down before learning is requested, so the note-on is not among the messages
        // the learning sees and channel 2 already has a sounding cue.
        rig.run (proctest::messages ({ juce::MidiMessage::noteOn (2, 48, (juce::uint8) 90) }));
        rig.engine().requestRouteLearn();
        rig.run (proctest::messages ({ c.message }));

        int cc = -1;
        EXPECT_EQ (rig.engine().takeLearnedRouteSource (cc), c.source) << c.message.getDescription();

        if (c.cc >= 0)
            EXPECT_EQ (cc, c.cc);
    }
}

TEST (TriggerRouteLearn, TheRowsLiveInputIsTheSourceOverItsFullScale)
{
    TriggerRouteSources live;
    live.noteBend = 16383;
    live.pressure = 127;
    live.slide = 0;
    live.pitchWheel = 8192;
    live.velocity = 127;
    live.controllers[0] = 127;
    live.controllers[11] = 64;

    struct Case
    {
        int source, cc;
        double expected;
    };

    // Bend and wheel are divided by 16383, the others by 127. Controller -3 is read as controller
    // 0, which holds 127 and gives 1.0. Sources 0 and 9 give 0.0.
    for (const auto& c : { Case { 1, 1, 1.0 }, Case { 2, 1, 1.0 }, Case { 3, 1, 0.0 }, Case { 4, 1, 8192.0 / 16383.0 },
                           Case { 5, 11, 64.0 / 127.0 }, Case { 5, -3, 1.0 }, Case { 6, 1, 1.0 }, Case { 0, 1, 0.0 },
                           Case { 9, 1, 0.0 } })
    {
        TriggerModRoute route;
        route.source = c.source;
        route.cc = c.cc;
        EXPECT_NEAR (triggerRouteLiveInput (route, live), c.expected, 1.0e-9) << c.source << " cc " << c.cc;
    }
}

TEST (TriggerRouteLearn, AVelocityToPressureRouteSetsTheCuesPressureFromTheKeysVelocity)
{
    // Every hit builds a new rig, so neither held keys nor routes carry over from one velocity to
    // the next.
    const auto hit = [] (int velocity, bool withRoute)
    {
        RouteLearnRig rig;

        if (withRoute)
            rig.setRoutes ({ routeLearnVelocityToPressure() });

        return rig.pressuresOver (8,
                                  proctest::messages ({ juce::MidiMessage::noteOn (1, 48, (juce::uint8) velocity) }));
    };

    // The note draws no pressure (full pressure); the route holds from the note's first pressure message on
    const auto hard = hit (100, true), soft = hit (40, true), none = hit (100, false);
    // An empty list would let the loops below pass without checking a single value.
    ASSERT_FALSE (hard.empty());
    ASSERT_FALSE (soft.empty());
    ASSERT_FALSE (none.empty());

    for (const auto value : hard)
        EXPECT_EQ (value, 100);

    for (const auto value : soft)
        EXPECT_EQ (value, 40);

    for (const auto value : none)
        EXPECT_EQ (value, 127);
}
