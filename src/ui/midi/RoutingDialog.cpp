/*
 * Paints the settings panel and routes mouse, wheel and key input to it. paint places the panel
 * and passes a Column through the tab strip and the active tab's body; its y moves down as content
 * is added, and where it ends tells how tall the panel must be. The mouse handlers test points
 * against the areas recorded by the last paint, so a change of state needs a repaint before its
 * controls can be clicked. While editKind is 0 or more, the entry card takes clicks and keys
 * before the rest of the dialog.
 */
#include "ui/midi/RoutingDialog.h"
#include "ui/widgets/DialogKeys.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/midi/RoutingDialogPaint.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace routingpaint;

RoutingDialog::RoutingDialog() { setWantsKeyboardFocus (true); }

// Stops the timer before the members go, since its callback uses onRefresh.
RoutingDialog::~RoutingDialog() { stopTimer(); }

RoutingDialog::Area RoutingDialog::getBendRangeArea() const
{
    if (activeTab != 0)
        return {};

    Area around;

    // Undrawn chips are skipped because a union with an empty rectangle at the origin would
    // stretch the result to it. Chips spanning 100 to 140 and 144 to 184 give 100 to 184.
    for (auto& chip : hit.chips[(size_t) (midiOutputMode == 1 ? ChipRow::pitchWheel : ChipRow::perNote)])
        if (! chip.isEmpty())
            around = around.isEmpty() ? chip : around.getUnion (chip);

    return around;
}

// Draws one line of text and records it for getPaintedTexts. Text drawn directly through the
// Graphics object would be absent from that list.
void RoutingDialog::text (juce::Graphics& g, const juce::String& s, Area r, juce::Justification j)
{
    paintedTexts.add (s);

    // The triangles, signs and minus come from the symbol font where the UI font has none
    if (textNeedsSymbolFallback (g.getCurrentFont(), s))
        drawTextWithFallback (g, s, g.getCurrentFont(), r, j);
    else
        g.drawText (s, r, j, true);
}

void RoutingDialog::fittedText (juce::Graphics& g, const juce::String& s, Area r, juce::Justification j, int lines)
{
    paintedTexts.add (s);
    g.drawFittedText (s, r.toNearestInt(), j, lines, 1.0f);
}

// Call this after the new value is in its public field: the handler gets no arguments and reads
// the settings back.
void RoutingDialog::settingsChanged()
{
    if (onSettingsChanged)
        onSettingsChanged();
}

