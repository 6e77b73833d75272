/*
 * Routes the mouse on the stamp panel: presses, drags, wheel turns and hovering. pressStampPanel
 * tests one laid-out copy of the panel in a fixed order of priority and hands what is left of the
 * Chords tab to pressChordsTab, which passes chips on to pressChip. A press can start a panel drag
 * or a gate drag, held in two flags that drag reads and release clears. Chord choices are kept in
 * chords, while work outside the panel goes through the optional callbacks in links, tested before
 * they are called.
 */
#include "ui/roll/stamp/RollStampPanel.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"

#include <algorithm>

namespace velmora::ui
{

namespace
{
using SidePanelChipKind = StampPanelChip::Kind;

bool sidePanelHit (const juce::Rectangle<float>& r, juce::Point<float> p) noexcept
{
    // An empty rectangle is never hit, so a control without an area in the layout needs no test of
    // its own. JUCE's contains counts the left and top edges but not the right and bottom ones, so
    // two areas side by side never share a point.
    return ! r.isEmpty() && r.contains (p);
}
} // namespace

bool RollStampPanel::pressStampPanel (const juce::MouseEvent& e, float x, float y)
{
    // Only a panel a paint has shown takes presses
    if (context.tools.currentTool != RollTool::stamp || stampPanelBounds.isEmpty())
        return false;

    // The presses meet the panel as it was last painted, laid out again from the current choices
    const auto layout = layoutStampPanel (lastFrame);
    const juce::Point<float> p (x, y);

    // From here on every press counts as taken, even one that meets no control.
    if (! sidePanelHit (layout.panel, p))
        return false;

    const auto& mods = e.mods;
    // isPopupMenu also covers a Control click on macOS, which arrives with the left button down.
    const bool right = mods.isRightButtonDown() || mods.isPopupMenu();

    if (right)
    {
        if (layout.collapsed)
            return true;

        if (layout.stampsTab)
        {
            if (links.rightPressStampsTab && sidePanelHit (layout.body, p))
                links.rightPressStampsTab (e, p);

            return true;
        }

        // A Custom chord chip's menu
        if (chords.chordFamilyIndex == RollChordTool::customFamily)
            for (const auto& chip : layout.chips)
                if (chip.kind == SidePanelChipKind::chord && chip.bounds.contains (p))
                {
                    // Outside the Custom family, or off its chord chips, a right press is taken
                    // without any effect.
                    if (links.showCustomChordMenu)
                        links.showCustomChordMenu (chip.value);

                    break;
                }

        return true;
    }

    // 1. The collapse / expand button: the panel and the bar keep their right edge and top
    if (sidePanelHit (layout.collapseButton, p))
    {
        // Tested before the compact bar, whose drag would otherwise take a press on the button.
        setStampPanelCollapsed (! layout.collapsed);
        repaint();
        return true;
    }

    // 2. The compact bar: its segments step the choice; elsewhere, but for the speaker, it drags
    if (layout.collapsed)
    {
        for (int which = 0; which < 3; ++which)
            if (sidePanelHit (layout.barSegments[(size_t) which], p))
            {
                // A click steps the segment's choice forward by one, a Shift click back by one.
                chords.stepChordToolSelection (which, mods.isShiftDown() ? -1 : 1);

                if (links.startAnimation)
                    links.startAnimation();

                repaint();
                return true;
            }

        // A press on the speaker falls through to step 3, so one test there serves both the bar
        // and the full panel.
        if (! sidePanelHit (layout.previewToggle, p))
        {
            startPanelDrag (p);
            return true;
        }
    }

    // 3. The preview toggle
    if (sidePanelHit (layout.previewToggle, p))
    {
        toggleChordPreview();
        return true;
    }

    if (layout.collapsed)
        return true;

    // 4. "+ Create" (Chords tab)
    if (! layout.stampsTab)
        for (const auto& chip : layout.chips)
            if (chip.kind == SidePanelChipKind::create && chip.bounds.contains (p))
            {
                // Answered here because pressChip does nothing for a chip of this kind.
                if (links.openCustomChordEditor)
                    links.openCustomChordEditor();

                repaint();
                return true;
            }

    // 5. The tabs
    if (sidePanelHit (layout.chordsTab, p) || sidePanelHit (layout.stampsTabBox, p))
    {
        // A hit on stampsTabBox gives true and shows the Stamps tab; a hit on chordsTab alone
        // gives false.
        showTab (sidePanelHit (layout.stampsTabBox, p));
        return true;
    }

    // 6. The header drags the panel
    if (sidePanelHit (layout.header, p))
    {
        // The collapse button, preview toggle and tabs have been tested by now, so they win over
        // the drag wherever they lie on the header.
        startPanelDrag (p);
        return true;
    }

    // 7, 8. The tab's body
    if (layout.stampsTab)
    {
        if (links.pressStampsTab && sidePanelHit (layout.body, p))
            links.pressStampsTab (e, p);

        return true;
    }

    // The result is not passed on: a press on empty space in the tab still landed on the panel.
    pressChordsTab (layout, e, p);
    return true;
}

// Tries the audition key chips, then the choice chips, then the gate track, and stops at the first
// hit. It returns false when nothing was hit.
bool RollStampPanel::pressChordsTab (const StampPanelLayout& layout, const juce::MouseEvent&, juce::Point<float> p)
{
    if (sidePanelHit (layout.keyChip, p))
    {
        if (links.toggleAuditionKeyCapture)
            links.toggleAuditionKeyCapture();

        repaint();
        return true;
    }

    if (sidePanelHit (layout.resetChip, p))
    {
        resetAuditionKey();
        return true;
    }

    for (const auto& chip : layout.chips)
        if (chip.bounds.contains (p))
        {
            // pressChip can change the choices the chips are laid out from; layout is the caller's
            // copy, so this loop is not disturbed.
            pressChip (chip);
            repaint();
            return true;
        }

    if (sidePanelHit (layout.gateTrack, p))
    {
        // The gate jumps to the pressed point at once, so a click without any movement sets it
        // too.
        arpGateDrag = true;
        setGateFrom (p.x);
        repaint();
        return true;
    }

    // A press on nothing changes nothing
    return false;
}

// Toggle chips flip their flag and ignore chip.value; the others use it as the new choice.
// Repainting is left to pressChordsTab.
void RollStampPanel::pressChip (const StampPanelChip& chip)
{
    switch (chip.kind)
    {
        case SidePanelChipKind::family:
            chords.chooseChordFamily (chip.value);
            break;
        case SidePanelChipKind::chord:
            chords.chooseChordType (chip.value);
            break;
        case SidePanelChipKind::inversion:
            chords.chooseChordInversion (chip.value);
            break;
        case SidePanelChipKind::create:
            break;
        case SidePanelChipKind::arp:
            chords.chordArpEnabled = ! chords.chordArpEnabled;
            break;
        case SidePanelChipKind::bass:
            chords.chordBassEnabled = ! chords.chordBassEnabled;
            break;
        case SidePanelChipKind::bassMode:
            chords.toggleChordBassBelow();
            break;
        case SidePanelChipKind::bassInArp:
            chords.chordBassInArp = ! chords.chordBassInArp;
            break;
        case SidePanelChipKind::rate:
            chords.chordArpRateIndex = chip.value;
            break;
        case SidePanelChipKind::octaves:
            chords.chordArpOctaves = chip.value;
            break;
        case SidePanelChipKind::rateMode:
            chords.chordArpRateMode = chip.value;
            break;
        case SidePanelChipKind::pattern:
            chords.chordArpPattern = chip.value;
            break;
    }
}

void RollStampPanel::setGateFrom (float x)
{
    // Falls back on a fresh layout while the stored areas hold no gate track.
    const auto& track = areas.gateTrack.isEmpty() ? layoutStampPanel (lastFrame).gateTrack : areas.gateTrack;

    // Without a width the division below has no meaning, so the gate keeps its value.
    if (track.getWidth() <= 0.0f)
        return;

    // The gate is the share of the track left of x, held to 0.05 to 1. On a track from 100 to 300,
    // x = 150 gives 0.25, x = 90 gives 0.05 and x = 320 gives 1.
    chords.chordArpGate = juce::jlimit (0.05, 1.0, (double) ((x - track.getX()) / track.getWidth()));
}

void RollStampPanel::startPanelDrag (juce::Point<float> p)
{
    stampPanelDrag = true;
    stampPanelGrab = p;
    context.services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);
}

