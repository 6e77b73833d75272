/*
 * Runs the note menu, the selection menu, the set-pitch entry and the pitch curve cleanup against
 * a real roll and checks what they leave in the note store. Each test starts from three notes that
 * the fixture writes to the store and then syncs into the roll's working copy, since the commands
 * go through the roll. A table of commands shares one parameterised test, which compares the undo
 * count and the store version before and after a pick and then undoes it. The later tests drive
 * single commands or the tool functions directly and also read the selection, the status line or
 * the prompt. Undo counts taken from 0 rely on the fixture's own store writes recording no undo
 * step.
 */
#include "support/PianoRollTestSupport.h"
#include "support/ScopedMiddleC.h"
#include "ui/roll/document/RollClipboard.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/commands/RollNoteCommands.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/PitchCurveCleanup.h"
#include "ui/roll/paint/RollPitchLabels.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/tools/RollSetPitch.h"
#include "ui/roll/tools/RollSetPitchPanel.h"
#include "ui/widgets/ConfirmDialog.h"

#include <functional>

using namespace velmora::ui;
using testsupport::ScopedMiddleC;

namespace
{
/** A roll over three notes: 60 at beat 0, 64 at beat 1 (bent up to +2), 67 at beat 2; all one beat long. */
class MenuCommandFixture : public PianoRollFixture
{
protected:
    // Point values are semitones relative to the note's own pitch, so the second note glides from
    // 64 to 64 + 2.0 = 66. The notes go straight into the store, which is why the sync comes last:
    // a note added after it needs another sync before a command is run on it.
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        a = add (60, 0.0);
        NoteData bent;
        bent.pitch = 64;
        bent.start = 1.0;
        bent.pitchPoints = { point (0.0, 0.0), point (1.0, 2.0) };
        b = store.addNote (bent);
        c = add (67, 2.0);
        roll.getWorkingCopy().syncNotesFromStore();
    }

    // Sets only pitch and start, leaving the rest at the NoteData defaults, and returns the id the
    // store gave the note. It does not sync the working copy; callers that add notes during a test
    // do that themselves.
    int add (int pitch, double start)
    {
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        return store.addNote (n);
    }

    // The primary note becomes the lowest id, as a std::set iterates in rising order; an empty set
    // clears the selection and sets the primary to -1.
    void select (std::set<int> ids)
    {
        roll.getSelection().setNoteIds (ids);
        roll.getSelection().setPrimaryId (ids.empty() ? -1 : *ids.begin());
    }

    // A context with only the clicked note filled in. A test that needs LFO or underneath-note
    // fields sets them on the result.
    NoteMenuContext contextFor (int noteId)
    {
        NoteMenuContext context;
        context.clickedNoteId = noteId;
        return context;
    }

public:
    /** Note b's curve starts at offset and rises to +2; the roll re-reads it. */
    void startBentBy (double offset)
    {
        // Edits the stored note in place. With offset 2.0 the curve runs level from +2 to +2, so
        // the note sounds at 66 from its first moment. Callers take their undo and version
        // readings afterwards, so this edit is not counted as the command's.
        RollNoteCommands::editLiveNote (store, b,
                                        [offset] (NoteData& n)
                                        {
                                            n.pitchPoints = { point (0.0, offset), point (1.0, 2.0) };
                                            return true;
                                        });
        roll.getWorkingCopy().syncNotesFromStore();
    }

    // An id that is no longer in the store yields a default NoteData instead of failing, so a test
    // for whether a note exists has to use NoteEdits::hasNote.
    NoteData note (int id) { return NoteEdits::findNote (store, id).value_or (NoteData()); }
    // The table's checks are plain lambdas, not members of the fixture, so they reach the store
    // and the roll through these public accessors.
    NoteSequence& s() { return store; }
    PianoRollEditor& r() { return roll; }

    int a = 0, b = 0, c = 0;
};

