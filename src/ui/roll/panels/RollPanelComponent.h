#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    One in-canvas panel as a component of the roll: while the panel is open it is a child of the roll that covers
    the roll (the panels dim the whole roll behind their card); while it is closed it has no parent.

    A panel that gives its handlers (setHandlers) paints itself and takes its own presses, drags, releases, moves,
    wheels and keys: it is a visible child over the roll's paint layers and under the roll's text fields and
    windows, so it lies over every layer of the roll's paint pass, the panels the roll still draws and its last
    layers (the synth swap card and the playback offset badge) included. Where the roll takes the pointer ahead of
    the panel (the toast's close mark, a card that lies over
    everything, a panel before this one in the press order) the panel lets the point through to the roll.

    A panel without handlers is hidden from the framework's own paint and mouse passes: the roll's pointer router
    hands it presses, wheels and keys, and the roll's paint pass draws it in its layer.
    Message thread only.
*/
class RollPanelComponent : public juce::Component
{
public:
    /** What a panel that paints itself does with its paint and its input. */
    struct Handlers
    {
        /** Paints the panel over the roll's bounds; pointer is where the mouse is (far off when elsewhere). */
        std::function<void (juce::Graphics&, juce::Rectangle<float> roll, juce::Point<float> pointer)> paint;
        std::function<void (const juce::MouseEvent&)> press;
        std::function<void (const juce::MouseEvent&)> drag;
        std::function<void (const juce::MouseEvent&)> release;
        std::function<void (const juce::MouseEvent&)> doubleClick;
        /** True over a control (the pointing hand); elsewhere over the panel the pointer is the plain arrow. */
        std::function<bool (juce::Point<float>)> isOverControl;
        /** The pointer's cursor at a point, for a panel with cursors of its own (instead of isOverControl). */
        std::function<juce::MouseCursor::StandardCursorType (juce::Point<float>)> cursorAt;
        /** A move over the panel, after its cursor is set (a panel that lights its controls repaints). */
        std::function<void (juce::Point<float>)> move;
        /** For a panel whose hover lets the roll's own places answer first: the move in the roll's coordinates,
            true when one of them took it (the roll's cursor shows and the panel's own move is skipped).
        */
        std::function<bool (const juce::MouseEvent&)> rollMovesFirst;
        /** A key while the panel has the keyboard focus; false passes it on to the roll. */
        std::function<bool (const juce::KeyPress&)> key;
        std::function<void (float deltaY)> wheel;
    };

    /** Where the roll takes the pointer ahead of an open panel, in the panel's (the roll's) coordinates. */
    using TakesPointerFirst = std::function<bool (const RollPanelComponent&, juce::Point<float>)>;

    explicit RollPanelComponent (const juce::String& panelName);

    /** A panel that goes while open leaves the roll quietly, as close() does. */
    ~RollPanelComponent() override;

    /** Makes the panel paint itself and take its own input (set once, as the panel is made). */
    void setHandlers (Handlers newHandlers);

    /** True once the panel paints itself and takes its own input. */
    bool isSelfContained() const noexcept { return handlers.paint != nullptr || handlers.press != nullptr; }

    /** Shows the panel over owner, covering it; an open panel keeps its place among the owner's children. A panel
        that paints itself lies over the owner's paint layers and its other open panels, under the rest of its
        children (its text fields, cards and windows); rollFirst says where the owner takes the pointer first.
    */
    void openOver (juce::Component& owner, TakesPointerFirst rollFirst = {});

    /** Takes the panel off the roll (the panel repaints the roll itself). */
    void close();

    /** True while the panel is a child of the roll. */
    bool isOpen() const noexcept { return getParentComponent() != nullptr; }

    /** Keeps the panel over the whole roll as the roll resizes. */
    void parentSizeChanged() override;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    Handlers handlers;
    TakesPointerFirst takesPointerFirst;

    int paintLayerIndexIn (juce::Component& owner) const;
};

/** The component of one panel type, so that the roll asks which panels are open by their types. */
template <typename PanelType>
class RollPanelView final : public RollPanelComponent
{
public:
    using RollPanelComponent::RollPanelComponent;
};

} // namespace velmora::ui
