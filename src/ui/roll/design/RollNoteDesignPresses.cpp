/*
 * Turns mouse input on the Note Design card into changes of the design state and of the target
 * notes. A paint stores the rectangles of the controls it drew, and presses, drags and cursor
 * queries are tested against those, so nothing can be hit before a first paint. A press goes
 * through the frame and fill controls, then the scrolling area, and sets a flag in the shared
 * design state that tells later drags what is held, until release clears it. Colour picks go
 * through that state, while note fields are written to the store by editTargets, which then
 * refreshes the working copy.
 */
#include "ui/roll/design/RollNoteDesignPresses.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/design/NoteDesignRange.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "engine/tuning/NoteNames.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/types/CCLaneTitle.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/design/RollDesignPanelHits.h"
#include "ui/roll/design/RollGradients.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/DeferredDelete.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The index of the first rectangle of a list that holds p (inside the viewport when body is set), or -1. */
int noteDesignHitIndex (const std::vector<juce::Rectangle<float>>& list, juce::Point<float> p,
                        const NoteDesignCardHits& hits, bool body)
{
    // List order decides when rectangles overlap: the first match wins. Empty rectangles belong to
    // controls the last paint did not draw and are passed over in both modes.
    for (size_t i = 0; i < list.size(); ++i)
        if (body ? hits.inBody (list[i], p) : (! list[i].isEmpty() && list[i].contains (p)))
            return (int) i;

    return -1;
}

bool noteDesignOn (juce::Rectangle<float> r, juce::Point<float> p) noexcept { return ! r.isEmpty() && r.contains (p); }

/** The fraction of x across r, clamped to lo..hi. */
float noteDesignFractionOn (juce::Rectangle<float> r, float x, float lo, float hi) noexcept
{
    // A press at x = 150 on a rectangle starting at 100 and 200 wide gives 0.25. The divisor of at
    // least 1 keeps an empty rectangle from dividing by zero. A NaN would pass through jlimit
    // unchanged, since its comparisons are all false, so any non-finite fraction becomes lo first.
    const float f = (x - r.getX()) / std::max (1.0f, r.getWidth());
    return juce::jlimit (lo, hi, std::isfinite (f) ? f : lo);
}

// The sort is stable, so stops at equal positions keep their order. The fill bar press relies on
// this to find the stop it has just appended.
void noteDesignSortStops (ColourStopList& stops)
{
    std::stable_sort (stops.begin(), stops.end(),
                      [] (const ColourStop& a, const ColourStop& b) { return a.position < b.position; });
}
} // namespace

// canvas is a reference to the object that canvasSide owns. Members are initialised in the order
// of their declaration, so canvasSide has to be declared before canvas.
RollNoteDesignPresses::RollNoteDesignPresses (RollNoteDesign& designState, const RollContext& context,
                                              std::unique_ptr<Canvas> side, RollDesignPanelHits& editingControls)
    : design (designState)
    , ctx (context)
    , canvasSide (std::move (side))
    , canvas (*canvasSide)
    , editHits (editingControls)
    , painter (designState)
{
}

// Gathers what the card shows into a view for the painter, or empties the kept rectangles and the
// card layer when the card is closed. The painter also fills editHits, which the roll shares, so
// both sets of rectangles describe the same frame.
void RollNoteDesignPresses::paint (juce::Graphics& g, juce::Rectangle<float> roll, juce::Point<float> pointer)
{
    if (! isOpen())
    {
        painter.clearHits();
        painter.getCardLayer().reset();
        editHits = {};
        return;
    }

    NoteDesignCardView view;
    view.designNote = designNote();
    view.lanes = &ctx.document.ccLanes;
    view.globalNoteWidth = canvas.getGlobalNoteWidth();
    view.referencePitchHz = canvas.getReferencePitchHz();
    view.middleCOctave = engine::effectiveMiddleCOctave();
    view.accent = juce::Colour (getThemeManager().getAccentColour());
    view.pointer = pointer;

    // The working copy changes only through a new version: a note at the same place in the same version is the same
    if (view.designNote != nullptr)
        view.designNoteStamp = (std::uint64_t) ctx.document.getVersion() * 0x9e3779b97f4a7c15ull
                               ^ (std::uint64_t) reinterpret_cast<std::uintptr_t> (view.designNote);

    // The recent colours are read from the settings just in brush mode; otherwise the list in the
    // view stays empty.
    if (design.getState().designBrushMode)
        view.recentBrushColours = getAppSettings().getBrushRecentColours();

    painter.drawColorPicker (g, roll, view, &editHits);
}

RollNoteDesignPresses::~RollNoteDesignPresses() = default;

bool RollNoteDesignPresses::isOpen() const noexcept { return design.getState().designPanelOpen; }

// Null in brush mode, for a negative id, and when the lookup finds no note, so each caller has to
// test it. The note is looked up again on each call instead of being kept, because edits refresh
// the working copy it lives in.
const NoteData* RollNoteDesignPresses::designNote() const
{
    const auto& st = design.getState();
    return st.designBrushMode || st.designNoteId < 0 ? nullptr : ctx.document.findWorkingNote (st.designNoteId);
}