// One row of the command table: which id to pick, which of the two menu handlers gets it, and what
// must hold afterwards. The flag has to match the namespace of the id, because the two menus have
// their own id constants.
struct CommandCase
{
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    int id;
    bool selectionMenu; ///< handleSelectionMenuResult rather than handleNoteMenuResult
    // Runs after the command and before the undo, so it sees the edited notes and the selection
    // the command left.
    std::function<void (MenuCommandFixture&)> check;
    std::function<void (MenuCommandFixture&)> prepare = {}; ///< runs before the command, outside the count
};

class OneUndoStepEach
    : public MenuCommandFixture
    , public ::testing::WithParamInterface<CommandCase>
{
};

// Notes a and b are selected and a is the clicked one, so a command is expected to act on both
// while c stays as it was. However many notes it edits, it must add one undo step and raise the
// store version by one.
TEST_P (OneUndoStepEach, CommandIsOneUndoStepAndOnePublish)
{
    const auto& cc = GetParam();
    select ({ a, b });
    // Gives the pastePitch row a pitch to paste; the other rows run with it set as well.
    roll.getContext().menus.copiedPitch = 62.0;

    if (cc.prepare)
        cc.prepare (*this);

    // Both readings come after the selection and the row's preparation, and the test compares
    // differences, so earlier changes to the store do not matter.
    const int undoBefore = store.getNumUndoStates();
    const auto versionBefore = store.getVersion();

    if (cc.selectionMenu)
        roll.getCommands().getNoteMenu().handleSelectionMenuResult (cc.id, a);
    else
        roll.getCommands().getNoteMenu().handleNoteMenuResult (cc.id, contextFor (a));

    EXPECT_EQ (store.getNumUndoStates() - undoBefore, 1);
    EXPECT_EQ (store.getVersion() - versionBefore, 1u);
    // The selDefaultDesign row has an empty check, so for it the two counts above and the undo
    // below are the whole test.
    cc.check (*this);

    // One undo has to bring the three notes back whether the command removed or added some:
    // deleteSelection goes from 3 to 1 to 3, duplicateAfter from 3 to 5 to 3.
    store.undo();
    EXPECT_EQ (NoteEdits::noteCount (store), 3);
}

using namespace notemenu;
namespace sel = selectionmenu;

