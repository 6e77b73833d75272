/*
 * Builds the grid and snap menus from the current state and carries out the chosen item. Item ids
 * link the two halves: showGridMenu opens the menu asynchronously, and handleGridMenuResult tries
 * time signature ids, then snap ids, then its own switch. Commands that change notes work on the
 * store inside one undo step and then sync the editor's copy from it.
 */
#include "engine/settings/AppSettings.h"
#include "model/notes/NoteEdits.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollGridMenu.h"
#include "ui/roll/RollNoteCommands.h"
#include "ui/roll/RollNoteLayerView.h"
#include "ui/roll/RollPitchLabels.h"
#include "ui/roll/RollToolLaunchers.h"
#include "ui/roll/RollTuningCommands.h"
#include "ui/roll/RollTuningPanels.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Matched by index with divisionPresets, so a change to the order or length of one list has to be
// made in the other and in the menu loop.
const char* const divisionLabels[] = { "12-TET (Standard)",     "17-EDO", "19-EDO", "22-EDO",
                                       "24-EDO (Quarter-tone)", "31-EDO", "41-EDO", "53-EDO" };
// Indexed by the density choice, from 0 for sparse to 2 for dense.
constexpr float densityDetail[] = { 0.75f, 1.0f, 1.6f };
} // namespace

//==============================================================================
RollMenu PianoRollEditor::buildSnapMenu() const
{
    using namespace gridmenu;
    const int division = snapping.getGridDivisionChoice();
    const bool triplet = snapping.isTripletGrid(), dotted = snapping.isDottedGrid();
    const int density = getAppSettings().getInt ("autoGridDensity");

    RollMenu menu;
    // Division -1 stands for Auto. The triplet flag applies to it as well, which is why Auto has
    // two entries.
    menu.addHeader ("Snap / grid division")
        .addItem (autoGrid, "Auto  (follows zoom)", true, division == -1 && ! triplet)
        .addItem (autoTriplet, "Auto triplet", true, division == -1 && triplet);

    RollMenu densityMenu;
    densityMenu.addItem (densitySparse, "Sparse  (finer lines later)", true, density == 0)
        .addItem (densityNormal, "Normal", true, density == 1)
        .addItem (densityDense, "Dense  (1/16 sooner)", true, density == 2);
    menu.addSubMenu ("Auto density", densityMenu).addSeparator();

    static const char* const straight[] = { "Bar", "1/4  (beat)", "1/8", "1/16", "1/32", "1/64" };

    // The loop index is the stored division itself: 0 is a bar, 1 a quarter, 5 a 1/64. Straight,
    // triplet and dotted items share these numbers, so division 3 may be 1/16, 1/16T or 1/16D, and
    // the flags decide which one gets the tick.
    for (int d = 0; d <= 5; ++d)
        menu.addItem (straightFirst + d, straight[d], true, division == d && ! triplet && ! dotted);

    menu.addSeparator();
    static const char* const triplets[] = { "1/8T", "1/16T", "1/32T", "1/64T" };

    // Triplets start at division 2, so both the id and the label index are shifted by 2: d = 3
    // picks "1/16T".
    for (int d = 2; d <= 5; ++d)
        menu.addItem (tripletFirst + d - 2, triplets[d - 2], true, triplet && division == d);

    menu.addSeparator();
    static const char* const dots[] = { "1/4D  (dotted)", "1/8D", "1/16D", "1/32D" };

    // Dotted values start at division 1, hence the shift by 1: d = 3 picks "1/16D".
    for (int d = 1; d <= 4; ++d)
        menu.addItem (dottedFirst + d - 1, dots[d - 1], true, dotted && division == d);

    return menu;
}

