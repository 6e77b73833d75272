// The Brush tool through the real store: pitch strokes become notes in one undo step (none for a click), lane
// strokes rewrite a CC lane or the notes' pressure in one publish, the preview is painted in the Brush colour, and
// the real processor's output holds every audition note-on of channel 16 with its note-off.

#include "ui/roll/tools/RollBrush.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/midi/MidiIo.h"
#include "support/PianoRollTestSupport.h"
#include "support/ProcessorTestAccess.h"
#include "support/ProcessorTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/TestSupport.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/lanes/RollLaneStripPresses.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollStripPress.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollRowSettings.h"
#include "ui/roll/view/RollViewport.h"

#include <array>
#include <map>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollbrushtest
{
namespace
{
// Default button state of the events built by the fixture; a test that needs Shift passes its own
// combination instead.
constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;

/** A processor link that keeps every preview message the roll sends. */
struct RecordingHost : StubRollHost
{
    // Returning true reports each message as taken, so a test on this host never meets a full
    // queue. The case of a full ring needs the real processor and is tested last.
    bool pushPreviewMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override
    {
        messages.push_back ({ status, data1, data2 });
        return true;
    }

    // Compares the whole status byte, channel included: 0x9f is a note-on, 0x8f a note-off and
    // 0xef a pitch bend, and the low nibble f means channel 16 in all three.
    int count (std::uint8_t status) const
    {
        int n = 0;

        for (const auto& m : messages)
            n += m[0] == status ? 1 : 0;

        return n;
    }

    // Nothing clears this list, so a count covers all messages since the start of the test.
    std::vector<std::array<std::uint8_t, 3>> messages;
};

/** python3-mido's reading of a MIDI file: "on|off channel note" per note message. */
juce::StringArray midoNotes (const juce::File& file)
{
    // A note-on with velocity 0 is printed as "off", as MIDI defines it. Channels come out counted
    // from 0, so channel 16 reads 15. With "-c" the script sees the file's path as sys.argv[1].
    const char* script = R"PY(
import sys, mido
for t in mido.MidiFile(sys.argv[1]).tracks:
    for m in t:
        if m.type == 'note_on' and m.velocity > 0:
            print('on', m.channel, m.note)
        elif m.type == 'note_off' or m.type == 'note_on':
            print('off', m.channel, m.note)
)PY";
    // The system interpreter is preferred over whichever python3 comes first on the PATH; the PATH
    // is used only if that file does not exist.
    const juce::File system ("/usr/bin/python3");
    juce::ChildProcess process;

    if (! process.start (
            juce::StringArray { system.existsAsFile() ? system.getFullPathName() : juce::String ("python3"), "-c",
                                script, file.getFullPathName() }))
        return {};

    // The output is read to its end before the wait, since a child that fills its output pipe
    // would otherwise block and never exit.
    const auto output = process.readAllProcessOutput();
    // A timeout of 60 seconds or a non-zero exit code gives an empty list, the same as a failed
    // start. Callers have to check that they got any lines at all.
    return process.waitForProcessToFinish (60000) && process.getExitCode() == 0
               ? juce::StringArray::fromLines (output.trim())
               : juce::StringArray();
}
} // namespace

