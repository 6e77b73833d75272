#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class ScopeCapture;
} // namespace velmora::processor

namespace velmora::ui
{

/** The header scope's settings, as the application settings hold them ("headerScope..." keys). */
struct ScopeSettings
{
    bool shown = true; ///< "headerScopeShown"
    bool lock = true; ///< "headerScopeLock"
    int lockNote = 0; ///< "headerScopeLockNote": 0 lowest, 1 highest, 2 last played
    int cycles = 0; ///< "headerScopeCycles": 0 auto, 1, 2, 4, 8
    int rangeMs = 60; ///< "headerScopeRangeMs": 10..1000
    int gain = 0; ///< "headerScopeGain": 0 auto, else a fixed factor up to 8
    int style = 0; ///< "headerScopeStyle": 0 line, 1 filled
    bool volumeColour = false; ///< "headerScopeVolumeColour"

    /** The current values of the application settings. */
    static ScopeSettings load();
};

/**
    The capture and trigger step of the header scope, without any drawing: each tick copies the newest output
    from the processor's ring and decides what the scope shows. Locked to a note, it keeps the trace standing on
    a rising zero crossing of the note's period (a chord's common period when its notes lie close to simple
    ratios), holding the last lock for 600 ms after the notes stop; not locked it scrolls the last range of
    output, or, while the transport plays, freezes one frame per beat. It tracks the shown level and an automatic
    display gain. Message thread only; the history is one fixed array.
*/
class ScopeTrigger
{
public:
    static constexpr int historySize = 16384;

    /** How long a lock outlives its notes (ms). */
    static constexpr double holdMs = 600.0;

    /** One tick: reads the capture at sampleRate (44100 when not above 0) with the sounding pitches (note numbers
        with fractions) at time nowMs (high-resolution clock). Returns whether the scope should repaint; hovered
        tells whether the mouse is over it.
    */
    bool tick (const processor::ScopeCapture& source, double sampleRate, const ScopeSettings& settings,
               const std::vector<double>& pitches, double nowMs, bool hovered);

    /** Starts counting and locking afresh (the scope was shown again, or its lock settings changed). */
    void restart() noexcept
    {
        lastWriteIndex = -1;
        triggerEstimate = -1.0;
    }

    /** Forgets only the lock position, so that the next tick starts a new lock. */
    void resetLock() noexcept { triggerEstimate = -1.0; }

    /** The periods of the locked note per repeat of the whole chord: 1 unless every pitch lies within 16 cents
        of a whole-number ratio to the locked frequency lockHz and the ratios' denominators have a common multiple
        of at most 16.
    */
    static int chordMultipleFor (const std::vector<double>& pitches, double lockHz);

    /** The cycles shown with "Auto": 1 below 55 Hz, 2 below 200 Hz, 4 below 400 Hz, else 8. */
    static int autoCyclesFor (double hz) noexcept;

    //==============================================================================
    const float* getCapture() const noexcept { return capture.data(); }
    int getCaptureCount() const noexcept { return captureCount; }
    double getCaptureStart() const noexcept { return captureStart; }
    double getShownStart() const noexcept { return shownStart; }
    int getShownLength() const noexcept { return shownLength; }
    double getShownPeriod() const noexcept { return shownPeriod; }
    std::int64_t getTotalWritten() const noexcept { return totalWritten; }
    double getTriggerEstimate() const noexcept { return triggerEstimate; }
    int getChordMultiple() const noexcept { return chordMultiple; }
    float getHeldHz() const noexcept { return heldHz; }
    bool isLocked() const noexcept { return locked; }
    bool isHoldingBeatFrame() const noexcept { return holdingBeatFrame; }
    float getPeakLevel() const noexcept { return peakLevel; }
    float getAutoGain() const noexcept { return autoGain; }

private:
    bool tickLocked (const processor::ScopeCapture& source, int w, double sr, double f, const ScopeSettings& settings,
                     const std::vector<double>& pitches, bool hovered);
    bool tickScrolling (const processor::ScopeCapture& source, int w, bool newSamples, double sr,
                        const ScopeSettings& settings, bool hovered);
    bool tickBeatFrames (const processor::ScopeCapture& source, int w, double sr, const ScopeSettings& settings,
                         bool hovered);
    int cachedChordMultiple (const std::vector<double>& pitches, double f);
    bool repaintRule (bool newSamples, bool hovered) noexcept;
    void updateLevel (int start, int length) noexcept;

    std::array<float, historySize> capture {};
    int captureCount = 0;
    double captureStart = 0.0;
    double shownStart = 0.0;
    int shownLength = 0;
    std::int64_t totalWritten = 0;
    int lastWriteIndex = -1;
    double triggerEstimate = -1.0;
    int chordMultiple = 1;
    std::vector<double> lastPitches;
    double lastPitchesHz = 0.0;
    int cachedMultiple = 1;
    double lastPeriod = 0.0;
    double shownPeriod = 0.0;
    double prevPeriod = 0.0;
    float heldHz = 0.0f;
    double heldAtMs = 0.0;
    bool locked = false;
    int lastBeatCount = 0;
    double beatPosition = 0.0;
    bool beatPending = false;
    bool holdingBeatFrame = false;
    float peakLevel = 0.0f;
    bool silentPainted = false;
    float autoGain = 1.0f;
};

} // namespace velmora::ui
