#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    What lies under the pointer as the note layer shows it, and the roll's delayed explanation card.

    The hover code, the key handler and the transport write the marks; the note layer reads them: the pitch
    point under the pointer, the selected note whose end grip lies nearest the pointer and the end grip the
    pointer is in.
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
    struct Card
    {
        juce::String title, body, tip;
        juce::Rectangle<float> anchor, placement;
        juce::uint32 showTimeMs = 0;
    };

    const Card& getCard() const noexcept { return card; }
    void setCard (const Card& newCard) { card = newCard; }
    bool hasCard() const noexcept { return card.title.isNotEmpty(); }
    void clearCard() { card = {}; }

private:
    int pointNoteId = -1;
    int pointIndex = -1;
    int gripNearNoteId = -1;
    bool gripUnderPointer = false;
    int gripUnderPointerNoteId = -1;
    Card card;
};
