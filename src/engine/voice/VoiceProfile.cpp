/*
 * Stores a voice profile as XML and reads it back. toProperties and fromProperties convert between
 * the object and an element tree, the load and write functions add the disk, and the named
 * functions build the path from a folder and a profile name. A named profile is saved as .vvc; an
 * .xml of the same name is the second choice on loading and goes to the trash after a successful
 * save.
 */
#include "engine/voice/VoiceProfile.h"

#include "model/notes/text/NumberText.h"
#include "model/platform/SafeFileCopy.h"
#include "model/platform/SafeText.h"
#include "model/platform/SafeXml.h"
#include "model/platform/Trash.h"

#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
/** Profiles are a few kilobytes; anything far larger is not one. */
constexpr juce::int64 maxProfileFileBytes = 1024 * 1024;

/** A number from outside text: non-numbers read as 0, numbers beyond a float as its largest. */
float readFloat (const juce::XmlElement& e, const char* name, float missing)
{
    // A missing attribute gives the caller's fallback, an unreadable one gives 0. So inputGainDb
    // is 999 when absent but 0 when it holds no number.
    if (! e.hasAttribute (name))
        return missing;

    return narrowToFloat (readNumberAttribute (e, name, 0.0), 0.0f);
}

juce::String floatText (float v) { return juce::String (v); }
} // namespace

// Only numVowels bounds the index, so the list of names must hold at least that many entries.
juce::String VoiceProfile::vowelName (int index)
{
    static const char* const names[] = { "OO", "OH", "AH", "EH", "EE" };
    return juce::isPositiveAndBelow (index, numVowels) ? juce::String (names[index]) : juce::String();
}

std::unique_ptr<juce::XmlElement> VoiceProfile::toProperties() const
{
    auto root = std::make_unique<juce::XmlElement> ("VoiceProfile");
    root->setAttribute ("name", name);
    root->setAttribute ("noiseFloorDb", floatText (noiseFloorDb));
    root->setAttribute ("quietPeakDb", floatText (quietPeakDb));
    root->setAttribute ("loudPeakDb", floatText (loudPeakDb));
    root->setAttribute ("haveLevels", haveLevels ? 1 : 0);
    root->setAttribute ("gateOnDb", floatText (gateOnDb));
    root->setAttribute ("gateOffDb", floatText (gateOffDb));
    root->setAttribute ("loudFloorDb", floatText (loudFloorDb));
    root->setAttribute ("inputGainDb", floatText (inputGainDb));
    root->setAttribute ("haveChain", haveChain ? 1 : 0);
    root->setAttribute ("pitchLoNote", floatText (pitchLoNote));
    root->setAttribute ("pitchHiNote", floatText (pitchHiNote));

    // A vowel is known by its position: fromProperties goes by order and does not read the name
    // back. That is why a vowel without any reps is written too; leaving it out would shift the
    // ones after it.
    for (int i = 0; i < numVowels; ++i)
    {
        const auto& v = vowels[i];
        auto* e = root->createNewChildElement ("Vowel");
        e->setAttribute ("name", vowelName (i));
        e->setAttribute ("f1", floatText (v.f1));
        e->setAttribute ("f2", floatText (v.f2));
        e->setAttribute ("f1Spread", floatText (v.f1Spread));
        e->setAttribute ("f2Spread", floatText (v.f2Spread));
        e->setAttribute ("brightness", floatText (v.brightness));
        e->setAttribute ("reso", floatText (v.reso));
        e->setAttribute ("f0", floatText (v.f0));
        e->setAttribute ("reps", v.reps);

        for (int reg = 0; reg < 2; ++reg)
        {
            const auto& r = reg == 0 ? v.low : v.high;

            // Such a register gets no Shape element and reads back with its defaults. The negated
            // comparison also catches a NaN f0, which a test for f0 <= 0 would let through.
            if (r.reps <= 0 || ! (r.f0 > 0.0f))
                continue;

            juce::StringArray values;

            // Each band is rounded to five decimals, so 0.1234567 is stored as 0.12346.
            for (float s : r.shape)
                values.add (juce::String (s, 5));

            auto* shape = e->createNewChildElement ("Shape");
            shape->setAttribute ("reg", reg);
            shape->setAttribute ("f0", floatText (r.f0));
            shape->setAttribute ("reps", r.reps);
            shape->setAttribute ("v", values.joinIntoString (" "));
        }
    }

    return root;
}

