// The built VST3's editor in a host that passes its keys to the view (IPlugView::onKeyDown, with the SDK's
// characters, virtual key codes and modifiers) instead of letting the plug-in's window take the X focus. The host
// here is the SDK's interfaces alone, as such a host has them: the module's factory, a component and a controller
// connected to each other, the view attached to a window of the test's and the test's event loop as the view's run
// loop. Ctrl+A then Delete through onKeyDown delete the roll's notes, as the component's state then shows.

#include <gtest/gtest.h>

#include "model/notes/types/NoteData.h"
#include "support/HostedPluginFixture.h"
#include "support/NoteEngineTestSupport.h"
#include "support/TestSupport.h"
#include "ui/hosting/EditorWindowDriver.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <cstring>
#include <map>
#include <memory>

using namespace velmora::model;
using namespace Steinberg;

namespace
{
// sizeof names the type on purpose: the parameters decay to pointers, so sizeof (a) would compare
// the size of a pointer instead of the whole id.
bool sameIid (const TUID a, const TUID b) { return std::memcmp (a, b, sizeof (TUID)) == 0; }

/** Objects of the host's that live as long as the test: their reference counts are not kept. */
#define VELMORA_TEST_UNCOUNTED                        \
    uint32 PLUGIN_API addRef() override { return 1; } \
    uint32 PLUGIN_API release() override { return 1; }

// The host context that both halves of the plug-in get in initialize(). It gives a name and
// nothing else.
struct HostApplication final : public Vst::IHostApplication
{
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const juce::String text ("Key Test Host");
        // Clearing the whole array first leaves the rest of it zero after the short name. The
        // limit that copyToUTF16 takes is in bytes, so sizeof is the right measure here, not the
        // number of characters.
        std::memset (name, 0, sizeof (Vst::String128));
        text.copyToUTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (name), sizeof (Vst::String128));
        return kResultOk;
    }

    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        // This host makes no objects for the plug-in. The result pointer is cleared as well, so a
        // caller that ignores the code finds null rather than a stale address.
        return kNotImplemented;
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (sameIid (iid, FUnknown_iid) || sameIid (iid, Vst::IHostApplication_iid))
        {
            *obj = this;
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    VELMORA_TEST_UNCOUNTED
};

/** The view's run loop: its descriptors and timers on the test's own event loop. */
struct RunLoop final : public Linux::IRunLoop
{
    // One JUCE timer for each registration. The handler stays the plug-in's, so the entry has to
    // be taken out before the handler dies.
    struct HandlerTimer final : public juce::Timer
    {
        explicit HandlerTimer (Linux::ITimerHandler* h)
            : handler (h)
        {
        }
        void timerCallback() override { handler->onTimer(); }
        Linux::ITimerHandler* handler;
    };

