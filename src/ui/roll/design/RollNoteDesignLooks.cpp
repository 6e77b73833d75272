/*
 * Keeps the saved designs and gradients, takes the typed names for them, and writes looks onto
 * notes: width settings, the default look and the look of the note being designed. The saved lists
 * are edited in the panel state and then pushed to the processor as a whole. Note changes go
 * through a store edit whose callback returns whether it changed the note. Presses in the panel
 * take their own undo step and refresh the working copy afterwards, while the methods that dress a
 * single note take none and leave both to their caller.
 */
#include "ui/roll/design/RollNoteDesign.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/design/RollGradients.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/widgets/NoteStyle.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "ui/UiNamespace.h"

// The saved designs and gradients, the name entry, the looks new notes get and the live expression messages.

namespace velmora::ui
{

namespace
{
/** A stop list of the saved-gradient record as note colour stops, and back. */
std::vector<ColourStop> noteDesignStopsOfSaved (const ScrivetExprGradient& gradient)
{
    // Positions are clamped to 0..1 on the way in, so a saved 1.2 becomes 1.0 on the note. The
    // list is not sorted here and keeps its saved order.
    std::vector<ColourStop> stops;
    stops.reserve (gradient.stops.size());

    for (const auto& s : gradient.stops)
        stops.push_back ({ (float) juce::jlimit (0.0, 1.0, s.position), s.colour });

    return stops;
}

std::vector<ScrivetExprGradient::Stop> noteDesignSavedStopsOf (const std::vector<ColourStop>& stops)
{
    // Positions only widen from float to double here, with no clamping, so a stop already within
    // 0..1 comes back from noteDesignStopsOfSaved unchanged.
    std::vector<ScrivetExprGradient::Stop> saved;
    saved.reserve (stops.size());

    for (const auto& s : stops)
        saved.push_back ({ (double) s.position, s.colour });

    return saved;
}
} // namespace

//==============================================================================
void RollNoteDesign::saveDesign()
{
    ScrivetDesign design;
    // An empty name gets a number one above the current count, so with two designs saved the next
    // is "Design 3". Names are not checked for duplicates, since loading and deleting go by index.
    design.name = state.designNameText.isNotEmpty() ? state.designNameText
                                                    : "Design " + juce::String ((int) state.savedDesigns.size() + 1);
    design.colA = state.designTopColour;
    design.colB = state.designBottomColour;
    design.gradient = state.designGradient;

    design.stops = designFillStops();

    state.savedDesigns.push_back (std::move (design));
    // Leaving naming mode and clearing the text go together. nameKeyPressed would otherwise keep
    // taking every key, and the next entry would start with the old name.
    state.namingDesign = false;
    state.designNameText.clear();
    pushSavedLists();
    ctx.services.repaintCanvas();
}

void RollNoteDesign::loadSavedDesign (int index)
{
    if (index < 0 || index >= (int) state.savedDesigns.size())
        return;

    const auto& design = state.savedDesigns[(size_t) index];
    state.designTopColour = design.colA;
    state.designBottomColour = design.colB;
    // The old inner stops go even when the saved design has none, and the selection goes with them
    // because it is an index into that list.
    state.designInnerStops.clear();
    state.selectedInnerStop = -1;

    // The first and last stops are the top and bottom colours, which the panel holds apart, so
    // only those between are taken: four saved stops give two inner ones. Brush mode takes no
    // inner stops.
    if (design.stops.size() >= 3 && ! state.designBrushMode)
        state.designInnerStops.assign (design.stops.begin() + 1, design.stops.end() - 1);

    state.designGradient = design.gradient && ! state.designBrushMode;
    // The picker follows whichever end is being edited, so that the next picker drag starts from
    // the loaded colour.
    setPickerFromColour (state.designEditingBottom ? state.designBottomColour : state.designTopColour);
    state.designUseDefault = false;
    // This only previews the loaded fill on the notes. It comes after all the state above is set,
    // because the preview shows the fill as the panel holds it.
    previewNoteDesign();
    ctx.services.repaintCanvas();
}

void RollNoteDesign::deleteSavedDesign (int index)
{
    if (index < 0 || index >= (int) state.savedDesigns.size())
        return;

    state.savedDesigns.erase (state.savedDesigns.begin() + index);
    pushSavedLists();
    ctx.services.repaintCanvas();
}

std::vector<ColourStop> RollNoteDesign::effectiveExprGradient() const
{
    const auto* note = ctx.document.findWorkingNote (state.designNoteId);

    if (note == nullptr)
        return {};

    // The note's own stops win over its preset index, so the index matters only while this list is
    // empty.
    if (! note->exprGradientStops.empty())
        return note->exprGradientStops;

    const auto& presets = gradientPresets();
    // The index may lie outside the table: applySavedGradient stores -1 to say that no preset is
    // in use.
    const int index = note->exprGradientIndex;
    return index >= 0 && index < (int) presets.size() ? presets[(size_t) index].stops : std::vector<ColourStop>();
}

void RollNoteDesign::saveGradient()
{
    ScrivetExprGradient gradient;
    gradient.name = state.gradientNameText.isNotEmpty()
                        ? state.gradientNameText
                        : "Gradient " + juce::String ((int) state.savedGradients.size() + 1);
    // What is saved is the gradient in effect, so a note that only names a preset gets that
    // preset's stops copied into the record.
    gradient.stops = noteDesignSavedStopsOf (effectiveExprGradient());
    state.savedGradients.push_back (std::move (gradient));
    state.namingGradient = false;
    state.gradientNameText.clear();
    pushSavedLists();
    ctx.services.repaintCanvas();
}

void RollNoteDesign::applySavedGradient (int index)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr || index < 0 || index >= (int) state.savedGradients.size())
        return;

    const auto stops = noteDesignStopsOfSaved (state.savedGradients[(size_t) index]);
    // One edit covers all the targets, so a single undo brings back the gradients of every note it
    // changed.
    auto edit = store->edit (NoteSequence::UndoStep::take);
    const NoteEdits::Scope scope (edit);

    for (const int id : designTargets())
        scope.editNote (id,
                        [&stops] (NoteData& note)
                        {
                            // A target that already has these stops and no preset reports no
                            // change.
                            if (note.exprGradientStops == stops && note.exprGradientIndex == -1)
                                return false;

                            note.exprGradientStops = stops;
                            note.exprGradientIndex = -1;
                            return true;
                        });

    edit.commit();
    // The selection is an index into the gradient just replaced, where it could name another stop
    // or none.
    state.selectedExprStop = -1;
    state.designUseDefault = false;
    // The edit went to the store, so the working copy that effectiveExprGradient reads has to be
    // refreshed before the repaint.
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