// The single route by which this class itself writes note fields. The change runs on each target
// of the design inside one store edit and returns true when it altered the note. Without a store
// nothing happens at all, and the state keeps its flags. Callers pass undoStep = false for the
// moves of a drag.
void RollNoteDesignPresses::editTargets (bool undoStep, const std::function<bool (NoteData&)>& change)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    // The targets are read before the edit opens. The inner block ends both the scope and the edit
    // before the working copy is refreshed below.
    const auto targets = design.designTargets();
    {
        auto edit = store->edit (undoStep ? NoteSequence::UndoStep::take : NoteSequence::UndoStep::none);
        const NoteEdits::Scope scope (edit);

        for (const int id : targets)
            scope.editNote (id, change);

        edit.commit();
    }

    // Any edit of the notes means the card no longer stands for the default design, so the flag
    // drops even when no target reported a change.
    design.getState().designUseDefault = false;
    ctx.document.syncNotesFromStore();
}

//==============================================================================
void RollNoteDesignPresses::press (juce::Point<float> p, bool rightButton)
{
    // A closed card ignores presses completely, including those on the pitch range lines.
    if (! isOpen())
        return;

    // A press on the Global pitch range's MIN or MAX line beside the card holds that line for the drag
    if (auto& st = design.getState();
        ! rightButton && ! getHits().panel.contains (p) && designRangeLinesShown (ctx, st))
    {
        DesignRangeLinesView lines;
        lines.minPitch = st.designRangeMinPitch;
        lines.maxPitch = st.designRangeMaxPitch;

        if (const int line = designRangeLineAt (ctx, lines, p); line != 0)
        {
            // The line number in designRangeHoverLine is what drag tests first: 1 moves the
            // minimum, any other non-zero value the maximum. Returning here also keeps the press
            // from reaching pressFrameAndFill, where a press outside the panel closes the card.
            st.designRangeHoverLine = line;
            ctx.services.repaintCanvas();
            return;
        }
    }

    const bool reachedControl = pressFrameAndFill (p, rightButton);

    // The result is true for a press that a control took and that may have changed the look.
    // isOpen is asked again because the press itself can have closed the card, and a closed card
    // gets no preview.
    if (reachedControl && isOpen())
        design.previewNoteDesign();

    // A closed card keeps no rectangles: nothing of it can be hit or read back
    if (! isOpen())
    {
        painter.clearHits();
        editHits = {};
    }

    ctx.services.repaintCanvas();
}

// Tells whether p is on a control that edits the design. The header band, the default tick, Save
// as Default, the tabs, Cancel and Apply are left out on purpose: pressFrameAndFill uses the
// answer to decide whether a press has to leave the default design first.
bool RollNoteDesignPresses::isEditingControl (juce::Point<float> p) const
{
    const auto& h = getHits();

    for (const auto r : { h.square, h.hueBar, h.fillSolid, h.fillGradient, h.fillByExpression, h.fillBar })
        if (noteDesignOn (r, p))
            return true;

    for (const auto* list : { &h.fillMarkers, &h.swatchPairs, &h.recentColours })
        if (noteDesignHitIndex (*list, p, h, false) >= 0)
            return true;

    // Everything tested after this point belongs to the scrolling area. A control scrolled out of
    // view still has a rectangle, so without this gate it could be hit through the header or
    // footer.
    if (! h.viewport.contains (p))
        return false;

    for (const auto* list : { &h.presetCells, &h.savedDesignRows, &h.savedDesignDeletes, &h.pointSwatches,
                              &h.exprSources, &h.gradientPresetCells, &h.exprHandles, &h.savedGradientRows,
                              &h.savedGradientDeletes, &h.widthSources, &h.widthRanges })
        if (noteDesignHitIndex (*list, p, h, true) >= 0)
            return true;

    // The plain test without the viewport is enough here, because the viewport was checked above.
    for (const auto r :
         { h.saveDesign,        h.designOk,     h.pointAuto,  h.pointCustom,  h.pitchRelative, h.pitchGlobal,
           h.pitchLow,          h.pitchHigh,    h.pitchNote,  h.pitchHz,      h.exprLane,      h.gradientReset,
           h.exprBar,           h.saveGradient, h.gradientOk, h.thicknessRow, h.thicknessMode, h.widthFixed,
           h.widthByExpression, h.widthLane,    h.widthInvert })
        if (noteDesignOn (r, p))
            return true;

    return false;
}

bool RollNoteDesignPresses::isOnDesignControl (juce::Point<float> p) const { return isOpen() && isEditingControl (p); }

