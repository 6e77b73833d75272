/*
 * Runs file work on a worker thread and delivers its answer on the message thread, and draws a
 * moving bar for the wait. Each start() makes a new shared state, which the worker and the posted
 * answer hold too, so an answer that arrives late finds it alive even after the FileWork has gone.
 * cancel() only marks that state: the work runs on, its answer is dropped, and joinEnded()
 * collects the thread later.
 */
#include "ui/editor/files/FileWork.h"

#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

FileWork::~FileWork()
{
    cancel();
    // Even the current worker is parked, so one loop joins them all. This blocks until the work
    // has returned, cancelled or not.
    cancelledWorkers.push_back (std::move (current));
    joinEnded (true);
}

bool FileWork::start (std::function<Answer()> work)
{
    if (isRunning())
        return false;

    // A cancelled read may still wait on its file: it is joined later, never waited for here
    if (current.thread.joinable())
        cancelledWorkers.push_back (std::move (current));

    joinEnded (false);
    current.shared = std::make_shared<Shared>();
    current.thread = std::thread (
        [state = current.shared, work = std::move (work)]() mutable
        {
            auto answer = work();
            // Frees what the work captured here on the worker, before its answer is posted.
            work = nullptr;

            juce::MessageManager::callAsync (
                [state, answer = std::move (answer)]() mutable
                {
                    if (! state->cancelled && answer != nullptr)
                        answer();

                    // What the answer holds goes here, on the message thread, delivered or not
                    answer = nullptr;
                    // Set after the answer has run, so isRunning() is still true inside it unless
                    // it was cancelled, and a start() from there is refused.
                    state->finished = true;
                });

            state->threadDone = true;
        });
    return true;
}

void FileWork::cancel() noexcept
{
    if (current.shared != nullptr)
        current.shared->cancelled = true;
}

bool FileWork::isRunning() const noexcept
{
    return current.shared != nullptr && ! current.shared->finished && ! current.shared->cancelled;
}

bool FileWork::hasEnded() const noexcept { return current.shared == nullptr || current.shared->finished; }

void FileWork::joinEnded (bool waitForAll)
{
    for (auto it = cancelledWorkers.begin(); it != cancelledWorkers.end();)
    {
        if (it->thread.joinable() && (waitForAll || it->shared == nullptr || it->shared->threadDone))
            it->thread.join();

        it = it->thread.joinable() ? std::next (it) : cancelledWorkers.erase (it);
    }
}

//==============================================================================
FileWorkProgress::FileWorkProgress (juce::String whatIsDone, juce::String whatCancelLeaves)
    : text (std::move (whatIsDone))
    , cancelNote (std::move (whatCancelLeaves))
{
    setSize (360, 62);
    startTimer (40);
}

FileWorkProgress::~FileWorkProgress() { stopTimer(); }

void FileWorkProgress::timerCallback()
{
    phase = (phase + 1) % 100;
    repaint();
}

void FileWorkProgress::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth() - 20.0f;
    g.setColour (juce::Colour (0xffe2e8f0));
    g.setFont (makeUiFontSemiBold (12.5f));
    g.drawText (text, 10, 2, getWidth() - 20, 16, juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0xff0b1322));
    g.fillRoundedRectangle (10.0f, 24.0f, w, 13.0f, 6.5f);

    // A segment of a quarter of the bar runs to the end and back: how long the work takes is not known
    const auto segment = w * 0.25f;
    // Rises from 0 to 1 and falls again over 100 ticks of 40 ms, 4 seconds: phases 25 and 75 both
    // give 0.5, the middle.
    const auto travel = (float) (phase < 50 ? phase : 100 - phase) / 50.0f;
    g.setColour (juce::Colour (0xff22c55e));
    g.fillRoundedRectangle (10.0f + (w - segment) * travel, 24.0f, segment, 13.0f, 6.5f);

    g.setColour (juce::Colour (0xff64748b));
    g.setFont (makeUiFont (10.0f));
    g.drawText (cancelNote, 10, 44, getWidth() - 20, 14, juce::Justification::centredLeft, true);
}

} // namespace velmora::ui
