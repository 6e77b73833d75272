#pragma once

#include "model/notes/types/NoteData.h"
#include "model/tools/timing/AdjustTiming.h"
#include "ui/roll/canvas/RollContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/panels/RollPanelComponent.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::model
{
class NoteSequence;
} // namespace velmora::model

namespace velmora::ui
{

class RollOpenPanels;

/** The Adjust Timing panel's text field: Up and Down step the value (onStep), every other key edits the text. */
class AdjField final : public juce::TextEditor
{
public:
    std::function<void (int)> onStep;

    bool keyPressed (const juce::KeyPress& key) override;
};

/**
    The Adjust Timing panel: a small draggable panel painted over the canvas that moves or resizes the selected
    notes, or moves selected pitch points or lane points, by an amount (ms, ticks, grid steps, 1/16, 1/32, 1/64) or
    to a typed bar.beat.tick or seconds position. Its one text field is a child of the canvas.

    Every change previews straight into the store in one batch (one publish): the notes as they were when the panel
    opened go back, then the adjusted ones go in. APPLY puts the kept notes back and writes the adjusted ones after
    one undo step, all in one publish, and gives the step back when nothing changed; CANCEL, Escape, the close box,
    a press outside the panel and a switch of store write the kept notes back by id and take no undo step. The
    last applied settings are kept as "adjustTimingLast" and repeatAdjustTiming runs them again. Message thread only.
*/
class RollAdjustTiming
{
public:
    /** The panel's component: a child of the roll while the panel is open. */
    RollPanelComponent& getPanelComponent() noexcept { return panelView; }

    struct HitAreas
    {
        juce::Rectangle<float> panel, closeBox, apply, cancel, minus, plus, field, dragStrip;
        std::array<juce::Rectangle<float>, 2> modes, formats;
        std::array<juce::Rectangle<float>, 6> units;
        std::array<juce::Rectangle<float>, 3> whatMoves;
    };

    RollAdjustTiming (const RollContext& context, RollOpenPanels& openPanels, juce::Component& canvas);
    ~RollAdjustTiming();

    bool isOpen() const noexcept { return open; }
    /** 0 notes, 1 pitch points, 2 lane points. */
    int getKind() const noexcept { return target.kind; }
    int getLane() const noexcept { return target.lane; }
    /** The notes as they were when the panel opened, in the roll's note order. */
    const std::vector<NoteData>& getSnapshot() const noexcept { return target.snapshot; }
    const std::set<std::pair<int, int>>& getSelectedPoints() const noexcept { return target.selectedPoints; }
    /** True while the panel is open on notes: the note layer outlines where they were. */
    bool showsOldPositions() const noexcept { return open && target.kind == 0 && ! target.snapshot.empty(); }

    AdjustTimingSettings& getSettings() noexcept { return settings; }
    const juce::String& getErrorText() const noexcept { return errorText; }
    const juce::String& getNoticeText() const noexcept { return noticeText; }
    const HitAreas& getHitAreas() const noexcept { return areas; }
    juce::Point<float> getDragOffset() const noexcept { return dragOffset; }
    bool isDragging() const noexcept { return dragging; }
    AdjField* getField() const noexcept { return field.get(); }

    /** Opens the panel on notes (0), the selected pitch points (1) or lane points (2), cancelling an open one
        first. Nothing to work on: "Select notes or points first." and the panel stays closed.
    */
    void showAdjustTiming (int kind);

    /** The lane point menu's way in: those points of that note's lane (1 pressure, 2 slide, 3 pan). */
    void showForLanePoints (int noteId, int lane, const std::vector<int>& indices);

    /** APPLY (true) or CANCEL (false). A failing apply keeps the panel open with its message. */
    void closeAdjustTiming (bool apply);

    /** +1 or -1: a grid step of the position in Move to, 1 of the amount (10 ticks) in Move by. */
    void stepAdjustTiming (int direction);

    /** The last applied Move by on the selection; true when it applied something. */
    bool repeatAdjustTiming();

    void updateAdjustTimingPreview();
    void refreshAdjustTimingField();

    /** Paints the panel (the last modal panel) and writes the hit rectangles; pointer lights what it is over. */
    void drawAdjustTimingPanel (juce::Graphics& g, juce::Point<float> pointer);

    /** A press while open; always true while open (a press outside cancels). False when closed. */
    bool adjustTimingPanelPressed (float x, float y);

    /** The panel's drag by its top strip; true while it is being dragged. */
    bool dragTo (juce::Point<float> position);
    bool release();

    /** A key while open: Return applies, Escape cancels, Up and Down step, every other key is consumed.
        False when closed.
    */
    bool keyPressed (const juce::KeyPress& key);

    void saveAdjustTimingSettings();
    void loadAdjustTimingSettings();

    /** The store the canvas shows is about to change: the panel cancels on the store it previewed in. */
    void endForStoreSwitch();

    /** True (with the canvas's own refusal shown) while another tool's window is open: the panel then stays closed,
        so that two previews never work on the same notes (set by the canvas).
    */
    std::function<bool()> blockedByOtherTool;

    /** Keeps an open LFO window in step after pitch points moved (set by the canvas). */
    std::function<void()> onPitchPointsMoved;

    /** The status line's tool hint while the panel is open (set by the canvas). */
    std::function<void (const juce::String&)> setToolHint;
    std::function<void()> clearToolHint;

private:
    AdjustTimingMetre metre() const;
    NoteSequence* liveStore() const noexcept;
    void writeNotes (NoteSequence& store, const std::vector<NoteData>& notes) const;
    void layoutPanel();
    void makeField();
    void removeField();
    void focusFieldSoon (int delayMs);
    juce::String positionOf (double beats) const;
    void switchMode (int newMode);
    void switchFormat (int newFormat);

    const RollContext& ctx;
    RollOpenPanels& panels;
    RollPanelView<RollAdjustTiming> panelView { "Adjust Timing" };
    juce::Component& owner;

    bool open = false;
    AdjustTimingTarget target;
    AdjustTimingSettings settings;
    juce::String errorText, noticeText;
    HitAreas areas;
    juce::Point<float> dragOffset, dragPressMouse, dragPressOffset;
    bool dragging = false;
    std::unique_ptr<AdjField> field;

    NoteSequence* openStore = nullptr;
    std::uint64_t openStoreSerial = 0;
    int laneNoteId = -1, laneKind = 1;
    std::vector<int> laneIndices;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollAdjustTiming)
    JUCE_DECLARE_NON_COPYABLE (RollAdjustTiming)
};

} // namespace velmora::ui
