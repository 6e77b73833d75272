#pragma once

#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/design/EyedropperOverlay.h"
#include "ui/roll/playback/RollVisualisers.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/tools/RollToolWindows.h"

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollLessonCanvas;

/** The commands, menus, panels and tool windows: tool launchers, LFO bindings, exports, tuning, menus, note
    solo, clipboard and linked notes, the installed extensions and the open panels.

    A part of PianoRollEditor's state, held by the canvas through a pointer and made in its constructor's
    initialisers in the order of RollCanvas*Parts (the state first). Only the canvas's own files include it.
*/
struct RollCanvasCommandParts
{
    RollCanvasCommandParts (PianoRollEditor& canvas, RollCanvasStateParts& state);
    ~RollCanvasCommandParts();

    RollToolWindows toolWindows;

    /** The lesson overlay's launcher, and the status bar's text and live readouts. */
    PianoRollEditor::LessonOverlay lessonOverlay;
    PianoRollEditor::Readouts readouts;

    /** The ways into the Simplify windows, and the calls the canvas posts to its own message queue. */
    PianoRollEditor::SimplifyCommands simplifyCommands;
    PianoRollEditor::PostedCalls postedCalls;
    PianoRollEditor::RecordCards recordCards; ///< the record cards' ways in
    PianoRollEditor::CustomChordDialog customChordDialog; ///< the ways into the Custom Chord card
    std::unique_ptr<RollToolLauncherCanvas> toolLauncherCanvas;
    std::unique_ptr<RollToolLaunchers> toolLaunchers;
    std::unique_ptr<RollEquationLauncher> equationLauncher; ///< the Equation window and its preview
    /** The Computer Keyboard window's launcher. */
    std::unique_ptr<RollKeyboardLauncher> keyboardLauncher;

    std::unique_ptr<RollLfoBindingCanvas> lfoBindingCanvas;
    std::unique_ptr<RollPitchLfoBinding> pitchLfoBinding;
    std::unique_ptr<RollSpanLfoBinding> spanLfoBinding;

    std::unique_ptr<RollMidiExport> midiExport;

    std::unique_ptr<RollDesignModalCanvas> designModalCanvas;
    std::unique_ptr<RollDesignPreview> designPreview; ///< made with the Design modal, whose NOTES tab shows it
    std::unique_ptr<RollDesignModal> designModal; ///< made on first use

    // Opening and closing the Design modal, and its screen colour picker
    PianoRollEditor::DesignModalSwitch designModalSwitch;

    std::unique_ptr<RollInstalledExtensions> installedExtensions;

    std::unique_ptr<ConfirmDialog> confirmDialog;

    std::unique_ptr<RollNoteSolo> noteSolo;

    std::unique_ptr<RollGridMenus> gridMenus;

    std::unique_ptr<RollPitchLfoMenu> pitchLfoMenu;
    std::unique_ptr<RollEditHooks> editHooks;

    RollChordTool chordTool;
    std::unique_ptr<RollChordBuilder> chordBuilder; ///< the chord tool's notes and their caches
    std::unique_ptr<RollStampPanel> stampPanel; ///< the Stamp tool's side panel and compact bar
    /** The Stamp tool's placements, on the chord tool's choice. */
    std::unique_ptr<RollChordPlacement> chordPlacement;
    /** The Stamp tool's chord audition and the builder it hears chords through (stamp/RollChordAudition.h). */
    std::unique_ptr<RollChordAuditionBuilder> chordAuditionBuilder;
    std::unique_ptr<RollChordAudition> chordAudition;
    /** The Perform tool's panel and stroke, and its live gesture (PerformOverlay.h, RollLiveTools.h). */
    std::unique_ptr<PerformOverlay> performOverlay;
    std::unique_ptr<RollLiveTools> liveTools;

    std::unique_ptr<RollOpenPanels> openPanels;

    std::unique_ptr<RollExportPanel> exportPanel;
    std::unique_ptr<RollLoop> loop;
    std::unique_ptr<RollQuickStartCard> quickStartCard;
    std::unique_ptr<RollStates> states;
    std::unique_ptr<RollFreeTransform> freeTransform;
    std::unique_ptr<RollLayersPanel> layersPanel;

    std::unique_ptr<RollTriggerCard> triggerCard;
    std::unique_ptr<RollTriggers> triggers;
    std::unique_ptr<RollPatternsMenu> patternsMenu; ///< made on first use

    std::unique_ptr<RollTuningPanels> tuningPanels;

    std::unique_ptr<RollPreferences> preferences; ///< made on first use

    std::unique_ptr<RollCameraPanel> cameraPanel; ///< made on first use
    std::unique_ptr<RollMpeDefaults> mpeDefaults; ///< made on first use
    std::unique_ptr<RollRecordArmPanel> recordArmPanel; ///< made on first use
    std::unique_ptr<RollRecordPanel> recordPanel; ///< made on first use
    std::unique_ptr<RollConnectCard> connectCard; ///< made on first use
    std::unique_ptr<RollPlaybackSettings> playbackSettings; ///< made on first use
    std::unique_ptr<RollStretchBpm> stretchBpm; ///< made on first use
    std::unique_ptr<RollSetPitchPanel> setPitchPanel;
    std::unique_ptr<RollAdjustTiming> adjustTiming; ///< made on first use
    std::unique_ptr<RollScanConfirm> scanConfirm; ///< made on first use
    std::unique_ptr<RollStampBrowser> stampBrowser; ///< the Stamps tab, made on first use
    std::unique_ptr<RollSaveStampCard> saveStampCard;
    std::unique_ptr<RollCustomChordCard> customChordCard; ///< made on first use
    std::unique_ptr<RollGamepadCanvas> gamepadCanvas;
    std::unique_ptr<RollGamepadCursor> gamepadCursor; ///< made on first use
    std::unique_ptr<RollVisualisers> visualisers; ///< made on first use

    std::unique_ptr<RollTuningCommands> tuningCommands;

    std::unique_ptr<RollPitchSnapping> pitchSnappingPart;

    std::unique_ptr<RollScaleHighlight> scaleHighlight; ///< made on first use

    std::unique_ptr<RollLinkedNotes> linkedNotes;
    std::unique_ptr<RollClipboard> clipboard;
    std::unique_ptr<RollNoteMenu> noteMenu;

    /** The scripted view run of the performance trace (made on first use). */
    std::unique_ptr<RollScriptedRun> scriptedRun;

    /** The lesson overlay's hooks (made on first use). */
    std::unique_ptr<RollLessonCanvas> lessonCanvas;
    std::unique_ptr<RollLessonHooks> lessonHooks;

    JUCE_DECLARE_NON_COPYABLE (RollCanvasCommandParts)
};

} // namespace velmora::ui
