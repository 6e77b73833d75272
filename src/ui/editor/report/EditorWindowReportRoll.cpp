// The window report's lines about the roll's small panels: the number of notes, whether a pointer button is held on the
// roll, the Layers card's ghost pattern rows, the Note Design card's Global pitch range, the STATES panel's rows with
// their note miniatures, the Stamp tool's side panel with its tabs, stamp cards and audition key chip, the Save as
// Stamp card, the custom chord card with its keys, the selected notes, the Brush tool's floating panel, the tool
// buttons, the Perform tool's panel and gesture, and the pitch LFOs of the primary note with the one edited on the
// canvas.

#include "ui/editor/report/EditorWindowReport.h"

#include <algorithm>

#include "engine/settings/AppSettings.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/platform/GamepadManager.h"
#include "ui/platform/HostVisibleArea.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorPainters.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/canvas/RollHeartbeat.h"
#include "ui/roll/commands/RollGamepadCursor.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/design/RollNoteDesignPresses.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollStates.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollCurveGestures.h"
#include "ui/roll/drags/RollSelectionBoxes.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/extensions/RollRunner.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/paint/RollCanvasOverlays.h"
#include "ui/roll/paint/RollChannelBadges.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/paint/RollPointLabels.h"
#include "ui/roll/panels/PerformOverlay.h"
#include "ui/roll/panels/RollLayersPanel.h"
#include "ui/roll/panels/RollModifierTip.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGestureQueries.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/stamp/RollChordAudition.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/stamp/RollCustomChordCard.h"
#include "ui/roll/stamp/RollSaveStampCard.h"
#include "ui/roll/stamp/RollStampBrowser.h"
#include "ui/roll/stamp/RollStampPanel.h"
#include "ui/roll/tools/RollBrush.h"
#include "ui/roll/tools/RollLiveTools.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollModePills.h"
#include "ui/roll/view/RollScaleHighlight.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tools/stamps/SavedStamp.h"
#include "ui/tools/stamps/StampLibrary.h"
#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** "roll_lfo_pull NOTE x0 x1 y" for each pull-up rail drawn; "roll_lfo NOTE INDEX" for each pitch LFO of the
    primary note and of the note edited on the canvas: whether it is edited, its depth and cycles, its speed post
    (x, top, bottom) and region bar (x0, x1, y) as placed, and the speed card while it is open; then
    "roll_lfo_point NOTE INDEX J x y" for each depth point of the edited LFO.
*/
void writeLfoReportLines (PianoRollEditor& roll, const juce::Component& window, juce::String& lines)
{
    const auto& edit = roll.getLfoEdit();
    const auto& view = roll.getViewport();
    const auto& hits = roll.getHitTest();
    const auto onWindow = [&window, &roll] (float x, float y)
    { return window.getLocalPoint (&roll, juce::Point<float> (x, y)).roundToInt(); };
    const int primary = roll.getSelection().getPrimaryId();

    // The pull-up rails drawn last: a drag up from one makes a new pitch LFO
    for (const auto& rail : edit.pullUpRails)
    {
        const auto from = onWindow (rail.box.getX(), rail.box.getCentreY()), to = onWindow (rail.box.getRight(), 0.0f);
        lines << "\nroll_lfo_pull " << rail.noteId << " " << from.x << " " << to.x << " " << from.y;
    }

    for (const int noteId : { primary, edit.getNoteId() == primary ? -1 : edit.getNoteId() })
    {
        const auto* note = roll.getWorkingCopy().findWorkingNote (noteId);

        if (noteId < 0 || note == nullptr)
            continue;

        for (int k = 0; k < (int) note->lfos.size(); ++k)
        {
            const auto& lfo = note->lfos[(size_t) k];
            const bool edited = edit.isEdited (noteId, k);
            float postX = 0.0f, postTop = 0.0f, postBottom = 0.0f, x0 = 0.0f, x1 = 0.0f, railY = 0.0f;
            lines << "\nroll_lfo " << noteId << " " << k << " edited=" << (edited ? 1 : 0)
                  << " depth=" << juce::String (lfo.depth, 4) << " cycles=" << juce::String (lfo.cycles, 4);

            if (hits.lfoDepthHandle (view, *note, k, postX, postTop, postBottom))
            {
                const auto top = onWindow (postX, postTop), bottom = onWindow (postX, postBottom);
                lines << " post " << top.x << " " << top.y << " " << bottom.y;
            }

            if (hits.lfoRail (view, *note, k, x0, x1, railY))
            {
                const auto from = onWindow (x0, railY), to = onWindow (x1, railY);
                lines << " rail " << from.x << " " << to.x << " " << from.y;
            }

            if (edited && edit.isSpeedCardOpen (noteId, k) && ! edit.getSpeedBox().isEmpty())
                lines << " card "
                      << platform::formatRectangleText (window.getLocalArea (&roll, edit.getSpeedBox().toNearestInt()));

            juce::Point<float> at;

            for (int j = 0; edited && j < (int) lfo.depthEnv.size(); ++j)
                if (roll.getPointerRouter().getCurveGestures().lfoPointPosition (view, *note, k, j, at))
                {
                    const auto p = onWindow (at.x, at.y);
                    lines << "\nroll_lfo_point " << noteId << " " << k << " " << j << " " << p.x << " " << p.y;
                }
        }
    }
}
} // namespace

