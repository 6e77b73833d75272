#include "processor/platform/PluginGuard.h"

#include "support/StubAudioProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace velmora::processor;

namespace
{
// Volatile, so the compiler has to read the address at run time. With a constant null it could see
// the undefined write and drop or change it, and no fault would happen.
volatile std::uintptr_t nowhere = 0;

// Raises a memory fault of the processor, not a C++ exception, so an ordinary catch clause is no
// portable way to stop it.
void writeThroughNull() { *reinterpret_cast<volatile int*> (nowhere) = 1; }

/** A fault line names the module it happened in: here, this test executable. */
juce::String runningExecutable()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName();
}

/** Faults (or throws) in the one call it is told to, and counts every call that reaches it. */
class FaultingInstance : public StubAudioProcessor
{
public:
    // The value none is never reported by a call, so an instance told to fault there runs
    // healthily throughout.
    enum class Call
    {
        none,
        process,
        prepare,
        release,
        getState,
        setState,
        hasEditor,
        editor,
        tail,
        parameterValue,
        parameterSet,
        parameterName,
        parameterText
    };

    // The count, when given, must outlive the instance, as the destructor writes to it. Tests that
    // do not look at deletion leave it null.
    explicit FaultingInstance (Call faultingCall, bool throwInstead = false, int* destroyedCount = nullptr)
        : faulting (faultingCall)
        , throws (throwInstead)
        , destroyed (destroyedCount)
    {
        // The processor takes ownership of the parameter, so the reference the parameter holds
        // back to this instance lives as long as it needs to.
        addParameter (new Parameter (*this));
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
        // The call is reported last, after a sample and a note have been written, so the guard is
        // left with output to clean up. The buffer needs at least one channel and one sample.
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        reached (Call::process);
    }

    void getStateInformation (juce::MemoryBlock& block) override
    {
        // Four bytes are already in the block when the fault comes, which shows whether the guard
        // hands out a partial state.
        block.append ("half", 4);
        reached (Call::getState);
    }

    void setStateInformation (const void*, int) override { reached (Call::setState); }

    bool hasEditor() const override
    {
        // The method is const but has to count the call. The cast is legal because the instances
        // in these tests are not declared const.
        const_cast<FaultingInstance*> (this)->reached (Call::hasEditor);
        return false;
    }

    juce::AudioProcessorEditor* createEditor() override
    {
        reached (Call::editor);
        return nullptr;
    }

    double getTailLengthSeconds() const override
    {
        const_cast<FaultingInstance*> (this)->reached (Call::tail);
        // Differs from the 0.0 that a refused call gives, so the table can tell a call that got
        // through from one that did not. The parameter's 0.25, "Level" and "-6 dB" are chosen the
        // same way.
        return 2.0;
    }

    // Includes the call that faults, so a count that stays the same afterwards proves that nothing
    // more got in.
    int calls = 0;

private:
    /** Its one parameter, whose calls count and fault as the instance's do. */
    struct Parameter final : juce::AudioProcessorParameter
    {
        explicit Parameter (FaultingInstance& o)
            : owner (o)
        {
        }

        float getValue() const override
        {
            owner.reachedFrom (Call::parameterValue);
            return 0.25f;
        }

        void setValue (float) override { owner.reached (Call::parameterSet); }
        // Not counted, like the label and the value for a text: the guarded calls tested here do
        // not include them.
        float getDefaultValue() const override { return 0.0f; }
        juce::String getName (int) const override
        {
            owner.reachedFrom (Call::parameterName);
            return "Level";
        }

        juce::String getLabel() const override { return {}; }
        float getValueForText (const juce::String&) const override { return 0.0f; }
        juce::String getText (float, int) const override
        {
            owner.reachedFrom (Call::parameterText);
            return "-6 dB";
        }

        FaultingInstance& owner;
    };

    void reachedFrom (Call call) const { const_cast<FaultingInstance*> (this)->reached (call); }

