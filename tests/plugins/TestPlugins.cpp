// Small instruments that the hosting tests load as outside VST3 plug-ins. One source, built once per kind:
//   TEST_PLUGIN_KIND 0  an MPE sine instrument with parameters and a resizable editor (the others: a fixed one)
//   TEST_PLUGIN_KIND 1  the sine on four stereo output buses (bus b plays at 1 / (b + 1) of the level)
//   TEST_PLUGIN_KIND 2  faults in its constructor
//   TEST_PLUGIN_KIND 3  faults in its audio callback when note 13 starts
//   TEST_PLUGIN_KIND 4  the sine under the name of the known synth, with its MPE, voice and bend-range parameters
//                       under the synth's own VST3 ids; with MPE off a bend on any channel moves every note (one
//                       shared bend of the range)
//   TEST_PLUGIN_KIND 5  the sine, whose module constructor appends a line to the file VELMORA_TEST_PROBE_MARKER
//                       names: the trust tests' proof that a refused bundle was never loaded
//   TEST_PLUGIN_KIND 6  the sine over a stereo input that it passes on (so it serves as an effect too), writing
//                       through a null pointer in its audio callback from its fourth block on
//   TEST_PLUGIN_KIND 7  aborts in its constructor where no guard catches it, the process ends: the C library's
//                       heap check finds a block freed twice
//   TEST_PLUGIN_KIND 8  the sine over a stereo input, as kind 6, whose Gain parameter writes through a null pointer
//                       when the host sets it between 0.31 and 0.32 (its own state read may put it there)
//   TEST_PLUGIN_KIND 9  the sine under the name "Serum 2", whose state is Serum 2's component state around a small
//                       patch (TestSerumPatch.h): it keeps the bytes the host sets and gives them back, with a zstd
//                       skippable frame around what JUCE's wrapper appends (its two parameters are not in the state)
//   The sine over a stereo input, as kind 6, failing in other ways:
//   TEST_PLUGIN_KIND 10 calls abort() in its audio callback from its fourth block on
//   TEST_PLUGIN_KIND 11 overflows its stack in its audio callback from its fourth block on
//   TEST_PLUGIN_KIND 12 writes through a null pointer in getStateInformation while the file VELMORA_TEST_FAULT_ARMED
//                       names exists
//   TEST_PLUGIN_KIND 13 writes through a null pointer in prepareToPlay while that file exists (the host's next
//                       preparation, after a release or with a new block size)
//   TEST_PLUGIN_KIND 14 writes through a null pointer in a parameter's text (the text for a value, the value for a
//                       text) while that file exists
//   TEST_PLUGIN_KIND 15 never returns from its audio callback from its fourth block on (it spins)
//   Each of kinds 10 to 15 appends what it does and the number of its instance (in the order the process made them)
//   to the file VELMORA_TEST_FAULT_LOG names just before it fails, and "prepared" and that number to the file
//   VELMORA_TEST_PREPARED_LOG names after each preparation it lives through: a host that keeps it where a test
//   cannot look shows it running.

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if TEST_PLUGIN_KIND == 9
    #include "TestSerumPatch.h"
#endif

#if TEST_PLUGIN_KIND == 5
/** Runs when the module is loaded, before any plug-in code is asked for. */
__attribute__ ((constructor)) static void markModuleLoaded()
{
    if (const char* marker = std::getenv ("VELMORA_TEST_PROBE_MARKER"))
    {
        if (FILE* file = std::fopen (marker, "a"))
        {
            std::fputs ("module constructor ran\n", file);
            std::fclose (file);
        }
    }
}
#endif