//==============================================================================
void RoutingDialog::paint (juce::Graphics& g)
{
    // This has to come before any drawing, which fills these records again. Otherwise the input
    // rows of the MIDI IN tab would still catch clicks after a change to another tab.
    hit = {};
    paintedTexts.clear();
    visibleInputRows = 0;
    g.fillAll (backdrop);

    const float width = (float) getWidth(), height = (float) getHeight();

    // The panel: centred, or from the top and scrolled when the window is too short for it
    const float panelHeight = juce::jmax (430.0f, contentHeight);
    // The 20 is a margin of 10 above and below. A panel of 430 in a window 400 high overflows by
    // 50, so the top runs from 10 down to -40, where the panel's bottom is at 390, again 10 from
    // the edge.
    const float overflow = panelHeight + 20.0f - height;
    scrollable = overflow > 0.5f;
    // This is where the upper limit is applied, since mouseWheelMove only keeps the offset from
    // going below 0. It also pulls the offset back after the window grows.
    scrollOffset = scrollable ? juce::jlimit (0.0f, overflow, scrollOffset) : 0.0f;
    const float top = scrollable ? 10.0f - scrollOffset : (height - panelHeight) / 2.0f;
    const Area panel ((width - 500.0f) / 2.0f, top, 500.0f, panelHeight);
    hit.panel = panel;

    g.setGradientFill (juce::ColourGradient::vertical (panelTop, panel.getY(), panelBottom, panel.getBottom()));
    g.fillRoundedRectangle (panel, 4.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (panel.reduced (0.5f), 4.0f, 1.0f);
    g.setColour (highlight);
    g.fillRect (Area (panel.getX() + 4.0f, panel.getY(), panel.getWidth() - 8.0f, 1.0f));

    const auto mouse = getMouseXYRelative().toFloat();
    // The content column is the 500 wide panel less 24 on each side.
    Column c { g,      panel.getX() + 24.0f,
               452.0f, panel.getY() + 18.0f,
               mouse,  juce::Colour (getThemeManager().getAccentColour()) };

    g.setColour (bright);
    g.setFont (makeUiFontSemiBold (18.0f));
    text (g, "MIDI Settings", { c.x, c.y, c.width - 28.0f, 24.0f }, juce::Justification::centredLeft);
    hit.close = { panel.getRight() - 40.0f, panel.getY() + 14.0f, 26.0f, 26.0f };
    // Hover effects are off while the entry card is open, because the controls beneath it do not
    // take clicks then.
    drawCloseCross (g, hit.close, editKind < 0 && c.hovered (hit.close));
    c.y += 34.0f;

    drawTabs (c);
    // drawTabs leaves c.y alone; this steps over the 30 high tabs and a gap of 16.
    c.y += 46.0f;

    if (activeTab == 0)
        paintMpeTab (c);
    else if (activeTab == 1)
        paintInputTab (c);
    else
        paintOutputTab (c);

    // The panel grows to the tallest content shown and stays at that height
    const float needed = (c.y - panel.getY()) + 64.0f;

    // The tolerance of 1 keeps rounding from causing repaint after repaint. If 500 is needed at
    // first, this paint still uses 430, the next one uses 500, and then the test fails and the
    // growth ends.
    if (needed > contentHeight + 1.0f)
    {
        contentHeight = needed;
        juce::Component::SafePointer<RoutingDialog> safe (this);
        // The repaint is posted so that it runs after the current paint has ended. The safe
        // pointer is null if the dialog was deleted before then.
        juce::MessageManager::callAsync (
            [safe]
            {
                if (safe != nullptr)
                    safe->repaint();
            });
    }

    drawDone (c, panel);

    // Drawn last so that it lies over the panel.
    if (editKind >= 0)
        paintEntryCard (c);
}

void RoutingDialog::drawTabs (Column& c)
{
    auto& g = c.g;
    // Two gaps of 3 come off the width before it is divided among the three tabs.
    const float tabWidth = (c.width - 6.0f) / 3.0f;
    g.setColour (juce::Colour (0xff2a3446));
    g.fillRect (Area (hit.panel.getX(), c.y + 30.0f - 0.5f, hit.panel.getWidth(), 1.0f));
    static const char* const labels[] = { "MPE & PITCH", "MIDI IN", "MIDI OUT" };

    for (int i = 0; i < 3; ++i)
    {
        const Area r (c.x + (float) i * (tabWidth + 3.0f), c.y, tabWidth, 30.0f);
        // The full rectangle is recorded, so the rounded corners and the thin inset around the
        // shape are clickable too.
        hit.tabs[(size_t) i] = r;
        const auto shape =
            roundedCorners (r.withTrimmedTop (0.75f).reduced (0.75f, 0.0f), 5.0f, true, true, false, false);
        const bool active = i == activeTab, hovered = editKind < 0 && c.hovered (r);

        if (active)
        {
            g.setColour (juce::Colour (0xff0d1120));
            g.fillPath (shape);
            g.setColour (c.accent.withAlpha (0.55f));
            g.strokePath (shape, juce::PathStrokeType (1.4f));
            g.setColour (juce::Colour (0xff0d1120));
            // Covers the tab's lower outline and the base line drawn earlier, so the active tab
            // appears open towards the content below. It must come after both.
            g.fillRect (Area (r.getX() + 1.0f, r.getBottom() - 2.0f, r.getWidth() - 2.0f, 3.0f));
            g.setColour (bright);
        }
        else
        {
            g.setColour (juce::Colour (hovered ? 0xff141a2a : 0xff0a0d16));
            g.fillPath (shape);
            g.setColour (juce::Colour (hovered ? 0xff3b4a63 : 0xff222b3c));
            g.strokePath (shape, juce::PathStrokeType (0.8f));
            g.setColour (juce::Colour (hovered ? 0xffc7d2e2 : 0xff7f8ea6));
        }

        g.setFont (makeLabelFontSemiBold (12.5f));
        text (g, labels[i], r, juce::Justification::centred);
    }
}

void RoutingDialog::drawDone (Column& c, Area panel)
{
    auto& g = c.g;
    // Placed from the panel's bottom right corner, so the button moves with the panel as it grows
    // or scrolls. Its right edge lines up with the content column.
    const Area r (panel.getRight() - 24.0f - 90.0f, panel.getBottom() - 22.0f - 32.0f, 90.0f, 32.0f);
    hit.done = r;
    const bool hovered = editKind < 0 && c.hovered (r);
    const auto shape = makeNotchedRectPath (r, 3.0f, 6.0f);
    g.setGradientFill (juce::ColourGradient::vertical (hovered ? c.accent : c.accent.darker (0.1f), r.getY(),
                                                       c.accent.darker (0.4f), r.getBottom()));
    g.fillPath (shape);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.fillRect (Area (r.getX() + 4.0f, r.getY(), 79.0f, 1.2f));
    g.setColour (c.accent.darker (0.5f));
    g.strokePath (shape, juce::PathStrokeType (0.8f));
    g.setColour (bright);
    g.setFont (makeUiFontSemiBold (14.0f));
    text (g, "Done", r, juce::Justification::centred);
}

// Moves c.y past the header by 24, with 10 more before any header but the first. A first header at
// 100 puts its content at 124; a later one at 200 is drawn at 210 and its content starts at 234.
// The flag lives in the Column, so it starts anew with each paint.
void RoutingDialog::drawSectionHeader (Column& c, const juce::String& title)
{
    if (! c.firstHeader)
        c.y += 10.0f;

    c.firstHeader = false;
    c.g.setColour (c.accent);
    c.g.setFont (makeUiFontSemiBold (11.0f));
    text (c.g, title, { c.x, c.y, c.width, 16.0f }, juce::Justification::centredLeft);
    c.g.setColour (outline);
    c.g.fillRect (Area (c.x, c.y + 17.0f, c.width, 1.0f));
    c.y += 24.0f;
}

// The whole row is the click target, not just the switch at its right. c.y is left unchanged, so
// the caller has to move past the 34 high row.
void RoutingDialog::drawToggleRow (Column& c, ToggleRow row, const juce::String& title, const juce::String& subtitle,
                                   bool on)
{
    auto& g = c.g;
    const Area r (c.x, c.y, c.width, 34.0f);
    hit.toggles[(size_t) row] = r;
    const bool hovered = editKind < 0 && c.hovered (r);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (hovered ? 0xe8101820 : 0xe0080c14), r.getY(),
                                                       segmentBottom, r.getBottom()));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (on ? c.accent.withAlpha ((juce::uint8) 0x66) : note);
    g.drawRoundedRectangle (r, 4.0f, on ? 1.0f : 0.6f);

    const Area pill (r.getRight() - 10.0f - 34.0f, r.getCentreY() - 8.5f, 34.0f, 17.0f);
    g.setColour (on ? c.accent.withAlpha ((juce::uint8) 0x66) : juce::Colour (0x33ffffff));
    g.fillRoundedRectangle (pill, 8.5f);
    const float knob = 17.0f - 2.0f;
    g.setColour (on ? c.accent : hint);
    // The 15 wide knob keeps 1 unit from the pill's edge at either end: it starts at 1 when off
    // and at 18 when on.
    g.fillEllipse (on ? pill.getRight() - 1.0f - knob : pill.getX() + 1.0f, pill.getY() + 1.0f, knob, knob);

    g.setColour (on ? bright : unselected);
    g.setFont (makeUiFontSemiBold (13.0f));
    text (g, title, { r.getX() + 14.0f, r.getY(), 0.3f * c.width, 34.0f }, juce::Justification::centredLeft);

    // The title gets 30 percent of the width and the subtitle starts at 34 percent, which keeps
    // them apart; the subtitle ends 8 before the switch.
    const float subtitleX = r.getX() + 14.0f + 0.34f * c.width;
    g.setColour (on ? softText : unselected);
    g.setFont (makeUiFont (11.0f));
    fittedText (g, subtitle, { subtitleX, r.getY(), pill.getX() - 8.0f - subtitleX, 34.0f },
                juce::Justification::centredLeft, 2);
}

