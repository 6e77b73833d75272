// The processor's rack with its threads meeting, run long enough for a ThreadSanitizer build
// (scripts/tsan-stress.sh) to see their handovers: blocks render the rack on the audio thread (its layers on the
// workers, its module effect driven by a CC, open layer windows kept running behind a try-lock) while the message
// thread adds, reloads, copies and removes layers, loads and removes their effects, publishes their macro routes,
// moves a module's macro knobs, switches multi-core rendering, clears and reads the rack, and a host thread saves
// the processor's state.

#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/rack/layers/RackEffectChains.h"
#include "processor/rack/runtime/RackEffects.h"
#include "support/RackTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace velmora::processor;

namespace
{
juce::String pluginXml (const juce::PluginDescription& d)
{
    return d.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

juce::PluginDescription effectDescription()
{
    auto d = racktest::describe ("Echo", "/plugins/Echo.vst3");
    d.isInstrument = false;
    d.category = "Fx";
    d.numInputChannels = 2;
    return d;
}

/** Layer 1 plays a recorder into a module card whose effect two macros drive: M1 by its knob, M2 by CC 7. */
juce::String rackWithModule()
{
    return "<Loomwork on=\"1\" multicore=\"1\"><Layer i=\"1\" copies=\"3\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" "
           "out=\"0\" share=\"-1\">"
           + pluginXml (racktest::describe ("Recorder"))
           + "</Layer><Graph><Def id=\"D1\" name=\"Box\"><Node id=\"IN\" type=\"modin\"/>"
             "<Node id=\"OUT\" type=\"modout\"/><Node id=\"G2\" type=\"fx\">"
           + pluginXml (effectDescription())
           + "</Node><Edge from=\"IN\" fromPort=\"in1\" to=\"G2\" toPort=\"in\"/>"
             "<Edge from=\"G2\" fromPort=\"audio\" to=\"OUT\" toPort=\"out1\"/>"
             "<Macro id=\"M1\"><Map node=\"G2\" param=\"0\" lo=\"0.2\" hi=\"0.6\"/></Macro>"
             "<Macro id=\"M2\"><Map node=\"G2\" param=\"-1\"/></Macro></Def>"
             "<Node id=\"G3\" type=\"module\" def=\"D1\"/><Node id=\"G4\" type=\"ccin\" cc=\"7\"/>"
             "<Edge from=\"L1\" fromPort=\"audio\" to=\"G3\" toPort=\"in1\"/>"
             "<Edge from=\"G3\" fromPort=\"out1\" to=\"out\" toPort=\"in\"/>"
             "<Edge from=\"G4\" fromPort=\"ctl\" to=\"G3\" toPort=\"ctl_M2\"/></Graph></Loomwork>";
}

/** A route from velocity (and from pressure) to the layer synth's Level parameter, its range moved by step. */
rack::RouteSet levelRoutes (int step)
{
    rack::RouteSet routes {};

    for (int r = 0; r < 2; ++r)
    {
        auto& route = routes[(size_t) (3 + r)];
        route.dest = rack::Route::parameter;
        route.param = 0;
        route.src = r == 0 ? 3 : 0;
        route.lo = 0.1f * (float) (step % 5);
        route.hi = 1.0f;
    }

    return routes;
}
} // namespace

TEST (RackStress, ProcessorBlocksRunWhileTheRackIsEditedAndTheStateIsSaved)
{
    racktest::RecorderFactory factory;
    factory.typesByFile["/plugins/Recorder.vst3"] = { racktest::describe ("Recorder") };
    factory.typesByFile["/plugins/Other.vst3"] = { racktest::describe ("Other", "/plugins/Other.vst3") };
    factory.typesByFile["/plugins/Echo.vst3"] = { effectDescription() };
    factory.known.addArray ({ "/plugins/Other.vst3", "/plugins/Echo.vst3" });
    factory.effectParameters = { "Tone" };
    factory.extraParameters["Other"] = { "Cutoff" };

    auto processor = std::make_unique<VelmoraAudioProcessor>();
    auto& p = *processor;
    p.getRacks().setRackPluginFactory (&factory);
    p.prepareToPlay (48000.0, 256);
    p.getSoundSources().setInstrumentSource (
        VelmoraAudioProcessor::InstrumentSource::sampler); // empty: only the rack sounds

    const auto element = juce::parseXML (rackWithModule());
    ASSERT_NE (element, nullptr);
    p.applyRackStateElement (*element);
    p.getRacks().resetRackGraph();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    std::atomic<bool> stop { false }, hostDone { false }, hostLeft { false };
    std::atomic<int> blocks { 0 }, badSamples { 0 }, saves { 0 }, restores { 0 };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (juce::jmax (2, p.getTotalNumOutputChannels()), 256);
            juce::MidiBuffer midi;
            midi.ensureSize (4096);

            for (int block = 0; ! stop.load(); ++block)
            {
                midi.clear();

                racktest::addStressNotes (midi, block);

                midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, block % 128), 1);
                midi.addEvent (juce::MidiMessage::channelPressureChange (2, (block * 5) % 128), 2);
                buffer.clear();
                p.processBlock (buffer, midi);

