/*
 * Paints the hosted editor view and works out where its title bar items go. paint() picks one of
 * four screens: detached, instrument browser, loading, or the card around a docked editor. Layout
 * is part of painting: the detached screen and layoutTitleBar() write rectangles into titleBar, so
 * these describe the last paint. An empty rectangle means that the item is absent, and the pill
 * painter skips it. Pill widths are measured with the font they are drawn in, so label texts and
 * fonts must agree between layout and painting. The button look of the synth browser is drawn at
 * the end.
 */
#include "ui/hosting/HostedPluginEditor.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/Theme.h"
#include "engine/settings/ThemeManager.h"
#include "ui/hosting/HostedPluginEditorTitleBar.h"
#include "ui/hosting/HostedTitleBar.h"
#include "ui/widgets/ColourChannels.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/ThemeOverlayColour.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace hostedview
{
namespace
{
/** Above 100 % the title bar's text does not grow with the UI scale. */
float titleTextScale() { return 1.0f / juce::jmax (1.0f, getAppSettings().scale().getUiScale()); }
} // namespace

// At a UI scale of 1.5 the size is 10 / 1.5 = 6.67, which the scale brings back to 10 on screen.
// Below 1.0 the divisor stays 1, so the text shrinks with the rest.
juce::Font pillFont() { return makeUiFontSemiBold (10.0f * titleTextScale()); }

juce::Font badgeFont() { return makeUiFontSemiBold (11.0f * titleTextScale()); }

// The 18 units leave 9 on each side of the centred text. Width and drawing both use pillFont(), so
// a change of font reaches both.
float pillWidth (const juce::String& text) { return pillFont().getStringWidthFloat (text) + 18.0f; }

juce::String spaceLockText() { return getAppSettings().getBool ("synthSpaceLock") ? "SPACE: ROLL" : "SPACE: SYNTH"; }

// Tiers outside 0 to 2, negative ones included, get the neutral default.
juce::uint32 tierColour (int tier)
{
    switch (tier)
    {
        case 0:
            return 0xff22c55e;
        case 1:
            return 0xfff59e0b;
        case 2:
            return 0xffef4444;
        default:
            return 0xff64748b;
    }
}
} // namespace hostedview