/** The known view (31.25 px per beat from x 46, pitch 60's row centre at y 338), Brush chosen. */
class RollBrushTest : public KnownViewFixture
{
protected:
    // The base fixture goes first because it prepares the roll used here. The settings belong to
    // the whole process, so the ones these tests depend on are pinned to known values: start
    // snapping off and a simplify amount of 0.3.
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        roll.setRollHost (&host);
        roll.getToolState().currentTool = RollTool::brush;
        getAppSettings().setBool ("previewOnDraw", true, false);
        getAppSettings().setBool ("brushSnapStart2", false, false);
        getAppSettings().setDouble ("brushSimplify", 0.3, false);
    }

    void TearDown() override
    {
        // The roll belongs to the base fixture and outlives this class's host member, so the link
        // is cut before the host is destroyed.
        roll.setRollHost (nullptr);
        KnownViewFixture::TearDown();
    }

    // Builds an event in the roll's own coordinates. The time comes from pressCount, so the events
    // of one press share one timestamp and each new press is 1 ms later. The click count is fixed
    // at 1.
    juce::MouseEvent event (juce::Point<float> pos, juce::Point<float> down, bool dragged, int mods = leftButton)
    {
        const auto time = juce::Time (1000 + pressCount);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (mods),
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, time, down, time, 1, dragged);
    }

    // Records where the button went down, because dragTo and releaseAt report that point with
    // their events. They must therefore follow a press.
    void press (juce::Point<float> at)
    {
        ++pressCount;
        down = at;
        testsupport::treeMouseDown (roll, event (at, at, false));
    }

    void dragTo (juce::Point<float> to) { testsupport::treeMouseDrag (roll, event (to, down, true)); }
    // The release is marked as dragged even when no drag came before it, so a click and a stroke
    // differ only in the drag events sent between press and release.
    void releaseAt (juce::Point<float> at) { testsupport::treeMouseUp (roll, event (at, down, true)); }

    /** A stroke from x0 to x1 along y in 4 px steps. */
    void stroke (float x0, float x1, float y, const std::function<void (int)>& midway = {})
    {
        press ({ x0, y });
        // The count is rounded down: 200 px give 50 steps, 187.5 px give 46. A distance under 4 px
        // gives none, which leaves a bare press and release.
        const int steps = (int) std::abs ((x1 - x0) / 4.0f);

        for (int i = 1; i <= steps; ++i)
        {
            // Dividing by the step count, not adding a fixed 4 px, makes the last drag land
            // exactly on x1: 187.5 px in 46 steps are about 4.08 px each.
            dragTo ({ x0 + (x1 - x0) * (float) i / (float) steps, y });

            // The callback gets the step number, counted from 1, after that drag was handled and
            // while the button is still down.
            if (midway)
                midway (i);
        }

        releaseAt ({ x1, y });
    }

    RecordingHost host;
    int pressCount = 0;
    juce::Point<float> down;
};

// The stroke's 200 px are 200 / 31.25 = 6.4 beats, starting at (200 - 46) / 31.25 = 4.928. With
// start snapping off that uneven start has to survive unrounded.
TEST_F (RollBrushTest, APitchStrokeOverAnEmptyRowAddsOneSelectedNoteInOneUndoStepAndOnePublish)
{
    const auto version = store.getVersion();
    stroke (200.0f, 400.0f, 338.0f);

    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].pitch, 60);
    EXPECT_NEAR (notes[0].start, roll.getViewport().xToBeat (200.0f), 1e-6);
    EXPECT_NEAR (notes[0].length, 200.0 / 31.25, 1e-6);
    ASSERT_GE (notes[0].pitchPoints.size(), 2u);
    // Pitch points are placed in fractions of the note, so the first and last must sit exactly on
    // 0 and 1 to cover its full length.
    EXPECT_EQ (notes[0].pitchPoints.front().t, 0.0);
    EXPECT_EQ (notes[0].pitchPoints.back().t, 1.0);
    EXPECT_EQ (store.getVersion(), version + 1) << "the stroke's notes publish once";
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_TRUE (roll.getSelection().containsNote (notes[0].id));
    EXPECT_EQ (roll.getSelection().getPrimaryId(), notes[0].id);
    EXPECT_FALSE (roll.getPointerRouter().getStripPress().brushStroke);

    // Heard on channel 16 while drawn, bent along the way and released at the end
    EXPECT_EQ (host.count (0x9f), 1);
    EXPECT_EQ (host.count (0x8f), 1);
    // A loose lower bound: the stroke sends 50 drags, and the test does not fix how many bends
    // they give.
    EXPECT_GT (host.count (0xef), 10);

    store.undo();
    EXPECT_TRUE (store.copyNotes().empty());
}

