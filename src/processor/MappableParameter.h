#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

/** One of the 128 generic host parameters ("Param 1" ... "Param 128", IDs "mappedParam0" ...).

    Every value change calls the slot's callback with the slot index and the new value; the owner
    applies it to the slot's mapping target. The callback runs on whatever thread the host sets
    parameters on, so it must do constant work and must not allocate.
*/
class MappableParameter : public juce::AudioParameterFloat
{
public:
    using Callback = std::function<void (int slot, float value)>;

    explicit MappableParameter (int slotIndex)
        : juce::AudioParameterFloat (juce::ParameterID ("mappedParam" + juce::String (slotIndex), 1),
                                     "Param " + juce::String (slotIndex + 1),
                                     juce::NormalisableRange<float> (0.0f, 1.0f, 0.0001f), 0.0f)
        , index (slotIndex)
    {
    }

    int getSlotIndex() const noexcept { return index; }

    /** Sets or clears (nullptr) the value-changed callback. Message thread, before or after processing. */
    void setCallback (Callback newCallback)
    {
        callback = std::move (newCallback);
        hasCallback.store (callback != nullptr);
    }

private:
    void valueChanged (float newValue) override
    {
        if (hasCallback.load() && callback != nullptr)
            callback (index, newValue);
    }

    const int index;
    Callback callback;
    std::atomic<bool> hasCallback { false };
};
