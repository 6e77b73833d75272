#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "ui/editor/report/EditorTraceScenario.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{
class VelmoraAudioProcessorEditor;

/**
    The editor's performance trace and overlay. F10 switches the trace on: the processor gathers its block
    statistics and stage costs, the roll times its paints, "perf-trace.txt" in the settings folder starts with a
    header, and the editor's timer appends one entry a second (writePerfTraceLine). While it runs the editor
    paints the live overlay over the roll, and "c" copies the longer report (buildPerfReport) to the clipboard.
    F10 again stops it; the file keeps what was written.

    Message thread only; the processor's figures are atomics the audio thread writes.
*/
class EditorDiagnostics
{
public:
    explicit EditorDiagnostics (VelmoraAudioProcessorEditor& owner);
    ~EditorDiagnostics();

    /** The trace and overlay switch (F10). */
    bool isPerfOverlayOn() const noexcept { return perfOverlayOn; }

    /** F10: starts a trace (counters reset, header written, statistics on) or stops it. Repaints the editor. */
    void togglePerfTrace();

    /** "c" while the trace runs: the report on the clipboard and a status line saying so. */
    void copyPerfReport();

    /** The plain-text report: the live figures, the session and the last up to 120 trace entries. */
    juce::String buildPerfReport() const;

    /** Starts the file anew with the header (written beside it, then moved over it) and empties the history. */
    void writePerfTraceHeader();

    /** One trace step, once a timer tick while the trace runs: an entry when a second has passed. */
    void writePerfTraceLine();

    /** "perf-trace.txt" in the settings folder. */
    static juce::File perfTraceFile();

    /** The trace's entries, the most recent 900 at most. */
    const juce::StringArray& getTraceHistory() const noexcept { return traceHistory; }

    /** Counts one painted frame of the editor (its frames-per-second figure). */
    void countFrame();

    /** The overlay in the lower right of the roll, while the trace runs. */
    void paintPerfOverlay (juce::Graphics& g);

    /** Where the overlay was last painted, in the editor's coordinates (empty while off). */
    juce::Rectangle<int> getOverlayBounds() const noexcept { return overlayBounds; }

    /** The overlay's text as it would be painted now. */
    juce::String buildOverlayText() const;

    /** The audio load in percent that picks the overlay's outline colour. */
    double getAudioLoadPercent() const;

    /** The name of the rendering engine of the editor's window ("?" without a window). */
    juce::String getRendererName() const;

    /** The scale factor of the display that holds the editor (1 when none does). */
    double getDisplayScale() const;

    /** Times one tick of the editor's timer and runs the trace step when it ends (while the trace runs). */
    class TimerTick
    {
    public:
        explicit TimerTick (EditorDiagnostics& owner) noexcept;
        ~TimerTick();

    private:
        EditorDiagnostics& diagnostics;
        double startMs = 0.0;

        JUCE_DECLARE_NON_COPYABLE (TimerTick)
    };

    /** The clock in milliseconds (the high-resolution counter unless a test sets its own). */
    void setClock (std::function<double()> newClock);

    /** The trace's keys (F10, and "c" while it runs) as a key listener of the component that holds the keyboard
        focus (the roll), so they come before that component's own keys; the editor answers them. */
    juce::KeyListener& getTraceKeyListener() noexcept { return traceKeys; }
    std::function<bool (const juce::KeyPress&)> onTraceKey;

    /** True for F10 without modifiers, and for "c" while the trace runs. */
    bool isTraceKey (const juce::KeyPress& key) const noexcept;

    /** The scripted view run the trace drives through the roll (EditorTraceScenario). */
    const EditorTraceScenario& getTraceScenario() const noexcept { return traceScenario; }

    int getVBlankCount() const noexcept { return vblankCount; }
    bool hasVBlankAttachment() const noexcept { return vblankAttachment != nullptr; }

private:
    void writeEntry();
    void setStatisticsEnabled (bool on);
    struct LiveReading;
    LiveReading readLiveFigures() const;

    VelmoraAudioProcessorEditor& editor;
    std::function<double()> clock;

    bool perfOverlayOn = false;
    std::unique_ptr<juce::VBlankAttachment> vblankAttachment;
    std::int32_t vblankCount = 0;
    double lastTickMs = 0.0, maxTickGapMs = 0.0, secondStartMs = 0.0, lastOverlayRepaintMs = 0.0;
    std::uint64_t lastPublishCount = 0, publishes = 0;
    juce::StringArray traceHistory;

    // The editor's own figures: the longest timer tick of the second and a decaying maximum for the overlay
    float timerMaxMs = 0.0f, uiTickPeakMs = 0.0f;

    // Frames per second of the editor's paints
    int frameCount = 0;
    double frameWindowStartMs = 0.0, fps = 0.0;

    juce::Rectangle<int> overlayBounds;
    EditorTraceScenario traceScenario;

    struct TraceKeys final : juce::KeyListener
    {
        explicit TraceKeys (EditorDiagnostics& owner) noexcept
            : diagnostics (owner)
        {
        }

        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            return diagnostics.isTraceKey (key) && diagnostics.onTraceKey != nullptr && diagnostics.onTraceKey (key);
        }

        EditorDiagnostics& diagnostics;
    };

    TraceKeys traceKeys { *this };

    JUCE_DECLARE_NON_COPYABLE (EditorDiagnostics)
};

} // namespace velmora::ui
