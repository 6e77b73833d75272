#include <gtest/gtest.h>

#include "engine/instruments/MultiOutputBuffer.h"
#include "support/AllocationCounter.h"
#include "support/HostedPluginFixture.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <cstdlib>
#include <iostream>
#include <vector>

using namespace velmora::engine;

using testsupport::PluginFormatKind;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** What a host sees of a plug-in's buses: each bus's channels, 0 for a bus that is off until the host turns it on. */
struct BusChannels
{
    std::vector<int> inputs, outputs;
};

struct BuiltPlugin
{
    const char* target;
    const char* productName;
    BusChannels vst3; // every bus the plug-in has, as it starts
    BusChannels lv2; // the buses that have ports
    const char* lv2ClassLabel; // the label of its class in lilv's list of LV2 classes
    const char* numberAttribute; // a number of the plug-in's own state, read back as it was written
};

void PrintTo (const BuiltPlugin& plugin, std::ostream* os) { *os << plugin.target; }

std::string pluginName (const testing::TestParamInfo<BuiltPlugin>& info) { return info.param.target; }

struct BlockRun
{
    std::uint64_t allocations = 0; // heap allocations (operator new and malloc) on this thread inside processBlock
    std::uint64_t locks = 0; // pthread mutex locks on this thread inside processBlock
    std::uint64_t kernelCalls = 0; // calls into the kernel through the C library on this thread inside processBlock
    bool allFinite = true;
};

/** Runs blocks through a prepared instance with a moving play head and a note now and then. The test's own
    buffers are made before counting starts, so only what processBlock does (host, wrapper and plug-in) counts.
*/
BlockRun runBlocks (juce::AudioPluginInstance& instance, int numBlocks)
{
    testsupport::MovingPlayHead playHead;
    playHead.sampleRate = sampleRate;
    instance.setPlayHead (&playHead);

    const int numChannels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    BlockRun run;

    for (int block = 0; block < numBlocks; ++block)
    {
        buffer.clear();
        midi.clear();

        if (block % 4 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60 + block % 24, (juce::uint8) 100), 10);

        if (block % 4 == 2)
            midi.addEvent (juce::MidiMessage::noteOff (1, 60 + (block - 2) % 24, (juce::uint8) 64), 20);

        {
            const testsupport::ScopedAllocationCounter counter (
                testsupport::ScopedAllocationCounter::Calls::newAndMalloc);
            instance.processBlock (buffer, midi);
            run.allocations += counter.count();
            run.locks += counter.lockCount();
            run.kernelCalls += counter.kernelCallCount();
        }

        playHead.advance (blockSize);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                run.allFinite = run.allFinite && std::isfinite (buffer.getSample (ch, i));
    }

    instance.setPlayHead (nullptr);
    return run;
}

juce::MemoryBlock saveState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock block;
    instance.getStateInformation (block);
    return block;
}

const juce::String privateDataMarker ("JUCEPrivateData");

/** The wrapper's component state: the processor's own bytes, then a zero, the private data, its size and the
    marker. The own part of a state the wrapper wrote.
*/
juce::MemoryBlock ownPartOf (const juce::MemoryBlock& component)
{
    const auto markerSize = (size_t) privateDataMarker.length();
    const auto trailerSize = markerSize + 2 * sizeof (juce::uint64);

    if (component.getSize() < trailerSize)
        return {};

    juce::uint64 privateSize = 0;
    component.copyTo (&privateSize, (int) (component.getSize() - markerSize - sizeof (privateSize)),
                      sizeof (privateSize));
    privateSize = juce::ByteOrder::swapIfBigEndian (privateSize);

    if (privateSize > component.getSize() - trailerSize)
        return {};

    return { component.getData(), (size_t) (component.getSize() - trailerSize - privateSize) };
}

juce::MemoryBlock withPrivateData (const juce::MemoryBlock& ownPart, const juce::MemoryBlock& body)
{
    juce::MemoryOutputStream out;
    out.write (ownPart.getData(), ownPart.getSize());
    out.writeInt64 (0);
    out.write (body.getData(), body.getSize());
    out.writeInt64 ((juce::int64) body.getSize());
    out << privateDataMarker;
    return out.getMemoryBlock();
}

