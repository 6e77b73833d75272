/*
 * Paints a help card over the roll canvas, works out where its parts lie and turns presses and
 * mouse moves on it into actions. In a paint, drawHelpButton records the button's rectangle first,
 * then drawQuickStartCard builds the tips, passes their count to computeLayout and stores the
 * result as the hit areas that pressCard and hoverCard test until the next paint. Visibility is a
 * flag owned by the header strip, so it can change without show() or hide(); the opened and
 * coveringsSeenOpen flags exist to notice that. The selected tab sits in one variable shared by
 * all cards, while settings and theme are read afresh in each paint.
 */
#include "ui/roll/panels/RollQuickStartCard.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Kept outside the class so the choice outlasts any one card. It starts at the first tab in a new
// process, and both accessors clamp it.
std::atomic<int> quickStartTab { 0 };

constexpr float quickStartFadeMs = 150.0f;
constexpr float quickStartMaxWidth = 560.0f;
// The link is dropped unless its room exceeds this. The room works out as card width minus 480, so
// a 560 wide card leaves 80 and shows the link, while one of 556 leaves exactly 76 and does not.
constexpr float quickStartLinkMinWidth = 76.0f;
constexpr const char* quickStartDocsDefault = "https://velmora.app/docs";
// The index is shared by Layout::headerButtons, pressCard and hoveredHeaderButton (index + 1), so
// a reordering here has to be made there too. One label holds UTF-8 bytes beyond ASCII, hence the
// fromUTF8 at each use.
constexpr const char* quickStartHeaderLabels[3] { "ASK THE DOCS", "ALL SHORTCUTS", "\xe2\x96\xb6  LESSONS" };

juce::Colour quickStartColour (std::uint32_t argb) { return juce::Colour (argb); }

/** The modifier of the Highlight Select gesture as the tips name it. */
juce::String quickStartHighlightModifier (const KeyMap& keyMap)
{
    return KeyMap::getModifierDisplayName (
        keyMap.getModifierMode ((int) KeyMap::ModifierBinding::highlightSelect).modifier);
}

float quickStartBrightness (juce::Colour c) { return c.getPerceivedBrightness(); }

bool quickStartOnLightTheme() { return getThemeManager().isLightTheme(); }

/** A tab or segment of the card: the first takes the notched tab's left variant, the last its right variant, any
    other a plain rectangle.
*/
juce::Path makeQuickStartTabPath (juce::Rectangle<float> bounds, float radius, float cut, bool first, bool last)
{
    // With both flags set, the first one wins and the left variant is returned.
    if (first || last)
        return makeNotchedTabPath (bounds, first ? 1 : 2, radius, cut);

    juce::Path plain;
    plain.addRectangle (bounds);
    return plain;
}
} // namespace

//==============================================================================
RollQuickStartCard::RollQuickStartCard (const RollContext& context, RollHeaderStripPresses& headerStrip,
                                        RollKeys& rollKeys) noexcept
    : ctx (context)
    , header (headerStrip)
    , keys (rollKeys)
{
}

std::function<bool (const juce::URL&)>& RollQuickStartCard::documentationLauncher()
{
    // Created at the first call and handed out by reference, so a replacement stays in force for
    // later calls. An empty function is allowed: openDocumentation treats it as a failed launch.
    static std::function<bool (const juce::URL&)> launcher = [] (const juce::URL& url)
    { return url.launchInDefaultBrowser(); };
    return launcher;
}

// The flag lives in the header strip and not here, so code outside this class can open or close
// the card without any method of it running.
bool RollQuickStartCard::isVisible() const noexcept { return header.helpPanelOpen; }

// Takes the snapshot of coverings only when the card was hidden; calling it on a visible card
// keeps the earlier snapshot, so something opened since then still counts as new.
void RollQuickStartCard::show()
{
    // What covers the roll as the card opens stays beside it: only what opens after it hides it
    if (! isVisible() && currentCoverings != nullptr)
        lastCoverings = currentCoverings();

    // Set after the snapshot test above, because isVisible() reads this same flag.
    header.helpPanelOpen = true;
    coveringsSeenOpen = true;
    ctx.services.repaintCanvas();
}

// Resets what belongs to one showing. The compatibility row's open state is left alone, so a
// reopened card comes back with the row as it was.
void RollQuickStartCard::hide()
{
    header.helpPanelOpen = false;
    // Makes the next paint of a visible card start its fade from the beginning.
    opened = false;
    coveringsSeenOpen = false;
    hoveredHeaderButton = 0;
    // Empties the hit areas at once and not at the next paint. pressCard holds a reference to this
    // member, so its rectangles are gone as soon as this has run.
    layout = {};
    ctx.services.repaintCanvas();
}

int RollQuickStartCard::getSelectedTab() noexcept { return juce::jlimit (0, tabCount - 1, quickStartTab.load()); }

