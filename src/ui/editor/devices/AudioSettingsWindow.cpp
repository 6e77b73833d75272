#include "ui/editor/devices/AudioSettingsWindow.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace VoiceStyle
{
namespace
{
constexpr std::uint32_t text = 0xffcbd5e1, field = 0xff0f0f14, line = 0xff252530, dim = 0xff555568, deep = 0xff07070c;
} // namespace

AudioSetupLnF::AudioSetupLnF (juce::Colour accent)
{
    const std::pair<int, juce::Colour> table[] {
        { juce::ResizableWindow::backgroundColourId, juce::Colour (0xff0a0a10) },
        { juce::Label::textColourId, juce::Colour (text) },
        { juce::ComboBox::backgroundColourId, juce::Colour (field) },
        { juce::ComboBox::buttonColourId, juce::Colour (field) },
        { juce::ComboBox::textColourId, juce::Colour (text) },
        { juce::ComboBox::outlineColourId, juce::Colour (line) },
        { juce::ComboBox::arrowColourId, juce::Colour (dim) },
        { juce::ListBox::backgroundColourId, juce::Colour (deep) },
        { juce::ListBox::outlineColourId, juce::Colour (line) },
        { juce::ListBox::textColourId, juce::Colour (text) },
        { juce::TextEditor::highlightColourId, accent.withAlpha ((juce::uint8) 51) },
        { juce::TextButton::buttonColourId, juce::Colour (field) },
        { juce::TextButton::textColourOffId, juce::Colour (text) },
        { juce::TextButton::textColourOnId, juce::Colours::white },
        { juce::ToggleButton::textColourId, juce::Colour (text) },
        { juce::ToggleButton::tickColourId, accent },
        { juce::ToggleButton::tickDisabledColourId, juce::Colour (dim) },
        { juce::PopupMenu::backgroundColourId, juce::Colour (field) },
        { juce::PopupMenu::textColourId, juce::Colour (text) },
        { juce::PopupMenu::highlightedBackgroundColourId, accent.withAlpha ((juce::uint8) 56) },
        { juce::PopupMenu::highlightedTextColourId, juce::Colours::white },
        { juce::ScrollBar::thumbColourId, juce::Colour (0xff3a3a48) },
        { juce::ScrollBar::trackColourId, juce::Colour (deep) },
    };

    for (const auto& [id, colour] : table)
        setColour (id, colour);
}

AudioSetupLnF& AudioSetupLnF::get()
{
    static AudioSetupLnF look (juce::Colour (getThemeManager().getAccentColour()));
    return look;
}

float AudioSetupLnF::scaleFactor()
{
    return juce::jlimit (1.0f, 2.0f, (float) getAppSettings().scale().getUiScalePercent() / 100.0f);
}

void AudioSetupLnF::fillResizableWindowBackground (juce::Graphics& g, int w, int h, const juce::BorderSize<int>&,
                                                   juce::ResizableWindow&)
{
    const auto top = findColour (juce::ResizableWindow::backgroundColourId);
    g.setGradientFill (juce::ColourGradient::vertical (top.brighter (0.08f), 0.0f, top, (float) h));
    g.fillRect (0, 0, w, h);
}

void AudioSetupLnF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                  juce::ComboBox& box)
{
    const auto bounds = juce::Rectangle<float> ((float) width, (float) height).reduced (0.5f);
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (bounds, 3.0f);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (bounds, 3.0f, 1.0f);

    // A chevron at the right end
    const float size = (float) height * 0.22f;
    const float cx = (float) width - (float) height * 0.5f, cy = (float) height * 0.5f;
    juce::Path chevron;
    chevron.startNewSubPath (cx - size, cy - size * 0.5f);
    chevron.lineTo (cx, cy + size * 0.5f);
    chevron.lineTo (cx + size, cy - size * 0.5f);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withMultipliedAlpha (box.isEnabled() ? 1.0f : 0.5f));
    g.strokePath (chevron, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font AudioSetupLnF::getComboBoxFont (juce::ComboBox&) { return makeUiFontSemiBold (13.0f * scaleFactor()); }

juce::Font AudioSetupLnF::getPopupMenuFont() { return makeUiFontSemiBold (13.0f * scaleFactor()); }

void AudioSetupLnF::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                 bool ticked, bool enabled, bool, bool)
{
    const juce::Rectangle<float> box (x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f);
    g.setColour (juce::Colour (deep));
    g.fillRoundedRectangle (box, 2.5f);
    g.setColour (juce::Colour (line));
    g.drawRoundedRectangle (box, 2.5f, 1.0f);

    if (! ticked)
        return;

    const auto tick =
        component.findColour (enabled ? juce::ToggleButton::tickColourId : juce::ToggleButton::tickDisabledColourId);
    g.setColour (tick);
    g.fillRoundedRectangle (box.reduced (w * 0.22f), 1.5f);
}
} // namespace VoiceStyle

