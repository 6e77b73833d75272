#include "support/RackTestSupport.h"

#include "processor/rack/runtime/RackEffects.h"
#include "processor/rack/runtime/RackInput.h"
#include "processor/rack/runtime/RackRender.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmora::processor;

namespace
{
// Puts the messages at sample 0 in the order given. MidiBuffer keeps that order for equal times,
// so a later controller or note-off in the list is also seen later by the code under test.
juce::MidiBuffer events (std::initializer_list<juce::MidiMessage> messages)
{
    juce::MidiBuffer midi;

    for (const auto& m : messages)
        midi.addEvent (m, 0);

    return midi;
}

/** One layer of copies on a rack of eight, with an optional layer-bus effect. */
struct OneLayerRack
{
    std::array<rack::Rack, 8> layers;
    rack::Workers workers;
    // Built from the layers and workers, so it is declared after them: members are constructed in
    // this order and destroyed in reverse, which ends the renderer first.
    rack::RackRenderer renderer { layers, workers };
    // Raw pointers to the copies handed to layer 1; they may be read only while that layer still
    // holds those copies.
    std::vector<racktest::NoteRecorder*> recorders;
    // Four stereo pairs: the main output on channels 0 and 1, then host buses 1 to 3, which puts
    // bus 3 on channels 6 and 7.
    juce::AudioBuffer<float> audio { 8, 256 };
    // Parallel columns of the note list, one index per note. They have room for four notes, so a
    // test may call note() at most four times before a block.
    std::array<std::uint8_t, 4> notes {}, tags {}, sources {}, play {}, input {};
    int noteCount = 0;
    // Borrowed from the test. A holder declared after the rack is destroyed before it, which is
    // why the tests set this back to null at their end.
    rack::ReturnBusHolder* outputs = nullptr;

    // Layer 1 alone gets copies; the other seven stay empty, so releasing layer 1's copies leaves
    // the rack with nothing to play.
    explicit OneLayerRack (int copies = 2)
    {
        renderer.prepare (256);
        layers[1].setCopies (racktest::makeRecorders (copies, recorders), 48000.0, 256, 0.0, (double) copies);
    }

    /** Adds a bus effect taking MIDI on noteChannel; its settings count the events it hears. */
    std::shared_ptr<rack::EffectSettings> addBusEffect (int noteChannel)
    {
        // A layer's effects are replaced as a whole, so adding one means building a new chain:
        // first the slots already there, then the new one.
        auto effects = std::make_unique<rack::LayerEffects>();

        if (const auto* old = layers[1].getEffects())
            for (const auto& slot : old->busChain)
            {
                // The runner and its instance are new, but the settings object is shared with the
                // old slot. A pointer returned by an earlier call therefore goes on counting
                // events after the chain has been rebuilt.
                auto again = std::make_unique<rack::EffectRunner>();
                again->instance = std::make_shared<racktest::NoteRecorder>();
                again->settings = slot->settings;
                effects->busChain.push_back (std::move (again));
            }

        auto slot = std::make_unique<rack::EffectRunner>();
        slot->instance = std::make_shared<racktest::NoteRecorder>();
        slot->instance->setPlayConfigDetails (2, 2, 48000.0, 256);
        slot->settings = std::make_shared<rack::EffectSettings>();
        slot->settings->midi.store (true);
        slot->settings->noteChannel.store (noteChannel);
        // Taken before the slot is moved into the chain, since slot is null afterwards.
        auto settings = slot->settings;
        effects->busChain.push_back (std::move (slot));
        effects->prepare (256);
        layers[1].setEffects (std::move (effects));
        return settings;
    }

    // Appends one entry to the next block's note list. note (60, 3, 2) means note 60 playing on
    // channel 3 with tag 2, from source 0 and input channel 0.
    void note (int number, int channel, int tag, int source = 0, int inputChannel = 0)
    {
        notes[(size_t) noteCount] = (std::uint8_t) number;
        tags[(size_t) noteCount] = (std::uint8_t) tag;
        sources[(size_t) noteCount] = (std::uint8_t) source;
        play[(size_t) noteCount] = (std::uint8_t) channel;
        input[(size_t) noteCount] = (std::uint8_t) inputChannel;
        ++noteCount;
    }

