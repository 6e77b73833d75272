/*
 * Runs a processor block by block and checks playback that needs no host transport: the pattern,
 * short previews, and an overlay merged with the pattern. The preview control fills the document's
 * preview and merged sequences and starts or stops the internal clock; the tests then feed blocks
 * and read back note events, clock position and sequence contents. Order matters, since a started
 * preview moves only as blocks are run. One test calls the merge builder directly on plain note
 * lists.
 */
#include <gtest/gtest.h>

#include "support/ProcessorTestSupport.h"

#include "engine/settings/AppFolders.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/block/ProcessorPreview.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/sides/RollHost.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include <set>

using namespace velmora::processor;

namespace
{
using proctest::noteAt;

/** A processor with no host position (its own clock drives it) at 48 kHz and 64-sample blocks. */
struct OwnClockRig : proctest::ProcessorRig
{
    OwnClockRig() { head.hasPosition = false; }

    // The playhead position is in quarter notes and atomic. It advances with processed blocks, so
    // a test about movement has to run blocks before it reads this.
    double beat() { return processor->getTransport().getVelmoraPlayHead().ppqPosition.load(); }

    /** Runs blocks until the clock has moved by beats; returns every note event ("on 60"). */
    std::vector<std::string> runBeats (double beats)
    {
        std::vector<std::string> events;
        // The divisor is the beats in one block at two beats per second: 2 * 64 / 48000 = 0.00267.
        // One beat is therefore 375 blocks. The count is rounded up, so 0.1 beats run 38 blocks
        // and the clock may end slightly past the requested length.
        const auto blocks = (int) std::ceil (beats / (2.0 * 64 / 48000.0));

        // Each event's text has a prefix up to its first colon, which is cut so that lists compare
        // by note alone. Text without a colon would stay whole, because npos + 1 wraps to 0.
        for (int i = 0; i < blocks; ++i)
            for (auto& e : proctest::notesOf (run()))
                events.push_back (e.substr (e.find (':') + 1));

        return events;
    }
};
} // namespace

//==============================================================================
TEST (ProcessorPreview, PlayRunsThePatternOnTheOwnClockWrapsAtTheLoopEndAndStopReleases)
{
    // The note sounds from beat 0.5 to 1.5 in a loop of 4. One beat of blocks therefore gives just
    // its start; 3.6 more bring the clock to 4.6, which wraps to 0.6, and pass one end (1.5) and
    // one new start (4.5).
    OwnClockRig rig;
    rig.processor->getTransport().setLoopRange (0.0, 4.0);
    rig.processor->getDocument().getMainSequence().addNote (noteAt (60, 0.5, 1.0));

    rig.processor->getPreviewControl().togglePreviewPlayback (0.0);
    EXPECT_TRUE (rig.processor->getTransport().isInternalClockRunning());

    auto events = rig.runBeats (1.0);
    EXPECT_EQ (events, std::vector<std::string> ({ "on 60" }));
    EXPECT_GT (rig.beat(), 0.9);

    // Past the loop end the clock wraps and the note sounds again.
    events = rig.runBeats (3.6);
    EXPECT_LT (rig.beat(), 1.0);
    EXPECT_EQ (std::count (events.begin(), events.end(), "on 60"), 1);
    EXPECT_EQ (std::count (events.begin(), events.end(), "off 60"), 1);

    // At this point the clock is near 0.6 and the second note is still held. The stop has to send
    // its note-off in the following blocks, or the note would hang in the instrument.
    rig.processor->getPreviewControl().togglePreviewPlayback (0.0);
    EXPECT_FALSE (rig.processor->getTransport().isInternalClockRunning());
    events = rig.runBeats (0.1);
    EXPECT_EQ (std::count (events.begin(), events.end(), "off 60"), 1);
    EXPECT_EQ (std::count (events.begin(), events.end(), "on 60"), 0);
}

