#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PianoRollEditor;

/**
    A floating panel that lifts the roll's Design modal out of the canvas: it takes the modal's size, paints the
    roll's modal into itself, hands every mouse event on to the roll with its positions shifted into the roll's
    frame, and is dragged around by the modal's title strip (top 44 x the UI scale, except its control). The editor opens it from
    its menus (HeaderPaintControl::openDesignPanel); the panel closes itself within one 66 ms tick of the
    roll reporting the modal closed. It stays at least 80 px inside its parent on either side. The roll's panel is
    "design.panel" to a test, and keeps the theme cells it painted in its "state" property.
*/
class DesignHostPanel
    : public juce::Component
    , private juce::Timer
{
public:
    /** The roll's side of its Design modal, as the panel uses it. */
    class ModalSource
    {
    public:
        virtual ~ModalSource() = default;

        /** The modal's open flag. */
        virtual bool isDesignModalOpen() = 0;

        /** Refreshes the theme-derived caches when the theme changed and raises the open flag. */
        virtual void openDesignModal() = 0;

        /** The modal's rectangle and its title strip's control, in the roll's coordinates (empty: none). */
        virtual juce::Rectangle<float> getDesignModalArea() = 0;
        virtual juce::Rectangle<float> getDesignTitleControlArea() = 0;

        /** Paints the modal in the roll's coordinates. */
        virtual void drawDesignModal (juce::Graphics& g) = 0;

        /** The roll's pointer to the panel that shows its modal (nullptr forgets it), the copy of the panel's
            origin, and the flag raised while an event the panel handed on runs.
        */
        virtual void setDesignHost (juce::Component* host) = 0;
        virtual juce::Component* getDesignHost() = 0;
        virtual void setDesignHostOrigin (juce::Point<int> origin) = 0;
        virtual void setEventFromDesignHost (bool fromHost) = 0;

        /** The component whose mouse handlers and cursor the panel uses. */
        virtual juce::Component& getDesignCanvas() = 0;

        /** The UI scale the modal is drawn at (the first opening's square and the title strip scale with it). */
        virtual float getDesignScale() { return 1.0f; }
    };

    /** A panel for the roll's own modal. */
    explicit DesignHostPanel (PianoRollEditor& rollToHost);

    /** A panel for another source (not owned; it must outlive the panel). */
    explicit DesignHostPanel (ModalSource& modalSource);

    ~DesignHostPanel() override;

    /** Runs when the panel closes itself; set by the editor. */
    std::function<void()> onClose;

    /** The roll whose modal the panel shows (nullptr for another source). */
    PianoRollEditor* roll = nullptr;

    /** openDesignPanel's first step: the roll's caches and its open flag. */
    void prepareModal();

    /** Makes the panel the roll's design host; centres a square of 560 x the UI scale in the area the first time;
        keeps it inside its parent, shows it in front without the keyboard focus and starts its 66 ms timer.
    */
    void show (juce::Rectangle<int> area);

    /** At least 80 px of the panel stay visible on either side; its top within the parent's, 60 px above its bottom. */
    void keepInsideParent();

    juce::Point<int> getModalOrigin() const noexcept { return modalOrigin; }
    bool isDragging() const noexcept { return dragging; }
    bool hasBeenPlaced() const noexcept { return placedOnce; }

    /** One tick of the panel's timer, as the timer runs it (tests drive it this way). */
    void runTimerTick() { timerCallback(); }

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    class RollModalSource;

    void timerCallback() override;
    /** The panel takes the size of the modal's area (when it has one). */
    void fitToModal();
    void handOn (const juce::MouseEvent& e, const std::function<void (juce::Component&, const juce::MouseEvent&)>& f);

    std::unique_ptr<ModalSource> ownSource;
    ModalSource& source;
    juce::Point<int> modalOrigin;
    /** The state the last paint found, as JSON: told in "state" once a paint finds it again. */
    juce::String lastPaintedState;
    bool placedOnce = false;
    bool dragging = false;
    juce::ComponentDragger dragger;
    juce::ComponentBoundsConstrainer constrainer;
    int idleTicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DesignHostPanel)
};

} // namespace velmora::ui
