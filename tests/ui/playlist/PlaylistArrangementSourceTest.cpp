/*
 * Checks that the playlist's source reports a real arrangement faithfully: its tracks, clips,
 * patterns, passes, notes and named states. The fixture builds one small arrangement, and each
 * test reads it through the source, some after changing the arrangement in between. Expected
 * values come from the arrangement itself or from numbers worked out from the fixture. The last
 * test puts a view on top and checks the painted pixels.
 */
#include "ui/playlist/PlaylistArrangementSource.h"
#include "model/arrangement/Arrangement.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/playlist/PlaylistClipNotePainter.h"
#include "ui/playlist/PlaylistView.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
/** Two patterns, one looped, and two tracks of clips. */
struct ArrangementSource : ::testing::Test
{
    // Patterns get the ids 1 and 2 in the order added, which the tests rely on. Each clip is
    // filled in before the next clip or track is added, so no clip or track reference is used
    // after its list has grown.
    ArrangementSource()
    {
        auto& bass = arrangement.addPattern ("Bass", 4);
        bass.colour = (int) 0xff8b5cf6;
        NoteEdits::addNoteAt (*bass.sequence, 48, 0, 1);
        NoteEdits::addNoteAt (*bass.sequence, 50, 2, 1);

        auto& lead = arrangement.addPattern ("Lead", 8);
        lead.isTrigger = true;
        lead.loop.present = lead.loop.on = true;
        lead.loop.start = 2;
        lead.loop.end = 6;

        auto& main = arrangement.addTrack ("MAIN");
        auto& first = arrangement.addClip (main, bass.id, 2, 4);
        first.name = "Intro";
        first.colour = (int) 0xffec4899;
        first.row = 1;
        // Covers 8 to 19 on the timeline and enters the pattern at 1, before its loop from 2 to 6,
        // so the first pass differs from the later ones.
        auto& looped = arrangement.addClip (main, lead.id, 8, 11);
        looped.patternOffset = 1;
        looped.loopCount = 0;
        looped.kind = PlaylistClip::triggerClip;
        looped.isTake = true;

        auto& second = arrangement.addTrack ("B");
        second.muted = true;
        arrangement.addClip (second, bass.id, 0, 4).muted = true;
    }

    Arrangement arrangement;
    // Declared after the arrangement, so it is built after it and destroyed before it. It is made
    // while the arrangement is still empty, so the tests pass only if it reads the current
    // contents.
    PlaylistArrangementSource source { arrangement };
};

struct PassRecorder : PlaylistPassVisitor
{
    bool visitPass (const PlaylistClipPass& pass) override
    {
        // One row of doubles for each pass, index included, lets whole walks be compared with a
        // single equality.
        passes.push_back ({ pass.timelineStart, pass.patternStart, pass.length, (double) pass.index });
        // Returning true asks for the next pass, so the walk runs to the clip's end or the cap.
        return true;
    }

    std::vector<std::vector<double>> passes;
};
} // namespace

//==============================================================================
TEST_F (ArrangementSource, ReadsTracksClipsAndPatterns)
{
    ASSERT_EQ (source.getNumTracks(), 2);
    EXPECT_EQ (source.getNumClips (0), 2);
    EXPECT_FALSE (source.isTrackMuted (0));
    EXPECT_TRUE (source.isTrackMuted (1));

    const auto intro = source.getClip (0, 0);
    EXPECT_EQ (intro.id, arrangement.tracks[0].clips[0].id);
    EXPECT_EQ (intro.name, "Intro");
    EXPECT_EQ (intro.start, 2);
    EXPECT_EQ (intro.length, 4);
    EXPECT_EQ (intro.row, 1);
    EXPECT_EQ (intro.colour, (int) 0xffec4899);
    EXPECT_EQ (intro.patternId, 1);

    const auto looped = source.getClip (0, 1);
    EXPECT_EQ (looped.patternOffset, 1);
    EXPECT_EQ (looped.loopCount, 0);
    EXPECT_EQ (looped.kind, PlaylistClip::triggerClip);
    EXPECT_TRUE (looped.isTake);
    EXPECT_TRUE (source.getClip (1, 0).muted);

    ASSERT_EQ (source.getNumPatterns(), 2);
    const auto bass = source.getPattern (0);
    EXPECT_EQ (bass.name, "Bass");
    EXPECT_EQ (bass.colour, (int) 0xff8b5cf6);
    EXPECT_EQ (bass.length, 4);
    // The version is the sequence's own, so an edit to the notes shows up without the source
    // keeping count.
    EXPECT_EQ (bass.notesVersion, arrangement.patterns[0]->sequence->getVersion());

    PlaylistPatternInfo lead;
    ASSERT_TRUE (source.findPattern (2, lead));
    EXPECT_EQ (lead.name, "Lead");
    EXPECT_TRUE (lead.isTrigger);
    EXPECT_FALSE (source.findPattern (99, lead));
    EXPECT_EQ (source.songExtent(), arrangement.songExtent());
}

TEST_F (ArrangementSource, AnswersEmptyOutsideItsLists)
{
    // Indexes past the end and below zero must both give a harmless default; an id of 0 marks a
    // clip or pattern that does not exist.
    EXPECT_EQ (source.getNumClips (5), 0);
    EXPECT_FALSE (source.isTrackMuted (-1));
    EXPECT_EQ (source.getClip (0, 7).id, 0);
    EXPECT_EQ (source.getPattern (9).id, 0);
    EXPECT_EQ (source.getClipNotesStamp (3, 0), 0u);
    EXPECT_TRUE (source.copyClipNotes (0, 9).empty());

    PassRecorder none;
    source.forEachClipPass (4, 0, 64, none);
    EXPECT_TRUE (none.passes.empty());
}

