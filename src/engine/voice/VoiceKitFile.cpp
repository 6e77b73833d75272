// The voice sounds' records and their kit files: one "Sound" element a sound, with its "Learned" values and its
// "Take" elements (measurements, and the audio as base64 of 16-bit little-endian samples).

#include "engine/voice/VoiceKitFile.h"

#include "model/notes/NumberText.h"
#include "model/platform/SafeFileCopy.h"
#include "model/platform/SafeText.h"
#include "model/platform/SafeXml.h"

#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

VoiceSound VoiceSound::makeNew (int position)
{
    VoiceSound sound;
    sound.name = "Sound " + juce::String (position);
    return sound;
}

// Works slot by slot on the existing array. Each take keeps its sampleRate; the other fields go
// back to their starting values.
void VoiceSound::clearTakes()
{
    learned = {};

    for (auto& take : takes)
    {
        if (take.audio.getNumSamples() > 0)
            take.audio = juce::AudioBuffer<float>();

        take.features.fill (0.0f);
        take.peak = take.energy = take.brightness = 0.0f;
        take.recorded = take.usedForTemplate = false;
    }
}

TriggerSlot VoiceSound::toTriggerSlot (double hopMs) const
{
    TriggerSlot slot;
    slot.note = note;
    slot.velocityFromLevel = velocityFromHit;
    slot.cutSelf = cutSelf;
    slot.rejects = type == reject;
    // Rounds up, so that at hops of 0.5 ms or more the pause is never shorter than guardMs: 30 ms
    // at a hop of 8 ms is 3.75 and becomes 4 frames. The floor of 0.5 ms keeps a zero hop from
    // dividing by zero.
    slot.cooldownFrames = std::max (1, (int) std::ceil (guardMs / std::max (0.5, hopMs)));
    // Hi-hats and clicks are over within a frame: they are told apart one frame sooner
    slot.minFrames = type == hiHat || type == click ? 1 : 2;

    const auto& l = learned;
    // The count is a plain field that can hold any number, so it is limited here to what the
    // templates array can hold.
    slot.templateCount = juce::jlimit (0, TriggerSlot::maxTemplates, l.templateCount);
    slot.enabled = slot.templateCount > 0;

    // A sound with no templates leaves with its note, guard and flags set, while the learned
    // windows below keep the slot's own defaults.
    if (! slot.enabled)
        return slot;

    slot.weights = l.weights;
    slot.templates = l.templates;
    slot.meanShape = l.meanShape;
    slot.levelLoDb = l.levelLoDb;
    slot.levelHiDb = l.levelHiDb;
    slot.velocityGainDb = l.velocityGainDb;
    slot.brightLo = l.brightLo;
    slot.brightHi = l.brightHi;
    slot.tiltLo = l.tiltLo;
    slot.tiltHi = l.tiltHi;
    slot.similarityMin = l.similarityMin;
    slot.maxConfidence = l.maxConfidence;
    slot.minPeakFraction = l.minPeakFraction;
    return slot;
}