TEST_F (RollBrushTest, AClickOrAStrokeOfOnePointAddsNothingAndLeavesNoUndoStep)
{
    press ({ 300.0f, 338.0f });
    releaseAt ({ 300.0f, 338.0f });
    EXPECT_TRUE (store.copyNotes().empty());
    EXPECT_FALSE (store.canUndo());
    // Compares the two counts instead of expecting zero: a press may sound a note, but then its
    // release has to follow.
    EXPECT_EQ (host.count (0x9f), host.count (0x8f));
}

// The change of direction splits the stroke, since one note cannot run backwards in time. Both
// parts still belong to one press, so they share an undo step and are both selected.
TEST_F (RollBrushTest, AStrokeRightThenLeftGivesTwoNotesAndShiftLocksThePitch)
{
    press ({ 200.0f, 338.0f });

    for (float x = 204.0f; x <= 400.0f; x += 4.0f)
        dragTo ({ x, 338.0f });

    // The pointer jumps from y 338 to y 300 on the way back, with Shift held from the first
    // leftward drag. Without the height change the pitch check below would prove nothing about the
    // lock.
    for (float x = 396.0f; x >= 250.0f; x -= 4.0f)
        testsupport::treeMouseDrag (roll,
                                    event ({ x, 300.0f }, down, true, leftButton | juce::ModifierKeys::shiftModifier));

    releaseAt ({ 250.0f, 300.0f });
    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].pitch, 60);
    EXPECT_EQ (notes[1].pitch, 60) << "Shift keeps the pitch where the lock began";
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_EQ (roll.getSelection().noteCount(), 2u);
}

TEST_F (RollBrushTest, WithAutoColourAStrokeOnARowWithItsOwnColourPaintsInIt)
{
    // Colour 0 stands for Auto, the state in which the row's own colour is used.
    getAppSettings().setBrushColour (0);
    RowSetting row;
    row.autoColour = true;
    row.colour = 0xff2255ddu;
    roll.getPaintPass().getHeaderChrome().getRowSettings()[60] = row;
    EXPECT_EQ (roll.getTools().getBrush().brushColourForPitch (60), 0xff2255ddu);
    // Pitch 62 has no row setting, which shows that the colour is looked up per pitch and not
    // applied to the whole brush.
    EXPECT_NE (roll.getTools().getBrush().brushColourForPitch (62), 0xff2255ddu);

    stroke (200.0f, 400.0f, 338.0f);
    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].colourTop, 0xff2255ddu);
    EXPECT_EQ (store.getNumUndoStates(), 1) << "the row colour is part of the stroke's step";
    roll.getPaintPass().getHeaderChrome().getRowSettings().clear();
}

TEST_F (RollBrushTest, AnEditJoinedDuringTheStrokeSurvivesTheStrokesUndo)
{
    int joined = -1;
    // The other note is added at step 10 of 50, directly in the store. It starts at beat 20, well
    // past the stroke's end at (400 - 46) / 31.25 = 11.328, so the two do not overlap.
    stroke (200.0f, 400.0f, 338.0f,
            [&] (int step)
            {
                if (step == 10)
                    joined = NoteEdits::addNoteAt (store, 72, 20.0, 1.0);
            });

    // Still -1 if the callback never reached step 10; the checks below would then say nothing.
    ASSERT_GE (joined, 0);
    ASSERT_EQ (store.copyNotes().size(), 2u);
    // The added note makes no undo step of its own. Undo must therefore take out just the stroke's
    // note, not put back everything as it was at the press.
    EXPECT_EQ (store.getNumUndoStates(), 1);
    store.undo();
    const auto left = store.copyNotes();
    ASSERT_EQ (left.size(), 1u);
    EXPECT_EQ (left[0].id, joined);
}

