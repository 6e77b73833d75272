#include "support/PianoRollTestSupport.h"
#include "support/RollExtensionTestSupport.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/view/RollKeyScale.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/PianoRollEditorHost.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollSnapping.h"

using namespace velmora::ui;

namespace
{
/** A processor stand-in of the application itself: it keeps the tempo, meter and new patterns it is given. */
struct SongRollHost : StubRollHost
{
    // Tests flip this to play a DAW that owns the tempo.
    bool inHost = false;
    std::pair<int, int> meter { 4, 4 };
    struct Made
    {
        juce::String name;
        double length = 0.0;
        NoteSequence::NoteList notes;
    };
    std::vector<Made> made;

    bool isRunningInHost() const override { return inHost; }
    bool setStandaloneTempo (double bpm) override
    {
        // Keeps the value even when it answers false. A test that finds the old tempo afterwards
        // therefore proves that the call was never made, not just that it was refused.
        tempo = bpm;
        return ! inHost;
    }
    bool setTimeSignature (int numerator, int denominator) override
    {
        meter = { numerator, denominator };
        return true;
    }
    int addPatternWithNotes (const juce::String& name, double length, const NoteSequence::NoteList& notes) override
    {
        made.push_back ({ name, length, notes });
        // The answers start at 101, so they can't be mistaken for a position in the list.
        return 100 + (int) made.size();
    }
};

/** An owner that counts the arrangement's change notices. */
struct SongOwner : PianoRollEditor::NullHost
{
    int arrangementNotices = 0;
    void onArrangementChanged() override { ++arrangementNotices; }
};

class RollExtensionSong : public RollWithHostFixture<SongRollHost>
{
protected:
    void SetUp() override
    {
        RollWithHostFixture::SetUp();
        roll.setHost (&owner);
    }

    void TearDown() override
    {
        // The owner is a member of this class and is destroyed before the inherited roll, so the
        // roll has to let go of it first.
        roll.setHost (nullptr);
        RollWithHostFixture::TearDown();
    }

    juce::String apply (const juce::String& resultJson)
    {
        // Clears the line before the change, so a result that reports nothing reads as "" and not
        // as the text of the call before.
        roll.getServices().showStatusMessage ("", 10);
        applySongChanges (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), "Ext",
                          juce::JSON::parse (resultJson));
        return roll.getStatusLine().read();
    }

    int addNote (int pitch, double start, double length = 1.0)
    {
        // The velocity is fixed at 100, the value the undo test expects back.
        return addRollNote (roll, store, pitch, start, 100, length);
    }

    SongOwner owner;
};
} // namespace