juce::String writeRollPanelReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window)
{
    auto& roll = const_cast<VelmoraAudioProcessorEditor&> (editor).getPianoRoll();
    juce::String lines;

    if (! roll.isShowing() || roll.getTopLevelComponent() != &window)
        return lines;

    const auto onWindow = [&window, &roll] (juce::Rectangle<float> area)
    { return platform::formatRectangleText (window.getLocalArea (&roll, area.toNearestInt())); };

    // How many notes the roll shows (a placement or an erase tells by it)
    lines << "\nroll_notes count=" << (int) roll.getWorkingCopy().notes.size();

    // Where the tool buttons take their presses, and the Perform tool's panel and gesture while it is the tool
    const auto toolButtons = roll.getPaintPass().getCanvasChrome().getToolButtonLayout();

    for (int i = 0; i < toolButtons.count; ++i)
        lines << "\nroll_tool_button " << i << " at " << onWindow (toolButtons.button (i));

    // The playback bar's grid-menu, TRIGGER and gear buttons as last painted
    {
        const auto& bar = roll.getPaintPass().getCanvasChrome().getPlaybackBarLayout();
        lines << "\nroll_playback_bar grid_menu " << onWindow (bar.gridMenu) << " trigger " << onWindow (bar.trigger)
              << " gear " << onWindow (bar.gear);
    }

    // Where the playhead stands while the roll plays (a take's beats pass under it)
    lines << "\nroll_playhead beat=" << juce::String (roll.getPlayback().getPlayheadBeat(), 3);

    // The runner (Ctrl+Shift+R) as it is drawn: whether it shows, the point on the curve under its feet and its side,
    // and the playhead's x, all in the window
    {
        const auto placement = roll.getPainters().getRunner().placeRunner();
        const auto feet = window.getLocalPoint (&roll, juce::Point<float> (placement.x, placement.y));
        const auto head = window.getLocalPoint (
            &roll, juce::Point<float> (roll.getViewport().beatToX (roll.getPlayback().getPlayheadBeat()), 0.0f));
        lines << "\nroll_runner on=" << (roll.getPainters().getRunner().isRunnerEnabled() ? 1 : 0)
              << " shown=" << (placement.shown ? 1 : 0) << " x=" << juce::String (feet.x, 1)
              << " y=" << juce::String (feet.y, 1) << " size=" << juce::String (placement.size, 1)
              << " playhead_x=" << juce::String (head.x, 1);
    }

    // The notes the scrub audition (Alt + right drag) sounds, and its beat (-1 while it sounds nothing)
    {
        const auto& previews = roll.getPointerRouter().getPreviews();
        juce::StringArray scrubbed;

        for (const auto& voice : previews.scrubNotes)
            scrubbed.add (juce::String (voice.note));

        lines << "\nroll_scrub beat=" << juce::String (previews.lastScrubBeat, 3)
              << " notes=" << (scrubbed.isEmpty() ? juce::String ("-") : scrubbed.joinIntoString (","));
    }

    // Whether a pointer button is held down on the roll: a drag runs until its release has been handled
    lines << "\nroll_pointer held=" << (roll.isMouseButtonDown (true) ? 1 : 0);

    // The modifier tip while it has text: whether it has been drawn since its text came, where, and its lines
    if (const auto& tip = roll.getPainters().getModifierTip(); tip.hasTip())
    {
        const auto& record = tip.getRecord();
        lines << "\nroll_modifier_tip drawn=" << (record.modifierTipPainted ? 1 : 0) << " at "
              << onWindow (tip.getModifierTipBounds()) << " " << record.modifierTipLine1 << " | "
              << record.modifierTipLine2;
    }

    // The names the piano keys show, as they were painted
    for (const auto& row : roll.getPaintPass().getHeaderChrome().getPianoKeys().getRows())
        if (row.text.isNotEmpty())
            lines << "\nroll_key_label " << row.note << " " << row.text;

    // The rows the piano keys were painted for, as NOTE:Y:HEIGHT (the key's top and height in the window) from the
    // top down (a fold to the scale leaves some out)
    {
        juce::StringArray painted;

        for (const auto& row : roll.getPaintPass().getHeaderChrome().getPianoKeys().getRows())
        {
            const auto key = window.getLocalArea (&roll, row.key);
            painted.add (juce::String (row.note) + ":" + juce::String (key.getY()) + ":"
                         + juce::String (key.getHeight()));
        }

        lines << "\nroll_key_rows " << (painted.isEmpty() ? juce::String ("-") : painted.joinIntoString (","));
    }

    // The holds a press arms (a handle's tap, a curve segment's whole-note grab) and whether a note move runs
    {
        const auto queries = roll.getPointerRouter().getGestureQueries();
        lines << "\nroll_holds point=" << (queries.isPointHoldArmed() ? 1 : 0)
              << " segment=" << (roll.getHeartbeat().getPendingHold().armed ? 1 : 0)
              << " note_move=" << (queries.isNoteDragRunning() ? 1 : 0);
    }

    // The open Tuning Snap panel's controls as last painted, and the line that says what the bass root does
    // (0,0 0x0 while it is not drawn)
    if (roll.getPanels().getTuningPanels().isPanelOpen())
    {
        const auto& tuning = roll.getPanels().getTuningPanels().getPanel().getAreas();
        lines << "\nroll_tuning_panel panel " << onWindow (tuning.panel) << " bass_auto " << onWindow (tuning.bassAuto)
              << " scale_key " << onWindow (tuning.scaleKey) << " import " << onWindow (tuning.importButton)
              << " action " << onWindow (tuning.action) << " close " << onWindow (tuning.close) << " rule "
              << onWindow (tuning.rootRule);
    }

    // The expression panel's "+" that adds a CC lane, after its lane tabs (0,0 0x0 while the panel is closed)
    lines << "\nroll_lane_add at " << onWindow (roll.getExpressionPanel().getLayout().addLaneTabBounds);

    // The playback offset's badge over the note area's top left as last painted (0,0 0x0 while it is not drawn)
    lines << "\nroll_offset_badge at "
          << onWindow (roll.getPainters().getCanvasOverlays().getPlaybackOffsetBadgeBounds());

    // The ruler-sound toggle and whether the ruler is heard
    lines << "\nroll_ruler_sound on=" << (getAppSettings().getBool ("rulerSound") ? 1 : 0) << " at "
          << onWindow (roll.getPaintPass().getHeaderChrome().getTimelineBar().getRulerSoundButtonRect());

    if (roll.getToolState().currentTool == RollTool::perform)
    {
        const auto& live = roll.getTools().getLiveTools();
        const auto& perform = roll.getTools().getPerformOverlay();
        lines << "\nroll_perform playing=" << (roll.getPlayback().isRunning() ? 1 : 0)
              << " row_height=" << juce::roundToInt (roll.getViewport().getRowHeight())
              << " panel=" << (perform.performPanelOpen ? 1 : 0) << " active=" << (live.performActive ? 1 : 0)
              << " pending=" << (live.performPending ? 1 : 0) << " note=" << live.performNote
              << " samples=" << (int) perform.performSamples.size() << " button at "
              << onWindow (perform.hits.button.toFloat());
    }

    // The mode pills as last drawn, and whether the key and scale window and the Tuning Snap panel are open
    const auto& modePills = roll.getPaintPass().getCanvasChrome().getModePills();

    for (int id = 1; id <= RollModePills::maxId; ++id)
        if (const auto pill = modePills.getPillBounds (id); ! pill.isEmpty())
            lines << "\nroll_mode_pill " << id << " at " << onWindow (pill);

    lines << "\nroll_scale_dialog open=" << (roll.getCommands().getScaleHighlight().getWindow() != nullptr ? 1 : 0)
          << "\nroll_tuning_snap open=" << (roll.getPanels().getTuningPanels().isPanelOpen() ? 1 : 0);

    writeLfoReportLines (roll, window, lines);

    // The game controller: whether it polls, the open controller and the "Game Controller" switch's last line
    {
        const auto& pad = GamepadManager::getInstance();
        const auto* cursor = roll.getTools().findGamepadCursor();
        lines << "\nroll_gamepad running=" << (pad.isRunning() ? 1 : 0)
              << " connected=" << (pad.getState().connected ? 1 : 0)
              << " crosshair=" << (cursor != nullptr && cursor->padCursor.active ? 1 : 0) << " message "
              << (pad.getSwitchMessage().isEmpty() ? juce::String ("-") : pad.getSwitchMessage());

        // The "Game Controller" switch's row while User Preferences shows it inside its scrolled page
        if (auto& prefs = roll.getPanels().getPreferences(); prefs.preferencesOpen())
        {
            const auto& layout = prefs.getLayout();

            for (const auto& element : layout.elements)
                if (element.settingKey == "gamepadEnabled" && layout.viewport.contains (element.area.getCentre()))
                    lines << "\nroll_prefs_row gamepadEnabled at " << onWindow (element.area);
        }
    }

    // The Layers card's pattern rows while it is open: each ghost pattern's colour chip
    if (auto& layers = roll.getPanels().getLayersPanel(); layers.layersPanelOpen())
        for (const auto& hit : layers.getAreas().patternSwatches)
            lines << "\nroll_layers_pattern " << hit.patternId << " swatch " << onWindow (hit.area)
                  << " colour=" << juce::String::toHexString ((int) hit.colour).paddedLeft ('0', 8);

    // The corner buttons of the roll's header strip as last painted: STATES and Layers
    {
        const auto& strip = roll.getPointerRouter().getHeaderStripPresses().areas;
        lines << "\nroll_corner_buttons states " << onWindow (strip.states) << " layers " << onWindow (strip.layers);
    }

    // ... and each pattern's row (a press on it hides or shows that pattern's ghost)
    if (auto& layers = roll.getPanels().getLayersPanel(); layers.layersPanelOpen())
        for (const auto& hit : layers.getAreas().patternRows)
            lines << "\nroll_layers_row " << hit.patternId << " at " << onWindow (hit.area);

    // The other patterns' ghost notes the roll draws: pitch, start and length in beats
    for (const auto& ghost : roll.getPanels().getLayersPanel().collectPatternGhostNotes())
        lines << "\nroll_ghost_note " << ghost.note.pitch << " " << juce::String (ghost.note.start, 3) << " "
              << juce::String (ghost.note.length, 3) << " " << ghost.name;

    // The open Note Design card's Global pitch range: its mapping, both bounds and the MIN and MAX chips
    if (const auto& st = roll.getPanels().getNoteDesign().getState(); st.designPanelOpen)
    {
        const auto& hits = roll.getPanels().getNoteDesignPresses().getHits();
        lines << "\nroll_design_range global=" << (st.designPitchGlobal ? 1 : 0)
              << " hz=" << (st.designRangeInHz ? 1 : 0) << " min=" << juce::String (st.designRangeMinPitch, 3)
              << " max=" << juce::String (st.designRangeMaxPitch, 3) << " min_chip " << onWindow (hits.pitchLow)
              << " max_chip " << onWindow (hits.pitchHigh);

        // The card, its FILL row, the expression sources (Vel first) and gradient presets in view (by their number
        // in the file format), Cancel and Apply
        const auto area = [&] (const juce::String& name, juce::Rectangle<float> r)
        {
            if (! r.isEmpty())
                lines << "\nroll_design_area " << name << " at " << onWindow (r);
        };
        area ("panel", hits.panel);
        area ("fill_solid", hits.fillSolid);
        area ("fill_gradient", hits.fillGradient);
        area ("fill_by_expression", hits.fillByExpression);

        for (size_t i = 0; i < hits.exprSources.size(); ++i)
            if (hits.inBody (hits.exprSources[i], hits.exprSources[i].getCentre()))
                area ("source." + juce::String ((int) i), hits.exprSources[i]);

        for (size_t i = 0; i < hits.gradientPresetCells.size(); ++i)
            if (hits.inBody (hits.gradientPresetCells[i], hits.gradientPresetCells[i].getCentre()))
                area ("gradient_preset." + juce::String ((int) i), hits.gradientPresetCells[i]);

        area ("cancel", hits.cancel);
        area ("apply", hits.apply);
    }

    // The STATES panel's rows while it shows: each state's row and the miniature of its notes
    for (const auto& row : roll.getPanels().getStates().getHits().rows)
        lines << "\nroll_state_row " << row.stateId << " box " << onWindow (row.bounds) << " thumbnail "
              << onWindow (row.thumbnail)
              << " colour=" << juce::String::toHexString ((int) row.noteColour).paddedLeft ('0', 8)
              << " note_pixels=" << row.notePixels
              << " digest=" << juce::String::toHexString ((juce::int64) row.digest);

    // The pitch points' value boxes and the channel badges as the last paint drew them
    for (const auto& box : roll.getPainters().getPointLabels().getDrawnBoxes())
        lines << "\nroll_point_box " << box.noteId << " at " << onWindow (box.bounds) << " count=" << box.count
              << " fade=" << juce::String (box.fade, 2) << " " << box.label.name;

    for (const auto& badge : roll.getPainters().getChannelBadges().getDrawnBadges())
    {
        const auto centre = window.getLocalPoint (&roll, badge.centre);
        lines << "\nroll_channel_badge " << badge.noteId << " channel=" << badge.channel
              << " round=" << (badge.round ? 1 : 0) << " x=" << juce::String (centre.x, 1)
              << " y=" << juce::String (centre.y, 1) << " size=" << juce::String (badge.size, 1) << " colour="
              << juce::String::toHexString ((int) RollChannelBadges::channelColour (badge.channel).getARGB())
                     .paddedLeft ('0', 8);
    }

    // The STATES panel's + LOG button while the panel shows
    if (const auto& states = roll.getPanels().getStates().getHits(); ! states.panel.isEmpty())
        lines << "\nroll_states_panel at " << onWindow (states.panel) << " log " << onWindow (states.log);

    // The STATES button and, while the panel shows, its buttons, its DAW switch timing segments and its subtitle
    if (const auto button = roll.getPointerRouter().getHeaderStripPresses().areas.states; ! button.isEmpty())
        lines << "\nroll_states_button at " << onWindow (button);

    if (const auto& states = roll.getPanels().getStates(); ! states.getHits().panel.isEmpty())
    {
        const auto& hits = states.getHits();
        lines << "\nroll_states_panel at " << onWindow (hits.panel) << " close " << onWindow (hits.close) << " log "
              << onWindow (hits.log) << " | " << states.subtitleText();

        for (size_t i = 0; i < hits.timing.size(); ++i)
            lines << "\nroll_states_timing " << (int) i << " at " << onWindow (hits.timing[i]);
    }

    // The Stamp tool's side panel while it shows: its tab, form and the chord chosen, then each chip of its Chords tab
    if (const auto& stamp = roll.getTools().getStampPanel(); ! stamp.stampPanelBounds.isEmpty())
    {
        const auto& chords = roll.getTools().getChordTool();
        const auto& areas = stamp.getLayout();
        lines << "\nroll_stamp_panel tab=" << stamp.stampPanelTab << " collapsed=" << (areas.collapsed ? 1 : 0)
              << " family=" << chords.chordFamilyIndex << " type=" << chords.chordTypeIndex
              << " inversion=" << chords.chordInversion
              << " chord=" << juce::String (chords.getSelectedChordType().name).replace (" ", "_") << " box "
              << onWindow (stamp.stampPanelBounds);

        for (const auto& chip : areas.chips)
            lines << "\nroll_stamp_chip " << (int) chip.kind << " " << chip.value << " " << (chip.chosen ? 1 : 0) << " "
                  << chip.text.replace (" ", "_") << " at " << onWindow (chip.bounds);

        // The panel's two tabs (absent on the compact bar), then on the Stamps tab each card of the visible list:
        // its place in the shown list, whether it is the chosen stamp, its name and its rectangle
        if (! areas.collapsed)
            lines << "\nroll_stamp_tab 0 " << (stamp.stampPanelTab == 0 ? 1 : 0) << " Chords at "
                  << onWindow (areas.chordsTab) << "\nroll_stamp_tab 1 " << (stamp.stampPanelTab == 1 ? 1 : 0)
                  << " Stamps at " << onWindow (areas.stampsTabBox);

        if (areas.stampsTab && ! areas.collapsed)
        {
            auto& browser = roll.getTools().getStampBrowser();
            const auto& cards = browser.getLayout();
            const auto& library = StampLibrary::getInstance();
            const auto visible =
                juce::Rectangle<float> (cards.list.getX(), cards.listTop, cards.list.getWidth(), cards.viewHeight);

            for (int n = 0; n < (int) cards.shown.size(); ++n)
            {
                const auto box = cards.cardBox (n, browser.stampScroll).getIntersection (visible);
                const auto* saved = library.getStamp (cards.shown[(size_t) n]);

                if (saved == nullptr || box.isEmpty())
                    continue;

                const bool chosen = saved->file != juce::File() && saved->file == browser.stampPanelSelection;
                lines << "\nroll_stamp_card " << n << " " << (chosen ? 1 : 0) << " " << saved->name.replace (" ", "_")
                      << " at " << onWindow (box);
            }
        }

        // What the chord audition sounds: the hover chord's pitches ("-" none), whether the audition key holds a
        // chord and whether the preview player or live notes play one
        {
            const auto& audition = roll.getTools().getChordAudition();
            juce::StringArray hovered;

            for (const auto& voice : roll.getPointerRouter().getPreviews().stampHoverNotes)
                hovered.add (juce::String (voice.pitch));

            lines << "\nroll_stamp_audition hover="
                  << (hovered.isEmpty() ? juce::String ("-") : hovered.joinIntoString (","))
                  << " key_held=" << (audition.chordAuditionKeyHeld ? 1 : 0)
                  << " preview=" << (audition.chordPreviewPlaying ? 1 : 0)
                  << " live=" << (audition.chordLiveNotesHeld ? 1 : 0);
        }

        // The audition key chip ("capturing=1" while it waits for a key) and its Reset chip, shown beside a key the
        // user chose
        if (! areas.keyChip.isEmpty())
        {
            const auto& audition = roll.getTools().getChordAudition();
            lines << "\nroll_stamp_key capturing=" << (audition.auditionKeyCapturing ? 1 : 0) << " chip "
                  << onWindow (areas.keyChip);

            if (! areas.resetChip.isEmpty())
                lines << " reset " << onWindow (areas.resetChip);
        }
    }

    // The open Save as Stamp card: the tags chosen so far, then its "+ Add" chip, each tag chip and its buttons
    if (roll.getPanels().getOpenPanels().isOpen<RollSaveStampCard>())
    {
        auto& card = roll.getTools().getSaveStampCard();
        const auto l = card.layoutCard (roll.getLocalBounds().toFloat());
        lines << "\nroll_save_stamp_card tags=" << card.pendingStampTags.joinIntoString (",").replace (" ", "_")
              << " add " << onWindow (l.add) << " cancel " << onWindow (l.cancel) << " save " << onWindow (l.save);

        for (const auto& [tag, box] : l.chips)
            lines << "\nroll_save_stamp_chip " << tag.replace (" ", "_") << " at " << onWindow (box);
    }

    // The open Create / Edit Custom Chord card: the chord being edited (-1: a new one), the intervals chosen, the
    // name (spaces as "_", "-" for none), whether the roll's prompt for it shows, its name field and buttons, then
    // each key of its keyboard with its interval and whether it is lit
    if (roll.getTools().getCustomChordDialog().isCustomChordDialogOpen())
    {
        const auto& card = roll.getTools().getCustomChordCard();
        const auto* prompt = roll.getPanels().getConfirmDialog();
        juce::StringArray intervals;

        for (const int interval : card.customChordDraftIntervals)
            intervals.add (juce::String (interval));

        lines << "\nroll_custom_chord_card edit=" << card.customChordEditIndex
              << " intervals=" << intervals.joinIntoString (",") << " named="
              << (card.customChordDraftName.isEmpty() ? juce::String ("-")
                                                      : card.customChordDraftName.replace (" ", "_"))
              << " prompt=" << (prompt != nullptr && prompt->isShowing() ? 1 : 0) << " name "
              << onWindow (card.nameFieldRect()) << " cancel " << onWindow (card.cancelRect()) << " save "
              << onWindow (card.saveRect());

        const auto& chosen = card.customChordDraftIntervals;

        for (int interval = 0; interval <= 24; ++interval)
        {
            const bool lit = std::find (chosen.begin(), chosen.end(), interval) != chosen.end();
            lines << "\nroll_custom_chord_key " << interval << " " << (lit ? 1 : 0) << " at "
                  << onWindow (card.keyRect (interval));
        }
    }

    // The selected notes with their box, and the Brush panel while it is shown: its settings, its colour form and its controls
    {
        const auto& selection = roll.getSelection();
        juce::StringArray ids;

        for (const int id : selection.getNoteIds())
            ids.add (juce::String (id));

        lines << "\nroll_selection notes=" << (int) selection.noteCount()
              << " ids=" << (ids.isEmpty() ? juce::String ("-") : ids.joinIntoString (","))
              << " primary=" << selection.getPrimaryId();

        // The box drawn round the selection, whose handles drag it
        juce::Rectangle<float> box;
        bool withCentre = false;

        if (roll.getPointerRouter().getSelectionBoxes().getShownBox (box, withCentre))
            lines << " box " << onWindow (box);
    }

    // (the panel hides while a modal panel such as the Brush colour form is open: its rectangles are empty then)
    if (roll.getToolState().currentTool == RollTool::brush)
    {
        const auto& brush = roll.getTools().getBrush().getPanel().getLayout();
        const auto& settings = getAppSettings();
        const auto& design = roll.getPanels().getNoteDesign().getState();
        lines << "\nroll_brush_panel shown=" << (brush.panel.isEmpty() ? 0 : 1)
              << " simplify=" << juce::String (settings.getDouble ("brushSimplify"), 3)
              << " snap=" << (settings.getBool ("brushSnapStart2") ? 1 : 0)
              << " colour=" << juce::String::toHexString ((juce::int64) settings.getBrushColour())
              << " colour_form=" << (design.designPanelOpen && design.designBrushMode ? 1 : 0) << " box "
              << onWindow (brush.panel) << " slider " << onWindow (brush.slider) << " snap_toggle "
              << onWindow (brush.checkbox) << " auto " << onWindow (brush.autoSwatch) << " colour_button "
              << onWindow (brush.chosenSwatch) << " title " << onWindow (brush.title);
    }

    return lines;
}

} // namespace velmora::ui
