// Takes: the standalone device input written to a mono 24-bit WAV by "Velmora Rec Writer", and the frames
// of a take collected by the analysis thread.

#include "engine/voice/InputRecorder.h"

#include "engine/io/AudioRenderFiles.h"
#include "engine/voice/InputRecorderParts.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

bool InputRecorder::startTake (juce::AudioDeviceManager& manager, const juce::File& file,
                               const std::atomic<double>* startSource, bool analyse)
{
    if (takeState.recordingTake.load())
        return true;

    // A running capture stops first
    stopCapture();

    auto* device = manager.getCurrentAudioDevice();

    if (device == nullptr)
    {
        lastError = "No audio device open";
        return false;
    }

    if (! fileInputMode.load() && device->getActiveInputChannels().countNumberOfSetBits() < 1)
    {
        lastError = "No input channels enabled";
        return false;
    }

    const double rate = device->getCurrentSampleRate();

    if (! (rate > 0.0))
    {
        lastError = "Device not started";
        return false;
    }

    // The take is written to a temporary sibling and only a kept take is moved over the target
    file.getParentDirectory().createDirectory();
    const auto temp = makeTemporarySibling (file);
    auto stream = std::make_unique<juce::FileOutputStream> (temp);

    if (! stream->openedOk())
    {
        lastError = "Could not create " + file.getFullPathName();
        return false;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 1, 24, {}, 0));

    if (writer == nullptr)
    {
        stream.reset();
        temp.deleteFile(); // the empty temporary, never a user's file
        lastError = "WAV writer failed";
        return false;
    }

    stream.release(); // the writer owns it now
    take->liveWriter.store (nullptr);
    take->writer.reset();
    take->writerThread.startThread();
    take->writer = std::make_unique<juce::AudioFormatWriter::ThreadedWriter> (writer.release(), take->writerThread,
                                                                              takeFifoSamples);
    take->takeFile = file;
    take->tempFile = temp;
    scratch.clear();
    sampleRate.store (rate);
    takeState.takeStartSource = startSource;
    takeState.takeStartLatched.store (false);
    takeState.takeStartPos.store (startSource != nullptr ? startSource->load() : 0.0);
    takeState.takeSamples.store (0);
    published.samplesToAnalysis.store (0);
    published.lastFrameEnd.store (0);
    published.lastFrameDevicePos.store (0);
    published.peakHold.store (0.0f);
    runState.deviceManager = &manager;
    runState.analysisEnabled.store (analyse);

    if (analyse)
    {
        prepareAnalysis();
        takeState.takeFrames.assign ((size_t) maxTakeFrames, {});
        takeState.takeFrameCount.store (0);
        takeState.takeStartSample.store (0);
    }

    take->liveWriter.store (take->writer.get());
    takeState.capturingTake.store (true);
    takeState.recordingTake.store (true);
    runState.running.store (true);
    manager.addAudioCallback (this);
    return true;
}

InputRecorder::TakeResult InputRecorder::stopTake()
{
    if (! takeState.recordingTake.load())
        return {};

    // No block runs once the callback is removed; the analysis then finishes what the take fed it, so a take
    // stopped while the analysis lags still gets its last frames
    if (runState.deviceManager != nullptr)
        runState.deviceManager->removeAudioCallback (this);

    runState.deviceManager = nullptr;
    runState.running.store (false);
    drainAnalysis (takeDrainTimeoutMs);
    takeState.capturingTake.store (false);
    stopAnalysisThread (2000);
    runState.analysisEnabled.store (false);

    // The writer writes what its FIFO holds and closes the file
    take->liveWriter.store (nullptr);
    take->writer.reset();
    take->writerThread.stopThread (2000);
    takeState.recordingTake.store (false);

    TakeResult result;
    result.startPos = takeState.takeStartPos.load();
    const double rate = sampleRate.load();
    result.seconds = rate > 0.0 ? (double) takeState.takeSamples.load() / rate : 0.0;

    // A kept take replaces its target; a discarded one leaves only its temporary, which goes
    if (result.seconds > 0.05 && take->tempFile.existsAsFile() && take->tempFile.moveFileTo (take->takeFile))
        result.file = take->takeFile;
    else
        take->tempFile.deleteFile();

    return result;
}

void InputRecorder::writeTakeBlock (const float* samples, int n) noexcept
{
    auto* writer = take->liveWriter.load();

    if (writer == nullptr)
        return;

    // A block the writer has no room for is lost whole, and not counted
    if (take->writerThread.isThreadRunning())
    {
        const float* channels[] = { samples };

        if (! writer->write (channels, n))
            return;
    }

    takeState.takeSamples.fetch_add (n);
}

void InputRecorder::beginTakeCapture (double startPos)
{
    takeState.capturingTake.store (false);
    takeState.takeFrames.assign ((size_t) maxTakeFrames, {});
    takeState.takeFrameCount.store (0);
    takeState.takeStartPos.store (startPos);
    takeState.takeStartSample.store (published.fedSamples.load());
    takeState.capturingTake.store (true);
}

void InputRecorder::addTakeFrame (const PitchTracker::Frame& frame, std::int64_t offset) noexcept
{
    const int count = takeState.takeFrameCount.load (std::memory_order_relaxed);

    if (count >= maxTakeFrames || (size_t) count >= takeState.takeFrames.size())
        return;

    auto& slot = takeState.takeFrames[(size_t) count];
    slot = frame;
    slot.samplePos += offset;
    takeState.takeFrameCount.store (count + 1, std::memory_order_release);
}

} // namespace velmora::engine
