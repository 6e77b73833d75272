#include "ui/roll/RollCanvasStateParts.h"

#include "ui/roll/PianoRollEditorFoldReleaseWatcher.h"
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

RollCanvasStateParts::RollCanvasStateParts (PianoRollEditor& canvas, NoteSequence& store)
    : partContext { document, viewport, selection, snapping, toolState, canvas, rollHost, playback, menuState, keyScale }
    , document (store)
    , toast { canvas }
    , computerKeyboard (std::make_unique<RollComputerKeyboard> (partContext, chordReadout))
    , heldFragment (std::make_unique<RollHeldFragment> (partContext, canvas))
{
    previews.computerKeyboard = computerKeyboard.get();
}

RollCanvasStateParts::~RollCanvasStateParts() = default;

} // namespace velmora::ui
