/*
 * Draws the keyboard strip and answers the mouse on it. Painting decides whether the strip shows,
 * lays it out and keeps two rectangles, the whole box and its close square. Press and hover test
 * the mouse against those kept rectangles alone, so what can be clicked is what the last paint
 * drew. Both ask the canvas services for a repaint after a change, and both return whether the
 * mouse was on the strip.
 */
#include "ui/roll/paint/RollCanvasOverlays.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/panels/RollShortcutCard.h"
#include "ui/roll/tools/RollKeyboardLauncher.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>

#include "ui/UiNamespace.h"

// The computer keyboard's banner: while the typing keys play notes, a strip over the notes says that some
// shortcuts are off; its close area turns the keyboard off and the rest opens the Computer Keyboard window.

namespace velmora::ui
{

juce::String RollCanvasOverlays::keyboardBannerText()
{
    return juce::String::fromUTF8 ("\xe2\x9a\xa0  Some Shortcuts disabled \xe2\x80\x94 Computer Keyboard active  "
                                   "\xe2\x9a\xa0");
}

std::pair<juce::Rectangle<float>, juce::Rectangle<float>>
    RollCanvasOverlays::drawKeyboardBanner (juce::Graphics& g, juce::Rectangle<float> noteArea, float componentBottom,
                                            bool dockOpen, float s, bool closeHovered)
{
    const auto amber = juce::Colour (0xfffbbf24);
    const auto font = makeUiFontSemiBold (11.0f * s);
    const auto text = keyboardBannerText();
    // The height also serves as the side of the square close area, hence the h added to the width.
    // At s = 1 a text 300 px wide gives max (320, 324) + 26 = 350 px. In a note area 300 px wide
    // the cap of 284 wins, and drawText shortens the text with an ellipsis.
    const float h = 26.0f * s;
    const float width = std::min (std::max (320.0f * s, font.getStringWidthFloat (text) + 24.0f * s) + h,
                                  std::max (120.0f, noteArea.getWidth() - 16.0f * s));
    // With the dock open the strip is measured from the bottom of the note area, otherwise from
    // the bottom of the whole component.
    const float bottom = dockOpen ? noteArea.getBottom() - 32.0f * s : componentBottom - 50.0f * s;
    const juce::Rectangle<float> box (noteArea.getCentreX() - width * 0.5f, bottom - h, width, h);
    // withLeft keeps the right edge, so this is the square at the right end of the box.
    const auto close = box.withLeft (box.getRight() - h);

    g.setColour (juce::Colour (0xe00f172a));
    g.fillRoundedRectangle (box, 6.0f * s);
    g.setColour (amber.withAlpha (0.3f));
    g.drawRoundedRectangle (box, 6.0f * s, s);

    g.setColour (amber.withAlpha (0.25f));
    g.drawLine (close.getX(), close.getY() + 5.0f * s, close.getX(), close.getBottom() - 5.0f * s, 1.0f);
    const auto centre = close.getCentre();
    const float half = 4.0f * s;
    g.setColour (amber.withAlpha (closeHovered ? 1.0f : 0.7f));
    g.drawLine (centre.x - half, centre.y - half, centre.x + half, centre.y + half, 1.6f * s);
    g.drawLine (centre.x - half, centre.y + half, centre.x + half, centre.y - half, 1.6f * s);

    g.setFont (font);
    g.setColour (amber);
    // The text ends at the divider, so it cannot run under the cross.
    g.drawText (text, box.withRight (close.getX()).withTrimmedLeft (h * 0.5f), juce::Justification::centred, true);
    return { box, close };
}

// The banner never covers the shortcut reference, the Design modal, the quick guide or the preferences
bool RollCanvasOverlays::keyboardBannerShows() const
{
    return parts.computerKeyboard.keyboardMidiOn && ! parts.keys.getShortcutCard().isOpen()
           && ! (parts.designModal != nullptr && parts.designModal->isOpen()) && ! parts.quickStart.isVisible()
           && ! parts.openPanels.isOpen<RollPreferences>();
}

void RollCanvasOverlays::paintKeyboardBanner (juce::Graphics& g)
{
    // Emptied before the visibility test: a strip that is not drawn must leave nothing to press or
    // hover.
    keyboardBannerBounds = keyboardBannerCloseBounds = {};

    if (! keyboardBannerShows())
        return;

    std::tie (keyboardBannerBounds, keyboardBannerCloseBounds) =
        drawKeyboardBanner (g, ctx.viewport.getNoteArea(), (float) parts.canvas.getHeight(), parts.exprPanel.isOpen(),
                            1.0f, keyboardBannerCloseHovered);
}

bool RollCanvasOverlays::pressKeyboardBanner (juce::Point<float> p)
{
    // False tells the caller that the press was not on the strip.
    if (keyboardBannerBounds.isEmpty() || ! keyboardBannerBounds.contains (p))
        return false;

    if (keyboardBannerCloseBounds.contains (p))
    {
        parts.keyboardLauncher.setKeyboardMidiOn (false);
        // The strip goes away under the mouse, so the highlight is reset here; otherwise it would
        // still be lit when the strip is next painted.
        keyboardBannerCloseHovered = false;
    }
    else
    {
        parts.quickStart.hide();
        parts.keyboardLauncher.showComputerKeyboardDialog();
    }

    ctx.services.repaintCanvas();
    return true;
}

bool RollCanvasOverlays::hoverKeyboardBanner (juce::Point<float> p)
{
    const bool over = ! keyboardBannerBounds.isEmpty() && keyboardBannerBounds.contains (p);
    const bool overClose = over && keyboardBannerCloseBounds.contains (p);

    // Repaints only when the mouse enters or leaves the close square, not on each move. If the
    // strip has vanished meanwhile, overClose is false and a leftover highlight is cleared here.
    if (overClose != keyboardBannerCloseHovered)
    {
        keyboardBannerCloseHovered = overClose;
        ctx.services.repaintCanvasArea (keyboardBannerCloseBounds.getSmallestIntegerContainer().expanded (2));
    }

    // Away from the strip the cursor is left alone.
    if (over)
        ctx.services.setCanvasCursor (juce::MouseCursor::PointingHandCursor);

    return over;
}

} // namespace velmora::ui
