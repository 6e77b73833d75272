/*
 * Checks that a voice kit survives the trip from sounds in memory to kit text and back, and that
 * damaged or foreign text cannot spoil the sounds in use. The helpers build sounds and older-form
 * XML with known numbers, and the tests read these through VoiceSoundKitFiles for whole files, or
 * through the voicekit and take audio functions for text alone. Every write and read is given a
 * sample rate, because take audio is stored at a rate of its own and resampled on the way.
 * Expected lengths and sample positions therefore follow from durations, not from sample counts.
 */
#include "engine/voice/VoiceSoundKitFiles.h"
#include "engine/voice/VoiceKitModel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::engine;

namespace
{
namespace voicesoundkitfilestest
{
/** A sound with twelve taught takes, each with 0.25 s of audio at 48 kHz. */
VoiceSoundKit taught (int index)
{
    auto s = VoiceSoundKit::makeNew (index + 1);
    // The name holds the characters that XML must escape, so a writer that skips escaping breaks
    // the file or changes the name.
    s.name = "Kick <&> \"" + juce::String (index) + "\"";
    s.note = 36 + index;
    s.velocityFromHit = index % 2 == 0;
    s.guardMs = 45.0f;
    // Sounds 6 and 7 wrap round to kinds 0 and 1. A kind outside 0..5 would be read back as 0 and
    // the comparison would fail.
    s.kind = index % 6;
    s.cutSelf = true;
    s.takeCount = VoiceSoundKit::maxTakes;
    s.tmplN = 12;
    s.simLo = 0.87f;

    for (int t = 0; t < s.takeCount; ++t)
    {
        // The level differs per take, so a list read back out of order or one place off shows.
        // Take 11 holds -12.5 - 11 = -23.5 dB.
        s.takeDb[(size_t) t] = -12.5f - (float) t;
        s.takeDbE[(size_t) t] = -9.75f;
        s.takeBr[(size_t) t] = 0.25f;
        // Only the last of the 32 bank values is set, which catches a list cut short. Take 11
        // holds 0.5 + 0.11 = 0.61.
        s.banks[(size_t) t][31] = 0.5f + (float) t * 0.01f;
        s.takeAudio[(size_t) t].setSize (1, 12000);

        // At 48 kHz, 12000 samples are 0.25 s. The sine has a known value at any position, so a
        // test can check the content after resampling as well as the length.
        for (int i = 0; i < 12000; ++i)
            s.takeAudio[(size_t) t].setSample (0, i, 0.5f * std::sin ((float) i * 0.05f));

        s.takeHasAudio[(size_t) t] = true;
    }

    s.tmpl[15] = 0.125f;
    return s;
}
} // namespace voicesoundkitfilestest
} // namespace

