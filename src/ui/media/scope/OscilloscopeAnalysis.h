#pragma once

#include "processor/plugin/shell/ScopeCapture.h"
#include "processor/plugin/shell/ScopeTransport.h"
#include "ui/media/scope/CymaticsPlate.h"
#include "ui/media/scope/Oscilloscope.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The per-tick analysis of a visualiser window: every 16 ms it copies what the view needs from the processor's
    scope capture and transport and from the roll's note callbacks, and turns it into the data the view paints:
    the triggered Wave window (Follow, MIDI, Snap or Free), the XY figure, the Groove clock's dots, the Chord
    curve, the trace colour and the live frequencies. The Cymatics view's tick is handed on to the window's
    CymaticsPlate.

    Owned by its window, on the message thread. Its state starts with the window and is never reset by a mode
    change: the trigger lock, the groove dots and the spin clock resume when their mode returns.
*/
class OscilloscopeAnalysis
{
public:
    static constexpr int ringSize = processor::ScopeCapture::ringSize;
    static constexpr int maxWindowLength = 8192;
    static constexpr int maxGrooveDots = 160;
    static constexpr int chordPointCount = 1401;

    enum Mode
    {
        waveMode = 0,
        xyMode = 1,
        grooveMode = 3,
        chordMode = 4,
        cymaticsMode = 5
    };

    enum PitchSource
    {
        followSource = 0,
        midiSource = 1,
        snapSource = 2,
        freeSource = 3
    };

    /** The roll's answers, pointing at the window's callback slots; a null or empty slot is inert. */
    struct Feeds
    {
        const std::function<float (int)>* getNoteFrequency = nullptr;
        const std::function<std::vector<Oscilloscope::GrooveHit> (double, double)>* getGrooveHits = nullptr;
        const std::function<double()>* getBeatPosition = nullptr;
        const std::function<std::vector<double>()>* getChordPitches = nullptr;
        const std::function<float()>* getNoteLevel = nullptr;
    };

    /** The window's settings one tick reads. */
    struct Settings
    {
        int mode = waveMode;
        int pitchSource = followSource;
        bool followTopNote = false;
        int snapDivision = 2; ///< 0.25, 0.5, 1, 2 or 4 beats
        int learnedNoteId = -1;
        float lockedFrequency = 0.0f;
        float xyOffsetMs = 0.0f;
        float xyPersist = 0.0f;
        float fadeSeconds = 1.2f;
        bool sustain = false;
        float spinSpeed = 0.004f;
        bool spinSync = false;
        int spinSyncDivision = 2;
        bool orbiting = false;
        float orbitPitch = 0.35f;
        bool hasCustomColour = false;
        juce::Colour customColour;
        bool colourByVolume = true;
        juce::Colour accent { 0xff4ade80 };
        juce::Rectangle<float> viewArea; ///< the view's area (the Cymatics images' size)
    };

    OscilloscopeAnalysis();

    //==============================================================================
    /** One tick of the shown window: copies the sample rate and tempo, updates the live frequency and runs the
        mode's branch (Cymatics on the plate). orbitYaw is the window's rotation, which the Chord spin moves.
        Returns the branch's changed flag for the repaint gate.
    */
    bool tick (const processor::ScopeCapture& capture, const processor::ScopeTransport& transport,
               const Settings& settings, const Feeds& feeds, Oscilloscope::CymaticsPlate& plate, float& orbitYaw,
               double nowMs);

    /** A tick of a window that is not showing: the Groove fetch starts anew. */
    void forgetGrooveFetch() noexcept { lastGrooveBeat = -1.0; }

    /** LEARN's poll: the focused note (id, MIDI note) while armed and the slot is set, else (-1, -1). */
    static std::pair<int, int> pollLearn (bool learnArmed, const std::function<std::pair<int, int>()>* getFocusedNote);

    /** Copies the sample rate and tempo the window shows (opening, and every tick). */
    void copyTransport (const processor::ScopeTransport& transport) noexcept;

    //==============================================================================
    // The branches (tick calls them; public for the views' tests).
    /** Copies the rings (the second too when both), advances the running sample count and the silence count. */
    void copyRings (const processor::ScopeCapture& capture, bool both);
    bool tickWave (const processor::ScopeCapture& capture, const Settings& settings);
    bool tickXY (const Settings& settings);
    bool tickGroove (const Settings& settings, const Feeds& feeds, double nowMs);
    bool tickChord (const processor::ScopeTransport& transport, const Settings& settings, const Feeds& feeds,
                    float& orbitYaw, double nowMs);

    /** Wave window starts as ring positions with a fraction: the phase-locked rising zero crossing, and the last
        division line of the timeline (the capture's block values and the playing flag).
    */
    float findTriggerStart (int windowLength, int period, float frequency);
    float findSnapStart (const processor::ScopeCapture& capture, int windowLength, int snapDivision);