// The order of the tests is the priority, as the first control holding p takes the press. True
// asks press for a preview; false is returned for a press outside, on the header band, on Cancel
// or Apply, and on empty card area.
bool RollNoteDesignPresses::pressFrameAndFill (juce::Point<float> p, bool rightButton)
{
    auto& st = design.getState();
    const auto& h = getHits();

    // A press outside the card cancels it (the focused note's handles are not drawn while it is open)
    if (! h.panel.contains (p))
    {
        design.closeNoteDesignPanel();
        return false;
    }

    if (noteDesignOn (h.tickRow, p))
    {
        design.toggleUseDefaultDesign();
        return true;
    }

    if (noteDesignOn (h.saveDefault, p))
    {
        design.saveAsDefaultDesign();
        return true;
    }

    // Tested after the tick row and Save as Default, so where those lie on the band they work as
    // buttons and do not start a move of the card.
    if (noteDesignOn (h.headerBand, p) && ! rightButton)
    {
        st.draggingPanel = true;
        // Stores the distance between pointer and offset so the card does not jump. With an offset
        // of (10, 5) and a press at (110, 45) the grab is (100, 40); a drag to (120, 50) then
        // gives the offset (20, 10).
        panelGrab = p - st.designPanelOffset;
        ctx.services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);
        return false;
    }

    if (noteDesignOn (h.tabColour, p) || noteDesignOn (h.tabShape, p))
    {
        // The tabs share one scroll position and their contents differ, so a switch starts at the
        // top and drops the selected gradient stop.
        st.designTab = noteDesignOn (h.tabShape, p) ? 1 : 0;
        st.selectedExprStop = -1;
        st.designScroll = 0.0f;
        return true;
    }

    // The first edit while the default design is in use leaves that design. The undo state is
    // pushed before leaveDefaultDesign so that it holds the situation before the switch. There is
    // no return: the same press goes on to work on the control below.
    if (st.designUseDefault && ! st.designBrushMode && isEditingControl (p))
    {
        if (auto* store = ctx.document.getStore())
            store->pushUndoState();

        design.leaveDefaultDesign();
    }

    if (noteDesignOn (h.square, p))
    {
        st.pickerSaturation = noteDesignFractionOn (h.square, p.x, 0.0f, 1.0f);
        // Brightness runs from 1 at the top edge to 0 at the bottom. For a square starting at y =
        // 100 and 140 high, a press at y = 135 gives 1 - 35 / 140 = 0.75.
        st.pickerBrightness =
            juce::jlimit (0.0f, 1.0f, 1.0f - (p.y - h.square.getY()) / std::max (1.0f, h.square.getHeight()));
        design.applyNoteDesignColour();
        // Set so that later moves keep changing the colour. drag uses the same formulas, and they
        // clamp, so a pointer that leaves the square holds the nearest edge value.
        st.draggingPicker = true;
        return true;
    }

    if (noteDesignOn (h.hueBar, p))
    {
        st.pickerHue = juce::jlimit (0.0f, 1.0f, (p.y - h.hueBar.getY()) / std::max (1.0f, h.hueBar.getHeight()));
        design.applyNoteDesignColour();
        st.draggingHue = true;
        return true;
    }

    if (noteDesignOn (h.fillSolid, p))
    {
        // Solid edits the top colour alone, so the inner stop and the bottom end are deselected
        // before the picker is loaded from the top colour. Otherwise the picker would go on
        // editing a colour that is no longer on show.
        design.resetExprColours();
        st.designGradient = false;
        st.designUseDefault = false;
        st.selectedInnerStop = -1;
        st.designEditingBottom = false;
        design.setPickerFromColour (st.designTopColour);
        return true;
    }

    if (noteDesignOn (h.fillGradient, p))
    {
        design.resetExprColours();
        st.designGradient = true;
        st.designUseDefault = false;
        return true;
    }

    // The fill bar's markers, the last first: the ends pick the top or bottom colour, an inner one its stop
    for (int k = (int) h.fillMarkers.size() - 1; k >= 0; --k)
    {
        if (! noteDesignOn (h.fillMarkers[(size_t) k], p))
            continue;

        const int last = (int) h.fillMarkers.size() - 1;
        // Marker 0 is the top colour, the last one the bottom, and marker k between them is inner
        // stop k - 1. With four markers, k = 1 and 2 are stops 0 and 1, and k = 3 is the bottom.
        // The size test guards against markers painted before the list became shorter.
        const bool inner = k > 0 && k < last && k - 1 < (int) st.designInnerStops.size();

        // A right press deletes an inner stop and falls back to editing the top colour. On an end
        // marker it is taken without effect, since the two ends cannot be removed.
        if (rightButton)
        {
            if (inner)
            {
                st.designInnerStops.erase (st.designInnerStops.begin() + (k - 1));
                st.selectedInnerStop = -1;
                st.designEditingBottom = false;
                design.setPickerFromColour (st.designTopColour);
            }

            return true;
        }

        st.selectedInnerStop = inner ? k - 1 : -1;
        st.designEditingBottom = k == last;
        design.setPickerFromColour (inner       ? st.designInnerStops[(size_t) (k - 1)].colour
                                    : k == last ? st.designBottomColour
                                                : st.designTopColour);

        // Just inner stops can be dragged; the end markers are selected but stay in place.
        if (inner)
            st.draggedInnerStop = k - 1;

        st.designUseDefault = false;
        return true;
    }

    if (noteDesignOn (h.fillBar, p))
    {
        if (rightButton)
            return true;

        // Limits of 0.02 and 0.98 keep a new stop off the two ends, where its marker would cover
        // theirs.
        const float position = noteDesignFractionOn (h.fillBar, p.x, 0.02f, 0.98f);
        auto drawn = design.getDesignColourStops();

        // Works on a copy used for sampling. Inner stops are held strictly between 0 and 1 there,
        // so none coincides with an end of the gradient.
        for (size_t i = 1; i + 1 < drawn.size(); ++i)
            drawn[i].position = juce::jlimit (0.001f, 0.999f, drawn[i].position);

        // The new stop takes the colour the bar already has at that place, so adding it hardly
        // alters the gradient until the user picks another colour.
        const auto colour = gradientColourAt (drawn, position).getARGB();
        st.designInnerStops.push_back ({ position, colour });
        noteDesignSortStops (st.designInnerStops);
        int index = -1;

        // There is no break, so the last match wins. The stable sort places the appended stop
        // after older ones at the same position, which makes that last match the new stop and not
        // an older neighbour.
        for (size_t i = 0; i < st.designInnerStops.size(); ++i)
            if (std::abs (st.designInnerStops[i].position - position) < 1.0e-6f)
                index = (int) i;

        // Selected and held at once, so the press that creates a stop can go straight on to drag
        // it.
        st.selectedInnerStop = st.draggedInnerStop = index;
        st.designEditingBottom = false;
        st.designUseDefault = false;
        design.setPickerFromColour (colour);
        return true;
    }

    if (const int i = noteDesignHitIndex (h.swatchPairs, p, h, false); i >= 0)
    {
        // The index is used unchecked, so the painter must not store more pairs than there are
        // presets.
        const auto& preset = noteDesignColourPresets()[(size_t) i];
        st.designTopColour = preset.light;
        st.designBottomColour = preset.dark;
        // A pair stands for a plain two-colour fill, so inner stops go and their selection with
        // them. The picker stays on the end that was being edited.
        st.designInnerStops.clear();
        st.selectedInnerStop = -1;
        design.setPickerFromColour (st.designEditingBottom ? st.designBottomColour : st.designTopColour);
        st.designUseDefault = false;
        return true;
    }

    if (const int i = noteDesignHitIndex (h.recentColours, p, h, false); i >= 0)
    {
        // The list is fetched again and may be shorter than the one painted, hence the check of i.
        // One colour goes to both ends, which gives a fill without a gradient.
        const auto recent = getAppSettings().getBrushRecentColours();

        if (i < recent.size())
        {
            st.designTopColour = st.designBottomColour = recent[i];
            design.setPickerFromColour (recent[i]);
        }

        return true;
    }

    if (const int i = noteDesignHitIndex (h.presetCells, p, h, true); i >= 0)
    {
        const auto& preset = noteDesignColourPresets()[(size_t) i];
        st.designTopColour = preset.light;
        st.designBottomColour = preset.dark;
        design.setPickerFromColour (st.designEditingBottom ? st.designBottomColour : st.designTopColour);
        st.designUseDefault = false;
        return true;
    }

    if (h.inBody (h.saveDesign, p))
    {
        // A second press on the same button closes the name entry again. The text is emptied both
        // ways, so each entry starts blank.
        st.namingDesign = ! st.namingDesign;
        st.designNameText.clear();
        return true;
    }

    if (st.namingDesign && h.inBody (h.designOk, p))
    {
        design.saveDesign();
        return true;
    }

    // Deletes are tested before the rows, so where a delete rectangle lies on its row the press
    // does not load the design instead.
    if (const int i = noteDesignHitIndex (h.savedDesignDeletes, p, h, true); i >= 0)
    {
        design.deleteSavedDesign (i);
        return true;
    }

    if (const int i = noteDesignHitIndex (h.savedDesignRows, p, h, true); i >= 0)
    {
        design.loadSavedDesign (i);
        return true;
    }

    // Comes before Cancel and Apply, and its controls in the scrolling area are hit just inside
    // the viewport, so a row scrolled under the footer does not take their presses.
    if (pressExpressionAndShape (p, rightButton))
        return true;

    if (noteDesignOn (h.cancel, p))
    {
        design.closeNoteDesignPanel();
        return false;
    }

    if (noteDesignOn (h.apply, p))
    {
        design.applyNoteDesign();
        return false;
    }

    return false;
}

