#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{
class VelmoraAudioProcessorEditor;
class MidiTriggerDialog;

/** What the window report says about the world around the window. */
struct WindowReportContext
{
    juce::String hostDescription, osName;
    juce::String uiScaleLine; ///< UiScaleSettings::appendUiScaleReport
};

/** The window report: how a window sits in its host, its parents, its native window and their chain, the displays,
    the area the host shows and the display that holds it. Lines joined with "\n", none after the last.
*/
juce::String writeWindowReport (const juce::Component& editor, const WindowReportContext& context);

/** The report of the plug-in window, with the host, the system and the UI-scale line of the settings. */
juce::String writeWindowReport (const VelmoraAudioProcessorEditor& editor);

/** File > Help > "Copy Window Report": the report goes to the clipboard and the status line says so. Until another
    message replaces that notice, a report gives the message it covered as the status line's, so that a report
    never reads the notice of the one before it.
*/
void copyWindowReportToClipboard (VelmoraAudioProcessorEditor& editor);

/** The window report's lines about the rack (EditorWindowReportRack.cpp): the guide card and its "GOT IT" while
    it shows; while the rack page shows, its header figures and, in the window's coordinates, its "+ ADD" button,
    its cards, the ports with menus and the middles of the wires a right-click finds. Each line starts with "\n".
*/
juce::String writeRackReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window);

/** The window report's lines about the roll's small panels (EditorWindowReportRoll.cpp), in the window's
    coordinates while the roll shows in it: "roll_layers_pattern", each ghost pattern's colour chip while the Layers
    card is open; "roll_design_range", the open Note Design card's Global pitch mapping, its bounds and its MIN and
    MAX chips, and one "roll_design_area" per control of that card a test presses (panel, the FILL row's three,
    source.N and gradient_preset.N in view, cancel, apply); "roll_state_row", each row of the shown STATES panel and the miniature of its notes; "roll_states_button",
    the STATES button; "roll_states_panel" (the panel, its close and log buttons and, after " | ", its subtitle) and
    one "roll_states_timing" per DAW switch timing segment while the panel shows. Each line starts with "\n".
*/
juce::String writeRollPanelReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window);

/** The window report's lines about the voice (EditorWindowReportVoice.cpp): "voice_input", "voice_track" and
    "voice_tune", the recorder's and the live tracker's settings as "key=value" under their preset keys;
    "voice_panel", the voice panel's choices the editor keeps; "voice_out", the OUT page's notes, switch grid,
    velocity and output switches; "voice_sounds", the TRIG page's sounds (type, takes and sample of each, the
    one-shot slots' lengths); "voice_cal", the current profile's name and, while the voice panel is open, its
    calibration (open card, guided mode, measurements done) and its profile box (the entry shown and the saved
    profiles listed). Each line starts with "\n".
*/
juce::String writeVoiceReportLines (const VelmoraAudioProcessorEditor& editor);

/** The window report's lines about recipes (EditorWindowReportRecipes.cpp), none while no synth is loaded and no
    recipe state is held: "recipe_recording", whether a
    recording runs and its synth; "recipe_undo", the name and synth of the step Recipes > Undo puts back ("-" for
    none); while the Save Recipe dialog shows, "recipe_dialog" with its card, Save and Cancel buttons, fields, ticked
    count and whether it can save, and one "recipe_dialog_line" per change (its tick box, ticked or not, its text),
    in the window's coordinates. Each line starts with "\n".
*/
juce::String writeRecipeReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window);

/** The window report's lines about the MIDI trigger window (EditorWindowReportTriggers.cpp), while the roll shows:
    "trigger_strip", the roll's trigger mode and its TRIGGER and trigger settings buttons in the window's coordinates;
    "trigger_window", open=0, or open=1 with popped, the coordinates used (the window's while docked, the screen's
    while popped out), the title, learn row, selected row, cue count, bounds and buttons; one "trigger_cue" per cue
    (note, ANY KEY, OCT, enabled, name, start, end, sync, launch and its row's cells). Each line starts with "\n".
*/
juce::String writeTriggerReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window);

/** The trigger window's MOD MATRIX lines ("trigger_matrix", one "trigger_route" per route), each control's place
    given by place (EditorWindowReportTriggerRoutes.cpp).
*/
juce::String writeTriggerRouteReportLines (MidiTriggerDialog& dialog,
                                           const std::function<juce::String (juce::Rectangle<float>)>& place);

/** The window report's lines about the trackpad panel (EditorWindowReportTrackpad.cpp), while it is open:
    "trackpad_panel" (its place, the layout's name, region count, selection and play state), "trackpad_hint" (the
    hint line's text), "trackpad_pad" (the pad area), one "trackpad_region" per region (its place and its fractions
    of the pad) and one "trackpad_spot" per control of the last paint (kind, value, place), in the window's
    coordinates. Each line starts with "\n".
*/
juce::String writeTrackpadReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window);