    // When set, the host's buses beyond the main one are rendered into this separate buffer
    // instead of into further channels of audio.
    juce::AudioBuffer<float>* hostBuses = nullptr;

    // Renders one block of 48 kHz audio and returns whether the rack rendered it. By default no
    // host bus is enabled.
    bool block (juce::MidiBuffer midi, std::array<bool, 16> enabledBuses = {}, std::array<int, 16> busChannels = {})
    {
        rack::RackBlock b;
        b.audio = &audio;
        b.midi = &midi;
        b.sampleRate = 48000.0;
        b.hostBusEnabled = enabledBuses;
        // The first buffer channel of each host bus. Left at 0, bus n is expected at channel 2n,
        // so bus 3 at channel 6.
        b.hostBusChannel = busChannels;
        b.outputs = outputs;
        b.hostBuses = hostBuses;
        b.notes = { notes.data(), tags.data(), sources.data(), play.data(), input.data(), noteCount };
        const auto rendered = renderer.render (b);
        // A note list belongs to one block: without this reset the next block would carry the same
        // entries again.
        noteCount = 0;
        return rendered;
    }
};
} // namespace

TEST (RackBusMidi, TheBusHearsSystemChannelOneAndItsOwnCopiesNotesButNeverChannelSixteen)
{
    const auto midi = events ({ juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), // event 0: copy 0
                                juce::MidiMessage::noteOn (3, 62, (juce::uint8) 100), // event 1: copy 5
                                juce::MidiMessage::controllerEvent (1, 7, 100), // event 2: channel 1
                                juce::MidiMessage::noteOn (16, 64, (juce::uint8) 100), // event 3: channel 16
                                juce::MidiMessage::midiClock() }); // event 4: system

    // An allocation of the two note-ons: the first to copy 0, the second to copy 5.
    rack::CopyAllocator allocation;
    // The allocation below sees just the first note-on, so it knows a copy for event 0 and none
    // for the event at index 1.
    rack::NoteAcceptance accept;
    allocation.allocate (events ({ juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100) }), 1, accept, {});

    const struct
    {
        const rack::CopyAllocator* allocation;
        int groupTotal, groupOffset, copies;
        int expected;
    } cases[] = {
        { nullptr, 0, 0, 2, 4 }, // without an allocation everything but channel 16
        { &allocation, 0, 0, 2, 3 }, // event 1 has no copy of this allocation
        { &allocation, 4, 1, 2, 2 }, // copy 0 lies before this layer's place in its group
    };

    // Of the five events the one on channel 16 is dropped in each case, leaving 4. The allocation
    // then removes event 1, leaving 3, and an offset of 1 in a group of 4 also removes event 0,
    // leaving the channel 1 controller and the clock.
    for (const auto& c : cases)
    {
        juce::MidiBuffer out;
        rack::buildBusMidi (midi, c.allocation, c.groupTotal, c.groupOffset, c.copies, out);
        EXPECT_EQ (out.getNumEvents(), c.expected) << c.groupOffset;

        // The clock has no channel and reports 0 here, so it passes this check like the channel
        // messages that are let through.
        for (const auto meta : out)
            EXPECT_NE (meta.getMessage().getChannel(), 16);
    }
}

