/*
 * Checks the piano roll's song end: where its marker, line and flag sit, and how mouse presses
 * near it flip the song between endless and bounded or move the end. The cases write a pattern
 * loop straight into the playback with setSongEnd, put notes into the working copy, and read the
 * outcome back through the song length, the loop and the playback. The pointer cases hand built
 * events to the roll's own mouse handlers. The last two cases check that render, export and
 * scripts follow the same switch.
 */
#include "support/DisplayInputLock.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"

#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollMidiExport.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollHoverHints.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollStripPress.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewport.h"

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollsongendtest
{

// The roll lives as long as one test, so the rows of a table share it. A row has to set all the
// state it depends on, or it inherits the end and notes of the row before.
class RollSongEndTest : public KnownViewFixture
{
protected:
    RollSongLength& song() { return roll.getSongLength(); }
    RollLoop& loop() { return roll.getCommands().getLoop(); }
    RollPlayback& playback() { return roll.getPlayback(); }
    // Seen as a plain juce::Component, whose mouse handlers are public virtuals, the roll takes
    // direct calls whatever access its own overrides have.
    juce::Component& component() { return roll; }

    // Writes into the working copy directly, without an edit command. Pitch is fixed because the
    // song end depends on start + length alone: addNote (12.0, 1.0) ends at 13.
    void addNote (double start, double length)
    {
        NoteData n;
        n.pitch = 60;
        n.start = start;
        n.length = length;
        roll.getWorkingCopy().notes.push_back (n);
    }

    // Replaces the whole loop, so fields not named here fall back to their defaults. The switch is
    // stored inverted, as off, and the end is written even when isExplicit is false, which lets a
    // case plant a value that must then be ignored.
    void setSongEnd (bool bounded, double start, double explicitEnd, bool isExplicit)
    {
        RollPatternLoop p;
        p.start = start;
        p.handSetEnd = explicitEnd;
        p.endSetByHand = isExplicit;
        p.off = ! bounded;
        playback().setPatternLoop (p);
    }

    float x (double beat) { return roll.getViewport().beatToX (beat); }
    // The height for presses that should meet the end flag, 7 px below the note area's top.
    float stripY() { return roll.getViewport().getNoteArea().getY() + 7.0f; }

    // The roll is both the event's component and its originator, so p and down are in the roll's
    // coordinates. Press time and event time are the same, and the dragged flag stays false even
    // for a drag, so a drag shows only in the mouseDrag calls and the positions.
    juce::MouseEvent event (juce::Point<float> p, int buttons, juce::Point<float> down, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        auto& c = static_cast<juce::Component&> (roll);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys (buttons),
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now, clicks, false);
    }

    /** A press at from, moved to to (a click when they are the same) and let go there, with the given button. */
    void pressAndRelease (juce::Point<float> from, juce::Point<float> to, int button)
    {
        auto& c = static_cast<juce::Component&> (roll);
        c.mouseDown (event (from, button, from));

        if (from != to)
        {
            // A move halfway comes first, so the drag is already under way when the move at the
            // target arrives.
            c.mouseDrag (event ((from + to) / 2.0f, button, from));
            c.mouseDrag (event (to, button, from));
        }

        // The release still names the button, as JUCE's own mouseUp events do; with no button in
        // it a handler could not tell a right click from a left one.
        c.mouseUp (event (to, button, from));
    }
};

constexpr int rightButton = juce::ModifierKeys::rightButtonModifier;
constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;
} // namespace rollsongendtest

using namespace rollsongendtest;

