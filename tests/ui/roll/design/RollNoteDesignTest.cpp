/*
 * Checks the logic behind the note design panel without mouse events or painting: tests write the
 * fill into the panel state and then call preview, apply, close or one of the property changes.
 * Opening the panel loads a note's fill into that state and makes the note the template for new
 * ones. A preview writes to the design note and the selected notes without an undo step; closing
 * puts their colours back, and applying turns the change into one step. Results are read straight
 * from the store, and the last cases take the route through the roll's menus and services.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "support/TestSupport.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/design/RollGradients.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/widgets/NoteStyle.h"

#include <gtest/gtest.h>

using namespace velmora::ui;
using namespace velmora::test;

namespace
{
/** A processor link that keeps the saved lists and the live MIDI it is handed. */
struct DesignRecordingHost : StubRollHost
{
    bool pushPreviewMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override
    {
        midi.push_back ({ status, data1, data2 });
        return true;
    }

    // The getters hand out copies and the setters replace the whole list, so a change made in the
    // panel shows in these vectors only once it has been written back through the host.
    std::vector<ScrivetDesign> copySavedDesigns() const override { return designs; }
    void setSavedDesigns (const std::vector<ScrivetDesign>& d) override { designs = d; }
    std::vector<ScrivetExprGradient> copySavedExprGradients() const override { return gradients; }
    void setSavedExprGradients (const std::vector<ScrivetExprGradient>& g) override { gradients = g; }

    std::vector<std::array<std::uint8_t, 3>> midi;
    std::vector<ScrivetDesign> designs;
    std::vector<ScrivetExprGradient> gradients;
};

// Runs the design logic on the context of the base fixture, with no roll editor involved. The
// document is the working copy of the store, so edits made directly on the store need a sync
// before code that reads the document sees them.
class RollNoteDesignFixture : public RollContextFixture
{
protected:
    // A top colour of 0 stands for "no colours of its own": customColours stays unset and the note
    // follows the theme. The bottom colour counts only when a top colour is given.
    int addNote (int pitch, double start, std::uint32_t top = 0, std::uint32_t bottom = 0)
    {
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        n.length = 1.0;

        if (top != 0)
        {
            n.customColours = true;
            n.colourTop = top;
            n.colourBottom = bottom;
        }

        const int id = store.addNote (n);
        document.syncNotesFromStore();
        return id;
    }

    // Reads the store itself, so no sync is needed first. The note is copied while the lock is
    // held, because the found pointer may be used only under it. An unknown id gives a default
    // NoteData and no failure of its own.
    NoteData live (int id) const
    {
        const NoteSequence::ScopedLock lock (store.getMutex());
        const auto* n = std::as_const (store).findNoteLocked (id);
        return n != nullptr ? *n : NoteData();
    }

    RollNoteDesign design { context };
    // A reference into design, so it has to be declared after it.
    NoteDesignPanelState& state = design.getState();
};

//==============================================================================
TEST_F (RollNoteDesignFixture, OpeningReadsTheNotesFillOrTheThemesAccent)
{
    const auto accent = RollNoteDesign::themeAccent();
    // Works out the expected bottom colour for a note without its own fill: each colour channel is
    // divided by 1.3 and cut to a whole number (200 gives 153), and alpha stays as it is.
    const auto darker = [] (std::uint32_t c)
    {
        auto ch = [&] (int s) { return (std::uint32_t) (int) ((float) ((c >> s) & 0xffu) / 1.3f); };
        return (c & 0xff000000u) | (ch (16) << 16) | (ch (8) << 8) | ch (0);
    };

    const int plain = addNote (60, 0.0);
    const int twoColour = addNote (62, 1.0, 0xff112233, 0xff445566);
    const int equal = addNote (64, 2.0, 0xff101010, 0xff101010);
    const int equalStops = addNote (65, 3.0, 0xff101010, 0xff101010);
    // Top and bottom are equal here, which alone would read as a solid fill. The different colour
    // at 0.4 is what makes it a gradient with one inner stop.
    NoteEdits::setNoteColourStops (store, equalStops,
                                   { { 0.0f, 0xff101010 }, { 0.4f, 0xffabcdef }, { 1.0f, 0xff101010 } });

    // Stops on a note that follows the theme are not the note's own fill
    NoteData themed;
    themed.pitch = 67;
    themed.start = 4.0;
    themed.length = 1.0;
    // customColours is left unset on purpose: the stops are there, but the note doesn't claim them
    // as its fill, so the panel has to show the accent.
    themed.colourStops = { { 0.0f, 0xff101010 }, { 0.4f, 0xffabcdef }, { 1.0f, 0xff101010 } };
    const int themedStops = store.addNote (themed);
    document.syncNotesFromStore();

    // A gradient is expected when the ends differ or an inner stop exists. The outer stops count
    // as top and bottom, so three stops give one inner stop.
    const struct
    {
        int id;
        std::uint32_t top, bottom;
        bool gradient;
        size_t innerStops;
    } cases[] = {
        { plain, accent, darker (accent), false, 0 },       { twoColour, 0xff112233, 0xff445566, true, 0 },
        { equal, 0xff101010, 0xff101010, false, 0 },        { equalStops, 0xff101010, 0xff101010, true, 1 },
        { themedStops, accent, darker (accent), false, 0 },
    };

    for (const auto& c : cases)
    {
        design.openNoteDesignPanel (c.id);
        EXPECT_TRUE (state.designPanelOpen);
        EXPECT_EQ (state.designNoteId, c.id);
        EXPECT_EQ (state.designTopColour, c.top) << c.id;
        EXPECT_EQ (state.designBottomColour, c.bottom) << c.id;
        EXPECT_EQ (state.designGradient, c.gradient) << c.id;
        EXPECT_EQ (state.designInnerStops.size(), c.innerStops) << c.id;
        // The hue alone is compared, with some room, because the picker holds hue, saturation and
        // brightness and not the ARGB value it was set from.
        EXPECT_NEAR (juce::Colour (design.pickerColour()).getHue(), juce::Colour (c.top).getHue(), 0.01f)
            << "the picker holds the top colour";
        EXPECT_EQ (document.getDesignSource().noteId, c.id) << "the design note is the template of new notes";
        design.closeNoteDesignPanel();
        EXPECT_FALSE (state.designPanelOpen);
        // -1 means that no note is being designed; closing has to clear the id so that later calls
        // don't take the old note as a target.
        EXPECT_EQ (state.designNoteId, -1);
    }
}