namespace
{
using namespace hostedview;

// Insets by half a unit so that a 1-unit stroke stays inside the shape: a 100-wide rectangle from
// 0 is stroked along 0.5 and 99.5 and covers 0 to 100. The floor at zero keeps tiny rectangles
// from getting a negative size.
juce::Rectangle<float> outlineArea (juce::Rectangle<float> r)
{
    return { r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
             juce::jmax (0.0f, r.getHeight() - 1.0f) };
}

juce::Colour contrastPair (juce::uint32 onLight, juce::uint32 onDark)
{
    return juce::Colour (getThemeManager().isLightTheme() ? onLight : onDark);
}

/** The detached screen; places the Re-dock, Show Synth and pin buttons in the bar. */
void hostedPaintDetachedScreen (juce::Graphics& g, juce::Rectangle<int> size, const juce::String& pluginName,
                                HostedTitleBar& titleBar)
{
    // All positions on this screen hang from cx and cy. The anchor lies at 42 % of the height, so
    // a view 500 high has it at 210.
    const float w = (float) size.getWidth(), cx = w / 2.0f, cy = 0.42f * (float) size.getHeight();
    const auto blue = themeOverlayColour (0xff38bdf8);

    // The cast picks the 0 to 255 overload of withAlpha, making 38 about 15 % opacity. A plain int
    // would be ambiguous between that overload and the float one, which takes 0 to 1.
    g.setColour (blue.withAlpha ((juce::uint8) 38));
    g.drawEllipse (cx - 30.0f, cy - 30.0f, 60.0f, 60.0f, 2.0f);
    g.setColour (blue.withAlpha ((juce::uint8) 102));
    g.fillEllipse (cx - 6.0f, cy - 6.0f, 12.0f, 12.0f);

    g.setFont (makeUiFontSemiBold (18.0f));
    g.setColour (contrastPair (0xff111111, 0xfff1f5f9));
    g.drawText ("Synth Detached", juce::Rectangle<float> (0.0f, cy + 45.0f, w, 30.0f), juce::Justification::centred);
    g.setFont (makeUiFont (13.0f));
    g.setColour (contrastPair (0xff555555, 0xffb0bec5));
    g.drawText (pluginName.isNotEmpty() ? pluginName + " is in a separate window" : "Synth is in a separate window",
                juce::Rectangle<float> (0.0f, cy + 70.0f, w, 24.0f), juce::Justification::centred);

    // Two buttons of 110 with a gap of 12 centred on cx: the first ends at cx - 6, the second
    // starts at cx + 6. They are stored before drawing because the calls below paint from these
    // same rectangles.
    titleBar.redockBounds = { cx - 116.0f, cy + 105.0f, 110.0f, 32.0f };
    titleBar.showSynthBounds = { cx + 6.0f, cy + 105.0f, 110.0f, 32.0f };

    // Hovering changes only the opacity, so a button's size and place stay the same under the
    // pointer.
    const auto button = [&g] (juce::Rectangle<float> r, juce::Colour colour, const char* text, bool hovered)
    {
        g.setColour (colour.withAlpha (hovered ? 0.3f : 0.18f));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (colour.withAlpha (hovered ? 0.9f : 0.55f));
        g.drawRoundedRectangle (r, 3.0f, 1.5f);
        g.setFont (makeUiFontSemiBold (13.0f));
        g.setColour (colour.withAlpha ((juce::uint8) (hovered ? 255 : 217)));
        g.drawText (text, r, juce::Justification::centred);
    };

    button (titleBar.redockBounds, blue, "Re-dock", titleBar.hoverRedock);
    button (titleBar.showSynthBounds, themeOverlayColour (0xff94a3b8), "Show Synth", titleBar.hoverShowSynth);

    const bool pinned = getAppSettings().getBool ("detachedSynthOnTop");
    const auto pinColour = themeOverlayColour (pinned ? 0xff4ade80 : 0xff94a3b8);
    const juce::Rectangle<float> box (cx - 65.0f, cy + 150.0f, 14.0f, 14.0f);
    g.setColour (pinColour.withAlpha (titleBar.hoverPin ? 0.3f : 0.18f));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (pinColour.withAlpha (titleBar.hoverPin ? 0.9f : 0.55f));
    g.drawRoundedRectangle (box, 3.0f, 1.0f);

    if (pinned)
    {
        // The tick is two strokes that meet at (6, 10) inside the 14-unit box.
        g.drawLine (box.getX() + 3.0f, box.getY() + 7.0f, box.getX() + 6.0f, box.getY() + 10.0f, 2.0f);
        g.drawLine (box.getX() + 6.0f, box.getY() + 10.0f, box.getX() + 11.0f, box.getY() + 4.0f, 2.0f);
    }

    g.setFont (makeUiFont (12.0f));
    g.setColour (pinColour.withAlpha ((juce::uint8) (titleBar.hoverPin ? 255 : 178)));
    g.drawText (pinned ? "Pinned" : "Auto", juce::Rectangle<float> (box.getX() + 20.0f, box.getY(), 100.0f, 14.0f),
                juce::Justification::centredLeft);
    // The pin's area takes in the box and its label: it starts 4 units left of and above the box,
    // and its height of 22 leaves 4 below as well.
    titleBar.pinBounds = { cx - 69.0f, cy + 146.0f, 140.0f, 22.0f };
}

void hostedPaintBrowserFrame (juce::Graphics& g, juce::Rectangle<int> size)
{
    // The column is at most 1040 wide and otherwise keeps 16 free on each side: a view of 1200
    // gives w = 1040 and x = 80, one of 800 gives w = 768 and x = 16.
    const float width = (float) size.getWidth(), w = juce::jmin (1040.0f, width - 32.0f), x = (width - w) / 2.0f;
    const float usable = (float) size.getHeight() - 16.0f, panel = juce::jmin (820.0f, usable);
    // Two fifths of the spare height go above the panel, so it sits a little above the middle. At
    // a height of 1000, usable is 984 and panel 820, so top is 164 * 2 / 5 + 8 = 73.6. With no
    // spare height, top is 8.
    const float top = juce::jmax (0.0f, (usable - panel) * 2.0f / 5.0f) + 8.0f, bottom = top + panel;

    // The frame reaches 16 beyond the column on both sides, which in a narrow view, where x is 16,
    // brings it exactly to the view's edges.
    const juce::Rectangle<float> frame (x - 16.0f, top - 14.0f, w + 32.0f, bottom - top + 28.0f);
    g.setColour (themeOverlayColour (0x30000000));
    g.fillRoundedRectangle (frame, 6.0f);
    g.setColour (themeOverlayColour (0xff1f2937));
    g.drawRoundedRectangle (outlineArea (frame), 6.0f, 1.0f);

    const auto headerFont = makeLabelFontSemiBold (15.0f);
    const juce::String prefix ("// "), title ("INSTRUMENT BROWSER");
    const float prefixW = headerFont.getStringWidthFloat (prefix), titleW = headerFont.getStringWidthFloat (title);
    // The heading has two colours and is therefore drawn as two strings. Their widths are added up
    // to centre them as one, and each rectangle gets 1 unit of slack so that rounding does not
    // shorten the text.
    const float start = x + (w - prefixW - titleW) / 2.0f;
    g.setFont (headerFont);
    g.setColour (juce::Colour (getThemeManager().getAccentColour()));
    g.drawText (prefix, juce::Rectangle<float> (start, top, prefixW + 1.0f, 26.0f), juce::Justification::centredLeft);
    g.setColour (themeOverlayColour (0xfff1f5f9));
    g.drawText (title, juce::Rectangle<float> (start + prefixW, top, titleW + 1.0f, 26.0f),
                juce::Justification::centredLeft);

    g.setFont (makeUiFont (12.0f));
    g.setColour (themeOverlayColour (0xffb0bec5));
    g.drawText ("Click any synth to load it. Click the ? button for a synth-specific guide.",
                juce::Rectangle<float> (x, top + 28.0f, w, 16.0f), juce::Justification::centred);
}

void hostedPaintLoadingScreen (juce::Graphics& g, juce::Rectangle<int> size, const juce::String& placeholderText)
{
    const float w = (float) size.getWidth(), cx = w / 2.0f, cy = 0.42f * (float) size.getHeight();
    const auto ringGreen = themeOverlayColour (0xff22c55e);
    // Radii and opacities are paired by index, and the loop below runs over exactly four of them;
    // a ring more or less means changing both arrays and the bound. The rings fade outwards.
    const float radii[] = { 22.0f, 36.0f, 50.0f, 64.0f }, alphas[] = { 0.15f, 0.12f, 0.09f, 0.06f };

    for (int i = 0; i < 4; ++i)
    {
        g.setColour (ringGreen.withAlpha (alphas[i]));
        g.drawEllipse (cx - radii[i], cy - radii[i], 2.0f * radii[i], 2.0f * radii[i], 1.5f);
    }

    g.setColour (ringGreen.withAlpha ((juce::uint8) 128));
    g.fillEllipse (cx - 8.0f, cy - 8.0f, 16.0f, 16.0f);
    g.setColour (ringGreen);
    g.fillEllipse (cx - 4.0f, cy - 4.0f, 8.0f, 8.0f);

    g.setFont (makeUiFontSemiBold (20.0f));
    g.setColour (contrastPair (0xff111111, 0xfff1f5f9));
    g.drawText (placeholderText.isNotEmpty() ? "Loading " + placeholderText + "..."
                                             : juce::String ("Loading plugin..."),
                juce::Rectangle<float> (0.0f, cy + 60.0f, w, 30.0f), juce::Justification::centred);
    g.setFont (makeUiFont (12.0f));
    g.setColour (contrastPair (0xff555555, 0xffb0bec5));
    g.drawText ("First load after an update is the slowest - cached after that",
                juce::Rectangle<float> (0.0f, cy + 88.0f, w, 20.0f), juce::Justification::centred);
}
} // namespace

