/*
 * Draws a card that can be moved and resized inside the shell, keeps one of four panels visible in
 * it, and turns mouse input into layout changes or callbacks. The card's place is not stored:
 * getCardBounds works it out from the shell's size, the custom size and the offset whenever
 * layout, painting or hit testing asks for it. A drag therefore only changes those values and then
 * calls resized and repaint. The button rectangles work the other way round: painting sets them
 * and the mouse handlers read them, so they match what was last drawn. While floating is set,
 * panel layout stops and only the re-dock button reacts to clicks.
 */
#include "ui/instruments/BuiltInSynthShell.h"

#include "engine/settings/ThemeManager.h"
#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float defaultCardWidth = 1004.0f, defaultCardHeight = 816.0f;
constexpr float minCardWidth = 640.0f, minCardHeight = 420.0f;
constexpr float edgeMargin = 4.0f, titleBarHeight = 32.0f, contentInset = 5.0f;
constexpr float buttonWidth = 30.0f, buttonHeight = 20.0f, gripSize = 22.0f, cornerRadius = 8.0f;
constexpr float placeholderWidth = 320.0f, placeholderHeight = 110.0f;

/** The rectangle moved in by half a pixel on the left and top and one pixel smaller, never below 0. */
juce::Rectangle<float> outlineArea (juce::Rectangle<float> r)
{
    // The half pixel puts a 1 pixel stroke on pixel centres, so it stays sharp and within the
    // filled shape: a span of 0 to 10 becomes 0.5 to 9.5, and the stroke covers 0 to 1 and 9 to
    // 10.
    return { r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
             juce::jmax (0.0f, r.getHeight() - 1.0f) };
}

/** One axis of the card: the wanted size clamped between the minimum (which gives way to the shell) and the
    shell less 8, then the centred position plus the offset kept 4 inside the shell.
*/
std::pair<float, float> cardAxis (float shellSize, float custom, float defaultSize, float minSize, float offset)
{
    // A custom size of 0 means the user has not resized this axis yet. The default then leaves 24
    // free: a shell 1200 wide wants 1004, one 900 wide wants 876.
    const float want = custom > 0.0f ? custom : juce::jmin (defaultSize, shellSize - 24.0f);
    const float maxSize = shellSize - 2.0f * edgeMargin;
    // Lowering the minimum to maxSize keeps the range valid in a small shell. At 600 wide, maxSize
    // is 592 and so is the minimum; the wanted 576 is raised to 592 and the card sits at 4.
    const float minimum = juce::jmin (minSize, maxSize);
    const float size = want < minimum ? minimum : juce::jmin (want, maxSize);
    const float centred = (shellSize - size) / 2.0f + offset;
    // The inner jmax stops the right-hand limit from falling below the left margin, so the left
    // margin wins when there is no room to spare.
    const float pos = centred < edgeMargin
                          ? edgeMargin
                          : juce::jmin (centred, juce::jmax (shellSize - size - edgeMargin, edgeMargin));
    return { pos, size };
}
} // namespace

BuiltInSynthShell::BuiltInSynthShell (BuiltInSynthPanel& synth, BuiltInSamplerPanel& sampler,
                                      BuiltInSoundFontPanel& soundFont, BuiltInKitPanel& kit)
    : panels { { &synth, &sampler, &soundFont, &kit } }
{
    // The array order is the tab number, so it must match the tab selectors. addChildComponent
    // leaves a panel's visibility alone, unlike addAndMakeVisible. The shell keeps plain pointers
    // and does not own the panels, so they have to outlive its use of them.
    for (auto* panel : panels)
        addChildComponent (panel);
}

BuiltInSynthShell::~BuiltInSynthShell() = default;

juce::String BuiltInSynthShell::getTitle() const { return builtInInstrumentTitle (currentTab); }

void BuiltInSynthShell::showTab (int tab)
{
    currentTab = juce::jlimit (0, 3, tab);
    active = true;

    // While floating, only the tab number and the title change here; which panel the separate
    // window holds is left to the owner.
    if (! floating)
        updatePanelVisibility();

    setVisible (true);
    resized();
    repaint();
}

