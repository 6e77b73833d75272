#include "processor/platform/PluginGuard.h"

#include "model/platform/CrashGuard.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>

#include "processor/ProcessorNamespace.h"

namespace juce
{
// From the VST3 host of the project's JUCE (cmake/patches/vst3-view-and-dispatcher-calls-guarded.patch): whether an
// instance is one of its plug-ins, and the guard its own calls into a plug-in (parameter dispatcher, editor, run
// loop) go through.
bool isVST3PluginInstance (const AudioProcessor& processor) noexcept;
extern bool (*vst3HostCallGuard) (AudioProcessor* instance, const char* call, void (*fn) (void*), void* context);
} // namespace juce

namespace velmora::processor
{

namespace
{
/** One recorded fault: the instance is published last, so a reader that finds it finds the rest. */
struct Fault
{
    std::atomic<const void*> instance { nullptr };
    std::uintptr_t address = 0;
    const char* call = nullptr;
    bool hung = false; ///< it did not return in time
};

constexpr int maxFaults = 1024;
std::array<Fault, maxFaults> faults;
std::atomic<int> claimedFaults { 0 };
std::atomic<bool> guardInstalled { false };

/** The instance whose guarded call this thread is inside (the innermost), or null. */
thread_local const juce::AudioProcessor* guardedInstance = nullptr;

/** How many ScopedMessageLockRefused live on this thread. */
thread_local int messageLockRefusals = 0;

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

    return juce::String (fault->call != nullptr ? fault->call : "a call") + (fault->hung ? " (stopped responding)" : "")
           + " at " + crashguard::describeAddress (fault->address);
}

bool faultedByHanging (const juce::AudioProcessor* instance) noexcept
{
    const auto* fault = findFault (instance);
    return fault != nullptr && fault->hung;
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
    fault.hung = crashguard::lastFaultSignal() == crashguard::hangSignal();
    fault.instance.store (&instance, std::memory_order_release);
}

namespace
{
/** The calls in which JUCE's VST3 host takes the message manager's lock (or, for the destructor, runs on the message
    thread unless the caller holds that lock). */
bool callTakesMessageLock (const char* name) noexcept
{
    for (const auto* locking :
         { "prepareToPlay", "getStateInformation", "setStateInformation", "getText", "getValueForText", "destructor" })
        if (std::strcmp (name, locking) == 0)
            return true;

    return false;
}

/** Holds the message manager's lock for a call that would take it inside the plug-in's host, from a thread other
    than the message thread. Taken here, in the caller's frame: JUCE's own lock inside the call then finds it held
    by this thread and takes nothing, and a jump out of the plug-in comes back to this frame, which releases it.
    Taken inside, a jump would skip its release and park the message thread for good. A deletion then runs on
    this thread, behind its guard, instead of unguarded on the message thread. Inside a ScopedMessageLockRefused
    it takes nothing and the call is refused. */
class ScopedHostLock
{
public:
    ScopedHostLock (juce::AudioProcessor& instance, const char* name)
    {
        if (! callTakesMessageLock (name) || ! juce::isVST3PluginInstance (instance))
            return;

        auto* manager = juce::MessageManager::getInstanceWithoutCreating();

        if (manager == nullptr || manager->currentThreadHasLockedMessageManager())
            return;

        if (messageLockRefusals > 0)
            refused = true;
        else
            lock.emplace();
    }