                for (int c = 0; c < buffer.getNumChannels(); ++c)
                    if (! std::isfinite (buffer.getSample (c, 0)) || ! std::isfinite (buffer.getSample (c, 255)))
                        badSamples.fetch_add (1);

                blocks.fetch_add (1);
            }
        });

    std::thread host (
        [&]
        {
            // Now and then the host gives back a state it saved: its rack is restored on the message thread.
            for (int i = 0; ! hostDone.load(); ++i)
            {
                juce::MemoryBlock state;
                p.getStateInformation (state);

                if (state.getSize() > 0)
                    saves.fetch_add (1);

                if (i % 10 == 9)
                {
                    p.setStateInformation (state.getData(), (int) state.getSize());
                    restores.fetch_add (1);
                }

                std::this_thread::sleep_for (std::chrono::milliseconds (3));
            }

            hostLeft = true;
        });

    const auto runMessages = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (2); };
    juce::String message;

    for (int round = 0; round < 40; ++round)
    {
        const auto layer =
            p.getRacks().addLayer (round % 2 == 0 ? "/plugins/Recorder.vst3" : "/plugins/Other.vst3", message);
        runMessages();

        if (layer > 0)
        {
            p.getRacks().setLayerCopies (layer, 2 + round % 3, message);
            p.getRacks().getRackLayer (layer).storeRouteSet (levelRoutes (round));
            p.getRacks().setLayerKeepAlive (layer, true);
            p.getRacks().getRackEffects().insertEffect (layer, -1, effectDescription(), {}, false, 0.5f, {}, -1,
                                                        round % 3 == 0);
            p.getRacks().getRackEffects().insertEffect (rack::RackEffectChains::firstBus + round % 3, -1,
                                                        effectDescription(), {}, false, 1.0f, {}, -1, false);
            runMessages();
            p.getRacks().loadLayerPlugin (layer, round % 2 == 0 ? "/plugins/Other.vst3" : "/plugins/Recorder.vst3",
                                          message);
            p.getRacks().splitCopiesToNewLayer (layer, 2, -1, message);
            runMessages();
        }

        p.getRacks().setRackMulticore (round % 2 == 0);
        p.getRacks().setModuleMacroValue ("G3", "M1", (float) (round % 10) / 10.0f);
        p.getRacks().setRackEdgeLevel ("G3", 0, (float) (round % 4) / 4.0f);

        if (layer > 0 && round % 2 == 1)
            p.getRacks().getRackEffects().removeEffect (layer, 0);

        runMessages();

        if (round % 7 == 6)
        {
            p.getRacks().clearRack();
            p.applyRackStateElement (*element);
        }
        else if (p.getRacks().getRackDocument().layers[7].inUse || round % 3 == 2)
        {
            for (int i = 2; i < 8; ++i)
                p.getRacks().removeLayer (i);
        }

        runMessages();
    }

    // Every kind of thread has met the others before they stop.
    while (blocks.load() < 200 || restores.load() < 2)
        runMessages();

    // A save that holds the message thread needs it to run until the host thread has left.
    hostDone = true;

    while (! hostLeft.load())
        runMessages();

    host.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // the last restore

    // A layer whose window is open keeps its own instance running behind the rack lock's try-enter.
    const auto kept = p.getRacks().addLayer ("/plugins/Recorder.vst3", message);
    auto* leader =
        kept > 0
            ? dynamic_cast<racktest::NoteRecorder*> (p.getRacks().getRackDocument().layers[(size_t) kept].plugin.get())
            : nullptr;
    p.getRacks().setLayerKeepAlive (kept, true);

    while (leader != nullptr && leader->blocks.load() == 0)
        runMessages();

    stop = true;
    audio.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_NE (leader, nullptr) << message;

    EXPECT_EQ (badSamples.load(), 0);
    EXPECT_EQ (factory.openMarks, 0); // every effect load's completion ran

    for (int layer = 0; layer < 8; ++layer)
        EXPECT_EQ (p.getRacks().getRackLayer (layer).getRetainedSetCount(), 0)
            << layer; // the audio thread always left in time

    EXPECT_EQ (p.getRacks().getRackEffects().getReturnBus().getRetainedCount(), 0);

    p.releaseResources();
    processor.reset();
}