TEST (RackInput, TheBlockScanKeepsEachChannelsLastInputAndTags)
{
    rack::RackInputState state;
    rack::NoteColumns none;
    const std::uint8_t notes[] = { 60, 64 }, tags[] = { 3, 7 }, play[] = { 2, 5 };
    // The columns are notes, tags, sources, play channels and input channels. Sources and input
    // channels are null here: the scan has to find its tags without them.
    const rack::NoteColumns list { notes, tags, nullptr, play, nullptr, 2 };

    state.scanBlock (
        events ({ juce::MidiMessage::noteOn (2, 60, (juce::uint8) 90),
                  juce::MidiMessage::noteOn (5, 64, (juce::uint8) 80), juce::MidiMessage::pitchWheel (2, 0),
                  juce::MidiMessage::channelPressureChange (2, 127), juce::MidiMessage::controllerEvent (2, 74, 127),
                  juce::MidiMessage::controllerEvent (2, 10, 0) }),
        list);

    // The state is indexed by the MIDI channel number itself, counted from 1, so channel 2 is
    // entry 2.
    const auto& two = state.channels[2];
    EXPECT_EQ (two.note.load(), 60);
    EXPECT_EQ (two.velocity.load(), 90);
    EXPECT_EQ (two.tag.load(), 3);
    // Bend and pan are scaled to -1..1 and pressure and brightness to 0..1. A wheel value of 0 is
    // the lowest of 14 bits and gives -1, while 8192 is the centre and gives 0.
    EXPECT_FLOAT_EQ (two.bend.value.load(), -1.0f);
    EXPECT_FLOAT_EQ (two.pressure.value.load(), 1.0f);
    EXPECT_FLOAT_EQ (two.brightness.value.load(), 1.0f);
    EXPECT_FLOAT_EQ (two.pan.value.load(), -1.0f);
    EXPECT_EQ (state.tagsNow[2], 3);
    EXPECT_EQ (state.tagsNow[5], 7);
    // Channel 9 had no note in the block, which is reported as noTag.
    EXPECT_EQ (state.tagsNow[9], rack::RackInputState::noTag);

    // The next block: the tags seen so far become the last block's; ends of notes clear the last note.
    state.scanBlock (events ({ juce::MidiMessage::noteOff (2, 60), juce::MidiMessage::controllerEvent (5, 123, 0),
                               juce::MidiMessage::pitchWheel (2, 8192) }),
                     none);
    // This block has no note-on for channel 2, yet its tag is kept as last block's. Rendering
    // relies on that to route a note-off that comes a block after its note-on.
    EXPECT_EQ (state.tagsLast[2], 3);
    EXPECT_EQ (state.channels[2].note.load(), -1);
    // Controller 123, all notes off, ends the channel's last note just as the matching note-off
    // does on channel 2.
    EXPECT_EQ (state.channels[5].note.load(), -1);
    EXPECT_FLOAT_EQ (state.channels[2].bend.value.load(), 0.0f);
    EXPECT_FLOAT_EQ (state.channels[2].bend.peak.load(), -1.0f); // the peak keeps the largest magnitude

    // A note-off of another note leaves the last note.
    state.scanBlock (
        events ({ juce::MidiMessage::noteOn (4, 50, (juce::uint8) 1), juce::MidiMessage::noteOff (4, 51) }), none);
    // The note-off has to match the number of the last note: 51 ends while 50 is held, so 50
    // stays.
    EXPECT_EQ (state.channels[4].note.load(), 50);
    EXPECT_EQ (state.channels[4].tag.load(), 0); // no list entry: tag 0
}

TEST (RackInput, APeakKeepsTheLargestMagnitudeAndTakesTheFirstValueAfterNoValue)
{
    // Not-a-number stands for "no value yet". It compares false with any number, so a plain
    // comparison of magnitudes would not replace it; the first value, even 0, has to be taken
    // separately.
    const float none = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float peakBefore, value, peakAfter;
    } cases[] = {
        { none, 0.0f, 0.0f }, { none, -0.2f, -0.2f }, { 0.5f, -0.7f, -0.7f },
        { 0.5f, 0.3f, 0.5f }, { -0.5f, 0.5f, -0.5f }, { 0.0f, 0.25f, 0.25f },
    };

    // The magnitudes are compared but the signed value is stored: -0.7 replaces 0.5. A tie keeps
    // the earlier value, so 0.5 after -0.5 leaves -0.5.
    for (const auto& c : cases)
    {
        // Starting at 9, which is no value of the table, shows that the latest value is
        // overwritten even when the peak stays.
        std::atomic<float> latest { 9.0f }, peak { c.peakBefore };
        rack::notePeakValue (latest, peak, c.value);
        EXPECT_EQ (latest.load(), c.value);
        EXPECT_EQ (peak.load(), c.peakAfter) << c.peakBefore << " " << c.value;
    }
}

