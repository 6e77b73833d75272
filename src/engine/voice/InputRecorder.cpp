#include "engine/voice/InputRecorder.h"

#include "engine/voice/InputRecorderParts.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

//==============================================================================
void InputRecorder::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    if (device != nullptr)
        sampleRate.store (device->getCurrentSampleRate());
}

void InputRecorder::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                                      int numOutputs, int numSamples,
                                                      const juce::AudioIODeviceCallbackContext&)
{
    processBlock (inputs, numInputs, outputs, numOutputs, numSamples);
}

void InputRecorder::feedBlock (const float* const* channels, int numChannels, int numSamples) noexcept
{
    if (! armed.load() || channels == nullptr || numChannels < 1 || numSamples < 1)
        return;

    // Only what the block callback processes counts: longer blocks are cut at the working block's size
    fedSamples.fetch_add (std::min (numSamples, maxBlock));
    processBlock (channels, numChannels, nullptr, 0, numSamples);
}

void InputRecorder::processBlock (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                  int numSamples) noexcept
{
    for (int c = 0; c < numOutputs; ++c)
        if (outputs != nullptr && outputs[c] != nullptr)
            juce::FloatVectorOperations::clear (outputs[c], numSamples);

    const int n = std::min (numSamples, maxBlock);
    const double rate = sampleRate.load();

    if (n < 1 || (! running.load() && ! armed.load()))
        return;

    // Announced before analysisEnabled is read, so a start waits for this block before it resets the FIFO
    blockBusy.store (true);
    const bool analyse = analysisEnabled.load();
    auto* s = scratch.getWritePointer (0);
    juce::FloatVectorOperations::clear (s, n);
    int contributing = 0;

    for (int c = 0; c < numInputs; ++c)
    {
        if (inputs != nullptr && inputs[c] != nullptr)
        {
            juce::FloatVectorOperations::add (s, inputs[c], n);
            ++contributing;
        }
    }

    if (contributing > 1)
        juce::FloatVectorOperations::multiply (s, 1.0f / (float) contributing, n);

    // A loaded file plays in place of the input; paused, its silence is no live input: it is neither heard,
    // analysed nor kept as recent input
    const bool fileMode = fileInputMode.load (std::memory_order_relaxed);
    bool live = true;

    if (fileMode)
    {
        juce::FloatVectorOperations::clear (s, n);
        live = playFile (s, n) > 0;
    }

    const bool feedAnalysis = analyse && live;

    // A take's start position is the caller's position at its first block
    if (! takeStartLatched.load (std::memory_order_relaxed) && takeStartSource != nullptr && recordingTake.load())
    {
        takeStartPos.store (*takeStartSource);
        takeStartLatched.store (true);
    }

    chain.process (s, n, rate,
                   { inputGainDb.load (std::memory_order_relaxed), hpfHz.load (std::memory_order_relaxed),
                     lpfHz.load (std::memory_order_relaxed), curveEnabled.load (std::memory_order_relaxed),
                     autoGain.load (std::memory_order_relaxed) });

    int write = historyWritePos.load (std::memory_order_relaxed);
    float blockPeak = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        history[(size_t) write] = s[i];
        write = (write + 1) % historySize;
        blockPeak = std::max (blockPeak, std::abs (s[i]));
    }

    historyWritePos.store (write, std::memory_order_release);

    if (recordingTake.load (std::memory_order_relaxed))
        writeTakeBlock (s, n);

    if (rate > 0.0)
        peakHold.store (
            std::max (peakHold.load (std::memory_order_relaxed) * (float) std::exp (-n / (rate * 0.3)), blockPeak),
            std::memory_order_relaxed);

    if (! live)
    {
        blockBusy.store (false);
        return;
    }

    samplesToAnalysis.fetch_add (n);

    // A playing file is heard unless its monitor is muted; the live input only while monitoring is on
    const bool heard =
        fileMode ? ! fileMonitorMuted.load (std::memory_order_relaxed) : monitorInput.load (std::memory_order_relaxed);

    if (heard && outputs != nullptr)
        for (int c = 0; c < numOutputs; ++c)
            if (outputs[c] != nullptr)
                juce::FloatVectorOperations::addWithMultiply (outputs[c], s, 0.85f, n);

    int recentWrite = recentWritePos.load (std::memory_order_relaxed);

    for (int i = 0; i < n; ++i)
    {
        recent[(size_t) recentWrite] = s[i];
        recentWrite = (recentWrite + 1) % recentSize;
    }

    recentWritePos.store (recentWrite, std::memory_order_release);
    recentFilled.fetch_add (n, std::memory_order_release);

    if (feedAnalysis)
    {
        const int toWrite = std::min (n, fifo.getFreeSpace());
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        fifo.prepareToWrite (toWrite, start1, size1, start2, size2);
        std::copy (s, s + size1, fifoBuffer.begin() + start1);
        std::copy (s + size1, s + size1 + size2, fifoBuffer.begin() + start2);
        fifo.finishedWrite (size1 + size2);

        if (const int dropped = n - (size1 + size2); dropped > 0)
        {
            droppedToAnalysis.fetch_add (dropped);
            droppedSinceStart.fetch_add (dropped);
        }
    }

    blockBusy.store (false);
}

