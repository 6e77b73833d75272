/*
 * Tests how the roll folds its rows to a scale, how long its timeline gets, how wide the key strip
 * is and what reaches the processor. The folding cases set the key scale and then rebuild the
 * rows, or let a paint do it, and read the result from the viewport. The timeline cases put notes
 * in the store, sync the working copy and ask for the content's end, with a stub host supplying
 * position and mode. Modifier keys and application settings outlive a single test, so the fixtures
 * and cases put them back.
 */
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/PianoRollEditorFoldReleaseWatcher.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollSongLength.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"

#include <algorithm>
#include <cmath>

using namespace velmora::ui;

namespace
{

/** Fold to Scale on the fixture's canvas (1000 px of note area, 500 px of rows below the header). */
class RollRowFoldingTest : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        setKnownView (roll);
        // The held buttons are global state in JUCE. A button left over from another test would
        // defer the refold and break the cases here.
        juce::ModifierKeys::currentModifiers = {};
    }

    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = {};
        PianoRollFixture::TearDown();
    }

    // The key has to be set before the rebuild, which derives the rows from it. The rebuild does
    // nothing while a mouse button is held, so callers need the modifiers clear.
    void foldToScale (int root, int scale)
    {
        roll.getKeyScale().setKeyAndScale (true, root, scale, false);
        roll.getKeyScale().setScaleFold (true);
        roll.rebuildScaleFoldRows();
    }

    // Reads the pitch through the viewport's current row mapping, so the same call works folded
    // and unfolded and can be compared across a fold.
    double centrePitch() const
    {
        const auto& view = roll.getViewport();
        return view.yToPitch (view.getNoteArea().getCentreY());
    }

    // Returns a copy, so a case can keep the rows from before a refold and compare them
    // afterwards.
    std::vector<int> rows() const { return roll.getViewport().getFoldedRows(); }

    /** The canvas painted at a display scale into an image of its size times the scale. */
    juce::Image paintAt (float scale)
    {
        juce::Image image (juce::Image::ARGB, (int) std::lround (roll.getWidth() * scale),
                           (int) std::lround (roll.getHeight() * scale), true);
        juce::Graphics g (image);
        // With this transform a point at (x, y) in the roll is painted at (x * scale, y * scale),
        // which is how keyBrightness finds its pixel.
        g.addTransform (juce::AffineTransform::scale (scale));
        testsupport::paintTree (roll, g);
        return image;
    }

    /** The brightness of the key strip a quarter into its width, at the middle of a pitch's row. */
    float keyBrightness (const juce::Image& image, float scale, int pitch) const
    {
        const auto& view = roll.getViewport();
        // noteNumberToY gives the top of the row, so half a row is added to sample its middle,
        // away from the lines between rows.
        const float y = view.noteNumberToY (pitch) + view.getRowHeight() * 0.5f;
        return image.getPixelAt ((int) (view.getKeyWidth() * 0.25f * scale), (int) (y * scale)).getBrightness();
    }
};

TEST_F (RollRowFoldingTest, CMajorKeepsTheWhiteKeysWithTheBlackOnesHalfWayBetween)
{
    foldToScale (0, 0);

    const auto& view = roll.getViewport();
    ASSERT_TRUE (view.hasFoldedRows());
    // Ten whole octaves (0 to 119) give 70 white keys, and 120, 122, 124, 125 and 127 add five.
    EXPECT_EQ (view.getRowCount(), 75); // the white keys of 0..127
    EXPECT_EQ (rows().front(), 127);
    EXPECT_EQ (rows().back(), 0);

    // 60 and 62 on adjacent rows, 61 half-way; the same table the geometry reads
    EXPECT_DOUBLE_EQ (view.pitchToRowPosition (60.0) - view.pitchToRowPosition (62.0), 1.0);
    EXPECT_DOUBLE_EQ (view.pitchToRowPosition (61.0),
                      0.5 * (view.pitchToRowPosition (60.0) + view.pitchToRowPosition (62.0)));
    EXPECT_DOUBLE_EQ (view.getRowPositionTable()[61], view.pitchToRowPosition (61.0));
    // Row positions mark the tops of rows, so 61 sits exactly in the middle of 62's row; the 0.1
    // px moves the probe clear of that boundary value.
    EXPECT_EQ (view.yToNoteNumber (view.pitchToY (61.0) + 0.1f), 62) << "61 lies in the lower half of 62's row";

    // Past the ends one row per semitone
    EXPECT_DOUBLE_EQ (view.pitchToRowPosition (128.0), -1.0);
}