void HostedPluginEditor::applySearchBoxColours()
{
    // Remembers which background these colours were made for. paint() compares it with the current
    // theme and calls this again when they differ.
    browser.searchBoxThemeColour = juce::Colour (getThemeManager().getCurrentTheme().bg);
    browser.searchBox.setTextToShowWhenEmpty ("Search plugins...", themeOverlayColour (0xff64748b));
    browser.searchBox.setColour (juce::TextEditor::backgroundColourId, themeOverlayColour (0xff070b12));
    browser.searchBox.setColour (juce::TextEditor::textColourId, themeOverlayColour (0xffe2e8f0));
    browser.searchBox.setColour (juce::TextEditor::outlineColourId, themeOverlayColour (0xff1f2937));
    browser.searchBox.setColour (juce::TextEditor::focusedOutlineColourId,
                                 themeOverlayColour (0xff22c55e).withAlpha ((juce::uint8) 178));
    browser.searchBox.setColour (juce::CaretComponent::caretColourId, themeOverlayColour (0xffe2e8f0));
    // Setting textColourId affects only text entered later, so what is already in the box has to
    // be recoloured separately.
    browser.searchBox.applyColourToAllText (themeOverlayColour (0xffe2e8f0));
}

//==============================================================================
void HostedPluginEditor::paint (juce::Graphics& g)
{
    if (juce::Colour (getThemeManager().getCurrentTheme().bg) != browser.searchBoxThemeColour)
        applySearchBoxColours();

    // Only the detached screen fills these in. Clearing them first keeps its buttons from leaving
    // bounds behind once another screen is painted.
    titleBar.redockBounds = titleBar.showSynthBounds = titleBar.pinBounds = {};
    paintBackground (g);

    // Detached comes first, so that screen is shown whether or not pluginEditor is set. With no
    // editor, placeholderKind separates the browser (0) from the loading screen.
    if (floating.detached)
        hostedPaintDetachedScreen (g, getLocalBounds(), pluginName, titleBar);
    else if (pluginEditor == nullptr && placeholderKind == 0)
        hostedPaintBrowserFrame (g, getLocalBounds());
    else if (pluginEditor == nullptr)
        hostedPaintLoadingScreen (g, getLocalBounds(), placeholderText);
    else
        paintEditorFrame (g);
}