TEST_F (RollNoteDesignFixture, CancelRestoresTheColoursExactlyAndKeepsAChangedThickness)
{
    const int a = addNote (60, 0.0, 0xff0000ff, 0xff000080);
    const int b = addNote (62, 1.0);
    const int c = addNote (64, 2.0);
    // The three notes start in different states: a has its own pair of colours, b follows the
    // default design and c has a list of stops. A restore that put back just the two colours would
    // lose the flag of b and the stops of c.
    NoteEdits::setNoteColourStops (store, c, { { 0.0f, 0xff111111 }, { 0.5f, 0xff222222 }, { 1.0f, 0xff333333 } });
    NoteEdits::setNoteDesignDefault (store, b, true);
    document.syncNotesFromStore();
    // Copies taken before the panel opens, since the preview changes the stored notes themselves.
    const auto before = std::array<NoteData, 3> { live (a), live (b), live (c) };
    // The design note a isn't in the selection, yet it is a target together with b and c.
    selection.setNoteIds ({ b, c });
    const int undoBefore = store.undoDepth();

    design.openNoteDesignPanel (a);
    state.designGradient = true;
    state.designTopColour = 0xffff0000;
    state.designBottomColour = 0xff00ff00;
    state.designInnerStops = { { 0.5f, 0xffffffff } };

    // Each drag step is one publish and no undo step
    for (int step = 0; step < 3; ++step)
    {
        const auto version = store.getVersion();
        // Moves the stop to 0.3, 0.4 and 0.5, as a drag would. Three notes change at each step,
        // and still the version goes up by one.
        state.designInnerStops[0].position = 0.3f + 0.1f * (float) step;
        design.previewNoteDesign();
        EXPECT_EQ (store.getVersion(), version + 1) << "one publish per step";
    }

    // A preview can be cancelled, so it must not leave steps behind that the user would have to
    // undo one by one.
    EXPECT_EQ (store.undoDepth(), undoBefore);
    EXPECT_TRUE (design.isPreviewActive());

    for (const int id : { a, b, c })
    {
        const auto n = live (id);
        EXPECT_TRUE (n.customColours);
        EXPECT_EQ (n.colourTop, 0xffff0000u);
        EXPECT_EQ (n.colourBottom, 0xff00ff00u);
        // The list holds the top colour, the one inner stop and the bottom colour.
        ASSERT_EQ (n.colourStops.size(), 3u);
    }

    // The thickness is not part of the preview: it stays after Cancel
    store.pushUndoState();
    {
        // The undo step was pushed by hand just above, so the edit adds none of its own.
        auto edit = store.edit (NoteSequence::UndoStep::none);
        // One scope over one edit gathers the changes to all three notes, and commit() hands them
        // over together.
        const NoteEdits::Scope scope (edit);
        for (const int id : { a, b, c })
            scope.editNote (id,
                            [] (NoteData& n)
                            {
                                n.lineWidth = 0.5f;
                                return true;
                            });
        edit.commit();
    }

    design.closeNoteDesignPanel();
    EXPECT_FALSE (design.isPreviewActive());

    for (size_t i = 0; i < 3; ++i)
    {
        const auto n = live (before[i].id);
        // The preview had switched customColours on for b as well, so its flags have to be
        // restored along with the colours.
        EXPECT_EQ (n.customColours, before[i].customColours) << i;
        EXPECT_EQ (n.designDefault, before[i].designDefault) << i;
        EXPECT_EQ (n.colourTop, before[i].colourTop) << i;
        EXPECT_EQ (n.colourBottom, before[i].colourBottom) << i;
        EXPECT_EQ (n.colourStops, before[i].colourStops) << i;
        // Only the fill is put back. Restoring whole notes from the copies would undo this edit,
        // which was made while the preview was running.
        EXPECT_FLOAT_EQ (n.lineWidth, 0.5f) << i;
    }
}

