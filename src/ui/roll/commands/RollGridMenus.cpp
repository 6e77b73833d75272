/*
 * Turns the roll's present state into the Grid & Feel menu with its submenus and labels, and
 * carries out the item picked. The builders read snapping, key scale, tuning, settings and ghost
 * notes when they are called, so ticks and labels show the state at that moment. showGridMenu
 * opens the menu, and its callback passes the result to handleGridMenuResult, which tries the time
 * signatures, then the snap items, then the rest. All submenus share one range of ids, so a new id
 * must not fall inside another group's range. Ghost commands edit the store and then refresh the
 * working copy from it.
 */
#include "ui/roll/commands/RollGridMenus.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/types/TimeSignature.h"
#include "model/tuning/ScaleType.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/commands/RollGridMenu.h"
#include "ui/roll/commands/RollNoteCommands.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollPitchLabels.h"
#include "ui/roll/playback/RollMpeDefaults.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollTuneLauncher.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Runs parallel to divisionPresets and the ids 40..47: entry 2, "19-EDO", belongs to preset 19 and
// id 42. A change of order or length has to be made in all three.
const char* const divisionLabels[] = { "12-TET (Standard)",     "17-EDO", "19-EDO", "22-EDO",
                                       "24-EDO (Quarter-tone)", "31-EDO", "41-EDO", "53-EDO" };
// The "gridDetail" value stored for densities 0, 1 and 2 (Sparse, Normal, Dense).
constexpr float densityDetail[] = { 0.75f, 1.0f, 1.6f };
/** The ids of the ghosted notes, in the working copy's order. */
std::vector<int> ghostedNoteIds (const NoteSequence::NoteList& notes)
{
    // Collecting ids first lets the commands edit the store without walking a note list that their
    // edits concern.
    std::vector<int> ids;

    for (const auto& n : notes)
        if (n.ghosted)
            ids.push_back (n.id);

    return ids;
}
} // namespace

//==============================================================================
RollGridMenus::RollGridMenus (const RollContext& context, juce::Component& menuSurface, RollNoteLayerView& layer,
                              const RollTuningSnap& snap, RollToolLaunchers& launchers,
                              const RollComputerKeyboard& keyboard, RollCalls rollCalls)
    : ctx (context)
    , surface (menuSurface)
    , noteLayer (layer)
    , tuningSnap (snap)
    , toolLaunchers (launchers)
    , keyboardState (keyboard)
    , roll (std::move (rollCalls))
{
}

juce::String RollGridMenus::tuningName() const
{
    // Both conditions are needed: a loaded tuning gives no name while Tuning Snap is off. The
    // empty string makes the menu show a plain "Tuning...".
    return tuningSnap.isOn() && tuningSnap.isTuningLoaded() ? tuningSnap.getLoadedTuning().name : juce::String();
}