void HostedPluginEditor::paintBackground (juce::Graphics& g)
{
    auto& themes = getThemeManager();
    const bool light = themes.isLightTheme();
    const juce::Colour bg (themes.getCurrentTheme().bg);
    const float h = (float) getHeight();

    // These cases have to match the choice of screen in paint(): a flat fill for detached and
    // loading, one gradient behind a docked editor and another behind the browser.
    if (floating.detached || (pluginEditor == nullptr && placeholderKind != 0))
    {
        g.fillAll (bg);
    }
    else if (pluginEditor != nullptr)
    {
        const auto top = light ? bg : liftedChannels (bg, 50.0f / 53.0f);
        const auto bottom = scaledChannels (bg, light ? 50.0f / 53.0f : 20.0f / 27.0f);
        g.setGradientFill (juce::ColourGradient::vertical (top, 0.0f, bottom, h));
        g.fillAll();
        // A one-unit line along the top edge, faint black on a light theme and faint white on a
        // dark one, so that it shows on both.
        g.setColour (juce::Colour (light ? 0x14000000u : 0x0dffffffu));
        g.fillRect (0, 0, getWidth(), 1);
    }
    else
    {
        const auto bottom =
            light ? juce::Colour (0xffe7e8eb)
                  : scaledChannels (juce::Colour (themes.getCurrentTheme().getShadedBackground()), 50.0f / 89.0f);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (themes.getSunkenColour()), 0.0f, bottom, h));
        g.fillAll();
    }
}

