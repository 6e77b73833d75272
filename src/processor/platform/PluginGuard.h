#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <utility>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** Every call into an outside plug-in instance goes through here: behind the crash guard, and never again into
    an instance that faulted once.

    A fault inside a call is recorded against the instance (a fixed process-wide table, lock-free: the audio
    thread and the rack's workers record and ask too). From then on every call into that instance is refused and
    reports false, as the faulting call did, and the instance is never deleted: what faulted may hold locks and
    half-changed memory, so its destructor must not run either. Owners keep instances in a pointer with
    InstanceDeleter (InstancePtr, or a shared pointer made from one), which leaves a faulted instance alone.

    A language exception thrown out of a call is caught and reported as false too, without marking the instance.

    JUCE's VST3 host takes the message manager's lock inside a plug-in's state calls, prepareToPlay and a
    parameter's text, and runs its deletion on the message thread. From any other thread those calls take the lock
    here first, outside the crash guard, and release it after the guard returns: a fault inside leaves no lock held.
    JUCE's own calls into a VST3 plug-in (its parameter dispatcher's timer, its editor's calls into the plug-in's
    view, its run loop's handlers and timers) go through the guard too. The calls that never come on a real-time
    path (creation, prepareToPlay, state, deletion) give their thread its signal stack and keep stacks ready for the
    audio threads (crashguard::prepareThread, reserveThreadStacks).

    What reaches a plug-in's own code (JUCE 7.0.5's VST3 and LV2 hosting): the audio and state calls, bus layouts,
    reset, programs, the editor and every call on it, getPluginDescription (a VST3's factory),
    getTailLengthSeconds (VST3), and of a VST3 parameter its name, label, default, text and, on the message
    thread, setValue (the controller's setParamNormalized). JUCE answers getParameters, getLatencySamples,
    acceptsMidi and a parameter's getValue and step count from its own records; they go through here anyway
    where a loop over an instance's parameters does both kinds of call.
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

/** True for an instance whose host takes the message manager's lock inside its state calls, prepareToPlay and a
    parameter's text (JUCE's VST3 host). A caller that holds a lock of its own around such a call, one that the
    message thread takes while it runs, takes the message lock before it, off the message thread: the two are then
    always taken in one order. */
bool takesMessageLock (const juce::AudioProcessor& instance) noexcept;

/** While one lives, the calling thread makes none of the calls that would take the message manager's lock
    (takesMessageLock's instances, the calls it names) unless it holds that lock already: they give false at once,
    without calling the plug-in or marking the instance. A thread off the message thread that holds a lock the
    message thread waits for, without having taken the message lock first, opens one: a host's save that found no
    such plug-in as it began, and so did not take the message lock, never waits for it when one arrives while it
    runs (the message thread, ending that load, waits for the save). Scopes nest. */
class ScopedMessageLockRefused
{
public:
    ScopedMessageLockRefused() noexcept;
    ~ScopedMessageLockRefused();

    JUCE_DECLARE_NON_COPYABLE (ScopedMessageLockRefused)
};

/** The untyped form of call: runs fn (context) behind the crash guard unless the instance faulted before; with a
    hang limit, a call that runs longer is ended as a fault (crashguard::callGuardedWithin). */
bool callInstance (juce::AudioProcessor& instance, const char* name, void (*fn) (void*), void* context,
                   int hangLimitMs = 0) noexcept;

/** Runs fn behind the crash guard unless the instance faulted before. False when it faulted now (then recorded)
    or before (fn is not called), or when fn threw. With a hang limit (milliseconds), a call that does not return
    within it is ended and recorded as a fault too. */
template <typename Fn>
bool call (juce::AudioProcessor& instance, const char* name, Fn&& fn, int hangLimitMs = 0) noexcept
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
        &context, hangLimitMs);

    return ran && ! context.threw;
}

/** Runs fn behind the guard and gives what it returned; fallback when the call was refused, faulted or threw. On
    the audio thread the result must be a type whose copy does not allocate. */
template <typename Result, typename Fn>
Result callOr (juce::AudioProcessor& instance, const char* name, Result fallback, Fn&& fn) noexcept
{
    Result result = fallback;
    return call (instance, name, [&] { result = fn(); }) ? result : fallback;
}

/** A parameter of the instance: its getValue (0 when refused); any thread, no allocation. */
float getValue (juce::AudioProcessor& instance, const juce::AudioProcessorParameter& parameter) noexcept;

/** A parameter of the instance: its setValue; any thread, no allocation. */
bool setValue (juce::AudioProcessor& instance, juce::AudioProcessorParameter& parameter, float value) noexcept;

