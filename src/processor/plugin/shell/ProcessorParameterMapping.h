#pragma once

#include "processor/plugin/shell/MappableParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::engine
{
class BuiltInSynthEngine;
} // namespace velmora::engine

namespace velmora::processor
{

class FxChain;
class SynthHost;

/** How a macro target follows the macro: linear, in (x²), out (1 - (1 - x)²) or s ((3 - 2x)·x²). */
enum class MacroCurve
{
    linear = 0,
    in = 1,
    out = 2,
    s = 3
};

/** "in", "out", "s"; anything else is linear. */
MacroCurve macroCurveFromText (const juce::String& text) noexcept;
juce::String macroCurveToText (MacroCurve curve);

/** The curve's shape of x (clamped to 0..1). */
float shapeMacroValue (MacroCurve curve, float x) noexcept;

/** One parameter a synth macro drives: found by parameter ID, else by name; its range and curve. */
struct MacroTarget
{
    juce::String parameterId, parameterName;
    float from = 0.0f, to = 1.0f;
    MacroCurve curve = MacroCurve::linear;
};

/** One of the eight synth macros: a host slot that fans out to up to eight parameters of the hosted plug-in. */
struct SynthMacroSlot
{
    static constexpr int maxTargets = 8;

    juce::String name, ext;
    int hostSlot = -1; ///< the slot that drives it; -1 no macro
    std::vector<MacroTarget> targets;

    /** The targets resolved against one load of the hosted plug-in (generation = its load counter, -1 none): plain
        values, copied out of the table to be applied. */
    struct Resolved
    {
        int count = 0;
        int generation = -1;
        std::array<int, maxTargets> index {};
        std::array<float, maxTargets> from {}, to {};
        std::array<MacroCurve, maxTargets> curve {};
    };

    Resolved resolved;
};

/**
    The bindings of the 128 host parameter slots: what each drives (a parameter of the hosted instrument or,
    with none hosted and a built-in instrument chosen, a setting of the built-in synth; a parameter or the mix
    of an effect slot; a synth macro), the default mappings, the eight synth macros and their state elements.

    Bindings, names and the macro table change under the edit lock: on the message thread, or in a state read on
    the host's thread (a host reads the parameters back the moment its restore returns). The edit lock and the
    macros' lock are only ever held around the tables, never while a host or a plug-in is called (a macro's targets
    are resolved and set from copies), and the audio thread takes neither. A slot's value may change on any thread: on
    the message thread it goes to its target at once. From another thread (the host's automation on the audio
    thread, or from its own thread in an offline render that may run no message loop at all) a setting of the
    built-in synth and an effect slot's mix take it at once as well, without a lock or an allocation: every value a
    host sends block by block is heard in its block. A value for a plug-in (a parameter of the hosted instrument or
    of an effect slot's plug-in, or a macro's targets) waits in an atomic slot for the start of the next block, which
    hands it over inside the render lock, where the plug-ins cannot be replaced; a value whose table is busy there
    (the effect slots', the macros') waits one block more, since the block never waits for a lock.
*/
class ProcessorParameterMapping : private juce::Timer
{
public:
    static constexpr int numSlots = 128;
    static constexpr int numMacros = 8;

    struct Links
    {
        std::array<MappableParameter*, numSlots>& slots;
        SynthHost& synthHost;
        FxChain& fxChain;
        BuiltInSynthEngine& synth;
        std::function<bool()> builtInInstrumentSelected; ///< the instrument source is not the hosted plug-in
        std::function<void()> notifyHost; ///< parameter info changed
        /** After a parameter of the hosted instrument was set: the rack hands it on to its copies of it. */
        std::function<void (int index, float value)> forwardToCopies;
    };

    explicit ProcessorParameterMapping (Links linksToUse);
    ~ProcessorParameterMapping() override;

    //==============================================================================
    /** Any thread: a slot's value changed (the slot's callback, or an automation lane). */
    void slotValueChanged (int slot, float value) noexcept;

    /** Message thread: writes the built-in synth's automated values into its settings. */
    void applyPendingValues();

    /** Audio thread, inside the render lock (an automation lane of the block): the slot's value reaches its target
        at once, a plug-in's too unless its table is busy (then at the next block). */
    void slotValueChangedInBlock (int slot, float value) noexcept;

    /** Audio thread, inside the render lock: hands the plug-ins (and the rack's copies of the hosted instrument) the
        values that other threads set for them since the last block. */
    void applyValuesInBlock() noexcept;

    /** Message thread: forwards one slot value to its target. */
    void applyMappedParameterValue (int slot, float value);

