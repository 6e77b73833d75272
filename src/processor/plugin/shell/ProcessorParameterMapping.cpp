/*
 * Carries the values of numbered host slots to what each slot is bound to: a hosted plug-in's
 * parameter, an effect's parameter or mix, a setting of the built-in synth, or a macro that moves
 * several plug-in parameters. On the message thread a value is applied directly; elsewhere it is
 * applied at once where that needs no lock, or queued in a bit mask that applyValuesInBlock
 * empties. Edits of bindings hold editLock, the macro table is guarded by macrosLock, and where
 * both are needed editLock is taken first. Listeners and the host are told after the locks are
 * released.
 */
#include "processor/plugin/shell/ProcessorParameterMapping.h"

#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "model/notes/text/NumberText.h"
#include "processor/hosting/FxChain.h"
#include "processor/hosting/SynthHost.h"
#include "processor/platform/PluginGuard.h"
#include "processor/plugin/shell/MessageThread.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
struct DefaultMapping
{
    // The index is the number that applyToBuiltInSynth switches on when the built-in synth plays,
    // and a plug-in's parameter index when one is hosted.
    int slot, index;
    const char* name;
};

// Slots and indexes agree up to 12; slots 13 and 14 then jump to indexes 18 and 19, passing over
// the filter envelope settings 13 to 17.
constexpr DefaultMapping defaultMappings[] = {
    { 0, 0, "Cutoff" },  { 1, 1, "Resonance" },   { 2, 2, "Attack" },         { 3, 3, "Decay" },
    { 4, 4, "Sustain" }, { 5, 5, "Release" },     { 6, 6, "Detune" },         { 7, 7, "Level" },
    { 8, 8, "Macro 1" }, { 9, 9, "Macro 2" },     { 10, 10, "Macro 3" },      { 11, 11, "Macro 4" },
    { 12, 12, "Glide" }, { 13, 18, "Vel Range" }, { 14, 19, "Vel > Cutoff" },
};

bool isDefaultMappingSlot (int slot) noexcept
{
    for (const auto& d : defaultMappings)
        if (d.slot == slot)
            return true;

    return false;
}

constexpr int maxMacroNameLength = 40;

// Anything not finite becomes 0, so positive infinity gives 0 and not 1.
float clamp01 (float v) noexcept { return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f; }

// Trimmed before it is cut, so leading blanks do not use up the length and a name of blanks alone
// comes out empty, which callers test for.
juce::String macroName (const juce::String& text) { return text.trim().substring (0, maxMacroNameLength); }

void setParameterValue (juce::AudioProcessorParameter& parameter, float v) { parameter.setValue (v); }

/** A hosted plug-in's parameter is set behind the plug-in guard (a VST3's reaches its controller at once). */
void setPluginValue (juce::AudioProcessor& plugin, int index, float v)
{
    const auto& parameters = plugin.getParameters();

    // A binding can outlive the plug-in it was made for, so an index past the current parameter
    // list is ignored.
    if (juce::isPositiveAndBelow (index, parameters.size()))
        pluginguard::setValue (plugin, *parameters[index], v);
}

float valueOf (const juce::AudioProcessorParameter& parameter) { return parameter.getValue(); }

/** A slot with no binding of any kind (an effect slot's mix counts as one: it is saved like the others). */
bool isFree (const MappableParameter* slot) noexcept
{
    // A macro's slot has no parameter index of its own either, so the index alone would make it
    // look free.
    return slot != nullptr && slot->getBinding().mappedIndex == MappableParameter::noMapping && ! slot->isMacro();
}
} // namespace

