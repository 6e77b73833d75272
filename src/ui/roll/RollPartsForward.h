/*
 * Makes the names of the roll's parts known without including their headers, which shortens builds
 * and lets headers refer to each other without an include cycle. A declared name is enough for a
 * pointer, a reference or a function's signature. Code that holds a part by value, calls into it
 * or deletes it needs the part's own header, as RollPaintPass.h shows by including
 * RollPaintFrames.h for its frames member.
 */
#pragma once

// The roll's parts, declared for the canvas's header, which holds them through pointers, and for the parts
// that name one another without needing the whole of each.

#include "ui/UiNamespace.h"

namespace velmora::processor
{
// The namespace is part of the type's name: declared inside velmora::ui, this would be a different
// class.
class RollHost;
} // namespace velmora::processor

namespace velmora::ui
{

class ConfirmDialog;
// The struct or class keyword should match the definition, since some compilers warn about a
// mismatch.
struct LanePalette;
class RollBaseNotes;
class RollCanvasChrome;
class RollCanvasChromeCanvas;
struct RollBoxGestures;
class RollCanvasLayout;
class RollCanvasPressCanvas;
class RollCanvasPresses;
class RollClipboard;
class RollCurveGestureCanvas;
class RollCurveGestures;
class RollCurvePointPresses;
class RollDeletePopAnimation;
class RollDeletePopCanvas;
struct RollDesignPanelHits;
class RollDropTargets;
class RollDropTargetsCanvas;
class RollEditHooks;
class RollExportPanel;
class RollExportPanelCanvas;
class RollExpressionPanelPaintCanvas;
class RollExpressionPanelPainter;
class RollExpressionTool;
class RollExpressionToolCanvas;
class RollFreeCurve;
class RollGridMenuCanvas;
class RollGridMenus;
class RollHeaderChrome;
class RollHeaderChromeCanvas;
class RollHeaderChromePainter;
class RollHeaderStripCanvas;
class RollHeaderStripPresses;
class RollHistory;
class RollHistoryCanvas;
class RollHitTest;
class RollHitTestCanvas;
class RollHoldEraseCanvas;
class RollHoldEraseControl;
class RollInstalledExtensions;
class RollInstalledExtensionsCanvas;
class RollLanePressCanvas;
class RollLanePresses;
class RollLaneStripCanvas;
class RollLaneStripPresses;
class RollLfoBindingCanvas;
class RollLfoOverlay;
class RollLfoOverlayCanvas;
class RollLinkedNotes;
class RollLiveVoice;
class RollMenuCanvas;
class RollMidiExport;
class RollMidiExportCanvas;
class RollModePillPressCanvas;
class RollModePillPresses;
class RollNavCanvas;
class RollNavControls;
class RollNoteDragCanvas;
class RollNoteDrags;
class RollNoteLayer;
class RollNoteLayerCanvas;
class RollNoteLayerView;
class RollNoteMenu;
class RollNotePaintCanvas;
class RollNotePainter;
class RollNoteReleaseCanvas;
class RollNoteReleases;
class RollNoteSolo;
class RollOpenPanels;
class RollOpenPanelsCanvas;
struct RollPaintFrames;
class RollPaintPass;
class RollPanelHover;
class RollPanelHoverCanvas;
class RollPatternSwitch;
class RollPatternSwitchCanvas;
class RollPitchLfoBinding;
class RollPitchLfoMenu;
class RollPitchPointDeletion;
class RollPitchSnapping;
class RollPointHold;
class RollPointerRouter;
class RollPreviews;
class RollRepeatSpan;
class RollRepeatSpanCanvas;
class RollScan;
class RollSelectionBoxCanvas;
class RollSelectionBoxes;
class RollSongLength;
class RollSpaceTransport;
class RollSpaceTransportCanvas;
class RollSpanLfoBinding;
class RollStartupPrompts;
struct RollStripPress;
class RollThemeLook;
class RollToolLauncherCanvas;
class RollToolLaunchers;
class RollTriggerCard;
class RollTuningCommands;
class RollTuningCommandsCanvas;
class RollTuningPanels;
class RollTuningPanelsCanvas;
class RollViewMoves;

// The parameter list must match the template's definition. This is enough to name RollLayerList of
// some canvas type, but not to create one.
template <typename Target>
class RollLayerList;

namespace RollHeaderMetrics
{
// A nested name can only be declared by reopening its namespace.
struct SelectionState;
}

} // namespace velmora::ui
