#pragma once

#include "ui/editor/HouseModal.h"

#include <atomic>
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

/** The editor's audio export: its options, the running render's flags and values (written by the render thread,
    read by the cards) and the render thread, joined before the next render and when the editor goes.
*/
struct AudioExportState
{
    ~AudioExportState() { joinRender(); }

    void joinRender()
    {
        if (renderThread.joinable())
            renderThread.join();
    }

    AudioExportOptions options;
    bool running = false;
    std::atomic<bool> cancelRequested { false };
    std::atomic<float> progress { 0.0f };
    std::atomic<int> eventCount { 0 };
    std::atomic<float> peak { 0.0f };
    std::thread renderThread;
    HouseModal* progressCard = nullptr; ///< owned as the editor's child while shown
    HouseModal* resultCard = nullptr;
};

} // namespace velmora::ui