    // Counts first and fails second, so the failing call itself is in the count. Calls other than
    // the chosen one return normally, and the chosen one either throws or faults.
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

// One guarded call: the spot it reaches in the instance, the name the guard must give it in a
// fault line, and a function that makes it and returns true when it got through with the expected
// result.
struct GuardedCall
{
    Call call;
    const char* name;
    std::function<bool (juce::AudioProcessor&)> run;
};

// Each entry must reach the instance exactly once, because a test below compares the number of
// calls a healthy instance saw with the size of this table. A new entry also needs its own value
// in the enum and a place in the instance that reports it.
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
              // The healthy instance answers false here too, so the answer says nothing about a
              // fault and the guard's record is asked instead. The null editor in the next entry
              // has the same problem.
              pluginguard::hasEditor (p);
              return ! pluginguard::hasFaulted (&p);
          } },
        { Call::editor, "createEditor",
          [] (juce::AudioProcessor& p)
          {
              pluginguard::createEditor (p);
              return ! pluginguard::hasFaulted (&p);
          } },
        { Call::tail, "getTailLengthSeconds",
          [] (juce::AudioProcessor& p) { return pluginguard::getTailLengthSeconds (p) == 2.0; } },
        { Call::parameterValue, "getValue",
          [] (juce::AudioProcessor& p) { return pluginguard::getValue (p, *p.getParameters()[0]) == 0.25f; } },
        { Call::parameterSet, "setValue",
          [] (juce::AudioProcessor& p) { return pluginguard::setValue (p, *p.getParameters()[0], 0.5f); } },
        { Call::parameterName, "getName",
          [] (juce::AudioProcessor& p) { return pluginguard::getName (p, *p.getParameters()[0]) == "Level"; } },
        { Call::parameterText, "getText",
          [] (juce::AudioProcessor& p) { return pluginguard::getText (p, *p.getParameters()[0], 0.5f) == "-6 dB"; } },
    };

    return calls;
}
} // namespace

