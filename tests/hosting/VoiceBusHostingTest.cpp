// The voice bus between two real processes: a child run of this executable hosts the built Audio Send VST3
// and plays a sox-made tone through it; this process reads the bus as the main plug-in does.

#include "HostedPluginFixture.h"
#include "support/TestSupport.h"
#include "voice/VoiceBus.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdlib>
#include <thread>

using namespace testsupport;

namespace
{
// The parent test puts the wav path in this variable and the child inherits it. The variable is
// also the child's only sign that it has a parent.
constexpr const char* wavVariable = "VELMORA_VOICE_SEND_WAV";

/** Zero crossings upward per second over the samples. */
double estimatedFrequency (const std::vector<float>& s, double rate)
{
    int crossings = 0;

    // A crossing needs a sample below zero followed by one at or above it, so silence counts none.
    // The sum is divided by the sample count, so the caller must pass at least one sample.
    for (size_t i = 1; i < s.size(); ++i)
        crossings += (s[i - 1] < 0.0f && s[i] >= 0.0f) ? 1 : 0;

    return crossings * rate / (double) s.size();
}
} // namespace

TEST (VoiceBusChild, Send)
{
    const auto* wavPath = std::getenv (wavVariable);

    // A plain run of the whole suite also reaches this test, with no tone to send and no reader
    // waiting.
    if (wavPath == nullptr)
        GTEST_SKIP() << "runs only as the child of the voice bus hosting test";

    juce::String error;
    auto send = loadBuiltPlugin (PluginFormatKind::vst3, "VelmoraAudioSend", "Velmora Audio Send", 48000.0, 512, error);
    ASSERT_NE (send, nullptr) << error;
    send->prepareToPlay (48000.0, 512);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File (wavPath)));
    ASSERT_NE (reader, nullptr);

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;

    // Only whole blocks are sent: 48000 / 512 is 93.75, so 93 blocks go out and the last 384
    // frames are left behind.
    for (juce::int64 pos = 0; pos + 512 <= reader->lengthInSamples; pos += 512)
    {
        reader->read (&block, 0, 512, pos, true, true);
        send->processBlock (block, midi);

        // Faster than real time, slower than the reader polls
        std::this_thread::sleep_for (std::chrono::milliseconds (3));
    }

    send->releaseResources();
    // The parent looks for this word, since a child that skipped or stopped at a failed assertion
    // does not print it.
    std::cout << "sent" << std::endl;
}

TEST (VoiceBusHosting, TheBuiltAudioSendInAnotherProcessCarriesItsTrackToThisProcess)
{
    const TemporaryFolder folder;
    const auto wav = folder.folder.getChildFile ("tone.wav");
    juce::ChildProcess sox;
    ASSERT_TRUE (sox.start (juce::StringArray { "sox", "-n", "-r", "48000", "-c", "2", "-b", "24",
                                                wav.getFullPathName(), "synth", "1.0", "sine", "440", "vol", "0.5" }));
    sox.waitForProcessToFinish (30000);
    ASSERT_TRUE (wav.existsAsFile()) << sox.readAllProcessOutput();

    // The reader opens first, as a Velmora waiting for its singer does
    VoiceBus receiver;
    ASSERT_TRUE (receiver.open (0)) << receiver.getLastError();

    // The child takes its environment at start, so the variable is needed only around that call.
    // Clearing it at once keeps VoiceBusChild.Send skipped if it later runs in this process.
    setenv (wavVariable, wav.getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const bool started = child.start (juce::StringArray { self, "--gtest_filter=VoiceBusChild.Send" });
    unsetenv (wavVariable);
    ASSERT_TRUE (started);

    std::vector<float> received;
    std::vector<float> chunk (4096);
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        // The state is taken before the read. If the child ends between the two lines, the loop
        // goes round once more and collects its last blocks; asking after the read could end the
        // loop with samples still on the bus.
        const bool running = child.isRunning();
        const int got = receiver.read (chunk.data(), (int) chunk.size());
        received.insert (received.end(), chunk.begin(), chunk.begin() + got);

        if (! running && got == 0)
            break;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (output.contains ("sent")) << output;
    EXPECT_EQ (child.getExitCode(), 0u) << output;

    // 93 whole blocks of the one-second tone
    EXPECT_EQ ((int) received.size(), 93 * 512);
    EXPECT_EQ (receiver.getSenderSampleRate(), 48000.0);
    EXPECT_EQ (receiver.getConflictCount(), 0);

    // Keeps the two trims of 4800 samples inside the vector. From 47616 samples 38016 remain,
    // where one crossing more or less shifts the estimate by about 1.3 Hz, within the tolerance of
    // 3.
    ASSERT_GT (received.size(), 40000u);
    const std::vector<float> middle (received.begin() + 4800, received.end() - 4800);
    EXPECT_NEAR (estimatedFrequency (middle, 48000.0), 440.0, 3.0);

    float peak = 0.0f;

    for (auto v : middle)
        peak = std::max (peak, std::abs (v));

    // The tone was made at half of full scale, so this also shows that the send leaves the level
    // as it was.
    EXPECT_NEAR (peak, 0.5f, 0.01f);
}