TEST (RackInput, ActivityMasksCollectTheNoteListsChannelsTagsAndSources)
{
    rack::RackInputState state;
    const std::uint8_t notes[] = { 60, 62 }, tags[] = { 2, 9 }, sources[] = { 1, 4 }, inputs[] = { 3, 0 };
    // The play channels are null, as the activity is built from the other columns. The first
    // entry, source 1 on input channel 3, sets bit 3 in that source's mask; the second, source 4
    // on input channel 0, sets bit 0.
    state.publishActivity ({ notes, tags, sources, nullptr, inputs, 2 });
    EXPECT_EQ (state.inputChannelsSeen[1].load(), 1u << 3);
    EXPECT_EQ (state.inputChannelsSeen[4].load(), 1u);
    // One bit per tag: tags 2 and 9 give 4 + 512 = 516. The source mask works the same way, with
    // sources 1 and 4 giving 2 + 16 = 18.
    EXPECT_EQ (state.tagsSeen.load(), (1u << 2) | (1u << 9));
    EXPECT_EQ (state.sourcesSeen.load(), (1u << 1) | (1u << 4));
}

TEST (RackRender, EachRenderedBlockRaisesTheRenderCount)
{
    OneLayerRack r;
    EXPECT_TRUE (r.block ({}));
    EXPECT_TRUE (r.block ({}));
    EXPECT_EQ (r.renderer.getRenderCount(), 2u);
    EXPECT_FALSE (r.renderer.isRendering());

    // With the one filled layer emptied, render() returns false and the count stays at 2: it
    // counts rendered blocks, not calls.
    r.layers[1].releaseCopies();
    EXPECT_FALSE (r.block ({})); // the rack steps aside
    EXPECT_EQ (r.renderer.getRenderCount(), 2u);
}

TEST (RackRender, AnOutputToADisabledHostBusSoundsOnTheMainOutput)
{
    for (const bool enabled : { false, true })
    {
        // A new rack for each case, so that nothing sounding from the disabled case can reach the
        // enabled one.
        OneLayerRack r (1);
        r.layers[1].setOutput (3);
        std::array<bool, 16> buses {};
        buses[3] = enabled;
        ASSERT_TRUE (r.block (events ({ juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100) }), buses));
        EXPECT_NEAR (r.audio.getSample (0, 10), enabled ? 0.0f : 0.1f, 1e-6) << enabled;
        // Channel 6 is the left side of bus 3. Checking both places shows that the sound is moved,
        // not doubled.
        EXPECT_NEAR (r.audio.getSample (6, 10), enabled ? 0.1f : 0.0f, 1e-6) << enabled;
    }

    // With the buses before it disabled, bus 3 starts at channel 2 of the block's buffer.
    OneLayerRack r (1);
    r.layers[1].setOutput (3);
    std::array<bool, 16> buses {};
    std::array<int, 16> channels {};
    buses[3] = true;
    channels[3] = 2;
    ASSERT_TRUE (r.block (events ({ juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100) }), buses, channels));
    EXPECT_NEAR (r.audio.getSample (2, 10), 0.1f, 1e-6);
    EXPECT_NEAR (r.audio.getSample (6, 10), 0.0f, 1e-6);
}

TEST (RackRender, EachCopyOnItsOwnOutputPlaysOnTheHostBusAfterItsNumber)
{
    OneLayerRack r (4);
    // The default eight channels end at bus 3; the fourth copy needs bus 4 on channels 8 and 9.
    r.audio.setSize (10, 256);
    // An output of -1 gives each copy an output of its own instead of one shared by the layer.
    r.layers[1].setOutput (-1);
    std::array<bool, 16> buses {};

    for (int bus = 1; bus <= 4; ++bus)
        buses[(size_t) bus] = true;

    ASSERT_TRUE (r.block (events ({ juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100),
                                    juce::MidiMessage::noteOn (3, 62, (juce::uint8) 100),
                                    juce::MidiMessage::noteOn (4, 64, (juce::uint8) 100),
                                    juce::MidiMessage::noteOn (5, 65, (juce::uint8) 100) }),
                          buses));

    // Copy n plays on host bus n + 1 (channels 2(n + 1) and 2(n + 1) + 1); nothing reaches the main output.
    for (int channel = 0; channel < 10; ++channel)
        EXPECT_NEAR (r.audio.getSample (channel, 10), channel >= 2 ? 0.1f : 0.0f, 1e-6) << channel;
}