void RollQuickStartCard::setSelectedTab (int tab) noexcept
{
    // Clamped on writing as well as on reading: 9 is stored as 6, and -1 as 0.
    quickStartTab.store (juce::jlimit (0, tabCount - 1, tab));
}

const std::array<const char*, RollQuickStartCard::tabCount>& RollQuickStartCard::tabNames() noexcept
{
    // The order is the tab index, and the cases in buildTips follow it: "Notes" is case 0 and
    // "Trackpad" is the default case, 6.
    static const std::array<const char*, tabCount> names { "Notes", "Curves", "Select",  "Navigate",
                                                           "Sound", "More",   "Trackpad" };
    return names;
}

//==============================================================================
juce::StringArray RollQuickStartCard::buildTips (int tab, const KeyMap& keyMap, int rightClickMode)
{
    const auto key = [&keyMap] (int command) { return keyMap.getKeyText (command); };
    const auto highlight = quickStartHighlightModifier (keyMap);
    // Slots a tab does not fill stay empty strings, which mark the end of its list in the loop
    // below.
    std::array<juce::String, 9> tips;

    // After the clamp the default case stands for tab 6 alone; a negative tab gets the tips of tab
    // 0.
    switch (juce::jlimit (0, tabCount - 1, tab))
    {
        case 0:
            // Entries built with key() or the highlight modifier follow the key map; the plain
            // literals are fixed text. This is the one tab that depends on the right-click mode.
            tips = { "Click to place a note",
                     "Shift+drag = set length",
                     rightClickMode == 1 ? "Right-click drag = erase" : "Right-click = context menu",
                     highlight + "+drag to highlight",
                     "Dbl-click for pitch pts",
                     "Alt = free time",
                     "Press, then Ctrl+drag = pitch desnap",
                     "Esc = stop all notes",
                     "Shift+Right-drag = linked smart copy" };
            break;
        case 1:
            // Eight tips and an empty last slot. With eight the card has four rows and with nine
            // it has five, so this tab's card is 30 pixels shorter than that of "Notes".
            tips = { "Drag pitch points around",
                     "Mid / Alt+click = curve",
                     "Alt+drag handle = bezier",
                     key (KeyMap::quickJoin) + " = join notes/points",
                     key (KeyMap::quickLFO) + " = quick LFO, Ctrl+L = editor",
                     key (KeyMap::quickRamp) + " = quick ramp, Ctrl+R = editor",
                     "Delete = remove points",
                     "Scroll to zoom",
                     {} };
            break;
        case 2:
            tips = { highlight + "+drag = box select",
                     highlight + "+Right-drag = select points",
                     "Hold+drag = whole note",
                     "Shift+click = multi-select",
                     "Ctrl+A = select all",
                     "Ctrl+C / Ctrl+V to copy",
                     key (KeyMap::duplicateAfter) + " = duplicate at end",
                     "Shift+drag = duplicate",
                     key (KeyMap::freeTransform) + " = stretch / warp" };
            break;
        case 3:
            tips = { "Scroll = pan horizontally",
                     "Mid-click+drag = pan view",
                     "Ctrl+Scroll = H zoom",
                     "Alt+Scroll = V zoom",
                     key (KeyMap::zoomToFit) + " = zoom to fit all notes",
                     key (KeyMap::zoomToFit) + " (with selection) = fit sel",
                     key (KeyMap::cycleFollow) + " = toggle follow mode",
                     "Loop: click the ruler flag, drag = end",
                     "Alt+Right-drag = hear any moment" };
            break;
        case 4:
            tips = { "Sound page: the button top right",
                     "Pick an MPE instrument for full compat",
                     "Load a plug-in synth",
                     "Pitch bend range: 48st",
                     "Space = play/stop your DAW",
                     "Esc = kill stuck notes",
                     "Velocity in bottom panel",
                     "Param strip maps CCs",
                     {} };
            break;
        case 5:
            tips = { "Drag+drop file icon = MIDI",
                     "Starting bar sets offset",
                     "File > New Workspace",
                     keyMap.getShortcutText (KeyMap::toggleHelp) + " = shortcuts reference",
                     "Shift+Up/Down = transpose",
                     "Ctrl+Z = undo, Ctrl+Y = redo",
                     key (KeyMap::toolPencil) + "=Pencil " + key (KeyMap::toolPoint) + "=Point "
                         + key (KeyMap::toolSelect) + "=Select",
                     key (KeyMap::toolCut) + "=Cut " + key (KeyMap::toolBrush) + "=Brush " + key (KeyMap::toolStamp)
                         + "=Stamp",
                     "Ctrl+Shift+Up/Down = duplicate & move" };
            break;
        default:
            tips = { "Two-finger drag = pan view", "Ctrl + scroll = H zoom",       "Alt + scroll = V zoom",
                     "Alt+click = mid-click",      "Pinch to zoom (if supported)", "Alt+click curve = bend it",
                     "Alt+click point = bezier",   "No middle button needed",      {} };
            break;
    }

    juce::StringArray result;

    // Stops at the first empty entry, so a gap in the middle of a list would drop the tips behind
    // it. A command whose key text is empty does not end the list, since its entry still holds the
    // words after the key.
    for (const auto& tip : tips)
    {
        if (tip.isEmpty())
            break;

        result.add (tip);
    }

    return result;
}

