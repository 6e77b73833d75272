// The voice sounds' kit files: one "Trig" element a sound with its settings, its takes' measurements and
// feature lists (each value followed by a comma) and its take audio as text; kits of the older form ("Sound"
// elements) are read too.

#include "engine/voice/VoiceSoundKitFiles.h"

#include "engine/settings/AppFolders.h"
#include "engine/voice/VoiceSoundTeach.h"
#include "model/notes/text/NumberText.h"
#include "model/platform/SafeFileCopy.h"
#include "model/platform/SafeText.h"
#include "model/platform/SafeXml.h"

#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{
namespace voicekit
{
namespace
{
constexpr float featureLimit = 1.0e6f;

template <typename Values>
juce::String listText (const Values& values, int count, int decimals)
{
    juce::String text;

    for (int i = 0; i < count; ++i)
        text << juce::String (values[(size_t) i], decimals) << ",";

    return text;
}

/** The first values of a comma list into values (at most limit of them, each clamped to lo..hi; a missing or
    non-numeric item keeps 0). The text past the last wanted item is never looked at. The older kit form's lists
    are split at spaces, and a run of them counts as one.
*/
template <size_t N>
void readList (const juce::String& text, std::array<float, N>& values, int limit, float lo, float hi,
               juce::juce_wchar separator = ',')
{
    const int wanted = std::min ((int) N, limit);
    auto p = text.getCharPointer();
    int index = 0;

    while (index < wanted && ! p.isEmpty())
    {
        while (separator == ' ' && *p == ' ')
            ++p;

        auto end = p;

        while (! end.isEmpty() && *end != separator)
            ++end;

        const juce::String item (p, end);

        if (item.isEmpty() && separator == ' ')
            break;

        if (const auto v = readNumber (item); v.has_value())
            values[(size_t) index] = narrowToFloat (*v, lo, hi, 0.0f);

        ++index;
        p = end;

        if (! p.isEmpty())
            ++p;
    }
}

int intOf (const juce::XmlElement& e, const char* name, int fallback, int lo, int hi)
{
    const double v = readNumberAttribute (e, name, fallback);
    return std::isfinite (v) ? (int) juce::jlimit ((double) lo, (double) hi, std::trunc (v)) : fallback;
}

bool boolOf (const juce::XmlElement& e, const char* name, bool fallback)
{
    const double v = readNumberAttribute (e, name, fallback ? 1.0 : 0.0);
    return std::isfinite (v) ? v != 0.0 : fallback;
}

/** A default sound as a kit reads it: "Trigger", note 36. */
VoiceSoundKit defaultKitSound (const juce::String& name)
{
    VoiceSoundKit sound;
    sound.name = name;
    return sound;
}

/** A kit keeps the takes, not the sound taken from one: a sound plays its first take again until a sample file of
    its own is loaded over it.
*/
void playFirstTake (VoiceSoundKit& sound)
{
    if (sound.takeCount > 0 && sound.takeHasAudio[0])
    {
        sound.sampleAudio.makeCopyOf (sound.takeAudio[0]);
        sound.sampleFromTake = true;
    }
}

VoiceSoundKit readTrig (const juce::XmlElement& e, double rate)
{
    auto sound = defaultKitSound (e.getStringAttribute ("name", "Trigger").substring (0, maxNameLength));
    sound.note = intOf (e, "note", 36, 0, 127);
    sound.velocityFromHit = boolOf (e, "vel", true);
    sound.sample = relocateMovedPath (e.getStringAttribute ("sample").substring (0, maxPathLength));
    sound.tmplN = intOf (e, "tmplN", 0, 0, VoiceSoundKit::maxTakes);
    sound.simLo = readFloatAttribute (e, "simLo", 1.0f, -1.0f, 1.0f);
    sound.guardMs = readFloatAttribute (e, "guardMs", 30.0f, minGuardMs, maxGuardMs);
    // The kind names and indexes tables: a value outside them counts as Auto
    const int kind = intOf (e, "type", 0, -1, 6);
    sound.kind = kind >= 0 && kind <= 5 ? kind : 0;
    sound.cutSelf = boolOf (e, "cutSelf", false);

    const int n = intOf (e, "takeCount", 0, 0, VoiceSoundKit::maxTakes);
    sound.takeCount = n;
    readList (e.getStringAttribute ("takeDb"), sound.takeDb, n, -120.0f, 24.0f);
    readList (e.getStringAttribute ("takeDbE"), sound.takeDbE, n, -120.0f, 24.0f);
    readList (e.getStringAttribute ("takeBr"), sound.takeBr, n, 0.0f, 1.0f);
    readList (e.getStringAttribute ("tmpl"), sound.tmpl, VoiceSoundKit::numShape, -featureLimit, featureLimit);

    for (int i = 0; i < n; ++i)
    {
        readList (e.getStringAttribute ("bank" + juce::String (i)), sound.banks[(size_t) i], VoiceSoundKit::numFeatures,
                  -featureLimit, featureLimit);
        sound.takeHasAudio[(size_t) i] =
            decodeTakeAudio (e.getStringAttribute ("aud" + juce::String (i)), sound.takeAudio[(size_t) i], rate);
    }

    playFirstTake (sound);
    return sound;
}

/** A "Sound" element of the older kit form: its settings in other attribute names, a "Take" child a take (at the
    slot "i", measured as linear peaks and with its audio at the rate it was recorded at) and what was learned in a
    "Learned" child. The takes fill the slots from the first, in slot order; the matching model is built again
    from them, so only the learned mean shape is kept of the learning.
*/
VoiceSoundKit readOlderSound (const juce::XmlElement& e, int position, double rate)
{
    auto sound = VoiceSoundKit::makeNew (position);
    sound.name = e.getStringAttribute ("name", sound.name).substring (0, maxNameLength);
    sound.note = intOf (e, "note", 38, 0, 127);
    sound.velocityFromHit = boolOf (e, "vel", true);
    sound.sample = relocateMovedPath (e.getStringAttribute ("sample").substring (0, maxPathLength));
    sound.guardMs = readFloatAttribute (e, "guard", 30.0f, minGuardMs, maxGuardMs);
    const int kind = intOf (e, "type", 0, -1, 6);
    sound.kind = kind >= 0 && kind <= 5 ? kind : 0;
    sound.cutSelf = boolOf (e, "cut", false);

    std::array<const juce::XmlElement*, VoiceSoundKit::maxTakes> slots {};

    for (auto* t : e.getChildWithTagNameIterator ("Take"))
        if (const int i = intOf (*t, "i", -1, -1, VoiceSoundKit::maxTakes); i >= 0 && i < VoiceSoundKit::maxTakes)
            slots[(size_t) i] = t;

    int n = 0;

    for (const auto* t : slots)
    {
        if (t == nullptr)
            continue;

        const auto k = (size_t) n++;
        readList (t->getStringAttribute ("features"), sound.banks[k], VoiceSoundKit::numFeatures, -featureLimit,
                  featureLimit, ' ');
        sound.takeDb[k] = std::min (24.0f, voiceHitDb (readFloatAttribute (*t, "peak", 0.0f, 0.0f, 16.0f)));
        sound.takeDbE[k] = std::min (24.0f, voiceHitDb (readFloatAttribute (*t, "energy", 0.0f, 0.0f, 16.0f)));
        sound.takeBr[k] = readFloatAttribute (*t, "bright", 0.0f, 0.0f, 1.0f);
        const double takeRate = readNumberAttribute (*t, "rate", 48000.0);
        sound.takeHasAudio[k] = decodeTakeAudioStoredAt (
            t->getStringAttribute ("audio"),
            std::isfinite (takeRate) ? juce::jlimit (8000.0, 192000.0, takeRate) : 48000.0, sound.takeAudio[k], rate);
    }

    sound.takeCount = n;
    // What was learned counts its templates ("T" children, no more than it says)
    int templates = 0;
    const auto* learned = e.getChildByName ("Learned");

    if (learned != nullptr)
    {
        for (auto* t = learned->getChildByName ("T"); t != nullptr && templates < VoiceSoundKit::maxTakes;
             t = t->getNextElementWithTagName ("T"))
            ++templates;

        templates = std::min (templates, intOf (*learned, "count", templates, 0, VoiceSoundKit::maxTakes));
    }

    if (templates > 0)
    {
        sound.tmplN = templates;
        readList (learned->getStringAttribute ("shape"), sound.tmpl, VoiceSoundKit::numShape, -featureLimit,
                  featureLimit, ' ');
    }
    else
    {
        // Nothing learned: the mean shape is taught again from the takes
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < VoiceSoundKit::numShape; ++k)
                sound.tmpl[(size_t) k] +=
                    (sound.banks[(size_t) i][(size_t) k] - sound.tmpl[(size_t) k]) / (float) (i + 1);

        sound.tmplN = n;
    }