//==============================================================================
MacroCurve macroCurveFromText (const juce::String& text) noexcept
{
    if (text == "in")
        return MacroCurve::in;
    if (text == "out")
        return MacroCurve::out;
    if (text == "s")
        return MacroCurve::s;
    // Unknown or empty text reads as linear, which is why writeSynthMacros can leave the attribute
    // out for linear curves.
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

// Every curve keeps the ends at 0 and 1 and changes only the way between. At x = 0.25, in gives
// 0.0625, out 0.4375, s 0.15625 and linear 0.25.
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

ProcessorParameterMapping::~ProcessorParameterMapping() { stopTimer(); }

// Gives null for a number out of range, so callers can pass an unset host slot of -1 or a number
// read from a saved state and test only the pointer.
MappableParameter* ProcessorParameterMapping::slotAt (int slot) const noexcept
{
    return juce::isPositiveAndBelow (slot, numSlots) ? links.slots[(size_t) slot] : nullptr;
}

// Null until the host reports the plug-in ready, so callers never reach an instance that is still
// loading through this method.
juce::AudioProcessor* ProcessorParameterMapping::hostedPlugin() const noexcept
{
    return links.synthHost.isPluginReady() ? links.synthHost.getPluginInstance() : nullptr;
}

// Called once editLock has been released, so that listeners and the host do not run inside an
// edit.
void ProcessorParameterMapping::broadcastAndNotify (MappableParameter& slot)
{
    slot.sendValueChangedMessageToListeners (valueOf (slot));

    if (links.notifyHost)
        links.notifyHost();
}

// The change is wrapped in a gesture, the way a host expects a user's move, so that it can be told
// apart from automation playback.
void ProcessorParameterMapping::setSlotValueInGesture (MappableParameter& slot, float value)
{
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

    // Direct application may wait for a lock and call a plug-in, so it is kept to the message
    // thread; other threads go through the queue.
    if (isMessageThread())
        applyMappedParameterValue (slot, value);
    else
        applyFromAnotherThread (slot, value);
}

// Tries the ways in order of cost and stops at the first that reports the value dealt with. It is
// queued only when both fail, which after the first has passed it on means that a lock was busy.
void ProcessorParameterMapping::slotValueChangedInBlock (int slot, float value) noexcept
{
    if (juce::isPositiveAndBelow (slot, numSlots) && ! applyOnAnyThread (slot, value)
        && ! applyToPluginInBlock (slot, value))
        waitForNextBlock (slot, value);
}

void ProcessorParameterMapping::applyFromAnotherThread (int slot, float value) noexcept
{
    if (! applyOnAnyThread (slot, value))
        waitForNextBlock (slot, value);
}

// Keeps only the newest value per slot: a second one before the next block overwrites the first.
// Slot 70 sets bit 6 of word 1.
void ProcessorParameterMapping::waitForNextBlock (int slot, float value) noexcept
{
    // The value is written before its bit is published with release order; the acquire in
    // applyValuesInBlock then guarantees that whoever sees the bit also sees this value or a newer
    // one.
    blockValue[(size_t) slot].store (value, std::memory_order_relaxed);
    blockMask[(size_t) slot / 64].fetch_or (std::uint64_t (1) << (slot % 64), std::memory_order_release);
}

// True means there is nothing left to do, which includes an unbound slot. False is returned for
// macros, effect parameters and a hosted plug-in's parameters, which have to go through
// applyToPluginInBlock.
bool ProcessorParameterMapping::applyOnAnyThread (int slotIndex, float v) noexcept
{
    const auto* slot = slotAt (slotIndex);

    if (slot == nullptr)
        return true;

    const auto binding = slot->getBinding();

    // A macro's targets are read under macrosLock, so it is left to the block.
    if (binding.macroIndex >= 0)
        return false;

    // Tested before the check for negative indexes below, because effectMix is itself negative.
    if (binding.mappedIndex == MappableParameter::effectMix)
    {
        if (juce::isPositiveAndBelow (binding.fxSlot, FxChain::numSlots))
            links.fxChain.getSlot (binding.fxSlot).mix.store (clamp01 (v));

        return true;
    }

    if (binding.mappedIndex < 0)
        return true;

    if (binding.fxSlot >= 0 || links.synthHost.isPluginReady())
        return false;

    // The false at the end sends the value through the synth's automate call instead of the setter
    // for the message thread.
    if (links.builtInInstrumentSelected && links.builtInInstrumentSelected())
        applyToBuiltInSynth (binding.mappedIndex, v, false);

    return true;
}

void ProcessorParameterMapping::applyValuesInBlock() noexcept
{
    for (size_t word = 0; word < blockMask.size(); ++word)
    {
        // A plain read first spares the costlier exchange for words with no waiting slot, the
        // usual case in a block.
        if (blockMask[word].load (std::memory_order_relaxed) == 0)
            continue;

        // Clears the whole word at once, so a bit set by another thread from here on stays for the
        // next call and is not lost.
        auto bits = blockMask[word].exchange (0, std::memory_order_acquire);
        std::uint64_t busy = 0;

        for (int bit = 0; bits != 0; ++bit, bits >>= 1)
            if ((bits & 1u) != 0)
            {
                // The inverse of the split in waitForNextBlock: word 1, bit 6 is slot 70.
                const auto slot = (int) word * 64 + bit;

                if (! applyToPluginInBlock (slot, blockValue[(size_t) slot].load (std::memory_order_relaxed)))
                    busy |= std::uint64_t (1) << bit;
            }

        // Slots that met a busy lock are marked again and retried in the next call. Their value is
        // read afresh then, so a newer one that arrived meanwhile wins.
        if (busy != 0)
            blockMask[word].fetch_or (busy, std::memory_order_release);
    }
}

// False means only that a lock was busy and the value should be tried again. A slot, macro or
// plug-in that is gone counts as done, otherwise the value would be retried in every block.
bool ProcessorParameterMapping::applyToPluginInBlock (int slotIndex, float v) noexcept
{
    const auto* slot = slotAt (slotIndex);

    if (slot == nullptr)
        return true;

    const auto binding = slot->getBinding();

    if (binding.macroIndex >= 0)
    {
        if (binding.macroIndex >= numMacros)
            return true;

        SynthMacroSlot::Resolved resolved;

        {
            // The block must not wait for an edit on the message thread, so the lock is only
            // tried.
            const juce::ScopedTryLock sl (macrosLock);

            if (! sl.isLocked())
                return false;

            // Copied out so that the plug-in is called after the lock is released.
            resolved = macros[(size_t) binding.macroIndex].resolved;
        }

        applyMacro (resolved, v);
        return true;
    }

    // Negative indexes stand for no mapping or an effect's mix, and neither is a plug-in
    // parameter.
    if (binding.mappedIndex < 0)
        return true;

    // The chain's answer is passed on, so a refused try puts the slot back in the queue.
    if (binding.fxSlot >= 0)
        return links.fxChain.trySetParameter (binding.fxSlot, binding.mappedIndex, v);

    if (auto* plugin = hostedPlugin())
    {
        setPluginValue (*plugin, binding.mappedIndex, v);

        if (links.forwardToCopies)
            links.forwardToCopies (binding.mappedIndex, v);
    }

    return true;
}

void ProcessorParameterMapping::applyPendingValues() { links.synth.takeAutomatedSettings(); }

// The message thread's counterpart of applyOnAnyThread and applyToPluginInBlock together. It
// covers the same kinds of binding but waits for macrosLock instead of trying it, so nothing is
// left to retry.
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
            SynthMacroSlot::Resolved resolved;

            {
                const juce::ScopedLock sl (macrosLock);
                resolved = macros[(size_t) binding.macroIndex].resolved;
            }

            applyMacro (resolved, v);
        }

        return;
    }

    // Has to come before the return for negative indexes, or an effect's mix would never be set.
    if (binding.mappedIndex == MappableParameter::effectMix)
    {
        if (juce::isPositiveAndBelow (binding.fxSlot, FxChain::numSlots))
            links.fxChain.getSlot (binding.fxSlot).mix.store (clamp01 (v));

        return;
    }

    if (binding.mappedIndex < 0)
        return;

    // A negative effect slot means the instrument: the hosted plug-in if one is ready, else the
    // built-in synth when that is selected.
    if (binding.fxSlot < 0)
    {
        if (auto* plugin = hostedPlugin())
        {
            setPluginValue (*plugin, binding.mappedIndex, v);

            if (links.forwardToCopies)
                links.forwardToCopies (binding.mappedIndex, v);
        }
        else if (links.builtInInstrumentSelected && links.builtInInstrumentSelected())
        {
            applyToBuiltInSynth (binding.mappedIndex, v, true);
        }

        return;
    }

    if (juce::isPositiveAndBelow (binding.fxSlot, FxChain::numSlots))
    {
        // An effect slot can be empty, in which case the value has nowhere to go.
        if (auto& plugin = links.fxChain.getSlot (binding.fxSlot).instance)
            setPluginValue (*plugin, binding.mappedIndex, v);
    }
}