TEST_F (RollNoteDesignFixture, ANoteListReplacedDuringThePreviewIsNotWrittenOnCancel)
{
    const int a = addNote (60, 0.0, 0xff0000ff, 0xff000080);
    design.openNoteDesignPanel (a);
    state.designTopColour = 0xffff0000;
    design.previewNoteDesign();
    // Makes sure that the preview really wrote to the note; otherwise there would be nothing to
    // restore and the check after closing would prove little.
    ASSERT_EQ (live (a).colourTop, 0xffff0000u);

    // Loading notes replaces the whole list: the new note keeps its own colours
    NoteData loaded;
    // The loaded note has the same id as the previewed one, so the id alone can't show that the
    // remembered colours belong to a note that is gone.
    loaded.id = a;
    loaded.pitch = 70;
    loaded.length = 2.0;
    loaded.customColours = true;
    loaded.colourTop = 0xff777777;
    loaded.colourBottom = 0xff666666;
    store.setNotes ({ loaded });
    document.syncNotesFromStore();
    // Taken after the load, so a restore on closing would show as a higher version even if it
    // happened to write equal colours.
    const auto version = store.getVersion();

    design.closeNoteDesignPanel();
    EXPECT_EQ (store.getVersion(), version) << "nothing written";
    EXPECT_EQ (live (a).colourTop, 0xff777777u);
    EXPECT_EQ (live (a).colourBottom, 0xff666666u);
}

TEST_F (RollNoteDesignFixture, ApplyWritesTheFillToEveryTargetAsOneUndoStep)
{
    const int a = addNote (60, 0.0);
    const int b = addNote (62, 1.0);
    const int other = addNote (64, 2.0);
    // Only b is selected. The targets are the design note a and b, while the third note has to
    // stay as it is.
    selection.setNoteIds ({ b });

    design.openNoteDesignPanel (a);
    state.designGradient = true;
    state.designTopColour = 0xffaa0000;
    state.designBottomColour = 0xff00aa00;
    design.previewNoteDesign();
    // Taken after the preview, so the one step counted below comes from Apply and not from the
    // preview.
    const int undoBefore = store.undoDepth();

    design.applyNoteDesign();
    EXPECT_FALSE (state.designPanelOpen);
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);

    for (const int id : { a, b })
    {
        EXPECT_TRUE (live (id).customColours);
        EXPECT_EQ (live (id).colourTop, 0xffaa0000u);
        EXPECT_EQ (live (id).colourBottom, 0xff00aa00u);
    }

    EXPECT_FALSE (live (other).customColours) << "not a target";

    // Undo gives back the colours from before the panel opened
    store.undo();
    // customColours is off again. Had the undo step been taken from the previewed notes, undoing
    // would lead back to the preview's red and green.
    EXPECT_FALSE (live (a).customColours);
    EXPECT_FALSE (live (b).customColours);
}

TEST_F (RollNoteDesignFixture, ApplyWithTheDefaultDesignTickedWritesNoFill)
{
    const int a = addNote (60, 0.0, 0xff123456, 0xff654321);
    design.openNoteDesignPanel (a);
    state.designTopColour = 0xffff0000;
    // Sets the tick directly and not through toggleUseDefaultDesign(), which would write to the
    // notes itself and blur what Apply does.
    state.designUseDefault = true;
    const int undoBefore = store.undoDepth();
    design.applyNoteDesign();
    EXPECT_EQ (store.undoDepth(), undoBefore);
    // The red from the panel state was never previewed, so the note still has the colour it was
    // added with.
    EXPECT_EQ (live (a).colourTop, 0xff123456u);
}

