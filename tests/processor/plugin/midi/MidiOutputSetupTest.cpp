// The output mode, bend ranges and channels reach the block as one set-up: a change of several values is never
// seen half done.

#include "processor/plugin/shell/ProcessorSharedState.h"
#include "support/ProcessorTestSupport.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/notes/MidiOutputSetup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace velmora::processor;

namespace
{
MidiOutputSetup pitchWheelOnFourChannels()
{
    MidiOutputSetup s;
    s.outputMode = 1;
    s.multiChannelOut = true;
    s.multiChLo = 3;
    s.multiChHi = 6;
    s.perNoteRange = 24;
    s.managerRange = 12;
    s.monoRange = 2;
    s.wheelEnabled = true;
    s.keepChannels = true;
    s.bendSetup = 2;
    return s;
}
} // namespace

TEST (MidiOutputSetup, ReadsKeepTheLastSetUpWhileAChangeIsUnderWay)
{
    InstanceSettings settings;
    MidiOutputSetupReader reader;
    const MidiOutputSetup initial;
    const auto changed = pitchWheelOnFourChannels();

    EXPECT_EQ (reader.read (settings), initial);

    {
        const MidiOutputSetupWrite outer (settings);
        changed.writeTo (settings);
        EXPECT_EQ (reader.read (settings), initial);

        {
            const MidiOutputSetupWrite inner (settings); // a change inside another one
        }

        EXPECT_EQ (reader.read (settings), initial) << "the outer change is still under way";
    }

    EXPECT_EQ (reader.read (settings), changed);
    EXPECT_EQ (reader.current(), changed);

    // A single value written outside a change is itself a whole change
    settings.monoBendRange.store (7);
    EXPECT_EQ (reader.read (settings).monoRange, 7);
}

TEST (MidiOutputSetup, TheFirstReadTakesTheValuesAndRangesAreClamped)
{
    InstanceSettings settings;
    settings.mpePitchBendRange.store (0);
    settings.monoBendRange.store (500);
    const MidiOutputSetupWrite open (settings);

    MidiOutputSetupReader reader;
    const auto& setup = reader.read (settings);
    EXPECT_EQ (setup.perNoteRange, 1);
    EXPECT_EQ (setup.monoRange, 96);
}

TEST (MidiOutputSetup, AReaderNeverSeesHalfOfAChangeFromAnotherThread)
{
    InstanceSettings settings;
    const MidiOutputSetup a;
    const auto b = pitchWheelOnFourChannels();
    std::atomic<bool> stop { false };

    // The settings hold a whole set-up before the writer starts: a reader that runs first reads that one
    {
        const MidiOutputSetupWrite change (settings);
        a.writeTo (settings);
    }

    std::thread writer (
        [&]
        {
            for (int i = 0; ! stop.load(); ++i)
            {
                {
                    const MidiOutputSetupWrite change (settings);
                    ((i & 1) != 0 ? b : a).writeTo (settings);
                }

                // A user's changes come one at a time: the reader gets moments between them
                std::this_thread::yield();
            }
        });

    MidiOutputSetupReader reader;
    int torn = 0;

    for (int i = 0; i < 200000; ++i)
    {
        const auto& setup = reader.read (settings);
        torn += (setup != a && setup != b) ? 1 : 0;
    }

    stop.store (true);
    writer.join();
    EXPECT_EQ (torn, 0);
}

TEST (MidiOutputSetup, TheBlockPlaysWithTheSetUpItReadAndSendsAChangedSetUpAgain)
{
    proctest::ProcessorRig rig;
    auto& settings = rig.processor->getSettings();
    auto& copies = rig.processor->getOutputCopies();
    const auto changed = pitchWheelOnFourChannels();
    rig.run();

    {
        const MidiOutputSetupWrite change (settings);
        changed.writeTo (settings);
        rig.run();
        EXPECT_EQ (copies.outputSetup.current(), MidiOutputSetup());
    }

    rig.run();
    EXPECT_EQ (copies.outputSetup.current(), changed);

    copies.outputSetupChanged.store (true);
    rig.run();
    EXPECT_FALSE (copies.outputSetupChanged.load()) << "the block takes the flag";
}