// Unqualified ids come from notemenu and go with false; the ids with sel:: come from selectionmenu
// and go with true. Channel picks are coded as an offset from channelAuto, so channelAuto + 5 sets
// channel 5.
INSTANTIATE_TEST_SUITE_P (
    Table, OneUndoStepEach,
    ::testing::Values (CommandCase { "deleteSelection", deleteNotes, false,
                                     [] (MenuCommandFixture& f) { EXPECT_EQ (NoteEdits::noteCount (f.s()), 1); } },
                       CommandCase { "ghostSelection", ghost, false,
                                     [] (MenuCommandFixture& f)
                                     { EXPECT_TRUE (f.note (f.a).ghosted && f.note (f.b).ghosted); } },
                       CommandCase { "opacity10", opacity10, false,
                                     [] (MenuCommandFixture& f)
                                     {
                                         // The pick is made on a, yet b changes with it because
                                         // both are selected; c is outside the selection and keeps
                                         // full opacity.
                                         EXPECT_FLOAT_EQ (f.note (f.a).opacity, 0.1f);
                                         EXPECT_FLOAT_EQ (f.note (f.b).opacity, 0.1f);
                                         EXPECT_FLOAT_EQ (f.note (f.c).opacity, 1.0f);
                                     } },
                       CommandCase { "channel5", channelAuto + 5, false,
                                     [] (MenuCommandFixture& f) { EXPECT_EQ (f.note (f.b).channel, 5); } },
                       CommandCase { "pastePitch", pastePitch, false,
                                     [] (MenuCommandFixture& f)
                                     {
                                         // The copied pitch is 62. Note a has no curve and moves
                                         // to that key, while b keeps its key 64 and has its curve
                                         // laid at 62 - 64 = -2.0, so both sound at 62.
                                         EXPECT_EQ (f.note (f.a).pitch, 62);
                                         EXPECT_EQ (f.note (f.b).pitch, 64);
                                         EXPECT_DOUBLE_EQ (f.note (f.b).pitchPoints[1].value, -2.0);
                                     } },
                       CommandCase { "duplicateAfter", duplicate, false,
                                     [] (MenuCommandFixture& f)
                                     {
                                         // Three notes and two copies make five, and the selection
                                         // still counts two notes.
                                         EXPECT_EQ (NoteEdits::noteCount (f.s()), 5);
                                         EXPECT_EQ (f.r().getSelection().noteCount(), 2u);
                                     } },
                       CommandCase { "duplicateLinked", duplicateLinked, false,
                                     [] (MenuCommandFixture& f)
                                     {
                                         // Takes the lowest selected id as the copy, which relies
                                         // on the command leaving its copies selected. A
                                         // stackGroup above 0 shared by both notes is what links
                                         // them.
                                         const int copy = *f.r().getSelection().getNoteIds().begin();
                                         EXPECT_GT (f.note (f.a).stackGroup, 0);
                                         EXPECT_EQ (f.note (copy).stackGroup, f.note (f.a).stackGroup);
                                     } },
                       CommandCase { "convertToMidi", convertToMidi, false,
                                     [] (MenuCommandFixture& f) { EXPECT_FALSE (NoteEdits::hasNote (f.s(), f.b)); } },
                       CommandCase { "removePitchPoints", removePitchPoints, false,
                                     [] (MenuCommandFixture& f) { EXPECT_TRUE (f.note (f.b).pitchPoints.empty()); } },
                       CommandCase { "defaultDesign", defaultDesign, false,
                                     [] (MenuCommandFixture& f) { EXPECT_FALSE (f.note (f.a).customColours); } },
                       CommandCase { "cut", cut, false,
                                     [] (MenuCommandFixture& f)
                                     {
                                         // Cut has to do both halves: take a and b out of the
                                         // store and leave two notes in the clipboard.
                                         EXPECT_EQ (NoteEdits::noteCount (f.s()), 1);
                                         EXPECT_EQ (f.r().getCommands().getNoteMenu().getClipboard().getNotes().size(),
                                                    2u);
                                     } },
                       CommandCase { "alignNoteOn", alignNoteOn, false,
                                     [] (MenuCommandFixture& f)
                                     {
                                         // The prepared curve starts at +2, so the key moves from
                                         // 64 to 66 and the first point drops from 2.0 to 0.0,
                                         // which leaves the sounding pitch where it was. Note a
                                         // has no curve and stays at 60.
                                         EXPECT_EQ (f.note (f.b).pitch, 66);
                                         EXPECT_DOUBLE_EQ (f.note (f.b).pitchPoints[0].value, 0.0);
                                         EXPECT_EQ (f.note (f.a).pitch, 60);
                                     },
                                     [] (MenuCommandFixture& f) { f.startBentBy (2.0); } },
                       CommandCase { "selDelete", sel::deleteNotes, true,
                                     [] (MenuCommandFixture& f) { EXPECT_EQ (NoteEdits::noteCount (f.s()), 1); } },
                       CommandCase { "selGhost", sel::ghost, true,
                                     [] (MenuCommandFixture& f) { EXPECT_TRUE (f.note (f.a).ghosted); } },
                       CommandCase { "selCut", sel::cut, true,
                                     [] (MenuCommandFixture& f) { EXPECT_EQ (NoteEdits::noteCount (f.s()), 1); } },
                       CommandCase { "selConvert", sel::convertToMidi, true,
                                     [] (MenuCommandFixture& f)
                                     {
                                         // 64 bending to 66: plain notes at 64, 65 and 66, all selected
                                         std::set<int> pitches;
                                         // Note a was selected too but has no bend; were it still
                                         // selected after the conversion, a 60 in the set would
                                         // fail the comparison.
                                         for (const int id : f.r().getSelection().getNoteIds())
                                             pitches.insert (f.note (id).pitch);
                                         EXPECT_EQ (pitches, (std::set<int> { 64, 65, 66 }));
                                     } },
                       CommandCase { "selChannel3", sel::channelAuto + 3, true,
                                     [] (MenuCommandFixture& f) { EXPECT_EQ (f.note (f.a).channel, 3); } },
                       CommandCase { "selRemovePoints", sel::removePitchPoints, true,
                                     [] (MenuCommandFixture& f) { EXPECT_TRUE (f.note (f.b).pitchPoints.empty()); } },
                       CommandCase { "selDefaultDesign", sel::defaultDesign, true, [] (MenuCommandFixture&) {} }),
    [] (const ::testing::TestParamInfo<CommandCase>& info) { return std::string (info.param.name); });

