// An outside LV2 instrument whose only UI opens a window of its own (Debian's ZynAddSubFX: its UI starts the
// zynaddsubfx-ext-gui program) on the Sound page: loading it opens that window, the view says where the synth's
// window is, a user who closed the window opens it again with a click on the view, and the window goes with the
// synth. The window is the outside program's own, seen through the X server, closed as a window manager closes it;
// the case runs under openbox on a display of its own (hosted_editor_windows_under_openbox).

#include "support/DisplayInputLock.h"
#include "support/SynthHostTestSupport.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/hosting/EditorWindowDriver.h"

#include "processor/plugin/shell/SoundSources.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/hosting/GenericParameterView.h"
#include "ui/hosting/HostedPluginEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unistd.h>

using namespace velmora::ui;

namespace lv2ownwindowhostingtest
{
namespace
{
const juce::String zynUri ("http://zynaddsubfx.sourceforge.net");

/** The process ids of this process's children running the given program. */
juce::Array<int> childrenRunning (const juce::String& program)
{
    juce::Array<int> found;
    const auto self = juce::String ((int) getpid());

    for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        if (! entry.getFileName().containsOnly ("0123456789"))
            continue;

        const auto stat = entry.getChildFile ("stat").loadFileAsString();
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", {});
        const auto command = entry.getChildFile ("cmdline").loadFileAsString();

        if (fields.size() > 2 && fields[2] == self && command.contains (program))
            found.add (entry.getFileName().getIntValue());
    }

    return found;
}

/** The X windows of a process that the X server maps, as xdotool lists them. */
juce::StringArray visibleWindowsOf (int pid)
{
    const auto listed =
        editorwindow::runKeepingTheLoop ({ "xdotool", "search", "--onlyvisible", "--pid", juce::String (pid), "." });
    return juce::StringArray::fromTokens (listed.value_or (""), "\n", {});
}

struct Lv2OwnWindow : editortest::EditorFixture
{
    SynthHost& host() { return processor.getSoundSources().getSynthHost(); }

    /** The window of the outside UI's program, waited for with the message loop running; 0 when none showed. */
    int waitForUiProgram()
    {
        int pid = 0;
        testsupport::pumpUntil (
            [&]
            {
                const auto running = childrenRunning ("zynaddsubfx-ext-gui");
                pid = running.isEmpty() ? 0 : running.getFirst();
                return pid != 0 && ! visibleWindowsOf (pid).isEmpty();
            },
            20000);
        return pid != 0 && ! visibleWindowsOf (pid).isEmpty() ? pid : 0;
    }

    /** Plays blocks on a thread of its own, as an audio device would: the synth's UI learns where to reach the
        synth from a value the synth reports while it runs. */
    void startAudio()
    {
        audio = std::thread (
            [this]
            {
                juce::AudioBuffer<float> block (2, 512);
                juce::MidiBuffer midi;

                while (playing.load())
                {
                    block.clear();
                    processor.processBlock (block, midi);
                    std::this_thread::sleep_for (std::chrono::milliseconds (10));
                }
            });
    }

    void TearDown() override
    {
        playing.store (false);

        if (audio.joinable())
            audio.join();

        editortest::EditorFixture::TearDown();
        processor.releaseResources();
    }

    std::atomic<bool> playing { true };
    std::thread audio;
};
} // namespace

TEST_F (Lv2OwnWindow, LoadingItOpensItsOwnWindowAClickOnTheViewReopensItAndItGoesWithTheSynth)
{
    if (! juce::File ("/usr/lib/lv2/ZynAddSubFX.lv2").isDirectory()
        || ! juce::File ("/usr/bin/zynaddsubfx-ext-gui").existsAsFile())
        GTEST_SKIP() << "zynaddsubfx-lv2 is not installed (scripts/setup.sh installs it)";

    if (juce::SystemStats::getEnvironmentVariable ("VELMORA_DOCKING_DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "runs on a display of its own (hosted_editor_windows_under_openbox)";

    // The editor as the Standalone shows it, on the Sound page
    const auto window = showOnSoundPage();
    ASSERT_TRUE (testsupport::loadAndWait (host(), zynUri).ok);
    startAudio();

    auto& view = editor->getSoundPage().hostedPluginEditor;
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return view.hasPluginEditor(); }, 10000));
    auto* notice = view.getPluginEditor();
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (dynamic_cast<GenericParameterView*> (notice), nullptr); // the synth's own UI, not its parameter list

    // Its window opens by itself: the outside program runs and shows a window.
    const auto first = waitForUiProgram();
    ASSERT_NE (first, 0) << "no window of zynaddsubfx-ext-gui showed";

    // The user closes it through the window manager: a click on the view opens it once more.
    for (const auto& id : visibleWindowsOf (first))
        editorwindow::runKeepingTheLoop ({ "wmctrl", "-i", "-c", id });

    ASSERT_TRUE (testsupport::pumpUntil ([&] { return childrenRunning ("zynaddsubfx-ext-gui").isEmpty(); }, 10000))
        << "the closed window's program kept running";
    ASSERT_TRUE (notice->isShowing());
    const testsupport::DisplayInputLock pointer; // other tests on this display drive its pointer too
    ASSERT_TRUE (pointer.isHeld());
    const auto centre = notice->getScreenBounds().getCentre();
    window->toFront (true);
    ASSERT_TRUE (
        editorwindow::xdotool ({ "mousemove", juce::String (centre.x), juce::String (centre.y), "click", "1" }));
    const auto second = waitForUiProgram();
    ASSERT_NE (second, 0) << "a click on the view did not open the synth's window again";
    EXPECT_NE (second, first);

    // The window goes with the synth: back to the built-in synth, no window and no program is left.
    editor->getSoundPage().useBuiltInInstrument (0, true);
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return childrenRunning ("zynaddsubfx-ext-gui").isEmpty(); }, 10000))
        << "the synth's window outlived the synth";
}

} // namespace lv2ownwindowhostingtest
