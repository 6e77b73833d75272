// The mixer panel's mouse: presses, drags, releases, double-clicks, hover and the wheel's slot reorder.

#include "ui/hosting/FxMixerPanel.h"

#include "processor/hosting/FxChain.h"
#include "processor/hosting/MidiGeneratorSlot.h"
#include "processor/plugin/sides/EditorSide.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
using Drag = MixerDragState;

// Turns mouse input into changes of the effect chain, the panel's position and the open editors. A
// press is matched against the areas of the layout in a fixed order and leaves its kind and
// starting values in the shared drag state. Drag events work from those values, and the release
// opens an editor if the press stayed a click, then clears the state. Gains are stored as linear
// factors but dragged in decibels. The wheel reorders slots without a press and keeps its own
// slot, time and accumulator. Both ways of reordering swap the effects together with their
// windows.
float decibelsOf (float gain, float floor) noexcept
{
    return gain > 0.0f ? juce::jmax (floor, 20.0f * std::log10 (gain)) : floor;
}

// Undoes decibelsOf above its floor: 0 dB gives 1, 6 dB about 1.995 and -24 dB about 0.063. It
// never gives 0.
float gainOf (float decibels) noexcept { return std::pow (10.0f, decibels / 20.0f); }

// A failed exchange reloads the current value into was, so the loop flips the latest value even if
// another thread wrote in between. The weak form may also fail for no reason, which the loop
// covers too.
void toggle (std::atomic<bool>& flag) noexcept
{
    auto was = flag.load();
    while (! flag.compare_exchange_weak (was, ! was))
    {
    }
}

juce::Rectangle<float> grown (juce::Rectangle<float> r, float by) { return r.expanded (by); }
juce::Rectangle<float> grownVertically (juce::Rectangle<float> r, float by) { return r.expanded (0.0f, by); }

constexpr juce::uint32 wheelWindowMs = 600;
} // namespace

// Maps 0..1 to -24..+6 dB, so 0.8 is 0 dB. The painted bar uses the same scale, and the two must
// change together.
float FxMixerPanel::gainForBarPosition (float t) noexcept
{
    return gainOf (-24.0f + 30.0f * juce::jlimit (0.0f, 1.0f, t));
}

void FxMixerPanel::setSlotGainFromX (int slot, float x)
{
    if (! isSlotLoaded (slot))
        return;

    // The bar's value runs over its inside, one pixel in from each end, as it is drawn
    const auto bar = getSlotGainBarArea (slot);

    // Keeps the division below from a zero or negative width.
    if (bar.getWidth() <= 2.0f)
        return;

    // With a bar at x = 100 and 52 wide, the inside runs from 101 to 151. A pointer at 141 gives
    // 40 / 50 = 0.8, which is 0 dB.
    chain().getSlot (slot).gain.store (gainForBarPosition ((x - bar.getX() - 1.0f) / (bar.getWidth() - 2.0f)));
    repaint();
}

// Swapping just one of the two would leave an open editor listed under another effect's slot.
void FxMixerPanel::swapSlotsAndWindows (int a, int b)
{
    chain().swapSlots (a, b);
    swapSlotWindows (a, b);
}

