/*
 * Checks the texts a roll writes about its state: the hint line for the tool in use, the names of
 * held notes and the chord and key at the playhead. Most rules are tested first on plain inputs
 * without a roll, where a table of cases gives the exact text. The fixture tests then set the same
 * things on a real roll, through its tool state, a host with MIDI input or the playhead, and read
 * the text back. The rest covers the resize cursor shown for a moment, the stretch cursors, the
 * grab band of the key strip and the insertion of notes as one undo step.
 */
#include "ui/roll/panels/RollStatusHints.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollNoteCommands.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/tuning/ScaleTypeChords.h"

using namespace velmora::ui;

namespace
{
using RollStatusHintsTest = PianoRollFixture;

/** A processor that reports notes held at its MIDI input and whether its record dot is on. */
struct HeldInputHost : StubRollHost
{
    // One bit per MIDI pitch: held.set (60) is middle C held down at the input.
    std::bitset<128> held;
    bool armed = false;
    // In semitones. 48 is the usual MPE range for a single note; the test with bent keys sets 2 to
    // keep its sums small.
    int bendRange = 48;
    std::bitset<128> getHeldInputNotes() const override { return held; }
    bool isRecordArmed() const override { return armed; }
    int getMpeBendRange() const override { return bendRange; }
};

/** Rebinds a tool's key for one test and puts every binding back afterwards. */
struct ScopedKeyMap
{
    // Also resets on the way in, so a test starts from the default keys whatever ran before it.
    ScopedKeyMap() { getKeyBindingMap().resetToDefaults(); }
    ~ScopedKeyMap() { getKeyBindingMap().resetToDefaults(); }
};

// Fills the inputs of an ordinary idle roll. One number sets both right-click modes, the general
// one and the one for points, so a case can give it once whichever tool it tests. Family 3 with
// "maj7" is what the Stamp line writes as [7ths > maj7].
RollStatusHints::Inputs toolInputs (int tool, int rightClickMode, const juce::String& key)
{
    RollStatusHints::Inputs in;
    in.tool = tool;
    in.toolKey = key;
    in.rightClickMode = rightClickMode;
    in.rightClickPointsMode = rightClickMode;
    in.selectModifier = "Ctrl";
    in.pointsModifier = "Alt";
    in.holdEraseKey = "E";
    in.stampAuditionKey = "Shift+Space";
    in.chordFamily = 3;
    in.chordTypeName = "maj7";
    return in;
}

//==============================================================================
TEST (RollStatusHintLines, ToolLinesFollowTheToolTheRightClickModeAndTheBoundKeys)
{
    using P = RollHintPicture;

    struct Case
    {
        int tool, rightClickMode;
        const char* key;
        const char* text;
        P picture;
    };

    // Right-click mode 1 turns the Pencil's erase from a drag into a click, and makes the Point
    // tool delete a point and move its menu to a held click. Tool 9 does not exist and gets a
    // short Pencil line, with empty brackets because its key is empty. The Brush line reads Ctrl+Q
    // although no Simplify key is set here, so that is the default of the inputs.
    const Case cases[] = {
        { 0, 0, "B",
          "(B) Pencil  |  LClick: Draw  |  Shift+Drag: Set length  |  Alt+Click: Place pts  |  RDrag: Erase  |  "
          "Ctrl+RDrag: Select pts  |  Esc: Stop all notes  |  Hold E+Drag: Erase",
          P::pencil },
        { 0, 1, "Q",
          "(Q) Pencil  |  LClick: Draw  |  Shift+Drag: Set length  |  Alt+Click: Place pts  |  RClick: Erase  |  "
          "Ctrl+RDrag: Select pts  |  Esc: Stop all notes  |  Hold E+Drag: Erase",
          P::pencil },
        { 1, 0, "P",
          "(P) Point  |  DblClick: Add pt  |  Shift+Click: Add/remove pt  |  Shift+Drag: XY snap  |  Drag: "
          "Highlight  |  Ctrl+RDrag: Select pts  |  RClick: Menu  |  Hold E+Drag: Erase",
          P::point },
        { 1, 1, "P",
          "(P) Point  |  DblClick: Add pt  |  Shift+Click: Add/remove pt  |  Shift+Drag: XY snap  |  Drag: "
          "Highlight  |  Ctrl+RDrag: Select pts  |  RClick: Delete pt  |  Hold RClick: Menu  |  Hold E+Drag: Erase",
          P::point },
        { 2, 0, "S",
          "(S) Select  |  Drag: Select  |  Shift: Add  |  Ctrl+A: All  |  Del: Delete  |  Hold E+Drag: Erase",
          P::highlight },
        { 3, 1, "C", "(C) Cut  |  Drag: Slice  |  Alt: Free  |  Ctrl: delete after  |  Shift: delete before", P::cut },
        { 4, 0, "Shift+B",
          "(Shift+B) Brush  |  Click+Drag: Paint pitch curve  |  +RClick: Lock to note  |  Ctrl+Q: Simplify",
          P::brush },
        { 5, 0, "T",
          "(T) Stamp  |  Click: Place  |  Shift+Space / Hold Space: Preview active chord  |  Scroll: Type "
          "[7ths > maj7]  |  Shift: Inv",
          P::stamp },
        { 5, 1, "T",
          "(T) Stamp  |  Click: Place  |  Shift+Space / Hold Space: Preview active chord  |  Scroll: Type "
          "[7ths > maj7]  |  Shift: Inv  |  Hold RClick: Menu",
          P::stamp },
        { 6, 0, "", "Perform  |  Press Play, then click+drag to record sliding pitch", P::perform },
        { 7, 0, "", "Camera  |  Click: Add pt  |  Drag: Move  |  RClick: Delete", P::camera },
        { 9, 0, "",
          "() Pencil  |  LClick: Draw  |  DblClick note: Pitch pt  |  Alt+Click: Place pts  |  Space: Play  |  "
          "Esc: Stop all notes",
          P::pencil },
    };

    for (const auto& c : cases)
    {
        const auto line = RollStatusHints::compose (toolInputs (c.tool, c.rightClickMode, c.key));
        EXPECT_EQ (line.text, juce::String (c.text)) << c.tool << " " << c.rightClickMode;
        EXPECT_EQ (line.picture, c.picture) << c.tool;
    }

    // Without a hold-to-erase key the erase suffix is left off
    auto in = toolInputs (2, 0, "S");
    // With an empty key there is nothing to hold, so the suffix would only confuse.
    in.holdEraseKey.clear();
    EXPECT_EQ (RollStatusHints::compose (in).text,
               "(S) Select  |  Drag: Select  |  Shift: Add  |  Ctrl+A: All  |  Del: Delete");

    // The Brush names Simplify's key as it is where the roll runs (the Standalone's Ctrl+Q quits)
    in = toolInputs (4, 0, "B");
    in.simplifyKey = "Ctrl+Shift+Q";
    EXPECT_EQ (RollStatusHints::compose (in).text,
               "(B) Brush  |  Click+Drag: Paint pitch curve  |  +RClick: Lock to note  |  Ctrl+Shift+Q: Simplify");
}

TEST (RollStatusHintLines, TheFirstSourceWithSomethingToSayWins)
{
    using P = RollHintPicture;
    const auto base = toolInputs (0, 0, "B");
    // The cases that fall through to the tool line compare with this text, so they stay right when
    // the wording of the Pencil line changes.
    const auto pencilLine = RollStatusHints::toolLine (base).text;

    struct Case
    {
        const char* name;
        // Changes a fresh copy of the base inputs, so a case states only what differs from an idle
        // Pencil.
        std::function<void (RollStatusHints::Inputs&)> change;
        juce::String text;
        P picture;
    };

    // Some cases set two sources at once to fix which one wins: a message over the erase key, a
    // hover tip over a canvas hint, and a canvas hint over a running tool's own hint. Held MIDI
    // input gives way to the tool line while recording, and it counts only with a processor.
    const Case cases[] = {
        { "message over erase",
          [] (auto& in)
          {
              in.statusMessage = "Saved";
              in.eraseKeyHeld = true;
          },
          "Saved", P::none },
        { "erase", [] (auto& in) { in.eraseKeyHeld = true; },
          "Eraser (E held)  |  Click: Delete note  |  Drag: Erase  |  Release E: Back to tool", P::none },
        { "erase hover",
          [] (auto& in)
          {
              // Hovering replaces the click part of the line, since notes are then erased without
              // a press.
              in.eraseKeyHeld = true;
              in.holdEraseHover = true;
          },
          "Eraser (E held)  |  Hover: Erase  |  Drag: Erase  |  Release E: Back to tool", P::none },
        { "hover tip over hint",
          [] (auto& in)
          {
              in.hoverTip = "tip";
              in.canvasHint = "hint";
          },
          "tip", P::none },
        { "canvas hint, Pencil", [] (auto& in) { in.canvasHint = "hint"; }, "hint", P::pencil },
        { "canvas hint, Point",
          [] (auto& in)
          {
              in.canvasHint = "hint";
              in.tool = 1;
          },
          "hint", P::point },
        { "canvas hint, Brush",
          [] (auto& in)
          {
              in.canvasHint = "hint";
              in.tool = 4;
          },
          "hint", P::brush },
        { "canvas hint, Cut",
          [] (auto& in)
          {
              // A canvas hint with the Cut tool comes with the pencil picture, although Cut's own
              // tool line has a picture of its own.
              in.canvasHint = "hint";
              in.tool = 3;
          },
          "hint", P::pencil },
        { "drop hint",
          [] (auto& in)
          {
              // The drop flag changes the picture alone. The text stays the hint as it was given,
              // and the tool does not matter.
              in.canvasHint = "drop";
              in.canvasHintIsDrop = true;
          },
          "drop", P::drop },
        { "MIDI in, trigger", [] (auto& in) { in.hasProcessor = in.midiInputHeld = in.triggerMode = true; },
          "MIDI in - TRIGGER mode: notes launch cues. Switch to AUTO to play and record them.", P::none },
        { "MIDI in, not recording", [] (auto& in) { in.hasProcessor = in.midiInputHeld = true; },
          "MIDI in - press the transport RECORD dot to capture what you play.", P::none },
        { "MIDI in while recording: the tool line",
          [] (auto& in) { in.hasProcessor = in.midiInputHeld = in.recording = true; }, pencilLine, P::pencil },
        { "MIDI in without a processor", [] (auto& in) { in.midiInputHeld = true; }, pencilLine, P::pencil },
        { "a running tool's hint replaces the tool line",
          [] (auto& in) { in.toolHintOverride = "Free Transform  |  Enter: apply"; }, "Free Transform  |  Enter: apply",
          P::none },
        { "a canvas hint comes before the running tool's hint",
          [] (auto& in)
          {
              in.toolHintOverride = "tool";
              in.canvasHint = "hint";
          },
          "hint", P::pencil },
        { "Perform recording on the slide axis",
          [] (auto& in)
          {
              // The value is a fraction of 1 and the percentage is cut, not rounded: 0.375 is 37.5
              // % and reads 37%.
              in.tool = 6;
              in.performActive = true;
              in.performExpressionTarget = 2;
              in.performExpressionValue = 0.375;
          },
          "REC  |  Release to place note  |  +RClick: Lock to note  |  Esc: Cancel  |  Wheel: 37%", P::perform },
        { "Perform idle on the pan axis",
          [] (auto& in)
          {
              // Without an active recording the line names only the axis the wheel works on, and
              // no value.
              in.tool = 6;
              in.performExpressionTarget = 3;
          },
          "Perform  |  Press Play, then click+drag to record sliding pitch  |  Scroll: Pan", P::perform },
    };

    for (const auto& c : cases)
    {
        auto in = base;
        c.change (in);
        const auto line = RollStatusHints::compose (in);
        EXPECT_EQ (line.text, c.text) << c.name;
        EXPECT_EQ (line.picture, c.picture) << c.name;
    }
}

TEST (RollStatusHintLines, KeyDescriptionsFamiliesAndModifiersReadAsTheLineWritesThem)
{
    // The words are put in capitals and joined without spaces, and both names of the space bar
    // come out as Space.
    EXPECT_EQ (RollStatusHints::keyDescriptionText ("shift + space"), "Shift+Space");
    EXPECT_EQ (RollStatusHints::keyDescriptionText ("ctrl + k"), "Ctrl+K");
    EXPECT_EQ (RollStatusHints::keyDescriptionText ("space"), "Space");
    EXPECT_EQ (RollStatusHints::keyDescriptionText ("ctrl + shift + spacebar"), "Ctrl+Shift+Space");
    EXPECT_EQ (RollStatusHints::keyDescriptionText ("F5"), "F5");
    EXPECT_EQ (RollStatusHints::keyDescriptionText (""), "");
    // An unknown key name or an unknown modifier gives an empty text, so a half-understood
    // shortcut never reaches the line.
    EXPECT_EQ (RollStatusHints::keyDescriptionText ("banana"), "");
    EXPECT_EQ (RollStatusHints::keyDescriptionText ("hyper + k"), "");

    EXPECT_STREQ (getChordFamilyName (0), "Single");
    EXPECT_STREQ (getChordFamilyName (6), "Custom");
    // An index past either end of the families falls back to the first name.
    EXPECT_STREQ (getChordFamilyName (7), "Single");
    EXPECT_STREQ (getChordFamilyName (-1), "Single");

    EXPECT_EQ (RollStatusHints::modifierLabel ("ctrl"), "Ctrl");
    EXPECT_EQ (RollStatusHints::modifierLabel ("rawctrl"), "Ctrl");
    EXPECT_EQ (RollStatusHints::modifierLabel ("alt"), "Alt");
    EXPECT_EQ (RollStatusHints::modifierLabel ("shift"), "Shift");
}

//==============================================================================
TEST (RollStatusHintChords, LiveNotesMergeTheInputTheKeyboardAndBentKeys)
{
    struct Case
    {
        std::vector<int> midi;
        std::set<int> keys;
        // Each is a key with its 14-bit pitch bend, where 8192 is the centre and means no bend.
        std::vector<RollStatusHints::BentKeyNote> bent;
        double range;
        std::vector<int> expected;
    };

    // The sounding pitch is the key plus (bend - 8192) / 8192 times the range, rounded: 59 + 4096
    // / 8192 * 2 = 60. With the range of 0 raised to 1, 60 + 8191 / 8192 rounds to 61. A bend
    // beyond the top stops at 127, while the keyboard notes 200 and -1 are dropped. The result is
    // sorted and names a pitch once, however many sources hold it.
    const Case cases[] = {
        // 60 held at the input, 60 on the keyboard, 59 bent up a semitone under a range of 2: one note
        { { 60 }, { 60 }, { { 59, 12288 } }, 2.0, { 60 } },
        { { 64 }, { 60 }, { { 67, 8192 } }, 48.0, { 60, 64, 67 } },
        // A range outside 1..96 is clamped: 8192 / 1 per semitone
        { {}, {}, { { 60, 16383 } }, 0.0, { 61 } },
        { {}, {}, { { 126, 16383 } }, 96.0, { 127 } },
        { {}, { 200, -1 }, {}, 2.0, {} },
    };

    for (const auto& c : cases)
    {
        std::bitset<128> mask;

        for (const int n : c.midi)
            mask.set ((size_t) n);

        EXPECT_EQ (RollStatusHints::liveNotes (mask, c.keys, c.bent, c.range), c.expected);
    }
}

TEST (RollStatusHintChords, HeldNotesAreNamedAsANoteAChordWithItsBassOrAList)
{
    const PublishedKeySpelling sharps;
    // Names such as n60 show that the note list is written with the function passed in, while the
    // chord's name comes from the spelling.
    const auto name = [] (int n) { return "n" + juce::String (n); };

    EXPECT_EQ (describeSelectedNotes ({}, sharps, name), "");
    EXPECT_EQ (describeSelectedNotes ({ 60 }, sharps, name), "Note: n60");
    // 48 and 60 are the same note an octave apart: two notes to list, but no chord.
    EXPECT_EQ (describeSelectedNotes ({ 48, 60 }, sharps, name), "Notes: n48 n60");
    EXPECT_EQ (describeSelectedNotes ({ 60, 64, 67 }, sharps, name), "Chord: Cmaj  |  Notes: n60 n64 n67");
    // The lowest note, 52, is an E while the root is C, so the bass is added after a slash.
    EXPECT_EQ (describeSelectedNotes ({ 52, 55, 60 }, sharps, name), "Chord: Cmaj/E  |  Notes: n52 n55 n60");
    // A, C, E and G could also be read as a C6. With A in the bass the name is Amin7.
    EXPECT_EQ (describeSelectedNotes ({ 57, 60, 64, 67 }, sharps, name), "Chord: Amin7  |  Notes: n57 n60 n64 n67");
    EXPECT_EQ (describeSelectedNotes ({ 60, 61 }, sharps, name), "Notes: n60 n61");
    EXPECT_EQ (describeSelectedNotes ({ 60, 62 }, sharps, name), "Notes: n60 n62");
    // Two classes make no slash chord: the fifth G C reads as C5
    EXPECT_EQ (describeSelectedNotes ({ 55, 60 }, sharps, name), "Chord: C5  |  Notes: n55 n60");
}

TEST (RollStatusHintChords, ThePlayheadCrossingANoteEdgeIsReportedOnce)
{
    // The one note sounds from beat 4 to beat 6, so its edges are at 4.0 and 6.0.
    NoteData note;
    note.pitch = 60;
    note.start = 4.0;
    note.length = 2.0;
    const std::vector<NoteData> notes { note };

    struct Step
    {
        double beat;
        bool crossed;
    };

    const Step steps[] = {
        { 3.8, true }, // the first call
        { 3.9, false }, { 4.0, true },  { 4.1, false }, { 5.9, false },
        { 6.0, true },  { 6.5, false }, { 1.0, true }, // the playhead jumped back
        { 1.5, false },
    };

    // One readout takes all steps in order, because each answer depends on the beat of the step
    // before it.
    RollChordReadout readout;

    for (const auto& step : steps)
    {
        EXPECT_EQ (readout.crossedNoteEdge (step.beat, notes), step.crossed) << step.beat;
        // The beat is remembered even when no edge was crossed; otherwise the next step would be
        // measured from too far back.
        EXPECT_DOUBLE_EQ (readout.getLastChordCheckBeat(), step.beat);
    }
}

//==============================================================================
TEST_F (RollStatusHintsTest, TheRollsHintLineShowsTheReboundToolKeyAndItsPicture)
{
    const ScopedKeyMap keys;
    auto& map = getKeyBindingMap();
    map.assignKey (KeyMap::toolCut, 'j', 0);
    roll.getToolState().currentTool = RollTool::cut;

    // buildStatusHint writes the picture through this pointer: the address of an image, or null
    // when the line has none.
    const juce::Image* picture = nullptr;
    EXPECT_EQ (roll.getCommands().getReadouts().buildStatusHint (picture),
               "(J) Cut  |  Drag: Slice  |  Alt: Free  |  Ctrl: delete after  |  Shift: delete before");
    ASSERT_NE (picture, nullptr);
    EXPECT_TRUE (picture->isValid());

    // The Perform tool has no picture
    roll.getToolState().currentTool = RollTool::perform;
    // The pointer still holds Cut's image from the call above, so the null also proves that an old
    // picture is cleared.
    EXPECT_TRUE (roll.getCommands().getReadouts().buildStatusHint (picture).startsWith ("Perform  |  Press Play"));
    EXPECT_EQ (picture, nullptr);

    // A timed message first, with no picture; once it has run out the same call falls through to the tool line
    roll.getToolState().currentTool = RollTool::highlight;
    roll.getStatusLine().showAt ("Handles linked", 1500, juce::Time::getMillisecondCounter());
    EXPECT_EQ (roll.getCommands().getReadouts().buildStatusHint (picture), "Handles linked");
    EXPECT_EQ (picture, nullptr);
    // A duration of 0 that began 10 ms ago is already over, so the test does not have to wait for
    // the message to end.
    roll.getStatusLine().showAt ("Handles linked", 0, juce::Time::getMillisecondCounter() - 10);
    EXPECT_TRUE (roll.getCommands().getReadouts().buildStatusHint (picture).startsWith (
        "(" + map.getKeyText (KeyMap::toolSelect) + ") Select"));
    EXPECT_NE (picture, nullptr);

    // A canvas hint wins over the tool line
    roll.getHover().setDragHintText ("Drag: move");
    EXPECT_EQ (roll.getCommands().getReadouts().buildStatusHint (picture), "Drag: move");
    roll.getHover().setDragHintText ({});
}

TEST_F (RollStatusHintsTest, TheRollsHintLineTellsOfHeldMidiInputUnlessRecording)
{
    HeldInputHost host;
    // The host is a local and ends before the fixture's roll does, so the pointer has to be taken
    // back at the end of the test.
    roll.setRollHost (&host);
    const juce::Image* picture = nullptr;

    host.held.set (60);
    EXPECT_EQ (roll.getCommands().getReadouts().buildStatusHint (picture),
               "MIDI in - press the transport RECORD dot to capture what you play.");

    // With the record dot on, the advice to press it would be pointless, so the line goes back to
    // the current tool, by default the Pencil.
    host.armed = true;
    EXPECT_TRUE (roll.getCommands().getReadouts().buildStatusHint (picture).contains (") Pencil  |  LClick: Draw"));
    roll.setRollHost (nullptr);
}

TEST_F (RollStatusHintsTest, TheHeldNotesReadoutNamesInputKeyboardAndBentNotesAsOne)
{
    EXPECT_EQ (roll.getCommands().getReadouts().liveChordText(), ""); // no processor

    HeldInputHost host;
    // With a range of 2 the bend of 12288 raises key 59 by one semitone to 60. Under the host's
    // default of 48 it would be 24 semitones, and the sources would no longer meet on one note.
    host.bendRange = 2;
    roll.setRollHost (&host);
    EXPECT_EQ (roll.getCommands().getReadouts().liveChordText(), ""); // nothing held

    host.held.set (60);
    roll.getCommands().getChordReadout().computerKeyNotes = { 60 };
    roll.getCommands().getChordReadout().bentKeyNotes = { { 59, 12288 } };
    const auto& keys = roll.getKeyScale();
    EXPECT_EQ (roll.getCommands().getReadouts().liveChordText(), "Note: " + keys.noteName (60)); // one note

    // The input still holds 60 and the bent key still sounds as 60, so the three sources together
    // give C, E and G.
    roll.getCommands().getChordReadout().computerKeyNotes = { 64, 67 };
    EXPECT_EQ (roll.getCommands().getReadouts().liveChordText(),
               "Chord: Cmaj  |  Notes: " + keys.noteName (60) + " " + keys.noteName (64) + " " + keys.noteName (67));

    roll.getCommands().getChordReadout() = {};
    host.held.reset();
    roll.setRollHost (nullptr);
}

TEST_F (RollStatusHintsTest, ThePlaybackReadoutNamesTheChordAndKeysOnlyWhilePlaying)
{
    for (const int pitch : { 57, 60, 64 })
        NoteEdits::addNoteAt (store, pitch, 2.0, 2.0);

    NoteEdits::addNoteAt (store, 67, 3.0, 1.0);
    // The notes were added to the store, while the roll works on its own copy; without this sync
    // the readout would not see them.
    roll.getWorkingCopy().syncNotesFromStore();

    roll.getPlayback().setPlayheadBeat (2.5);
    // The playhead already stands on the chord, but with playback stopped the readout stays empty.
    EXPECT_EQ (roll.getCommands().getReadouts().chordAtPlayheadText(), "");

    roll.getPlayback().setPlaybackRunning (true);
    // A, C and E so far: C maj first (its root was counted, and major goes first), then E min and A min in either
    // order
    const auto readout = roll.getCommands().getReadouts().chordAtPlayheadText();
    EXPECT_TRUE (readout.startsWith ("Chord: Amin  |  Key: C maj 100%  ")) << readout;
    EXPECT_TRUE (readout.endsWith (" min 100%  E min 100%") || readout.endsWith (" min 100%  A min 100%")) << readout;
    EXPECT_TRUE (roll.getCommands().getReadouts().playheadCrossedNoteEdge()); // the first check

    // From 2.5 to 2.9 no note starts or ends. At 3.0 the G comes in, which is an edge and also
    // turns Amin into Amin7.
    roll.getPlayback().setPlayheadBeat (2.9);
    EXPECT_FALSE (roll.getCommands().getReadouts().playheadCrossedNoteEdge());
    roll.getPlayback().setPlayheadBeat (3.0);
    EXPECT_TRUE (roll.getCommands().getReadouts().playheadCrossedNoteEdge());
    EXPECT_TRUE (roll.getCommands().getReadouts().chordAtPlayheadText().startsWith ("Chord: Amin7  |  Key: "));
    roll.getPlayback().setPlaybackRunning (false);
}

//==============================================================================
TEST (RollCanvasCursorFlash, TwoFlashesRestoreTheFirstSavedCursor450msAfterTheSecond)
{
    juce::Component target;
    RollCursors cursors;
    cursors.widthResizeCursor = juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    cursors.heightResizeCursor = juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor);
    const juce::MouseCursor original (juce::MouseCursor::CrosshairCursor);
    target.setMouseCursor (original);

