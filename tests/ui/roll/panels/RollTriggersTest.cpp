/*
 * Checks how the roll's trigger code turns patterns, time ranges and note gestures into cues, and
 * how those cues reach the processor link, the toast, the trigger dialog and the painted header.
 * Each fixture test drives a real roll whose host is a plain in-memory object, so results are read
 * back from its public fields after a call. Mode 0 is AUTO playback and mode 1 is TRIGGER, held by
 * the host and by the trigger card, and several tests check both. The dialog edits its own copy of
 * the list, which reaches the host when it reports a change or closes. Paint tests draw a layer
 * twice into equal images and compare pixels.
 */
#include "ui/roll/panels/RollTriggers.h"

#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/midi/MidiTriggerDialog.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/panels/RollTriggerCard.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPlaybackSettings.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/view/RollHeaderBands.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollSnapping.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace velmora::ui;
using velmora::processor::TriggerCue;

namespace
{
/** A processor link that keeps a trigger list, its switches, the modes and the preview cue, and counts publishes. */
struct TriggerListHost : StubRollHost
{
    std::vector<TriggerCue> cues;
    TriggerSwitches switches;
    // The preview starts at -1, meaning no cue is previewed. openPattern names the first entry of
    // patterns, so a region cue made without choosing a pattern is expected to carry pat 3.
    int mode = 0, polyMode = 0, preview = -1, publishes = 0, openPattern = 3;
    // Only ids 3 and 7 exist here, which is what makes an add for pattern 99 fail. The names show
    // up in cue names, toast titles and the dialog's pattern list.
    std::vector<PatternSummary> patterns { { 3, "Verse", 16.0 }, { 7, "Lead", 8.0 } };

    std::vector<TriggerCue> copyTriggerCues() const override { return cues; }
    void setTriggerCues (const std::vector<TriggerCue>& list) override { cues = list; }
    TriggerSwitches getTriggerSwitches() const override { return switches; }
    void setTriggerSwitches (const TriggerSwitches& s) override { switches = s; }
    int getTriggerPolyMode() const override { return polyMode; }
    void setTriggerPolyMode (int m) override { polyMode = m; }
    int getTriggerPreviewCue() const override { return preview; }
    void setTriggerPreviewCue (int index) override { preview = index; }
    // Counting is kept apart from the setters, so a test can tell that a list was stored from the
    // fact that it was published.
    void publishTriggerState() override { ++publishes; }
    void setPlaybackMode (int m) override { mode = m; }
    int getPlaybackMode() const override { return mode; }
    std::vector<PatternSummary> getPatternSummaries() const override { return patterns; }
    int getOpenPatternId() const override { return openPattern; }
};

// With the defaults a cue takes exactly one key and is enabled, so a test spells out only the flag
// it is about.
TriggerCue cueOn (int note, bool allOctaves = false, bool enabled = true)
{
    TriggerCue cue;
    cue.note = note;
    cue.allOctaves = allOctaves;
    cue.enabled = enabled;
    return cue;
}

/** A left press and release at p, through the canvas's own mouse handlers. */
void pressTriggerRoll (PianoRollEditor& roll, juce::Point<float> p)
{
    const auto now = juce::Time::getCurrentTime();
    // The press position is passed as the mouse-down position too, with one click and no drag, so
    // the release is handled as a click and not as the end of a drag.
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), p,
                              juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                              &roll, &roll, now, p, now, 1, false);
    testsupport::treeMouseDown (roll, e);
    testsupport::treeMouseUp (roll, e.withNewPosition (p));
}

void paintTriggerRoll (PianoRollEditor& roll)
{
    // A software image of the roll's full size is enough to run the paint code without a window.
    // The pixels are thrown away; callers want only what painting leaves behind in the roll.
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    testsupport::paintTree (roll, g);
}

