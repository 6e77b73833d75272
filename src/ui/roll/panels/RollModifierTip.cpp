/*
 * Turns the held keys, tool and pointer state into at most two lines of text and paints them in a
 * box beside the pointer. updateModifierTip() stores the text, the anchor and the time from which
 * it may be drawn, then asks for repaints; drawModifierTip() does the painting and records where
 * the box landed. That recorded area is what later calls repaint to erase it. Until the box has
 * been drawn whole, tickModifierTip() keeps asking once it is due, so a still pointer gets its tip
 * too.
 */
#include "ui/roll/panels/RollModifierTip.h"

#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const juce::Colour modTipFill { 0xf20e1220 };
const juce::Colour modTipBorder { 0xff334155 };
const juce::Colour modTipWarningBorder { 0xff7f1d1d };
const juce::Colour modTipFirstLine { 0xffe2e8f0 };
const juce::Colour modTipWarningLine { 0xfff87171 };
const juce::Colour modTipSecondLine { 0xffcbd5e1 };

constexpr int modTipRepaintMargin = 4;

juce::Font modTipFont (float uiScale) { return makeUiFont (11.0f * uiScale); }

// A zero, negative or non-finite scale counts as 1, so the font and box keep a usable size.
float modTipScale (float uiScale) noexcept { return std::isfinite (uiScale) && uiScale > 0.0f ? uiScale : 1.0f; }
} // namespace

//==============================================================================
RollModifierTip::RollModifierTip (RollCanvasServices& services, std::function<Geometry()> geometry)
    : canvasServices (services)
    , geometrySource (std::move (geometry))
{
}

RollModifierTip::Geometry RollModifierTip::geometry() const { return geometrySource ? geometrySource() : Geometry {}; }

RollModifierTip::Lines RollModifierTip::linesFor (const Situation& s)
{
    const bool shift = (s.heldModifiers & shiftBit) != 0;
    const bool ctrl = (s.heldModifiers & ctrlBit) != 0;
    const bool alt = (s.heldModifiers & altBit) != 0;

    // A Cut press tells at once what the keys do at its release; holding one of them leaves nothing to tell
    if (s.cutDragActive)
    {
        // An empty first line means no tip, so updateModifierTip() takes the box away.
        if (ctrl || shift)
            return { {}, {}, true };

        return { "Ctrl at release: delete after", "Shift at release: delete before", true };
    }

    if (s.overlayOpen || s.helpOverlayVisible || ! s.pointerOverRoll || s.buttonDown)
        return {};

    if (s.tool != RollTool::pencil && s.tool != RollTool::point)
        return {};

    if (s.highlightModifier < 0 || s.highlightModifier > 3 || shift || alt)
        return {};

    const bool held = s.highlightModifier == 1 ? alt : s.highlightModifier == 2 ? shift : ctrl;

    if (! held || ! s.inNoteArea || s.noteUnder)
        return {};

    const auto name = KeyMap::getModifierDisplayName (s.highlightModifier);
    return { name + " + drag: select notes", name + " + right-drag: select points", false };
}

//==============================================================================
void RollModifierTip::repaintGrown (juce::Rectangle<int> area)
{
    // An empty area means nothing was drawn; without this test the margin would turn it into an 8
    // by 8 pixel repaint.
    if (area.getWidth() > 0 && area.getHeight() > 0)
        canvasServices.repaintCanvasArea (area.expanded (modTipRepaintMargin));
}

void RollModifierTip::updateModifierTip (const Situation& situation, double nowMs)
{
    const auto lines = linesFor (situation);

    if (lines.line1.isEmpty())
    {
        hideModifierTip();
        return;
    }

    // Only a change of text starts the wait again: new lines at 1000 ms show from 1450 ms, or from
    // 1000 ms when immediate. Moving the pointer with the same lines leaves the show time alone.
    if (lines.line1 != record.modifierTipLine1 || lines.line2 != record.modifierTipLine2)
    {
        const auto oldArea = record.modifierTipPaintedArea;
        const bool keepShown = record.modifierTipPainted && lines.immediate && record.cutDragTip;
        record.modifierTipLine1 = lines.line1;
        record.modifierTipLine2 = lines.line2;
        record.modifierTipWarn = false;
        record.modifierTipShowTime = nowMs + (lines.immediate ? 0.0 : tipDelayMs);
        record.modifierTipPainted = keepShown;
        record.cutDragTip = lines.immediate;
        repaintGrown (oldArea);
    }

    if (situation.pointer != record.modifierTipAnchor)
    {
        record.modifierTipAnchor = situation.pointer;
        // Erases the box at its old place; the new place is repainted below once the tip is due.
        repaintGrown (record.modifierTipPaintedArea);
    }

    if (nowMs >= record.modifierTipShowTime)
        repaintGrown (getModifierTipBounds().getSmallestIntegerContainer());
}