// Turns a slot value of 0 to 1 into the unit of the setting. The case numbers are the indexes that
// bindings hold and that are saved with them, so renumbering would make existing mappings move
// other settings.
void ProcessorParameterMapping::applyToBuiltInSynth (int index, float value, bool messageThread) noexcept
{
    using Setting = BuiltInSynthEngine::AutomatedSetting;
    const double v = clamp01 (value);
    // Already the setting for index 0, so that case computes only the target.
    auto setting = Setting::cutoff;
    double target = 0.0;

    switch (index)
    {
        case 0:
            // Equal steps of the slot give equal ratios: 0 is 20, 0.5 about 632 and 1 is 20000.
            target = 20.0 * std::pow (1000.0, v);
            break;
        case 1:
            setting = Setting::resonance;
            target = v;
            break;
        case 2:
            setting = Setting::attack;
            // Squaring gives short times more of the range: 0.1 is 0.32, 0.5 is 8 and 1 is 32. The
            // other times below use the same shape with smaller maxima.
            target = v * v * 32.0;
            break;
        case 3:
            setting = Setting::decay;
            target = v * v * 32.0;
            break;
        case 4:
            setting = Setting::sustain;
            target = v;
            break;
        case 5:
            setting = Setting::release;
            target = v * v * 32.0;
            break;
        case 6:
            setting = Setting::unisonDetuneA;
            target = v * 100.0;
            break;
        case 7:
            setting = Setting::levelDb;
            // Runs from -60 at 0 to 6 at 1, with 0.5 at -27.
            target = v * 66.0 - 60.0;
            break;
        case 8:
        case 9:
        case 10:
        case 11:
            // Index 8 gives macro1 and index 11 the third setting after it, so the four macro
            // settings must stay consecutive in the enumeration.
            setting = (Setting) ((int) Setting::macro1 + index - 8);
            target = v;
            break;
        case 12:
            setting = Setting::glide;
            target = v * v * 2.0;
            break;
        case 13:
            setting = Setting::filterEnvAmount;
            // The middle of the range is no modulation: 0 gives -4, 0.5 gives 0 and 0.75 gives 2.
            target = (2.0 * v - 1.0) * 4.0;
            break;
        case 14:
            setting = Setting::filterEnvAttack;
            target = v * v * 4.0;
            break;
        case 15:
            setting = Setting::filterEnvDecay;
            target = v * v * 4.0;
            break;
        case 16:
            setting = Setting::filterEnvSustain;
            target = v;
            break;
        case 17:
            setting = Setting::filterEnvRelease;
            target = v * v * 4.0;
            break;
        case 18:
            setting = Setting::velocityAmount;
            target = v;
            break;
        case 19:
            setting = Setting::velocityToCutoff;
            target = v * 3.0;
            break;
        default:
            return;
    }

    // The synth has one entry for the message thread and one for other threads; the flag must
    // match the caller's thread.
    if (messageThread)
        links.synth.setAutomatedSetting (setting, target);
    else
        links.synth.automate (setting, target);
}