    bool isRefused() const noexcept { return refused; }

private:
    std::optional<juce::MessageManagerLock> lock;
    bool refused = false;
};

void ensureGuardInstalled()
{
    if (! guardInstalled.load (std::memory_order_acquire))
    {
        crashguard::install();
        juce::vst3HostCallGuard =
            [] (juce::AudioProcessor* instance, const char* name, void (*fn) (void*), void* context)
        {
            // JUCE's call inside one of ours into the same instance (its dispatcher inside a state call, a
            // parameter's setValue): the guard of ours catches it, under the name of our call.
            if (instance != nullptr && instance == guardedInstance)
            {
                fn (context);
                return true;
            }

            if (instance != nullptr)
                return call (*instance, name, [&] { fn (context); });

            // A run loop's handler or timer: whose it is JUCE does not know, so no instance is marked.
            bool threw = false;
            const auto finished = crashguard::runGuarded (
                [&]
                {
                    try
                    {
                        fn (context);
                    }
                    catch (...)
                    {
                        threw = true;
                    }
                });

            return finished && ! threw;
        };
        guardInstalled.store (true, std::memory_order_release);
    }
}

/** For the calls that never come on a real-time path: this thread's signal stack, and stacks kept ready for the
    audio threads that follow (a host's own, whose first guarded block takes one). */
void prepareThisThread (int stacksForOthers = 0)
{
    ensureGuardInstalled();
    crashguard::prepareThread();

    if (stacksForOthers > 0)
        crashguard::reserveThreadStacks (stacksForOthers);
}
} // namespace

bool takesMessageLock (const juce::AudioProcessor& instance) noexcept { return juce::isVST3PluginInstance (instance); }

ScopedMessageLockRefused::ScopedMessageLockRefused() noexcept { ++messageLockRefusals; }

ScopedMessageLockRefused::~ScopedMessageLockRefused() { --messageLockRefusals; }

bool callInstance (juce::AudioProcessor& instance, const char* name, void (*fn) (void*), void* context,
                   int hangLimitMs) noexcept
{
    if (hasFaulted (&instance))
        return false;

    ensureGuardInstalled();
    const ScopedHostLock lock (instance, name);

    // Asked again once the lock is held: the message thread may have faulted in a call of its own into the
    // instance while this thread waited for it.
    if (lock.isRefused() || hasFaulted (&instance))
        return false;

    const juce::ScopedValueSetter<const juce::AudioProcessor*> inside (guardedInstance, &instance);

    // A guarded call nested in this one (JUCE's parameter dispatcher inside a state call) may have faulted: the
    // instance is done with, whatever the rest of this call did.
    if (hangLimitMs > 0 ? crashguard::callGuardedWithin (hangLimitMs, fn, context)
                        : crashguard::callGuarded (fn, context))
        return ! hasFaulted (&instance);

    recordFault (instance, name);
    return false;
}

float getValue (juce::AudioProcessor& instance, const juce::AudioProcessorParameter& parameter) noexcept
{
    return callOr (instance, "getValue", 0.0f, [&] { return parameter.getValue(); });
}

bool setValue (juce::AudioProcessor& instance, juce::AudioProcessorParameter& parameter, float value) noexcept
{
    return call (instance, "setValue", [&] { parameter.setValue (value); });
}

juce::String getName (juce::AudioProcessor& instance, const juce::AudioProcessorParameter& parameter, int maximumLength)
{
    return callOr (instance, "getName", juce::String(), [&] { return parameter.getName (maximumLength); });
}

juce::String getLabel (juce::AudioProcessor& instance, const juce::AudioProcessorParameter& parameter)
{
    return callOr (instance, "getLabel", juce::String(), [&] { return parameter.getLabel(); });
}

juce::String getText (juce::AudioProcessor& instance, const juce::AudioProcessorParameter& parameter, float value,
                      int maximumLength)
{
    return textsOr (instance, juce::String(), [&] { return parameter.getText (value, maximumLength); });
}

juce::String getCurrentValueAsText (juce::AudioProcessor& instance, const juce::AudioProcessorParameter& parameter)
{
    return textsOr (instance, juce::String(), [&] { return parameter.getCurrentValueAsText(); });
}

float getValueForText (juce::AudioProcessor& instance, const juce::AudioProcessorParameter& parameter,
                       const juce::String& text, float fallback)
{
    return textsOr (instance, fallback, [&] { return parameter.getValueForText (text); });
}

bool getDescription (juce::AudioProcessor& instance, juce::PluginDescription& description)
{
    auto* plugin = dynamic_cast<juce::AudioPluginInstance*> (&instance);

    if (plugin == nullptr)
        return false;

    juce::PluginDescription read;

    if (! call (instance, "getPluginDescription", [&] { plugin->fillInPluginDescription (read); }))
        return false;

    description = read;
    return true;
}

double getTailLengthSeconds (juce::AudioProcessor& instance) noexcept
{
    return callOr (instance, "getTailLengthSeconds", 0.0, [&] { return instance.getTailLengthSeconds(); });
}

bool processBlock (juce::AudioProcessor& instance, juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) noexcept
{
    if (call (
            instance, "processBlock", [&] { instance.processBlock (audio, midi); },
            instance.isNonRealtime() ? offlineHangLimitMs : processHangLimitMs))
        return true;

    audio.clear();
    midi.clear();
    return false;
}

bool prepareToPlay (juce::AudioProcessor& instance, double sampleRate, int blockSize) noexcept
{
    prepareThisThread (4);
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
    prepareThisThread();

    if (call (instance, "getStateInformation", [&] { instance.getStateInformation (state); }))
        return true;

    state.reset();
    return false;
}

bool setState (juce::AudioProcessor& instance, const void* data, int size) noexcept
{
    prepareThisThread();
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

void deleteEditor (juce::Component* editor) noexcept
{
    if (editor == nullptr)
        return;

    auto* hosted = dynamic_cast<juce::AudioProcessorEditor*> (editor);

    if (hosted == nullptr)
    {
        delete editor;
        return;
    }

    if (call (hosted->processor, "closeEditor", [editor] { delete editor; }))
        return;

    // Left as it is, off every parent and the desktop, so that no move of ours reaches it again.
    crashguard::runGuarded (
        [editor]
        {
            if (auto* parent = editor->getParentComponent())
                parent->removeChildComponent (editor);

            if (editor->isOnDesktop())
                editor->removeFromDesktop();
        });
}

namespace
{
std::mutex faultedModulesLock;
juce::StringArray faultedModules;

/** Runs a creation or a scan of a module behind the crash guard; false with an error when it faulted (the module
    is then refused from here on) or was refused. */
template <typename Fn>
bool runModuleCall (const juce::String& module, const char* what, juce::String& error, Fn&& fn)
{
    if (moduleFaulted (module))
    {
        error = "it crashed in this session already";
        return false;
    }

    prepareThisThread (4);
    const auto folder = juce::File::getCurrentWorkingDirectory();
    bool threw = false;

    const auto finished = crashguard::runGuarded (
        [&]
        {
            try
            {
                fn();
            }
            catch (...)
            {
                threw = true;
            }
        });

    folder.setAsCurrentWorkingDirectory();

    if (finished)
    {
        if (threw)
            error = juce::String ("it threw while being ") + what;

        return ! threw;
    }

    {
        const std::lock_guard<std::mutex> lock (faultedModulesLock);
        faultedModules.addIfNotAlreadyThere (module);
    }

    error = juce::String ("it crashed while being ") + what + " (at "
            + crashguard::describeAddress (crashguard::lastFaultAddress()) + ")";
    return false;
}
} // namespace

std::unique_ptr<juce::AudioPluginInstance> createInstance (juce::AudioPluginFormat& format,
                                                           const juce::PluginDescription& description,
                                                           double sampleRate, int blockSize, juce::String& error)
{
    // A raw pointer while the plug-in runs: a jump out of a half-made instance leaves it alone.
    juce::AudioPluginInstance* made = nullptr;
    juce::String reason;
    const auto created = runModuleCall (
        description.fileOrIdentifier, "created", error,
        [&] { made = format.createInstanceFromDescription (description, sampleRate, blockSize, reason).release(); });

    if (! created)
        return {};

    if (made == nullptr)
        error = reason;

    return std::unique_ptr<juce::AudioPluginInstance> (made);
}

bool findAllTypes (juce::AudioPluginFormat& format, juce::OwnedArray<juce::PluginDescription>& results,
                   const juce::String& fileOrIdentifier, juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> found;

    if (! runModuleCall (fileOrIdentifier, "scanned", error,
                         [&] { format.findAllTypesForFile (found, fileOrIdentifier); }))
        return false;

    for (auto* description : found)
        results.add (new juce::PluginDescription (*description));

    return true;
}

bool moduleFaulted (const juce::String& fileOrIdentifier)
{
    const std::lock_guard<std::mutex> lock (faultedModulesLock);
    return faultedModules.contains (fileOrIdentifier);
}

void InstanceDeleter::operator() (juce::AudioProcessor* instance) const noexcept
{
    // A faulted instance is abandoned: its destructor would run the plug-in's code again. One whose destructor
    // faults is left half-destroyed, its memory never freed (so its address never names another instance).
    if (instance != nullptr)
    {
        prepareThisThread();
        call (*instance, "destructor", [instance] { delete instance; });
    }
}
} // namespace pluginguard

} // namespace velmora::processor
