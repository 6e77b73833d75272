/*
 * Builds and tears down the set of parts behind the canvas's commands, handing the editor to those
 * that need it. Both functions are defined here, below the includes, so that the part types are
 * complete where the compiler generates their construction and clean-up.
 */
#include "ui/roll/canvas/RollCanvasCommandParts.h"

#include "ui/roll/stamp/RollChordAudition.h"

#include "ui/roll/panels/PerformOverlay.h"
#include "ui/roll/tools/RollLiveTools.h"

#include "ui/roll/canvas/RollEditHooks.h"
#include "ui/roll/commands/RollGamepadCursor.h"
#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollPatternsMenu.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/design/RollDesignPreview.h"
#include "ui/roll/document/RollClipboard.h"
#include "ui/roll/document/RollLinkedNotes.h"
#include "ui/roll/document/RollStates.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/extensions/RollScriptedRun.h"
#include "ui/roll/lfo/RollLfoBindingCanvas.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/lfo/RollPitchLfoMenu.h"
#include "ui/roll/lfo/RollSpanLfoBinding.h"
#include "ui/roll/panels/RollCameraPanel.h"
#include "ui/roll/panels/RollConnectCard.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollLayersPanel.h"
#include "ui/roll/panels/RollLessonHooks.h"
#include "ui/roll/panels/RollMidiExport.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/panels/RollRecordArmPanel.h"
#include "ui/roll/panels/RollRecordPanel.h"
#include "ui/roll/panels/RollTriggerCard.h"
#include "ui/roll/panels/RollTriggers.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/playback/RollMpeDefaults.h"
#include "ui/roll/playback/RollNoteSolo.h"
#include "ui/roll/playback/RollPlaybackSettings.h"
#include "ui/roll/scan/RollScanConfirm.h"
#include "ui/roll/stamp/RollChordBuilder.h"
#include "ui/roll/stamp/RollChordPlacement.h"
#include "ui/roll/stamp/RollCustomChordCard.h"
#include "ui/roll/stamp/RollSaveStampCard.h"
#include "ui/roll/stamp/RollStampBrowser.h"
#include "ui/roll/stamp/RollStampPanel.h"
#include "ui/roll/tools/RollAdjustTiming.h"
#include "ui/roll/tools/RollEquationLauncher.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/tools/RollKeyboardLauncher.h"
#include "ui/roll/tools/RollSetPitchPanel.h"
#include "ui/roll/tools/RollStretchBpm.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/view/RollPitchSnapping.h"
#include "ui/roll/view/RollScaleHighlight.h"
#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Members are initialised in the order the class declares them, whatever the order of this list,
// and those not listed use their defaults. The seven named here each receive the editor. The state
// parts are left unnamed because nothing here reads them; the parameter only obliges the caller to
// have them at hand.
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

// Defaulted here and not in the class, since destroying an owned part takes its full type. Members
// go in reverse order of declaration, so a part may still rely on those declared above it, and
// moving one changes that.
RollCanvasCommandParts::~RollCanvasCommandParts() = default;

} // namespace velmora::ui