//==============================================================================
void HostedPluginEditor::layoutTitleBar()
{
    auto& bar = titleBar;
    // Items that find no room below are simply not assigned, so they depend on this reset to stay
    // empty and unpainted.
    bar.clear();
    const auto area = getEditorArea();
    // The card is the editor's area plus 5 left, right and below, and 32 above for the title
    // strip. An area of 600 x 400 at (50, 60) gives a card of 610 x 437 at (45, 28).
    titleBar.cardBounds =
        juce::Rectangle<int> (area.getX() - 5, area.getY() - 32, area.getWidth() + 10, area.getHeight() + 37).toFloat();
    const float top = titleBar.cardBounds.getY() + 6.0f;

    // Taking the nearer of the card's edge and the view's unreserved edge keeps the close icon in
    // view when the editor is wider than the view. The 38 units are the icon's 30 and a margin of
    // 8.
    const float right =
        juce::jmin ((float) (getWidth() - placement.reservedRight), titleBar.cardBounds.getRight()) - 38.0f;
    titleBar.closeIconBounds = { right, top, 30.0f, 20.0f };

    if (callbacks.onResizeGripDrag)
    {
        // With a grip, the detach icon moves left to make room: the grip spans right - 28 to right
        // - 4, and the detach icon ends at right - 32.
        bar[TitleItem::grip] = { right - 28.0f, top, 24.0f, 20.0f };
        titleBar.detachIconBounds = { right - 62.0f, top, 30.0f, 20.0f };
    }
    else
    {
        titleBar.detachIconBounds = { right - 34.0f, top, 30.0f, 20.0f };
    }

    const auto titleFont = makeUiFontSemiBold (13.0f);
    const auto title = pluginName.isNotEmpty() ? pluginName : juce::String ("Synth");
    // Must stay the same sum as the title width in paintEditorFrame(), since the badge is placed
    // right after the title. Long names are capped at 35 % of the card, so a card of 600 allows
    // 210 + 2.
    const float titleW =
        juce::jmin (titleFont.getStringWidthFloat (title) + 2.0f, 0.35f * titleBar.cardBounds.getWidth()) + 2.0f;
    bar[TitleItem::badge] = { titleBar.cardBounds.getX() + 14.0f + titleW + 8.0f, top, 20.0f, 20.0f };

    // What the left group needs: Check MPE and the optional pills present
    struct Optional
    {
        TitleItem item;
        juce::String text;
    };

    std::vector<Optional> optional;

    if (callbacks.onRecipes)
        optional.push_back ({ TitleItem::recipes, titleBar.recordingRecipe
                                                      ? juce::String (juce::CharPointer_UTF8 ("Recording\xe2\x80\xa6"))
                                                      : "Recipes" });
    if (callbacks.onMacros && titleBar.macroCount > 0)
        optional.push_back ({ TitleItem::macros, "Macros " + juce::String (titleBar.macroCount) });
    if (callbacks.onExtensions && titleBar.hasExtensions)
        optional.push_back ({ TitleItem::extensions, "Extensions" });
    if (callbacks.onLoomwork)
        optional.push_back ({ TitleItem::loomwork, "Loomwork" });

    // needed is the x where the left group would end with all its pills present, spacing included.
    // Pills of the right group that can be spared are placed only if they stay to the right of it.
    const float checkX = bar[TitleItem::badge].getRight() + 5.0f, checkW = pillWidth ("Check MPE");
    float needed = checkX + checkW + 10.0f;

    for (const auto& o : optional)
        needed += pillWidth (o.text) + 5.0f;

    // The right group, from the detach icon leftwards
    float limit = titleBar.detachIconBounds.getX() - 6.0f;
    // The margins are the card's own 10 and 37 plus 10 more each way. With nothing reserved, a
    // view of 800 x 600 fits an editor of up to 780 x 553. Without a docked editor nothing can be
    // cropped, so that counts as fitting.
    const bool fits =
        pluginEditor == nullptr || floating.detached
        || ((float) (getWidth() - placement.reservedRight - 20) >= (float) pluginEditor->getWidth()
            && (float) (getHeight() - placement.reservedBottom - 47) >= (float) pluginEditor->getHeight());

    if (fits)
    {
        // Reserves the wider of the two labels, so switching the setting does not move the pills
        // beside it.
        const float spaceW = juce::jmax (pillWidth ("SPACE: ROLL"), pillWidth ("SPACE: SYNTH"));
        const float resetW = pillWidth ("Reset Size");

        // Reset Size is placed only if the space pill fits as well, so the space pill wins when
        // there is room for one. With limit 600, needed 430 and widths 80 and 90, 600 - 80 - 5 -
        // 90 = 425 is too little, but 600 - 90 = 510 still admits the space pill.
        if (callbacks.onFitWindow && limit - resetW - 5.0f - spaceW >= needed)
        {
            bar[TitleItem::resetSize] = { limit - resetW, top, resetW, 20.0f };
            limit = bar[TitleItem::resetSize].getX() - 5.0f;
        }

        if (limit - spaceW >= needed)
        {
            bar[TitleItem::spaceLock] = { limit - spaceW, top, spaceW, 20.0f };
            limit = bar[TitleItem::spaceLock].getX() - 5.0f;
        }
    }
    else
    {
        // When the editor is cropped, Fit window and Float are placed without asking for room, as
        // they are the ways out of that state. They lower limit, and the left group gives way
        // instead.
        if (callbacks.onFitWindow)
        {
            const float fitW = pillWidth ("Fit window");
            bar[TitleItem::fitWindow] = { limit - fitW, top, fitW, 20.0f };
            limit = bar[TitleItem::fitWindow].getX() - 6.0f;
        }

        const float floatW = pillWidth ("Float");
        bar[TitleItem::floatPill] = { limit - floatW, top, floatW, 20.0f };
        limit = bar[TitleItem::floatPill].getX() - 6.0f;

        const float croppedW = pillFont().getStringWidthFloat ("Cropped") + 6.0f;

        // The notice is only information, so unlike the two pills before it, it must leave the
        // whole left group its room.
        if (limit - croppedW >= needed)
        {
            bar.cropped = { limit - croppedW, top, croppedW, 20.0f };
            limit = bar.cropped.getX() - 5.0f;
        }
    }

    // The left group, while each pill's right edge stays within the limit
    if (checkX + checkW > limit)
        return;

    // Reached only if Check MPE fits; otherwise the optional pills are left out too.
    bar[TitleItem::checkMpe] = { checkX, top, checkW, 20.0f };
    float x = bar[TitleItem::checkMpe].getRight() + 5.0f;

    for (const auto& o : optional)
    {
        const float w = pillWidth (o.text);

        // Skips this pill but goes on, as a narrower one may still fit: with x = 300 and limit =
        // 380, a pill of 85 is passed over and a following one of 75 ends at 375. x moves only for
        // pills that are placed.
        if (x + w > limit)
            continue;

        bar[o.item] = { x, top, w, 20.0f };
        x += w + 5.0f;
    }
}