// The ticks come from three values: the division (-1 for auto, 0 for Bar, 1..5 for 1/4 to 1/64)
// and the triplet and dotted flags. handleSnapMenuResult maps the ids back to the same values.
RollMenu RollGridMenus::buildSnapMenu() const
{
    using namespace gridmenu;
    const int division = ctx.snapping.getGridDivisionChoice();
    const bool triplet = ctx.snapping.isTripletGrid(), dotted = ctx.snapping.isDottedGrid();
    const int density = getAppSettings().getInt ("autoGridDensity");

    RollMenu menu;
    menu.addHeader ("Snap / grid division")
        .addItem (autoGrid, "Auto  (follows zoom)", true, division == -1 && ! triplet)
        .addItem (autoTriplet, "Auto triplet", true, division == -1 && triplet);

    // Density is a setting of its own, so its tick stands beside that of the chosen division,
    // whether or not the grid is on auto.
    RollMenu densityMenu;
    densityMenu.addItem (densitySparse, "Sparse  (finer lines later)", true, density == 0)
        .addItem (densityNormal, "Normal", true, density == 1)
        .addItem (densityDense, "Dense  (1/16 sooner)", true, density == 2);
    menu.addSubMenu ("Auto density", densityMenu).addSeparator();

    static const char* const straight[] = { "Bar", "1/4  (beat)", "1/8", "1/16", "1/32", "1/64" };

    // A straight item is ticked with both flags off, so a 1/8 triplet grid ticks "1/8T" and not
    // "1/8" as well.
    for (int d = 0; d <= 5; ++d)
        menu.addItem (straightFirst + d, straight[d], true, division == d && ! triplet && ! dotted);

    menu.addSeparator();
    static const char* const triplets[] = { "1/8T", "1/16T", "1/32T", "1/64T" };

    // Triplets start at division 2, so the id and the label index are both shifted by it: division
    // 4 gives id 75 and "1/32T".
    for (int d = 2; d <= 5; ++d)
        menu.addItem (tripletFirst + d - 2, triplets[d - 2], true, triplet && division == d);

    menu.addSeparator();
    static const char* const dots[] = { "1/4D  (dotted)", "1/8D", "1/16D", "1/32D" };

    // Dotted items start at division 1: division 3 gives id 83 and "1/16D".
    for (int d = 1; d <= 4; ++d)
        menu.addItem (dottedFirst + d - 1, dots[d - 1], true, dotted && division == d);

    return menu;
}

// Density ids change settings and leave the division and time snapping alone; the other snap ids
// set the grid and switch time snapping on. False tells handleGridMenuResult to go on to its own
// items.
bool RollGridMenus::handleSnapMenuResult (int id)
{
    using namespace gridmenu;
    const int division = ctx.snapping.getGridDivisionChoice();

    if (id >= densitySparse && id <= densityDense)
    {
        // The same number indexes densityDetail and is what buildSnapMenu compares for its tick:
        // id 93 stores density 2 and detail 1.6.
        const int density = juce::jlimit (0, 2, id - densitySparse);
        auto& settings = getAppSettings();
        settings.setInt ("autoGridDensity", density, false);
        settings.setFloat ("gridDetail", densityDetail[density], false);
        settings.save();
        ctx.services.repaintCanvas();
        return true;
    }

    // Starting from the current division lets snapStraight and snapTriplet change the flags alone.
    // On auto they keep -1.
    int newDivision = division;
    bool triplet = false, dotted = false;

    // The empty branch accepts the id with both flags off. Further down, the offsets 71 and 80
    // undo the shifts made in buildSnapMenu: id 74 becomes division 3 with triplet (1/16T), id 82
    // becomes division 2 with dotted (1/8D).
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

    // All three values are set together, so picking a straight item also clears an earlier triplet
    // or dotted grid.
    ctx.snapping.setGridDivision (newDivision, triplet, dotted);
    // Picking a division turns time snapping on even if it was off before.
    ctx.snapping.setTimeSnapEnabled (true);
    ctx.services.repaintCanvas();
    return true;
}

juce::String RollGridMenus::gridDivisionLabel() const
{
    const int division = ctx.snapping.getGridDivisionChoice();

    // A dotted grid is named from its division without asking for the zoom: division 3 gives 4 <<
    // 2 = 16, so "1/16D".
    if (ctx.snapping.isDottedGrid() && division > 0)
        return "1/" + juce::String (4 << (division - 1)) + "D";

    // The divisions per beat are asked for at the current zoom, so on auto the label can name the
    // grid now in use. Straight: 4 per beat gives "1/16". Triplet: 6 per beat gives (6 / 3) * 8 =
    // 16, so "1/16T". Zero or less reads "Bar".
    const int k = ctx.snapping.getDivisionsPerBeat (ctx.viewport.getPixelsPerBeat());
    juce::String label;

    if (k <= 0)
        label = "Bar";
    else if (ctx.snapping.isTripletGrid())
        label = k == 1 ? juce::String ("1/4") : "1/" + juce::String ((k / 3) * 8) + "T";
    else
        label = "1/" + juce::String (4 * k);

    // The prefix goes before whatever was found, so an auto grid can also read "Auto Bar".
    return division == -1 ? "Auto " + label : label;
}