    playFirstTake (sound);
    return sound;
}
} // namespace

juce::File kitsFolderIn (const juce::File& voiceProfilesFolder) { return voiceProfilesFolder.getChildFile ("Kits"); }

void writeVoiceKitTriggers (const std::vector<VoiceSoundKit>& sounds, juce::XmlElement& parent, double sampleRate)
{
    for (int s = 0; s < std::min ((int) sounds.size(), maxSounds); ++s)
    {
        const auto& sound = sounds[(size_t) s];
        const int n = juce::jlimit (0, VoiceSoundKit::maxTakes, sound.takeCount);
        auto* e = parent.createNewChildElement ("Trig");
        e->setAttribute ("name", sound.name);
        e->setAttribute ("note", sound.note);
        e->setAttribute ("vel", sound.velocityFromHit ? 1 : 0);
        e->setAttribute ("sample", sound.sample);
        e->setAttribute ("tmplN", sound.tmplN);
        e->setAttribute ("simLo", (double) sound.simLo);
        e->setAttribute ("guardMs", (double) sound.guardMs);
        e->setAttribute ("type", sound.kind);
        e->setAttribute ("cutSelf", sound.cutSelf ? 1 : 0);
        e->setAttribute ("takeCount", n);
        e->setAttribute ("takeDb", listText (sound.takeDb, n, 2));
        e->setAttribute ("takeDbE", listText (sound.takeDbE, n, 2));
        e->setAttribute ("takeBr", listText (sound.takeBr, n, 3));

        for (int i = 0; i < n; ++i)
            e->setAttribute ("bank" + juce::String (i),
                             listText (sound.banks[(size_t) i], VoiceSoundKit::numFeatures, 5));

        e->setAttribute ("tmpl", listText (sound.tmpl, VoiceSoundKit::numShape, 5));

        for (int j = 0; j < n; ++j)
            if (sound.takeHasAudio[(size_t) j])
                e->setAttribute ("aud" + juce::String (j), encodeTakeAudio (sound.takeAudio[(size_t) j], sampleRate));
    }
}