    // The flash clock is shared by the process, so the test's times start well ahead of what it
    // has returned so far.
    const juce::uint32 start = RollCursors::flashClockNow (juce::Time::getMillisecondCounter()) + 5000;
    // True shows the width cursor and false the height cursor. The crosshair is saved at this
    // first flash; the second must not save the width cursor in its place, or that one would be
    // restored for good.
    cursors.flashCursor (target, true, start, {});
    EXPECT_TRUE (target.getMouseCursor() == cursors.widthResizeCursor);
    cursors.flashCursor (target, false, start + 100, {});
    EXPECT_TRUE (target.getMouseCursor() == cursors.heightResizeCursor);
    // The second flash starts the 450 ms again: 100 + 450 = 550. One millisecond earlier the flash
    // still holds.
    EXPECT_EQ (cursors.getCursorFlashUntil(), start + 550);

    EXPECT_FALSE (cursors.endCursorFlash (target, start + 549));
    EXPECT_TRUE (target.getMouseCursor() == cursors.heightResizeCursor);
    EXPECT_TRUE (cursors.endCursorFlash (target, start + 550));
    EXPECT_TRUE (target.getMouseCursor() == original);
    // 0 means that no flash is running, so ending it once more reports false and changes nothing.
    EXPECT_EQ (cursors.getCursorFlashUntil(), 0u);
    EXPECT_FALSE (cursors.endCursorFlash (target, start + 600));