TEST (PluginGuard, AFaultInAnyCallIsCaughtNamedAndEveryLaterCallIsRefused)
{
    // The faulting instruction is in this test executable.
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName();

    for (const auto& faulting : guardedCalls())
    {
        // Leaked on purpose: whatever faulted is never deleted.
        auto* instance = new FaultingInstance (faulting.call);
        // The fault happens inside this call; the test carries on only because the guard catches
        // it and turns it into a failed result.
        EXPECT_FALSE (faulting.run (*instance)) << faulting.name;
        ASSERT_TRUE (pluginguard::hasFaulted (instance)) << faulting.name;

        // The line has the form "processBlock at module+0x...", with the offset of the faulting
        // instruction in its module. The offset changes with each build, so only the text before
        // it is compared.
        const auto fault = pluginguard::describeFault (instance);
        EXPECT_TRUE (fault.startsWith (juce::String (faulting.name) + " at " + executable + "+0x")) << fault;

        // Not one more call reaches it, whichever it is.
        const auto reached = instance->calls;

        for (const auto& later : guardedCalls())
        {
            // These two entries answer from the fault record alone, which is already set, so their
            // result would not show whether the call was refused. The call count after the loop
            // does.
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
    // A note that was in the buffer before the call. The empty buffer expected below means that
    // the guard drops the incoming events as well as the half-written one.
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 3);

    EXPECT_FALSE (pluginguard::processBlock (*instance, audio, midi));
    EXPECT_EQ (audio.getMagnitude (0, 64), 0.0f);
    EXPECT_TRUE (midi.isEmpty());

    auto* stateFault = new FaultingInstance (Call::getState);
    // Old content shows that a failed call empties the block, instead of leaving the three old
    // bytes or the four half-written ones.
    juce::MemoryBlock state ("old", 3);
    EXPECT_FALSE (pluginguard::getState (*stateFault, state));
    EXPECT_EQ (state.getSize(), 0u);

    // A healthy instance runs every call to its end.
    FaultingInstance healthy (Call::none);

    for (const auto& call : guardedCalls())
        EXPECT_TRUE (call.run (healthy)) << call.name;

    // Holds only if each entry reached the instance once and the guard made no extra calls of its
    // own to the counted methods.
    EXPECT_EQ (healthy.calls, (int) guardedCalls().size());
    EXPECT_FALSE (pluginguard::hasFaulted (&healthy));
    EXPECT_EQ (pluginguard::describeFault (&healthy), "");
    // Null counts as not faulted, so a caller without an instance may ask.
    EXPECT_FALSE (pluginguard::hasFaulted (nullptr));
}

// A throw leaves the program in a defined state, unlike a memory fault, so just the one call
// fails. The second call gets through and brings the count to 2, and the instance can live on the
// stack because it is never marked as faulted.
TEST (PluginGuard, AnExceptionFailsTheCallButTheInstanceStaysInUse)
{
    FaultingInstance throwing (Call::setState, true);
    EXPECT_FALSE (pluginguard::setState (throwing, juce::MemoryBlock ("abc", 3)));
    EXPECT_FALSE (pluginguard::hasFaulted (&throwing));
    EXPECT_TRUE (pluginguard::prepareToPlay (throwing, 48000.0, 64));
    EXPECT_EQ (throwing.calls, 2);
}

TEST (PluginGuard, TheDeleterFreesAHealthyInstanceAndKeepsAFaultedOne)
{
    // Declared outside the block so that it is still there when the pointers at the end of the
    // block run their deleters.
    int destroyed = 0;

    {
        pluginguard::InstancePtr<> healthy (new FaultingInstance (Call::none, false, &destroyed));
        pluginguard::InstancePtr<> faulted (new FaultingInstance (Call::prepare, false, &destroyed));
        EXPECT_FALSE (pluginguard::prepareToPlay (*faulted, 48000.0, 64));

        // A plain unique pointer moves in, and a shared pointer made from one keeps the rule.
        std::unique_ptr<juce::AudioProcessor> plain (new FaultingInstance (Call::process, false, &destroyed));
        // The shared pointer takes over the deleter of the unique pointer it is made from. Going
        // through InstancePtr therefore matters: made straight from the plain pointer, it would
        // delete the instance even after a fault.
        std::shared_ptr<juce::AudioProcessor> shared (pluginguard::InstancePtr<> (std::move (plain)));
        juce::AudioBuffer<float> audio (2, 16);
        juce::MidiBuffer midi;
        EXPECT_FALSE (pluginguard::processBlock (*shared, audio, midi));
    }

    // Three instances, two of them faulted: only the healthy one was destroyed.
    EXPECT_EQ (destroyed, 1);
}

TEST (PluginGuard, ACallRefusedBecauseTheInstanceFaultedGivesASafeDefault)
{
    auto* instance = new FaultingInstance (Call::process); // leaked: it faults
    juce::AudioBuffer<float> audio (2, 16);
    juce::MidiBuffer midi;
    ASSERT_FALSE (pluginguard::processBlock (*instance, audio, midi));
    const auto reached = instance->calls;
    // Stays valid after the fault because the instance, which owns the parameter, is leaked.
    auto& parameter = *instance->getParameters()[0];

    EXPECT_EQ (pluginguard::getValue (*instance, parameter), 0.0f);
    EXPECT_FALSE (pluginguard::setValue (*instance, parameter, 0.5f));
    EXPECT_EQ (pluginguard::getName (*instance, parameter), "");
    EXPECT_EQ (pluginguard::getText (*instance, parameter, 0.5f), "");
    EXPECT_EQ (pluginguard::getTailLengthSeconds (*instance), 0.0);
    // The healthy stub answers 1 to this question, as the last line of the test shows, so -1 can
    // only be the fallback. The call count would not reveal it, since this method does not report
    // itself.
    EXPECT_EQ (pluginguard::callOr (*instance, "getNumPrograms", -1, [&] { return instance->getNumPrograms(); }), -1);
    EXPECT_EQ (instance->calls, reached);

    // An instance that is no outside plug-in has no description to give.
    FaultingInstance healthy (Call::none);
    // The stub is an AudioProcessor but not an AudioPluginInstance, and only the latter can
    // describe itself, so the request fails without any fault.
    juce::PluginDescription description;
    EXPECT_FALSE (pluginguard::getDescription (healthy, description));
    EXPECT_EQ (pluginguard::callOr (healthy, "getNumPrograms", -1, [&] { return healthy.getNumPrograms(); }), 1);
}

namespace
{
/** An outside plug-in instance whose description faults (a VST3's comes from its module's factory). */
class FaultingPluginInstance final : public juce::AudioPluginInstance
{
public:
    explicit FaultingPluginInstance (bool faultInDescription)
        : faults (faultInDescription)
    {
    }

    void fillInPluginDescription (juce::PluginDescription& d) const override
    {
        // The fault comes in the middle of a const method that fills an object of the caller, so
        // the guard must not let the caller's description suffer from it.
        if (faults)
            writeThroughNull();

        d.name = "Described";
    }

    // What follows does nothing or gives fixed answers; the base classes declare these methods
    // pure virtual, so the class could not be created without them.
    const juce::String getName() const override { return "instance"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    bool faults;
};

/** A format whose creations and scans fault, or (ok) make a healthy instance and one description; it counts them. */
class FaultingFormat final : public juce::AudioPluginFormat
{
public:
    explicit FaultingFormat (bool makesGood)
        : ok (makesGood)
    {
    }

    juce::String getName() const override { return "Faulting"; }
    // Adds its description before it faults, so a failed scan leaves a half-filled list behind for
    // the guard to deal with.
    void findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results, const juce::String& file) override
    {
        ++calls;
        results.add (new juce::PluginDescription());
        results.getLast()->fileOrIdentifier = file;

        if (! ok)
            writeThroughNull();
    }
    bool fileMightContainThisPluginType (const juce::String&) override { return true; }
    juce::String getNameOfPluginFromIdentifier (const juce::String& id) override { return id; }
    bool pluginNeedsRescanning (const juce::PluginDescription&) override { return false; }
    bool doesPluginStillExist (const juce::PluginDescription&) override { return true; }
    bool canScanForPlugins() const override { return false; }
    bool isTrivialToScan() const override { return true; }
    juce::StringArray searchPathsForPlugins (const juce::FileSearchPath&, bool, bool) override { return {}; }
    juce::FileSearchPath getDefaultLocationsToSearch() override { return {}; }
    // False lets an instance be created directly on the message thread, which is the thread these
    // tests run on.
    bool requiresUnblockedMessageThreadDuringCreation (const juce::PluginDescription&) const override { return false; }

    // Counts creations and scans together, so one number shows whether a refused module reached
    // the format in either way.
    int calls = 0;

private:
    // Calls back before it returns, with the instance and no error text. When it faults, the
    // callback is never called, so the guard cannot wait for it.
    void createPluginInstance (const juce::PluginDescription&, double, int, PluginCreationCallback callback) override
    {
        ++calls;

        if (! ok)
            writeThroughNull();

        callback (std::make_unique<FaultingPluginInstance> (false), {});
    }

    bool ok;
};

// The path is what a module is marked and refused by; the name is the same for all and plays no
// part in the checks.
juce::PluginDescription describe (const juce::String& file)
{
    juce::PluginDescription d;
    d.name = "Probe";
    d.fileOrIdentifier = file;
    return d;
}
} // namespace

TEST (PluginGuard, AFaultInAPluginDescriptionIsCaughtAndTheDescriptionLeftAsItWas)
{
    FaultingPluginInstance healthy (false);
    juce::PluginDescription description;
    ASSERT_TRUE (pluginguard::getDescription (healthy, description));
    EXPECT_EQ (description.name, "Described");

    auto* faulting = new FaultingPluginInstance (true); // leaked: it faults
    juce::PluginDescription kept;
    kept.name = "Kept";
    EXPECT_FALSE (pluginguard::getDescription (*faulting, kept));
    EXPECT_EQ (kept.name, "Kept");
    EXPECT_TRUE (
        pluginguard::describeFault (faulting).startsWith ("getPluginDescription at " + runningExecutable() + "+0x"));
}

TEST (PluginGuard, AFaultInACreationOrAScanIsCaughtAndItsModuleRefusedFromThenOn)
{
    (void) juce::MessageManager::getInstance(); // the formats create on the message thread: this one
    const auto folder = juce::File::getCurrentWorkingDirectory();
    // The process keeps the faulted modules for good: each run of the case faults modules of its own
    static int run = 0;
    // The number is raised here and used again on the next line, so the first run has Bad1 and
    // Other1 and a repeat in the same process has Bad2 and Other2. With fixed names the repeat
    // would find the module already marked, and the check that it is not yet marked would fail.
    const auto badModule = "/plugins/Bad" + juce::String (++run) + ".vst3";
    const auto otherModule = "/plugins/Other" + juce::String (run) + ".vst3";

    FaultingFormat good (true);
    juce::String error;
    auto made = pluginguard::createInstance (good, describe ("/plugins/Good.vst3"), 48000.0, 64, error);
    EXPECT_NE (made, nullptr);
    EXPECT_TRUE (error.isEmpty()) << error;
    EXPECT_FALSE (pluginguard::moduleFaulted ("/plugins/Good.vst3"));

    FaultingFormat bad (false);
    EXPECT_FALSE (pluginguard::moduleFaulted (badModule));
    // The mark is set by this creation, and the error gives the place of the fault so that it can
    // be shown to the user.
    EXPECT_EQ (pluginguard::createInstance (bad, describe (badModule), 48000.0, 64, error), nullptr);
    EXPECT_TRUE (error.startsWith ("it crashed while being created (at " + runningExecutable() + "+0x")) << error;
    EXPECT_TRUE (pluginguard::moduleFaulted (badModule));
    // The working folder belongs to the whole process, so a creation that ends in a fault must not
    // leave it changed.
    EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), folder);

    // Neither made nor scanned again in this process.
    EXPECT_EQ (pluginguard::createInstance (bad, describe (badModule), 48000.0, 64, error), nullptr);
    EXPECT_EQ (error, "it crashed in this session already");
    juce::OwnedArray<juce::PluginDescription> found;
    EXPECT_FALSE (pluginguard::findAllTypes (bad, found, badModule, error));
    // Still 1 after a second creation and a scan: both were refused before they reached the
    // format, and a fault in a creation blocks scans of the same module too.
    EXPECT_EQ (bad.calls, 1);

    // A scan that faults half-way gives nothing of what it had found.
    EXPECT_FALSE (pluginguard::findAllTypes (bad, found, otherModule, error));
    EXPECT_TRUE (error.startsWith ("it crashed while being scanned (at " + runningExecutable() + "+0x")) << error;
    EXPECT_TRUE (found.isEmpty());
    EXPECT_TRUE (pluginguard::moduleFaulted (otherModule));

    // Uses the same list that the failed scans were given, so finding exactly one entry also shows
    // that they left nothing in it.
    EXPECT_TRUE (pluginguard::findAllTypes (good, found, "/plugins/Good.vst3", error));
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0]->fileOrIdentifier, "/plugins/Good.vst3");
}