void HostedPluginEditor::paintToolbarPill (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text,
                                           bool hovered, bool active)
{
    // Lets paintEditorFrame() call this for each pill without checking which ones the layout kept.
    if (r.isEmpty())
        return;

    // Active outranks hovered in fill, outline and text, so an active pill looks the same under
    // the pointer.
    g.setColour (themeOverlayColour (active ? 0xff14361f : hovered ? 0xff1d2838 : 0xff111827));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (active ? themeOverlayColour (0xff22c55e).withAlpha (0.8f)
                        : themeOverlayColour (hovered ? 0xff64748b : 0xff334155));
    g.drawRoundedRectangle (outlineArea (r), 4.0f, 1.0f);
    g.setFont (pillFont());
    g.setColour (themeOverlayColour (active ? 0xff4ade80 : hovered ? 0xffffffff : 0xffcbd5e1));
    g.drawText (text, r, juce::Justification::centred);
}

void HostedPluginEditor::paintEditorFrame (juce::Graphics& g)
{
    // Has to run before anything is drawn, since the card and all items below are read from its
    // results.
    layoutTitleBar();
    const auto& bar = titleBar;
    const auto card = titleBar.cardBounds;

    // Drawn before the card, which then covers the inner part of the shadow.
    juce::DropShadow (juce::Colour (0x90000000), 20, { 0, 7 }).drawForRectangle (g, card.toNearestInt());
    g.setGradientFill (juce::ColourGradient::vertical (themeOverlayColour (0xff161d2b), card.getY(),
                                                       themeOverlayColour (0xff0a0e18), card.getBottom()));
    g.fillRoundedRectangle (card, 8.0f);
    g.setColour (themeOverlayColour (0xff334155));
    g.drawRoundedRectangle (outlineArea (card), 8.0f, 1.0f);
    g.setColour (themeOverlayColour (0x14ffffff));
    // The highlight stops 8 units short of each side, the corner radius, so it stays on the
    // straight part of the edge.
    g.fillRect (card.getX() + 8.0f, card.getY(), card.getWidth() - 16.0f, 1.0f);
    g.setColour (themeOverlayColour (0x50000000));
    // The dividing line fills the last unit of the 32-unit title strip, directly above the editor.
    g.fillRect (card.getX() + 1.0f, card.getY() + 31.0f, card.getWidth() - 2.0f, 1.0f);

    const auto titleFont = makeUiFontSemiBold (13.0f);
    const auto title = pluginName.isNotEmpty() ? pluginName : juce::String ("Synth");
    g.setFont (titleFont);
    g.setColour (themeOverlayColour (0xffe2e8f0));
    g.drawText (title,
                juce::Rectangle<float> (
                    card.getX() + 14.0f, card.getY() + 1.0f,
                    juce::jmin (titleFont.getStringWidthFloat (title) + 2.0f, 0.35f * card.getWidth()) + 2.0f, 30.0f),
                juce::Justification::centredLeft, true);

    // Tier badge
    {
        const auto r = bar[TitleItem::badge];
        const auto colour = themeOverlayColour (tierColour (titleBar.synthTier));
        const bool hovered = titleBar.hoverItem == TitleItem::badge;
        g.setColour (colour.withAlpha (hovered ? 0.35f : 0.22f));
        g.fillEllipse (r.reduced (1.0f));
        g.setColour (colour);
        // Inset by 1.5 with a stroke of 1.2, the ring's outer edge lies 0.9 inside the bounds and
        // is not cut off.
        g.drawEllipse (r.reduced (1.5f), 1.2f);
        g.setFont (badgeFont());
        g.setColour (themeOverlayColour (0xffffffff).withAlpha ((juce::uint8) 235));
        g.drawText ("?", r, juce::Justification::centred);
    }

    const bool spaceLock = getAppSettings().getBool ("synthSpaceLock");
    paintToolbarPill (g, bar[TitleItem::checkMpe], "Check MPE", titleBar.hoverItem == TitleItem::checkMpe, false);
    paintToolbarPill (g, bar[TitleItem::spaceLock], spaceLockText(), titleBar.hoverItem == TitleItem::spaceLock,
                      spaceLock);
    paintToolbarPill (g, bar[TitleItem::resetSize], "Reset Size", titleBar.hoverItem == TitleItem::resetSize, false);
    paintToolbarPill (g, bar[TitleItem::fitWindow], "Fit window", titleBar.hoverItem == TitleItem::fitWindow, false);
    paintToolbarPill (g, bar[TitleItem::floatPill], "Float", titleBar.hoverItem == TitleItem::floatPill, false);
    // The label is chosen by the same condition as in layoutTitleBar(), which measured the pill
    // for it; change both together.
    paintToolbarPill (g, bar[TitleItem::recipes],
                      titleBar.recordingRecipe ? juce::String (juce::CharPointer_UTF8 ("Recording\xe2\x80\xa6"))
                                               : "Recipes",
                      titleBar.hoverItem == TitleItem::recipes, false);
    // Drawn in the active style whenever it is present. The layout leaves it out when the macro
    // count is not above zero, so "Macros 0" is never painted.
    paintToolbarPill (g, bar[TitleItem::macros], "Macros " + juce::String (titleBar.macroCount),
                      titleBar.hoverItem == TitleItem::macros, true);
    paintToolbarPill (g, bar[TitleItem::extensions], "Extensions", titleBar.hoverItem == TitleItem::extensions, false);
    paintToolbarPill (g, bar[TitleItem::loomwork], "Loomwork", titleBar.hoverItem == TitleItem::loomwork, false);

    if (titleBar.recordingRecipe && ! bar[TitleItem::recipes].isEmpty())
    {
        g.setColour (themeOverlayColour (0xffef4444));
        // The dot spans 9 to 4 units from the right edge, which is within the pill's side padding
        // and clear of the text.
        g.fillEllipse (bar[TitleItem::recipes].getRight() - 9.0f, bar[TitleItem::recipes].getY() + 3.0f, 5.0f, 5.0f);
    }

    if (! bar.cropped.isEmpty())
    {
        g.setFont (pillFont());
        g.setColour (themeOverlayColour (0xfff59e0b));
        g.drawText ("Cropped", bar.cropped, juce::Justification::centredRight);
    }

    const auto iconColour = [] (bool hovered) { return themeOverlayColour (hovered ? 0xffffffff : 0xff94a3b8); };

    // Detach icon: a square with an arrow leaving it
    {
        const auto r = titleBar.detachIconBounds;
        const float cx = r.getCentreX(), cy = r.getCentreY();

        if (titleBar.hoverDetachIcon)
        {
            g.setColour (themeOverlayColour (0xff1d2838));
            g.fillRoundedRectangle (r, 4.0f);
        }

        g.setColour (iconColour (titleBar.hoverDetachIcon));
        g.drawRect (juce::Rectangle<float> (cx - 5.0f, cy - 2.0f, 7.0f, 7.0f), 1.2f);
        // The shaft runs from inside the square to its upper right, and the two lines after it
        // start at the tip to form the arrowhead.
        g.drawLine (cx + 0.5f, cy - 1.0f, cx + 5.0f, cy - 5.5f, 1.3f);
        g.drawLine (cx + 5.0f, cy - 5.5f, cx + 1.5f, cy - 5.5f, 1.3f);
        g.drawLine (cx + 5.0f, cy - 5.5f, cx + 5.0f, cy - 2.0f, 1.3f);
    }

    if (const auto r = bar[TitleItem::grip]; ! r.isEmpty())
    {
        const bool hovered = titleBar.hoverItem == TitleItem::grip;

        // The pointer can leave the grip during a drag, so the background also stays lit for as
        // long as the drag lasts.
        if (hovered || placement.draggingGrip)
        {
            g.setColour (themeOverlayColour (0xff1d2838));
            g.fillRoundedRectangle (r, 4.0f);
        }

        g.setColour (iconColour (hovered));
        const float ex = r.getCentreX() + 5.5f, ey = r.getCentreY() + 5.5f;

        // Three parallel diagonals cut across the corner at (ex, ey), each running from the bottom
        // edge up to the right edge, further out as len grows.
        for (const float len : { 3.6f, 7.2f, 10.8f })
            g.drawLine (ex - len, ey, ex, ey - len, 1.3f);
    }

    {
        const auto r = titleBar.closeIconBounds;
        const float cx = r.getCentreX(), cy = r.getCentreY();

        if (titleBar.hoverCloseIcon)
        {
            g.setColour (themeOverlayColour (0xffd92626).withAlpha ((juce::uint8) 217));
            g.fillRoundedRectangle (r, 4.0f);
        }

        g.setColour (iconColour (titleBar.hoverCloseIcon));
        g.drawLine (cx - 4.0f, cy - 4.0f, cx + 4.0f, cy + 4.0f, 1.4f);
        g.drawLine (cx - 4.0f, cy + 4.0f, cx + 4.0f, cy - 4.0f, 1.4f);
    }
}