// The earliest copied note lands on the cursor and the others keep their distance from it: starts
// 0 and 2 pasted at beat 8 become 8 and 10.
TEST_F (MenuCommandFixture, CopyThenPasteLandsAtTheCursorAsOneStep)
{
    select ({ a, c });
    roll.getCommands().getNoteMenu().handleNoteMenuResult (copy, contextFor (a));
    // Copying only fills the clipboard, so it must not record an undo step.
    EXPECT_EQ (store.getNumUndoStates(), 0);

    roll.getPlayback().setCursor (8.0);
    // Read after the cursor has moved, so the difference below belongs to the paste alone.
    const auto version = store.getVersion();
    roll.getCommands().getNoteMenu().handleNoteMenuResult (paste, contextFor (a));
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_EQ (store.getVersion() - version, 1u);

    // Reading the new notes through the selection also checks that a paste selects what it made,
    // and not the copied notes.
    std::set<double> starts;
    for (const int id : roll.getSelection().getNoteIds())
        starts.insert (note (id).start);
    EXPECT_EQ (starts, (std::set<double> { 8.0, 10.0 }));
}

// The state works like an open entry form: applySetPitch empties its notes and its name field
// whether or not the text could be read, so it is filled again before the next call.
TEST_F (MenuCommandFixture, SetPitchTextLaysTheCurveFlat)
{
    // Pitch names depend on the octave given to middle C. With 4, C4 is key 60 and G#5 is 60 + 12
    // + 8 = 80.
    const ScopedMiddleC middleC (4, 5);
    SetPitchState state;
    state.setPitchNotes = { b };
    state.setPitchNameField = "not a pitch";
    EXPECT_FALSE (RollSetPitch::applySetPitch (roll.getContext(), state));
    EXPECT_EQ (store.getNumUndoStates(), 0);
    EXPECT_TRUE (state.setPitchNotes.empty() && ! state.setPitchNameField.has_value()) << "closed all the same";

    state.setPitchNotes = { a, b };
    // C4 +40 is 60.4. Note a, which has no curve, takes key 60 and 0.4 as micro; b keeps key 64
    // and every point of its curve goes to 60.4 - 64 = -3.6. Both edits share one undo step.
    state.setPitchNameField = "C4 +40";
    EXPECT_TRUE (RollSetPitch::applySetPitch (roll.getContext(), state));
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_EQ (note (a).pitch, 60);
    EXPECT_NEAR (note (a).micro, 0.4, 1e-9);

    for (const auto& p : note (b).pitchPoints)
        EXPECT_NEAR (p.value, 60.4 - 64.0, 1e-9);

    // The selection menu's item asks for the pitch with a prompt holding the first note's pitch label; Cancel
    // changes nothing, a typed pitch sets every selected note in one step
    select ({ a, b });
    roll.getCommands().getNoteMenu().handleSelectionMenuResult (selectionmenu::setPitch, a);
    // The pointer is fetched again after each pick, as each pick puts up its own prompt and the
    // first one has been answered by then.
    auto* prompt = roll.getPanels().getConfirmDialog();
    ASSERT_NE (prompt, nullptr);
    EXPECT_FALSE (roll.getPanels().getSetPitchPanel().isOpen());
    // The label describes a, the first note, which the step above left at 60.4.
    EXPECT_EQ (prompt->getText(), juce::String::fromUTF8 ("C4 +40\xc2\xa2"));
    prompt->answer (false);
    EXPECT_EQ (store.getNumUndoStates(), 1);

    roll.getCommands().getNoteMenu().handleSelectionMenuResult (selectionmenu::setPitch, a);
    prompt = roll.getPanels().getConfirmDialog();
    ASSERT_NE (prompt, nullptr);
    // Stands in for typing: the field is given the new text before the prompt is confirmed.
    prompt->addTextField ("G#5", "Note + cents");
    prompt->answer (true);
    EXPECT_EQ (store.getNumUndoStates(), 2);
    EXPECT_EQ (note (a).pitch, 80);
}

