#pragma once

#include "ui/hosting/FxMixerPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    An effect slot's editor docked on the mixer page: the editor (owned) under a strip with the slot's name, its
    "MIDI" toggle and its float and close buttons. The frame follows the editor's size. The buttons only call the
    callbacks; the panel posts what they start, so that the frame may be deleted.
*/
class FxMixerPanel::FxEditorFrame
    : public juce::Component
    , private juce::ComponentListener
{
public:
    FxEditorFrame (const juce::String& title, EditorPtr editorToOwn);
    ~FxEditorFrame() override;

    static constexpr int stripHeight = 22;

    juce::Component* getEditor() const noexcept { return editor.get(); }
    /** Stops following the editor, takes it off the frame and hands it over (null when there is none). */
    EditorPtr takeEditor();
    /** Reads the MIDI toggle's state again through isMidiOn. */
    void refreshMidiToggle();

    std::function<void()> onFloat, onClose;
    std::function<bool()> isMidiOn;
    std::function<void (bool)> onMidiChanged;

    juce::TextButton floatButton { "FLOAT" }, closeButton { "X" }, midiButton { "MIDI" };

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override;
    void fitToEditor();

    juce::String title;
    EditorPtr editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxEditorFrame)
};

/**
    The content of a floating effect window: a toolbar ("RE-DOCK", the "PINNED" / "AUTO" toggle and "MIDI") over
    the editor, which it shows but does not own. The toolbar is 30 units high at the UI scale; the host is at least
    220 units wide.
*/
class FxMixerPanel::FxFloatHost : public juce::Component
{
public:
    FxFloatHost();

    /** The host's size for an editor of that size at the UI scale in percent: the larger of the editor's width
        and 220 × scale / 100, and the editor's height + 30 × scale / 100 (each truncated). */
    static juce::Point<int> sizeFor (juce::Point<int> editorSize, int scalePercent) noexcept;
    static int toolbarHeightFor (int scalePercent) noexcept { return 30 * scalePercent / 100; }

    /** Shows the editor below the toolbar (null: none). */
    void setEditor (juce::Component* editorToShow, int scalePercent);
    juce::Component* getEditor() const noexcept { return editor; }
    /** Takes the editor off the host and returns it. */
    juce::Component* removeEditor();

    /** Sets the pin toggle's state without calling onPinChanged. */
    void setPinned (bool pinned);
    bool isPinned() const noexcept { return pinButton.getToggleState(); }
    void refreshMidiToggle();

    std::function<void()> onRedock;
    std::function<void (bool pinned)> onPinChanged;
    std::function<bool()> isMidiOn;
    std::function<void (bool)> onMidiChanged;

    juce::TextButton redockButton { "RE-DOCK" }, pinButton { "PINNED" }, midiButton { "MIDI" };

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Component* editor = nullptr;
    int toolbarHeight = 30;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxFloatHost)
};

/**
    A floating effect editor's desktop window: it owns the editor and its content host (in that order) and calls
    onClose from its close button; its owner decides what happens.
*/
class FxMixerPanel::FxEditorWindow : public juce::DocumentWindow
{
public:
    FxEditorWindow (const juce::String& title, EditorPtr editorToOwn);
    ~FxEditorWindow() override;

    void closeButtonPressed() override;

    juce::Component* getEditor() const noexcept { return editor.get(); }
    FxFloatHost* getHost() const noexcept { return host.get(); }
    void setHost (std::unique_ptr<FxFloatHost> newHost) { host = std::move (newHost); }
    /** Takes the editor off the host and out of the window; the host stays. */
    EditorPtr takeEditor();

    std::function<void()> onClose;

private:
    EditorPtr editor;
    std::unique_ptr<FxFloatHost> host;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxEditorWindow)
};

/**
    The MIDI generator's desktop window, titled with its name + " — MIDI GEN": minimise and close buttons on the
    native title bar, always on top, never taking the keyboard focus. It does not own its content (the panel owns the
    generator's editor); its close button calls onClose.
*/
class GenFloatWindow : public juce::DocumentWindow
{
public:
    explicit GenFloatWindow (const juce::String& generatorName);
    ~GenFloatWindow() override;

    static juce::String titleFor (const juce::String& generatorName);

    /** A window for the panel's generator whose close button posts the deletion of the panel's generator window. */
    static std::unique_ptr<GenFloatWindow> create (const juce::String& generatorName, FxMixerPanel& panel);

    void closeButtonPressed() override;

    std::function<void()> onClose;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenFloatWindow)
};

} // namespace velmora::ui