TEST_F (RollExtensionSong, TempoMeterAndRangeAreSetOrRefusedByName)
{
    struct Case
    {
        const char* result;
        const char* status;
    };

    // Tempo and meter treat bad values differently. A tempo outside the limits is dropped without
    // a word (19.9 and 1000, while 999 passes), but a meter is pulled into range: 40/3 becomes
    // 32/4, 0/8 becomes 1/8, and missing parts read as 4. A bad range is refused with its reason.
    const Case cases[] = {
        { R"({"tempo": 150})", "Ext: 150 BPM" },
        { R"({"tempo": 97.5})", "Ext: 97.5 BPM" },
        { R"({"tempo": 19.9})", "" },
        { R"({"tempo": 999})", "Ext: 999 BPM" },
        { R"({"tempo": 1000})", "" },
        { R"({"meter": {"num": 40, "den": 3}})", "Ext: 32/4" },
        { R"({"meter": {"num": 0, "den": 8}})", "Ext: 1/8" },
        { R"({"meter": {}})", "Ext: 4/4" },
        { R"({"range": {"start": 4, "end": 2}})", "Ext: not changed: red range (its end must come after its start)" },
        { R"({"range": {"start": 1, "end": 3}})", "Ext: red range" },
        { R"({"range": {"start": -1, "end": 3}})", "Ext: not changed: red range (its end must come after its start)" },
        { R"({"range": {"start": 0, "end": 1000000}})",
          "Ext: not changed: red range (its end must come after its start)" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (apply (c.result), juce::String (c.status)) << c.result;

    // What is left is the last accepted value of each kind: 999 from before the refused 1000, and
    // 4/4 from the empty meter.
    EXPECT_EQ (host.tempo, 999.0);
    EXPECT_EQ (host.meter, std::make_pair (4, 4));
    EXPECT_EQ (roll.getSnapping().getBeatsPerBar(), 4.0);
    // The refusals after it left the range as it was set
    EXPECT_TRUE (roll.getPaintPass().getHeaderChrome().getTimeSelection().on);
    EXPECT_EQ (roll.getPaintPass().getHeaderChrome().getTimeSelection().startBeat, 1.0);
    EXPECT_EQ (roll.getPaintPass().getHeaderChrome().getTimeSelection().endBeat, 3.0);

    EXPECT_EQ (apply (R"({"range": null})"), "Ext: red range cleared");
    EXPECT_FALSE (roll.getPaintPass().getHeaderChrome().getTimeSelection().on);

    host.inHost = true;
    // A refused part doesn't stop the others: the playhead moves while the tempo is turned down,
    // and the line lists what was done before what was not.
    EXPECT_EQ (apply (R"({"playhead": 2, "tempo": 150})"), "Ext: playhead; not changed: tempo (the DAW sets it)");
    EXPECT_EQ (host.tempo, 999.0);

    roll.getPlayback().setPlaybackRunning (true);
    EXPECT_EQ (apply (R"({"meter": {"num": 7, "den": 8}})"), "Ext: not changed: meter (not while playing)");
    EXPECT_EQ (host.meter, std::make_pair (4, 4));
    roll.getPlayback().setPlaybackRunning (false);
    // The host flag is still set here, so a DAW blocks the tempo but not the meter; playback alone
    // stood in its way.
    EXPECT_EQ (apply (R"({"meter": {"num": 7, "den": 8}})"), "Ext: 7/8");
    EXPECT_EQ (host.meter, std::make_pair (7, 8));
    // Bars are counted in quarter-note beats: 7 * 4 / 8 = 3.5.
    EXPECT_EQ (roll.getSnapping().getBeatsPerBar(), 3.5);

    // With no host at all both parts are refused, with the same reasons as in a DAW or during
    // playback.
    roll.setRollHost (nullptr);
    EXPECT_EQ (apply (R"({"meter": {"num": 3, "den": 4}, "tempo": 90})"),
               "Ext: not changed: tempo (the DAW sets it), meter (not while playing)");
}

TEST_F (RollExtensionSong, TheRedRangeIsReadAndWrittenInThePatternsBeats)
{
    // The pattern now starts at beat 8 of the roll. Scripts count from the pattern's start, so
    // their 1 to 3 is stored as 9 to 11 and has to be shifted back when read.
    roll.getPatternSwitch().setSequence (store, 8.0);
    EXPECT_EQ (apply (R"({"range": {"start": 1, "end": 3}})"), "Ext: red range");
    EXPECT_EQ (roll.getPaintPass().getHeaderChrome().getTimeSelection().startBeat, 9.0);
    EXPECT_EQ (roll.getPaintPass().getHeaderChrome().getTimeSelection().endBeat, 11.0);

    auto range = buildScriptContext (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas())["range"];
    EXPECT_EQ (juce::JSON::toString (range, true), R"({"on": true, "start": 1.0, "end": 3.0})");

    // A plain 0 clears the range just as null does.
    apply (R"({"range": 0})");
    range = buildScriptContext (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas())["range"];
    // The cleared range lies at roll beat 0, which is -8 as the pattern counts. Its ends mean
    // nothing while "on" is false, so scripts must look at that first.
    EXPECT_EQ (juce::JSON::toString (range, true), R"({"on": false, "start": -8.0, "end": -8.0})");
}

TEST_F (RollExtensionSong, NewPatternsTakeTheirNotesLengthsAndNames)
{
    const int live = addNote (67, 2.0, 0.5);
    juce::String entries;

    // Seventy entries, to go past the limit of 64 patterns for one result. The last six are
    // dropped and the status doesn't mention them.
    for (int i = 0; i < 70; ++i)
        entries << (i == 0 ? "" : ", ")
                << R"({"name": "  A very long name that goes on and on past sixty characters in all  ", )"
                << R"("notes": [{"from": )" << live << R"(, "start": 8.5}, {"pitch": 40}], "open": true})";

    EXPECT_EQ (apply ("{\"patterns\": [" + entries + "]}"), "Ext: 64 new patterns");
    ASSERT_EQ (host.made.size(), 64u);
    // One notice for the whole batch; the owner isn't told once per pattern.
    EXPECT_EQ (owner.arrangementNotices, 1);

    const auto& first = host.made.front();
    // The name is trimmed first and cut to 60 characters after, so the leading spaces use up none
    // of them.
    EXPECT_EQ (first.name,
               juce::String ("A very long name that goes on and on past sixty characters in all").substring (0, 60));
    ASSERT_EQ (first.notes.size(), 2u);
    // The copy keeps the live note's pitch and length; the new note is a default one with its pitch
    EXPECT_EQ (first.notes[0].pitch, 67);
    EXPECT_EQ (first.notes[0].length, 0.5);
    EXPECT_EQ (first.notes[0].start, 8.5);
    EXPECT_EQ (first.notes[1].pitch, 40);
    EXPECT_EQ (first.notes[1].length, 1.0);
    EXPECT_EQ (first.notes[1].velocity, 100);
    // The copy ends at 9: four-beat multiples reach 12
    EXPECT_EQ (first.length, 12.0);

    struct Case
    {
        const char* entry;
        double length;
    };

    // Without a length, an empty pattern gets four beats. A given length is kept as it is (6 is
    // not rounded up to 8) but held between 0.25 and 100000.
    for (const auto& c : { Case { R"({"notes": []})", 4.0 }, Case { R"({"length": 6, "notes": []})", 6.0 },
                           Case { R"({"length": 0.1})", 0.25 }, Case { R"({"length": 1e9})", 100000.0 } })
    {
        // Emptied for each case, so made[0] is the pattern this case asked for.
        host.made.clear();
        EXPECT_EQ (apply (juce::String ("{\"patterns\": [") + c.entry + "]}"), "Ext: 1 new pattern");
        ASSERT_EQ (host.made.size(), 1u);
        EXPECT_EQ (host.made[0].length, c.length) << c.entry;
    }

    host.made.clear();
    // Without a host there is nowhere to put a pattern: nothing is made and nothing is reported.
    roll.setRollHost (nullptr);
    EXPECT_EQ (apply (R"({"patterns": [{"notes": []}]})"), "");
    EXPECT_TRUE (host.made.empty());
}

TEST_F (RollExtensionSong, RowsNameAndColourTheKeyboardRows)
{
    // Only "36" counts: "x" is not a number and 200 is not a pitch. The name is trimmed before it
    // is stored.
    EXPECT_EQ (apply (R"({"rows": {"36": {"name": "  Kick  "}, "x": {"name": "no"}, "200": {"name": "no"}}})"),
               "Ext: 1 row");
    EXPECT_EQ (roll.getContext().services.getRowLabel (36), "Kick");
    // A row without a name of its own falls back to the note name.
    EXPECT_EQ (roll.getContext().services.getRowLabel (37), roll.getKeyScale().noteName (37));

    // Two rows change: 38 gets a colour, its empty name counting as none, and null takes away what
    // 36 had. The 5 given for 39 is not an object and is passed over.
    EXPECT_EQ (apply (R"({"rows": {"38": {"name": "", "color": "#FF8800"}, "39": 5, "36": null}})"), "Ext: 2 rows");
    EXPECT_EQ (roll.getPaintPass().getHeaderChrome().getRowSettings().count (36), 0u);
    EXPECT_EQ (
        juce::JSON::toString (
            buildScriptContext (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas())["rows"], true),
        R"({"38": {"name": null, "color": "#ff8800"}})");

    // A row left with neither a name nor a colour goes
    EXPECT_EQ (apply (R"({"rows": {"38": {"color": null}}})"), "Ext: 1 row");
    EXPECT_TRUE (roll.getPaintPass().getHeaderChrome().getRowSettings().empty());
    // Row 38 has nothing left to remove, so this counts as no change and reports nothing.
    EXPECT_EQ (apply (R"({"rows": {"38": null}})"), "");
}

TEST_F (RollExtensionSong, RecolouringRowsIsOneUndoStepOfItsOwn)
{
    const int onRow = addNote (40, 0.0);
    const int other = addNote (41, 1.0);
    // Copied now, since the recolouring changes the note in the store.
    const auto before = NoteEdits::findNote (store, onRow)->colourTop;
    const int undoBefore = store.getNumUndoStates();

    EXPECT_EQ (apply (R"({"rows": {"40": {"color": "#123456"}}})"), "Ext: 1 row");
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
    // Six hex digits become an opaque colour, with ff put in front as alpha. Top and bottom get
    // the same value, so the note shows no gradient.
    EXPECT_EQ (NoteEdits::findNote (store, onRow)->colourTop, 0xff123456u);
    EXPECT_EQ (NoteEdits::findNote (store, onRow)->colourBottom, 0xff123456u);
    EXPECT_TRUE (NoteEdits::findNote (store, onRow)->customColours);
    // The note one row up must keep its colours: the change goes by pitch.
    EXPECT_NE (NoteEdits::findNote (store, other)->colourTop, 0xff123456u);

    store.undo();
    EXPECT_EQ (NoteEdits::findNote (store, onRow)->colourTop, before);
}

TEST_F (RollExtensionSong, ACommandsNotesAndRowColoursShareOneUndoStep)
{
    const int id = addNote (40, 0.0);
    const auto colourBefore = NoteEdits::findNote (store, id)->colourTop;
    const int undoBefore = store.getNumUndoStates();
    const auto result = juce::JSON::parse (juce::String (R"({"update": [{"id": )") + juce::String (id)
                                           + R"(, "velocity": 30}], "rows": {"40": {"color": "#ff0000"}}})");

    // Goes through applyCommandResult and not apply(), because this is where the note update and
    // the row colours must end up in one undo step.
    applyCommandResult (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), "Ext", result);

    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
    EXPECT_EQ (NoteEdits::findNote (store, id)->velocity, 30);
    EXPECT_EQ (NoteEdits::findNote (store, id)->colourTop, 0xffff0000u);

    store.undo();
    // A single undo brings back both the velocity and the colour. With two steps one of them would
    // still be changed here.
    EXPECT_EQ (NoteEdits::findNote (store, id)->velocity, 100);
    EXPECT_EQ (NoteEdits::findNote (store, id)->colourTop, colourBefore);

    // Rows that only name take no undo step, nor does a colour on a row without notes
    const int depth = store.getNumUndoStates();
    applyCommandResult (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), "Ext",
                        juce::JSON::parse (R"({"rows": {"50": {"name": "Snare", "color": "#00ff00"}}})"));
    // Pitch 50 has no notes to recolour, so the store is untouched, though the row's name and
    // colour are still set.
    EXPECT_EQ (store.getNumUndoStates(), depth);
    EXPECT_EQ (roll.getContext().services.getRowLabel (50), "Snare");
}

TEST_F (RollExtensionSong, ALoopSwitchedOnWithoutAnEndSpansToTheLastNote)
{
    addNote (60, 1.0);
    // Starts at 7 and lasts 2, so the last note ends at 9, the loop end expected below.
    addNote (62, 7.0, 2.0);
    roll.getPlayback().setLoop (false, 0.5, 4.0);

    EXPECT_EQ (apply (R"({"loop": {"on": true}})"), "Ext: loop");
    EXPECT_TRUE (roll.getPlayback().isLoopOn());
    EXPECT_EQ (roll.getPlayback().getLoopStart(), 0.5);
    // The earlier end of 4 isn't reused: when the result gives no end, it is worked out from the
    // notes. The start of 0.5 stays, since the result doesn't mention it.
    EXPECT_EQ (roll.getPlayback().getLoopEnd(), 9.0);

    // A start alone ends the loop at the last note too
    EXPECT_EQ (apply (R"({"loop": {"start": 2}})"), "Ext: loop");
    EXPECT_EQ (roll.getPlayback().getLoopStart(), 2.0);
    EXPECT_EQ (roll.getPlayback().getLoopEnd(), 9.0);
}
