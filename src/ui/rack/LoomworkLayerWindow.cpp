/*
 * Shows a plug-in's editor in a desktop window under a painted header band. setUpLayerWindow sets
 * the texts, hands the editor to the frame and fits the window to the frame. After that, size
 * changes run both ways: a filling editor follows the frame, and the frame follows an editor that
 * resizes itself. paint places the pin switch that the mouse handlers test, and a click flips a
 * stored setting that applyPinned reads back.
 */
#include "ui/rack/LoomworkLayerWindow.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/platform/PluginGuard.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/ThemeOverlayColour.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
int scaledLayerLength (float length)
{
    // At 125 percent a length of 11 is 13.75 and rounds to 14.
    return juce::roundToInt (length * (float) getAppSettings().scale().getUiScalePercent() / 100.0f);
}

bool layerWindowsPinned() { return getAppSettings().getBool ("detachedSynthOnTop"); }
} // namespace

//==============================================================================
LoomworkLayerFrame::LoomworkLayerFrame() = default;

LoomworkLayerFrame::~LoomworkLayerFrame()
{
    // The listener goes first, so the editor's deletion cannot call back into a frame that is
    // being destroyed.
    if (content != nullptr)
        content->removeComponentListener (this);

    // A plug-in's editor is deleted behind its instance's guard
    processor::pluginguard::deleteEditor (ownedContent.release());
}

int LoomworkLayerFrame::headerHeight() { return scaledLayerLength (32.0f); }

void LoomworkLayerFrame::setContent (std::unique_ptr<juce::Component> editorComponent, bool fill)
{
    if (content != nullptr)
    {
        content->removeComponentListener (this);
        removeChildComponent (content);
    }

    // release gives up the pointer without deleting, so the editor is destroyed through the guard
    // and not by unique_ptr.
    processor::pluginguard::deleteEditor (ownedContent.release());
    ownedContent = std::move (editorComponent);
    content = ownedContent.get();
    fillContent = fill;

    // A null editor leaves the frame empty and at its present size.
    if (content == nullptr)
        return;

    addAndMakeVisible (content);
    content->addComponentListener (this);
    // resized reads content and fillContent, so both are set before the size changes.
    setSize (content->getWidth(), content->getHeight() + headerHeight());
}

void LoomworkLayerFrame::paint (juce::Graphics& g)
{
    const int h = headerHeight();
    const int width = getWidth();

    g.fillAll (themeOverlayColour (0xff0a0e18));
    g.setGradientFill (juce::ColourGradient::vertical (themeOverlayColour (0xff161d2b), 0.0f,
                                                       themeOverlayColour (0xff0a0e18), (float) h));
    g.fillRect (0, 0, width, h);
    g.setColour (themeOverlayColour (0x14ffffff));
    g.fillRect (4, 0, width - 8, 1);
    g.setColour (themeOverlayColour (0x50000000));
    g.fillRect (0, h - 1, width, 1);

    const auto headerFont = makeLabelFontSemiBold (12.0f);
    const int headerWidth = (int) std::ceil (getTextWidthWithFallback (headerFont, headerText)) + 4;
    g.setColour (juce::Colour (getThemeManager().getAccentColour()));
    g.setFont (headerFont);
    g.drawText (headerText, scaledLayerLength (12.0f), 0, headerWidth, h, juce::Justification::centredLeft, true);

    const int pinWidth = scaledLayerLength (76.0f);
    // At 100 percent the switch is 32 - 12 = 20 high and sits 6 below the top; at small scales it
    // stays at least 16 pixels high.
    const int pinHeight = std::max (16, h - scaledLayerLength (12.0f));
    pinBounds = { width - scaledLayerLength (10.0f) - pinWidth, (h - pinHeight) / 2, pinWidth, pinHeight };
    const bool pinned = layerWindowsPinned();
    drawCard (g, pinBounds.toFloat(), pinned ? "PINNED" : "AUTO", pinned, getThemeManager().getAccentColour(),
              (float) getAppSettings().scale().getUiScalePercent() / 100.0f, 11.0f);

    // At 100 percent a headerWidth of 100 ends at x = 112 and the subtitle starts at 128. When the
    // window is too narrow to leave room before the switch, the subtitle is left out.
    const int subtitleX = headerWidth + scaledLayerLength (24.0f) + 4;
    const int subtitleRight = pinBounds.getX() - scaledLayerLength (24.0f);

    if (subtitleRight > subtitleX)
    {
        g.setColour (themeOverlayColour (0xff8a93a3));
        g.setFont (makeUiFont (11.0f));
        g.drawText (subtitleText, subtitleX, 0, subtitleRight - subtitleX, h, juce::Justification::centredLeft, true);
    }
}

