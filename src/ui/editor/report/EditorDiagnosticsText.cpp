/*
 * Turns measured figures into text by appending to one string per output, with no state kept
 * between calls. A trace consists of traceHeader, a traceEntry for each second and clickLine for
 * click records, while overlayText and perfReport both read a LiveFigures. The layouts are linked:
 * overlayText trims the newest trace line at its first bar and line break, where traceEntry puts
 * them, and the label tables follow the order of the arrays they print.
 */
#include "ui/editor/report/EditorDiagnosticsText.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui::perftext
{

namespace
{
juce::String perfFixed (double value, int decimals) { return juce::String (value, decimals); }

// Codes outside 0 to 6 are clamped, so a negative one prints "?" and 9 prints "other". The table
// order must follow the codes of previewKindOfStatus.
const char* previewKindName (int kind) noexcept
{
    static constexpr const char* names[] = { "?", "noteOn", "noteOff", "bend", "press", "cc", "other" };
    return names[std::clamp (kind, 0, 6)];
}

/** A block event's kind code: 1 note on, 2 note off, 3 bend, 4 pressure, 5 CC, 6 (and above) other. The live
    events arrive as kind codes, the host's MIDI as status bytes, which map to the same codes. */
int previewKindOfStatus (std::uint8_t status) noexcept
{
    // A MIDI status byte has its top bit set, so anything lower is already a kind code; 9 becomes
    // 6.
    if (status < 0x80)
        return juce::jmin ((int) status, 6);

    // The low four bits hold the channel and are masked off: 0x93, a note on for channel 4,
    // becomes 0x90 and gives 1.
    switch (status & 0xf0)
    {
        case 0x90:
            return 1;
        case 0x80:
            return 2;
        case 0xe0:
            return 3;
        case 0xd0:
        case 0xa0:
            return 4;
        case 0xb0:
            return 5;
        default:
            return 6;
    }
}
} // namespace

juce::String wholeNumber (double value)
{
    // Casting NaN or infinity to an integer is undefined, so they are caught before the cast.
    if (! std::isfinite (value))
        return "0";

    // nearbyint rounds in the current mode, to nearest with ties to even
    return juce::String ((juce::int64) std::nearbyint (value));
}

juce::String traceHeader (const juce::String& version, const juce::String& wrapper, const juce::String& host,
                          const juce::String& operatingSystem, double sampleRate, int declaredBlockSize)
{
    juce::String text;
    text << "Velmora perf trace - v" << version << " " << wrapper << " in " << host << ", " << operatingSystem << ", "
         << wholeNumber (sampleRate) << " Hz, declared block " << declaredBlockSize << "\n";
    // This legend explains the fields traceEntry writes, so a field renamed or moved there needs
    // the same change here.
    text << "Each line = one second. blk = worst audio block / its budget; miss = blocks over budget;\n"
         << "rebuild = engine note-list rebuilds; clicks = steps in Velmora's own output; gap = longest\n"
         << "time between UI TIMER ticks; publishes = note-list changes. <<< marks a second worth a look.\n"
         << "frames = roll frames actually drawn (fps, frame-interval p50/p95/max, how much of the roll each\n"
         << "redrew, slowest roll paint, decaying-max pass times).\n";
    return text;
}

bool isMarked (const TraceSecond& second) noexcept
{
    // One of the three is enough, and a gap of exactly 100 ms does not mark the second.
    return second.misses != 0 || second.clicks != 0 || second.maxTickGapMs > 100.0;
}

juce::String traceEntry (const TraceSecond& s)
{
    // The budget comes from the smallest block of the second: 256 samples at 48000 Hz give 5.33
    // ms. Without a timed block or a rate it is 0, which also avoids a division by zero.
    const auto budgetMs = s.minBlock > 0 && s.sampleRate > 0.0 ? (double) s.minBlock / s.sampleRate * 1000.0 : 0.0;

    juce::String text;
    text << s.timeOfDay << (s.playing ? " PLAY" : " stop");
    text << " | blk " << perfFixed (s.worstBlockMs, 2) << "/" << perfFixed (budgetMs, 2) << " ms (" << s.blocks
         << " blocks, min " << juce::jmax (0, s.minBlock) << ") miss " << s.misses;
    // The engine plays the published note list itself and never rebuilds one, so this field counts none
    text << " | rebuild 0 max " << perfFixed (0.0, 2) << " ms";
    text << " | clicks " << s.clicks << " peak " << perfFixed (s.peak, 2);
    text << " || gap " << wholeNumber (s.maxTickGapMs) << " ms, timer " << perfFixed (s.timerMaxMs, 1) << " ms, paint "
         << perfFixed (s.paintMaxMs, 1) << " ms | publishes " << (juce::int64) s.publishes;

    if (isMarked (s))
        text << "  <<<";

    const auto& f = s.frames;
    text << "\n      vblank " << s.vblankCount << " Hz | wheel/pinch events " << s.wheelPinchEvents << " | frames "
         << f.frames << " (" << wholeNumber (f.fps) << " fps)"
         << " | interval p50 " << perfFixed (f.intervalP50Ms, 1) << " p95 " << perfFixed (f.intervalP95Ms, 1) << " max "
         << perfFixed (f.intervalMaxMs, 1) << " ms, " << f.framesOver20Ms << " over 20 ms"
         << " | redraw avg " << wholeNumber (f.redrawAverage * 100.0) << "% of roll, " << f.fullFrames
         << " full | frame worst " << perfFixed (f.worstFrameMs, 1) << " ms, " << f.paintCalls
         << " paint calls, slowest " << perfFixed (f.slowestPaintMs, 1) << " ms at "
         << wholeNumber (f.slowestPaintFraction * 100.0) << "% of roll";

    // One name per slot of TraceSecond::passes, in that order. The loop runs over passes, so a
    // longer array without a new name here would read past the table.
    static constexpr const char* passNames[] = { "notes", "grid", "prep", "lfo", "ctrl", "head" };
    text << " | passes";

    for (size_t i = 0; i < s.passes.size(); ++i)
        text << " " << passNames[i] << " " << perfFixed (s.passes[i], 1);

    text << " | " << s.renderer << " | editor " << s.width << "x" << s.height << " @" << perfFixed (s.displayScale, 1)
         << "x";

    // Sorted on a copy because the second is const. The stable sort keeps steps with equal times
    // in their incoming order, and at most the eight slowest are printed.
    auto steps = s.steps;
    std::stable_sort (steps.begin(), steps.end(), [] (const auto& a, const auto& b) { return a.worstMs > b.worstMs; });
    text << "\n      slowest steps:";

    for (size_t i = 0; i < steps.size() && i < 8; ++i)
        text << " " << juce::String (steps[i].name) << " " << perfFixed (steps[i].worstMs, 1);

    return text;
}

juce::String clickLine (const processor::BlockStatistics::ClickRecord& record)
{
    juce::String text;
    text << "      click at sample " << record.sampleIndex << " of a " << record.blockSize << "-sample block"
         << (record.playing ? " (playing)" : " (stopped)") << ": samples";

    for (const auto sample : record.samples)
        text << " " << perfFixed (sample, 4);

    text << " | preview msgs:";
    // The recorded count is held to 0 to maxBlockEvents before it indexes the event arrays, so an
    // overlarge count drops the excess and a negative one prints "none".
    const auto count = juce::jlimit (0, processor::BlockStatistics::maxBlockEvents, record.eventCount);

    if (count == 0)
        text << " none";

    for (int i = 0; i < count; ++i)
        text << " " << previewKindName (previewKindOfStatus (record.status[(size_t) i])) << ":"
             << (int) record.data1[(size_t) i] << "/" << (int) record.data2[(size_t) i];

    return text << "\n";
}

//==============================================================================
double audioLoadPercent (double blockMs, int blockSize, double sampleRate) noexcept
{
    if (! (sampleRate > 0.0) || blockSize <= 0)
        return 0.0;

    // 512 samples at 48000 Hz allow 10.67 ms, so a block that took 4 ms is a load of 37.5 %.
    const auto budgetMs = (double) blockSize / sampleRate * 1000.0;
    return budgetMs > 0.0 ? blockMs / budgetMs * 100.0 : 0.0;
}

namespace
{
// Indexed by the same section number as LiveFigures::sectionMs, so the order must match in this
// table and the next. A missing entry would still compile and leave a null label.
constexpr const char* overlaySectionLabels[rollPaintSectionCount] = { "  prep  ", "  grid  ", "  ghosts", "  spectr",
                                                                      "  image ", "  headnv", "  notes ", "  lfo   ",
                                                                      "  ctrl  ", "  expr  ", "  dialog" };
constexpr const char* reportSectionLabels[rollPaintSectionCount] = {
    "paint.prep    ", "paint.grid    ", "paint.ghosts  ", "paint.spectro ", "paint.image   ", "paint.headnav ",
    "paint.notes   ", "paint.lfo     ", "paint.control ", "paint.expr    ", "paint.dialogs "
};

juce::String overlayTiming (const char* label, double ms)
{
    return juce::String (label) + " " + perfFixed (ms, 2) + " ms\n";
}
juce::String reportTiming (const char* label, double ms) { return juce::String (label) + perfFixed (ms, 3) + " ms\n"; }
} // namespace

juce::String overlayText (const LiveFigures& f)
{
    const auto load = audioLoadPercent (f.blockMs, f.blockSize, f.sampleRate);
    juce::String text;
    text << "AUDIO " << perfFixed (f.blockMs, 2) << " ms  (" << perfFixed (load, 1) << "% of " << f.blockSize
         << "smp @ " << perfFixed (f.sampleRate / 1000.0, 1) << "k)\n";
    text << overlayTiming ("  synth ", f.synthMs) << overlayTiming ("  fx    ", f.fxMs)
         << overlayTiming ("  engine", f.engineMs) << overlayTiming ("  expand", f.expandMs);
    text << "  overruns " << f.overruns << (f.overrunActive ? "  (ACTIVE)" : "") << "\n";
    text << overlayTiming ("PAINT  ", f.paintTotalMs);

    for (int i = 0; i < rollPaintSectionCount; ++i)
        text << overlayTiming (overlaySectionLabels[i], f.sectionMs[(size_t) i]);

    text << overlayTiming ("UITICK ", f.uiTickMs);
    text << "FPS    " << perfFixed (f.fps, 1) << "\n";
    text << "voices " << f.voices << "  notes " << f.notes << "\n";

    // A negative latency counts as 0 in both lines below. At 48000 Hz, 240 samples print as 5.0
    // ms; without a rate the time is "?".
    const auto latency = juce::jmax (0, f.latencySamples);
    text << "PDC    " << latency << "smp ("
         << (f.sampleRate > 0.0 ? perfFixed (latency / f.sampleRate * 1000.0, 1) : juce::String ("?")) << "ms)\n";
    text << "  synth " << f.synthLatencySamples << "  fx " << (latency - f.synthLatencySamples) << "\n";
    text << "trace: perf-trace.txt (" << f.tracedSeconds << " s)\n";

    if (f.newestTraceLine.isNotEmpty())
    {
        // Keeps the text after the first bar, which in a trace entry drops the time and the
        // transport word: "12:00:01 PLAY | blk 1.20/5.33 ms" leaves "blk 1.20/5.33 ms". Text
        // without a bar is kept from its start.
        const auto bar = f.newestTraceLine.indexOf ("| ");
        const auto rest = bar >= 0 ? f.newestTraceLine.substring (bar + 2) : f.newestTraceLine;
        text << rest.upToFirstOccurrenceOf ("\n", false, false).substring (0, 60) << "\n";
    }

    return text << "F10 close   C copy report";
}

juce::uint32 overlayOutlineArgb (double loadPercent, bool overrunActive) noexcept
{
    // An active overrun turns the outline red whatever the load. Both limits are exclusive:
    // exactly 90 is amber and exactly 50 is green.
    if (overrunActive || loadPercent > 90.0)
        return 0xFFEF4444;

    return loadPercent > 50.0 ? 0xFFF59E0B : 0xFF22C55E;
}

juce::String perfReport (const LiveFigures& f, const juce::StringArray& traceHistory)
{
    const auto budgetMs = f.sampleRate > 0.0 ? (double) f.blockSize / f.sampleRate * 1000.0 : 0.0;
    juce::String text;
    text << "=== Velmora perf report ===\n";
    text << "version " << f.version << "  wrapper " << f.wrapper << "\n";
    text << "buffer " << f.blockSize << " smp @ " << wholeNumber (f.sampleRate) << " Hz  (budget "
         << perfFixed (budgetMs, 2) << " ms)\n";
    text << reportTiming ("audio.block   ", f.blockMs) << reportTiming ("audio.synth   ", f.synthMs)
         << reportTiming ("audio.fx      ", f.fxMs) << reportTiming ("audio.engine  ", f.engineMs)
         << reportTiming ("audio.expand  ", f.expandMs);
    text << "audio.overruns " << f.overruns << "\n";
    text << reportTiming ("paint.total   ", f.paintTotalMs);

    for (int i = 0; i < rollPaintSectionCount; ++i)
        text << reportTiming (reportSectionLabels[i], f.sectionMs[(size_t) i]);

    text << reportTiming ("ui.tick       ", f.uiTickMs);
    text << "session: notes " << f.notes << "  voices " << f.voices << "  editor " << f.editorWidth << "x"
         << f.editorHeight << "\n";
    text << "synth: " << f.synthName << "\n";
    text << "\nTRACE (last 120 s, newest last; full file: " << f.traceFilePath << ")\n";

    // With 900 entries the loop starts at index 780, with 30 at 0. traceEntry ends without a line
    // break, so one is added after each entry.
    for (int i = juce::jmax (0, traceHistory.size() - 120); i < traceHistory.size(); ++i)
        text << traceHistory[i] << "\n";

    return text;
}

// Existing CR LF pairs are first reduced to LF; replacing LF directly would turn them into CR CR
// LF.
juce::String withCrLf (const juce::String& text) { return text.replace ("\r\n", "\n").replace ("\n", "\r\n"); }

} // namespace velmora::ui::perftext
