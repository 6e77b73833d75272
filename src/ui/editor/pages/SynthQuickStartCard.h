#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The "Synth Section" quick-start card the window draws over everything: what an outside synth needs for MPE,
    what the built-in instruments are, how MPE gets in and out. It has a "Got it" button and a "Don't show again"
    tick box (which turns "showSynthQuickStart" off when the card closes). It fades in over the timer's ticks;
    while it shows a transparent click catcher over the whole window takes every click and gives it to the card,
    and the hosted plug-in's own window is hidden so that it does not cover the card. The window paints it last
    over its children (paintSynthSectionCard). Sizes are the window's logical units.
*/
class SynthQuickStartCard
{
public:
    /** The card over a window (the click catcher becomes the window's child while the card shows). */
    explicit SynthQuickStartCard (juce::Component& window);
    ~SynthQuickStartCard();

    /** The hosted plug-in window hides while the card shows and comes back when it closes. */
    std::function<void()> onHidePluginEditor, onShowPluginEditor;

    /** The processor's MPE pitch bend range, for the card's third MPE line. */
    std::function<int()> getBendRange;

    /** The card's geometry in a window of a size: centred, overflowing a smaller window on both sides. */
    struct SynthCardLayout
    {
        juce::Rectangle<float> card, button, tickBox, tickHit;
        float dividerY = 0.0f;
    };

    static SynthCardLayout computeLayout (int windowWidth, int windowHeight);

    /** Shows the card: the tick cleared, the fade from 0.3, the plug-in window hidden, the click catcher on top. */
    void showSynthSectionCard();

    /** Draws the backdrop and the card at the current fade (the window calls it last while the card shows). */
    void paintSynthSectionCard (juce::Graphics& g);

    /** A click at a window position: the tick toggles; on the button or outside the card the card closes. */
    void synthCardMouseDown (int x, int y);

    /** True on the button or the tick box's hit area. */
    bool synthCardHitsControl (int x, int y) const;

    /** One timer tick: the fade rises by 0.08 up to 1; true when the card should repaint. */
    bool advanceFade();

    /** The click catcher follows the window's size. */
    void windowResized();

    bool isShowing() const noexcept { return showing; }
    bool isTicked() const noexcept { return dontShowAgain; }
    float getFade() const noexcept { return fade; }
    juce::Component* getClickCatcher() const noexcept;

private:
    class ClickCatcher;

    void closeCard();

    juce::Component& window;
    bool showing = false;
    bool dontShowAgain = false;
    float fade = 0.3f;
    juce::Point<int> hoverPosition { -1, -1 };
    std::unique_ptr<ClickCatcher> clickCatcher;

    JUCE_DECLARE_NON_COPYABLE (SynthQuickStartCard)
};

} // namespace velmora::ui
