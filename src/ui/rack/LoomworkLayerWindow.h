#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The content of a rack layer's plug-in window: a header band naming what the window edits, a subtitle that says
    how edits there spread, and a PINNED / AUTO switch ("detachedSynthOnTop", shared with the hosted synth's
    detached window) over the plug-in's editor, which it owns. It follows the editor's size. Lengths are scaled by
    the UI scale.
*/
class LoomworkLayerFrame
    : public juce::Component
    , private juce::ComponentListener
{
public:
    LoomworkLayerFrame();
    ~LoomworkLayerFrame() override;

    /** The header band's height: 32 x the UI scale, rounded. */
    static int headerHeight();

    /** Takes the editor (deleting one held before); with `fill` it is stretched over the frame below the header,
        else it keeps its own size. The frame takes the editor's width and its height plus the header.
    */
    void setContent (std::unique_ptr<juce::Component> editorComponent, bool fill);
    juce::Component* getContent() const noexcept { return content; }

    juce::String headerText, subtitleText;

    /** Runs after the PINNED / AUTO switch changed the setting. */
    std::function<void()> onPinChanged;

    /** The switch's rectangle as the last paint placed it. */
    juce::Rectangle<int> getPinBounds() const noexcept { return pinBounds; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    juce::Component* content = nullptr;
    juce::Rectangle<int> pinBounds;
    std::unique_ptr<juce::Component> ownedContent;
    bool fillContent = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoomworkLayerFrame)
};

/**
    The desktop window of one rack layer's plug-in editor: the framework's own title bar with minimise and close (no
    maximise), on top of other windows while "detachedSynthOnTop" is set, its frame as content. Its close button
    only runs onClose: its owner deletes it later.
*/
class LoomworkLayerWindow : public juce::DocumentWindow
{
public:
    explicit LoomworkLayerWindow (const juce::String& title);
    ~LoomworkLayerWindow() override;

    std::function<void()> onClose;

    LoomworkLayerFrame& getFrame() noexcept { return frame; }

    /** Makes the window always on top as "detachedSynthOnTop" says. */
    void applyPinned();

    void closeButtonPressed() override;
    void lookAndFeelChanged() override;
    void activeWindowStatusChanged() override;

private:
    LoomworkLayerFrame frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoomworkLayerWindow)
};

/** Puts a plug-in's editor into a layer window under its header and subtitle: the frame owns the editor, fills
    the window with it when the editor is resizable (else keeps its size), and the window fits the frame and is
    resizable exactly when the editor is. */
void setUpLayerWindow (LoomworkLayerWindow& window, std::unique_ptr<juce::Component> editorComponent,
                       const juce::String& header, const juce::String& subtitle);

} // namespace velmora::ui