void RollNoteDesign::deleteSavedGradient (int index)
{
    if (index < 0 || index >= (int) state.savedGradients.size())
        return;

    state.savedGradients.erase (state.savedGradients.begin() + index);
    pushSavedLists();
    ctx.services.repaintCanvas();
}

bool RollNoteDesign::nameKeyPressed (const juce::KeyPress& key)
{
    if (! state.namingDesign && ! state.namingGradient)
        return false;

    // Design naming comes first if both flags are ever set, and the Return branch below chooses in
    // the same order.
    auto& text = state.namingDesign ? state.designNameText : state.gradientNameText;

    if (key == juce::KeyPress::escapeKey)
    {
        // Escape ends both kinds of naming but clears only the text that was being typed. Nothing
        // is saved.
        state.namingDesign = state.namingGradient = false;
        text.clear();
    }
    else if (key == juce::KeyPress::returnKey)
    {
        // The save methods leave naming mode and clear the text themselves, and they supply a
        // numbered name when nothing was typed.
        if (state.namingDesign)
            saveDesign();
        else
            saveGradient();
    }
    else if (key == juce::KeyPress::backspaceKey)
    {
        text = text.dropLastCharacters (1);
    }
    else
    {
        const auto c = key.getTextCharacter();

        // Only printable ASCII is added, from space (32) to tilde (126). At 20 characters further
        // ones are dropped, but the key still counts as consumed.
        if (c >= 32 && c <= 126 && text.length() < NoteDesignPanelState::maxNameLength)
            text += juce::String::charToString (c);
    }

    ctx.services.repaintCanvas();
    // Keys that changed nothing are consumed too, so typing a name cannot set off a shortcut
    // elsewhere.
    return true;
}

void RollNoteDesign::pullSavedLists()
{
    // Without a processor link the lists already in the panel stay as they are, rather than being
    // emptied.
    if (auto* host = ctx.rollHost)
    {
        state.savedDesigns = host->scrivetLists().copySavedDesigns();
        state.savedGradients = host->scrivetLists().copySavedExprGradients();
    }
}

