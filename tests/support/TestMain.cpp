#include "support/TestSupport.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
/** Once GoogleTest has picked this process's shard of the cases, the processes a test starts (a test that runs its
    own executable with a filter) must not take a shard of their own.
*/
struct ShardEnvironmentForgetter : public ::testing::EmptyTestEventListener
{
    void OnTestIterationStart (const ::testing::UnitTest&, int) override
    {
        unsetenv ("GTEST_TOTAL_SHARDS");
        unsetenv ("GTEST_SHARD_INDEX");
    }
};

/** A virtual X server of the run's own. Processes sharing one X server share its clipboard, its keyboard focus and
    its pointer: a test reading back what it copied could read another test's text. When VELMORA_TEST_OWN_DISPLAY is
    set (CTest sets it for the tests that use a display), the run starts an Xvfb of its own, points DISPLAY at it for
    itself and the processes it starts, and ends it on exit; the server also ends when the run dies, since the kernel
    signals it when its parent goes. Without Xvfb, or when it does not answer, the run keeps the display it was given.
*/
class OwnDisplay
{
public:
    OwnDisplay (int argc, char** argv)
    {
        const char* wanted = std::getenv ("VELMORA_TEST_OWN_DISPLAY");

        if (wanted == nullptr || std::strcmp (wanted, "1") != 0 || std::getenv ("DISPLAY") == nullptr)
            return;

        for (int i = 1; i < argc; ++i)
            if (std::strncmp (argv[i], "--gtest_list_tests", 18) == 0)
                return;

        // The processes the run starts (a plug-in's child, the run's own executable with a filter) share this
        // display with it.
        unsetenv ("VELMORA_TEST_OWN_DISPLAY");

        // Display numbers from 1100 up, from a point that depends on the process, so that runs starting side by
        // side rarely try the same one. Never the low numbers: a process without DISPLAY (a test run without a
        // display, a tool it starts) that opens a window connection falls back to ":0.0", and when a run's server
        // there ended it would end that process with it. Nor 99 to 999, which xvfb-run takes for the scripts
        // (standalone-preflight.sh).
        const int offset = (int) (getpid() % displayNumberSpread);

        for (int attempt = 0; attempt < displayNumberSpread; ++attempt)
        {
            const int number = firstDisplayNumber + (offset + attempt) % displayNumberSpread;

            const auto started = start (number);

            if (started == Start::listening)
            {
                setenv ("DISPLAY", (":" + std::to_string (number)).c_str(), 1);
                return;
            }

            if (started == Start::failed)
                break;
        }

        std::fprintf (stderr, "Xvfb did not start: the tests use the display they were given\n");
    }

    ~OwnDisplay() { stop(); }

private:
    static constexpr int firstDisplayNumber = 1100;
    static constexpr int displayNumberSpread = 400;

    enum class Start
    {
        listening,
        numberTaken, ///< the server ended at once, another server has the number
        failed ///< no Xvfb, or it did not answer
    };

    /** Starts Xvfb on display :number and waits until it takes connections. */
    Start start (int number)
    {
        int ready[2];

        if (pipe (ready) != 0)
            return Start::failed;

        const pid_t parent = getpid();
        server = fork();

        if (server == 0)
        {
            prctl (PR_SET_PDEATHSIG, SIGTERM);

            if (getppid() != parent)
                _exit (1);

            close (ready[0]);
            const int quiet = open ("/dev/null", O_RDWR);
            dup2 (quiet, STDIN_FILENO);
            dup2 (quiet, STDOUT_FILENO);
            dup2 (quiet, STDERR_FILENO);
            const auto display = ":" + std::to_string (number);
            const auto fd = std::to_string (ready[1]);
            execlp ("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24",
                    "-nolisten", "tcp", "-noreset", (char*) nullptr);
            _exit (127);
        }

        close (ready[1]);

        if (server < 0)
        {
            close (ready[0]);
            return Start::failed;
        }

        // The server writes its display number once it listens; a server that cannot have the number ends, and
        // the pipe closes with nothing written.
        std::string written;
        bool closed = false;
        pollfd waiting { ready[0], POLLIN, 0 };

        while (written.find ('\n') == std::string::npos && poll (&waiting, 1, 20000) > 0)
        {
            char chunk[16];
            const auto got = read (ready[0], chunk, sizeof (chunk));

            if (got <= 0)
            {
                closed = true;
                break;
            }

            written.append (chunk, (size_t) got);
        }

        close (ready[0]);

        if (written.find ('\n') != std::string::npos)
            return Start::listening;

        int status = 0;

        if (! closed)
            kill (server, SIGTERM);

        waitpid (server, &status, 0);
        server = -1;
        const bool ranAndEnded = closed && WIFEXITED (status) && WEXITSTATUS (status) != 127;
        return ranAndEnded ? Start::numberTaken : Start::failed;
    }

    void stop()
    {
        if (server > 0)
        {
            kill (server, SIGTERM);
            waitpid (server, nullptr, 0);
            server = -1;
        }
    }

    pid_t server = -1;
};
} // namespace

int main (int argc, char** argv)
{
    const OwnDisplay display (argc, argv);

    // Tests never touch the real user's folders: HOME and the XDG config folder point into a fresh
    // temporary folder for the whole run.
    const auto home = testsupport::createUniqueTemporaryFolder ("velmora-test-home");
    home.getChildFile (".config").createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    // The desktop library reads the home folder once and keeps it: reading it now ties the desktop trash to the
    // run's home for the whole run, whatever home a test sets and removes later.
    g_get_home_dir();
    g_get_user_data_dir();

    // Each run, and every process it starts, gets a temporary folder of its own, so runs side by side never
    // clear or read each other's files.
    const auto temporary = testsupport::createUniqueTemporaryFolder ("velmora-test-tmp");
    setenv ("TMPDIR", temporary.getFullPathName().toRawUTF8(), 1);

    // Voice buses opened by the run (and by the processes it starts) get names of their own, never a
    // musician's bus; a run that chose the suffix removes its blocks at the end.
    const bool ownsBusSuffix = std::getenv ("VELMORA_VOICE_BUS_SUFFIX") == nullptr;
    const auto busSuffix = "_t" + std::to_string ((long) getpid());

    if (ownsBusSuffix)
        setenv ("VELMORA_VOICE_BUS_SUFFIX", busSuffix.c_str(), 1);

    // The plug-in catalogue's synth-guide download stays off in the run and the processes it starts (an empty
    // address), unless the caller named a feed; the download's own tests serve one on 127.0.0.1.
    setenv ("VELMORA_SYNTH_GUIDES_ADDRESS", "", 0);

    int result = 0;

    {
        // Without an application instance, Xlib's default error handler would end the process on the first
        // real window; a factory that makes none keeps JUCE's own handler.
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
        juce::ScopedJuceInitialiser_GUI juceInitialiser;

        ::testing::InitGoogleTest (&argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append (new ShardEnvironmentForgetter());
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    temporary.deleteRecursively();

    if (ownsBusSuffix)
        for (char letter = 'A'; letter <= 'H'; ++letter)
            shm_unlink (
                ("/VelmoraVoiceBus_" + std::string (1, letter) + "-" + std::to_string ((long) geteuid()) + busSuffix)
                    .c_str());

    return result;
}