//==============================================================================
void HostedSynthBrowser::BevelLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                        bool highlighted, bool down)
{
    // The 1.5 inset leaves room for the outline stroked along this same path at the end.
    const auto shape = makeNotchedRectPath (
        juce::Rectangle<float> (1.5f, 1.5f, (float) button.getWidth() - 3.0f, (float) button.getHeight() - 3.0f), 4.0f,
        6.0f);
    const float h = (float) button.getHeight();

    if (getThemeManager().isLightTheme())
    {
        g.setColour (juce::Colour (down ? 0xffe6ebf2u : highlighted ? 0xfff3f6fau : 0xffffffffu));
        g.fillPath (shape);
    }
    else
    {
        // A pressed button starts from the same colour the gradient ends in, so it turns flat; the
        // other two states fade down to it.
        const juce::uint32 topColour = down ? 0xf0040810u : highlighted ? 0xe8141c28u : 0xe0101820u;
        g.setGradientFill (
            juce::ColourGradient::vertical (juce::Colour (topColour), 0.0f, juce::Colour (0xf0040810), h));
        g.fillPath (shape);
        g.setColour (juce::Colour (0x15ffffff));
        g.fillRect (5.0f, 1.5f, (float) button.getWidth() - 11.0f, 1.0f);
    }

    g.setColour (highlighted ? juce::Colour (getThemeManager().getAccentColour()).withAlpha ((juce::uint8) 0xcc)
                             : juce::Colour (0xff475569));
    g.strokePath (shape, juce::PathStrokeType (0.8f));
}

