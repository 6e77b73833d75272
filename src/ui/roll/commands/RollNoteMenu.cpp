/*
 * Gathers what a click on a note hit, turns it into a popup menu and passes the chosen entry on.
 * showNoteContextMenu has gatherNoteMenu fill two structs: the facts, which settle labels, ticks
 * and greyed entries, and the context, which the callback keeps until an entry is picked.
 * buildNoteMenu reads the facts alone and never touches the roll, so a new entry that depends on
 * roll state needs its fact gathered first. The selection menu follows the same path of gather,
 * build, show and handle, with its facts and entries coming from gatherSelectionMenu and
 * buildSelectionMenu.
 */
#include "ui/roll/commands/RollNoteMenu.h"

#include "ui/roll/extensions/RollInstalledExtensions.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollCommandKeys.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/commands/RollSelectionMenu.h"
#include "ui/roll/document/RollClipboard.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/paint/RollNoteLayer.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollNoteGeometry.h"
#include "ui/roll/view/RollViewport.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Ticks the entry when the note's opacity lies within 0.01 of its level, as floats rarely match
// exactly: 0.745 ticks 75%, while 0.6 ticks none of the levels offered.
void addOpacityItem (RollMenu& menu, int id, const juce::String& label, float opacity, float level)
{
    menu.addItem (id, label, true, std::abs (opacity - level) < 0.01f);
}

juce::String countNoun (int count) { return juce::String (count) + (count == 1 ? " note" : " notes"); }
} // namespace

