#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasLayout.h"
#include "ui/roll/RollLanePresses.h"
#include "ui/roll/RollNoteLayer.h"
#include "ui/roll/RollSongLength.h"

#include "ui/roll/LaneNames.h"
#include "ui/roll/LaneValuePrompt.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/roll/RollExpressionPanelPainter.h"
#include "ui/roll/RollLaneGeometry.h"
#include "ui/roll/RollLaneViews.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void PianoRollEditor::setExpressionPanelOpen (bool open) noexcept
{
    exprPanel.setOpen (open);
    viewport.setDockSlide (open ? 1.0f : 0.0f);
}

juce::Rectangle<float> PianoRollEditor::getExpressionPanelBounds() const
{
    return rolllanes::lanePanelBodyBounds (viewport.getNoteArea(), (float) viewport.getKeyWidth(), (float) getWidth(),
                                           (float) viewport.getBottomBarHeight(), (float) viewport.getDockHeight());
}

//==============================================================================
void PianoRollEditor::drawVelocityPanel (juce::Graphics& g)
{
    const bool expanded = exprPanel.isOpen() || viewport.getDockSlide() > 0.001f;
    const auto noteArea = viewport.getNoteArea();

    std::array<juce::String, 4> fixedNames;

    for (int k = 0; k < 4; ++k)
        fixedNames[(size_t) k] = LaneNames::tabLabel (k, rollHost);

    RollExpressionPanel::HeaderInput in;
    in.rollWidth = (float) getWidth();
    in.top = noteArea.getBottom();
    in.headerHeight = (float) viewport.getBottomBarHeight();
    in.uiScale = 1.0f;
    in.expanded = expanded;
    in.titleWidth = makeLabelFontSemiBold (12.5f).getStringWidthFloat ("EXPRESSION");
    in.resizeLabelWidth = makeUiFontSemiBold (9.5f).getStringWidthFloat ("RESIZE");
    in.noteAreaRight = noteArea.getRight();
    in.modePills = modePills.getBarBounds();

    const auto labelFont = makeLabelFontSemiBold (12.0f);
    const auto ccFont = makeLabelFontSemiBold (9.5f);

    for (const auto& name : fixedNames)
        in.fixedLabelWidth = std::max (in.fixedLabelWidth, labelFont.getStringWidthFloat (name));

    rollpanelpaint::FrameInput frame;

    for (const auto& lane : document.ccLanes)
    {
        in.ccLaneIds.push_back (lane.id);
        in.ccLabelWidth = std::max (in.ccLabelWidth, ccFont.getStringWidthFloat (lane.displayName()));
        frame.ccTabs.push_back ({ lane.id, lane.displayName(), juce::Colour (lane.colour) });
    }

    exprPanel.layOut (in);
    velocityPanelRight = exprPanel.getLayout().headerTab.getRight();

    if (exprPanel.collapsedRowChanged() && exprPanel.onCollapsedRowChanged)
        exprPanel.onCollapsedRowChanged (exprPanel.getCollapsedRowBounds());

    frame.panel = &exprPanel;
    frame.viewport = &viewport;
    frame.palette = LanePalette::fromTheme (getThemeManager());
    frame.uiScale = 1.0f;
    frame.rollWidth = (float) getWidth();
    frame.rollHeight = (float) getHeight();
    frame.expanded = expanded;
    frame.fixedColours = rolllanes::fixedLaneColours();
    frame.learningLaneId = menuState.learnTargetLaneId;
    frame.resizeStretch = getAppSettings().getBool ("resizeStretchCurves");

    frame.fixedLabels = fixedNames;
    // No tab is locked (frame.lockedTabs) until the Expression tool, which locks the lanes it doesn't edit, exists

    if (isMouseOver())
        frame.pointer = getMouseXYRelative().toFloat();

    frame.ruler = expanded ? getLayout().getLaneRulerBounds() : juce::Rectangle<float>();
    frame.meterNumerator = snapping.getTimeSigNumerator();
    frame.meterDenominator = snapping.getTimeSigDenominator();
    frame.contentEndBeat = expanded ? songLength->computeContentEndBeat() : 0.0;

    if (const auto* focused = document.findWorkingNote (selection.getPrimaryId()))
    {
        frame.hasFocusedNote = true;
        frame.focusedStart = focused->start;
        frame.focusedEnd = focused->start + focused->length;
    }

    // The ruler's range and cursor: the CC lane's in beats, else the focused note's, mapped from t across it
    if (exprPanel.getTab() == RollExpressionPanel::ccTab)
    {
        frame.hasRange = laneRuler.ccRange.shown;
        frame.rangeStart = laneRuler.ccRange.start;
        frame.rangeEnd = laneRuler.ccRange.end;
        frame.hasMarker = laneRuler.ccCursor.shown;
        frame.markerBeat = laneRuler.ccCursor.position;
    }
    else if (frame.hasFocusedNote)
    {
        const int focusedId = selection.getPrimaryId();
        const auto toBeat = [&] (double t) { return frame.focusedStart + t * (frame.focusedEnd - frame.focusedStart); };
        frame.hasRange = laneRuler.noteRange.shown && laneRuler.noteRange.noteId == focusedId;
        frame.rangeStart = toBeat (laneRuler.noteRange.start);
        frame.rangeEnd = toBeat (laneRuler.noteRange.end);
        frame.hasMarker = laneRuler.noteCursor.shown && laneRuler.noteCursor.noteId == focusedId;
        frame.markerBeat = toBeat (laneRuler.noteCursor.position);
    }

    rollpanelpaint::paintFrame (g, frame);

    if (expanded)
        drawLaneView (g, frame.palette);
}

