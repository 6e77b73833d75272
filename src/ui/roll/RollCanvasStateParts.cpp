/*
 * Builds the parts that a roll canvas is made of and wires them together. The parts share one
 * partContext instead of knowing the canvas, while the held fragment reaches the owner's preview
 * through a small adapter.
 */
#include "ui/roll/RollCanvasStateParts.h"

#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorFoldReleaseWatcher.h"
#include "ui/roll/PianoRollEditorHost.h"
#include "ui/roll/RollCanvasLayout.h"
#include "ui/roll/RollComputerKeyboard.h"
#include "ui/roll/RollHeldFragment.h"
#include "ui/roll/RollLiveVoice.h"
#include "ui/roll/RollNoteDesign.h"
#include "ui/roll/RollPatternSwitch.h"
#include "ui/roll/RollSongLength.h"
#include "ui/roll/RollStartupPrompts.h"
#include "ui/roll/RollViewMoves.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanRange.h"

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
        // The host is fetched anew on each call and not kept, so a change of owner takes effect at
        // the next call. The canvas must outlive this object.
        return roll.getHost().startPreview (notes, startBeat, lengthBeats);
    }
    void stopPreview() override { roll.getHost().stopPreview(); }

private:
    const PianoRollEditor& roll;
};
} // namespace

// Members are initialised in the order the class declares them, whatever the order of this list,
// so check the declarations before letting one initialiser read another member.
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
    // A plain pointer without ownership: it is valid only while computerKeyboard holds the same
    // object.
    previews.computerKeyboard = computerKeyboard.get();
}

RollCanvasStateParts::~RollCanvasStateParts() = default;

} // namespace velmora::ui