// Moves every resolved target of a macro from one slot value. It works on a copy of the resolved
// data, so it needs no lock while it calls the plug-in.
void ProcessorParameterMapping::applyMacro (const SynthMacroSlot::Resolved& macro, float v)
{
    auto* plugin = hostedPlugin();

    // The parameter indexes hold only for the plug-in load they were looked up in. After another
    // load the counts differ and the macro moves nothing until rebindSynthMacros has looked the
    // targets up again.
    if (plugin == nullptr || macro.count <= 0 || macro.generation != links.synthHost.loadCount.load())
        return;

    const auto& parameters = plugin->getParameters();

    for (int t = 0; t < juce::jmin (macro.count, SynthMacroSlot::maxTargets); ++t)
    {
        // A target that was not found has index -1; it is passed over while the others still move.
        const auto index = macro.index[(size_t) t];

        if (index < 0 || index >= parameters.size())
            continue;

        const auto x = shapeMacroValue (macro.curve[(size_t) t], v);
        const auto from = macro.from[(size_t) t], to = macro.to[(size_t) t];
        // With from 0.8, to 0.2 and the in curve, a slot value of 0.5 is shaped to 0.25 and gives
        // 0.8 - 0.6 * 0.25 = 0.65. A from above to simply runs the parameter backwards.
        setPluginValue (*plugin, index, clamp01 (from + (to - from) * x));
    }
}

//==============================================================================
void ProcessorParameterMapping::clearParameterMappings()
{
    {
        const juce::ScopedLock sl (editLock);

        for (auto* slot : links.slots)
            if (slot != nullptr && slot->isMapped())
                slot->clearMapping();

        // Set after the clearing loop, which would otherwise wipe the defaults again. The -1 binds
        // them to the instrument instead of an effect.
        for (const auto& d : defaultMappings)
            if (auto* slot = slotAt (d.slot))
                slot->setMapping (d.index, d.name, -1);
    }

    // A second pass outside the lock, so that listeners hear of the slots when all the defaults
    // are in place.
    for (const auto& d : defaultMappings)
        if (auto* slot = slotAt (d.slot))
            slot->sendValueChangedMessageToListeners (valueOf (*slot));

    if (links.notifyHost)
        links.notifyHost();
}

void ProcessorParameterMapping::unmapParameter (int slotIndex)
{
    if (auto* slot = slotAt (slotIndex))
    {
        {
            const juce::ScopedLock sl (editLock);
            slot->clearMapping();
        }

        broadcastAndNotify (*slot);
    }
}

void ProcessorParameterMapping::unmapSlotsWithoutMacros()
{
    // The slots are collected first and unmapped after macrosLock is released, because
    // unmapParameter takes editLock. Taking it with macrosLock held would reverse the order used
    // in assignSynthMacro and could deadlock the two.
    std::array<bool, numSlots> drivesMacro {};

    {
        const juce::ScopedLock sl (macrosLock);

        for (const auto& macro : macros)
            if (macro.hostSlot >= 0 && macro.hostSlot < numSlots)
                drivesMacro[(size_t) macro.hostSlot] = true;
    }

    for (int slot = 0; slot < numSlots; ++slot)
        if (! drivesMacro[(size_t) slot])
            if (auto* s = slotAt (slot); s != nullptr && s->isMapped())
                unmapParameter (slot);
}