namespace
{
volatile std::uintptr_t faultAddress = 0;

[[maybe_unused]] void faultHere() { *reinterpret_cast<volatile int*> (faultAddress) = 1; }

/** The instances this process made of the plug-in. */
std::atomic<int> instancesMade { 0 };

/** Appends a line to the file VELMORA_TEST_FAULT_LOG names, if any: the probes say so before they fail. */
[[maybe_unused]] void noteFailing (const char* how, int instance)
{
    if (const char* log = std::getenv ("VELMORA_TEST_FAULT_LOG"))
    {
        if (FILE* file = std::fopen (log, "a"))
        {
            std::fprintf (file, "%s %d\n", how, instance);
            std::fclose (file);
        }
    }
}

constexpr bool passesInput = TEST_PLUGIN_KIND == 6 || TEST_PLUGIN_KIND == 8 || TEST_PLUGIN_KIND >= 10;

/** Appends a line to the file VELMORA_TEST_PREPARED_LOG names, if any: the probes say so after a preparation. */
[[maybe_unused]] void notePrepared (int instance)
{
    if (const char* log = std::getenv ("VELMORA_TEST_PREPARED_LOG"))
    {
        if (FILE* file = std::fopen (log, "a"))
        {
            std::fprintf (file, "prepared %d\n", instance);
            std::fclose (file);
        }
    }
}

/** True while the file VELMORA_TEST_FAULT_ARMED names exists: the host's saves and preparations before the test
    makes it find the probes working. Never asked on the audio thread. */
[[maybe_unused]] bool faultArmed()
{
    const char* armed = std::getenv ("VELMORA_TEST_FAULT_ARMED");
    return armed != nullptr && juce::File (juce::String (armed)).existsAsFile();
}

volatile int deepest = 1 << 30;

/** Calls itself until the thread's stack runs out: a frame of 4 KB each, which the compiler cannot fold. */
[[maybe_unused]] int goDeeper (int depth)
{
    volatile char frame[4096];
    frame[depth % 4096] = (char) depth;
    return depth < deepest ? goDeeper (depth + 1) + frame[depth % 4096] : 0;
}

#if TEST_PLUGIN_KIND == 4
// JUCE's VST3 wrapper gives the host the hash of a parameter's id as its VST3 id: these ids hash to the ids the known
// synth gives its bend range, MPE switch and voices (51602, 52567 and 51603).
constexpr const char* bendRangeId = "bendRange_5gqpla3";
constexpr const char* mpeEnabledId = "mpeEnabled_aiwyepl";
constexpr const char* polyphonyId = "polyphony_xvupwmk";
#else
constexpr const char* bendRangeId = "bendRange";
#endif

/** The parameter probe's gain (0..1): a host that sets it into the band faults it. */
class PoisonGain final : public juce::AudioProcessorParameterWithID
{
public:
    PoisonGain()
        : juce::AudioProcessorParameterWithID ({ "gain", 1 }, "Gain")
    {
    }

    float getValue() const override { return value.load(); }

    void setValue (float newValue) override
    {
        if (! settingFromState && newValue >= 0.31f && newValue <= 0.32f)
            faultHere();

        value.store (newValue);
    }

    float getDefaultValue() const override { return 0.5f; }
    float getValueForText (const juce::String& text) const override { return text.getFloatValue(); }
    juce::String getText (float v, int length) const override { return juce::String (v, 3).substring (0, length); }

    bool settingFromState = false;

private:
    std::atomic<float> value { 0.5f };
};

/** The text probe's check in its parameters' texts: faults while the probe is armed, saying so first. */
[[maybe_unused]] void failIfArmed (int instance)
{
    if (faultArmed())
    {
        noteFailing ("getText", instance);
        faultHere();
    }
}

class TestInstrument : public juce::AudioProcessor
{
public:
    TestInstrument()
        : juce::AudioProcessor (makeBuses())
    {
#if TEST_PLUGIN_KIND == 2
        faultHere();
#elif TEST_PLUGIN_KIND == 7
        char* volatile block = static_cast<char*> (std::malloc (48));
        std::free (block);
        std::free (block);
#endif
#if TEST_PLUGIN_KIND == 8
        addParameter (gain = poisonGain = new PoisonGain());
#elif TEST_PLUGIN_KIND == 14
        addParameter (
            gain = new juce::AudioParameterFloat ({ "gain", 1 }, "Gain", { 0.0f, 1.0f }, 0.5f, faultingFloatTexts()));
#else
        addParameter (gain = new juce::AudioParameterFloat ({ "gain", 1 }, "Gain", 0.0f, 1.0f, 0.5f));
#endif
#if TEST_PLUGIN_KIND == 14
        addParameter (bendRange = new juce::AudioParameterInt ({ bendRangeId, 1 }, "Pitch Bend Range", 1, 96, 48,
                                                               faultingIntTexts()));
#else
        addParameter (bendRange = new juce::AudioParameterInt ({ bendRangeId, 1 }, "Pitch Bend Range", 1, 96, 48));
#endif
#if TEST_PLUGIN_KIND == 4
        addParameter (mpeEnabled = new juce::AudioParameterBool ({ mpeEnabledId, 1 }, "MPE Enabled", false));
        addParameter (polyphony = new juce::AudioParameterInt ({ polyphonyId, 1 }, "Polyphony", 1, 32, 8));
#endif
    }

    /** The text probe's texts for its parameters, which fault while it is armed. */
    [[maybe_unused]] juce::AudioParameterFloatAttributes faultingFloatTexts() const
    {
        return juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction (
                [this] (float v, int length)
                {
                    failIfArmed (serial);
                    return juce::String (v, 2).substring (0, length);
                })
            .withValueFromStringFunction (
                [this] (const juce::String& text)
                {
                    failIfArmed (serial);
                    return text.getFloatValue();
                });
    }