TEST_F (RollRowFoldingTest, TheKeyStripShowsNoBlackKeyOnceFolded)
{
    roll.getKeyScale().setKeyAndScale (true, 0, 0, false);

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        // The pass at the second scale starts from the folded rows the first one left, so the rows
        // are unfolded again to measure the reference brightness.
        roll.getKeyScale().setScaleFold (false);
        roll.rebuildScaleFoldRows();
        auto image = paintAt (scale);
        const float white = keyBrightness (image, scale, 64), black = keyBrightness (image, scale, 63);
        // The midpoint between the two values is the threshold further down. It says something
        // only if white and black are clearly apart, so the test stops here otherwise.
        ASSERT_GT (white - black, 0.2f) << "unfolded, the strip shows a black key at 63";

        roll.getKeyScale().setScaleFold (true);
        // No rebuild is called between switching the fold on and this paint, so the folded rows
        // checked next can come from the paint alone.
        image = paintAt (scale);
        ASSERT_TRUE (roll.getViewport().hasFoldedRows()) << "the paint folds the rows";

        const auto& view = roll.getViewport();
        int shown = 0;

        for (int r = 0; r < view.getRowCount(); ++r)
        {
            const int pitch = view.rowIndexToNoteNumber (r);
            const float y = view.noteNumberToY (pitch);

            // A row cut off by an edge of the note area is skipped, since its middle may not be
            // painted as a key.
            if (y < view.getNoteArea().getY() || y + view.getRowHeight() > view.getNoteArea().getBottom())
                continue;

            ++shown;
            EXPECT_GT (keyBrightness (image, scale, pitch), (white + black) * 0.5f) << "row of " << pitch;
        }

        // Guards against a loop that skipped nearly all rows and so checked next to nothing.
        EXPECT_GE (shown, 10);
    }
}

TEST_F (RollRowFoldingTest, UsedPitchesKeepTheirRows)
{
    struct Case
    {
        int pitch;
        double pointValue; // the note's pitch curve reaches pitch + pointValue
        int keptRow;
    };

    // 66 and 61 lie outside C major and keep a row by the note's own pitch. The note on 64 is in
    // the scale, but its curve climbs to 64 + 2 = 66, so the row kept there comes from the curve.
    for (const auto& c : { Case { 66, 0.0, 66 }, Case { 64, 2.0, 66 }, Case { 61, 0.0, 61 } })
    {
        SCOPED_TRACE (c.keptRow);
        store.setNotes ({});
        NoteData note;
        note.pitch = c.pitch;
        note.start = 0.0;
        note.length = 1.0;

        if (c.pointValue != 0.0)
            note.pitchPoints = { point (0.0, 0.0), point (1.0, c.pointValue) };

        store.addNote (note);
        // Folding comes after the note is added, because the rows in use are gathered when the
        // rows are rebuilt.
        foldToScale (0, 0);

        const auto kept = rows();
        // The 75 white keys plus the one row outside the scale.
        EXPECT_EQ (kept.size(), 76u);
        EXPECT_NE (std::find (kept.begin(), kept.end(), c.keptRow), kept.end());
    }
}

TEST_F (RollRowFoldingTest, FoldingAndUnfoldingKeepThePitchAtTheCentre)
{
    changeView (roll, [] (RollViewport& view) { view.setScrollRow (40.0f); });
    // Both later checks compare with this value from before the first fold, so a shift in either
    // direction shows up.
    const double before = centrePitch();

    foldToScale (2, 1); // D minor
    ASSERT_TRUE (roll.getViewport().hasFoldedRows());
    EXPECT_NEAR (centrePitch(), before, 1.0e-3);

    roll.getKeyScale().setScaleFold (false);
    roll.rebuildScaleFoldRows();
    ASSERT_FALSE (roll.getViewport().hasFoldedRows());
    EXPECT_NEAR (centrePitch(), before, 1.0e-3);
}