void RollModifierTip::hideModifierTip()
{
    if (record.modifierTipLine1.isEmpty())
        return;

    // Taken before the reset below clears it, or the old box would stay on the canvas. The
    // modifier bits are carried over too, since otherwise the next takeModifiers() with a key
    // still held would report a change.
    const auto oldArea = record.modifierTipPaintedArea;
    const int modifiers = record.lastTipModifiers;
    record = {};
    record.lastTipModifiers = modifiers;
    repaintGrown (oldArea);
}

bool RollModifierTip::takeModifiers (int bits) noexcept
{
    bits &= shiftBit | ctrlBit | altBit;

    if (bits == record.lastTipModifiers)
        return false;

    record.lastTipModifiers = bits;
    return true;
}

bool RollModifierTip::tickModifierTip (double nowMs)
{
    if (record.modifierTipLine1.isEmpty() || record.modifierTipPainted)
        return false;

    if (nowMs >= record.modifierTipShowTime)
        repaintGrown (getModifierTipBounds().getSmallestIntegerContainer());

    return true;
}

//==============================================================================
juce::Point<float> RollModifierTip::tipSize (float s) const
{
    // measuredScale starts at 0 and modTipScale() gives only positive scales, so the first call
    // measures.
    if (s != measuredScale || record.modifierTipLine1 != measuredLine1 || record.modifierTipLine2 != measuredLine2)
    {
        const auto font = modTipFont (s);
        const int lines = record.modifierTipLine2.isNotEmpty() ? 2 : 1;
        const float widest = std::max (getTextWidthWithFallback (font, record.modifierTipLine1),
                                       getTextWidthWithFallback (font, record.modifierTipLine2));
        // The 14 covers the insets of 7 left and right, the 11 those of 5.5 above and below that
        // drawModifierTip() uses, so they have to change together. The extra 2 pixels, unscaled,
        // leave the text a little slack.
        measuredSize = { 14.0f * s + widest + 2.0f, (3.0f * s + font.getHeight()) * (float) lines + 11.0f * s };
        measuredScale = s;
        measuredLine1 = record.modifierTipLine1;
        measuredLine2 = record.modifierTipLine2;
    }

    return measuredSize;
}

juce::Rectangle<float> RollModifierTip::getModifierTipBounds() const
{
    if (record.modifierTipLine1.isEmpty())
        return {};

    const auto geo = geometry();
    const auto size = tipSize (modTipScale (geo.uiScale));
    const float w = size.x, h = size.y;
    const auto anchor = record.modifierTipAnchor;

    // Right of the pointer, else left of it. With a roll 800 wide, a tip 150 wide and the pointer
    // at 700, 724 + 150 passes 796, so x becomes 700 - 150 - 6 = 544.
    float x = anchor.x + 24.0f;

    if (x + w > geo.rollWidth - 4.0f)
        x = anchor.x - w - 6.0f;

    float y = anchor.y - 2.0f;

    if (y + h > geo.rollHeight - 4.0f)
        y = anchor.y - h - 6.0f;

    // Flipping above the pointer in a low roll can give a negative y, so the top edge is held at 2
    // or below it.
    return { x, std::max (y, 2.0f), w, h };
}

void RollModifierTip::drawModifierTip (juce::Graphics& g, double nowMs)
{
    // A canvas repaint before the tip is due must not draw it, and clearing the record keeps
    // tickModifierTip() asking.
    if (record.modifierTipLine1.isEmpty() || nowMs < record.modifierTipShowTime)
    {
        record.modifierTipPainted = false;
        record.modifierTipPaintedArea = {};
        return;
    }

    const auto bounds = getModifierTipBounds();
    const float s = modTipScale (geometry().uiScale);
    const auto font = modTipFont (s);
    const float lineHeight = 3.0f * s + font.getHeight();

    g.setColour (modTipFill);
    g.fillRoundedRectangle (bounds, 4.0f * s);
    g.setColour (record.modifierTipWarn ? modTipWarningBorder : modTipBorder);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 4.0f * s, 1.0f);

    g.setFont (font);
    const juce::Rectangle<float> first (bounds.getX() + 7.0f * s, bounds.getY() + 5.5f * s,
                                        bounds.getWidth() - 14.0f * s, lineHeight);
    g.setColour (record.modifierTipWarn ? modTipWarningLine : modTipFirstLine);
    g.drawText (record.modifierTipLine1, first, juce::Justification::centredLeft, false);

    if (record.modifierTipLine2.isNotEmpty())
    {
        g.setColour (modTipSecondLine);
        g.drawText (record.modifierTipLine2, first.translated (0.0f, lineHeight), juce::Justification::centredLeft,
                    false);
    }

    const auto area = bounds.getSmallestIntegerContainer();

    // A repaint that clips part of the box does not set the flag, so the tick asks again for a tip
    // not yet drawn whole.
    if (g.getClipBounds().contains (area))
    {
        record.modifierTipPainted = true;
        record.modifierTipPaintedArea = area;
    }
}

} // namespace velmora::ui