    // A cursor the roll chose meanwhile is kept
    cursors.flashCursor (target, true, start + 700, {});
    const juce::MouseCursor chosen (juce::MouseCursor::PointingHandCursor);
    target.setMouseCursor (chosen);
    // This flash ran out at 700 + 450 = 1150, so ending it reports true. The cursor is put back
    // only if the flash's own one is still showing.
    EXPECT_TRUE (cursors.endCursorFlash (target, start + 1200));
    EXPECT_TRUE (target.getMouseCursor() == chosen);
}

TEST (RollCanvasCursorFlash, TheFlashClockNeverRunsBackALittle)
{
    // Well ahead of the real counter, so the calls below decide alone what the shared clock holds.
    const juce::uint32 base = RollCursors::flashClockNow (juce::Time::getMillisecondCounter()) + 10000;
    EXPECT_EQ (RollCursors::flashClockNow (base), base);
    EXPECT_EQ (RollCursors::flashClockNow (base - 500), base); // slightly behind: the last value stands
    EXPECT_EQ (RollCursors::flashClockNow (base + 20), base + 20);
    EXPECT_EQ (RollCursors::flashClockNow (3), 3u); // far behind: the counter wrapped
}

TEST (RollCanvasCursorFlash, StretchCursorsAreRebuiltOncePerThemeColour)
{
    RollCursors cursors;
    // The first request builds the cursors for all directions at once. The calls with other flags
    // get different cursors, but the rebuild count stays at 1.
    const auto right = cursors.getStretchCursor (false, true, 0xff3b82f6);
    EXPECT_EQ (cursors.stretchRebuilds, 1);
    // Custom cursors are equal when they are copies of the same one, so this shows that the cursor
    // was kept and not drawn again.
    EXPECT_TRUE (cursors.getStretchCursor (false, true, 0xff3b82f6) == right);
    EXPECT_FALSE (cursors.getStretchCursor (true, true, 0xff3b82f6) == right);
    EXPECT_FALSE (cursors.getStretchCursor (false, false, 0xff3b82f6) == right);
    EXPECT_EQ (cursors.stretchRebuilds, 1);

    cursors.getStretchCursor (false, true, 0xffef4444); // a theme change
    EXPECT_EQ (cursors.stretchRebuilds, 2);
    cursors.getStretchCursor (true, false, 0xffef4444);
    EXPECT_EQ (cursors.stretchRebuilds, 2);
}