bool RollStampPanel::drag (juce::Point<float> p)
{
    if (arpGateDrag)
    {
        setGateFrom (p.x);
        repaint();
        return true;
    }

    if (! stampPanelDrag)
        return false;

    // Adds only the movement since the last call, so the grab point has to follow the pointer each
    // time.
    stampPanelOffset += p - stampPanelGrab;
    stampPanelGrab = p;

    // The offset keeps only the movement the panel can follow, so that dragging back moves it at once
    const float u = 1.0f; // logical: the editor's transform scales the roll
    // The offset becomes the distance between where the panel lands and its place without one. If
    // it asks for 80 but the panel can only go 60, 60 is kept, and a pull back of 10 gives 50.
    stampPanelOffset = placeStampPanel (lastFrame, u, stampPanelOffset) - placeStampPanel (lastFrame, u, {}, false);

    context.services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);
    repaint();
    return true;
}

void RollStampPanel::release()
{
    stampPanelDrag = false;
    arpGateDrag = false;
}

bool RollStampPanel::wheel (juce::Point<float> p, float delta)
{
    // Tab 1 is the Stamps tab; elsewhere the wheel is left to the caller.
    if (context.tools.currentTool != RollTool::stamp || stampPanelTab != 1 || isStampPanelCollapsed() || ! contains (p))
        return false;

    return links.wheelStampsTab && links.wheelStampsTab (p, delta);
}