// Puts the recording host behind the base fixture's roll. Every test gets a new host, so cues,
// modes and publish counts start from the defaults.
class RollTriggersTest : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        roll.setRollHost (&host);
    }

    void TearDown() override
    {
        // The host is a member of this class and is destroyed before the base fixture's own
        // members, so the roll has to let go of it here or it would keep a dangling pointer.
        roll.setRollHost (nullptr);
        PianoRollFixture::TearDown();
    }

    RollTriggers& triggers() { return roll.getTriggers(); }

    // Writes the note to the store and then syncs the roll's working copy, since the store alone
    // is not what the roll edits. Returns the store's id, which the note menu and the selection
    // use to find the note.
    int addNote (int pitch, double start, double length, const CurvePointList& pitchCurve = {})
    {
        NoteData note;
        note.pitch = pitch;
        note.start = start;
        note.length = length;
        note.pitchPoints = pitchCurve;
        const int id = store.addNote (note);
        roll.getWorkingCopy().syncNotesFromStore();
        return id;
    }

    void setTimeSelection (double start, double end)
    {
        // The reference matters: assigning through it changes the header's own selection, while a
        // plain auto would change a copy. The first value is the on flag.
        auto& selection = roll.getPaintPass().getHeaderChrome().getTimeSelection();
        selection = { true, start, end };
    }

    // Feeds a chosen item straight to the menu's result handler, so no popup has to open. The
    // clicked note is the only part of the context that is filled in.
    void chooseNoteMenuItem (int noteId, int item)
    {
        NoteMenuContext context;
        context.clickedNoteId = noteId;
        roll.getCommands().getNoteMenu().handleNoteMenuResult (item, context);
    }

    juce::String name (int key) { return roll.getKeyScale().noteName (key); }

    TriggerListHost host;
};
} // namespace

TEST_F (RollTriggersTest, FreeKeyFollowsTheCuesKeysAndTheirEnabledPitchClasses)
{
    struct Case
    {
        const char* what;
        std::vector<TriggerCue> cues;
        int expected;
    };

    std::vector<TriggerCue> everyClass;

    // Twelve octave cues on 48 to 59 cover all twelve pitch classes. That is below the limit of 16
    // cues, so the -1 expected for this list comes from the keys and not from the count.
    for (int note = 48; note < 60; ++note)
        everyClass.push_back (cueOn (note, true));

    auto anyKey = cueOn (48);
    anyKey.anyKey = true;

    // The search runs upwards from 48. An enabled octave cue takes every key of its pitch class:
    // 62 is 14 above 48, so it also blocks 50, and with 48 and 49 gone the answer is 51. Disabled,
    // it blocks 62 alone and 50 is free again.
    const std::vector<Case> cases {
        { "empty list", {}, 48 },
        { "keys 48 and 49 taken", { cueOn (48), cueOn (49) }, 50 },
        { "an octave cue on 62 takes 50", { cueOn (48), cueOn (49), cueOn (62, true) }, 51 },
        { "a disabled octave cue takes its own key only", { cueOn (48), cueOn (49), cueOn (62, true, false) }, 50 },
        { "any key takes nothing by that flag", { anyKey }, 49 },
        { "every pitch class taken", everyClass, -1 },
    };

    for (const auto& c : cases)
    {
        host.cues = c.cues;
        EXPECT_EQ (triggers().findFreeTriggerKey(), c.expected) << c.what;
    }

    // Without a host there is no list to search or extend, and both calls must answer -1 instead
    // of reaching through a null pointer.
    roll.setRollHost (nullptr);
    EXPECT_EQ (triggers().findFreeTriggerKey(), -1);
    EXPECT_EQ (triggers().addPatternTrigger (7), -1);
}

TEST_F (RollTriggersTest, PatternCueSwitchesToTriggerAndSaysHowToPlayIt)
{
    // An id the host doesn't list is turned down silently: no cue, no toast.
    EXPECT_EQ (triggers().addPatternTrigger (99), -1);
    EXPECT_TRUE (host.cues.empty());
    EXPECT_FALSE (roll.getToast().isVisible());

    ASSERT_EQ (triggers().addPatternTrigger (7), 48);
    ASSERT_EQ (host.cues.size(), 1u);
    // This refers into the host's vector, and the next add assigns a whole new list to it, which
    // may move the elements. Use it only up to the second addPatternTrigger; after that the test
    // indexes host.cues afresh.
    const auto& cue = host.cues[0];
    EXPECT_EQ (cue.note, 48);
    EXPECT_EQ (cue.colorIndex, 0);
    EXPECT_EQ (cue.name, "Lead");
    EXPECT_EQ (cue.pat, 7);
    EXPECT_EQ (cue.sync, 8);
    EXPECT_EQ (cue.endBeat, -1.0);
    EXPECT_TRUE (host.switches.enabled);
    // The switch to TRIGGER has to reach both the host and the card, as each keeps its own mode
    // value.
    EXPECT_EQ (host.mode, 1);
    EXPECT_EQ (roll.getPanels().getTriggerCard().getTriggerMode(), 1);
    EXPECT_EQ (host.publishes, 1);
    EXPECT_EQ (roll.getToast().getTitle(), name (48) + " plays Lead");
    EXPECT_EQ (roll.getToast().getText(), "Playback switched to TRIGGER - click AUTO to go back.");

    // Already in TRIGGER: no mode message, the next key and colour
    ASSERT_EQ (triggers().addPatternTrigger (3), 49);
    EXPECT_EQ (host.cues[1].colorIndex, 1);
    EXPECT_EQ (roll.getToast().getText(), "Play " + name (49) + " to start it.");
}

