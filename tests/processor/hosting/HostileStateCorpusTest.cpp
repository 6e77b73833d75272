// Every state of the hostile-state corpus (tests/fuzz/corpus/hostile_states, written by make-seeds.py) handed to the
// built plug-in the way a host restores a project: through JUCE's VST3 and LV2 hosts, then played, saved and read
// again. One child process per format runs the files one after another and logs each file's start and result; the
// parent kills a child whose file takes longer than its deadline, and starts a new one after a file that ended it.

#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"
#include "support/SynthHostTestSupport.h"
#include "support/TestSupport.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmora::processor;

extern char** environ;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace hostilestatecorpustest
{
using testsupport::PluginFormatKind;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double secondsPlayed = 2.0;
constexpr int fileDeadlineMs = 10000;

// The child's settings, from its parent.
constexpr const char* childFormatVariable = "VELMORA_HOSTILE_STATE_FORMAT";
constexpr const char* childFirstVariable = "VELMORA_HOSTILE_STATE_FIRST";
constexpr const char* childLogVariable = "VELMORA_HOSTILE_STATE_LOG";

// The FIFO some states name (see tests/fuzz/corpus/hostile_states.py).
constexpr const char* fifoPath = "/tmp/velmora-hostile-states/fifo";

const char* formatName (PluginFormatKind kind) { return kind == PluginFormatKind::vst3 ? "VST3" : "LV2"; }

juce::Array<juce::File> corpusFiles()
{
    auto files = testsupport::sourceFolder()
                     .getChildFile ("tests/fuzz/corpus/hostile_states")
                     .findChildFiles (juce::File::findFiles, false, "*");
    files.sort();
    return files;
}

/** The host's state for this instance with the plug-in's own block replaced by the given bytes. */
juce::MemoryBlock hostStateWithBlock (PluginFormatKind kind, juce::AudioPluginInstance& instance,
                                      const juce::MemoryBlock& block)
{
    juce::MemoryBlock current;
    instance.getStateInformation (current);

    return kind == PluginFormatKind::vst3 ? testsupport::withVst3ComponentState (current, block)
                                          : testsupport::withLv2PluginStateText (current, block.toBase64Encoding());
}

/** Plays blocks with the transport running and a note held for the first half; the first sample that is not finite,
    or an empty text. peak, when given, receives the largest magnitude played.
*/
juce::String playAndCheck (juce::AudioPluginInstance& instance, double seconds, float* peak = nullptr)
{
    testsupport::MovingPlayHead playHead;
    playHead.sampleRate = sampleRate;
    instance.setPlayHead (&playHead);
    instance.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (
        juce::jmax (2, instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), blockSize);
    const int blocks = (int) (seconds * sampleRate) / blockSize;
    juce::String fault;

    for (int b = 0; b < blocks && fault.isEmpty(); ++b)
    {
        buffer.clear();
        juce::MidiBuffer midi;

        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

        if (b == blocks / 2)
            midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);

        instance.processBlock (buffer, midi);
        playHead.advance (blockSize);

        if (peak != nullptr)
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                *peak = juce::jmax (*peak, buffer.getMagnitude (c, 0, blockSize));

        for (int c = 0; c < buffer.getNumChannels() && fault.isEmpty(); ++c)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                {
                    fault = "non-finite sample in block " + juce::String (b) + ", channel " + juce::String (c);
                    break;
                }
    }

    instance.releaseResources();
    instance.setPlayHead (nullptr);
    return fault;
}

