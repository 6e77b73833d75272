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
    : files (std::make_unique<FileSlots>())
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
    runState.analysisEnabled.store (false);

    while (runState.blockBusy.load())
        juce::Thread::yield();

    pitchTracker.prepare (sampleRate.load(), (int) hopSize.load());
    published.droppedSinceStart.store (0);
    published.fedSamples.store (0);
    published.lastMarkFed.store (-1);
    marks.markIndex.store (0);
    feed.fifo.reset();
    feed.written.store (0);
    feed.analysed.store (0);
    feed.dropsWritten.store (0);
    feed.dropsRead.store (0);
    feed.offset = 0;
    pitchMedian.reset();
    published.lastPitchNote.store (0.0f);
    published.lastPitchConfidence.store (0.0f);
    published.lastRms.store (0.0f);
    published.frameCounter.store (0);

    runState.analysisEnabled.store (true);
    analysisThread = AnalysisThread::create (*this);
    analysisThread->startThread (juce::Thread::Priority::high);
}

void InputRecorder::drainAnalysis (int timeoutMs)
{
    const auto started = juce::Time::getMillisecondCounter();

    while (isAnalysisRunning() && (feed.fifo.getNumReady() > 0 || feed.passRunning.load())
           && juce::Time::getMillisecondCounter() - started < (juce::uint32) timeoutMs)
        juce::Thread::sleep (1);
}

void InputRecorder::runAnalysisPass (juce::Thread& thread)
{
    // Raised before the FIFO is read: a drain that sees it empty and this low knows every sample was analysed
    feed.passRunning.store (true);
    const int ready = feed.fifo.getNumReady();

    if (ready < 1)
    {
        feed.passRunning.store (false);
        thread.wait (2);
        return;
    }

    float pass[maxPass];
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    feed.fifo.prepareToRead (std::min (ready, maxPass), start1, size1, start2, size2);
    std::copy (feed.fifoBuffer.begin() + start1, feed.fifoBuffer.begin() + start1 + size1, pass);
    std::copy (feed.fifoBuffer.begin() + start2, feed.fifoBuffer.begin() + start2 + size2, pass + size1);
    const int taken = size1 + size2;
    feed.fifo.finishedRead (taken);

    for (int i = 0; i < taken; ++i)
        if (pitchTracker.pushSample (pass[i]))
            deliverFrame (pitchTracker.analyse(), taken - (i + 1));

    feed.analysed.fetch_add (taken);
    feed.passRunning.store (false);
}

void InputRecorder::deliverFrame (PitchTracker::Frame frame, int waitingInPass)
{
    frame.pitchNote = pitchMedian.apply (frame.pitchNote, frame.pitchConfidence);
    published.lastPitchNote.store (frame.pitchNote);
    published.lastPitchConfidence.store (frame.pitchConfidence);
    published.lastRms.store (frame.rms);
    published.lastFrameEnd.store (frame.samplePos + PitchTracker::windowSize);
    // The frame's end on the input's timeline: what arrived, less what still waits in the FIFO and this pass
    published.lastFrameDevicePos.store (published.samplesToAnalysis.load() - feed.fifo.getNumReady() - waitingInPass);
    published.frameCounter.fetch_add (1);

    // A frame's place on the input's timeline is its newest sample's
    if (takeState.capturingTake.load())
        addTakeFrame (frame, feed.offsetAt (frame.samplePos + PitchTracker::windowSize - 1));
    else
        feed.offsetAt (frame.samplePos + PitchTracker::windowSize - 1);

    // Busy is raised before the swap flag is read: a swap either sees it and waits, or is seen and skipped
    callbackState.callbackBusy.store (true);

    if (! callbackState.callbackSwapping.load() && callbackState.analysisCallback)
        callbackState.analysisCallback (frame);

    callbackState.callbackBusy.store (false);
}

void InputRecorder::AnalysisFeed::noteDrop (std::int64_t total) noexcept
{
    const auto at = written.load (std::memory_order_relaxed);
    const int writtenDrops = dropsWritten.load (std::memory_order_relaxed);
    const auto last = (size_t) ((writtenDrops - 1) & (dropRingSize - 1));

    // Drops with nothing written between them are one drop: the analysis cannot have reached it yet. So is any
    // drop while the ring is full
    if (writtenDrops > 0
        && (dropAt[last].load (std::memory_order_relaxed) == at
            || writtenDrops - dropsRead.load (std::memory_order_acquire) >= dropRingSize))
    {
        dropOffset[last].store (total, std::memory_order_release);
        return;
    }

    const auto slot = (size_t) (writtenDrops & (dropRingSize - 1));
    dropAt[slot].store (at, std::memory_order_relaxed);
    dropOffset[slot].store (total, std::memory_order_relaxed);
    dropsWritten.store (writtenDrops + 1, std::memory_order_release);
}

std::int64_t InputRecorder::AnalysisFeed::offsetAt (std::int64_t index) noexcept
{
    int read = dropsRead.load (std::memory_order_relaxed);

    while (read < dropsWritten.load (std::memory_order_acquire))
    {
        const auto slot = (size_t) (read & (dropRingSize - 1));

        if (dropAt[slot].load (std::memory_order_relaxed) > index)
            break;

        offset = dropOffset[slot].load (std::memory_order_acquire);
        dropsRead.store (++read, std::memory_order_release);
    }

    return offset;
}

void InputRecorder::waitForAnalysis (int timeoutMs)
{
    const auto target = feed.written.load();
    const auto started = juce::Time::getMillisecondCounter();

    while (isAnalysisRunning() && feed.analysed.load() < target
           && juce::Time::getMillisecondCounter() - started < (juce::uint32) timeoutMs)
        juce::Thread::sleep (1);
}

void InputRecorder::setAnalysisCallback (AnalysisCallback callback)
{
    callbackState.callbackSwapping.store (true);

    while (callbackState.callbackBusy.load())
        juce::Thread::sleep (1);

    // The old callback is destroyed here, on the caller's thread, never while the analysis thread runs it
    callbackState.analysisCallback = std::move (callback);
    callbackState.callbackSwapping.store (false);
}

} // namespace velmora::engine