VoiceProfile VoiceProfile::fromProperties (const juce::XmlElement& root)
{
    VoiceProfile p;
    p.name = root.getStringAttribute ("name");
    p.noiseFloorDb = readFloat (root, "noiseFloorDb", -100.0f);
    p.quietPeakDb = readFloat (root, "quietPeakDb", 0.0f);
    p.loudPeakDb = readFloat (root, "loudPeakDb", 0.0f);
    p.pitchLoNote = readFloat (root, "pitchLoNote", 0.0f);
    p.pitchHiNote = readFloat (root, "pitchHiNote", 0.0f);
    p.gateOnDb = readFloat (root, "gateOnDb", 0.0f);
    p.gateOffDb = readFloat (root, "gateOffDb", 0.0f);
    p.loudFloorDb = readFloat (root, "loudFloorDb", 0.0f);
    p.inputGainDb = readFloat (root, "inputGainDb", 999.0f);
    p.haveLevels = root.getIntAttribute ("haveLevels", 0) != 0;
    p.haveChain = root.getIntAttribute ("haveChain", 0) != 0;

    int index = 0;

    for (auto* e : root.getChildWithTagNameIterator ("Vowel"))
    {
        // Stops before the array is indexed past its end. With fewer elements the remaining vowels
        // keep their defaults.
        if (index >= numVowels)
            break;

        auto& v = p.vowels[index++];
        v.f1 = readFloat (*e, "f1", 0.0f);
        v.f2 = readFloat (*e, "f2", 0.0f);
        v.f1Spread = readFloat (*e, "f1Spread", 0.0f);
        v.f2Spread = readFloat (*e, "f2Spread", 0.0f);
        v.brightness = readFloat (*e, "brightness", 0.0f);
        v.reso = readFloat (*e, "reso", 0.0f);
        v.f0 = readFloat (*e, "f0", 0.0f);
        v.reps = e->getIntAttribute ("reps", 0);

        for (auto* s : e->getChildWithTagNameIterator ("Shape"))
        {
            // The clamp makes any number pick one of the two registers: -4 goes to low and 7 to
            // high.
            auto& r = juce::jlimit (0, 1, s->getIntAttribute ("reg", 0)) == 0 ? v.low : v.high;
            // Reset first, so a second Shape for the same register replaces the earlier one
            // instead of mixing with it, and bands missing from a short list keep their defaults.
            r = {};
            r.f0 = readFloat (*s, "f0", 0.0f);
            r.reps = s->getIntAttribute ("reps", 0);

            juce::StringArray values;
            values.addTokens (s->getStringAttribute ("v"), " ", "");
            // Doubled spaces would otherwise leave empty entries and push later values into the
            // wrong band.
            values.removeEmptyStrings();

            for (int b = 0; b < juce::jmin (shapeBands, values.size()); ++b)
            {
                // A value that is no number becomes 0 but keeps its place, so the bands after it
                // stay aligned.
                r.shape[b] = narrowToFloat (readNumber (values[b]).value_or (0.0), 0.0f);
            }
        }
    }

    return p;
}

bool loadVoiceProfileFile (const juce::File& file, VoiceProfile& profile)
{
    if (! file.existsAsFile() || file.getSize() > maxProfileFileBytes)
        return false;

    const auto xml = parseXmlSafely (loadTextFileStrictly (file, maxProfileFileBytes));

    if (xml == nullptr)
        return false;

    // Reached only after a successful parse, so on false the caller's profile is unchanged.
    profile = VoiceProfile::fromProperties (*xml);
    return true;
}

bool writeVoiceProfileFile (const VoiceProfile& profile, const juce::File& file)
{
    return replaceFileWithTextSafely (file, profile.toProperties()->toString (juce::XmlElement::TextFormat()));
}

namespace
{
// A '/' would make getChildFile step into another folder, so "a/b" is refused.
bool isProfileName (const juce::String& name) { return name.isNotEmpty() && ! name.containsChar ('/'); }
} // namespace

bool saveNamedVoiceProfile (const VoiceProfile& profile, const juce::File& folder, const juce::String& name)
{
    // The name is tested first, so a refused name writes nothing.
    if (! isProfileName (name) || ! writeVoiceProfileFile (profile, folder.getChildFile (name + ".vvc")))
        return false;

    const auto legacy = folder.getChildFile (name + ".xml");

    // Runs only after the new file is written, so a failed save leaves the .xml in place. The
    // outcome of the move does not change the result.
    if (legacy.existsAsFile())
        model::trash::moveToTrash (legacy);

    return true;
}

bool loadNamedVoiceProfile (const juce::File& folder, const juce::String& name, VoiceProfile& profile)
{
    if (! isProfileName (name))
        return false;

    // The .xml is tried when the .vvc is missing, and also when it is too large or does not parse.
    return loadVoiceProfileFile (folder.getChildFile (name + ".vvc"), profile)
           || loadVoiceProfileFile (folder.getChildFile (name + ".xml"), profile);
}

} // namespace velmora::engine