namespace voicekit
{
namespace
{
constexpr float featureLimit = 1.0e6f;

// Writes all N values, zeros included, because numbersOf gives each number its meaning by position
// alone.
template <size_t N>
juce::String numbersText (const std::array<float, N>& values)
{
    juce::StringArray parts;

    for (const float v : values)
        parts.add (juce::String (v));

    return parts.joinIntoString (" ");
}

/** Up to N numbers of a space-separated text, each clamped to -limit..limit; the rest stay 0. */
template <size_t N>
std::array<float, N> numbersOf (const juce::String& text, float limit)
{
    // A token that yields no number counts as 0 but still holds its place, so "1 x 3" is read as
    // 1, 0, 3 and the later values don't shift. Repeated spaces make empty tokens, which are
    // removed first for the same reason.
    std::array<float, N> values {};
    auto parts = juce::StringArray::fromTokens (text, " ", "");
    parts.removeEmptyStrings();

    for (int i = 0; i < std::min (parts.size(), (int) N); ++i)
        values[(size_t) i] = narrowToFloat (readNumber (parts[i]).value_or (0.0), -limit, limit, 0.0f);

    return values;
}

float floatOf (const juce::XmlElement& e, const char* name, float fallback, float lo, float hi)
{
    return readFloatAttribute (e, name, fallback, lo, hi);
}

// Rounds to the nearest whole number and limits it while it is still a double, so a huge value
// can't overflow the cast: with a range of 0 to 127, 2.6 gives 3 and 1e20 gives 127. A value that
// isn't finite gives the fallback, which is returned without being limited.
int intOf (const juce::XmlElement& e, const char* name, int fallback, int lo, int hi)
{
    const double v = readNumberAttribute (e, name, fallback);
    return std::isfinite (v) ? (int) juce::jlimit ((double) lo, (double) hi, std::round (v)) : fallback;
}

// The fallback counts only when the attribute is missing. A number that is present is rounded and
// limited to 0 or 1 first, so 5 is true, and 0.4 and -1 are false.
bool boolOf (const juce::XmlElement& e, const char* name, bool fallback)
{
    return e.hasAttribute (name) ? intOf (e, name, 0, 0, 1) != 0 : fallback;
}

// Reads channel 0 without checking that there is one; writeTake calls this only for audio with at
// least one channel and one sample.
juce::String audioText (const juce::AudioBuffer<float>& audio)
{
    const int n = std::min (audio.getNumSamples(), maxTakeSamples);
    juce::MemoryBlock block ((size_t) n * 2);
    auto* bytes = static_cast<std::uint8_t*> (block.getData());
    const float* samples = audio.getReadPointer (0);

    for (int i = 0; i < n; ++i)
    {
        // NaN and infinities become silence, as they have no meaningful 16-bit value.
        const float s = std::isfinite (samples[i]) ? juce::jlimit (-1.0f, 1.0f, samples[i]) : 0.0f;
        // Scaling by 32767 both here and in audioOf makes full scale come back exactly: -1.0
        // becomes -32767, or 0x8001, stored as the bytes 01 80. Going to unsigned before the shift
        // keeps the sign bit from spreading, and writing byte by byte makes the file the same on
        // every machine.
        const auto v = (std::uint16_t) (std::int16_t) juce::roundToInt (s * 32767.0f);
        bytes[2 * i] = (std::uint8_t) (v & 0xff);
        bytes[2 * i + 1] = (std::uint8_t) (v >> 8);
    }

    // This is JUCE's own base64 form, with the byte count and a dot in front. It must be read back
    // with fromBase64Encoding; a standard base64 decoder doesn't understand it.
    return block.toBase64Encoding();
}

// Text that is empty, too long or not decodable gives an empty buffer. The longest take is 192000
// samples, or 384000 bytes, which needs about 512000 characters; the limit of 576000 leaves room
// for the length prefix.
juce::AudioBuffer<float> audioOf (const juce::String& text)
{
    juce::MemoryBlock block;

    // Longer text than the longest take needs is not decoded at all
    if (text.isEmpty() || text.length() > maxTakeSamples * 3 || ! block.fromBase64Encoding (text))
        return {};

    // A trailing odd byte is dropped, as half a sample means nothing.
    const int n = std::min ((int) (block.getSize() / 2), maxTakeSamples);

    if (n <= 0)
        return {};

    juce::AudioBuffer<float> audio (1, n);
    const auto* bytes = static_cast<const std::uint8_t*> (block.getData());
    float* samples = audio.getWritePointer (0);

    // The joined bytes pass through the 16-bit signed type to get their sign back: 01 80 is
    // 0x8001, which reads as -32767 and gives -1.0.
    for (int i = 0; i < n; ++i)
        samples[i] = (float) (std::int16_t) (std::uint16_t) (bytes[2 * i] | (bytes[2 * i + 1] << 8)) / 32767.0f;

    return audio;
}

// Each name here must match the one in readLearned, where a missing attribute silently falls back
// to its default.
void writeLearned (const VoiceSoundLearned& l, juce::XmlElement& e)
{
    e.setAttribute ("count", l.templateCount);
    const std::pair<const char*, float> values[] {
        { "levelLo", l.levelLoDb },       { "levelHi", l.levelHiDb },    { "velGain", l.velocityGainDb },
        { "brightLo", l.brightLo },       { "brightHi", l.brightHi },    { "tiltLo", l.tiltLo },
        { "tiltHi", l.tiltHi },           { "simMin", l.similarityMin }, { "maxConf", l.maxConfidence },
        { "minPeak", l.minPeakFraction }, { "scale", l.featureScale },
    };

    for (const auto& [name, value] : values)
        e.setAttribute (name, juce::String (value));

    e.setAttribute ("weights", numbersText (l.weights));
    e.setAttribute ("shape", numbersText (l.meanShape));

    // Templates are written in order and without an index, so their order in the file is their
    // order in the array.
    for (int i = 0; i < juce::jlimit (0, TriggerSlot::maxTemplates, l.templateCount); ++i)
        e.createNewChildElement ("T")->setAttribute ("v", numbersText (l.templates[(size_t) i]));
}

// Limits each value to its own range, so a damaged or hand-edited kit can't bring extreme numbers
// into the matching. Missing values become 0, except the feature scale, which becomes 1 and can't
// be read as less than 0.001.
VoiceSoundLearned readLearned (const juce::XmlElement& e)
{
    VoiceSoundLearned l;
    l.levelLoDb = floatOf (e, "levelLo", 0.0f, -120.0f, 24.0f);
    l.levelHiDb = floatOf (e, "levelHi", 0.0f, -120.0f, 24.0f);
    l.velocityGainDb = floatOf (e, "velGain", 0.0f, -60.0f, 60.0f);
    l.brightLo = floatOf (e, "brightLo", 0.0f, 0.0f, 1.0f);
    l.brightHi = floatOf (e, "brightHi", 0.0f, 0.0f, 1.0f);
    l.tiltLo = floatOf (e, "tiltLo", 0.0f, -20.0f, 20.0f);
    l.tiltHi = floatOf (e, "tiltHi", 0.0f, -20.0f, 20.0f);
    l.similarityMin = floatOf (e, "simMin", 0.0f, 0.0f, 1.0f);
    l.maxConfidence = floatOf (e, "maxConf", 0.0f, 0.0f, 1.0f);
    l.minPeakFraction = floatOf (e, "minPeak", 0.0f, 0.0f, 1.0f);
    l.featureScale = floatOf (e, "scale", 1.0f, 0.001f, 1000.0f);
    l.weights = numbersOf<TriggerSlot::numFeatures> (e.getStringAttribute ("weights"), featureLimit);
    l.meanShape = numbersOf<16> (e.getStringAttribute ("shape"), featureLimit);

    // Counts the "T" elements really found, and the stored count can only lower that: count 2 with
    // five elements gives 2, count 9 with three gives 3, and no count at all gives the number
    // found.
    int count = 0;

    for (auto* t : e.getChildWithTagNameIterator ("T"))
    {
        if (count >= TriggerSlot::maxTemplates)
            break;

        l.templates[(size_t) count++] = numbersOf<TriggerSlot::numFeatures> (t->getStringAttribute ("v"), featureLimit);
    }

    // No more templates are counted than the kit holds
    l.templateCount = std::min (count, intOf (e, "count", count, 0, TriggerSlot::maxTemplates));
    return l;
}

void writeTake (const VoiceSoundTake& take, int index, juce::XmlElement& e)
{
    // The slot number goes into the file because empty slots are skipped; without it, a take from
    // slot 5 could come back in slot 0.
    e.setAttribute ("i", index);
    e.setAttribute ("rate", take.sampleRate);
    e.setAttribute ("peak", juce::String (take.peak));
    e.setAttribute ("energy", juce::String (take.energy));
    e.setAttribute ("bright", juce::String (take.brightness));
    e.setAttribute ("rec", take.recorded ? 1 : 0);
    e.setAttribute ("used", take.usedForTemplate ? 1 : 0);
    e.setAttribute ("features", numbersText (take.features));

    if (take.audio.getNumSamples() > 0 && take.audio.getNumChannels() > 0)
        e.setAttribute ("audio", audioText (take.audio));
}

// Sets every field of the take, so if two elements name the same slot, the later one replaces the
// earlier one completely.
void readTake (const juce::XmlElement& e, VoiceSoundTake& take)
{
    take.sampleRate = juce::jlimit (8000.0, 192000.0, readNumberAttribute (e, "rate", 48000.0));

    // The clamp has already turned infinities into one of its bounds. NaN fails both of its
    // comparisons and comes through unchanged, so it is caught here.
    if (! std::isfinite (take.sampleRate))
        take.sampleRate = 48000.0;

    take.peak = floatOf (e, "peak", 0.0f, 0.0f, 16.0f);
    take.energy = floatOf (e, "energy", 0.0f, 0.0f, featureLimit);
    take.brightness = floatOf (e, "bright", 0.0f, 0.0f, 1.0f);
    take.recorded = boolOf (e, "rec", false);
    take.usedForTemplate = boolOf (e, "used", false);
    take.features =
        numbersOf<VoiceSoundTriggers::numPublishedFeatures> (e.getStringAttribute ("features"), featureLimit);
    // Audio that can't be decoded leaves only the buffer empty; the measurements and flags of the
    // take are still kept.
    take.audio = audioOf (e.getStringAttribute ("audio"));
}

juce::String cappedText (const juce::String& text, int length) { return text.substring (0, length); }
} // namespace

juce::File kitsFolderIn (const juce::File& voiceProfilesFolder) { return voiceProfilesFolder.getChildFile ("Kits"); }

void fillKitElement (const std::vector<VoiceSound>& sounds, juce::XmlElement& root)
{
    root.setAttribute ("version", 1);

    for (int s = 0; s < std::min ((int) sounds.size(), maxSounds); ++s)
    {
        const auto& sound = sounds[(size_t) s];
        auto* e = root.createNewChildElement ("Sound");
        e->setAttribute ("name", sound.name);
        e->setAttribute ("note", sound.note);
        e->setAttribute ("vel", sound.velocityFromHit ? 1 : 0);
        e->setAttribute ("sample", sound.samplePath);
        e->setAttribute ("guard", juce::String (sound.guardMs));
        e->setAttribute ("type", sound.type);
        e->setAttribute ("cut", sound.cutSelf ? 1 : 0);
        writeLearned (sound.learned, *e->createNewChildElement ("Learned"));

        for (int i = 0; i < VoiceSound::maxTakes; ++i)
        {
            const auto& take = sound.takes[(size_t) i];

            // A slot with audio is written even when it isn't marked as recorded, and a recorded
            // one even when its audio is gone.
            if (take.recorded || take.audio.getNumSamples() > 0)
                writeTake (take, i, *e->createNewChildElement ("Take"));
        }
    }
}

juce::String kitText (const std::vector<VoiceSound>& sounds)
{
    juce::XmlElement root ("VLKit");
    fillKitElement (sounds, root);
    return root.toString (juce::XmlElement::TextFormat());
}

bool writeKitFile (const std::vector<VoiceSound>& sounds, const juce::File& file)
{
    // A kit saved into a folder not made yet (the kits folder on a first save) makes it
    return file.getParentDirectory().createDirectory().wasOk() && replaceFileWithTextSafely (file, kitText (sounds));
}

// Collects the sounds in a local list and leaves the caller's list alone until the end. Sounds
// beyond the eighth are ignored.
ReadResult readKitElement (const juce::XmlElement& root, std::vector<VoiceSound>& sounds)
{
    if (! root.hasTagName ("VLKit"))
        return ReadResult::unreadable;

    // A kit must have at least one "Sound", so a result of ok always comes with a list that isn't
    // empty.
    if (root.getChildByName ("Sound") == nullptr)
        return root.getChildByName ("Pad") != nullptr ? ReadResult::drumKit : ReadResult::unreadable;

    std::vector<VoiceSound> read;

    for (auto* e : root.getChildWithTagNameIterator ("Sound"))
    {
        if ((int) read.size() >= maxSounds)
            break;

        // Starts from a new sound so that its values serve as fallbacks: a third sound without a
        // name becomes "Sound 3".
        auto sound = VoiceSound::makeNew ((int) read.size() + 1);
        sound.name = cappedText (e->getStringAttribute ("name", sound.name), maxNameLength);
        sound.note = intOf (*e, "note", sound.note, 0, 127);
        sound.velocityFromHit = boolOf (*e, "vel", sound.velocityFromHit);
        sound.samplePath = cappedText (e->getStringAttribute ("sample"), 4096);
        sound.guardMs = floatOf (*e, "guard", sound.guardMs, 30.0f, 250.0f);
        sound.type = intOf (*e, "type", sound.type, 0, 5);
        sound.cutSelf = boolOf (*e, "cut", sound.cutSelf);

        if (auto* learned = e->getChildByName ("Learned"))
            sound.learned = readLearned (*learned);

        for (auto* t : e->getChildWithTagNameIterator ("Take"))
        {
            // The limits reach one step past the valid slots on both sides. An index of 99 thus
            // becomes 12 and is dropped by the check below, where a limit of 11 would have let it
            // overwrite the last take. A missing index gives -1 and is dropped too.
            const int index = intOf (*t, "i", -1, -1, VoiceSound::maxTakes);

            if (index >= 0 && index < VoiceSound::maxTakes)
                readTake (*t, sound.takes[(size_t) index]);
        }

        read.push_back (std::move (sound));
    }

    sounds = std::move (read);
    return ReadResult::ok;
}

ReadResult readKitText (const juce::String& text, std::vector<VoiceSound>& sounds)
{
    const auto xml = parseXmlSafely (text);
    return xml != nullptr ? readKitElement (*xml, sounds) : ReadResult::unreadable;
}

ReadResult readKitFile (const juce::File& file, std::vector<VoiceSound>& sounds)
{
    // The size is checked before loading, so an oversized file is turned down without being read
    // into memory.
    if (! file.existsAsFile() || file.getSize() > maxKitFileBytes)
        return ReadResult::unreadable;

    return readKitText (loadTextFileStrictly (file, maxKitFileBytes), sounds);
}
} // namespace voicekit

} // namespace velmora::engine