//==============================================================================
RollMenu buildTimeSignatureMenu (const RollContext& ctx)
{
    using namespace gridmenu;
    // The roll may have no host. The menu is then built as not following, with no host meter
    // named.
    const auto* rollHost = ctx.rollHost;
    const bool follows = rollHost != nullptr && rollHost->transport().isTimeSignatureFollowingHost();
    const int packed = rollHost != nullptr ? rollHost->transport().getHostTimeSignaturePacked() : 0;
    juce::String followText = "Auto (follow host)";

    // A packed value of 0 stands for no meter from the host, so it is not unpacked.
    if (packed != 0)
    {
        const auto hostMeter = unpackTimeSignature (packed);
        followText << "  -  host is " << hostMeter.numerator << "/" << hostMeter.denominator;
    }
    else
    {
        followText << "  -  no host meter";
    }

    RollMenu menu;
    menu.addItem (timeSignatureFirst, followText, true, follows).addSeparator();

    // Item i has id 701 + i, so 6/8 at index 8 is 709. A longer meters table needs a higher
    // timeSignatureLast, or handleGridMenuResult would not pass the new ids on.
    for (int i = 0; i < (int) std::size (meters); ++i)
    {
        const auto& meter = meters[i];
        menu.addItem (timeSignatureFirst + 1 + i,
                      juce::String (meter.numerator) + "/" + juce::String (meter.denominator), true,
                      ! follows && ctx.snapping.getTimeSigNumerator() == meter.numerator
                          && ctx.snapping.getTimeSigDenominator() == meter.denominator);
    }

    return menu;
}

juce::String RollGridMenus::pitchDivisionMenuTitle() const
{
    // Fewer than 2 divisions counts as the standard 12, as it does for the tick in buildGridMenu.
    const int divisions = ctx.keyScale.getEdoDivisions();
    return divisions == 12 || divisions < 2 ? juce::String ("Pitch Division  (12-TET)")
                                            : "Pitch Division  (" + juce::String (divisions) + "-EDO)";
}

namespace
{
/** "Tune Points  (T / Ctrl+T)", without the Ctrl form when Free Transform takes Ctrl+T. */
juce::String tunePointsLabel()
{
    const auto key = getKeyBindingMap().getKeyText (KeyMap::tune);
    // The Ctrl form is dropped only when the tune key is T and the setting is on. Bound to U, the
    // label keeps "U / Ctrl+U" either way.
    const bool ctrlTaken = getAppSettings().getBool ("freeTransformShortcut") && key == "T";
    return "Tune Points  (" + key + (ctrlTaken ? juce::String() : " / Ctrl+" + key) + ")";
}
} // namespace

