#pragma once

#include "ui/editor/shell/HouseModal.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The export options the roll's export panel edits in place, and the Scan Audio card's two choices. */
struct AudioExportOptions
{
    double sampleRate = 48000.0;
    int bitDepth = 24; ///< 32 means 32-bit float
    bool flac = false;
    bool normalise = false;
    bool includeEffects = true;
    int range = 1; ///< 0 whole track, 1 song length, 2 selection
    double tailSeconds = 2.0;
    int scanRange = 1; ///< a render for a scan: 0 whole track, 1 song length (the Scan Audio card's "Loop")
    int scanAddAs = 0; ///< a render for a scan: 0 a new layer, 1 replaces the active layer
};

/** How a wait for the render thread ended. */
enum class RenderJoin
{
    noRender, ///< there was no render thread to wait for
    ended, ///< the render thread ended within the join's bound
    endedLate ///< the render thread ended, but only after the join's bound
};

/** The editor's audio export: its options, the running render's flags and values (written by the render thread,
    read by the cards) and the render thread, joined before the next render and when the editor goes.
*/
struct AudioExportState
{
    /** The longest a join should wait for a render that was cancelled first: a render stops within a block once
        cancelled, and what it waits for on the message thread the join does itself. A join past it still waits
        (the render uses the processor) and reports that it ended late.
    */
    static constexpr int joinBoundMs = 500;

    /** A render still running is cancelled and waited for. */
    ~AudioExportState();

    /** Waits for the render thread to end. Called on the message thread, it meanwhile does the work the render
        waits for there (preparing the effects back at the host's rate), which the message queue would only reach
        after this returns.
    */
    RenderJoin joinRender();

    /** Starts the render thread with this work; renderEnded is signalled when it returns. */
    void startRender (std::function<void()> render);

    AudioExportOptions options;
    bool running = false;
    std::atomic<bool> cancelRequested { false };
    std::atomic<float> progress { 0.0f };
    std::atomic<int> eventCount { 0 };
    std::atomic<float> peak { 0.0f };
    std::thread renderThread;
    juce::WaitableEvent renderEnded { true }; ///< set when the render thread's work has returned
    std::function<bool()> runWaitingRenderWork; ///< does the message-thread work a render waits for; true if any
    std::function<void (RenderJoin)> onJoined; ///< told how each join of a render thread ended
    HouseModal* progressCard = nullptr; ///< owned as the editor's child while shown
    HouseModal* resultCard = nullptr;
};

} // namespace velmora::ui