/** The one way to a parameter's texts: runs fn, which asks parameters of the instance for their texts (getText,
    getValueForText, getCurrentValueAsText, with their names, labels and values as it needs), behind the guard as
    one call. A VST3 parameter's text comes from the plug-in's controller under the message manager's lock: off the
    message thread the guard takes it first (and refuses the call inside a ScopedMessageLockRefused). A loop over
    an instance's parameters goes through here whole; the helpers below are made of it. False when the call was
    refused, faulted or threw. */
template <typename Fn>
bool callTexts (juce::AudioProcessor& instance, Fn&& fn) noexcept
{
    return call (instance, "getText", fn);
}

/** callTexts, giving what fn returned; fallback when the call was refused, faulted or threw. */
template <typename Result, typename Fn>
Result textsOr (juce::AudioProcessor& instance, Result fallback, Fn&& fn) noexcept
{
    return callOr (instance, "getText", std::move (fallback), fn);
}

/** A parameter of the instance: its name and its label (its units), which a VST3 plug-in's controller gives (empty
    when refused). */
juce::String getName (juce::AudioProcessor& instance, const juce::AudioProcessorParameter& parameter,
                      int maximumLength = 128);
juce::String getLabel (juce::AudioProcessor& instance, const juce::AudioProcessorParameter& parameter);

/** A parameter of the instance: its text for a value, its text for its current value (empty when refused) and its
    value for a text (fallback when refused), through callTexts. */
juce::String getText (juce::AudioProcessor& instance, const juce::AudioProcessorParameter& parameter, float value,
                      int maximumLength = 128);
juce::String getCurrentValueAsText (juce::AudioProcessor& instance, const juce::AudioProcessorParameter& parameter);
float getValueForText (juce::AudioProcessor& instance, const juce::AudioProcessorParameter& parameter,
                       const juce::String& text, float fallback = 0.0f);

/** The instance's getPluginDescription (a VST3 asks its module's factory); false when it is no outside instance
    or the call was refused. */
bool getDescription (juce::AudioProcessor& instance, juce::PluginDescription& description);

/** The instance's getTailLengthSeconds; 0 when refused. */
double getTailLengthSeconds (juce::AudioProcessor& instance) noexcept;

/** The instance's processBlock. When it does not run to its end the audio and MIDI are cleared: a faulted
    instance is silent. One that does not return within processHangLimitMs (offlineHangLimitMs while it renders
    offline) has stopped responding: the call is ended and the instance faulted. Audio thread or rack worker. */
bool processBlock (juce::AudioProcessor& instance, juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) noexcept;

constexpr int processHangLimitMs = 1000, offlineHangLimitMs = 10000;

/** True when the instance faulted by not returning from a call in time (a hang, not a crash). */
bool faultedByHanging (const juce::AudioProcessor* instance) noexcept;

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

/** Runs fn (a call that reaches a hosted editor: its size, position, visibility, desktop or scale) behind the
    guard of the editor's instance; a component that is no plug-in's editor runs it unguarded. */
template <typename Fn>
bool callEditor (juce::Component& editor, const char* name, Fn&& fn) noexcept
{
    if (auto* hosted = dynamic_cast<juce::AudioProcessorEditor*> (&editor))
        return call (hosted->processor, name, fn);

    fn();
    return true;
}

/** Deletes an editor (a plain component too) behind its instance's guard. The editor of an instance that faulted,
    or whose deletion faults, is never deleted (its destructor calls the plug-in): it is taken off its parent and
    the desktop, behind the crash guard, and left for the rest of the process. */
void deleteEditor (juce::Component* editor) noexcept;

/** Creates an instance through the format behind the crash guard, on the thread the format creates on (the
    message thread for JUCE's formats), leaving the working folder as it was. A fault gives no instance and an
    error that names the place, and from then on the plug-in's module is refused (it may hold half-made state).
    The caller loads the module first, outside the guard: a fault inside the system's loader must end the process,
    for the dead-man record to name it, as a jump out of the loader would leave its locks held. */
std::unique_ptr<juce::AudioPluginInstance> createInstance (juce::AudioPluginFormat& format,
                                                           const juce::PluginDescription& description,
                                                           double sampleRate, int blockSize, juce::String& error);

/** The format's findAllTypesForFile behind the crash guard (a VST3 scan makes an instance of each class it
    lists), under the rules of createInstance; false with an error when it faulted or the module was refused. */
bool findAllTypes (juce::AudioPluginFormat& format, juce::OwnedArray<juce::PluginDescription>& results,
                   const juce::String& fileOrIdentifier, juce::String& error);

/** True when a creation or a scan of this module (a bundle's path, an LV2 URI) faulted in this process. */
bool moduleFaulted (const juce::String& fileOrIdentifier);

/** Deletes an instance behind the guard, except one that faulted: that one stays for the rest of the process (as
    does one whose destructor faults). Takes over from std::default_delete, so a plain unique pointer moves into an
    InstancePtr. */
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

} // namespace velmora::processor
