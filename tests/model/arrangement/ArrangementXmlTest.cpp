/*
 * Checks that an arrangement and its playlist view survive being written to XML and read back, and
 * that the reader turns bad input into usable values. One helper parses a string into a fresh
 * arrangement, view and main note sequence, and another turns a model back into text, so a round
 * trip can be compared as strings. The remaining tests feed hand-written XML with missing,
 * duplicate, non-finite or oversized values and check the value that each one becomes.
 */
#include "model/arrangement/ArrangementXml.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/ArrangementTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace velmora::model;

using namespace arrangementtest;

namespace
{
struct Read
{
    Arrangement a;
    PlaylistViewState view;
    NoteSequence main;

    // Text that does not parse gives a null element, which the reader accepts as an empty
    // arrangement.
    explicit Read (const juce::String& xml)
    {
        const auto e = juce::parseXML (xml);
        readArrangementXml (a, e.get(), main, view);
    }

    // The checked access throws when a track or clip is missing, so a wrong count fails the test
    // instead of reading past the end.
    const PlaylistClip& clip (int track = 0, int index = 0) const
    {
        return a.tracks.at ((size_t) track).clips.at ((size_t) index);
    }
};

// The view is written into the same root element as the arrangement. A single line without a
// header keeps the result directly comparable.
juce::String textOf (const Arrangement& a, const PlaylistViewState& view = {})
{
    auto e = writeArrangementXml (a);
    writePlaylistViewState (*e, view);
    return e->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

/** An arrangement with every field away from its default. */
struct Rich
{
    Rich()
    {
        // Pattern 3 is added before pattern 1, so ids that were derived from position on loading
        // would show up as wrong.
        auto& p = a.addPatternWithId (3, "Verse", 6.5);
        p.colour = -16711936;
        p.isTrigger = true;
        p.channel = 5;
        p.loop = { true, true, 0.5, 4.25, 4.5, 2.0, true, false };
        addNote (p, 0.5, 1.0, 64);
        // Logged between the two notes, so the pattern carries one named state next to its current
        // notes.
        NoteEdits::logState (*p.sequence, "A");
        addNote (p, 2.0, 0.5, 67);
        p.sequence->getCCLanes().addLane (11, "expr");

        a.addPatternWithId (1, "Main", 16).bindTo (main);

        auto& t = a.addTrackWithId (4, "Lead");
        t.colour = 0x7f102030;
        t.muted = true;
        t.solo = true;
        // This reference is used up before the next addClip, which may move the track's clips.
        auto& c = a.addClip (t, 3, 2.0, 9.0);
        c.name = "first";
        c.colour = 0x01020304;
        c.kind = 1;
        // A third has no exact decimal form, so it comes back equal just when the text carries
        // enough digits.
        c.patternOffset = 1.0 / 3.0;
        c.loopCount = 3;
        c.muted = true;
        c.state = 2;
        c.row = 7;
        c.isTake = true;
        c.takeSourcePattern = 3;
        c.takeLength = 12.5;
        c.takeCues.push_back ({ 2, 0.125, 3.5, 61, 2, 99 });
        c.takeCues.push_back ({});
        a.addClip (t, 1, 0.0, 4.0);
        a.addTrack ("Bass");
        a.markers.push_back ({ 16.0, "Chorus", 7, 8 });
        a.markers.push_back ({ 0.1, "", 4, 4 });
        // These lie above every id in use, so the reader has to restore the stored counters;
        // working them out from the ids would give smaller numbers.
        a.raiseCounters (9, 12, 6);
        a.armedPatternId = 3;

        view.open = 1;
        view.source = 1;
        view.pick = true;
        view.height = 240;
        view.undocked = true;
        view.loopOn = true;
        view.loopStart = 4;
        view.loopEnd = 12.75;
        view.windowX = -20;
        view.windowY = 30;
        view.windowWidth = 900;
        view.windowHeight = 400;
        view.ghostMode = 2;
        view.hiddenGhostPatterns = { 1, 3 };
    }

    NoteSequence main;
    Arrangement a;
    PlaylistViewState view;
};
} // namespace

TEST (ArrangementXml, EveryFieldRoundTrips)
{
    Rich rich;
    const auto text = textOf (rich.a, rich.view);
    Read back (text);

    // Equal text alone would miss a field that writer and reader both skip, hence the direct
    // comparisons that follow.
    EXPECT_EQ (textOf (back.a, back.view), text);
    EXPECT_TRUE (back.view == rich.view);
    EXPECT_TRUE (back.a.captureUndoState().sameForUndo (rich.a.captureUndoState()));
    // The undo comparison leaves out counters and take cues, so they are checked one by one.
    EXPECT_EQ (back.a.nextPatternId, 9);
    EXPECT_EQ (back.a.nextClipId, 12);
    EXPECT_EQ (back.a.nextTrackId, 6);
    EXPECT_EQ (back.a.markers, rich.a.markers);
    ASSERT_EQ (back.clip (0, 1).takeCues.size(), 2u); // the clips are in start order
    EXPECT_EQ (back.clip (0, 1).takeCues, rich.a.tracks[0].clips[1].takeCues);
    EXPECT_EQ (back.clip (0, 1).takeLength, 12.5);
    EXPECT_EQ (back.clip (0, 1).takeSourcePattern, 3);

    auto* p = back.a.findPattern (3);
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->loop, rich.a.findPattern (3)->loop);
    EXPECT_EQ (p->channel, 5);
    EXPECT_EQ (NoteEdits::noteCount (*p->sequence), 2);
    EXPECT_EQ (p->sequence->getCCLanes().copyLanes().size(), 1u);
    ASSERT_NE (p->sequence->getNamedStates().list, nullptr);
    EXPECT_EQ (p->sequence->getNamedStates().list->size(), 1u);
    // A bound pattern must point at the main sequence the caller passed in, not at one of its own.
    EXPECT_EQ (back.a.findPattern (1)->sequence, &back.main);
    EXPECT_TRUE (back.a.changed);
}

