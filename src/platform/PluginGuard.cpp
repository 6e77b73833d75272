#include "PluginGuard.h"

#include "CrashGuard.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace
{
/** One recorded fault: the instance is published last, so a reader that finds it finds the rest. */
struct Fault
{
    std::atomic<const void*> instance { nullptr };
    std::uintptr_t address = 0;
    const char* call = nullptr;
};

constexpr int maxFaults = 1024;
std::array<Fault, maxFaults> faults;
std::atomic<int> claimedFaults { 0 };
std::atomic<bool> guardInstalled { false };

const Fault* findFault (const void* instance) noexcept
{
    if (instance == nullptr)
        return nullptr;

    const auto n = juce::jmin (claimedFaults.load (std::memory_order_acquire), maxFaults);

    for (int i = 0; i < n; ++i)
        if (faults[(size_t) i].instance.load (std::memory_order_acquire) == instance)
            return &faults[(size_t) i];

    return nullptr;
}
} // namespace

namespace pluginguard
{
bool hasFaulted (const juce::AudioProcessor* instance) noexcept { return findFault (instance) != nullptr; }

juce::String describeFault (const juce::AudioProcessor* instance)
{
    const auto* fault = findFault (instance);

    if (fault == nullptr)
        return {};

    return juce::String (fault->call != nullptr ? fault->call : "a call") + " at "
           + crashguard::describeAddress (fault->address);
}

void recordFault (const juce::AudioProcessor& instance, const char* call) noexcept
{
    if (hasFaulted (&instance))
        return;

    const auto index = claimedFaults.fetch_add (1, std::memory_order_acq_rel);

    if (index >= maxFaults)
        return;

    auto& fault = faults[(size_t) index];
    fault.address = crashguard::lastFaultAddress();
    fault.call = call;
    fault.instance.store (&instance, std::memory_order_release);
}

bool callInstance (juce::AudioProcessor& instance, const char* name, void (*fn) (void*), void* context) noexcept
{
    if (hasFaulted (&instance))
        return false;

    if (! guardInstalled.load (std::memory_order_acquire))
    {
        crashguard::install();
        guardInstalled.store (true, std::memory_order_release);
    }

    if (crashguard::callGuarded (fn, context))
        return true;

    recordFault (instance, name);
    return false;
}

bool processBlock (juce::AudioProcessor& instance, juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) noexcept
{
    if (call (instance, "processBlock", [&] { instance.processBlock (audio, midi); }))
        return true;

    audio.clear();
    midi.clear();
    return false;
}

bool prepareToPlay (juce::AudioProcessor& instance, double sampleRate, int blockSize) noexcept
{
    return call (instance, "prepareToPlay",
                 [&]
                 {
                     instance.setRateAndBufferSizeDetails (sampleRate, blockSize);
                     instance.prepareToPlay (sampleRate, blockSize);
                 });
}

bool releaseResources (juce::AudioProcessor& instance) noexcept
{
    return call (instance, "releaseResources", [&] { instance.releaseResources(); });
}

bool getState (juce::AudioProcessor& instance, juce::MemoryBlock& state) noexcept
{
    state.reset();

    if (call (instance, "getStateInformation", [&] { instance.getStateInformation (state); }))
        return true;

    state.reset();
    return false;
}

bool setState (juce::AudioProcessor& instance, const void* data, int size) noexcept
{
    return call (instance, "setStateInformation", [&] { instance.setStateInformation (data, size); });
}

bool setState (juce::AudioProcessor& instance, const juce::MemoryBlock& state) noexcept
{
    return setState (instance, state.getData(), (int) state.getSize());
}

bool hasEditor (juce::AudioProcessor& instance) noexcept
{
    bool has = false;
    return call (instance, "hasEditor", [&] { has = instance.hasEditor(); }) && has;
}

juce::AudioProcessorEditor* createEditor (juce::AudioProcessor& instance) noexcept
{
    juce::AudioProcessorEditor* editor = nullptr;

    if (! call (instance, "createEditor", [&] { editor = instance.createEditorIfNeeded(); }))
        return nullptr;

    return editor;
}

void InstanceDeleter::operator() (juce::AudioProcessor* instance) const noexcept
{
    // A faulted instance is abandoned: its destructor would run the plug-in's code again.
    if (! hasFaulted (instance))
        delete instance;
}
} // namespace pluginguard