// Adds the entries from top to bottom in the order they are shown. Some are left out when they do
// not apply, others stay visible but disabled, such as Paste with an empty clipboard. The ids from
// notemenu are what the menu's callback later receives as its result.
RollMenu buildNoteMenu (const NoteMenuFacts& f)
{
    using namespace notemenu;
    RollMenu menu;
    // A count of 0 is treated as 1, so the labels speak of the clicked note when nothing is
    // selected.
    const int count = std::max (1, f.count);

    if (f.selectedPointCount >= 2)
        menu.addItem (joinPoints, "Join Points  (" + f.quickJoinKey + ")").addSeparator();

    if (f.underneathOffered)
        menu.addItem (selectUnderneath, "Select note underneath");

    if (f.duplicatesExist)
        menu.addItem (removeDuplicates, count < 2 ? "Remove duplicate notes" : "Remove duplicates in selection");

    // The separator goes in only if at least one of the two entries above did, otherwise two
    // groups would be split by a line with nothing before it.
    if (f.underneathOffered || f.duplicatesExist)
        menu.addSeparator();

    const juce::String where = f.timeSelectionActive ? "to Ruler Selection" : "After";
    menu.addItem (copy, "Copy  (Ctrl+C)")
        .addItem (cut, "Cut  (Ctrl+X)")
        .addItem (paste, "Paste  (Ctrl+V)", f.clipboardHasNotes)
        .addItem (duplicate, "Duplicate " + where)
        .addItem (duplicateLinked, "Duplicate " + where + "  (Smart-Linked)")
        .addItem (deleteNotes, "Delete " + countNoun (count))
        .addSeparator();

    menu.addItem (setPitch, "Set Pitch...");

    if (count >= 2)
        menu.addItem (tuneJust, "Tune " + juce::String (count) + " notes (JI)");

    menu.addItem (tuneFrom, "Tune from...  (just ratios)");

    if (f.hasJustRatio)
    {
        // Names the grid that the snap entry refers to: 12 divisions read "12-TET", 19 read
        // "19-EDO".
        const juce::String grid =
            f.pitchDivisions == 12 ? juce::String ("12-TET") : juce::String (f.pitchDivisions) + "-EDO";
        menu.addItem (removeRatioKeep, "Remove Ratio Tuning (Keep Pitch)")
            .addItem (removeRatioSnap, "Remove Ratio Tuning (Snap to " + grid + ")");
    }

    menu.addItem (copyPitch, "Copy Pitch").addItem (pastePitch, "Paste Pitch", f.pitchCopied);

    RollMenu points;
    // Simplify stays enabled without pitch points; the other entries of this submenu need a target
    // note that has some.
    points.addItem (simplify, "Simplify Pitch Points  (" + f.simplifyShortcut + ")")
        .addItem (polishTake, "Polish Take", f.anyPitchPoints)
        .addItem (captureVibrato, "Convert vibrato to LFO", f.anyPitchPoints)
        .addItem (alignNoteOn, "Align Note-On  (" + f.alignNoteOnShortcut + ")", f.anyPitchPoints)
        .addItem (removePitchPoints, "Remove Pitch Points", f.anyPitchPoints)
        .addItem (convertToMidi, "Convert to Standard MIDI", f.anyPitchPoints);
    menu.addSubMenu ("Pitch Points", points).addSeparator();

    // An LFO under the pointer takes precedence and gets the edit, bake and delete entries.
    // Without one, a valid span offers a new LFO, and with neither no LFO entry appears.
    if (f.lfoIndex >= 0)
        menu.addItem (editLfo, "Edit LFO...").addItem (bakeLfo, "Bake LFO to Points").addItem (deleteLfo, "Delete LFO");
    else if (f.lfoSpanStart >= 0)
        menu.addItem (newLfo, "LFO...  (Ctrl+L)");

    if (f.hasChop)
        menu.addItem (editChop, "Edit Chop...").addItem (bakeChop, "Bake Chop").addItem (deleteChop, "Delete Chop");
    else
        menu.addItem (chop, "Chop...  (Ctrl+" + f.chopKey + ")");

    menu.addItem (ramp, "Ramp...");

    menu.addItem (arpeggiate, "Arpeggiate " + countNoun (count))
        .addItem (unison, "Detuned Unison...  (" + f.unisonKey + ")")
        .addSeparator()
        .addItem (quantize, "Quantize...  (" + f.quantizeShortcut + ")")
        .addItem (adjustTiming, "Adjust Timing...  (" + f.adjustTimingShortcut + ")")
        .addItem (transform, f.freeTransformShortcut
                                 ? "Transform (Stretch / Warp)...  (" + f.freeTransformShortcutText + ")"
                                 : juce::String ("Transform (Stretch / Warp)..."))
        .addSeparator();

    menu.addItem (changeDesign, count < 2 ? juce::String ("Change Design...")
                                          : "Change Design (" + juce::String (count) + " notes)...")
        .addItem (defaultDesign, "Use Default Design");

    RollMenu opacity;
    addOpacityItem (opacity, opacity100, "100%", f.opacity, 1.0f);
    addOpacityItem (opacity, opacity75, "75%", f.opacity, 0.75f);
    addOpacityItem (opacity, opacity50, "50%", f.opacity, 0.5f);
    addOpacityItem (opacity, opacity25, "25%", f.opacity, 0.25f);
    addOpacityItem (opacity, opacity10, "10%", f.opacity, 0.1f);
    opacity.addSeparator().addItem (opacityReset, "Reset to Full", f.opacity < 0.999f);
    menu.addSubMenu ("Opacity", opacity).addSeparator();

    // One ghost among the selected notes is enough for "Unghost", matching
    // RollNoteCommands::toggleGhost, which unghosts them all in that case.
    menu.addItem (ghost, (f.anySelectedGhost ? "Unghost " : "Ghost ") + countNoun (count));

    const juce::String soloWord = f.allTargetsSoloed ? "Unsolo " : "Solo ";
    // Uses its own target count, not the selection count: right-clicking an unselected note while
    // three others are selected still reads "Solo Note".
    menu.addItem (solo,
                  soloWord + (f.soloTargets <= 1 ? juce::String ("Note") : juce::String (f.soloTargets) + " notes"));

    RollMenu channels;
    channels.addItem (channelAuto, "Auto", true, f.channel == 0).addSeparator();

    // Channel n has the id channelAuto + n, so the 15 values after channelAuto must stay free of
    // other entries in notemenu.
    for (int n = 1; n <= 15; ++n)
        channels.addItem (channelAuto + n, "Channel " + juce::String (n), true, f.channel == n);

    menu.addSubMenu (f.channel < 1 ? juce::String ("Channel") : "Channel  (" + juce::String (f.channel) + ")",
                     channels);
    menu.addItem (follow, f.followsClickedNote ? "Stop Following Note" : "Follow Note").addSeparator();

    menu.addItem (saveStamp, "Save as Stamp...");
    RollMenu keys;
    keys.addItem (keyFromAny, "From any key (moves with the key)")
        .addItem (keyFromOwn, "From its own key only")
        .addSeparator()
        .addItem (keyAddToPlaying,
                  "Add to playing notes" + (f.holdName.isEmpty() ? juce::String() : "  (hold " + f.holdName + ")"));
    menu.addSubMenu ("Play from a key", keys);
    menu.addItem (saveChopRhythm, "Save as Chop Rhythm...");

    // The installed extensions' note-menu entries follow, added by the canvas when the menu is shown
    return menu;
}