TEST (ArrangementXml, EdgeCasesOfTheReader)
{
    // An adopted pattern uses the main sequence, and its own Notes element is ignored: the main
    // sequence still has 0 notes.
    Read adopt (R"(<Arrangement><Pattern id="2" adopt="1"><Notes><Note id="1"/></Notes></Pattern></Arrangement>)");
    EXPECT_EQ (adopt.a.patterns[0]->sequence, &adopt.main);
    EXPECT_EQ (NoteEdits::noteCount (adopt.main), 0);

    // An end that is not a number discards the whole loop, while a start of -2 with a usable end
    // of 8 is only raised to 0.
    Read loop (R"(<Arrangement><Pattern id="1"><Loop on="1" s="-2" e="nan"/></Pattern>
                  <Pattern id="2"><Loop on="1" s="-2" e="8"/></Pattern></Arrangement>)");
    EXPECT_EQ (loop.a.patterns[0]->loop, PatternLoop {});
    EXPECT_EQ (loop.a.patterns[1]->loop.start, 0.0);
    EXPECT_TRUE (loop.a.patterns[1]->loop.present);

    struct ViewCase
    {
        const char* attributes;
        bool on;
        double start, end;
    };

    // The three values are on, start and end. An end before the start, a missing value or an
    // infinite one resets all three; a start of -2 becomes 0 and the loop stays on.
    for (auto& c : { ViewCase { R"(plLoop="1 8 4")", false, 0, 0 }, ViewCase { R"(plLoop="1 -2 4")", true, 0, 4 },
                     ViewCase { R"(plLoop="1 2")", false, 0, 0 }, ViewCase { R"(plLoop="0 1 inf")", false, 0, 0 } })
    {
        Read r (juce::String ("<Arrangement ") + c.attributes + "/>");
        EXPECT_EQ (r.view.loopOn, c.on) << c.attributes;
        EXPECT_EQ (r.view.loopStart, c.start) << c.attributes;
        EXPECT_EQ (r.view.loopEnd, c.end) << c.attributes;
    }

    // Out-of-range numbers are either clamped, as row 300 to 255 and state -4 to 0, or replaced,
    // as kind 2 by 0 and length 0 by 0.25. The stored counter of 1 is too low beside clip 7, so
    // the next id becomes 8.
    Read clips (R"(<Arrangement nextClip="1"><Track><Clip id="7" row="300" state="-4" kind="2" len="0" start="-1"/>
                   <Clip id="3" loop="-2" start="nan" patOff="1e300"/></Track></Arrangement>)");
    const auto& c = clips.clip (0, 0);
    EXPECT_EQ (c.row, 255);
    EXPECT_EQ (c.state, 0);
    EXPECT_EQ (c.kind, 0);
    EXPECT_EQ (c.length, 0.25);
    EXPECT_EQ (c.start, 0.0); // a start below 0 becomes 0
    EXPECT_EQ (c.patternId, 1); // no "pat": pattern 1
    EXPECT_EQ (clips.clip (0, 1).loopCount, 0);
    EXPECT_EQ (clips.clip (0, 1).patternOffset, arrangementxml::maxBeat);
    EXPECT_EQ (clips.a.nextClipId, 8);
    EXPECT_EQ (clips.a.tracks[0].name, "Track 1");

    // A knife cut's short piece keeps its length through a save and a load; shorter lengths are raised
    Read cut (R"(<Arrangement><Track><Clip id="1" len="0.001"/><Clip id="2" len="1e-7"/></Track></Arrangement>)");
    EXPECT_EQ (cut.clip (0, 0).length, 0.001);
    EXPECT_EQ (cut.clip (0, 1).length, 0.25);

    Read missing ("<Other/>");
    EXPECT_TRUE (isEmptyArrangement (missing.a));
    Arrangement none;
    PlaylistViewState view;
    // Gives the reader something to replace: with a null element the old pattern must leave the
    // list but be kept among the retired ones.
    none.addPattern ({}, 4);
    readArrangementXml (none, nullptr, missing.main, view);
    EXPECT_TRUE (none.patterns.empty());
    EXPECT_EQ (none.retiredPatterns.size(), 1u);
}

