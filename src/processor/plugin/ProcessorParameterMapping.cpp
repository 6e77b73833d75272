/*
 * Routes the values of a fixed set of host-automatable slots to what each is bound to: a hosted
 * plug-in's parameter, the built-in synth, an effect's parameter or mix, or a macro that drives
 * several plug-in parameters. Changes made on the message thread are applied at once, while those
 * from other threads wait in a value array and bit mask until applyPendingValues collects them.
 * Macro targets are saved by ID and name and resolved to indexes for one particular plug-in load,
 * so they must be resolved again after each load. The macro table is guarded by macrosLock.
 */
#include "processor/plugin/ProcessorParameterMapping.h"

#include "engine/instruments/BuiltInSynthEngine.h"
#include "model/notes/NumberText.h"
#include "processor/hosting/FxChain.h"
#include "processor/hosting/SynthHost.h"
#include "processor/platform/PluginGuard.h"

#include <cmath>

namespace
{
// Pairs a slot with a parameter index, which applyToBuiltInSynth interprets when no hosted plug-in
// is ready.
struct DefaultMapping
{
    int slot, index;
    const char* name;
};

// Slot and index agree up to 12; slots 13 and 14 then jump to indexes 18 and 19, past the filter
// envelope's 13 to 17.
constexpr DefaultMapping defaultMappings[] = {
    { 0, 0, "Cutoff" },  { 1, 1, "Resonance" },   { 2, 2, "Attack" },         { 3, 3, "Decay" },
    { 4, 4, "Sustain" }, { 5, 5, "Release" },     { 6, 6, "Detune" },         { 7, 7, "Level" },
    { 8, 8, "Macro 1" }, { 9, 9, "Macro 2" },     { 10, 10, "Macro 3" },      { 11, 11, "Macro 4" },
    { 12, 12, "Glide" }, { 13, 18, "Vel Range" }, { 14, 19, "Vel > Cutoff" },
};

// Used when saving, to find slots whose missing binding has to be written down explicitly.
bool isDefaultMappingSlot (int slot) noexcept
{
    for (const auto& d : defaultMappings)
        if (d.slot == slot)
            return true;

    return false;
}

constexpr int maxMacroNameLength = 40;

bool isMessageThread() noexcept
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}

// jlimit would let a NaN through, so non-finite values become 0 first; that includes positive
// infinity, which does not become 1.
float clamp01 (float v) noexcept { return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f; }

// Trimming comes before the cut, so leading spaces don't use up the 40 characters.
juce::String macroName (const juce::String& text) { return text.trim().substring (0, maxMacroNameLength); }

void setParameterValue (juce::AudioProcessorParameter& parameter, float v) { parameter.setValue (v); }

/** A hosted plug-in's parameter is set behind the plug-in guard (a VST3's reaches its controller at once). */
void setPluginValue (juce::AudioProcessor& plugin, int index, float v)
{
    const auto& parameters = plugin.getParameters();

    // A binding can hold an index from a plug-in with more parameters, so it is checked against
    // the current list.
    if (juce::isPositiveAndBelow (index, parameters.size()))
        pluginguard::setValue (plugin, *parameters[index], v);
}

float valueOf (const juce::AudioProcessorParameter& parameter) { return parameter.getValue(); }

/** A slot with no binding of any kind (an effect slot's mix counts as one: it is saved like the others). */
bool isFree (const MappableParameter* slot) noexcept
{
    return slot != nullptr && slot->getBinding().mappedIndex == MappableParameter::noMapping && ! slot->isMacro();
}
} // namespace

//==============================================================================
MacroCurve macroCurveFromText (const juce::String& text) noexcept
{
    // Unknown or empty text gives linear, which also covers saved macros whose curve attribute was
    // left out.
    if (text == "in")
        return MacroCurve::in;
    if (text == "out")
        return MacroCurve::out;
    if (text == "s")
        return MacroCurve::s;
    return MacroCurve::linear;
}

