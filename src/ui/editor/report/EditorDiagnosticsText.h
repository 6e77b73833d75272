#pragma once

#include <juce_core/juce_core.h>

#include "processor/plugin/block/BlockStatistics.h"
#include "ui/editor/report/PaintFrameStats.h"
#include "ui/roll/playback/RollPerfRecords.h"

#include <array>
#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The texts of the performance trace, overlay and report, built from figures already read: pure functions, so
    that each format is tested on its own. */
namespace perftext
{

/** What one second of the trace shows, as read (and reset) from the processor, the roll and the window. */
struct TraceSecond
{
    juce::String timeOfDay; ///< "%H:%M:%S"
    bool playing = false;
    double worstBlockMs = 0.0;
    double sampleRate = 0.0;
    std::int64_t blocks = 0;
    int minBlock = 0; ///< 0: no timed block this second
    std::int64_t misses = 0;
    std::int64_t clicks = 0;
    float peak = 0.0f;
    double maxTickGapMs = 0.0;
    float timerMaxMs = 0.0f;
    float paintMaxMs = 0.0f;
    std::uint64_t publishes = 0;

    int vblankCount = 0;
    int wheelPinchEvents = 0;
    PaintFrameStats frames;
    /** The decaying pass times: notes, grid, prep, lfo, ctrl, head. */
    std::array<float, 6> passes {};
    juce::String renderer;
    int width = 0, height = 0;
    double displayScale = 1.0;
    std::vector<RollPerfRecords::Step> steps;
};

/** The header a new trace file starts with (lines end in "\n"). */
juce::String traceHeader (const juce::String& version, const juce::String& wrapper, const juce::String& host,
                          const juce::String& operatingSystem, double sampleRate, int declaredBlockSize);

/** True when a second is worth a look: a miss, a click, or a timer gap over 100 ms. */
bool isMarked (const TraceSecond& second) noexcept;

/** The three lines of one second's entry (joined by "\n", no line end after the last). */
juce::String traceEntry (const TraceSecond& second);

/** One click record's line, ending in "\n". */
juce::String clickLine (const processor::BlockStatistics::ClickRecord& record);

/** A whole number as the trace prints it: halfway values go to the even neighbour. */
juce::String wholeNumber (double value);

//==============================================================================
/** What the overlay and the report read of the processor, the roll and the window. */
struct LiveFigures
{
    double blockMs = 0.0;
    float synthMs = 0.0f, fxMs = 0.0f, engineMs = 0.0f, expandMs = 0.0f;
    std::int64_t overruns = 0;
    bool overrunActive = false;
    float paintTotalMs = 0.0f;
    std::array<float, rollPaintSectionCount> sectionMs {};
    float uiTickMs = 0.0f;
    double sampleRate = 0.0;
    int blockSize = 0;
    double fps = 0.0;
    int voices = 0;
    int notes = 0;
    int latencySamples = 0;
    int synthLatencySamples = 0;
    int tracedSeconds = 0;
    juce::String newestTraceLine;
    juce::String version, wrapper, synthName, traceFilePath;
    int editorWidth = 0, editorHeight = 0;
};

/** The block time as a share of the block's budget, in percent (0 without a rate or a budget). */
double audioLoadPercent (double blockMs, int blockSize, double sampleRate) noexcept;

/** The overlay's lines ("\n" between them). */
juce::String overlayText (const LiveFigures& figures);

/** The outline colour: red while an overrun is active or above 90 % load, amber above 50 %, else green. */
juce::uint32 overlayOutlineArgb (double loadPercent, bool overrunActive) noexcept;

/** The plain-text report that "c" copies: figures, session, synth and the last up to 120 trace lines. */
juce::String perfReport (const LiveFigures& figures, const juce::StringArray& traceHistory);

/** Text with every line end as CR LF (a CR LF already there stays one). */
juce::String withCrLf (const juce::String& text);

} // namespace perftext

} // namespace velmora::ui