void ProcessorParameterMapping::mapParameter (int slotIndex, int index, const juce::String& name, int fxSlot)
{
    if (auto* slot = slotAt (slotIndex))
    {
        {
            const juce::ScopedLock sl (editLock);
            slot->setMapping (index, name, fxSlot);
        }

        broadcastAndNotify (*slot);
    }
}

// Binds a slot to a parameter the user has just moved, and takes over that parameter's value so
// that the binding itself causes no jump.
void ProcessorParameterMapping::mapLearnedParameter (int slotIndex, int index, const juce::String& name, int fxSlot)
{
    auto* slot = slotAt (slotIndex);

    if (slot == nullptr)
        return;

    // Read before the edit lock is taken (it is never held while a plug-in is called)
    const auto current = boundParameterValue (index, fxSlot);

    {
        const juce::ScopedLock sl (editLock);
        slot->setMapping (index, name, fxSlot);

        // The parameter keeps its value: the slot's is set without reaching it
        if (current >= 0.0f)
            slot->setValueWithoutForwarding (current);
    }

    broadcastAndNotify (*slot);
}

// Returns the parameter's current value, or -1 when there is no such plug-in or parameter. Real
// values are clamped to 0 to 1, so the sign is enough to tell them apart.
float ProcessorParameterMapping::boundParameterValue (int index, int fxSlot) const
{
    juce::AudioProcessor* plugin = nullptr;

    if (fxSlot < 0)
        plugin = hostedPlugin();
    else if (juce::isPositiveAndBelow (fxSlot, FxChain::numSlots))
        plugin = links.fxChain.getSlot (fxSlot).instance.get();

    if (plugin == nullptr)
        return -1.0f;

    const auto& parameters = plugin->getParameters();

    if (! juce::isPositiveAndBelow (index, parameters.size()))
        return -1.0f;

    return clamp01 (pluginguard::getValue (*plugin, *parameters[index]));
}

juce::String ProcessorParameterMapping::mappedParameterName (int slotIndex) const
{
    auto* slot = slotAt (slotIndex);

    if (slot == nullptr || ! slot->isMapped())
        return {};

    const auto name = slot->getMappedName();
    // Names count slots from 1: slot 4 without a name is shown as "Param 5".
    return name.isNotEmpty() ? name : "Param " + juce::String (slotIndex + 1);
}

// Returns the slot that carries the mix of this effect, or -1 when the effect slot does not exist
// or no slot is free. An effect's mix gets one slot: a second call finds the first binding and
// returns it unchanged, whatever the label.
int ProcessorParameterMapping::mapEffectMix (int fxSlot, const juce::String& label)
{
    if (! juce::isPositiveAndBelow (fxSlot, FxChain::numSlots))
        return -1;

    MappableParameter* mapped = nullptr;

    {
        const juce::ScopedLock sl (editLock);

        for (int i = 0; i < numSlots; ++i)
            if (auto* slot = slotAt (i))
                if (const auto b = slot->getBinding();
                    b.mappedIndex == MappableParameter::effectMix && b.fxSlot == fxSlot)
                    return i;

        // Takes the lowest free slot. The search and the binding share one hold of editLock, so no
        // other edit can claim the slot in between.
        for (int i = 0; i < numSlots && mapped == nullptr; ++i)
        {
            auto* slot = slotAt (i);

            if (! isFree (slot))
                continue;

            const auto name = (label.isNotEmpty() ? label : "FX " + juce::String (fxSlot + 1)) + " Mix";
            slot->setMapping (MappableParameter::effectMix, name, fxSlot);
            mapped = slot;
        }
    }

    if (mapped == nullptr)
        return -1;

    broadcastAndNotify (*mapped);
    return mapped->getSlotIndex();
}