juce::String macroCurveToText (MacroCurve curve)
{
    switch (curve)
    {
        case MacroCurve::in:
            return "in";
        case MacroCurve::out:
            return "out";
        case MacroCurve::s:
            return "s";
        case MacroCurve::linear:
            break;
    }

    return "linear";
}

float shapeMacroValue (MacroCurve curve, float x) noexcept
{
    x = clamp01 (x);

    switch (curve)
    {
        case MacroCurve::in:
            return x * x;
        case MacroCurve::out:
            return 1.0f - (1.0f - x) * (1.0f - x);
        case MacroCurve::s:
            return (3.0f - 2.0f * x) * x * x;
        case MacroCurve::linear:
            break;
    }

    return x;
}

//==============================================================================
ProcessorParameterMapping::ProcessorParameterMapping (Links linksToUse)
    : links (std::move (linksToUse))
{
    // Values queued from host threads are picked up on the message thread. A plug-in host may build the
    // processor on a thread of its own, so the timer starts wherever the processor is built.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer (10);
}

// The timer stops before the members its callback works on are destroyed.
ProcessorParameterMapping::~ProcessorParameterMapping() { stopTimer(); }

// Null stands for both an index out of range and an empty entry, so callers need a single check.
MappableParameter* ProcessorParameterMapping::slotAt (int slot) const noexcept
{
    return juce::isPositiveAndBelow (slot, numSlots) ? links.slots[(size_t) slot] : nullptr;
}

// A plug-in that is not ready counts as absent, and callers get null.
juce::AudioProcessor* ProcessorParameterMapping::hostedPlugin() const noexcept
{
    return links.synthHost.isPluginReady() ? links.synthHost.getPluginInstance() : nullptr;
}

void ProcessorParameterMapping::broadcastAndNotify (MappableParameter& slot)
{
    // Listeners are told the unchanged value so that they refresh after the binding behind it has
    // changed.
    slot.sendValueChangedMessageToListeners (valueOf (slot));

    if (links.notifyHost)
        links.notifyHost();
}

void ProcessorParameterMapping::setSlotValueInGesture (MappableParameter& slot, float value)
{
    // The gesture brackets the change so that a host recording automation sees one complete edit.
    slot.beginChangeGesture();
    setParameterValue (slot, clamp01 (value));
    slot.sendValueChangedMessageToListeners (valueOf (slot));
    slot.endChangeGesture();
}

//==============================================================================
void ProcessorParameterMapping::slotValueChanged (int slot, float value) noexcept
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;

    // On the message thread the target can be set directly, without waiting for the timer.
    if (isMessageThread())
    {
        applyMappedParameterValue (slot, value);
        return;
    }

    // The value is stored before its bit is raised with release order, so whoever collects the bit
    // finds the value. Slot 70 uses bit 6 of word 1. Several changes before the next collection
    // leave one bit and the latest value.
    pendingValue[(size_t) slot].store (value, std::memory_order_relaxed);
    pendingMask[(size_t) slot / 64].fetch_or (std::uint64_t (1) << (slot % 64), std::memory_order_release);
}

void ProcessorParameterMapping::applyPendingValues()
{
    for (size_t word = 0; word < pendingMask.size(); ++word)
    {
        // Taking and clearing the bits in one step keeps later changes: a value queued after this
        // raises its bit again and is handled on the next pass.
        auto bits = pendingMask[word].exchange (0, std::memory_order_acquire);

        for (int bit = 0; bits != 0; ++bit, bits >>= 1)
            if ((bits & 1u) != 0)
            {
                const auto slot = (int) word * 64 + bit;
                applyMappedParameterValue (slot, pendingValue[(size_t) slot].load (std::memory_order_relaxed));
            }
    }
}