//==============================================================================
bool RollNoteDesignPresses::pressExpressionAndShape (juce::Point<float> p, bool rightButton)
{
    auto& st = design.getState();
    const auto& h = getHits();
    const auto* note = designNote();

    if (h.inBody (h.thicknessRow, p))
    {
        // The press asks for an undo step and the drag that follows asks for none, so moving the
        // slider does not add a step for each mouse move.
        setLineWidthFromTrack (p.x, true);
        st.draggingLineWidth = true;
        return true;
    }

    if (h.inBody (h.thicknessMode, p))
    {
        // A negative lineWidth means the note follows the global width. A note with its own 0.5
        // goes to -1; pressed again it takes the current global width, for example 1.0, as its own
        // value, so the switch itself does not change the thickness.
        const float width = note != nullptr && note->lineWidth >= 0.0f ? -1.0f : canvas.getGlobalNoteWidth();
        // std::exchange stores the new width and returns the old one, so the comparison tells
        // editNote whether this note really changed.
        editTargets (true, [width] (NoteData& n) { return std::exchange (n.lineWidth, width) != width; });
        return true;
    }

    if (h.inBody (h.pointAuto, p))
    {
        editTargets (true,
                     [] (NoteData& n)
                     {
                         const bool wasOn = n.pointColourOn;
                         n.pointColourOn = false;
                         return wasOn;
                     });
        return true;
    }

    // Counts as a change when the point colour was off, even if the stored colour is the same,
    // because turning it on alters what the note shows.
    const auto setPointColour = [this] (std::uint32_t colour)
    {
        editTargets (true,
                     [colour] (NoteData& n)
                     {
                         const bool changed = ! n.pointColourOn || n.pointColour != colour;
                         n.pointColourOn = true;
                         n.pointColour = colour;
                         return changed;
                     });
    };

    if (h.inBody (h.pointCustom, p))
    {
        // Custom starts from one fixed colour; the swatches replace it afterwards.
        setPointColour (0xfffbbf24u);
        return true;
    }

    if (const int i = noteDesignHitIndex (h.pointSwatches, p, h, true); i >= 0)
    {
        setPointColour (noteDesignPointColours()[(size_t) i]);
        return true;
    }

    if (pressWidthControls (p))
        return true;

    // The design note's gradient index is written together with the source to every target. Notes
    // that had different presets therefore end up with the same one as the design note, or 0
    // without one.
    const int preset = note != nullptr ? note->exprGradientIndex : 0;
    const auto setSource = [this, preset] (int source)
    {
        editTargets (true,
                     [source, preset] (NoteData& n)
                     {
                         const bool changed = n.exprColourSource != source || n.exprGradientIndex != preset;
                         n.exprColourSource = source;
                         n.exprGradientIndex = preset;
                         return changed;
                     });
    };

    // "By expression" of FILL starts on velocity, whatever source came before
    if (noteDesignOn (h.fillByExpression, p))
    {
        setSource (1);
        return true;
    }

    if (const int i = noteDesignHitIndex (h.exprSources, p, h, true); i >= 0)
    {
        // The button index is not the source id: the ids skip 2, so the second button (index 1)
        // gives source 3.
        setSource (noteDesignSourceIds[(size_t) i]);
        return true;
    }

    if (h.inBody (h.pitchRelative, p) || h.inBody (h.pitchGlobal, p))
    {
        // The mapping is part of the card's state and not a field of the note. There is nothing to
        // write to the store, and just the working copy is refreshed.
        st.designPitchGlobal = h.inBody (h.pitchGlobal, p);
        ctx.document.syncNotesFromStore();
        return true;
    }

    if (h.inBody (h.pitchLow, p) || h.inBody (h.pitchHigh, p))
    {
        editDesignRangeBound (h.inBody (h.pitchHigh, p));
        return true;
    }

    if (h.inBody (h.pitchNote, p) || h.inBody (h.pitchHz, p))
    {
        // Only the unit for showing and typing the bounds changes. The bounds themselves stay
        // pitches, so no refresh of the notes is needed.
        st.designRangeInHz = h.inBody (h.pitchHz, p);
        return true;
    }

    if (h.inBody (h.exprLane, p))
    {
        showLaneMenu (false);
        return true;
    }

    if (const int k = noteDesignHitIndex (h.gradientPresetCells, p, h, true); k >= 0)
    {
        const auto& presets = gradientPresets();

        // Stops are copied into the notes and the index is set to -1, which marks a note as having
        // its own list instead of naming a preset. The colour source of the design note goes to
        // all targets along with them.
        if (k < (int) presets.size() && note != nullptr)
        {
            const int source = note->exprColourSource;
            const auto stops = presets[(size_t) k].stops;
            editTargets (true,
                         [source, &stops] (NoteData& n)
                         {
                             // The preset the note already wears changes nothing and leaves no undo step
                             const bool changed = n.exprColourSource != source || n.exprGradientIndex != -1
                                                  || n.exprGradientStops != stops;
                             n.exprColourSource = source;
                             n.exprGradientIndex = -1;
                             n.exprGradientStops = stops;
                             return changed;
                         });
        }

        st.selectedExprStop = -1;
        return true;
    }

    if (pressGradientEditor (p, rightButton))
        return true;

    if (h.inBody (h.saveGradient, p))
    {
        st.namingGradient = ! st.namingGradient;
        st.gradientNameText.clear();
        return true;
    }

    if (st.namingGradient && h.inBody (h.gradientOk, p))
    {
        design.saveGradient();
        return true;
    }

    if (const int i = noteDesignHitIndex (h.savedGradientDeletes, p, h, true); i >= 0)
    {
        design.deleteSavedGradient (i);
        return true;
    }

    if (const int i = noteDesignHitIndex (h.savedGradientRows, p, h, true); i >= 0)
    {
        design.applySavedGradient (i);
        return true;
    }

    return false;
}

