/*
 * Decides whether the calling thread may edit from the message manager and a per-thread count of
 * live restore scopes, and reports a refusal through a replaceable handler.
 */
#include "model/notes/sequence/NoteSequenceThread.h"
#include "model/notes/sequence/NoteSequenceThreadHandler.h"

#include <juce_events/juce_events.h>

#include <atomic>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace notestore
{
namespace
{
// A count, not a flag: when the inner of two nested scopes ends, 2 becomes 1 and editing stays
// allowed.
thread_local int restoreDepth = 0;
std::atomic<WrongThreadHandler> wrongThreadHandler { nullptr };
} // namespace

bool isEditThread() noexcept
{
    // Must not create a manager, or the null case below could never occur.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->isThisTheMessageThread()
           || messageManager->currentThreadHasLockedMessageManager() || restoreDepth > 0;
}

void assertEditThread() noexcept
{
    if (isEditThread())
        return;

    // Loaded once, so a concurrent reset to null cannot slip between test and call.
    if (auto* handler = wrongThreadHandler.load())
        handler();
    else
        jassertfalse;
}

void setWrongThreadHandler (WrongThreadHandler handler) noexcept { wrongThreadHandler.store (handler); }

NoteSequenceRestoreScope::NoteSequenceRestoreScope() noexcept { ++restoreDepth; }

NoteSequenceRestoreScope::~NoteSequenceRestoreScope() { --restoreDepth; }
} // namespace notestore

} // namespace velmora::model