TEST (VoiceSoundKitFiles, AKitOfEightSoundsWrittenAt48kHzReadsBackAt44kHzWithTheSameDurations)
{
    testsupport::TemporaryFolder temp;
    // The test does not create the Kits folder itself, so the save has to make it before it can
    // write.
    const auto file = temp.folder.getChildFile ("Kits").getChildFile ("Beat.vlkit");
    std::vector<VoiceSoundKit> sounds;

    for (int i = 0; i < 8; ++i)
        sounds.push_back (voicesoundkitfilestest::taught (i));

    VoiceSoundKitFiles files;
    EXPECT_EQ (files.kitTitle(), "Unsaved kit");
    ASSERT_TRUE (files.saveVoiceSoundKit (file, sounds, 48000.0));
    EXPECT_EQ (files.getKitFile(), file);
    EXPECT_EQ (files.kitTitle(), "Beat");
    // Counts the files beside the kit after a successful save: the kit must be the only one.
    EXPECT_EQ (file.getParentDirectory().findChildFiles (juce::File::findFiles, false).size(), 1)
        << "no temporary sibling is left behind";

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VLKit")) << "CR LF lines";
    EXPECT_TRUE (text.contains ("takeDb=\"-12.50,-13.50,")) << "two decimals, each value followed by a comma";
    // The float 0.87 is widened to a double before it is written, so the text shows the nearest
    // float, not 0.87. Reading it back gives the same float.
    EXPECT_TRUE (text.contains ("simLo=\"0.8700000047683716\"")) << "the framework's double form";
    EXPECT_TRUE (text.contains ("guardMs=\"45.0\""));

    std::vector<VoiceSoundKit> read;
    // A second object reads the file, so nothing the saving object remembers can help the read.
    VoiceSoundKitFiles other;
    ASSERT_EQ (other.loadVoiceSoundKit (file, read, 44100.0), voicekit::ReadResult::ok);
    EXPECT_EQ (other.getKitFile(), file);
    ASSERT_EQ (read.size(), 8u);

    for (size_t i = 0; i < 8; ++i)
    {
        const auto& a = sounds[i];
        const auto& b = read[i];
        EXPECT_EQ (b.name, a.name);
        EXPECT_EQ (b.note, a.note);
        EXPECT_EQ (b.velocityFromHit, a.velocityFromHit);
        EXPECT_EQ (b.kind, a.kind);
        EXPECT_TRUE (b.cutSelf);
        EXPECT_EQ (b.takeCount, 12);
        EXPECT_EQ (b.tmplN, 12);
        EXPECT_FLOAT_EQ (b.simLo, 0.87f);
        EXPECT_FLOAT_EQ (b.guardMs, 45.0f);
        EXPECT_FLOAT_EQ (b.takeDb[11], -23.5f);
        EXPECT_FLOAT_EQ (b.takeBr[3], 0.25f);
        EXPECT_NEAR (b.banks[11][31], 0.61f, 1e-5f);
        EXPECT_FLOAT_EQ (b.tmpl[15], 0.125f);

        for (int t = 0; t < 12; ++t)
        {
            // The length check below allows one sample because the stored rate is 22050 Hz: 0.25 s
            // is 5512.5 stored samples, and rounding that to a whole number moves the result at
            // 44.1 kHz by about one.
            ASSERT_TRUE (b.takeHasAudio[(size_t) t]);
            // 0.25 s at 48 kHz comes back as 0.25 s at 44.1 kHz
            EXPECT_NEAR (b.takeAudio[(size_t) t].getNumSamples(), 11025, 1);
        }

        // Sample 2205 at 44.1 kHz and sample 2400 at 48 kHz are the same moment, 0.05 s in. The
        // tolerance leaves room for the two resamplings and the 16-bit storage.
        EXPECT_NEAR (b.takeAudio[0].getSample (0, 2205), 0.5f * std::sin (2400.0f * 0.05f), 0.01f);
    }
}

TEST (VoiceSoundKitFiles, ASoundWithoutASampleFilePlaysItsFirstTakeAgainOnceItsKitIsRead)
{
    // Teaching made the first take the sound's sample; the kit file keeps only the takes
    std::vector<VoiceSoundKit> sounds { voicesoundkitfilestest::taught (0), voicesoundkitfilestest::taught (1),
                                        VoiceSoundKit::makeNew (3) };
    sounds[0].sampleAudio.makeCopyOf (sounds[0].takeAudio[0]);
    sounds[0].sampleFromTake = true;
    // The buffer still holds its 12000 samples; only the flag is cleared. The flag therefore
    // decides whether a take's audio counts, not the size of the buffer.
    sounds[1].takeHasAudio[0] = false; // its first take's audio was never captured

    juce::XmlElement root ("VLKit");
    voicekit::writeVoiceKitTriggers (sounds, root, 48000.0);
    std::vector<VoiceSoundKit> read;
    ASSERT_EQ (voicekit::readKitElement (root, read, 48000.0), voicekit::ReadResult::ok);
    ASSERT_EQ (read.size(), 3u);

    EXPECT_TRUE (read[0].sampleFromTake);
    // Audio borrowed from a take is kept apart from a loaded sample file: sampleFromTake is set
    // while sampleLoaded stays false.
    EXPECT_FALSE (read[0].sampleLoaded);
    ASSERT_EQ (read[0].sampleAudio.getNumChannels(), 1);
    EXPECT_EQ (read[0].sampleAudio.getNumSamples(), read[0].takeAudio[0].getNumSamples());
    // Compares with the take as read, not as taught, since both went through the same resampling
    // and must match exactly.
    EXPECT_FLOAT_EQ (read[0].sampleAudio.getSample (0, 500), read[0].takeAudio[0].getSample (0, 500));

    for (size_t i : { (size_t) 1, (size_t) 2 })
    {
        EXPECT_FALSE (read[i].sampleFromTake) << i << ": no first take to play";
        EXPECT_EQ (read[i].sampleAudio.getNumSamples(), 0) << i;
    }
}

