#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** One of the 128 generic host parameters ("Param 1" ... "Param 128", IDs "mappedParam0" ...).

    A slot carries at most one binding: a parameter of the instrument (mapped index >= 0 with effect slot -1),
    a parameter of an effect slot's plug-in (effect slot 0..3), an effect slot's mix (mapped index -2) or a
    synth macro. The binding changes on the message thread or in a state read on the host's thread (the owner keeps
    the two apart) and is kept in one atomic word, which the audio thread may read; the names the host reads are swapped in whole, so a host thread asking for the name reads the old or the new one.

    Every value change calls the slot's callback with the slot index and the new value; the owner applies it to
    the slot's target. The callback runs on whatever thread the host sets parameters on, so it must do constant
    work and must not allocate.
*/
class MappableParameter : public juce::AudioParameterFloat
{
public:
    using Callback = std::function<void (int slot, float value)>;

    static constexpr int noMapping = -1;
    static constexpr int effectMix = -2;

    explicit MappableParameter (int slotIndex)
        : juce::AudioParameterFloat (juce::ParameterID ("mappedParam" + juce::String (slotIndex), 1),
                                     "Param " + juce::String (slotIndex + 1),
                                     juce::NormalisableRange<float> (0.0f, 1.0f, 0.0001f), defaultValue)
        , index (slotIndex)
    {
        names = std::make_shared<const Names> (Names { {}, defaultName() });
    }

    int getSlotIndex() const noexcept { return index; }

    /** The value (0..1) a slot has when nothing set it. */
    static constexpr float defaultValue = 0.0f;
    float getDefaultValue() const override { return defaultValue; }

    /** Sets or clears (nullptr) the value-changed callback. Message thread, before or after processing. */
    void setCallback (Callback newCallback)
    {
        callback = std::move (newCallback);
        hasCallback.store (callback != nullptr);
    }

    //==============================================================================
    struct Binding
    {
        int mappedIndex = noMapping; ///< >= 0 a parameter index, -2 an effect slot's mix
        int fxSlot = -1; ///< -1 the instrument, 0..3 an effect slot
        int macroIndex = -1; ///< 0..7 a synth macro
    };

    Binding getBinding() const noexcept { return unpack (binding.load()); }
    bool isMapped() const noexcept { return getBinding().mappedIndex >= 0; }
    bool isMacro() const noexcept { return getBinding().macroIndex >= 0; }
    int getMappedIndex() const noexcept { return getBinding().mappedIndex; }
    int getFxSlot() const noexcept { return getBinding().fxSlot; }
    int getMacroIndex() const noexcept { return getBinding().macroIndex; }
    juce::String getMappedName() const { return loadNames()->mapped; }

    /** Binds the slot to a parameter (or, with index -2, an effect slot's mix); shows the name, or
        "Param n" when it is empty. Message thread or a state read.
    */
    void setMapping (int mappedIndex, const juce::String& mappedName, int fxSlot)
    {
        store ({ mappedIndex, fxSlot, -1 }, mappedName, mappedName.isNotEmpty() ? mappedName : defaultName());
    }

    void clearMapping() { store ({}, {}, defaultName()); }

    /** Drives synth macro m (0..7), shown as "Macro: " + its name. Message thread or a state read. */
    void setMacro (int m, const juce::String& macroName) { store ({ noMapping, -1, m }, {}, "Macro: " + macroName); }

    /** Sets the value without handing it to the target (a state read restores both sides): on the message thread,
        or in a state read on the host's thread. A value the host's automation sets meanwhile is not forwarded either.
    */
    void setValueWithoutForwarding (float newValue)
    {
        const bool had = hasCallback.exchange (false);
        static_cast<juce::AudioProcessorParameter&> (*this).setValue (newValue);
        hasCallback.store (had);
    }

    juce::String getName (int maximumStringLength) const override
    {
        return loadNames()->display.substring (0, maximumStringLength);
    }

private:
    struct Names
    {
        juce::String mapped, display;
    };

    juce::String defaultName() const { return "Param " + juce::String (index + 1); }

    std::shared_ptr<const Names> loadNames() const { return std::atomic_load (&names); }

    void store (Binding b, const juce::String& mapped, const juce::String& display)
    {
        std::atomic_store (&names, std::make_shared<const Names> (Names { mapped, display }));
        binding.store (pack (b));
    }

    static std::uint64_t pack (Binding b) noexcept
    {
        return (std::uint64_t) (std::uint32_t) b.mappedIndex | ((std::uint64_t) (std::uint8_t) (b.fxSlot + 1) << 32)
               | ((std::uint64_t) (std::uint8_t) (b.macroIndex + 1) << 40);
    }

    static Binding unpack (std::uint64_t v) noexcept
    {
        return { (int) (std::int32_t) (std::uint32_t) (v & 0xffffffffu), (int) ((v >> 32) & 0xffu) - 1,
                 (int) ((v >> 40) & 0xffu) - 1 };
    }

    void valueChanged (float newValue) override
    {
        if (hasCallback.load() && callback != nullptr)
            callback (index, newValue);
    }

    const int index;
    Callback callback;
    std::atomic<bool> hasCallback { false };
    std::atomic<std::uint64_t> binding { pack ({}) };
    std::shared_ptr<const Names> names;
};

} // namespace velmora::processor
