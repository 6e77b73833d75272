// The MPE check on real outside instruments (tests/plugins): the test sine (per-channel bends of its "Pitch Bend
// Range") and the stand-in synth with MPE off (one bend for every note); the hidden copy made from the host's
// loaded plug-in, with the live instance's state.

#include "support/SynthHostTestSupport.h"

#include "processor/hosting/HostLoadFiles.h"
#include "processor/hosting/MpeCheck.h"
#include "processor/hosting/MpeCheckCopy.h"
#include "processor/platform/PluginGuard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

using namespace velmora::processor;

using namespace testsupport;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace mpecheckhostingtest
{
namespace
{
constexpr double rate = 48000.0;
constexpr const char* childVariable = "VELMORA_MPE_CHECK_CHILD";

struct LoadedSynth
{
    explicit LoadedSynth (const juce::String& product)
    {
        host.prepareToPlay (rate, MpeTestRig::blockSize);
        loaded = loadAndWait (host, testPlugin (product).getFullPathName()).ok;
    }

    /** A second instance of the loaded plug-in, prepared for the check. */
    pluginguard::InstancePtr<juce::AudioPluginInstance> makeCopy()
    {
        juce::String error;
        pluginguard::InstancePtr<juce::AudioPluginInstance> copy (
            host.getFormatManager().createPluginInstance (host.getLoadedDescription(), rate, 512, error));

        if (copy != nullptr)
        {
            copy->enableAllBuses();
            copy->prepareToPlay (rate, MpeTestRig::blockSize);
        }

        return copy;
    }

    SynthHost host;
    bool loaded = false;
};

/** runMpeCheck off the message thread, as the check runs it. */
MpeCheckResult checkOnThread (juce::AudioProcessor& instance, int bendRange)
{
    MpeCheckResult result;
    std::thread worker ([&] { result = runMpeCheck (instance, rate, bendRange); });
    worker.join();
    return result;
}

/** The check through the hidden copy of the host's plug-in; the result once it arrived on the message thread, or
    once the requester was asked whether it still wants it and said no (nothing follows that answer).
*/
struct CopyOutcome
{
    bool started = false, arrived = false, threadFailed = false;
    MpeCheckResult result;
};

CopyOutcome checkCopy (SynthHost& host, int bendRange, MpeCheckCopy::ThreadStarter starter = {},
                       std::function<bool()> wanted = {})
{
    auto outcome = std::make_shared<CopyOutcome>();
    auto refused = std::make_shared<bool> (false);
    std::function<bool()> asked;

    if (wanted != nullptr)
        asked = [wanted = std::move (wanted), refused]
        {
            *refused = ! wanted();
            return ! *refused;
        };

    outcome->started = MpeCheckCopy::start (
        host, rate, bendRange, std::move (asked),
        [outcome] (const MpeCheckResult& result, bool threadFailed)
        {
            EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
            outcome->arrived = true;
            outcome->result = result;
            outcome->threadFailed = threadFailed;
        },
        std::move (starter));
    pumpUntil ([outcome, refused] { return outcome->arrived || *refused; }, 30000);
    return *outcome;
}
} // namespace

TEST (MpeCheck, TheTestBendIsMinOfTheRangeAnd12AtItsFourteenBitValue)
{
    struct Case
    {
        int range, tested, semitones, value;
    };

    for (const auto& c : { Case { 48, 48, 12, 10240 }, Case { 2, 2, 2, 16383 }, Case { 0, 1, 1, 16383 },
                           Case { -5, 1, 1, 16383 }, Case { 200, 96, 12, 9216 }, Case { 24, 24, 12, 12288 } })
    {
        EXPECT_EQ (mpecheck::clampBendRange (c.range), c.tested) << c.range;
        EXPECT_EQ (mpecheck::testBendSemitones (c.range), c.semitones) << c.range;
        EXPECT_EQ (mpecheck::testBendValue (c.range), c.value) << c.range;
    }
}

TEST (MpeCheck, AnEstimateSnapsToACommonRangeWithinItsToleranceElseRounds)
{
    for (const auto& [estimate, range] : { std::pair { 47.2, 48 }, std::pair { 9.5, 10 }, std::pair { 10.3, 10 },
                                           std::pair { 0.3, 0 }, std::pair { 24.0, 24 }, std::pair { 23.0, 24 },
                                           std::pair { 6.0, 6 }, std::pair { 2.5, 2 }, std::pair { 1.4, 1 } })
        EXPECT_EQ (mpecheck::snapRange (estimate), range) << estimate;
}

TEST (MpeCheck, TheSoundChangesBeyondTheLevelRatiosOrTheBrightnessStep)
{
    struct Case
    {
        double low, high;
        float lowBright, highBright;
        bool changed;
    };

    for (const auto& c : { Case { 0.1, 0.11, 0.5f, 0.5f, false }, Case { 0.1, 0.12, 0.5f, 0.5f, true },
                           Case { 0.1, 0.085, 0.5f, 0.5f, true }, Case { 0.1, 0.1, 0.5f, 0.55f, true },
                           Case { 0.1, 0.1, 0.5f, 0.53f, false }, Case { 5e-6, 9e-6, 0.1f, 0.9f, false } })
    {
        MpeTestReading low, high;
        low.level = c.low;
        high.level = c.high;
        low.brightness = c.lowBright;
        high.brightness = c.highBright;
        EXPECT_EQ (mpecheck::soundChanged (low, high), c.changed) << c.low << " " << c.high;
    }

    EXPECT_EQ (mpecheck::median ({ 3.0f, 1.0f, 2.0f, 4.0f }), 3.0f);
    EXPECT_EQ (mpecheck::median ({}), 0.0f);
}

TEST (MpeCheck, RendersWholeBlocksOfAtLeastOne)
{
    for (const auto& [ms, blocks] : { std::pair { 0.0, 1 }, std::pair { 60.0, 6 }, std::pair { 250.0, 24 } })
        EXPECT_EQ (MpeTestRig::blocksFor (ms, rate), blocks) << ms;
}

// The sine bends each note on its own channel by its range: at the sent range the check passes; set to half of it,
// the bend lands at half and the check names the synth's range
TEST (MpeCheck, TheSineIsMpeAndItsBendRangeIsMeasured)
{
    LoadedSynth synth ("Velmora Test Sine");
    ASSERT_TRUE (synth.loaded);

    struct Case
    {
        juce::String synthRange;
        int sent;
        bool matches;
        double shift;
        int detected;
    };

    for (const auto& c :
         { Case { "48", 48, true, 12.0, 48 }, Case { "24", 48, false, 6.0, 24 }, Case { "2", 2, true, 2.0, 2 } })
    {
        auto copy = synth.makeCopy();
        ASSERT_NE (copy, nullptr);
        ASSERT_TRUE (testsupport::setParameterByText (*copy, "Pitch Bend Range", c.synthRange));

        const auto result = checkOnThread (*copy, c.sent);
        EXPECT_TRUE (result.error.isEmpty()) << result.error;
        EXPECT_TRUE (result.madeSound);
        EXPECT_TRUE (result.hasPitch);
        EXPECT_TRUE (result.isolationTested);
        EXPECT_TRUE (result.mpeOn);
        EXPECT_TRUE (result.rangeTested);
        EXPECT_NEAR (result.measuredShift, c.shift, 0.2) << c.synthRange;
        EXPECT_EQ (result.sentRange, c.sent);
        EXPECT_EQ (result.rangeMatches, c.matches) << c.synthRange;
        EXPECT_EQ (result.synthRange, c.detected) << c.synthRange;
        // A plain sine ignores pressure and slide
        EXPECT_TRUE (result.pressureTested);
        EXPECT_FALSE (result.pressureChanges);
        EXPECT_TRUE (result.slideTested);
        EXPECT_FALSE (result.slideChanges);
    }
}

// With its MPE switch off the stand-in synth moves every note with a bend on any channel; on, only the channel's
TEST (MpeCheck, TheStandInSynthWithMpeOffBendsEveryNote)
{
    LoadedSynth synth ("Vital");
    ASSERT_TRUE (synth.loaded);

    for (const auto& [mpe, on] : { std::pair { "Off", false }, std::pair { "On", true } })
    {
        auto copy = synth.makeCopy();
        ASSERT_NE (copy, nullptr);
        ASSERT_TRUE (testsupport::setParameterByText (*copy, "MPE Enabled", mpe));
        ASSERT_TRUE (testsupport::setParameterByText (*copy, "Pitch Bend Range", "2"));

        const auto result = checkOnThread (*copy, 48);
        EXPECT_TRUE (result.isolationTested) << mpe;
        EXPECT_EQ (result.mpeOn, on) << mpe;
        EXPECT_TRUE (result.rangeTested) << mpe;
        EXPECT_NEAR (result.measuredShift, 0.5, 0.2) << mpe; // 12 of 48 semitones sent, bent over 2
        EXPECT_FALSE (result.rangeMatches);
        EXPECT_EQ (result.synthRange, 2) << mpe;
    }
}

// ZynAddSubFX hears channel 1 alone: silent on the MPE note channel, its plain note is played again on channel 1,
// where it sounds and bends its own 2 semitones
TEST (MpeCheck, ASynthThatHearsChannelOneAloneIsHeardThereWithItsOwnBendRange)
{
    if (! juce::File ("/usr/lib/lv2/ZynAddSubFX.lv2").isDirectory())
        GTEST_SKIP() << "zynaddsubfx-lv2 is not installed (scripts/setup.sh installs it)";

    SynthHost host;
    host.prepareToPlay (rate, MpeTestRig::blockSize);
    const auto loaded = loadAndWait (host, "http://zynaddsubfx.sourceforge.net");
    ASSERT_TRUE (loaded.ok) << loaded.message;

    juce::String error;
    pluginguard::InstancePtr<juce::AudioPluginInstance> copy (
        host.getFormatManager().createPluginInstance (host.getLoadedDescription(), rate, 512, error));
    ASSERT_NE (copy, nullptr) << error;
    copy->enableAllBuses();
    copy->prepareToPlay (rate, MpeTestRig::blockSize);

    const auto result = checkOnThread (*copy, 48);
    EXPECT_TRUE (result.error.isEmpty()) << result.error;
    EXPECT_TRUE (result.madeSound);
    EXPECT_EQ (result.heardChannel, 1);
    EXPECT_TRUE (result.hasPitch);
    EXPECT_FALSE (result.isolationTested); // no other channel to bend beside channel 1
    EXPECT_TRUE (result.rangeTested);
    EXPECT_NEAR (result.measuredShift, 0.5, 0.2); // 12 of 48 semitones sent, bent over 2
    EXPECT_EQ (result.synthRange, 2);
    copy->releaseResources();
}

// The copy is made from the host's loaded plug-in with the live instance's state, checked on a thread of its own,
// and its result arrives on the message thread; the live instance keeps its state
TEST (MpeCheck, TheHiddenCopyHasTheLiveStateAndTheLiveInstanceIsLeftAlone)
{
    LoadedSynth synth ("Velmora Test Sine");
    ASSERT_TRUE (synth.loaded);
    auto* live = synth.host.getPluginInstance();
    ASSERT_TRUE (testsupport::setParameterByText (*live, "Pitch Bend Range", "24"));
    juce::MemoryBlock before;
    ASSERT_TRUE (pluginguard::getState (*live, before));

    const auto outcome = checkCopy (synth.host, 48);
    ASSERT_TRUE (outcome.started);
    ASSERT_TRUE (outcome.arrived);
    EXPECT_FALSE (outcome.threadFailed);
    EXPECT_TRUE (outcome.result.error.isEmpty()) << outcome.result.error;
    EXPECT_TRUE (outcome.result.mpeOn);
    EXPECT_EQ (outcome.result.synthRange, 24); // the copy bends as the live instance is set

    juce::MemoryBlock after;
    ASSERT_TRUE (pluginguard::getState (*live, after));
    EXPECT_EQ (before, after);
    EXPECT_EQ (synth.host.getPluginInstance(), live);
}

// The copy's load writes the dead-man record the host's own load writes, naming the synth until the copy is set up
// and rendering on its thread; then the record is gone
TEST (MpeCheck, TheCopysLoadLeavesADeadManRecordUntilTheCopyIsSetUp)
{
    LoadedSynth synth ("Velmora Test Sine");
    ASSERT_TRUE (synth.loaded);
    ASSERT_FALSE (getDeadmanFile().existsAsFile());

    juce::StringArray during;
    std::thread worker;
    const auto outcome = checkCopy (synth.host, 48,
                                    [&] (std::function<void()> job)
                                    {
                                        during.addLines (getDeadmanFile().loadFileAsString());
                                        worker = std::thread (std::move (job));
                                    });

    if (worker.joinable())
        worker.join();

    ASSERT_TRUE (outcome.arrived);
    EXPECT_TRUE (outcome.result.error.isEmpty()) << outcome.result.error;
    ASSERT_EQ (during.size(), 4) << during.joinIntoString ("|");
    EXPECT_EQ (during[0], "Velmora Test Sine");
    EXPECT_EQ (during[1], synth.host.getLoadedDescription().fileOrIdentifier);
    EXPECT_FALSE (isLiveLoadToken (during[3]));
    EXPECT_FALSE (getDeadmanFile().existsAsFile());
}

TEST (MpeCheck, NothingLoadedStartsNothing)
{
    SynthHost host;
    bool called = false;
    EXPECT_FALSE (MpeCheckCopy::start (host, rate, 48, {}, [&] (const MpeCheckResult&, bool) { called = true; }));
    EXPECT_FALSE (called);
}

// A thread that cannot start is reported, with the copy released; a requester gone when the copy arrives hears
// nothing
TEST (MpeCheck, AThreadThatCannotStartIsReportedAndAGoneRequesterHearsNothing)
{
    LoadedSynth synth ("Velmora Test Sine");
    ASSERT_TRUE (synth.loaded);

    const auto failed =
        checkCopy (synth.host, 48,
                   [] (std::function<void()>)
                   { throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again)); });
    ASSERT_TRUE (failed.arrived);
    EXPECT_TRUE (failed.threadFailed);
    EXPECT_TRUE (failed.result.error.startsWith ("the check's thread could not start")) << failed.result.error;
    EXPECT_FALSE (failed.result.madeSound);

    // A requester gone by the time the copy is made: no check thread starts, and nothing arrives
    bool asked = false, threadStarted = false;
    std::thread worker;
    const auto gone = checkCopy (
        synth.host, 48,
        [&] (std::function<void()> job)
        {
            threadStarted = true;
            worker = std::thread (std::move (job));
        },
        [&asked]
        {
            asked = true;
            return false;
        });

    if (worker.joinable())
        worker.join();

    EXPECT_TRUE (gone.started);
    EXPECT_TRUE (asked);
    EXPECT_FALSE (threadStarted);
    EXPECT_FALSE (gone.arrived);
}