void RollNoteDesign::pushSavedLists()
{
    if (auto* host = ctx.rollHost)
    {
        // Both lists are written whichever one changed, so the panel should have pulled the
        // current ones before it edits and pushes.
        host->scrivetLists().setSavedDesigns (state.savedDesigns);
        host->scrivetLists().setSavedExprGradients (state.savedGradients);
    }
}

//==============================================================================
void RollNoteDesign::applyWidthChange (WidthControl control, int value)
{
    auto* store = ctx.document.getStore();
    const auto* designNote = ctx.document.findWorkingNote (state.designNoteId);

    if (store == nullptr || designNote == nullptr || state.designBrushMode)
        return;

    // 1. The change the press makes on the design note
    int source = designNote->widthSource;
    // Lane, source and invert are read from the design note before syncNotesFromStore can refresh
    // the working copy that the pointer leads into. The pointer is not used after that call.
    int lane = designNote->widthCCLane;
    const bool invert = control == WidthControl::invert ? ! designNote->widthInvert : designNote->widthInvert;

    // Source 0 means a fixed width. By expression turns 0 into 1 and leaves a design note that
    // already has a source alone, and a chosen source is clamped to 1..7.
    if (control == WidthControl::fixed)
        source = 0;
    else if (control == WidthControl::byExpression && source == 0)
        source = 1;
    else if (control == WidthControl::source)
        source = juce::jlimit (1, 7, value);

    // 2. The CC lane source without a lane takes the first lane
    if (source == 7 && lane < 0)
    {
        // The sync brings the lane list up to date before its first entry is taken. With no lanes
        // at all, lane stays negative and the notes keep "no lane".
        ctx.document.syncNotesFromStore();

        if (! ctx.document.ccLanes.empty())
            lane = ctx.document.ccLanes.front().id;
    }

    // 3. Each target changes only the pressed property
    auto edit = store->edit (NoteSequence::UndoStep::take);
    const NoteEdits::Scope scope (edit);

    for (const int id : designTargets())
        scope.editNote (id,
                        [&] (NoteData& note)
                        {
                            // Taken before any change, so the return value can tell whether this
                            // press altered the note.
                            const auto before = std::make_tuple (note.widthSource, note.widthCCLane, note.widthRange,
                                                                 bool (note.widthInvert));

                            switch (control)
                            {
                                case WidthControl::fixed:
                                    note.widthSource = 0;
                                    break;
                                case WidthControl::byExpression:
                                    // A target with a source keeps it. With the design note on
                                    // source 3, a target at 0 becomes 3 and one at 5 stays 5. If
                                    // the design note was at 0 too, the target gets 1.
                                    if (note.widthSource == 0)
                                        note.widthSource = source;
                                    break;
                                case WidthControl::invert:
                                    // The new value was worked out once from the design note, so
                                    // targets with mixed settings all end up equal instead of each
                                    // flipping its own.
                                    note.widthInvert = invert;
                                    break;
                                case WidthControl::source:
                                    note.widthSource = source;
                                    break;
                                case WidthControl::range:
                                    note.widthRange = juce::jlimit (0, 2, value);
                                    break;
                            }

                            // Runs after any kind of press, so a target already on source 7
                            // without a lane can also pick one up when only its range or invert
                            // was pressed.
                            if (note.widthSource == 7 && note.widthCCLane < 0)
                                note.widthCCLane = lane;

                            // Brings a stored range outside 0..2 back into range even when another
                            // control was pressed. Such a repair counts as a change.
                            note.widthRange = juce::jlimit (0, 2, note.widthRange);
                            return before
                                   != std::make_tuple (note.widthSource, note.widthCCLane, note.widthRange,
                                                       bool (note.widthInvert));
                        });

    edit.commit();
    state.designUseDefault = false;
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

//==============================================================================
void RollNoteDesign::resetDesignOfNotes (const std::set<int>& ids)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr || ids.empty())
        return;

    // resetNoteDesign reports every note it finds as changed, even when the values are equal, so
    // comparing the whole list before and after is how a reset without effect is noticed.
    const auto before = store->copyNotes();
    // The undo state has to be saved before the first reset, because the resets themselves run
    // without an undo step.
    store->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*store);

        // Each call makes an edit of its own, and the batch around the loop joins them into one
        // publish. It ends with this block, before the lists are compared. Channel 0 leaves each
        // note's channel alone.
        for (const int id : ids)
            resetNoteDesign (id, 0);
    }

    // A reset that changed no look leaves no undo step behind
    if (store->copyNotes() == before)
        store->revertToLastUndoState();

    // One refresh after the loop is enough, since resetNoteDesign does not touch the working copy.
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