TEST (VoiceSoundKitFiles, TakeAudioTextKeepsItsLengthAndRefusesWhatDoesNotDecode)
{
    juce::AudioBuffer<float> take (1, 48000);
    take.clear();
    take.setSample (0, 100, 0.5f);
    // One second at 48 kHz becomes 22050 stored samples, hence 44100 bytes. JUCE's base-64 form
    // puts that byte count and a dot ahead of the data.
    const auto text = encodeTakeAudio (take, 48000.0);
    EXPECT_TRUE (text.startsWith ("44100.")) << "22050 values of two bytes";

    juce::AudioBuffer<float> back;
    ASSERT_TRUE (decodeTakeAudio (text, back, 48000.0));
    EXPECT_EQ (back.getNumSamples(), 48000);
    EXPECT_EQ (back.getNumChannels(), 1);

    for (const juce::String bad : { "", "x", "-5.AAAA", "1.A", "99999999999999999999.", ".AAAA" })
    {
        // The buffer starts with ten samples, so the size check below proves that a refused text
        // empties it instead of leaving old audio behind.
        back.setSize (1, 10);
        EXPECT_FALSE (decodeTakeAudio (bad, back, 48000.0)) << bad;
        EXPECT_EQ (back.getNumSamples(), 0) << bad;
    }

    EXPECT_FALSE (decodeTakeAudio (text, back, 0.5)) << "a rate below 1";
    EXPECT_TRUE (encodeTakeAudio (juce::AudioBuffer<float>(), 48000.0).isEmpty());

    // A text that claims gigabytes is decoded only up to four seconds of stored samples
    ASSERT_TRUE (decodeTakeAudio ("2000000000." + juce::String::repeatedString ("zzzz", 200000), back, 22050.0));
    // The 800000 characters carry 600000 bytes, or 300000 samples, more than the cap, so the cap
    // sets the length and not the end of the text. Reading at the stored rate of 22050 Hz keeps
    // the count unchanged by resampling.
    EXPECT_EQ (back.getNumSamples(), maxStoredTakeSamples);
}