    ~RunLoop()
    {
        // The callbacks left in JUCE's event loop hold raw handler pointers, and that loop
        // outlives this object. Timers need no such step: destroying a juce::Timer stops it.
        for (const auto& [fd, handler] : descriptors)
            juce::LinuxEventLoop::unregisterFdCallback (fd);
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        // The descriptor is the key, so a second registration of the same one replaces its
        // handler, while one handler may stand under several descriptors.
        descriptors[fd] = handler;
        juce::LinuxEventLoop::registerFdCallback (fd, [handler] (int ready) { handler->onFDIsSet (ready); });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        // The whole map is walked because the handler may own more than one descriptor. erase()
        // returns the next entry, so the iterator is advanced only when nothing was removed.
        for (auto it = descriptors.begin(); it != descriptors.end();)
        {
            if (it->second == handler)
            {
                juce::LinuxEventLoop::unregisterFdCallback (it->first);
                it = descriptors.erase (it);
            }
            else
            {
                ++it;
            }
        }

        return kResultTrue;
    }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
    {
        auto timer = std::make_unique<HandlerTimer> (handler);
        timer->startTimer ((int) milliseconds);
        timers.push_back (std::move (timer));
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        // Every timer of this handler goes, and erasing the owning pointers stops them.
        timers.erase (
            std::remove_if (timers.begin(), timers.end(), [handler] (const auto& t) { return t->handler == handler; }),
            timers.end());
        return kResultTrue;
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (sameIid (iid, FUnknown_iid) || sameIid (iid, Linux::IRunLoop_iid))
        {
            *obj = this;
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    VELMORA_TEST_UNCOUNTED

    std::map<int, Linux::IEventHandler*> descriptors;
    std::vector<std::unique_ptr<HandlerTimer>> timers;
};

// What the view knows of its host: it asks for a new size here, and it reaches the run loop by
// querying this object.
struct PlugFrame final : public IPlugFrame
{
    explicit PlugFrame (juce::Component& hostWindow)
        : window (hostWindow)
    {
    }

    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override
    {
        if (view == nullptr || newSize == nullptr)
            return kInvalidArgument;

        // The window takes the new size first, then the view is told through onSize, so the view
        // lays itself out in a parent that already fits.
        window.setSize (newSize->getWidth(), newSize->getHeight());
        return view->onSize (newSize);
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (sameIid (iid, FUnknown_iid) || sameIid (iid, IPlugFrame_iid))
        {
            *obj = static_cast<IPlugFrame*> (this);
            return kResultOk;
        }

        // On Linux a view gets its run loop by querying its frame. The answer is a separate
        // object, so the cast goes to the member and not to this.
        if (sameIid (iid, Linux::IRunLoop_iid))
        {
            *obj = static_cast<Linux::IRunLoop*> (&runLoop);
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    VELMORA_TEST_UNCOUNTED

    juce::Component& window;
    RunLoop runLoop;
};

// A stream over a memory block, with a single position shared by reading and writing. The test
// puts a state into data before setState and takes it out after getState.
struct MemoryStream final : public IBStream
{
    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // A read past the end is cut to what is left: with 10 bytes, position 8 and 4 asked for, 2
        // are copied. At the end the count is 0 and the result is still kResultOk, so the reader
        // learns of the end from numBytesRead.
        const auto count =
            (int32) juce::jlimit ((juce::int64) 0, (juce::int64) numBytes, (juce::int64) data.getSize() - position);
        std::memcpy (buffer, static_cast<const char*> (data.getData()) + position, (size_t) count);
        position += count;

        if (numBytesRead != nullptr)
            *numBytesRead = count;

        return kResultOk;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        // The block grows only when the write passes its end and never shrinks: 4 bytes at
        // position 8 of 10 make it 12 long, while a write in the middle overwrites in place.
        if ((juce::int64) data.getSize() < position + numBytes)
            data.setSize ((size_t) (position + numBytes));

        std::memcpy (static_cast<char*> (data.getData()) + position, buffer, (size_t) numBytes);
        position += numBytes;

        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;

        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        // A mode other than current or end counts from the start. The target is held within the
        // data, so -4 from the end of 10 bytes gives 6, and seeking beyond the end stops at 10
        // without growing the block.
        const auto base = mode == kIBSeekCur ? position : mode == kIBSeekEnd ? (int64) data.getSize() : 0;
        position = juce::jlimit ((int64) 0, (int64) data.getSize(), base + pos);

        if (result != nullptr)
            *result = position;

        return kResultOk;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos != nullptr)
            *pos = position;

        return kResultOk;
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (sameIid (iid, FUnknown_iid) || sameIid (iid, IBStream_iid))
        {
            *obj = this;
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    VELMORA_TEST_UNCOUNTED

    juce::MemoryBlock data;
    int64 position = 0;
};

// Asks an object for another of its interfaces; null when the object is null or refuses. The iid
// must belong to Interface, as the cast from void* checks nothing. A successful query adds a
// reference that the caller has to release.
template <typename Interface>
Interface* queryFrom (FUnknown* object, const TUID iid)
{
    void* found = nullptr;
    return object != nullptr && object->queryInterface (iid, &found) == kResultOk ? static_cast<Interface*> (found)
                                                                                  : nullptr;
}

/** The number of notes in the Notes element of a component state of the built VST3's; -1 when it has none. */
int notesIn (const juce::MemoryBlock& hostState, const juce::MemoryBlock& componentState)
{
    const auto inner = testsupport::unwrapPluginState (testsupport::PluginFormatKind::vst3,
                                                       testsupport::withVst3ComponentState (hostState, componentState));
    const auto* notes = inner != nullptr ? inner->getChildByName ("Notes") : nullptr;
    // An emptied roll gives 0, which stays apart from the -1 of a state that could not be read, so
    // the test cannot take a broken state for deleted notes.
    return notes != nullptr ? notes->getNumChildElements() : -1;
}
} // namespace

using Vst3ViewKeysHosting = editorwindow::DisplayInputTest;

// Walks through a host's whole life with the plug-in: load the module, create and connect its two
// halves, hand over the state, attach the view, send the keys, read the state back and take
// everything down in reverse.
TEST_F (Vst3ViewKeysHosting, CtrlAAndDeleteThroughOnKeyDownDeleteTheRollsNotes)
{
    // The state the view's component starts from: three notes, made through JUCE's own hosting
    juce::MemoryBlock hostState;
    {
        // The loader lives only in this block, so JUCE's instance is gone before the same module
        // is opened by hand below.
        juce::String error;
        auto loader = testsupport::loadBuiltPlugin (testsupport::PluginFormatKind::vst3, "Velmora", "Velmora", 48000.0,
                                                    256, error);
        ASSERT_NE (loader, nullptr) << error;
        hostState = testsupport::loadNotesThroughState (*loader, testsupport::PluginFormatKind::vst3, {},
                                                        { enginetest::makeNote (1, 60, 0.0, 1.0),
                                                          enginetest::makeNote (2, 64, 1.0, 1.0),
                                                          enginetest::makeNote (3, 67, 2.0, 1.0) });
    }
    const auto startState = testsupport::vst3ComponentState (hostState);
    // Without this check an empty starting state would let the final count of 0 pass with no key
    // having worked.
    ASSERT_EQ (notesIn (hostState, startState), 3);

    const auto module =
        testsupport::artefactsFolder ("Velmora").getChildFile ("VST3/Velmora.vst3/Contents/x86_64-linux/Velmora.so");
    // Declared ahead of the window, the host and the frame, so it is destroyed after them and the
    // plug-in's code stays mapped while they go.
    juce::DynamicLibrary library;
    ASSERT_TRUE (library.open (module.getFullPathName())) << module.getFullPathName();

    using ModuleEntry = bool (*) (void*);
    using GetFactory = IPluginFactory* (*) ();
    auto* entry = reinterpret_cast<ModuleEntry> (library.getFunction ("ModuleEntry"));
    auto* getFactory = reinterpret_cast<GetFactory> (library.getFunction ("GetPluginFactory"));
    ASSERT_TRUE (entry != nullptr && getFactory != nullptr);
    // On Linux the module's entry function takes the library handle and has to succeed before the
    // factory is asked for. ModuleExit at the end is its counterpart.
    ASSERT_TRUE (entry (library.getNativeHandle()));
    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);

    TUID componentClass {}, controllerClass {};
    bool haveComponent = false, haveController = false;

    // The component and its controller are separate classes, told apart by category. A class whose
    // info cannot be read is passed over, and the assertion after the loop catches a half that was
    // not found.
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo info {};

        if (factory->getClassInfo (i, &info) != kResultOk)
            continue;

        // The comma expression copies the class id and then yields true, so the flag is set only
        // together with a filled id.
        if (std::strcmp (info.category, kVstAudioEffectClass) == 0)
            haveComponent = (std::memcpy (componentClass, info.cid, sizeof (TUID)), true);
        else if (std::strcmp (info.category, kVstComponentControllerClass) == 0)
            haveController = (std::memcpy (controllerClass, info.cid, sizeof (TUID)), true);
    }

    ASSERT_TRUE (haveComponent && haveController);

    // Lives on the stack without a reference count, so it is declared before the objects that
    // receive its address and outlives their terminate().
    HostApplication host;
    void* created = nullptr;
    ASSERT_EQ (factory->createInstance (componentClass, Vst::IComponent_iid, &created), kResultOk);
    auto* component = static_cast<Vst::IComponent*> (created);
    ASSERT_EQ (factory->createInstance (controllerClass, Vst::IEditController_iid, &created), kResultOk);
    auto* controller = static_cast<Vst::IEditController*> (created);
    ASSERT_EQ (component->initialize (&host), kResultOk);
    ASSERT_EQ (controller->initialize (&host), kResultOk);

    // Both queries add a reference, released during the teardown. connect() informs only the side
    // it is called on, so it is called once in each direction.
    auto* componentPoint = queryFrom<Vst::IConnectionPoint> (component, Vst::IConnectionPoint_iid);
    auto* controllerPoint = queryFrom<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint_iid);
    ASSERT_TRUE (componentPoint != nullptr && controllerPoint != nullptr);
    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);

    MemoryStream start;
    start.data = startState;
    ASSERT_EQ (component->setState (&start), kResultOk);
    // setState has moved the stream's position, so it is set back for the controller to read the
    // same state from the first byte.
    start.position = 0;
    controller->setComponentState (&start);

    // The view in a window of the host's
    juce::Component window;
    window.setBounds (0, 0, 1400, 850);
    // Only a component on the desktop has a peer, and the peer's native handle is the X window the
    // view is attached to.
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window.setVisible (true);
    editorwindow::pump (300);
    ASSERT_NE (window.getPeer(), nullptr);

    PlugFrame frame (window);
    auto* view = controller->createView (Vst::ViewType::kEditor);
    ASSERT_NE (view, nullptr);
    // The frame comes before attached(), because the view finds its run loop through it and needs
    // that loop when it is attached.
    view->setFrame (&frame);
    ASSERT_EQ (view->attached (window.getPeer()->getNativeHandle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    // The view's descriptors and timers are served only while the test pumps messages, so this
    // wait is what lets the editor start up.
    editorwindow::pump (3000);

    // The keys as the host gets them: Ctrl+A (the character, with the command modifier), then Delete (its virtual
    // key code). The view takes both, and the roll's notes are gone.
    constexpr int16 commandModifier = 1 << 2, keyDelete = 22;
    // A character key carries its letter and no key code, while Delete carries a key code and no
    // character. The pump between them lets the selection take effect before the deletion.
    EXPECT_EQ (view->onKeyDown ('a', 0, commandModifier), kResultTrue);
    editorwindow::pump (300);
    EXPECT_EQ (view->onKeyDown (0, keyDelete, 0), kResultTrue);

    int left = -1;

    // Polls for up to 5 s, since the edit may reach the component's state later than the key call
    // returns. Each round uses a fresh stream, so getState writes from position 0 and no bytes of
    // a longer earlier state remain.
    for (int waited = 0; waited < 5000; waited += 100)
    {
        editorwindow::pump (100);
        MemoryStream saved;
        ASSERT_EQ (component->getState (&saved), kResultOk);

        if ((left = notesIn (hostState, saved.data)) == 0)
            break;
    }

    EXPECT_EQ (left, 0) << "Ctrl+A and Delete through onKeyDown left notes in the roll";

    // The frame and its run loop still exist here, so the view can unregister its handlers while
    // being removed. Only then is the frame taken away and the view released.
    view->removed();
    view->setFrame (nullptr);
    view->release();
    editorwindow::pump (300);
    // Each side forgets the other before either is terminated, so neither can send a message to a
    // half that has shut down.
    componentPoint->disconnect (controllerPoint);
    controllerPoint->disconnect (componentPoint);
    componentPoint->release(); // the references queryInterface gave
    controllerPoint->release();
    // terminate() ends what initialize() began, and release() then gives back the reference from
    // createInstance.
    controller->terminate();
    component->terminate();
    controller->release();
    component->release();

    using ModuleExit = bool (*)();

    // A module without this function is simply left. The call comes after the last release and
    // before the library's destructor unloads the code.
    if (auto* exitModule = reinterpret_cast<ModuleExit> (library.getFunction ("ModuleExit")))
        exitModule();
}