void RollNoteDesign::resetNoteDesign (int noteId, int outputChannel)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    const auto fill = getThemeNoteColourStops();
    const auto& d = noteDesign;
    // No undo step is taken here, because the method is one part of a larger gesture.
    // resetDesignOfNotes, for one, has already saved the state for all its notes.
    auto edit = store->edit (NoteSequence::UndoStep::none);
    const NoteEdits::Scope scope (edit);

    scope.editNote (noteId,
                    [&] (NoteData& note)
                    {
                        // 0 means "keep the note's channel". Larger values are capped, so 20 would
                        // be stored as 15.
                        if (outputChannel > 0)
                            note.channel = juce::jlimit (0, 15, outputChannel);

                        if (! d.designActive)
                        {
                            // The number of theme stops decides the form: one gives a flat fill,
                            // two give a top and a bottom, and three or more also store the full
                            // list. Stops left over from an earlier look are cleared in the first
                            // two cases.
                            if (fill.size() == 1)
                            {
                                note.colourTop = note.colourBottom = fill.front().colour;
                                note.colourStops.clear();
                            }
                            else if (fill.size() == 2)
                            {
                                note.colourTop = fill.front().colour;
                                note.colourBottom = fill.back().colour;
                                note.colourStops.clear();
                            }
                            else if (fill.size() >= 3)
                            {
                                note.colourTop = fill.front().colour;
                                note.colourBottom = fill.back().colour;
                                note.colourStops = fill;
                            }

                            // This flag lets applyActiveDesignToNote tell a note that wears the
                            // default look from one with a fill of its own.
                            note.designDefault = true;
                            note.lineWidth = -1.0f;
                            note.pointColourOn = false;
                            note.exprColourSource = 0;
                            note.exprGradientIndex = 0;
                            note.exprGradientStops.clear();
                            note.exprCCLane = -1;
                            note.widthSource = 0;
                            note.widthCCLane = -1;
                            note.widthRange = 0;
                            note.widthInvert = false;
                            return true;
                        }

                        // With three or more stops the two end colours come from the list and not
                        // from designColourTop and designColourBottom, so the ends and the list
                        // always agree.
                        if (d.designColourStops.size() >= 3)
                        {
                            note.colourStops = d.designColourStops;
                            note.colourTop = d.designColourStops.front().colour;
                            note.colourBottom = d.designColourStops.back().colour;
                        }
                        else
                        {
                            note.colourTop = d.designColourTop;
                            note.colourBottom = d.designColourBottom;
                            note.colourStops.clear();
                        }

                        note.customColours = true;
                        note.designDefault = true;
                        note.lineWidth = d.designLineWidth;
                        note.pointColourOn = d.designPointColourOn;

                        // While the point colour is off, the note keeps its stored one, which has
                        // no effect until it is turned on.
                        if (d.designPointColourOn)
                            note.pointColour = d.designPointColour;

                        note.exprColourSource = d.designExprColourMode;
                        note.exprGradientIndex = d.designExprGradient;
                        note.exprGradientStops = d.designExprStops;
                        note.exprCCLane = d.designExprCCLane;
                        note.widthSource = d.designWidthSource;
                        note.widthCCLane = d.designWidthCCLane;
                        note.widthRange = juce::jlimit (0, 2, d.designWidthRange);
                        note.widthInvert = d.designWidthInvert;
                        return true;
                    });

    edit.commit();
}

void RollNoteDesign::pickDesignFromNote (int noteId)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    NoteData note;

    {
        // The note is copied out while the lock is held, so takeDefaultDesignFrom can read it
        // afterwards without holding up the store or following a pointer that an edit made stale.
        const NoteSequence::ScopedLock lock (store->getMutex());
        const auto* live = std::as_const (*store).findNoteLocked (noteId);

        if (live == nullptr)
            return;

        note = *live;
    }

    takeDefaultDesignFrom (note);
}

