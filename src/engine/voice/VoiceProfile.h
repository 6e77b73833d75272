#pragma once

#include <juce_core/juce_core.h>

#include <memory>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** One measured voice: the room's noise floor, how loud the voice gets, its gates and gain, its pitch range
    and the five calibrated vowels (OO, OH, AH, EH, EE) with the shapes taught at a low and a high pitch.
    Levels are dB (20 log10 of a linear level, floored at -100).
*/
struct VoiceProfile
{
    static constexpr int numVowels = 5;
    static constexpr int shapeBands = 16;

    /** The holds of one vowel taught in one register. */
    struct Register
    {
        float shape[shapeBands] {};
        float f0 = 0.0f;
        int reps = 0;
    };

    struct Vowel
    {
        Register low, high;
        float f1 = 0.0f, f2 = 0.0f;
        float f1Spread = 0.0f, f2Spread = 0.0f;
        float brightness = 0.0f, reso = 0.0f;
        float f0 = 0.0f;
        int reps = 0;
    };

    Vowel vowels[numVowels] {};
    juce::String name;
    float noiseFloorDb = -100.0f;
    float quietPeakDb = 0.0f;
    float loudPeakDb = 0.0f;
    bool haveLevels = false;
    float gateOnDb = 0.0f;
    float gateOffDb = 0.0f;
    float loudFloorDb = 0.0f;
    float inputGainDb = 999.0f; // 999: no gain stored
    bool haveChain = false;
    float pitchLoNote = 0.0f;
    float pitchHiNote = 0.0f;

    /** True when every vowel was taught (reps above 0) with both formants measured. */
    bool hasAllVowels() const noexcept
    {
        for (const auto& v : vowels)
            if (! (v.reps > 0 && v.f1 > 0.0f && v.f2 > 0.0f))
                return false;

        return true;
    }

    /** "OO", "OH", "AH", "EH", "EE" by index; empty outside 0..4. */
    static juce::String vowelName (int index);

    /** The "VoiceProfile" element: every member, registers with holds as "Shape" children. */
    std::unique_ptr<juce::XmlElement> toProperties() const;

    /** Reads an element of any tag; missing or unreadable values give the defaults. Never fails. */
    static VoiceProfile fromProperties (const juce::XmlElement& element);
};

/** Reads a voice-profile file (through the capped safe readers); false when it is missing, a folder, too big,
    or does not parse, and then profile is left unchanged.
*/
bool loadVoiceProfileFile (const juce::File& file, VoiceProfile& profile);

/** Writes the profile as XML (declaration, lines wrapped at 60, CR LF) through a temporary file; false when
    the write failed, which leaves an existing file as it was.
*/
bool writeVoiceProfileFile (const VoiceProfile& profile, const juce::File& file);

/** Saves a named profile into folder as the name followed by ".vvc"; once written, an older file of that name
    with the extension ".xml" is moved to the trash. False (and nothing removed) when the write failed or the name is empty
    or holds a "/" (it would leave the folder).
*/
bool saveNamedVoiceProfile (const VoiceProfile& profile, const juce::File& folder, const juce::String& name);

/** Loads the named profile from folder: the name with ".vvc" first, then with ".xml" (older saves). */
bool loadNamedVoiceProfile (const juce::File& folder, const juce::String& name, VoiceProfile& profile);

} // namespace velmora::engine
