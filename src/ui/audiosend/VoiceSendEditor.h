#pragma once

#include "ui/editor/voicepanel/VoiceKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VoiceSendProcessor;

/** The look of the Audio Send window: dark panel cards for the bus box and the toggle, the accent when on. */
class FxLnF : public juce::LookAndFeel_V4
{
public:
    FxLnF();

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getPopupMenuFont() override;
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                               bool isMouseOver, bool isButtonDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isMouseOver, bool isButtonDown) override;
};

/** The Audio Send plug-in window: the bus box ("Bus A" to "Bus H"), the "SENDING" toggle, the "SEND" trim knob,
    the level meter with its dB readout and a status line that tells whether a Velmora reads the bus.

    Every 50 ms the window reads the bus's counters: the receiver's read count (alive while it changed within the
    last three ticks), the processor's conflict count (another sender on the bus) and the version-mismatch flag.
    A block of another version that nobody has touched for 2000 ms is zeroed and stamped again. The controls
    follow the processor, so a state the host restores while the window is open shows at the next tick (the
    knob is left alone while the user drags it).
*/
class VoiceSendEditor
    : public juce::AudioProcessorEditor
    , private juce::Timer
{
public:
    explicit VoiceSendEditor (VoiceSendProcessor&);
    ~VoiceSendEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** One tick of the window's timer (the tests drive it). */
    void runTimerTick() { timerCallback(); }

    /** Milliseconds on a steady clock, which the take-over of another version's block is timed on; the tests drive
        it. */
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    const juce::String& getStatusText() const noexcept { return statusText; }
    juce::Colour getStatusColour() const noexcept { return statusColour; }

    juce::ComboBox& getBusBox() noexcept { return busBox; }
    juce::TextButton& getSendButton() noexcept { return sendButton; }
    VoiceKnob& getTrimKnob() noexcept { return trimKnob; }
    juce::Rectangle<float> getMeterBounds() const noexcept { return meterBounds; }
    juce::Rectangle<int> getReadoutBounds() const noexcept { return readoutBounds; }

    /** The meter's readout for a linear peak: the level rounded to whole dB + " dB", or "--" below -99 dB. */
    static juce::String readoutText (float peakLevel);

    /** The level of a linear peak in dB, -100 for silence (peaks at or below 0.00001) and never below. */
    static float levelDb (float peakLevel) noexcept;

private:
    VoiceSendProcessor& sendProcessor;
    int lastConflictCount = 0;
    FxLnF lnf;
    juce::ComboBox busBox;
    juce::TextButton sendButton;
    VoiceKnob trimKnob { "SEND" };
    juce::Rectangle<float> meterBounds;
    juce::Rectangle<int> readoutBounds;
    std::int64_t lastReadCount = 0;
    int staleTicks = 3;
    juce::String statusText { "Starting..." };
    juce::Colour statusColour { 0xff555568 };

    void timerCallback() override;
    void followProcessor();
    juce::Rectangle<int> contentArea() const;
    void paintMeter (juce::Graphics& g, float level) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceSendEditor)
};

} // namespace velmora::ui
