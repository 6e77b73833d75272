/*
 * Checks how the 128 host slots are bound to synth parameters, effect mixes and macros, and how
 * slot values reach their targets. The mapping object makes and removes bindings, each slot
 * reports the resulting name and index, and the sound sources show the effect of a value.
 * Parameter and mix bindings fill free slots from the bottom or at a given index, while macros
 * take them from the top. Two tests save a processor's state and load it into a second one, which
 * already has the default mappings, so loading must merge with bindings that exist.
 */
#include <gtest/gtest.h>

#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorTestSupport.h"
#include "support/StubAudioProcessor.h"

#include <thread>

using namespace velmora::processor;

namespace
{
// The index must lie in 0 to 127: the lookup returns null outside that range and the result is
// dereferenced here.
MappableParameter& slotOf (VelmoraAudioProcessor& p, int i) { return *p.getHostParameters().getMappableParameter (i); }

void setSlot (VelmoraAudioProcessor& p, int i, float v)
{
    // Goes through the JUCE base class, as a host does, so the value is the normalised one from 0
    // to 1.
    static_cast<juce::AudioProcessorParameter&> (slotOf (p, i)).setValue (v);
}

/** A plug-in stand-in with named parameters for the macro target search. */
struct NamedParameters : StubAudioProcessor
{
    // The order of adding sets the indices 0, 1 and 2 that the search test expects. "DRIVE" is in
    // capitals so that a lookup for "drive" succeeds only when case is ignored. The processor owns
    // the parameters once they are added.
    NamedParameters()
    {
        addParameter (new juce::AudioParameterFloat (juce::ParameterID ("cut", 1), "Cutoff", 0.0f, 1.0f, 0.5f));
        addParameter (new juce::AudioParameterFloat (juce::ParameterID ("res", 1), "Resonance", 0.0f, 1.0f, 0.5f));
        addParameter (new juce::AudioParameterFloat (juce::ParameterID ("drv", 1), "DRIVE", 0.0f, 1.0f, 0.5f));
    }

    const juce::String getName() const override { return "Named"; }
    bool acceptsMidi() const override { return true; }
};
} // namespace

//==============================================================================
const char* const defaultNames[] = { "Cutoff",  "Resonance", "Attack", "Decay",     "Sustain",
                                     "Release", "Detune",    "Level",  "Macro 1",   "Macro 2",
                                     "Macro 3", "Macro 4",   "Glide",  "Vel Range", "Vel > Cutoff" };

// All slots start at 0, and slot 0 at 0 would mean a cutoff of 20. Having a default mapping must
// therefore not count as a value to be applied.
TEST (ProcessorParameterMapping, ANewInstanceShowsTheDefaultMappingsWithoutTouchingTheSynth)
{
    // The second processor is left alone and supplies the synth's own starting cutoff for the
    // comparison.
    VelmoraAudioProcessor fresh, reference;
    fresh.getSoundSources().setInstrumentSource (VelmoraAudioProcessor::InstrumentSource::builtInSynth);

    for (int i = 0; i < 15; ++i)
    {
        EXPECT_EQ (slotOf (fresh, i).getName (100), defaultNames[i]) << i;
        EXPECT_EQ (fresh.getHostParameters().getParameterMapping().mappedParameterName (i), defaultNames[i]) << i;
    }

    EXPECT_EQ (slotOf (fresh, 15).getName (100), "Param 16");
    // Applies whatever is waiting; for a new instance nothing may reach the synth.
    fresh.getHostParameters().getParameterMapping().applyPendingValues();
    EXPECT_DOUBLE_EQ (fresh.getSoundSources().getBuiltInSynth().getSettings().cutoff,
                      reference.getSoundSources().getBuiltInSynth().getSettings().cutoff);

    // The defaults are saved like any other mapping, so a reload shows the same names.
    juce::MemoryBlock saved;
    fresh.getStateInformation (saved);
    VelmoraAudioProcessor again;
    again.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (slotOf (again, 14).getName (100), "Vel > Cutoff");
}

