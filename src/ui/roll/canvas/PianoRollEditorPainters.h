#pragma once

#include "ui/roll/canvas/PianoRollEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollChannelBadges;
class RollPointLabels;

/**
    One family of the canvas's parts, handed out by PianoRollEditor::getPainters(): the painters and what they keep
    between frames: the theme look, the note layer view, the delete pops, the playhead picture, the drag-out button,
    the point labels and channel badges, the strike labels and the runner, the overlays, the modifier tip, the
    cursors and the curve segment buttons' boxes.

    A view the canvas owns for its whole life; each accessor returns a part the canvas holds (a part "made on first
    use" is made by its accessor). Message thread only.
*/
class PianoRollEditor::Painters
{
public:
    explicit Painters (PianoRollEditor& owner) noexcept
        : canvas (owner)
    {
    }

    /** The marquee, selection boxes, camera path and razor line the paint pass draws (RollOverlays.h). */
    RollOverlays& getOverlays() noexcept;
    RollCursors& getCursors() noexcept;
    RollThemeLook& getThemeLook() noexcept;
    RollNoteLayerView& getNoteLayerView() noexcept;
    RollDeletePopAnimation& getDeletePopAnimation() noexcept;
    const RollPlayheadPicture& getPlayheadPicture() const noexcept;
    RollDragOutButton& getDragOutButton() noexcept;
    RollPointLabels& getPointLabels() noexcept;
    RollChannelBadges& getChannelBadges() noexcept;
    RollNoteStrikes& getNoteStrikes() noexcept;
    RollRunner& getRunner() noexcept;
    /** The small overlays the paint pass draws itself and the rectangles they keep (RollCanvasOverlays.h). */
    RollCanvasOverlays& getCanvasOverlays() noexcept;
    RollModifierTip& getModifierTip() noexcept;
    ModTipPoll& getModTipPoll() noexcept;
    /** The hover walk the pointer's moves run (PianoRollEditorHoverWalk.h). */
    HoverWalk& getHoverWalk() noexcept;
    /** The curve segment buttons' boxes (empty while not shown). */
    std::array<juce::Rectangle<float>, 2>& getSegmentButtonRects() noexcept;

private:
    PianoRollEditor& canvas;

    JUCE_DECLARE_NON_COPYABLE (Painters)
};

} // namespace velmora::ui