// The kinds of binding are tested in a fixed order: macro, effect mix, unbound, instrument, effect
// parameter. Each branch returns, so one value reaches one kind of target.
void ProcessorParameterMapping::applyMappedParameterValue (int slotIndex, float v)
{
    auto* slot = slotAt (slotIndex);

    if (slot == nullptr)
        return;

    const auto binding = slot->getBinding();

    if (binding.macroIndex >= 0)
    {
        if (binding.macroIndex < numMacros)
        {
            // applyMacro reads the resolved arrays, so the lock is held until the targets have
            // been set.
            const juce::ScopedLock sl (macrosLock);
            applyMacro (macros[(size_t) binding.macroIndex], v);
        }

        return;
    }

    // This test has to precede the one for negative indexes, because effectMix is itself negative
    // and would be dropped as unbound.
    if (binding.mappedIndex == MappableParameter::effectMix)
    {
        if (juce::isPositiveAndBelow (binding.fxSlot, FxChain::numSlots))
            links.fxChain.getSlot (binding.fxSlot).mix.store (clamp01 (v));

        return;
    }

    if (binding.mappedIndex < 0)
        return;

    // A negative effect slot means the instrument. A ready hosted plug-in takes precedence, and
    // the built-in synth is reached only when it is the selected instrument.
    if (binding.fxSlot < 0)
    {
        if (auto* plugin = hostedPlugin())
            setPluginValue (*plugin, binding.mappedIndex, v);
        else if (links.builtInInstrumentSelected && links.builtInInstrumentSelected())
        {
            applyToBuiltInSynth (binding.mappedIndex, v);
        }

        return;
    }

    if (juce::isPositiveAndBelow (binding.fxSlot, FxChain::numSlots))
    {
        // An empty effect slot ignores the value; the binding stays for a plug-in loaded later.
        if (auto& plugin = links.fxChain.getSlot (binding.fxSlot).plugin)
            setPluginValue (*plugin, binding.mappedIndex, v);
    }
}

// Converts a normalised value to the synth's own units. The value is limited to 0 to 1 first, so
// the formulas below stay within their end points, and an unknown index does nothing.
void ProcessorParameterMapping::applyToBuiltInSynth (int index, float value)
{
    auto& synth = links.synth;
    const double v = clamp01 (value);

    switch (index)
    {
        case 0:
            // The cutoff rises exponentially from 20 to 20000, giving equal ratios for equal
            // steps; 0.5 gives about 632.
            synth.setFilterCutoff (20.0 * std::pow (1000.0, v));
            break;
        case 1:
            synth.setFilterResonance (v);
            break;
        case 2:
            // Squaring gives short times more of the range: 0.5 maps to 8, a quarter of the
            // maximum 32. The other envelope times and the glide follow the same shape with their
            // own maximum.
            synth.setAttack (v * v * 32.0);
            break;
        case 3:
            synth.setDecay (v * v * 32.0);
            break;
        case 4:
            synth.setSustain (v);
            break;
        case 5:
            synth.setRelease (v * v * 32.0);
            break;
        case 6:
            synth.setUnisonDetune (v * 100.0, 0);
            break;
        case 7:
            // This spans -60 to +6 dB, with 0 dB at about 0.91.
            synth.setLevelDb ((float) (v * 66.0 - 60.0));
            break;
        case 8:
        case 9:
        case 10:
        case 11:
            // Indexes 8 to 11 become macros 0 to 3.
            synth.setMacroValue (index - 8, v);
            break;
        case 12:
            synth.setGlide (v * v * 2.0);
            break;
        case 13:
            // The amount is bipolar, from -4 to +4, so 0.5 means no envelope effect.
            synth.setFilterEnvAmount ((2.0 * v - 1.0) * 4.0);
            break;
        case 14:
            synth.setFilterEnvAttack (v * v * 4.0);
            break;
        case 15:
            synth.setFilterEnvDecay (v * v * 4.0);
            break;
        case 16:
            synth.setFilterEnvSustain (v);
            break;
        case 17:
            synth.setFilterEnvRelease (v * v * 4.0);
            break;
        case 18:
            synth.setVelocityAmount (v);
            break;
        case 19:
            synth.setVelocityToCutoff (v * 3.0);
            break;
        default:
            break;
    }
}