// Edits the stops of the expression gradient: reset, select or remove a handle, and insert a stop
// on the bar. Without a design note there is nothing to edit and the press is passed on.
bool RollNoteDesignPresses::pressGradientEditor (juce::Point<float> p, bool rightButton)
{
    auto& st = design.getState();
    const auto& h = getHits();
    const auto* note = designNote();

    if (note == nullptr)
        return false;

    if (h.inBody (h.gradientReset, p))
    {
        // Read from the design note once, outside the change, so every target gets the same source
        // and not its own.
        const int source = note->exprColourSource;
        editTargets (true,
                     [source] (NoteData& n)
                     {
                         n.exprGradientStops.clear();
                         n.exprColourSource = source;
                         n.exprGradientIndex = 0;
                         return true;
                     });
        st.selectedExprStop = -1;
        return true;
    }

    // The list comes from the design and not straight from the note, so a gradient the note does
    // not store itself can be edited too. writeStops then stores the result as the targets' own
    // list, with index -1.
    auto stops = design.effectiveExprGradient();
    const auto writeStops = [this] (const ColourStopList& list)
    {
        editTargets (true,
                     [&list] (NoteData& n)
                     {
                         n.exprGradientStops = list;
                         n.exprGradientIndex = -1;
                         return true;
                     });
    };

    if (const int i = noteDesignHitIndex (h.exprHandles, p, h, true); i >= 0 && i < (int) stops.size())
    {
        if (rightButton)
        {
            // Three stops may shrink to two, but two stay, so a right press cannot reduce the
            // gradient to a single colour.
            if (stops.size() >= 3)
            {
                stops.erase (stops.begin() + i);
                writeStops (stops);
                st.selectedExprStop = -1;
            }

            // A refused removal still counts as taken; otherwise the press would fall through to
            // the bar under the handle.
            return true;
        }

        // Selecting changes no note. It loads the picker with the stop's colour and lets drag move
        // the stop.
        st.selectedExprStop = i;
        st.draggingExprStop = true;
        design.setPickerFromColour (stops[(size_t) i].colour);
        st.designUseDefault = false;
        return true;
    }

    if (h.inBody (h.exprBar, p) && ! stops.empty())
    {
        if (rightButton)
            return true;

        const float f = noteDesignFractionOn (h.exprBar, p.x, 0.01f, 0.99f);
        std::uint32_t colour = stops.front().colour;

        if (stops.size() >= 2)
        {
            // The search starts from the last pair as its answer for an f beyond all stops. With
            // stops at 0, 0.5 and 1 and f = 0.75, the first stop at or after f is the third, so j
            // = 1, t = 0.25 / 0.5 = 0.5 and the colour is halfway between the second and third.
            size_t j = stops.size() - 2;

            for (size_t i = 0; i + 1 < stops.size(); ++i)
                if (stops[i + 1].position >= f)
                {
                    j = i;
                    break;
                }

            const float gap = stops[j + 1].position - stops[j].position;
            // Stops closer than 0.001 use the left colour, which avoids a division by zero. The
            // clamp gives an f outside the pair the colour of the nearer stop.
            const float t = gap > 0.001f ? juce::jlimit (0.0f, 1.0f, (f - stops[j].position) / gap) : 0.0f;
            colour = juce::Colour (stops[j].colour).interpolatedWith (juce::Colour (stops[j + 1].colour), t).getARGB();
        }

        stops.push_back ({ f, colour });
        noteDesignSortStops (stops);
        writeStops (stops);
        // The insertion can shift the stops, so the old index is dropped and the stop at f is
        // searched for by position.
        st.selectedExprStop = -1;

        for (size_t i = 0; i < stops.size(); ++i)
            if (std::abs (stops[i].position - f) <= 0.001f)
            {
                st.selectedExprStop = (int) i;
                break;
            }

        return true;
    }

    return false;
}

