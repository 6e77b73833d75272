#pragma once

#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/design/RollDesignSliders.h"
#include "ui/roll/drags/RollDragOutButton.h"
#include "ui/roll/paint/RollCanvasLayers.h"
#include "ui/roll/paint/RollChannelBadges.h"
#include "ui/roll/paint/RollDeletePops.h"
#include "ui/roll/paint/RollIcons.h"
#include "ui/roll/paint/RollNotePictures.h"
#include "ui/roll/paint/RollPlayheadPicture.h"
#include "ui/roll/paint/RollPointLabels.h"
#include "ui/roll/paint/RollUpperLayers.h"
#include "ui/roll/playback/RollPaintTrace.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/tools/RollQuickActionRail.h"
#include "ui/roll/tools/RollToolButtons.h"
#include "ui/roll/view/RollHeader.h"
#include "ui/roll/view/RollKeyboard.h"
#include "ui/roll/view/RollModePills.h"

#include <array>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The painters and the chrome: the note painter and layer, the paint pass's layers and frames, the header
    chrome, the grid image, note pictures, hover marks, cursors and icons, and the rectangles the painters keep.

    A part of PianoRollEditor's state, held by the canvas through a pointer and made in its constructor's
    initialisers in the order of RollCanvas*Parts (the state first). Only the canvas's own files include it.
*/
struct RollCanvasPaintParts
{
    RollCanvasPaintParts (PianoRollEditor& canvas, RollCanvasStateParts& state);
    ~RollCanvasPaintParts();

    RollPlayheadPicture playheadPicture;

    std::unique_ptr<RollExpressionPanelPainter> expressionPanelPainter;

    std::unique_ptr<RollNoteLayerView> noteLayerView;
    std::unique_ptr<RollDeletePopAnimation> deletePopAnimation;

    std::array<juce::Rectangle<float>, 2> segmentButtonRects {};

    int toolPillStripHeight = 0; ///< height of the strip holding the tool pills (set by its painter)
    juce::Rectangle<float> playbackBarButtonRects[2];

    std::unique_ptr<RollCanvasChromeCanvas> canvasChromeCanvas;
    std::unique_ptr<RollCanvasChrome> canvasChrome;

    RollQuickActionRail quickActionRail;
    RollModePills modePills;

    RollToolButtons toolButtons;

    std::unique_ptr<RollLfoOverlay> lfoOverlay;

    std::unique_ptr<RollNotePaintCanvas> notePaintCanvas;
    std::unique_ptr<RollNotePainter> notePainter;
    std::unique_ptr<RollNoteLayerCanvas> noteLayerCanvas;
    std::unique_ptr<RollNoteLayer> noteLayer;

    /** The Design panel's live slider values. */
    RollDesignSliders designSliders;

    /** The note pictures, the layer they are copied into and its frame (RollNotePainterSprites.cpp). */
    RollNotePictures notePictures;

    /** The hover marks the note layer shows and the explanation card. */
    RollHover pointerHover;
    RollCursors cursors;
    RollIcons icons;

    /** The drag-out button's bounds and looks. */
    RollDragOutButton dragOutButton;

    /** The theme's note colours as last applied to the notes, and the grid opacity. */
    std::unique_ptr<RollThemeLook> themeLook;

    RollDeletePops deletePops; ///< at most 128

    std::unique_ptr<RollPaintPass> paintPass;

    std::unique_ptr<RollHeaderChrome> headerChrome;

    std::unique_ptr<RollHeaderChromePainter> headerChromePainter;

    // The paint steps' trace and pixel probe (made after the paint pass, whose records it times into)
    std::unique_ptr<RollPaintTrace> paintTrace;

    // The value boxes over worked-on pitch points and the markers of notes with their own channel
    std::unique_ptr<RollPointLabels> pointLabels;
    std::unique_ptr<RollChannelBadges> channelBadges;

    // The strike labels of playback, and the runner on the focused note with the scrub trace
    std::unique_ptr<RollNoteStrikes> noteStrikes;
    std::unique_ptr<RollRunner> runner;

    /** The small overlays the paint pass draws from their own state records, and their rectangles. */
    std::unique_ptr<RollCanvasOverlays> canvasOverlays;

    /** The marquee, the selection boxes, the camera path and the razor line. */
    std::unique_ptr<RollOverlays> overlays;

    // The modifier tip beside the pointer and its poll (made by the constructor)
    std::unique_ptr<RollModifierTip> modifierTip;
    std::unique_ptr<PianoRollEditor::ModTipPoll> modTipPoll;

    /** The hover walk of the pointer's moves (made by the constructor). */
    std::unique_ptr<PianoRollEditor::HoverWalk> hoverWalk;

    // The frame the paint opens, the header, the canvas layers over it, the keyboard over the key column, the
    // layers over the keyboard and their sides of the roll (made by the constructor, gone first)
    RollOpenFrame openFrame;
    std::unique_ptr<RollKeyboard> keyboard;
    std::unique_ptr<RollUpperLayers> upperLayers;
    std::unique_ptr<RollHeader> header;
    std::unique_ptr<RollCanvasLayers> canvasLayers;

    JUCE_DECLARE_NON_COPYABLE (RollCanvasPaintParts)
};

} // namespace velmora::ui