//==============================================================================
RollQuickStartCard::Layout RollQuickStartCard::computeLayout (juce::Rectangle<float> helpButton, float rollWidth,
                                                              int tipCount, bool compatibilityRowOpen)
{
    Layout l;
    // Rounds up, as the tips lie in two columns: 9 tips give 5 rows, 8 give 4.
    const int rows = (tipCount + 1) / 2;
    // Leaves 40 pixels of the roll free up to the maximum width: a roll of 1000 gives 560, one of
    // 400 gives 360. The outer max turns a roll narrower than 40 into width 0 and not a negative
    // one, and the painter then skips the empty card.
    const float w = std::max (0.0f, std::min (rollWidth - 40.0f, quickStartMaxWidth));
    // Nine tips need 129 + 5 * 30 = 279 pixels, or 309 with the compatibility row open.
    const float h = 129.0f + (float) rows * 30.0f + (compatibilityRowOpen ? 30.0f : 0.0f);
    // The card's bottom right corner is the button's, so extra height pushes the top edge up while
    // the bottom stays put.
    l.card = { helpButton.getRight() - w, helpButton.getBottom() - h, w, h };
    l.help = helpButton;

    const float left = l.card.getX(), top = l.card.getY(), right = l.card.getRight();
    l.close = { right - 38.0f, top + 8.0f, 24.0f, 24.0f };

    // Header buttons, right to left: ALL SHORTCUTS, ASK THE DOCS, LESSONS
    const auto font = makeUiFontSemiBold (9.0f);
    // Measured in the same font and size that drawQuickStartHeaderButton draws with; changing one
    // alone would make the labels clip or sit loosely. The 18 pixels are padding, 9 on either side
    // of the centred text.
    const auto widthOf = [&font] (int index)
    { return getTextWidthWithFallback (font, juce::String::fromUTF8 (quickStartHeaderLabels[index])) + 18.0f; };
    float edge = l.close.getX() - 8.0f;

    // The order of placement, from the close button leftwards, differs from the index order. The
    // edge moves left by the button's width plus a gap of 6, so a longer label shifts the ones
    // placed after it.
    for (const int index : { 1, 0, 2 })
    {
        const float bw = widthOf (index);
        l.headerButtons[(size_t) index] = { edge - bw, top + 10.0f, bw, 20.0f };
        edge -= bw + 6.0f;
    }

    // Tabs, centred
    const float tabsWidth = 62.0f * (float) tabCount;
    // Seven tabs of 62 take 434 pixels, so a 560 wide card has 63 to the left of the strip.
    const float tabsLeft = left + (w - tabsWidth) * 0.5f;
    l.tabStrip = { tabsLeft, top + 45.0f, tabsWidth, 26.0f };

    for (int i = 0; i < tabCount; ++i)
        l.tabs[(size_t) i] = { tabsLeft + 62.0f * (float) i, top + 45.0f, 62.0f, 26.0f };

    l.tipsArea = { left + 24.0f, top + 83.0f, w - 48.0f, (float) rows * 30.0f };

    // Footer row
    l.footerY = top + h - 38.0f - (compatibilityRowOpen ? 30.0f : 0.0f);
    const float rowY = l.footerY + 6.0f;
    // The 14 pixel box sits 6 below the top of the 26 pixel row, which centres it. drawCheckbox
    // counts on that 6 to find the top of the row again.
    l.showOnStartupBox = { left + 16.0f, rowY + 6.0f, 14.0f, 14.0f };
    // The hit area for presses, wider than the box so that the label can be pressed too.
    l.showOnStartup = { left + 16.0f, rowY, 120.0f, 26.0f };

    const float lightX = right - 16.0f - 52.0f;
    l.themeSwitch[1] = { lightX, rowY, 52.0f, 26.0f };
    l.themeSwitch[0] = { lightX - 52.0f, rowY, 52.0f, 26.0f };

    // The footer is laid out from the right: theme switch, a gap of 10, then six buttons of 34.
    // The 6 here has to match the size of scaleButtons. On a 560 wide card the first button starts
    // 226 from the left edge.
    const float scaleLeft = l.themeSwitch[0].getX() - 10.0f - 34.0f * 6.0f;

    for (size_t i = 0; i < l.scaleButtons.size(); ++i)
        l.scaleButtons[i] = { scaleLeft + 34.0f * (float) i, rowY, 34.0f, 26.0f };

    const float linkLeft = left + 138.0f;
    const float linkWidth = scaleLeft - 8.0f - linkLeft;

    // Otherwise the rectangle stays empty: the footer skips its text, and an empty rectangle
    // contains no point, so it takes no press.
    if (linkWidth > quickStartLinkMinWidth)
        l.lagLink = { linkLeft, rowY, linkWidth, 26.0f };

    // The extra 30 pixels went into the card's height and were taken off footerY again, so the
    // footer row keeps its distance from the card's top and this row fits below it.
    if (compatibilityRowOpen)
    {
        l.rendererRow = { left + 16.0f, l.footerY + 38.0f, w - 32.0f, 26.0f };
        l.rendererBox = { left + 16.0f, l.footerY + 44.0f, 14.0f, 14.0f };
    }

    return l;
}