//==============================================================================
int ProcessorParameterMapping::assignSynthMacro (const juce::String& name, const juce::String& ext,
                                                 const std::vector<MacroTarget>& targets, float value)
{
    // Returns the macro's number, or -1 with nothing changed when all macros are in use, there are
    // no targets or no slot is free.
    int m = -1;
    MappableParameter* slot = nullptr;

    {
        // Held from the search to the binding, so the macro and the slot found free are still free
        // when they are taken.
        const juce::ScopedLock el (editLock);

        {
            const juce::ScopedLock sl (macrosLock);

            for (int i = 0; i < numMacros && m < 0; ++i)
                if (macros[(size_t) i].hostSlot < 0)
                    m = i;
        }

        if (m < 0 || targets.empty())
            return -1;

        // Searched from the last slot down, while mapEffectMix searches from the first up, so the
        // two meet only when the slots run short.
        for (int i = numSlots - 1; i >= 0 && slot == nullptr; --i)
            if (isFree (slotAt (i)))
                slot = slotAt (i);

        if (slot == nullptr)
            return -1;

        juce::String shownName;

        {
            const juce::ScopedLock sl (macrosLock);
            auto& macro = macros[(size_t) m];
            macro.name = macroName (name).isNotEmpty() ? macroName (name) : "Macro " + juce::String (m + 1);
            macro.ext = ext;
            macro.targets.assign (targets.begin(),
                                  targets.begin()
                                      + (std::ptrdiff_t) juce::jmin ((int) targets.size(), SynthMacroSlot::maxTargets));
            // From here on the macro counts as taken, since a host slot of 0 or more is what marks
            // one in use.
            macro.hostSlot = slot->getSlotIndex();
            // Tells a lookup already running for this macro that its answer belongs to older
            // targets.
            ++macroRevisions[(size_t) m];
            shownName = macro.name;
        }

        slot->setMacro (m, shownName);
    }

    // Runs with both locks released because it calls the plug-in, and before the value is set
    // below: until the targets are resolved, applyMacro has nothing to move.
    resolveMacroTargets (m, hostedPlugin(), links.synthHost.loadCount.load());

    if (links.notifyHost)
        links.notifyHost();

    setSlotValueInGesture (*slot, value);
    return m;
}

// Ignores a name that is empty once trimmed, and a macro that is not in use. The name is kept in
// the macro and in its slot, so both are changed within one hold of editLock.
void ProcessorParameterMapping::renameSynthMacro (int m, const juce::String& name)
{
    if (! juce::isPositiveAndBelow (m, numMacros) || macroName (name).isEmpty())
        return;

    {
        const juce::ScopedLock el (editLock);
        int hostSlot = -1;

        {
            const juce::ScopedLock sl (macrosLock);
            auto& macro = macros[(size_t) m];
            hostSlot = macro.hostSlot;

            if (hostSlot < 0)
                return;

            // The targets stay the same, so the revision is not raised and a lookup under way
            // stays valid.
            macro.name = macroName (name);
        }

        if (auto* slot = slotAt (hostSlot))
            slot->setMacro (m, macroName (name));
    }

    if (links.notifyHost)
        links.notifyHost();
}

// Expects the caller to hold editLock and to have checked the macro's number. Returns whether
// there was a macro to clear, so that the host is told only of a real change.
bool ProcessorParameterMapping::clearMacroInEdit (int m)
{
    int hostSlot = -1;

    {
        const juce::ScopedLock sl (macrosLock);
        auto& macro = macros[(size_t) m];
        hostSlot = macro.hostSlot;

        if (hostSlot < 0)
            return false;

        macro = SynthMacroSlot();
        // The revision is kept outside the macro so that it survives the reset; a lookup begun
        // before it cannot then write its old indexes into the emptied macro.
        ++macroRevisions[(size_t) m];
    }

    if (auto* slot = slotAt (hostSlot))
        slot->clearMapping();

    return true;
}

void ProcessorParameterMapping::clearSynthMacro (int m)
{
    if (! juce::isPositiveAndBelow (m, numMacros))
        return;

    bool cleared = false;

    {
        const juce::ScopedLock el (editLock);
        cleared = clearMacroInEdit (m);
    }

    if (cleared && links.notifyHost)
        links.notifyHost();
}

// The value lives in the host slot and not in the macro. An unused macro has no valid slot and
// reads as 0.
float ProcessorParameterMapping::getSynthMacroValue (int m) const
{
    if (! juce::isPositiveAndBelow (m, numMacros))
        return 0.0f;

    const juce::ScopedLock sl (macrosLock);
    auto* slot = slotAt (macros[(size_t) m].hostSlot);
    return slot != nullptr ? valueOf (*slot) : 0.0f;
}

void ProcessorParameterMapping::setSynthMacroValue (int m, float value)
{
    if (! juce::isPositiveAndBelow (m, numMacros))
        return;

    MappableParameter* slot = nullptr;

    {
        // Held only to find the slot: setting the value runs listeners and can lead back to code
        // that takes this lock.
        const juce::ScopedLock sl (macrosLock);
        slot = slotAt (macros[(size_t) m].hostSlot);
    }

    if (slot != nullptr)
        setSlotValueInGesture (*slot, value);
}

// Looks up the targets of every macro in use against the present plug-in and then applies each
// slot's value again. With no plug-in ready, the old lookups are replaced by empty ones.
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
    return juce::isPositiveAndBelow (m, numMacros) ? macros[(size_t) m] : SynthMacroSlot();
}

