/*
 * Builds the live tools with their perform overlay, wires them to the roll through callbacks, and
 * paints the overlay. The callbacks read the pointer, wheel axis, song length and note store when
 * they are called, not when they are set. Painting gathers the gesture, playback, view and
 * settings into one struct, draws from it, and keeps the returned hit areas in the overlay.
 */
#include "engine/settings/AppSettings.h"
#include "ui/roll/PerformOverlay.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RecordedCurveCleanup.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasPressParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollCommandKeys.h"
#include "ui/roll/RollKeys.h"
#include "ui/roll/RollLiveTools.h"
#include "ui/roll/RollLoop.h"

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void PianoRollEditor::CanvasSides::makeLiveTools (PianoRollEditor& canvas)
{
    // stateParts, commandParts and pressParts->keys must exist before this call, since they are
    // dereferenced here.
    auto& state = *canvas.stateParts;
    auto& commands = *canvas.commandParts;

    // The overlay comes first because the live tools take a reference to it in their constructor.
    commands.performOverlay = std::make_unique<PerformOverlay>();
    commands.liveTools =
        std::make_unique<RollLiveTools> (state.partContext, state.previews, state.playback, *commands.performOverlay);
    auto& live = *commands.liveTools;

    // The pointer over the roll, with the keys and the button that round or free its pitch
    live.pointer = [&canvas]
    {
        const auto at = canvas.getMouseXYRelative().toFloat();
        const auto mods = juce::ModifierKeys::currentModifiers;
        PerformPointer p;
        p.position = at;
        // True only inside the roll and at or below the top of the note area: with that top at y =
        // 60, a pointer at 59 gives false and one at 60 gives true.
        p.belowHeader =
            canvas.getLocalBounds().toFloat().contains (at) && at.y >= canvas.stateParts->viewport.getNoteArea().getY();
        p.shift = mods.isShiftDown();
        p.ctrl = mods.isCtrlDown();
        p.rightButton = mods.isRightButtonDown();
        return p;
    };

    // The W key's wheel axis is the expression the gesture sends and records
    live.expressionTarget = [&canvas] { return canvas.pressParts->keys->getCommandKeys().getWheelAxis(); };
    live.songLengthBeats = [&canvas] { return canvas.commandParts->loop->getEffectiveSongLengthBeats(); };

    // Escape drops a recording gesture: no note, and the live note ends
    canvas.pressParts->keys->onPerformEscape = [&live]
    {
        // False tells the caller that no gesture was active or pending, so this Escape ended
        // nothing.
        if (! (live.performActive || live.performPending))
            return false;

        live.endPerform (false);
        return true;
    };

    // A recorded curve goes through the recordings' clean-up (vibrato as LFOs when the setting asks for it)
    live.cleanNoteCurve = [&canvas] (int noteId)
    {
        if (auto* store = canvas.stateParts->document.getStore())
            velmora::ui::cleanNoteCurve (*store, noteId, false, getAppSettings().getBool ("recordCaptureLFOs"));
    };
}

RollLiveTools& PianoRollEditor::Tools::getLiveTools() noexcept { return *canvas.commandParts->liveTools; }

PerformOverlay& PianoRollEditor::Tools::getPerformOverlay() noexcept { return *canvas.commandParts->performOverlay; }

void PianoRollEditor::paintPerformOverlay (juce::Graphics& g)
{
    auto& overlay = getTools().getPerformOverlay();
    const auto& view = stateParts->viewport;

    if (stateParts->toolState.currentTool != RollTool::perform)
    {
        // Clearing the hit areas keeps those of the last perform paint from lingering under
        // another tool.
        overlay.hits = {};
        return;
    }

    const auto& live = getTools().getLiveTools();
    const auto& settings = getAppSettings();
    const float rowHeight = view.getRowHeight();

    PerformOverlayView v;
    v.performTool = true;
    // A pointer to the overlay's own samples, not a copy; the struct is used only within this
    // paint.
    v.stroke = &overlay.performSamples;
    v.recording = live.performActive;
    v.playing = stateParts->playback.isRunning();
    v.settingsOpen = overlay.performPanelOpen;
    v.playheadBeat = stateParts->playback.getPlayheadBeat();
    v.noteArea = view.getNoteArea().toNearestInt();
    v.componentWidth = getWidth();
    v.rowHeight = rowHeight;
    v.xOfBeat = [&view] (double beat) { return view.beatToX (beat); };
    // Adds half a row to what pitchToY returns: with rows 20 pixels high, y = 100 becomes 110.
    v.yOfPitch = [&view, rowHeight] (double pitch) { return view.pitchToY (pitch) + rowHeight * 0.5f; };
    v.noteAtY = [&view] (float y) { return view.yToNoteNumber (y); };
    v.noteName = [this] (int note) { return getServices().getRowLabel (note); };

    // The pointer and its pitch are set only while the mouse is over the roll or its children, or
    // dragging; otherwise both keep the struct's defaults.
    if (const auto at = getMouseXYRelative().toFloat(); isMouseOverOrDragging (true))
    {
        v.pointer = at;
        v.pointerPitch = live.pitchAt (at, false, false);
    }

    v.simplifyMode = settings.getInt ("recordSimplifyMode");
    v.simplifyStrength = settings.getFloat ("recordSimplifyStrength");
    v.simplifyStrengthExpr = settings.getFloat ("recordSimplifyStrengthExpr");
    v.captureLfos = settings.getBool ("recordCaptureLFOs");

    // The hit areas come from the drawing itself, so they match what was just painted.
    overlay.hits = drawPerformOverlay (g, v);
}

} // namespace velmora::ui