//==============================================================================
void RollQuickStartCard::drawHelpButton (juce::Graphics& g, juce::Rectangle<float> button)
{
    // Stored even when empty or when the button is not painted, because drawQuickStartCard anchors
    // the card to it. This method therefore has to run before that one in a paint, or the card
    // would hang from the previous rectangle.
    header.areas.help = button;

    // Not drawn (an overlay or the Design modal covers the roll): neither the button nor the card takes presses
    if (button.isEmpty())
        layout = {};

    if (isVisible() || button.isEmpty())
        return;

    auto& themes = getThemeManager();
    auto c = quickStartColour (themes.getAccentColour());

    // A bright accent would hardly show on a light theme at the low opacities used below, so a
    // dark colour takes its place once brightness passes 0.7.
    if (themes.isLightTheme() && quickStartBrightness (c) > 0.7f)
        c = quickStartColour (0xff1b2432);

    const auto t = quickStartColour (themes.isLightTheme() ? 0xff1e293b : 0xffb0bec5);
    g.setColour (c.withAlpha (0.18f));
    g.fillRoundedRectangle (button, 4.0f);
    g.setColour (c.withAlpha (0.55f));
    g.drawRoundedRectangle (button.reduced (0.5f), 4.0f, 1.0f);
    g.setColour (t);
    g.setFont (makeLabelFontSemiBold (16.0f));
    g.drawText ("?", button, juce::Justification::centred, false);
}

void RollQuickStartCard::drawQuickStartHeaderButton (juce::Graphics& g, juce::Rectangle<float> bounds,
                                                     const juce::String& label, bool hovered, bool enabled) const
{
    const bool light = quickStartOnLightTheme();
    const auto accent = quickStartColour (getThemeManager().getAccentColour());

    // A disabled button keeps its resting look under the mouse; hoverCard still records it as
    // hovered.
    if (hovered && enabled)
    {
        // The cast selects the overload that takes alpha as 0 to 255; the float one expects 0 to
        // 1. 0x29 is 41 of 255, about 16 percent.
        g.setColour (accent.withAlpha ((juce::uint8) 0x29));
        g.fillRoundedRectangle (bounds, 4.0f);
        g.setColour (accent.withAlpha ((juce::uint8) 0xcc));
        g.drawRoundedRectangle (bounds.reduced (0.5f), 4.0f, 1.0f);
        g.setColour (light ? quickStartColour (0xff1f2937) : juce::Colours::white);
    }
    else
    {
        g.setColour (light ? quickStartColour (0xfff3f5f8) : juce::Colours::white.withAlpha ((juce::uint8) 0x0a));
        g.fillRoundedRectangle (bounds, 4.0f);
        g.setColour (quickStartColour (light ? 0xffd3d9e1 : 0xff334155));
        g.drawRoundedRectangle (bounds.reduced (0.5f), 4.0f, 1.0f);
        // Disabled shows in the label alone, at 45 percent of its opacity.
        g.setColour (quickStartColour (0xff94a3b8).withMultipliedAlpha (enabled ? 1.0f : 0.45f));
    }

    drawTextWithFallback (g, label, makeUiFontSemiBold (9.0f), bounds, juce::Justification::centred, false);
}