TEST (ArrangementXml, DuplicateAndOutOfRangeIdsAreRenumbered)
{
    // Contains repeated, zero, negative and absent ids, and a clip counter too large for an int.
    Read r (R"(<Arrangement nextPat="-5" nextClip="99999999999" nextTrack="2" armed="0">
        <Pattern id="2" name="a"/><Pattern id="2" name="b"/><Pattern id="0" name="c"/><Pattern name="d"/>
        <Track id="1"><Clip id="4" pat="0"/><Clip id="4" pat="2"/></Track>
        <Track id="1"><Clip id="-1" pat="7"/></Track></Arrangement>)");

    std::vector<int> patternIds, trackIds, clipIds;

    for (auto& p : r.a.patterns)
        patternIds.push_back (p->id);

    for (auto& t : r.a.tracks)
    {
        trackIds.push_back (t.id);

        for (auto& c : t.clips)
            clipIds.push_back (c.id);
    }

    // The first 2 stays, the repeated 2 becomes 3 and the 0 becomes 4. The pattern without an id
    // ends up as 1, which is free, so the next id is 5 and not 6.
    EXPECT_EQ (patternIds, (std::vector<int> { 2, 3, 4, 1 }));
    EXPECT_EQ (trackIds, (std::vector<int> { 1, 2 }));
    EXPECT_EQ (clipIds, (std::vector<int> { 4, 5, 6 }));
    EXPECT_EQ (r.clip (0, 0).patternId, 4); // follows its renumbered pattern
    // A clip may name a pattern that does not exist; the reader leaves the 7 alone.
    EXPECT_EQ (r.clip (1, 0).patternId, 7);
    EXPECT_EQ (r.a.nextPatternId, 5);
    // The oversized stored counter has no effect: the highest clip id is 6, so 7 follows.
    EXPECT_EQ (r.a.nextClipId, 7);
    EXPECT_EQ (r.a.nextTrackId, 3);
}

TEST (ArrangementXml, HostileElementsGiveDefaultsWithinTheCaps)
{
    std::string many ("<Arrangement>");

    // Ten more than the cap, all with one id, so that the limit and the renumbering are met
    // together. The length overflows to infinity and is replaced by 4.
    for (int i = 0; i < arrangementxml::maxPatterns + 10; ++i)
        many += "<Pattern id=\"5\" len=\"1e999\"/>";

    many += "<Marker tsn=\"0\" tsd=\"3\" beat=\"-inf\"/><Track><Clip><Take len=\"nan\">";

    // Also ten over the cap. The arm beat falls back to 0, and the velocity stops at the largest
    // int instead of wrapping.
    for (int i = 0; i < arrangementxml::maxTakeCues + 10; ++i)
        many += "<Cue arm=\"nan\" vel=\"1e20\"/>";

    many += "</Take></Clip></Track></Arrangement>";
    Read r { juce::String (many) };

    EXPECT_EQ ((int) r.a.patterns.size(), arrangementxml::maxPatterns);
    EXPECT_EQ (r.a.patterns[0]->length, 4.0);
    EXPECT_EQ (r.a.markers[0], (PlaylistMarker { 0.0, {}, 4, 4 }));
    const auto& clip = r.clip();
    EXPECT_EQ ((int) clip.takeCues.size(), arrangementxml::maxTakeCues);
    EXPECT_EQ (clip.takeCues[0].armBeat, 0.0);
    EXPECT_EQ (clip.takeCues[0].velocity, std::numeric_limits<int>::max());
    EXPECT_EQ (clip.takeLength, 4.0);

    // What the reader gives back reads back the same.
    const auto text = textOf (r.a, r.view);
    Read again (text);
    EXPECT_EQ (textOf (again.a, again.view), text);
}
