#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Every call into an outside plug-in instance goes through here: behind the crash guard, and never again into
    an instance that faulted once.

    A fault inside a call is recorded against the instance (a fixed process-wide table, lock-free: the audio
    thread and the rack's workers record and ask too). From then on every call into that instance is refused and
    reports false, as the faulting call did, and the instance is never deleted: what faulted may hold locks and
    half-changed memory, so its destructor must not run either. Owners keep instances in a pointer with
    InstanceDeleter (InstancePtr, or a shared pointer made from one), which leaves a faulted instance alone.

    A language exception thrown out of a call is caught and reported as false too, without marking the instance.
*/
namespace pluginguard
{
/** True once a call into this instance faulted (null: false). Any thread, no lock. */
bool hasFaulted (const juce::AudioProcessor* instance) noexcept;

/** For a faulted instance: the call that faulted ("processBlock", ...) and the module and offset it faulted at
    (crashguard::describeAddress); empty for one that never faulted. */
juce::String describeFault (const juce::AudioProcessor* instance);

/** Records a fault of the instance (the guarded calls do; tests may). Lock-free; ignored once the table is full. */
void recordFault (const juce::AudioProcessor& instance, const char* call) noexcept;

/** The untyped form of call: runs fn (context) behind the crash guard unless the instance faulted before. */
bool callInstance (juce::AudioProcessor& instance, const char* name, void (*fn) (void*), void* context) noexcept;

/** Runs fn behind the crash guard unless the instance faulted before. False when it faulted now (then recorded)
    or before (fn is not called), or when fn threw. */
template <typename Fn>
bool call (juce::AudioProcessor& instance, const char* name, Fn&& fn) noexcept
{
    struct Context
    {
        Fn& fn;
        bool threw = false;
    } context { fn };

    const auto ran = callInstance (
        instance, name,
        [] (void* c)
        {
            auto& ctx = *static_cast<Context*> (c);

            try
            {
                ctx.fn();
            }
            catch (...)
            {
                ctx.threw = true;
            }
        },
        &context);

    return ran && ! context.threw;
}

/** The instance's processBlock. When it does not run to its end the audio and MIDI are cleared: a faulted
    instance is silent. Audio thread or rack worker. */
bool processBlock (juce::AudioProcessor& instance, juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) noexcept;

/** setRateAndBufferSizeDetails, then prepareToPlay. */
bool prepareToPlay (juce::AudioProcessor& instance, double sampleRate, int blockSize) noexcept;

bool releaseResources (juce::AudioProcessor& instance) noexcept;

/** getStateInformation into a cleared block (left empty when the call does not finish). */
bool getState (juce::AudioProcessor& instance, juce::MemoryBlock& state) noexcept;

bool setState (juce::AudioProcessor& instance, const void* data, int size) noexcept;
bool setState (juce::AudioProcessor& instance, const juce::MemoryBlock& state) noexcept;

/** hasEditor; false for a faulted instance. */
bool hasEditor (juce::AudioProcessor& instance) noexcept;

/** createEditorIfNeeded; null when the call does not finish. */
juce::AudioProcessorEditor* createEditor (juce::AudioProcessor& instance) noexcept;

/** Deletes an instance, except one that faulted: that one stays for the rest of the process. Takes over from
    std::default_delete, so a plain unique pointer moves into an InstancePtr. */
struct InstanceDeleter
{
    InstanceDeleter() noexcept = default;

    template <typename Other>
    InstanceDeleter (const std::default_delete<Other>&) noexcept
    {
    }

    void operator() (juce::AudioProcessor* instance) const noexcept;
};

template <typename Type = juce::AudioProcessor>
using InstancePtr = std::unique_ptr<Type, InstanceDeleter>;
} // namespace pluginguard
