/*
 * Builds the toolbar and desktop windows around effect and MIDI generator editors that float
 * outside the panel. A float host lays out and paints its own buttons, hit-tests the mouse against
 * the same rectangles and reports clicks through callbacks. The effect window keeps the editor and
 * the host under separate owners, so the editor can be taken out and shown elsewhere while the
 * window still exists. Teardown order matters: the editor has to leave the host before either is
 * deleted. Close buttons only call onClose, and no window here deletes itself.
 */
#include "ui/hosting/FxEditorWindows.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/platform/PluginGuard.h"
#include "ui/widgets/ColourChannels.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Editors are destroyed through pluginguard instead of a plain delete, so ownership has to travel
// in an EditorPtr and not as a raw pointer.
void FxMixerPanel::EditorDeleter::operator() (juce::Component* editor) const noexcept
{
    if (editor != nullptr)
        pluginguard::deleteEditor (editor);
}

//==============================================================================
int fxheader::buttonAt (juce::Point<float> point, std::initializer_list<ButtonArea> buttons) noexcept
{
    for (const auto& button : buttons)
        if (button.area.contains (point))
            return button.id;

    return 0;
}

void fxheader::hoverButton (juce::Component& component, int& hovered, int now)
{
    // Mouse moves arrive in a steady stream; leaving early here limits the cursor change and the
    // repaint to moves that cross a button's edge.
    if (now == hovered)
        return;

    hovered = now;
    component.setMouseCursor (now != 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    component.repaint();
}

//==============================================================================
FxMixerPanel::FxFloatHost::FxFloatHost()
    : scalePercent (getAppSettings().scale().getUiScalePercent())
{
    // Gives the rectangles real values before the first resize or paint, at the scale from the
    // settings; setContent may replace that scale later.
    layoutButtons();
}

juce::Point<int> FxMixerPanel::FxFloatHost::sizeFor (juce::Point<int> editorSize, int percent) noexcept
{
    // The minimum width leaves room for the toolbar. At 150 percent a 300 x 200 editor gives
    // max(300, 330) by 200 + 45, so 330 x 245.
    return { juce::jmax (editorSize.x, 220 * percent / 100), editorSize.y + toolbarHeightFor (percent) };
}

void FxMixerPanel::FxFloatHost::setContent (juce::Component* contentToShow, int percent)
{
    // The scale has to be stored before resized() runs, since both the button layout and the
    // editor's offset below the toolbar are computed from it.
    scalePercent = percent;
    content = contentToShow;

    if (content != nullptr)
    {
        content->setVisible (true);
        addAndMakeVisible (*content);
    }

    // Called directly because JUCE calls resized() only when the size changes, and new content or
    // a new scale may come without that.
    resized();
    repaint();
}

juce::Component* FxMixerPanel::FxFloatHost::removeContent()
{
    auto* removed = content;

    if (removed != nullptr)
        removeChildComponent (removed);

    // Cleared before the layout so that resized() no longer positions a component that has left.
    // The returned pointer carries no ownership.
    content = nullptr;
    resized();
    return removed;
}

void FxMixerPanel::FxFloatHost::setPinned (bool shouldBePinned)
{
    // The pin button's width depends on this flag, so the layout follows the change: going from
    // pinned to unpinned narrows it by 8 units and shifts the MIDI button left by as much.
    pinned = shouldBePinned;
    layoutButtons();
    repaint();
}

juce::Rectangle<float> FxMixerPanel::FxFloatHost::getButtonBounds (Button which) const noexcept
{
    switch (which)
    {
        case redockButton:
            return redockRect;
        case pinButton:
            return pinRect;
        case midiButton:
            return midiRect;
        case noButton:
            break;
    }

    return {};
}

void FxMixerPanel::FxFloatHost::layoutButtons() noexcept
{
    const auto s = (float) scalePercent / 100.0f;
    // At 100 percent and pinned, the buttons span x 6 to 64, 68 to 126 and 130 to 174; unpinned,
    // the last two span 68 to 118 and 122 to 166.
    redockRect = { 6.0f * s, 5.0f * s, 58.0f * s, 20.0f * s };
    pinRect = { 68.0f * s, 5.0f * s, (pinned ? 58.0f : 50.0f) * s, 20.0f * s };
    midiRect = { pinRect.getRight() + 4.0f * s, 5.0f * s, 44.0f * s, 20.0f * s };
}

void FxMixerPanel::FxFloatHost::resized()
{
    layoutButtons();

    if (content == nullptr)
        return;

    const auto bar = toolbarHeightFor (scalePercent);
    // Clamping at 0 pins an oversized editor to the left edge and to the toolbar's lower edge, so
    // it never slides over the buttons. In a host 220 wide, an editor 180 wide sits at x = 20.
    content->setTopLeftPosition (juce::jmax (0, (getWidth() - content->getWidth()) / 2),
                                 bar + juce::jmax (0, (getHeight() - bar - content->getHeight()) / 2));
}

void FxMixerPanel::FxFloatHost::paint (juce::Graphics& g)
{
    layoutButtons();
    const auto s = (float) scalePercent / 100.0f;
    const auto bar = toolbarHeightFor (scalePercent);
    const auto w = getWidth();

    g.fillAll (juce::Colour (0xff0a0e18));
    g.setGradientFill (
        juce::ColourGradient::vertical (juce::Colour (0xff161d2b), 0.0f, juce::Colour (0xff0a0e18), (float) bar));
    g.fillRect (0, 0, w, bar);
    g.setColour (juce::Colour (0x14ffffff));
    g.fillRect (4, 0, w - 8, 1);
    g.setColour (juce::Colour (0x50000000));
    g.fillRect (0, bar - 1, w, 1);

    paintToolbarButton (g, redockRect, "RE-DOCK", hovered == redockButton, false);
    paintToolbarButton (g, pinRect, pinned ? "PINNED" : "AUTO", hovered == pinButton, pinned);
    // The MIDI state is asked for at each paint and not cached, so a change made elsewhere shows
    // only after a repaint. An unset callback counts as off.
    paintToolbarButton (g, midiRect, "MIDI", hovered == midiButton, isMidiEnabled != nullptr && isMidiEnabled());

    const auto hintX = midiRect.getRight() + 8.0f * s;
    g.setFont (makeUiFont (10.0f * s));
    g.setColour (juce::Colour (0xff64748b));
    // The hint gets what is left of the bar: at 100 percent, pinned and 220 wide, it starts at 182
    // and has 24 units, so the text is cut with an ellipsis. The clamp keeps the width from going
    // negative.
    g.drawText (getHint(),
                juce::Rectangle<float> (hintX, 5.0f * s, juce::jmax (0.0f, (float) w - 14.0f * s - hintX), 20.0f * s),
                juce::Justification::centredLeft, true);
}

void FxMixerPanel::FxFloatHost::paintToolbarButton (juce::Graphics& g, juce::Rectangle<float> area,
                                                    const juce::String& text, bool isHovered, bool active) const
{
    const auto s = (float) scalePercent / 100.0f;
    const auto accent = juce::Colour (getThemeManager().getAccentColour());

    // The active look takes precedence over hovering: the fill, outline and text of an active
    // button stay the same under the mouse.
    if (active)
        g.setGradientFill (juce::ColourGradient::vertical (scaledChannels (accent, 2.0f / 3.0f), area.getY(),
                                                           scaledChannels (accent, 20.0f / 23.0f), area.getBottom()));
    else
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xf0040810), area.getY(),
                                                           juce::Colour (isHovered ? 0xe8101820u : 0xe0080c14u),
                                                           area.getBottom()));

    g.fillRoundedRectangle (area, 3.0f * s);
    g.setColour (active      ? scaledChannels (accent, 2.0f / 3.0f)
                 : isHovered ? accent.withAlpha ((juce::uint8) 0xe6)
                             : juce::Colour (0xff475569));
    g.drawRoundedRectangle (area.reduced (0.5f), 3.0f * s, 0.8f);
    g.setFont (makeUiFontSemiBold (10.0f * s));
    g.setColour (active || isHovered ? juce::Colours::white : juce::Colour (0xff94a3b8));
    g.drawText (text, area, juce::Justification::centred, false);
}