TEST_F (RollBrushTest, ACcLaneStrokeReplacesThePointsUnderItInOnePublishAndOneUndoStep)
{
    const int laneId = store.getCCLanes().addLane (74, "Cutoff");
    ASSERT_GE (laneId, 0);
    // Three points at beats 0, 4 and 12: the stroke from beat 2 to 8 covers only the middle one,
    // so the outer two show that the rest of the lane is kept.
    store.getCCLanes().addLanePoint (laneId, 0.0, 0.2);
    store.getCCLanes().addLanePoint (laneId, 4.0, 0.9);
    store.getCCLanes().addLanePoint (laneId, 12.0, 0.4);
    const auto laneVersion = store.getCCLanes().getLaneVersion();
    const auto notesVersion = store.getVersion();
    // The lane's rectangle is passed in by hand, so this test needs no open panel. It is 110 px
    // high from y 450, which puts y 505 at half its height.
    const juce::Rectangle<float> area (46.0f, 450.0f, 900.0f, 110.0f);
    auto& brush = roll.getTools().getBrush();

    // From beat 2 to beat 8 at the lane's middle
    brush.beginLaneStroke (46.0f + 2.0f * 31.25f, 505.0f, 4, laneId, area);

    // Steps of 3 px from 108.5 stop at 294.5, which is beat 7.952, just short of 8.
    for (float x = 46.0f + 2.0f * 31.25f; x <= 46.0f + 8.0f * 31.25f; x += 3.0f)
        brush.addLaneStrokePoint (x, 505.0f);

    EXPECT_TRUE (brush.isLaneStrokeActive());
    EXPECT_TRUE (brush.finishLaneStroke());
    EXPECT_FALSE (brush.isLaneStrokeActive());

    CCAutomationLane lane;
    ASSERT_TRUE (store.getCCLanes().getLane (laneId, lane));
    EXPECT_EQ (store.getCCLanes().getLaneVersion(), laneVersion + 1) << "one change, one publish of the lanes";
    ASSERT_NE (store.getCCLanes().getPublishedLanes(), nullptr);
    EXPECT_EQ (store.getCCLanes().getPublishedLanes()->version, laneVersion + 1) << "the published lanes hold it";
    // The CC lanes have a version of their own; a lane stroke must not make the notes publish as
    // well.
    EXPECT_EQ (store.getVersion(), notesVersion);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    // The two outer points plus at least two from the stroke.
    ASSERT_GE (lane.points.size(), 4u);
    EXPECT_EQ (lane.points.front().t, 0.0);
    EXPECT_EQ (lane.points.back().t, 12.0);

    for (const auto& p : lane.points)
    {
        EXPECT_FALSE (std::abs (p.t - 4.0) < 1e-9) << "the point under the stroke is replaced";

        // Only points clearly inside the stroke are held to its value; those at its two ends are
        // left out by the 0.1 beat margin. The tolerance of 0.03 leaves room for simplification.
        if (p.t > 2.1 && p.t < 7.9)
            EXPECT_NEAR (p.value, brushLaneValue (505.0, 450.0, 110.0), 0.03);
    }

    store.undo();
    // The lane is a local object that getLane fills, so it has to be read again to see the undo.
    ASSERT_TRUE (store.getCCLanes().getLane (laneId, lane));
    EXPECT_EQ (lane.points.size(), 3u);
}

// Same stroke as in the test before, but sent as mouse events, so it also covers the routing from
// the roll to the lane under the pointer.
TEST_F (RollBrushTest, ALaneStrokeDrawnWithTheMouseOverTheCcLaneOnShowRewritesIt)
{
    const int laneId = store.getCCLanes().addLane (74, "Cutoff");
    store.getCCLanes().addLanePoint (laneId, 0.0, 0.2);
    store.getCCLanes().addLanePoint (laneId, 4.0, 0.9);
    store.getCCLanes().addLanePoint (laneId, 12.0, 0.4);
    roll.getExpressionPanel().showCCLane (laneId);
    roll.setExpressionPanelOpen (true);
    // Lays the roll out again by hand with the panel open, before the lane's place is read. The
    // call goes through juce::Component, where resized is public.
    static_cast<juce::Component&> (roll).resized();
    const auto view = roll.getPointerRouter().getLaneStrip().getLanePressView();
    // These stop the test if the strip does not show the CC lane, because the stroke below would
    // then land on something else.
    ASSERT_EQ (view.tab, 4);
    ASSERT_EQ (view.laneId, laneId);
    ASSERT_FALSE (view.body.isEmpty());

    stroke (46.0f + 2.0f * 31.25f, 46.0f + 8.0f * 31.25f, view.body.getCentreY());

    CCAutomationLane lane;
    ASSERT_TRUE (store.getCCLanes().getLane (laneId, lane));
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_TRUE (store.copyNotes().empty()) << "a lane stroke paints no note";
    EXPECT_EQ (lane.points.front().t, 0.0);
    EXPECT_EQ (lane.points.back().t, 12.0);

    for (const auto& p : lane.points)
        EXPECT_FALSE (std::abs (p.t - 4.0) < 1e-9) << "the point under the stroke is replaced";
}