//==============================================================================
bool InputRecorder::startCapture (double rate, bool analyse)
{
    feedWanted.store (true);

    if (running.load() || recordingTake.load())
        return true;

    if (! (rate > 0.0))
        return false;

    beginCapture (rate, analyse);
    deviceManager = nullptr;
    armed.store (true);
    running.store (true);
    return true;
}

void InputRecorder::beginCapture (double rate, bool analyse)
{
    sampleRate.store (rate);
    peakHold.store (0.0f);
    samplesToAnalysis.store (0);
    lastFrameEnd.store (0);

    if (analyse)
        prepareAnalysis();
    else
    {
        stopAnalysisThread (2000);
        analysisEnabled.store (false);
    }
}

bool InputRecorder::restartCapture (double rate)
{
    // A fed capture whose analyser runs at another hop than the one now asked for (live tracking sets 128)
    // starts again, so the tracker's timing matches the frames it gets
    const bool hopMatches = deviceManager != nullptr || pitchTracker.getHop() == (int) hopSize.load();

    if (recordingTake.load() || (armed.load() && running.load() && isAnalysisRunning() && hopMatches))
        return true;

    stopAnalysisThread (500);
    running.store (false);
    armed.store (false);
    return startCapture (rate, true);
}

bool InputRecorder::startWithDevice (juce::AudioDeviceManager& manager, bool analyse)
{
    if (running.load() || recordingTake.load())
        return true;

    auto* device = manager.getCurrentAudioDevice();

    if (device == nullptr || device->getActiveInputChannels().countNumberOfSetBits() < 1)
        return false;

    const double rate = device->getCurrentSampleRate();

    if (! (rate > 0.0))
        return false;

    beginCapture (rate, analyse);
    deviceManager = &manager;
    running.store (true);
    manager.addAudioCallback (this);
    return true;
}

void InputRecorder::stopFeeding()
{
    if (recordingTake.load())
        return;

    feedWanted.store (false);
    armed.store (false);
    stopCapture();
}

void InputRecorder::stopCapture()
{
    running.store (false);

    if (deviceManager != nullptr)
        deviceManager->removeAudioCallback (this);

    deviceManager = nullptr;
    stopAnalysisThread (2000);
    analysisEnabled.store (false);
}

void InputRecorder::setAnalysisWindowMs (float ms)
{
    levelWindowMs.store (ms);
    const double rate = sampleRate.load() > 0.0 ? sampleRate.load() : 48000.0;
    pitchTracker.levelWindow.store (juce::jlimit (16, 1024, (int) (ms * rate / 1000.0)));
}

void InputRecorder::markHostPosition (double position) noexcept
{
    const auto fed = fedSamples.load();
    lastMarkPos.store (position);
    lastMarkFed.store (fed);
    const int index = markIndex.load (std::memory_order_relaxed);
    markSamples[(size_t) (index & (markRingSize - 1))].store (fed, std::memory_order_relaxed);
    markBeats[(size_t) (index & (markRingSize - 1))].store (position, std::memory_order_relaxed);
    markIndex.store (index + 1, std::memory_order_release);
}

int InputRecorder::copyHostMarks (std::int64_t* samples, double* beats, int max) const noexcept
{
    const int newest = markIndex.load (std::memory_order_acquire);
    const int count = std::min ({ max, newest, markRingSize });

    for (int i = 0; i < count; ++i)
    {
        const auto slot = (size_t) ((newest - 1 - i) & (markRingSize - 1));
        samples[i] = markSamples[slot].load (std::memory_order_relaxed);
        beats[i] = markBeats[slot].load (std::memory_order_relaxed);
    }

    return std::max (count, 0);
}

void InputRecorder::copyHistory (float* dst) const noexcept
{
    const int count = historySize / 2;
    const int end = historyWritePos.load (std::memory_order_acquire);

    for (int i = 0; i < count; ++i)
        dst[i] = history[(size_t) ((end - count + i + historySize) % historySize)];
}

void InputRecorder::copyRecentInput (float* dst, int count) const noexcept
{
    if (dst == nullptr || count < 1)
        return;

    if (count > recentSize)
    {
        std::fill (dst, dst + count, 0.0f);
        return;
    }

    const int end = recentWritePos.load (std::memory_order_acquire);

    for (int i = 0; i < count; ++i)
        dst[i] = recent[(size_t) ((end - count + i + recentSize) % recentSize)];
}

} // namespace velmora::engine