    /** The By-volume trace colour of the window's samples. */
    juce::Colour getVolumeColour (float start, float length, juce::Colour accent) const;

    /** The synced spin angle in radians (advances the free spin clock while nothing plays). */
    float getSpinPhase (const processor::ScopeTransport& transport, int spinSyncDivision, double nowMs);

    /** SYNC switched on: the free spin clock starts anew. */
    void resetSpinClock() noexcept;
    void setSpinOffset (float radians) noexcept { spinOffset = radians; }
    float getSpinOffset() const noexcept { return spinOffset; }

    /** Fills the Chord curve from the chord notes and the rotation. */
    void rebuildChordCurve (float orbitYaw, float orbitPitch, double nowMs);

    /** SUSTAIN switched off: every held dot is released now. */
    void releaseHeldDots (double nowMs) noexcept;

    /** The chord notes to draw (tests and the views set them through tickChord; this sets them directly). */
    void setChordNotes (std::vector<double> notes) { chordNotes = std::move (notes); }

    //==============================================================================
    // What the views draw.
    const std::vector<float>& getSampleRing() const noexcept { return sampleRing; }
    const std::vector<float>& getSampleRingRight() const noexcept { return sampleRingRight; }
    int getRingWriteIndex() const noexcept { return ringWriteIndex; }
    std::int64_t getTotalSamples() const noexcept { return totalSamples; }
    int getSilentTicks() const noexcept { return silentTicks; }
    float getWindowStart() const noexcept { return windowStart; }
    float getWindowLength() const noexcept { return windowLength; }
    int getSweepPosition() const noexcept { return sweepPosition; }
    std::int64_t getLastTriggerSample() const noexcept { return lastTriggerSample; }
    int getWaveGeneration() const noexcept { return waveGeneration; }
    int getXyGeneration() const noexcept { return xyGeneration; }
    float getXyGain() const noexcept { return xyGain; }
    const juce::Path& getXyPath() const noexcept { return xyPath; }
    const std::vector<double>& getChordNotes() const noexcept { return chordNotes; }
    const std::vector<Oscilloscope::ChordPoint>& getChordPoints() const noexcept { return chordPoints; }
    float getChordExtent() const noexcept { return chordExtent; }
    float getChordB() const noexcept { return chordB; }
    float getChordA() const noexcept { return chordA; }
    float getChordC() const noexcept { return chordC; }
    const std::vector<Oscilloscope::GrooveDot>& getGrooveDots() const noexcept { return grooveHits; }
    float getDetectedFrequency() const noexcept { return detectedFrequency; }
    float getMidiFrequency() const noexcept { return midiFrequency; }
    juce::Colour getTraceColour() const noexcept { return traceColour; }
    double getSampleRate() const noexcept { return sampleRate; }
    double getBpm() const noexcept { return bpm; }

    /** The Snap divisions in beats and their labels ("1/16" ... "1 bar"), the spin divisions' labels. */
    static double snapDivisionBeats (int index) noexcept;
    static juce::String snapDivisionLabel (int index);
    static juce::String spinDivisionLabel (int index);

    /** A chord interval's readout, e.g. "7:5 +17.5c" (the ratio and its cents error, one decimal). */
    static juce::String formatRatio (int numerator, int denominator, double errorCents);

private:
    static int wrapRing (std::int64_t position) noexcept;
    float peakBeforeWriteIndex (bool both) const noexcept;

    std::vector<float> sampleRing, sampleRingRight;
    int ringWriteIndex = 0;
    int lastRingIndex = -1;
    std::int64_t totalSamples = 0;
    int silentTicks = 0;

    double sampleRate = 44100.0, bpm = 120.0;
    float midiFrequency = 0.0f;
    float detectedFrequency = 0.0f;
    juce::Colour traceColour { 0xff4ade80 };

    float windowStart = 0.0f;
    float windowLength = 4096.0f;
    int sweepPosition = -1;
    std::int64_t lastTriggerSample = -1;
    int lastPeriod = 0;
    std::vector<float> triggerScratch;
    int waveGeneration = 0, xyGeneration = 0;

    float xyGain = 1.0f;
    juce::Path xyPath;

    std::vector<double> chordNotes;
    std::vector<Oscilloscope::ChordPoint> chordPoints;
    float chordExtent = 1.0f;
    float chordB = 1.0f, chordA = 1.0f, chordC = 0.25f;
    float spinOffset = 0.0f;
    double freeBeat = 0.0, freeBeatTimeMs = 0.0;

    std::vector<Oscilloscope::GrooveDot> grooveHits;
    double lastGrooveBeat = -1.0;
    double lastBeatSeen = -1.0, lastBeatChangeMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE (OscilloscopeAnalysis)
};

} // namespace velmora::ui
