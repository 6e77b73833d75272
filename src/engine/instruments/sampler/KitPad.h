#pragma once

#include "engine/instruments/sampler/SampleData.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** How a pad plays its sound. */
enum class PadPlayMode
{
    oneShot = 0, ///< plays to its end; note-off ignored
    gate = 1, ///< note-off releases
    loop = 2, ///< forward loop with a cross-fade
    pingPong = 3
};

/** Which keys a pad answers. */
enum class PadKeyMode
{
    oneNote = 0, ///< its note only
    acrossKeys = 1 ///< a key range, in tune relative to its root
};

enum class PadVoiceMode
{
    poly = 0,
    mono = 1,
    legato = 2
};

enum class PadRouteSource
{
    velocity = 0,
    pressure = 1,
    slide = 2,
    bend = 3
};

enum class PadRouteTarget
{
    level = 0,
    pan = 1,
    tune = 2,
    cutoff = 3,
    resonance = 4,
    attack = 5,
    hold = 6,
    decay = 7,
    sustain = 8,
    release = 9
};

constexpr int numPadRouteTargets = 10;

/** One modulation route of a pad: source x depth added to the target's normalised position. */
struct PadRoute
{
    int source = 0; ///< PadRouteSource
    int target = 0; ///< PadRouteTarget
    float depth = 0.0f; ///< -1..1
    bool bipolar = false; ///< the source is mapped from 0..1 to -1..1 first
};

using SharedSample = std::shared_ptr<SampleData>;

//==============================================================================
/** One of the kit's sixteen pads, as the message thread edits it. The audio thread never reads it:
    it plays the snapshot that KitPlayer::publishPadSnapshot() makes of it.
*/
struct KitPad
{
    static constexpr int maxRoutes = 8;

    /** True when the pad has a decoded sound with samples. */
    bool hasSample() const noexcept { return sample != nullptr && sample->length > 0 && sample->channel0 != nullptr; }

    /** Keeps the loop points inside the play region (nothing for a pad without audio). */
    void clampLoopPoints() noexcept;

    /** Pulls the play region inside the sound, then clamps the loop points. */
    void clampRegion() noexcept;

    juce::String name;
    juce::uint32 colour = 0; ///< ARGB
    int note = 36;
    juce::String filePath; ///< full path of the loaded sound; empty without audio
    juce::String missingFile; ///< a path a document named whose sound couldn't be loaded
    SharedSample sample;
    int start = 0, end = 0; ///< end 0 = to the end of the sound
    int loopStart = -1, loopEnd = 0; ///< -1 = the play start; 0 = the play end
    float level = 0.0f, pan = 0.0f, tune = 0.0f, fine = 0.0f; ///< dB, -1..1, semitones, cents
    float attack = 0.0f, hold = 0.0f, decay = 2.0f, sustain = 1.0f, release = 0.08f;
    float velocityAmount = 1.0f;
    int playMode = 0, chokeGroup = 0, output = 0, keyMode = 0;
    int rootNote = -1; ///< -1 = the pad's note
    int highestKey = 127;
    bool followBend = true;
    int voiceMode = 0;
    float glideMs = 80.0f, randomPitch = 0.0f, dropSemitones = 0.0f, dropMs = 60.0f;
    int bendStyle = 0;
    std::vector<PadRoute> routes;
    bool mute = false, solo = false, filterOn = false;
    int filterType = 0;
    float cutoff = 20000.0f, resonance = 0.0f;
};

/** Name, note, colour and choke group of pad n (0..15) in a new kit. */
struct KitPadDefault
{
    const char* name;
    int note;
    juce::uint32 colour;
    int chokeGroup;
};

const KitPadDefault& getKitPadDefault (int pad) noexcept;

//==============================================================================
/** The playing parameters of one pad in one publication; never changed once published. */
struct KitPadSnapshot
{
    const SampleData* sample = nullptr;
    int note = 0;
    float level = 0.0f, pan = 0.0f, tune = 0.0f;
    double attack = 0.0, hold = 0.0, decay = 0.0, sustain = 0.0, release = 0.0;
    float velocityAmount = 0.0f;
    int playMode = 0, chokeGroup = 0, output = 0, keyMode = 0, rootNote = 0;
    int highestKey = 0;
    bool followBend = false;
    int voiceMode = 0;
    double glideTime = 0.0, randomPitch = 0.0, dropSemitones = 0.0, dropTime = 0.0;
    int bendStyle = 0;
    std::array<PadRoute, KitPad::maxRoutes> routes {};
    int routeCount = 0;
    bool audible = false, filterActive = false;
    int filterType = 0;
    double cutoff = 0.0, resonance = 0.0;
};

using KitPadSnapshots = std::array<KitPadSnapshot, 16>;

/** "Main" for n <= 0, else "Out 3-4" .. "Out 31-32". */
juce::String kitOutputBusName (int n);

} // namespace velmora::engine