RollMenu RollGridMenus::buildGridMenu() const
{
    using namespace gridmenu;
    // The count enables both ghost items and appears in the delete item's text.
    int ghosts = 0;

    for (const auto& n : ctx.document.notes)
        ghosts += n.ghosted ? 1 : 0;

    RollMenu divisions;
    const int current = ctx.keyScale.getEdoDivisions() < 2 ? 12 : ctx.keyScale.getEdoDivisions();

    // The current preset is marked by a ✓ in its text. A custom division such as 10 marks none of
    // them.
    for (int i = 0; i < 8; ++i)
        divisions.addItem (divisionFirst + i,
                           juce::String (divisionLabels[i]) + (current == divisionPresets[i] ? "  ✓" : ""));

    divisions.addSeparator()
        .addItem (customDivision, "Custom...")
        .addItem (gridRoot, "Grid starts on...   (" + formatEdoRootName (ctx) + ")", ctx.keyScale.usesEdoGrid());

    const bool timeSnap = ctx.snapping.isTimeSnapEnabled(), pitchSnap = ctx.snapping.isPitchSnapEnabled();
    RollMenu snapping;
    snapping.addItem (timeSnapping, "Time Snapping", true, timeSnap)
        .addItem (pitchSnapping, "Pitch Snapping", true, pitchSnap);

    const auto loadedTuning = tuningName();
    const auto& grooveSettings = ctx.snapping.getGroove();
    // The swing is a fraction shown as a whole percent, 0.25 as "swing 25%", and is left out while
    // the groove is inactive.
    const auto grooveLabel =
        "Groove"
        + (grooveSettings.isActive()
               ? ":  swing " + juce::String (juce::roundToInt (grooveSettings.swing * 100.0f)) + "%"
               : juce::String())
        + "...        " + getKeyBindingMap().getShortcutText (KeyMap::groove);

    RollMenu menu;
    menu.addHeader ("Grid & Feel")
        .addItem (tuning, loadedTuning.isNotEmpty() ? "Tuning:  " + loadedTuning + "..." : juce::String ("Tuning..."))
        .addSubMenu (juce::String ("Snapping:  ")
                         + (timeSnap && pitchSnap ? "Time + Pitch"
                            : timeSnap            ? "Time"
                            : pitchSnap           ? "Pitch"
                                                  : "Off"),
                     snapping)
        .addItem (groove, grooveLabel)
        .addItem (scale, scaleItemLabel())
        .addSeparator()
        .addItem (tunePoints, tunePointsLabel(), ctx.selection.hasNotes())
        .addSeparator()
        .addItem (mpeDefaults, roll.mpeDefaults().getMenuLabel())
        .addItem (computerKeyboard, keyboardState.keyboardMidiOn ? "Computer Keyboard  (On)" : "Computer Keyboard")
        .addItem (togglePoints,
                  juce::String (noteLayer.arePitchPointsHidden() ? "Show Points" : "Hide Points") + "        Shift+P")
        .addSubMenu ("Grid Division", buildSnapMenu())
        .addSubMenu ("Time Signature  (" + juce::String (ctx.snapping.getTimeSigNumerator()) + "/"
                         + juce::String (ctx.snapping.getTimeSigDenominator()) + ")",
                     buildTimeSignatureMenu (ctx))
        .addSeparator()
        .addItem (unghostAll, "Unghost All Notes", ghosts > 0)
        .addItem (deleteGhosts,
                  ghosts > 0 ? "Delete All Ghost Notes (" + juce::String (ghosts) + ")"
                             : juce::String ("Delete All Ghost Notes"),
                  ghosts > 0)
        .addSubMenu (pitchDivisionMenuTitle(), divisions);
    return menu;
}

void RollGridMenus::showGridMenu (juce::Point<float> position)
{
    // The menu belongs to the surface's owner: while the surface lives, so does this part
    juce::Component::SafePointer<juce::Component> safe (&surface);
    // Kept as the last menu shown, so that the window report lists its items with the keys that reach them
    const auto menu = buildGridMenu();
    // The callback can run after the surface is gone, so it tests the safe pointer before it
    // touches this object.
    menu.show (RollMenu::optionsAt (surface, position).withMinimumWidth (150),
               [this, safe] (int result)
               {
                   if (safe != nullptr)
                       handleGridMenuResult (result);
               });
}

juce::String RollGridMenus::scaleItemLabel() const
{
    const auto& key = ctx.keyScale;

    // The highlight is tested first, so a lock is not shown while the highlight is off.
    if (! key.isHighlighted())
        return "Scale...";

    return juce::String (key.isLocked() ? "Scale Lock:  " : "Scale:  ") + key.getRootName() + " "
           + ScaleType::get (key.getMode()).name + "...";
}