TEST_F (RollNoteDesignFixture, SaveAsDefaultGivesNewNotesTheDesign)
{
    const int a = addNote (60, 0.0);
    design.openNoteDesignPanel (a);
    state.designGradient = true;
    state.designTopColour = 0xff102030;
    state.designBottomColour = 0xff405060;
    state.designInnerStops = { { 0.5f, 0xffffffff } };
    // Saves the fill as it stands in the panel state; no preview or Apply is needed first.
    design.saveAsDefaultDesign();

    EXPECT_EQ (services.status, "Default design updated - notes you place from now on will use it");
    EXPECT_NE (RollNoteDesign::getDefaultSavedAt(), 0u);
    EXPECT_TRUE (RollNoteDesign::isDefaultSavedLabelShown());
    const auto& d = design.getDefaultDesign();
    ASSERT_TRUE (d.designActive);
    // Top, one inner stop and bottom make three stops.
    EXPECT_EQ (d.designColourStops.size(), 3u);
    design.closeNoteDesignPanel();
    // Opening the panel made a the template of new notes, and a template is used in preference to
    // the default design. Clearing it leaves the default design as the one to apply.
    document.getDesignSource() = {};

    // A three-stop design: the note's top and bottom are the first and last stop
    const int placed = addNote (67, 4.0);
    design.applyActiveDesignToNote (placed);
    const auto n = live (placed);
    // The flag marks a note that follows the default design. A note that copied a template has it
    // off, so this also shows which of the two was used.
    EXPECT_TRUE (n.designDefault);
    EXPECT_EQ (n.colourTop, 0xff102030u);
    EXPECT_EQ (n.colourBottom, 0xff405060u);
    EXPECT_EQ (n.colourStops.size(), 3u);
}

TEST_F (RollNoteDesignFixture, WithoutADesignANewNoteTakesTheThemesLook)
{
    const int placed = addNote (60, 0.0);
    {
        // Gives the note values that differ from the theme's look, so that each reset below can be
        // seen. UndoStep::none keeps this preparation out of the undo list.
        auto edit = store.edit (NoteSequence::UndoStep::none);
        const NoteEdits::Scope scope (edit);
        scope.editNote (placed,
                        [] (NoteData& n)
                        {
                            n.lineWidth = 0.7f;
                            n.exprColourSource = 4;
                            n.widthSource = 3;
                            return true;
                        });
        edit.commit();
    }

    design.applyActiveDesignToNote (placed);
    const auto n = live (placed);
    const auto fill = getThemeNoteColourStops();
    EXPECT_TRUE (n.designDefault);
    // -1 is not a thickness but the mark for "follow the global setting"; the sources at 0 mean
    // that neither colour nor width depends on expression.
    EXPECT_FLOAT_EQ (n.lineWidth, -1.0f);
    EXPECT_EQ (n.exprColourSource, 0);
    EXPECT_EQ (n.widthSource, 0);
    // The note's two colours are the ends of the theme's stops, whatever lies between them.
    EXPECT_EQ (n.colourTop, fill.front().colour);
    EXPECT_EQ (n.colourBottom, fill.back().colour);
}

TEST_F (RollNoteDesignFixture, ANewNoteCopiesTheDesignSourceEvenAfterTheSourceIsDeleted)
{
    const int source = addNote (60, 0.0, 0xffabcdef, 0xff123456);
    {
        auto edit = store.edit (NoteSequence::UndoStep::none);
        const NoteEdits::Scope scope (edit);
        scope.editNote (source,
                        [] (NoteData& n)
                        {
                            n.lineWidth = 0.4f;
                            n.widthSource = 4;
                            n.widthRange = 2;
                            n.exprColourSource = 1;
                            n.exprGradientIndex = 3;
                            return true;
                        });
        edit.commit();
    }

    document.syncNotesFromStore();
    // Opening and closing at once is enough to make the note the template. Closing ends the design
    // of the note but leaves the template in place.
    design.openNoteDesignPanel (source);
    design.closeNoteDesignPanel();

    const struct
    {
        // The order of the cases matters: the deleted source doesn't come back, so the case that
        // needs it runs first. The second case works only if the template holds the values
        // themselves and not just the note's id.
        bool deleteSource;
    } cases[] = { { false }, { true } };

    for (const auto& c : cases)
    {
        if (c.deleteSource)
            store.removeNoteById (source);

        const int placed = addNote (62, 2.0);
        design.applyActiveDesignToNote (placed);
        const auto n = live (placed);
        EXPECT_EQ (n.colourTop, 0xffabcdefu) << c.deleteSource;
        EXPECT_EQ (n.colourBottom, 0xff123456u) << c.deleteSource;
        // The values were copied from another note, so the new one doesn't follow the default
        // design and won't count as one that does.
        EXPECT_FALSE (n.designDefault) << c.deleteSource;
        EXPECT_FLOAT_EQ (n.lineWidth, 0.4f) << c.deleteSource;
        EXPECT_EQ (n.widthSource, 4) << c.deleteSource;
        EXPECT_EQ (n.widthRange, 2) << c.deleteSource;
        EXPECT_EQ (n.exprColourSource, 1) << c.deleteSource;
        EXPECT_EQ (n.exprGradientIndex, 3) << c.deleteSource;
    }

    // The source itself only gets the default look
    EXPECT_EQ (document.getDesignSource().noteId, source);
}

