/*
 * Checks that a voice kit survives the way to an XML file and back, and that bad input is bounded
 * or refused. One sound filled with unusual values is written, read and compared field by field,
 * then turned into the trigger slot the tracker matches with. Hand-written kit texts cover the
 * reader on its own: values out of range are clamped and surplus entries dropped, while a text
 * that is no voice kit gives an error and leaves the caller's list as it was.
 */
#include "engine/voice/VoiceKitFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

namespace
{
namespace voicekitfiletest
{
// A sound with its fields moved off the usual values, so that one lost on the way shows up. The
// name needs XML escaping, and fractions such as 0.125 and -0.25 are exact in binary, so they can
// be compared with EXPECT_EQ after passing through text.
VoiceSound taught()
{
    auto s = VoiceSound::makeNew (2);
    s.name = "Kick <&> \"hard\"";
    s.note = 36;
    s.velocityFromHit = false;
    s.samplePath = "/samples/kick one.wav";
    s.guardMs = 45.0f;
    s.type = VoiceSound::kick;
    s.cutSelf = true;
    s.learned.templateCount = 2;
    s.learned.templates[1][32] = -0.25f;
    s.learned.weights[3] = 2.5f;
    s.learned.meanShape[15] = 0.125f;
    s.learned.levelLoDb = -33.0f;
    s.learned.brightHi = 0.75f;
    s.learned.featureScale = 1.5f;

    auto& take = s.takes[3];
    take.audio.setSize (1, 480);

    for (int i = 0; i < 480; ++i)
        take.audio.setSample (0, i, std::sin ((float) i * 0.1f) * 0.5f);

    take.sampleRate = 44100.0;
    take.features[31] = 0.5f;
    take.peak = 0.5f;
    take.recorded = take.usedForTemplate = true;
    return s;
}
} // namespace voicekitfiletest
} // namespace

TEST (VoiceKitFile, AKitWritesAndReadsBackEverySoundWithItsLearningAndTakeAudio)
{
    testsupport::TemporaryFolder temp;
    // The Kits folder does not exist yet, so writing has to create it.
    const auto file = temp.folder.getChildFile ("Kits").getChildFile ("Beat.vlkit");
    const std::vector<VoiceSound> sounds { VoiceSound::makeNew (1), voicekitfiletest::taught() };

    ASSERT_TRUE (voicekit::writeKitFile (sounds, file));
    EXPECT_EQ (file.getParentDirectory().findChildFiles (juce::File::findFiles, false).size(), 1)
        << "no temporary sibling is left behind";

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VLKit")) << "CR LF lines";

    std::vector<VoiceSound> read;
    ASSERT_EQ (voicekit::readKitFile (file, read), voicekit::ReadResult::ok);
    ASSERT_EQ (read.size(), 2u);
    EXPECT_EQ (read[0].name, "Sound 1");
    EXPECT_EQ (read[0].note, 38);
    EXPECT_EQ (read[0].learned.featureScale, 1.0f) << "a new sound learned nothing but keeps its scale";

    const auto& s = read[1];
    const auto original = voicekitfiletest::taught();
    EXPECT_EQ (s.name, original.name);
    EXPECT_EQ (s.note, 36);
    EXPECT_FALSE (s.velocityFromHit);
    EXPECT_EQ (s.samplePath, original.samplePath);
    EXPECT_EQ (s.guardMs, 45.0f);
    EXPECT_EQ (s.type, VoiceSound::kick);
    EXPECT_TRUE (s.cutSelf);
    EXPECT_EQ (s.learned.templateCount, 2);
    EXPECT_EQ (s.learned.templates[1][32], -0.25f);
    EXPECT_EQ (s.learned.weights[3], 2.5f);
    EXPECT_EQ (s.learned.meanShape[15], 0.125f);
    EXPECT_EQ (s.learned.levelLoDb, -33.0f);
    EXPECT_EQ (s.learned.featureScale, 1.5f);

    const auto& take = s.takes[3];
    ASSERT_EQ (take.audio.getNumSamples(), 480);
    // The audio is compared with a tolerance, unlike the other fields, so it may lose a little
    // precision in the file.
    EXPECT_NEAR (take.audio.getSample (0, 100), original.takes[3].audio.getSample (0, 100), 1.0e-4f);
    EXPECT_EQ (take.sampleRate, 44100.0);
    EXPECT_EQ (take.features[31], 0.5f);
    EXPECT_TRUE (take.recorded && take.usedForTemplate);
    EXPECT_EQ (s.takes[0].audio.getNumSamples(), 0) << "empty slots stay empty";

    // What the tracker matches by
    const auto slot = s.toTriggerSlot (2.5);
    EXPECT_TRUE (slot.enabled);
    EXPECT_EQ (slot.note, 36);
    // 45 ms divided by 2.5 ms per frame is 18.
    EXPECT_EQ (slot.cooldownFrames, 18) << "45 ms of 2.5 ms frames";
    EXPECT_TRUE (slot.cutSelf);
    EXPECT_EQ (slot.minFrames, 2);
    auto hat = s;
    hat.type = VoiceSound::hiHat;
    EXPECT_EQ (hat.toTriggerSlot (2.5).minFrames, 1) << "a hi-hat is told apart a frame sooner";
    EXPECT_FALSE (read[0].toTriggerSlot (2.5).enabled) << "nothing taught: the slot stays off";
}