TEST_F (RollBrushTest, APressureStrokeRewritesOnlyTheSelectedNoteInOnePublish)
{
    // Both notes cover the same beats, so the stroke passes over each of them and only the
    // selection decides which is rewritten.
    const int a = NoteEdits::addNoteAt (store, 60, 0.0, 4.0);
    const int b = NoteEdits::addNoteAt (store, 64, 0.0, 4.0);
    // The notes went straight into the store, so the roll's working copy is brought up to date
    // before the selection and the stroke use it.
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setNoteIds ({ b });
    const auto before = NoteEdits::findNote (store, a)->pressurePoints;
    const auto version = store.getVersion();
    const juce::Rectangle<float> area (46.0f, 450.0f, 900.0f, 110.0f);
    auto& brush = roll.getTools().getBrush();

    // The middle of the notes, near the lane's bottom
    brush.beginLaneStroke (46.0f + 31.25f, 550.0f, 1, -1, area);

    // Beats 1 to 3 of a four-beat note are t 0.25 to about 0.75. The checks at t 0 and 1 therefore
    // lie outside the stroke and the one at t 0.5 in its middle.
    for (float x = 46.0f + 31.25f; x <= 46.0f + 3.0f * 31.25f; x += 2.0f)
        brush.addLaneStrokePoint (x, 550.0f);

    EXPECT_TRUE (brush.finishLaneStroke());
    EXPECT_EQ (store.getVersion(), version + 1);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_EQ (NoteEdits::findNote (store, a)->pressurePoints, before);
    const auto edited = *NoteEdits::findNote (store, b);
    EXPECT_TRUE (edited.pressureEdited);
    EXPECT_NEAR (evalLaneCurve (edited.pressurePoints, 0.0), 1.0, 1e-9) << "the value at t 0 stays";
    EXPECT_NEAR (evalLaneCurve (edited.pressurePoints, 1.0), 1.0, 1e-9) << "the value at t 1 stays";
    EXPECT_NEAR (evalLaneCurve (edited.pressurePoints, 0.5), brushLaneValue (550.0, 450.0, 110.0), 0.03);
}

TEST_F (RollBrushTest, APressureStrokeRemovesTheLaneLfoItMeetsAndKeepsTheOthers)
{
    const int id = NoteEdits::addNoteAt (store, 60, 0.0, 4.0);
    ExprLfo met, apart, slide;
    // The stroke covers about t 0.25 to 0.75. This LFO at 0.3 to 0.6 lies within it, the next at
    // 0.85 to 0.95 lies beyond it, and the third shares the first one's range but has another
    // type.
    met.t0 = 0.3;
    met.t1 = 0.6;
    apart.t0 = 0.85;
    apart.t1 = 0.95;
    slide.type = 1;
    slide.t0 = 0.3;
    slide.t1 = 0.6;
    NoteEdits::setExprLfos (store, id, { met, apart, slide });
    roll.getWorkingCopy().syncNotesFromStore();
    const juce::Rectangle<float> area (46.0f, 450.0f, 900.0f, 110.0f);
    auto& brush = roll.getTools().getBrush();
    brush.beginLaneStroke (46.0f + 31.25f, 520.0f, 1, -1, area);

    for (float x = 46.0f + 31.25f; x <= 46.0f + 3.0f * 31.25f; x += 2.0f)
        brush.addLaneStrokePoint (x, 520.0f);

    EXPECT_TRUE (brush.finishLaneStroke());
    const auto lfos = NoteEdits::findNote (store, id)->exprLfos;
    ASSERT_EQ (lfos.size(), 2u);
    EXPECT_EQ (lfos[0].type, 0);
    EXPECT_DOUBLE_EQ (lfos[0].t0, 0.85) << "the pressure LFO apart from the stroke stays";
    EXPECT_EQ (lfos[1].type, 1) << "another lane's LFO stays";
    EXPECT_EQ (store.getNumUndoStates(), 1);
}

