/*
 * Builds the canvas, loads its settings and takes it down again. The constructor creates the parts
 * in dependency order, often as a pair: an adapter made from this editor, then the part that works
 * through it. Later parts receive earlier ones by reference, and several share partContext,
 * gesture and previews. Halfway through, initialiseFromSettings adds two more parts, installs
 * process-wide hooks and sets the timer interval; the header, panel and canvas painters and the
 * paint pass follow. The destructor returns previews to the store before children and members go.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorHost.h"
#include "ui/roll/RollBaseNotes.h"
#include "ui/roll/RollCanvasChrome.h"
#include "ui/roll/RollCanvasLayout.h"
#include "ui/roll/RollCanvasPresses.h"
#include "ui/roll/RollClipboard.h"
#include "ui/roll/RollCurveGestures.h"
#include "ui/roll/RollCurvePointPresses.h"
#include "ui/roll/RollDeletePopAnimation.h"
#include "ui/roll/RollDesignPanelHits.h"
#include "ui/roll/RollDropTargets.h"
#include "ui/roll/RollEditHooks.h"
#include "ui/roll/RollExportPanel.h"
#include "ui/roll/RollExpressionPanelPainter.h"
#include "ui/roll/RollExpressionTool.h"
#include "ui/roll/RollFreeCurve.h"
#include "ui/roll/RollGridMenus.h"
#include "ui/roll/RollHeaderChrome.h"
#include "ui/roll/RollHeaderChromePainter.h"
#include "ui/roll/RollHeaderStripPresses.h"
#include "ui/roll/RollHistory.h"
#include "ui/roll/RollHitTest.h"
#include "ui/roll/RollHoldEraseControl.h"
#include "ui/roll/RollInstalledExtensions.h"
#include "ui/roll/RollLanePresses.h"
#include "ui/roll/RollLaneStripPresses.h"
#include "ui/roll/RollLayerList.h"
#include "ui/roll/RollLfoBindingCanvas.h"
#include "ui/roll/RollLfoOverlay.h"
#include "ui/roll/RollLinkedNotes.h"
#include "ui/roll/RollLiveVoice.h"
#include "ui/roll/RollMenuCanvas.h"
#include "ui/roll/RollMidiExport.h"
#include "ui/roll/RollModePillPresses.h"
#include "ui/roll/RollNavControls.h"
#include "ui/roll/RollNoteDrags.h"
#include "ui/roll/RollNoteLayer.h"
#include "ui/roll/RollNoteLayerView.h"
#include "ui/roll/RollNoteMenu.h"
#include "ui/roll/RollNotePainter.h"
#include "ui/roll/RollNoteReleases.h"
#include "ui/roll/RollNoteSolo.h"
#include "ui/roll/RollOpenPanels.h"
#include "ui/roll/RollPaintFrames.h"
#include "ui/roll/RollPaintPass.h"
#include "ui/roll/RollPanelHover.h"
#include "ui/roll/RollPatternSwitch.h"
#include "ui/roll/RollPitchLfoBinding.h"
#include "ui/roll/RollPitchLfoMenu.h"
#include "ui/roll/RollPitchPointDeletion.h"
#include "ui/roll/RollPitchSnapping.h"
#include "ui/roll/RollPointHold.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollRepeatSpan.h"
#include "ui/roll/RollSelectionBoxes.h"
#include "ui/roll/RollSongLength.h"
#include "ui/roll/RollSpaceTransport.h"
#include "ui/roll/RollSpanLfoBinding.h"
#include "ui/roll/RollStartupPrompts.h"
#include "ui/roll/RollThemeLook.h"
#include "ui/roll/RollToolLaunchers.h"
#include "ui/roll/RollTriggerCard.h"
#include "ui/roll/RollTuningCommands.h"
#include "ui/roll/RollTuningPanels.h"
#include "ui/roll/RollViewMoves.h"
#include "ui/roll/scan/RollScan.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/ModelHelpers.h"
#include "ui/widgets/ConfirmDialog.h"
#include "ui/widgets/ThemeLibrary.h"

#include <atomic>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// 33 ms gives about 30 ticks a second.
constexpr int canvasTimerMs = 33;
} // namespace

//==============================================================================
PianoRollEditor::PianoRollEditor (NoteSequence& store)
    : document (store)
{
    // The layout comes first; like the adapters, it gets this canvas while most members are still
    // empty.
    canvasLayout = std::make_unique<RollCanvasLayout> (*this, viewport, headerBands);
    startupPrompts = std::make_unique<RollStartupPrompts>();
    viewMoves = std::make_unique<RollViewMoves> (partContext, viewport, follow);
    songLength = std::make_unique<RollSongLength> (partContext);
    openPanelsCanvas = makeOpenPanelsCanvas (*this);
    // The adapter is held by a member of its own and passed by reference, so it must live as long
    // as the part that uses it. The same holds for the other pairs below.
    openPanels = std::make_unique<RollOpenPanels> (*openPanelsCanvas);
    patternSwitchCanvas = makePatternSwitchCanvas (*this);
    patternSwitch = std::make_unique<RollPatternSwitch> (partContext, playback, lfoEdit, *patternSwitchCanvas);
    hitTestsCanvas = makeHitTestCanvas (*this);
    hitTests = std::make_unique<RollHitTest> (partContext, *hitTestsCanvas);
    toolLauncherCanvas = makeToolLauncherCanvas (*this);
    toolLaunchers = std::make_unique<RollToolLaunchers> (partContext, toolWindows, *this, *toolLauncherCanvas);
    noteLayerView = std::make_unique<RollNoteLayerView>();
    deletePopCanvas = makeDeletePopCanvas (*this);
    deletePopAnimation = std::make_unique<RollDeletePopAnimation> (partContext, deletePops, *deletePopCanvas);
    exportPanelCanvas = makeExportPanelCanvas (*this);
    exportPanel = std::make_unique<RollExportPanel> (partContext, *exportPanelCanvas);
    midiExportCanvas = makeMidiExportCanvas (*this);
    midiExport = std::make_unique<RollMidiExport> (partContext, *midiExportCanvas);
    dropTargetsCanvas = makeDropTargetsCanvas (*this);
    dropTargets = std::make_unique<RollDropTargets> (partContext, *dropTargetsCanvas);
    exprToolCanvas = makeExpressionToolCanvas (*this);
    exprTool = std::make_unique<RollExpressionTool> (partContext, toolWindows, playback, *exprToolCanvas);
    triggerCard = std::make_unique<RollTriggerCard> (partContext, *this);
    // Here the adapter goes straight into the part as an argument, so no member of the canvas
    // holds it; the mode pill presses are built the same way.
    installedExtensions =
        std::make_unique<RollInstalledExtensions> (partContext, quickActionRail, makeInstalledExtensionsCanvas (*this));
    modePillPresses = std::make_unique<RollModePillPresses> (partContext, modePills, makeModePillPressCanvas (*this));
    headerChrome = std::make_unique<RollHeaderChrome>();
    scan = std::make_unique<RollScan> (*this);
    linkedNotes = std::make_unique<RollLinkedNotes> (partContext);
    clipboard = std::make_unique<RollClipboard> (partContext);
    freeCurve = std::make_unique<RollFreeCurve> (partContext);
    pitchSnappingPart = std::make_unique<RollPitchSnapping> (partContext);
    notePaintCanvas = makeNotePaintCanvas (*this);
    // The note painter is needed by the note layer, the LFO overlay and the later painters, so it
    // has to precede them all.
    notePainter =
        std::make_unique<RollNotePainter> (partContext, gesture, pointerHover, notePictures, *notePaintCanvas);
    noteLayerCanvas = makeNoteLayerCanvas (*this);
    noteLayer = std::make_unique<RollNoteLayer> (partContext, gesture, pointerHover, *notePainter, notePictures,
                                                 *noteLayerCanvas);
    menuCanvas = makeMenuCanvas (*this);
    // Needs the clipboard and the linked notes, both made above.
    noteMenu = std::make_unique<RollNoteMenu> (partContext, *clipboard, *linkedNotes, *menuCanvas);
    curvePointPresses = std::make_unique<RollCurvePointPresses> (partContext, gesture, previews);
    // The lane presses and the curve gestures both take this same object, so a held point is
    // tracked in one place.
    pointHold = std::make_unique<RollPointHold> (partContext, gesture);
    pointerRouter = std::make_unique<RollPointerRouter>();
    baseNotes = std::make_unique<RollBaseNotes> (partContext, gesture, *this);
    lanePressCanvas = makeLanePressCanvas (*this);
    lanePresses = std::make_unique<RollLanePresses> (partContext, gesture, *pointHold, menuState, *lanePressCanvas);
    selectionBoxCanvas = makeSelectionBoxCanvas (*this);
    selectionBoxes = std::make_unique<RollSelectionBoxes> (partContext, gesture, boxGestures, keyScale, previews,
                                                           *selectionBoxCanvas);
    noteDragCanvas = makeNoteDragCanvas (*this);
    noteDrags = std::make_unique<RollNoteDrags> (partContext, gesture, previews, *noteDragCanvas);
    curveGestureCanvas = makeCurveGestureCanvas (*this);
    curveGestures = std::make_unique<RollCurveGestures> (partContext, gesture, boxGestures, lfoEdit, *pointHold,
                                                         tuningSnap, previews, *curveGestureCanvas);
    lfoOverlayCanvas = makeLfoOverlayCanvas (*this);
    lfoOverlay = std::make_unique<RollLfoOverlay> (partContext, gesture, pointerHover, lfoEdit, *notePainter,
                                                   *curveGestures, *lfoOverlayCanvas);
    canvasPressCanvas = makeCanvasPressCanvas (*this);
    // The free curve is shared with the note releases and the history further down, so all three
    // work on one curve state.
    canvasPresses = std::make_unique<RollCanvasPresses> (partContext, gesture, boxGestures, previews, *freeCurve,
                                                         *canvasPressCanvas);
    noteReleaseCanvas = makeNoteReleaseCanvas (*this);
    noteReleases = std::make_unique<RollNoteReleases> (partContext, gesture, boxGestures, previews, *freeCurve,
                                                       *noteReleaseCanvas);
    headerStripCanvas = makeHeaderStripCanvas (*this);
    headerStripPresses = std::make_unique<RollHeaderStripPresses> (partContext, *headerStripCanvas);
    laneStripCanvas = makeLaneStripCanvas (*this);
    // Built after the lane presses and the header strip presses because it takes both.
    laneStrip = std::make_unique<RollLaneStripPresses> (partContext, gesture, *lanePresses, *headerStripPresses,
                                                        laneRuler, exprPanel, *laneStripCanvas);
    navCanvas = makeNavCanvas (*this);
    navControls = std::make_unique<RollNavControls> (partContext, viewport, gesture, *navCanvas);
    panelHoverCanvas = makePanelHoverCanvas (*this);
    panelHover = std::make_unique<RollPanelHover> (partContext, pointerHover, exprPanel, cursors, *panelHoverCanvas);
    repeatSpanCanvas = makeRepeatSpanCanvas (*this);
    repeatSpan = std::make_unique<RollRepeatSpan> (partContext, gesture, *repeatSpanCanvas);
    // The router receives plain pointers and does not own the families. get() on a part not yet
    // built would pass null, so this call has to stay after the last of them; a new family must be
    // created above it and added here.
    pointerRouter->setFamilies ({ canvasPresses.get(), noteDrags.get(), noteReleases.get(), curveGestures.get(),
                                  curvePointPresses.get(), pointHold.get(), baseNotes.get(), selectionBoxes.get(),
                                  freeCurve.get(), lanePresses.get(), laneStrip.get(), headerStripPresses.get(),
                                  navControls.get(), repeatSpan.get(), &previews, &boxGestures });
    historyCanvas = makeHistoryCanvas (*this);
    history = std::make_unique<RollHistory> (partContext, *freeCurve, boxGestures, *historyCanvas);
    holdEraseCanvas = makeHoldEraseCanvas (*this);
    holdEraseControl =
        std::make_unique<RollHoldEraseControl> (partContext, holdErase, gesture, cursors, *holdEraseCanvas);
    // One adapter serves both the pitch binding and the span binding below.
    lfoBindingCanvas = makeLfoBindingCanvas (*this);
    // The span binding, the point deletion, the pitch LFO menu and the edit hooks all take this
    // part, so it comes before the four of them.
    pitchLfoBinding = std::make_unique<RollPitchLfoBinding> (partContext, toolWindows, *lfoBindingCanvas);
    spanLfoBinding =
        std::make_unique<RollSpanLfoBinding> (partContext, toolWindows, *pitchLfoBinding, *lfoBindingCanvas);
    noteSolo = std::make_unique<RollNoteSolo> (partContext);
    pitchPointDeletion = std::make_unique<RollPitchPointDeletion> (partContext, gesture, toolWindows, *pitchLfoBinding);
    spaceTransportCanvas = makeSpaceTransportCanvas (*this);
    spaceTransport = std::make_unique<RollSpaceTransport> (partContext, *spaceTransportCanvas);
    gridMenuCanvas = makeGridMenuCanvas (*this);
    gridMenus = std::make_unique<RollGridMenus> (partContext, *gridMenuCanvas);
    pitchLfoMenu = std::make_unique<RollPitchLfoMenu> (partContext, *pitchLfoBinding, *this);
    editHooks = std::make_unique<RollEditHooks> (partContext, toolWindows, *pitchLfoBinding, *spanLfoBinding);
    // The tick reads pointHold when it fires, not when it is set, and captures this canvas.
    gesture.holdTicker().onTick = [this] { pointHold->pollPointTap(); };
    // Must run before the paint pass is built, because it creates themeLook, which is dereferenced
    // there. It also uses startupPrompts, made at the top.
    initialiseFromSettings();
    headerChromeCanvas = makeHeaderChromeCanvas (*this);
    headerChromePainter =
        std::make_unique<RollHeaderChromePainter> (partContext, *notePainter, *headerChrome, *headerChromeCanvas);
    expressionPanelPaintCanvas = makeExpressionPanelPaintCanvas (*this);
    expressionPanelPainter = std::make_unique<RollExpressionPanelPainter> (partContext, exprPanel, modePills, laneRuler,
                                                                           *lanePresses, *expressionPanelPaintCanvas);
    canvasChromeCanvas = makeCanvasChromeCanvas (*this);
    canvasChrome = std::make_unique<RollCanvasChrome> (partContext, *notePainter, quickActionRail, modePills,
                                                       toolButtons, *canvasChromeCanvas);
    // Gathers references to finished painters, so it can only be built once the last of them
    // exists.
    paintPass = std::make_unique<RollPaintPass> (
        partContext,
        RollPaintPass::Painters { *notePainter, notePictures, *noteLayer, *lfoOverlay, *headerChrome,
                                  *headerChromePainter, *canvasChrome, *expressionPanelPainter, *themeLook });
    // Follows the paint pass, so the layers are registered when all the painters are in place.
    registerPaintLayers();
    loadArtwork();
    // Set last, so a card change cannot request a repaint from here while the parts are still
    // being built.
    pointerHover.onCardChanged = [this] { repaint(); };
}

PianoRollEditor::~PianoRollEditor()
{
    // An open Expression tool's preview goes back into the store, which outlives the canvas
    getExpressionTool().discardExpressionPreview();
    // Undoes the interval set in initialiseFromSettings before the tools and children are taken
    // down.
    playback.setTimerInterval (0);

    // Open tools put their kept notes back: the store outlives the roll and must not keep a preview
    toolLaunchers->cancelOpenTools();
    // Extension UI is released while the canvas and its parts are still whole.
    getInstalledExtensions().releaseExtensionUi();

    // Children go before the canvas's own members; the framework must not see them half-destroyed
    removeAllChildren();
}

// Runs once, from the constructor. It builds the theme and live voice parts, then reads the stored
// settings into the canvas. The order inside matters where one step uses the result of another, as
// with the theme look and the header height.
void PianoRollEditor::initialiseFromSettings()
{
    auto& settings = getAppSettings();

    themeLook = std::make_unique<RollThemeLook> (partContext);
    liveVoice = std::make_unique<RollLiveVoice> (partContext);
    restorePlayheadImage();
    // The store() call writes the rule as a single operation, so a reader on another thread never
    // sees half a value.
    defaultBaseNoteRule.store (settings.getMpeBaseMode());
    // The custom chords are read from a file in the settings folder, not from the settings
    // themselves.
    chordTool.loadCustomChords (getSettingsFolder().getChildFile ("custom_chords.json"));

    // Process-wide hooks: the last canvas built wins, and nothing removes them
    settings.themeNameProvider = [] { return getThemeManager().getCurrentThemeName(); };
    getColourOverrideHook() = [] (int slot) -> juce::uint32
    {
        // Slots 1 to 6 are looked up; others, such as 0 or 7, return 0 without touching the
        // settings.
        if (slot < 1 || slot > 6)
            return 0;

        // The settings and theme name are fetched on each call, so a theme change takes effect
        // without installing the hook again.
        auto& appSettings = getAppSettings();
        return appSettings.getThemeExprColour (appSettings.getCurrentThemeName(), slot);
    };

    setWantsKeyboardFocus (true);
    // An opaque component promises to fill its whole area, since the framework does not paint what
    // lies behind it.
    setOpaque (true);

    ThemeLibrary::getInstance().reload();

    startupPrompts->readFromSettings();

    // Needs the themeLook created at the top of this method.
    themeLook->refreshThemeMetric();
    // The visibility is set before computeHeaderHeight, so the height is worked out with the
    // stored state of the navigation bar.
    headerBands.setNavBarVisible (settings.getBool ("navBarVisible"));
    computeHeaderHeight();

    // The interval is set last, when the parts and settings prepared above are in place.
    playback.setTimerInterval (canvasTimerMs);
}

PianoRollEditor::Host& PianoRollEditor::getHost() const noexcept
{
    // Stateless, so one answers for every canvas without an owner
    static NullHost noOwner;
    return host != nullptr ? *host : noOwner;
}

void PianoRollEditor::restorePlayheadImage()
{
    const auto file = getAppSettings().getPlayheadImageFile();

    // The empty file is tested first, so load is not tried without a path. On either failure the
    // picture name stays as it was.
    if (file == juce::File() || ! playheadPicture.load (file))
        return;

    playheadPictureName = "Playhead";
}

} // namespace velmora::ui
