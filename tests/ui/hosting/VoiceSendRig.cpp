#include "ui/hosting/VoiceSendRig.h"

#include "engine/voice/VoiceBus.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace voicesendrig
{
bool runTool (const juce::StringArray& args, juce::String& output)
{
    juce::ChildProcess tool;

    if (! tool.start (args))
        return false;

    output = tool.readAllProcessOutput();
    tool.waitForProcessToFinish (30000);
    return tool.getExitCode() == 0;
}

bool startSendChild (juce::ChildProcess& child, const juce::File& wav)
{
    setenv (wavVariable, wav.getFullPathName().toRawUTF8(), 1);
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const bool started = child.start (juce::StringArray { self, "--gtest_filter=VoiceBusChild.Send" });
    unsetenv (wavVariable);
    return started;
}

void playWhileSending (juce::AudioProcessor& instance, juce::ChildProcess& child,
                       const std::function<void (const juce::AudioBuffer<float>&, const juce::MidiBuffer&)>& onBlock,
                       bool runMessageLoop)
{
    juce::AudioBuffer<float> audio (juce::jmax (2, instance.getTotalNumOutputChannels()), 512);
    juce::MidiBuffer midi;
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    int blocksAfterChild = 0;

    // The bus the child sends on, watched without reading it
    velmora::engine::VoiceBus sent;
    sent.open (0);

    // As in a host that runs both plug-ins in one callback, each block runs once the sender has put a whole block
    // on the bus, however slowly a loaded machine runs the child; after the child ends, the last frames land
    while (juce::Time::getMillisecondCounter() < deadline && blocksAfterChild < 100)
    {
        while (child.isRunning() && sent.isOpen() && sent.getNumAvailable() < audio.getNumSamples()
               && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        if (! child.isRunning())
            ++blocksAfterChild;

        audio.clear();
        midi.clear();
        instance.processBlock (audio, midi);
        onBlock (audio, midi);

        if (runMessageLoop)
            editorwindow::pump (2);
        else
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

int micButtonX (const juce::String& pluginWindow, const juce::File& folder)
{
    const auto dump = folder.getChildFile ("editor.xwd");

    if (! editorwindow::runKeepingTheLoop ({ "xwd", "-silent", "-id", pluginWindow, "-out", dump.getFullPathName() }))
        return -1;

    juce::MemoryBlock data;

    if (! dump.loadFileAsData (data) || data.getSize() < 100)
        return -1;

    const auto* bytes = static_cast<const std::uint8_t*> (data.getData());
    const auto field = [bytes] (int i) {
        return (std::uint32_t) (bytes[4 * i] << 24 | bytes[4 * i + 1] << 16 | bytes[4 * i + 2] << 8 | bytes[4 * i + 3]);
    };
    const auto headerSize = field (0), width = field (4), height = field (5), byteOrder = field (7);
    const auto bitsPerPixel = field (11), bytesPerLine = field (12), colours = field (19);

    if ((bitsPerPixel != 24 && bitsPerPixel != 32) || height < 41)
        return -1;

    const auto step = bitsPerPixel / 8;
    const size_t start = headerSize + 12 * colours;
    const auto light = [&] (std::uint32_t x, std::uint32_t y)
    {
        const size_t at = start + (size_t) y * bytesPerLine + (size_t) x * step;

        if (at + step > data.getSize())
            return false;

        const auto* p = bytes + at;
        const int a = byteOrder == 0 ? p[0] : p[step - 1], b = p[1], c = byteOrder == 0 ? p[2] : p[step - 2];
        return std::min ({ a, b, c }) >= 140 && std::max ({ a, b, c }) - std::min ({ a, b, c }) <= 40;
    };

    std::vector<std::pair<int, int>> runs;

    // Right of the title and of the header scope with its label dot
    for (auto x = std::max (width / 4, 430u); x < width; ++x)
    {
        bool any = false;

        for (std::uint32_t y = 20; y <= 40 && ! any; ++y)
            any = light (x, y);

        if (! any)
            continue;

        if (! runs.empty() && (int) x - runs.back().second <= 4)
            runs.back().second = (int) x;
        else
            runs.emplace_back ((int) x, (int) x);
    }

    return runs.size() >= 3 ? (runs[2].first + runs[2].second) / 2 : -1;
}

juce::String openVoiceSettingsFromMic (editorwindow::ShownEditor& shown, const juce::File& folder,
                                       juce::String& failure)
{
    editorwindow::raiseToTheTop (*shown.editor);

    // The header is read as drawn with the pointer away from it: a window opened under the pointer (an earlier
    // case left it on the mic) draws the button it is over lit, and the glyphs' runs would move
    editorwindow::xdotool (
        { "mousemove", "--window", shown.pluginWindow, "5", juce::String (shown.editor->getHeight() + 40) });

    // The header is read once the plug-in has drawn it; a loaded X server may take a while
    int micX = micButtonX (shown.pluginWindow, folder);

    for (int waited = 0; micX <= 0 && waited < 10000; waited += 200)
    {
        editorwindow::pump (200);
        micX = micButtonX (shown.pluginWindow, folder);
    }

    if (micX <= 0)
    {
        failure = "no mic button in the editor's header";
        return {};
    }

    // The click switches the voice on and opens the voice settings window; a click a loaded X server lost (or one
    // that landed while another window covered the editor) opens none, and is made again
    juce::String window;

    for (int attempt = 0; attempt < 3 && window.isEmpty(); ++attempt)
    {
        editorwindow::raiseToTheTop (*shown.editor);

        if (! editorwindow::xdotool ({ "mousemove", "--window", shown.pluginWindow, juce::String (micX), "30", "sleep",
                                       "0.3", "click", "1" }))
        {
            failure = "xdotool failed";
            return {};
        }

        for (int waited = 0; window.isEmpty() && waited < 5000; waited += 100)
        {
            window = editorwindow::runKeepingTheLoop (
                         { "xdotool", "search", "--onlyvisible", "--name", "^Voice / Input Settings$" })
                         .value_or (juce::String())
                         .trim()
                         .upToFirstOccurrenceOf ("\n", false, false);
            editorwindow::pump (100);
        }
    }

    if (window.isEmpty())
        failure = "the mic button's click opened no voice settings window";

    return window;
}
} // namespace voicesendrig