TEST_F (RollStatusHintsTest, TheKeyStripsGrabBandIsItsLastSixPixels)
{
    const auto& view = roll.getViewport();
    const auto keyWidth = (float) view.getKeyWidth();
    const auto y = (float) view.getHeaderHeight() + 40.0f;
    const juce::Rectangle<float> none;

    struct Case
    {
        float x, y;
        juce::Rectangle<float> button;
        bool expected;
    };

    // The band includes its left end, 6 px before the edge, and excludes the edge itself. Up and
    // down it ends at the header and at the bottom of the note area. A control that covers the
    // point takes it away from the band, but a rectangle without height covers nothing.
    const Case cases[] = {
        { keyWidth - 6.0f, y, none, true },
        { keyWidth - 0.5f, y, none, true },
        { keyWidth, y, none, false },
        { keyWidth - 6.5f, y, none, false },
        { keyWidth - 3.0f, (float) view.getHeaderHeight() - 1.0f, none, false }, // on the header
        { keyWidth - 3.0f, view.getNoteArea().getBottom(), none, false },
        { keyWidth - 3.0f, y, { keyWidth - 10.0f, y - 5.0f, 20.0f, 10.0f }, false }, // a control over the edge
        { keyWidth - 3.0f, y, { keyWidth - 10.0f, y - 5.0f, 20.0f, 0.0f }, true }, // one without a size
    };

    for (const auto& c : cases)
        EXPECT_EQ (RollCursors::keyStripEdgeAt (view, c.button, c.x, c.y), c.expected) << c.x << " " << c.y;
}

