// The roll's base-note menu and the design card's CC lane menus, item by item: each enabled, unticked pick, made
// on a fresh roll through the menu's own result handler, changes the notes it is for.

#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/design/RollNoteDesignPresses.h"
#include "ui/roll/document/RollBaseNotes.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/pointer/RollPointerRouter.h"

#include <memory>

using namespace velmora::ui;

namespace rollpanelmenuwalktest
{
namespace
{
/** A roll over two selected notes: 60 at beat 0 bent from -1 to +3 semitones (the clicked one) and 64 at beat 1
    with a small bend; two CC lanes (7 and 1), and the design card open on the first note.
*/
struct PanelWalkRoll
{
    PanelWalkRoll()
    {
        roll.setSize (1046, 588);
        bent = add (60, 0.0, { point (0.0, -1.0), point (0.5, 3.0), point (1.0, 0.0) });
        other = add (64, 1.0, { point (0.0, 0.0), point (1.0, 0.5) });
        store.getCCLanes().addLane (7, "Volume");
        store.getCCLanes().addLane (1, "Mod Wheel");
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getWorkingCopy().ccLanes = store.getCCLanes().copyLanes();
        roll.getSelection().setNoteIds ({ bent, other });
        roll.getSelection().setPrimaryId (bent);
        auto& design = roll.getPanels().getNoteDesign().getState();
        design.designPanelOpen = true;
        design.designNoteId = bent;
    }

    int add (int pitch, double start, CurvePointList points)
    {
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        n.length = 1.0;
        n.pitchPoints = std::move (points);
        return store.addNote (n);
    }

    /** The notes' pitch, base-note mode, curve and design sources. */
    juce::String notes() const
    {
        juce::StringArray t;

        for (const int id : { bent, other })
            if (const auto n = NoteEdits::findNote (store, id))
                t.add (juce::String (n->pitch) + " bm" + juce::String (n->bendMode) + " p"
                       + juce::String (n->pitchPoints.empty() ? 0.0 : n->pitchPoints.front().value) + " cc"
                       + juce::String (n->exprCCLane) + " w" + juce::String (n->widthSource) + "/"
                       + juce::String (n->widthCCLane));

        return t.joinIntoString ("; ");
    }

    NoteSequence store;
    PianoRollEditor roll { store };
    int bent = -1, other = -1;
};
} // namespace

TEST (RollPanelMenuWalk, EveryEnabledItemOfTheBaseNoteMenuAnswers)
{
    std::vector<std::pair<int, juce::String>> items;
    {
        PanelWalkRoll built;
        std::vector<int> targets;
        items = testsupport::walkableMenuItems (
            built.roll.getPointerRouter().getBaseNotes().buildBaseNoteMenu (built.bent, targets));
        EXPECT_EQ (targets, (std::vector<int> { built.bent, built.other })) << "the clicked note, then the selection";
    }

    // Global is ticked; the three rules and one manual base per semitone the curve reaches (59..63)
    ASSERT_EQ (items.size(), 3u + 5u);

    // The manual bases are named by their MIDI keys, middle C as C4
    juce::StringArray manualNames;

    for (const auto& [id, text] : items)
        if (id >= 100)
            manualNames.add (text);

    EXPECT_EQ (manualNames.joinIntoString (" "), "D#4 D4 C#4 C4 B3");
    juce::StringArray silent;

    for (const auto& [id, text] : items)
    {
        PanelWalkRoll walk;
        std::vector<int> targets;
        walk.roll.getPointerRouter().getBaseNotes().buildBaseNoteMenu (walk.bent, targets);
        const auto before = walk.notes();
        const auto version = walk.store.getVersion();

        walk.roll.getPointerRouter().getBaseNotes().applyBaseNoteChoice (walk.bent, targets, id);

        if (walk.notes() == before || walk.store.getVersion() == version)
            silent.add (juce::String (id) + " " + text);

        EXPECT_TRUE (walk.store.canUndo()) << text;
    }

    EXPECT_TRUE (silent.isEmpty()) << "items that did nothing: " << silent.joinIntoString ("; ");
}

TEST (RollPanelMenuWalk, AGoneNoteHasNoBaseNoteMenu)
{
    PanelWalkRoll walk;
    std::vector<int> targets { 1 };
    const auto menu = walk.roll.getPointerRouter().getBaseNotes().buildBaseNoteMenu (9999, targets);
    EXPECT_TRUE (targets.empty());
    EXPECT_EQ (menu.getNumItems(), 0);
}

TEST (RollPanelMenuWalk, EveryEnabledItemOfTheDesignCardsLaneMenusAnswers)
{
    for (const bool forWidth : { false, true })
    {
        std::vector<std::pair<int, juce::String>> items;
        {
            PanelWalkRoll built;
            items =
                testsupport::walkableMenuItems (built.roll.getPanels().getNoteDesignPresses().buildLaneMenu (forWidth));
        }

        ASSERT_EQ (items.size(), 2u) << forWidth;
        juce::StringArray silent;

        for (const auto& [id, text] : items)
        {
            PanelWalkRoll walk;
            const auto before = walk.notes();
            walk.roll.getPanels().getNoteDesignPresses().applyLaneMenuResult (forWidth, id);

            if (walk.notes() == before)
                silent.add (juce::String (id) + " " + text);

            const auto n = NoteEdits::findNote (walk.store, walk.bent);
            ASSERT_TRUE (n.has_value());
            EXPECT_EQ (forWidth ? n->widthCCLane : n->exprCCLane, id - 1) << text;

            // The lane it now follows is ticked, and picking nothing else changes nothing
            const auto after = walk.roll.getPanels().getNoteDesignPresses().buildLaneMenu (forWidth);
            EXPECT_EQ (testsupport::walkableMenuItems (after).size(), 1u) << text;
        }

        EXPECT_TRUE (silent.isEmpty()) << (forWidth ? "width" : "colour")
                                       << " lane items that did nothing: " << silent.joinIntoString ("; ");
    }
}

TEST (RollPanelMenuWalk, TheLaneMenuWithoutLanesOffersNothing)
{
    PanelWalkRoll walk;
    walk.roll.getWorkingCopy().ccLanes.clear();
    EXPECT_TRUE (
        testsupport::walkableMenuItems (walk.roll.getPanels().getNoteDesignPresses().buildLaneMenu (false)).empty());
    walk.roll.getPanels().getNoteDesign().getState().designNoteId = -1;
    EXPECT_EQ (walk.roll.getPanels().getNoteDesignPresses().buildLaneMenu (false).getNumItems(), 0);
}
} // namespace rollpanelmenuwalktest
