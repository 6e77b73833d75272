#pragma once

#include "engine/voice/PitchTracker.h"
#include "engine/voice/VoiceRouteEngine.h"
#include "engine/voice/VoiceSoundTriggers.h"
#include "engine/voice/VoiceTrackerSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The processor's live voice-to-MIDI tracker. Its settings are its leading members (`VoiceTrackerSettings`),
    which the voice panel and the editor write and the tracker reads on the voice analysis thread.

    Every analysis frame (processFrame, on "Velmora Voice Analysis") drives one monophonic note on channel 16:
    onset collection, the note start with its velocity and start bend, the pitch hold, auto-tune, the bend
    glide, re-notes and the release. begin and releaseNote come from the message thread: they never run
    inside a frame. releaseNote leaves a command that the next frame takes, or runs it at once when no frame
    is being processed; begin waits for the frame in progress to end.
*/
class VoiceTracker : public VoiceTrackerSettings
{
public:
    using EmitCallback = std::function<void (const juce::MidiMessage&)>;

    static constexpr int midiChannel = 16;
    static constexpr int traceSize = 1024;
    static constexpr int noteEventSize = 64;

    enum class NoteEventKind
    {
        off = 0,
        on = 1,
        renote = 2
    };

    struct NoteEvent
    {
        std::int64_t time = 0; ///< device samples
        NoteEventKind kind = NoteEventKind::off;
    };

    /** One trace entry: held and output pitch plus transpose (-1 without pitch), and the note + 1 (0 none). */
    struct TracePoint
    {
        float held = -1.0f;
        float output = -1.0f;
        int notePlusOne = 0;
    };

    VoiceTracker();
    ~VoiceTracker();

    /** Message thread: the emit callback, the receiver's bend range (48 when not positive), the hop and the
        rate; clears the note state. Sends nothing.
    */
    void begin (double sampleRate, int hopSize, double bendRange, EmitCallback emit);

    /** Analysis thread: one hop. */
    void processFrame (const PitchTracker::Frame& frame);

    /** Ends the sounding note; its note event lies samplesAgo before the newest frame. Any thread. */
    void releaseNote (std::int64_t samplesAgo);

    int getCurrentNote() const noexcept { return currentNote.load (std::memory_order_relaxed); }

    /** Frames an onset collects before the note's pitch is taken (3..64). */
    int attackFrames() const noexcept;

    double getHopMs() const noexcept { return hopMs.load(); }
    int getHopSize() const noexcept { return hopSize.load(); }
    double getBendRange() const noexcept { return bendRange.load(); }

    /** The example word of a vowel index. */
    static juce::String vowelHint (int index);

    /** A frequency's place 0..1 on a log axis from lo to hi. */
    static double logPosition (float x, float lo, float hi) noexcept;

    /** The newest note events, oldest first: count of them (at most noteEventSize) and the entry i. */
    int getNoteEventCount() const noexcept;
    NoteEvent getNoteEvent (int i) const noexcept;

    /** The trace entry i frames before the newest (0 = newest). */
    TracePoint getTracePoint (int framesBack) const noexcept;

    /** Copies the published 16-band shape (read until the sequence is even and unchanged). */
    void copyShape (float* dst16) const noexcept;

    /** The expression routes (curves, published values). */
    VoiceRouteEngine& getRoutes() noexcept { return *routes; }
    const VoiceRouteEngine& getRoutes() const noexcept { return *routes; }

    /** Message thread: the curve of a route through count values (see VoiceRouteEngine). */
    void publishCurveTable (int route, const float* values, int count)
    {
        routes->publishCurveTable (route, values, count);
    }

    /** The published output of the first switched-on route sending to target; -1 for none. */
    float getRouteValueForTarget (int target) const noexcept { return routes->getRouteValueForTarget (target); }

    /** The sound triggers (slot table, published decisions, the trigger log). */
    VoiceSoundTriggers& getTriggers() noexcept { return *triggers; }
    const VoiceSoundTriggers& getTriggers() const noexcept { return *triggers; }