TEST (VoiceSoundKitFiles, ValuesAreClampedAndListsCappedAsTheKitIsRead)
{
    juce::String text ("<VLKit>");

    // Ten sounds exceed the limit of eight, and each value lies outside its range. The first
    // sound's type is below 0 and the others' above 5, so both sides are tried. The lists are
    // longer than their arrays, and aud12 names a slot one past the last.
    for (int i = 0; i < 10; ++i)
        text << "<Trig name=\"" << juce::String::repeatedString ("n", 200) << "\" note=\"300\" guardMs=\"1e9\""
             << " type=\"" << (i == 0 ? "-3" : "9") << "\" takeCount=\"40\" simLo=\"7\" tmplN=\"99\""
             << " takeDb=\"1e40,nan,-3,\" takeBr=\"" << juce::String::repeatedString ("0.5,", 50) << "\""
             << " bank0=\"" << juce::String::repeatedString ("2,", 40) << "\" aud12=\"4.AAAAAA\" aud0=\"4.AAAAAA\"/>";

    text << "</VLKit>";
    std::vector<VoiceSoundKit> read;
    ASSERT_EQ (voicekit::readKitText (text, read, 48000.0), voicekit::ReadResult::ok);
    ASSERT_EQ ((int) read.size(), voicekit::maxSounds) << "at most eight sounds";

    const auto& s = read[0];
    EXPECT_EQ (s.name.length(), voicekit::maxNameLength);
    EXPECT_EQ (s.note, 127);
    EXPECT_EQ (s.kind, 0) << "a type outside 0..5 counts as Auto";
    EXPECT_EQ (read[1].kind, 0);
    EXPECT_EQ (s.takeCount, 12);
    EXPECT_EQ (s.tmplN, 12);
    EXPECT_FLOAT_EQ (s.simLo, 1.0f);
    EXPECT_FLOAT_EQ (s.guardMs, voicekit::maxGuardMs);
    // 1e40 is beyond the range of a float, yet it must end at the upper limit of 24 dB and not as
    // infinity.
    EXPECT_FLOAT_EQ (s.takeDb[0], 24.0f);
    EXPECT_FLOAT_EQ (s.takeDb[1], 0.0f) << "no number reads as 0";
    EXPECT_FLOAT_EQ (s.takeDb[2], -3.0f);
    EXPECT_FLOAT_EQ (s.takeBr[11], 0.5f);
    EXPECT_FLOAT_EQ (s.banks[0][31], 2.0f);
    EXPECT_TRUE (s.takeHasAudio[0]);
    // No aud11 was given, so audio here would mean that aud12 had been pushed into the last slot.
    EXPECT_FALSE (s.takeHasAudio[11]);
}

TEST (VoiceSoundKitFiles, ADrumKitOrNoKitIsRefusedAndAKitWithoutSoundsReadsAsOneKick)
{
    struct Case
    {
        const char* text;
        voicekit::ReadResult result;
    };

    // One Pad is enough to make it a drum kit, even beside a Trig, as the second case shows. A
    // root element other than VLKit is unreadable although it holds a Trig.
    const Case cases[] {
        { "<VLKit name=\"Drums\"><Pad i=\"0\" name=\"Kick\" note=\"36\"/></VLKit>", voicekit::ReadResult::drumKit },
        { "<VLKit><Trig name=\"A\"/><Pad i=\"0\"/></VLKit>", voicekit::ReadResult::drumKit },
        { "<Kit><Trig/></Kit>", voicekit::ReadResult::unreadable },
        { "not xml", voicekit::ReadResult::unreadable },
    };

    for (const auto& c : cases)
    {
        // The list starts with one sound of its own, so a refused read that cleared or changed it
        // would be seen.
        std::vector<VoiceSoundKit> sounds;
        sounds.push_back (VoiceSoundKit::makeNew (1));
        EXPECT_EQ (voicekit::readKitText (c.text, sounds, 48000.0), c.result) << c.text;
        ASSERT_EQ (sounds.size(), 1u) << c.text;
        EXPECT_EQ (sounds[0].name, "Sound 1") << "the kit in use stays";
    }

    std::vector<VoiceSoundKit> sounds;
    ASSERT_EQ (voicekit::readKitText ("<VLKit/>", sounds, 48000.0), voicekit::ReadResult::ok);
    ASSERT_EQ (sounds.size(), 1u);
    EXPECT_EQ (sounds[0].name, "Kick");
    EXPECT_EQ (sounds[0].note, 36);

    // An empty Trig differs from a kit without sounds: it gives one sound with the default values
    // of a Trig, not the default Kick. It also replaces the Kick left in the list by the read
    // above.
    ASSERT_EQ (voicekit::readKitText ("<VLKit><Trig/></VLKit>", sounds, 48000.0), voicekit::ReadResult::ok);
    EXPECT_EQ (sounds[0].name, "Trigger");
    EXPECT_FLOAT_EQ (sounds[0].guardMs, 30.0f);
    EXPECT_TRUE (sounds[0].velocityFromHit);

    // A sound with no takes writes empty lists and no bank or audio
    juce::XmlElement root ("VLKit");
    voicekit::writeVoiceKitTriggers (sounds, root, 48000.0);
    const auto* trig = root.getChildByName ("Trig");
    ASSERT_NE (trig, nullptr);
    EXPECT_EQ (trig->getStringAttribute ("takeDb"), "");
    EXPECT_FALSE (trig->hasAttribute ("bank0") || trig->hasAttribute ("aud0"));
}