TEST_F (MenuCommandFixture, ConfirmingTheSetPitchPromptAsItOpensLeavesTheNotesWhereTheyAreInEveryMiddleCOctave)
{
    // The label for 60.25 is written and read under the same middle C octave, so its name differs
    // from round to round while the pitch read back must not.
    for (const int octave : { 3, 4, 5 })
    {
        const ScopedMiddleC middleC (octave, 5);
        SetPitchState state;
        state.setPitchNotes = { a };
        state.setPitchNameField = formatPitchLabel (roll.getKeyScale(), 60.25);
        // Only the first round moves the note, from 60 to 60.25. The later rounds set the pitch it
        // already has: the call still returns true, but the undo count stays at 1.
        ASSERT_TRUE (RollSetPitch::applySetPitch (roll.getContext(), state)) << octave;
        EXPECT_EQ (note (a).pitch, 60) << octave;
        EXPECT_NEAR (note (a).micro, 0.25, 1e-9) << octave;
    }

    // An unchanged pitch takes no undo step
    EXPECT_EQ (store.getNumUndoStates(), 1);
}

TEST_F (MenuCommandFixture, SetPitchRoundsAFlatNoteToTheNearestKeyAndKeepsTheRestAsMicro)
{
    const ScopedMiddleC middleC (4, 5);
    // The entry is turned into one pitch and then split at the nearest key: D4 -30 is 61.7, giving
    // key 62 and micro -0.3. A tie goes up, so C4 +50 is 60.5 and gives key 61 with -0.5.
    const struct
    {
        const char* text;
        int pitch;
        double micro;
    } cases[] = { { "C#4 +30", 61, 0.3 }, { "D4 -30", 62, -0.3 }, { "C4 +50", 61, -0.5 }, { "A4", 69, 0.0 } };

    for (const auto& c : cases)
    {
        SetPitchState state;
        state.setPitchNotes = { a };
        state.setPitchNameField = c.text;
        ASSERT_TRUE (RollSetPitch::applySetPitch (roll.getContext(), state)) << c.text;
        EXPECT_EQ (note (a).pitch, c.pitch) << c.text;
        EXPECT_NEAR (note (a).micro, c.micro, 1e-9) << c.text;
    }

    // A frequency against the reference: 440 Hz is A4 as the name is; a reference that changes warns once
    double tuningReference = 440.0;
    int warnings = 0;
    // Carries a pointer to the reference, through which a successful entry stores a new one, and a
    // callback for the warning. Both locals must outlive the calls that use it.
    const SetPitchTuning tuning { &tuningReference, [&warnings] { ++warnings; } };

    SetPitchState hz;
    // Mode 1 reads the frequency and reference fields; mode 0 reads the name field.
    hz.setPitchMode = 1;
    hz.setPitchNotes = { a };
    hz.setPitchHzField = "440";
    hz.setPitchReferenceField = "440";
    ASSERT_TRUE (RollSetPitch::applySetPitch (roll.getContext(), hz, tuning));
    EXPECT_EQ (note (a).pitch, 69);
    EXPECT_NEAR (note (a).micro, 0.0, 1e-9);
    EXPECT_EQ (warnings, 0);

    // The first pass changes the reference from 440 to 432 and warns; the second gives 432 again
    // and must stay silent. A frequency equal to its reference is A4, so the key is 69 both times.
    for (int time = 0; time < 2; ++time)
    {
        hz.setPitchMode = 1;
        hz.setPitchNotes = { a };
        hz.setPitchHzField = "432";
        hz.setPitchReferenceField = "432";
        ASSERT_TRUE (RollSetPitch::applySetPitch (roll.getContext(), hz, tuning));
        EXPECT_EQ (note (a).pitch, 69);
        EXPECT_DOUBLE_EQ (tuningReference, 432.0);
        EXPECT_EQ (warnings, 1) << "the warning comes with the change only";
    }

    // A frequency of 0 or less, or a missing field, changes nothing
    const auto steps = store.getNumUndoStates();

    for (const char* text : { "0", "-5", "abc" })
    {
        hz.setPitchMode = 1;
        hz.setPitchNotes = { a };
        hz.setPitchHzField = text;
        EXPECT_FALSE (RollSetPitch::applySetPitch (roll.getContext(), hz, tuning)) << text;
    }

    // Back in name mode with notes to set but no name given, the entry is refused just like an
    // unreadable one.
    hz.setPitchMode = 0;
    hz.setPitchNotes = { a };
    EXPECT_FALSE (RollSetPitch::applySetPitch (roll.getContext(), hz, tuning)) << "no name field";
    EXPECT_EQ (store.getNumUndoStates(), steps);
}