    [[maybe_unused]] juce::AudioParameterIntAttributes faultingIntTexts() const
    {
        return juce::AudioParameterIntAttributes()
            .withStringFromValueFunction (
                [this] (int v, int length)
                {
                    failIfArmed (serial);
                    return juce::String (v).substring (0, length);
                })
            .withValueFromStringFunction (
                [this] (const juce::String& text)
                {
                    failIfArmed (serial);
                    return text.getIntValue();
                });
    }

    static BusesProperties makeBuses()
    {
        BusesProperties buses;
#if TEST_PLUGIN_KIND == 1
        for (int b = 0; b < 4; ++b)
            buses.addBus (false, "Out " + juce::String (2 * b + 1) + "-" + juce::String (2 * b + 2),
                          juce::AudioChannelSet::stereo(), true);
#else
        buses.addBus (false, "Output", juce::AudioChannelSet::stereo(), true);
#endif
        if (passesInput)
            buses.addBus (true, "Input", juce::AudioChannelSet::stereo(), true);

        return buses;
    }

    bool isBusesLayoutSupported (const BusesLayout& layout) const override
    {
        for (const auto& set : layout.outputBuses)
            if (! set.isDisabled() && set != juce::AudioChannelSet::stereo() && set != juce::AudioChannelSet::mono())
                return false;

        for (const auto& set : layout.inputBuses)
            if (! passesInput || (! set.isDisabled() && set != juce::AudioChannelSet::stereo()))
                return false;

        return true;
    }

    const juce::String getName() const override { return JucePlugin_Name; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    void prepareToPlay (double rate, int) override
    {
#if TEST_PLUGIN_KIND == 13
        if (faultArmed())
        {
            noteFailing ("prepareToPlay", serial);
            faultHere();
        }
#endif
        sampleRate = rate;
        voices = {};
        bends.fill (0.0);
#if TEST_PLUGIN_KIND >= 10
        notePrepared (serial);
#endif
    }

    void releaseResources() override {}

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
#if TEST_PLUGIN_KIND == 6
        if (++blocks >= 4)
            faultHere();
#elif TEST_PLUGIN_KIND == 10
        if (++blocks >= 4)
        {
            noteFailing ("abort", serial);
            std::abort();
        }
#elif TEST_PLUGIN_KIND == 11
        if (++blocks >= 4)
        {
            noteFailing ("overflow", serial);
            blocks += goDeeper (0);
        }
#elif TEST_PLUGIN_KIND == 15
        if (++blocks >= 4)
        {
            noteFailing ("hang", serial);

            for (std::atomic<int> spins { 0 };;)
                spins.fetch_add (1, std::memory_order_relaxed);
        }
#endif
        if (! passesInput)
            buffer.clear();

        int position = 0;

        for (const auto metadata : midi)
        {
            render (buffer, position, metadata.samplePosition);
            position = juce::jmax (position, metadata.samplePosition);
            handle (metadata.getMessage());
        }

        render (buffer, position, buffer.getNumSamples());
    }

    void getStateInformation (juce::MemoryBlock& block) override
    {
#if TEST_PLUGIN_KIND == 12
        if (faultArmed())
        {
            noteFailing ("getStateInformation", serial);
            faultHere();
        }
#endif
#if TEST_PLUGIN_KIND == 9
        block = withWrapperTrailerSkipped (patchState);
#else
        juce::MemoryOutputStream out (block, false);
        for (auto* parameter : getParameters())
            out.writeFloat (parameter->getValue());
#endif
    }