// The three notes start without a source (a), with source 4 (b) and with source 6 and range 1 (c),
// so a change that wrote the design note's values to the others would show up.
TEST_F (RollNoteDesignFixture, ByExpressionUnderWidthKeepsEachNotesSource)
{
    const int a = addNote (60, 0.0);
    const int b = addNote (62, 1.0);
    const int c = addNote (64, 2.0);
    {
        auto edit = store.edit (NoteSequence::UndoStep::none);
        const NoteEdits::Scope scope (edit);
        scope.editNote (b,
                        [] (NoteData& n)
                        {
                            n.widthSource = 4;
                            return true;
                        });
        scope.editNote (c,
                        [] (NoteData& n)
                        {
                            n.widthSource = 6;
                            n.widthRange = 1;
                            return true;
                        });
        edit.commit();
    }
    document.syncNotesFromStore();
    selection.setNoteIds ({ b, c });
    design.openNoteDesignPanel (a);
    const int undoBefore = store.undoDepth();

    // Switches width by expression on: a goes from 0 to 1, while b and c already have a source and
    // keep it. The three notes together take one undo step.
    design.applyWidthChange (RollNoteDesign::WidthControl::byExpression);
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);
    EXPECT_EQ (live (a).widthSource, 1) << "a note without a source gets Vel";
    EXPECT_EQ (live (b).widthSource, 4) << "the others keep theirs";
    EXPECT_EQ (live (c).widthSource, 6);

    // The second argument is the new range. It overwrites the 1 that c had, but leaves the sources
    // alone.
    design.applyWidthChange (RollNoteDesign::WidthControl::range, 2);
    EXPECT_EQ (live (a).widthRange, 2);
    EXPECT_EQ (live (b).widthRange, 2);
    EXPECT_EQ (live (c).widthSource, 6) << "only the pressed property changes";

    // Fixed width is source 0 for all targets, so here the sources of b and c are given up on
    // purpose.
    design.applyWidthChange (RollNoteDesign::WidthControl::fixed);
    for (const int id : { a, b, c })
        EXPECT_EQ (live (id).widthSource, 0);

    // The same press again changes nothing and leaves no undo step
    const int undoAfter = store.undoDepth();
    // The sources are 0 already. A step without a change would make the next undo appear to do
    // nothing.
    design.applyWidthChange (RollNoteDesign::WidthControl::fixed);
    EXPECT_EQ (store.undoDepth(), undoAfter);
    design.closeNoteDesignPanel();
}

TEST_F (RollNoteDesignFixture, UseTheDefaultDesignResetsTheTargetsAsOneUndoStep)
{
    const int a = addNote (60, 0.0, 0xff0000ff, 0xff000080);
    const int b = addNote (62, 1.0, 0xff00ff00, 0xff008000);
    selection.setNoteIds ({ b });
    auto& d = design.getDefaultDesign();
    d.designActive = true;
    // Equal top and bottom colours and no inner stops make the default a solid fill, which is why
    // the panel's gradient switch is expected to be off below.
    d.designColourTop = d.designColourBottom = 0xff445566;
    d.designLineWidth = 0.3f;

    design.openNoteDesignPanel (a);
    state.designTopColour = 0xffff0000;
    // Starts a preview so that the toggle has to deal with previewed colours on both notes before
    // it takes its undo step.
    design.previewNoteDesign();
    const int undoBefore = store.undoDepth();

    design.toggleUseDefaultDesign();
    EXPECT_TRUE (state.designUseDefault);
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);
    // The panel state follows the toggle too; the red typed in for the preview is gone.
    EXPECT_EQ (state.designTopColour, 0xff445566u) << "the panel shows the default fill";
    EXPECT_FALSE (state.designGradient);

    for (const int id : { a, b })
    {
        EXPECT_TRUE (live (id).designDefault) << id;
        EXPECT_EQ (live (id).colourTop, 0xff445566u) << id;
        // Unlike a preview, the default design brings its thickness along with the fill.
        EXPECT_FLOAT_EQ (live (id).lineWidth, 0.3f) << id;
    }

    // Undo gives back the colours from before the preview
    store.undo();
    EXPECT_EQ (live (a).colourTop, 0xff0000ffu);
    EXPECT_EQ (live (b).colourTop, 0xff00ff00u);
    // Brings the default design back onto the notes, so that the toggle below starts from notes
    // whose flag is set.
    store.redo();

    // The second toggle takes the tick and the flag away from both notes.
    design.toggleUseDefaultDesign();
    EXPECT_FALSE (state.designUseDefault);
    EXPECT_FALSE (live (a).designDefault);
    EXPECT_FALSE (live (b).designDefault);
    design.closeNoteDesignPanel();
}

TEST_F (RollNoteDesignFixture, TheOutputChannelGoesToTheNewNote)
{
    const int placed = addNote (60, 0.0);
    // The second argument is the channel that the new note gets along with its look.
    design.applyActiveDesignToNote (placed, 5);
    EXPECT_EQ (live (placed).channel, 5);
}