//==============================================================================
void FxMixerPanel::mouseDown (const juce::MouseEvent& e)
{
    updateLayout();
    const auto s = layout.scale;
    const auto p = e.position;
    // Cleared first, so each early return below leaves no drag behind unless it sets one.
    drag.dragMode = Drag::dragNone;
    drag.clickSlot = -1;

    // Tested before the header band, which would otherwise take a press at that height as the
    // start of a move.
    if (layout.closeButton.contains (p))
    {
        if (callbacks.onClose)
            callbacks.onClose();
        return;
    }

    if (p.y < 30.0f * s)
    {
        drag.dragMode = Drag::dragMovePanel;
        drag.pressPosition = e.getPosition();
        return;
    }

    auto& gen = generator();

    // The remove and bypass buttons come before the strip, where a press opens the generator's
    // window instead.
    if (gen.getName().isNotEmpty())
    {
        if (layout.generatorRemove.contains (p))
        {
            deleteGeneratorWindow();
            gen.unload();
            repaint();
            return;
        }

        if (layout.generatorBypass.contains (p))
        {
            toggle (gen.bypass);
            repaint();
            return;
        }
    }

    if (layout.generatorStrip.contains (p))
    {
        if (gen.getName().isNotEmpty())
            showGeneratorWindow();
        else
            showGeneratorPicker();
        return;
    }

    // Bounded by both lists, since the rows and the layout are separate state and need not have
    // the same length.
    for (size_t i = 0; i < sourceRows.size() && i < layout.rows.size(); ++i)
    {
        if (layout.rowMutes[i].contains (p))
        {
            if (callbacks.onSourceRowMute)
                callbacks.onSourceRowMute (sourceRows[i].id);
            // Replaces sourceRows, so the loop must not go on after it.
            refreshSources();
            return;
        }

        if (grown (layout.rowKnobs[i], 3.0f * s).contains (p))
        {
            drag.dragMode = Drag::dragRowGain;
            // The id is kept and not the index, because refreshSources replaces the list during
            // the drag.
            drag.dragRowId = sourceRows[i].id;
            drag.pressY = p.y;
            // The floor equals the drag's lower limit, so a row at gain 0 starts from -24 dB and
            // answers to the first movement upwards.
            drag.startDecibels = decibelsOf (sourceRows[i].gain, -24.0f);
            return;
        }
    }

    if (grown (layout.sourceKnob, 3.0f * s).contains (p))
    {
        drag.dragMode = Drag::dragSourceGain;
        drag.pressY = p.y;
        drag.startDecibels = decibelsOf (chain().generatorGain.load(), -24.0f);
        return;
    }

    if (layout.sourceName.contains (p))
    {
        if (callbacks.onSourceClicked)
            callbacks.onSourceClicked();
        return;
    }

    const auto slot = layout.slotAt (p);

    if (slot < 0)
    {
        if (layout.masterFader.contains (p))
        {
            drag.dragMode = Drag::dragMasterGain;
            drag.pressX = p.x;
            drag.startDecibels = decibelsOf (chain().masterGain.load(), -60.0f);
        }
        else if (layout.masterMeter.contains (p))
        {
            meters.clearClipAndPeaks();
            repaint();
        }
        return;
    }

    pressSlot (e, slot);
}

// Expects the layout that mouseDown has just updated. The areas are tried in order and the first
// hit wins; what is left of the row is the part that opens the editor.
void FxMixerPanel::pressSlot (const juce::MouseEvent& e, int m)
{
    const auto s = layout.scale;
    const auto p = e.position;
    const auto i = (size_t) m;

    if (! isSlotLoaded (m))
    {
        if (! e.mods.isPopupMenu())
            showEffectPicker (m);
        return;
    }

    if (e.mods.isPopupMenu())
    {
        if (grown (layout.mixKnobs[i], 3.0f * s).contains (p))
            showMixMenu (m, p);
        else
            showSlotMenu (m, p);
        return;
    }

    auto& fx = chain();
    const auto r = layout.slots[i];
    const auto knob = layout.mixKnobs[i];

    if (layout.removeButtons[i].contains (p))
    {
        fx.clearSlot (m);
        // Removing or bypassing an effect can change the delay of the whole chain, so both are
        // followed by this call.
        side->updateLatency();
        repaint();
    }
    else if (grown (knob, 3.0f * s).contains (p))
    {
        drag.dragMode = Drag::dragSlotMix;
        drag.dragSlot = m;
        drag.pressY = p.y;
        drag.startMix = fx.getSlot (m).mix.load();
    }
    else if (grownVertically (layout.gainBars[i], 3.0f * s).contains (p))
    {
        drag.dragMode = Drag::dragSlotGain;
        drag.dragSlot = m;
        // The bar jumps to the pointer at once, while the knobs move relative to their value at
        // the press.
        setSlotGainFromX (m, p.x);
    }
    else if (p.x < r.getX() + 18.0f * s)
    {
        toggle (fx.getSlot (m).bypass);
        side->updateLatency();
        repaint();
    }
    else if (p.x >= knob.getX() - 28.0f * s && p.x <= knob.getX() - 4.0f * s)
    {
        drag.dragMode = Drag::dragSlotPress; // the grip: reorder only
        drag.dragSlot = m;
        drag.clickSlot = -1;
        drag.pressY = p.y;
        repaint();
    }
    else
    {
        drag.dragMode = Drag::dragSlotPress;
        drag.dragSlot = m;
        // mouseUp opens this slot's editor unless the pointer has meanwhile moved too far up or
        // down.
        drag.clickSlot = m;
        drag.pressY = p.y;
        repaint();
    }
}