// The caller must hold macrosLock.
void ProcessorParameterMapping::applyMacro (const SynthMacroSlot& macro, float v)
{
    auto* plugin = hostedPlugin();

    // Resolved indexes are valid for one plug-in load only. If the load count has moved on,
    // nothing is set until rebindSynthMacros has run, since the same index could mean another
    // parameter.
    if (plugin == nullptr || macro.resolvedCount <= 0 || macro.generation != links.synthHost.loadCount.load())
        return;

    const auto& parameters = plugin->getParameters();

    for (int t = 0; t < juce::jmin (macro.resolvedCount, SynthMacroSlot::maxTargets); ++t)
    {
        const auto index = macro.resolvedIndex[(size_t) t];

        // A target that wasn't found holds -1 and is passed over, while the macro's other targets
        // still move.
        if (index < 0 || index >= parameters.size())
            continue;

        const auto x = shapeMacroValue (macro.resolvedCurve[(size_t) t], v);
        const auto from = macro.resolvedFrom[(size_t) t], to = macro.resolvedTo[(size_t) t];
        // from may be larger than to, which reverses the direction: from 0.8 to 0.2 with a shaped
        // value of 0.25 gives 0.65.
        setPluginValue (*plugin, index, clamp01 (from + (to - from) * x));
    }
}

//==============================================================================
void ProcessorParameterMapping::clearParameterMappings()
{
    // Old mappings go first, since the defaults below cover only some of the slots.
    for (auto* slot : links.slots)
        if (slot != nullptr && slot->isMapped())
            slot->clearMapping();

    // The -1 aims the defaults at the instrument, not at an effect.
    for (const auto& d : defaultMappings)
        mapParameter (d.slot, d.index, d.name, -1);
}

void ProcessorParameterMapping::unmapParameter (int slotIndex)
{
    if (auto* slot = slotAt (slotIndex))
    {
        slot->clearMapping();
        // Notification follows the change so that listeners asking for the slot's name get the new
        // state.
        broadcastAndNotify (*slot);
    }
}

void ProcessorParameterMapping::mapParameter (int slotIndex, int index, const juce::String& name, int fxSlot)
{
    if (auto* slot = slotAt (slotIndex))
    {
        slot->setMapping (index, name, fxSlot);
        broadcastAndNotify (*slot);
    }
}

juce::String ProcessorParameterMapping::mappedParameterName (int slotIndex) const
{
    auto* slot = slotAt (slotIndex);

    if (slot == nullptr || ! slot->isMapped())
        return {};

    const auto name = slot->getMappedName();
    // An unnamed mapping shows a name counted from 1, so slot 4 reads "Param 5".
    return name.isNotEmpty() ? name : "Param " + juce::String (slotIndex + 1);
}

// Returns the slot that controls this effect's mix, or -1 when the effect slot is invalid or no
// slot is free.
int ProcessorParameterMapping::mapEffectMix (int fxSlot, const juce::String& label)
{
    if (! juce::isPositiveAndBelow (fxSlot, FxChain::numSlots))
        return -1;

    // An existing binding is returned first, so asking twice doesn't use up a second slot.
    for (int i = 0; i < numSlots; ++i)
        if (auto* slot = slotAt (i))
            if (const auto b = slot->getBinding(); b.mappedIndex == MappableParameter::effectMix && b.fxSlot == fxSlot)
                return i;

    // This search goes up from slot 0, whereas assignSynthMacro goes down from the last slot,
    // which keeps the two apart while there is room.
    for (int i = 0; i < numSlots; ++i)
    {
        auto* slot = slotAt (i);

        if (! isFree (slot))
            continue;

        const auto name = (label.isNotEmpty() ? label : "FX " + juce::String (fxSlot + 1)) + " Mix";
        slot->setMapping (MappableParameter::effectMix, name, fxSlot);
        broadcastAndNotify (*slot);
        return i;
    }

    return -1;
}

