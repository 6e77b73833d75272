/*
 * Takes audio from a device callback or a fed block through one shared routine, processBlock,
 * which mixes it to mono, runs the input chain and passes the result to the rings, meters, take,
 * monitor and analysis FIFO. The start methods set the rate and the analysis side first and raise
 * running afterwards; the stop methods lower running before they stop the analysis thread. State
 * crosses between threads in atomics: ring and mark positions are stored with release after their
 * data, and the copy methods load them with acquire. A device run works with running alone, while
 * a fed run also needs armed.
 */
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
    // A null device leaves the rate that the start stored in place.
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
    if (! runState.armed.load() || channels == nullptr || numChannels < 1 || numSamples < 1)
        return;

    // Only what the block callback processes counts: longer blocks are cut at the working block's size
    published.fedSamples.fetch_add (std::min (numSamples, maxBlock));
    processBlock (channels, numChannels, nullptr, 0, numSamples);
}

void InputRecorder::processBlock (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                  int numSamples) noexcept
{
    // The outputs are cleared over the whole block and before the early return, so an idle
    // recorder leaves silence and the monitor below can add onto zeros.
    for (int c = 0; c < numOutputs; ++c)
        if (outputs != nullptr && outputs[c] != nullptr)
            juce::FloatVectorOperations::clear (outputs[c], numSamples);

    // The scratch buffer holds maxBlock samples, so a block of 10000 is processed up to 8192 and
    // the rest is left out.
    const int n = std::min (numSamples, maxBlock);
    const double rate = sampleRate.load();

    // Either flag is enough: a device run may be unarmed, and after stopCapture an armed recorder
    // still takes fed blocks.
    if (n < 1 || (! runState.running.load() && ! runState.armed.load()))
        return;

    // Announced before analysisEnabled is read, so a start waits for this block before it resets the FIFO
    runState.blockBusy.store (true);
    const bool analyse = runState.analysisEnabled.load();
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

    // The sum is divided by the channels that were really there: 0.4 and 0.2 give 0.3, and a null
    // pointer next to one valid channel does not halve the level.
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
    if (! takeState.takeStartLatched.load (std::memory_order_relaxed) && takeState.takeStartSource != nullptr
        && takeState.recordingTake.load())
    {
        // The position is stored before the latch is raised, so whoever sees the latch set also
        // finds the position; later blocks then skip this step.
        takeState.takeStartPos.store (takeState.takeStartSource->load());
        takeState.takeStartLatched.store (true);
    }

    // The chain also runs on the silence of a paused file, so its filters and envelopes keep
    // moving. Everything after this line gets the processed signal.
    chain.process (s, n, rate,
                   { inputGainDb.load (std::memory_order_relaxed), hpfHz.load (std::memory_order_relaxed),
                     lpfHz.load (std::memory_order_relaxed), curveEnabled.load (std::memory_order_relaxed),
                     autoGain.load (std::memory_order_relaxed) });

    int write = rings.historyWritePos.load (std::memory_order_relaxed);
    float blockPeak = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        rings.history[(size_t) write] = s[i];
        write = (write + 1) % historySize;
        blockPeak = std::max (blockPeak, std::abs (s[i]));
    }

    rings.historyWritePos.store (write, std::memory_order_release);

    // Placed before the exit for blocks that are not live, so a paused file's silence is handed to
    // the take too.
    if (takeState.recordingTake.load (std::memory_order_relaxed))
        writeTakeBlock (s, n);

    // The held peak falls with a time constant of 0.3 s: 480 samples at 48000 multiply it by
    // exp(-480 / 14400), about 0.967. A higher block peak replaces it at once. Without a rate the
    // division would have no meaning.
    if (rate > 0.0)
        published.peakHold.store (
            std::max (published.peakHold.load (std::memory_order_relaxed) * (float) std::exp (-n / (rate * 0.3)),
                      blockPeak),
            std::memory_order_relaxed);

    if (! live)
    {
        // This exit has to lower the flag as well, or a start waiting for the block would keep
        // seeing it busy.
        runState.blockBusy.store (false);
        return;
    }

    published.samplesToAnalysis.fetch_add (n);

    // A playing file is heard unless its monitor is muted; the live input only while monitoring is on
    const bool heard =
        fileMode ? ! fileMonitorMuted.load (std::memory_order_relaxed) : monitorInput.load (std::memory_order_relaxed);

    // Fed blocks come with null outputs, so they are never monitored here.
    if (heard && outputs != nullptr)
        for (int c = 0; c < numOutputs; ++c)
            if (outputs[c] != nullptr)
                juce::FloatVectorOperations::addWithMultiply (outputs[c], s, 0.85f, n);

    int recentWrite = rings.recentWritePos.load (std::memory_order_relaxed);

    for (int i = 0; i < n; ++i)
    {
        rings.recent[(size_t) recentWrite] = s[i];
        recentWrite = (recentWrite + 1) % recentSize;
    }

    rings.recentWritePos.store (recentWrite, std::memory_order_release);
    rings.recentFilled.fetch_add (n, std::memory_order_release);

    if (feedAnalysis)
    {
        // Only what fits is written, in up to two pieces when the free space wraps round the
        // buffer's end. With 100 samples free and a block of 256, 100 go in and the last 156 count
        // as dropped.
        const int toWrite = std::min (n, feed.fifo.getFreeSpace());
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        feed.fifo.prepareToWrite (toWrite, start1, size1, start2, size2);
        std::copy (s, s + size1, feed.fifoBuffer.begin() + start1);
        std::copy (s + size1, s + size1 + size2, feed.fifoBuffer.begin() + start2);
        feed.fifo.finishedWrite (size1 + size2);
        feed.written.fetch_add (size1 + size2);

        if (const int dropped = n - (size1 + size2); dropped > 0)
        {
            published.droppedToAnalysis.fetch_add (dropped);
            // fetch_add returns the old total, so dropped is added again to pass the new one. It
            // comes after the samples are written and counted, because the drop lies behind them
            // in the stream.
            feed.noteDrop (published.droppedSinceStart.fetch_add (dropped) + dropped);
        }
    }

    runState.blockBusy.store (false);
}