TEST_F (RollNoteDesignFixture, NamesHoldTwentyCharactersAndEscapeSavesNothing)
{
    const int a = addNote (60, 0.0, 0xff010203, 0xff040506);
    design.openNoteDesignPanel (a);

    // Naming has to be on for the keys to be taken. All 21 presses return true, the last one too:
    // it is swallowed although the name is full, so it can't trigger something in the roll.
    state.namingDesign = true;
    for (int i = 0; i < 21; ++i)
        EXPECT_TRUE (design.nameKeyPressed (
            juce::KeyPress ('a' + (i % 26), juce::ModifierKeys(), (juce::juce_wchar) ('a' + (i % 26)))));

    EXPECT_EQ (state.designNameText.length(), 20) << "the 21st character is ignored";
    // The full name still takes a backspace, which brings it from 20 to 19 characters.
    design.nameKeyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    EXPECT_EQ (state.designNameText.length(), 19);
    // Escape ends naming and clears the text, so the next name begins empty.
    design.nameKeyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (state.namingDesign);
    EXPECT_TRUE (state.designNameText.isEmpty());
    EXPECT_TRUE (state.savedDesigns.empty()) << "Escape leaves no saved entry";
    EXPECT_FALSE (design.nameKeyPressed (juce::KeyPress ('x', juce::ModifierKeys(), 'x')))
        << "keys go to the roll when not naming";

    state.namingDesign = true;
    // Return on an empty name still saves the design, under a name numbered by the panel.
    design.nameKeyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_EQ (state.savedDesigns.size(), 1u);
    EXPECT_EQ (state.savedDesigns[0].name, "Design 1");
    // The saved pair is the fill that the panel read from the note on opening. It counts as a
    // gradient because the two colours differ.
    EXPECT_EQ (state.savedDesigns[0].colA, 0xff010203u);
    EXPECT_EQ (state.savedDesigns[0].colB, 0xff040506u);
    EXPECT_TRUE (state.savedDesigns[0].gradient);
}

TEST_F (RollNoteDesignFixture, SavedDesignsAndGradientsGoThroughTheProcessorLink)
{
    DesignRecordingHost host;
    rollHost = &host;
    // Filled before the panel opens, because opening is when the panel reads the host's list.
    host.designs = { ScrivetDesign { "Warm", 0xffff8800, 0xff884400, true, {} } };

    const int a = addNote (60, 0.0);
    {
        auto edit = store.edit (NoteSequence::UndoStep::none);
        const NoteEdits::Scope scope (edit);
        scope.editNote (a,
                        [] (NoteData& n)
                        {
                            n.exprColourSource = 1;
                            // Index 2 with no stops of its own: the note shows a preset by
                            // reference, and saving has to look its stops up.
                            n.exprGradientIndex = 2;
                            return true;
                        });
        edit.commit();
    }
    document.syncNotesFromStore();

    design.openNoteDesignPanel (a);
    ASSERT_EQ (state.savedDesigns.size(), 1u) << "the Scrivet's designs are read on opening";
    design.loadSavedDesign (0);
    EXPECT_EQ (state.designTopColour, 0xffff8800u);
    EXPECT_TRUE (state.designGradient);
    EXPECT_EQ (live (a).colourTop, 0xffff8800u) << "a loaded design previews at once";

    // A gradient without stops of its own saves its preset's
    design.saveGradient();
    ASSERT_EQ (host.gradients.size(), 1u);
    EXPECT_EQ (host.gradients[0].name, "Gradient 1");
    // The expected stops come from the same table the panel uses, so the check stays right when a
    // preset is changed.
    const auto& preset = gradientPresets()[2].stops;
    ASSERT_EQ (host.gradients[0].stops.size(), preset.size());
    EXPECT_EQ (host.gradients[0].stops.back().colour, preset.back().colour);

    // An invalid preset index saves an empty gradient
    {
        auto edit = store.edit (NoteSequence::UndoStep::none);
        const NoteEdits::Scope scope (edit);
        scope.editNote (a,
                        [] (NoteData& n)
                        {
                            n.exprGradientIndex = 40;
                            return true;
                        });
        edit.commit();
    }
    // The edit above went to the store; the sync lets the panel's view of the note show the new
    // index before it is saved.
    document.syncNotesFromStore();
    design.saveGradient();
    ASSERT_EQ (host.gradients.size(), 2u);
    // An index outside the table must not be used to read from it. The entry is still added, with
    // no stops in it.
    EXPECT_TRUE (host.gradients[1].stops.empty());

    // Applying a saved gradient is one undo step and gives the note its own copy
    const int undoBefore = store.undoDepth();
    // Takes entry 0, the copy of preset 2, and not the empty one. The stops move into the note and
    // the index becomes -1, so deleting the saved entry later leaves the note as it is.
    design.applySavedGradient (0);
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);
    EXPECT_EQ (live (a).exprGradientStops.size(), preset.size());
    EXPECT_EQ (live (a).exprGradientIndex, -1);

    design.deleteSavedDesign (0);
    // The deletion is written back to the host and isn't just made in the panel's own list.
    EXPECT_TRUE (host.designs.empty());
    design.closeNoteDesignPanel();
    // The host is a local of this test and is destroyed at its end, while the fixture's pointer
    // lives on. Clearing it keeps the pointer from dangling.
    rollHost = nullptr;
}