TEST (ProcessorPreview, APreviewPlaysAtLeastAQuarterBeatAndANonLoopingOneEndsItself)
{
    // The requested length of 0.1 is raised to a quarter beat, so a preview from 2.0 ends at 2.25.
    // Running 0.3 beats passes that end, and as the preview does not loop, both it and the
    // internal clock must have stopped by themselves.
    OwnClockRig rig;
    ASSERT_TRUE (rig.processor->getPreviewControl().startPreview ({ noteAt (62, 0.0, 0.1) }, 2.0, 0.1, false, 1));

    const auto record = rig.processor->getPreviewControl().getRecord();
    EXPECT_TRUE (record.previewActive);
    EXPECT_DOUBLE_EQ (record.previewStart, 2.0);
    EXPECT_DOUBLE_EQ (record.previewEnd, 2.25);
    EXPECT_EQ (NoteEdits::noteCount (rig.processor->getDocument().getPreviewSequence()), 1);

    rig.runBeats (0.3);
    EXPECT_FALSE (rig.processor->getPreviewControl().isPreviewActive());
    EXPECT_FALSE (rig.processor->getTransport().isInternalClockRunning());
}

TEST (ProcessorPreview, ALoopingPreviewWrapsToItsStart)
{
    // The preview covers beats 1 to 2. After 1.5 beats an unwrapped clock would read 2.5; wrapping
    // to the preview's own start, not to beat 0, gives about 1.5.
    OwnClockRig rig;
    ASSERT_TRUE (rig.processor->getPreviewControl().startPreview ({ noteAt (62, 0.0, 0.5) }, 1.0, 1.0, true, 0));

    rig.runBeats (1.5);
    EXPECT_TRUE (rig.processor->getPreviewControl().isPreviewActive());
    EXPECT_GE (rig.beat(), 1.0);
    EXPECT_LT (rig.beat(), 2.0);
}

TEST (ProcessorPreview, StartIsRefusedWhileTheHostPlaysOrForAnEmptyList)
{
    proctest::ProcessorRig rig;
    rig.head.playing = true;
    // The processor learns the host's play state from a block, so one has to run after each change
    // of the flag before a start is tried.
    rig.run();

    EXPECT_FALSE (rig.processor->getPreviewControl().startPreview ({ noteAt (60, 0.0) }, 0.0, 1.0, true, 0));
    EXPECT_FALSE (rig.processor->getPreviewControl().isPreviewActive());
    EXPECT_EQ (NoteEdits::noteCount (rig.processor->getDocument().getPreviewSequence()), 0);

    rig.head.playing = false;
    rig.run();
    EXPECT_FALSE (rig.processor->getPreviewControl().startPreview ({}, 0.0, 1.0, true, 0));
    // The same call that was refused above succeeds once the host is stopped, which shows that the
    // play state was the reason. Its trace lines are what the log checks below look for.
    EXPECT_TRUE (rig.processor->getPreviewControl().startPreview ({ noteAt (60, 0.0) }, 0.0, 1.0, true, 0));

    // The editor's previews leave trace lines in the load breadcrumbs.
    const auto folder = usesMakerFolders() ? getMakerAppDataFolder() : getAppDataRoot().getChildFile ("Velmora");
    const auto log = folder.getChildFile ("plugin_load_breadcrumbs.log").loadFileAsString();
    EXPECT_TRUE (log.contains ("startPreview: notes=1 first=60 start=0.00 len=1.00 | before: active=0"));
    EXPECT_TRUE (log.contains ("startPreview: STARTED, previewSeq notes=1"));
    EXPECT_TRUE (log.contains ("\r\n"));
}

