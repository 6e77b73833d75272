#include "ui/hosting/FxEditorWindows.h"

#include "processor/platform/PluginGuard.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void FxMixerPanel::EditorDeleter::operator() (juce::Component* editor) const noexcept
{
    if (editor != nullptr)
        pluginguard::deleteEditor (editor);
}

namespace
{
const juce::Colour stripColour { 0xff161c2a }, textColour { 0xffc8d0e0 };

void setUpToggle (juce::TextButton& button)
{
    button.setClickingTogglesState (true);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff3a6fd8));
}
} // namespace

//==============================================================================
FxMixerPanel::FxEditorFrame::FxEditorFrame (const juce::String& frameTitle, EditorPtr editorToOwn)
    : title (frameTitle)
    , editor (std::move (editorToOwn))
{
    setUpToggle (midiButton);
    floatButton.onClick = [this]
    {
        if (onFloat)
            onFloat();
    };
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    midiButton.onClick = [this]
    {
        if (onMidiChanged)
            onMidiChanged (midiButton.getToggleState());
        refreshMidiToggle();
    };

    for (auto* b : { &midiButton, &floatButton, &closeButton })
        addAndMakeVisible (*b);

    if (editor != nullptr)
    {
        addAndMakeVisible (*editor);
        editor->addComponentListener (this);
    }

    fitToEditor();
}

FxMixerPanel::FxEditorFrame::~FxEditorFrame()
{
    if (editor != nullptr)
        editor->removeComponentListener (this);
}

FxMixerPanel::EditorPtr FxMixerPanel::FxEditorFrame::takeEditor()
{
    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        removeChildComponent (editor.get());
    }

    return std::move (editor);
}

void FxMixerPanel::FxEditorFrame::refreshMidiToggle()
{
    midiButton.setToggleState (isMidiOn != nullptr && isMidiOn(), juce::dontSendNotification);
}

void FxMixerPanel::FxEditorFrame::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (10, 14, 24));
    g.setColour (stripColour);
    g.fillRect (getLocalBounds().removeFromTop (stripHeight));
    g.setColour (textColour);
    g.setFont (12.0f);
    g.drawText (title, getLocalBounds().removeFromTop (stripHeight).reduced (6, 0).withTrimmedRight (130),
                juce::Justification::centredLeft, true);
}

void FxMixerPanel::FxEditorFrame::resized()
{
    auto strip = getLocalBounds().removeFromTop (stripHeight).reduced (2);
    closeButton.setBounds (strip.removeFromRight (22));
    floatButton.setBounds (strip.removeFromRight (50));
    midiButton.setBounds (strip.removeFromRight (44));

    if (editor != nullptr)
        editor->setTopLeftPosition (0, stripHeight);
}

void FxMixerPanel::FxEditorFrame::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        fitToEditor();
}

void FxMixerPanel::FxEditorFrame::fitToEditor()
{
    const auto w = editor != nullptr ? editor->getWidth() : 0;
    const auto h = editor != nullptr ? editor->getHeight() : 0;
    setSize (juce::jmax (160, w), stripHeight + h);
}

//==============================================================================
FxMixerPanel::FxFloatHost::FxFloatHost()
{
    setUpToggle (pinButton);
    setUpToggle (midiButton);
    redockButton.onClick = [this]
    {
        if (onRedock)
            onRedock();
    };
    pinButton.onClick = [this]
    {
        setPinned (pinButton.getToggleState());
        if (onPinChanged)
            onPinChanged (isPinned());
    };
    midiButton.onClick = [this]
    {
        if (onMidiChanged)
            onMidiChanged (midiButton.getToggleState());
        refreshMidiToggle();
    };

    for (auto* b : { &redockButton, &pinButton, &midiButton })
        addAndMakeVisible (*b);

    setPinned (true);
}