TEST_F (MenuCommandFixture, OnANineteenStepGridSetPitchReadsTheGridsNamesAndTheLabelsWriteThem)
{
    const ScopedMiddleC middleC (4, 5);
    // Nineteen equal steps to the octave, counted from key 60, make a step of 12 / 19, about 0.632
    // semitones. Sharps and flats are separate steps here: C#4 is one step up at about 60.632 and
    // Db4 two steps up at about 61.263.
    roll.getKeyScale().setEdoGrid (19, 60.0);
    const double step = 12.0 / 19.0;

    const struct
    {
        double pitch;
        const char* label;
    } labels[] = { { 60.0, "C4" },
                   { 60.0 + step, "C#4" },
                   { 60.0 + 2 * step + 0.12, "Db4 +12" },
                   { 60.0 - 0.07, "C4 -7" },
                   { 60.0 + 18 * step, "B#4" } };

    for (const auto& l : labels)
    {
        EXPECT_EQ (formatPitchLabel (roll.getKeyScale(), l.pitch), l.label) << l.pitch;
        // The reverse of the line above: reading the label has to give back the pitch it was
        // written for. The offsets are whole cents, so the text loses nothing.
        EXPECT_NEAR (RollSetPitch::parsePitchEntry (roll.getKeyScale(), l.label), l.pitch, 1e-9) << l.label;
    }

    // A negative result means the name could not be read.
    EXPECT_LT (RollSetPitch::parseEdoPitchName (roll.getKeyScale(), "^C4"), 0.0) << "no step of 19 carries an arrow";
    EXPECT_NEAR (RollSetPitch::parsePitchEntry (roll.getKeyScale(), "C4 +40"), 60.4, 1e-9);

    SetPitchState state;
    state.setPitchNotes = { a };
    state.setPitchNameField = "E#4";
    ASSERT_TRUE (RollSetPitch::applySetPitch (roll.getContext(), state));
    // E#4 is seven steps above C4, about 64.42. The exact pitch is compared because this value
    // falls between keys and is not a whole number.
    EXPECT_NEAR (note (a).exactPitch(), 60.0 + 7 * step, 1e-9);
    // The grid returns to twelve steps here, and the checks below depend on it.
    roll.getKeyScale().setEdoGrid (12, 60.0);

    // On the 12-note grid the step reader reads nothing and the labels carry the cent sign
    EXPECT_LT (RollSetPitch::parseEdoPitchName (roll.getKeyScale(), "C4"), 0.0);
    EXPECT_EQ (formatPitchLabel (roll.getKeyScale(), 60.0), "C4");
    EXPECT_EQ (formatPitchLabel (roll.getKeyScale(), 60.12), juce::String::fromUTF8 ("C4 +12\xc2\xa2"));
    EXPECT_EQ (formatPitchLabel (roll.getKeyScale(), 59.93), juce::String::fromUTF8 ("C4 -7\xc2\xa2"));
}

