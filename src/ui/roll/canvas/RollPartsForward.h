/*
 * Introduces the roll's type names as incomplete types, so that a header can name them without
 * including their definitions, and a change inside one part need not recompile everything that
 * merely points at it. An incomplete type serves for pointers, references and function signatures;
 * creating an object, calling a member, deriving from it or taking its size needs the defining
 * header. A std::unique_ptr to one of these can be a member, but the owner's destructor must then
 * be defined where the type is complete. None of the declarations depends on another, so their
 * order is free.
 */
#pragma once

// The roll's parts, declared for the canvas's header, which holds them through pointers, and for the parts
// that name one another without needing the whole of each.

#include "ui/UiNamespace.h"

namespace velmora::processor
{
// Has to sit in the namespace of the definition: declared inside velmora::ui it would be a second,
// unrelated type that never becomes complete. RollHeartbeat.h declares it too, which is harmless
// because repeated declarations name the same type.
class RollHost;
} // namespace velmora::processor

namespace velmora::model
{
class NoteSequence;
} // namespace velmora::model

namespace velmora::ui
{

// The strike labels and the runner
class RollNoteStrikes;
class RollRunner;

class ConfirmDialog;
// The heartbeat
class RollHeartbeat;
// The heartbeat calls back through this interface of pure virtual functions, so a class that
// implements it needs RollHeartbeat.h itself. The same goes for RollHeartbeat::Parts, as a nested
// type cannot be reached through a forward declaration.
class RollHeartbeatCanvas;

// Keep struct or class the same as at the definition: the language accepts either, but compilers
// may warn about a mismatch, and the Microsoft ABI encodes the keyword in mangled names, which can
// end in link errors.
struct LanePalette;
class PlayheadPicture;
class RollBaseNotes;
class RollCanvasChrome;
class RollCanvasChromeCanvas;
struct RollBoxGestures;
struct RollCanvasCommandParts;
class RollCanvasOverlays;
class RollCanvasLayout;
struct RollCanvasPaintParts;
class RollCanvasPressCanvas;
struct RollCanvasPressParts;
class RollCanvasPresses;
struct RollCanvasStateParts;
class RollChordPlacement;
class RollChordAudition;
class RollChordAuditionBuilder;
class RollLiveTools;
class PerformOverlay;
class RollChordTool;
class RollChordBuilder;
class RollClipboard;
class RollComputerKeyboard;
struct RollContext;
class RollChordReadout;
class RollCursors;
class RollCurveGestureCanvas;
class RollCurveGestures;
class RollCurvePointPresses;
class RollDeletePopAnimation;
struct RollDesignPanelHits;
class RollNoteDesign;
class RollDesignSliders;
class RollWorkingCopy;
class RollDragOutButton;
class RollDropTargets;
class RollEquationLauncher;
class RollEditHooks;
class RollExportPanel;
class RollLayersPanel;
class RollPreferences;
class RollCameraPanel;
class RollMpeDefaults;
class RollConnectCard;
class RollRecordArmPanel;
class RollRecordPanel;
class RollDesignModal;
class RollDesignPreview;
class EyedropperOverlay;
class RollDesignModalCanvas;
class RollPlaybackSettings;
class RollStretchBpm;
class RollSetPitchPanel;
class RollAdjustTiming;
class RollExpressionPanel;
class RollExpressionPanelPainter;
class RollExpressionTool;
class RollQuickDetune;
class RollRazor;
class RollOverlays;
class RollPressHolds;
class RollScanTrace;
class RollScanPanel;
class RollStampPanel;
class RollFollow;
class RollFreeCurve;
class RollGesture;
class RollGridMenus;
class RollHeaderBands;
class RollHeaderChrome;
class RollHeaderChromePainter;
class RollHeaderStripCanvas;
class RollHeaderStripPresses;
class RollHistory;
class RollHitTest;
class RollHoldErase;
class RollHeldFragment;
class RollHoldEraseControl;
class RollHover;
class RollInstalledExtensions;
class RollInstalledExtensionsCanvas;
class RollKeyScale;
class RollKeys;
class RollLanePresses;
class RollLaneStripCanvas;
class RollLaneStripPresses;
struct RollLaneTabMenuParts;
class RollLessonHooks;
class RollLfoBindingCanvas;
class RollLfoEdit;
class RollLfoOverlay;
class RollLoop;
class RollLinkedNotes;
class RollLiveVoice;
class RollMidiExport;
class RollModePillPresses;
class RollModifierTip;
class RollNavControls;
class RollNoteDesignPresses;
class RollNoteDrags;
class RollNoteLayer;
class RollNoteLayerCanvas;
class RollNoteLayerView;
class RollNoteMenu;
class RollNotePaintCanvas;
class RollNotePainter;
class RollNoteReleases;
class RollNoteSolo;
class RollOpenPanels;
struct RollPaintFrames;
class RollPaintPass;
class RollPanelHover;
class RollPatternSwitch;
class RollPatternsMenu;
class RollPitchLfoBinding;
class RollPitchLfoMenu;
class RollPitchPointDeletion;
struct RollPitchPointMenuParts;
class RollPitchSnapping;
class RollPlayback;
class RollPlayheadPicture;
class RollPointHold;
class RollPointerRouter;
class RollPreviews;
class RollQuickStartCard;
class RollRepeatSpan;
class RollScan;
class RollScanRange;
class RollScanConfirm;
class RollSaveStampCard;
class RollStampBrowser;
class RollCustomChordCard;
class RollGamepadCanvas;
class RollGamepadCursor;
class RollVisualisers;
class RollBrush;
class RollScriptedRun;
class RollSelection;
class RollSelectionBoxes;
class RollSnapping;
class RollSongLength;
class RollSpaceTransport;
class RollSpanLfoBinding;
class RollStartupPrompts;
class RollStates;
class RollFreeTransform;
class RollStatusLine;
struct RollStripPress;
class RollThemeLook;
class RollToast;
class RollToolLauncherCanvas;
class RollToolLaunchers;
class RollKeyboardLauncher;
struct RollToolState;
struct RollToolWindows;
class RollTriggerCard;
class RollTriggers;
class RollScaleHighlight;
class RollTuningCommands;
class RollTuningPanels;
class RollTuningSnap;
class RollViewMoves;
class RollViewport;
class RollWheel;

// The parameter list must match the definition's, and a default argument for Target could be given
// in only one of the two places.
template <typename Target>
class RollLayerList;

namespace RollHeaderMetrics
{
// Can be declared ahead only because RollHeaderMetrics is a namespace; a struct nested in a class
// would need that class's full definition.
struct SelectionState;
}

} // namespace velmora::ui
