/*
 * Checks the state the piano roll keeps around its canvas: status messages, playback start and
 * timer rate, open panels, selection range, groove, voice trail, gamepad cursor, key scale offset
 * and grid opacity. Most tests drive the fixture's roll and store through their accessors and read
 * the result back without painting. Times are passed in as plain numbers, so expiry and counter
 * wrap are tested without waiting. Several tests run a table of cases against the same roll, so
 * state carries over from one row to the next unless the row sets it again.
 */
#include "support/PianoRollTestSupport.h"
#include "ui/roll/design/RollThemeLook.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/playback/RollLiveVoice.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"

#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/types/GrooveSettings.h"
#include "ui/roll/commands/RollGamepadCursor.h"
#include "ui/roll/panels/RollExportPanel.h"

#include <limits>

using namespace velmora::ui;

namespace
{
using PianoRollStatusTest = PianoRollFixture;

// A message counts as visible from shownAt up to, but not including, shownAt + durationMs,
// reckoned in unsigned 32-bit time. With 1000 and 2000 it still shows at 2999 and is gone at 3000;
// a duration of 0 never shows.
struct StatusCase
{
    juce::uint32 shownAt;
    int durationMs;
    juce::uint32 readAt;
    bool visible;
};

TEST_F (PianoRollStatusTest, MessageLastsItsDurationAcrossTheCounterWrap)
{
    // A message shown at top - 499 for 2000 ms expires at 1500 after the wrap, because 500 ms of
    // it are used up on reaching 0. A plain "now < expiry" would already fail at the reading at
    // top.
    constexpr juce::uint32 top = std::numeric_limits<juce::uint32>::max();

    const StatusCase cases[] = {
        { 1000, 2000, 1000, true },
        { 1000, 2000, 2999, true },
        { 1000, 2000, 3000, false },
        { 1000, 0, 1000, false },
        // Shown shortly before the counter wraps: the expiry lies after the wrap
        { top - 499, 2000, top, true },
        { top - 499, 2000, 0, true },
        { top - 499, 2000, 1499, true },
        { top - 499, 2000, 1500, false },
        // Shown just after the wrap, read much later
        { 5, 1600, 1604, true },
        { 5, 1600, 2605, false },
    };

    for (const auto& c : cases)
    {
        // Showing again for each case is needed because a reading past the expiry clears the
        // message.
        roll.getStatusLine().showAt ("saved", c.durationMs, c.shownAt);
        EXPECT_EQ (roll.getStatusLine().readAt (c.readAt).isNotEmpty(), c.visible)
            << "shown at " << c.shownAt << " for " << c.durationMs << " read at " << c.readAt;
    }
}

TEST_F (PianoRollStatusTest, ExpiredMessageIsClearedAndStaysCleared)
{
    // 4294967200 + 100 wraps to 4, so the reading at 4294967290 is 90 ms in and the one at 10 is
    // past the end.
    roll.getStatusLine().showAt ("first", 100, 4294967200u);
    EXPECT_EQ (roll.getStatusLine().readAt (4294967290u), "first");
    EXPECT_TRUE (roll.getStatusLine().readAt (10).isEmpty());
    // Even a reading that would lie before the old expiry shows nothing once cleared
    EXPECT_TRUE (roll.getStatusLine().readAt (4294967290u).isEmpty());
}

TEST_F (PianoRollStatusTest, NewMessageReplacesOldWithItsOwnDuration)
{
    roll.getStatusLine().showAt ("first", 5000, 100);
    roll.getStatusLine().showAt ("second", 300, 200);
    EXPECT_EQ (roll.getStatusLine().readAt (250), "second");
    EXPECT_TRUE (roll.getStatusLine().readAt (500).isEmpty());
}

TEST_F (PianoRollStatusTest, ANoticeCoversTheMessageForTheReadingsUnderItAsLongAsBothLast)
{
    using Layer = RollStatusLine::Layer;
    auto& line = roll.getStatusLine();

    // "saved" for 2 s from 1000, covered by a 3 s notice at 1500
    line.showAt ("saved", 2000, 1000);
    // The cover is announced before the notice is shown; the next showAt then keeps "saved"
    // underneath instead of replacing it.
    line.coverWithNextAt (1500);
    line.showAt ("notice", 3000, 1500);

    struct Case
    {
        juce::uint32 readAt;
        const char* shown;
        const char* under;
        bool covered;
    };

    // "saved" ends at 1000 + 2000 = 3000 and the notice at 1500 + 3000 = 4500. The rows share one
    // status line whose readings can clear it, so their times have to ascend.
    const Case cases[] = {
        { 1600, "notice", "saved", true }, // both last
        { 2999, "notice", "saved", true },
        { 3000, "notice", "", true }, // the covered message would have ended
        { 4500, "", "", false }, // the notice is gone, and the message with it: nothing comes back
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (line.readAt (c.readAt, Layer::underNotice), c.under) << "at " << c.readAt;
        EXPECT_EQ (line.readAt (c.readAt), c.shown) << "at " << c.readAt;
        EXPECT_EQ (line.isCoveredAt (c.readAt), c.covered) << "at " << c.readAt;
    }

    // A second notice under the first keeps what the first covered; a plain message ends the cover
    line.showAt ("kept", 5000, 10000);
    line.coverWithNextAt (10100);
    line.showAt ("notice", 3000, 10100);
    line.coverWithNextAt (10200);
    line.showAt ("notice", 3000, 10200);
    EXPECT_EQ (line.readAt (10300, Layer::underNotice), "kept");
    // With no coverWithNextAt before it, this is a plain message: it becomes the shown text and is
    // also what the lower layer reads.
    line.showAt ("next", 3000, 10400);
    EXPECT_FALSE (line.isCoveredAt (10500));
    EXPECT_EQ (line.readAt (10500, Layer::underNotice), "next");
}

TEST_F (PianoRollStatusTest, PlayStartKeepsTheCursorInsideTheLoop)
{
    struct Case
    {
        bool loopOn;
        double loopStart, loopEnd, cursor, expected;
    };

    // The loop is half open: a cursor at its start of 8 stays, while one at its end of 16 goes
    // back to 8, as do cursors before or beyond it. A loop that is off, reversed (16 to 8) or
    // empty (8 to 8) leaves the cursor alone.
    const Case cases[] = {
        { true, 8.0, 16.0, 20.0, 8.0 }, { true, 8.0, 16.0, 10.0, 10.0 }, { false, 8.0, 16.0, 20.0, 20.0 },
        { true, 8.0, 16.0, 16.0, 8.0 }, { true, 8.0, 16.0, 8.0, 8.0 },   { true, 16.0, 8.0, 20.0, 20.0 },
        { true, 8.0, 16.0, 3.0, 8.0 },  { true, 8.0, 8.0, 20.0, 20.0 },
    };

    for (const auto& c : cases)
    {
        roll.getPlayback().setLoop (c.loopOn, c.loopStart, c.loopEnd);
        roll.getPlayback().setCursor (c.cursor);
        EXPECT_DOUBLE_EQ (roll.getPlayback().getPlayStartBeat(), c.expected) << c.loopOn << " " << c.cursor;
    }
}

TEST_F (PianoRollStatusTest, PlaybackSetsTheAnimationTimerRate)
{
    // A new canvas runs its timer at 33 ms until the timer's own idle check stops it
    EXPECT_EQ (roll.getPlayback().getTimerInterval(), 33);
    // The timer is stopped first, so the 16 ms below shows that starting playback also starts a
    // stopped timer.
    roll.getPlayback().setTimerInterval (0);
    roll.getPlayback().setPlaybackRunning (true);
    EXPECT_TRUE (roll.getPlayback().isRunning());
    EXPECT_EQ (roll.getPlayback().getTimerInterval(), 16);
    roll.getPlayback().setPlaybackRunning (false);
    EXPECT_EQ (roll.getPlayback().getTimerInterval(), 33);

    // Stopping while the timer is already stopped leaves it stopped
    roll.getPlayback().setTimerInterval (0);
    roll.getPlayback().setPlaybackRunning (false);
    EXPECT_EQ (roll.getPlayback().getTimerInterval(), 0);
}

TEST_F (PianoRollStatusTest, OverlayGuardFollowsOpenPanels)
{
    EXPECT_FALSE (roll.getPanels().getOpenPanels().isOverlayOpen());
    roll.getPanels().getExportPanel().open();
    EXPECT_TRUE (roll.getPanels().getOpenPanels().isOverlayOpen());
    roll.getPanels().getExportPanel().close();
    EXPECT_FALSE (roll.getPanels().getOpenPanels().isOverlayOpen());
}

TEST_F (PianoRollStatusTest, SelectionRangeSkipsDeletedNotes)
{
    const int a = NoteEdits::addNoteAt (store, 60, 2.0, 1.0);
    const int b = NoteEdits::addNoteAt (store, 62, 4.0, 3.0);
    const int c = NoteEdits::addNoteAt (store, 64, 1.0, 0.5);
    // 999 is not an id that addNoteAt returned here; such an id has to be passed over without
    // spoiling the range.
    roll.getSelection().setNoteIds ({ a, b, c, 999 });

    double start = -1.0, end = -1.0;
    ASSERT_TRUE (roll.getContext().getSelectionBeatRange (start, end));
    // The range runs from the earliest start, 1.0 of the third note, to the latest end, 4.0 + 3.0
    // of the second, whatever the order of the ids.
    EXPECT_DOUBLE_EQ (start, 1.0);
    EXPECT_DOUBLE_EQ (end, 7.0);

    for (const int id : { a, b, c })
        store.removeNoteById (id);

    // The values are preset to -5 to show that a failed call leaves both outputs untouched.
    start = end = -5.0;
    EXPECT_FALSE (roll.getContext().getSelectionBeatRange (start, end));
    EXPECT_DOUBLE_EQ (start, -5.0);
    EXPECT_DOUBLE_EQ (end, -5.0);
}

TEST_F (PianoRollStatusTest, GrooveIsHandedToTheStore)
{
    struct Case
    {
        bool enabled;
        float amount, swing, accent;
        bool offsets, active;
    };

    // Groove is active when it is enabled, its amount is not negligible, and swing, accent or step
    // offsets have something to apply. The third row has only tighten set, which does not count.
    // An amount of 0.00005 is treated as none, even with a swing of 0.5.
    const Case cases[] = {
        { true, 0.00005f, 0.5f, 0.0f, false, false }, { true, 1.0f, 0.0f, 0.2f, false, true },
        { true, 1.0f, 0.0f, 0.0f, false, false },     { true, 1.0f, 0.0f, 0.0f, true, true },
        { false, 1.0f, 0.5f, 0.0f, false, false },
    };

    for (const auto& c : cases)
    {
        // A fresh object for each row keeps the step offsets of one case from leaking into the
        // next.
        GrooveSettings g;
        g.enabled = c.enabled;
        g.amount = c.amount;
        g.swing = c.swing;
        g.accent = c.accent;
        g.tighten = 0.25f;
        g.divisionsPerBeat = 2;

        if (c.offsets)
            g.stepOffsets = { 0.0f, 0.1f };

        roll.getContext().setGrooveSettings (g);
        const auto values = store.getGroove();
        EXPECT_EQ (values.active, c.active) << c.amount << " " << c.accent;
        // The values reach the store even when the groove is inactive; only the flag tells the two
        // apart.
        EXPECT_FLOAT_EQ (values.swing, c.swing);
        EXPECT_FLOAT_EQ (values.tighten, 0.25f);
        EXPECT_EQ (values.divisions, 2);
        EXPECT_EQ (roll.getSnapping().getGroove().stepOffsets.size(), c.offsets ? 2u : 0u);
    }
}

TEST_F (PianoRollStatusTest, VoiceTrailIsBoundedAndResetsLaneValuesOnLaneChange)
{
    roll.getLiveVoice().beginVoiceTrail (3);

    // One point more than the limit is added, so the size check shows that the trail stops growing
    // at maxPoints.
    for (size_t i = 0; i < RollVoiceTrail::maxPoints + 1; ++i)
        roll.getLiveVoice().addVoiceTrailPoint ((double) i * 0.01, 60.0f, 0.5f, 0.7f, 3, 0.1f, 0.2f, 0.3f);

    EXPECT_EQ (roll.getLiveVoice().getVoiceTrail().getPoints().size(), RollVoiceTrail::maxPoints);
    EXPECT_FLOAT_EQ (roll.getLiveVoice().getVoiceTrail().getPoints().front().laneValue, 0.7f);

    roll.getLiveVoice().beginVoiceTrail (3);
    roll.getLiveVoice().addVoiceTrailPoint (1.0, 60.0f, 0.5f, 0.7f, 3, 0.0f, 0.0f, 0.0f);
    roll.getLiveVoice().addVoiceTrailPoint (2.0, 61.0f, 0.5f, 0.4f, 5, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ (roll.getLiveVoice().getVoiceTrail().getPoints().size(), 2u);
    // The first point was recorded for lane 3. Once a point for lane 5 arrives, its 0.7 would be
    // read on the wrong lane, so it is replaced by -1, outside the values used here, while the
    // point itself stays.
    EXPECT_FLOAT_EQ (roll.getLiveVoice().getVoiceTrail().getPoints()[0].laneValue, -1.0f);
    EXPECT_FLOAT_EQ (roll.getLiveVoice().getVoiceTrail().getPoints()[1].laneValue, 0.4f);
    EXPECT_EQ (roll.getLiveVoice().getVoiceTrail().getLaneKind(), 5);
}

TEST (PianoRollGamepadCursor, StaysInsideBeatAndPitchRange)
{
    RollPadCursor cursor;
    std::int64_t now = 1000;
    // Only the stick, the visible pitch range and the time vary between calls; the lambda changes
    // the one cursor, so each step builds on the last.
    const auto move = [&cursor] (float x, float y, double low, double high, std::int64_t at)
    { RollGamepadCursor::movePadCursor (cursor, x, y, 0.0, 2.0, low, high, 4.0, true, at); };

    // Negative y moves up in pitch and negative x moves back in beat. 2000 steps are far more than
    // needed, so the cursor ends pressed against beat 0 and pitch 127.
    for (int i = 0; i < 2000; ++i)
        move (-1.0f, -1.0f, 120.0, 127.0, now += 10);

    EXPECT_DOUBLE_EQ (cursor.beat, 0.0);
    EXPECT_DOUBLE_EQ (cursor.pitch, 127.0);

    for (int i = 0; i < 2000; ++i)
        move (0.0f, 1.0f, 0.0, 10.0, now += 1);

    EXPECT_DOUBLE_EQ (cursor.pitch, 0.0);
    EXPECT_GE (cursor.phase, 0.0f);
    EXPECT_LE (cursor.phase, 1.0f);

    // With the stick centred and 5001 time units since the last movement, the cursor switches
    // itself off.
    move (0.0f, 0.0f, 0.0, 10.0, now + 5001);
    EXPECT_FALSE (cursor.active);
}

TEST_F (PianoRollStatusTest, EdoReferenceOffset)
{
    NoteData note;
    note.pitch = 70;
    note.micro = 0.25;

    struct Case
    {
        int divisions;
        double reference, expected;
    };

    // The note sits at 70.25. For 19 divisions the offset is 70.25 minus the reference, which is
    // held between 48 and 84: 30 becomes 48 and gives 22.25, 90 becomes 84 and gives -13.75. NaN
    // falls back to 60 and gives 10.25. With 12 divisions or 1 the offset is 0.
    const Case cases[] = {
        { 12, 60.0, 0.0 },   { 1, 60.0, 0.0 },     { 19, 60.0, 10.25 },
        { 19, 30.0, 22.25 }, { 19, 90.0, -13.75 }, { 19, std::numeric_limits<double>::quiet_NaN(), 10.25 },
    };

    for (const auto& c : cases)
    {
        roll.getKeyScale().setEdoGrid (c.divisions, c.reference);
        EXPECT_DOUBLE_EQ (roll.getKeyScale().getEdoReferenceOffset ((double) note.pitch + note.micro), c.expected)
            << c.divisions << " " << c.reference;
    }
}
} // namespace

namespace
{
TEST_F (PianoRollStatusTest, GridOpacityFollowsThemeAndUserValue)
{
    auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();
    const bool light = juce::Colour (theme.bg).getBrightness() > 0.5f;
    const float themeValue = light ? theme.gridOpacityLight : theme.gridOpacityDark;
    // The settings outlive this test, so the old value is kept here and put back at the end. The
    // checks in between are EXPECTs, which do not return early, so the restore is reached.
    const auto saved = getAppSettings().getValue ("themeGridOpacity");

    // The setting is a map from theme name to opacity. An empty map has no entry for the current
    // theme, so the theme's own value applies.
    getAppSettings().setValue ("themeGridOpacity", juce::var (new juce::DynamicObject()), false);
    themes.setChanged (true);
    roll.getPainters().getThemeLook().refreshThemeMetric();
    EXPECT_FLOAT_EQ (roll.getPainters().getThemeLook().getGridOpacity(), themeValue);
    EXPECT_FALSE (themes.isChanged());

    auto* map = new juce::DynamicObject();
    map->setProperty (themes.getCurrentThemeName(), 0.2);
    // The change flag is not raised again here, yet the next refresh has to pick up the new user
    // value.
    getAppSettings().setValue ("themeGridOpacity", juce::var (map), false);
    roll.getPainters().getThemeLook().refreshThemeMetric();
    EXPECT_FLOAT_EQ (roll.getPainters().getThemeLook().getGridOpacity(), 0.2f);

    getAppSettings().setValue ("themeGridOpacity", saved, false);
}
} // namespace
