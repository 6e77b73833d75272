/*
 * Lets the header chrome's painters read the editor through a narrow interface instead of the
 * whole class. The adapter keeps only a reference to the editor and looks up the state, press,
 * paint and command parts on each call. Painters therefore see current values, and the parts need
 * to exist when a getter runs rather than when the adapter is made.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasLayout.h"
#include "ui/roll/RollCanvasPaintParts.h"
#include "ui/roll/RollCanvasPressParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollHeaderChromePainter.h"
#include "ui/roll/RollNavControls.h"
#include "ui/roll/RollNoteLayerView.h"
#include "ui/roll/RollSongLength.h"
#include "ui/roll/stamp/RollChordAudition.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

std::unique_ptr<RollHeaderChromeCanvas> PianoRollEditor::CanvasSides::makeHeaderChromeCanvas (PianoRollEditor& canvas)
{
    /** The canvas's side of its header chrome's painters: its rectangles and bands, the content's end, the
        navigation controls, the playhead picture, the previews and the note layer's transient mark.
    */
    class HeaderChromeCanvas final : public RollHeaderChromeCanvas
    {
    public:
        explicit HeaderChromeCanvas (PianoRollEditor& c) noexcept
            : roll (c)
        {
        }

        const RollCanvasLayout& headerLayout() const override { return roll.getLayout(); }
        const RollHeaderBands& headerBands() const override { return roll.stateParts->headerBands; }
        // Computed anew on each call, so a painter that needs it several times in one pass can
        // keep the result.
        double headerContentEndBeat() const override { return roll.getSongLength().computeContentEndBeat(); }
        RollNavControls& headerNavControls() const override { return *roll.pressParts->navControls; }

        PlayheadPicture* headerPlayheadPicture() const override
        {
            // Null stands for a picture that is not valid at the moment, so callers check the
            // pointer before drawing from it.
            return roll.paintParts->playheadPicture.isValid() ? &roll.paintParts->playheadPicture.getPicture()
                                                              : nullptr;
        }

        RollPlayheadPicture::Look headerPlayheadLook() const override
        {
            return roll.paintParts->playheadPicture.getLook();
        }

        const RollPreviews& headerPreviews() const override { return roll.stateParts->previews; }
        std::vector<int> headerChordPreviewPitches() const override
        {
            // Returned by value: the caller's list stays as it was if the audition changes its
            // pitches afterwards.
            return roll.commandParts->chordAudition->keyboardHighlightPitches;
        }
        double headerTransientMarkBeat() const override
        {
            return roll.paintParts->noteLayerView->getTransientMarkBeat();
        }
        bool headerRulerSoundHovered() const override
        {
            return roll.paintParts->pointerHover.marks().rulerSoundHovered;
        }

    private:
        PianoRollEditor& roll;
    };

    // The adapter holds a plain reference to the canvas, so it must not be used after the editor
    // is destroyed.
    return std::make_unique<HeaderChromeCanvas> (canvas);
}

} // namespace velmora::ui