TEST_F (RollRowFoldingTest, NoRefoldWhileAButtonIsHeldAndTheReleaseRefolds)
{
    foldToScale (0, 0);
    const auto major = rows();

    // A change of scale during a drag leaves the rows
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    roll.getKeyScale().setKeyAndScale (true, 0, 1, false);
    roll.rebuildScaleFoldRows();
    EXPECT_EQ (rows(), major);

    // The release over the canvas refolds
    juce::ModifierKeys::currentModifiers = {};
    // The watcher gets the release directly. The modifiers are cleared first, since a button still
    // held would defer the refold once more.
    PianoRollEditor::FoldReleaseWatcher watcher (roll);
    watcher.mouseUp (testsupport::mouseEventAt (roll, { 300.0f, 300.0f }));
    // The row count cannot prove the refold, as both scales keep 75 rows. The rows themselves
    // differ: C minor has 63, 68 and 70 in place of 64, 69 and 71.
    EXPECT_NE (rows(), major);
    EXPECT_EQ (roll.getViewport().getRowCount(), 75); // C natural minor has seven degrees too
}

TEST_F (RollRowFoldingTest, WhatUnfoldsTheRows)
{
    struct Case
    {
        const char* what;
        // undo has to restore exactly what apply changed, because the cases share one roll and the
        // next one expects it folded to C major.
        std::function<void (PianoRollEditor&)> apply, undo;
    };

    const Case cases[] = {
        { "a 19-step pitch grid", [] (PianoRollEditor& r) { r.getKeyScale().setEdoGrid (19, 60.0); },
          [] (PianoRollEditor& r) { r.getKeyScale().setEdoGrid (12, 60.0); } },
        { "an image overlay",
          [] (PianoRollEditor& r) { r.getCommands().getDropTargets().getImageOverlay().shown = true; },
          [] (PianoRollEditor& r) { r.getCommands().getDropTargets().getImageOverlay().shown = false; } },
        { "the highlight off", [] (PianoRollEditor& r) { r.getKeyScale().setKeyAndScale (false, 0, 0, false); },
          [] (PianoRollEditor& r) { r.getKeyScale().setKeyAndScale (true, 0, 0, false); } },
        { "Fold to Scale off", [] (PianoRollEditor& r) { r.getKeyScale().setScaleFold (false); },
          [] (PianoRollEditor& r) { r.getKeyScale().setScaleFold (true); } },
    };

    foldToScale (0, 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.apply (roll);
        // Neither apply nor undo touches the rows by itself here; the rebuild after it takes the
        // change in.
        roll.rebuildScaleFoldRows();
        EXPECT_FALSE (roll.getViewport().hasFoldedRows());
        c.undo (roll);
        roll.rebuildScaleFoldRows();
        // Folding again after undo shows that this condition alone had unfolded the rows, and sets
        // up the next case.
        EXPECT_EQ (roll.getViewport().getRowCount(), 75);
    }
}

// Exercises the decision without a roll. A result of true means the rows have to change, with the
// pitches to keep in the vector, and an empty vector means unfold. The key scale remembers its
// last decision, so the order of the steps matters.
TEST (RollKeyScaleFold, TheDecisionTable)
{
    RollKeyScale keyScale;
    keyScale.setKeyAndScale (true, 0, 0, false);
    keyScale.setScaleFold (true);
    std::vector<int> kept;

    RollKeyScale::RowFoldInputs in;
    ASSERT_TRUE (keyScale.decideRowFold (in, kept));
    EXPECT_EQ (kept.size(), 75u);

    // The same inputs again: nothing to do
    in.rowsFolded = true;
    EXPECT_FALSE (keyScale.decideRowFold (in, kept));

    // Every row used counts as no fold: an unfold
    in.usedPitchRows = { ~std::uint64_t {}, ~std::uint64_t {} };
    // The two 64-bit words hold one bit for each of the 128 pitches. With all bits set there is no
    // row left to hide.
    ASSERT_TRUE (keyScale.decideRowFold (in, kept));
    EXPECT_TRUE (kept.empty());

    // A scan layer unfolds; unfolded already, nothing changes
    in = {};
    in.hasScanLayers = true;
    EXPECT_FALSE (keyScale.decideRowFold (in, kept));
    in.rowsFolded = true;
    in.usedPitchRows[0] = 1; // another key, still no fold wanted: the same "no fold" key
    EXPECT_FALSE (keyScale.decideRowFold (in, kept));

    // A held button defers even a new fold
    in = {};
    in.mouseButtonHeld = true;
    EXPECT_FALSE (keyScale.decideRowFold (in, kept));
    in.mouseButtonHeld = false;
    // The deferred call must not be remembered as done. Otherwise these same inputs would count as
    // unchanged after the release and the fold would never happen.
    EXPECT_TRUE (keyScale.decideRowFold (in, kept));
}