//==============================================================================
bool InputRecorder::startCapture (double rate, bool analyse)
{
    // Set ahead of the checks, so the wish to be fed is kept even when this start fails for lack
    // of a rate.
    runState.feedWanted.store (true);

    if (runState.running.load() || takeState.recordingTake.load())
        return true;

    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    if (! (rate > 0.0))
        return false;

    beginCapture (rate, analyse);
    // A null manager marks the run as fed: stopCapture then has no callback to remove.
    runState.deviceManager = nullptr;
    runState.armed.store (true);
    runState.running.store (true);
    return true;
}

void InputRecorder::beginCapture (double rate, bool analyse)
{
    sampleRate.store (rate);
    published.peakHold.store (0.0f);
    published.samplesToAnalysis.store (0);
    published.lastFrameEnd.store (0);
    published.lastFrameDevicePos.store (0);

    if (analyse)
        prepareAnalysis();
    else
    {
        stopAnalysisThread (2000);
        runState.analysisEnabled.store (false);
    }
}

bool InputRecorder::restartCapture (double rate)
{
    // A fed capture whose analyser runs at another hop than the one now asked for (live tracking sets 128)
    // starts again, so the tracker's timing matches the frames it gets
    const bool hopMatches = runState.deviceManager != nullptr || pitchTracker.getHop() == (int) hopSize.load();

    if (takeState.recordingTake.load()
        || (runState.armed.load() && runState.running.load() && isAnalysisRunning() && hopMatches))
        return true;

    stopAnalysisThread (500);
    // running must be lowered first, since startCapture returns at once with true while it is set.
    runState.running.store (false);
    runState.armed.store (false);
    return startCapture (rate, true);
}

bool InputRecorder::startWithDevice (juce::AudioDeviceManager& manager, bool analyse)
{
    // A run already going is kept as it is, even if analyse or the manager differs from the
    // earlier start.
    if (runState.running.load() || takeState.recordingTake.load())
        return true;

    auto* device = manager.getCurrentAudioDevice();

    if (device == nullptr || device->getActiveInputChannels().countNumberOfSetBits() < 1)
        return false;

    const double rate = device->getCurrentSampleRate();

    if (! (rate > 0.0))
        return false;

    beginCapture (rate, analyse);
    runState.deviceManager = &manager;
    // Everything is ready before the callback is registered, because the device may deliver blocks
    // from that moment on. The manager is kept as a plain pointer and must outlive the run.
    runState.running.store (true);
    manager.addAudioCallback (this);
    return true;
}