TEST_F (RollBrushTest, ThePreviewIsPaintedInTheBrushColour)
{
    getAppSettings().setBrushColour (0xffff0000u);
    // The button stays down until the layer has been painted, since the preview belongs to the
    // running stroke.
    press ({ 200.0f, 338.0f });

    for (float x = 204.0f; x <= 400.0f; x += 4.0f)
        dragTo ({ x, 338.0f });

    // The image starts fully transparent and receives this one layer only, so any alpha in it was
    // painted by the preview.
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (image);
        paintRollLayer (roll, "drawBrushPreview", g);
    }

    int red = 0;

    // 190 columns are looked at and more than 150 must be red, which allows for gaps and soft
    // edges near the ends.
    for (int x = 200; x < 390; ++x)
    {
        const auto c = image.getPixelAt (x, 338);
        red += c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60 && c.getAlpha() > 150 ? 1 : 0;
    }

    EXPECT_GT (red, 150) << "the stroke's line along the row";
    EXPECT_EQ (image.getPixelAt (300, 200).getAlpha(), 0) << "nothing away from the stroke";
    releaseAt ({ 400.0f, 338.0f });
    // Reset only after the release, so that the finished note still takes the red checked below.
    getAppSettings().setBrushColour (0);
    ASSERT_EQ (store.copyNotes().size(), 1u);
    EXPECT_EQ (store.copyNotes()[0].colourTop, 0xffff0000u);
}

