/*
 * Runs one render on a worker thread and waits for it without starving the work that render needs
 * from the message thread. The start arms a manual-reset event, and the worker signals it on its
 * way out. The join polls that event, then joins the thread.
 */
#include "ui/editor/files/AudioExportState.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

AudioExportState::~AudioExportState()
{
    cancelRequested = true;
    joinRender();
}

void AudioExportState::startRender (std::function<void()> render)
{
    renderEnded.reset();
    // The previous thread must be joined by now: assigning over a joinable std::thread ends the
    // program.
    renderThread = std::thread (
        [this, render = std::move (render)]
        {
            // Signalled however the work ends, so that a join never waits for a signal that does not come
            struct EndSignal
            {
                juce::WaitableEvent& event;
                ~EndSignal() { event.signal(); }
            } const end { renderEnded };

            render();
        });
}

RenderJoin AudioExportState::joinRender()
{
    if (! renderThread.joinable())
        return RenderJoin::noRender;

    const bool onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    bool late = false;

    for (;;)
    {
        if (onMessageThread && runWaitingRenderWork)
            runWaitingRenderWork();

        if (renderEnded.wait (5))
            break;

        late = late || juce::Time::getMillisecondCounterHiRes() - start > joinBoundMs;
    }

    renderThread.join();
    const auto how = late ? RenderJoin::endedLate : RenderJoin::ended;

    if (onJoined)
        onJoined (how);

    return how;
}

} // namespace velmora::ui
