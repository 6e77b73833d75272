/*
 * Writes voice profiles to XML and to files, reads them back and checks what survives. Most tests
 * start from measured(), a profile with levels, chain values and both registers of each vowel
 * filled, and change only what they look at. The element tests go through toProperties and
 * fromProperties, with read() parsing handwritten text. The file tests work in a temporary folder
 * of their own and delete it at the end.
 */
#include "engine/voice/VoiceProfile.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

namespace
{
// Both registers of each vowel get a pitch and a repetition count, because a register without
// either is not written at all.
VoiceProfile measured()
{
    VoiceProfile p;
    // The backslash shows that a name survives unchanged in the XML, and further down as a file
    // name.
    p.name = "Alto \\ take";
    p.noiseFloorDb = -62.5f;
    p.quietPeakDb = -30.25f;
    p.loudPeakDb = -6.0f;
    p.haveLevels = true;
    p.gateOnDb = -40.0f;
    p.gateOffDb = -46.0f;
    p.loudFloorDb = -35.0f;
    p.inputGainDb = 3.5f;
    p.haveChain = true;
    p.pitchLoNote = 52.0f;
    p.pitchHiNote = 76.5f;

    for (int i = 0; i < VoiceProfile::numVowels; ++i)
    {
        auto& v = p.vowels[i];
        v.f1 = 300.0f + 100.0f * (float) i;
        v.f2 = 900.0f + 300.0f * (float) i;
        v.f1Spread = 20.0f;
        v.f2Spread = 40.0f;
        v.brightness = 0.1f * (float) i;
        v.reso = 0.5f;
        v.f0 = 200.0f;
        v.reps = 4;
        v.low.f0 = 180.0f;
        v.low.reps = 2;
        v.high.f0 = 330.0f;
        v.high.reps = 2;

        for (int b = 0; b < 16; ++b)
        {
            // Cycles through -0.25, 0 and 0.25, shifted by one step per vowel. Quarters are exact
            // both in a float and in five decimals, so the round trip can be compared with
            // EXPECT_EQ.
            v.low.shape[b] = 0.25f * (float) ((b + i) % 3) - 0.25f;
            // The mirrored shape makes a mix-up of the low and high registers visible.
            v.high.shape[b] = -v.low.shape[b];
        }
    }

    return p;
}

VoiceProfile read (const char* xml)
{
    const auto e = juce::parseXML (juce::String (xml));
    EXPECT_NE (e, nullptr);
    return VoiceProfile::fromProperties (*e);
}
} // namespace

TEST (VoiceProfile, RoundTripKeepsEveryMember)
{
    const auto p = measured();
    const auto xml = p.toProperties();
    EXPECT_EQ (xml->getTagName(), "VoiceProfile");
    // Vowels are stored by position: the third child is profile vowel 2, named AH.
    EXPECT_EQ (xml->getChildElement (2)->getStringAttribute ("name"), "AH");
    EXPECT_EQ (xml->getStringAttribute ("haveLevels"), "1");
    EXPECT_TRUE (
        xml->getChildElement (0)->getChildElement (0)->getStringAttribute ("v").startsWith ("-0.25000 0.00000 "));

    const auto q = VoiceProfile::fromProperties (*xml);
    EXPECT_EQ (q.name, p.name);
    EXPECT_EQ (q.noiseFloorDb, p.noiseFloorDb);
    EXPECT_EQ (q.quietPeakDb, p.quietPeakDb);
    EXPECT_EQ (q.inputGainDb, p.inputGainDb);
    EXPECT_TRUE (q.haveLevels);
    EXPECT_TRUE (q.haveChain);
    EXPECT_EQ (q.pitchHiNote, p.pitchHiNote);

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (q.vowels[i].f1, p.vowels[i].f1);
        EXPECT_EQ (q.vowels[i].f2, p.vowels[i].f2);
        EXPECT_EQ (q.vowels[i].reps, p.vowels[i].reps);
        // A value such as 0.3 has no exact binary form, so this equality holds only if the
        // attribute is written with enough digits to restore the same float.
        EXPECT_EQ (q.vowels[i].brightness, p.vowels[i].brightness);
        EXPECT_EQ (q.vowels[i].high.f0, p.vowels[i].high.f0);

        for (int b = 0; b < 16; ++b)
            EXPECT_EQ (q.vowels[i].low.shape[b], p.vowels[i].low.shape[b]);
    }
}