void RollNoteDesign::takeDefaultDesignFrom (const NoteData& note)
{
    const auto fill = getThemeNoteColourStops();
    std::uint32_t themeTop = 0, themeBottom = 0;
    getThemeDesignColours (themeTop, themeBottom);
    auto& d = noteDesign;
    // A note without custom colours shows the theme's fill, so the theme's colours are taken
    // instead of the unused ones stored in the note. The default then keeps that fill as fixed
    // colours.
    d.designColourTop = note.customColours ? note.colourTop : themeTop;
    d.designColourBottom = note.customColours ? note.colourBottom : themeBottom;
    d.designColourStops =
        note.customColours ? note.colourStops.list() : (fill.size() >= 3 ? fill : std::vector<ColourStop>());
    // Equal ends still count as two colours when there is a stop list: red, blue, red has the same
    // top and bottom but is not a flat fill.
    d.designTwoColour = d.designColourTop != d.designColourBottom || d.designColourStops.size() >= 3;
    d.designLineWidth = note.lineWidth;
    d.designPointColourOn = note.pointColourOn;
    d.designPointColour = note.pointColour;
    d.designExprColourMode = note.exprColourSource;
    d.designExprGradient = note.exprGradientIndex;
    d.designExprStops = note.exprGradientStops;
    d.designExprCCLane = note.exprCCLane;
    d.designWidthSource = note.widthSource;
    d.designWidthCCLane = note.widthCCLane;
    d.designWidthRange = note.widthRange;
    d.designWidthInvert = note.widthInvert;
    // From here on resetNoteDesign gives out this look instead of the theme's.
    d.designActive = true;
}

bool RollNoteDesign::lookMatchesReference (const NoteData& source) const
{
    // A freshly made NoteData supplies the reference values while no default design is set, the
    // same state in which resetNoteDesign gives the theme look.
    const NoteData plain;
    const auto& d = noteDesign;
    const float lineWidth = d.designActive ? d.designLineWidth : plain.lineWidth;
    const bool pointOn = d.designActive ? d.designPointColourOn : plain.pointColourOn;
    const auto pointColour = d.designActive ? d.designPointColour : plain.pointColour;
    const int exprMode = d.designActive ? d.designExprColourMode : plain.exprColourSource;
    const int widthSource = d.designActive ? d.designWidthSource : plain.widthSource;
    const int widthCC = d.designActive ? d.designWidthCCLane : plain.widthCCLane;
    const int widthRange = d.designActive ? d.designWidthRange : plain.widthRange;
    const bool widthInvert = d.designActive ? d.designWidthInvert : plain.widthInvert;

    // The fill is not compared here, since the caller checks designDefault for that. A point
    // colour counts only while it is on, so two notes with it off match whatever colour they
    // store. Exact float comparison works because line widths are copied from one look to another
    // and not calculated.
    return source.lineWidth == lineWidth && source.pointColourOn == pointOn
           && (! pointOn || source.pointColour == pointColour) && source.exprColourSource == exprMode
           && source.widthSource == widthSource && source.widthCCLane == widthCC && source.widthRange == widthRange
           && source.widthInvert == widthInvert;
}

