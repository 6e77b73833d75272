/*
 * Draws and runs the toolbar of a floating window and places one borrowed panel beneath it.
 * paint() computes the pill rectangles that the mouse handlers then hit-test, so a pill can't be
 * hit before the first paint. A press is only remembered; the release over the same pill runs the
 * action, and the callbacks carry it to the owner. Pin and space states are not stored here but
 * read from the settings at each paint. A timer compares the UI scale with the last one seen and
 * refits the window when it differs.
 */
#include "ui/hosting/FloatContentHost.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/platform/PluginGuard.h"
#include "ui/widgets/ColourChannels.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/ThemeOverlayColour.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
float uiScale() { return (float) getAppSettings().scale().getUiScalePercent() / 100.0f; }

bool pinned() { return getAppSettings().getBool ("detachedSynthOnTop"); }
} // namespace

// Rounded to whole pixels: at 150 percent the toolbar is 48 pixels high and the minimum width
// below is 330.
int getFloatToolbarHeight() { return juce::roundToInt (32.0f * uiScale()); }

int getFloatMinWidth() { return juce::roundToInt (220.0f * uiScale()); }

FloatContentHost::FloatContentHost()
{
    // Starting from the current percentage keeps the first timer tick from being taken for a scale
    // change.
    lastScalePercent = getAppSettings().scale().getUiScalePercent();
    startTimer (250);
}

FloatContentHost::~FloatContentHost() { content = nullptr; }

float FloatContentHost::toolbarScale() const
{
    // A uniform scale k has determinant k squared, so the root gives back k. With a UI scale of
    // 1.5 under a 1.5 transform, the determinant is 2.25 and the result is 1. The floor of 0.01
    // prevents a division by zero for a collapsed transform.
    return uiScale() / juce::jmax (0.01f, std::sqrt (std::abs (getTransform().getDeterminant())));
}

// Starts from the rounded pixel height so that layout and window sizing agree. In the 1.5 under
// 1.5 case this gives 48 * 1 / 1.5 = 32 units, shown as 48 pixels.
float FloatContentHost::toolbarHeight() const { return (float) getFloatToolbarHeight() * toolbarScale() / uiScale(); }

// The old panel is detached, not deleted, and only if it is still a child here, as another parent
// may have taken it meanwhile. The fill flag is stored first because the resized() call at the end
// reads it.
void FloatContentHost::setContent (juce::Component* panel, bool fill)
{
    fillContent = fill;

    // Each move of a plug-in's editor reaches its window: behind its instance's guard.
    if (auto* old = content.getComponent(); old != nullptr && old->getParentComponent() == this)
        pluginguard::callEditor (*old, "removeChildComponent", [this, old] { removeChildComponent (old); });

    content = panel;

    if (panel != nullptr)
    {
        pluginguard::callEditor (*panel, "addAndMakeVisible", [this, panel] { addAndMakeVisible (panel); });
        resized();
    }
}

void FloatContentHost::resized()
{
    if (content == nullptr)
        return;

    // The toolbar height is rounded so the panel starts on a whole unit, and a host shorter than
    // its toolbar leaves an area of height 0, not a negative one.
    const int top = juce::roundToInt (toolbarHeight());
    const int areaHeight = juce::jmax (0, getHeight() - top);

    auto& shown = *content;

    if (fillContent)
    {
        pluginguard::callEditor (shown, "setBounds", [&] { shown.setBounds (0, top, getWidth(), areaHeight); });
        return;
    }

    // Without fill only the position changes. In a 600 wide host a 400 wide panel sits at x 100,
    // while a 700 wide one is held at x 0, so its left edge stays visible and the overflow falls
    // on the right. The same rule keeps a tall panel from sliding up under the toolbar.
    pluginguard::callEditor (shown, "setTopLeftPosition",
                             [&]
                             {
                                 shown.setTopLeftPosition (juce::jmax (0, (getWidth() - shown.getWidth()) / 2),
                                                           top + juce::jmax (0, (areaHeight - shown.getHeight()) / 2));
                             });
}

