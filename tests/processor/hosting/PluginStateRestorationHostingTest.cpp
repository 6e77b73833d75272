#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"

#include <cmath>
#include <vector>

using namespace velmora::model;

using testsupport::PluginFormatKind;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace pluginstaterestorationhostingtest
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int rounds = 12;
constexpr float tolerance = 1.0e-3f; // the host slots keep four decimals

struct StateCase
{
    const char* target;
    const char* productName;
    PluginFormatKind kind;
    size_t hostSlots; ///< the generic host parameters the plug-in has ("Param 1" ...)
};

void PrintTo (const StateCase& c, std::ostream* os)
{
    *os << c.target << (c.kind == PluginFormatKind::vst3 ? " VST3" : " LV2");
}

std::string caseName (const testing::TestParamInfo<StateCase>& info)
{
    return std::string (info.param.target) + (info.param.kind == PluginFormatKind::vst3 ? "Vst3" : "Lv2");
}

/** One block, which hands the host's parameter changes to the plug-in and, in LV2, the plug-in's back to the host. */
void runBlock (juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> buffer (
        juce::jmax (1, instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);
}

/** The parameters a state carries: all but the bypass (the wrapper's), the VST3 wrapper's MIDI controller stand-ins
    (not automatable: they carry controller moves, not the plug-in's state), the undo guard (every read moves it, so
    that the host records a change) and the two live controls, Play Trigger and State, which act when they move and
    are not part of a state.
*/
std::vector<juce::AudioProcessorParameter*> stateParameters (juce::AudioPluginInstance& instance)
{
    std::vector<juce::AudioProcessorParameter*> result;

    for (auto* parameter : instance.getParameters())
    {
        const auto name = parameter->getName (64);

        if (parameter != instance.getBypassParameter() && parameter->isAutomatable() && name != "_internal"
            && name != "Play Trigger" && name != "State")
            result.push_back (parameter);
    }

    return result;
}

juce::AudioProcessorParameter* undoGuard (juce::AudioPluginInstance& instance)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (64) == "_internal")
            return parameter;

    return nullptr;
}

std::unique_ptr<juce::XmlElement> ownState (PluginFormatKind kind, const juce::MemoryBlock& hostState)
{
    auto state = testsupport::unwrapPluginState (kind, hostState);

    // "dirty" says whether notes changed since the last save; a read publishes notes.
    if (state != nullptr)
        state->removeAttribute ("dirty");

    return state;
}

/** Where two states differ: the root attributes and the root's children by name, each a line. */
juce::String differences (const juce::XmlElement& a, const juce::XmlElement& b)
{
    juce::StringArray lines;

    for (const auto* one : { &a, &b })
    {
        const auto* other = one == &a ? &b : &a;

        for (int i = 0; i < one->getNumAttributes(); ++i)
        {
            const auto name = one->getAttributeName (i);

            if (one == &a || ! other->hasAttribute (name))
                if (other->getStringAttribute (name, "(none)") != one->getAttributeValue (i))
                    lines.add (name + ": " + a.getStringAttribute (name, "(none)") + " -> "
                               + b.getStringAttribute (name, "(none)"));
        }
    }

    for (const auto* one : { &a, &b })
        for (auto* child : one->getChildIterator())
        {
            const auto* counterpart = (one == &a ? b : a).getChildByName (child->getTagName());

            if (counterpart == nullptr || (one == &a && ! child->isEquivalentTo (counterpart, false)))
                lines.add ("<" + child->getTagName() + ">: "
                           + (one == &a ? child->toString (juce::XmlElement::TextFormat().singleLine()) : "(none)")
                           + "\n  -> "
                           + (one == &a ? (counterpart != nullptr
                                               ? counterpart->toString (juce::XmlElement::TextFormat().singleLine())
                                               : "(none)")
                                        : child->toString (juce::XmlElement::TextFormat().singleLine())));
        }

    return lines.joinIntoString ("\n");
}

class PluginStateRestoration : public testing::TestWithParam<StateCase>
{
};
} // namespace

// As a host's state test does it, twelve times in a row: every parameter set to a random value, the state saved,
// every parameter moved again, and the state restored on the host's thread (the plug-in's message thread is its own,
// JUCE's, in both formats on Linux). Once setStateInformation returns, the plug-in reports each value as it was saved
// (VST3 hosts read them back at once; an LV2 host hears them in the next block) and saves the state it was given.
TEST_P (PluginStateRestoration, EveryParameterIsBackWhenTheRestoreReturns)
{
    const auto& param = GetParam();
    juce::String error;
    auto instance =
        testsupport::loadBuiltPlugin (param.kind, param.target, param.productName, sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;
    instance->prepareToPlay (sampleRate, blockSize);

    const auto parameters = stateParameters (*instance);
    ASSERT_EQ (parameters.size(), param.hostSlots);
    auto* guard = undoGuard (*instance);
    juce::Random random (0x5eed);

    // Every other round saves a third of the parameters at their defaults: an unbound slot at its default is left out
    // of the state, and must come back to its default all the same.
    const auto randomise = [&] (bool someAtDefault)
    {
        for (size_t i = 0; i < parameters.size(); ++i)
            parameters[i]->setValue (someAtDefault && i % 3 == 0 ? parameters[i]->getDefaultValue()
                                                                 : random.nextFloat());

        runBlock (*instance);
    };

    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round + 1));
        randomise (round % 2 == 1);

        juce::MemoryBlock saved;
        instance->getStateInformation (saved);
        std::vector<float> expected;

        for (auto* parameter : parameters)
            expected.push_back (parameter->getValue());

        const auto savedOwn = ownState (param.kind, saved);
        ASSERT_NE (savedOwn, nullptr);

        randomise (false);
        instance->setStateInformation (saved.getData(), (int) saved.getSize());

        // What the plug-in saves the moment the restore returns is what it was given.
        juce::MemoryBlock again;
        instance->getStateInformation (again);
        const auto againOwn = ownState (param.kind, again);
        ASSERT_NE (againOwn, nullptr);
        EXPECT_TRUE (againOwn->isEquivalentTo (savedOwn.get(), false))
            << "saved -> saved after the restore:\n"
            << differences (*savedOwn, *againOwn).toStdString();

        if (param.kind == PluginFormatKind::lv2)
            runBlock (*instance);

        int wrong = 0;

        for (size_t i = 0; i < parameters.size(); ++i)
            if (std::abs (parameters[i]->getValue() - expected[i]) > tolerance && ++wrong <= 8)
                ADD_FAILURE() << parameters[i]->getName (64) << " is " << parameters[i]->getValue() << ", saved as "
                              << expected[i];

        EXPECT_EQ (wrong, 0) << "of " << parameters.size() << " parameters";

        if (guard != nullptr)
            EXPECT_NEAR (guard->getValue(), 0.5f, 0.011f) << "the undo guard moves a little on every read";
    }

    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (
    BuiltPlugins, PluginStateRestoration,
    testing::Values (StateCase { "Velmora", "Velmora", PluginFormatKind::vst3, 128 },
                     StateCase { "Velmora", "Velmora", PluginFormatKind::lv2, 128 },
                     StateCase { "VelmoraAudioSend", "Velmora Audio Send", PluginFormatKind::vst3, 0 },
                     StateCase { "VelmoraAudioSend", "Velmora Audio Send", PluginFormatKind::lv2, 0 }),
    caseName);
} // namespace pluginstaterestorationhostingtest