//==============================================================================
TEST_F (RollBrushTest, ThePanelIsPaintedOverTheTopRightAndItsControlsSetTheBrushSettings)
{
    auto& settings = getAppSettings();
    // Colour and recent list outlive a single test, so both are emptied here; the check for an
    // empty first slot depends on it.
    settings.setBrushColour (0);
    settings.setValue ("brushRecentColours", juce::var (juce::Array<juce::var>()), false);
    settings.setDouble ("brushSimplify", 0.3, false);
    auto& panel = roll.getTools().getBrush().getPanel();

    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (image);
        paintRollLayer (roll, "drawBrushPanel", g);
    }

    // The layout is read after the panel has been painted, here and after each later change of
    // state.
    const auto layout = panel.getLayout();
    const auto area = roll.getViewport().getNoteArea();
    ASSERT_FALSE (layout.panel.isEmpty());
    EXPECT_FLOAT_EQ (layout.panel.getWidth(), 236.0f);
    EXPECT_FLOAT_EQ (layout.panel.getHeight(), 5.0f * 20.0f + 29.0f + 93.0f);
    EXPECT_FLOAT_EQ (layout.panel.getX(), (float) roll.getWidth() - 236.0f - 52.0f);
    EXPECT_FLOAT_EQ (layout.panel.getY(), area.getY() + 6.0f);
    EXPECT_TRUE (layout.panel.contains (layout.slider));
    EXPECT_TRUE (layout.panel.contains (layout.chosenSwatch));
    EXPECT_TRUE (layout.recent[0].isEmpty()) << "no recent colour yet: an empty slot has no press rectangle";
    const auto centre = layout.panel.getCentre().toInt();
    EXPECT_GT (image.getPixelAt (centre.x, centre.y).getAlpha(), 200) << "the body is painted";
    EXPECT_EQ (image.getPixelAt (100, 400).getAlpha(), 0) << "nothing outside it";

    // The slider's ends, the checkbox, the chosen swatch (its caller opens the picker) and Auto
    EXPECT_EQ (panel.press ({ layout.slider.getX() - 0.0f, layout.slider.getCentreY() }), RollBrushPanel::Hit::slider);
    // The slider's left end is 0.05, not 0. The drag that follows goes 40 px past the right end
    // and must stop at 1.0.
    EXPECT_NEAR (settings.getDouble ("brushSimplify"), 0.05, 1e-6);
    EXPECT_TRUE (panel.drag ({ layout.slider.getRight() + 40.0f, layout.slider.getCentreY() }));
    EXPECT_NEAR (settings.getDouble ("brushSimplify"), 1.0, 1e-6);
    EXPECT_TRUE (panel.release());

    // The test compares with the value found before the press, so it checks the toggle and not a
    // particular state.
    const bool snap = settings.getBool ("brushSnapStart2");
    EXPECT_EQ (panel.press (layout.checkbox.getCentre()), RollBrushPanel::Hit::snapStart);
    EXPECT_NE (settings.getBool ("brushSnapStart2"), snap);
    settings.setBool ("brushSnapStart2", false, false);

    // The roll's press on the chosen swatch opens the Note Design card for the Brush colour
    press (layout.chosenSwatch.getCentre());
    releaseAt (layout.chosenSwatch.getCentre());
    EXPECT_TRUE (roll.getPanels().getNoteDesign().getState().designPanelOpen);
    EXPECT_TRUE (roll.getPanels().getNoteDesign().getState().designBrushMode);
    roll.getPanels().getNoteDesign().closeNoteDesignPanel();
    EXPECT_EQ (settings.getBrushColour(), 0u) << "cancelled: the colour stays Auto";
    EXPECT_TRUE (store.copyNotes().empty()) << "presses on the panel paint nothing";

    // A recent colour is chosen with a press; Auto leaves the recent list as it is
    settings.setBrushColour (0xff3366ccu);
    // Choosing a colour and then Auto leaves one entry in the recent list, as 0 itself is not
    // added. That is why slot 0 gets a rectangle after the repaint and slot 1 does not.
    settings.setBrushColour (0);
    {
        juce::Graphics g (image);
        paintRollLayer (roll, "drawBrushPanel", g);
    }
    ASSERT_FALSE (panel.getLayout().recent[0].isEmpty());
    EXPECT_TRUE (panel.getLayout().recent[1].isEmpty());
    EXPECT_EQ (panel.press (panel.getLayout().recent[0].getCentre()), RollBrushPanel::Hit::recentColour);
    EXPECT_EQ (settings.getBrushColour(), 0xff3366ccu);
    EXPECT_EQ (panel.press (panel.getLayout().autoSwatch.getCentre()), RollBrushPanel::Hit::autoColour);
    EXPECT_EQ (settings.getBrushColour(), 0u);
    EXPECT_EQ (settings.getBrushRecentColours().getFirst(), 0xff3366ccu);

    // The title row drags the panel; another tool hides it and its presses fall through
    EXPECT_EQ (panel.press (panel.getLayout().title.getCentre()), RollBrushPanel::Hit::title);
    // The panel's offset follows the distance from the press point, so a drag of (-100, 30) from
    // the title's centre gives exactly that offset.
    EXPECT_TRUE (panel.drag (panel.getLayout().title.getCentre().translated (-100.0f, 30.0f)));
    EXPECT_TRUE (panel.release());
    EXPECT_EQ (panel.getOffset(), juce::Point<float> (-100.0f, 30.0f));
    roll.getToolState().currentTool = RollTool::pencil;
    {
        juce::Graphics g (image);
        paintRollLayer (roll, "drawBrushPanel", g);
    }
    EXPECT_TRUE (panel.getLayout().panel.isEmpty());
    // This is the centre from before the drag, but it would still lie inside the moved panel: 100
    // px is less than half of 236, and 30 px less than half of 222. The press misses because the
    // panel is hidden, not because it moved.
    EXPECT_EQ (panel.press (layout.panel.getCentre()), RollBrushPanel::Hit::none);
    // The text on a swatch is black on a light colour and white on a dark one, so it stays
    // readable.
    EXPECT_EQ (RollBrushPanel::swatchTextColour (0xffffffffu), 0xff000000u);
    EXPECT_EQ (RollBrushPanel::swatchTextColour (0xff101010u), 0xffffffffu);
}