TEST_F (MenuCommandFixture, AlignNoteOnWithoutAnOffsetChangesNothing)
{
    // a has no curve, b starts on its pitch, b's +0.4 start rounds to no semitone
    for (const double offset : { 0.0, 0.4, -0.4 })
    {
        startBentBy (offset);
        const auto version = store.getVersion();
        // Picked once on a with nothing selected and once on b with both selected, so the
        // clicked-note and the selection route are both covered.
        roll.getCommands().getNoteMenu().handleNoteMenuResult (alignNoteOn, contextFor (a));
        select ({ a, b });
        roll.getCommands().getNoteMenu().handleNoteMenuResult (alignNoteOn, contextFor (b));

        EXPECT_EQ (store.getNumUndoStates(), 0) << offset;
        EXPECT_EQ (store.getVersion(), version) << offset;
        EXPECT_EQ (note (b).pitch, 64) << offset;
        // Clears the selection so that the first pick of the next round again acts on a alone.
        select ({});
    }
}

// A menu can still be open when its note goes away, so a result may name a note the store no
// longer has. Neither handler may touch the remaining notes then.
TEST_F (MenuCommandFixture, ResultsForDeletedNotesChangeNothing)
{
    const int gone = add (50, 4.0);
    roll.getWorkingCopy().syncNotesFromStore();
    auto context = contextFor (gone);
    // Points the LFO and underneath-note fields at the deleted note too, so picks that use those
    // fields meet the same situation.
    context.lfoIndex = 0;
    context.lfoSpanStart = 0;
    context.underneathNoteId = gone;
    store.removeNoteById (gone);
    // Drops whatever the removal recorded, so a count of 0 at the end speaks for the picks alone.
    store.clearUndoHistory();
    roll.getSelection().clearNotes();

    const auto before = store.copyNotes();

    // Sweeps a whole range of ids instead of listing the menus' own, so ids that belong to no item
    // are sent as well.
    for (int id = 0; id < 10000; ++id)
    {
        roll.getCommands().getNoteMenu().handleNoteMenuResult (id, context);
        roll.getCommands().getNoteMenu().handleSelectionMenuResult (id, gone);
    }

    EXPECT_EQ (store.copyNotes().size(), before.size());
    EXPECT_EQ (store.getNumUndoStates(), 0);
}

TEST_F (MenuCommandFixture, CleanupMessages)
{
    // Only b has a curve, so the message counts one note although two were passed.
    PitchCurveCleanup::removePitchPoints (roll.getContext(), { a, b });
    EXPECT_EQ (roll.getStatusLine().read(), "Flattened 1 note");
    EXPECT_EQ (store.getNumUndoStates(), 1);

    PitchCurveCleanup::deleteNoteLfos (roll.getContext(), { a, c });
    EXPECT_EQ (roll.getStatusLine().read(), "No LFOs on these notes");
    // A cleanup that finds nothing to do reports it and records no undo step, so the count stays
    // at 1.
    EXPECT_EQ (store.getNumUndoStates(), 1);

    PitchCurveCleanup::polishNotes (roll.getContext(), { a });
    EXPECT_EQ (roll.getStatusLine().read(), "Nothing to polish on this note");
}

