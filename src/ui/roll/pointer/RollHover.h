#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What lies under the pointer as the note layer shows it, and the roll's delayed explanation card.

    The hover code, the key handler and the transport write the marks; the note layer reads them: the pitch
    point under the pointer, the selected note whose end grip lies nearest the pointer and the end grip the
    pointer is in. It also holds the two hint lines the status bar shows and the card that appears after the
    pointer has rested on a control for half a second (fading in over 150 ms on a small timer of its own).
*/
class RollHover
{
public:
    /** The pitch point under the pointer (note id -1: none). */
    int getPointNoteId() const noexcept { return pointNoteId; }
    bool isPointHovered (int noteId, int index) const noexcept { return noteId == pointNoteId && index == pointIndex; }
    void setPoint (int noteId, int index) noexcept
    {
        pointNoteId = noteId;
        pointIndex = index;
    }

    /** The selected note whose end grip lies nearest the pointer, -1 none. */
    int getGripNearNoteId() const noexcept { return gripNearNoteId; }
    void setGripNearNoteId (int noteId) noexcept { gripNearNoteId = noteId; }

    /** The note whose end grip the pointer lies in, -1 none. */
    int getGripUnderPointerNoteId() const noexcept { return gripUnderPointerNoteId; }
    bool isGripUnderPointer (int noteId) const noexcept { return gripUnderPointer && noteId == gripUnderPointerNoteId; }
    void setGripUnderPointer (bool under, int noteId) noexcept
    {
        gripUnderPointer = under;
        gripUnderPointerNoteId = noteId;
    }

    /** The roll's delayed explanation card (an empty title: none). */
    struct HoverHint
    {
        juce::String title, body, tip;
        juce::Rectangle<float> anchor, placement;
        double showAtMs = 0.0;

        /** Every text empty, every rectangle and time 0. */
        void clear() { *this = {}; }
    };

    static constexpr double cardDelayMs = 500.0;
    static constexpr double cardFadeMs = 150.0;

    const HoverHint& getCard() const noexcept { return card; }
    void setCard (const HoverHint& newCard) { card = newCard; }
    bool hasCard() const noexcept { return card.title.isNotEmpty(); }
    void clearCard()
    {
        card.clear();
        cardTimer.stopTimer();
    }

    /** Shows a card 500 ms after nowMs. When the three texts equal the current card's only the anchor is
        taken, so a card already waiting or shown keeps its time. Starts the card's timer.
    */
    void setHoverCard (juce::Rectangle<float> anchor, const juce::String& title, const juce::String& body,
                       const juce::String& tip, double nowMs);

    /** Where the card is drawn (an empty rectangle: the painter places it by its anchor). */
    void setCardPlacement (juce::Rectangle<float> placement) noexcept { card.placement = placement; }

    /** 0 before the card's time, rising to 1 over 150 ms after it; 0 without a card. */
    float getCardOpacity (double nowMs) const noexcept;
    bool isCardVisible (double nowMs) const noexcept { return getCardOpacity (nowMs) > 0.0f; }

    /** One tick of the card's timer at nowMs: true when the card's look changed since the last tick (the
        roll repaints then); stops the timer once the card is fully shown or gone.
    */
    bool tickCard (double nowMs);
    bool isCardTimerRunning() const noexcept { return cardTimer.isTimerRunning(); }

    /** Called by the card's timer when the card's look changed. */
    std::function<void()> onCardChanged;

    //==============================================================================
    /** The hint line for the header, tool column, timeline and LFO controls. */
    const juce::String& getHoverHintText() const noexcept { return hoverHintText; }
    void setHoverHintText (const juce::String& text) { hoverHintText = text; }

    /** The hint line for panels, lanes and the note area (drags and keys write it too). */
    const juce::String& getDragHintText() const noexcept { return dragHintText; }
    void setDragHintText (const juce::String& text) { dragHintText = text; }

    /** The line the status bar shows: the hover hint, else the drag hint. */
    const juce::String& getHintLine() const noexcept
    {
        return hoverHintText.isNotEmpty() ? hoverHintText : dragHintText;
    }

    /** Canvas marks the hover walk keeps for painting and for the next move. */
    struct Marks
    {
        int modePill = -1;
        int lfoDepthHandle = -1, lfoBand = -1;
        bool loopFlagHovered = false;
        bool rulerSoundHovered = false;
        bool edgeJoinHovered = false, endEdgeChosen = false;
        int curveTailNoteId = -1;
        bool cursorDotShown = false;
        float cursorDotX = 0.0f, cursorDotY = 0.0f;
    };
    Marks& marks() noexcept { return canvasMarks; }
    const Marks& marks() const noexcept { return canvasMarks; }

    /** Forgets the card and the transient marks (the pointer left the roll); the hint lines stay. */
    void clearTransient();

private:
    int pointNoteId = -1;
    int pointIndex = -1;
    int gripNearNoteId = -1;
    bool gripUnderPointer = false;
    int gripUnderPointerNoteId = -1;
    HoverHint card;
    float lastCardOpacity = 0.0f;
    juce::String hoverHintText, dragHintText;
    Marks canvasMarks;

    struct CardTimer : juce::Timer
    {
        explicit CardTimer (RollHover& h)
            : owner (h)
        {
        }
        void timerCallback() override;
        RollHover& owner;
    };
    CardTimer cardTimer { *this };
};

} // namespace velmora::ui
