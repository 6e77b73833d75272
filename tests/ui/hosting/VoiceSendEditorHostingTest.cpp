// The Audio Send window across two processes: a child run of this executable is the other end of the bus (the
// main plug-in's processor reading it, or the built Audio Send VST3 sending on it), while this process runs the
// Audio Send's processor and window and reads what the window's status line says tick by tick.

#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "processor/plugin/voice/VoiceLiveInput.h"
#include "support/HostedPluginFixture.h"
#include "support/TestSupport.h"
#include "ui/audiosend/VoiceSendEditor.h"
#include "ui/audiosend/VoiceSendProcessor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

using namespace velmora::ui;

using namespace testsupport;

namespace
{
constexpr const char* sendEditorRoleVariable = "VELMORA_SEND_EDITOR_ROLE";
constexpr const char* sendEditorBusVariable = "VELMORA_SEND_EDITOR_BUS";
// The child plays its role while this process sends this many blocks, 16 of the window's ticks, however slowly a
// loaded machine runs either process; it gives up at the failure bound
constexpr int sendEditorChildBlocks = 80;

/** Starts this executable's child test of a role ("read" or "send") on a bus. */
bool startSendEditorChild (juce::ChildProcess& child, const juce::String& role, int bus)
{
    setenv (sendEditorRoleVariable, role.toRawUTF8(), 1);
    setenv (sendEditorBusVariable, juce::String (bus).toRawUTF8(), 1);
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const bool started = child.start (juce::StringArray { self, "--gtest_filter=VoiceSendEditorChild.*" });
    unsetenv (sendEditorRoleVariable);
    unsetenv (sendEditorBusVariable);
    return started;
}

/** A stereo block of a 440 Hz sine at 0.25, continuing from the last. */
void sendEditorFillSine (juce::AudioBuffer<float>& block, double& phase)
{
    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        const auto v = 0.25f * (float) std::sin (phase);
        phase += 2.0 * juce::MathConstants<double>::pi * 440.0 / 48000.0;

        for (int c = 0; c < block.getNumChannels(); ++c)
            block.setSample (c, i, v);
    }
}

/** What the window said at one tick, and whether the receiver's read count had moved since the tick before. */
struct SendEditorTick
{
    juce::String status;
    juce::Colour colour;
    bool readCountMoved = false;
};

/** Plays blocks of 512 through the sender about every 10 ms while the child runs and a second more, ticking the
    window every fifth block (its 50 ms); what each tick showed.
*/
std::vector<SendEditorTick> sendEditorPlayAndTick (VoiceSendProcessor& sender, VoiceSendEditor& editor,
                                                   juce::ChildProcess& child)
{
    std::vector<SendEditorTick> ticks;
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    double phase = 0.0;
    auto lastReadCount = sender.getVoiceBus().getReceiverReadCount();
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    int blocksAfterChild = 0;

    for (int n = 0; juce::Time::getMillisecondCounter() < deadline && blocksAfterChild < 100; ++n)
    {
        const bool running = child.isRunning();
        blocksAfterChild += running ? 0 : 1;
        sendEditorFillSine (block, phase);
        sender.processBlock (block, midi);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

        if (n % 5 == 4)
        {
            const auto readCount = sender.getVoiceBus().getReceiverReadCount();
            editor.runTimerTick();
            ticks.push_back ({ editor.getStatusText(), editor.getStatusColour(), readCount != lastReadCount });
            lastReadCount = readCount;
        }
    }

    return ticks;
}
} // namespace

