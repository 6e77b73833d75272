/*
 * These tests drive a KitPlayer through its XML kit document in both directions: what a kit
 * writes, what it reads back, and how it treats values that are missing, malformed or out of
 * range. Most of them build a document or a kit in memory, pass it through readKitDocument or
 * writeKitDocument, and then look at the pads. The sounds involved are real WAV files in a
 * temporary folder, because pads load and resolve them from disk. The rest call the path helpers
 * and the loop clamping directly, with small tables of inputs and expected results.
 */
#include "engine/instruments/InstrumentTestHelpers.h"
#include "engine/instruments/sampler/SampleTestFiles.h"

#include "engine/instruments/sampler/KitPlayer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

using namespace instrumenttests;

namespace
{
class KitDocumentTest : public ::testing::Test
{
protected:
    // Creates the parent folders first, so a nested path such as "Kits/A/Sounds/Snare.wav" works
    // in one call. The tone is 441 Hz at 44100 Hz, which is 100 samples a cycle.
    juce::File sound (const juce::String& relative, int length = 4800)
    {
        const auto file = temp.folder.getChildFile (relative);
        file.getParentDirectory().createDirectory();
        return writeMonoWav (file, makeSine (441.0, 44100.0, length), 44100.0);
    }

    // Gives null for malformed XML, and the tests dereference the result directly, so the literals
    // passed in must be well formed.
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text) { return juce::parseXML (text); }

    testsupport::TemporaryFolder temp;
    KitPlayer kit;
};
} // namespace

TEST_F (KitDocumentTest, AFreshKitWritesSixteenDefaultPadsAndNoSlicer)
{
    const auto doc = kit.writeKitDocument ({});
    EXPECT_EQ (doc->getTagName(), "VLKit");
    EXPECT_EQ (doc->getStringAttribute ("name"), "New kit");
    EXPECT_EQ (doc->getNumChildElements(), 16);
    EXPECT_EQ (doc->getChildByName ("Slicer"), nullptr);

    const char* names[] = { "Kick",     "Rim",   "Snare", "Clap",   "Closed hat", "Open hat", "Low tom", "Mid tom",
                            "High tom", "Crash", "Ride",  "Shaker", "Perc 1",     "Perc 2",   "Perc 3",  "Perc 4" };
    int i = 0;

    for (const auto* pad : doc->getChildIterator())
    {
        EXPECT_EQ (pad->getStringAttribute ("name"), names[i]);
        // An empty pad leaves these attributes out altogether instead of writing empty or sentinel
        // values.
        EXPECT_FALSE (pad->hasAttribute ("file"));
        EXPECT_FALSE (pad->hasAttribute ("loopS"));
        EXPECT_FALSE (pad->hasAttribute ("loopE"));
        ++i;
    }

    EXPECT_EQ (doc->getChildElement (0)->getStringAttribute ("colour"), "ffe8774a");
    EXPECT_EQ (kit.getPad (4).chokeGroup, 1);
    EXPECT_FALSE (kit.hasUnsavedChanges());
}

TEST_F (KitDocumentTest, ADocumentRoundTripsThroughTheKitFolder)
{
    const auto kick = sound ("Sounds/Kick.wav");
    ASSERT_TRUE (kit.loadPadSampleFile (0, kick.getFullPathName()));
    auto& pad = kit.getPad (0);
    pad.level = -6.5f;
    pad.tune = 3.0f;
    pad.playMode = 2;
    // These points survive the round trip because the loop, 200 to 1200, lies strictly inside a
    // region that starts at 100 in a 4800-sample sound. A loop on the region edges would be
    // dropped.
    pad.start = 100;
    pad.loopStart = 200;
    pad.loopEnd = 1200;
    pad.routes.push_back ({ 1, 3, 0.25f, true });
    kit.publishPadSnapshot();
    kit.setKitName ("  Mine  ");

    const auto doc = kit.writeKitDocument (temp.folder);
    EXPECT_EQ (doc->getChildElement (0)->getStringAttribute ("relPath"), "Sounds/Kick.wav");

    // A second player starts from defaults, so the values checked below can only have come from
    // the document.
    KitPlayer other;
    other.readKitDocument (*doc, temp.folder);
    const auto& read = other.getPad (0);
    EXPECT_EQ (other.getKitName(), "Mine");
    ASSERT_TRUE (read.hasSample());
    EXPECT_EQ (read.filePath, kick.getFullPathName());
    EXPECT_FLOAT_EQ (read.level, -6.5f);
    EXPECT_EQ (read.start, 100);
    EXPECT_EQ (read.loopStart, 200);
    EXPECT_EQ (read.loopEnd, 1200);
    ASSERT_EQ (read.routes.size(), 1u);
    EXPECT_TRUE (read.routes[0].bipolar);
    EXPECT_EQ (other.countLoadedPads(), 1);
}