void RollQuickStartCard::drawQuickStartCard (juce::Graphics& g, float rollWidth)
{
    if (! isVisible())
    {
        // Repeats part of hide() because the header strip can clear the visible flag by itself;
        // without this the next opening would skip the fade.
        opened = false;
        return;
    }

    const auto now = juce::Time::getMillisecondCounter();

    if (! opened)
    {
        // The clock starts at the first paint after opening, not in show(), so a late first paint
        // does not cut the fade short.
        opened = true;
        openedAt = now;
    }

    const int tab = getSelectedTab();
    // The tips come before the layout because their number sets the card's height.
    const auto tips = buildTips (tab, getKeyBindingMap(), getAppSettings().getInt ("rightClickMode"));
    // Hit areas change here, in the paint. A press that comes between a change of state and the
    // next paint is thus tested against what is still on the screen.
    layout = computeLayout (header.areas.help, rollWidth, tips.size(), compatibilityRowOpen);

    // Left before the transparency layer begins, so no layer stays open.
    if (layout.card.isEmpty())
        return;

    // The counter is a 32-bit unsigned value, and the subtraction still gives the elapsed time
    // when it wraps round between the two readings.
    const float t = juce::jlimit (0.0f, 1.0f, (float) (now - openedAt) / quickStartFadeMs);
    // Eases out, fast first and slow towards the end: at 75 ms t is 0.5 and the opacity is already
    // 1 - 0.25 = 0.75.
    const float e = 1.0f - (1.0f - t) * (1.0f - t);
    const bool fading = e < 0.999f;

    // Asking for the next repaint from within the paint is what drives the fade; no timer is
    // involved here. The requests end once the opacity reaches 0.999, after about 145 ms. The
    // layer opened here is closed at the end of this method, so a return added in between would
    // leave it open.
    if (fading)
    {
        g.beginTransparencyLayer (e);
        ctx.services.repaintCanvasArea (layout.card.getSmallestIntegerContainer().expanded (2));
    }

    auto& themes = getThemeManager();
    const bool light = themes.isLightTheme();
    const auto accent = quickStartColour (themes.getAccentColour());
    const auto play = quickStartColour (themes.getPlayColour());
    const auto& card = layout.card;

    // Background and outline
    // A light theme draws the card light, as it does the card's header buttons, so that its dark title and tips read
    const auto cardTop = light ? juce::Colour (0xfff8fafc) : quickStartColour (tintToThemeHue (0xf20e1220));
    const auto cardBottom = light ? juce::Colour (0xffeef2f6) : quickStartColour (tintToThemeHue (0xf2060a12));
    g.setGradientFill (
        juce::ColourGradient (cardTop, card.getX(), card.getY(), cardBottom, card.getX(), card.getBottom(), false));
    g.fillRoundedRectangle (card, 6.0f);
    g.setColour (light ? juce::Colour (0xffd3d9e1) : quickStartColour (tintToThemeHue (0xff334155)));
    g.drawRoundedRectangle (card.reduced (0.5f), 6.0f, 1.0f);

    // Title
    const auto titleColour = light ? quickStartColour (0xff1f2937) : juce::Colours::white;
    const auto titleFont = makeUiFontSemiBold (20.0f);
    const juce::Rectangle<float> titleRow (card.getX() + 16.0f, card.getY() + 8.0f, card.getWidth() - 32.0f, 26.0f);
    float x = titleRow.getX();

    // The three pieces form one line in two colours. Each starts where the measured width of the
    // one before ends, so the trailing spaces in the texts make the gaps between words.
    for (const auto& [text, colour] : { std::pair<juce::String, juce::Colour> { "Quick Start ", titleColour },
                                        { "// ", accent.brighter (0.2f) },
                                        { "Help", titleColour } })
    {
        g.setFont (titleFont);
        g.setColour (colour);
        const float width = titleFont.getStringWidthFloat (text);
        g.drawText (text, juce::Rectangle<float> (x, titleRow.getY(), width + 1.0f, titleRow.getHeight()),
                    juce::Justification::centredLeft, false);
        x += width;
    }

    // Close glyph and header buttons
    g.setColour (quickStartColour (tintToThemeHue (0xff64748b)));
    drawTextWithFallback (g, juce::String::fromUTF8 ("\xe2\x9c\x95"), makeUiFont (15.0f), layout.close,
                          juce::Justification::centred, false);

    // The lessons button counts as enabled only when its hook is set; the other two need none.
    for (int i = 0; i < 3; ++i)
        drawQuickStartHeaderButton (g, layout.headerButtons[(size_t) i],
                                    juce::String::fromUTF8 (quickStartHeaderLabels[i]), hoveredHeaderButton == i + 1,
                                    i != 2 || openLessons != nullptr);

    // Tabs
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x40));
    g.fillRoundedRectangle (layout.tabStrip, 4.0f);

    for (int i = 0; i < tabCount; ++i)
    {
        const auto r = layout.tabs[(size_t) i];
        const auto path = makeQuickStartTabPath (r, 3.0f, 5.0f, i == 0, i == tabCount - 1);
        juce::Colour label;

        if (i == tab)
        {
            g.setColour (play);
            g.fillPath (path);
            // The label colour is chosen against the fill, since the play colour comes from the
            // theme and may be light or dark.
            label = quickStartColour (pickReadableTextColour (play.getARGB()));
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.06f), r.getX(), r.getY(),
                                                     juce::Colours::white.withAlpha (0.02f), r.getX(), r.getBottom(),
                                                     false));
            g.fillPath (path);
            label = quickStartColour (0xff94a3b8);
        }

        // The divider takes the last pixel column of a tab and is left out after the final one,
        // where the strip ends.
        if (i < tabCount - 1)
        {
            g.setColour (juce::Colours::white.withAlpha (0.08f));
            g.fillRect (juce::Rectangle<float> (r.getRight() - 1.0f, r.getY() + 4.0f, 1.0f, r.getHeight() - 8.0f));
        }

        g.setFont (makeUiFontSemiBold (13.0f));

        // The dark shadow one pixel lower is left out only for a dark label on a light theme,
        // where it would blur the text. It has to be drawn before the label itself so that it lies
        // underneath.
        if (! (light && quickStartBrightness (label) <= 0.5f))
        {
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            g.drawText (tabNames()[(size_t) i], r.translated (0.0f, 1.0f), juce::Justification::centred, false);
        }

        g.setColour (label);
        g.drawText (tabNames()[(size_t) i], r, juce::Justification::centred, false);
    }

    // Tips in two columns
    const float columnWidth = (card.getWidth() - 48.0f) * 0.5f;
    g.setFont (makeUiFont (15.0f));

    // Fills row by row, left then right: tip 5 has 5 % 2 = 1 and 5 / 2 = 2, so it lands in the
    // right column, 60 pixels below the first row.
    for (int k = 0; k < tips.size(); ++k)
    {
        const float tx = layout.tipsArea.getX() + (float) (k % 2) * columnWidth;
        const float ty = layout.tipsArea.getY() + (float) (k / 2) * 30.0f;
        g.setColour (light ? accent : accent.withAlpha (0.65f));
        // A dot of 7 pixels, centred in the 30 pixel row.
        g.fillEllipse (tx, ty + 15.0f - 3.5f, 7.0f, 7.0f);
        g.setColour (light ? quickStartColour (0xff1f2937) : juce::Colours::white.withAlpha (0.9f));
        // Starts 14 pixels in to clear the dot and ends 4 before the next column. A tip too long
        // for that is shortened with an ellipsis, as the last argument asks.
        g.drawText (tips[k], juce::Rectangle<float> (tx + 14.0f, ty, columnWidth - 18.0f, 30.0f),
                    juce::Justification::centredLeft, true);
    }

    // Drawn inside the transparency layer, so the footer fades in with the rest.
    drawFooter (g);

    if (fading)
        g.endTransparencyLayer();
}