void BuiltInSynthShell::setFloating (bool shouldFloat)
{
    // Set before anything else, because updatePanelVisibility and resized both return early while
    // this flag is true.
    floating = shouldFloat;

    if (floating)
    {
        // Only panels that are still children are hidden. The current panel must already have been
        // moved out when this runs, or it would be hidden with the rest.
        for (auto* panel : panels)
            if (panel->getParentComponent() == this)
                panel->setVisible (false);
    }
    else
    {
        // addChildComponent takes a panel away from its present parent, so the owner need not
        // detach it first. Visibility is put right afterwards by updatePanelVisibility.
        for (auto* panel : panels)
            if (panel->getParentComponent() != this)
                addChildComponent (panel);

        updatePanelVisibility();
    }

    resized();
    repaint();
}

void BuiltInSynthShell::updatePanelVisibility()
{
    if (floating)
        return;

    for (size_t i = 0; i < panels.size(); ++i)
        panels[i]->setVisible ((int) i == currentTab);
}

juce::Rectangle<float> BuiltInSynthShell::getCardBounds() const
{
    const auto [x, width] = cardAxis ((float) getWidth(), customWidth, defaultCardWidth, minCardWidth, offsetX);
    const auto [y, height] = cardAxis ((float) getHeight(), customHeight, defaultCardHeight, minCardHeight, offsetY);
    return { x, y, width, height };
}

juce::Rectangle<float> BuiltInSynthShell::getGripBounds() const
{
    const auto card = getCardBounds();
    return { card.getRight() - gripSize, card.getBottom() - gripSize, gripSize, gripSize };
}

void BuiltInSynthShell::resized()
{
    // A panel in another window keeps the bounds it was given there.
    if (floating)
        return;

    updatePanelVisibility();
    const auto card = getCardBounds();
    const int inset = (int) contentInset, header = (int) titleBarHeight;
    // The side and bottom insets leave the card's frame uncovered, and the header stays free for
    // the title bar. A card of 1004 by 816 gives its panels 994 by 779.
    const juce::Rectangle<int> area ((int) card.getX() + inset, (int) card.getY() + header,
                                     (int) card.getWidth() - 2 * inset, (int) card.getHeight() - header - inset);

    // Hidden panels get the same bounds, so switching tabs shows a panel that is already laid out.
    for (auto* panel : panels)
        panel->setBounds (area);
}

void BuiltInSynthShell::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff080b14));

    if (floating)
        paintFloating (g);
    else
        paintDocked (g);
}

void BuiltInSynthShell::paintFloating (juce::Graphics& g)
{
    const juce::Rectangle<float> card ((float) getWidth() / 2.0f - placeholderWidth / 2.0f,
                                       (float) getHeight() / 2.0f - placeholderHeight / 2.0f, placeholderWidth,
                                       placeholderHeight);
    g.setColour (juce::Colour (0xf20d1322));
    g.fillRoundedRectangle (card, cornerRadius);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (outlineArea (card), cornerRadius, 1.0f);

    g.setFont (makeUiFontSemiBold (13.0f));
    g.setColour (juce::Colour (0xffc4d0e2));
    g.drawText (getTitle() + " is floating",
                card.withHeight (juce::jmax (placeholderHeight - 38.0f, 0.0f)).toNearestInt(),
                juce::Justification::centred, true);

    const auto buttonFont = makeUiFontSemiBold (11.5f);
    // The button grows with its text but is never narrower than 88.
    const float width = juce::jmax (buttonFont.getStringWidthFloat ("Re-dock") + 24.0f, 88.0f);
    // Stored for mouseDown and updateCursor, which have no other source for this rectangle.
    redockButtonBounds = { card.getCentreX() - width / 2.0f, card.getBottom() - 26.0f - 14.0f, width, 26.0f };

    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    // This button has no hover flag; its highlight comes from lastMouse, which starts at -100,
    // -100 so that nothing is lit before the first mouse event.
    const bool hover = redockButtonBounds.contains (lastMouse);
    // The cast picks the withAlpha overload that takes 0 to 255; the other one takes a float from
    // 0 to 1.
    g.setColour (hover ? accent.withAlpha ((juce::uint8) 0x40) : juce::Colour (0x14ffffff));
    g.fillRoundedRectangle (redockButtonBounds, 6.0f);
    g.setColour (hover ? accent : juce::Colour (0x2effffff));
    g.drawRoundedRectangle (outlineArea (redockButtonBounds), 6.0f, 1.0f);

    g.setFont (buttonFont);
    g.setColour (juce::Colours::white);
    g.drawText ("Re-dock", redockButtonBounds, juce::Justification::centred, true);
}