namespace audiosettings
{
namespace
{
float factorOf (int uiScalePercent) { return juce::jlimit (1.0f, 2.0f, (float) uiScalePercent / 100.0f); }
} // namespace

juce::Point<int> windowSize (int uiScalePercent, std::optional<juce::Rectangle<int>> userArea)
{
    const float k = factorOf (uiScalePercent);
    int width = juce::roundToInt (640.0f * k), height = juce::roundToInt (560.0f * k);

    if (userArea.has_value())
    {
        width = std::min (width, userArea->getWidth() - 80);
        height = std::min (height, userArea->getHeight() - 80);
    }

    return { width, height };
}

int rowHeight (int uiScalePercent) { return juce::roundToInt (24.0f * factorOf (uiScalePercent)); }

std::unique_ptr<juce::AudioDeviceSelectorComponent> makeSelector (juce::AudioDeviceManager& manager)
{
    // Inputs and outputs up to 8 each, as stereo pairs; no MIDI; the advanced options shown at once
    auto selector =
        std::make_unique<juce::AudioDeviceSelectorComponent> (manager, 0, 8, 0, 8, false, false, true, false);
    selector->setItemHeight (rowHeight (getAppSettings().scale().getUiScalePercent()));

    auto& look = VoiceStyle::AudioSetupLnF::get();

    if (&selector->getLookAndFeel() != &look)
        selector->setLookAndFeel (&look);

    return selector;
}

Content::Content (std::unique_ptr<juce::AudioDeviceSelectorComponent> selectorToShow)
    : selector (std::move (selectorToShow))
{
    setLookAndFeel (&VoiceStyle::AudioSetupLnF::get());
    viewport.setScrollBarsShown (true, false);
    viewport.setViewedComponent (selector.get(), false);
    addAndMakeVisible (viewport);
}

void Content::resized()
{
    viewport.setBounds (getLocalBounds());
    // The selector takes the view's width and sets its own height from its rows
    selector->setSize (viewport.getMaximumVisibleWidth(), selector->getHeight());
}

std::unique_ptr<Content> makeContent (juce::AudioDeviceManager& manager)
{
    auto content = std::make_unique<Content> (makeSelector (manager));
    std::optional<juce::Rectangle<int>> area;

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        area = display->userArea;

    const auto size = windowSize (getAppSettings().scale().getUiScalePercent(), area);
    content->setSize (size.x, size.y);
    return content;
}

juce::DialogWindow* showWindow (juce::AudioDeviceManager& manager)
{
    auto content = makeContent (manager);
    const auto size = content->getBounds().getBottomRight();

    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned (content.release());
    options.dialogTitle = windowTitle;
    options.dialogBackgroundColour =
        VoiceStyle::AudioSetupLnF::get().findColour (juce::ResizableWindow::backgroundColourId);
    options.componentToCentreAround = nullptr;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = true;
    options.useBottomRightCornerResizer = false;
    auto* dialog = options.launchAsync();

    // The framework sizes the window around its content with its own title bar and frame, then switches to the
    // system's title bar, which leaves the content that much larger: the content gets its own size back
    if (dialog != nullptr && dialog->getContentComponent() != nullptr
        && dialog->getContentComponent()->getBounds().getBottomRight() != size)
    {
        dialog->setContentComponentSize (size.x, size.y);
        dialog->centreWithSize (dialog->getWidth(), dialog->getHeight());
    }

    // Opened from a menu, the window may come up behind the focus the menu left: once the menu is gone it asks to
    // be the active window, so that the first press on a box opens its list (a list of an inactive window closes
    // at once)
    if (dialog != nullptr)
        juce::MessageManager::callAsync (
            [safe = juce::Component::SafePointer<juce::DialogWindow> (dialog)]
            {
                if (safe != nullptr && safe->isShowing())
                {
                    safe->toFront (true);

                    if (auto* shown = safe->getContentComponent())
                        shown->grabKeyboardFocus();
                }
            });

    return dialog;
}
} // namespace audiosettings

} // namespace velmora::ui