//==============================================================================
TEST_F (RollSongEndTest, TheSongEndMarkerFollowsTheEndlessSwitchTheExplicitEndAndTheNotes)
{
    // Without a usable explicit end the marker is the notes' end rounded up to a whole bar, or
    // four bars when there are no notes. In 4/4 a note end of 13 gives 16. In 6/8 a bar is 6 * 4 /
    // 8 = 3 beats, so a note ending at 4 gives 6, and four empty bars of 3/4 give 12.
    const struct
    {
        const char* what;
        bool bounded, isExplicit;
        double start, explicitEnd, noteEnd; // noteEnd < 0: no notes
        int numerator, denominator;
        bool wantHandle;
        double wantMarker, wantLength;
        float wantFlagOffsetFromStart; // >= 0: the flag sits that far right of the start, else at the marker
    } cases[] = {
        { "endless without an end: the flag waits beside the start", false, false, 0.0, -1.0, -1.0, 4, 4, false, 16.0,
          16.0, 16.0f },
        { "endless without an end, the start at beat 2", false, false, 2.0, -1.0, 13.0, 4, 4, false, 16.0, 16.0,
          16.0f },
        { "endless with an explicit end", false, true, 0.0, 12.0, 30.0, 4, 4, true, 12.0, 12.0, -1.0f },
        { "endless with an explicit end of 0: the notes' end in bars", false, true, 0.0, 0.0, 13.0, 4, 4, true, 16.0,
          16.0, -1.0f },
        { "bounded, following the last note", true, false, 0.0, -1.0, 13.0, 4, 4, true, 16.0, 16.0, -1.0f },
        { "bounded with an explicit end", true, true, 4.0, 8.0, 40.0, 4, 4, true, 8.0, 8.0, -1.0f },
        { "bounded and empty in 3/4: 4 bars of 3", true, false, 0.0, -1.0, -1.0, 3, 4, true, 12.0, 12.0, -1.0f },
        { "bounded in 6/8, a note ending at 4: 2 bars of 3", true, false, 0.0, -1.0, 4.0, 6, 8, true, 6.0, 6.0, -1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Notes of the row before must go: the 30 of the third row would otherwise put the fourth
        // row's end at 32 instead of 16.
        roll.getWorkingCopy().notes.clear();

        if (c.noteEnd > 0.0)
            addNote (c.noteEnd - 1.0, 1.0);

        // The meter sets the bar length that the notes' end is rounded up to.
        roll.getSnapping().setTimeSignature (c.numerator, c.denominator);
        setSongEnd (c.bounded, c.start, c.explicitEnd, c.isExplicit);

        EXPECT_EQ (song().isSongBounded(), c.bounded);
        EXPECT_EQ (song().isSongEndExplicit(), c.isExplicit);
        EXPECT_EQ (song().hasSongEndHandle(), c.wantHandle);
        // The end beat is the hand-set value alone, with -1 for none. It reads 0 for an explicit
        // end of 0, although the marker then falls back to the notes.
        EXPECT_DOUBLE_EQ (song().getSongEndBeat(), c.isExplicit ? c.explicitEnd : -1.0);
        EXPECT_DOUBLE_EQ (song().getSongEndMarkerBeat(), c.wantMarker);
        EXPECT_DOUBLE_EQ (song().getSongLengthBeats(), c.wantLength);
        EXPECT_FLOAT_EQ (song().getSongEndLineX(), x (c.wantMarker));
        EXPECT_FLOAT_EQ (roll.getSongLength().getSongEndLineX(), x (c.wantMarker));
        // A negative offset in the table means that the flag stands on the marker. Only the two
        // rows without a handle place it beside the start, 16 px to the right: x (2.0) + 16 in the
        // second.
        EXPECT_FLOAT_EQ (song().getSongEndFlagX(), c.wantFlagOffsetFromStart >= 0.0f
                                                       ? x (c.start) + c.wantFlagOffsetFromStart
                                                       : x (c.wantMarker));

        // Playback and export see an endless song as one without an end
        if (c.bounded)
            EXPECT_DOUBLE_EQ (loop().getEffectiveSongLengthBeats(), c.wantMarker);
        else
            EXPECT_DOUBLE_EQ (loop().getEffectiveSongLengthBeats(), 999999.0);
    }
}

// With these tools the flip happens on the press itself, so it is checked before a mouseUp is
// sent.
TEST_F (RollSongEndTest, ARightPressAtTheSongEndFlipsTheSongBetweenEndlessAndBounded)
{
    const testsupport::DisplayInputLock displayLock;
    addNote (12.0, 1.0); // the notes end in bar 4: beat 16

    // The offsets show that a press need not hit the line exactly: from 6 px left of the marker to
    // 3 px right of it still counts. The Cut row presses at beat 16 because its end follows the
    // note ending at 13.
    const struct
    {
        const char* what;
        RollTool tool;
        bool bounded, isExplicit;
        double explicitEnd, pressBeat;
        float offset;
        bool wantBounded;
    } cases[] = {
        { "the Brush at a bounded explicit end", RollTool::brush, true, true, 8.0, 8.0, -4.0f, false },
        { "the Brush at an endless explicit end", RollTool::brush, false, true, 8.0, 8.0, 3.0f, true },
        { "the Cut tool at an end following the notes", RollTool::cut, true, false, -1.0, 16.0, -6.0f, false },
        { "the Highlight tool too", RollTool::highlight, true, true, 8.0, 8.0, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        roll.getToolState().currentTool = c.tool;
        setSongEnd (c.bounded, 0.0, c.explicitEnd, c.isExplicit);
        // Taken after the row's setup and before the press, so a difference found below can come
        // only from the press.
        const auto before = playback().getPatternLoop();

        component().mouseDown (
            event ({ x (c.pressBeat) + c.offset, stripY() }, rightButton, { x (c.pressBeat) + c.offset, stripY() }));

        EXPECT_EQ (song().isSongBounded(), c.wantBounded);

        // The flip keeps the start, the explicit end and whether it is explicit
        EXPECT_DOUBLE_EQ (playback().getLoopStart(), before.start);
        EXPECT_EQ (song().isSongEndExplicit(), before.endSetByHand);
        EXPECT_DOUBLE_EQ (playback().getPatternLoop().handSetEnd, before.handSetEnd);
        // An endless song has an effective length of 999999 beats even while its marker still
        // stands at 8.
        EXPECT_DOUBLE_EQ (loop().getEffectiveSongLengthBeats(),
                          c.wantBounded ? song().getSongEndMarkerBeat() : 999999.0);
        EXPECT_FALSE (roll.getPointerRouter().getStripPress().rangeSelectActive) << "no range began";

        component().mouseUp (
            event ({ x (c.pressBeat) + c.offset, stripY() }, 0, { x (c.pressBeat) + c.offset, stripY() }));
        // Lets messages posted by the press and release run within this row, then closes any menu,
        // so nothing open reaches the next row. JUCE has this call only where modal loops are
        // permitted.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        juce::PopupMenu::dismissAllActiveMenus();
    }

    // The flip and its hover hint agree: an endless song's end flag offers to turn it on
    roll.getToolState().currentTool = RollTool::brush;
    // Starts bounded, so that the single right press below leaves an endless song with its
    // explicit end at 8.
    setSongEnd (true, 0.0, 8.0, true);
    component().mouseDown (event ({ x (8.0) - 4.0f, stripY() }, rightButton, { x (8.0) - 4.0f, stripY() }));
    component().mouseUp (event ({ x (8.0) - 4.0f, stripY() }, 0, { x (8.0) - 4.0f, stripY() }));
    EXPECT_FALSE (song().isSongBounded());
    // Compares against the hint for fixed facts (a handle, endless, explicit) instead of a literal
    // text, so the wording can change without touching this case.
    EXPECT_EQ (RollHoverHints::loopFlag (false, song().hasSongEndHandle(), ! song().isSongBounded(),
                                         song().isSongEndExplicit()),
               RollHoverHints::loopFlag (false, true, true, true));
}

TEST_F (RollSongEndTest, APencilRightClickAtTheSongEndFlipsItOnReleaseAndARightDragMakesARange)
{
    const testsupport::DisplayInputLock displayLock;
    addNote (12.0, 1.0);

    // With these two tools a right press first begins a range, so whether it was a click or a drag
    // is settled at the release.
    for (const auto tool : { RollTool::pencil, RollTool::point })
    {
        SCOPED_TRACE ((int) tool);
        roll.getToolState().currentTool = tool;

        // A click: the range it began goes, the song flips, and no loop menu follows
        setSongEnd (true, 0.0, 8.0, true);
        pressAndRelease ({ x (8.0) - 3.0f, stripY() }, { x (8.0) - 3.0f, stripY() }, rightButton);
        EXPECT_FALSE (song().isSongBounded());
        // Comparing the whole loop would expose a start or end left over from the range the press
        // began. The fourth value is off, the only one that changes with the second click below.
        EXPECT_EQ (playback().getPatternLoop(), (RollPatternLoop { 0.0, 8.0, true, true, 0.0 }));
        // An open popup menu counts as a modal component in JUCE.
        EXPECT_FALSE (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0) << "no loop menu";

        // The second click lands on the other side of the marker and flips the song back.
        pressAndRelease ({ x (8.0) + 2.0f, stripY() }, { x (8.0) + 2.0f, stripY() }, rightButton);
        EXPECT_TRUE (song().isSongBounded());
        EXPECT_EQ (playback().getPatternLoop(), (RollPatternLoop { 0.0, 8.0, true, false, 0.0 }));

        // A drag: a range, no flip
        setSongEnd (true, 0.0, 8.0, true);
        // The drag replaces the loop by the dragged range, so the start moves from 0 to 8 and the
        // song stays bounded.
        pressAndRelease ({ x (8.0), stripY() }, { x (12.0), stripY() }, rightButton);
        EXPECT_TRUE (song().isSongBounded());
        EXPECT_NEAR (playback().getLoopStart(), 8.0, 1.0e-9);
        EXPECT_NEAR (playback().getLoopEnd(), 12.0, 1.0e-9);
        juce::PopupMenu::dismissAllActiveMenus();
    }
}

TEST_F (RollSongEndTest, DraggingTheEndMakesItExplicitAndBoundsTheSong)
{
    const testsupport::DisplayInputLock displayLock;
    addNote (12.0, 1.0);
    const float y = roll.getViewport().getNoteArea().getY() + 7.0f;

    // From an endless song with an end of its own, and from a bounded song whose end follows the notes
    const struct
    {
        const char* what;
        bool bounded, isExplicit;
        double explicitEnd, fromBeat;
    } cases[] = {
        { "an endless song's faded end", false, true, 8.0, 8.0 },
        { "a bounded song's end at the notes' end", true, false, -1.0, 16.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Needed in each row: the first one leaves an explicit end at 10, which would hide the
        // notes' end that the second row drags from.
        setSongEnd (c.bounded, 0.0, c.explicitEnd, c.isExplicit);
        pressAndRelease ({ x (c.fromBeat) - 4.0f, y }, { x (10.0) + 1.0f, y }, leftButton);

        EXPECT_TRUE (song().isSongBounded());
        EXPECT_TRUE (song().isSongEndExplicit());
        // Grabbed 4 px left of the end and let go 1 px right of beat 10, the end still lands on 10
        // to within 1e-9, so it is snapped and not merely converted from pixels.
        EXPECT_NEAR (song().getSongEndBeat(), 10.0, 1.0e-9);
        EXPECT_NEAR (loop().getEffectiveSongLengthBeats(), 10.0, 1.0e-9);
    }
}

TEST_F (RollSongEndTest, AnEndlessSongHasNoLoopRangeToExportOrRender)
{
    // The note is there in both halves, so an empty roll cannot be the reason for a refusal.
    addNote (0.0, 4.0);

    // The end stays explicit at 8 both times; the endless switch alone makes the difference.
    setSongEnd (false, 0.0, 8.0, true);
    EXPECT_FALSE (roll.getPanels().getExportPanel().isRenderRangeAvailable (1));
    EXPECT_FALSE (roll.getPanels().getMidiExport().isExportRangeAvailable (MidiExportScope::loop));

    setSongEnd (true, 0.0, 8.0, true);
    EXPECT_TRUE (roll.getPanels().getExportPanel().isRenderRangeAvailable (1));
    EXPECT_TRUE (roll.getPanels().getMidiExport().isExportRangeAvailable (MidiExportScope::loop));
}

TEST_F (RollSongEndTest, AScriptSeesItsLoopOnWhileTheSongEndHasAMarkerOfItsOwn)
{
    // The loop is on when the song is bounded or its end is explicit, and off only when neither
    // holds.
    const struct
    {
        bool bounded, isExplicit, wantOn;
    } cases[] = { { false, false, false }, { false, true, true }, { true, false, true }, { true, true, true } };

    for (const auto& c : cases)
    {
        setSongEnd (c.bounded, 2.0, 12.0, c.isExplicit);
        const auto context = buildScriptContext (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas());
        EXPECT_EQ ((bool) context["loop"]["on"], c.wantOn) << c.bounded << c.isExplicit;
        EXPECT_EQ ((double) context["loop"]["start"], 2.0);
        // A hand-set end of 12 is planted in the rows that are not explicit too. There the script
        // must get the empty roll's four bars of four beats, 16, and not the 12.
        EXPECT_EQ ((double) context["loop"]["end"], c.isExplicit ? 12.0 : 4.0 * 4.0);
    }
}