TEST (VoiceSoundKitFiles, AFailedWriteSaysSoAndKeepsTheKitFile)
{
    testsupport::TemporaryFolder temp;
    const auto good = temp.folder.getChildFile ("Good.vlkit");
    VoiceSoundKitFiles files;
    const std::vector<VoiceSoundKit> sounds { VoiceSoundKit::makeNew (1) };
    ASSERT_TRUE (files.saveVoiceSoundKit (good, sounds, 48000.0));

    // The target's folder is a file: nothing can be written there
    const auto blocker = temp.folder.getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    EXPECT_FALSE (files.saveVoiceSoundKit (blocker.getChildFile ("Bad.vlkit"), sounds, 48000.0));
    // The good kit was saved first, so a failed save must leave that file as the current one, and
    // saving in place must still go there.
    EXPECT_EQ (files.getKitFile(), good);
    EXPECT_TRUE (files.canSaveInPlace());

    ASSERT_TRUE (files.saveVoiceSoundKit (temp.folder.getChildFile ("Named"), sounds, 48000.0));
    EXPECT_EQ (files.getKitFile().getFileName(), "Named.vlkit") << "the kit's extension is added";
}

namespace
{
namespace voicesoundkitfilestest
{
/** Numbers as the older kit form wrote them: the framework's float text, one space between. */
juce::String spaced (const std::vector<float>& values)
{
    juce::StringArray parts;

    for (const float v : values)
        parts.add (juce::String (v));

    return parts.joinIntoString (" ");
}

/** A take's audio as the older form wrote it: base-64 of 16-bit little-endian samples at the take's own rate. */
juce::String olderAudio (int samples, float amplitude)
{
    juce::MemoryBlock block ((size_t) samples * 2);
    auto* bytes = static_cast<std::uint8_t*> (block.getData());

    for (int i = 0; i < samples; ++i)
    {
        // Going through the signed type first keeps the two's complement bits of negative samples,
        // which the unsigned shifts below then split.
        const auto v =
            (std::uint16_t) (std::int16_t) juce::roundToInt (amplitude * std::sin ((float) i * 0.05f) * 32767.0f);
        // The low byte goes first whatever the machine's own byte order. With amplitude 0.5,
        // sample 1 is 819, or 0x0333, written as 0x33 and then 0x03.
        bytes[2 * i] = (std::uint8_t) (v & 0xff);
        bytes[2 * i + 1] = (std::uint8_t) (v >> 8);
    }

    return block.toBase64Encoding();
}

// Adds one older-form take to the sound. The last feature marks the slot, 0.53 for slot 3, so a
// test can tell where each take ended up. The returned element belongs to the sound; a caller may
// overwrite its attributes but must not delete it.
juce::XmlElement* olderTake (juce::XmlElement& sound, int slot, double rate, int samples)
{
    std::vector<float> features (32, 0.0f);
    features[31] = 0.5f + (float) slot * 0.01f;
    features[0] = 0.25f;
    auto* t = sound.createNewChildElement ("Take");
    t->setAttribute ("i", slot);
    t->setAttribute ("rate", rate);
    t->setAttribute ("peak", juce::String (0.5f));
    t->setAttribute ("energy", juce::String (0.25f));
    t->setAttribute ("bright", juce::String (0.3f));
    t->setAttribute ("rec", 1);
    t->setAttribute ("used", 1);
    t->setAttribute ("features", spaced (features));
    t->setAttribute ("audio", olderAudio (samples, 0.5f));
    return t;
}

/** A kit in the older form, as the earlier build wrote it: a Kick that learned two templates and holds takes in
    slots 3 and 7 (0.25 s at 44.1 kHz), and a Snare with two takes at 48 kHz and nothing learned.
*/
juce::String olderKitText()
{
    juce::XmlElement root ("VLKit");
    root.setAttribute ("version", 1);
    auto* kick = root.createNewChildElement ("Sound");
    kick->setAttribute ("name", "Kick <&> \"hard\"");
    kick->setAttribute ("note", 36);
    kick->setAttribute ("vel", 0);
    kick->setAttribute ("sample", "/samples/kick one.wav");
    kick->setAttribute ("guard", juce::String (45.0f));
    kick->setAttribute ("type", 1);
    kick->setAttribute ("cut", 1);
    auto* learned = kick->createNewChildElement ("Learned");
    learned->setAttribute ("count", 2);

    for (const char* name : { "levelLo", "levelHi", "velGain", "brightLo", "brightHi", "tiltLo", "tiltHi", "simMin",
                              "maxConf", "minPeak", "scale" })
        learned->setAttribute (name, juce::String (0.5f));

    // Only the last of the 16 shape values is set, so a list that is cut short or shifted is
    // noticed.
    std::vector<float> shape (16, 0.0f);
    shape[15] = 0.125f;
    learned->setAttribute ("weights", spaced (std::vector<float> (33, 1.0f)));
    learned->setAttribute ("shape", spaced (shape));

    for (int i = 0; i < 2; ++i)
        learned->createNewChildElement ("T")->setAttribute ("v", spaced (std::vector<float> (33, 0.1f)));

    // Slot 7 is written ahead of slot 3 on purpose of order: the reader must sort the takes by
    // slot, not take them as they come in the text.
    olderTake (*kick, 7, 44100.0, 11025);
    olderTake (*kick, 3, 44100.0, 11025);

    auto* snare = root.createNewChildElement ("Sound");
    // The snare leaves out vel, guard, cut and Learned, so its expected values are the reader's
    // defaults.
    snare->setAttribute ("name", "Snare");
    snare->setAttribute ("note", 38);
    snare->setAttribute ("type", 2);
    olderTake (*snare, 0, 48000.0, 4800);
    // Replaces the features of the second take with just sixteen values, all 1, which also makes
    // the mean of the two takes easy to work out.
    olderTake (*snare, 1, 48000.0, 4800)->setAttribute ("features", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1");
    return root.toString (juce::XmlElement::TextFormat());
}
} // namespace voicesoundkitfilestest
} // namespace

TEST (VoiceSoundKitFiles, AKitOfTheOlderFormLoadsWithItsSoundsTakesAndAudioAndSavesInTheNewForm)
{
    testsupport::TemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("Old.vlkit");
    ASSERT_TRUE (file.replaceWithText (voicesoundkitfilestest::olderKitText()));

    std::vector<VoiceSoundKit> read;
    VoiceSoundKitFiles files;
    ASSERT_EQ (files.loadVoiceSoundKit (file, read, 48000.0), voicekit::ReadResult::ok);
    EXPECT_EQ (files.kitTitle(), "Old");
    ASSERT_EQ (read.size(), 2u) << "both sounds, not one default sound";

    const auto& kick = read[0];
    EXPECT_EQ (kick.name, "Kick <&> \"hard\"");
    EXPECT_EQ (kick.note, 36);
    EXPECT_FALSE (kick.velocityFromHit);
    EXPECT_EQ (kick.sample, "/samples/kick one.wav");
    EXPECT_FLOAT_EQ (kick.guardMs, 45.0f);
    EXPECT_EQ (kick.kind, 1);
    EXPECT_TRUE (kick.cutSelf);
    ASSERT_EQ (kick.takeCount, 2) << "the takes of slots 3 and 7 fill the first two";
    // Slot 3 comes first with 0.5 + 0.03 and slot 7 second with 0.5 + 0.07, although the text
    // lists them the other way round.
    EXPECT_NEAR (kick.banks[0][31], 0.53f, 1e-6f);
    EXPECT_NEAR (kick.banks[1][31], 0.57f, 1e-6f);
    EXPECT_NEAR (kick.takeDb[0], -6.02f, 0.01f) << "the linear peak in dB";
    // The energy is turned into dB like the peak: 20 * log10 (0.25) = -12.04.
    EXPECT_NEAR (kick.takeDbE[1], -12.04f, 0.01f);
    EXPECT_FLOAT_EQ (kick.takeBr[1], 0.3f);
    EXPECT_EQ (kick.tmplN, 2) << "the learned templates";
    EXPECT_FLOAT_EQ (kick.tmpl[15], 0.125f) << "the learned mean shape";

    for (int t = 0; t < 2; ++t)
    {
        ASSERT_TRUE (kick.takeHasAudio[(size_t) t]);
        // 0.25 s at 44.1 kHz comes back as 0.25 s at 48 kHz
        EXPECT_NEAR (kick.takeAudio[(size_t) t].getNumSamples(), 12000, 1);
    }

    // Sample 2400 at 48 kHz is 0.05 s in, which is sample 2205 of the older take at 44.1 kHz.
    EXPECT_NEAR (kick.takeAudio[0].getSample (0, 2400), 0.5f * std::sin (2205.0f * 0.05f), 0.01f);
    EXPECT_FALSE (kick.takeHasAudio[2]);
    EXPECT_TRUE (kick.sampleFromTake) << "its first take plays until its sample file is loaded";
    EXPECT_EQ (kick.sampleAudio.getNumSamples(), kick.takeAudio[0].getNumSamples());

    const auto& snare = read[1];
    EXPECT_EQ (snare.name, "Snare");
    EXPECT_TRUE (snare.velocityFromHit);
    EXPECT_EQ (snare.kind, 2);
    EXPECT_FLOAT_EQ (snare.guardMs, 30.0f);
    ASSERT_EQ (snare.takeCount, 2);
    // This take was recorded at 48 kHz and is read at 48 kHz, so its length must be exact.
    EXPECT_EQ (snare.takeAudio[1].getNumSamples(), 4800);
    EXPECT_EQ (snare.tmplN, 2) << "nothing learned: the mean shape is taught again from the takes";
    // The mean of the two takes: (0.25 + 1) / 2 = 0.625 for the first value and (0 + 1) / 2 = 0.5
    // for the last.
    EXPECT_FLOAT_EQ (snare.tmpl[0], 0.625f);
    EXPECT_FLOAT_EQ (snare.tmpl[15], 0.5f);

    // The matching model is built from the takes, so both sounds fire
    VoiceKitSlots slots;
    ASSERT_EQ (buildVoiceKitModel (read.data(), (int) read.size(), 10.0, slots), 2);
    EXPECT_TRUE (slots[0].hasTemplate && slots[1].hasTemplate);
    EXPECT_EQ (slots[0].templateCount, 2);

    // Saves over the older file itself, so the second load below reads the converted kit.
    ASSERT_TRUE (files.saveVoiceSoundKit (file, read, 48000.0));
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("<Trig") && ! text.contains ("<Sound")) << "saving writes the new form";