TEST_F (RollTriggersTest, SeventeenthCueIsRefusedEachWayWithItsOwnAnswer)
{
    // Sixteen copies of one cue, spread over keys 60 to 75 by the loop below. Key 48 stays free,
    // so the refusals that follow come from the length of the list and not from a lack of keys.
    host.cues.assign (16, cueOn (100));

    for (int i = 0; i < 16; ++i)
        host.cues[(size_t) i].note = 60 + i;

    // The note and the time selection give the gesture and region routes all they need, which
    // leaves the full list as the one reason to refuse.
    const int note = addNote (64, 1.0, 2.0);
    setTimeSelection (0.0, 4.0);

    EXPECT_EQ (triggers().addPatternTrigger (7), -1);
    EXPECT_EQ (roll.getToast().getTitle(), "No free trigger");
    EXPECT_EQ (roll.getToast().getText(), "All 16 triggers are in use.");

    chooseNoteMenuItem (note, notemenu::keyFromOwn);
    EXPECT_EQ (roll.getToast().getTitle(), "The trigger list is full");
    EXPECT_EQ (roll.getToast().getText(), "Remove a trigger first (16 at most).");

    triggers().addRegionTrigger (72);
    EXPECT_EQ (roll.getToast().getTitle(), "The trigger list is full");

    // A refusal must leave no trace: same list, still AUTO, nothing published and the switch still
    // off.
    EXPECT_EQ (host.cues.size(), 16u);
    EXPECT_EQ (host.mode, 0);
    EXPECT_EQ (host.publishes, 0);
    EXPECT_FALSE (host.switches.enabled);
}

TEST (RollTriggerBarNumbers, TwoDecimalsWithoutTrailingZeros)
{
    struct Case
    {
        double beat, beatsPerBar;
        const char* text;
    };

    // The number is beat / beatsPerBar + 1, as bars count from 1. Beat 5 in 4 gives 5 / 4 + 1 =
    // 2.25, and beat 4.5 in 3 gives 2.5. Whole bars carry no decimal point.
    for (const auto& c : { Case { 0.0, 4.0, "1" }, Case { 8.0, 4.0, "3" }, Case { 2.0, 4.0, "1.5" },
                           Case { 5.0, 4.0, "2.25" }, Case { 4.5, 3.0, "2.5" }, Case { 40.0, 4.0, "11" } })
        EXPECT_EQ (formatBarNumber (c.beat, c.beatsPerBar), c.text) << c.beat << " / " << c.beatsPerBar;
}

TEST_F (RollTriggersTest, RegionCuePlaysTheTimeSelectionOfTheOpenPattern)
{
    triggers().addRegionTrigger (60);
    EXPECT_TRUE (host.cues.empty()) << "no time selection";

    // Half a millionth of a beat counts as empty, so a selection that is switched on but has
    // practically no width makes no cue that would loop over nothing.
    setTimeSelection (2.0, 2.0 + 5.0e-7);
    triggers().addRegionTrigger (60);
    EXPECT_TRUE (host.cues.empty()) << "an empty selection";

    // The range is valid from here on, so the key of -1 is the only thing left to stop the next
    // call.
    setTimeSelection (0.0, 8.0);
    triggers().addRegionTrigger (-1);
    EXPECT_TRUE (host.cues.empty()) << "no key";

    triggers().addRegionTrigger (60);
    ASSERT_EQ (host.cues.size(), 1u);
    const auto& cue = host.cues[0];
    EXPECT_EQ (cue.beat, 0.0);
    EXPECT_EQ (cue.endBeat, 8.0);
    // The loop length is the length of the range, 8 - 0. The toast names the boundary where the
    // range ends, so beat 8 reads as bar 3 although only bars 1 and 2 play.
    EXPECT_EQ (cue.loopDur, 8.0);
    EXPECT_EQ (cue.name, "Trigger 1");
    EXPECT_EQ (cue.pat, 3);
    EXPECT_EQ (cue.sync, 8);
    EXPECT_TRUE (host.switches.enabled);
    EXPECT_EQ (host.mode, 1);
    EXPECT_EQ (roll.getToast().getTitle(), "Trigger on " + name (60) + ": bars 1 - 3");
    EXPECT_EQ (roll.getToast().getText(), "Playback switched to TRIGGER - click AUTO to go back.");

    // Beats 2 and 5 fall inside bars: 2 / 4 + 1 = 1.5 and 5 / 4 + 1 = 2.25. Playback is already in
    // TRIGGER by now, so the text says how to play the cue and no longer mentions a switch.
    setTimeSelection (2.0, 5.0);
    triggers().addRegionTrigger (61);
    EXPECT_EQ (host.cues[1].name, "Trigger 2");
    EXPECT_EQ (roll.getToast().getTitle(), "Trigger on " + name (61) + ": bars 1.5 - 2.25");
    EXPECT_EQ (roll.getToast().getText(), "Play " + name (61) + " to start it.");

    // In 6/8 a bar holds 6 * 4 / 8 = 3 beats, so beat 4.5 is bar 2.5 and beat 6 is bar 3. The bar
    // text has to follow the current time signature.
    roll.getSnapping().setTimeSignature (6, 8);
    setTimeSelection (4.5, 6.0);
    triggers().addRegionTrigger (62);
    EXPECT_EQ (roll.getToast().getTitle(), "Trigger on " + name (62) + ": bars 2.5 - 3");
}