//==============================================================================
int ProcessorParameterMapping::assignSynthMacro (const juce::String& name, const juce::String& ext,
                                                 const std::vector<MacroTarget>& targets, float value)
{
    int m = -1;

    {
        const juce::ScopedLock sl (macrosLock);

        // A negative hostSlot marks an unused macro, and the first one found is taken.
        for (int i = 0; i < numMacros && m < 0; ++i)
            if (macros[(size_t) i].hostSlot < 0)
                m = i;
    }

    // Failing here or below leaves the macro table and the slots as they were.
    if (m < 0 || targets.empty())
        return -1;

    int hostSlot = -1;

    for (int i = numSlots - 1; i >= 0 && hostSlot < 0; --i)
        if (isFree (slotAt (i)))
            hostSlot = i;

    if (hostSlot < 0)
        return -1;

    auto* slot = slotAt (hostSlot);
    juce::String shownName;

    {
        const juce::ScopedLock sl (macrosLock);
        auto& macro = macros[(size_t) m];
        // A blank name is replaced by a number counted from 1, so macro 2 becomes "Macro 3".
        macro.name = macroName (name).isNotEmpty() ? macroName (name) : "Macro " + juce::String (m + 1);
        macro.ext = ext;
        // Targets beyond maxTargets are dropped, because the resolved arrays have no room for
        // them.
        macro.targets.assign (targets.begin(),
                              targets.begin()
                                  + (std::ptrdiff_t) juce::jmin ((int) targets.size(), SynthMacroSlot::maxTargets));
        macro.hostSlot = hostSlot;
        shownName = macro.name;
    }

    slot->setMacro (m, shownName);
    // Targets are resolved before the value is set below, since applyMacro does nothing for a
    // macro without resolved targets.
    resolveMacroTargets (m, hostedPlugin(), links.synthHost.loadCount.load());

    if (links.notifyHost)
        links.notifyHost();

    setSlotValueInGesture (*slot, value);
    return m;
}

void ProcessorParameterMapping::renameSynthMacro (int m, const juce::String& name)
{
    // A name that is blank after trimming leaves the old one in place.
    if (! juce::isPositiveAndBelow (m, numMacros) || macroName (name).isEmpty())
        return;

    int hostSlot = -1;

    {
        const juce::ScopedLock sl (macrosLock);
        auto& macro = macros[(size_t) m];
        hostSlot = macro.hostSlot;

        if (hostSlot < 0)
            return;

        macro.name = macroName (name);
    }

    // The slot keeps its own copy of the name, so it is updated along with the table.
    if (auto* slot = slotAt (hostSlot))
        slot->setMacro (m, macroName (name));

    if (links.notifyHost)
        links.notifyHost();
}

void ProcessorParameterMapping::clearSynthMacro (int m)
{
    if (! juce::isPositiveAndBelow (m, numMacros))
        return;

    int hostSlot = -1;

    {
        const juce::ScopedLock sl (macrosLock);
        auto& macro = macros[(size_t) m];
        // The slot number is read before the reset below wipes it, as it is still needed to unbind
        // the slot.
        hostSlot = macro.hostSlot;

        if (hostSlot < 0)
            return;

        macro = SynthMacroSlot();
    }

    if (auto* slot = slotAt (hostSlot))
        slot->clearMapping();

    if (links.notifyHost)
        links.notifyHost();
}

float ProcessorParameterMapping::getSynthMacroValue (int m) const
{
    if (! juce::isPositiveAndBelow (m, numMacros))
        return 0.0f;

    const juce::ScopedLock sl (macrosLock);
    // An unused macro has a negative hostSlot, for which slotAt gives null and the result is 0.
    auto* slot = slotAt (macros[(size_t) m].hostSlot);
    return slot != nullptr ? valueOf (*slot) : 0.0f;
}