TEST_F (MenuCommandFixture, ConversionSplitsABendAtTheSemitone)
{
    NoteData bend;
    bend.pitch = 60;
    bend.start = 4.0;
    // The curve jumps from 0 to +2 within 0.0001, too short a passage for a note at 61. A slow
    // glide, as in the selConvert row, does produce the key in between.
    bend.pitchPoints = { point (0.0, 0.0), point (0.5, 0.0), point (0.5001, 2.0), point (1.0, 2.0) };
    const int id = store.addNote (bend);
    roll.getWorkingCopy().syncNotesFromStore();

    PitchCurveCleanup::convertToStandardMidi (roll.getContext(), { id });

    // The notes are collected in the selection's order, and front() and back() below need the
    // earlier part to come first.
    std::vector<std::tuple<int, double, double>> made;
    for (const int n : roll.getSelection().getNoteIds())
        made.emplace_back (note (n).pitch, note (n).start, note (n).length);

    ASSERT_EQ (made.size(), 2u);
    EXPECT_EQ (std::get<0> (made.front()), 60);
    EXPECT_NEAR (std::get<1> (made.front()), 4.0, 1e-9);
    EXPECT_EQ (std::get<0> (made.back()), 62);
    // Start plus length of the last part must reach the end of the original note: 4 + 1 = 5.
    EXPECT_NEAR (std::get<1> (made.back()) + std::get<2> (made.back()), 5.0, 1e-9);
}

TEST_F (MenuCommandFixture, DuplicateRemovalDeletesTheGhost)
{
    NoteData twin;
    twin.pitch = 67;
    twin.start = 2.0;
    twin.ghosted = true;
    const int ghostTwin = store.addNote (twin);
    roll.getWorkingCopy().syncNotesFromStore();

    // No notes are passed and none are selected, yet the pair is found, so an empty set means the
    // whole roll. The ghost shares key 67 and beat 2 with c; of the two, the plain note is kept.
    EXPECT_EQ (PitchCurveCleanup::removeDuplicateNotes (roll.getContext(), {}), 1);
    EXPECT_FALSE (NoteEdits::hasNote (store, ghostTwin));
    EXPECT_TRUE (NoteEdits::hasNote (store, c));
    EXPECT_EQ (roll.getStatusLine().read(), "Removed 1 duplicate note");
}

TEST_F (MenuCommandFixture, DuplicateRemovalComparesThePitchUpToTheNoteEnds)
{
    // A ghost on the spot that bends away only in its last 3%: no duplicate of the two plain notes drawn after it
    NoteData bendsAtTheEnd;
    bendsAtTheEnd.pitch = 72;
    bendsAtTheEnd.start = 4.0;
    bendsAtTheEnd.ghosted = true;
    // Level at 72 up to 0.97, then up to 74 at the end. A comparison that stopped short of the end
    // would take all three notes for the same and remove two.
    bendsAtTheEnd.pitchPoints = { point (0.0, 0.0), point (0.97, 0.0), point (1.0, 2.0) };
    const int bent = store.addNote (bendsAtTheEnd);
    const int first = add (72, 4.0);
    const int second = add (72, 4.0);
    roll.getWorkingCopy().syncNotesFromStore();

    EXPECT_EQ (PitchCurveCleanup::removeDuplicateNotes (roll.getContext(), {}), 1);
    EXPECT_TRUE (NoteEdits::hasNote (store, bent)) << "the bend at the end tells it apart";
    // Comparing the two answers for inequality requires exactly one of the plain twins to remain,
    // without fixing which.
    EXPECT_NE (NoteEdits::hasNote (store, first), NoteEdits::hasNote (store, second)) << "one of the twins goes";
}
} // namespace