TEST (VoiceSendEditorChild, PlaysItsRole)
{
    const auto* role = std::getenv (sendEditorRoleVariable);
    const auto* busText = std::getenv (sendEditorBusVariable);

    if (role == nullptr || busText == nullptr)
        GTEST_SKIP() << "runs only as the child of the Audio Send window's hosting tests";

    const int bus = std::atoi (busText);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) failureBoundMs;

    // The blocks written on the bus, by this process's sender and the parent's (the header counts them all)
    VoiceBus counts;
    ASSERT_TRUE (counts.open (bus)) << counts.getLastError();

    if (juce::String (role) == "read")
    {
        // The main plug-in in a host, its voice input on and reading the bus
        VelmoraAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        processor.setVoiceBus (bus);
        voicelive::switchOnInHost (processor);
        ASSERT_TRUE (processor.getVoiceInput().getBusReader().isOpen())
            << processor.getVoiceInput().getBusReader().getLastError();

        const auto firstBlock = counts.getSenderBlockCount();

        while (counts.getSenderBlockCount() - firstBlock < sendEditorChildBlocks
               && juce::Time::getMillisecondCounter() < until)
        {
            block.clear();
            midi.clear();
            processor.processBlock (block, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }

        voicelive::switchOff (processor);
        processor.releaseResources();
        std::cout << "read " << processor.getVoiceInput().getBusReader().getSamplesCopied() << std::endl;
        return;
    }

    // The built Audio Send, its bus chosen through its saved state as a host restores it
    juce::String error;
    auto send = loadBuiltPlugin (PluginFormatKind::vst3, "VelmoraAudioSend", "Velmora Audio Send", 48000.0, 512, error);
    ASSERT_NE (send, nullptr) << error;
    juce::MemoryBlock hostState;
    send->getStateInformation (hostState);
    auto own = unwrapPluginState (PluginFormatKind::vst3, hostState);
    ASSERT_NE (own, nullptr);
    own->setAttribute ("bus", bus);
    const auto restored = rewrapPluginState (PluginFormatKind::vst3, hostState, *own);
    send->setStateInformation (restored.getData(), (int) restored.getSize());
    send->prepareToPlay (48000.0, 512);
    double phase = 0.0;
    const auto firstBlock = counts.getSenderBlockCount();
    juce::int64 ownBlocks = 0;

    while (counts.getSenderBlockCount() - firstBlock - ownBlocks < sendEditorChildBlocks
           && juce::Time::getMillisecondCounter() < until)
    {
        sendEditorFillSine (block, phase);
        send->processBlock (block, midi);
        ++ownBlocks;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    send->releaseResources();
    std::cout << "sent" << std::endl;
}

TEST (VoiceSendEditorHosting, TheWindowSaysConnectedWhileVelmoraReadsFromAnotherProcessAndNoVelmoraThreeTicksAfter)
{
    VoiceSendProcessor sender;
    sender.setBus (1);
    sender.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (sender.getVoiceBus().isOpen()) << sender.getVoiceBus().getLastError();
    VoiceSendEditor editor (sender);

    juce::ChildProcess child;
    ASSERT_TRUE (startSendEditorChild (child, "read", 1));
    const auto ticks = sendEditorPlayAndTick (sender, editor, child);
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (output.contains ("read ")) << output;
    EXPECT_GT (output.fromFirstOccurrenceOf ("read ", false, false).getLargeIntValue(), 20000) << output;

    // The reader's last read, then two ticks still connected and the third without a receiver
    int lastMoved = -1, connected = 0;

    for (int i = 0; i < (int) ticks.size(); ++i)
    {
        lastMoved = ticks[(size_t) i].readCountMoved ? i : lastMoved;

        if (ticks[(size_t) i].status == "Connected  -  48000 Hz")
        {
            ++connected;
            EXPECT_EQ (ticks[(size_t) i].colour, juce::Colour (0xff22c55e));
        }
    }

    EXPECT_GT (connected, 10) << "connected while the other process read";
    ASSERT_GE (lastMoved, 0);
    ASSERT_LT (lastMoved + 3, (int) ticks.size());
    EXPECT_EQ (ticks[(size_t) lastMoved].status, "Connected  -  48000 Hz");
    EXPECT_EQ (ticks[(size_t) lastMoved + 1].status, "Connected  -  48000 Hz");
    EXPECT_EQ (ticks[(size_t) lastMoved + 2].status, "Connected  -  48000 Hz");

    for (size_t i = (size_t) lastMoved + 3; i < ticks.size(); ++i)
    {
        EXPECT_EQ (ticks[i].status, "No Velmora on bus B") << "tick " << i;
        EXPECT_EQ (ticks[i].colour, juce::Colour (0xffeab308));
    }
}

TEST (VoiceSendEditorHosting, TwoSendersOnBusCOneOfThemTheBuiltAudioSendInAnotherProcessShowTheConflict)
{
    VoiceSendProcessor sender;
    sender.setBus (2);
    sender.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (sender.getVoiceBus().isOpen()) << sender.getVoiceBus().getLastError();
    VoiceSendEditor editor (sender);

    juce::ChildProcess child;
    ASSERT_TRUE (startSendEditorChild (child, "send", 2));
    const auto ticks = sendEditorPlayAndTick (sender, editor, child);
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (output.contains ("sent")) << output;

    const juce::String conflict = "Another Velmora Audio Send is sending on bus C - pick different buses";
    int conflicts = 0, longestRun = 0, run = 0;

    for (const auto& tick : ticks)
    {
        run = tick.status == conflict ? run + 1 : 0;
        longestRun = std::max (longestRun, run);

        if (tick.status == conflict)
        {
            ++conflicts;
            EXPECT_EQ (tick.colour, juce::Colour (0xffef4444));
        }
    }

    EXPECT_GT (sender.getVoiceBus().getConflictCount(), 20);
    EXPECT_GT (longestRun, 10) << "the conflict shows on every tick while both send";
    ASSERT_FALSE (ticks.empty());
    EXPECT_EQ (ticks.back().status, "No Velmora on bus C") << "alone again once the other process ended";
}

TEST (VoiceSendEditorHosting, AStateTheHostRestoresWhileTheWindowIsOpenMovesItsControls)
{
    // The project as the host saved it from the built Audio Send: bus G, sending off, a trim of -4.5 dB
    juce::String error;
    auto built =
        loadBuiltPlugin (PluginFormatKind::vst3, "VelmoraAudioSend", "Velmora Audio Send", 48000.0, 512, error);
    ASSERT_NE (built, nullptr) << error;
    juce::MemoryBlock hostState;
    built->getStateInformation (hostState);
    auto own = unwrapPluginState (PluginFormatKind::vst3, hostState);
    ASSERT_NE (own, nullptr);
    own->setAttribute ("bus", 6);
    own->setAttribute ("enabled", "0");
    own->setAttribute ("gainDb", -4.5);
    const auto project = rewrapPluginState (PluginFormatKind::vst3, hostState, *own);
    built->setStateInformation (project.getData(), (int) project.getSize());
    juce::MemoryBlock saved;
    built->getStateInformation (saved);
    const auto savedOwn = unwrapPluginState (PluginFormatKind::vst3, saved);
    ASSERT_NE (savedOwn, nullptr);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*savedOwn, state);

    // The window is open on bus A, sending, at 0 dB, its own timer running; then the host restores the project
    VoiceSendProcessor sender;
    sender.prepareToPlay (48000.0, 512);
    VoiceSendEditor editor (sender);
    ASSERT_EQ (editor.getBusBox().getText(), "Bus A");
    ASSERT_TRUE (editor.getSendButton().getToggleState());
    sender.setStateInformation (state.getData(), (int) state.getSize());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    EXPECT_EQ (editor.getBusBox().getText(), "Bus G");
    EXPECT_FALSE (editor.getSendButton().getToggleState());
    EXPECT_EQ (editor.getTrimKnob().getValue(), -4.5);
    EXPECT_EQ (editor.getStatusText(), "Send paused");
    EXPECT_EQ (sender.getVoiceBus().getBusIndex(), 6);
}