//==============================================================================
TEST_F (RollStatusHintsTest, InsertedNotesAreOneUndoStepAndStayTiedToEachOther)
{
    const int outside = NoteEdits::addNoteAt (store, 50, 0.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();
    // Both values are read after the outside note has been added, so the differences below come
    // from the insertion alone.
    const auto versionBefore = store.getVersion();
    const int undoBefore = store.getNumUndoStates();

    // The second note hangs on the first through key 7, a number that means something only within
    // this list.
    NoteData first, second;
    first.pitch = 60;
    first.start = 1.0;
    first.length = 1.0;
    first.attachKey = 7;
    second.pitch = 62;
    second.start = 2.0;
    second.length = 1.0;
    second.attachedTo = 7;

    const auto ids = RollNoteCommands::insertNotes (roll.getContext(), { first, second });
    ASSERT_EQ (ids.size(), 2u);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
    EXPECT_EQ (store.getVersion(), versionBefore + 1); // one publish
    EXPECT_EQ (roll.getWorkingCopy().notes.size(), 3u);

    const auto* a = roll.getWorkingCopy().findWorkingNote (ids[0]);
    const auto* b = roll.getWorkingCopy().findWorkingNote (ids[1]);
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    EXPECT_NE (a->attachKey, 0);
    // Keeping 7 could tie the pair to notes in the roll that already use that key. The link in the
    // second note therefore has to follow the new key, as the next check asks.
    EXPECT_NE (a->attachKey, 7); // a fresh key
    EXPECT_EQ (b->attachedTo, a->attachKey);

    // One undo takes back both notes. The roll's copy does not change with the store by itself,
    // hence the sync before counting.
    store.undo();
    roll.getWorkingCopy().syncNotesFromStore();
    ASSERT_EQ (roll.getWorkingCopy().notes.size(), 1u);
    EXPECT_EQ (roll.getWorkingCopy().notes.front().id, outside);

    // An empty list leaves no undo step
    EXPECT_TRUE (RollNoteCommands::insertNotes (roll.getContext(), {}).empty());
    // The undo brought the count back to where it was before the insertion, and the empty
    // insertion must not raise it.
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
}
} // namespace