namespace
{
/** A plug-in editor that counts its deletion, or faults in it. */
struct CountedEditor final : juce::AudioProcessorEditor
{
    // Holds a reference to the test's counter, which must outlive the editor. The fault, when
    // asked for, comes before the counting, so a faulted deletion is not counted.
    CountedEditor (juce::AudioProcessor& p, int& deletedCount, bool faultInDestructor = false)
        : juce::AudioProcessorEditor (p)
        , deleted (deletedCount)
        , faults (faultInDestructor)
    {
    }

    ~CountedEditor() override
    {
        if (faults)
            writeThroughNull();

        ++deleted;
    }

    int& deleted;
    bool faults;
};
} // namespace

TEST (PluginGuard, AnEditorIsDeletedUnlessItsInstanceFaultedThenItIsTakenOffItsParentAndLeft)
{
    (void) juce::MessageManager::getInstance();
    juce::Component parent;
    int deleted = 0;

    FaultingInstance healthy (Call::none);
    // Made with new and handed over as a bare pointer: a parent component does not own its
    // children, so deleteEditor is what ends its life.
    auto* editor = new CountedEditor (healthy, deleted);
    parent.addAndMakeVisible (editor);
    pluginguard::deleteEditor (editor);
    EXPECT_EQ (deleted, 1);
    EXPECT_EQ (parent.getNumChildComponents(), 0);

    // The editor of an instance that faulted is never called again: not deleted, only taken off its parent.
    auto* faulted = new FaultingInstance (Call::prepare);
    EXPECT_FALSE (pluginguard::prepareToPlay (*faulted, 48000.0, 64));
    // The editor itself is healthy and would count its deletion, so the count staying at 1 proves
    // that the fault of its instance alone keeps it from being deleted.
    auto* left = new CountedEditor (*faulted, deleted);
    parent.addAndMakeVisible (left);
    pluginguard::deleteEditor (left);
    EXPECT_EQ (deleted, 1);
    EXPECT_EQ (parent.getNumChildComponents(), 0);

    // One whose deletion faults marks its instance.
    auto* owner = new FaultingInstance (Call::none);
    // The instance has made no failing call of its own; the fault in the editor's destructor is
    // booked to the processor the editor belongs to, under the name closeEditor.
    pluginguard::deleteEditor (new CountedEditor (*owner, deleted, true));
    EXPECT_TRUE (pluginguard::hasFaulted (owner));
    EXPECT_TRUE (pluginguard::describeFault (owner).startsWith ("closeEditor at "));

    // A component that is no plug-in's editor is simply deleted.
    juce::Component::SafePointer<juce::Component> plain (new juce::Component());
    pluginguard::deleteEditor (plain.getComponent());
    EXPECT_EQ (plain.getComponent(), nullptr);
}

TEST (PluginGuard, AnInstanceWhoseDestructorFaultsIsLeftAndMarked)
{
    // The destructor of the derived class runs before those of its bases, so the fault comes while
    // the base part is still whole.
    struct FaultingOnDelete final : StubAudioProcessor
    {
        ~FaultingOnDelete() override { writeThroughNull(); }
    };

    auto* instance = new FaultingOnDelete();
    // The holder is empty after the reset, so the bare pointer is kept beside it to ask the guard
    // about the instance by its address.
    pluginguard::InstancePtr<> held (instance);
    // Runs the deleter here and not at the end of the test, so the mark can be checked afterwards.
    held.reset();
    EXPECT_TRUE (pluginguard::hasFaulted (instance));
    EXPECT_TRUE (pluginguard::describeFault (instance).startsWith ("destructor at " + runningExecutable() + "+0x"));
}
