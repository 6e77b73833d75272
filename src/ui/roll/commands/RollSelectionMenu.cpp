/*
 * Gathers the facts about the selected notes and turns them into the selection menu.
 * gatherSelectionMenu reads the selection, working notes, clipboard, settings and key map once;
 * buildSelectionMenu then works from those facts alone and touches neither the roll nor the store.
 * Some items are left out when they do not apply, while others stay in the menu with a state taken
 * from the facts.
 */
#include "ui/roll/commands/RollSelectionMenu.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollCommandKeys.h"
#include "ui/roll/commands/RollNoteCommands.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/document/RollClipboard.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/view/RollKeyScale.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The words carry their own leading space: 1 gives "1 pair" and 3 gives "3 pairs".
juce::String countOf (int n, const char* one, const char* many) { return juce::String (n) + (n == 1 ? one : many); }
} // namespace

// Adds items in display order, which is not id order, so a choice has to be matched by id and not
// by position. Submenus are filled before they are added to the menu.
RollMenu buildSelectionMenu (const SelectionMenuFacts& f)
{
    using namespace selectionmenu;
    RollMenu menu;
    const juce::String n (f.count);

    menu.addItem (copy, "Copy  (Ctrl+C)")
        .addItem (cut, "Cut  (Ctrl+X)")
        .addItem (paste, "Paste  (Ctrl+V)", f.clipboardHasNotes)
        .addItem (deleteNotes, "Delete " + n + " notes")
        .addSeparator();

    menu.addItem (setPitch, "Set Pitch...");

    // With the free-transform setting on, Ctrl+T is shown for Transform, so a tune key of T drops
    // its Ctrl form: "(T)" instead of "(T / Ctrl+T)". Any other tune key shows both forms.
    const juce::String tuneAlso = f.freeTransformShortcut && f.tuneKey == "T" ? juce::String() : " / Ctrl+" + f.tuneKey;
    menu.addItem (tune, "Tune " + n + " notes  (" + f.tuneKey + tuneAlso + ")")
        .addItem (tuneFrom, "Tune from...  (just ratios)");

    // Both items appear only if a selected note has ratio tuning. The snap target is named from
    // the divisions: 12 gives "12-TET", 19 gives "19-EDO".
    if (f.anyRatio)
        menu.addItem (removeRatioKeep, "Remove Ratio Tuning (Keep Pitch)")
            .addItem (removeRatioSnap, "Remove Ratio Tuning (Snap to "
                                           + (f.pitchDivisions == 12 ? juce::String ("12-TET")
                                                                     : juce::String (f.pitchDivisions) + "-EDO")
                                           + ")");

    RollMenu points;
    points.addItem (simplify, "Simplify Pitch Points  (" + f.simplifyShortcut + ")");

    // An empty lane name leaves this item out. It shows the same shortcut text as the pitch item
    // above.
    if (f.simplifyLaneName.isNotEmpty())
        points.addItem (simplifyLane, "Simplify " + f.simplifyLaneName + " Points  (" + f.simplifyShortcut + ")");

    points.addItem (polishTake, "Polish Take", f.anyPitchPoints)
        .addItem (removePitchPoints, "Remove Pitch Points", f.anyPitchPoints)
        .addItem (deleteLfos, "Delete LFOs", f.anyLfos)
        .addItem (convertToMidi, "Convert to Standard MIDI", f.anyPitchPoints);
    menu.addSubMenu ("Pitch Points", points).addSeparator();

    menu.addItem (strum, "Strum " + n + " notes  (Ctrl+" + f.strumKey + ")")
        .addItem (ramp, "Ramp " + n + " notes...")
        .addItem (arpeggiate, "Arpeggiate " + n + " notes")
        .addItem (chop, "Chop...  (Ctrl+" + f.chopKey + ")")
        .addItem (join, "Join " + n + " notes  (" + f.quickJoinKey + ")")
        .addItem (unison, "Detuned Unison...  (" + f.unisonKey + ")")
        .addSeparator()
        .addItem (adjustTiming, "Adjust Timing...  (" + f.adjustTimingShortcut + ")")
        .addItem (timeStretch, "Time-Stretch (BPM match)...")
        .addItem (transform, f.freeTransformShortcut
                                 ? "Transform (Stretch / Warp)...  (" + f.freeTransformShortcutText + ")"
                                 : juce::String ("Transform (Stretch / Warp)..."))
        .addItem (flipVertical, "Flip Vertical")
        .addItem (flipHorizontal, "Flip Horizontal (Reverse)");

    RollMenu link;
    // The ids are offsets from linkFirst, and offsets 1 and 4 are used further down for the unlink
    // and detach items. An item added here needs an id that clashes with neither those nor
    // linkLast.
    link.addItem (linkFirst, "Smart copies of this note  (same bend + expression)", f.thisNoteExists)
        .addSeparator()
        .addItem (linkFirst + 2, "Attach to this note  (move + copy with it)", f.thisNoteExists)
        .addItem (linkFirst + 3, "Attach to this note, follow its pitch too", f.thisNoteExists)
        .addItem (linkLast,
                  f.keyswitchPairs > 0
                      ? "Attach keyswitches to their notes  (" + countOf (f.keyswitchPairs, " pair", " pairs") + ")"
                      : juce::String ("Attach keyswitches to their notes  (none found)"),
                  f.keyswitchPairs > 0);

    // The separator is added only when at least one of the two items below follows it, so the
    // submenu does not end in a separator.
    if (f.smartCopies >= 1 || f.attached >= 1)
        link.addSeparator();

    if (f.smartCopies >= 1)
        link.addItem (linkFirst + 1, "Unlink " + countOf (f.smartCopies, " smart copy", " smart copies"));

    // With no smart copies and two attached notes, the submenu ends in "Detach 2 notes" and has no
    // unlink item.
    if (f.attached >= 1)
        link.addItem (linkFirst + 4, "Detach " + countOf (f.attached, " note", " notes"));

    menu.addSubMenu ("Link", link).addSeparator();

    // One ghost in the selection is enough to turn the ghost item's label to "Unghost", even when
    // the other notes are not ghosts.
    menu.addItem (changeDesign, "Change Design (" + n + " notes)...")
        .addItem (defaultDesign, "Use Default Design")
        .addSeparator()
        .addItem (ghost, (f.anySelectedGhost ? "Unghost " : "Ghost ") + n + " notes")
        .addItem (solo, f.soloLabel);

    RollMenu channels;
    // Channel 0 stands for Auto. A mixed selection ticks no entry, here or in the loop below.
    channels.addItem (channelAuto, "Auto", true, ! f.channelsMixed && f.channel == 0).addSeparator();

    // The id is channelAuto plus the channel number, so the chosen channel can be read back as the
    // id minus channelAuto. These 15 ids after channelAuto must stay free of other items.
    for (int c = 1; c <= 15; ++c)
        channels.addItem (channelAuto + c, "Channel " + juce::String (c), true, ! f.channelsMixed && f.channel == c);

    // Mixed is tested first because the channel field then still holds the first note's channel.
    // Otherwise channel 3 gives "Channel  (3)" and Auto gives the plain title.
    menu.addSubMenu (f.channelsMixed  ? juce::String ("Channel  (mixed)")
                     : f.channel >= 1 ? "Channel  (" + juce::String (f.channel) + ")"
                                      : juce::String ("Channel"),
                     channels)
        .addSeparator()
        .addItem (saveStamp, "Save as Stamp...")
        .addItem (saveChopRhythm, "Save as Chop Rhythm...");

    return menu;
}