namespace
{
/** An instrument that plays a constant level, or not-a-number while runaway is set. */
class RunawayInstrument final : public racktest::StandIn
{
public:
    RunawayInstrument()
        : StandIn (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo()))
    {
    }

    const juce::String getName() const override { return "Runaway"; }
    void prepareToPlay (double, int) override {}
    double getTailLengthSeconds() const override { return 0.0; }

    // Ignores the MIDI and fills the whole buffer, so the output depends on the flag alone.
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer&) override
    {
        const auto value = runaway.load() ? std::numeric_limits<float>::quiet_NaN() : 0.2f;

        for (int c = 0; c < audio.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (audio.getWritePointer (c), value, audio.getNumSamples());
    }

    std::atomic<bool> runaway { true };
};
} // namespace

TEST (RackRender, ACopyPlayingNotANumberIsSilencedForThatBlockOnly)
{
    std::array<rack::Rack, 8> layers;
    rack::Workers workers;
    rack::RackRenderer renderer { layers, workers };
    renderer.prepare (256);

    std::vector<std::unique_ptr<juce::AudioProcessor>> instances;
    instances.push_back (std::make_unique<RunawayInstrument>());
    // Taken before the vector is moved into the layer. The layer then owns the instrument, and the
    // pointer stays usable as long as it keeps that copy.
    auto* instrument = static_cast<RunawayInstrument*> (instances.back().get());
    instrument->setPlayConfigDetails (0, 2, 48000.0, 256);
    layers[1].setCopies (std::move (instances), 48000.0, 256, 0.0, 1.0);

    // The order matters: the bad block comes first, so the second shows that the copy is heard
    // again as soon as its output is a number.
    const struct
    {
        bool runaway;
        float expected;
    } blocks[] = { { true, 0.0f }, { false, 0.2f } };

    for (const auto& b : blocks)
    {
        instrument->runaway = b.runaway;
        // The samples of a new AudioBuffer are undefined, so the exact 0 expected for the bad
        // block has to be written by the render. Not-a-number would fail the comparison, as it
        // equals nothing.
        juce::AudioBuffer<float> audio (2, 256);
        auto midi = events ({ juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100) });
        rack::RackBlock block;
        block.audio = &audio;
        block.midi = &midi;
        block.sampleRate = 48000.0;
        ASSERT_TRUE (renderer.render (block));

        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (audio.getSample (c, 100), b.expected) << b.runaway;
    }
}

TEST (RackRender, HostBusesKeptApartFromTheMainOutputTakeTheirPairsAndRunTheirEffects)
{
    // The processor renders into its main bus alone while the host's other buses are separate pairs (bus n at
    // channels 2(n - 1) and 2n - 1); a layer sent to bus 3 lands there, through bus 3's output effect.
    struct Case
    {
        // main is the level expected on the main output, apart the one on bus 3's pair in the
        // separate buffer.
        bool busEnabled, busEffect;
        float main, apart;
    };

    const Case cases[] = {
        { true, false, 0.0f, 0.1f },
        { true, true, 0.0f, 0.5f }, // the effect's constant output replaces the pair
        { false, false, 0.1f, 0.0f }, // a disabled bus falls back to the main output
    };

    for (const auto& c : cases)
    {
        OneLayerRack r (1);
        r.audio.setSize (2, 256);
        // Fifteen stereo pairs, for buses 1 to 15. The buffer must be cleared by hand, since the
        // test expects exact silence on pairs that nothing is rendered into.
        juce::AudioBuffer<float> apart (30, 256);
        apart.clear();
        r.hostBuses = &apart;
        r.layers[1].setOutput (3);

        rack::ReturnBusHolder holder;
        auto record = std::make_unique<rack::ReturnBus>();
        auto effect = std::make_shared<racktest::TestEffect> (0.5f);

        if (c.busEffect)
        {
            auto runner = std::make_unique<rack::EffectRunner>();
            runner->instance = effect;
            runner->settings = std::make_shared<rack::EffectSettings>();
            // The chains are indexed by output: 0 is the main output and 3 is host bus 3.
            record->chains[3].push_back (std::move (runner));
        }

        // The record is prepared for the block size while the test still owns it, as install()
        // takes it over.
        record->prepare (256);
        holder.install (std::move (record));
        r.outputs = &holder;

        std::array<bool, 16> buses {};
        buses[3] = c.busEnabled;
        ASSERT_TRUE (r.block (events ({ juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100) }), buses));
        const auto label =
            juce::String ("enabled ") + (c.busEnabled ? "1" : "0") + " effect " + (c.busEffect ? "1" : "0");
        EXPECT_NEAR (r.audio.getSample (0, 10), c.main, 1e-6) << label;
        // Bus 3 starts at channel 2 * (3 - 1) = 4 here and not at 6, because the separate buffer
        // has no pair for the main output.
        EXPECT_NEAR (apart.getSample (4, 10), c.apart, 1e-6) << label;
        EXPECT_NEAR (apart.getSample (5, 10), c.apart, 1e-6) << label;
        EXPECT_EQ (apart.getMagnitude (0, 0, 256), 0.0f) << label; // bus 1 untouched
        r.outputs = nullptr;
    }
}