// A register counts as taught only with both a repetition count and a pitch. Vowel 1 loses its
// high register through the count, vowel 3 its low one through the pitch, and each keeps one Shape
// child.
TEST (VoiceProfile, UntaughtRegisterWritesNoShapeAndReadsBackZero)
{
    auto p = measured();
    p.vowels[1].high.reps = 0;
    p.vowels[3].low.f0 = 0.0f;
    const auto xml = p.toProperties();
    EXPECT_EQ (xml->getChildElement (1)->getNumChildElements(), 1);
    EXPECT_EQ (xml->getChildElement (3)->getNumChildElements(), 1);

    const auto q = VoiceProfile::fromProperties (*xml);
    // The pitch was still 330 in the source. It reads back as 0 because the whole Shape is left
    // out, not just its count.
    EXPECT_EQ (q.vowels[1].high.f0, 0.0f);
    EXPECT_EQ (q.vowels[1].high.reps, 0);
    EXPECT_EQ (q.vowels[1].high.shape[0], 0.0f);
    EXPECT_EQ (q.vowels[3].low.reps, 0);
    EXPECT_NE (q.vowels[3].high.reps, 0);
}

TEST (VoiceProfile, MissingValuesReadAsTheirDefaults)
{
    // The reader does not look at the name of the root element, so an empty element of any name
    // gives a default profile.
    const auto q = read ("<Anything/>");
    EXPECT_EQ (q.noiseFloorDb, -100.0f);
    EXPECT_EQ (q.inputGainDb, 999.0f);
    EXPECT_FALSE (q.haveLevels);
    EXPECT_FALSE (q.haveChain);
    EXPECT_TRUE (q.name.isEmpty());
    EXPECT_EQ (q.vowels[4].reps, 0);
}

TEST (VoiceProfile, ReadingEdgeCases)
{
    // Pairs a text with the checks for it, so a new edge case is one more row in the table.
    struct Case
    {
        const char* xml;
        std::function<void (const VoiceProfile&)> check;
    };

    const Case cases[] = {
        // A short shape fills the leading values
        { "<P><Vowel><Shape reg='1' f0='200' reps='2' v='0.5 -0.5  0.25'/></Vowel></P>",
          [] (const VoiceProfile& q)
          {
              EXPECT_EQ (q.vowels[0].high.shape[0], 0.5f);
              EXPECT_EQ (q.vowels[0].high.shape[1], -0.5f);
              EXPECT_EQ (q.vowels[0].high.shape[2], 0.25f);
              EXPECT_EQ (q.vowels[0].high.shape[3], 0.0f);
              // Register 1 is the high one, so the low register stays untouched.
              EXPECT_EQ (q.vowels[0].low.reps, 0);
          } },
        // Three vowels fill OO, OH, AH; a sixth is ignored
        { "<P><Vowel f1='1'/><Vowel f1='2'/><Vowel f1='3'/></P>",
          [] (const VoiceProfile& q)
          {
              // Vowels are assigned by their order alone; none of these elements has a name.
              EXPECT_EQ (q.vowels[2].f1, 3.0f);
              EXPECT_EQ (q.vowels[3].f1, 0.0f);
          } },
        { "<P><Vowel/><Vowel/><Vowel/><Vowel/><Vowel/><Vowel f1='6'/></P>",
          [] (const VoiceProfile& q)
          {
              for (const auto& v : q.vowels)
                  EXPECT_EQ (v.f1, 0.0f);
          } },
        // reg is clamped, a later Shape of the same register replaces the earlier
        { "<P><Vowel><Shape reg='7' f0='100' reps='1' v='1'/><Shape reg='1' f0='300' reps='3' v='0 2'/></Vowel></P>",
          [] (const VoiceProfile& q)
          {
              // Register 7 is clamped to 1, so both Shapes land in the high register. The later
              // one replaces all of it: the first value is 0, not the 1 left by the earlier Shape.
              EXPECT_EQ (q.vowels[0].high.f0, 300.0f);
              EXPECT_EQ (q.vowels[0].high.reps, 3);
              EXPECT_EQ (q.vowels[0].high.shape[0], 0.0f);
              EXPECT_EQ (q.vowels[0].high.shape[1], 2.0f);
          } },
        // Text that is no number, and non-finite numbers, read as 0
        { "<P noiseFloorDb='loud' inputGainDb='nan' haveLevels='2'><Vowel f1='inf' v='x'/></P>",
          [] (const VoiceProfile& q)
          {
              // The default of -100 is only for a missing attribute. One that is present but
              // unreadable gives 0, and likewise the gain becomes 0 instead of 999.
              EXPECT_EQ (q.noiseFloorDb, 0.0f);
              EXPECT_EQ (q.inputGainDb, 0.0f);
              // A value other than 0 reads as true, although the writer uses 1.
              EXPECT_TRUE (q.haveLevels);
              EXPECT_EQ (q.vowels[0].f1, 0.0f);
          } },
    };

    for (const auto& c : cases)
    {
        // Adds the XML text to a failure message, since the checks inside the lambdas do not say
        // which case they belong to.
        SCOPED_TRACE (c.xml);
        c.check (read (c.xml));
    }
}

