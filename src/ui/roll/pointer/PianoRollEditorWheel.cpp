#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/design/RollNoteDesignPresses.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/panels/RollShortcutCard.h"
#include "ui/roll/playback/RollPlaybackSettings.h"
#include "ui/roll/scan/RollScanPanel.h"
#include "ui/roll/stamp/RollChordAudition.h"
#include "ui/roll/tools/RollLiveTools.h"
#include "ui/roll/tools/RollQuickDetune.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/view/RollScrollLimits.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewZoom.h"

#include "engine/settings/AppSettings.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void PianoRollEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (auto& perf = getPaintPass().getFrames().perf; perf.recording)
        ++perf.wheelPinchEvents;

    // A running DETUNE tool takes the wheel over its rail and panel (and during its pull) for the voice count
    if (pressParts->quickDetune->wheel (e, wheel))
        return;

    const float dx = wheel.deltaX;
    const float dy = wheel.deltaY;

    if (! std::isfinite (dx) || ! std::isfinite (dy) || (std::abs (dx) < 0.001f && std::abs (dy) < 0.001f))
        return;

    // The open shortcut card scrolls its list
    if (pressParts->keys->getShortcutCard().wheel (dy))
    {
        repaint();
        return;
    }

    // The Design modal scrolls its content while the pointer is over it
    if (commandParts->designModalSwitch.isDesignModalOpen() && getPanels().getDesignModal().wheel (e.position, dy))
        return;

    // A wheel turn over the open Note Design card scrolls its lower area
    if (getPanels().getNoteDesign().getState().designPanelOpen
        && getPanels().getNoteDesignPresses().wheel (e.position, dy))
        return;

    // An open in-canvas panel or modal takes the wheel
    if (commandParts->openPanels->isOverlayOpen())
    {
        if (commandParts->openPanels->isTuningSnapPanelOpen())
            commandParts->tuningPanels->wheelPanel (e.position, dy);

        if (commandParts->openPanels->isOpen<RollPreferences>())
            getPanels().getPreferences().wheel (dy);

        return;
    }

    // Over the scan panel the wheel scrolls its layer list or its page
    if (getPanels().getScanPanel().wheel (e.position, dy))
        return;

    // Over the expression panel's tab strip, when it holds more tabs than fit, the wheel scrolls the strip
    if (stateParts->exprPanel.wheelTabs (e.position, dx, dy, getAppSettings().scale().getUiScale()))
    {
        repaint();
        return;
    }

    // While a Perform gesture records with an expression chosen, the wheel moves the expression's value
    if (stateParts->toolState.currentTool == RollTool::perform && getTools().getLiveTools().wheelPerform (dy))
        return;

    // With the Stamp tool the wheel steps the chord (Ctrl the family, Shift the inversion), unless it is tiny, Alt is
    // held or the pointer is on the key strip: those scroll and zoom the view as usual
    if (stateParts->toolState.currentTool == RollTool::stamp)
    {
        auto& chords = commandParts->chordTool;

        if (chords.onStampPanelWheel != nullptr && chords.onStampPanelWheel (e.position, dy))
        {
            repaint();
            return;
        }

        const float used = e.mods.isShiftDown() && std::abs (dx) > std::abs (dy) ? dx : dy;

        if (std::abs (used) > 0.001f && ! e.mods.isAltDown() && ! isStampKeyClick (e.position.x, e.position.y))
        {
            const auto which = e.mods.isCtrlDown()    ? RollChordTool::Step::family
                               : e.mods.isShiftDown() ? RollChordTool::Step::inversion
                                                      : RollChordTool::Step::chord;
            const auto result = chords.stepChordSelectionByWheel (used, wheel.isSmooth, wheel.isInertial, which);

            if (result == RollChordTool::WheelResult::stepped)
            {
                stateParts->playback.startTimerIfStopped (33);
                getTools()
                    .getChordAudition()
                    .followChordChangedByWheel(); // sounding ghost follow notes take the new chord
            }

            if (result != RollChordTool::WheelResult::ignored)
                repaint();

            return;
        }
    }

    const auto& settings = getAppSettings();
    const bool smooth = wheel.isSmooth;
    const bool inertial = wheel.isInertial;
    const float s = smooth ? 1.0f : settings.getFloat ("mouseWheelSpeed");
    const float trackpadSpeed = smooth ? settings.getFloat ("trackpadScrollSpeed") : 0.0f;
    const auto mods = e.mods;
    const float x = e.position.x;
    const float y = e.position.y;
    const bool vertical = std::abs (dy) > 0.001f;

    const float visible = (float) stateParts->viewport.getTimelineBeats() / stateParts->viewport.getZoomX();
    const float limit = std::max ((float) stateParts->viewport.getTimelineBeats() - visible, 0.0f);

    // Past the end of the song the view gives only a quarter of the overshoot
    auto scrollHorizontallyTo = [this, limit] (float wanted)
    {
        if (! std::isfinite (wanted))
            return;

        if (wanted > limit && wanted > stateParts->viewport.getScrollBeat())
        {
            const float base = std::max (limit, stateParts->viewport.getScrollBeat());
            stateParts->viewport.setScrollBeat (base + (wanted - base) * 0.25f);
        }
        else
        {
            stateParts->viewport.setScrollBeat (clampHorizontalScroll (stateParts->viewport, wanted, limit));
        }
    };

    if (mods.isCtrlDown() || mods.isAltDown())
    {
        if (inertial)
            return;

        const float a = std::abs (dx) >= std::abs (dy) ? -dx : dy;

        if (std::abs (a) < 0.001f)
            return;

        pressParts->wheelState.setZoomGestureActive (true);

        if (mods.isCtrlDown())
        {
            const float factor = std::clamp (std::exp ((smooth ? 0.9f : 0.3f * s) * a), 0.5f, 2.0f);
            zoomHorizontalAt (stateParts->viewport, getWidth(), stateParts->songLength->getSongLengthBeats(), x,
                              factor);
            getServices().notifyTutorialAction ("zoomx");
        }
        else
        {
            const float factor = std::clamp (std::exp (a * (smooth ? 1.0f : 0.3f * s)), 0.5f, 2.0f);
            zoomVerticalAt (stateParts->viewport, getHeight(), y, factor);
            getServices().notifyTutorialAction ("zoomy");
        }
    }
    else if (mods.isShiftDown() && stateParts->toolState.currentTool != RollTool::stamp)
    {
        const float u = std::abs (dx) <= std::abs (dy) ? dy : dx;
        scrollHorizontallyTo (stateParts->viewport.getScrollBeat() - visible * 0.08f * s * u);
    }
    else
    {
        if (! inertial)
            pressParts->wheelState.setZoomGestureActive (false);
        else if (pressParts->wheelState.isZoomGestureActive())
            return;

        if (std::abs (dx) > 0.001f)
            scrollHorizontallyTo (stateParts->viewport.getScrollBeat()
                                  - visible * 0.06f * RollWheel::scrollResponse (smooth, dx, s, trackpadSpeed));

        if (vertical)
        {
            const float rows = 128.0f / stateParts->viewport.getZoomY();
            const float step = (std::abs (dx) > 0.001f ? 0.12f : 0.1f) * rows
                               * RollWheel::scrollResponse (smooth, dy, s, trackpadSpeed);
            stateParts->viewport.setScrollRow (
                stateParts->viewport.clampVerticalScroll (stateParts->viewport.getScrollRow() - step));
        }

        if (getServices().isTutorialActive())
        {
            if (pressParts->wheelState.addNavigation (std::abs (dx) + std::abs (dy)))
                getServices().notifyTutorialAction ("nav");
        }
    }

    repaint();
}

void PianoRollEditor::mouseMagnify (const juce::MouseEvent& e, float scaleFactor)
{
    if (auto& perf = getPaintPass().getFrames().perf; perf.recording)
        ++perf.wheelPinchEvents;

    if (! std::isfinite (scaleFactor) || ! (scaleFactor > 0.0f))
        return;

    const float x = e.position.x;
    const float y = e.position.y;

    // With the Stamp tool a pinch over the key column (off its resize band) zooms the rows only
    if (isStampKeyClick (x, y))
    {
        zoomVerticalAt (stateParts->viewport, getHeight(), y, scaleFactor);
        repaint();
        return;
    }

    zoomHorizontalAt (stateParts->viewport, getWidth(), stateParts->songLength->getSongLengthBeats(), x, scaleFactor);
    zoomVerticalAt (stateParts->viewport, getHeight(), y, scaleFactor);

    if (getServices().isTutorialActive())
    {
        getServices().notifyTutorialAction ("zoomx");
        getServices().notifyTutorialAction ("zoomy");
    }

    repaint();
}

} // namespace velmora::ui