TEST (RackRender, ABusEffectOnOneNoteChannelHearsOnlyThatChannelsNotes)
{
    OneLayerRack r;
    // The second call rebuilds the chain, but this pointer still counts, because the settings are
    // carried over.
    const auto all = r.addBusEffect (-1); // the bus MIDI
    const auto tagged = r.addBusEffect (2); // notes carrying tag 2, and channel 1
    r.note (60, 3, 2);
    r.note (64, 4, 5);
    ASSERT_TRUE (r.block (events ({ juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100),
                                    juce::MidiMessage::noteOn (4, 64, (juce::uint8) 100),
                                    juce::MidiMessage::controllerEvent (1, 7, 90) })));
    // The first effect hears both note-ons and the controller. The second hears note 60, which
    // carries tag 2, and the channel 1 controller, but not note 64 with its tag 5.
    EXPECT_EQ (all->midiEvents.load(), 3u);
    EXPECT_EQ (tagged->midiEvents.load(), 2u);

    // The next block's note-off on channel 3 still reaches it through the last block's tags.
    ASSERT_TRUE (r.block (events ({ juce::MidiMessage::noteOff (3, 60), juce::MidiMessage::noteOff (4, 64) })));
    // The counters run on across blocks: 2 from the first block and 1 note-off. The second block
    // has no note list, so the tag can come only from the block before.
    EXPECT_EQ (tagged->midiEvents.load(), 3u);
}

TEST (RackRender, ALayersSendReachesTheMainOutputThroughTheEffectReturn)
{
    // The copy plays 0.1 into its layer's bus, which goes to the main output and, at the send level, to the return.
    const struct
    {
        bool returnOn;
        float send;
        float returnEffect; ///< the level a return effect replaces its input with; below 0: no effect
        float expected;
    } cases[] = {
        { false, 0.5f, -1.0f, 0.1f }, // the return is off: only the bus
        { true, 0.5f, -1.0f, 0.15f }, // an empty return chain passes the send
        { true, 1.0f, -1.0f, 0.2f },
        { true, 0.5f, 0.25f, 0.35f }, // the return's effect output joins the main output
    };

    // The expected level is the bus plus the return: 0.1 + 0.5 * 0.1 = 0.15 and 0.1 + 1.0 * 0.1 =
    // 0.2. With an effect the return is its constant whatever the send, so 0.1 + 0.25 = 0.35.
    for (const auto& c : cases)
    {
        OneLayerRack r (1);
        auto effects = std::make_unique<rack::LayerEffects>();
        // The layer's own chain stays empty: this object just switches the send on, and the level
        // comes from the layer's settings.
        effects->sendActive = true;
        effects->prepare (256);
        r.layers[1].setEffects (std::move (effects));
        r.layers[1].settings.send.store (c.send);

        rack::ReturnBusHolder holder;
        auto record = std::make_unique<rack::ReturnBus>();
        record->fxReturnOn = c.returnOn;
        std::shared_ptr<racktest::TestEffect> returnEffect;

        if (c.returnEffect >= 0.0f)
        {
            returnEffect = std::make_shared<racktest::TestEffect> (c.returnEffect);
            auto runner = std::make_unique<rack::EffectRunner>();
            runner->instance = returnEffect;
            runner->settings = std::make_shared<rack::EffectSettings>();
            runner->settings->midi.store (true); // with no note channel it hears every channel
            record->fxReturn.push_back (std::move (runner));
        }

        record->prepare (256);
        holder.install (std::move (record));
        r.outputs = &holder;

        // The second block must give the same level. A return bus that kept the last block's audio
        // would add up, from 0.15 to 0.2 in the second case.
        for (int block = 0; block < 2; ++block)
        {
            ASSERT_TRUE (r.block (events ({ juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100),
                                            juce::MidiMessage::controllerEvent (5, 1, 10) })));
            EXPECT_NEAR (r.audio.getSample (0, 10), c.expected, 1e-5) << c.returnOn << " " << c.send;
            EXPECT_NEAR (r.audio.getSample (1, 200), c.expected, 1e-5) << c.returnOn << " " << c.send;
        }

        // Two events in each of two blocks. The controller on channel 5 counts too, although no
        // copy plays there.
        if (returnEffect != nullptr)
            EXPECT_EQ (returnEffect->events, 4);

        r.outputs = nullptr;
    }
}