// Resets and fills both structs for a click at position. If noteId has no working note, the parts
// that depend on the clicked note keep their defaults or get the fallbacks below.
void RollNoteMenu::gatherNoteMenu (int noteId, juce::Point<float> position, NoteMenuContext& context,
                                   NoteMenuFacts& facts) const
{
    const auto& view = ctx.viewport;
    const auto& selection = ctx.selection;
    const NoteData* clicked = ctx.document.findWorkingNote (noteId);

    context = {};
    context.clickedNoteId = noteId;
    context.beatAtPointer = view.xToBeat (position.x);
    context.noteNumberAtPointer = view.yToNoteNumber (position.y);

    if (clicked != nullptr)
    {
        const float x0 = noteScreenX (view, *clicked);
        const float w = noteScreenWidth (view, *clicked);
        // The pointer's place along the note from 0 to 1, the scale that pitch points and LFO
        // ranges use. For a note drawn from x 100 with width 200, a click at x 150 gives 0.25. A
        // width of zero gives 0 instead of a division by zero.
        const double t = w > 0.0f ? juce::jlimit (0.0, 1.0, (double) ((position.x - x0) / w)) : 0.0;
        const auto& pts = clicked->pitchPoints;

        if (pts.size() < 2)
        {
            // Fewer than two points form no segment, so the span names points 0 and 1 and this
            // flag records that the curve for them is still missing.
            context.needsCurve = true;
            context.lfoSpanStart = 0;
            context.lfoSpanEnd = 1;
        }
        else
        {
            int found = -1;

            // Finds the first segment enclosing t, both ends included. With points at 0, 0.4 and
            // 1, a t of 0.7 finds segment 1, and a t of exactly 0.4 finds the earlier segment 0.
            for (size_t k = 0; k + 1 < pts.size(); ++k)
                if (pts[k].t <= t && t <= pts[k + 1].t)
                {
                    found = (int) k;
                    break;
                }

            // Outside every segment the LFO span falls back to the whole curve: points at 0.2, 0.5
            // and 0.9 with t at 0.95 give 0 to 2. The segment fields are then left unset.
            context.lfoSpanStart = found >= 0 ? found : 0;
            context.lfoSpanEnd = found >= 0 ? found + 1 : (int) pts.size() - 1;

            if (found >= 0)
            {
                context.segmentStart = found;
                context.segmentEnd = found + 1;
            }
        }

        // Where LFO ranges overlap, the first in the list wins.
        for (size_t i = 0; i < clicked->lfos.size(); ++i)
            if (clicked->lfos[i].t0 <= t && t <= clicked->lfos[i].t1)
            {
                context.lfoIndex = (int) i;
                break;
            }
    }

    // The notes drawn hidden under a duplicate, brought up to date with the selection first
    parts.noteLayer.updateSelectionInfo();
    const auto& hiddenDuplicates = parts.noteLayer.hiddenDuplicateIds;

    // A hidden duplicate matters here only if it lies under the pointer, and the clicked note is
    // not offered as lying beneath itself.
    for (const auto& n : ctx.document.notes)
    {
        if (hiddenDuplicates.count (n.id) == 0
            || ! parts.hitTest.noteContains (ctx.viewport, n, position.x, position.y, false))
            continue;

        if (n.id != noteId)
            context.underneathNoteId = n.id;

        break;
    }

    const auto& ids = selection.getNoteIds();
    const bool clickedSelected = selection.isNoteSelected (noteId);
    facts = {};
    facts.count = std::max (1, (int) ids.size());
    facts.selectedPointCount = (int) selection.pointCount();
    facts.underneathOffered = context.underneathNoteId >= 0;
    // Looks at the whole roll, not just the place clicked.
    facts.duplicatesExist = ! hiddenDuplicates.empty();
    facts.clipboardHasNotes = ! clipboard.isEmpty();
    facts.pitchDivisions = std::max (1, ctx.keyScale.getEdoDivisions());
    // A negative copied pitch means none was copied; 0 is a valid pitch.
    facts.pitchCopied = ctx.menus.copiedPitch >= 0.0;
    facts.lfoIndex = context.lfoIndex;
    facts.lfoSpanStart = context.lfoSpanStart;
    facts.hasChop = clicked != nullptr && clicked->hasChop;
    facts.freeTransformShortcut = getAppSettings().getBool ("freeTransformShortcut");
    facts.opacity = clicked != nullptr ? clicked->opacity : 1.0f;
    facts.channel = clicked != nullptr ? clicked->channel : 0;
    facts.followsClickedNote = parts.follow.followsNote() && parts.follow.getNoteId() == noteId;

    const auto& keys = getKeyBindingMap();
    facts.quickJoinKey = keys.getKeyText (KeyMap::quickJoin);
    facts.chopKey = keys.getKeyText (KeyMap::chop);
    facts.unisonKey = keys.getKeyText (KeyMap::unison);
    facts.alignNoteOnShortcut = keys.getShortcutText (KeyMap::alignNoteOn);
    facts.quantizeShortcut = keys.getShortcutText (KeyMap::quantizeDialog);
    facts.adjustTimingShortcut = keys.getShortcutText (KeyMap::adjustTiming);
    facts.simplifyShortcut = simplifyShortcutText (ctx);
    facts.freeTransformShortcutText = keys.getShortcutText (KeyMap::freeTransform);

    int soloTargets = 0, soloed = 0;

    for (const auto& n : ctx.document.notes)
    {
        const bool selected = ids.count (n.id) != 0;
        // For pitch points and just ratios the clicked note counts even when it is outside the
        // selection.
        const bool target = selected || n.id == noteId;

        if (target && ! n.pitchPoints.empty())
            facts.anyPitchPoints = true;

        if (target && n.ratioFrom != 0 && ! facts.hasJustRatio)
            facts.hasJustRatio = true;

        if (selected && n.ghosted)
            facts.anySelectedGhost = true;

        // Solo covers the whole selection when the clicked note belongs to it, otherwise the
        // clicked note alone. With notes 4 and 5 selected, clicking 5 gives two targets and
        // clicking 9 gives one.
        if (clickedSelected ? selected : n.id == noteId)
        {
            ++soloTargets;
            soloed += n.solo ? 1 : 0;
        }
    }

    facts.soloTargets = std::max (1, soloTargets);
    // Tests the unclamped count, because with no targets 0 == 0 would otherwise claim that all are
    // soloed.
    facts.allTargetsSoloed = soloTargets > 0 && soloed == soloTargets;

    // The pitch for the hold hint comes from the live note in the store, not the working copy.
    // Without a store or a live note the name stays empty and buildNoteMenu drops the hint.
    if (auto* store = ctx.document.getStore())
        if (const auto live = NoteEdits::findNote (*store, noteId))
            facts.holdName = ctx.services.getRowLabel (live->pitch);
}

