#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VelmoraAudioProcessor;

/**
    The tip bubble under the page switch. The editor sizes and places it, sets where its arrow points
    and how long its stem is, and fills its two callbacks. This frame draws nothing yet.
*/
class ViewSwitchTip : public juce::Component
{
public:
    ViewSwitchTip() = default;

    std::function<void()> onDismiss, onClick;
    float arrowX = 0.0f; ///< x of the page switch's centre, in the tip's coordinates
    float stemLength = 0.0f; ///< pixels of stem above the bubble
    juce::Rectangle<float> closeBox;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewSwitchTip)
};

/**
    The tempo display of the header. Shows the host's tempo while it follows the host, else the tempo
    the user set. This frame keeps the values the editor writes and draws nothing yet.
*/
class BpmDisplay
    : public juce::Component
    , public juce::SettableTooltipClient
{
public:
    BpmDisplay()
    {
        setTooltip ("Tempo - click the number to type one");
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    /** The tempo on display: hostBpm while following the host, else userBpm. */
    double getShownBpm() const noexcept { return followsHost ? hostBpm : userBpm; }

    bool followsHost = true;
    int currentBeat = -1;
    int beatsPerBar = 4;
    double hostBpm = 120.0;
    double userBpm = 120.0;
    std::function<void (double)> onTempoChange;
    std::function<void()> onStretchRequest;
    bool hostDriven = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BpmDisplay)
};

/**
    The small oscilloscope of the header. The layout shows it when there is room and starts its 16 ms
    timer while it is visible; this frame only keeps its status word and label width.
*/
class HeaderScope
    : public juce::Component
    , public juce::SettableTooltipClient
    , private juce::Timer
{
public:
    HeaderScope() = default;
    ~HeaderScope() override { stopTimer(); }

    /** Starts or stops the animation timer (16 ms while shown). */
    void setAnimating (bool shouldAnimate)
    {
        if (shouldAnimate)
            startTimer (16);
        else
            stopTimer();
    }

    bool isAnimating() const noexcept { return isTimerRunning(); }

    /** Forgets the last trigger positions (set when the scope is shown again). */
    void resetTrigger() noexcept { lastTriggerA = lastTriggerB = -1.0; }

    VelmoraAudioProcessor* processor = nullptr;
    juce::String statusWord;
    juce::Colour statusColour;
    float labelWidth = 0.0f;
    double lastTriggerA = -1.0, lastTriggerB = -1.0;

    std::function<void()> onClick, onHide, onTuningSnap;
    std::function<bool()> isVisualizerOpen;

private:
    void timerCallback() override {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderScope)
};