/** One corpus file in a fresh instance: restore, play, save, restore what was saved, play, save. */
juce::String runOneFile (PluginFormatKind kind, const juce::File& file)
{
    juce::MemoryBlock block;

    if (! file.loadFileAsData (block) && file.getSize() > 0)
        return "the corpus file cannot be read";

    juce::String error;
    auto instance = testsupport::loadBuiltPlugin (kind, "Velmora", "Velmora", sampleRate, blockSize, error);

    if (instance == nullptr)
        return "the plug-in did not load: " + error;

    const auto hostState = hostStateWithBlock (kind, *instance, block);

    if (hostState.isEmpty())
        return "no host state to put the block in";

    instance->setStateInformation (hostState.getData(), (int) hostState.getSize());
    testsupport::pumpUntil ([] { return false; }, 50);

    if (const auto fault = playAndCheck (*instance, secondsPlayed); fault.isNotEmpty())
        return fault;

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);

    if (saved.isEmpty())
        return "the state saved after the read is empty";

    instance->setStateInformation (saved.getData(), (int) saved.getSize());
    testsupport::pumpUntil ([] { return false; }, 20);

    if (const auto fault = playAndCheck (*instance, 0.5); fault.isNotEmpty())
        return "after reading its own save: " + fault;

    juce::MemoryBlock savedAgain;
    instance->getStateInformation (savedAgain);
    return savedAgain.isEmpty() ? "the second save is empty" : "ok";
}

/** The child: runs the files from the given index on, logging "begin <i>" and "end <i> <result>" lines. */
void runChild (PluginFormatKind kind)
{
    const auto files = corpusFiles();
    auto* log = std::fopen (std::getenv (childLogVariable), "a");
    ASSERT_NE (log, nullptr);

    for (int i = std::atoi (std::getenv (childFirstVariable)); i < files.size(); ++i)
    {
        std::fprintf (log, "begin %d\n", i);
        std::fflush (log);
        const auto started = juce::Time::getMillisecondCounterHiRes();
        const auto result = runOneFile (kind, files[i]);
        const auto took = (int) (juce::Time::getMillisecondCounterHiRes() - started);
        std::fprintf (log, "end %d %d %s\n", i, took, result.toRawUTF8());
        std::fflush (log);
    }

    std::fclose (log);
}

struct Child
{
    pid_t pid = -1;
    bool exited = false;
    int status = 0;

    /** Reaps the child when it has ended; true when it has. */
    bool poll()
    {
        if (! exited && ::waitpid (pid, &status, WNOHANG) == pid)
            exited = true;

        return exited;
    }

    /** What every thread of the child is doing, when gdb is there to say. */
    juce::String stacks() const
    {
        if (! juce::File ("/usr/bin/gdb").existsAsFile())
            return {};

        return testsupport::runTool (
            { "/usr/bin/gdb", "-p", juce::String (pid), "-batch", "-ex", "thread apply all bt 30" });
    }

    void kill()
    {
        ::kill (pid, SIGKILL);
        ::waitpid (pid, &status, 0);
        exited = true;
    }

    juce::String howItEnded() const
    {
        if (WIFSIGNALED (status))
            return "crashed (signal " + juce::String (WTERMSIG (status)) + ")";

        return "exited with " + juce::String (WEXITSTATUS (status));
    }
};

/** Starts this executable again to run this test as the child, from file first on. */
Child startChild (PluginFormatKind kind, int first, const juce::File& log, const juce::File& output)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    const auto filter = juce::String ("--gtest_filter=") + test->test_suite_name() + "." + test->name();

    std::vector<std::string> args { self.toStdString(), filter.toStdString() };
    std::vector<std::string> env { std::string (childFormatVariable) + "=" + formatName (kind),
                                   std::string (childFirstVariable) + "=" + std::to_string (first),
                                   std::string (childLogVariable) + "=" + log.getFullPathName().toStdString() };

    for (auto** e = environ; *e != nullptr; ++e)
        env.emplace_back (*e);

    std::vector<char*> argv, envp;

    for (auto& a : args)
        argv.push_back (a.data());

    for (auto& e : env)
        envp.push_back (e.data());

    argv.push_back (nullptr);
    envp.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, output.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND,
                                      0600);
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);

    Child child;

    if (posix_spawn (&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        child.exited = true;

    posix_spawn_file_actions_destroy (&actions);
    return child;
}

struct FileProgress
{
    int running = -1; // the file begun and not yet ended
    std::map<int, juce::String> results;
    std::map<int, int> milliseconds;
};

FileProgress readProgress (const juce::File& log)
{
    FileProgress progress;

    for (const auto& line : juce::StringArray::fromLines (log.loadFileAsString()))
    {
        const auto words = juce::StringArray::fromTokens (line, " ", "");

        if (words.size() >= 2 && words[0] == "begin")
            progress.running = words[1].getIntValue();
        else if (words.size() >= 4 && words[0] == "end")
        {
            const auto index = words[1].getIntValue();
            progress.results[index] = line.fromFirstOccurrenceOf (" " + words[2] + " ", false, false);
            progress.milliseconds[index] = words[2].getIntValue();
            progress.running = -1;
        }
    }

    return progress;
}

class HostileStateCorpus : public testing::TestWithParam<PluginFormatKind>
{
};
} // namespace