    /** The newest sound hits at or after a beat position, oldest first (see VoiceSoundTriggers). */
    int copyTriggerLog (double* times, int* notes, int* velocities, double since) const noexcept
    {
        return triggers->copyTriggerLog (times, notes, velocities, since);
    }

    /** Device-sample position of the newest frame (the analysis callback stores it before each frame). */
    std::atomic<std::int64_t> framePos { 0 };

    // Published for the panel (read without locks)
    std::atomic<float> heldPitchOut { -1.0f }, outputPitchOut { -1.0f };
    std::atomic<int> nearestScaleNote { -1 };
    std::atomic<float> f1Hz { -1.0f }, f2Hz { -1.0f };
    std::atomic<int> vowelLabel { -1 };
    std::atomic<float> vowelMargin { 0.0f }, vowelJaw { -1.0f }, vowelTongue { -1.0f };
    std::atomic<float> lowestSeen { 0.0f }, highestSeen { 0.0f };
    std::atomic<int> rangeWarning { 0 };
    std::atomic<bool> steadyNote { false }, steadyNoteLatch { false };

    struct State;

private:
    class Ownership;

    void takeCommands();
    void runFrame (const PitchTracker::Frame& frame);
    void publishFrame (const PitchTracker::Frame& frame) noexcept;
    void watchRange (const PitchTracker::Frame& frame) noexcept;
    void releaseNow (std::int64_t samplesAgo);

    // Note stages (VoiceTrackerNotes.cpp)
    void runIdle (const PitchTracker::Frame& frame, bool onset, int transpose);
    void startNoiseNote (const PitchTracker::Frame& frame, int transpose);
    void startPitchedNote (const PitchTracker::Frame& frame, double pitch, int transpose);
    void runHeld (const PitchTracker::Frame& frame, int transpose);
    void runRelease();
    bool holdPitch (const PitchTracker::Frame& frame);
    double tunedOutput (const PitchTracker::Frame& frame, int transpose);
    void applyBend (const PitchTracker::Frame& frame, double output, int transpose);
    void cutNote (std::int64_t eventTime);
    void sendNoteOn (int note, int velocity);
    void sendNoteOff (int note);
    void sendBendSemis (double semis);
    void addNoteEvent (std::int64_t time, NoteEventKind kind) noexcept;
    void addTrace (float held, float output, int note) noexcept;

    // Maps of the settings
    float levelUnit (float x) const noexcept;
    float blendUnit (const PitchTracker::Frame& frame) const noexcept;
    float noiseUnit (float rms) const noexcept;
    void runRoutes (const PitchTracker::Frame& frame, int transpose);
    double retuneWeight (double deviation) const noexcept;
    int nearestInScale (double x) const noexcept;
    double snapPitch (double x) noexcept;

    std::atomic<int> currentNote { -1 };
    std::atomic<double> bendRange { 48.0 }, hopMs { 256.0 * 1000.0 / 44100.0 };
    std::atomic<int> hopSize { 256 };
    EmitCallback emit;

    // Commands from other threads
    std::atomic<bool> busy { false };
    std::atomic<bool> releasePending { false };
    std::atomic<std::int64_t> pendingReleaseSamples { 0 };

    // Published rings and the shape
    std::array<std::atomic<float>, traceSize> traceHeld {}, traceOutput {};
    std::array<std::atomic<std::uint8_t>, traceSize> traceNote {};
    std::atomic<int> traceIndex { 0 };
    std::array<std::atomic<std::int64_t>, noteEventSize> eventTimes {};
    std::array<std::atomic<int>, noteEventSize> eventKinds {};
    std::atomic<int> eventCount { 0 };
    std::array<std::atomic<float>, 16> shape {};
    std::atomic<std::uint32_t> shapeSequence { 0 };

    std::unique_ptr<State> state; // analysis thread, or the owner of a command
    std::unique_ptr<VoiceRouteEngine> routes;
    std::unique_ptr<VoiceSoundTriggers> triggers;

    JUCE_DECLARE_NON_COPYABLE (VoiceTracker)
};

} // namespace velmora::engine