TEST (RackRender, OutputEffectsThatTakeMidiHearTheirNoteChannel)
{
    OneLayerRack r (1);
    rack::ReturnBusHolder holder;
    auto record = std::make_unique<rack::ReturnBus>();
    // Shared with the runners, so the event counts can still be read after the record has been
    // handed to the holder.
    std::vector<std::shared_ptr<racktest::TestEffect>> heard;

    for (const int noteChannel : { -1, 2 })
    {
        heard.push_back (std::make_shared<racktest::TestEffect> (0.5f));
        auto runner = std::make_unique<rack::EffectRunner>();
        runner->instance = heard.back();
        runner->settings = std::make_shared<rack::EffectSettings>();
        runner->settings->midi.store (true);
        runner->settings->noteChannel.store (noteChannel);
        record->chains[0].push_back (std::move (runner));
    }

    record->prepare (256);
    holder.install (std::move (record));
    r.outputs = &holder;
    r.note (60, 3, 2);
    r.note (64, 4, 5);
    ASSERT_TRUE (r.block (events ({ juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100),
                                    juce::MidiMessage::noteOn (4, 64, (juce::uint8) 100) })));
    EXPECT_EQ (heard[0]->events, 2); // all channels
    EXPECT_EQ (heard[1]->events, 1); // the note carrying tag 2
    // Both effects sit in one chain and each replaces its input, so the result is 0.5 and not the
    // sum of the two.
    EXPECT_FLOAT_EQ (r.audio.getSample (0, 3), 0.5f); // the main output ran its chain
    r.outputs = nullptr;
}

// A value the processor set on the leader's parameter reaches every copy at the start of the layer's next block,
// without waiting for the mirror's tick; a layer that has no copies keeps none for later.
TEST (RackParameterForwarding, ALeadersParameterChangeReachesEveryCopyInTheNextBlock)
{
    OneLayerRack r (3);
    // Reads the first parameter, the one at index 0 that is forwarded below; it starts at 0.5 in a
    // new recorder.
    const auto levelOf = [] (const racktest::NoteRecorder* copy) { return copy->getParameters()[0]->getValue(); };

    r.layers[1].forwardParameter (0, 0.8f);
    r.layers[2].forwardParameter (0, 0.3f);
    EXPECT_FLOAT_EQ (levelOf (r.recorders[0]), 0.5f); // not before the block

    r.block ({});

    for (const auto* copy : r.recorders)
        EXPECT_FLOAT_EQ (levelOf (copy), 0.8f);

    // Layer 2 was empty when 0.3 was forwarded and during the block after it. Copies installed now
    // must keep their 0.5; reading 0.3 would mean that the old value had been held back for them.
    std::vector<racktest::NoteRecorder*> later;
    r.layers[2].setCopies (racktest::makeRecorders (2, later), 48000.0, 256, 0.0, 2.0);
    r.block ({});

    for (const auto* copy : later)
        EXPECT_FLOAT_EQ (levelOf (copy), 0.5f);
}