TEST_F (RollTriggersTest, NoteMenuGestureItemsMakeCuesThatLoopOnlyACurveThatComesBack)
{
    struct Case
    {
        const char* what;
        CurvePointList curve;
        int gAfter;
    };

    // gAfter is 1 only when the curve moves and ends where it began. An end 0.2 semitone off is
    // already too far, since looping would make the pitch jump, and a curve without points has
    // nothing to repeat.
    const std::vector<Case> cases {
        { "rises two semitones and falls back", { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 0.0 } }, 1 },
        { "flat", {}, 0 },
        { "ends 0.2 semitone away", { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 0.2 } }, 0 },
    };

    for (const auto& c : cases)
    {
        // Both mode values go back to AUTO for every case. If one stayed in TRIGGER, the toast
        // would leave out the sentence about the switch that each case expects.
        host.cues.clear();
        host.mode = 0;
        roll.getPanels().getTriggerCard().setTriggerMode (0);
        const int id = addNote (62, 4.0, 2.0, c.curve);

        chooseNoteMenuItem (id, notemenu::keyFromOwn);
        ASSERT_EQ (host.cues.size(), 1u) << c.what;
        const auto& cue = host.cues[0];
        EXPECT_EQ (cue.gAfter, c.gAfter) << c.what;
        EXPECT_EQ (cue.note, 62);
        EXPECT_FALSE (cue.anyKey);
        // The cue spans the note itself: start 4, length 2, so it ends at beat 6 and loops over 2
        // beats. Its sync is 0, unlike the 8 of pattern and region cues.
        EXPECT_EQ (cue.beat, 4.0);
        EXPECT_EQ (cue.endBeat, 6.0);
        EXPECT_EQ (cue.loopDur, 2.0);
        EXPECT_EQ (cue.sync, 0);
        // The cue remembers its source by note id, pitch and start beat.
        EXPECT_EQ (cue.gNote, id);
        EXPECT_EQ (cue.gRoot, 62);
        EXPECT_EQ (cue.gAt, 4.0);
        EXPECT_EQ (cue.gAdd, 0);
        EXPECT_EQ (cue.name, "Gesture " + name (62));
        EXPECT_EQ (host.polyMode, 1);
        EXPECT_EQ (host.mode, 1);
        EXPECT_EQ (roll.getPanels().getTriggerCard().getTriggerMode(), 1);
        EXPECT_EQ (roll.getToast().getTitle(), name (62) + " plays its gesture");
        EXPECT_EQ (roll.getToast().getText(), juce::String ("Past its length it ")
                                                  + (c.gAfter == 1 ? "loops" : "holds its end")
                                                  + ". Playback switched to TRIGGER (poly) - AUTO goes back.")
            << c.what;
    }

    // The last case left the roll in TRIGGER and its cue in the list. Hence the text has no switch
    // message, and the new cue is looked up with back(). This note has no curve, so it holds its
    // end.
    const int id = addNote (65, 0.0, 1.0);
    chooseNoteMenuItem (id, notemenu::keyFromAny);
    EXPECT_TRUE (host.cues.back().anyKey);
    EXPECT_EQ (roll.getToast().getTitle(), "Every key plays " + name (65) + "'s gesture");
    EXPECT_EQ (roll.getToast().getText(), "Moved to the key you press. Past its length it holds its end.");
}