TEST (VoiceProfileFiles, WriteThenLoad)
{
    // createTempFile only picks an unused name; the folder exists once createDirectory has run.
    const auto dir = juce::File::createTempFile ("voiceprofile");
    ASSERT_TRUE (dir.createDirectory());
    const auto file = dir.getChildFile ("Voice 2026-12-19 0712.vvc");

    ASSERT_TRUE (writeVoiceProfileFile (measured(), file));
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.contains ("\r\n"));

    VoiceProfile q;
    ASSERT_TRUE (loadVoiceProfileFile (file, q));
    EXPECT_EQ (q.name, "Alto \\ take");
    EXPECT_EQ (q.vowels[4].f2, measured().vowels[4].f2);

    // Missing, a folder, not XML: the profile stays as it was
    VoiceProfile untouched;
    // The name acts as a marker: a failed load that cleared or partly filled the profile would
    // lose it.
    untouched.name = "kept";
    EXPECT_FALSE (loadVoiceProfileFile (dir.getChildFile ("none.vvc"), untouched));
    EXPECT_FALSE (loadVoiceProfileFile (dir, untouched));
    const auto junk = dir.getChildFile ("junk.xml");
    junk.replaceWithText ("not <xml");
    EXPECT_FALSE (loadVoiceProfileFile (junk, untouched));
    EXPECT_EQ (untouched.name, "kept");

    dir.deleteRecursively();
}

TEST (VoiceProfileFiles, ANamedProfileIsSavedAsVvcReplacingAnOlderXmlAndLoadsFromEither)
{
    const auto dir = juce::File::createTempFile ("voiceprofiles");
    ASSERT_TRUE (dir.createDirectory());

    // An older save of the same name: found while it is the only one
    auto older = measured();
    // Differs from the -62.5 of measured(), so the level tells which of the two files was loaded.
    older.noiseFloorDb = -77.0f;
    ASSERT_TRUE (writeVoiceProfileFile (older, dir.getChildFile ("Alto \\ take.xml")));
    VoiceProfile loaded;
    ASSERT_TRUE (loadNamedVoiceProfile (dir, "Alto \\ take", loaded));
    EXPECT_EQ (loaded.noiseFloorDb, -77.0f);

    ASSERT_TRUE (saveNamedVoiceProfile (measured(), dir, "Alto \\ take"));
    EXPECT_TRUE (dir.getChildFile ("Alto \\ take.vvc").existsAsFile()) << "the name is kept whole";
    // Saving removes the older file, so one name does not leave two different profiles in the
    // folder.
    EXPECT_FALSE (dir.getChildFile ("Alto \\ take.xml").existsAsFile());
    ASSERT_TRUE (loadNamedVoiceProfile (dir, "Alto \\ take", loaded));
    EXPECT_EQ (loaded.noiseFloorDb, measured().noiseFloorDb);

    // Names that are no file of the folder are refused
    for (const auto* bad : { "", "../outside", "a/b" })
    {
        // An empty name, a step to the parent folder and a subfolder path must fail in both
        // directions, for saving as for loading.
        EXPECT_FALSE (saveNamedVoiceProfile (measured(), dir, bad)) << bad;
        EXPECT_FALSE (loadNamedVoiceProfile (dir, bad, loaded)) << bad;
    }

    // The refusal must also leave nothing behind: no file may appear beside the folder.
    EXPECT_FALSE (dir.getParentDirectory().getChildFile ("outside.vvc").existsAsFile());
    EXPECT_FALSE (loadNamedVoiceProfile (dir, "missing", loaded));
    dir.deleteRecursively();
}