// Returns true when the id belonged to the snap menu and has been dealt with; false lets the
// caller go on looking.
bool PianoRollEditor::handleSnapMenuResult (int id)
{
    using namespace gridmenu;
    const int division = snapping.getGridDivisionChoice();

    if (id >= densitySparse && id <= densityDense)
    {
        // The limit keeps the index inside densityDetail's three entries, whatever the width of
        // the id range.
        const int density = juce::jlimit (0, 2, id - densitySparse);
        auto& settings = getAppSettings();
        // The choice and the detail value derived from it are stored together, so the ticked item
        // and the grid detail agree.
        settings.setInt ("autoGridDensity", density, false);
        settings.setFloat ("gridDetail", densityDetail[density], false);
        settings.save();
        repaint();
        return true;
    }

    int newDivision = division;
    // Both flags start cleared, so a choice that does not set one of them removes it.
    bool triplet = false, dotted = false;

    // Keeps the division and only drops the flags, turning 1/16T into 1/16; in Auto the division
    // stays -1.
    if (id == snapStraight)
        ;
    else if (id == snapTriplet)
        triplet = true;
    else if (id == autoGrid)
        newDivision = -1;
    else if (id == autoTriplet)
        newDivision = -1, triplet = true;
    else if (id >= straightFirst && id <= straightLast)
        newDivision = id - straightFirst;
    else if (id >= tripletFirst && id <= tripletLast)
        newDivision = id - 71, triplet = true;
    else if (id >= dottedFirst && id <= dottedLast)
        newDivision = id - 80, dotted = true;
    else
        return false;

    snapping.setGridDivision (newDivision, triplet, dotted);
    // Picking a division also turns time snapping on, even if it was off. A density change returns
    // earlier and leaves the switch alone.
    snapping.setTimeSnapEnabled (true);
    repaint();
    return true;
}

juce::String PianoRollEditor::gridDivisionLabel() const
{
    const int division = snapping.getGridDivisionChoice();

    // Division 3 gives 4 << 2 = 16, so "1/16D". The test for a positive division also keeps Bar
    // and Auto from shifting by a negative amount.
    if (snapping.isDottedGrid() && division > 0)
        return "1/" + juce::String (4 << (division - 1)) + "D";

    // Taken from the part context and not from the choice, since Auto's -1 says nothing about the
    // lines in use. With 6 divisions per beat a triplet grid reads 6 / 3 * 8 = "1/16T"; with 4, a
    // straight grid reads "1/16".
    const int k = partContext.getGridDivisionsPerBeat();
    juce::String label;

    if (k <= 0)
        label = "Bar";
    else if (snapping.isTripletGrid())
        label = k == 1 ? juce::String ("1/4") : "1/" + juce::String ((k / 3) * 8) + "T";
    else
        label = "1/" + juce::String (4 * k);

    return division == -1 ? "Auto " + label : label;
}

//==============================================================================
juce::String PianoRollEditor::pitchDivisionMenuTitle() const
{
    const int divisions = keyScale.getEdoDivisions();
    // Values below 2 are shown as 12-TET, the same fallback buildGridMenu uses for its tick.
    return divisions == 12 || divisions < 2 ? juce::String ("Pitch Division  (12-TET)")
                                            : "Pitch Division  (" + juce::String (divisions) + "-EDO)";
}

RollMenu PianoRollEditor::buildGridMenu() const
{
    using namespace gridmenu;
    // The count goes into the delete label and disables both ghost commands when it is zero.
    int ghosts = 0;

    for (const auto& n : document.notes)
        ghosts += n.ghosted ? 1 : 0;

    RollMenu divisions;
    const int current = keyScale.getEdoDivisions() < 2 ? 12 : keyScale.getEdoDivisions();

    for (int i = 0; i < 8; ++i)
        divisions.addItem (divisionFirst + i,
                           juce::String (divisionLabels[i]) + (current == divisionPresets[i] ? "  ✓" : ""));

    divisions.addSeparator()
        .addItem (customDivision, "Custom...")
        .addItem (gridRoot, "Grid starts on...   (" + formatEdoRootName (partContext) + ")", keyScale.usesEdoGrid());

    RollMenu menu;
    menu.addHeader ("Grid & Feel")
        .addSubMenu ("Grid Division", buildSnapMenu())
        .addItem (timeSnapping, "Time Snapping", true, snapping.isTimeSnapEnabled())
        .addItem (pitchSnapping, "Pitch Snapping", true, snapping.isPitchSnapEnabled())
        .addSubMenu (pitchDivisionMenuTitle(), divisions)
        .addItem (tuning, "Tuning...")
        .addSeparator()
        .addItem (togglePoints, juce::String (noteLayerView->arePitchPointsHidden() ? "Show Points" : "Hide Points")
                                    + "        Shift+P")
        .addItem (unghostAll, "Unghost All Notes", ghosts > 0)
        .addItem (deleteGhosts, "Delete All Ghost Notes (" + juce::String (ghosts) + ")", ghosts > 0);
    return menu;
}