TEST_P (HostileStateCorpus, EveryStateIsReadPlayedAndSavedWithoutACrashAHangOrANonFiniteSample)
{
    const auto kind = GetParam();

    if (const auto* child = std::getenv (childFormatVariable))
    {
        if (juce::String (child) == formatName (kind))
            runChild (kind);

        return;
    }

    const auto files = corpusFiles();
    ASSERT_GT (files.size(), 50) << "the corpus is missing: run tests/fuzz/corpus/make-seeds.py";

    // The FIFO that states name where a file belongs; nothing ever writes to it.
    juce::File (fifoPath).getParentDirectory().createDirectory();
    ::mkfifo (fifoPath, 0600);
    struct stat info
    {
    };
    ASSERT_EQ (::stat (fifoPath, &info), 0);
    ASSERT_TRUE (S_ISFIFO (info.st_mode)) << fifoPath << " is there but not a FIFO";

    const testsupport::TemporaryFolder folder;
    const auto log = folder.folder.getChildFile ("progress.log");
    const auto output = folder.folder.getChildFile ("child-output.txt");
    std::map<int, juce::String> results;
    std::map<int, int> milliseconds;
    int first = 0;

    using clock = std::chrono::steady_clock;

    while (first < files.size())
    {
        log.deleteFile();
        auto child = startChild (kind, first, log, output);
        ASSERT_GT (child.pid, 0) << "the child did not start";

        int running = -1;
        auto runningSince = clock::now();
        FileProgress progress;

        for (;;)
        {
            const bool ended = child.poll();
            progress = readProgress (log);

            if (progress.running != running)
            {
                running = progress.running;
                runningSince = clock::now();
            }

            if (ended)
                break;

            // A file past its deadline hangs; before the first file, the child's start-up gets the same time.
            if (clock::now() - runningSince > std::chrono::milliseconds (fileDeadlineMs))
            {
                const auto stacks = child.stacks();
                child.kill();
                output.appendText ("\nThe child's threads when it was stopped:\n" + stacks);
                std::printf ("%s\n", stacks.toRawUTF8());
                progress = readProgress (log);

                if (progress.running < 0)
                    progress.running = first + (int) progress.results.size();

                progress.results[progress.running] = "hung (over 10 s)";
                break;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }

        for (const auto& [index, result] : progress.results)
            results[index] = result;

        for (const auto& [index, took] : progress.milliseconds)
            milliseconds[index] = took;

        if (progress.running >= 0 && results.count (progress.running) == 0)
            results[progress.running] = child.howItEnded();

        if (results.empty() || results.rbegin()->first < first)
        {
            ADD_FAILURE() << "the child " << child.howItEnded() << " before its first file:\n"
                          << output.loadFileAsString();
            break;
        }

        if (child.exited && WIFEXITED (child.status) && WEXITSTATUS (child.status) != 0
            && (int) results.size() == files.size())
            ADD_FAILURE() << "the child " << child.howItEnded() << ":\n" << output.loadFileAsString();

        first = results.rbegin()->first + 1;
    }

    int failed = 0;

    for (int i = 0; i < files.size(); ++i)
    {
        const auto found = results.find (i);
        const auto result = found != results.end() ? found->second : juce::String ("not run");

        std::printf ("%s %s: %s (%d ms)\n", formatName (kind), files[i].getFileName().toRawUTF8(), result.toRawUTF8(),
                     milliseconds.count (i) != 0 ? milliseconds[i] : -1);

        if (result != "ok")
        {
            ++failed;
            ADD_FAILURE() << formatName (kind) << " " << files[i].getFileName() << ": " << result;
        }
    }

    std::printf ("%s: %d corpus files, %d failed\n", formatName (kind), files.size(), failed);
}

// The corpus's blocks reach the plug-in's reader the way this test hands them in: a plain block's settings and notes
// come back in the next save, in both formats.
TEST_P (HostileStateCorpus, ABlockHandedInThroughTheHostIsWhatThePluginReads)
{
    const auto kind = GetParam();
    juce::String error;
    auto instance = testsupport::loadBuiltPlugin (kind, "Velmora", "Velmora", sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;

    juce::XmlElement root ("Velmora");
    root.setAttribute ("mpePitchBendRange", 24);
    root.setAttribute ("useBuiltInSynth", 1);
    auto* notes = root.createNewChildElement ("Notes");

    for (int i = 1; i <= 3; ++i)
    {
        auto* note = notes->createNewChildElement ("Note");
        note->setAttribute ("id", i);
        note->setAttribute ("pitch", 60 + i);
        note->setAttribute ("start", i);
    }

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    const auto hostState = hostStateWithBlock (kind, *instance, block);
    instance->setStateInformation (hostState.getData(), (int) hostState.getSize());

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    const auto inner = testsupport::unwrapPluginState (kind, saved);
    ASSERT_NE (inner, nullptr);
    EXPECT_EQ (inner->getIntAttribute ("mpePitchBendRange"), 24);
    ASSERT_NE (inner->getChildByName ("Notes"), nullptr);
    EXPECT_EQ (inner->getChildByName ("Notes")->getNumChildElements(), 3);

    // What the corpus's files are played with sounds: the check of every sample checks sound, not silence.
    float peak = 0.0f;
    EXPECT_EQ (playAndCheck (*instance, secondsPlayed, &peak), juce::String());
    EXPECT_GT (peak, 0.001f);
}

// JUCE's LV2 wrapper runs the plug-in's message thread beside the host's: a read of a state with a large arrangement
// on the host's thread, while the message thread still takes the snapshot of the arrangement the read before gave,
// rebuilt the arrangement under the snapshot's feet (a crash or a hang of the corpus file below, one run in two).
TEST (HostileStateCorpusLv2, StatesReadBackToBackWhileTheMessageThreadTakesTheArrangementsSnapshot)
{
    if (! testsupport::runsInChild (
            "VELMORA_HOSTILE_STATE_BACK_TO_BACK",
            "HostileStateCorpusLv2.StatesReadBackToBackWhileTheMessageThreadTakesTheArrangementsSnapshot"))
        return;

    const auto file =
        testsupport::sourceFolder().getChildFile ("tests/fuzz/corpus/hostile_states/size-many-patterns-and-clips.bin");
    ASSERT_TRUE (file.existsAsFile());

    // Each round in a fresh instance, as the corpus runs it; JUCE's LV2 host reads the state again at each prepare.
    for (int round = 0; round < 10; ++round)
        ASSERT_EQ (runOneFile (PluginFormatKind::lv2, file), "ok") << "round " << round;
}

INSTANTIATE_TEST_SUITE_P (BuiltPlugins, HostileStateCorpus,
                          testing::Values (PluginFormatKind::vst3, PluginFormatKind::lv2),
                          [] (const testing::TestParamInfo<PluginFormatKind>& info)
                          { return std::string (formatName (info.param)); });
} // namespace hostilestatecorpustest