// A default slot the user unbound stays unbound when the state is read into a new instance, which starts with
// the defaults; a macro given to such a slot survives as well.
TEST (ProcessorParameterMapping, AnUnboundDefaultSlotStaysUnboundAfterAReload)
{
    VelmoraAudioProcessor p;
    // Slots 3 and 5 are unbound while slot 4 between them stays bound, so the reload must treat
    // each default slot by itself.
    p.getHostParameters().getParameterMapping().unmapParameter (3);
    p.getHostParameters().getParameterMapping().unmapParameter (5);
    p.getHostParameters().getParameterMapping().assignSynthMacro (
        "Bright", {}, { { "cut", "Cutoff", 0.0f, 1.0f, MacroCurve::linear } }, 0.5f);
    // Finds the lowest slot holding a macro, or -1 if there is none. The test compares the slot
    // before and after the reload and does not depend on which one was picked.
    const auto macroSlot = [] (VelmoraAudioProcessor& q)
    {
        for (int i = 0; i < 128; ++i)
            if (slotOf (q, i).isMacro())
                return i;
        return -1;
    };
    const auto before = macroSlot (p);
    ASSERT_GE (before, 0);

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    VelmoraAudioProcessor again;
    again.setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_EQ (slotOf (again, 3).getName (100), "Param 4");
    EXPECT_FALSE (slotOf (again, 3).isMapped());
    EXPECT_EQ (slotOf (again, 4).getName (100), "Sustain");
    EXPECT_EQ (slotOf (again, 5).getName (100), "Param 6");
    EXPECT_EQ (macroSlot (again), before);
    // With false as the second argument the order of attributes counts too, so the reloaded
    // mappings must produce the same XML, attribute for attribute.
    EXPECT_TRUE (again.getHostParameters().getParameterMapping().writeParamMappings()->isEquivalentTo (
        p.getHostParameters().getParameterMapping().writeParamMappings().get(), false));
}

// Clearing the mappings means going back to the fifteen defaults, not to an empty table.
TEST (ProcessorParameterMapping, DefaultMappingsNameTheFirstFifteenSlots)
{
    VelmoraAudioProcessor p;
    p.getHostParameters().getParameterMapping().unmapParameter (3);
    EXPECT_EQ (slotOf (p, 3).getName (100), "Param 4");
    p.getHostParameters().getParameterMapping().clearParameterMappings();

    for (int i = 0; i < 15; ++i)
    {
        EXPECT_EQ (slotOf (p, i).getName (100), defaultNames[i]);
        EXPECT_EQ (p.getHostParameters().getParameterMapping().mappedParameterName (i), defaultNames[i]);
    }

    // A slot's number and the index of the parameter it drives are separate: slot 13 points to
    // index 18.
    EXPECT_EQ (slotOf (p, 13).getMappedIndex(), 18);
    EXPECT_EQ (slotOf (p, 15).getName (100), "Param 16");
    EXPECT_EQ (p.getHostParameters().getParameterMapping().mappedParameterName (15), "");
    // The argument is a maximum length, so "Cutoff" is cut to three characters.
    EXPECT_EQ (slotOf (p, 0).getName (3), "Cut");

    // Changes one slot outside the defaults and one inside, so that the next clear has to both
    // remove an added binding and bring back a removed one. The -1 names no effect slot.
    p.getHostParameters().getParameterMapping().mapParameter (15, 3, "Body", -1);
    p.getHostParameters().getParameterMapping().unmapParameter (0);
    EXPECT_EQ (slotOf (p, 15).getName (100), "Body");
    EXPECT_EQ (slotOf (p, 0).getName (100), "Param 1");

    p.getHostParameters().getParameterMapping().clearParameterMappings();
    EXPECT_EQ (slotOf (p, 0).getName (100), "Cutoff");
    EXPECT_EQ (slotOf (p, 15).getName (100), "Param 16");
}

TEST (ProcessorParameterMapping, SlotsDriveTheBuiltInSynthWithoutAHostedPlugin)
{
    VelmoraAudioProcessor p;
    p.getHostParameters().getParameterMapping().clearParameterMappings();
    p.getSoundSources().setInstrumentSource (VelmoraAudioProcessor::InstrumentSource::builtInSynth);
    // A reference, so each check in the loop reads the setting as it is at that moment.
    const auto& s = p.getSoundSources().getBuiltInSynth().getSettings();

    struct Case
    {
        int slot;
        float value;
        double BuiltInSynthSettings::*field;
        double expected;
    };

    // Each slot has its own scale. The cutoff rows test both ends, 20 and 20000, while the same
    // 0.5 means 8.0 for the attack, 0.5 for the glide and 1.5 for velocity to cutoff.
    const Case cases[] = {
        { 0, 1.0f, &BuiltInSynthSettings::cutoff, 20000.0 },
        { 0, 0.0f, &BuiltInSynthSettings::cutoff, 20.0 },
        { 2, 0.5f, &BuiltInSynthSettings::attack, 8.0 },
        { 12, 0.5f, &BuiltInSynthSettings::glide, 0.5 },
        { 13, 0.5f, &BuiltInSynthSettings::velocityAmount, 0.5 },
        { 14, 0.5f, &BuiltInSynthSettings::velocityToCutoff, 1.5 },
    };

    for (const auto& c : cases)
    {
        // The setting is read straight after the slot is written, with no block rendered and no
        // call to apply pending values in between.
        setSlot (p, c.slot, c.value);
        EXPECT_NEAR (s.*c.field, c.expected, 1.0e-6) << "slot " << c.slot << " at " << c.value;
    }
}