// Relies on the layout that drawQuickStartCard has just stored, so it belongs after computeLayout
// in the same paint.
void RollQuickStartCard::drawFooter (juce::Graphics& g) const
{
    auto& themes = getThemeManager();
    const bool light = themes.isLightTheme();
    const auto accent = quickStartColour (themes.getAccentColour());
    const auto play = quickStartColour (themes.getPlayColour());
    const auto& card = layout.card;
    const auto separator = quickStartColour (tintToThemeHue (0xff334155));
    const auto labelColour = light ? quickStartColour (0xff1f2937) : quickStartColour (0xffcbd5e1);

    g.setColour (separator);
    g.fillRect (juce::Rectangle<float> (card.getX() + 16.0f, layout.footerY, card.getWidth() - 32.0f, 1.0f));

    const auto drawCheckbox = [&] (juce::Rectangle<float> box, bool on, const juce::String& text, float textWidth)
    {
        g.setColour (on ? play : juce::Colours::transparentBlack);
        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (on ? play : quickStartColour (0xff64748b));
        g.drawRoundedRectangle (box.reduced (0.5f), 3.0f, 1.0f);

        if (on)
        {
            g.setColour (quickStartColour (pickReadableTextColour (play.getARGB())));
            drawTextWithFallback (g, juce::String::fromUTF8 ("\xe2\x9c\x93"), makeUiFontSemiBold (11.0f), box,
                                  juce::Justification::centred, false);
        }

        g.setColour (labelColour);
        g.setFont (makeUiFont (11.0f));
        // Subtracting 6 from the box's top gives the top of the 26 pixel row, so label and box
        // share one centre line.
        g.drawText (text, juce::Rectangle<float> (box.getRight() + 5.0f, box.getY() - 6.0f, textWidth, 26.0f),
                    juce::Justification::centredLeft, false);
    };

    const auto& settings = getAppSettings();
    drawCheckbox (layout.showOnStartupBox, settings.getBool ("showQuickStartOnOpen"), "Show on Startup", 104.0f);

    // A segmented row: the first and last pieces notched, one-pixel dividers between
    const auto drawSegment = [&] (juce::Rectangle<float> r, int side, bool lit, const juce::String& text)
    {
        // Side 1 is the first piece of a row, 2 the last, and 0 a plain one between them.
        const auto path = makeQuickStartTabPath (r, 3.0f, 5.0f, side == 1, side == 2);
        g.setColour (lit ? play : juce::Colours::white.withAlpha (light ? 0.5f : 0.05f));
        g.fillPath (path);
        g.setColour (lit ? quickStartColour (pickReadableTextColour (play.getARGB())) : quickStartColour (0xff94a3b8));
        g.setFont (makeUiFontSemiBold (11.0f));
        g.drawText (text, r, juce::Justification::centred, false);
    };

    const bool darkLit = ! light;
    drawSegment (layout.themeSwitch[0], 1, darkLit, "Dark");
    drawSegment (layout.themeSwitch[1], 2, ! darkLit, "Light");

    const float scale = settings.scale().getUiScale(); // which preset is chosen (no length is scaled by it)

    for (size_t i = 0; i < layout.scaleButtons.size(); ++i)
    {
        // Of the six presets, index 0 gives side 1, index 5 gives side 2 and those between give 0.
        const int side = i == 0 ? 1 : i + 1 == layout.scaleButtons.size() ? 2 : 0;
        // A tolerance in place of equality, as the scale is a float. Presets lie 0.25 apart, so at
        // most one lights up; a scale of 1.1 lights none.
        const bool lit = std::abs (scale - (float) scalePresets[i] / 100.0f) < 0.01f;
        drawSegment (layout.scaleButtons[i], side, lit, juce::String (scalePresets[i]) + "%");

        // The line straddles the seam, half a pixel on either side, and is drawn after the left
        // segment. The right segment is filled later, in the next round.
        if (i + 1 < layout.scaleButtons.size())
        {
            g.setColour (separator);
            g.fillRect (juce::Rectangle<float> (layout.scaleButtons[i].getRight() - 0.5f,
                                                layout.scaleButtons[i].getY() + 4.0f, 1.0f, 18.0f));
        }
    }

    if (! layout.lagLink.isEmpty())
    {
        // The accent colour marks the link while the row it unfolds is open.
        g.setColour (compatibilityRowOpen ? accent : quickStartColour (0xff7c8ba1));
        g.setFont (makeUiFont (11.0f));
        g.drawText ("Laggy or glitchy?", layout.lagLink, juce::Justification::centredLeft, true);
    }

    if (compatibilityRowOpen)
    {
        g.setColour (separator);
        g.fillRect (
            juce::Rectangle<float> (card.getX() + 16.0f, layout.footerY + 36.0f, card.getWidth() - 32.0f, 1.0f));
        drawCheckbox (layout.rendererBox, settings.getBool ("useSoftwareRenderer"),
                      "Compatibility renderer - slower, fixes rare display glitches", card.getWidth() - 60.0f);
    }
}

