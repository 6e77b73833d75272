#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The kind of a voice sound: what the matching expects of it. Auto lets the takes decide (guessVoiceSoundKind);
    a Reject sound learns noises that must never fire anything.
*/
enum class VoiceSoundKind : int
{
    autoKind = 0,
    kick = 1,
    snare = 2,
    hiHat = 3,
    click = 4,
    reject = 5
};

/** One voice sound of the TRIG page (a sound pad): a non-pitched mouth sound taught from up to twelve takes that
    fires a MIDI note and may play a sample. The panel owns every record; records are moved, never copied, when
    the list changes.
*/
struct VoiceSoundKit
{
    static constexpr int maxTakes = 12;
    static constexpr int numFeatures = 32; ///< the feature values the tracker measures in a hit
    static constexpr int numShape = 16; ///< the values averaged into the sound's mean shape

    juce::String name;
    int note = 36;
    bool velocityFromHit = true;
    int takeCount = 0; ///< taught takes, 0..12
    std::array<float, maxTakes> takeDb {}; ///< the hit's peak in dB, per take
    std::array<float, numShape> tmpl {}; ///< running mean of the first 16 features of the takes taught as new
    int tmplN = 0; ///< takes averaged into tmpl; a sound with none never fires
    juce::String sample; ///< full path of the sample the sound plays, or empty
    float simLo = 1.0f; ///< the lowest accepted similarity of a later take to the earlier ones
    std::array<std::array<float, numFeatures>, maxTakes> banks {}; ///< the feature values of each take
    std::array<float, maxTakes> takeDbE {}; ///< the hit's peak when the tracker fixed it, in dB, per take
    std::array<float, 48> sampleOverview {}; ///< peak of each 1/48 of the loaded sample, for drawing
    bool sampleLoaded = false;
    std::array<float, maxTakes> takeBr {}; ///< the hit's brightness 0..1, per take
    juce::AudioBuffer<float> sampleAudio; ///< what the sound plays: the sample, or the first take
    bool sampleFromTake = false; ///< sampleAudio came from a take
    float guardMs = 30.0f; ///< after firing, the sound cannot fire again for this long
    int kind = (int) VoiceSoundKind::autoKind; ///< a VoiceSoundKind, saved as "type"
    bool cutSelf = false; ///< a new hit cuts the sound's previous one
    std::array<juce::AudioBuffer<float>, maxTakes> takeAudio; ///< the mono audio of each take
    std::array<bool, maxTakes> takeHasAudio {};

    /** The record "+ SOUND" adds at 1-based position: "Sound " + position, note 38, nothing taught. */
    static VoiceSoundKit makeNew (int position);
    /** The sound a fresh panel starts with: "Kick" on note 36, nothing taught. */
    static VoiceSoundKit makeFirst();
    /** CLEAR: forgets the takes (count, mean shape, lowest similarity and every take's audio); the settings stay. */
    void clearTakes();
    /** The tilt of take i: (mean of features 0..3) - (mean of features 12..15). */
    float takeTilt (int take) const noexcept;
};

/** "Auto", "Kick", "Snare", "Hi-hat", "Click", "Reject"; any other value reads "Auto". */
juce::String voiceSoundKindName (int kind);
/** The guard a kind brings when chosen: 45 ms for a Kick, 40 for a Snare, 30 for every other value. */
float defaultGuardMsForKind (int kind) noexcept;
/** The kind the takes sound like (never Reject; Auto below two takes). */
VoiceSoundKind guessVoiceSoundKind (const VoiceSoundKit& sound) noexcept;
/** The sound's kind, or its guess when it is Auto (a kind outside 0..5 counts as Auto). */
VoiceSoundKind effectiveVoiceSoundKind (const VoiceSoundKit& sound) noexcept;

/** Trims a captured take in place to its hit: 480 samples before the onset, 2400 after the last loud sample. */
void trimTakeAudio (juce::AudioBuffer<float>& buffer);

/** The longest take audio a kit holds: 4 s at the stored 22050 Hz. */
inline constexpr int maxStoredTakeSamples = 4 * 22050;

/** Channel 0 of a take at sampleRate as text: 22050 Hz 16-bit little-endian samples in the framework's base-64
    form ("bytes.chars"); empty for an empty take.
*/
juce::String encodeTakeAudio (const juce::AudioBuffer<float>& buffer, double sampleRate);
/** The inverse at sampleRate: false (and an empty buffer) when the text is empty or does not decode. At most
    4 s of stored samples are decoded, whatever the text claims.
*/
bool decodeTakeAudio (const juce::String& text, juce::AudioBuffer<float>& buffer, double sampleRate);
/** The same for samples stored at textRate (8000..192000 Hz; the older kit form kept each take at the rate it was
    recorded at): at most 4 s of them are decoded.
*/
bool decodeTakeAudioStoredAt (const juce::String& text, double textRate, juce::AudioBuffer<float>& buffer,
                              double sampleRate);

} // namespace velmora::engine