TEST (ProcessorPreview, StopAndUpdateOnlyTouchTheirOwnKind)
{
    proctest::ProcessorRig rig;
    auto& p = *rig.processor;
    ASSERT_TRUE (p.getPreviewControl().startPreview ({ noteAt (60, 0.0) }, 0.0, 1.0, true, 3));

    // The running preview is of kind 3, so a stop for kind 2 leaves it alone. Kind -1, used
    // further down, stops the preview whatever its kind.
    p.getPreviewControl().stopPreview (2);
    EXPECT_TRUE (p.getPreviewControl().isPreviewActive());
    EXPECT_TRUE (p.getPreviewControl().isPreviewPlayingOfKind2or3());
    EXPECT_TRUE (p.getPreviewControl().isOtherPreviewPlaying());

    // An update needs the kind of the running preview and at least one note; the first call fails
    // on the kind, the second on the empty list. The third replaces the notes, and its length of 0
    // is raised to a quarter beat, so the end is 1.0 + 0.25 = 1.25.
    EXPECT_FALSE (p.getPreviewControl().updatePreviewNotes ({ noteAt (64, 0.0) }, 0.0, 1.0, 1));
    EXPECT_FALSE (p.getPreviewControl().updatePreviewNotes ({}, 0.0, 1.0, 3));
    EXPECT_TRUE (p.getPreviewControl().updatePreviewNotes ({ noteAt (64, 0.0), noteAt (67, 0.0) }, 1.0, 0.0, 3));
    EXPECT_EQ (NoteEdits::noteCount (p.getDocument().getPreviewSequence()), 2);
    EXPECT_DOUBLE_EQ (p.getPreviewControl().getRecord().previewEnd, 1.25);

    p.getPreviewControl().stopPreview (-1);
    EXPECT_FALSE (p.getPreviewControl().isPreviewActive());
    EXPECT_FALSE (p.getPreviewControl().isOtherPreviewPlaying());
    EXPECT_FALSE (p.getTransport().isInternalClockRunning());

    ASSERT_TRUE (p.getPreviewControl().startPreview ({ noteAt (60, 0.0) }, 0.0, 1.0, true, 1));
    EXPECT_FALSE (p.getPreviewControl().isPreviewPlayingOfKind2or3());
    EXPECT_TRUE (p.getPreviewControl().isOtherPreviewPlaying());
}

TEST (ProcessorPreview, PreviewCopiesAlwaysSound)
{
    proctest::ProcessorRig rig;
    auto note = noteAt (60, 0.0);
    // These three fields could keep a note silent or tie it to a stack in the pattern. The
    // preview's copy has them reset, so that what the user auditions is heard whatever state the
    // original was in.
    note.ghosted = true;
    note.solo = false;
    note.stackGroup = 4;
    ASSERT_TRUE (rig.processor->getPreviewControl().startPreview ({ note }, 0.0, 1.0, true, 1));

    const auto copies = rig.processor->getDocument().getPreviewSequence().copyNotes();
    ASSERT_EQ (copies.size(), 1u);
    EXPECT_FALSE (copies[0].ghosted);
    EXPECT_TRUE (copies[0].solo);
    EXPECT_EQ (copies[0].stackGroup, 0);
}

//==============================================================================
TEST (ProcessorMergedPreview, AnUnchangedOverlayWritesOnceAndASourceEditRebuilds)
{
    proctest::ProcessorRig rig;
    auto& p = *rig.processor;
    p.getDocument().getMainSequence().addNote (noteAt (48, 0.0));

    p.getPreviewControl().setMergedPreviewNotes ({ noteAt (72, 1.0) });
    const auto written = p.getDocument().getMergedSequence().getVersion();
    EXPECT_EQ (NoteEdits::noteCount (p.getDocument().getMergedSequence()), 2);

    // Equal notes over an unchanged source must not write the merged sequence again. The version
    // number proves it: it would grow with a rewrite even if the contents came out the same.
    p.getPreviewControl().setMergedPreviewNotes ({ noteAt (72, 1.0) });
    p.getPreviewControl().refreshMergedPreview();
    EXPECT_EQ (p.getDocument().getMergedSequence().getVersion(), written);

    p.getDocument().getMainSequence().addNote (noteAt (50, 2.0));
    p.getPreviewControl().refreshMergedPreview();
    EXPECT_GT (p.getDocument().getMergedSequence().getVersion(), written);
    EXPECT_EQ (NoteEdits::noteCount (p.getDocument().getMergedSequence()), 3);

    p.getPreviewControl().clearPendingPreviewNotes();
    EXPECT_FALSE (p.getPreviewControl().isMergedPreviewActive());
}