void FxMixerPanel::mouseDrag (const juce::MouseEvent& e)
{
    const auto s = layout.scale;
    const auto p = e.position;
    auto& fx = chain();

    switch (drag.dragMode)
    {
        case Drag::dragSourceGain:
        case Drag::dragRowGain:
        {
            const auto k = e.mods.isShiftDown() ? 0.06f : 0.25f;
            // The distance counts from the press, not from the last event. From -6 dB, 40 units up
            // give +4 dB, or -3.6 dB with Shift.
            const auto db = juce::jlimit (-24.0f, 6.0f, drag.startDecibels + (drag.pressY - p.y) * k / s);

            if (drag.dragMode == Drag::dragSourceGain)
            {
                fx.generatorGain.store (gainOf (db));
                repaint();
            }
            else
            {
                if (callbacks.onSourceRowGain)
                    callbacks.onSourceRowGain (drag.dragRowId, gainOf (db));
                refreshSources();
            }
            break;
        }

        case Drag::dragMovePanel:
            movePanel (e);
            break;

        case Drag::dragMasterGain:
        {
            const auto k = e.mods.isShiftDown() ? 0.03f : 0.12f;
            // Works sideways and finer than the knobs: the 30 dB range takes 250 units, or 1000
            // with Shift.
            const auto db = juce::jlimit (-24.0f, 6.0f, drag.startDecibels + (p.x - drag.pressX) * k / s);
            fx.masterGain.store (gainOf (db));
            repaint();
            break;
        }

        case Drag::dragSlotMix:
            if (isSlotLoaded (drag.dragSlot))
            {
                // 130 units cover the full range, so 26 units up take a mix of 0.5 to 0.7.
                fx.getSlot (drag.dragSlot)
                    .mix.store (juce::jlimit (0.0f, 1.0f, drag.startMix + (drag.pressY - p.y) / (130.0f * s)));
                repaint();
            }
            break;

        case Drag::dragSlotGain:
            setSlotGainFromX (drag.dragSlot, p.x);
            break;

        case Drag::dragSlotPress:
        {
            // More than 10 units of vertical travel turn the click into a reorder for good, even
            // if the pointer comes back.
            if (std::abs (p.y - drag.pressY) > 10.0f * s)
                drag.clickSlot = -1;

            for (int i = 0; i < numSlots; ++i)
            {
                if (i == drag.dragSlot || ! layout.slots[(size_t) i].contains (p))
                    continue;

                // A slot is never dragged onto an empty one
                if (isSlotLoaded (i) && isSlotLoaded (drag.dragSlot))
                {
                    swapSlotsAndWindows (drag.dragSlot, i);
                    // The drag follows the effect to its new row. Going from row 0 over row 1 to
                    // row 2 swaps twice and so keeps the order of the others.
                    drag.dragSlot = i;
                    repaint();
                }
                break;
            }
            break;
        }

        default:
            break;
    }
}

void FxMixerPanel::movePanel (const juce::MouseEvent& e)
{
    // The panel may be carried by another component, which is then the one to move.
    auto& target = moveTarget != nullptr ? *moveTarget : static_cast<juce::Component&> (*this);

    if (target.isOnDesktop())
    {
        // On the desktop the position is neither limited nor reported through onMoved.
        const auto screen = e.getScreenPosition() - drag.pressPosition;
        target.setTopLeftPosition (screen);
        return;
    }

    auto* parent = target.getParentComponent();

    if (parent == nullptr)
        return;

    // Measured in the target's own coordinates, so its difference from the press position is the
    // step still to go.
    const auto mouse = e.getEventRelativeTo (&target).getPosition();
    const auto W = target.getWidth(), H = target.getHeight();
    const auto PW = parent->getWidth(), PH = parent->getHeight();
    auto x = target.getX() + mouse.x - drag.pressPosition.x;
    auto y = target.getY() + mouse.y - drag.pressPosition.y;
    x = x < 0 ? 0 : juce::jmin (x, juce::jmax (0, PW - W));
    const auto fits = H <= PH;
    // A panel that fits stays wholly inside. A taller one may go down until just its header shows:
    // at scale 1, a height of 700 in a parent of 500 allows y from 0 to 470, a height of 400 from
    // 0 to 100.
    y = y < 0 ? 0 : juce::jmin (y, fits ? PH - H : juce::jmax (0, PH - (int) (30.0f * layout.scale)));
    target.setTopLeftPosition (x, y);

    if (callbacks.onMoved)
        callbacks.onMoved ({ x, y });
}

void FxMixerPanel::mouseUp (const juce::MouseEvent&)
{
    // Reads the drag state, so it has to come before the release below.
    if (drag.dragMode == Drag::dragSlotPress && drag.clickSlot >= 0)
        openSlotEditor (drag.clickSlot);

    if (drag.dragMode == Drag::dragMovePanel && callbacks.onMoveEnded)
    {
        const auto& target = moveTarget != nullptr ? *moveTarget : static_cast<juce::Component&> (*this);
        callbacks.onMoveEnded (target.getPosition());
    }

    drag.release();
    repaint();
}