bool RollStampPanel::hover (juce::Point<float> p)
{
    // Asks about the previous point, so it must run before hoverPoint is replaced.
    const bool wasOver = contains (hoverPoint);
    const bool over = context.tools.currentTool == RollTool::stamp && contains (p);

    // Leaving the panel needs a repaint as well, to clear what was drawn for the old point.
    if (p != hoverPoint && (over || wasOver))
        repaint();

    hoverPoint = p;

    if (! over)
    {
        // Cleared once on the way out; later moves outside do not touch the tooltip.
        if (wasOver && links.setTooltip)
            links.setTooltip ({});

        return false;
    }

    const auto& layout = areas;
    // The first area under the pointer decides the cursor. On the compact bar the top 18 units
    // show the dragging hand: with the panel's top at 40 and u at 1, y = 57 drags and y = 58
    // points.
    auto cursor = juce::MouseCursor::NormalCursor;
    juce::String tip;

    if (sidePanelHit (layout.previewToggle, p))
    {
        cursor = juce::MouseCursor::PointingHandCursor;
        tip = chordPreviewOn() ? "Chord preview ON: the Stamp sounds its chords as they change and as the playhead "
                                 "crosses the ghost. The song is not affected (click: off)"
                               : "Chord preview OFF: the Stamp makes no sound of its own. The song still plays "
                                 "(click: on)";
    }
    else if (sidePanelHit (layout.collapseButton, p))
        cursor = juce::MouseCursor::PointingHandCursor;
    else if (layout.collapsed)
        cursor = p.y < layout.panel.getY() + 18.0f * layout.u ? juce::MouseCursor::DraggingHandCursor
                                                              : juce::MouseCursor::PointingHandCursor;
    else if (sidePanelHit (layout.header, p))
        cursor = juce::MouseCursor::DraggingHandCursor;
    else if (sidePanelHit (layout.gateTrack, p))
        cursor = juce::MouseCursor::LeftRightResizeCursor;
    else if (sidePanelHit (layout.chordsTab, p) || sidePanelHit (layout.stampsTabBox, p)
             || sidePanelHit (layout.keyChip, p) || sidePanelHit (layout.resetChip, p)
             || std::any_of (layout.chips.begin(), layout.chips.end(),
                             [p] (const StampPanelChip& chip) { return chip.bounds.contains (p); }))
        cursor = juce::MouseCursor::PointingHandCursor;

    context.services.setCanvasCursor (cursor);

    // Away from the preview toggle the tip is empty, which replaces an earlier one.
    if (links.setTooltip)
        links.setTooltip (tip);

    return true;
}

} // namespace velmora::ui