void InputRecorder::stopFeeding()
{
    if (takeState.recordingTake.load())
        return;

    runState.feedWanted.store (false);
    // stopCapture leaves armed alone, so it is lowered here to end the fed blocks as well.
    runState.armed.store (false);
    stopCapture();
}

void InputRecorder::stopCapture()
{
    runState.running.store (false);

    // The callback is removed before the analysis thread is stopped, so the device sends no more
    // blocks into the analysis being shut down.
    if (runState.deviceManager != nullptr)
        runState.deviceManager->removeAudioCallback (this);

    runState.deviceManager = nullptr;
    stopAnalysisThread (2000);
    runState.analysisEnabled.store (false);
}

void InputRecorder::setAnalysisWindowMs (float ms)
{
    levelWindowMs.store (ms);
    const double rate = sampleRate.load() > 0.0 ? sampleRate.load() : 48000.0;
    // The window is converted at the rate of this call, or 48000 before one is known: 21 ms give
    // 1008 samples, while 30 ms would give 1440 and are limited to 1024.
    pitchTracker.levelWindow.store (juce::jlimit (16, 1024, (int) (ms * rate / 1000.0)));
}

void InputRecorder::markHostPosition (double hostPosition, double lagBeats) noexcept
{
    const auto fed = published.fedSamples.load();
    const int index = marks.markIndex.load (std::memory_order_relaxed);
    // With host 10.0 and lag 0.5 the mark is 9.5; at host 10.1 and lag 0.7 it would be 9.4, so the
    // step below holds it at 9.5.
    double position = hostPosition - lagBeats;

    // Only a host that moved back (a loop, a relocation) moves the marks back
    if (index > 0 && hostPosition >= marks.lastHostPosition)
        position = std::max (position, published.lastMarkPos.load (std::memory_order_relaxed));

    marks.lastHostPosition = hostPosition;
    published.lastMarkPos.store (position);
    published.lastMarkFed.store (fed);
    // The mask replaces a modulo and needs markRingSize to be a power of two: mark 1025 lands in
    // slot 1.
    marks.markSamples[(size_t) (index & (markRingSize - 1))].store (fed, std::memory_order_relaxed);
    marks.markBeats[(size_t) (index & (markRingSize - 1))].store (position, std::memory_order_relaxed);
    // Stored last with release, so a reader that sees the new count also sees both values of the
    // mark.
    marks.markIndex.store (index + 1, std::memory_order_release);
}

int InputRecorder::copyHostMarksFrom (int from, std::int64_t* samples, double* beats, int max, int& next) const noexcept
{
    const int newest = marks.markIndex.load (std::memory_order_acquire);

    // A slack of a quarter of the ring: the audio thread may write marks while these are copied
    const int first = std::max ({ from, 0, newest - markRingSize * 3 / 4 });
    // With 2000 marks written, from 0 and max 500, first is 1232 and 500 marks are copied, so next
    // becomes 1732 and a following call continues there. A negative max copies nothing.
    const int count = std::clamp (newest - first, 0, std::max (max, 0));

    for (int i = 0; i < count; ++i)
    {
        const auto slot = (size_t) ((first + i) & (markRingSize - 1));
        samples[i] = marks.markSamples[slot].load (std::memory_order_relaxed);
        beats[i] = marks.markBeats[slot].load (std::memory_order_relaxed);
    }

    next = first + count;
    return count;
}

void InputRecorder::copyHistory (float* dst) const noexcept
{
    // Half the ring is read, which leaves the other half as room for the audio thread to write
    // during the copy.
    const int count = historySize / 2;
    const int end = rings.historyWritePos.load (std::memory_order_acquire);

    // Adding historySize keeps the index from going negative: with end at 10000 the first sample
    // is read from slot 34000.
    for (int i = 0; i < count; ++i)
        dst[i] = rings.history[(size_t) ((end - count + i + historySize) % historySize)];
}

void InputRecorder::copyRecentInput (float* dst, int count) const noexcept
{
    if (dst == nullptr || count < 1)
        return;

    // More than the ring can hold gives silence for the whole request, not a partly filled copy.
    if (count > recentSize)
    {
        std::fill (dst, dst + count, 0.0f);
        return;
    }

    const int end = rings.recentWritePos.load (std::memory_order_acquire);

    for (int i = 0; i < count; ++i)
        dst[i] = rings.recent[(size_t) ((end - count + i + recentSize) % recentSize)];
}

} // namespace velmora::engine
