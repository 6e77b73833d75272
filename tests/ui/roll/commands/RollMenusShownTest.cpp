// Every menu the roll opens from its controls is kept as the last menu shown, so that the window report lists it:
// each case presses a control of a painted roll as the user does and reads the kept menu's items.

#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollStates.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/view/RollModePills.h"
#include "ui/roll/view/RollNavControls.h"
#include "ui/roll/view/RollViewport.h"

#include <functional>

using namespace velmora::ui;

namespace rollmenusshowntest
{
namespace
{
// Plain ints, since a case stores its button as an int and buttonEvent turns it back into
// ModifierKeys.
constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;
constexpr int rightButton = juce::ModifierKeys::rightButtonModifier;

// The event is one plain click: press position and current position are the same point, both times
// are equal, the click count is 1 and nothing was dragged. The position is in c's own coordinates.
juce::MouseEvent buttonEvent (juce::Component& c, juce::Point<float> pos, int button)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (button), 0.0f,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, 1, false);
}

// The picture itself is thrown away. Painting is done for its side effect: the rectangles of the
// pills, tabs and rows that the cases press are read only after a paint.
void paintWholeRoll (PianoRollEditor& roll)
{
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    testsupport::paintTree (roll, g);
}

/** Closes any menu still open and lets its window go. */
void closeMenus()
{
    // The call returns true only when a menu was open, so the 20 ms of message loop are spent only
    // when a window has to go away.
    if (juce::PopupMenu::dismissAllActiveMenus())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

/** A control of the roll and the menu its press opens. */
struct MenuCase
{
    const char* control;
    // Runs after the selection is cleared, so a case may select notes here and still have them
    // selected at the press.
    std::function<void (PianoRollEditor&, NoteSequence&)> arrange; ///< before the roll is painted; may be empty
    // An empty rectangle fails the case instead of being pressed.
    std::function<juce::Rectangle<float> (PianoRollEditor&)> area; ///< the control, once painted
    int button;
    // With 0 the menu must still have at least one line.
    int count; ///< the lines the kept menu has; 0: not counted (a long menu)
    // Each entry is a whole line, compared exactly: the number path, a space, then the label with
    // its shortcut text and double spaces. "2.1 Time Snapping" is the first line under "2
    // Snapping:  Time + Pitch".
    juce::StringArray items; ///< lines the kept menu lists ("keys label")
};

/** The known view with a note at pitch 60 from beat 2 to 5 and a ghost note at pitch 64 from beat 8 to 10. */
class RollMenusShown : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        // A menu left open by an earlier test would otherwise make the first press look as if it
        // had opened one.
        closeMenus();
        firstNote = NoteEdits::addNoteAt (store, 60, 2.0, 3.0);
        const int ghost = NoteEdits::addNoteAt (store, 64, 8.0, 2.0);
        // This is a copy of the stored note, so the ghost flag reaches the store only through
        // replaceNoteById.
        auto ghosted = *NoteEdits::findNote (store, ghost);
        ghosted.ghosted = true;
        store.replaceNoteById (ghosted);
        // Edits made straight in the store reach the roll's working copy through this sync, so it
        // follows the last of them.
        roll.getWorkingCopy().syncNotesFromStore();
    }

    void TearDown() override
    {
        closeMenus();
        // The host is a member of this class and is destroyed before the base class's members, so
        // the roll must drop its pointer to it here.
        roll.setRollHost (nullptr);
        KnownViewFixture::TearDown();
    }

    /** The expression panel open under the notes, with a processor link (the Pressure tab's menu reads its output
        mode).
    */
    void openLanesWithHost (PianoRollEditor& r)
    {
        r.setRollHost (&host);
        r.setExpressionPanelOpen (true);
    }

    /** The middle of a note's bar from start to end at that pitch. */
    juce::Rectangle<float> noteBar (double start, double end, int pitch) const
    {
        const auto& view = roll.getViewport();
        // One row high and as wide as the beats given: for 2.0, 5.0 and 60 the centre lies halfway
        // between the x of beats 2 and 5, half a row below the top of pitch 60.
        return { view.beatToX (start), view.pitchToY (pitch), view.beatToX (end) - view.beatToX (start),
                 view.getRowHeight() };
    }

    /** Presses and releases the control's centre; the kept menu's lines afterwards, empty when no menu opened. */
    juce::StringArray pressAndRead (const MenuCase& c)
    {
        // Each case starts with nothing selected and no menu kept
        roll.getSelection().clearNotes();
        roll.getSelection().clearPrimary();
        roll.getSelection().clearCurveParts();
        // An empty menu replaces the one kept by the case before. Without it, a press that opens
        // nothing would read the previous case's lines and could pass.
        RollMenu().keepAsLastShown();

        if (c.arrange)
            c.arrange (roll, store);

        // Comes after arrange and before area: the notes added or panels opened by the case have
        // to be painted before their rectangles are asked for.
        paintWholeRoll (roll);
        const auto area = c.area (roll);

        // The centre of an empty rectangle would be some unrelated point, so no press is made. The
        // empty list returned also fails the caller's checks, under the case's name.
        if (area.isEmpty())
        {
            ADD_FAILURE() << "the control has no rectangle";
            return {};
        }

        const auto at = area.getCentre();
        testsupport::treeMouseDown (roll, buttonEvent (roll, at, c.button));
        testsupport::treeMouseUp (roll, buttonEvent (roll, at, c.button));

        // The result tells whether the press opened a menu, and the same call closes it before the
        // next case. The kept lines are read afterwards, as they outlive the menu's window.
        const bool opened = juce::PopupMenu::dismissAllActiveMenus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_TRUE (opened) << "no menu opened";
        return RollMenu::lastShownKeyPaths();
    }

    StubRollHost host;
    int firstNote = -1;
};