TEST_F (RollTriggersTest, AddingGestureLeavesTheModeAndNamesTheGlideBack)
{
    const int id = addNote (67, 2.0, 1.0);
    chooseNoteMenuItem (id, notemenu::keyAddToPlaying);

    ASSERT_EQ (host.cues.size(), 1u);
    EXPECT_EQ (host.cues[0].name, "Adds " + name (67));
    EXPECT_EQ (host.cues[0].gAdd, 1);
    EXPECT_FALSE (host.cues[0].anyKey);
    // An adding cue works on top of what already plays, so unlike the other gesture items it
    // leaves mode, poly mode and the enabled switch alone. It is still stored and published once.
    EXPECT_EQ (host.mode, 0);
    EXPECT_EQ (roll.getPanels().getTriggerCard().getTriggerMode(), 0);
    EXPECT_FALSE (host.switches.enabled);
    EXPECT_EQ (host.polyMode, 0);
    EXPECT_EQ (host.publishes, 1);
    EXPECT_EQ (roll.getToast().getTitle(), "Hold " + name (67) + " to add its curves");
    EXPECT_EQ (roll.getToast().getText(), "To everything playing. Let go and it glides back (80 ms). The key itself "
                                          "is silent - change it in the trigger list.");

    // A note that is gone is not acted on
    chooseNoteMenuItem (12345, notemenu::keyAddToPlaying);
    EXPECT_EQ (host.cues.size(), 1u);
}

TEST_F (RollTriggersTest, TheRollMakesTheRealTriggerWindowItself)
{
    triggers().toggleMidiTriggerDialog();
    auto* dialog = triggers().getTriggerDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getWidth(), 400);
    // The parts add up to 256 pixels, the height the next test checks directly.
    EXPECT_EQ (dialog->getHeight(), 64 + 74 + 94 + 24) << "one row, the MOD MATRIX closed";
    triggers().toggleMidiTriggerDialog();
    EXPECT_EQ (triggers().getTriggerDialog(), nullptr);
}

TEST_F (RollTriggersTest, DialogWorksOnACopyUntilItReportsOrCloses)
{
    // Must come before the dialog opens, which takes over the offset: start bar 3 is (3 - 1) * 4 =
    // 8 beats.
    roll.getPlayback().setStartBar (3.0);

    triggers().toggleMidiTriggerDialog();
    auto* dialog = triggers().getTriggerDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getParentComponent(), &roll);
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_EQ (dialog->processor, &host);
    EXPECT_EQ (dialog->barOffsetBeats, 8.0);
    // With an empty host list the dialog starts with one row of its own, an octave and any-key cue
    // on 60. The row exists only in the dialog until it reports or closes.
    ASSERT_EQ (dialog->triggers.size(), 1u);
    EXPECT_EQ (dialog->triggers[0].name, "Trigger 1");
    EXPECT_EQ (dialog->triggers[0].note, 60);
    EXPECT_TRUE (dialog->triggers[0].allOctaves && dialog->triggers[0].anyKey && dialog->triggers[0].enabled);
    EXPECT_EQ (dialog->getHeight(), 256);
    EXPECT_TRUE (host.cues.empty()) << "the processor's list waits for a report or the close";
    ASSERT_EQ (dialog->getPatternList().size(), 2u);
    EXPECT_EQ (dialog->getPatternList()[1].second, "Lead");

    // A cue made from the roll reaches the open dialog, selected, with its switch on
    ASSERT_EQ (triggers().addPatternTrigger (7), 48);
    // The count is 1 and not 2: the host's list, now holding just the pattern cue, replaces the
    // dialog's unreported starting row.
    EXPECT_EQ (dialog->triggers.size(), 1u);
    EXPECT_EQ (dialog->selectedRow, 0);
    EXPECT_TRUE (dialog->triggerEnabled);

    // A row learning its key keeps TRIGGER even with triggers switched off
    dialog->triggers.push_back (cueOn (70));
    // The learning row outweighs the switch: onChange stores both rows and the off switch, yet the
    // mode stays 1 while learnRow points at a row.
    dialog->triggerEnabled = false;
    dialog->learnRow = 1;
    dialog->onChange();
    EXPECT_EQ (host.cues.size(), 2u);
    EXPECT_EQ (host.mode, 1);
    EXPECT_FALSE (host.switches.enabled);

    // The second gear press closes it: the list is copied and the mode follows the switch
    dialog->learnRow = -1;
    dialog->triggers.push_back (cueOn (71));
    // Taken just before the close, so the check below counts that step's single publish, whatever
    // the earlier reports added.
    const int publishes = host.publishes;
    triggers().toggleMidiTriggerDialog();
    EXPECT_EQ (triggers().getTriggerDialog(), nullptr);
    EXPECT_EQ (host.cues.size(), 3u);
    EXPECT_EQ (host.mode, 0);
    EXPECT_EQ (roll.getPanels().getTriggerCard().getTriggerMode(), 0);
    EXPECT_EQ (host.publishes, publishes + 1);
}