// Finds a target by its ID first, then by exact name, then by name in any case, and returns -1
// when none fits. The name serves plug-ins whose parameters have no ID or have changed theirs.
int ProcessorParameterMapping::findPluginParameterIndex (juce::AudioProcessor& plugin, const MacroTarget& target)
{
    const auto& parameters = plugin.getParameters();

    // The IDs and names come from the plug-in: all read in one guarded call.
    juce::StringArray ids, names;

    if (! pluginguard::call (plugin, "getName",
                             [&]
                             {
                                 for (auto* parameter : parameters)
                                 {
                                     auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
                                     // A parameter without an ID still adds an empty entry, so
                                     // that positions in the list remain parameter indexes.
                                     ids.add (hosted != nullptr ? hosted->getParameterID() : juce::String());
                                     names.add (target.parameterName.isNotEmpty() ? parameter->getName (128)
                                                                                  : juce::String());
                                 }
                             }))
        return -1;

    if (target.parameterId.isNotEmpty())
        if (const auto i = ids.indexOf (target.parameterId); i >= 0)
            return i;

    // An empty name would match the blank entries added above and pick the first parameter.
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

    // The plug-in is asked outside the lock; what it answers lands only if the targets did not change meanwhile.
    std::vector<MacroTarget> targets;
    std::uint32_t revision = 0;

    {
        const juce::ScopedLock sl (macrosLock);
        const auto& macro = macros[(size_t) m];
        // Read under the same lock as the targets, so the number belongs to exactly the targets
        // copied here.
        revision = macroRevisions[(size_t) m];

        if (macro.hostSlot >= 0)
            targets = macro.targets;
    }

    // Stays empty without a plug-in or targets, and is stored all the same, which clears indexes
    // left from an earlier plug-in.
    SynthMacroSlot::Resolved resolved;

    if (plugin != nullptr && ! targets.empty())
    {
        for (const auto& target : targets)
        {
            if (resolved.count >= SynthMacroSlot::maxTargets)
                break;

            // A target that is not found still takes a place, with index -1, so one missing
            // parameter does not discard the rest.
            const auto n = (size_t) resolved.count++;
            resolved.index[n] = findPluginParameterIndex (*plugin, target);
            resolved.from[n] = clamp01 (target.from);
            resolved.to[n] = clamp01 (target.to);
            resolved.curve[n] = target.curve;
        }

        resolved.generation = generation;
    }

    const juce::ScopedLock sl (macrosLock);

    // If the macro was cleared or replaced while the plug-in answered, the result is dropped.
    if (macroRevisions[(size_t) m] == revision)
        macros[(size_t) m].resolved = resolved;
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

        // An unbound slot of the default mappings is written as unbound, so that a read into a new instance
        // (which starts with the defaults) leaves it unbound; an unbound slot away from its default value is
        // written with its value, which a host reads back after a restore. (A macro's slot has its value among
        // the macros.)
        if (b.mappedIndex == MappableParameter::noMapping)
        {
            const auto value = valueOf (*slot);
            const auto valued = b.macroIndex < 0 && value != slot->getDefaultValue();

            if (isDefaultMappingSlot (i) || valued)
            {
                auto* e = element->createNewChildElement ("Slot");
                e->setAttribute ("index", i);
                e->setAttribute ("hostedParam", MappableParameter::noMapping);

                if (valued)
                    e->setAttribute ("value", (double) value);
            }

            continue;
        }

        // Macro slots are left to writeSynthMacros; any negative index besides an effect's mix has
        // no meaning to save.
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
    // Held for the whole write, so that the saved macros form one consistent set.
    const juce::ScopedLock sl (macrosLock);

    for (int m = 0; m < numMacros; ++m)
    {
        const auto& macro = macros[(size_t) m];

        if (macro.hostSlot < 0)
            continue;

        auto* e = element->createNewChildElement ("Macro");
        e->setAttribute ("i", m);
        e->setAttribute ("slot", macro.hostSlot);
        e->setAttribute ("name", macro.name);

        if (macro.ext.isNotEmpty())
            e->setAttribute ("ext", macro.ext);

        auto* slot = slotAt (macro.hostSlot);
        // Saved with the macro because writeParamMappings passes over macro slots. The resolved
        // indexes are not saved, as they hold only for one plug-in load.
        e->setAttribute ("value", slot != nullptr ? (double) valueOf (*slot) : 0.0);

        for (const auto& target : macro.targets)
        {
            auto* bind = e->createNewChildElement ("Bind");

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
    // A value queued before the read would reach its target after the target restored its own state.
    for (auto& word : blockMask)
        word.store (0, std::memory_order_relaxed);

    // Remembered so that listeners are told at the end only of slots whose value really changed.
    std::array<float, numSlots> before {};

    for (int i = 0; i < numSlots; ++i)
        if (auto* slot = slotAt (i))
            before[(size_t) i] = valueOf (*slot);

    {
        const juce::ScopedLock el (editLock);
        std::array<bool, numSlots> named {};

        // Macros go first: this frees their slots, and readMacros passes over any macro or slot
        // that is still in use. It happens even when the state brings no macros.
        for (int m = 0; m < numMacros; ++m)
            clearMacroInEdit (m);

        // Slots the element does not name keep their binding. An effect slot's mix (-2) is read back too.
        if (paramMappings != nullptr)
        {
            for (auto* e : paramMappings->getChildIterator())
            {
                auto* slot = slotAt (e->getIntAttribute ("index", -1));
                const auto index = e->getIntAttribute ("hostedParam", -1);
                const auto fxSlot = juce::jlimit (-1, FxChain::numSlots - 1, e->getIntAttribute ("fxSlot", -1));

                // The attribute must really be there: a missing one also reads as -1 and must not
                // be taken for a slot that was saved unbound.
                if (slot != nullptr && index == MappableParameter::noMapping && e->hasAttribute ("hostedParam")
                    && ! slot->isMacro())
                {
                    slot->clearMapping(); // written unbound
                    restoreSlotValue (*slot, *e, named);
                    continue;
                }

                // Accepts a parameter index of 0 or more, or an effect's mix with a valid effect
                // slot; a mix with fxSlot -1 is passed over and the slot keeps its binding.
                if (slot == nullptr || (index < 0 && ! (index == MappableParameter::effectMix && fxSlot >= 0)))
                    continue;

                slot->setMapping (index, e->getStringAttribute ("name"), fxSlot);
                restoreSlotValue (*slot, *e, named);
            }
        }

        // Read after the parameter mappings, so where both name one slot the parameter mapping
        // keeps it.
        if (synthMacros != nullptr)
            readMacros (*synthMacros, named);

        // An unbound slot the state does not name holds no value of its own.
        for (int i = 0; i < numSlots; ++i)
            if (auto* slot = slotAt (i); ! named[(size_t) i] && isFree (slot))
                slot->setValueWithoutForwarding (slot->getDefaultValue());
    }

    // Done after editLock is released, with all bindings in place, so a listener sees the finished
    // state.
    for (int i = 0; i < numSlots; ++i)
        if (auto* slot = slotAt (i); slot != nullptr && valueOf (*slot) != before[(size_t) i])
            slot->sendValueChangedMessageToListeners (valueOf (*slot));

    if (links.notifyHost)
        links.notifyHost();
}

void ProcessorParameterMapping::restoreSlotValue (MappableParameter& slot, const juce::XmlElement& e,
                                                  std::array<bool, numSlots>& named)
{
    // The slot's value is restored as read; its target restores its own state.
    slot.setValueWithoutForwarding (readFloatAttribute (e, "value", slot.getDefaultValue(), 0.0f, 1.0f));
    // Keeps the pass over unbound slots in readState from putting the default value over the one
    // just restored.
    named[(size_t) slot.getSlotIndex()] = true;
}

void ProcessorParameterMapping::readMacros (const juce::XmlElement& synthMacros, std::array<bool, numSlots>& named)
{
    auto unit = [] (const juce::XmlElement& e, const char* name, float fallback)
    { return readFloatAttribute (e, name, fallback, 0.0f, 1.0f); };

    for (auto* e : synthMacros.getChildWithTagNameIterator ("Macro"))
    {
        const auto m = e->getIntAttribute ("i", -1);
        auto* slot = slotAt (e->getIntAttribute ("slot", -1));

        // The first element wins: a later one that names the same macro or the same slot is passed
        // over, as is one with a number out of range.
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

        // A macro with nothing to move is not restored, in line with assignSynthMacro, which
        // refuses an empty list of targets.
        if (macro.targets.empty())
            continue;

        macro.name = e->getStringAttribute ("name").substring (0, maxMacroNameLength);
        macro.ext = e->getStringAttribute ("ext");
        macro.hostSlot = slot->getSlotIndex();

        {
            const juce::ScopedLock sl (macrosLock);
            // Stored without resolved indexes, so the macro moves nothing until a lookup such as
            // the one in rebindSynthMacros has run.
            macros[(size_t) m] = macro;
            ++macroRevisions[(size_t) m];
        }

        slot->setMacro (m, macro.name);
        restoreSlotValue (*slot, *e, named);
    }
}

} // namespace velmora::processor