TEST_F (KitDocumentTest, ReadingClampsAndDefaults)
{
    // Non-finite numbers are replaced: tune "nan" becomes 0 and dropMs "nan" becomes 60. Finite
    // ones are clamped to the nearest limit: note 500 gives 127, pan -7 gives -1, glide 1e9 gives
    // 2000. The pads with index 16 and with no index must not stop the read, since pads 2 and 3
    // come after them.
    const auto doc = parse (R"(<VLKit name="K" level="nan">
        <Pad i="4" note="500" level="inf" pan="-7" tune="nan" glide="1e9" rnd="-5" dropMs="nan" sus="3" cutoff="-1" filtType="44"/>
        <Pad i="16" name="bad"/><Pad name="no index"/>
        <Pad i="2" press="2"/>
        <Pad i="3"><R/><R/><R/><R/><R/><R/><R/><R/><R/><R/><R s="9" t="-3" d="nan"/></Pad>
      </VLKit>)");
    kit.readKitDocument (*doc, {});

    const auto& p = kit.getPad (4);
    EXPECT_EQ (kit.getMasterLevelDb(), 0.0f);
    EXPECT_EQ (p.note, 127);
    EXPECT_EQ (p.level, 0.0f);
    EXPECT_EQ (p.pan, -1.0f);
    EXPECT_EQ (p.tune, 0.0f);
    EXPECT_EQ (p.glideMs, 2000.0f);
    EXPECT_EQ (p.randomPitch, 0.0f);
    EXPECT_EQ (p.dropMs, 60.0f);
    EXPECT_EQ (p.sustain, 1.0f);
    EXPECT_EQ (p.cutoff, 20.0f);
    EXPECT_EQ (p.filterType, 9);
    EXPECT_EQ (p.chokeGroup, 0) << "a missing choke is 0, even on the hat pads";
    EXPECT_EQ (p.name, "Closed hat");

    // Pad 2 has no R element. Its press attribute alone is read as a route from source 1 to target
    // 3, and press 2 gives a depth of 0.5.
    ASSERT_EQ (kit.getPad (2).routes.size(), 1u);
    EXPECT_EQ (kit.getPad (2).routes[0].source, 1);
    EXPECT_EQ (kit.getPad (2).routes[0].target, 3);
    EXPECT_FLOAT_EQ (kit.getPad (2).routes[0].depth, 0.5f);
    // Pad 3 lists more than eight R elements, and eight is the most a pad keeps.
    EXPECT_EQ (kit.getPad (3).routes.size(), 8u);
}

TEST_F (KitDocumentTest, SoundsResolveByPathRelativePathAndName)
{
    const auto inSounds = sound ("Kits/A/Sounds/Snare.wav");
    const auto kitFolder = inSounds.getParentDirectory().getParentDirectory();
    // Nothing is ever created at this path, so only its file name can lead to a sound.
    const auto gone = temp.folder.getChildFile ("elsewhere/Snare.wav").getFullPathName();

    EXPECT_EQ (resolveKitSamplePath (gone, {}, kitFolder), inSounds.getFullPathName());
    EXPECT_EQ (resolveKitSamplePath ({}, "Sounds/Snare.wav", kitFolder), inSounds.getFullPathName());

    // This second Snare.wav must be created after the lookups above. With it in place they would
    // find it before the copy in Sounds.
    const auto direct = sound ("Kits/A/Snare.wav");
    EXPECT_EQ (resolveKitSamplePath (gone, {}, kitFolder), direct.getFullPathName()) << "the kit folder wins";

    // Nothing leaves the kit's folder, and a relative file without a folder is never resolved.
    sound ("Kits/outside.wav");
    // The file does exist, so the empty result comes from refusing the path and not from a failed
    // search.
    EXPECT_EQ (resolveKitSamplePath ({}, "../outside.wav", kitFolder), "");
    EXPECT_EQ (resolveKitSamplePath ("Sounds/Snare.wav", {}, {}), "");

    const auto doc = parse (R"(<VLKit><Pad i="0" file="Sounds/Snare.wav"/></VLKit>)");
    kit.readKitDocument (*doc, {});
    EXPECT_FALSE (kit.getPad (0).hasSample());
    // The unresolved text is kept, so the pad counts as missing its sound and not as simply empty.
    EXPECT_EQ (kit.getPad (0).missingFile, "Sounds/Snare.wav");
    EXPECT_EQ (kit.countMissingSamples(), 1);
}