// An offline bounce: the host's render thread sets the slot before each block and renders the block, and no message
// loop runs. Every block plays its own value: the synth's level (slot 7) alternates between -7.2 dB and -27 dB block
// by block, and so does what comes out. Setting the slot takes no lock and allocates nothing on that thread.
TEST (ProcessorParameterMapping, AutomationFromTheHostsRenderThreadReachesTheSynthInEveryBlock)
{
    // The level is measured over the last 512 of 2048 samples, which leaves the first 1536 for the
    // change of level to settle.
    constexpr int blockSize = 2048, blocks = 12, tail = 512;
    proctest::ProcessorRig rig (blockSize);
    auto& p = *rig.processor;
    p.getHostParameters().getParameterMapping().clearParameterMappings();
    p.getSoundSources().setInstrumentSource (VelmoraAudioProcessor::InstrumentSource::builtInSynth);
    // The note lasts 64 beats, far longer than the twelve blocks, so its end cannot disturb the
    // levels.
    NoteEdits::addNoteAt (p.getDocument().getMainSequence(), 60, 0.0, 64.0);
    rig.head.playing = true;

    const float values[] = { 0.8f, 0.5f };
    std::vector<double> tailDb;
    std::uint64_t allocations = 0, locks = 0;

    std::thread host (
        [&]
        {
            for (int b = 0; b < blocks; ++b)
            {
                {
                    // The inner scope limits the counter to the single slot write. Rendering and
                    // the growing result vector lie outside it and may allocate.
                    const testsupport::ScopedAllocationCounter counter (
                        testsupport::ScopedAllocationCounter::Calls::newAndMalloc);
                    setSlot (p, 7, values[b % 2]);
                    allocations += counter.count();
                    locks += counter.lockCount();
                }

                rig.run();
                const auto rms = rig.audio.getRMSLevel (0, blockSize - tail, tail);
                // Silence has no finite level in decibels, so -200 stands in as the floor.
                tailDb.push_back (juce::Decibels::gainToDecibels (rms, -200.0f));
                rig.advance();
            }
        });
    host.join();

    // The size is asserted first because the checks below index into the vector.
    ASSERT_EQ ((int) tailDb.size(), blocks);
    EXPECT_GT (tailDb[1], -100.0); // the note sounds

    // The slot's scale is 66 dB per unit, so a step of 0.3 is 19.8 dB: down in odd blocks, where
    // the value goes from 0.8 to 0.5, and up in even ones. Starting at 2 keeps the note's first
    // block out of every difference.
    for (int b = 2; b < blocks; ++b) // from the block after the note's start on
        EXPECT_NEAR (tailDb[(size_t) b] - tailDb[(size_t) b - 1], (values[b % 2] - values[(b - 1) % 2]) * 66.0, 3.0)
            << "block " << b;

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);
}

TEST (ProcessorParameterMapping, EffectMixMappingIsFoundAgainAndMovesTheMix)
{
    VelmoraAudioProcessor p;
    p.getHostParameters().getParameterMapping().clearParameterMappings();
    auto& mapping = p.getHostParameters().getParameterMapping();

    const auto slot = mapping.mapEffectMix (1, "");
    EXPECT_EQ (slot, 15); // the lowest slot without a binding
    // Mapping the same effect again returns the existing slot and ignores the new name, as the
    // next check shows.
    EXPECT_EQ (mapping.mapEffectMix (1, "Other"), slot);
    // Without a given name the slot uses the effect's number counted from one, so index 1 reads
    // "FX 2 Mix".
    EXPECT_EQ (slotOf (p, slot).getName (100), "FX 2 Mix");
    EXPECT_EQ (p.getHostParameters().getParameterMapping().mappedParameterName (slot), ""); // not a parameter mapping
    // An effect index of 4 is refused with -1 and uses up no slot: the next successful call gets
    // 16, right after 15.
    EXPECT_EQ (mapping.mapEffectMix (4, "x"), -1);

    setSlot (p, slot, 0.25f);
    EXPECT_FLOAT_EQ (p.getSoundSources().getFxChain().getSlot (1).mix.load(), 0.25f);
    EXPECT_EQ (mapping.mapEffectMix (2, "Verb"), 16);
    EXPECT_EQ (slotOf (p, 16).getName (100), "Verb Mix");
}

