/*
 * Builds the canvas's state in declaration order and ties its parts together. The context binds
 * references to members that are constructed after it, which holds as long as no constructor reads
 * through them early. Parts made with the context then work on the same document, selection and
 * viewport, and the held fragment reaches the owner's preview through a small adapter.
 */
#include "ui/roll/canvas/RollCanvasStateParts.h"

#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorHost.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/document/RollHeldFragment.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/panels/RollStartupPrompts.h"
#include "ui/roll/playback/RollLiveVoice.h"
#include "ui/roll/pointer/PianoRollEditorFoldReleaseWatcher.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanRange.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewMoves.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The held fragment's audition: the canvas's owner's preview, whichever owner the canvas has at the time. */
class HeldFragmentOwnerAudition final : public RollHeldFragmentAudition
{
public:
    explicit HeldFragmentOwnerAudition (const PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    bool isPreviewPlaying() const override { return roll.getHost().isPreviewPlaying(); }
    bool startPreview (const std::vector<NoteData>& notes, double startBeat, double lengthBeats) override
    {
        return roll.getHost().onStartPreview (notes, startBeat, lengthBeats);
    }
    void stopPreview() override { roll.getHost().onStopPreview(); }

private:
    const PianoRollEditor& roll;
};
} // namespace

RollCanvasStateParts::RollCanvasStateParts (PianoRollEditor& canvas, NoteSequence& store)
    : services (canvas)
    , partContext { document, viewport, selection, snapping,  toolState,
                    services, rollHost, playback,  menuState, keyScale }
    , document (store)
    , toast { services }
    , computerKeyboard (std::make_unique<RollComputerKeyboard> (partContext, chordReadout))
    , heldFragment (
          std::make_unique<RollHeldFragment> (partContext, std::make_unique<HeldFragmentOwnerAudition> (canvas)))
{
    // previews is declared before computerKeyboard and so is constructed first; its raw pointer
    // can only be filled in here, and computerKeyboard keeps the ownership.
    previews.computerKeyboard = computerKeyboard.get();
}

// Defined here because unique_ptr needs the complete pointee types to delete them, and the
// includes above supply them.
RollCanvasStateParts::~RollCanvasStateParts() = default;

} // namespace velmora::ui
