#pragma once

#include "ui/roll/canvas/PianoRollEditor.h"

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollWidgetDrags;

/**
    The factories of the canvas's sides of its parts: each makes the narrow interface one part reaches the canvas
    through (its PianoRollEditor<Part>Canvas.cpp file defines it). Nested in the canvas, so a side may read the
    canvas's state parts. The constructor and the parts made on first use call them; only the canvas's own files
    include this header.
*/
struct PianoRollEditor::CanvasSides
{
    static std::unique_ptr<RollToolLauncherCanvas> makeToolLauncherCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollLfoBindingCanvas> makeLfoBindingCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollCanvasChromeCanvas> makeCanvasChromeCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollInstalledExtensionsCanvas> makeInstalledExtensionsCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollQuickStartCard> makeQuickStartCard (PianoRollEditor& canvas);
    // The heartbeat's side (PianoRollEditorHeartbeat.cpp)
    static std::unique_ptr<RollHeartbeatCanvas> makeHeartbeatCanvas (PianoRollEditor& canvas);
    /** The roll's own timer: each tick runs the heartbeat's tick, timed as the roll's timer step. */
    static std::unique_ptr<juce::Timer> makeHeartbeatTimer (PianoRollEditor& canvas);
    static std::unique_ptr<RollCurveGestureCanvas> makeCurveGestureCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollCanvasPressCanvas> makeCanvasPressCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollHeaderStripCanvas> makeHeaderStripCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollLaneStripCanvas> makeLaneStripCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollNotePaintCanvas> makeNotePaintCanvas (PianoRollEditor& canvas);
    static std::unique_ptr<RollNoteLayerCanvas> makeNoteLayerCanvas (PianoRollEditor& canvas);

    // The drag table's rows over the canvas's parts
    static std::unique_ptr<RollWidgetDrags> makeWidgetDrags (PianoRollEditor& canvas);
};

} // namespace velmora::ui