    void setStateInformation (const void* data, int size) override
    {
#if TEST_PLUGIN_KIND == 9
        patchState.replaceAll (data, (size_t) juce::jmax (0, size));
#else
        juce::MemoryInputStream in (data, (size_t) size, false);
    #if TEST_PLUGIN_KIND == 8
        const juce::ScopedValueSetter<bool> fromState (poisonGain->settingFromState, true);
    #endif
        for (auto* parameter : getParameters())
            if (in.getNumBytesRemaining() >= 4)
                parameter->setValueNotifyingHost (in.readFloat());
#endif
    }

private:
#if TEST_PLUGIN_KIND == 9
    /** The state with the head of a zstd skippable frame at its end, sized to hold what JUCE's VST3 wrapper appends
        to every component state (a zero word, its private value tree, the tree's size and "JUCEPrivateData"): Serum
        2's layout ends in zstd frames, and a reader's one zstd call passes over a skippable one. A state that ends
        in that head already (this one's own, loaded back: the wrapper takes its private data off) is kept as it is.
    */
    juce::MemoryBlock withWrapperTrailerSkipped (const juce::MemoryBlock& state)
    {
        juce::MemoryOutputStream tree;

        if (getBypassParameter() == nullptr)
        {
            juce::ValueTree privateData ("JUCEPrivateData");
            privateData.setProperty ("Bypass", false, nullptr);
            privateData.writeToStream (tree);
        }

        const auto trailer = (juce::uint32) (8 + tree.getDataSize() + 8 + std::strlen ("JUCEPrivateData"));
        const juce::uint8 head[] = { 0x50,
                                     0x2A,
                                     0x4D,
                                     0x18,
                                     (juce::uint8) trailer,
                                     (juce::uint8) (trailer >> 8),
                                     (juce::uint8) (trailer >> 16),
                                     (juce::uint8) (trailer >> 24) };
        const auto size = state.getSize();

        if (size >= sizeof (head)
            && std::memcmp (static_cast<const char*> (state.getData()) + size - sizeof (head), head, sizeof (head))
                   == 0)
            return state;

        auto block = state;
        block.append (head, sizeof (head));
        return block;
    }

#endif
    struct Voice
    {
        int channel = 0, note = -1;
        float level = 0.0f;
        double phase = 0.0;
    };

    void handle (const juce::MidiMessage& message)
    {
        const auto channel = message.getChannel();

        if (message.isNoteOn())
        {
#if TEST_PLUGIN_KIND == 3
            if (message.getNoteNumber() == 13)
                faultHere();
#endif
            auto& voice = voices[(size_t) (next++ % voices.size())];
            voice = { channel, message.getNoteNumber(), message.getFloatVelocity(), 0.0 };
        }
        else if (message.isNoteOff())
        {
            for (auto& voice : voices)
                if (voice.channel == channel && voice.note == message.getNoteNumber())
                    voice.note = -1;
        }
        else if (message.isPitchWheel())
        {
#if TEST_PLUGIN_KIND == 4
            if (! mpeEnabled->get())
            {
                bends.fill ((message.getPitchWheelValue() - 8192) / 8192.0 * (double) bendRange->get());
                return;
            }
#endif
            const auto range = channel == 1 ? 2.0 : (double) bendRange->get();
            bends[(size_t) (channel - 1)] = (message.getPitchWheelValue() - 8192) / 8192.0 * range;
        }
    }

    void render (juce::AudioBuffer<float>& buffer, int start, int end)
    {
        for (auto& voice : voices)
        {
            if (voice.note < 0)
                continue;

            const auto pitch = voice.note + bends[(size_t) (voice.channel - 1)];
            const auto step =
                juce::MathConstants<double>::twoPi * 440.0 * std::pow (2.0, (pitch - 69.0) / 12.0) / sampleRate;

            for (int i = start; i < end; ++i)
            {
                const auto sample = (float) std::sin (voice.phase) * voice.level * gain->getValue();
                voice.phase = std::fmod (voice.phase + step, juce::MathConstants<double>::twoPi);

                for (int c = 0; c < buffer.getNumChannels(); ++c)
                    buffer.addSample (c, i, sample / (float) (c / 2 + 1));
            }
        }
    }

    juce::AudioProcessorParameter* gain = nullptr; ///< 0..1, so its value is its gain
    [[maybe_unused]] PoisonGain* poisonGain = nullptr;
    juce::AudioParameterInt* bendRange = nullptr;
#if TEST_PLUGIN_KIND == 4
    juce::AudioParameterBool* mpeEnabled = nullptr;
    juce::AudioParameterInt* polyphony = nullptr;
#endif
#if TEST_PLUGIN_KIND == 9
    juce::MemoryBlock patchState { testSerumPatchState, sizeof (testSerumPatchState) };
#endif
    std::array<Voice, 16> voices {};
    std::array<double, 16> bends {};
    size_t next = 0;
    double sampleRate = 48000.0;
    [[maybe_unused]] int blocks = 0;
    [[maybe_unused]] const int serial = ++instancesMade;
};
/** A plain editor: the sine's resizes (300 x 200 up to 1200 x 800), the other kinds' keep their size. */
class TestEditor final : public juce::AudioProcessorEditor
{
public:
    explicit TestEditor (juce::AudioProcessor& p)
        : juce::AudioProcessorEditor (p)
    {
        const bool resizable = TEST_PLUGIN_KIND == 0;
        setResizable (resizable, false);

        if (resizable)
            setResizeLimits (300, 200, 1200, 800);

        setSize (resizable ? 480 : 360, resizable ? 300 : 240);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkcyan); }
};

juce::AudioProcessorEditor* TestInstrument::createEditor() { return new TestEditor (*this); }
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new TestInstrument(); }