void HostedSynthBrowser::BevelLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    g.setFont (makeLabelFontSemiBold (10.5f));
    g.setColour (themeOverlayColour (highlighted ? 0xffffffff : 0xffe2e8f0));
    // Upper case is applied only while drawing, so the button's own text keeps its spelling.
    g.drawText (button.getButtonText().toUpperCase(), button.getLocalBounds().reduced (1),
                juce::Justification::centred);
}

void HostedSynthBrowser::GearBtnLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    // Eight teeth around a ring, on a 24-unit grid
    juce::Path gear;

    for (int i = 0; i < 8; ++i)
    {
        // Teeth are 45 degrees apart. Each tip spans 0.2 radians either side of its centre, and a2
        // lies just past the start of the next tooth.
        const float a = juce::MathConstants<float>::twoPi * (float) i / 8.0f;
        const float a0 = a - 0.2f, a1 = a + 0.2f, a2 = a + juce::MathConstants<float>::pi / 8.0f + 0.2f;
        // Angle 0 points up and grows clockwise, the same convention as addCentredArc(), so teeth
        // and arcs line up.
        const auto at = [] (float angle, float r)
        { return juce::Point<float> (12.0f + r * std::sin (angle), 12.0f - r * std::cos (angle)); };

        if (i == 0)
            gear.startNewSubPath (at (a0, 10.0f));
        else
            gear.lineTo (at (a0, 10.0f));

        gear.lineTo (at (a1, 10.0f));
        // The arc continues the current sub-path, so the line joining it to the tooth tip becomes
        // the sloping flank from radius 10 to 7.5. For the first tooth it runs from 0.35 to about
        // 0.44 radians.
        gear.addCentredArc (12.0f, 12.0f, 7.5f, 7.5f, 0.0f, a1 + 0.15f, a2 - 0.15f);
    }

    gear.closeSubPath();
    gear.addEllipse (9.0f, 9.0f, 6.0f, 6.0f);

    const auto inner = button.getLocalBounds().toFloat().reduced (2.0f);
    // In a button of 30 x 30, inner is 26 wide, side is 15.08 and k is about 0.63.
    const float side = 0.58f * juce::jmin (inner.getWidth(), inner.getHeight());
    const float k = side / 24.0f;
    // Scaling comes first, which puts the gear's centre at 12 * k; the translation then moves that
    // point to the centre of the button.
    gear.applyTransform (
        juce::AffineTransform::scale (k).translated (inner.getCentreX() - 12.0f * k, inner.getCentreY() - 12.0f * k));
    g.setColour (themeOverlayColour (highlighted ? 0xffffffff : 0xffcbd5e1)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.35f));
    // The path is already in button units here, so the stroke has to be scaled by k itself to keep
    // its proportion to the gear.
    g.strokePath (gear, juce::PathStrokeType (1.5f * k));
}

} // namespace velmora::ui
