#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class RollHost;
} // namespace velmora::processor

namespace velmora::ui
{

class RollExpressionPanel;
class RollQuickActionRail;
class RollViewport;
struct RollPerfRecords;

/** The labels of the roll's timed input and timer steps. Each is one inline array, so that every file that
    names a label passes the same address (the step table matches labels by address).
*/
namespace rollsteps
{
inline constexpr char mouseMove[] = "input: mouseMove";
inline constexpr char mouseDown[] = "input: mouseDown";
inline constexpr char mouseDrag[] = "input: mouseDrag";
inline constexpr char mouseUp[] = "input: mouseUp";
inline constexpr char deletePopSpawn[] = "input: delete pop spawn";
inline constexpr char deletePopTimer[] = "timer: delete pop";
inline constexpr char rollTimer[] = "timer: roll";

// The paint pass's own steps before its first layer
inline constexpr char paintStart[] = "start";
inline constexpr char paintBackground[] = "prep: fillAll(background)";
inline constexpr char paintPrep[] = "prep (background, scroll clamp)";
} // namespace rollsteps

/**
    The trace of the roll's paint steps: called after every layer of a paint pass with the layer's name, it
    keeps the worst time of each step while the performance trace runs (in the paint records' step table, at
    most 256 labels, matched by address) and, while the pixel probe is armed, one line per step with the colour
    of the probed pixel. The paint probe report is built on it: the roll repainted into an off-screen image
    with the probe armed, the components of the window under the point and the window's composite pixel.

    Message thread only.
*/
class RollPaintTrace
{
public:
    /** perf is the paint pass's records (its step table and sections); roll is the roll itself, whose own paint
        routine the probe report runs on an off-screen image and whose parents the component walk climbs; the
        viewport, the expression panel and the quick action rail give the report's heading; host is the roll's
        processor pointer (null in a bare roll), whose performance-trace switch times the steps.
    */
    RollPaintTrace (RollPerfRecords& perf, juce::Component& roll, const RollViewport& viewport,
                    const RollExpressionPanel& exprPanel, const RollQuickActionRail& quickActionRail,
                    RollHost* const& host) noexcept;

    /** Called by the paint pass before its first layer: times the layers when timing is set, and records probe
        lines only for a pass that is not nested (the capture render of a scripted run paints a frame inside one).
    */
    void beginPaintSteps (bool timing, bool nested) noexcept;

    /** After a named step of the paint pass: its time while timing, and a probe line while the probe is armed. */
    void tracePaintStep (const char* label);

    /** The worst time of a named step (labels matched by address; with 256 labels a new one is dropped). */
    void recordStepTime (const char* label, float ms);

    /** True while the performance trace runs (the roll's steps are timed): the roll has a processor and the
        processor's performance-trace switch is on.
    */
    bool isPerfTraceOn() const;

    // The pixel probe
    void armProbe (juce::Image& image, juce::Point<int> point);
    void disarmProbe() noexcept;
    bool isProbeArmed() const noexcept { return probeArmed; }
    const juce::StringArray& getProbeLines() const noexcept { return probeLines; }

    /** The report about a point of the roll (in the roll's coordinates): the layout, the roll's paint passes at
        the pixel (a "  * " where a pass changed it), the window's components over the point and its composite
        pixel. Repaints the roll and snapshots the components on the way: slow, for diagnosis only. Lines end
        with "\n".
    */
    juce::String buildPaintProbeReport (juce::Point<int> point);

    /** A pixel as eight upper-case hexadecimal digits, alpha first (AARRGGBB). */
    static juce::String pixelText (juce::uint32 argb);

    /** The pixel of an image at a point, transparent black outside it. */
    static juce::uint32 pixelAt (const juce::Image& image, juce::Point<int> point);

    /** A component's run-time type name, readable where the compiler's names can be turned back into C++. */
    static juce::String typeNameOf (const juce::Component& component);

private:
    /** The component walk of the report: one line per visible child whose bounds hold the point (in the top-level
        component's coordinates), in child order, each followed by its own children one level deeper.
    */
    struct ComponentWalk
    {
        juce::Component& topLevel;
        juce::Point<int> point;
        const juce::Component& roll;
        juce::String& report;
    };

    static void listComponentsAtPoint (ComponentWalk& walk, juce::Component& parent, int depth);

    RollPerfRecords& perf;
    juce::Component& roll;
    const RollViewport& viewport;
    const RollExpressionPanel& exprPanel;
    const RollQuickActionRail& quickActionRail;
    RollHost* const& host;

    bool traceTimingOn = false;
    bool nestedPass = false;
    double lastStepMs = 0.0;

    bool probeArmed = false;
    juce::Image* probeImage = nullptr;
    juce::Point<int> probePoint;
    juce::uint32 probeLastPixel = 0;
    juce::StringArray probeLines;

    JUCE_DECLARE_NON_COPYABLE (RollPaintTrace)
};

/**
    Times one named input or timer step while the performance trace runs: from construction to finish() (or
    destruction), kept as the step's worst time in the trace's step table. Two clock reads and a short search
    while the trace runs, nothing otherwise. The label must be one of rollsteps (its address is its identity).
*/
class RollPerfScope
{
public:
    RollPerfScope (RollPaintTrace& trace, const char* label) noexcept;
    ~RollPerfScope() { finish(); }

    void finish();

private:
    RollPaintTrace& trace;
    const char* label = nullptr;
    bool active = false;
    double startMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE (RollPerfScope)
};

} // namespace velmora::ui
