/*
 * Builds the group of canvas helpers that need the editor from the start, handing each the same
 * canvas reference. The constructor does no other work, and its second parameter is unnamed
 * because nothing here reads it. The long include list gives this one source file the full
 * definitions of the panels, cards and menus, which matters where members are created and
 * destroyed.
 */
#include "ui/roll/RollCanvasCommandParts.h"

#include "ui/roll/stamp/RollChordAudition.h"

#include "ui/roll/PerformOverlay.h"
#include "ui/roll/RollLiveTools.h"

#include "ui/roll/RollAdjustTiming.h"
#include "ui/roll/RollCameraPanel.h"
#include "ui/roll/RollClipboard.h"
#include "ui/roll/RollConnectCard.h"
#include "ui/roll/RollDesignModal.h"
#include "ui/roll/RollDesignPreview.h"
#include "ui/roll/RollEditHooks.h"
#include "ui/roll/RollEquationLauncher.h"
#include "ui/roll/RollExportPanel.h"
#include "ui/roll/RollFreeTransform.h"
#include "ui/roll/RollGamepadCursor.h"
#include "ui/roll/RollGridMenus.h"
#include "ui/roll/RollInstalledExtensions.h"
#include "ui/roll/RollKeyboardLauncher.h"
#include "ui/roll/RollLayersPanel.h"
#include "ui/roll/RollLessonHooks.h"
#include "ui/roll/RollLfoBindingCanvas.h"
#include "ui/roll/RollLinkedNotes.h"
#include "ui/roll/RollLoop.h"
#include "ui/roll/RollMidiExport.h"
#include "ui/roll/RollMpeDefaults.h"
#include "ui/roll/RollNoteMenu.h"
#include "ui/roll/RollNoteSolo.h"
#include "ui/roll/RollOpenPanels.h"
#include "ui/roll/RollPatternsMenu.h"
#include "ui/roll/RollPitchLfoBinding.h"
#include "ui/roll/RollPitchLfoMenu.h"
#include "ui/roll/RollPitchSnapping.h"
#include "ui/roll/RollPlaybackSettings.h"
#include "ui/roll/RollPreferences.h"
#include "ui/roll/RollQuickStartCard.h"
#include "ui/roll/RollRecordArmPanel.h"
#include "ui/roll/RollRecordPanel.h"
#include "ui/roll/RollScaleHighlight.h"
#include "ui/roll/RollScriptedRun.h"
#include "ui/roll/RollSetPitchPanel.h"
#include "ui/roll/RollSpanLfoBinding.h"
#include "ui/roll/RollStates.h"
#include "ui/roll/RollStretchBpm.h"
#include "ui/roll/RollToolLaunchers.h"
#include "ui/roll/RollTriggerCard.h"
#include "ui/roll/RollTriggers.h"
#include "ui/roll/RollTuningCommands.h"
#include "ui/roll/RollTuningPanels.h"
#include "ui/roll/scan/RollScanConfirm.h"
#include "ui/roll/stamp/RollChordBuilder.h"
#include "ui/roll/stamp/RollChordPlacement.h"
#include "ui/roll/stamp/RollCustomChordCard.h"
#include "ui/roll/stamp/RollSaveStampCard.h"
#include "ui/roll/stamp/RollStampBrowser.h"
#include "ui/roll/stamp/RollStampPanel.h"
#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Members are initialised in the order the class declares them, whatever the order of this list.
// The canvas may itself still be under construction at this point, so a helper's constructor
// should keep the reference rather than call into the editor.
RollCanvasCommandParts::RollCanvasCommandParts (PianoRollEditor& canvas, RollCanvasStateParts&)
    : lessonOverlay (canvas)
    , readouts (canvas)
    , simplifyCommands (canvas)
    , postedCalls (canvas)
    , recordCards (canvas)
    , customChordDialog (canvas)
    , designModalSwitch (canvas)
{
}

// Defaulted here instead of in the header: a std::unique_ptr to a forward-declared type can only
// be destroyed where that type is complete.
RollCanvasCommandParts::~RollCanvasCommandParts() = default;

} // namespace velmora::ui