//==============================================================================
/** A processor stand-in that reports a host position and a playback mode and counts the spellings published. */
struct TimelineHost : StubRollHost
{
    // Negative means that the host has no position to report.
    double hostBeat = -1.0;
    int mode = 0;
    std::vector<KeySpelling> published;
    // Starts with an entry that the row table lacks, so a test can tell replacing the map from
    // merging into it.
    std::map<int, ScrivetCustomNote> customNotes { { 1, {} } };

    double getLastHostBeat() const override { return hostBeat; }
    int getPlaybackMode() const override { return mode; }
    void publishKeySpelling (const KeySpelling& s) override { published.push_back (s); }
    void setCustomNoteSettings (const std::map<int, ScrivetCustomNote>& rows) override { customNotes = rows; }
};

class RollTimelineLengthTest : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        setKnownView (roll); // 64 beats at zoom 2 from beat 0
        getAppSettings().setBool ("autoExpandTimeline", false, false);
    }

    void TearDown() override
    {
        // The host is a member of this class and is destroyed before the base fixture, so the roll
        // has to let go of it here.
        roll.setRollHost (nullptr);
        getAppSettings().setBool ("autoExpandTimeline", false, false);
        PianoRollFixture::TearDown();
    }

    // Adds a one-beat note that starts at end - 1, then syncs, since the length is computed from
    // the roll's working copy and not straight from the store.
    void noteEndingAt (double end)
    {
        NoteData n;
        n.pitch = 60;
        n.start = end - 1.0;
        n.length = 1.0;
        store.addNote (n);
        roll.getWorkingCopy().syncNotesFromStore();
    }

    TimelineHost host;
};