void ProcessorParameterMapping::setSynthMacroValue (int m, float value)
{
    if (! juce::isPositiveAndBelow (m, numMacros))
        return;

    MappableParameter* slot = nullptr;

    {
        // Only the lookup is locked; the gesture runs afterwards, so listeners and host are not
        // called with the lock held.
        const juce::ScopedLock sl (macrosLock);
        slot = slotAt (macros[(size_t) m].hostSlot);
    }

    if (slot != nullptr)
        setSlotValueInGesture (*slot, value);
}

// Matches the macros to the current plug-in and sends their present values to it. With no plug-in
// ready, the resolved targets are emptied and the values have no effect.
void ProcessorParameterMapping::rebindSynthMacros()
{
    auto* plugin = hostedPlugin();
    const auto generation = links.synthHost.loadCount.load();

    for (int m = 0; m < numMacros; ++m)
    {
        int hostSlot = -1;

        {
            const juce::ScopedLock sl (macrosLock);
            hostSlot = macros[(size_t) m].hostSlot;
        }

        if (hostSlot < 0)
            continue;

        resolveMacroTargets (m, plugin, generation);

        // A new plug-in starts with its own values, so the macro's position is applied again.
        if (auto* slot = slotAt (hostSlot))
            applyMappedParameterValue (hostSlot, valueOf (*slot));
    }
}

int ProcessorParameterMapping::countMappedMacros() const
{
    const juce::ScopedLock sl (macrosLock);
    int n = 0;

    for (const auto& macro : macros)
        n += macro.hostSlot >= 0 ? 1 : 0;

    return n;
}

bool ProcessorParameterMapping::isMacroSlotMapped (int m) const
{
    const juce::ScopedLock sl (macrosLock);
    return juce::isPositiveAndBelow (m, numMacros) && macros[(size_t) m].hostSlot >= 0;
}

SynthMacroSlot ProcessorParameterMapping::getMacro (int m) const
{
    const juce::ScopedLock sl (macrosLock);
    // The macro is returned by value, so the caller can read it after the lock is released.
    return juce::isPositiveAndBelow (m, numMacros) ? macros[(size_t) m] : SynthMacroSlot();
}

int ProcessorParameterMapping::findPluginParameterIndex (juce::AudioProcessor& plugin, const MacroTarget& target)
{
    const auto& parameters = plugin.getParameters();

    // The IDs and names come from the plug-in: all read in one guarded call.
    juce::StringArray ids, names;

    // A failed guarded call counts as not found, because the lists may be incomplete.
    if (! pluginguard::call (plugin, "getName",
                             [&]
                             {
                                 for (auto* parameter : parameters)
                                 {
                                     auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
                                     // Parameters without an ID still add an empty entry, which
                                     // keeps list positions equal to parameter indexes.
                                     ids.add (hosted != nullptr ? hosted->getParameterID() : juce::String());
                                     // Names are queried only if the target has one to compare
                                     // with.
                                     names.add (target.parameterName.isNotEmpty() ? parameter->getName (128)
                                                                                  : juce::String());
                                 }
                             }))
        return -1;

    // The ID is tried first, then the exact name, then the name in any letter case. An ID that
    // isn't found still falls through to the name.
    if (target.parameterId.isNotEmpty())
        if (const auto i = ids.indexOf (target.parameterId); i >= 0)
            return i;

    if (target.parameterName.isEmpty())
        return -1;

    if (const auto i = names.indexOf (target.parameterName); i >= 0)
        return i;

    return names.indexOf (target.parameterName, true);
}

