#include "processor/plugin/shell/MessageThread.h"

#include <juce_events/juce_events.h>

namespace velmora::processor
{

bool isMessageThread() noexcept
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    // The framework's isThisTheMessageThread() takes a mutex; the thread's id is only set while the message manager
    // is made (or its thread is handed on, before any audio runs), so it is read here as it is.
    return messageManager != nullptr && messageManager->getCurrentMessageThread() == juce::Thread::getCurrentThreadId();
}

} // namespace velmora::processor