void PianoRollEditor::showGridMenu (juce::Point<float> position)
{
    // The menu answers later, when the editor may already be gone; the safe pointer then yields
    // null and the result is dropped.
    juce::Component::SafePointer<PianoRollEditor> safe (this);
    buildGridMenu().toPopupMenu().showMenuAsync (RollMenu::optionsAt (*this, position),
                                                 [safe] (int result)
                                                 {
                                                     if (auto* roll = safe.getComponent())
                                                         roll->handleGridMenuResult (result);
                                                 });
}

// JUCE reports 0 when the menu closes without a choice, so 0 must stay free as an item id.
void PianoRollEditor::handleGridMenuResult (int id)
{
    using namespace gridmenu;

    if (id >= timeSignatureFirst && id <= timeSignatureLast)
    {
        runTimeSignatureCommand (id);
        return;
    }

    if (handleSnapMenuResult (id))
        return;

    switch (id)
    {
        case unghostAll:
        {
            // The ids are gathered first, so the edits do not depend on walking document.notes
            // while the store changes.
            std::vector<int> ghosts;

            for (const auto& n : document.notes)
                if (n.ghosted)
                    ghosts.push_back (n.id);

            // Nothing to unghost takes no undo step
            if (document.getStore() != nullptr && ! ghosts.empty())
            {
                document.getStore()->pushUndoState();

                {
                    // The inner block ends the batch before the notes are synced.
                    const NoteSequence::ScopedBatch batch (*document.getStore());

                    for (const int ghostId : ghosts)
                        NoteEdits::setNoteGhosted (*document.getStore(), ghostId, false);
                }

                document.syncNotesFromStore();
            }

            repaint();
            break;
        }
        case deleteGhosts:
        {
            std::vector<int> ghosts;

            for (const auto& n : document.notes)
                if (n.ghosted)
                    ghosts.push_back (n.id);

            if (document.getStore() != nullptr && ! ghosts.empty())
            {
                document.getStore()->pushUndoState();

                // The pops are started in groups of at most 64 ids, before the notes are removed:
                // 150 ghosts make groups of 64, 64 and 22.
                for (size_t i = 0; i < ghosts.size(); i += 64)
                    spawnDeletePops ({ ghosts.begin() + (std::ptrdiff_t) i,
                                       ghosts.begin() + (std::ptrdiff_t) std::min (ghosts.size(), i + 64) });

                {
                    const NoteSequence::ScopedBatch batch (*document.getStore());

                    for (const int ghostId : ghosts)
                    {
                        document.getStore()->removeNoteById (ghostId);
                        // The selection is told about each removed note so that it does not keep
                        // an id the store no longer has.
                        selection.forgetNote (ghostId);
                    }
                }

                selection.clearCurveParts();
                document.syncNotesFromStore();
            }

            repaint();
            break;
        }
        case mpeDefaults:
            setInCanvasPanelOpen (InCanvasPanel::mpeDefaults, true);
            repaint();
            break;
        case togglePoints:
            noteLayerView->setPitchPointsHidden (! noteLayerView->arePitchPointsHidden());
            repaint();
            break;
        case timeSnapping:
            snapping.setTimeSnapEnabled (! snapping.isTimeSnapEnabled());
            repaint();
            break;
        case pitchSnapping:
            snapping.setPitchSnapEnabled (! snapping.isPitchSnapEnabled());
            repaint();
            break;
        case tuning:
            getTuningPanels().setPanelOpen (! isTuningSnapPanelOpen());
            repaint();
            break;
        case groove:
            getToolLaunchers().showGrooveDialog();
            break;
        case scale:
        case tunePoints:
            // These open their dialogs once they exist
            repaint();
            break;
        case gridRoot:
            getTuningPanels().showEdoRootDialog();
            break;
        case customDivision:
            getTuningPanels().showPitchDivisionDialog();
            break;
        default:
            // The id's offset from divisionFirst is the preset's index, as in buildGridMenu. Ids
            // matched nowhere, including 0, change nothing.
            if (id >= divisionFirst && id <= divisionLast)
                getTuningCommands().setEdoDivisions (divisionPresets[id - divisionFirst]);

            // The computer keyboard window opens here once it exists
            break;
    }
}

} // namespace velmora::ui