//==============================================================================
bool RoutingDialog::overPointingControl (juce::Point<float> p) const
{
    // Controls under the open entry card must not show the hand, as clicks do not reach them.
    if (editKind >= 0)
        return hit.cardApply.contains (p) || hit.cardCancel.contains (p);

    // Generic because the area arrays differ in length.
    auto anyOf = [p] (const auto& areas)
    {
        for (auto& a : areas)
            if (a.contains (p))
                return true;

        return false;
    };

    // No test of the active tab is needed: areas of controls that were not drawn are empty and
    // contain no point.
    return hit.close.contains (p) || hit.done.contains (p) || anyOf (hit.tabs) || hit.portBox.contains (p)
           || hit.wheelSwitch.contains (p) || anyOf (hit.inputRows) || anyOf (hit.toggles) || anyOf (hit.chips[0])
           || anyOf (hit.chips[1]) || anyOf (hit.chips[2]) || anyOf (hit.modes) || anyOf (hit.baseNotes)
           || anyOf (hit.thinning) || hit.offsetMinus.contains (p) || hit.offsetPlus.contains (p)
           || hit.offsetValue.contains (p);
}

void RoutingDialog::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (overPointingControl (e.position) ? juce::MouseCursor::PointingHandCursor
                                                     : juce::MouseCursor::NormalCursor);
    // Hover is worked out inside paint and not stored, so each move needs a repaint to update the
    // highlights.
    repaint();
}