TEST_F (RollTimelineLengthTest, TheLengthTable)
{
    struct Case
    {
        const char* what;
        int numerator, denominator;
        double noteEnd; // 0: no note
        bool autoExpand;
        int timeline;
        // At zoom 2 the view shows half the timeline. With 200 beats scrolled to 100 its right
        // edge is 100 + 100 = 200, and 4 more make 204. A scroll of 1.0e30 is taken as 64, which
        // gives 64 + 32 + 4 = 100.
        float scrollBeat;
        double hostBeat, playhead; // -1: none
        int mode;
        // Content gets a margin of eight bars, rounded up to a whole bar: 101 + 24 = 125 becomes
        // 126 in 3/4, and 500 + 32 = 532 fits 4/4 as it is. The cap of 1024 * 4 = 4096 limits what
        // the view asks for (3000 + 2000 + 4), but not a note ending at 5000.
        int expected;
    };

    const Case cases[] = {
        { "empty, 4/4: 8 bars round up to 32, at least 64", 4, 4, 0.0, false, 64, 0.0f, -1.0, -1.0, 0, 64 },
        { "a note ending at 101 in 3/4", 3, 4, 101.0, false, 64, 0.0f, -1.0, -1.0, 0, 126 },
        { "the stopped host's position", 4, 4, 0.0, true, 64, 0.0f, 500.0, -1.0, 0, 532 },
        { "TRIGGER mode ignores the host", 4, 4, 0.0, true, 64, 0.0f, 500.0, -1.0, 1, 64 },
        { "the playhead while playing", 4, 4, 0.0, true, 64, 0.0f, -1.0, 300.0, 0, 332 },
        { "the view's right edge plus 4 beats", 4, 4, 0.0, false, 200, 100.0f, -1.0, -1.0, 0, 204 },
        { "capped at 1024 bars", 4, 4, 0.0, false, 4000, 3000.0f, -1.0, -1.0, 0, 4096 },
        { "content past the cap", 4, 4, 5000.0, true, 64, 3000.0f, -1.0, -1.0, 0, 5032 },
        { "a scroll past the timeline counts as its end", 4, 4, 0.0, false, 64, 1.0e30f, -1.0, -1.0, 0, 100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        store.setNotes ({});
        // With auto-expand off the longest length so far is kept, so the result of one case would
        // otherwise become the minimum of the next.
        roll.getSongLength().resetTimelineHighWater();
        roll.getSnapping().setTimeSignature (c.numerator, c.denominator);
        getAppSettings().setBool ("autoExpandTimeline", c.autoExpand, false);
        changeView (roll,
                    [&] (RollViewport& view)
                    {
                        view.setTimelineBeats (c.timeline);
                        view.setScrollBeat (c.scrollBeat);
                    });
        host.hostBeat = c.hostBeat;
        host.mode = c.mode;
        roll.setRollHost (&host);
        roll.getPlayback().setPlaybackRunning (c.playhead >= 0.0);
        // The -1 is just the table's mark for no playhead; the roll gets 0 and is told that
        // playback is not running.
        roll.getPlayback().setPlayheadBeat (std::max (0.0, c.playhead));
        roll.getWorkingCopy().syncNotesFromStore();

        if (c.noteEnd > 0.0)
            noteEndingAt (c.noteEnd);

        EXPECT_EQ (roll.getSongLength().computeContentEndBeat(), c.expected);
        // The first call may raise the high-water mark. A second one must not add the margin on
        // top of it.
        EXPECT_EQ (roll.getSongLength().computeContentEndBeat(), c.expected) << "asked again";
    }
}

TEST_F (RollTimelineLengthTest, WithoutAutoExpandTheTimelineOnlyGrows)
{
    noteEndingAt (200.0);
    // 200 + 8 bars of 4 beats = 232, already a whole number of bars.
    EXPECT_EQ (roll.getSongLength().computeContentEndBeat(), 232);
    EXPECT_EQ (roll.getSongLength().getTimelineHighWater(), 232);

    store.setNotes ({});
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_EQ (roll.getSongLength().computeContentEndBeat(), 232) << "deleting every note keeps the length";

    getAppSettings().setBool ("autoExpandTimeline", true, false);
    EXPECT_EQ (roll.getSongLength().computeContentEndBeat(), 64) << "with the setting on it follows the content";

    getAppSettings().setBool ("autoExpandTimeline", false, false);
    // The mark of 232 could count again once the setting is off, so it is reset before the length
    // is expected back at the minimum.
    roll.getSongLength().resetTimelineHighWater();
    EXPECT_EQ (roll.getSongLength().computeContentEndBeat(), 64);
}

TEST_F (RollTimelineLengthTest, ThePaintSizesTheTimelineFromTheContent)
{
    noteEndingAt (101.0);
    // The image just gives the paint a target; its pixels are not read.
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    testsupport::paintTree (roll, g);

    EXPECT_EQ (roll.getViewport().getTimelineBeats(), 136); // 101 + 32, in whole bars
    // Growing from 64 to 136 beats at an unchanged zoom of 2 would show 68 beats, so the zoom has
    // to change along with the length.
    EXPECT_FLOAT_EQ (roll.getViewport().getVisibleBeatCount(), 32.0f) << "the visible span stays";
}

//==============================================================================
TEST (RollKeyStripWidth, TheWidthTable)
{
    struct Case
    {
        float rowName, ratioLabel;
        // A user width of 0 means none is set. Any other width in the table replaces the computed
        // one, even if it is smaller: 80 wins over 82.
        int userWidth, expected;
    };

    // Label widths lose their fraction before the padding: 61 + 10 = 71 for a row name and 70 + 12
    // = 82 for a ratio label, and the larger counts. 20 + 10 = 30 falls below the minimum of 46,
    // and a width that is not a number ends there too.
    for (const auto& c :
         { Case { 0.0f, 0.0f, 0, 46 }, Case { 61.7f, 0.0f, 0, 71 }, Case { 20.0f, 0.0f, 0, 46 },
           Case { 61.7f, 70.2f, 0, 82 }, Case { 61.7f, 70.2f, 80, 80 }, Case { std::nanf (""), 0.0f, 0, 46 } })
        EXPECT_EQ (RollTuningCommands::keyStripWidth (c.rowName, c.ratioLabel, c.userWidth), c.expected)
            << c.rowName << " " << c.ratioLabel << " " << c.userWidth;
}

TEST_F (RollRowFoldingTest, ACustomRowNameWidensTheKeyStrip)
{
    getAppSettings().setInt ("pianoKeyUserWidth", 0, false);
    roll.updateKeyStripWidth();
    EXPECT_EQ (roll.getViewport().getKeyWidth(), 46);

    const juce::String name ("Kick drum left hand");
    roll.getPaintPass().getHeaderChrome().getRowSettings()[36].customName = name;
    roll.updateKeyStripWidth();
    EXPECT_EQ (roll.getViewport().getKeyWidth(), (int) juce::Font (10.0f).getStringWidthFloat (name) + 10);
    // Makes sure the name is long enough to beat the minimum width, so the check before it really
    // tests the name.
    EXPECT_GT (roll.getViewport().getKeyWidth(), 46);

    getAppSettings().setInt ("pianoKeyUserWidth", 120, false);
    roll.updateKeyStripWidth();
    EXPECT_EQ (roll.getViewport().getKeyWidth(), 120);
    // The setting is shared with other tests, so the width goes back to unset.
    getAppSettings().setInt ("pianoKeyUserWidth", 0, false);
    roll.getPaintPass().getHeaderChrome().getRowSettings().clear();
}

//==============================================================================
TEST_F (RollTimelineLengthTest, AChangedKeyIsPublishedToTheProcessorOnce)
{
    roll.setRollHost (&host);
    ASSERT_EQ (host.published.size(), 1u) << "the processor's copy starts from the roll's";

    roll.getKeyScale().setKeyAndScale (true, 3, 0, true); // E flat major
    const auto count = host.published.size();
    ASSERT_EQ (count, 2u);
    EXPECT_EQ (host.published.back().rootPitchClass, 3);
    // Pitch class 3 can be D sharp or E flat. The flats flag selects E flat, hence the accidental
    // of -1.
    EXPECT_EQ (host.published.back().rootAccidental, -1);
    EXPECT_TRUE (host.published.back().enabled);

    // Asked again without a change: the same record, nothing published
    const auto& state = roll.getKeyScale().getKeyScaleState();
    // Comparing addresses shows that both calls hand out the same stored record and not a fresh
    // copy.
    EXPECT_EQ (&state, &roll.getKeyScale().getKeyScaleState());
    EXPECT_EQ (host.published.size(), count);

    struct Change
    {
        bool highlight;
        int root, scale;
        bool flats;
    };

    // Each entry differs from the state before it, starting from E flat major with flats, and
    // together they vary the highlight, scale, spelling and root. Reordering them could make two
    // neighbours equal, and then nothing would be published.
    for (const auto& c : { Change { false, 3, 0, true }, Change { true, 3, 1, true }, Change { true, 3, 1, false },
                           Change { true, 4, 1, false } })
    {
        const auto before = host.published.size();
        roll.getKeyScale().setKeyAndScale (c.highlight, c.root, c.scale, c.flats);
        roll.getKeyScale().getKeyScaleState();
        EXPECT_EQ (host.published.size(), before + 1) << c.highlight << c.root << c.scale << c.flats;
        EXPECT_EQ (host.published.back().enabled, c.highlight);
    }
}

TEST_F (RollTimelineLengthTest, TheRowTableIsMirroredIntoTheProcessor)
{
    roll.setRollHost (&host);
    // A reference to the roll's own table, so the edits below need no call to store them, just the
    // sync.
    auto& rows = roll.getPaintPass().getHeaderChrome().getRowSettings();
    rows.clear();
    rows[36] = RowSetting { "Kick", true, 0xff3366ffu };
    rows[38] = RowSetting { "Snare", false, RowSetting::defaultColour };

    roll.getCommands().getTuningCommands().syncRowTableToProcessor();

    // What the processor held before is replaced as a whole
    ASSERT_EQ (host.customNotes.size(), 2u);
    EXPECT_EQ (host.customNotes[36], (ScrivetCustomNote { "Kick", true, 0xff3366ffu }));
    // The default colour is written out as a number here, so a change of the constant shows up in
    // this test.
    EXPECT_EQ (host.customNotes[38], (ScrivetCustomNote { "Snare", false, 0xff22c55eu }));

    rows.clear();
    roll.getCommands().getTuningCommands().syncRowTableToProcessor();
    // An empty table is sent as well; were it skipped, the processor would keep the two old rows.
    EXPECT_TRUE (host.customNotes.empty());
}

} // namespace