/** The "Bypass" the wrapper wrote into the private data of a host state. */
bool savedBypass (const juce::MemoryBlock& hostState)
{
    const auto component = testsupport::vst3ComponentState (hostState);
    const auto own = ownPartOf (component);
    const auto bodyStart = own.getSize() + sizeof (juce::uint64);
    const auto bodySize = component.getSize() - bodyStart - sizeof (juce::uint64) - (size_t) privateDataMarker.length();
    const auto tree =
        juce::ValueTree::readFromData (static_cast<const char*> (component.getData()) + bodyStart, bodySize);
    return tree.getProperty ("Bypass", false);
}

/** Private data bodies in ValueTree's stream form, each written by hand. Every one starts with Bypass off, so
    that a reader that took any of it would switch a bypassed plug-in back on.
*/
struct PrivateBody
{
    const char* what;
    juce::MemoryBlock bytes;
};

void writeRootStart (juce::MemoryOutputStream& out, int numProperties)
{
    out.writeString (privateDataMarker);
    out.writeCompressedInt (numProperties);
    out.writeString ("Bypass");
    juce::var (false).writeToStream (out);
}

std::vector<PrivateBody> hostilePrivateBodies()
{
    constexpr int intMax = std::numeric_limits<int>::max();
    constexpr int deep = 100000;
    std::vector<PrivateBody> bodies;
    const auto add = [&bodies] (const char* what, const std::function<void (juce::MemoryOutputStream&)>& write)
    {
        juce::MemoryOutputStream out;
        write (out);
        bodies.push_back ({ what, out.getMemoryBlock() });
    };

    add ("100,000 nested children",
         [] (auto& out)
         {
             writeRootStart (out, 1);

             for (int level = 0; level < deep; ++level)
             {
                 out.writeCompressedInt (1);
                 out.writeString ("c");
                 out.writeCompressedInt (0);
             }

             out.writeCompressedInt (0);
         });

    add ("100,000 nested arrays",
         [] (auto& out)
         {
             writeRootStart (out, 2);
             out.writeString ("a");

             // Each array's size counts its marker, its element count and the array inside it.
             const auto compressedSize = [] (int v) { return v == 0 ? 1 : (v < 256 ? 2 : (v < 65536 ? 3 : 4)); };
             std::vector<int> sizes { 2 }; // the innermost: marker and a count of zero

             for (int level = 1; level < deep; ++level)
                 sizes.push_back (3 + compressedSize (sizes.back()) + sizes.back());

             for (auto size = sizes.rbegin(); size != sizes.rend(); ++size)
             {
                 out.writeCompressedInt (*size);
                 out.writeByte (7); // array
                 out.writeCompressedInt (size + 1 == sizes.rend() ? 0 : 1);
             }

             out.writeCompressedInt (0);
         });

    add ("2^31 properties",
         [] (auto& out)
         {
             writeRootStart (out, intMax);
             out.writeCompressedInt (0);
         });

    add ("an array of 2^31 elements",
         [] (auto& out)
         {
             writeRootStart (out, 2);
             out.writeString ("a");
             out.writeCompressedInt (6);
             out.writeByte (7); // array
             out.writeCompressedInt (intMax);
             out.writeCompressedInt (0);
         });

    add ("a binary value of 2 GB",
         [] (auto& out)
         {
             writeRootStart (out, 2);
             out.writeString ("a");
             out.writeCompressedInt (intMax);
             out.writeByte (8); // binary
             out.writeInt (0);
         });

    add ("2^31 children",
         [] (auto& out)
         {
             writeRootStart (out, 1);
             out.writeCompressedInt (intMax);
         });

    add ("a property count past the end", [] (auto& out) { writeRootStart (out, 3); });

    return bodies;
}

