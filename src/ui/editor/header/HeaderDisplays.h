#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The tip bubble under the page switch: "Click here to switch between the sound page and the piano roll".
    The editor sizes and places it, sets where its arrow points and how long its stem is, and fills its two
    callbacks. A release on the close box dismisses it, anywhere else on the bubble clicks it; the strip above
    the bubble lets the mouse through.
*/
class ViewSwitchTip : public juce::Component
{
public:
    ViewSwitchTip() = default;

    std::function<void()> onDismiss, onClick;
    float arrowX = 0.0f; ///< x of the page switch's centre, in the tip's coordinates
    float stemLength = 0.0f; ///< pixels of stem above the bubble; 0 draws an arrow notch instead
    juce::Rectangle<float> closeBox; ///< computed by each paint, used by the next release

    /** The tip's text. */
    static juce::String getText();

    /** The bubble's outline, and where the notch's point or the stem's centre lies (x). */
    juce::Path makeOutline() const;
    float getNotchX() const noexcept;
    float getStemX() const noexcept;

    bool hitTest (int x, int y) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewSwitchTip)
};

/**
    The tempo display of the header. Shows the host's tempo while it follows the host, else the tempo the user
    set, with a row of beat dots while the transport plays. Host-driven, clicks, double-clicks and the wheel go
    to the owner; free, a click types a tempo and the wheel nudges it. The right-click menu offers typing, tap
    tempo and the MIDI stretch. The display never talks to the processor: the owner feeds it and receives
    every tempo the user sets through onTempoChange.
*/
class BpmDisplay
    : public juce::Component
    , public juce::SettableTooltipClient
{
public:
    BpmDisplay();
    ~BpmDisplay() override;

    /** The tempo on display: hostBpm while following the host, else userBpm. */
    double getShownBpm() const noexcept { return followsHost ? hostBpm : userBpm; }

    /** The tempo as shown: a whole number within 0.0005 of one, else 4 decimals without trailing zeros. */
    static juce::String formatTempo (double bpm);

    /** Tempos the user sets lie in this range. */
    static constexpr double minBpm = 20.0, maxBpm = 999.0;

    bool followsHost = true;
    int currentBeat = -1;
    int beatsPerBar = 4;
    double hostBpm = 120.0;
    double userBpm = 120.0;
    std::function<void (double)> onTempoChange;
    std::function<void()> onStretchRequest;
    bool hostDriven = false;
    std::function<void (const juce::MouseEvent&)> onHostDrivenMouse;
    juce::TextEditor bpmEditor;
    juce::Rectangle<int> numberArea;
    float numberFontHeight = 14.0f;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    /** Opens the text field over the number, holding the shown tempo, all selected. */
    void showBpmEditor();

    /** Closes the text field; with commit, a typed tempo in 20..999 becomes the user's tempo. */
    void finishBpmEdit (bool commit);

    /** The right-click menu: typing and tap tempo only while the tempo is the display's own. */
    juce::PopupMenu buildMenu() const;

    /** Runs a result of the right-click menu: 1 type, 2 tap tempo, 3 stretch. */
    void handleMenuResult (int result);

    /** Takes a tempo the user set (typed, wheeled, tapped): stops following the host and reports it. */
    void setUserTempo (double bpm);

    /** The small pad that "Tap Tempo..." opens in a call-out box: each press is a tap; from the second tap on
        it reports the taps' tempo, rounded to 0.1 BPM and kept in 20..999. A pause of more than 2 seconds
        starts a new count; only the last 9 taps count.
    */
    class TapTempoComp : public juce::Component
    {
    public:
        TapTempoComp() { setSize (200, 128); }

        std::function<void (double)> onTempoTapped;
        double tappedBpm = 0.0;
        std::vector<double> tapTimesMs;

        /** One tap at a time of the high-resolution clock (ms). */
        void tap (double nowMs);

        /** The pad: (10, 10, w - 20, h - 54), sizes not below 0. */
        juce::Rectangle<float> getPadArea() const noexcept;

        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TapTempoComp)
    };

private:
    bool hasBeatDots() const noexcept { return currentBeat >= 0 && beatsPerBar >= 1; }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BpmDisplay)
};

} // namespace velmora::ui