void RollGridMenus::handleGridMenuResult (int id)
{
    using namespace gridmenu;

    if (id >= timeSignatureFirst && id <= timeSignatureLast)
    {
        // The command's bool result is not used: an id in this range ends here either way.
        roll.runTimeSignature (id);
        return;
    }

    if (handleSnapMenuResult (id))
        return;

    switch (id)
    {
        case unghostAll:
        {
            const auto ghosts = ghostedNoteIds (ctx.document.notes);

            // Nothing to unghost takes no undo step
            if (ctx.document.getStore() != nullptr && ! ghosts.empty())
            {
                // The undo state is pushed before the first edit, so one undo brings all the
                // ghosts back.
                ctx.document.getStore()->pushUndoState();

                {
                    const NoteSequence::ScopedBatch batch (*ctx.document.getStore());

                    for (const int ghostId : ghosts)
                        NoteEdits::setNoteGhosted (*ctx.document.getStore(), ghostId, false);
                }

                // Runs after the batch's scope has closed, so the working copy takes in the
                // finished edits.
                ctx.document.syncNotesFromStore();
            }

            ctx.services.repaintCanvas();
            break;
        }
        case deleteGhosts:
        {
            const auto ghosts = ghostedNoteIds (ctx.document.notes);

            if (ctx.document.getStore() != nullptr && ! ghosts.empty())
            {
                ctx.document.getStore()->pushUndoState();

                // The pops are spawned before the notes are removed, in groups of at most 64: 150
                // ghosts go as 64, 64 and 22.
                for (size_t i = 0; i < ghosts.size(); i += 64)
                    ctx.services.spawnDeletePops (
                        { ghosts.begin() + (std::ptrdiff_t) i,
                          ghosts.begin() + (std::ptrdiff_t) std::min (ghosts.size(), i + 64) });

                {
                    const NoteSequence::ScopedBatch batch (*ctx.document.getStore());

                    for (const int ghostId : ghosts)
                    {
                        ctx.document.getStore()->removeNoteById (ghostId);
                        // Without this the selection could keep the id of a note that no longer
                        // exists.
                        ctx.selection.forgetNote (ghostId);
                    }
                }

                ctx.selection.clearCurveParts();
                ctx.document.syncNotesFromStore();
            }

            ctx.services.repaintCanvas();
            break;
        }
        case mpeDefaults:
            roll.mpeDefaults().open();
            ctx.services.repaintCanvas();
            break;
        case togglePoints:
            noteLayer.setPitchPointsHidden (! noteLayer.arePitchPointsHidden());
            ctx.services.repaintCanvas();
            break;
        case timeSnapping:
            ctx.snapping.setTimeSnapEnabled (! ctx.snapping.isTimeSnapEnabled());
            ctx.services.repaintCanvas();
            break;
        case pitchSnapping:
            ctx.snapping.setPitchSnapEnabled (! ctx.snapping.isPitchSnapEnabled());
            ctx.services.repaintCanvas();
            break;
        case tuning:
        {
            auto& panels = roll.tuningPanels();
            panels.setPanelOpen (! panels.isPanelOpen());
            ctx.services.repaintCanvas();
            break;
        }
        case tunePoints:
            toolLaunchers.getTuneLauncher().showTuneDialog();
            ctx.services.repaintCanvas();
            break;
        case groove:
            toolLaunchers.showGrooveDialog();
            break;
        case scale:
            roll.showScaleHighlight();
            ctx.services.repaintCanvas();
            break;
        case computerKeyboard:
            roll.showComputerKeyboard();
            break;
        case gridRoot:
            roll.tuningPanels().showEdoRootDialog();
            break;
        case customDivision:
            roll.tuningPanels().showPitchDivisionDialog();
            break;
        default:
            // The range test keeps the index within the eight presets: id 43 gives index 3, 22
            // divisions. An id that belongs to no item, such as 0, falls through without effect.
            if (id >= divisionFirst && id <= divisionLast)
                roll.tuningCommands().setEdoDivisions (divisionPresets[id - divisionFirst]);

            break;
    }
}

} // namespace velmora::ui