class PluginWrapper : public testing::TestWithParam<BuiltPlugin>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load (PluginFormatKind kind) const
    {
        juce::String error;
        auto instance = testsupport::loadBuiltPlugin (kind, GetParam().target, GetParam().productName, sampleRate,
                                                      blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }
};
} // namespace

BusChannels busChannels (const juce::AudioPluginInstance& instance)
{
    BusChannels channels;

    for (const bool isInput : { true, false })
        for (int i = 0; i < instance.getBusCount (isInput); ++i)
            (isInput ? channels.inputs : channels.outputs)
                .push_back (instance.getBus (isInput, i)->getNumberOfChannels());

    return channels;
}

// A VST3 host turns buses on and off, and the plug-in offers it every bus, the optional ones off. LV2 has no such
// switch: only the buses that are on from the start have ports, so that a host registers no sound-server port for
// an auxiliary output or a sidechain nobody turned on (an instrument track in jalv or Ardour gets two outputs).
TEST_P (PluginWrapper, EachFormatOffersTheBusesAHostCanUse)
{
    for (const auto kind : { PluginFormatKind::vst3, PluginFormatKind::lv2 })
    {
        SCOPED_TRACE (kind == PluginFormatKind::vst3 ? "VST3" : "LV2");
        auto instance = load (kind);
        ASSERT_NE (instance, nullptr);

        const auto& expected = kind == PluginFormatKind::vst3 ? GetParam().vst3 : GetParam().lv2;
        const auto channels = busChannels (*instance);
        EXPECT_EQ (channels.inputs, expected.inputs);
        EXPECT_EQ (channels.outputs, expected.outputs);

        instance->prepareToPlay (sampleRate, blockSize);
        EXPECT_TRUE (runBlocks (*instance, 16).allFinite);
        instance->releaseResources();
    }
}

// JUCE's VST3 wrapper appends private data to the component state, ending with its size and a marker. A size
// that runs past the start of the block must neither crash nor change the plug-in's state.
TEST_P (PluginWrapper, Vst3StateWithAPrivateDataSizePastTheBlockIsReadSafely)
{
    auto instance = load (PluginFormatKind::vst3);
    ASSERT_NE (instance, nullptr);

    const auto hostState = saveState (*instance);
    const auto component = testsupport::vst3ComponentState (hostState);
    const juce::String marker ("JUCEPrivateData");
    const auto markerSize = (size_t) marker.length();
    ASSERT_GT (component.getSize(), markerSize + sizeof (juce::uint64));
    ASSERT_EQ (juce::String::fromUTF8 (
                   static_cast<const char*> (component.getData()) + component.getSize() - markerSize, (int) markerSize),
               marker);

    // "dirty" tells whether notes changed since the last save, and a load publishes new notes.
    const auto ownState = testsupport::unwrapPluginState (PluginFormatKind::vst3, hostState);
    ASSERT_NE (ownState, nullptr);
    ownState->removeAttribute ("dirty");

    for (const juce::uint64 size : { (juce::uint64) 1 << 31, (juce::uint64) component.getSize(), ~(juce::uint64) 0 })
    {
        SCOPED_TRACE ("private data size " + std::to_string (size));
        auto hostile = component;
        const auto field = hostile.getSize() - markerSize - sizeof (juce::uint64);
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (size);
        hostile.copyFrom (&littleEndian, (int) field, sizeof (littleEndian));

        const auto loaded = testsupport::withVst3ComponentState (hostState, hostile);
        ASSERT_FALSE (loaded.isEmpty());
        instance->setStateInformation (loaded.getData(), (int) loaded.getSize());

        const auto reread = testsupport::unwrapPluginState (PluginFormatKind::vst3, saveState (*instance));
        ASSERT_NE (reread, nullptr);
        reread->removeAttribute ("dirty");
        EXPECT_TRUE (reread->isEquivalentTo (ownState.get(), false));
    }

    instance->prepareToPlay (sampleRate, blockSize);
    EXPECT_TRUE (runBlocks (*instance, 4).allFinite);
    instance->releaseResources();
}