void BuiltInSynthShell::paintDocked (juce::Graphics& g)
{
    const auto card = getCardBounds();
    const float hdr = titleBarHeight;

    // Drawn first so that the card covers the middle of the shadow and only its rim shows.
    juce::DropShadow (juce::Colour (0x90000000), 20, { 0, 7 }).drawForRectangle (g, card.toNearestInt());

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff161d2b), card.getY(),
                                                       juce::Colour (0xff0a0e18), card.getBottom()));
    g.fillRoundedRectangle (card, cornerRadius);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (outlineArea (card), cornerRadius, 1.0f);

    g.setColour (juce::Colour (0x14ffffff));
    g.fillRect (card.getX() + 8.0f, card.getY(), card.getWidth() - 16.0f, 1.0f);
    g.setColour (juce::Colour (0x50000000));
    g.fillRect (card.getX() + 1.0f, card.getY() + hdr - 1.0f, card.getWidth() - 2.0f, 1.0f);

    // Both buttons hang from the card's right edge and are placed before the title, whose width
    // depends on them. On a card 1004 wide the close button starts at 966 and the float button at
    // 932, measured from the card's left edge.
    closeButtonBounds = { card.getRight() - buttonWidth - 8.0f, card.getY() + (hdr - buttonHeight) / 2.0f, buttonWidth,
                          buttonHeight };
    floatButtonBounds = closeButtonBounds.translated (-(4.0f + buttonWidth), 0.0f);

    g.setFont (makeUiFontSemiBold (13.0f));
    g.setColour (juce::Colour (0xffe2e8f0));
    // The title starts 14 in and ends 10 before the float button, 908 wide on a 1004 card, but is
    // never given less than 40.
    g.drawText (getTitle(),
                juce::Rectangle<int> ((int) (card.getX() + 14.0f), (int) card.getY() + 1,
                                      (int) juce::jmax (floatButtonBounds.getX() - card.getX() - 24.0f, 40.0f),
                                      (int) hdr - 2),
                juce::Justification::centredLeft, true);

    // Pop-out: a square with an arrow leaving it towards the upper right
    if (floatButtonHover)
    {
        g.setColour (juce::Colour (0xff1d2838));
        g.fillRoundedRectangle (floatButtonBounds, 4.0f);
    }

    {
        const float cx = floatButtonBounds.getCentreX(), cy = floatButtonBounds.getCentreY();
        g.setColour (floatButtonHover ? juce::Colours::white : juce::Colour (0xff94a3b8));
        g.drawRect (juce::Rectangle<float> (cx - 5.0f, cy - 2.0f, 7.0f, 7.0f), 1.2f);
        g.drawLine (cx + 0.5f, cy - 1.0f, cx + 5.0f, cy - 5.5f, 1.3f);
        g.drawLine (cx + 1.5f, cy - 5.5f, cx + 5.0f, cy - 5.5f, 1.3f);
        g.drawLine (cx + 5.0f, cy - 5.5f, cx + 5.0f, cy - 2.0f, 1.3f);
    }

    if (closeButtonHover)
    {
        g.setColour (juce::Colour (0xd9d92626));
        g.fillRoundedRectangle (closeButtonBounds, 4.0f);
    }

    {
        const float cx = closeButtonBounds.getCentreX(), cy = closeButtonBounds.getCentreY();
        g.setColour (closeButtonHover ? juce::Colours::white : juce::Colour (0xff94a3b8));
        g.drawLine (cx - 4.0f, cy - 4.0f, cx + 4.0f, cy + 4.0f, 1.4f);
        g.drawLine (cx - 4.0f, cy + 4.0f, cx + 4.0f, cy - 4.0f, 1.4f);
    }

    const float right = card.getRight(), bottom = card.getBottom(), grip = gripSize;
    juce::Path triangle;
    triangle.addTriangle (right - 2.0f, bottom - grip + 2.0f, right - 2.0f, bottom - 2.0f, right - grip + 2.0f,
                          bottom - 2.0f);
    g.setColour (juce::Colour (gripHover ? 0x2effffffu : 0x14ffffffu));
    g.fillPath (triangle);
    g.setColour (juce::Colour (gripHover ? 0xc0ffffffu : 0x60ffffffu));

    for (int i = 0; i < 3; ++i)
    {
        // The offsets are 5, 9.5 and 14, giving three parallel diagonals that get longer away from
        // the corner.
        const float n = 5.0f + 4.5f * (float) i;
        g.drawLine (right - n, bottom - 4.0f, right - 4.0f, bottom - n, 1.2f);
    }
}

