/*
 * Tells whether the caller runs on JUCE's message thread, answering false without creating a
 * MessageManager when none exists.
 */
#include "processor/plugin/MessageThread.h"

#include <juce_events/juce_events.h>

namespace velmora::processor
{

bool isMessageThread() noexcept
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && messageManager->isThisTheMessageThread();
}

} // namespace velmora::processor
