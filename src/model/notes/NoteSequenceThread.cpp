/*
 * Tells whether the calling thread counts as an edit thread: the message thread, a holder of its
 * lock, a thread inside a restore scope, or any thread while no message manager exists.
 */
#include "model/notes/NoteSequenceThread.h"

#include <juce_events/juce_events.h>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace notestore
{
namespace
{
// Counted per thread, so scopes can nest.
thread_local int restoreDepth = 0;
}

bool isEditThread() noexcept
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->isThisTheMessageThread()
           || messageManager->currentThreadHasLockedMessageManager() || restoreDepth > 0;
}

void assertEditThread() noexcept { jassert (isEditThread()); }

NoteSequenceRestoreScope::NoteSequenceRestoreScope() noexcept { ++restoreDepth; }

NoteSequenceRestoreScope::~NoteSequenceRestoreScope() { --restoreDepth; }
} // namespace notestore

} // namespace velmora::model