TEST_F (ArrangementSource, WalksThePassesOfItsPattern)
{
    struct Case
    {
        int track, clip;
    };

    for (const auto& c : { Case { 0, 0 }, Case { 0, 1 }, Case { 1, 0 } })
    {
        PassRecorder recorded;
        source.forEachClipPass (c.track, c.clip, 64, recorded);

        std::vector<std::vector<double>> expected;
        const auto& clip = arrangement.tracks[(size_t) c.track].clips[(size_t) c.clip];
        // The pattern's own walk, with the same cap of 64, is the reference, so the source may not
        // add, drop or reorder passes.
        arrangement.findPattern (clip.patternId)
            ->forEachClipPass (clip, 64,
                               [&] (const ClipPass& p)
                               {
                                   expected.push_back ({ p.timelineStart, p.patternStart, p.length, (double) p.index });
                                   return true;
                               });

        // Without this, two empty walks would count as equal.
        EXPECT_FALSE (recorded.passes.empty());
        EXPECT_EQ (recorded.passes, expected) << c.track << " " << c.clip;
    }

    // The looped clip: a first pass from its offset to the loop end, then passes of the loop.
    PassRecorder looped;
    source.forEachClipPass (0, 1, 64, looped);
    ASSERT_GE (looped.passes.size(), 2u);
    // Pattern time 1 to the loop end at 6 is 5 long, so the second pass starts at 8 + 5 = 13. It
    // then plays the whole loop, 2 to 6, for a length of 4.
    EXPECT_EQ (looped.passes[0], (std::vector<double> { 8, 1, 5, 0 }));
    EXPECT_EQ (looped.passes[1], (std::vector<double> { 13, 2, 4, 1 }));
}

TEST_F (ArrangementSource, HandsOverTheNotesAClipPlays)
{
    auto& bass = *arrangement.patterns[0];
    const auto stamp = source.getClipNotesStamp (0, 0);
    EXPECT_NE (stamp, 0u);
    EXPECT_EQ (source.copyClipNotes (0, 0).size(), 2u);
    // Copying the notes must not change the stamp, or a reader that compares stamps would copy
    // again each time.
    EXPECT_EQ (source.getClipNotesStamp (0, 0), stamp);

    NoteEdits::addNoteAt (*bass.sequence, 60, 3, 1);
    EXPECT_NE (source.getClipNotesStamp (0, 0), stamp);
    EXPECT_EQ (source.copyClipNotes (0, 0).size(), 3u);

    // A named state the clip plays, while the store has moved on to another.
    const int verse = NoteEdits::logState (*bass.sequence, "Verse");
    // The sequence now holds four notes, while "Verse" was logged with three. The count of three
    // below therefore shows that the copy comes from the clip's state and not from the current
    // notes.
    NoteEdits::addNoteAt (*bass.sequence, 62, 1, 1);
    NoteEdits::logState (*bass.sequence, "Chorus");
    arrangement.tracks[0].clips[0].state = verse;

    EXPECT_EQ (source.getStateName (bass.id, verse), "Verse");
    // An id that was never logged gives an empty name.
    EXPECT_EQ (source.getStateName (bass.id, 77), juce::String());
    EXPECT_EQ (source.copyClipNotes (0, 0).size(), 3u);
    EXPECT_EQ (source.getClip (0, 0).state, verse);
}

TEST_F (ArrangementSource, GivesTheDisplayLengthOfAPattern)
{
    EXPECT_EQ (source.getDisplayLength (1, 4), 4);
    NoteEdits::addNoteAt (*arrangement.patterns[0]->sequence, 60, 4.5,
                          1); // starts past the end: the notes' end, in bars
    // The new note ends at 4.5 + 1 = 5.5, which rounded up to whole bars of 4 is 8.
    EXPECT_EQ (source.getDisplayLength (1, 4), 8);
    EXPECT_EQ (source.getDisplayLength (99, 4), 0);
}

TEST_F (ArrangementSource, IsShownByTheView)
{
    PlaylistView view;
    view.setSource (&source);
    view.setSize (1000, 300);
    juce::Image image (juce::Image::ARGB, 1000, 300, true);
    {
        // The inner scope ends the Graphics before any pixel is read, so its drawing is finished
        // by then.
        juce::Graphics g (image);
        view.paint (g);
    }

    // Clip "Intro" sits in row 1 of the first track at beats 2..6, and draws its two notes.
    const auto& hits = view.getClipHitList();
    // Two clips on the first track and one on the second: the muted clip on the muted track is
    // still listed.
    ASSERT_EQ (hits.size(), 3u);
    EXPECT_EQ (hits[0].clipId, arrangement.tracks[0].clips[0].id);
    // Four beats take 96 pixels, so a beat is 24 wide; the clip starts at beat 2, which puts beat
    // 0 at 216 - 48 = 168.
    EXPECT_EQ (hits[0].getBounds(), juce::Rectangle<float> (216, 68, 96, 31));

    const auto area = PlaylistClipNotePainter::getNoteArea (hits[0].getBounds());
    // Ten pixels in lies within the first beat, where only the lower note, 48, sounds. The bottom
    // of the area is therefore lit there and the top is not, as note 50 starts at beat 2.
    const auto bar = juce::Point<float> (area.getX() + 10, area.getBottom() - area.getHeight() / 6);
    const auto gap = juce::Point<float> (area.getX() + 10, area.getY() + area.getHeight() / 6);
    EXPECT_GT (image.getPixelAt ((int) bar.x, (int) bar.y).getBrightness(),
               image.getPixelAt ((int) gap.x, (int) gap.y).getBrightness() + 0.2f);
}
