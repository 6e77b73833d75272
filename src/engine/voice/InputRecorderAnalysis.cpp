#include "engine/voice/InputRecorder.h"

#include "engine/voice/InputRecorderParts.h"

#include <algorithm>
#include <memory>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** "Velmora Voice Analysis": drains the FIFO and runs the analyser. */
class InputRecorder::AnalysisThread : public juce::Thread
{
public:
    /** The recorder's analysis thread, made but not started. */
    static std::unique_ptr<AnalysisThread> create (InputRecorder& r) { return std::make_unique<AnalysisThread> (r); }

    explicit AnalysisThread (InputRecorder& r)
        : juce::Thread ("Velmora Voice Analysis")
        , recorder (r)
    {
    }

    void run() override
    {
        while (! threadShouldExit())
            recorder.runAnalysisPass (*this);
    }

private:
    InputRecorder& recorder;
};

InputRecorder::InputRecorder()
    : history ((size_t) historySize, 0.0f)
    , recent ((size_t) recentSize, 0.0f)
    , fifoBuffer ((size_t) fifoCapacity, 0.0f)
    , files (std::make_unique<FileSlots>())
    , take (std::make_unique<TakeWriter>())
{
    scratch.clear();
}

InputRecorder::~InputRecorder()
{
    stopTake();
    stopCapture();
    stopAnalysisThread (2000);
}

bool InputRecorder::isAnalysisRunning() const noexcept
{
    return analysisThread != nullptr && analysisThread->isThreadRunning();
}

float PitchMedianOfThree::apply (float pitchNote, float confidence) noexcept
{
    if (! (pitchNote > 0.0f && confidence > 0.2f))
    {
        count = 0;
        return pitchNote;
    }

    recent[(size_t) (count % 3)] = pitchNote;
    ++count;

    if (count < 3)
        return pitchNote;

    auto sorted = recent;
    std::sort (sorted.begin(), sorted.end());
    return sorted[1];
}

void InputRecorder::stopAnalysisThread (int timeoutMs)
{
    if (analysisThread != nullptr)
        analysisThread->stopThread (timeoutMs);

    analysisThread.reset();
}

void InputRecorder::prepareAnalysis()
{
    stopAnalysisThread (2000);

    // No block may be writing the FIFO while its indexes are reset
    analysisEnabled.store (false);

    while (blockBusy.load())
        juce::Thread::yield();

    pitchTracker.prepare (sampleRate.load(), (int) hopSize.load());
    droppedSinceStart.store (0);
    fedSamples.store (0);
    lastMarkFed.store (-1);
    markIndex.store (0);
    fifo.reset();
    pitchMedian.reset();
    lastPitchNote.store (0.0f);
    lastPitchConfidence.store (0.0f);
    lastRms.store (0.0f);
    frameCounter.store (0);

    analysisEnabled.store (true);
    analysisThread = AnalysisThread::create (*this);
    analysisThread->startThread (juce::Thread::Priority::high);
}

void InputRecorder::runAnalysisPass (juce::Thread& thread)
{
    const int ready = fifo.getNumReady();

    if (ready < 1)
    {
        thread.wait (2);
        return;
    }

    float pass[maxPass];
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToRead (std::min (ready, maxPass), start1, size1, start2, size2);
    std::copy (fifoBuffer.begin() + start1, fifoBuffer.begin() + start1 + size1, pass);
    std::copy (fifoBuffer.begin() + start2, fifoBuffer.begin() + start2 + size2, pass + size1);
    const int taken = size1 + size2;
    fifo.finishedRead (taken);

    for (int i = 0; i < taken; ++i)
        if (pitchTracker.pushSample (pass[i]))
            deliverFrame (pitchTracker.analyse(), taken - (i + 1));
}

void InputRecorder::deliverFrame (PitchTracker::Frame frame, int waitingInPass)
{
    frame.pitchNote = pitchMedian.apply (frame.pitchNote, frame.pitchConfidence);
    lastPitchNote.store (frame.pitchNote);
    lastPitchConfidence.store (frame.pitchConfidence);
    lastRms.store (frame.rms);
    lastFrameEnd.store (frame.samplePos + PitchTracker::windowSize);
    // The frame's end on the input's timeline: what arrived, less what still waits in the FIFO and this pass
    lastFrameDevicePos.store (samplesToAnalysis.load() - fifo.getNumReady() - waitingInPass);
    frameCounter.fetch_add (1);

    if (capturingTake.load())
        addTakeFrame (frame);

    // Busy is raised before the swap flag is read: a swap either sees it and waits, or is seen and skipped
    callbackBusy.store (true);

    if (! callbackSwapping.load() && analysisCallback)
        analysisCallback (frame);

    callbackBusy.store (false);
}

void InputRecorder::setAnalysisCallback (AnalysisCallback callback)
{
    callbackSwapping.store (true);

    while (callbackBusy.load())
        juce::Thread::sleep (1);

    // The old callback is destroyed here, on the caller's thread, never while the analysis thread runs it
    analysisCallback = std::move (callback);
    callbackSwapping.store (false);
}

} // namespace velmora::engine