TEST_F (KitDocumentTest, OneSoundForSeveralPadsIsDecodedOnce)
{
    const auto path = sound ("Hit.wav").getFullPathName();
    auto doc = std::make_unique<juce::XmlElement> ("VLKit");

    for (int i = 0; i < 3; ++i)
    {
        auto* pad = doc->createNewChildElement ("Pad");
        pad->setAttribute ("i", i);
        pad->setAttribute ("file", path);
    }

    kit.readKitDocument (*doc, {});
    ASSERT_TRUE (kit.getPad (0).hasSample());
    // Compares addresses, not contents: both pads must point at the very same decoded buffer.
    EXPECT_EQ (kit.getPad (0).sample->buffer.get(), kit.getPad (2).sample->buffer.get());
}

TEST_F (KitDocumentTest, SlicerCutsAreSanitised)
{
    const auto source = sound ("Loop.wav", 96000);
    auto doc = parse ("<VLKit><Slicer cuts='100  50000 50010 x'/></VLKit>");
    doc->getChildElement (0)->setAttribute ("file", source.getFullPathName());
    kit.readKitDocument (*doc, {});

    // Only 50000 is left: 100 lies close to the start, 50010 is 10 samples after the cut before
    // it, and "x" is no number. The double space adds no cut of its own.
    EXPECT_EQ (kit.getSlicerCuts(), std::vector<int> { 50000 });

    // A missing source is kept as text and written back unchanged.
    const auto missing = parse ("<VLKit><Slicer file='/nowhere/Loop.wav' cuts='1 2 3'/></VLKit>");
    // Cuts one sample apart would not survive the cleaning above, so getting "1 2 3" back shows
    // that it was not applied here.
    kit.readKitDocument (*missing, {});
    const auto written = kit.writeKitDocument ({});
    EXPECT_EQ (written->getChildByName ("Slicer")->getStringAttribute ("cuts"), "1 2 3");
}

TEST_F (KitDocumentTest, LoopPointsAtTheRegionEdgesAreDropped)
{
    ASSERT_TRUE (kit.loadPadSampleFile (1, sound ("Rim.wav").getFullPathName()));
    auto& pad = kit.getPad (1);

    // An end of 0 stands for the end of the sound, and a loop of -1 and 0 for no loop. A loop that
    // covers the whole region, or more, is dropped. The shortest loop is 16 samples: 1000 to 1005
    // grows to 1016, and a start of 1990 before a region end of 2000 moves back to 1984.
    const struct
    {
        int start, end, loopStart, loopEnd, expectStart, expectEnd;
    } cases[] = { { 0, 0, 0, 4800, -1, 0 },
                  { 100, 2000, 100, 2000, -1, 0 },
                  { 100, 2000, 50, 5000, -1, 0 },
                  { 0, 0, 1000, 1005, 1000, 1016 },
                  { 0, 2000, 1990, 0, 1984, 0 } };

    for (const auto& c : cases)
    {
        pad.start = c.start;
        pad.end = c.end;
        pad.loopStart = c.loopStart;
        pad.loopEnd = c.loopEnd;
        pad.clampLoopPoints();
        EXPECT_EQ (pad.loopStart, c.expectStart) << c.loopStart;
        EXPECT_EQ (pad.loopEnd, c.expectEnd) << c.loopEnd;
    }
}

TEST (KitPaths, OnlyPlainRelativePathsAreFollowed)
{
    juce::String deep;

    // Makes a path of over 10000 characters. Every part of it is plain, so its refusal in the
    // table is down to length or depth alone.
    for (int i = 0; i < 5000; ++i)
        deep << "a/";

    // Either slash separates folders and one at the end is accepted, but an empty part, "." or
    // ".." is refused wherever it stands.
    const struct
    {
        juce::String path;
        bool plain;
    } cases[] = { { "Sounds/Kick.wav", true },
                  { "Sounds\\Kick.wav", true },
                  { "Sounds/", true },
                  { "Kick.wav", true },
                  { "", false },
                  { "/etc/passwd", false },
                  { "../x.wav", false },
                  { "a/../../x", false },
                  { "a//b", false },
                  { "C:\\x.wav", false },
                  { "./x", false },
                  { deep + "x.wav", false } };

    for (const auto& c : cases)
        EXPECT_EQ (isPlainRelativePath (c.path), c.plain) << c.path.substring (0, 40);
}