// Puts the control under the pointer back to its neutral value: gains to 1, which is 0 dB, and a
// mix to fully on.
void FxMixerPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    updateLayout();
    const auto s = layout.scale;
    const auto p = e.position;
    auto& fx = chain();

    if (layout.masterFader.contains (p))
        fx.masterGain.store (1.0f);
    else if (grown (layout.sourceKnob, 3.0f * s).contains (p))
        fx.generatorGain.store (1.0f);
    else
    {
        bool changed = false;

        for (int i = 0; i < numSlots && ! changed; ++i)
        {
            if (! isSlotLoaded (i))
                continue;

            if (grown (layout.mixKnobs[(size_t) i], 3.0f * s).contains (p))
            {
                fx.getSlot (i).mix.store (1.0f);
                changed = true;
            }
            else if (grownVertically (layout.gainBars[(size_t) i], 3.0f * s).contains (p))
            {
                fx.getSlot (i).gain.store (1.0f);
                changed = true;
            }
        }

        if (! changed)
            return;
    }

    repaint();
}

void FxMixerPanel::setHover (int part, int slot)
{
    // Mouse moves arrive in numbers; a repaint is asked for only when the hovered part or slot
    // changes.
    if (part == drag.hoverPart && slot == drag.hoverSlotIndex)
        return;

    drag.hoverPart = part;
    drag.hoverSlotIndex = slot;
    // The range test relies on the order of the hover values in MixerDragState: those from
    // hoverClose to hoverSource get the hand.
    setMouseCursor (part >= Drag::hoverClose && part <= Drag::hoverSource ? juce::MouseCursor::PointingHandCursor
                                                                          : juce::MouseCursor::NormalCursor);
    repaint();
}

void FxMixerPanel::mouseMove (const juce::MouseEvent& e)
{
    updateLayout();
    const auto p = e.position;
    int part = Drag::hoverNone, slot = -1;

    if (layout.closeButton.contains (p))
        part = Drag::hoverClose;
    else if (p.y < 30.0f * layout.scale)
        part = Drag::hoverHeader;
    else if (layout.generatorStrip.contains (p) || layout.sourceName.contains (p))
        part = Drag::hoverSource;
    else if (layout.masterFader.contains (p))
        part = Drag::hoverMaster;
    else if ((slot = layout.slotAt (p)) >= 0)
        part = Drag::hoverSlot;

    setHover (part, part == Drag::hoverSlot ? slot : -1);
}

void FxMixerPanel::mouseExit (const juce::MouseEvent&)
{
    if (drag.hoverPart != Drag::hoverNone)
    {
        drag.hoverPart = Drag::hoverNone;
        drag.hoverSlotIndex = -1;
        repaint();
    }
}

void FxMixerPanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    wheelMoveAt (e.position, wheel.deltaY, juce::Time::getMillisecondCounter());
}

void FxMixerPanel::wheelMoveAt (juce::Point<float> position, float deltaY, juce::uint32 now)
{
    // A swap now would move slots under a drag that holds its slot by index.
    if (drag.dragMode != Drag::dragNone)
        return;

    updateLayout();

    // A turn that goes on within the window keeps moving the slot it started on, wherever that slot went
    if (! isSlotIndex (drag.wheelSlot) || now - drag.wheelTime > wheelWindowMs || ! isSlotLoaded (drag.wheelSlot))
    {
        // Starts a new turn. The times are unsigned, so the age tested above stays right when the
        // millisecond counter wraps.
        drag.wheelSlot = layout.slotAt (position);
        drag.wheelAccumulator = 0.0f;

        if (drag.wheelSlot < 0)
            return;
    }

    if (! isSlotLoaded (drag.wheelSlot))
    {
        drag.wheelSlot = -1;
        drag.wheelAccumulator = 0.0f;
        return;
    }

    drag.wheelTime = now;
    // Small steps add up: two events of 0.5 reach the threshold of 0.9 and move the effect one row
    // up.
    drag.wheelAccumulator += deltaY;
    int direction = 0;

    if (drag.wheelAccumulator >= 0.9f)
        direction = -1;
    else if (drag.wheelAccumulator <= -0.9f)
        direction = 1;
    else
        return;

    // Any excess is dropped, so a single event moves the effect by one row at most.
    drag.wheelAccumulator = 0.0f;
    const auto from = drag.wheelSlot, to = from + direction;

    if (! isSlotLoaded (to))
        return;

    swapSlotsAndWindows (from, to);
    // The turn and the highlight follow the effect, although the pointer still rests over the old
    // row.
    drag.wheelSlot = to;
    drag.hoverPart = Drag::hoverSlot;
    drag.hoverSlotIndex = to;
    repaint();
}

} // namespace velmora::ui
