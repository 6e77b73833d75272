/*
 * Turns mouse events into edits of the kit and of the panel's own state. A press is offered to the
 * parts, then matched to a hit region and handled by pressRegion, which either acts at once or
 * records a drag in the pointer state. mouseDrag reads that state to choose what follows the
 * mouse, and mouseUp clears it. Positions are converted to canvas coordinates first, the space in
 * which the regions are drawn.
 */
#include "ui/instruments/BuiltInKitPanel.h"

#include "engine/instruments/sampler/KitPlayer.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void BuiltInKitPanel::mouseMove (const juce::MouseEvent& e)
{
    pointer.mousePos = toCanvas (e.position);
    repaint();
}

void BuiltInKitPanel::mouseExit (const juce::MouseEvent&)
{
    // A point outside the canvas, so that no cell counts as hovered once the mouse has left.
    pointer.mousePos = { -100.0f, -100.0f };
    repaint();
}

// Asks the parts in order and stops at the first that takes the region, so their order in the list
// decides who wins. Returns false if none does.
bool BuiltInKitPanel::offerRegionToParts (const KitHitRegion& region, const juce::MouseEvent& e)
{
    for (auto& part : parts)
        if (part->pressRegion (region, e))
            return true;

    return false;
}

void BuiltInKitPanel::mouseDown (const juce::MouseEvent& e)
{
    grabKeyboardFocus();

    if (kit == nullptr)
        return;

    pointer.mousePos = toCanvas (e.position);

    // A part that claims the press here ends it: no region is looked up and no panel drag starts.
    for (auto& part : parts)
        if (part->pressBeforeRegions (e, pointer.mousePos))
            return;

    if (const auto* region = findHitRegion (pointer.mousePos))
    {
        // A copy: a handler may repaint, and the regions are rebuilt by every paint.
        const auto hit = *region;
        pressRegion (hit, e);
    }
}

