/*
 * Drives the note design panel and the brush colour picker, which share one panel state. Opening
 * fills that state from a note or the brush colour, and colour changes go into it before they
 * reach notes. A preview writes the fill to the store without an undo step, after the original
 * fills were captured; closing puts those back, and applying puts them back first and then writes
 * once with an undo step. Store writes are followed by a sync of the roll's working copy, which
 * lookups here read. Brush mode has no target notes and ends in the settings instead.
 */
#include "ui/roll/design/RollNoteDesign.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/widgets/NoteStyle.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The time of the last "Save as Default", shared by every roll of the process (0 never). */
std::atomic<std::uint32_t> noteDesignDefaultSavedAt { 0 };

/** R, G and B divided by a factor; alpha kept. */
std::uint32_t noteDesignDividedChannels (std::uint32_t argb, float divisor) noexcept
{
    // The cast truncates and the clamp catches divisors below 1. With 1.3, 0xff22c55e becomes
    // 0xff1a9748: 34, 197 and 94 turn into 26, 151 and 72.
    auto channel = [&] (int shift)
    { return (std::uint32_t) juce::jlimit (0, 255, (int) ((float) ((argb >> shift) & 0xffu) / divisor)); };

    return (argb & 0xff000000u) | (channel (16) << 16) | (channel (8) << 8) | channel (0);
}

/** Runs change on every target the store still holds inside one edit (one publish); with an undo step when asked
    and something changed.
*/
template <typename Change>
void noteDesignEditTargets (NoteSequence& store, const std::vector<int>& ids, bool undoStep, Change&& change)
{
    // All targets share this edit, so one undo brings every note back together.
    auto edit = store.edit (undoStep ? NoteSequence::UndoStep::take : NoteSequence::UndoStep::none);
    const NoteEdits::Scope scope (edit);

    for (const int id : ids)
        scope.editNote (id, [&] (NoteData& note) { return change (note); });

    edit.commit();
}

/** Colour by expression off: no source, the first preset. */
bool noteDesignClearExprColour (NoteData& note)
{
    // Compared before the fields are cleared, because the result tells the edit whether this note
    // changed.
    const bool changed = note.exprColourSource != 0 || note.exprGradientIndex != 0;
    note.exprColourSource = 0;
    note.exprGradientIndex = 0;
    return changed;
}

/** The note's fill set to a colour list (3 or more stops) or two colours, custom colours on, off the default. */
bool noteDesignSetFill (NoteData& note, const std::vector<ColourStop>& list, std::uint32_t top, std::uint32_t bottom)
{
    // make_tuple copies the values, the stop list included, so the comparison at the end sees the
    // old fill and not the fields changed in between.
    const auto before = std::make_tuple (bool (note.customColours), bool (note.designDefault), note.colourTop,
                                         note.colourBottom, note.colourStops);

    // A list counts from three stops on, that is, two ends and at least one inner stop;
    // designFillStops returns an empty list for anything simpler.
    if (list.size() >= 3)
    {
        auto sorted = list;
        // Stops at the same position keep their order, which decides the side each colour takes at
        // a hard edge. The ends are read after sorting, so top and bottom match the list.
        std::stable_sort (sorted.begin(), sorted.end(),
                          [] (const ColourStop& a, const ColourStop& b) { return a.position < b.position; });
        note.colourTop = sorted.front().colour;
        note.colourBottom = sorted.back().colour;
        note.colourStops = std::move (sorted);
    }
    else
    {
        note.colourTop = top;
        note.colourBottom = bottom;
        // A leftover list of three or more stops would make the panel load the note as a
        // multi-stop gradient again.
        note.colourStops.clear();
    }

    note.customColours = true;
    note.designDefault = false;
    return before
           != std::make_tuple (bool (note.customColours), bool (note.designDefault), note.colourTop, note.colourBottom,
                               note.colourStops);
}
} // namespace

//==============================================================================
RollNoteDesign::RollNoteDesign (const RollContext& context)
    : ctx (context)
{
}