// Reads and changes nothing in the roll. Fields not set here keep their defaults from the struct.
SelectionMenuFacts gatherSelectionMenu (const RollContext& ctx, const RollClipboard& clipboard, int thisNoteId)
{
    SelectionMenuFacts f;
    const auto& ids = ctx.selection.getNoteIds();
    // Counts selected ids, while the flags and counts below come from the working notes that match
    // those ids.
    f.count = (int) ids.size();
    f.thisNoteExists = ctx.document.findWorkingNote (thisNoteId) != nullptr;
    f.clipboardHasNotes = ! clipboard.isEmpty();
    // Held to at least 1, so a scale reporting 0 divisions cannot put "0-EDO" in a label.
    f.pitchDivisions = std::max (1, ctx.keyScale.getEdoDivisions());
    f.freeTransformShortcut = getAppSettings().getBool ("freeTransformShortcut");
    f.soloLabel = ctx.services.soloMenuLabel (thisNoteId);

    bool firstChannel = true;

    // One pass over the working notes. The flags are joined with "or", so a single matching note
    // sets them for the whole selection.
    for (const auto& n : ctx.document.notes)
    {
        if (ids.count (n.id) == 0)
            continue;

        f.anyRatio = f.anyRatio || n.ratioFrom != 0;
        f.anyPitchPoints = f.anyPitchPoints || ! n.pitchPoints.empty();
        f.anyLfos = f.anyLfos || ! n.lfos.empty() || ! n.exprLfos.empty();
        f.anySelectedGhost = f.anySelectedGhost || n.ghosted;
        f.smartCopies += n.stackGroup > 0 ? 1 : 0;
        // A note with both fields set counts once, so the total is a number of notes and not of
        // links.
        f.attached += (n.attachedTo != 0 || n.attachKey != 0) ? 1 : 0;

        // The first selected note sets the channel and later ones are compared with it: channels
        // 3, 3 and 5 leave channel at 3 with channelsMixed true. If no note matches, channel stays
        // 0 and the menu ticks Auto.
        if (firstChannel)
            f.channel = n.channel;
        else if (n.channel != f.channel)
            f.channelsMixed = true;

        firstChannel = false;
    }

    // Without a store the count stays 0, and the menu shows its "none found" label.
    if (const auto* store = ctx.document.getStore())
        f.keyswitchPairs = (int) NoteEdits::findKeyswitchPairs (*store, ids, thisNoteId).size();

    // The expression lane's Simplify item is named by the menu's owner (the expression panel's lane)

    const auto& keys = getKeyBindingMap();
    // Replaces the struct's default texts with the current bindings, so the labels follow remapped
    // keys.
    f.tuneKey = keys.getKeyText (KeyMap::tune);
    f.strumKey = keys.getKeyText (KeyMap::strum);
    f.chopKey = keys.getKeyText (KeyMap::chop);
    f.quickJoinKey = keys.getKeyText (KeyMap::quickJoin);
    f.unisonKey = keys.getKeyText (KeyMap::unison);
    f.adjustTimingShortcut = keys.getShortcutText (KeyMap::adjustTiming);
    f.simplifyShortcut = simplifyShortcutText (ctx);
    f.freeTransformShortcutText = keys.getShortcutText (KeyMap::freeTransform);
    return f;
}

} // namespace velmora::ui
