#pragma once

#include "ui/roll/canvas/PianoRollEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The record cards over the canvas as the menus, keys and presses reach them: the Recording card opened and
    closed (with a repaint), and a press on the REC ARMED pill or its open record-arm card.

    Owned by the canvas for its whole life; it keeps a reference to the canvas. Message thread only.
*/
class PianoRollEditor::RecordCards
{
public:
    explicit RecordCards (PianoRollEditor& owner) noexcept
        : canvas (owner)
    {
    }

    void openMpeRecordModal();
    void closeMpeRecordModal();
    /** A press on the REC ARMED pill or the open record-arm card; true when one took it. */
    bool pressRecordArmCards (juce::Point<float> p, bool popupMenu);

private:
    PianoRollEditor& canvas;

    JUCE_DECLARE_NON_COPYABLE (RecordCards)
};

} // namespace velmora::ui