juce::String kitText (const std::vector<VoiceSoundKit>& sounds, double sampleRate)
{
    juce::XmlElement root ("VLKit");
    writeVoiceKitTriggers (sounds, root, sampleRate);
    return root.toString (juce::XmlElement::TextFormat());
}

ReadResult readKitElement (const juce::XmlElement& root, std::vector<VoiceSoundKit>& sounds, double sampleRate)
{
    if (! root.hasTagName ("VLKit"))
        return ReadResult::unreadable;

    if (root.getChildByName ("Pad") != nullptr)
        return ReadResult::drumKit;

    const double rate = std::max (std::isfinite (sampleRate) ? sampleRate : 0.0, 8000.0);
    std::vector<VoiceSoundKit> read;
    read.reserve ((size_t) maxSounds);

    // A kit with no "Trig" but "Sound" children was written in the older form
    const bool older = root.getChildByName ("Trig") == nullptr && root.getChildByName ("Sound") != nullptr;

    for (auto* e : root.getChildWithTagNameIterator (older ? "Sound" : "Trig"))
    {
        if ((int) read.size() >= maxSounds)
            break;

        read.push_back (older ? readOlderSound (*e, (int) read.size() + 1, rate) : readTrig (*e, rate));
    }

    if (read.empty())
        read.push_back (defaultKitSound ("Kick"));

    sounds = std::move (read);
    return ReadResult::ok;
}

ReadResult readKitText (const juce::String& text, std::vector<VoiceSoundKit>& sounds, double sampleRate)
{
    const auto xml = parseXmlSafely (text);
    return xml != nullptr ? readKitElement (*xml, sounds, sampleRate) : ReadResult::unreadable;
}
} // namespace voicekit

voicekit::ReadResult VoiceSoundKitFiles::loadVoiceSoundKit (const juce::File& file, std::vector<VoiceSoundKit>& sounds,
                                                            double sampleRate)
{
    if (! file.existsAsFile() || file.getSize() > voicekit::maxKitFileBytes)
        return voicekit::ReadResult::unreadable;

    const auto result =
        voicekit::readKitText (loadTextFileStrictly (file, voicekit::maxKitFileBytes), sounds, sampleRate);

    if (result == voicekit::ReadResult::ok)
        kitFilePath = file.getFullPathName();

    return result;
}

bool VoiceSoundKitFiles::saveVoiceSoundKit (const juce::File& file, const std::vector<VoiceSoundKit>& sounds,
                                            double sampleRate)
{
    const auto target = file.withFileExtension ("vlkit");

    // A kit saved into a folder not made yet (the kits folder on a first save) makes it
    if (! target.getParentDirectory().createDirectory().wasOk()
        || ! replaceFileWithTextSafely (target, voicekit::kitText (sounds, sampleRate)))
        return false;

    kitFilePath = target.getFullPathName();
    return true;
}

juce::File VoiceSoundKitFiles::getKitFile() const
{
    return juce::File::isAbsolutePath (kitFilePath) ? juce::File (kitFilePath) : juce::File();
}

bool VoiceSoundKitFiles::canSaveInPlace() const
{
    return getKitFile() != juce::File() && getKitFile().getParentDirectory().isDirectory();
}

juce::String VoiceSoundKitFiles::kitTitle() const
{
    const auto file = getKitFile();
    return file.existsAsFile() ? file.getFileNameWithoutExtension() : juce::String ("Unsaved kit");
}

} // namespace velmora::engine