void PianoRollEditor::drawLaneView (juce::Graphics& g, const LanePalette& palette)
{
    LaneViewContext c;
    c.viewport = &viewport;
    c.notes = &document.notes;
    c.lanes = &document.ccLanes;
    c.selection = &selection;
    c.palette = palette;
    c.body = getExpressionPanelBounds();
    c.rollWidth = (float) getWidth();
    c.rollHeight = (float) getHeight();
    c.keyWidth = (float) viewport.getKeyWidth();
    c.tab = exprPanel.getTab();
    c.selectedLaneId = exprPanel.getSelectedLaneId();
    c.velocitySubTab = exprPanel.getVelocitySubTab();
    c.showValues = getAppSettings().getBool ("exprShowValues");
    c.playing = playback.isRunning();
    c.tripletGrid = snapping.isTripletGrid();
    c.beatsPerBar = snapping.getBeatsPerBar();

    const bool ccLane = c.tab == RollExpressionPanel::ccTab;
    c.pointSelectionOwner = ccLane ? menuState.lanePointOwner : menuState.exprPointOwner;
    c.pointSelection = ccLane ? menuState.lanePointSelection : menuState.exprPointSelection;

    const auto& laneHover = exprPanel.getLaneHover();
    c.velocityHoverNoteId = laneHover.velocityNoteId;
    // The Expression tool's working set of notes is handed to the velocity view here once the tool exists
    c.pointHoverOwner = ccLane ? laneHover.ccPointLaneId : laneHover.notePointNoteId;
    c.pointHoverIndex = ccLane ? laneHover.ccPointIndex : laneHover.notePointIndex;

    const auto& pointDrag = ccLane ? lanePresses->ccPoint : lanePresses->noteLanePoint;
    const auto& groupDrag = ccLane ? lanePresses->ccGroup : lanePresses->noteLaneGroup;
    const auto& bend = ccLane ? lanePresses->ccSegment : lanePresses->noteLaneSegment;
    const auto& marquee = ccLane ? lanePresses->ccMarquee : lanePresses->noteLaneMarquee;

    if (pointDrag.active || groupDrag.active)
    {
        c.pointDragOwner = pointDrag.active ? pointDrag.target : groupDrag.target;
        c.pointDragIndex = pointDrag.active ? pointDrag.index : groupDrag.index;
    }

    if (bend.active)
    {
        c.bendOwner = bend.target;
        c.bendIndex = bend.segment;
    }

    if (marquee.active)
        c.marquee = juce::Rectangle<float> (marquee.start, marquee.current);

    // The ruler strip's range on the focused note
    if (const auto& range = laneRuler.noteRange; range.shown && range.noteId == selection.getPrimaryId())
    {
        c.hasNoteRange = true;
        c.noteRangeStart = std::min (range.start, range.end);
        c.noteRangeEnd = std::max (range.start, range.end);
    }

    const CCAutomationLane* shownLane = nullptr;

    for (const auto& lane : document.ccLanes)
        if (lane.id == c.selectedLaneId)
            shownLane = &lane;

    auto format = std::make_shared<LaneValueFormat> (
        makeActiveLaneValueFormat ((int) c.tab, c.velocitySubTab, shownLane, c.showValues, rollHost));
    c.displayText = [format] (double v) { return format->displayText (v); };
    c.valueText = [format] (double v) { return format->valueText (v); };
    c.showsZeroLabel = c.showValues;

    if (c.tab == RollExpressionPanel::velocityTab)
    {
        rolllanes::paintVelocityLane (g, c);
        return;
    }

    if (ccLane)
        rolllanes::paintCCLane (g, c);
    else
        rolllanes::paintNoteExpressionLane (g, c);

    // The press-and-hold marker of the lane family shown, inside the value area
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (c.body.toNearestInt());
    getNoteLayer().drawHoldRing (g, ccLane ? 2 : 1);
}

} // namespace velmora::ui