void FloatContentHost::paint (juce::Graphics& g)
{
    const float s = toolbarScale(), t = toolbarHeight(), w = (float) getWidth();
    g.fillAll (themeOverlayColour (0xff0a0e18));
    g.setGradientFill (
        juce::ColourGradient::vertical (themeOverlayColour (0xff161d2b), 0.0f, themeOverlayColour (0xff0a0e18), t));
    g.fillRect (0.0f, 0.0f, w, juce::jmin ((float) getHeight(), t));
    g.setColour (themeOverlayColour (0x14ffffff));
    g.fillRect (4.0f, 0.0f, w - 8.0f, 1.0f);
    g.setColour (themeOverlayColour (0x50000000));
    g.fillRect (0.0f, t - 1.0f, w, 1.0f);

    const bool pin = pinned(), space = getAppSettings().getBool ("synthSpaceLock");
    // The space pill is placed from the pin pill's right edge because that pill's width depends on
    // its label: at scale 1 it starts at 130 when pinned (68 + 58 + 4) and at 122 otherwise.
    pills[(size_t) Pill::redock] = { 6.0f * s, 6.0f * s, 58.0f * s, 20.0f * s };
    pills[(size_t) Pill::pin] = { 68.0f * s, 6.0f * s, (pin ? 58.0f : 50.0f) * s, 20.0f * s };
    pills[(size_t) Pill::space] = { pills[1].getRight() + 4.0f * s, 6.0f * s, 92.0f * s, 20.0f * s };
    // Cleared on each paint, so removing onRecipes also removes the pill's old bounds.
    pills[(size_t) Pill::recipes] = {};

    if (onRecipes)
        pills[(size_t) Pill::recipes] = { pills[2].getRight() + 4.0f * s, 6.0f * s, 70.0f * s, 20.0f * s };

    drawPill (g, Pill::redock, "RE-DOCK", false);
    drawPill (g, Pill::pin, pin ? "PINNED" : "AUTO", pin);
    drawPill (g, Pill::space, space ? "SPACE: ROLL" : "SPACE: SYNTH", space);

    if (onRecipes)
        drawPill (g, Pill::recipes, "RECIPES", false);

    // The hint takes what is left between the last visible pill and a 6 unit right margin; in a
    // narrow window its width stops at 0.
    const float lastRight = (onRecipes ? pills[3] : pills[2]).getRight();
    const int start = (int) (lastRight + 8.0f * s);
    const int width = juce::jmax (0, juce::roundToInt (w - 6.0f * s) - start);
    g.setFont (makeUiFont (10.0f * s));
    g.setColour (themeOverlayColour (0xff64748b));
    g.drawText (pin ? "Stays above all windows" : "Hover piano roll to hide, hover away to show",
                juce::Rectangle<float> ((float) start, 6.0f * s, (float) width, 20.0f * s),
                juce::Justification::centredLeft, true);
}

void FloatContentHost::drawPill (juce::Graphics& g, Pill pill, const juce::String& label, bool lit)
{
    const auto i = (size_t) pill;
    const float s = toolbarScale();
    // A pressed pill is drawn one scaled unit lower, while its stored hit rectangle stays where it
    // was.
    const auto area = pills[i].translated (0.0f, pressed[i] ? s : 0.0f);
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    const bool hover = hovered[i];

    // The lit look wins over hover and theme, so hovering an active pill leaves its fill and
    // border unchanged.
    if (lit)
        g.setGradientFill (juce::ColourGradient::vertical (scaledChannels (accent, 20.0f / 23.0f), area.getY(),
                                                           scaledChannels (accent, 2.0f / 3.0f), area.getBottom()));
    else if (getThemeManager().isLightTheme())
        g.setColour (juce::Colour (hover ? 0xfff3f6fau : 0xffffffffu));
    else
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (hover ? 0xe8101820u : 0xe0080c14u),
                                                           area.getY(), juce::Colour (0xf0040810), area.getBottom()));

    g.fillRoundedRectangle (area, 3.0f * s);
    g.setColour (lit     ? scaledChannels (accent, 2.0f / 3.0f)
                 : hover ? accent.withAlpha ((juce::uint8) 0xe6)
                         : themeOverlayColour (0xff475569));
    g.drawRoundedRectangle (area, 3.0f * s, juce::jmax (0.8f, 0.8f * s));
    g.setFont (makeUiFontSemiBold (10.0f * s));
    g.setColour (lit || hover ? themeOverlayColour (0xffffffff) : themeOverlayColour (0xff94a3b8));
    g.drawText (label, area, juce::Justification::centred, true);
}

