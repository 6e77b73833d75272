/*
 * Connects the canvas to its smaller widgets: quick action rail, mode pills, tool buttons and link
 * badges. For painting, a snapshot of selection, settings and pointer state is built and passed to
 * the widget, which draws from it. Presses on the rail go the other way, through a hit test that
 * is turned into an action, a menu or a changed rail setting. The rail's callbacks are installed
 * on its first draw and capture this canvas. Badge painting and badge hit testing build their look
 * with the same helper.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollExportPanel.h"
#include "ui/roll/RollPointerRouter.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/plugin/RollHost.h"
#include "ui/roll/RollGridMenus.h"
#include "ui/roll/RollInstalledExtensions.h"
#include "ui/roll/RollLinkBadges.h"
#include "ui/roll/RollNoteLayerView.h"
#include "ui/roll/RollNotePainter.h"
#include "ui/roll/RollRepeatSpan.h"
#include "ui/roll/RollRepeatSpanPainter.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
// The canvas body and transient marks
juce::Rectangle<float> PianoRollEditor::getCanvasBodyBounds() const
{
    const auto area = viewport.getNoteArea();
    // The body starts one strip height above the header's lower edge, so it includes the strip.
    // With a header of 120, a strip of 24 and a height of 800, y is 96 and the height 703, which
    // leaves one pixel at the bottom.
    const float y = (float) (viewport.getHeaderHeight() - headerBands.getStripHeight());
    return { area.getX() + 1.0f, y, area.getWidth() - 2.0f, (float) getHeight() - y - 1.0f };
}

void PianoRollEditor::clearTransientMarks()
{
    // Negative values mean that nothing is marked or hovered; collectSoundingPitches and
    // drawLinkBadges test this beat for 0 or more.
    noteLayerView->setTransientMarkBeat (-1.0);
    pointerHover.setPoint (-1, -1);
    pointerHover.setGripNearNoteId (-1);
    pointerHover.setGripUnderPointer (false, -1);
    getPointerRouter().getRepeatSpan().repeatSpanHoverPart = 0;
    quickActionRail.setHoveredIndex (-1);
}

//==============================================================================
// Quick action rail
void PianoRollEditor::drawQuickActionBar (juce::Graphics& g)
{
    // The null checks keep this to one installation, although the method runs on each paint of the
    // rail.
    if (quickActionRail.onRepaintArea == nullptr)
        quickActionRail.onRepaintArea = [this] (juce::Rectangle<int> area) { repaint (area); };

    if (quickActionRail.onExtensionsWanted == nullptr)
    {
        // The rail asks once, on its first paint: with an extension folder in place it shows its extensions
        // button, whose menu loads the extensions when it first opens
        quickActionRail.setExtensionsLoaded (false);
        quickActionRail.onExtensionsWanted = [this]
        {
            // The flag is set before the folder check, so it becomes true even when there is no
            // folder and no reload is requested.
            quickActionRail.setExtensionsLoaded (true);

            if (extensions::hasExtensionFolders())
                getInstalledExtensions().requestExtensionReload();
        };
    }

    quickActionRail.draw (g, viewport, makeQuickActionRailContext());
}

RollQuickActionRail::Context PianoRollEditor::makeQuickActionRailContext() const
{
    RollQuickActionRail::Context context;
    context.dragOutTop = getDragOutButtonTop();
    // The Quick Start panel's open flag and top edge join here once that panel exists
    context.focusedNote = document.findWorkingNote (selection.getPrimaryId()) != nullptr;
    context.selectedCount = (int) selection.getNoteIds().size();
    context.expressionToolShowing = toolWindows.exprToolWindow != nullptr;
    context.extensionPanelActive = toolWindows.extensionPanel != nullptr;
    context.pressedToolButton = toolButtons.getPressedButton();
    context.softwareRenderer = notePainter->getPaintSettings().useSoftwareRenderer;
    context.nowMs = juce::Time::getMillisecondCounterHiRes();

    // Without the mouse over the canvas the pointer keeps its default value, so no position from
    // outside is passed on.
    if (isMouseOver())
        context.pointer = getMouseXYRelative().toFloat();

    return context;
}

// Returns true when the rail has taken the press and false only when it missed every part. Cases
// that break fall through to the repaint at the end; those that open a menu or settings, or stop
// at the flip, return directly.
bool PianoRollEditor::pressQuickActionRail (juce::Point<float> position)
{
    using Part = RollQuickActionRail::Part;
    const auto hit = quickActionRail.hitTest (position);

    switch (hit.part)
    {
        case Part::none:
            return false;

        case Part::chevron:
            // The Help panel's close box and the floating panels over the rail are not in the roll yet
            quickActionRail.setCollapsed (! quickActionRail.isCollapsed());
            quickActionRail.setChevronHovered (false);
            // The state is stored after the toggle, so the setting holds the new value.
            getAppSettings().setBool ("quickBarCollapsed", quickActionRail.isCollapsed());
            break;

        case Part::button:
            // The extensions button is handled before the target check, so its menu opens without
            // any notes to act on.
            if (hit.index == RollQuickActionRail::extensionsButton)
            {
                getInstalledExtensions().showExtensionsMenu ({ position.x, position.y, 1.0f, 1.0f });
                return true;
            }

            // Without targets the action is skipped, but the press still counts as taken and does
            // not reach the canvas beneath.
            if (hasQuickActionTargets())
                runQuickAction (hit.index);
            break;

        case Part::gear:
            openQuickActionSettings (hit.index);
            return true;

        case Part::flip:
        case Part::flipFlyout:
            // With nothing selected the press is swallowed, and a flyout choice is not remembered
            // either.
            if (selection.isNothingSelected())
                return true;

            // The flips with and without curves are not in the roll yet; the flyout's choice is remembered
            if (hit.part == Part::flipFlyout)
                quickActionRail.setFlipVariant (hit.index);

            showNotAvailableYet ("Flip");
            return true;
    }

    repaint();
    return true;
}

//==============================================================================
// Mode pills
void PianoRollEditor::drawModePills (juce::Graphics& g)
{
    RollModePills::State state;
    // The Quick Start panel and the help overlay hide the bar too once they exist
    state.hidden = designModalOpen || exportPanel->isOpen() || exprPanel.isOpen()
                   || toolState.currentTool == RollTool::perform || playback.isRunning();

    if (state.hidden)
    {
        // The pills are cleared and not merely left unpainted, so nothing from an earlier paint
        // stays behind while they are hidden.
        modePills.clear();
        return;
    }

    const auto mods = juce::ModifierKeys::getCurrentModifiers();
    state.edoDivisions = keyScale.getEdoDivisions();
    state.edoReference = keyScale.getEdoReferencePitch();
    state.edoReferenceLabel = keyScale.edoReferenceLabel();
    state.meterNumerator = snapping.getTimeSigNumerator();
    state.meterDenominator = snapping.getTimeSigDenominator();
    // The canvas can be without a host object; the null check then makes this false.
    state.followsHostMeter = rollHost != nullptr && rollHost->isTimeSignatureFollowingHost();
    state.timeSnap = snapping.isTimeSnapEnabled();
    state.pitchSnap = snapping.isPitchSnapEnabled();
    state.altHeld = mods.isAltDown();
    state.ctrlHeld = mods.isCtrlDown();
    state.gridLabel = getGridMenus().gridDivisionLabel();
    state.tuningSnap = tuningSnap.isOn();
    state.tuningLoaded = tuningSnap.isTuningLoaded();
    state.tuningName = tuningSnap.getLoadedTuning().name;
    state.scaleHighlight = keyScale.isHighlighted();
    state.rootName = keyScale.getRootName();
    state.scaleIndex = keyScale.getMode();
    state.scaleLock = keyScale.isLocked();
    state.velocityPanelRight = velocityPanelRight;
    state.bottomControlsBase = getBottomControlsBase();

    if (isMouseOver())
        state.pointer = getMouseXYRelative().toFloat();

    modePills.paint (g, viewport, state);
}

//==============================================================================
// Tool buttons
RollToolButtons::Layout PianoRollEditor::getToolButtonLayout() const
{
    // Plug-in windows narrow the buttons further once the header's centre controls report their extent
    return RollToolButtons::computeLayout ((float) getWidth(), (float) headerBands.getRulerHeight(), 1.0f);
}

void PianoRollEditor::drawToolIcons (juce::Graphics& g)
{
    // Painting uses getToolButtonLayout, so other callers of that method get the same geometry as
    // long as the size and ruler height are unchanged.
    toolButtons.paint (g, getToolButtonLayout(), (float) headerBands.getRulerHeight(), (float) getWidth(),
                       toStoredToolValue (toolState.currentTool), 1.0f);
}

//==============================================================================
// Link icons and attachment badges
namespace
{
// Shared by drawing and hit testing, so both treat hidden attached notes alike.
RollLinkBadges::Look makeBadgeLook (const PianoRollEditor& roll, double revealBeat)
{
    RollLinkBadges::Look look;
    look.lightTheme = getThemeManager().isLightTheme();
    look.hideAttachedNotes = roll.getNotePainter().getPaintSettings().hideAttachedNotes;
    look.revealBeat = revealBeat;
    return look;
}
} // namespace

void PianoRollEditor::drawLinkBadges (juce::Graphics& g)
{
    // -1 means that no reveal is in effect; it stays so unless reveal mode is on and the transport
    // runs.
    double revealBeat = -1.0;

    if (noteLayerView->isRevealMode() && playback.isRunning())
    {
        revealBeat = noteLayerView->getTransientMarkBeat() >= 0.0 ? noteLayerView->getTransientMarkBeat()
                                                                  : playback.wrapIntoLoop (playback.getPlayheadBeat());

        // Folds negative beats and NaN into the single value -1, as a NaN fails every comparison.
        if (! (revealBeat >= 0.0))
            revealBeat = -1.0;
    }

    RollLinkBadges::draw (g, viewport, document.notes, selection.getNoteIds(), makeBadgeLook (*this, revealBeat));
}

juce::Rectangle<float> PianoRollEditor::noteBadgeRect (const NoteData& note) const
{
    return RollLinkBadges::badgeRect (viewport, note);
}

int PianoRollEditor::attachBadgeAt (float x, float y) const
{
    // Passes the no-reveal value, so the hit test does not depend on the playhead.
    return RollLinkBadges::badgeAt (viewport, document.notes, makeBadgeLook (*this, -1.0), x, y);
}

} // namespace velmora::ui