    std::vector<VoiceSoundKit> again;
    ASSERT_EQ (files.loadVoiceSoundKit (file, again, 48000.0), voicekit::ReadResult::ok);
    ASSERT_EQ (again.size(), 2u);
    EXPECT_EQ (again[0].takeCount, 2);
    EXPECT_EQ (again[1].tmplN, 2);
    EXPECT_NEAR (again[0].takeAudio[1].getNumSamples(), 12000, 3) << "the same duration, to the rounding of two rates";
}

TEST (VoiceSoundKitFiles, AnOlderKitsValuesAreClampedAndItsListsAndAudioCapped)
{
    juce::String text ("<VLKit version=\"1\">");

    for (int s = 0; s < 10; ++s)
    {
        text << "<Sound name=\"" << juce::String::repeatedString ("n", 200) << "\" note=\"300\" guard=\"1e39\""
             << " type=\"9\" vel=\"nan\"><Learned count=\"99\" shape=\"" << juce::String::repeatedString ("1e39 ", 40)
             << "\">" << juce::String::repeatedString ("<T v=\"nan\"/>", 20) << "</Learned>";

        // Slots run from -3 to 29, of which only 0 to 11 exist. Slot 0 gets a rate below zero and
        // the oversized audio claim; the others get a rate too large for a float.
        for (int i = -3; i < 30; ++i)
            text << "<Take i=\"" << i << "\" rate=\"" << (i == 0 ? "-5" : "1e39") << "\" peak=\"1e39\" energy=\"nan\""
                 << " bright=\"7\" features=\"" << juce::String::repeatedString ("-1e39 ", 100) << "\" audio=\""
                 << (i == 0 ? "2000000000." + juce::String::repeatedString ("zzzz", 30000)
                            : juce::String ("8.AAAAAAAAAAA"))
                 << "\"/>";

        // The slot of this last take is no number. Slot 0 keeping its long audio, as checked at
        // the end, shows that the take did not replace it.
        text << "<Take i=\"nan\" audio=\"4.AAAAAA\"/></Sound>";
    }

    text << "</VLKit>";
    std::vector<VoiceSoundKit> read;
    ASSERT_EQ (voicekit::readKitText (text, read, 48000.0), voicekit::ReadResult::ok);
    ASSERT_EQ ((int) read.size(), voicekit::maxSounds) << "at most eight sounds";

    const auto& s = read[0];
    EXPECT_EQ (s.name.length(), voicekit::maxNameLength);
    EXPECT_EQ (s.note, 127);
    EXPECT_EQ (s.kind, 0) << "a type outside 0..5 counts as Auto";
    // A vel that is no number leaves the velocity on, whereas a vel of 0 turns it off.
    EXPECT_TRUE (s.velocityFromHit);
    EXPECT_FLOAT_EQ (s.guardMs, voicekit::maxGuardMs);
    EXPECT_EQ (s.takeCount, VoiceSoundKit::maxTakes) << "twelve take slots";
    EXPECT_EQ (s.tmplN, VoiceSoundKit::maxTakes);
    EXPECT_FLOAT_EQ (s.tmpl[15], 1.0e6f);
    EXPECT_FLOAT_EQ (s.takeDb[0], 24.0f);
    // An energy that is no number ends at the floor of -60 dB, as silence would.
    EXPECT_FLOAT_EQ (s.takeDbE[0], -60.0f);
    EXPECT_FLOAT_EQ (s.takeBr[11], 1.0f);
    EXPECT_FLOAT_EQ (s.banks[11][31], -1.0e6f);

    // The take of a text that claims gigabytes at 8 kHz keeps 4 s, read at 48 kHz
    EXPECT_EQ (s.takeAudio[0].getNumSamples(), 4 * 48000);
    EXPECT_TRUE (s.takeHasAudio[11]);
    // Eight bytes are four 16-bit samples, and 4 * 48000 / 192000 = 1, so even the shortest take
    // keeps a sample and counts as having audio.
    EXPECT_EQ (s.takeAudio[11].getNumSamples(), 1) << "four stored samples at 192 kHz";
}