//==============================================================================
void RollQuickStartCard::openDocumentation()
{
    auto address = getAppSettings().getString ("docsUrl");

    // Only a web address opens; anything else in the settings falls back to the product's documentation
    if (! address.startsWithIgnoreCase ("https://") && ! address.startsWithIgnoreCase ("http://"))
        address = quickStartDocsDefault;

    auto& launcher = documentationLauncher();

    // A missing launcher and one that returns false end in the same message, which includes the
    // address so that the user can open it by hand.
    if (launcher == nullptr || ! launcher (juce::URL (address)))
        ctx.services.showStatusMessage ("Could not open the documentation in a web browser: " + address, 3000);
}

// The branches are tried in order and the first rectangle that holds the point wins. Once past the
// guard the press is consumed whatever it hits, and the return value tells the caller so.
bool RollQuickStartCard::pressCard (juce::Point<float> p)
{
    // The help button under the card's corner keeps its own presses: it closes the card again
    if (! isVisible() || ! layout.card.contains (p) || layout.help.contains (p))
        return false;

    // Called for any consumed press, before its action, so the hook still finds the card visible
    // even when the action closes it.
    if (pressedInside)
        pressedInside();

    // A reference to the live member, not a copy. A branch that calls hide() empties these
    // rectangles and must not read them afterwards.
    const auto& l = layout;
    auto& settings = getAppSettings();

    if (l.headerButtons[0].contains (p))
    {
        openDocumentation();
    }
    else if (l.headerButtons[2].contains (p))
    {
        // The lessons link: the card closes and the lesson list opens over the editor
        hide();

        if (openLessons)
            openLessons();
    }
    else if (l.headerButtons[1].contains (p))
    {
        // The card closes first, then the reference opens with no filter and scrolled to its top,
        // whatever state its last use left behind.
        hide();
        keys.helpOverlayOpen = true;
        keys.helpFilter.clear();
        keys.helpScroll = 0.0f;
    }
    else if (l.close.contains (p))
    {
        hide();
        // hide() has already asked for the repaint, so the shared one at the end is not needed.
        return true;
    }
    else if (const auto tab = std::find_if (l.tabs.begin(), l.tabs.end(), [p] (auto r) { return r.contains (p); });
             tab != l.tabs.end())
    {
        // The position in the array is the tab index. Rectangles exclude their right edge, so a
        // press on the border between two tabs goes to the right one. The new tips, and a new
        // height if their number of rows differs, appear with the next paint.
        setSelectedTab ((int) std::distance (l.tabs.begin(), tab));
    }
    else if (l.showOnStartup.contains (p))
    {
        settings.setBool ("showQuickStartOnOpen", ! settings.getBool ("showQuickStartOnOpen"));
    }
    else if (l.themeSwitch[0].contains (p) || l.themeSwitch[1].contains (p))
    {
        getThemeManager().setCurrentThemeIndex (getThemeManager().isLightTheme() ? 0 : 1);

        if (themeChanged)
            themeChanged();
    }
    else if (l.lagLink.contains (p))
    {
        // Changes the flag alone; the next paint makes the card 30 pixels taller or shorter and
        // fills or empties rendererRow.
        compatibilityRowOpen = ! compatibilityRowOpen;
    }
    else if (l.rendererRow.contains (p))
    {
        // Worked out once, so that the stored setting and the value given to the hook agree.
        const bool software = ! settings.getBool ("useSoftwareRenderer");
        settings.setBool ("useSoftwareRenderer", software);

        if (rendererChanged)
            rendererChanged (software);
    }
    else
    {
        // Reached when no other part was hit. Both returns in this branch skip the shared repaint:
        // with the hook set, a new scale is left to it, and a press on bare card changes nothing.
        for (size_t i = 0; i < l.scaleButtons.size(); ++i)
        {
            if (l.scaleButtons[i].contains (p))
            {
                if (setUiScalePercent)
                    setUiScalePercent (scalePresets[i]);

                return true;
            }
        }

        // Consumed all the same, so that it does not act on the roll beneath the card.
        return true;
    }

    ctx.services.repaintCanvas();
    return true;
}