int FxMixerPanel::FxFloatHost::buttonAt (juce::Point<float> p) const noexcept
{
    return fxheader::buttonAt (p, { { redockRect, redockButton }, { pinRect, pinButton }, { midiRect, midiButton } });
}

void FxMixerPanel::FxFloatHost::mouseDown (const juce::MouseEvent& e)
{
    // Buttons act on the press, not on the release.
    switch (buttonAt (e.position))
    {
        case redockButton:
            if (onReDock)
                onReDock(); // posted by the panel: the host is still here afterwards
            break;

        case pinButton:
            // The state changes before the callback runs, so a listener that queries isPinned()
            // already sees the new value.
            setPinned (! pinned);
            if (onPinChanged)
                onPinChanged (pinned);
            break;

        case midiButton:
            if (setMidiEnabled)
            {
                // Flips the state read at this moment; without a getter the state counts as off,
                // so the click asks for on.
                setMidiEnabled (! (isMidiEnabled != nullptr && isMidiEnabled()));
                repaint();
            }
            break;

        default:
            break;
    }
}

void FxMixerPanel::FxFloatHost::mouseMove (const juce::MouseEvent& e)
{
    fxheader::hoverButton (*this, hovered, buttonAt (e.position));
}

void FxMixerPanel::FxFloatHost::mouseExit (const juce::MouseEvent&)
{
    fxheader::hoverButton (*this, hovered, noButton);
}