/** The window report's lines about the start-up news (EditorWindowReportNews.cpp): "startup_news", whether the
    window's What's New check and its start-up prompt are done and the settings they read and write; "folder_notice",
    whether the notice of the start-up folder move waits to show and whether it showed; "update_banner",
    whether it shows, where, and its "Get update" button; and while What's New is open, "whatsnew" (the tab, the
    unseen count, the sync state and the start-up box), one "whatsnew_control" per control (the card, the tabs, the
    close cross, the Close button, the start-up box) and one "whatsnew_version" per release-notes version (expanded
    or not, newer, its header row and "Update to" button), in the window's coordinates. Each line starts with "\n".
*/
juce::String writeNewsReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window);

/** The window report's lines about the lessons (EditorWindowReportLessons.cpp): "lesson_overlay" (the mode, the
    current step's id, the lesson and the steps done ahead), "lesson_help" (the roll's [?] button) and
    "lesson_quickstart_link" (the Quick Start card's lessons link and its close box, while the card shows); while a card shows,
    "lesson_card" (the card or bubble) and one "lesson_button" per control its last paint laid out (close, back,
    next, primary, secondary, dismiss, language, row N, ways N, pill N), in the window's coordinates. Each line
    starts with "\n".
*/
juce::String writeLessonReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window);

/** The window report's lines about the window's answers to the lessons (EditorWindowReportLessonAnchors.cpp): one
    "lesson_anchor" per target outside the roll (its key, its area in the window's coordinates, 0,0 0x0 when it has
    none, and whether its step counts as done) and "lesson_editor" (whether the overlay steps aside, whether the
    bend-range step still needs MIDI Settings, whether a hosted editor shows, and the dialog's bend rows). Written
    before the other lesson lines; each line starts with "\n".
*/
juce::String writeLessonAnchorReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window);

/** The window report's lines about the video (EditorWindowReportVideo.cpp): "video_state", the video the Scrivet
    remembers (path, anchor beat and seconds, rate, offset, ON TOP, marker count); while the video window exists,
    "video_window", its place on the screen, title, whether it shows, whether a clip is loaded, ready and playing, the
    video time, the beat that time plays at, the roll's playhead beat, the rate, the followed clock, the marker count
    and the error text. Each line starts with "\n".
*/
juce::String writeVideoReportLines (const VelmoraAudioProcessorEditor& editor);

/** The window report's lines about the visualiser windows (EditorWindowReportScope.cpp): "visualiser_count", the
    number open and whether the scope tap runs; "visualiser_header_scope", where the header scope is while it shows;
    per window "visualiser", its bounds, mode, lock, hidden controls,
    picker, colour, pitch source, learned note and what its views hold, and "visualiser_hits", the controls its last
    paint laid out, in the window's coordinates. Each line starts with "\n".
*/
juce::String writeVisualiserReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window);

/** The window report's lines about the MIDI Settings dialog (EditorWindowReportMidiEntry.cpp): "midi_values", the
    processor's per-note, global and pitch-wheel ranges, output mode and playback offset; "midi_settings", whether the
    dialog is open, its tab and its entry card's kind and text; "midi_settings_chips" (the five chips of each range
    row), "midi_settings_tabs", "midi_settings_offset_box" and "midi_settings_panel" of the open dialog's tab or, while none is open, where a
    dialog opened now lays them out on its MPE & PITCH and MIDI OUT tabs; "midi_settings_card" with its Apply and
    Cancel while the entry card shows; in the window's coordinates. Each line starts with "\n".
*/
juce::String writeMidiEntryReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window);

/** The window report's lines about Scan Audio (EditorWindowReportScan.cpp): "scan_render", whether a render runs,
    the scan's range and add-as choices and, while it shows, the progress card; "scan_card", open=0, or open=1 with
    the card, its Close label, its six buttons (render, load, loop, whole, new_layer, replace: each enabled or
    disabled, on or off), the drop zone, whether files are dragged over it and the render hint (last: it has
    spaces), in the window's coordinates. Each line starts with "\n".
*/
juce::String writeScanReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window);

/** The window report's line about the roll's Export panel (EditorWindowReportExport.cpp): "roll_export", open=0,
    or open=1 with its page (0 MIDI, 1 AUDIO, 2 SCRIVET), its card, close cross, three tabs, the MIDI page's export
    button, the AUDIO page's render button and the SCRIVET page's save button (each as the last paint laid it out,
    empty when not drawn) and whether a render is possible, in the window's coordinates. Starts with "\n".
*/
juce::String writeExportReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window);

