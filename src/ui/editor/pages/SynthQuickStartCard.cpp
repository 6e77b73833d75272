#include "ui/editor/pages/SynthQuickStartCard.h"

#include "ui/editor/shell/WindowChrome.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"
#include "ui/widgets/ShownArea.h"

namespace velmora::ui
{

/** Transparent, over the whole window: the pointing hand over the card's controls, every press to the card. */
class SynthQuickStartCard::ClickCatcher : public juce::Component
{
public:
    explicit ClickCatcher (SynthQuickStartCard& ownerCard)
        : owner (ownerCard)
    {
        setComponentID ("card.synth_section");
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);
    }

    /** Where its controls lie (it covers the window: the window's coordinates), for a test to find them. */
    void resized() override
    {
        const auto l = computeLayout (owner.window.getWidth(), owner.window.getHeight());
        auto* state = new juce::DynamicObject();
        state->setProperty ("button", shownArea (l.button));
        state->setProperty ("tick", shownArea (l.tickHit));
        state->setProperty ("ticked", owner.dontShowAgain);
        getProperties().set ("state", juce::var (state));
    }

    void mouseMove (const juce::MouseEvent& e) override
    {
        const auto p = e.getPosition() + getPosition();
        setMouseCursor (owner.synthCardHitsControl (p.x, p.y) ? juce::MouseCursor::PointingHandCursor
                                                              : juce::MouseCursor::NormalCursor);

        if (owner.hoverPosition != p)
        {
            owner.hoverPosition = p;
            owner.window.repaint();
        }
    }

    void mouseExit (const juce::MouseEvent&) override
    {
        owner.hoverPosition = { -1, -1 };
        owner.window.repaint();
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        const auto p = e.getPosition() + getPosition();
        owner.synthCardMouseDown (p.x, p.y);
    }

private:
    SynthQuickStartCard& owner;
};

SynthQuickStartCard::SynthQuickStartCard (juce::Component& ownerWindow)
    : window (ownerWindow)
{
}

SynthQuickStartCard::~SynthQuickStartCard()
{
    if (clickCatcher != nullptr)
        window.removeChildComponent (clickCatcher.get());
}

juce::Component* SynthQuickStartCard::getClickCatcher() const noexcept { return clickCatcher.get(); }

SynthQuickStartCard::SynthCardLayout SynthQuickStartCard::computeLayout (int windowWidth, int windowHeight)
{
    SynthCardLayout l;
    const float p = 32.0f;
    l.card = { ((float) windowWidth - 560.0f) / 2.0f, ((float) windowHeight - 484.0f) / 2.0f, 560.0f, 484.0f };
    l.button = { l.card.getRight() - p - 124.0f, l.card.getBottom() - 30.0f - 38.0f, 124.0f, 38.0f };
    l.tickBox = { l.card.getX() + p, l.button.getCentreY() - 8.0f, 16.0f, 16.0f };
    l.tickHit = { l.card.getX() + p, l.tickBox.getY() - 4.0f, std::max (200.0f, 0.0f), 16.0f + 8.0f };
    l.dividerY = l.button.getY() - 16.0f;
    return l;
}

void SynthQuickStartCard::showSynthSectionCard()
{
    showing = true;
    dontShowAgain = false;
    fade = 0.3f;

    if (onHidePluginEditor)
        onHidePluginEditor();

    if (clickCatcher == nullptr)
        clickCatcher = std::make_unique<ClickCatcher> (*this);

    window.addAndMakeVisible (*clickCatcher);
    clickCatcher->setBounds (window.getLocalBounds());
    clickCatcher->toFront (false);
    window.repaint();
}

void SynthQuickStartCard::windowResized()
{
    if (clickCatcher != nullptr && showing)
        clickCatcher->setBounds (window.getLocalBounds());
}

bool SynthQuickStartCard::advanceFade()
{
    if (! showing || fade >= 1.0f)
        return false;

    fade = std::min (1.0f, fade + 0.08f);
    return true;
}

bool SynthQuickStartCard::synthCardHitsControl (int x, int y) const
{
    const auto l = computeLayout (window.getWidth(), window.getHeight());
    const auto p = juce::Point<float> ((float) x, (float) y);
    return l.button.contains (p) || l.tickHit.contains (p);
}

void SynthQuickStartCard::synthCardMouseDown (int x, int y)
{
    if (! showing)
        return;

    const auto l = computeLayout (window.getWidth(), window.getHeight());
    const auto p = juce::Point<float> ((float) x, (float) y);

    if (l.tickHit.contains (p) && ! l.button.contains (p))
    {
        dontShowAgain = ! dontShowAgain;
        window.repaint();
        return;
    }

    if (l.card.contains (p) && ! l.button.contains (p))
        return;

    closeCard();
}

void SynthQuickStartCard::closeCard()
{
    showing = false;

    if (onShowPluginEditor)
        onShowPluginEditor();

    // The catcher may be what called us: it leaves the window now and is deleted after this message
    removeOwnedChildAndDeleteLater (window, clickCatcher);

    if (dontShowAgain)
        getAppSettings().setBool ("showSynthQuickStart", false);

    window.repaint();
}