    //==============================================================================
    void clearParameterMappings();
    void unmapParameter (int slot);
    /** Unmaps every slot except the ones that drive a synth macro (a new synth loaded: its macros stay). */
    void unmapSlotsWithoutMacros();
    void mapParameter (int slot, int index, const juce::String& name, int fxSlot);
    /** Learn's binding: maps the slot as mapParameter does, and the slot takes the bound parameter's current value
        (0..1) first, so that the host reads and later writes it where the knob is and the knob never jumps. The
        parameter itself is left as it is; a binding whose parameter is missing leaves the slot's value alone.
    */
    void mapLearnedParameter (int slot, int index, const juce::String& name, int fxSlot);
    juce::String mappedParameterName (int slot) const;
    int mapEffectMix (int fxSlot, const juce::String& label);

    //==============================================================================
    int assignSynthMacro (const juce::String& name, const juce::String& ext, const std::vector<MacroTarget>& targets,
                          float value);
    void renameSynthMacro (int m, const juce::String& name);
    void clearSynthMacro (int m);
    float getSynthMacroValue (int m) const;
    void setSynthMacroValue (int m, float value);
    /** Message thread: finds every macro's targets in the hosted plug-in and hands them the macro's value. */
    void rebindSynthMacros();
    int countMappedMacros() const;
    bool isMacroSlotMapped (int m) const;
    SynthMacroSlot getMacro (int m) const;

    static int findPluginParameterIndex (juce::AudioProcessor& plugin, const MacroTarget& target);
    void resolveMacroTargets (int m, juce::AudioProcessor* plugin, int generation);

    //==============================================================================
    /** The "ParamMappings" and "SynthMacros" elements (any thread). */
    std::unique_ptr<juce::XmlElement> writeParamMappings() const;
    std::unique_ptr<juce::XmlElement> writeSynthMacros() const;

    /** Any thread (a host's state read): replaces every binding and macro with those of a state (absent elements:
        none) and sets the slots' values without handing them to their targets, which restore their own states: a
        slot takes the value the state gives it, and an unbound slot the state does not name its default. Values
        queued before the read are dropped. Nothing of the hosted plug-in is called: the caller runs
        rebindSynthMacros on the message thread afterwards.
    */
    void readState (const juce::XmlElement* paramMappings, const juce::XmlElement* synthMacros);

private:
    void timerCallback() override { applyPendingValues(); }

    MappableParameter* slotAt (int slot) const noexcept;
    juce::AudioProcessor* hostedPlugin() const noexcept;
    /** The current value (0..1) of parameter index of the hosted instrument (fxSlot -1) or of an effect slot's
        plug-in; -1 when there is no such parameter. */
    float boundParameterValue (int index, int fxSlot) const;
    void broadcastAndNotify (MappableParameter& slot);
    void setSlotValueInGesture (MappableParameter& slot, float value);
    /** Sets the built-in synth's target of parameter index 0..19 (others: nothing): on the message thread as its
        setter does, from another thread through the synth's automation. */
    void applyToBuiltInSynth (int index, float v, bool messageThread) noexcept;
    /** A value from a thread other than the message thread: the targets that take it on any thread get it at once;
        a plug-in's waits for the next block. */
    void applyFromAnotherThread (int slot, float value) noexcept;
    /** The built-in synth, an effect slot's mix, or nothing to drive: the value is handled (true); false for a
        plug-in's target. */
    bool applyOnAnyThread (int slot, float value) noexcept;
    void waitForNextBlock (int slot, float value) noexcept;
    /** In the block: one slot's value to its plug-in target; false when a table it needs is busy. */
    bool applyToPluginInBlock (int slot, float value) noexcept;
    void applyMacro (const SynthMacroSlot::Resolved& macro, float v);
    bool clearMacroInEdit (int m);
    void restoreSlotValue (MappableParameter& slot, const juce::XmlElement& e, std::array<bool, numSlots>& named);
    void readMacros (const juce::XmlElement& synthMacros, std::array<bool, numSlots>& named);

    Links links;
    std::array<SynthMacroSlot, numMacros> macros;
    juce::CriticalSection editLock; // the bindings and the macro table against a state read on a host thread
    mutable juce::CriticalSection macrosLock; // the macro table against a save on a host thread (inside editLock)
    std::array<std::uint32_t, numMacros> macroRevisions {}; // under macrosLock: moves whenever a macro's targets do

    // Values from other threads that wait for the next block: the newest per slot, and a bit per slot that waits.
    std::array<std::atomic<float>, numSlots> blockValue {};
    std::array<std::atomic<std::uint64_t>, 2> blockMask {};

    JUCE_DECLARE_NON_COPYABLE (ProcessorParameterMapping)
};

} // namespace velmora::processor