/** The window report's lines about the playlist (EditorWindowReportPlaylist.cpp): "playlist_view", whether it shows,
    the pattern the roll edits (its open pattern, -1 for none) and whether it shows in the editor's window (docked);
    while its own window exists, "playlist_window", whether that shows and whether it still holds its place against
    the window manager (placing). Each line starts with "\n".
*/
juce::String writePlaylistReportLines (const VelmoraAudioProcessorEditor& editor);

/** The window report's lines about the roll's commands (EditorWindowReportRollPage.cpp): one "roll_menu_item" per
    item the keyboard reaches in the last menu the roll showed, with the keys that reach it and its label
    (see RollMenu::lastShownKeyPaths); while the roll shows, one "roll_note" per note (the first 64: id, pitch, start,
    length, pitch points, chop, link group, attached-to key), one "roll_tool_window" per open tool window (tune,
    strum, chop, simplify, pitch_simplify, lfo) followed by a "roll_tool_window_button" per button with a text (its place
    in the window's coordinates, then the text), "roll_expression_window" while the Expression window shows (its place,
    the lane it edits, its page, whether it holds an edit and its lane chip, followed by its buttons as
    "roll_tool_window_button expression"), one "roll_lane_tab" per lane tab of the expression panel (0
    velocity, 1 pressure, 2 slide, 3 pan, from 4 the CC lanes), "roll_lane_not_heard" (the open lane and its notice)
    while the instrument does not hear the lane the panel shows, and "roll_commands" (transform: the stretch box or
    the lattice shows, adjust_timing: the panel is open; 1 while on). Each line starts with "\n".
*/
juce::String writeRollMenuReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window);

/** The window report's lines about the roll's in-canvas panels (EditorWindowReportRollPanels.cpp), while the roll
    shows: one "roll_note_tuning" per note with pitch LFOs or a ratio link (id, LFO count, ratio key, the key it
    follows, num/den), one "roll_panel_open" per open panel (its name, spaces as '_'), "roll_mpe_defaults" (the mode),
    "roll_playback" (start bar, loop count) and one "roll_panel_area" per control of the Adjust Timing, MPE Defaults,
    camera, playback, stretch, Set Pitch and User Preferences panels the last paint laid out (panel, control, place).
    Each line starts with "\n".
*/
juce::String writeRollPanelsReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window);

/** The window report's lines about the roll's recording (EditorWindowReportRollPanels2.cpp), while the roll shows:
    "roll_record" (armed, recording, whether the record-arm card is open, the REC ARMED pill's place), one
    "roll_panel_area" per control of the open "Recording" card (close, done, count_in, offset_minus, offset_plus,
    simplify_0..2), and while the Computer Keyboard window shows "roll_keyboard_window" (its switch, octave, place)
    with its on_off, octave_down, octave_up and close areas. Each line starts with "\n".
*/
juce::String writeRollPanels2ReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window);

/** The window report's lines about the roll's chrome (EditorWindowReportRollChrome.cpp), while the roll shows:
    "roll_loop_dim" (the loop's placeholder flag x, -1 while not drawn, and each dimmed rectangle of the note area
    outside the loop), "roll_pattern_pill" (the playback bar's pattern pill) and, while the MPE Expression Defaults
    panel is open, its pressure, slide and pan sliders as "roll_panel_area mpe_defaults"; "roll_free_transform"
    (whether the lattice is laid and the stretch mode runs, the stretch bar and its pills); "roll_computer_keyboard"
    (the notes its held keys sound), "roll_rail_extensions" (the quick action rail's extensions button). Each line
    starts with "\n".
*/
juce::String writeRollChromeReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window);

/** The window report's lines about the roll's shortcut card while it is open (EditorWindowReportShortcuts.cpp):
    "roll_shortcut_card" (whether it shows the key editor, the editor's tab, the rows listed, whether a key is awaited,
    the search and, after " | ", the editor's status line), one "roll_shortcut_area" per button and editor tab (close,
    customize, done, reset, tab0, tab1) and, on the editor's Keys tab, one "roll_shortcut_row" per row in view (its
    place, whether its key is the default one, the key, and after " | " the command's name). Each line starts with
    "\n".
*/
juce::String writeShortcutReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window);

/** The window report's lines about the built-in kit (EditorWindowReportKit.cpp): "kit_pads", the kit's name, file,
    loaded and missing pads, slices and whether it has unsaved changes; one "kit_status_shown" per status message
    its panel showed last (oldest first, at most 8); "kit_dialog", the title of the card open over the panel. Each
    line starts with "\n".
*/
juce::String writeKitReportLines (const VelmoraAudioProcessorEditor& editor);

