#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The "Set up your sound" card that covers the window on a first visit of the Sound page. This frame holds its
    standalone flag and the callbacks its opener installs; it draws nothing yet.
*/
class SoundSetupCard : public juce::Component
{
public:
    SoundSetupCard() = default;

    bool isStandalone = false;

    /** 1 when notes leave on the pitch wheel, else 0 (MPE): which bend choice shows as selected. */
    std::function<int()> isPitchWheel;
    /** The bend choices: 0 MPE ("each note bends on its own"), 1 pitch wheel. */
    std::function<void (int mode)> setMode;
    /** The bend range of the chosen mode, for the hint texts. */
    std::function<int()> bendRange;
    /** The main button after "Hosted instrument" ("CHOOSE AN INSTRUMENT") and after "MIDI FX". */
    std::function<void()> onChooseInstrument, onMidiFx;
    /** "NOT NOW", the close controls and the main button after "Hosted instrument" or "MIDI out" (the flag is not
        read). */
    std::function<void (bool)> onDone;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoundSetupCard)
};

} // namespace velmora::ui