RollNoteDesign::~RollNoteDesign() = default;

//==============================================================================
std::uint32_t RollNoteDesign::themeAccent() { return getThemeManager().getAccentColour(); }

//==============================================================================
std::vector<int> RollNoteDesign::designTargets() const
{
    // The design note comes first, then the primary note, then the rest of the selection, each id
    // once. Design note 7, primary 7 and selection 3, 7 give 7, 3.
    std::vector<int> ids;

    // With no targets, the edits made through this list touch no note while the brush colour is
    // being picked.
    if (state.designBrushMode)
        return ids;

    if (state.designNoteId >= 0)
        ids.push_back (state.designNoteId);

    auto addOnce = [&ids] (int id)
    {
        if (id >= 0 && std::find (ids.begin(), ids.end(), id) == ids.end())
            ids.push_back (id);
    };

    addOnce (ctx.selection.getPrimaryId());

    for (const int id : ctx.selection.getNoteIds())
        addOnce (id);

    return ids;
}

// The two ends live in their own state fields, so the full list is put together here. Inner stops
// go in as stored; noteDesignSetFill sorts them before a note gets them.
std::vector<ColourStop> RollNoteDesign::getDesignColourStops() const
{
    std::vector<ColourStop> list;
    list.reserve (state.designInnerStops.size() + 2);
    list.push_back ({ 0.0f, state.designTopColour });

    for (const auto& stop : state.designInnerStops)
        list.push_back (stop);

    list.push_back ({ 1.0f, state.designBottomColour });
    return list;
}

// An empty result tells the callers to use the top and bottom colours alone; otherwise the list
// has at least three stops.
std::vector<ColourStop> RollNoteDesign::designFillStops() const
{
    return state.designGradient && ! state.designInnerStops.empty() ? getDesignColourStops()
                                                                    : std::vector<ColourStop>();
}

void RollNoteDesign::loadDesignStopsFromNote (const NoteData& note)
{
    state.designInnerStops.clear();
    // The old selection is an index into the list just cleared.
    state.selectedInnerStop = -1;

    // Only the stops between the ends are taken, since the ends are the top and bottom colours: a
    // note with four stops gives two inner ones.
    if (note.customColours && note.colourStops.size() >= 3)
        state.designInnerStops.assign (note.colourStops.begin() + 1, note.colourStops.end() - 1);
}