//==============================================================================
void RollNoteMenu::showNoteContextMenu (int noteId, juce::Point<float> position)
{
    if (noteId < 0)
        return;

    NoteMenuContext context;
    NoteMenuFacts facts;
    gatherNoteMenu (noteId, position, context, facts);

    auto& target = parts.menuTarget;
    auto menu = buildNoteMenu (facts);
    // Must come before show, since the popup used for placement is made from the menu as it stands
    // then.
    extensions.addExtensionsSubmenu (menu);
    // The choice arrives later, so the callback holds its own copy of context. It captures this as
    // a plain pointer and checks only the target component, so this object must live at least as
    // long as that component. A result of 0 is passed on too, and handleNoteMenuResult has to
    // accept it.
    menu.show (RollMenu::optionsBeside (target, position, menu.toPopupMenu()),
               [safe = juce::Component::SafePointer<juce::Component> (&target), this, context] (int result)
               {
                   if (safe != nullptr)
                       handleNoteMenuResult (result, context);
               });
}

void RollNoteMenu::showSelectionMenu (int thisNoteId, juce::Point<float> position)
{
    auto facts = gatherSelectionMenu (ctx, clipboard, thisNoteId);
    // Indexed by the expression panel's tab: tab 2 gives "Slide", while tabs 0 and 4 have no lane
    // name. The clamp keeps an unexpected tab inside the array, so 7 reads entry 4.
    const char* const laneNames[] = { "", "Pressure", "Slide", "Pan", "" };
    facts.simplifyLaneName = laneNames[juce::jlimit (0, 4, parts.exprPanel.getTab())];
    auto& target = parts.menuTarget;

    const auto menu = buildSelectionMenu (facts);
    // Here the callback filters out 0 itself, so handleSelectionMenuResult runs only for a real
    // choice.
    menu.show (RollMenu::optionsAt (target, position),
               [safe = juce::Component::SafePointer<juce::Component> (&target), this, thisNoteId] (int result)
               {
                   if (safe != nullptr && result != 0)
                       handleSelectionMenuResult (result, thisNoteId);
               });
}

} // namespace velmora::ui