TEST_F (RollNoteDesignFixture, ResetExprColoursTakesAnUndoStepOnlyWhenSomethingIsColoured)
{
    const int a = addNote (60, 0.0);
    design.openNoteDesignPanel (a);
    // The note has no expression source yet, so the first reset finds nothing to change.
    const int undoBefore = store.undoDepth();
    design.resetExprColours();
    EXPECT_EQ (store.undoDepth(), undoBefore) << "nothing coloured by expression: no undo step";

    {
        auto edit = store.edit (NoteSequence::UndoStep::none);
        const NoteEdits::Scope scope (edit);
        scope.editNote (a,
                        [] (NoteData& n)
                        {
                            // Colours the note by expression without an undo step, so that the one
                            // step counted below comes from the reset.
                            n.exprColourSource = 4;
                            return true;
                        });
        edit.commit();
    }

    // Starts as false, so a true afterwards must have been written by the call, which takes the
    // flag by reference.
    bool flag = false;
    design.noteHasExprColour (a, flag);
    EXPECT_TRUE (flag);
    design.resetExprColours();
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);
    EXPECT_EQ (live (a).exprColourSource, 0);
    design.closeNoteDesignPanel();
}

TEST_F (RollNoteDesignFixture, PickerColoursAndGradientPreviews)
{
    // Hue is a fraction of the colour circle, so green at 120 of 360 degrees is 1/3 and blue 2/3.
    // Greys and black have no hue of their own and are expected at 0, with saturation 0.
    const struct
    {
        std::uint32_t argb;
        float hue, saturation, brightness;
    } cases[] = {
        { 0xffff0000, 0.0f, 1.0f, 1.0f },        { 0xff00ff00, 1.0f / 3.0f, 1.0f, 1.0f },
        { 0xff0000ff, 2.0f / 3.0f, 1.0f, 1.0f }, { 0xff808080, 0.0f, 0.0f, 128.0f / 255.0f },
        { 0xff000000, 0.0f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        design.setPickerFromColour (c.argb);
        EXPECT_NEAR (state.pickerHue, c.hue, 1.0e-5f) << std::hex << c.argb;
        EXPECT_NEAR (state.pickerSaturation, c.saturation, 1.0e-5f) << std::hex << c.argb;
        EXPECT_NEAR (state.pickerBrightness, c.brightness, 1.0e-5f) << std::hex << c.argb;
        // The way back has to give the same ARGB value, or opening the picker would already change
        // a colour slightly.
        EXPECT_EQ (design.pickerColour(), c.argb);
    }

    // The list's order counts and not the positions: the stop listed first gives the colour at 0
    // although it sits at 0.2, and the one listed last gives the colour at 1 although it sits at
    // 0.9. The two between them stand at 0 and 1 and are moved to 0.001 and 0.999, because
    // juce::ColourGradient replaces its first colour when one is added at 0.
    const auto g = RollNoteDesign::gradientFromStops (
        { { 0.2f, 0xff000000 }, { 0.0f, 0xff112233 }, { 1.0f, 0xff445566 }, { 0.9f, 0xffffffff } });
    ASSERT_EQ (g.getNumColours(), 4);
    EXPECT_DOUBLE_EQ (g.getColourPosition (0), 0.0);
    EXPECT_EQ (g.getColour (0).getARGB(), 0xff000000u) << "the first stop's colour at 0";
    EXPECT_NEAR (g.getColourPosition (1), 0.001, 1.0e-9) << "inner stops clamped to 0.001..0.999";
    EXPECT_EQ (g.getColour (3).getARGB(), 0xffffffffu) << "the last stop's colour at 1";
}

//==============================================================================
class RollNoteDesignBrushFixture : public RollNoteDesignFixture
{
protected:
    // Has to come before folders, whose initialiser reads the path of this folder.
    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
};

TEST_F (RollNoteDesignBrushFixture, BrushApplyMovesARecentColourToTheFront)
{
    auto& settings = getAppSettings();
    settings.setBrushColour (0xff111111);
    settings.setBrushColour (0xff222222);
    settings.setBrushColour (0xff333333);
    // Colour 0 clears the brush colour but is not added to the recent list, which now reads
    // 0xff333333, 0xff222222, 0xff111111.
    settings.setBrushColour (0);
    // Both values differ from what brush mode uses, so the checks show that they are put aside on
    // opening and brought back on closing.
    state.designTab = 1;
    state.designUseDefault = true;

    design.openBrushColourPicker();
    EXPECT_TRUE (state.designBrushMode);
    EXPECT_EQ (state.designTopColour, 0xff333333u) << "no brush colour: the most recent one";
    EXPECT_EQ (state.designTab, 0);
    // Brush mode has no target notes, so neither a preview nor Apply can write to the store's
    // notes.
    EXPECT_TRUE (design.designTargets().empty());

    // Picking an older colour and applying moves it to the front, without a second copy
    state.designTopColour = 0xff111111;
    // The same call as for notes; in brush mode it stores the colour in the settings.
    design.applyNoteDesign();
    EXPECT_FALSE (state.designPanelOpen);
    EXPECT_FALSE (state.designBrushMode);
    EXPECT_EQ (state.designTab, 1) << "the tab comes back";
    EXPECT_TRUE (state.designUseDefault);
    EXPECT_EQ (settings.getBrushColour(), 0xff111111u);
    // The oldest colour moves from last place to first and the other two keep their order. The
    // list still has three entries, as the old copy is taken out.
    EXPECT_EQ (settings.getBrushRecentColours(), (juce::Array<juce::uint32> { 0xff111111, 0xff333333, 0xff222222 }));

    // The settings file holds it
    AppSettings reread (settings.getSettingsFile());
    // A second settings object built from the same file shows that the values reached the disk and
    // aren't just held by the first object.
    EXPECT_EQ (reread.getBrushColour(), 0xff111111u);
    EXPECT_EQ (reread.getBrushRecentColours().getFirst(), 0xff111111u);
}

} // namespace