//==============================================================================
TEST_F (RollBrushTest, TheProcessorsOutputMatchesEveryAuditionNoteOnWithItsNoteOffWhenTheRingOverflows)
{
    proctest::ProcessorRig rig;
    auto& p = *rig.processor;
    VelmoraAudioProcessorTestAccess::livePlayer (p).liveThruMode.store (1);
    // Replaces the recording host with the processor's own, so the audition goes through the real
    // ring and out of the audio blocks.
    roll.setRollHost (&p.getRollHost());

    // Five strokes with no block between them: far more bends than the 32 slots of the ring
    for (int s = 0; s < 5; ++s)
        stroke (200.0f, 360.0f, 338.0f - 10.0f * (float) s);

    // Five strokes of 40 drags each went by without a block to empty the ring. This check makes
    // sure that it really overflowed, as the rest would otherwise test the ordinary case.
    EXPECT_GT (p.getMidiIo().getUiMidiOverflowCount(), 0) << "the releases waited behind the full ring";

    juce::MidiMessageSequence track;
    int offsetSamples = 0;

    // Runs enough blocks for the waiting messages to come out as well: 64 blocks of 64 samples,
    // 4096 samples in all.
    for (int block = 0; block < 64; ++block)
    {
        for (const auto meta : rig.run())
        {
            const auto m = meta.getMessage();

            // Bends and other channels are dropped, since only the pairing of the audition's notes
            // is judged. Sample positions serve as ticks; the order matters here, not the musical
            // time.
            if (m.getChannel() == 16 && (m.isNoteOn() || m.isNoteOff()))
                track.addEvent (m, (double) (offsetSamples + meta.samplePosition));
        }

        offsetSamples += 64;
    }

    track.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote (960);
    file.addTrack (track);
    testsupport::TemporaryFolder temp;
    const auto mid = temp.folder.getChildFile ("audition.mid");
    {
        // The stream lives in a block of its own so that it is flushed and closed before Python
        // opens the file.
        juce::FileOutputStream out (mid);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (file.writeTo (out));
    }

    const auto lines = midoNotes (mid);
    std::map<int, int> sounding;
    int ons = 0;

    for (const auto& line : lines)
    {
        const auto parts = juce::StringArray::fromTokens (line, " ", "");
        ASSERT_EQ (parts.size(), 3) << line;
        EXPECT_EQ (parts[1].getIntValue(), 15) << "channel 16";
        const int note = parts[2].getIntValue();

        if (parts[0] == "on")
        {
            ++ons;
            // Counts per pitch, so two note-ons of one pitch need two note-offs: on, on, off
            // leaves 1 and fails below.
            ++sounding[note];
        }
        else if (sounding[note] > 0)
        {
            // Reached only while the pitch is sounding. A surplus note-off is ignored and cannot
            // drive the count below zero, where it would hide a later hanging note.
            --sounding[note];
        }
    }

    // Also catches an empty list from midoNotes, for instance when Python or mido is not there;
    // the loop below would pass on it without checking a note.
    EXPECT_GE (ons, 1) << lines.joinIntoString (" | ");

    for (const auto& [note, count] : sounding)
        EXPECT_EQ (count, 0) << "note " << note << " left sounding";

    // The processor dies with the local rig at the end of this body, before TearDown runs, so the
    // roll is moved back to a host that is still alive.
    roll.setRollHost (&host);
}
} // namespace rollbrushtest