// Needs a kit, which mouseDown has checked. Cases that break reach the repaint at the end, while
// those that return skip it. The meaning of region.index depends on the id: a pad, a tab, a knob
// or a packed selector choice.
void BuiltInKitPanel::pressRegion (const KitHitRegion& region, const juce::MouseEvent& e)
{
    const int i = region.index;
    const bool doubleClick = e.getNumberOfClicks() >= 2;

    switch (region.id)
    {
        case KitRegion::engineTab:
            // Index 3 is this panel's own tab, KIT in the tab strip, so pressing it reports
            // nothing.
            if (i != 3 && onEngineTabSelected)
                onEngineTabSelected (i);
            return;

        case KitRegion::padsTab:
        case KitRegion::mixerTab:
            setPage (region.id == KitRegion::mixerTab ? KitPanelPage::mixer : KitPanelPage::pads);
            return;

        case KitRegion::sliceTab:
            setPage (KitPanelPage::slice);
            return;

        case KitRegion::pad:
            if (! juce::isPositiveAndBelow (i, 16))
                break;

            // The pad becomes current before the parts see the region, so a menu or rename opens
            // with it already selected.
            currentPad = i;

            // The pad menu and renaming belong to the part that owns them.
            if (e.mods.isPopupMenu() || doubleClick)
                offerRegionToParts (region, e);
            else if (kit->getPad (i).hasSample())
                startAudition (i);

            break;

        case KitRegion::mixerMute:
        case KitRegion::mixerSolo:
            if (juce::isPositiveAndBelow (i, 16))
            {
                auto& pad = kit->getPad (i);

                if (region.id == KitRegion::mixerMute)
                    pad.mute = ! pad.mute;
                else
                    pad.solo = ! pad.solo;

                commitPadEdit (i);
            }
            break;

        case KitRegion::mixerLevel:
        case KitRegion::mixerPan:
            // Using a fader also selects its pad, unlike mute and solo, which leave the selection
            // alone.
            if (juce::isPositiveAndBelow (i, 16))
                currentPad = i;

            // A double-click resets to 0 dB or centre and leaves before the drag fields are set,
            // so moving the mouse before the release can't overwrite the reset.
            if (doubleClick)
            {
                if (juce::isPositiveAndBelow (i, 16))
                {
                    if (region.id == KitRegion::mixerLevel)
                        kit->getPad (i).level = 0.0f;
                    else
                        kit->getPad (i).pan = 0.0f;

                    commitPadEdit (i);
                }
                break;
            }

            pointer.dragRegionId = region.id;
            pointer.dragRegionIndex = i;
            pointer.dragRegionBounds = region.bounds;
            // Applied at once, so a plain click moves the fader to the pointer without waiting for
            // a drag.
            dragFaders (e);
            break;

        case KitRegion::master:
            if (doubleClick)
            {
                kit->setMasterLevelDb (0.0f);
                break;
            }

            pointer.dragRegionId = KitRegion::master;
            // These bounds match the 250 and 78 written out in dragFaders, which doesn't read them
            // for the master; keep the two in step.
            pointer.dragRegionBounds = { 250.0f, 52.0f, 78.0f, 14.0f };
            dragFaders (e);
            break;

        case KitRegion::knob:
            if (e.mods.isPopupMenu())
            {
                offerRegionToParts (region, e);
                return;
            }

            if (doubleClick)
            {
                setKnobValue (i, knobResetPosition (i));
                break;
            }

            // Knobs move relative to where they were grabbed, so the press records the start and
            // changes no value.
            pointer.draggedKnob = i;
            pointer.knobDragStartY = pointer.mousePos.y;
            pointer.knobDragStartValue = getKnobValue (i);
            return;

        case KitRegion::selector:
        {
            // The index packs group * 16 + option: 18 is group 1, option 2, which sets chokeGroup
            // to 2. Options must therefore stay below 16. Groups from 4 up belong to the parts.
            const int group = i / 16, option = i % 16;

            if (group >= 4)
            {
                offerRegionToParts (region, e);
                return;
            }

            if (! juce::isPositiveAndBelow (currentPad, 16))
                break;

            auto& pad = currentPadRecord();

            if (group == 0)
                pad.playMode = option;
            else if (group == 1)
                pad.chokeGroup = option;
            else if (group == 2)
                pad.keyMode = option;
            else
                pad.voiceMode = option;

            commitPadEdit (currentPad);
            break;
        }

        case KitRegion::filterOnOff:
            if (juce::isPositiveAndBelow (currentPad, 16))
            {
                auto& pad = currentPadRecord();
                pad.filterOn = ! pad.filterOn;
                commitPadEdit (currentPad);
            }
            break;

        case KitRegion::filterGraph:
            if (doubleClick)
            {
                if (juce::isPositiveAndBelow (currentPad, 16))
                {
                    auto& pad = currentPadRecord();
                    // Filter fully open: 20000 is the top of the range that dragFilterHandle
                    // produces. filterOn is left as it is.
                    pad.cutoff = 20000.0f;
                    pad.resonance = 0.0f;
                    commitPadEdit (currentPad);
                }
                break;
            }

            pointer.filterHandleDrag = true;
            dragFilterHandle();
            break;

        case KitRegion::clearSound:
            // The sound only: the pad keeps its name, note and settings. The pads are published for the audio
            // thread; the detail area reports the gesture's change at the release.
            kit->clearPadSample (currentPad);
            break;

        default:
            // Files, menus, the waveform view, routes and the SLICE page are the parts' own.
            offerRegionToParts (region, e);
            return;
    }

    repaint();
}

// Sets the value from the pointer's absolute position along the bar, so it serves both the first
// press and later moves. Beyond either end the value stays at its limit.
void BuiltInKitPanel::dragFaders (const juce::MouseEvent&)
{
    const auto& b = pointer.dragRegionBounds;

    if (pointer.dragRegionId == KitRegion::master)
    {
        const auto t = juce::jlimit (0.0f, 1.0f, (pointer.mousePos.x - 250.0f) / 78.0f);
        // The range is -60 to +12 dB, with 0 dB at x = 315, since 65 / 78 = 60 / 72.
        kit->setMasterLevelDb (72.0f * t - 60.0f);
        return;
    }

    if (! juce::isPositiveAndBelow (pointer.dragRegionIndex, 16))
        return;

    const auto t = juce::jlimit (0.0f, 1.0f, (pointer.mousePos.x - b.getX()) / juce::jmax (b.getWidth(), 1.0f));
    auto& pad = kit->getPad (pointer.dragRegionIndex);

    if (pointer.dragRegionId == KitRegion::mixerLevel)
    {
        pad.level = 72.0f * t - 60.0f;
    }
    else
    {
        const auto pan = 2.0f * t - 1.0f;
        // Snaps to exact centre within 0.04, just under one canvas unit either side on the 48-wide
        // bar, because a hand-placed pan would rarely land on 0.
        pad.pan = std::abs (pan) < 0.04f ? 0.0f : pan;
    }

    commitPadEdit (pointer.dragRegionIndex);
}