// The child of the next case: a copy of the instrument that faults in its fourth block. The process ends at once
// afterwards: the kept copy is never destroyed, and its framework threads must not race the exit's destructors.
TEST (MpeCheckChild, FaultingCopy)
{
    if (std::getenv (childVariable) == nullptr)
        GTEST_SKIP() << "only run as the child of the faulting copy's case";

    LoadedSynth synth ("Velmora Test Block 4 Crash");
    std::printf ("LOADED %s\n", synth.loaded ? "yes" : "no");
    const auto outcome = checkCopy (synth.host, 48);
    std::printf ("ARRIVED %s\n", outcome.arrived ? "yes" : "no");
    std::printf ("ERROR %s\n", outcome.result.error.toRawUTF8());
    std::printf ("LIVE %s\n", pluginguard::hasFaulted (synth.host.getPluginInstance()) ? "faulted" : "fine");
    std::printf ("DONE\n");
    std::fflush (stdout);
    std::_Exit (0);
}

// A copy that faults ends the check with the guard's message; the process and the live instance go on
TEST (MpeCheck, ACopyThatFaultsEndsTheCheckWithTheGuardsMessage)
{
    setenv (childVariable, "1", 1);
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto started = child.start (juce::StringArray { self, "--gtest_filter=MpeCheckChild.FaultingCopy" });
    unsetenv (childVariable);
    ASSERT_TRUE (started);

    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    EXPECT_TRUE (output.contains ("LOADED yes\nARRIVED yes\nERROR the synth faulted in processBlock at ")) << output;
    EXPECT_TRUE (output.contains (", so it could not be measured\nLIVE fine\nDONE")) << output;
}

} // namespace mpecheckhostingtest
