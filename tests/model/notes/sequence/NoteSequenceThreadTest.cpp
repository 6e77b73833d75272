/*
 * Checks which threads may edit notes. Without a JUCE message manager any thread may; once there
 * is one, it takes the message thread or a NoteSequenceRestoreScope on the calling thread.
 */
#include "model/notes/sequence/NoteSequenceThread.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <thread>

using namespace velmora::model;

namespace
{
bool editThreadElsewhere (bool insideRestore)
{
    bool result = false;
    std::thread other (
        [&]
        {
            if (insideRestore)
            {
                // The scope has to be opened on the thread that asks and still be open at the
                // call.
                const notestore::NoteSequenceRestoreScope restoring;
                result = notestore::isEditThread();
            }
            else
            {
                result = notestore::isEditThread();
            }
        });
    other.join();
    return result;
}
} // namespace

TEST (NoteSequenceThread, OnlyTheMessageThreadOrARestoreMayEditWhileAMessageManagerExists)
{
    const bool hadOne = juce::MessageManager::getInstanceWithoutCreating() != nullptr;

    // This half can run only if no earlier test in the process left a message manager behind.
    if (! hadOne)
    {
        EXPECT_TRUE (notestore::isEditThread());
        EXPECT_TRUE (editThreadElsewhere (false)) << "without a message manager every thread may edit";
    }

    auto* messageManager = juce::MessageManager::getInstance();

    if (! hadOne)
        messageManager->setCurrentThreadAsMessageThread();

    ASSERT_TRUE (messageManager->isThisTheMessageThread());
    EXPECT_TRUE (notestore::isEditThread());
    EXPECT_FALSE (editThreadElsewhere (false));
    EXPECT_TRUE (editThreadElsewhere (true)) << "a host's state restore runs on its own thread";

    // Removes the manager only if this test made it, so that one in use elsewhere stays.
    if (! hadOne)
        juce::MessageManager::deleteInstance();
}