// The private data's body is read by the wrapper on the host's thread. A body that is nested too deeply, counts
// more items than its bytes hold or gives a value past its end is ignored: the bypass stays as it was, and the
// plug-in's own state in front of it is loaded.
TEST_P (PluginWrapper, Vst3PrivateDataBodiesThatCannotBeReadAreIgnoredAndTheOwnStateLoads)
{
    auto instance = load (PluginFormatKind::vst3);
    ASSERT_NE (instance, nullptr);

    const auto hostState = saveState (*instance);
    ASSERT_FALSE (savedBypass (hostState));
    const auto ownState = testsupport::unwrapPluginState (PluginFormatKind::vst3, hostState);
    ASSERT_NE (ownState, nullptr);
    const auto attribute = GetParam().numberAttribute;

    int mark = 0;
    const auto loadWithBody = [&] (const juce::MemoryBlock& body)
    {
        auto marked = *ownState;
        marked.setAttribute (attribute, 0.125 * ++mark);
        const auto own = testsupport::vst3ComponentState (
            testsupport::rewrapPluginState (PluginFormatKind::vst3, hostState, marked));
        EXPECT_GT (own.getSize(), 0u);
        const auto loaded = testsupport::withVst3ComponentState (hostState, withPrivateData (own, body));
        instance->setStateInformation (loaded.getData(), (int) loaded.getSize());

        const auto saved = saveState (*instance);
        const auto reread = testsupport::unwrapPluginState (PluginFormatKind::vst3, saved);
        EXPECT_NE (reread, nullptr);
        EXPECT_EQ (reread == nullptr ? 0.0 : reread->getDoubleAttribute (attribute), 0.125 * mark);
        return savedBypass (saved);
    };

    // A body as the wrapper writes it is read: the plug-in is bypassed, and stays so through every hostile one.
    juce::ValueTree bypassed (privateDataMarker);
    bypassed.setProperty ("Bypass", true, nullptr);
    juce::MemoryOutputStream written;
    bypassed.writeToStream (written);
    ASSERT_TRUE (loadWithBody (written.getMemoryBlock()));

    for (const auto& body : hostilePrivateBodies())
        EXPECT_TRUE (loadWithBody (body.bytes)) << body.what;

    instance->prepareToPlay (sampleRate, blockSize);
    EXPECT_TRUE (runBlocks (*instance, 4).allFinite);
    instance->releaseResources();
}

// Every heap allocation on the audio thread counts, operator new and malloc alike: the host's, JUCE's VST3 wrapper's
// and the plug-in's, with every bus on (34 output channels, past the 32 channel pointers a JUCE buffer keeps room
// for). JUCE's VST3 host (the test's side) fills its lists of channel pointers, one per bus, on the first block it
// processes, so one block runs before counting starts. Of the mutexes, only the wrapper's callback lock, once a
// block, is taken: JUCE's VST3 event lists take none. No block enters the kernel.
TEST_P (PluginWrapper, Vst3ProcessesTwoThousandBlocksWithoutAllocating)
{
    auto instance = load (PluginFormatKind::vst3);
    ASSERT_NE (instance, nullptr);

    instance->enableAllBuses();
    instance->prepareToPlay (sampleRate, blockSize);
    runBlocks (*instance, 1);
    const auto run = runBlocks (*instance, 2000);
    instance->releaseResources();

    EXPECT_EQ (run.allocations, 0u);
    EXPECT_TRUE (run.allFinite);
    EXPECT_LE (run.locks, 2000u);
    EXPECT_EQ (run.kernelCalls, 0u);
    ::testing::Test::RecordProperty ("mutexLocksPerBlock", juce::String ((double) run.locks / 2000.0, 2).toStdString());
    std::cout << "mutex locks per block: " << (double) run.locks / 2000.0 << std::endl;
}