// The lane button is handled on its own since it only opens a menu. The other controls share the
// chain below, where a miss returns false before the common true at the end.
bool RollNoteDesignPresses::pressWidthControls (juce::Point<float> p)
{
    const auto& h = getHits();

    if (designNote() == nullptr)
        return false;

    if (h.inBody (h.widthLane, p))
    {
        showLaneMenu (true);
        return true;
    }

    using Control = RollNoteDesign::WidthControl;

    if (h.inBody (h.widthFixed, p))
        design.applyWidthChange (Control::fixed);
    else if (h.inBody (h.widthByExpression, p))
        design.applyWidthChange (Control::byExpression);
    else if (h.inBody (h.widthInvert, p))
        design.applyWidthChange (Control::invert);
    else if (const int i = noteDesignHitIndex (h.widthSources, p, h, true); i >= 0)
        design.applyWidthChange (Control::source, noteDesignSourceIds[(size_t) i]);
    else if (const int r = noteDesignHitIndex (h.widthRanges, p, h, true); r >= 0)
        design.applyWidthChange (Control::range, r);
    else
        return false;

    return true;
}

//==============================================================================
void RollNoteDesignPresses::setLineWidthFromTrack (float x, bool undoStep)
{
    const float width = noteDesignThicknessAt (noteDesignFractionOn (getHits().thicknessTrack, x, 0.0f, 1.0f));
    editTargets (undoStep, [width] (NoteData& n) { return std::exchange (n.lineWidth, width) != width; });
}

void RollNoteDesignPresses::dragExpressionStop (float x)
{
    auto& st = design.getState();
    const auto* note = designNote();

    // Moves just stops that the note stores itself. The index is checked against the current list,
    // which may have changed since the handle was pressed.
    if (note == nullptr || note->exprGradientStops.empty() || st.selectedExprStop < 0
        || st.selectedExprStop >= (int) note->exprGradientStops.size())
        return;

    auto stops = note->exprGradientStops.list();
    const float position = noteDesignFractionOn (getHits().exprBar, x, 0.0f, 1.0f);
    // Sorting can move the stop to another index, so its colour and position are kept to find it
    // again. Of stops at 0.2, 0.5 and 0.8, dragging the first to 0.6 gives 0.5, 0.6, 0.8 and the
    // selection moves from 0 to 1, so the next move still holds the same stop.
    const auto colour = stops[(size_t) st.selectedExprStop].colour;
    stops[(size_t) st.selectedExprStop].position = position;
    noteDesignSortStops (stops);

    for (size_t i = 0; i < stops.size(); ++i)
        if (stops[i].colour == colour && std::abs (stops[i].position - position) <= 0.001f)
        {
            st.selectedExprStop = (int) i;
            break;
        }

    editTargets (false,
                 [&stops] (NoteData& n)
                 {
                     n.exprGradientStops = stops;
                     n.exprGradientIndex = -1;
                     return true;
                 });
}