TEST (VoiceKitFile, ValuesAreClampedAndListsCappedAsTheKitIsRead)
{
    juce::String text ("<VLKit>");

    // Builds eleven sounds, three more than are kept, with nearly every value out of range. Count
    // claims 40 templates while 20 are listed, and both exceed the twelve that fit.
    for (int i = 0; i < 11; ++i)
        text << "<Sound name=\"" << juce::String::repeatedString ("n", 200) << "\" note=\"300\" guard=\"5\" type=\"9\""
             << " cut=\"7\"><Learned count=\"40\" scale=\"0\" brightHi=\"9\" weights=\"1e40 nan -3\">"
             << juce::String::repeatedString ("<T v=\"1 2\"/>", 20) << "</Learned>"
             << "<Take i=\"12\" rec=\"1\"/><Take i=\"-1\" rec=\"1\"/><Take i=\"11\" rate=\"1e9\" rec=\"1\"/></Sound>";

    text << "</VLKit>";

    std::vector<VoiceSound> read;
    ASSERT_EQ (voicekit::readKitText (text, read), voicekit::ReadResult::ok);
    ASSERT_EQ ((int) read.size(), voicekit::maxSounds) << "at most eight sounds";

    // The last sound kept, which shows that the limits still apply at the end of the list. Guard 5
    // is raised to 30, note 300 cut to 127 and type 9 to 5.
    const auto& s = read[7];
    EXPECT_EQ (s.name.length(), voicekit::maxNameLength);
    EXPECT_EQ (s.note, 127);
    EXPECT_EQ (s.guardMs, 30.0f);
    EXPECT_EQ (s.type, 5);
    EXPECT_TRUE (s.cutSelf);
    EXPECT_EQ (s.learned.templateCount, TriggerSlot::maxTemplates) << "twelve templates at most";
    // A scale of 0 in the text must not come through as 0.
    EXPECT_GT (s.learned.featureScale, 0.0f);
    EXPECT_EQ (s.learned.brightHi, 1.0f);
    // 1e40 is beyond the range of a float, so it has to be limited to 1e6 before it can turn into
    // infinity.
    EXPECT_EQ (s.learned.weights[0], 1.0e6f);
    EXPECT_EQ (s.learned.weights[1], 0.0f) << "no number reads as 0";
    EXPECT_EQ (s.learned.weights[2], -3.0f);
    EXPECT_TRUE (s.takes[11].recorded);
    EXPECT_EQ (s.takes[11].sampleRate, 192000.0);
    EXPECT_FALSE (s.takes[0].recorded) << "takes outside the twelve slots are left out";
}

TEST (VoiceKitFile, WhatIsNoVoiceKitIsRefusedAndChangesNothing)
{
    struct Case
    {
        const char* text;
        voicekit::ReadResult result;
    };

    // A drum kit has the same root element as a voice kit, so its Pad entries tell them apart and
    // it gets a result of its own. A root without any sounds is unreadable.
    const Case cases[] {
        { "<VLKit version=\"1\" name=\"Drums\"><Pad i=\"0\" note=\"36\"/></VLKit>", voicekit::ReadResult::drumKit },
        { "<VLKit/>", voicekit::ReadResult::unreadable },
        { "<VLVoicePreset><Sound/></VLVoicePreset>", voicekit::ReadResult::unreadable },
        { "<VLKit><Sound", voicekit::ReadResult::unreadable },
        { "<!DOCTYPE x [<!ENTITY a \"b\">]><VLKit><Sound/></VLKit>", voicekit::ReadResult::unreadable },
    };

    for (const auto& c : cases)
    {
        // Starts with one sound in the list, so that a reader clearing or filling it before the
        // refusal would be noticed.
        std::vector<VoiceSound> sounds { VoiceSound::makeNew (1) };
        EXPECT_EQ (voicekit::readKitText (c.text, sounds), c.result) << c.text;
        ASSERT_EQ (sounds.size(), 1u) << c.text;
        EXPECT_EQ (sounds[0].name, "Sound 1");
    }

    std::vector<VoiceSound> sounds;
    EXPECT_EQ (voicekit::readKitFile (juce::File ("/nonexistent/kit.vlkit"), sounds), voicekit::ReadResult::unreadable);
}