namespace
{
//==============================================================================
// Through the canvas: the menus open the panel, and a note placed afterwards wears the default design
TEST_F (PianoRollFixture, ChangeDesignFromTheNoteAndSelectionMenusOpensThePanel)
{
    // Both notes are added straight to the store, so the working copy is synced before the menus
    // look them up.
    const int a = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    const int b = NoteEdits::addNoteAt (store, 62, 1.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();
    auto& design = roll.getPanels().getNoteDesign();

    NoteMenuContext context;
    context.clickedNoteId = a;
    // Passes the menu's result id directly, so no popup has to be shown.
    roll.getCommands().getNoteMenu().handleNoteMenuResult (notemenu::changeDesign, context);
    EXPECT_TRUE (design.getState().designPanelOpen);
    EXPECT_EQ (design.getState().designNoteId, a);
    design.closeNoteDesignPanel();

    // Both notes are selected, and the menu belongs to b: b becomes the design note and a is a
    // target through the selection.
    roll.getSelection().setNoteIds ({ a, b });
    roll.getCommands().getNoteMenu().handleSelectionMenuResult (selectionmenu::changeDesign, b);
    EXPECT_TRUE (design.getState().designPanelOpen);
    EXPECT_EQ (design.getState().designNoteId, b);
    // The design note comes first and appears once, although it is also part of the selection.
    EXPECT_EQ (design.designTargets(), (std::vector<int> { b, a }));

    // The default design saved from it is what the canvas gives a new note
    design.getState().designTopColour = 0xff0a0b0c;
    design.saveAsDefaultDesign();
    design.closeNoteDesignPanel();
    // The panel made b the template, and new notes would copy it before they took the default
    // design.
    roll.getWorkingCopy().getDesignSource() = {};
    const int placed = NoteEdits::addNoteAt (store, 64, 3.0, 1.0);
    // Goes through the roll's services and not the design object, as that is the way the canvas
    // asks for the look of a new note.
    roll.getServices().applyActiveDesignToNote (placed);
    roll.getWorkingCopy().syncNotesFromStore();
    const auto* n = roll.getWorkingCopy().findWorkingNote (placed);
    ASSERT_NE (n, nullptr);
    EXPECT_EQ (n->colourTop, 0xff0a0b0cu);
    EXPECT_TRUE (n->designDefault);
}
} // namespace

// The notes are passed by id, and neither a panel nor a selection is involved, so the default
// design must be reachable without an open panel.
TEST_F (RollNoteDesignFixture, ResettingTheDesignOfNotesIsOneUndoStepAndNoneWhenNothingChanged)
{
    const int a = addNote (60, 0.0, 0xff0000ff, 0xff000080);
    const int b = addNote (62, 1.0, 0xff00ff00, 0xff008000);
    auto& d = design.getDefaultDesign();
    d.designActive = true;
    // A solid default that differs from both notes, so the first call has something to change on
    // each of them.
    d.designColourTop = d.designColourBottom = 0xff445566;
    const int undoBefore = store.getNumUndoStates();

    design.resetDesignOfNotes ({ a, b });
    // Two notes change and one step is added, so a single undo takes both back.
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);

    for (const int id : { a, b })
        EXPECT_EQ (live (id).colourTop, 0xff445566u) << id;

    // Again: nothing changes, so no further step
    design.resetDesignOfNotes ({ a, b });
    // Both notes wear the default by now. The count is still measured from before the first call,
    // so + 1 means that the second call added nothing.
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);

    // An empty list is allowed and leaves no step either.
    design.resetDesignOfNotes ({});
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);

    store.undo();
    // One undo is enough to reach the original colours, which confirms that the calls without
    // effect left nothing on top of the real step.
    EXPECT_EQ (live (a).colourTop, 0xff0000ffu);
    EXPECT_EQ (live (b).colourTop, 0xff00ff00u);
}