TEST_F (RollTriggersTest, SelectionRangeTimeSelectionFirstThenSelectedNotes)
{
    const int a = addNote (60, 2.0, 1.0);
    const int b = addNote (62, 5.0, 2.0);

    EXPECT_EQ (triggers().getSelectionRange(), std::make_pair (-1.0, -1.0));

    roll.getSelection().setNoteIds ({ a, b });
    // Selected notes give the span from the earliest start to the latest end: 2 for the first
    // note, 5 + 2 = 7 for the second.
    EXPECT_EQ (triggers().getSelectionRange(), std::make_pair (2.0, 7.0));

    // Both notes are still selected here, which proves that the time selection wins over them.
    setTimeSelection (4.0, 8.0);
    EXPECT_EQ (triggers().getSelectionRange(), std::make_pair (4.0, 8.0));

    // Only the flag is cleared and the old 4 to 8 stays in the struct, so the range must be
    // ignored once it is off. An id without a note then yields the same -1 pair as no selection.
    roll.getPaintPass().getHeaderChrome().getTimeSelection().on = false;
    roll.getSelection().setNoteIds ({ 999 });
    EXPECT_EQ (triggers().getSelectionRange(), std::make_pair (-1.0, -1.0));
}

TEST (RollTriggerDialogPlace, KeepsItsPhysicalGapAtEveryScale)
{
    // At 150 % a roll 1200 physical pixels wide is 800 logical ones
    const auto bounds = triggerDialogBounds (800, 600, 300, 1.5f);
    // 600 physical pixels of width at x 548 end at 1148 of 1200, a gap of 52. At 100 % the left
    // edge is 748 and the gap is again 1200 - 748 - 400 = 52 if the width is 400. Vertically the
    // dialog is centred: (600 - 300) / 2 = 150.
    EXPECT_NEAR (bounds.getWidth() * 1.5, 600.0, 0.5);
    EXPECT_NEAR (bounds.getX() * 1.5, 548.0, 1.0);
    EXPECT_EQ (bounds.getY(), 150);

    EXPECT_EQ (triggerDialogBounds (1200, 600, 300, 1.0f).getX(), 748);
}

TEST_F (RollTriggersTest, PopOutShowsTheDialogInItsWindowAndDockBringsItBack)
{
    // The window centres itself on the main monitor
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no X display";

    juce::Component::SafePointer<juce::DocumentWindow> made;
    // Keeps the callback that the window would run on its close button, so the test can press that
    // button without a mouse.
    std::function<void()> closeButton;
    // The maker holds references to the two locals above, so it may run only while this test body
    // does.
    triggers().setPopoutMaker (
        [&made, &closeButton] (juce::Component&, std::function<void()> onClose)
        {
            // No title bar buttons, and the constructor is told not to put the window on the
            // desktop.
            auto window = std::make_unique<juce::DocumentWindow> ("Triggers", juce::Colours::black, 0, false);
            made = window.get();
            closeButton = std::move (onClose);
            return window;
        });

    triggers().togglePopOutTriggerDialog();
    EXPECT_EQ (triggers().getTriggerPopout(), nullptr) << "nothing to pop out";

    triggers().toggleMidiTriggerDialog();
    auto* dialog = triggers().getTriggerDialog();
    ASSERT_NE (dialog, nullptr);
    // Goes through the dialog's own callback, the way its button would, to check that the trigger
    // code has wired it up.
    dialog->onPopOutToggle();
    ASSERT_NE (triggers().getTriggerPopout(), nullptr);
    EXPECT_TRUE (dialog->poppedOut);
    EXPECT_EQ (triggers().getTriggerPopout()->getContentComponent(), dialog);
    EXPECT_NE (dialog->getParentComponent(), &roll);

    // Docking must hand the same dialog back to the roll alive: the window goes away but must not
    // take its content along.
    closeButton();
    EXPECT_EQ (triggers().getTriggerPopout(), nullptr);
    EXPECT_FALSE (dialog->poppedOut);
    EXPECT_EQ (dialog->getParentComponent(), &roll);

    // Closing while popped out takes the window down with it
    dialog->onPopOutToggle();
    ASSERT_NE (triggers().getTriggerPopout(), nullptr);
    dialog->onClose();
    EXPECT_EQ (triggers().getTriggerPopout(), nullptr);
    EXPECT_EQ (triggers().getTriggerDialog(), nullptr);
    // Closing from the popped-out state copies the list as well, so the dialog's one starting row
    // arrives at the host.
    EXPECT_EQ (host.cues.size(), 1u);
}