// Refers to the router's own areas, so the rectangle has to be read again after each paint.
const RollHeaderStripPresses::HitAreas& headerAreas (PianoRollEditor& roll)
{
    return roll.getPointerRouter().getHeaderStripPresses().areas;
}

juce::Rectangle<float> modePill (PianoRollEditor& roll, int id)
{
    return roll.getPaintPass().getCanvasChrome().getModePills().getPillBounds (id);
}

} // namespace

// All cases run on one fixture, in table order. Notes, panels and states that a case adds stay for
// the later ones; only the selection and the kept menu are reset between them.
TEST_F (RollMenusShown, EachControlsMenuIsKeptWithItsItems)
{
    using Pill = RollModePills::Id;

    // Places are chosen to match the labels expected. The ruler case presses just right of beat
    // 12, and in 4/4 bar 4 starts after three bars of four beats, hence "bar 4" in both of its
    // lines.
    const MenuCase cases[] = {
        { "note",
          {},
          [this] (PianoRollEditor&) { return noteBar (2.0, 5.0, 60); },
          rightButton,
          0,
          { "9.1 Simplify Pitch Points  (Ctrl+Q)", "10 LFO...  (Ctrl+L)" } },
        { "ghost note",
          {},
          [this] (PianoRollEditor&) { return noteBar (8.0, 10.0, 64); },
          rightButton,
          2,
          { "1 Unghost Note", "2 Delete Note" } },
        { "base line",
          [] (PianoRollEditor& r, NoteSequence& notes)
          {
              // Both points hold the curve 3 semitones up, so it runs at pitch 70 and leaves the
              // note's own row at 67 clear. The press at beat 13.5, inside the note's 12 to 15,
              // therefore meets the base line and not the curve.
              NoteData bent;
              bent.pitch = 67;
              bent.start = 12.0;
              bent.length = 3.0;
              bent.pitchPoints = { point (0.0, 3.0), point (1.0, 3.0) };
              notes.addNote (bent);
              r.getWorkingCopy().syncNotesFromStore();
          },
          [this] (PianoRollEditor&) { return noteBar (13.0, 14.0, 67); },
          rightButton,
          6,
          { "1 Global (First point)", "2 First point", "5 Manual" } },
        { "ruler",
          {},
          [] (PianoRollEditor& r)
          { return r.getLayout().getRulerBounds().toFloat().withX (r.getViewport().beatToX (12.0)).withWidth (4.0f); },
          rightButton,
          2,
          { "1 Set loop markers on bar 4", "2 Loop from bar 4 to the end" } },
        { "header grid band",
          {},
          [] (PianoRollEditor& r) { return headerAreas (r).gridFeel; },
          leftButton,
          0,
          { "1 Tuning...", "2 Snapping:  Time + Pitch", "2.1 Time Snapping", "2.2 Pitch Snapping",
            "8.1 Auto  (follows zoom)", "9 Time Signature  (4/4)", "9.2 4/4" } },
        { "grid division pill",
          {},
          [] (PianoRollEditor& r) { return modePill (r, Pill::gridDivision); },
          leftButton,
          20,
          { "1 Auto  (follows zoom)", "3.1 Sparse  (finer lines later)", "4 Bar", "17 1/32D" } },
        { "meter pill",
          {},
          [] (PianoRollEditor& r) { return modePill (r, Pill::meter); },
          leftButton,
          13,
          { "2 4/4", "13 12/8" } },
        { "time snap pill",
          {},
          [] (PianoRollEditor& r) { return modePill (r, Pill::timeSnap); },
          rightButton,
          2,
          { "1 Time Snapping  (On)", "2 Pitch Snapping  (On)" } },
        { "pressure lane tab",
          [this] (PianoRollEditor& r, NoteSequence&) { openLanesWithHost (r); },
          [] (PianoRollEditor& r)
          { return r.getExpressionPanel().getLayout().exprTabBounds[(size_t) RollExpressionPanel::pressureTab]; },
          rightButton,
          7,
          { "1 Add a Channel Pressure lane (song-level aftertouch)", "2.1 Percent", "5 Pitch bend colour..." } },
        { "slide lane tab",
          [this] (PianoRollEditor& r, NoteSequence&) { openLanesWithHost (r); },
          [] (PianoRollEditor& r)
          { return r.getExpressionPanel().getLayout().exprTabBounds[(size_t) RollExpressionPanel::slideTab]; },
          rightButton,
          6,
          { "1 Show values as", "1.1 Percent", "2 Rename...", "4 Pitch bend colour..." } },
        { "add lane tab",
          [this] (PianoRollEditor& r, NoteSequence&) { openLanesWithHost (r); },
          [] (PianoRollEditor& r) { return r.getExpressionPanel().getLayout().addLaneTabBounds; },
          leftButton,
          0,
          { "2 0: Bank Select", "20.1 64: Sustain Pedal", "22 Pitch Bend", "23 Channel Pressure (Aftertouch)" } },
        { "state row",
          [] (PianoRollEditor& r, NoteSequence&)
          {
              // The panel needs a logged state to have a row, and must be open for that row to be
              // painted and pressed.
              r.getPanels().getStates().logCurrentAsState ("Verse");
              r.getPointerRouter().getHeaderStripPresses().statesPanelOpen = true;
          },
          [] (PianoRollEditor& r)
          {
              // With no rows, back() would be undefined, so an empty rectangle is returned and
              // pressAndRead reports the failure.
              const auto& rows = r.getPanels().getStates().getHits().rows;
              return rows.empty() ? juce::Rectangle<float>() : rows.back().bounds;
          },
          rightButton,
          4,
          { "1 Switch now", "2 Rename...", "3 Keep this one (drop the others)", "4 Delete" } },
        { "selection, the Pressure lane shown",
          [this] (PianoRollEditor& r, NoteSequence& notes)
          {
              // The Pressure tab clicked open under the notes, then two notes selected (last: the lanes stay open)
              openLanesWithHost (r);
              // An extra paint inside arrange: the panel was only just opened, and its tab bounds
              // are needed for the click below. pressAndRead paints again once arrange is done.
              paintWholeRoll (r);
              const auto tab = r.getExpressionPanel()
                                   .getLayout()
                                   .exprTabBounds[(size_t) RollExpressionPanel::pressureTab]
                                   .getCentre();
              testsupport::treeMouseDown (r, buttonEvent (r, tab, leftButton));
              testsupport::treeMouseUp (r, buttonEvent (r, tab, leftButton));
              // Same beats as the first note but at pitch 62, so the bar pressed at pitch 60
              // belongs to the first note alone while two notes are selected.
              const int second = NoteEdits::addNoteAt (notes, 62, 2.0, 3.0);
              r.getWorkingCopy().syncNotesFromStore();
              r.getSelection().setNoteIds ({ firstNote, second });
          },
          [this] (PianoRollEditor&) { return noteBar (2.0, 5.0, 60); },
          rightButton,
          0,
          { "7.1 Simplify Pitch Points  (Ctrl+Q)", "7.2 Simplify Pressure Points  (Ctrl+Q)" } },
    };

    for (const auto& c : cases)
    {
        // Names the case in each failure message, which the shared checks below could not tell
        // apart.
        SCOPED_TRACE (c.control);
        const auto kept = pressAndRead (c);

        if (c.count > 0)
            EXPECT_EQ (kept.size(), c.count) << kept.joinIntoString (" | ");
        else
            EXPECT_FALSE (kept.isEmpty());

        // The items are a sample, not the whole menu: lines that are not listed here go unnoticed
        // unless the case also gives a count.
        for (const auto& item : c.items)
            EXPECT_TRUE (kept.contains (item)) << item << " not in: " << kept.joinIntoString (" | ");
    }
}
} // namespace rollmenusshowntest
