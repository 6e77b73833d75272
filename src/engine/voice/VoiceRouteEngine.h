#pragma once

#include "engine/voice/PitchTracker.h"
#include "engine/voice/TwoSlot.h"
#include "engine/voice/VoiceTrackerSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <functional>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The live tracker's expression routes: while a note sounds, eleven measured voice features become
    continuous MIDI controllers (channel pressure or control changes), each through its own response curve,
    smoothing and output options. Routes are indexed in the fixed order of `voiceroutes::names`.

    Curves are published from the message thread (publishCurveTable) and read on the analysis thread through a
    two-slot handshake; everything else runs on the thread that owns the tracker's frame.
*/
class VoiceRouteEngine
{
public:
    using EmitCallback = std::function<void (const juce::MidiMessage&)>;

    static constexpr int numRoutes = VoiceTrackerSettings::numRoutes;
    static constexpr int curvePoints = 33;
    using CurveTable = std::array<float, curvePoints>;

    enum RouteIndex
    {
        loud = 0,
        mouth,
        jaw,
        tongue,
        noise,
        pitch,
        growl,
        reso,
        bend,
        clip,
        punch
    };

    /** What a frame gives the routes besides the frame itself. */
    struct Inputs
    {
        double heldPitch = 0.0; ///< without transpose
        int transpose = 0;
        int note = 0;
        float blendUnit = 0.0f; ///< the loudness, 0..1
        float noise = 0.0f; ///< noiseUnit x noisiness, 0..1
        double hopMs = 2.67;
    };

    explicit VoiceRouteEngine (VoiceTrackerSettings& settings);

    /** Message thread: a curve through count values (at least two), resampled to 33 points limited to 0..1,
        becomes the route's active curve.
    */
    void publishCurveTable (int route, const float* values, int count);

    /** The curve's value at x (0..1), read from the published table. */
    float lookUpCurve (int route, float x) noexcept;
    /** The same on the thread that publishes the curves (the message thread): the published table cannot change
        while it reads, so it is read without taking it from the analysis thread.
    */
    float lookUpCurveOnPublisher (int route, float x) const noexcept;

    /** The vowel tuning: jaw and tongue pulled towards the nearest vowel anchor by the vowelTune strength. */
    void snapVowel (float& jawValue, float& tongueValue) const noexcept;

    /** The published output of the first route, in index order, that is on and sends to target; -1 for none. */
    float getRouteValueForTarget (int target) const noexcept;

    /** The published input and output (in steps of 1/127) of a route, for the panel. */
    float getRouteInput (int route) const noexcept;
    float getRouteOutput (int route) const noexcept;
    /** The newest jaw and tongue of the voice before the vowel snap pulls them (-1 before the first). */
    float getRawJaw() const noexcept { return publishedRawJaw.load (std::memory_order_relaxed); }
    float getRawTongue() const noexcept { return publishedRawTongue.load (std::memory_order_relaxed); }

    /** A frame of the held note, after its bend: every route is evaluated and the switched-on ones send. */
    void runHeld (const PitchTracker::Frame& frame, const Inputs& in, const EmitCallback& emit);

    /** A frame of the release: only the loud route decays and sends. */
    void runRelease (double hopMs, const EmitCallback& emit);

    /** A pitched note starts at a level (0..1) and brightness: the routes re-send on its first frame. */
    void startPitchedNote (float level, float brightness) noexcept;

    /** A note starts without pitch: as a pitched start, but the mouth route keeps what it sent. */
    void startNoiseNote (float level, float brightness, float noisiness) noexcept;

    /** The note ended: each route with a release time starts counting down to its zero. */
    void startReleaseCountdowns (double hopMs) noexcept;

    /** Each frame: counts the release countdowns down and sends each route's zero when its count ends. */
    void runCountdowns (const EmitCallback& emit);

    /** begin: the loud route's value is cleared. */
    void clearLoud() noexcept { values[loud] = 0.0f; }

    /** The smoothing step: small moves follow the route's own time constant, large sustained moves within
        about 12 ms. run counts the consecutive frames moving the same way.
    */
    static float smoothTowards (float current, float target, float smooth, double hopMs, int& run) noexcept;

private:
    float routeInput (int route, const PitchTracker::Frame& frame, const Inputs& in) noexcept;
    void publish (int route, float input, float output) noexcept;
    void sendRoute (int target, float value, int& lastSent, int index, const EmitCallback& emit);

    VoiceTrackerSettings& settings;
    std::array<TwoSlot<CurveTable>, numRoutes> curves;

    // Frame state (the owner of the tracker's frame)
    std::array<float, numRoutes> values {};
    std::array<int, numRoutes> runs {};
    std::array<int, numRoutes> lastSent {};
    std::array<int, numRoutes> countdowns {};
    float latestJaw = -1.0f, latestTongue = -1.0f, latestReso = -1.0f;
    float punchHold = 0.0f;

    // Published for the panel
    std::array<std::atomic<float>, numRoutes> publishedInput {}, publishedOutput {};
    std::atomic<float> publishedRawJaw { -1.0f }, publishedRawTongue { -1.0f };
};

} // namespace velmora::engine