//==============================================================================
TEST (ProcessorParameterMapping, MacroCurvesShapeTheTargetRange)
{
    struct Case
    {
        MacroCurve curve;
        float from, to, x, expected;
    };

    // The first row runs downwards: at 0.5 the "in" curve gives 0.25, and 0.8 - 0.6 * 0.25 is
    // 0.65. The "out" curve mirrors it with 0.75. An input of 1.5 is held to 1, so a target never
    // leaves its range.
    const Case cases[] = {
        { MacroCurve::in, 0.8f, 0.2f, 0.5f, 0.65f },    { MacroCurve::linear, 0.0f, 1.0f, 0.25f, 0.25f },
        { MacroCurve::out, 0.0f, 1.0f, 0.5f, 0.75f },   { MacroCurve::s, 0.0f, 1.0f, 0.25f, 0.15625f },
        { MacroCurve::linear, 0.0f, 1.0f, 1.5f, 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (c.from + (c.to - c.from) * shapeMacroValue (c.curve, c.x), c.expected, 1.0e-6);

    EXPECT_EQ (macroCurveFromText ("in"), MacroCurve::in);
    // Curve names are case-sensitive, and text that is not recognised falls back to linear.
    EXPECT_EQ (macroCurveFromText ("IN"), MacroCurve::linear);
    EXPECT_EQ (macroCurveToText (MacroCurve::s), "s");
}

TEST (ProcessorParameterMapping, MacroTargetsAreFoundByIdThenNameThenNameIgnoringCase)
{
    NamedParameters plugin;
    const auto find = [&plugin] (const char* id, const char* name) {
        return ProcessorParameterMapping::findPluginParameterIndex (plugin, { id, name });
    };

    // ID and name disagree here, and the ID wins: "res" is index 1 although "Cutoff" is index 0.
    EXPECT_EQ (find ("res", "Cutoff"), 1);
    EXPECT_EQ (find ("", "Cutoff"), 0);
    EXPECT_EQ (find ("nope", "drive"), 2);
    // An empty name is no match for anything, so a target with an unknown ID and no name stays
    // unresolved.
    EXPECT_EQ (find ("nope", ""), -1);
    EXPECT_EQ (find ("", "Gain"), -1);
}

TEST (ProcessorParameterMapping, MacrosTakeTheHighestFreeSlotAndKeepTheirNamesShort)
{
    VelmoraAudioProcessor p;
    auto& mapping = p.getHostParameters().getParameterMapping();

    // A macro without targets is refused, and it takes no number: the next one still becomes macro
    // 0.
    EXPECT_EQ (mapping.assignSynthMacro ("Bright", "ext.a", {}, 0.5f), -1);
    // Blanks around the name are trimmed, which the slot name "Macro: Bright" confirms.
    const auto m = mapping.assignSynthMacro ("  Bright ", "ext.a", { { "cut", "Cutoff" } }, 0.4f);
    ASSERT_EQ (m, 0);
    EXPECT_EQ (mapping.getMacro (m).hostSlot, 127);
    EXPECT_EQ (slotOf (p, 127).getName (100), "Macro: Bright");
    // Slot values move in steps of 0.0001, hence the tolerance.
    EXPECT_NEAR (mapping.getSynthMacroValue (m), 0.4f, 1.0e-4);
    EXPECT_EQ (mapping.getMacro (m).resolved.generation, -1); // nothing hosted: unresolved
    EXPECT_EQ (p.getHostParameters().getParameterMapping().mappedParameterName (127), "");

    // The text has 60 characters and is cut to 40. A name of blanks is then ignored, so the length
    // stays at 40 instead of dropping to 0.
    mapping.renameSynthMacro (m, juce::String::repeatedString ("abcdef", 10));
    EXPECT_EQ (mapping.getMacro (m).name.length(), 40);
    mapping.renameSynthMacro (m, "   ");
    EXPECT_EQ (mapping.getMacro (m).name.length(), 40);

    // An empty name is replaced by one built from the macro's number counted from one, so index 1
    // becomes "Macro 2". It takes slot 126 because 127 is in use.
    EXPECT_EQ (mapping.assignSynthMacro ("", "", { { "", "Res" } }, 0.0f), 1);
    EXPECT_EQ (mapping.getMacro (1).name, "Macro 2");
    EXPECT_EQ (mapping.getMacro (1).hostSlot, 126);
    EXPECT_EQ (mapping.countMappedMacros(), 2);

    // Clearing a macro also gives its host slot back, which returns to its plain numbered name.
    mapping.clearSynthMacro (m);
    EXPECT_FALSE (mapping.isMacroSlotMapped (m));
    EXPECT_EQ (slotOf (p, 127).getName (100), "Param 128");
}

// The saving processor is destroyed before the loading one is built, so everything checked below
// has travelled through the memory block.
TEST (ProcessorParameterMapping, SaveAndReloadKeepEveryMapping)
{
    juce::MemoryBlock saved;

    {
        VelmoraAudioProcessor p;
        p.getHostParameters().getParameterMapping().clearParameterMappings();
        p.getHostParameters().getParameterMapping().mapParameter (20, 5, "Body", -1);
        p.getHostParameters().getParameterMapping().mapParameter (21, 2, "Verb Size", 3);
        // Has to come before slot 3 is unbound further down. With slots 0 to 14 taken, the lowest
        // free one is 15, where the mix is looked for after the reload; later it would land in
        // slot 3.
        p.getHostParameters().getParameterMapping().mapEffectMix (2, "Verb");
        p.getHostParameters().getParameterMapping().assignSynthMacro (
            "Bright", "ext.a", { { "cut", "Cutoff", 0.8f, 0.2f, MacroCurve::in } }, 0.3f);
        p.getHostParameters().getParameterMapping().unmapParameter (3);
        setSlot (p, 20, 0.7f);
        // Makes the built-in synth the sound source before slot 13 is set, so that the 0.3 arrives
        // in its velocity amount.
        p.getSoundSources().setInstrumentSource (VelmoraAudioProcessor::InstrumentSource::builtInSynth);
        setSlot (p, 13, 0.3f); // the synth's velocity amount, saved by the synth itself
        p.getStateInformation (saved);
    }

    VelmoraAudioProcessor q;
    q.getHostParameters().getParameterMapping().mapParameter (40, 9, "Kept",
                                                              -1); // a slot the state does not name keeps its binding
    q.getHostParameters().getParameterMapping().mapParameter (3, 9, "Decay Too",
                                                              -1); // the state names the default slot it unbound
    q.setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_EQ (slotOf (q, 20).getName (100), "Body");
    EXPECT_EQ (slotOf (q, 20).getMappedIndex(), 5);
    EXPECT_NEAR (static_cast<juce::AudioProcessorParameter&> (slotOf (q, 20)).getValue(), 0.7f, 1.0e-4);
    EXPECT_EQ (slotOf (q, 21).getFxSlot(), 3);
    EXPECT_EQ (slotOf (q, 40).getName (100), "Kept");
    EXPECT_EQ (slotOf (q, 3).getName (100), "Param 4");
    EXPECT_NEAR (q.getSoundSources().getBuiltInSynth().getSettings().velocityAmount, 0.3,
                 1.0e-4); // not overwritten by slot values
    EXPECT_EQ (slotOf (q, 0).getName (100), "Cutoff");

    // A mix binding holds a marker in place of a parameter index, and the effect slot tells which
    // mix it drives.
    const auto mix = slotOf (q, 15).getBinding();
    EXPECT_EQ (mix.mappedIndex, MappableParameter::effectMix);
    EXPECT_EQ (mix.fxSlot, 2);
    EXPECT_EQ (slotOf (q, 15).getName (100), "Verb Mix");

    const auto macro = q.getHostParameters().getParameterMapping().getMacro (0);
    EXPECT_EQ (macro.hostSlot, 127);
    EXPECT_EQ (macro.ext, "ext.a");
    // Stops the test if the target was lost, since the next lines read the first element.
    ASSERT_EQ (macro.targets.size(), 1u);
    EXPECT_EQ (macro.targets[0].curve, MacroCurve::in);
    EXPECT_FLOAT_EQ (macro.targets[0].from, 0.8f);
    EXPECT_EQ (slotOf (q, 127).getName (100), "Macro: Bright");
    EXPECT_NEAR (q.getHostParameters().getParameterMapping().getSynthMacroValue (0), 0.3f, 1.0e-4);
}