juce::Point<int> FxMixerPanel::FxFloatHost::sizeFor (juce::Point<int> editorSize, int scalePercent) noexcept
{
    return { juce::jmax (editorSize.x, 220 * scalePercent / 100), editorSize.y + toolbarHeightFor (scalePercent) };
}

void FxMixerPanel::FxFloatHost::setEditor (juce::Component* editorToShow, int scalePercent)
{
    toolbarHeight = toolbarHeightFor (scalePercent);
    editor = editorToShow;

    if (editor != nullptr)
    {
        editor->setVisible (true);
        addAndMakeVisible (*editor);
    }

    resized();
}

juce::Component* FxMixerPanel::FxFloatHost::removeEditor()
{
    auto* removed = editor;

    if (removed != nullptr)
        removeChildComponent (removed);

    editor = nullptr;
    return removed;
}

void FxMixerPanel::FxFloatHost::setPinned (bool pinned)
{
    pinButton.setToggleState (pinned, juce::dontSendNotification);
    pinButton.setButtonText (pinned ? "PINNED" : "AUTO");
}

void FxMixerPanel::FxFloatHost::refreshMidiToggle()
{
    midiButton.setToggleState (isMidiOn != nullptr && isMidiOn(), juce::dontSendNotification);
}

void FxMixerPanel::FxFloatHost::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (10, 14, 24));
    g.setColour (stripColour);
    g.fillRect (getLocalBounds().removeFromTop (toolbarHeight));
}

void FxMixerPanel::FxFloatHost::resized()
{
    auto strip = getLocalBounds().removeFromTop (toolbarHeight).reduced (3);
    const auto unit = juce::jmax (1, strip.getHeight());
    redockButton.setBounds (strip.removeFromLeft (unit * 3));
    strip.removeFromLeft (4);
    pinButton.setBounds (strip.removeFromLeft (unit * 3));
    strip.removeFromLeft (4);
    midiButton.setBounds (strip.removeFromLeft (unit * 2));

    if (editor != nullptr)
        editor->setTopLeftPosition (0, toolbarHeight);
}

//==============================================================================
FxMixerPanel::FxEditorWindow::FxEditorWindow (const juce::String& title, EditorPtr editorToOwn)
    : juce::DocumentWindow (title, juce::Colour (10, 14, 24), juce::DocumentWindow::closeButton, true)
    , editor (std::move (editorToOwn))
{
    setUsingNativeTitleBar (true);
}

FxMixerPanel::FxEditorWindow::~FxEditorWindow()
{
    // The content is the host, which the window does not own: it goes first, then the editor it showed.
    clearContentComponent();

    if (host != nullptr)
        host->removeEditor();

    host.reset();
    editor.reset();
}

void FxMixerPanel::FxEditorWindow::closeButtonPressed()
{
    if (onClose)
        onClose();
}

FxMixerPanel::EditorPtr FxMixerPanel::FxEditorWindow::takeEditor()
{
    if (host != nullptr)
        host->removeEditor();

    return std::move (editor);
}

//==============================================================================
GenFloatWindow::GenFloatWindow (const juce::String& generatorName)
    : juce::DocumentWindow (titleFor (generatorName), juce::Colour (10, 14, 26),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (true);
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (false);
}

GenFloatWindow::~GenFloatWindow() { clearContentComponent(); }

juce::String GenFloatWindow::titleFor (const juce::String& generatorName)
{
    return generatorName + juce::String::fromUTF8 (" \xe2\x80\x94 MIDI GEN");
}

std::unique_ptr<GenFloatWindow> GenFloatWindow::create (const juce::String& generatorName, FxMixerPanel& panel)
{
    auto window = std::make_unique<GenFloatWindow> (generatorName);
    auto* target = &panel;
    window->onClose = [target] { FxMixerPanel::post (*target, [] (FxMixerPanel& p) { p.deleteGeneratorWindow(); }); };
    return window;
}

void GenFloatWindow::closeButtonPressed()
{
    if (onClose)
        onClose();
}

} // namespace velmora::ui