//==============================================================================
FxMixerPanel::FxEditorWindow::FxEditorWindow (const juce::String& title, EditorPtr editorToOwn)
    : juce::DocumentWindow (title, juce::Colour (0xff0a0e18), juce::DocumentWindow::closeButton, true)
    , editor (std::move (editorToOwn))
{
    setUsingNativeTitleBar (true);
    setResizable (false, false);
}

FxMixerPanel::FxEditorWindow::~FxEditorWindow()
{
    // The editor leaves the host and goes first; then the host, which the window shows but does not own.
    if (host != nullptr)
        host->removeContent();

    // Members are destroyed in reverse order of declaration, which would delete the host before
    // the editor; the explicit resets enforce the opposite order.
    editor.reset();
    onClose = nullptr;
    // The window has to drop its pointer to the host before the host is deleted on the next line.
    clearContentComponent();
    host.reset();
}

void FxMixerPanel::FxEditorWindow::closeButtonPressed()
{
    if (onClose)
        onClose();
}

FxMixerPanel::EditorPtr FxMixerPanel::FxEditorWindow::takeEditor()
{
    if (host != nullptr)
        host->removeContent();

    // A member is not moved implicitly on return, hence the std::move. Afterwards getEditor()
    // gives null and the destructor finds no editor left to delete.
    return std::move (editor);
}

//==============================================================================
GenFloatWindow::GenFloatWindow (const juce::String& generatorName)
    : juce::DocumentWindow (titleFor (generatorName), juce::Colour (0xff0a0e1a),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (true);
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (false);
}

GenFloatWindow::~GenFloatWindow()
{
    onClose = nullptr;
    clearContentComponent();
}

juce::String GenFloatWindow::titleFor (const juce::String& generatorName)
{
    // The dash is not ASCII, so its bytes have to be decoded explicitly as UTF-8.
    return generatorName + juce::String::fromUTF8 (" \xe2\x80\x94 MIDI GEN");
}

std::unique_ptr<GenFloatWindow> GenFloatWindow::create (const juce::String& generatorName, FxMixerPanel& panel)
{
    auto window = std::make_unique<GenFloatWindow> (generatorName);
    juce::WeakReference<FxMixerPanel> weak (&panel);
    window->onClose = [weak]
    {
        // The deletion is posted because onClose runs inside the window's own
        // closeButtonPressed(); deleting the window there would destroy the callback while it is
        // still executing.
        if (auto* target = weak.get())
            FxMixerPanel::post (*target, [] (FxMixerPanel& p) { p.deleteGeneratorWindow(); });
    };
    return window;
}

void GenFloatWindow::closeButtonPressed()
{
    if (onClose)
        onClose();
}

} // namespace velmora::ui