TEST_F (RollTriggersTest, GearOpensTheDialogOnlyInTriggerModeAndClosesItOnTheSecondPress)
{
    paintTriggerRoll (roll);
    // Held by reference, so presses after the second paint aim at the areas as they are then. The
    // first paint comes before any press because the gear's area is expected to be filled in by
    // it.
    const auto& areas = roll.getPointerRouter().getHeaderStripPresses().areas;
    ASSERT_FALSE (areas.triggerSettings.isEmpty());

    pressTriggerRoll (roll, areas.triggerSettings.getCentre());
    EXPECT_EQ (triggers().getTriggerDialog(), nullptr) << "AUTO mode: the gear is the playback settings'";
    ASSERT_TRUE (roll.getPanels().getPlaybackSettings().playbackSettingsOpen());
    roll.getPanels().getPlaybackSettings().closePlaybackSettings (false);
    paintTriggerRoll (roll);

    pressTriggerRoll (roll, areas.trigger.getCentre());
    ASSERT_EQ (roll.getPanels().getTriggerCard().getTriggerMode(), 1);
    pressTriggerRoll (roll, areas.triggerSettings.getCentre());
    ASSERT_NE (triggers().getTriggerDialog(), nullptr);
    EXPECT_TRUE (host.cues.empty());

    // The mode follows this switch on closing; left off, the close would put playback back to AUTO
    // and the last check would fail.
    triggers().getTriggerDialog()->triggerEnabled = true;
    // Any index other than -1 will do, so that the reset on closing shows.
    host.preview = 2;
    pressTriggerRoll (roll, areas.triggerSettings.getCentre());
    EXPECT_EQ (triggers().getTriggerDialog(), nullptr);
    EXPECT_EQ (host.preview, -1) << "closing lets the previewed cue go";
    ASSERT_EQ (host.cues.size(), 1u) << "the second press copies the dialog's list";
    EXPECT_EQ (host.cues[0].name, "Trigger 1");
    EXPECT_EQ (host.mode, 1);
}

TEST_F (RollTriggersTest, SwitchingPatternsClosesTheDialogWithItsEditsKept)
{
    triggers().toggleMidiTriggerDialog();
    ASSERT_NE (triggers().getTriggerDialog(), nullptr);
    triggers().getTriggerDialog()->triggers.push_back (cueOn (64));

    NoteSequence other;
    roll.getPatternSwitch().setSequence (other, 0.0);
    EXPECT_EQ (triggers().getTriggerDialog(), nullptr);
    // One starting row plus the added cue on 64. The edits must be stored although nothing called
    // onChange.
    ASSERT_EQ (host.cues.size(), 2u) << "the dialog's list reached the processor";
    EXPECT_EQ (host.cues[1].note, 64);
    // Returns the roll to the fixture's own sequence before the local one goes out of scope, so
    // the roll can't be left referring to a dead object.
    roll.getPatternSwitch().setSequence (store, 0.0);
}

