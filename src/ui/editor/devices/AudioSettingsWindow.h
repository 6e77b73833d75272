#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace VoiceStyle
{
/** The dark look of the standalone's Audio Settings window: near-black panels, light-grey text, combo boxes with
    a chevron, ticks in the theme's accent and fonts that follow the UI scale. The accent is the theme's when the
    look is first made and stays so for the process.
*/
class AudioSetupLnF final : public juce::LookAndFeel_V4
{
public:
    explicit AudioSetupLnF (juce::Colour accent);

    /** The process's one look, made on first use. Message thread. */
    static AudioSetupLnF& get();

    /** The UI scale of the window: the user's UI scale limited to 1..2. */
    static float scaleFactor();

    void fillResizableWindowBackground (juce::Graphics&, int w, int h, const juce::BorderSize<int>&,
                                        juce::ResizableWindow&) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool down, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getPopupMenuFont() override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool enabled,
                      bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE (AudioSetupLnF)
};
} // namespace VoiceStyle

/** "Audio Settings  (MIDI: gear > MIDI Settings)": the audio device, channels, rate and buffer of the standalone
    application, MIDI left to the MIDI settings.
*/
namespace audiosettings
{
inline constexpr const char* windowTitle = "Audio Settings  (MIDI: gear > MIDI Settings)";

/** The selector's size at a UI scale (percent; the factor limited to 1..2): 640 x 560 scaled, within the
    display's user area less 80 on each axis when there is a display.
*/
juce::Point<int> windowSize (int uiScalePercent, std::optional<juce::Rectangle<int>> userArea);
/** The selector's row height at a UI scale: 24 scaled. */
int rowHeight (int uiScalePercent);

/** The device selector for a manager, at the row height of the user's UI scale, in the look. */
std::unique_ptr<juce::AudioDeviceSelectorComponent> makeSelector (juce::AudioDeviceManager& manager);

/** The window's content: the selector in a scrolling view. The selector makes itself as tall as its rows; the
    window keeps the size of the UI scale and the display, and what does not fit scrolls instead of being cut
    off (a small display at a large scale).
*/
class Content final : public juce::Component
{
public:
    explicit Content (std::unique_ptr<juce::AudioDeviceSelectorComponent> selector);

    juce::AudioDeviceSelectorComponent& getSelector() noexcept { return *selector; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    void resized() override;

private:
    std::unique_ptr<juce::AudioDeviceSelectorComponent> selector;
    juce::Viewport viewport;

    JUCE_DECLARE_NON_COPYABLE (Content)
};

/** The window's content for a manager, sized for the user's UI scale and the primary display. */
std::unique_ptr<Content> makeContent (juce::AudioDeviceManager& manager);

/** Message thread. Opens a new modal window with the selector each time; it owns the selector and goes when
    closed (Escape closes it). The window is returned for the caller to look at, owned by itself.
*/
juce::DialogWindow* showWindow (juce::AudioDeviceManager& manager);
} // namespace audiosettings

} // namespace velmora::ui