void FloatContentHost::mouseMove (const juce::MouseEvent& e)
{
    std::array<bool, 4> now {};

    // Hover reaches 2 units beyond the pill's edge, whereas mouseDown() needs the exact bounds.
    // The recipes pill is skipped while it has no callback, even if its rectangle from the last
    // paint remains.
    for (size_t i = 0; i < pills.size(); ++i)
        now[i] = (i != (size_t) Pill::recipes || onRecipes) && pills[i].expanded (2.0f).contains (e.position);

    // Repainting only on a change keeps plain mouse movement from redrawing the toolbar.
    if (now == hovered)
        return;

    hovered = now;
    const bool any = std::find (now.begin(), now.end(), true) != now.end();
    setMouseCursor (any ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void FloatContentHost::mouseExit (const juce::MouseEvent&)
{
    if (std::find (hovered.begin(), hovered.end(), true) == hovered.end())
        return;

    hovered = {};
    repaint();
}

void FloatContentHost::mouseDown (const juce::MouseEvent& e)
{
    for (size_t i = 0; i < pills.size(); ++i)
    {
        if ((i != (size_t) Pill::recipes || onRecipes) && pills[i].contains (e.position))
        {
            pressed[i] = true;
            repaint();
            return;
        }
    }
}

// An action needs both the press and the release on one pill; sliding off before letting go
// cancels it.
void FloatContentHost::mouseUp (const juce::MouseEvent& e)
{
    const auto releasedOn = [this, &e] (Pill pill)
    { return pressed[(size_t) pill] && pills[(size_t) pill].contains (e.position); };

    if (releasedOn (Pill::recipes) && onRecipes)
    {
        // The press is cleared and the repaint requested before the callback, so nothing of the
        // host is needed after it.
        pressed = {};
        repaint();
        onRecipes (localAreaToGlobal (pills[(size_t) Pill::recipes].getSmallestIntegerContainer()));
        return;
    }

    if (releasedOn (Pill::space))
    {
        pressed = {};
        auto& settings = getAppSettings();
        // The setting flips before onSpaceLockChanged runs, so a listener reads the new value. The
        // host is repainted after that callback, which must therefore leave it alive.
        settings.setBool ("synthSpaceLock", ! settings.getBool ("synthSpaceLock")); // saves

        if (onSpaceLockChanged)
            onSpaceLockChanged();

        repaint();
        return;
    }

    // Re-docking or pinning may delete this host: nothing touches it after the call
    if (releasedOn (Pill::redock) && onRedock)
    {
        pressed = {};
        onRedock();
        return;
    }

    if (releasedOn (Pill::pin) && onTogglePin)
    {
        pressed = {};
        onTogglePin();
        return;
    }

    // Reached when no action ran, including a release on a pill whose callback is unset, so no
    // pill stays drawn as pressed.
    pressed = {};
    repaint();
}

void FloatContentHost::checkUiScale()
{
    const int percent = getAppSettings().scale().getUiScalePercent();

    if (percent == lastScalePercent)
        return;

    // The old height is worked out from the remembered percentage, as getFloatToolbarHeight()
    // already reports the new scale. Going from 100 to 150 percent gives 48 - 32, so the window
    // grows by 16 and the panel keeps its height.
    const int oldToolbar = juce::roundToInt ((float) lastScalePercent * 32.0f / 100.0f);
    lastScalePercent = percent;
    auto* top = getTopLevelComponent();

    // Left alone are a host that is itself the top level and a full-screen window. The width only
    // rises to the new minimum and never shrinks here.
    if (top != this && top != nullptr && (top->getPeer() == nullptr || ! top->getPeer()->isFullScreen()))
        top->setBounds (top->getX(), top->getY(), juce::jmax (top->getWidth(), getFloatMinWidth()),
                        juce::jmax (1, top->getHeight() + getFloatToolbarHeight() - oldToolbar));

    resized();
    repaint();
}

} // namespace velmora::ui