// Hosts list the programs by name from the component's unit information (JUCE's host shows them only when there
// is more than one program, so the test asks the component itself).
TEST_P (PluginWrapper, Vst3ProgramsHaveNames)
{
    auto instance = load (PluginFormatKind::vst3);
    ASSERT_NE (instance, nullptr);

    struct ComponentVisitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;

    instance->getExtensions (visitor);
    auto* component = visitor.component;
    ASSERT_NE (component, nullptr);

    Steinberg::Vst::IUnitInfo* unitInfo = nullptr;
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IUnitInfo::iid, reinterpret_cast<void**> (&unitInfo)),
               Steinberg::kResultOk);
    ASSERT_NE (unitInfo, nullptr);
    ASSERT_GE (unitInfo->getProgramListCount(), 1);

    for (Steinberg::int32 list = 0; list < unitInfo->getProgramListCount(); ++list)
    {
        Steinberg::Vst::ProgramListInfo listInfo {};
        ASSERT_EQ (unitInfo->getProgramListInfo (list, listInfo), Steinberg::kResultOk);
        ASSERT_GE (listInfo.programCount, 1);

        for (Steinberg::int32 program = 0; program < listInfo.programCount; ++program)
        {
            Steinberg::Vst::String128 name {};
            EXPECT_EQ (unitInfo->getProgramName (listInfo.id, program, name), Steinberg::kResultOk);
            EXPECT_NE (name[0], 0) << "program list " << list << ", program " << program;
        }
    }

    unitInfo->release();
}

// Hosts list an LV2 plug-in under its class: the instrument as an instrument, the Audio Send (an effect; LV2 has no
// class for every effect) as a utility, as its VST3 categories say ("Fx|Tools"), not as a plain plug-in. lilv's
// lv2info reads the built bundle as a host does; JUCE's host gives the class as the category.
TEST_P (PluginWrapper, Lv2ClassIsTheOneHostsListItUnder)
{
    const auto bundle = testsupport::builtLv2Bundle (GetParam().target, GetParam().productName);
    const auto uris = testsupport::lv2PluginUris (bundle);
    ASSERT_EQ (uris.size(), 1);

    const auto path = bundle.getParentDirectory().getFullPathName() + ":" + VELMORA_LV2_SPEC_DIR;
    setenv ("LV2_PATH", path.toRawUTF8(), 1);
    juce::ChildProcess lv2info;
    const auto started = lv2info.start (juce::StringArray { "lv2info", uris[0] });
    unsetenv ("LV2_PATH");
    ASSERT_TRUE (started) << "lv2info (lilv-utils) did not start";

    const auto output = lv2info.readAllProcessOutput();
    const auto classLine = juce::StringArray::fromLines (output)
                               .joinIntoString ("\n")
                               .fromFirstOccurrenceOf ("Class:", false, false)
                               .upToFirstOccurrenceOf ("\n", false, false)
                               .trim();
    EXPECT_EQ (classLine, GetParam().lv2ClassLabel) << output;

    const auto instance = load (PluginFormatKind::lv2);
    ASSERT_NE (instance, nullptr);
    const auto description = instance->getPluginDescription();
    EXPECT_EQ (description.category, GetParam().lv2ClassLabel);
    EXPECT_EQ (description.isInstrument, juce::String (GetParam().target) == "Velmora");
}

// Velmora: its main output, the stereo auxiliary outputs and the voice sidechain, the last two off by default
const BuiltPlugin velmoraPlugin { "Velmora",
                                  "Velmora",
                                  { { 0 },
                                    []
                                    {
                                        std::vector<int> outputs (1 + MultiOutputBuffer::numBuses, 0);
                                        outputs[0] = 2;
                                        return outputs;
                                    }() },
                                  { {}, { 2 } },
                                  "Instrument Plugin",
                                  "grooveSwing" };

INSTANTIATE_TEST_SUITE_P (BuiltPlugins, PluginWrapper,
                          testing::Values (velmoraPlugin, BuiltPlugin { "VelmoraAudioSend",
                                                                        "Velmora Audio Send",
                                                                        { { 2 }, { 2 } },
                                                                        { { 2 }, { 2 } },
                                                                        "Utility Plugin",
                                                                        "gainDb" }),
                          pluginName);