void SynthQuickStartCard::paintSynthSectionCard (juce::Graphics& g)
{
    if (! showing)
        return;

    const float e = 1.0f - std::pow (1.0f - fade, 3.0f);
    const auto l = computeLayout (window.getWidth(), window.getHeight());
    const auto accent = juce::Colour (getThemeManager().getAccentColour());

    g.setColour (juce::Colours::black.withAlpha (0.82f * e));
    g.fillAll();

    juce::Graphics::ScopedSaveState saved (g);
    g.beginTransparencyLayer (e);
    const auto shift = juce::AffineTransform::translation (0.0f, 18.0f * (1.0f - e));
    g.addTransform (shift);

    const auto card = l.card;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0f0f14), 0.0f, card.getY(), juce::Colour (0xff0a0a10),
                                             0.0f, card.getBottom(), false));
    g.fillRoundedRectangle (card, 4.0f);
    g.setColour (juce::Colour (0xff3a3a48));
    g.drawRoundedRectangle (card.reduced (0.5f), 4.0f, 1.0f);

    if (card.getWidth() - 8.0f > 0.0f)
    {
        g.setColour (juce::Colours::white);
        g.fillRect (card.getX() + 4.0f, card.getY() + 1.0f, card.getWidth() - 8.0f, 1.0f);
    }

    // The content column
    const float x = card.getX() + 32.0f;
    const float width = card.getWidth() - 64.0f;
    float y = card.getY() + 28.0f;

    g.setColour (juce::Colours::white);
    drawTextWithFallback (g, "Synth Section", makeUiFontBold (22.0f), { x, y, width, 26.0f },
                          juce::Justification::centred);
    y += 30.0f;

    g.setColour (accent.withMultipliedAlpha (0.5f));
    g.fillRect (x + (width - 60.0f) / 2.0f, y, 60.0f, 2.0f);
    y += 14.0f;

    const auto section = [&] (const juce::String& text, juce::Colour colour)
    {
        g.setColour (colour);
        drawTextWithFallback (g, text, makeUiFontSemiBold (15.0f), { x, y, width, 20.0f },
                              juce::Justification::centredLeft);
        y += 22.0f;
    };

    const auto bullet = [&] (const juce::String& text, juce::Colour colour)
    {
        g.setColour (colour.withMultipliedAlpha (0.65f));
        g.fillEllipse (x + 3.0f, y + 7.5f, 7.0f, 7.0f);
        g.setColour (juce::Colours::white.withAlpha (0.9f));
        g.setFont (makeUiFont (13.0f));
        g.drawFittedText (text, juce::Rectangle<float> (x + 18.0f, y, width - 18.0f, 22.0f).toNearestInt(),
                          juce::Justification::centredLeft, 1, 0.9f);
        y += 24.0f;
    };

    const auto amber = juce::Colour (0xfffbbf24);
    section (juce::String::fromUTF8 ("\xe2\x9a\xa0  MPE Compatibility"), amber);
    bullet ("Your synth must support MPE for glides, pressure and slide", amber);
    bullet ("Enable MPE mode in your synth's settings", amber);
    bullet ("Set MPE pitch bend range to " + juce::String (getBendRange ? getBendRange() : 48) + " semitones", amber);

    y += 10.0f;
    section ("Built-in Synth, Sampler & SF Loader", accent);
    bullet ("Built-in MPE synth, sampler and SF Loader (plays any .sf2 SoundFont)", accent);
    bullet ("All three are work-in-progress - load a plug-in synth for full features", accent);

    y += 10.0f;
    const auto sky = juce::Colour (0xff38bdf8);
    section ("MPE Input & Output", sky);
    bullet ("Send MPE to other plugins through your DAW's MIDI routing", sky);
    bullet ("Or straight to hardware: gear icon > MIDI Settings", sky);
    bullet ("To record a controller: arm record, then play", sky);

    y += 6.0f;
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    drawTextWithFallback (g, "*DAW MIDI routing varies - the direct port does not", makeUiFont (11.0f),
                          { x + 18.0f, y, width - 18.0f, 16.0f }, juce::Justification::centredLeft);

    // The divider, the button and the tick box
    g.setColour (juce::Colour (0xff252530).withAlpha (0.9f));
    g.fillRect (card.getX() + 16.0f, l.dividerY, card.getWidth() - 32.0f, 1.0f);

    const auto hover = hoverPosition.toFloat();
    const bool buttonHovered = l.button.contains (hover);
    g.setColour (accent.withAlpha (buttonHovered ? 1.0f : 0.88f));
    g.fillRoundedRectangle (l.button, 4.0f);
    g.setColour (juce::Colours::white.withAlpha (buttonHovered ? 0.5f : 0.25f));
    g.drawRoundedRectangle (l.button.reduced (0.5f), 4.0f, 1.0f);
    g.setColour (juce::Colour (0xff07070b));
    drawTextWithFallback (g, "Got it", makeUiFontSemiBold (14.0f), l.button, juce::Justification::centred);

    const bool tickHovered = l.tickHit.contains (hover);

    if (dontShowAgain)
    {
        g.setColour (accent);
        g.fillRoundedRectangle (l.tickBox, 3.0f);
        g.drawRoundedRectangle (l.tickBox.reduced (0.5f), 3.0f, 1.0f);
        g.setColour (juce::Colour (0xff07070b));
        drawTextWithFallback (g, juce::String::charToString ((juce::juce_wchar) 0x2713), makeUiFontSemiBold (12.0f),
                              l.tickBox, juce::Justification::centred);
    }
    else
    {
        g.setColour (juce::Colour (tickHovered ? 0xff2a2a36 : 0xff1a1a22));
        g.fillRoundedRectangle (l.tickBox, 3.0f);
        g.setColour (juce::Colour (0xff3a3a48));
        g.drawRoundedRectangle (l.tickBox.reduced (0.5f), 3.0f, 1.0f);
    }

    g.setColour (juce::Colour (0xffcbd5e1).withAlpha (tickHovered ? 1.0f : 0.8f));
    drawTextWithFallback (g, "Don't show again", makeUiFont (12.0f),
                          { l.tickBox.getRight() + 8.0f, l.tickBox.getY(), 200.0f, l.tickBox.getHeight() },
                          juce::Justification::centredLeft);

    g.endTransparencyLayer();
}

} // namespace velmora::ui