void ProcessorParameterMapping::resolveMacroTargets (int m, juce::AudioProcessor* plugin, int generation)
{
    if (! juce::isPositiveAndBelow (m, numMacros))
        return;

    const juce::ScopedLock sl (macrosLock);
    auto& macro = macros[(size_t) m];
    // The count drops to 0 first, so leaving early below disables the macro.
    macro.resolvedCount = 0;

    if (plugin == nullptr || macro.hostSlot < 0)
    {
        macro.generation = -1;
        return;
    }

    int n = 0;

    for (const auto& target : macro.targets)
    {
        if (n >= SynthMacroSlot::maxTargets)
            break;

        // A failed search stores -1 and still takes a place, which keeps the resolved arrays
        // aligned with the targets.
        macro.resolvedIndex[(size_t) n] = findPluginParameterIndex (*plugin, target);
        macro.resolvedFrom[(size_t) n] = clamp01 (target.from);
        // Range ends are limited here, so applyMacro blends between values from 0 to 1.
        macro.resolvedTo[(size_t) n] = clamp01 (target.to);
        macro.resolvedCurve[(size_t) n] = target.curve;
        ++n;
    }

    macro.generation = generation;
    macro.resolvedCount = n;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> ProcessorParameterMapping::writeParamMappings() const
{
    auto element = std::make_unique<juce::XmlElement> ("ParamMappings");

    for (int i = 0; i < numSlots; ++i)
    {
        auto* slot = slotAt (i);

        if (slot == nullptr)
            continue;

        const auto b = slot->getBinding();

        // A slot of the default mappings that carries none of its own is written as unbound, so that a read
        // into a new instance (which starts with the defaults) leaves it unbound.
        if (b.mappedIndex == MappableParameter::noMapping && isDefaultMappingSlot (i))
        {
            auto* e = element->createNewChildElement ("Slot");
            e->setAttribute ("index", i);
            e->setAttribute ("hostedParam", MappableParameter::noMapping);
            continue;
        }

        // Macro slots are saved by writeSynthMacros, and other unbound slots need no entry.
        if (b.macroIndex >= 0 || (b.mappedIndex < 0 && b.mappedIndex != MappableParameter::effectMix))
            continue;

        auto* e = element->createNewChildElement ("Slot");
        e->setAttribute ("index", i);
        e->setAttribute ("hostedParam", b.mappedIndex);
        e->setAttribute ("fxSlot", b.fxSlot);
        e->setAttribute ("name", slot->getMappedName());
        e->setAttribute ("value", (double) valueOf (*slot));
    }

    return element;
}

std::unique_ptr<juce::XmlElement> ProcessorParameterMapping::writeSynthMacros() const
{
    auto element = std::make_unique<juce::XmlElement> ("SynthMacros");
    const juce::ScopedLock sl (macrosLock);

    for (int m = 0; m < numMacros; ++m)
    {
        const auto& macro = macros[(size_t) m];

        // Macro numbers are written explicitly, so gaps left by unused ones survive a reload.
        if (macro.hostSlot < 0)
            continue;

        auto* e = element->createNewChildElement ("Macro");
        e->setAttribute ("i", m);
        e->setAttribute ("slot", macro.hostSlot);
        e->setAttribute ("name", macro.name);

        if (macro.ext.isNotEmpty())
            e->setAttribute ("ext", macro.ext);

        auto* slot = slotAt (macro.hostSlot);
        e->setAttribute ("value", slot != nullptr ? (double) valueOf (*slot) : 0.0);

        for (const auto& target : macro.targets)
        {
            auto* bind = e->createNewChildElement ("Bind");

            // The ID, the curve and ext are written only when they differ from what readState
            // assumes in their absence.
            if (target.parameterId.isNotEmpty())
                bind->setAttribute ("id", target.parameterId);

            bind->setAttribute ("name", target.parameterName);
            bind->setAttribute ("from", (double) target.from);
            bind->setAttribute ("to", (double) target.to);

            if (target.curve != MacroCurve::linear)
                bind->setAttribute ("curve", macroCurveToText (target.curve));
        }
    }

    return element;
}

void ProcessorParameterMapping::readState (const juce::XmlElement* paramMappings, const juce::XmlElement* synthMacros)
{
    // Existing macros are cleared first, which frees their slots for the mappings and macros read
    // below.
    for (int m = 0; m < numMacros; ++m)
        clearSynthMacro (m);

    // The slot's value is restored as read; its target restores its own state.
    auto restoreValue = [] (MappableParameter& slot, const juce::XmlElement& e)
    {
        slot.setValueWithoutForwarding (readFloatAttribute (e, "value", 0.0f, 0.0f, 1.0f));
        slot.sendValueChangedMessageToListeners (valueOf (slot));
    };

    // Slots the element does not name keep their binding. An effect slot's mix (-2) is read back too.
    if (paramMappings != nullptr)
    {
        for (auto* e : paramMappings->getChildIterator())
        {
            // A missing index becomes -1, for which slotAt gives null and the entry is skipped.
            auto* slot = slotAt (e->getIntAttribute ("index", -1));
            const auto index = e->getIntAttribute ("hostedParam", -1);
            // An effect slot beyond the chain is limited to its last slot, and a missing one means
            // the instrument.
            const auto fxSlot = juce::jlimit (-1, FxChain::numSlots - 1, e->getIntAttribute ("fxSlot", -1));

            // hasAttribute separates an entry saved as unbound from one that lacks the attribute.
            if (slot != nullptr && index == MappableParameter::noMapping && e->hasAttribute ("hostedParam")
                && ! slot->isMacro())
            {
                slot->clearMapping(); // written unbound
                continue;
            }

            // Negative indexes are refused except for a mix, which also needs an actual effect
            // slot.
            if (slot == nullptr || (index < 0 && ! (index == MappableParameter::effectMix && fxSlot >= 0)))
                continue;

            slot->setMapping (index, e->getStringAttribute ("name"), fxSlot);
            restoreValue (*slot, *e);
        }
    }

    if (synthMacros != nullptr)
    {
        auto unit = [] (const juce::XmlElement& e, const char* name, float fallback)
        { return readFloatAttribute (e, name, fallback, 0.0f, 1.0f); };

        for (auto* e : synthMacros->getChildWithTagNameIterator ("Macro"))
        {
            const auto m = e->getIntAttribute ("i", -1);
            auto* slot = slotAt (e->getIntAttribute ("slot", -1));

            // The mappings read above take precedence: a macro whose slot is already bound is
            // skipped, as is a second entry for the same macro number.
            if (! juce::isPositiveAndBelow (m, numMacros) || slot == nullptr || slot->isMapped() || slot->isMacro()
                || isMacroSlotMapped (m))
                continue;

            SynthMacroSlot macro;

            for (auto* bind : e->getChildWithTagNameIterator ("Bind"))
            {
                if ((int) macro.targets.size() >= SynthMacroSlot::maxTargets)
                    break;

                macro.targets.push_back ({ bind->getStringAttribute ("id"), bind->getStringAttribute ("name"),
                                           unit (*bind, "from", 0.0f), unit (*bind, "to", 1.0f),
                                           macroCurveFromText (bind->getStringAttribute ("curve")) });
            }

            // A macro without targets would occupy a slot and move nothing.
            if (macro.targets.empty())
                continue;

            macro.name = e->getStringAttribute ("name").substring (0, maxMacroNameLength);
            macro.ext = e->getStringAttribute ("ext");
            macro.hostSlot = slot->getSlotIndex();

            {
                // The macro is built outside the lock and copied in whole, so a reader never sees
                // it half filled.
                const juce::ScopedLock sl (macrosLock);
                macros[(size_t) m] = macro;
            }

            slot->setMacro (m, macro.name);
            restoreValue (*slot, *e);
        }
    }

    // restoreValue doesn't forward values, so this call is what resolves the restored macros and
    // sends their positions to the plug-in. It has to follow both loops.
    rebindSynthMacros();

    if (links.notifyHost)
        links.notifyHost();
}