// Horizontal position sets cutoff and vertical position sets resonance, both measured inside a
// margin of 2 units. The lower limits on the divisors prevent a division by zero while the graph
// has no size.
void BuiltInKitPanel::dragFilterHandle()
{
    const auto& b = filterGraphBounds;
    const auto u =
        juce::jlimit (0.0f, 1.0f, (pointer.mousePos.x - (b.getX() + 2.0f)) / juce::jmax (b.getWidth() - 4.0f, 1.0f));
    const auto w = juce::jlimit (0.0f, 1.0f,
                                 ((b.getY() + 2.0f) + juce::jmax (b.getHeight() - 4.0f, 0.0f) - pointer.mousePos.y)
                                     / juce::jmax (b.getHeight() - 4.0f, 1.0f));

    if (! juce::isPositiveAndBelow (currentPad, 16))
        return;

    auto& pad = currentPadRecord();
    // Placing the handle also turns the filter on.
    pad.filterOn = true;
    // Logarithmic, so equal distances give equal frequency ratios: u = 0 gives 20, 0.5 about 632
    // and 1 gives 20000.
    pad.cutoff = (float) (20.0 * std::pow (1000.0, (double) u));
    // The lower 45% of the height is all zero resonance; above it the value rises evenly, so w =
    // 0.725 gives 0.5.
    pad.resonance = juce::jlimit (0.0f, 1.0f, (w - 0.45f) / 0.55f);
    commitPadEdit (currentPad);
}

void BuiltInKitPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (kit == nullptr)
        return;

    pointer.mousePos = toCanvas (e.position);

    // At most one gesture is served, in this order: knob, filter handle, fader, then the parts.
    // Moving up 50 units adds 0.25 to a knob, or 0.05 with Shift. The sum isn't limited here.
    if (pointer.draggedKnob >= 0)
        setKnobValue (pointer.draggedKnob,
                      pointer.knobDragStartValue
                          + (pointer.knobDragStartY - pointer.mousePos.y) / (e.mods.isShiftDown() ? 1000.0f : 200.0f));
    else if (pointer.filterHandleDrag)
        dragFilterHandle();
    else if (pointer.dragRegionId == KitRegion::master || pointer.dragRegionId == KitRegion::mixerLevel
             || pointer.dragRegionId == KitRegion::mixerPan)
        dragFaders (e);
    else
        for (auto& part : parts)
            if (part->drag (e, pointer.mousePos))
                break;

    repaint();
}

void BuiltInKitPanel::mouseUp (const juce::MouseEvent& e)
{
    // Parts get the release before the gesture fields are cleared below, and even without a kit.
    for (auto& part : parts)
        part->release (e, toCanvas (e.position));

    if (kit != nullptr)
        endAudition();

    // Cleared with or without a kit, so a gesture can't stay latched if the kit goes away while
    // the button is down.
    audition.heldPad = -1;
    routes.activeRoute = -1;
    routes.modDragSource = -1;
    pointer.draggedKnob = -1;
    pointer.dragRegionId = 0;
    pointer.dragRegionIndex = -1;
    pointer.filterHandleDrag = false;
    repaint();
}

void BuiltInKitPanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (kit != nullptr)
        for (auto& part : parts)
            if (part->wheel (e, toCanvas (e.position), wheel))
                return;

    // The base class passes the wheel on to the parent component, so an enclosing view can still
    // scroll.
    juce::Component::mouseWheelMove (e, wheel);
}

} // namespace velmora::ui
