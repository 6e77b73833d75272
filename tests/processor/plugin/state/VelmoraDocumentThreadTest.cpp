/*
 * Checks that the document reports edits made off the message thread, and stays quiet when a
 * restore scope is open on the editing thread. Each edit goes through wrongThreadCallsOf, which
 * runs it on the asked thread and returns what the counting handler added up meanwhile. The
 * handler and its counter are shared by the whole file, so a test installs them through
 * CountedWrongThreads before it builds a processor. Both tests end by running the message loop, so
 * that posted work is delivered while the processors still exist.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequenceThread.h"
#include "model/notes/sequence/NoteSequenceThreadHandler.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace velmora::processor;

namespace
{
// Atomic because the handler adds to it on whichever thread makes the edit, while the test reads
// it on its own.
std::atomic<int> wrongThreadCalls { 0 };

void countWrongThread() { wrongThreadCalls.fetch_add (1); }

/** Counts the document's thread-check failures instead of asserting, for the test's lifetime. */
struct CountedWrongThreads
{
    CountedWrongThreads()
    {
        wrongThreadCalls.store (0);
        notestore::setWrongThreadHandler (countWrongThread);
    }
    ~CountedWrongThreads() { notestore::setWrongThreadHandler (nullptr); }
};

enum class Where
{
    messageThread,
    otherThread,
    otherThreadRestoring
};

/** Runs the edit where asked and returns how many times the thread check failed meanwhile. */
int wrongThreadCallsOf (Where where, const std::function<void()>& edit)
{
    wrongThreadCalls.store (0);

    if (where == Where::messageThread)
    {
        edit();
    }
    else
    {
        std::thread other (
            [&]
            {
                if (where == Where::otherThreadRestoring)
                {
                    // The scope is opened inside the thread that edits and stays open until the
                    // edit returns.
                    const notestore::NoteSequenceRestoreScope restoring;
                    edit();
                }
                else
                {
                    edit();
                }
            });
        // The join comes before the return because the thread uses where and edit by reference,
        // and it makes the count final before it is read.
        other.join();
    }

    return wrongThreadCalls.load();
}

PlaylistViewState viewWithHeight (VelmoraDocument& document, int height)
{
    auto view = document.getPlaylistViewState();
    view.height = height;
    return view;
}
} // namespace

TEST (VelmoraDocumentThread, EditsOffTheMessageThreadAssertUnlessAStateRestoreRunsThere)
{
    // Asked first without creating, since getInstance would make a manager itself and hide that
    // none was set up.
    ASSERT_NE (juce::MessageManager::getInstanceWithoutCreating(), nullptr);
    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());

    const CountedWrongThreads counted;
    VelmoraAudioProcessor processor;
    auto& document = processor.getDocument();
    // Raised before each use, so the three runs set 101, 102 and 103 and none repeats the height
    // before it.
    int height = 100;

    struct Edit
    {
        const char* name;
        std::function<void()> run;
    };

    const std::vector<Edit> edits {
        { "setPlaylistViewState", [&] { document.setPlaylistViewState (viewWithHeight (document, ++height)); } },
        { "updatePlaybackSource", [&] { document.updatePlaybackSource(); } },
        { "rebuildArrangementPlayback", [&] { document.rebuildArrangementPlayback(); } },
        { "ensureDefaultPattern", [&] { document.ensureDefaultPattern(); } },
        { "refreshArrangementSnapshot", [&] { document.refreshArrangementSnapshot (true); } },
        { "resetDocumentSections", [&] { processor.resetDocumentSections(); } },
    };

    for (const auto& edit : edits)
    {
        EXPECT_EQ (wrongThreadCallsOf (Where::messageThread, edit.run), 0) << edit.name;
        // One edit may fail the check more than once, so the count is just required to be above
        // zero.
        EXPECT_GT (wrongThreadCallsOf (Where::otherThread, edit.run), 0) << edit.name;
        EXPECT_EQ (wrongThreadCallsOf (Where::otherThreadRestoring, edit.run), 0) << edit.name;
    }

    // The edit itself still happens: the check only reports.
    const auto before = document.getPlaylistViewState().height;
    wrongThreadCallsOf (Where::otherThread,
                        [&] { document.setPlaylistViewState (viewWithHeight (document, before + 7)); });
    EXPECT_EQ (document.getPlaylistViewState().height, before + 7);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

TEST (VelmoraDocumentThread, AHostThreadRestoresTheStateWithoutTrippingTheCheck)
{
    const CountedWrongThreads counted;
    VelmoraAudioProcessor source;
    NoteEdits::addNoteAt (source.getDocument().getMainSequence(), 64, 0.0, 1.0);
    NoteEdits::addNoteAt (source.getDocument().getMainSequence(), 67, 1.0, 1.0);
    juce::MemoryBlock block;
    source.getStateInformation (block);

    VelmoraAudioProcessor processor;

    // setStateInformation opens the restore scope itself; a bare read on a host thread has none.
    EXPECT_EQ (wrongThreadCallsOf (Where::otherThread,
                                   [&] { processor.setStateInformation (block.getData(), (int) block.getSize()); }),
               0);
    // Two notes came back, so the quiet restore above did load the block.
    EXPECT_EQ (NoteEdits::noteCount (processor.getDocument().getMainSequence()), 2);

    juce::String error;
    EXPECT_GT (wrongThreadCallsOf (
                   Where::otherThread,
                   [&] { processor.getDocument().loadStateBlock (block.getData(), (int) block.getSize(), error); }),
               0);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
}
