// Feeds arbitrary bytes, read as a Scrivet's XML, to the reader of the host slots' bindings and synth macros (as a
// hostile or damaged saved state carries them) and checks that every binding and macro stays in range, and that
// writing what was read and reading it back changes nothing.

#include "fuzz/FuzzRequire.h"
#include "fuzz/FuzzRun.h"
#include "model/platform/SafeText.h"
#include "model/platform/SafeXml.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include <cstdint>

using namespace velmora::processor;

namespace
{
// Looks at the mapping only through its public getters, so it holds for whatever mix of old and
// newly read state the processor carries.
void checkBindings (VelmoraAudioProcessor& p)
{
    auto& mapping = p.getHostParameters().getParameterMapping();

    for (int i = 0; i < VelmoraAudioProcessor::numMappableParameters; ++i)
    {
        const auto b = p.getHostParameters().getMappableParameter (i)->getBinding();
        require (b.mappedIndex >= MappableParameter::effectMix && b.fxSlot >= -1 && b.fxSlot <= 3);
        require (b.macroIndex >= -1 && b.macroIndex < ProcessorParameterMapping::numMacros);
        // An effect mix binding has to name its effect slot: fxSlot 0 to 3 passes, while -1, fine
        // for other targets, fails here.
        require (b.mappedIndex != MappableParameter::effectMix || b.fxSlot >= 0);
        const auto v =
            static_cast<juce::AudioProcessorParameter*> (p.getHostParameters().getMappableParameter (i))->getValue();
        require (v >= 0.0f && v <= 1.0f);
    }

    for (int m = 0; m < ProcessorParameterMapping::numMacros; ++m)
    {
        const auto macro = mapping.getMacro (m);
        require (macro.name.length() <= 40 && macro.targets.size() <= 8);
        // A negative hostSlot means the macro sits on no host slot; only then may its target list
        // be empty.
        require (macro.hostSlot < 0 || ! macro.targets.empty());

        // Each end is checked alone, so a reversed range such as from 0.8 to 0.2 is valid.
        for (const auto& t : macro.targets)
            require (t.from >= 0.0f && t.from <= 1.0f && t.to >= 0.0f && t.to <= 1.0f);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 256 * 1024)
        return 0;

    fuzzrun::keepFrameworkForTheRun();
    // Both processors are built on the first input that gets here and never deleted, so their
    // state carries over from one input to the next.
    static auto& processor = *new VelmoraAudioProcessor;
    static auto& again = *new VelmoraAudioProcessor;
    const auto root = parseXmlSafely (stringFromUtf8Strictly ((const char*) data, size));

    if (root == nullptr)
        return 0;

    auto& mapping = processor.getHostParameters().getParameterMapping();
    // getChildByName gives null for an absent element, so readState also has to take null for
    // either argument.
    mapping.readState (root->getChildByName ("ParamMappings"), root->getChildByName ("SynthMacros"));
    checkBindings (processor);

    const auto mappings = mapping.writeParamMappings();
    const auto macros = mapping.writeSynthMacros();

    // Unbinds what the previous input left in the second processor, so that old bindings can't
    // show up in the comparison.
    for (int i = 0; i < VelmoraAudioProcessor::numMappableParameters; ++i)
        again.getHostParameters().getParameterMapping().unmapParameter (i);

    again.getHostParameters().getParameterMapping().readState (mappings.get(), macros.get());
    // The first write is the yardstick, not the input; passing false makes attribute order count
    // too.
    require (
        again.getHostParameters().getParameterMapping().writeParamMappings()->isEquivalentTo (mappings.get(), false));
    require (again.getHostParameters().getParameterMapping().writeSynthMacros()->isEquivalentTo (macros.get(), false));
    return 0;
}