/** The window report's lines about the Sound page's built-in instrument panels (EditorWindowReportPanels.cpp):
    "builtin_synth" (shown, route count), one "builtin_synth_knob" per route target knob (its centre) while the synth
    panel shows, one "builtin_synth_route" per modulation route (source, target, depth, bipolar, enabled) and one
    "builtin_synth_pad" per expression pad with the text in its corner ("-> LEVEL", "NOT MAPPED", ...);
    "builtin_sampler" (shown, loaded, root and, while it shows, LOAD and the ROOT box); "builtin_soundfont" (shown,
    loaded, presets and, while it shows, LOAD and the gear) and "builtin_soundfont_error", the panel's error line ("-" when
    empty); in the window's coordinates. Each line starts with "\n".
*/
juce::String writeBuiltInPanelReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window);

/** The report's lines for driving the Sound page's instruments (EditorWindowReportSound.cpp): the built-in card's tab
    and close button, the synth, sampler and kit panels' knobs with the values they set, the header's mixer button and
    the mixer page's master fader with its gain.
*/
juce::String writeSoundReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window);

/** The facts the support report lines are made of. */
struct SupportReportFacts
{
    juce::String version;
    juce::int64 moduleTimeMs = 0; ///< the plug-in's library file's last write; 0 when unknown
    juce::String osName;
    juce::AudioProcessor::WrapperType wrapperType = juce::AudioProcessor::wrapperType_Undefined;
    juce::String hostDescription;
    double sampleRate = 0.0;
    int blockSize = 0, latencySamples = 0;

    bool hasDevice = false; ///< a standalone build with a current audio device
    juce::String deviceType, deviceName;
    double deviceRate = 0.0;
    int deviceBuffer = 0, deviceOutputLatency = 0, deviceInputLatency = 0;

    bool hasMainDisplay = false;
    double displayScale = 1.0;
    int displayWidth = 0, displayHeight = 0;
    int uiScalePercent = 100;
};

/** The wrapper's name as the support report writes it ("Undefined", "VST", "VST3", "AU", "AUv3", "AAX",
    "Standalone", "Unity", "LV2"). */
juce::String wrapperNameForReport (juce::AudioProcessor::WrapperType type);

/** A time as ISO 8601 local time with milliseconds and the offset from UTC ("Z" when there is none). */
juce::String formatReportTime (juce::int64 millisecondsSinceEpoch);

/** At most five lines: the version and system, the wrapper and host, the processor's audio settings, the audio
    device, and the primary display with the UI scale. */
juce::StringArray composeSupportReport (const SupportReportFacts& facts);

/** The support report lines of a window (empty once the window is gone). The video window's sync-trace export heads
    its file with them, asking through the editor's hook. */
juce::StringArray writeSupportReport (juce::Component::SafePointer<VelmoraAudioProcessorEditor> editor);

/** The window report file and the window's one-shot jobs after it opens. */
struct EditorWindowReport
{
    static constexpr int bitwigTipDelayMs = 2500;
    static constexpr int reportDelayMs = 4000;
    /** The Standalone window's "Options" button goes this long after opening (the gear offers its items). */
    static constexpr int optionsButtonHideDelayMs = 400;

    /** "window-report.txt" in the settings folder. */
    static juce::File getReportFile();

    /** The file's text: the report, then "\nhost_fit " and the fit log, "\nhost_scale_calls " and the scale-call
        log (each "none" when empty), and a final "\n". */
    static juce::String composeReportFileText (const juce::String& report, const juce::String& hostFitLog,
                                               const juce::String& scaleCallLog);

    /** Replaces the file whole through a temporary file beside it, without a byte-order mark and with CR LF line
        ends; false (and the old file kept) when it cannot be written. */
    static bool writeReportFile (const juce::File& file, const juce::String& text);

    /** Whether the per-note bends tip is due: an undefined wrapper (as under CLAP) in Bitwig, with neither
        "bitwigTipShown" nor "clapNoteExpressions" on. */
    static bool shouldScheduleBitwigTip (juce::AudioProcessor::WrapperType type, bool bitwigHost, bool tipShown,
                                         bool clapNoteExpressions) noexcept;

    /** The constructor's jobs: the per-note bends tip and, inside a plug-in host, the window report file 4 s after
        opening. Each does nothing once the window is gone. hostFitLog gives the fit log when the report is written.
    */
    static void scheduleStartupJobs (VelmoraAudioProcessorEditor& editor, std::function<juce::String()> hostFitLog);

    /** The per-note bends tip: marks it shown (saved first, so it shows once per user) and shows it. */
    static void showBitwigTip (VelmoraAudioProcessorEditor& editor);

    /** Writes the window report file of a window now. */
    static bool writeReportFileNow (VelmoraAudioProcessorEditor& editor, const juce::String& hostFitLog);
};

} // namespace velmora::ui