void RollNoteDesignPresses::drag (juce::Point<float> p, bool ctrl)
{
    if (! isOpen())
        return;

    auto& st = design.getState();
    const auto& h = getHits();

    // A held range line takes the pitch under the pointer: a whole pitch unless Ctrl, inside 0..127
    if (st.designRangeHoverLine != 0)
    {
        if (! std::isfinite (p.y))
            return;

        // Unless Ctrl is held, the value is rounded to the nearest whole pitch. If yToPitch gives
        // 59.7, v is 60.2 and becomes 60; with Ctrl it stays 60.2.
        double v = ctx.viewport.yToPitch (p.y) + 0.5;

        if (! ctrl)
            v = std::floor (v + 0.5);

        (st.designRangeHoverLine == 1 ? st.designRangeMinPitch : st.designRangeMaxPitch) = juce::jlimit (0.0, 127.0, v);
        ctx.document.syncNotesFromStore();
        ctx.services.repaintCanvas();
        return;
    }

    if (st.draggingPanel)
    {
        // Moving the card changes nothing in the design, so this returns before the preview below.
        st.designPanelOffset = p - panelGrab;
        ctx.services.repaintCanvas();
        return;
    }

    if (st.draggedInnerStop >= 0 && st.draggedInnerStop < (int) st.designInnerStops.size() && ! h.fillBar.isEmpty())
    {
        const auto i = (size_t) st.draggedInnerStop;
        // The stop stays 0.01 away from its neighbours so that the list remains in order and the
        // held index stays right. Between neighbours at 0.30 and 0.60 it can move from 0.31 to
        // 0.59. Where they are less than 0.02 apart the upper limit would fall below the lower
        // one, so std::max pins the stop to the lower.
        const float lower = i > 0 ? st.designInnerStops[i - 1].position + 0.01f : 0.01f;
        const float upper = i + 1 < st.designInnerStops.size() ? st.designInnerStops[i + 1].position - 0.01f : 0.99f;
        st.designInnerStops[i].position = noteDesignFractionOn (h.fillBar, p.x, lower, std::max (lower, upper));
    }
    else if (st.draggingPicker && ! h.square.isEmpty())
    {
        st.pickerSaturation = noteDesignFractionOn (h.square, p.x, 0.0f, 1.0f);
        st.pickerBrightness =
            juce::jlimit (0.0f, 1.0f, 1.0f - (p.y - h.square.getY()) / std::max (1.0f, h.square.getHeight()));
        design.applyNoteDesignColour();
    }
    else if (st.draggingHue && ! h.hueBar.isEmpty())
    {
        st.pickerHue = juce::jlimit (0.0f, 1.0f, (p.y - h.hueBar.getY()) / std::max (1.0f, h.hueBar.getHeight()));
        design.applyNoteDesignColour();
    }
    else if (st.draggingLineWidth && ! h.thicknessTrack.isEmpty())
    {
        // No undo step here, because the press on the row already asked for one.
        setLineWidthFromTrack (p.x, false);
    }
    else if (st.draggingExprStop && ! h.exprBar.isEmpty())
    {
        dragExpressionStop (p.x);
    }
    else
    {
        // Nothing is held, or the held control was not drawn by the last paint, so a plain mouse
        // move costs neither a preview nor a repaint.
        return;
    }

    design.previewNoteDesign();
    ctx.services.repaintCanvas();
}

void RollNoteDesignPresses::release()
{
    auto& st = design.getState();
    // Ends whatever was held, the range line included. selectedInnerStop and selectedExprStop are
    // left alone, so the picker still refers to the same stop after the button is up.
    st.draggedInnerStop = -1;
    st.draggingPicker = st.draggingHue = st.draggingLineWidth = st.draggingExprStop = st.draggingPanel = false;
    st.designRangeHoverLine = 0;
}

bool RollNoteDesignPresses::wheel (juce::Point<float> p, float deltaY)
{
    if (! isOpen() || ! getHits().panel.contains (p))
        return false;

    auto& st = design.getState();
    // A positive deltaY scrolls towards the top: 0.5 lowers the offset by 30. designScrollMax is
    // stored by the paint, so the limit is that of the content last drawn. The wheel counts as
    // used over the whole panel, even at either end of the range.
    st.designScroll = juce::jlimit (0.0f, st.designScrollMax, st.designScroll - deltaY * 60.0f);
    ctx.services.repaintCanvas();
    return true;
}

juce::MouseCursor RollNoteDesignPresses::cursorAt (juce::Point<float> p) const
{
    const auto& st = design.getState();
    const auto& h = getHits();

    if (st.draggingPanel)
        return juce::MouseCursor::DraggingHandCursor;

    // Comes before isEditingControl, which also covers the square and the hue bar and would give
    // them the pointing hand.
    if (noteDesignOn (h.square, p) || noteDesignOn (h.hueBar, p))
        return juce::MouseCursor::CrosshairCursor;

    for (const auto r : { h.tickRow, h.saveDefault, h.tabColour, h.tabShape, h.cancel, h.apply })
        if (noteDesignOn (r, p))
            return juce::MouseCursor::PointingHandCursor;

    if (isEditingControl (p))
        return juce::MouseCursor::PointingHandCursor;

    // Tested last so that buttons on the band keep their own cursor. On a closed card the
    // rectangles are empty and every test fails, which leaves the normal cursor.
    if (noteDesignOn (h.headerBand, p))
        return juce::MouseCursor::DraggingHandCursor;

    return juce::MouseCursor::NormalCursor;
}

//==============================================================================
void RollNoteDesignPresses::chooseColourLane (int laneId)
{
    editTargets (true, [laneId] (NoteData& n) { return std::exchange (n.exprCCLane, laneId) != laneId; });
    ctx.services.repaintCanvas();
}

void RollNoteDesignPresses::chooseWidthLane (int laneId)
{
    editTargets (true,
                 [laneId] (NoteData& n)
                 {
                     // Three fields may change at once, so they are compared before and after.
                     // Choosing a lane also makes source 7 the width source, and a range outside
                     // 0..2 is brought inside: -1 becomes 0.
                     const auto before = std::make_tuple (n.widthSource, n.widthCCLane, n.widthRange);
                     n.widthSource = 7;
                     n.widthCCLane = laneId;
                     n.widthRange = juce::jlimit (0, 2, n.widthRange);
                     return before != std::make_tuple (n.widthSource, n.widthCCLane, n.widthRange);
                 });
    ctx.services.repaintCanvas();
}

juce::PopupMenu RollNoteDesignPresses::buildLaneMenu (bool forWidth) const
{
    const auto* note = designNote();
    juce::PopupMenu menu;

    if (note == nullptr)
        return menu;

    const int current = forWidth ? note->widthCCLane : note->exprCCLane;

    if (ctx.document.ccLanes.empty())
        menu.addItem (1, "(No CC lanes)", false);

    // Item ids are the lane id plus 1, because a PopupMenu reports 0 when it is dismissed; lane 0
    // is therefore item 1. applyLaneMenuResult takes the 1 off again. The "(No CC lanes)" entry
    // also has id 1 but is disabled and cannot be chosen.
    for (const auto& lane : ctx.document.ccLanes)
        menu.addItem (lane.id + 1, ccLaneTitle (lane), true, lane.id == current);

    return menu;
}