// The sync comes before the repaint, so that the working copy holds the edited notes when the
// canvas is drawn.
void RollNoteDesign::finishEdit()
{
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

//==============================================================================
void RollNoteDesign::openNoteDesignPanel (int noteId)
{
    const auto* note = ctx.document.findWorkingNote (noteId);

    if (note == nullptr)
        return;

    // Closing takes back a running preview and, after brush mode, restores the tab and the default
    // switch, which has to happen before the state is filled anew.
    if (state.designPanelOpen)
        closeNoteDesignPanel();

    pullSavedLists();
    state.designNoteId = noteId;
    state.designBrushMode = false;

    if (note->customColours)
    {
        state.designTopColour = note->colourTop;
        state.designBottomColour = note->colourBottom;
    }
    else
    {
        // A note without colours of its own starts from the theme accent and a darker shade of it
        // as the bottom.
        state.designTopColour = themeAccent();
        state.designBottomColour = noteDesignDividedChannels (state.designTopColour, 1.3f);
    }

    // Equal ends still make a gradient when inner stops lie between them; equal ends without them
    // are a plain colour.
    state.designGradient =
        note->customColours && ! (note->colourBottom == note->colourTop && note->colourStops.size() < 3);
    loadDesignStopsFromNote (*note);
    state.draggedInnerStop = -1;
    state.designUseDefault = note->designDefault;
    setPickerFromColour (state.designTopColour);
    state.designEditingBottom = false;
    state.designScroll = 0.0f;
    state.namingDesign = state.namingGradient = false;
    state.designPanelOpen = true;

    // The design note is also the template of the notes placed next
    auto& source = ctx.document.getDesignSource();
    source.noteId = noteId;
    source.store = ctx.document.getStore();
    source.note = *note;
    source.valid = true;

    ctx.services.repaintCanvas();
}

void RollNoteDesign::openBrushColourPicker()
{
    auto& settings = getAppSettings();
    std::uint32_t colour = settings.getBrushColour();

    // A colour of 0 stands for no brush colour yet; the first recent colour is used then, or the
    // theme's note colour when there is none.
    if (colour == 0)
    {
        const auto recent = settings.getBrushRecentColours();
        colour = recent.isEmpty() ? getThemeNoteBottomColour() : (std::uint32_t) recent.getFirst();
    }

    // This has to come before the two saves below: if the picker is already open, closing restores
    // the values from before it, and those are saved again instead of the picker's own.
    if (state.designPanelOpen)
        closeNoteDesignPanel();

    pullSavedLists();
    // closeNoteDesignPanel hands these two back when brush mode ends.
    state.savedUseDefault = state.designUseDefault;
    state.savedDesignTab = state.designTab;
    state.designTopColour = state.designBottomColour = colour;
    state.designBrushMode = true;
    state.designUseDefault = false;
    // Without a design note, previewing and saving as default return early.
    state.designNoteId = -1;
    state.designTab = 0;
    state.designGradient = false;
    state.designEditingBottom = false;
    state.designInnerStops.clear();
    state.selectedInnerStop = -1;
    state.namingDesign = state.namingGradient = false;
    state.designNameText.clear();
    state.gradientNameText.clear();
    state.designScroll = 0.0f;
    // On tab 0 a selected expression stop would take the picked colour. With none selected, no
    // inner stop and the bottom not being edited, the picker writes designTopColour, the field
    // applyNoteDesign stores as brush colour.
    state.selectedExprStop = -1;
    setPickerFromColour (colour);
    state.designPanelOpen = true;
    ctx.services.repaintCanvas();
}

void RollNoteDesign::closeNoteDesignPanel()
{
    // Closing without applying thus cancels the preview. After applyNoteDesign there is nothing
    // captured, so the applied fill stays.
    revertNoteDesignPreview();
    state.designPanelOpen = false;
    state.designNoteId = -1;
    state.namingDesign = state.namingGradient = false;
    state.draggedInnerStop = -1;
    state.draggingPicker = state.draggingHue = state.draggingLineWidth = state.draggingExprStop = state.draggingPanel =
        false;

    // The saved values are only filled by openBrushColourPicker, so they are restored only in its
    // mode.
    if (state.designBrushMode)
    {
        state.designUseDefault = state.savedUseDefault;
        state.designTab = state.savedDesignTab;
        state.designBrushMode = false;
    }

    ctx.services.repaintCanvas();
}

//==============================================================================
void RollNoteDesign::capturePreview (NoteSequence& store, const std::vector<int>& targets)
{
    // Keeps the store's identity with the copied fills, so that a later revert can tell whether
    // they still belong to it.
    capture = {};
    capture.store = &store;
    capture.storeSerial = store.getStoreSerial();
    capture.reloadCount = store.getReloadCount();

    // findNoteLocked expects the caller to hold the mutex; the fields are copied under it because
    // the notes may not be read after it is released.
    const NoteSequence::ScopedLock lock (store.getMutex());

    for (const int id : targets)
        if (const auto* note = std::as_const (store).findNoteLocked (id))
            capture.entries.push_back ({ id, note->customColours, note->designDefault, note->colourTop,
                                         note->colourBottom, note->colourStops });

    capture.previewActive = true;
}

void RollNoteDesign::writeFillTo (NoteSequence& store, const std::vector<int>& targets, bool undoStep) const
{
    const auto list = designFillStops();
    const auto top = state.designTopColour;
    // A plain colour is stored as two equal ends, which openNoteDesignPanel reads back as no
    // gradient.
    const auto bottom = state.designGradient ? state.designBottomColour : state.designTopColour;

    noteDesignEditTargets (store, targets, undoStep,
                           [&] (NoteData& note) { return noteDesignSetFill (note, list, top, bottom); });
}

void RollNoteDesign::previewNoteDesign()
{
    auto* store = ctx.document.getStore();

    // The default design has no fill of its own to show, and brush mode has no note to show it on.
    if (state.designBrushMode || state.designNoteId < 0 || state.designUseDefault || store == nullptr)
        return;

    const auto targets = designTargets();

    // Captured once for a run of previews. If a red note is previewed in blue and then green, a
    // second capture would take blue for the original; the first one still holds red. A replaced
    // or reloaded store starts a new run.
    if (! capture.previewActive || capture.store != store || capture.storeSerial != store->getStoreSerial()
        || capture.reloadCount != store->getReloadCount())
        capturePreview (*store, targets);

    // The two-colour fill the design note already wears writes nothing
    if (! (state.designGradient && ! state.designInnerStops.empty()))
    {
        const auto bottom = state.designGradient ? state.designBottomColour : state.designTopColour;
        const auto* note = ctx.document.findWorkingNote (state.designNoteId);

        // Limited to a single target, because other selected notes may still wear different
        // colours.
        if (note != nullptr && note->customColours && note->colourTop == state.designTopColour
            && note->colourBottom == bottom && note->colourStops.empty() && targets.size() == 1)
            return;
    }

    writeFillTo (*store, targets, false);
    finishEdit();
}

void RollNoteDesign::revertNoteDesignPreview()
{
    auto* store = ctx.document.getStore();

    // Ids from a replaced or reloaded store could name other notes, so the old fills are written
    // only while pointer, serial and reload count all match.
    if (capture.previewActive && store != nullptr && capture.store == store
        && capture.storeSerial == store->getStoreSerial() && capture.reloadCount == store->getReloadCount())
    {
        // No undo step, since the preview took none either.
        auto edit = store->edit (NoteSequence::UndoStep::none);
        const NoteEdits::Scope scope (edit);

        for (const auto& entry : capture.entries)
            scope.editNote (entry.id,
                            [&entry] (NoteData& note)
                            {
                                note.customColours = entry.customColours;
                                note.designDefault = entry.designDefault;
                                note.colourTop = entry.colourTop;
                                note.colourBottom = entry.colourBottom;
                                note.colourStops = entry.colourStops;
                                return true;
                            });

        edit.commit();
        ctx.document.syncNotesFromStore();
    }

    // Dropped even when nothing was written back, so that stale entries cannot be used later and
    // the next preview captures afresh.
    capture = {};
}

void RollNoteDesign::applyNoteDesign()
{
    if (state.designBrushMode)
    {
        // setBrushColour also moves the colour to the front of the recent colours and saves the settings file
        getAppSettings().setBrushColour (state.designTopColour);
        closeNoteDesignPanel();
        return;
    }

    // The undo step taken below would otherwise hold the preview colours, and undo would return to
    // them instead of the note's real ones.
    revertNoteDesignPreview();
    auto* store = ctx.document.getStore();

    // With the default switched on there is no fill to write; toggleUseDefaultDesign has already
    // made its change with its own undo step.
    if (store != nullptr && state.designNoteId >= 0 && ! state.designUseDefault)
    {
        writeFillTo (*store, designTargets(), true);
        ctx.document.syncNotesFromStore();
    }

    closeNoteDesignPanel();
}

//==============================================================================
std::uint32_t RollNoteDesign::pickerColour() const noexcept
{
    return juce::Colour::fromHSV (state.pickerHue, state.pickerSaturation, state.pickerBrightness, 1.0f).getARGB();
}

// Converts to hue, saturation and brightness, each 0..1, ignoring alpha. For 0xff22c55e green is
// highest, so the hue is (2 + 60 / 163) / 6, about 0.395, the saturation 163 / 197, about 0.83,
// and the brightness 197 / 255, about 0.77.
void RollNoteDesign::setPickerFromColour (std::uint32_t argb) noexcept
{
    const float r = (float) ((argb >> 16) & 0xffu) / 255.0f;
    const float g = (float) ((argb >> 8) & 0xffu) / 255.0f;
    const float b = (float) (argb & 0xffu) / 255.0f;
    const float hi = std::max ({ r, g, b }), lo = std::min ({ r, g, b });
    const float range = hi - lo;
    float hue = 0.0f;

    // Greys have no hue; they get 0, which also avoids dividing by a zero range.
    if (range > 0.0f)
    {
        // The exact comparison works because hi is a copy of one of the three channels.
        if (hi == r)
            hue = (g - b) / range;
        else if (hi == g)
            hue = 2.0f + (b - r) / range;
        else
            hue = 4.0f + (r - g) / range;

        hue /= 6.0f;

        // Reds with more blue than green come out negative: 0xffff0088 gives about -0.089, which
        // wraps to 0.911.
        if (hue < 0.0f)
            hue += 1.0f;
    }

    state.pickerHue = hue;
    state.pickerSaturation = hi > 0.0f ? range / hi : 0.0f;
    state.pickerBrightness = hi;
}

void RollNoteDesign::applyNoteDesignColour()
{
    state.designUseDefault = false;
    const auto colour = pickerColour();

    // Tab 1 edits the fill even when an expression stop is selected. This branch changes the panel
    // state only; the notes get the colour from previewNoteDesign or applyNoteDesign.
    if (state.designTab == 1 || state.selectedExprStop < 0)
    {
        // A selected inner stop goes before the top and bottom choice; an index outside the list
        // falls through to it.
        if (state.selectedInnerStop >= 0 && state.selectedInnerStop < (int) state.designInnerStops.size())
            state.designInnerStops[(size_t) state.selectedInnerStop].colour = colour;
        else if (state.designEditingBottom)
            state.designBottomColour = colour;
        else
            state.designTopColour = colour;

        return;
    }

    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    // The edit works on a copy of the whole list, which each target then receives as its own
    // stops, so all of them end with the same gradient.
    auto stops = effectiveExprGradient();

    if (state.selectedExprStop >= (int) stops.size())
        return;

    stops[(size_t) state.selectedExprStop].colour = colour;
    noteDesignEditTargets (*store, designTargets(), false,
                           [&] (NoteData& note)
                           {
                               note.exprGradientStops = stops;
                               // The note no longer follows a preset; its own stops are read
                               // before the index.
                               note.exprGradientIndex = -1;
                               return true;
                           });
    ctx.document.syncNotesFromStore();
}

//==============================================================================
void RollNoteDesign::toggleUseDefaultDesign()
{
    auto* store = ctx.document.getStore();

    if (store == nullptr || state.designBrushMode)
        return;

    // The preview goes first, so that the undo step holds the colours from before it
    revertNoteDesignPreview();
    // Taken by hand because turning the default off edits without an undo step.
    store->pushUndoState();

    if (state.designUseDefault)
    {
        // Must run while designUseDefault is still true, as leaveDefaultDesign returns at once
        // otherwise.
        leaveDefaultDesign();
        ctx.services.repaintCanvas();
        return;
    }

    state.designUseDefault = true;

    {
        // The inner braces end the batch before the working copy is synced from the store.
        const NoteSequence::ScopedBatch batch (*store);

        for (const int id : designTargets())
            resetNoteDesign (id, 0);
    }

    ctx.document.syncNotesFromStore();
    loadFillFromDefault();
    ctx.services.repaintCanvas();
}

void RollNoteDesign::loadFillFromDefault()
{
    // A captured default design goes before the theme's colours.
    if (noteDesign.designActive)
    {
        state.designTopColour = noteDesign.designColourTop;
        state.designBottomColour = noteDesign.designColourBottom;
    }
    else
    {
        getThemeDesignColours (state.designTopColour, state.designBottomColour);
    }

    state.designGradient = state.designBottomColour != state.designTopColour;
    state.designInnerStops.clear();
    state.selectedInnerStop = -1;

    if (noteDesign.designActive && noteDesign.designColourStops.size() >= 3)
        state.designInnerStops.assign (noteDesign.designColourStops.begin() + 1,
                                       noteDesign.designColourStops.end() - 1);

    // Equal end colours were taken for a plain fill above; inner stops make it a gradient all the
    // same.
    if (! state.designInnerStops.empty())
        state.designGradient = true;

    // The picker follows whichever end is being edited.
    setPickerFromColour (state.designEditingBottom ? state.designBottomColour : state.designTopColour);
}

void RollNoteDesign::leaveDefaultDesign()
{
    auto* store = ctx.document.getStore();

    if (! state.designUseDefault)
        return;

    // The switch goes off even without a store, so the panel state does not depend on one.
    state.designUseDefault = false;

    if (store == nullptr)
        return;

    noteDesignEditTargets (*store, designTargets(), false,
                           [] (NoteData& note)
                           {
                               // A note that was not on the default reports no change.
                               const bool changed = note.designDefault;
                               note.designDefault = false;
                               return changed;
                           });
    ctx.document.syncNotesFromStore();
}

void RollNoteDesign::resetExprColours()
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    const auto targets = designTargets();
    bool any = false;

    // any collects the answer over all targets; when none has expression colour, the early return
    // avoids an edit and its undo step.
    for (const int id : targets)
        noteHasExprColour (id, any);

    if (! any)
        return;

    noteDesignEditTargets (*store, targets, true, noteDesignClearExprColour);
    state.selectedExprStop = -1;
    finishEdit();
}