TEST_F (RollTriggersTest, TheRulerMarksTheTriggersOnlyInTriggerPlayback)
{
    auto& view = roll.getViewport();
    const float top = (float) view.getHeaderHeight();
    const float ruler = (float) roll.getHeaderBands().getStripHeight();
    // The ruler is the lowest part of the header, from top - ruler to top. The sample rows below
    // lie a few pixels from either edge and need at least this height to hit separate parts.
    ASSERT_GE (ruler, 16.0f);
    const auto x = [&view] (double beat) { return view.beatToX (beat); };
    const auto paintBar = [this]
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        paintRollLayer (roll, "drawTimelineBar", g);
        return image;
    };
    // How far a pixel leans towards the cyan of the first palette colour: blue minus red
    const auto cyan = [] (const juce::Image& image, float px, float py)
    {
        const auto c = image.getPixelAt ((int) px, (int) py);
        return (int) c.getBlue() - (int) c.getRed();
    };

    // Runs from beat 4 to 12 with its loop-back at 6. The samples depend on that: flag at 4,
    // loop-back pill at 6, name at the midpoint 8, and bare span at 9 and 11.
    auto shown = cueOn (60);
    shown.beat = 4.0;
    shown.endBeat = 12.0;
    shown.loopBack = 6.0;
    auto hidden = cueOn (62, false, false);
    hidden.beat = 16.0;
    hidden.colorIndex = 0;
    host.cues = { shown, hidden };

    // Auto playback: no flags even with cues
    host.mode = 0;
    // The reference image for every comparison below. The cues are already set, so a difference
    // comes from the mode or the dialog and not from the list.
    const auto plain = paintBar();
    host.mode = 1;

    // The processor's cues: faint flags, and only the enabled ones
    const auto cues = paintBar();
    const float flagY = top - 6.0f;
    // Colours are compared as a gain over the same pixel of the plain image, because the flag is
    // faint and the background has a tint of its own.
    EXPECT_GT (cyan (cues, x (4.0) + 2.0f, flagY), cyan (plain, x (4.0) + 2.0f, flagY) + 15);
    EXPECT_EQ (cues.getPixelAt ((int) x (16.0) + 2, (int) flagY), plain.getPixelAt ((int) x (16.0) + 2, (int) flagY));
    // No span without an active trigger
    EXPECT_EQ (cues.getPixelAt ((int) x (9.0), (int) (top - ruler + 1.0f)),
               plain.getPixelAt ((int) x (9.0), (int) (top - ruler + 1.0f)));

    // The open dialog's list: the selected trigger's span over the ruler, its name pill and its loop-back pill
    triggers().toggleMidiTriggerDialog();
    auto* dialog = triggers().getTriggerDialog();
    ASSERT_NE (dialog, nullptr);
    // Replaces the copy the dialog took on opening. Row 0 must be selected, as the span and the
    // pills belong to the selected trigger.
    dialog->triggers = { shown, hidden };
    dialog->selectedRow = 0;
    const auto open = paintBar();
    EXPECT_GT (cyan (open, x (11.0), top - ruler + 1.0f), cyan (plain, x (11.0), top - ruler + 1.0f) + 15);
    // The vertical middle of the name pill, which starts 2 pixels below the ruler's top and is at
    // most 13 high. For a ruler of 16 that is 2 + 12 / 2 = 8 pixels down.
    const float nameY = top - ruler + 2.0f + std::min (ruler - 4.0f, 13.0f) / 2.0f;
    EXPECT_GT (cyan (open, x (8.0), nameY), cyan (plain, x (8.0), nameY) + 60);
    EXPECT_GT (cyan (open, x (6.0) + 4.0f, top - 3.0f), cyan (plain, x (6.0) + 4.0f, top - 3.0f) + 50);
    // The dialog shows its disabled trigger too, as a grey flag
    EXPECT_NE (open.getPixelAt ((int) x (16.0) + 2, (int) flagY), plain.getPixelAt ((int) x (16.0) + 2, (int) flagY));
    triggers().toggleMidiTriggerDialog();
}

TEST_F (RollTriggersTest, TheNavigationOverviewMarksTheEnabledTriggersStartsInTriggerPlayback)
{
    // A 32 beat note makes the content reach past both cue starts, 8 and 20, so each has a place
    // in the overview.
    addNote (60, 0.0, 32.0);
    auto first = cueOn (60);
    first.beat = 8.0;
    auto off = cueOn (62, false, false);
    off.beat = 20.0;
    host.cues = { first, off };

    const auto paintNav = [this]
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        paintRollLayer (roll, "drawNavBar", g);
        return image;
    };

    host.mode = 0;
    const auto plain = paintNav();
    // Read after the first paint, and used for both images.
    const auto box = roll.getPaintPass().getHeaderChrome().getNavigationBar().getAreas().overview;
    ASSERT_FALSE (box.isEmpty());
    host.mode = 1;
    const auto marked = paintNav();

    // Columns of the box that changed: the enabled trigger's start only
    std::vector<int> changed;
    // Scans one pixel row just inside the top of the box and collects each column that differs
    // between AUTO and TRIGGER.
    for (int px = (int) box.getX(); px < (int) box.getRight(); ++px)
        if (marked.getPixelAt (px, (int) box.getY() + 1) != plain.getPixelAt (px, (int) box.getY() + 1))
            changed.push_back (px);

    ASSERT_FALSE (changed.empty());
    // First and last changed column may be one apart, so there is a single mark at most two pixels
    // wide. A mark for the disabled cue at beat 20 would stretch the range and fail here.
    EXPECT_LE (changed.back() - changed.front(), 1);
    const auto colour = marked.getPixelAt (changed.front(), (int) box.getY() + 1);
    EXPECT_GT ((int) colour.getBlue() - (int) colour.getRed(),
               (int) plain.getPixelAt (changed.front(), (int) box.getY() + 1).getBlue()
                   - (int) plain.getPixelAt (changed.front(), (int) box.getY() + 1).getRed() + 20);
}