bool RollQuickStartCard::hoverCard (juce::Point<float> p)
{
    if (! coversPoint (p))
    {
        // Leaving the card clears the highlight and repaints once; later moves outside find 0 and
        // cost nothing.
        if (hoveredHeaderButton != 0)
        {
            hoveredHeaderButton = 0;
            ctx.services.repaintCanvas();
        }

        return false;
    }

    // Found first and compared afterwards, so a repaint is asked for only when the hovered button
    // changes and not on each mouse move. 0 means none, otherwise it is the index plus 1.
    int hovered = 0;

    for (int i = 0; i < 3; ++i)
        if (layout.headerButtons[(size_t) i].contains (p))
            hovered = i + 1;

    if (hovered != hoveredHeaderButton)
    {
        hoveredHeaderButton = hovered;
        ctx.services.repaintCanvas();
    }

    return true;
}

bool RollQuickStartCard::coversPoint (juce::Point<float> p) const noexcept
{
    // Unlike pressCard, this counts the help button's rectangle as covered: hover effects of the
    // canvas stop there, while presses are left to the button.
    return isVisible() && layout.card.contains (p);
}

bool RollQuickStartCard::hideUnderOpenedPanels()
{
    return currentCoverings != nullptr && hideWhenNewlyCovered (currentCoverings());
}

// Compares what covers the roll now with the snapshot of the last call. An opening through the
// header strip bypasses show() and its snapshot, so it is detected here by the card being visible
// while coveringsSeenOpen is still false.
bool RollQuickStartCard::hideWhenNewlyCovered (Coverings now)
{
    // A card the header's button opened since the last call takes what covers the roll now as already there
    if (isVisible() && ! coveringsSeenOpen)
    {
        coveringsSeenOpen = true;
        lastCoverings = std::move (now);
        return false;
    }

    // Follows the card when it was closed from outside too, so that its next opening is recognised
    // as a new one.
    coveringsSeenOpen = isVisible();
    // Keeps the bits set now that were clear before: from 01 to 11 leaves 10, so a panel opened;
    // from 11 to 01 leaves 0, as closing does not count.
    const bool panelOpened = (now.panels & ~lastCoverings.panels) != 0;
    const bool windowOpened =
        std::any_of (now.windows.begin(), now.windows.end(),
                     [this] (const juce::Component* w) {
                         return std::find (lastCoverings.windows.begin(), lastCoverings.windows.end(), w)
                                == lastCoverings.windows.end();
                     });
    // Replaced only after both comparisons, and also while the card is hidden or nothing opened. A
    // panel that closes therefore drops out and counts as new when it opens again. The argument is
    // moved from here, so it must not be read below.
    lastCoverings = std::move (now);

    // Tested after the snapshot is updated, so the record stays current on this early return as
    // well.
    if (! isVisible() || ! (panelOpened || windowOpened))
        return false;

    hide();
    return true;
}

} // namespace velmora::ui
