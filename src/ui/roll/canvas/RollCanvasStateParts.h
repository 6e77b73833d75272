#pragma once

#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/panels/RollStatusHints.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollHeaderBands.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The document and view state the canvas's RollContext refers to, the owner and processor links, and the
    small view state of the canvas (pattern offset, song length, start-up options, status line, toast).

    A part of PianoRollEditor's state, held by the canvas through a pointer and made in its constructor's
    initialisers in the order of RollCanvas*Parts (the state first). Only the canvas's own files include it.
*/
struct RollCanvasStateParts
{
    RollCanvasStateParts (PianoRollEditor& canvas, NoteSequence& store);
    ~RollCanvasStateParts();

    PianoRollEditor::Host* host = nullptr;
    RollHost* rollHost = nullptr;

    /** The canvas's services, which the context hands to the parts. */
    PianoRollEditor::Services services;

    // Declared before the parts that copy it; it refers to members declared further down, which it does not
    // read while they are made
    RollContext partContext;

    std::unique_ptr<RollCanvasLayout> canvasLayout;
    std::unique_ptr<RollStartupPrompts> startupPrompts;

    std::unique_ptr<RollPatternSwitch> patternSwitch;

    std::unique_ptr<RollViewMoves> viewMoves;
    std::unique_ptr<RollSongLength> songLength;

    /** The Note Design panel's state and the default note look (made by the constructor). */
    std::unique_ptr<RollNoteDesign> noteDesign;

    juce::uint32 lastPointAddTime = 0; ///< when a double click last added a pitch point

    double stampPreviewLength = 1.0; ///< the primary note's length when the last press began

    RollMenuState menuState;

    RollPreviews previews { partContext };

    /** The linked store and the working copy of its notes. */
    RollWorkingCopy document;

    /** Scroll, zoom, the canvas's size and bands, and the folded rows. */
    RollViewport viewport;

    /** The selected notes, the primary note, and the selected pitch points and segments. */
    RollSelection selection;

    /** The one toast card over the canvas. */
    RollToast toast;

    /** The follow mode, camera path and followed note, and the view kept while following. */
    RollFollow follow;

    /** The status line's message and its expiry. */
    RollStatusLine statusLine;

    /** The live chord readout's computer-keyboard notes and the playhead's last note-edge check. */
    RollChordReadout chordReadout;

    /** The playhead, the transport flag, the animation timer's interval, the play cursor and the loop. */
    RollPlayback playback;

    /** The key, scale, pitch grid and tuning snap. */
    RollKeyScale keyScale;
    RollTuningSnap tuningSnap { keyScale };

    /** The time grid, groove, snapping switches and chord bass options. */
    RollSnapping snapping;

    /** The expression panel under the roll. */
    RollExpressionPanel exprPanel;

    /** The tool and its options. */
    RollToolState toolState;

    /** The pitch LFO edited on the canvas and the LFO rails' placement. */
    RollLfoEdit lfoEdit;

    /** The scan layers and the audio-to-notes preview. */
    std::unique_ptr<RollScan> scan;
    /** The band of frequencies the scan layers show. */
    std::unique_ptr<RollScanRange> scanRange;

    /** The live voice trail and the voice print settings. */
    std::unique_ptr<RollLiveVoice> liveVoice;

    /** The header's bands and the navigation bar's flags. */
    RollHeaderBands headerBands;

    /** Computer-keyboard MIDI (its held notes fill the chord readout; the previews release it). */
    std::unique_ptr<RollComputerKeyboard> computerKeyboard;
    /** The held fragment under the mouse and its audition through the owner. */
    std::unique_ptr<RollHeldFragment> heldFragment;

    // Fold to Scale: the fold check repeated on every button release over the canvas and its children
    std::unique_ptr<PianoRollEditor::FoldReleaseWatcher> foldReleaseWatcher;

    JUCE_DECLARE_NON_COPYABLE (RollCanvasStateParts)
};

} // namespace velmora::ui