TEST (ProcessorMergedPreview, AToolWindowsPreviewPlaysOverThePatternUntilItIsCleared)
{
    OwnClockRig rig;
    auto& p = *rig.processor;
    // The pattern's note lies after both overlay notes, at 2.5 to 3.0, so the order of events is
    // fixed: 72 at 0.25, 74 at 1.25, then 40. Running 3.2 beats covers the last note-off.
    p.getDocument().getMainSequence().addNote (noteAt (40, 2.5, 0.5));

    // The roll hands a tool window's live result over: it sounds with the pattern on the own clock
    p.getRollHost().preview().setToolPreviewNotes ({ noteAt (72, 0.25, 0.5), noteAt (74, 1.25, 0.5) });
    p.getPreviewControl().togglePreviewPlayback (0.0);
    auto events = rig.runBeats (3.2);
    EXPECT_EQ (events, std::vector<std::string> ({ "on 72", "off 72", "on 74", "off 74", "on 40", "off 40" }));
    p.getPreviewControl().togglePreviewPlayback (0.0);
    rig.runBeats (0.1);

    // Once the window closes the pattern plays alone
    p.getRollHost().preview().clearPendingPreviewNotes();
    p.getPreviewControl().togglePreviewPlayback (0.0);
    events = rig.runBeats (3.2);
    EXPECT_EQ (events, std::vector<std::string> ({ "on 40", "off 40" }));
}

TEST (ProcessorMergedPreview, OverlayIdsAreStableAboveTheSourceAndCollisionsTakeTheNextId)
{
    const NoteSequence::NoteList overlay { noteAt (72, 1.0), noteAt (72, 1.0), noteAt (74, 2.0) };
    auto source = NoteSequence::NoteList { noteAt (48, 0.0) };
    // The source note comes first in the merged list and the overlay follows at indices 1 to 3.
    // The first two overlay notes are equal on purpose, to make their ids collide.
    source[0].id = 7;

    NoteSequence::NoteList first, again;
    const auto s1 = ProcessorPreview::buildMerge (source, overlay, 5, false, first);
    const auto s2 = ProcessorPreview::buildMerge (source, overlay, 5, false, again);
    ASSERT_EQ (first.size(), 4u);
    EXPECT_EQ (s1, s2);
    EXPECT_EQ (first[2].id, first[1].id + 1); // same content: the next free id
    EXPECT_GE (first[1].id, (NoteSequence::maxNoteId + 1) / 2);
    EXPECT_LE (first[3].id, NoteSequence::maxNoteId);

    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ (first[i].id, again[i].id);

    // Another source version or source kind gives another signature, with the same ids.
    NoteSequence::NoteList other;
    EXPECT_NE (ProcessorPreview::buildMerge (source, overlay, 6, false, other), s1);
    EXPECT_NE (ProcessorPreview::buildMerge (source, overlay, 5, true, other), s1);
    EXPECT_EQ (other[3].id, first[3].id);

    // Source ids above the overlay's base push the overlay above them.
    source[0].id = NoteSequence::maxNoteId - 10;
    NoteSequence::NoteList high;
    ProcessorPreview::buildMerge (source, overlay, 5, false, high);
    std::set<int> ids;

    for (const auto& n : high)
        ids.insert (n.id);

    EXPECT_EQ (ids.size(), 4u);

    for (size_t i = 1; i < 4; ++i)
        EXPECT_GT (high[i].id, source[0].id);
}
