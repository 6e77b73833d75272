#pragma once

#include "ui/hosting/FxMixerPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The header buttons of the docked effect frame and of the floating effect host, by id (0: no button). */
namespace fxheader
{
struct ButtonArea
{
    juce::Rectangle<float> area;
    int id;
};

/** The id of the first of the buttons, tried in order, whose area holds the point; 0 when none does. */
int buttonAt (juce::Point<float> point, std::initializer_list<ButtonArea> buttons) noexcept;

/** Makes now the hovered button; on a change the cursor becomes the pointing hand over a button (else the arrow)
    and the component repaints. */
void hoverButton (juce::Component& component, int& hovered, int now);
} // namespace fxheader

/**
    An effect slot's editor docked over the editor's content like a small card: the editor (owned) under a header
    of 30 units (at the UI scale) with the slot's name and its "MIDI", float and close buttons, which it paints
    itself. The frame follows the editor's size, drags by its header (which stays inside the parent) and comes to
    the front when it, or the editor's own native window, is clicked. The buttons only call the callbacks; the
    panel posts what they start, so that the frame may be deleted. Message thread.
*/
class FxMixerPanel::FxEditorFrame
    : public juce::Component
    , private juce::ComponentListener
    , private juce::Timer
{
public:
    FxEditorFrame (const juce::String& title, EditorPtr editorToOwn, std::function<void()> closeCallback = {},
                   std::function<void()> floatCallback = {});
    ~FxEditorFrame() override;

    enum Button
    {
        noButton = 0,
        floatButton = 1,
        closeButton = 2,
        midiButton = 3
    };

    /** The frame's size for an editor of that size (none: 200 x 120), at least 80 x 60, at the UI scale s: the
        width + 2 int(5s) by the height + int(5s) + int(30s). */
    static juce::Point<int> sizeFor (juce::Point<int> editorSize, bool hasEditor, float scale) noexcept;
    static int headerHeightFor (float scale) noexcept { return (int) (30.0f * scale); }

    /** Where a frame of that size goes in a host of that size so that it covers the least of the obstacles: the
        first of the slot's cascade place, the four corners 16 units in and the top, left and right middles that
        covers nothing, else the first with the least covered area. */
    static juce::Point<int> placeFor (juce::Point<int> frameSize, juce::Point<int> hostSize,
                                      const std::vector<juce::Rectangle<int>>& obstacles, int slot,
                                      float scale) noexcept;

    juce::Component* getEditor() const noexcept { return editor.get(); }
    const juce::String& getTitle() const noexcept { return title; }
    /** Stops following the editor, takes it off the frame and hands it over (null when there is none). */
    EditorPtr takeEditor();

    /** A header button's bounds in the frame (as laid out for the current width). */
    juce::Rectangle<float> getButtonBounds (Button) const noexcept;
    int getHoveredButton() const noexcept { return hovered; }
    bool isHeaderDragging() const noexcept { return dragging; }
    float getScale() const noexcept { return scale; }

    std::function<bool()> isMidiEnabled;
    std::function<void (bool)> setMidiEnabled;
    std::function<void()> onClose, onFloat;

    void paint (juce::Graphics&) override;
    void resized() override { boundsChanged(); }
    void moved() override { boundsChanged(); }
    void visibilityChanged() override { boundsChanged(); }
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    /** The 100 ms watch of the editor's native window: when it takes the keyboard focus, the frame comes to the
        front (a click inside such a window never reaches the frame). */
    void timerCallback() override;

private:
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override;
    void fitToEditor();
    void layoutButtons() noexcept;
    void boundsChanged();
    void repaintParentAround (juce::Rectangle<int> area);
    void paintButtons (juce::Graphics&);
    int buttonAt (juce::Point<float>) const noexcept;

    const float scale;
    juce::Rectangle<int> lastBounds;
    juce::String title;
    EditorPtr editor;
    juce::Rectangle<float> floatRect, closeRect, midiRect;
    int hovered = noButton;
    bool editorHadFocus = false;
    bool dragging = false;
    int pressX = 0, pressY = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxEditorFrame)
};

/**
    The content of a floating effect window: a toolbar of 30 units ("RE-DOCK", the "PINNED" / "AUTO" toggle,
    "MIDI" and a hint) over the editor, which it shows, centred, but does not own. The host is at least 220 units
    wide. It starts pinned.
*/
class FxMixerPanel::FxFloatHost : public juce::Component
{
public:
    FxFloatHost();

    enum Button
    {
        noButton = 0,
        redockButton = 1,
        pinButton = 2,
        midiButton = 3
    };

    /** The host's size for an editor of that size at the UI scale in percent: the larger of the editor's width
        and 220 × scale / 100, and the editor's height + 30 × scale / 100 (each truncated). */
    static juce::Point<int> sizeFor (juce::Point<int> editorSize, int scalePercent) noexcept;
    static int toolbarHeightFor (int scalePercent) noexcept { return 30 * scalePercent / 100; }

    /** Shows the editor below the toolbar (null: none). */
    void setContent (juce::Component* contentToShow, int scalePercent);
    juce::Component* getContent() const noexcept { return content; }
    /** Takes the editor off the host and returns it. */
    juce::Component* removeContent();

    /** Sets the pin toggle's state without calling onPinChanged. */
    void setPinned (bool pinned);
    bool isPinned() const noexcept { return pinned; }
    juce::Rectangle<float> getButtonBounds (Button) const noexcept;
    int getHoveredButton() const noexcept { return hovered; }
    /** "Stays above all windows" while pinned, else "Normal stacking". */
    juce::String getHint() const { return pinned ? "Stays above all windows" : "Normal stacking"; }

    std::function<void()> onReDock;
    std::function<void (bool pinned)> onPinChanged;
    std::function<bool()> isMidiEnabled;
    std::function<void (bool)> setMidiEnabled;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    void layoutButtons() noexcept;
    void paintToolbarButton (juce::Graphics&, juce::Rectangle<float>, const juce::String&, bool isHovered,
                             bool active) const;
    int buttonAt (juce::Point<float>) const noexcept;

    juce::Component* content = nullptr;
    int scalePercent = 100;
    bool pinned = true;
    juce::Rectangle<float> redockRect, pinRect, midiRect;
    int hovered = noButton;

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

    /** A window for the panel's generator whose close button posts the deletion of the panel's generator window
        (nothing once the panel is gone). */
    static std::unique_ptr<GenFloatWindow> create (const juce::String& generatorName, FxMixerPanel& panel);

    void closeButtonPressed() override;

    std::function<void()> onClose;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenFloatWindow)
};

} // namespace velmora::ui