void RollNoteDesign::applyActiveDesignToNote (int noteId, int outputChannel)
{
    // 1. The default look first
    resetNoteDesign (noteId, outputChannel);

    // 2. Nothing more without a design source, or on the source itself
    auto& source = ctx.document.getDesignSource();
    auto* store = ctx.document.getStore();

    // The default look given above stays when there is no source. The source note itself also
    // stops here, as copying a look onto itself would do nothing.
    if (source.noteId < 0 || source.noteId == noteId || store == nullptr)
        return;

    // 3. A source of another store is forgotten
    if (source.store != store)
    {
        // Note ids have meaning only within their own store. The same number in another store
        // could be an unrelated note, so the source is dropped for good and not just skipped.
        source.noteId = -1;
        source.valid = false;
        return;
    }

    // 4. The live source, else its last copy (it may have been deleted since)
    {
        const NoteSequence::ScopedLock lock (store->getMutex());

        if (const auto* live = std::as_const (*store).findNoteLocked (source.noteId))
        {
            // The copy is refreshed on each call while the source still exists. Once it is
            // deleted, the last copy goes on giving its look to new notes.
            source.note = *live;
            source.valid = true;
        }
    }

    if (! source.valid)
        return;

    // A copy of its own, so the edit below works from fixed values and needs neither the lock nor
    // the shared source.
    const auto look = source.note;

    // 5. A source that still wears the default look adds nothing
    if (look.designDefault && lookMatchesReference (look))
        return;

    // 6. The source's look onto the note
    auto edit = store->edit (NoteSequence::UndoStep::none);
    const NoteEdits::Scope scope (edit);
    scope.editNote (noteId,
                    [&look] (NoteData& note)
                    {
                        // The fill is copied only from a source with colours of its own. If a
                        // source wears the default fill but has a changed line width, the new note
                        // keeps the default colours and its designDefault flag and takes just the
                        // width and the other settings below.
                        if (look.customColours && ! look.designDefault)
                        {
                            note.customColours = true;
                            note.colourTop = look.colourTop;
                            note.colourBottom = look.colourBottom;
                            // Fewer than three stops are stored as none, because the top and
                            // bottom colours already describe such a fill.
                            note.colourStops =
                                look.colourStops.size() >= 3 ? look.colourStops.list() : std::vector<ColourStop>();
                            note.designDefault = false;
                        }

                        note.lineWidth = look.lineWidth;
                        note.pointColourOn = look.pointColourOn;
                        // With the source's point colour off, the colour that the default look
                        // left on the note stays.
                        note.pointColour = look.pointColourOn ? look.pointColour : note.pointColour;
                        note.exprGradientStops = look.exprGradientStops;
                        note.exprColourSource = look.exprColourSource;
                        note.exprGradientIndex = look.exprGradientIndex;
                        note.exprCCLane = look.exprCCLane;
                        note.widthSource = look.widthSource;
                        note.widthCCLane = look.widthCCLane;
                        note.widthRange = juce::jlimit (0, 2, look.widthRange);
                        note.widthInvert = look.widthInvert;
                        return true;
                    });
    // The working copy is not refreshed here, so a caller that needs the new look at once has to
    // sync it.
    edit.commit();
}

//==============================================================================
void RollNoteDesign::noteHasExprColour (int noteId, bool& flag) const
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    const NoteSequence::ScopedLock lock (store->getMutex());

    // A flag that is already true stays true, so one flag can be passed over several notes to
    // learn whether any of them is coloured by expression. A note that is gone leaves it
    // unchanged.
    if (const auto* note = std::as_const (*store).findNoteLocked (noteId))
        flag = flag || note->exprColourSource != 0;
}

void RollNoteDesign::currentDesignColours (std::uint32_t& top, std::uint32_t& bottom) const
{
    if (! state.designPanelOpen || state.designUseDefault)
    {
        const auto fill = getThemeNoteColourStops();
        top = fill.size() >= 2 ? fill[1].colour : fill.front().colour;
        bottom = getThemeNoteBottomColour();
        return;
    }

    top = state.designTopColour;
    // A solid fill uses the top colour for both ends, even though the panel still remembers a
    // bottom colour for when the gradient is turned on again.
    bottom = state.designGradient ? state.designBottomColour : state.designTopColour;
}

juce::ColourGradient RollNoteDesign::gradientFromStops (const std::vector<ColourStop>& stops)
{
    // An empty list gives plain white, so callers always get a gradient they can draw.
    if (stops.empty())
        return juce::ColourGradient (juce::Colours::white, 0.0f, 0.0f, juce::Colours::white, 1.0f, 0.0f, false);

    // The first and last colours are set at 0 and 1 whatever positions their stops hold, so a
    // first stop at 0.2 is drawn from 0. A single stop is both first and last and gives a flat
    // colour.
    juce::ColourGradient gradient (juce::Colour (stops.front().colour), 0.0f, 0.0f, juce::Colour (stops.back().colour),
                                   1.0f, 0.0f, false);

    // The loop leaves out both ends, and i + 1 < size avoids subtracting from an unsigned size. An
    // inner stop at 0.0 goes in at 0.001, because addColour at 0 would replace the start colour
    // instead of adding one.
    for (size_t i = 1; i + 1 < stops.size(); ++i)
        gradient.addColour (juce::jlimit (0.001, 0.999, (double) stops[i].position), juce::Colour (stops[i].colour));

    return gradient;
}

} // namespace velmora::ui
