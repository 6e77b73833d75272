/*
 * Makes a fake plug-in fault or throw inside a chosen call and checks how the guard contains it. A
 * table pairs each kind of call with a function that runs it through the guard, so the tests can
 * provoke a fault in one and then try the rest. The instance counts the calls that reach it, which
 * shows whether the guard refused one or let it through. A fault bars the instance for good and
 * keeps it from being deleted, while an exception fails just the one call.
 */
#include "platform/PluginGuard.h"

#include "support/StubAudioProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace
{
// Volatile, so the address is read at run time and the compiler cannot treat the write below as a
// known null store and drop or change it.
volatile std::uintptr_t nowhere = 0;

void writeThroughNull() { *reinterpret_cast<volatile int*> (nowhere) = 1; }

/** Faults (or throws) in the one call it is told to, and counts every call that reaches it. */
class FaultingInstance : public StubAudioProcessor
{
public:
    // One value for each call that can be made to fail; none gives a healthy instance.
    enum class Call
    {
        none,
        process,
        prepare,
        release,
        getState,
        setState,
        hasEditor,
        editor
    };

    // The counter is not owned and must outlive the instance, because the destructor writes to it.
    explicit FaultingInstance (Call faultingCall, bool throwInstead = false, int* destroyedCount = nullptr)
        : faulting (faultingCall)
        , throws (throwInstead)
        , destroyed (destroyedCount)
    {
    }

    ~FaultingInstance() override
    {
        if (destroyed != nullptr)
            ++*destroyed;
    }

    void prepareToPlay (double, int) override { reached (Call::prepare); }
    void releaseResources() override { reached (Call::release); }

    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override
    {
        // Half-written output, as a plug-in that faults on its way leaves it.
        audio.setSample (0, 0, 0.5f);
        // Together with the sample above, this lets a test see whether the guard clears what was
        // written before the fault.
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        reached (Call::process);
    }

    void getStateInformation (juce::MemoryBlock& block) override
    {
        // Four bytes of unfinished state, which must not reach the caller when the call then
        // faults.
        block.append ("half", 4);
        reached (Call::getState);
    }

    void setStateInformation (const void*, int) override { reached (Call::setState); }

    bool hasEditor() const override
    {
        // The override is const but has to count the call. The instances are not created const, so
        // the cast is well defined.
        const_cast<FaultingInstance*> (this)->reached (Call::hasEditor);
        return false;
    }

    juce::AudioProcessorEditor* createEditor() override
    {
        reached (Call::editor);
        return nullptr;
    }

    int calls = 0;

private:
    // Counts first and fails afterwards, so the failing call is included in the count.
    void reached (Call call)
    {
        ++calls;

        if (call != faulting)
            return;

        if (throws)
            throw std::runtime_error ("thrown by the plug-in");

        writeThroughNull();
    }

    Call faulting;
    bool throws;
    int* destroyed;
};

using Call = FaultingInstance::Call;

// One guarded call: the kind that can fail, the name expected in the fault's description, and a
// runner that returns true when the call went through.
struct GuardedCall
{
    Call call;
    const char* name;
    std::function<bool (juce::AudioProcessor&)> run;
};

const std::vector<GuardedCall>& guardedCalls()
{
    static const std::vector<GuardedCall> calls {
        { Call::process, "processBlock",
          [] (juce::AudioProcessor& p)
          {
              juce::AudioBuffer<float> audio (2, 64);
              audio.clear();
              juce::MidiBuffer midi;
              return pluginguard::processBlock (p, audio, midi);
          } },
        { Call::prepare, "prepareToPlay",
          [] (juce::AudioProcessor& p) { return pluginguard::prepareToPlay (p, 48000.0, 64); } },
        { Call::release, "releaseResources",
          [] (juce::AudioProcessor& p) { return pluginguard::releaseResources (p); } },
        { Call::getState, "getStateInformation",
          [] (juce::AudioProcessor& p)
          {
              juce::MemoryBlock state;
              return pluginguard::getState (p, state);
          } },
        { Call::setState, "setStateInformation",
          [] (juce::AudioProcessor& p) { return pluginguard::setState (p, juce::MemoryBlock ("abc", 3)); } },
        { Call::hasEditor, "hasEditor",
          [] (juce::AudioProcessor& p)
          {
              // The fake answers false even when healthy, so the return value cannot reveal a
              // fault and the runner asks the guard instead. The null editor below is treated the
              // same way.
              pluginguard::hasEditor (p);
              return ! pluginguard::hasFaulted (&p);
          } },
        { Call::editor, "createEditor",
          [] (juce::AudioProcessor& p)
          {
              pluginguard::createEditor (p);
              return ! pluginguard::hasFaulted (&p);
          } },
    };

    return calls;
}
} // namespace

