#include "processor/plugin/shell/InstrumentFileLoader.h"
#include "support/BlockingFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace velmora::processor;

namespace
{
void runMessages (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }
} // namespace

// A load whose thread is blocked in open() on a FIFO: reported once the time limit has passed, left behind by its
// loader and its processor's lifetime without a wait, and harmless when it ends later (its finish never runs).
TEST (InstrumentFileLoader, ALoadBlockedInOpenIsReportedAndAbandonedWithoutAWait)
{
    testsupport::TemporaryFolder temp;
    const testsupport::Fifo fifo (temp.folder, "stuck.wav");
    ASSERT_TRUE (fifo.made);

    auto lifetime = std::make_shared<ProcessorLifetime>();
    auto loader = std::make_unique<InstrumentFileLoader> (lifetime);
    loader->setTimeLimitForTests (100);

    auto workEnded = std::make_shared<std::atomic<bool>> (false);
    auto finished = std::make_shared<std::atomic<bool>> (false);
    const auto path = fifo.file.getFullPathName();

    loader->start (
        [path, workEnded, finished] (InstrumentFileLoader::Load& load)
        {
            load.reading (path);
            juce::FileInputStream in ((juce::File (path))); // open() waits for a writer
            workEnded->store (true);
            return InstrumentFileLoader::Finish ([finished] { finished->store (true); });
        },
        [] { return true; }, false);

    runMessages (400);
    EXPECT_FALSE (workEnded->load());
    EXPECT_EQ (loader->countRunning(), 1);
    EXPECT_EQ (loader->takeMessages(), juce::StringArray ("Could not read stuck.wav: no answer in 0.1 s"));

    // The processor's destructor: the guard ends, then the loader goes; neither waits for the thread.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    lifetime->end();
    loader.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 500.0);

    fifo.releaseReaders();

    for (int i = 0; i < 200 && ! workEnded->load(); ++i)
        runMessages (10);

    runMessages (50);
    EXPECT_TRUE (workEnded->load());
    EXPECT_FALSE (finished->load());
}

// A load that ends in time: its finish runs once on the message thread, at once for a state read that waits for
// it, and a load superseded before the time limit is never reported.
TEST (InstrumentFileLoader, FinishesRunOnceOnTheMessageThread)
{
    auto lifetime = std::make_shared<ProcessorLifetime>();
    InstrumentFileLoader loader (lifetime);
    loader.setTimeLimitForTests (50);

    int runs = 0;
    bool onMessageThread = false;
    std::atomic<bool> release { false };

    loader.start (
        [&runs, &onMessageThread] (InstrumentFileLoader::Load&)
        {
            return InstrumentFileLoader::Finish (
                [&runs, &onMessageThread]
                {
                    ++runs;
                    onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
                });
        },
        [] { return true; }, true);

    loader.finishStateReadLoads();
    EXPECT_EQ (runs, 1);
    EXPECT_TRUE (onMessageThread);

    loader.start (
        [&release] (InstrumentFileLoader::Load& load)
        {
            load.reading ("/somewhere/slow.wav");

            while (! release.load())
                juce::Thread::sleep (5);

            return InstrumentFileLoader::Finish();
        },
        [] { return false; }, false);

    runMessages (300);
    release.store (true);

    for (int i = 0; i < 100 && loader.countRunning() > 0; ++i)
        runMessages (10);

    runMessages (20);
    EXPECT_EQ (runs, 1);
    EXPECT_TRUE (loader.takeMessages().isEmpty());
}