void LoomworkLayerFrame::resized()
{
    if (content == nullptr)
        return;

    const int h = headerHeight();

    // An editor that does not fill is only moved, since setting its bounds would force a size on
    // it.
    if (fillContent)
        content->setBounds (0, h, getWidth(), std::max (0, getHeight() - h));
    else
        content->setTopLeftPosition (0, h);
}

void LoomworkLayerFrame::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // Pure moves are ignored, among them the one resized makes when it places the editor.
    if (&component != content || ! wasResized)
        return;

    const int width = content->getWidth(), height = content->getHeight() + headerHeight();

    // setSize can lead through resized to new editor bounds and back into this method; comparing
    // first ends that round trip once both sizes agree.
    if (getWidth() != width || getHeight() != height)
        setSize (width, height);
}

void LoomworkLayerFrame::mouseMove (const juce::MouseEvent& event)
{
    setMouseCursor (pinBounds.contains (event.getPosition()) ? juce::MouseCursor::PointingHandCursor
                                                             : juce::MouseCursor::NormalCursor);
}

void LoomworkLayerFrame::mouseUp (const juce::MouseEvent& event)
{
    if (! pinBounds.contains (event.getPosition()))
        return;

    auto& settings = getAppSettings();
    // Stored before onPinChanged runs, because applyPinned takes the new state from the settings
    // and not from an argument.
    settings.setBool ("detachedSynthOnTop", ! settings.getBool ("detachedSynthOnTop"), false);
    settings.save();

    if (onPinChanged)
        onPinChanged();

    repaint();
}

//==============================================================================
LoomworkLayerWindow::LoomworkLayerWindow (const juce::String& title)
    : juce::DocumentWindow (title, themeOverlayColour (0xff0a0e1a),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (false);
    applyPinned();
    frame.onPinChanged = [this] { applyPinned(); };
}

LoomworkLayerWindow::~LoomworkLayerWindow()
{
    // The frame is a member that the window holds without owning. It is detached here because the
    // base class is destroyed after the members and would otherwise still point at it.
    clearContentComponent();
    frame.onPinChanged = nullptr;
}

void LoomworkLayerWindow::applyPinned() { setAlwaysOnTop (layerWindowsPinned()); }

void LoomworkLayerWindow::closeButtonPressed()
{
    if (onClose)
        onClose();
}

void LoomworkLayerWindow::lookAndFeelChanged()
{
    juce::DocumentWindow::lookAndFeelChanged();
    frame.repaint();
}

void LoomworkLayerWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();
    frame.repaint();
}

void setUpLayerWindow (LoomworkLayerWindow& window, std::unique_ptr<juce::Component> editorComponent,
                       const juce::String& header, const juce::String& subtitle)
{
    auto& frame = window.getFrame();
    frame.headerText = header;
    frame.subtitleText = subtitle;

    // Read before the move below, which leaves editorComponent empty. A component that is not an
    // AudioProcessorEditor, or a null one, counts as not resizable.
    const auto* pluginEditor = dynamic_cast<juce::AudioProcessorEditor*> (editorComponent.get());
    const bool resizable = pluginEditor != nullptr && pluginEditor->isResizable();
    frame.setContent (std::move (editorComponent), resizable);
    // The frame already has its size from setContent, and the true makes the window fit it now and
    // follow its later changes.
    window.setContentNonOwned (&frame, true);
    window.setResizable (resizable, false);
}

} // namespace velmora::ui