TEST (PluginGuard, AFaultInAnyCallIsCaughtNamedAndEveryLaterCallIsRefused)
{
    for (const auto& faulting : guardedCalls())
    {
        // Leaked on purpose: whatever faulted is never deleted.
        auto* instance = new FaultingInstance (faulting.call);
        EXPECT_FALSE (faulting.run (*instance)) << faulting.name;
        ASSERT_TRUE (pluginguard::hasFaulted (instance)) << faulting.name;

        // The fault happens in this test's own code, so the module before the offset is the test
        // binary; renaming that binary breaks the match.
        const auto fault = pluginguard::describeFault (instance);
        EXPECT_TRUE (fault.startsWith (juce::String (faulting.name) + " at tests_platform+0x")) << fault;

        // Not one more call reaches it, whichever it is.
        const auto reached = instance->calls;

        for (const auto& later : guardedCalls())
        {
            // The two editor runners return the instance's fault flag, which is already set, so
            // their result says nothing about this call. The count after the loop covers them.
            if (later.call != Call::hasEditor && later.call != Call::editor)
                EXPECT_FALSE (later.run (*instance)) << faulting.name << " then " << later.name;
            else
                later.run (*instance);
        }

        EXPECT_EQ (instance->calls, reached) << faulting.name;
    }
}

TEST (PluginGuard, AFaultedBlockIsSilentAndItsStateEmpty)
{
    auto* instance = new FaultingInstance (Call::process);
    juce::AudioBuffer<float> audio (2, 64);
    audio.clear();
    juce::MidiBuffer midi;
    // The caller's own event. It has to vanish along with the one the instance adds before it
    // faults.
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 3);

    EXPECT_FALSE (pluginguard::processBlock (*instance, audio, midi));
    EXPECT_EQ (audio.getMagnitude (0, 64), 0.0f);
    EXPECT_TRUE (midi.isEmpty());

    auto* stateFault = new FaultingInstance (Call::getState);
    juce::MemoryBlock state ("old", 3);
    EXPECT_FALSE (pluginguard::getState (*stateFault, state));
    // Both the caller's old three bytes and the four appended before the fault must be gone.
    EXPECT_EQ (state.getSize(), 0u);

    // A healthy instance runs every call to its end.
    FaultingInstance healthy (Call::none);

    for (const auto& call : guardedCalls())
        EXPECT_TRUE (call.run (healthy)) << call.name;

    // Each table entry must reach the instance exactly once, so the count equals the table's size.
    EXPECT_EQ (healthy.calls, (int) guardedCalls().size());
    EXPECT_FALSE (pluginguard::hasFaulted (&healthy));
    EXPECT_EQ (pluginguard::describeFault (&healthy), "");
    EXPECT_FALSE (pluginguard::hasFaulted (nullptr));
}

TEST (PluginGuard, AnExceptionFailsTheCallButTheInstanceStaysInUse)
{
    // It throws instead of faulting and is still destroyed normally, so it can live on the stack.
    FaultingInstance throwing (Call::setState, true);
    EXPECT_FALSE (pluginguard::setState (throwing, juce::MemoryBlock ("abc", 3)));
    EXPECT_FALSE (pluginguard::hasFaulted (&throwing));
    EXPECT_TRUE (pluginguard::prepareToPlay (throwing, 48000.0, 64));
    // The call that threw and the prepare after it both reached the instance.
    EXPECT_EQ (throwing.calls, 2);
}

TEST (PluginGuard, TheDeleterFreesAHealthyInstanceAndKeepsAFaultedOne)
{
    // Lives outside the block, so it outlasts the pointers whose deleters may raise it.
    int destroyed = 0;

    {
        pluginguard::InstancePtr<> healthy (new FaultingInstance (Call::none, false, &destroyed));
        pluginguard::InstancePtr<> faulted (new FaultingInstance (Call::prepare, false, &destroyed));
        EXPECT_FALSE (pluginguard::prepareToPlay (*faulted, 48000.0, 64));

        // A plain unique pointer moves in, and a shared pointer made from one keeps the rule.
        std::unique_ptr<juce::AudioProcessor> plain (new FaultingInstance (Call::process, false, &destroyed));
        // A shared pointer made from a unique pointer takes over its deleter, so the rule about
        // faulted instances survives the change of pointer type.
        std::shared_ptr<juce::AudioProcessor> shared (pluginguard::InstancePtr<> (std::move (plain)));
        juce::AudioBuffer<float> audio (2, 16);
        juce::MidiBuffer midi;
        EXPECT_FALSE (pluginguard::processBlock (*shared, audio, midi));
    }

    // Three instances went out of scope, but two had faulted and are kept, so only the healthy one
    // is counted.
    EXPECT_EQ (destroyed, 1);
}