void RoutingDialog::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;

    // The value entry card takes every click while it is open
    if (editKind >= 0)
    {
        clickEntryCard (p);
        repaint();
        return;
    }

    // Nothing touches a member after the callback, since the handler may take the dialog down. The
    // order matters too: a point outside the panel ends here and is not tested against the tabs.
    if (hit.close.contains (p) || hit.done.contains (p) || ! hit.panel.contains (p))
    {
        if (onClose)
            onClose();

        return;
    }

    for (int i = 0; i < 3; ++i)
    {
        if (hit.tabs[(size_t) i].contains (p))
        {
            // A click on the tab already shown is used up but sends no callback. activeTab is set
            // first, so the handler sees the new tab.
            if (i != activeTab)
            {
                activeTab = i;

                if (onTabChanged)
                    onTabChanged (i);
            }

            repaint();
            return;
        }
    }

    // The click handler of the active tab decides by its result whether a repaint follows.
    if (activeTab == 0 ? clickMpeTab (p) : clickPortTabs (p, e.mods))
        repaint();
}

void RoutingDialog::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto p = e.position;

    // With more than four inputs the list takes the wheel while the pointer is over it, even at
    // its ends, so the panel does not scroll there.
    if (hit.inputList.contains (p) && inputNames.size() > 4)
    {
        // One row per wheel event, whatever its size; a purely sideways movement gives 0.
        const int step = wheel.deltaY > 0.0f ? -1 : (wheel.deltaY < 0.0f ? 1 : 0);
        // Keeps four rows filled: with 7 inputs the first visible one ranges from 0 to 3.
        firstVisibleInput = juce::jlimit (0, inputNames.size() - 4, firstVisibleInput + step);
        repaint();
    }
    else if (scrollable)
    {
        // A deltaY of 0.5 scrolls by 30 units. The next paint applies the upper limit, which
        // depends on the panel's height.
        scrollOffset = juce::jmax (0.0f, scrollOffset - wheel.deltaY * 60.0f);
        repaint();
    }
}

bool RoutingDialog::keyPressed (const juce::KeyPress& key)
{
    // The value entry card takes every key while it is open
    if (editKind >= 0)
    {
        entryCardKey (key);
        // Reporting the key as used keeps typed characters and Escape from reaching the parent
        // components.
        return true;
    }

    // Reached with the entry card closed, so this Escape applies to the dialog itself.
    if (isPlainKey (key, juce::KeyPress::escapeKey))
    {
        if (onClose)
            onClose();

        return true;
    }

    return false;
}

void RoutingDialog::timerCallback()
{
    // The refresh comes first so that the repaint shows the values it has just filled in.
    if (onRefresh)
        onRefresh();

    repaint();
}

} // namespace velmora::ui
