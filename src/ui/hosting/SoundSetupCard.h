#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The "Set up your sound" card that covers the window on a first visit of the Sound page. It asks how bends
    reach the synth (MPE or Pitch Wheel, with the matching bend-range advice) and where the notes go ("Hosted
    instrument", "MIDI out", "MIDI FX"); the main button acts on that ("CHOOSE AN INSTRUMENT", "DONE", "GET THE MIDI
    FX VERSION"); "NOT NOW", the close box and Esc dismiss it. It owns no state of the program: the output mode is
    read and changed only through the callbacks its opener installs. It draws everything itself and keeps the
    rectangles it drew for the mouse (its layout in SoundSetupCard.cpp, its drawing in SoundSetupCardPaint.cpp).

    Every callback is optional: an unset isPitchWheel reads as MPE, an unset bendRange as 48 (MPE) or 2 (pitch
    wheel), and an unset action makes its button do nothing.
*/
class SoundSetupCard : public juce::Component
{
public:
    SoundSetupCard();

    bool isStandalone = false;

    /** 1 when notes leave on the pitch wheel, else 0 (MPE): which bend choice shows as selected. */
    std::function<int()> isPitchWheel;
    /** The bend choices: 0 MPE ("each note bends on its own"), 1 pitch wheel. */
    std::function<void (int mode)> setMode;
    /** The bend range of the chosen mode, for the hint texts. */
    std::function<int()> bendRange;
    /** The main button after "Hosted instrument" ("CHOOSE AN INSTRUMENT") and after "MIDI FX". */
    std::function<void()> onChooseInstrument, onMidiFx;
    /** "DAW GUIDES" (with the MIDI out route): the guides page of the web site. */
    std::function<void()> onDawGuides;
    /** "NOT NOW", the close controls and the main button after "Hosted instrument" or "MIDI out" (the flag is not
        read).
    */
    std::function<void (bool)> onDone;

    //==============================================================================
    /** Where the notes go: 0 hosted instrument, 1 MIDI out, 2 MIDI FX. */
    int getSelectedRoute() const noexcept { return selectedRoute; }

    /** The current bend mode (0 MPE, 1 pitch wheel) and the advice line under the tiles. */
    int getBendMode() const;
    juce::String getBendAdvice() const;

    /** The main button's text for the route, and the MIDI out instruction (empty for the other routes). */
    juce::String getMainButtonText() const;
    juce::String getInstruction() const;

    /** The rectangles the card drew (its layout, recomputed on every paint and resize). */
    struct Layout
    {
        juce::Rectangle<float> card, closeBox, mainButton, notNow, dawGuides;
        juce::Rectangle<float> bendTiles[2], routeTiles[3];
        juce::Rectangle<float> advice, instruction; ///< the text areas (instruction empty without MIDI out)
        float headingY[2] {}; ///< the tops of the two section headings
    };
    const Layout& getLayout() const noexcept { return layout; }

    /** The element at a point: 0 and 1 the bend tiles, 2..4 the route tiles, 9 "NOT NOW", 10 "DAW GUIDES", -1 none. */
    int hoverIdAt (juce::Point<float> point) const;
    int getHoverId() const noexcept { return hoverId; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void updateLayout();
    void click (juce::Point<float> point);

    // SoundSetupCardPaint.cpp
    void paintCard (juce::Graphics&) const;
    void paintBendTile (juce::Graphics&, int tile) const;
    void paintRouteTile (juce::Graphics&, int tile) const;
    void paintButtons (juce::Graphics&) const;

    Layout layout;
    int selectedRoute = 0;
    int hoverId = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoundSetupCard)
};

} // namespace velmora::ui
