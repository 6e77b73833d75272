#include "processor/plugin/shell/ProcessorLifetime.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace velmora::processor;

TEST (ProcessorLifetime, EndingWaitsForARunningJobOnAnotherThreadAndNoneRunsAfter)
{
    auto lifetime = std::make_shared<ProcessorLifetime>();
    std::atomic<bool> started { false }, ending { false }, ended { false }, endedDuringJob { false };

    // A job on the plug-in's own message thread, while another thread deletes the processor.
    std::thread messageThread (
        [&]
        {
            lifetime->runIfAlive (
                [&]
                {
                    started.store (true);

                    while (! ending.load())
                        std::this_thread::yield();

                    // Give an end() that did not wait every chance to return before the job is over.
                    std::this_thread::sleep_for (std::chrono::milliseconds (20));
                    endedDuringJob.store (ended.load());
                });
        });

    while (! started.load())
        std::this_thread::yield();

    std::thread deleting (
        [&]
        {
            ending.store (true);
            lifetime->end();
            ended.store (true);
        });

    messageThread.join();
    deleting.join();
    EXPECT_FALSE (endedDuringJob.load());
    EXPECT_FALSE (lifetime->isAlive());

    bool ran = false;
    EXPECT_FALSE (lifetime->runIfAlive ([&] { ran = true; }));
    ProcessorLifetime::guard (lifetime, [&] { ran = true; })();
    EXPECT_FALSE (ran);
}

TEST (ProcessorLifetime, APostedRackRestoreOfADeletedProcessorDoesNothing)
{
    auto p = std::make_unique<VelmoraAudioProcessor>();
    juce::XmlElement root ("Velmora");
    root.createNewChildElement ("Loomwork")->setAttribute ("on", 1);
    p->loadRackState (root);
    p.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // the restore finds its processor gone
    SUCCEED();
}