void RollNoteDesign::captureDefaultDesign (int noteId)
{
    const auto* note = ctx.document.findWorkingNote (noteId);

    if (note == nullptr)
        return;

    takeDefaultDesignFrom (*note);
}

void RollNoteDesign::saveAsDefaultDesign()
{
    if (state.designBrushMode || state.designNoteId < 0)
        return;

    // Takes the whole design from the stored note first. The fill is then replaced by the panel's,
    // which may hold colours that were not applied yet.
    captureDefaultDesign (state.designNoteId);

    if (! noteDesign.designActive)
        return;

    noteDesign.designColourTop = state.designTopColour;
    noteDesign.designColourBottom = state.designGradient ? state.designBottomColour : state.designTopColour;
    noteDesign.designTwoColour = state.designGradient;
    noteDesign.designColourStops = designFillStops();

    ctx.services.showStatusMessage ("Default design updated - notes you place from now on will use it", 4000);
    markDefaultDesignUpdated();

    // The header button reads "Saved" for 1.5 s; repaint once it has gone
    auto& services = ctx.services;
    // The delay is longer than the label's 1500 ms, so the repaint finds it expired. The weak
    // pointer expires with this object; the callback then leaves services alone.
    juce::Timer::callAfterDelay (1600,
                                 [weak = std::weak_ptr<bool> (alive), &services]
                                 {
                                     if (! weak.expired())
                                         services.repaintCanvas();
                                 });
    ctx.services.repaintCanvas();
}

void RollNoteDesign::markDefaultDesignUpdated() noexcept
{
    const auto now = juce::Time::getMillisecondCounter();
    // 0 means never saved, so a counter that reads exactly 0 is stored as 1.
    noteDesignDefaultSavedAt.store (now == 0 ? 1u : now);
}

std::uint32_t RollNoteDesign::getDefaultSavedAt() noexcept { return noteDesignDefaultSavedAt.load(); }

bool RollNoteDesign::isDefaultSavedLabelShown() noexcept
{
    const auto at = getDefaultSavedAt();
    // The unsigned difference stays right when the millisecond counter wraps: saved at 0xffffff00
    // and read at 0x100 gives 512 ms.
    return at != 0 && juce::Time::getMillisecondCounter() - at < 1500u;
}

} // namespace velmora::ui