void BuiltInSynthShell::updateCursor (juce::Point<float> p)
{
    const auto card = getCardBounds();

    // Relies on the hover flags mouseMove has just set. The buttons are tested before the title
    // bar because they lie inside it and would otherwise show the dragging hand.
    if (gripHover)
        setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);
    else if (floatButtonHover || closeButtonHover)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    else if (floating && redockButtonBounds.contains (p))
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    else if (! floating && card.contains (p) && p.y < card.getY() + titleBarHeight)
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

void BuiltInSynthShell::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    lastMouse = p;
    // The check on floating matters for the buttons, whose rectangles keep their values from the
    // last docked paint.
    gripHover = ! floating && getGripBounds().contains (p);
    floatButtonHover = ! floating && floatButtonBounds.contains (p);
    closeButtonHover = ! floating && closeButtonBounds.contains (p);
    updateCursor (p);
    // Repaints on each move because the hover colours, including that of the re-dock button, are
    // chosen during painting.
    repaint();
}

void BuiltInSynthShell::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    lastMouse = p;

    if (floating)
    {
        if (redockButtonBounds.contains (p) && onRedock)
            onRedock();

        return;
    }

    const auto card = getCardBounds();

    // The buttons come before the title bar test, or pressing one would start a move. They leave
    // dragMode at none, so a drag that begins on a button does nothing.
    if (floatButtonBounds.contains (p))
    {
        if (onFloat)
            onFloat();
    }
    else if (closeButtonBounds.contains (p))
    {
        if (onClose)
            onClose();
    }
    else if (getGripBounds().contains (p))
    {
        dragMode = ShellDragMode::resize;
        dragStart = p;
        // Keeps the card as laid out, not customWidth and customHeight, which are still 0 before
        // the first resize.
        dragStartCard = card;
    }
    else if (card.contains (p) && p.y < card.getY() + titleBarHeight)
    {
        dragMode = ShellDragMode::move;
        dragStart = p;
        dragStartOffset = { offsetX, offsetY };
    }
}

void BuiltInSynthShell::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const float w = (float) getWidth(), h = (float) getHeight();

    if (dragMode == ShellDragMode::resize)
    {
        // Uses the same limits as cardAxis, so the stored size is one the layout accepts unchanged
        // at this shell size.
        const auto clampSize = [] (float wanted, float minimum, float shellSize)
        {
            const float lowest = juce::jmin (minimum, shellSize - 2.0f * edgeMargin);
            return wanted < lowest ? lowest : juce::jmin (wanted, shellSize - 2.0f * edgeMargin);
        };

        customWidth = clampSize (p.x - dragStart.x + dragStartCard.getWidth(), minCardWidth, w);
        customHeight = clampSize (p.y - dragStart.y + dragStartCard.getHeight(), minCardHeight, h);
        // cardAxis centres the card, so growing it would also move its left edge; the offset is
        // recomputed to cancel that. With a shell of 1200 and a card of 1004 at 98, dragging by 50
        // gives a width of 1054 and an offset of 98 - 73 = 25, and the card stays at 98. At a
        // width of 1150 the edge margin takes over and the card slides left to 46.
        offsetX = dragStartCard.getX() - (w - customWidth) / 2.0f;
        offsetY = dragStartCard.getY() - (h - customHeight) / 2.0f;
        setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);
    }
    else if (dragMode == ShellDragMode::move)
    {
        // Measured from the start of the drag, not from the previous event, so rounding or
        // clamping cannot build up. The limit only bounds the stored number; cardAxis keeps the
        // card inside the shell.
        offsetX = juce::jlimit (-4000.0f, 4000.0f, p.x - dragStart.x + dragStartOffset.x);
        offsetY = juce::jlimit (-4000.0f, 4000.0f, p.y - dragStart.y + dragStartOffset.y);
    }
    else
    {
        return;
    }

    // Called directly because the shell's own size has not changed, so JUCE would not call it, yet
    // the panels must follow the card.
    resized();
    repaint();
}

void BuiltInSynthShell::mouseUp (const juce::MouseEvent&) { dragMode = ShellDragMode::none; }

} // namespace velmora::ui
