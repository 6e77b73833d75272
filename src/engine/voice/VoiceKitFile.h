#pragma once

#include "engine/voice/VoiceSoundTriggers.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** What a voice sound learned from its takes: the feature templates and the windows a hit must fall in, as the
    tracker's trigger slot matches them. A new sound has learned nothing: every value 0 but the feature scale 1.
*/
struct VoiceSoundLearned
{
    std::array<float, TriggerSlot::numFeatures> weights {};
    std::array<std::array<float, TriggerSlot::numFeatures>, TriggerSlot::maxTemplates> templates {};
    int templateCount = 0;
    std::array<float, 16> meanShape {};
    float levelLoDb = 0.0f, levelHiDb = 0.0f, velocityGainDb = 0.0f;
    float brightLo = 0.0f, brightHi = 0.0f, tiltLo = 0.0f, tiltHi = 0.0f;
    float similarityMin = 0.0f, maxConfidence = 0.0f, minPeakFraction = 0.0f;
    float featureScale = 1.0f;
};

/** One recorded take of a sound: its mono audio and what was measured in it. */
struct VoiceSoundTake
{
    juce::AudioBuffer<float> audio; ///< one channel; empty when the slot holds no take
    double sampleRate = 48000.0;
    std::array<float, VoiceSoundTriggers::numPublishedFeatures> features {};
    float peak = 0.0f, energy = 0.0f, brightness = 0.0f;
    bool recorded = false, usedForTemplate = false;
};

/** One voice sound of the TRIG page: a non-pitched voice hit that fires a MIDI note. */
struct VoiceSound
{
    static constexpr int maxTakes = 12;

    enum Type
    {
        autoType = 0,
        kick = 1,
        snare = 2,
        hiHat = 3,
        click = 4,
        reject = 5
    };

    juce::String name;
    int note = 38;
    bool velocityFromHit = true;
    juce::String samplePath;
    VoiceSoundLearned learned;
    float guardMs = 30.0f;
    int type = autoType;
    bool cutSelf = false;
    std::array<VoiceSoundTake, maxTakes> takes;

    /** A new sound at 1-based position: "Sound " + position, everything else as new. */
    static VoiceSound makeNew (int position);
    /** Forgets every take and what was learned from them (the name and settings stay). */
    void clearTakes();
    /** The trigger slot the tracker matches: nothing taught leaves the slot off. */
    TriggerSlot toTriggerSlot (double hopMs) const;
};

/** The voice-sound kit files (".vlkit", root "VLKit"): the sounds with their settings, what they learned and
    their take audio. Outside input: read through the capped XML reader, every value clamped, at most eight sounds
    and twelve takes a sound.
*/
namespace voicekit
{
inline constexpr int maxSounds = 8;
inline constexpr int maxTakeSamples = 4 * 48000; ///< the longest take a kit keeps (longer audio is cut)
inline constexpr juce::int64 maxKitFileBytes = 96 * 1024 * 1024;
inline constexpr int maxNameLength = 64;

enum class ReadResult
{
    ok,
    unreadable, ///< no file, too large, not XML or not a kit
    drumKit ///< a kit of the built-in kit engine (it has pads, no sounds)
};

/** The "Kits" folder inside a voice profiles folder. */
juce::File kitsFolderIn (const juce::File& voiceProfilesFolder);

/** Fills a "VLKit" element with the sounds (at most eight). */
void fillKitElement (const std::vector<VoiceSound>& sounds, juce::XmlElement& root);
/** The framework's default XML text of a filled "VLKit" element (header, 60-column wrap, CR LF). */
juce::String kitText (const std::vector<VoiceSound>& sounds);
/** Writes the kit through a temporary sibling moved over the file; false leaves the old file as it was. */
bool writeKitFile (const std::vector<VoiceSound>& sounds, const juce::File& file);

/** Reads the sounds of a "VLKit" element into sounds (replaced only on ok). */
ReadResult readKitElement (const juce::XmlElement& root, std::vector<VoiceSound>& sounds);
/** Reads kit text through the capped XML reader. */
ReadResult readKitText (const juce::String& text, std::vector<VoiceSound>& sounds);
/** Reads a kit file (at most maxKitFileBytes). */
ReadResult readKitFile (const juce::File& file, std::vector<VoiceSound>& sounds);
} // namespace voicekit

} // namespace velmora::engine