void RollNoteDesignPresses::applyLaneMenuResult (bool forWidth, int result)
{
    if (result <= 0)
        return;

    if (forWidth)
        chooseWidthLane (result - 1);
    else
        chooseColourLane (result - 1);
}

void RollNoteDesignPresses::showLaneMenu (bool forWidth)
{
    // The working copy is refreshed first, so the note and the lanes listed in the menu are
    // current.
    ctx.document.syncNotesFromStore();
    auto* target = canvas.getMenuTarget();

    if (designNote() == nullptr || target == nullptr)
        return;

    auto menu = buildLaneMenu (forWidth);

    // The result goes to the notes of the moment the menu opened, when the roll still exists
    juce::Component::SafePointer<juce::Component> alive (target);
    // The menu answers later, when the card may be on another note. The id is compared then, and a
    // choice made for a different note is dropped.
    const int noteId = design.getState().designNoteId;
    RollMenu::show (menu, juce::PopupMenu::Options().withTargetComponent (target).withMousePosition(),
                    [this, alive, noteId, forWidth] (int result)
                    {
                        if (alive != nullptr && design.getState().designNoteId == noteId)
                            applyLaneMenuResult (forWidth, result);
                    });
}

void RollNoteDesignPresses::editDesignRangeBound (bool high)
{
    auto* target = canvas.getMenuTarget();

    if (target == nullptr)
        return;

    // Only one field exists at a time. One that is still open is closed here without its text
    // being read.
    commitDesignRangeBound (false);

    const auto& st = design.getState();
    const int middleC = engine::effectiveMiddleCOctave();
    const auto chip = high ? getHits().pitchHigh : getHits().pitchLow;

    // A chip that the last paint did not draw opens no field
    if (chip.getWidth() <= 0.0f || chip.getHeight() <= 0.0f)
        return;

    const auto accent = juce::Colour (getThemeManager().getAccentColour());

    designRangeField = std::make_unique<juce::TextEditor> (high ? "designRangeMax" : "designRangeMin");
    // Remembered because the text is read later, in commitDesignRangeBound, which is not told
    // which bound the field belongs to.
    designRangeFieldEditsMax = high;
    auto& field = *designRangeField;
    field.setFont (makeUiFontSemiBold (11.0f));
    field.setJustification (juce::Justification::centred);
    field.setInputRestrictions (12);
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0a0f1a));
    field.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    field.setColour (juce::TextEditor::outlineColourId, accent.withAlpha ((juce::uint8) 204));
    field.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    field.setText (noteDesignPitchBoundText (high ? st.designRangeMaxPitch : st.designRangeMinPitch, st.designRangeInHz,
                                             canvas.getReferencePitchHz(), middleC),
                   false);
    field.setBounds (chip.expanded (4.0f, 3.0f).getSmallestIntegerContainer());

    const juce::Component::SafePointer<juce::Component> alive (target);
    field.onReturnKey = [this, alive]
    {
        if (alive != nullptr)
            commitDesignRangeBound (true);
    };
    // Clicking elsewhere accepts the text just as Return does; Escape is the way to leave the
    // bound unchanged.
    field.onFocusLost = field.onReturnKey;
    field.onEscapeKey = [this, alive]
    {
        if (alive != nullptr)
            commitDesignRangeBound (false);
    };

    // The field has to be on screen before it can take the keyboard focus, so it is added first.
    // designRangeField keeps the ownership; a parent component does not delete its children.
    target->addAndMakeVisible (field);
    field.selectAll();
    field.grabKeyboardFocus();
}

void RollNoteDesignPresses::commitDesignRangeBound (bool commit)
{
    if (designRangeField == nullptr)
        return;

    // Taking the field out of the member and clearing its callbacks comes first. Hiding it below
    // can make it lose the focus, which would otherwise call this method again and read the text a
    // second time.
    auto field = std::move (designRangeField);
    field->onFocusLost = nullptr;
    field->onReturnKey = nullptr;
    field->onEscapeKey = nullptr;

    // A text that is no pitch changes nothing; the status line says what the field takes
    if (commit)
        setPitchRangeBound (designRangeFieldEditsMax, field->getText());

    field->setVisible (false);
    // This often runs inside one of the field's own callbacks, so deleting it at once would
    // destroy the editor while its code is still running.
    deleteLater (std::move (field));
    ctx.services.repaintCanvas();
}

bool RollNoteDesignPresses::setPitchRangeBound (bool high, const juce::String& text)
{
    auto& st = design.getState();
    const int middleC = engine::effectiveMiddleCOctave();
    // A frequency the range reads below pitch 0 ("8hz") is no bound either
    const double pitch = parsePitchEntry (text, st.designRangeInHz, canvas.getReferencePitchHz(), middleC);

    // parsePitchEntry signals text it cannot use with a negative value. The old bound stays, and
    // the false result tells the caller that nothing was set.
    if (pitch < 0.0)
    {
        ctx.services.showStatusMessage ("Type a note name such as C4 or F#3, a MIDI note or a frequency such as 440hz",
                                        3000);
        return false;
    }

    (high ? st.designRangeMaxPitch : st.designRangeMinPitch) = pitch;
    // The bound is part of the card's state, so the working copy is refreshed for the new range
    // although no note was edited.
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    return true;
}

} // namespace velmora::ui
