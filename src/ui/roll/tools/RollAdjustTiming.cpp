/*
 * Runs the Adjust Timing panel, which previews a shift of notes or points in the live store and
 * then applies it as one undo step or takes it back. showAdjustTiming keeps a snapshot of the
 * notes; changed settings lead to updateAdjustTimingPreview, which computes from that snapshot,
 * and closeAdjustTiming ends the session. Writes to the store go through liveStore, which refuses
 * a store other than the one the panel opened on. layoutPanel fills the areas that painting,
 * presses and the text field share, so they agree on where things are.
 */
#include "ui/roll/tools/RollAdjustTiming.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollUndoGiveBack.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// An empty value under this key means that there is nothing to repeat; see repeatAdjustTiming.
constexpr const char* settingsKey = "adjustTimingLast";
constexpr const char* hintText = "Adjust Timing: Enter applies  |  Esc cancels  |  Up/Down step";

// The position in each list is the value kept in the settings: mode 1 is Move to, format 1 is
// Seconds and whatMoves 2 is End only. Reordering the labels would change what stored settings
// mean.
const char* const modeLabels[] = { "Move by", "Move to" };
const char* const formatLabels[] = { "Bar.beat.tick", "Seconds" };
const char* const whatMovesLabels[] = { "Whole note", "Start only", "End only" };

// Draws a row of joined buttons with only its outer corners rounded. segments and labels must both
// hold count entries; a selected value outside the row lights none of them.
void drawSegments (juce::Graphics& g, const juce::Rectangle<float>* segments, const char* const* labels, int count,
                   int selected, juce::Point<float> pointer, juce::Colour accent)
{
    const float radius = 2.5f;

    for (int i = 0; i < count; ++i)
    {
        const auto r = segments[i];
        juce::Path shape;
        shape.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), radius, radius, i == 0,
                                   i == count - 1, i == 0, i == count - 1);
        const bool on = i == selected;

        if (on)
            g.setGradientFill (
                juce::ColourGradient::vertical (accent.darker (0.1f), r.getY(), accent.darker (0.4f), r.getBottom()));
        else
            g.setColour (juce::Colour (r.contains (pointer) ? 0xff1a2230 : 0xff0e1420));

        g.fillPath (shape);
        g.setColour (on ? accent.darker (0.5f) : juce::Colour (0xff475569));
        g.strokePath (shape, juce::PathStrokeType (0.8f));
        g.setColour (on ? juce::Colours::white : juce::Colour (0xff94a3b8));
        g.setFont (on ? makeUiFontSemiBold (11.5f) : makeUiFont (11.5f));
        g.drawFittedText (labels[i], r.toNearestInt(), juce::Justification::centred, 1);
    }
}

void drawLines (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, int lines, juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (makeUiFont (10.5f));
    // The minimum scale of 1 keeps the text from being squeezed: it wraps over the given lines,
    // and what still does not fit is cut short.
    g.drawFittedText (text, r.toNearestInt(), juce::Justification::topLeft, lines, 1.0f);
}

// Splits the row into equal parts from the left: a row 404 wide gives two segments of 202.
// segments must have room for count entries.
void layoutRow (juce::Rectangle<float> row, juce::Rectangle<float>* segments, int count)
{
    const float w = row.getWidth() / (float) count;

    for (int i = 0; i < count; ++i)
        segments[i] = { row.getX() + w * (float) i, row.getY(), w, row.getHeight() };
}

// Gives "1 note selected" but "3 notes selected"; the plural is a plain s, so the noun has to
// allow that.
juce::String countText (int count, const char* noun)
{
    return (count == 1 ? juce::String ("1 ") + noun : juce::String (count) + " " + noun + "s") + " selected";
}
} // namespace

//==============================================================================
bool AdjField::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey)
    {
        // The arrows are taken even without a step callback, so they never reach the text editor.
        if (onStep)
            onStep (key == juce::KeyPress::upKey ? 1 : -1);

        return true;
    }

    return juce::TextEditor::keyPressed (key);
}

//==============================================================================
RollAdjustTiming::RollAdjustTiming (const RollContext& context, RollOpenPanels& openPanels, juce::Component& canvas)
    : ctx (context)
    , panels (openPanels)
    , owner (canvas)
{
    // These handlers capture this without a guard, so they may run only while this object lives.
    RollPanelComponent::Handlers handlers;
    handlers.paint = [this] (juce::Graphics& g, juce::Rectangle<float>, juce::Point<float> pointer)
    { drawAdjustTimingPanel (g, pointer); };
    // Every press while open goes here (one outside the panel cancels)
    handlers.press = [this] (const juce::MouseEvent& e)
    { adjustTimingPanelPressed ((float) e.getPosition().x, (float) e.getPosition().y); };
    // Its top strip moves it
    handlers.drag = [this] (const juce::MouseEvent& e) { dragTo (e.position); };
    handlers.release = [this] (const juce::MouseEvent&) { release(); };
    // Its top strip drags it, its value box takes typing, the rest of it a click
    handlers.cursorAt = [this] (juce::Point<float> p)
    {
        // The value box is left out because the text field on top of it has its own behaviour.
        const bool onBody = areas.panel.contains (p) && ! areas.field.contains (p);
        return areas.dragStrip.contains (p) ? juce::MouseCursor::DraggingHandCursor
               : onBody                     ? juce::MouseCursor::PointingHandCursor
                                            : juce::MouseCursor::NormalCursor;
    };
    // Hover highlights are drawn from the pointer's position, so each move repaints the panel and
    // a small margin.
    handlers.move = [this] (juce::Point<float>)
    { panelView.repaint (areas.panel.getSmallestIntegerContainer().expanded (4)); };
    handlers.wheel = [] (float) {};
    panelView.setHandlers (std::move (handlers));
}

RollAdjustTiming::~RollAdjustTiming()
{
    // A canvas closed with the panel open leaves the notes as they were, not the preview
    if (open)
        if (auto* store = liveStore())
        {
            // The batch joins the writes, so the notes go back together. If the document has moved
            // on to another store, liveStore gives null and nothing is written.
            NoteSequence::ScopedBatch batch (*store);
            writeNotes (*store, target.snapshot);
        }

    // The field is a child of owner, which therefore has to be alive still when this destructor
    // runs.
    removeField();
}

// Built anew on each call, so a preview or a step follows a tempo, metre or grid that changed
// while the panel is open.
AdjustTimingMetre RollAdjustTiming::metre() const
{
    AdjustTimingMetre m;
    m.tempoBpm = tempoFollowedBy (ctx.rollHost);
    m.numerator = ctx.snapping.getTimeSigNumerator();
    m.denominator = ctx.snapping.getTimeSigDenominator();
    // Bars are numbered as the ruler numbers them, from the playback's "Start at bar"
    m.rulerFirstBar = ctx.playback.getStartBar();
    m.gridStepBeats = ctx.getGridStepBeats();
    return m;
}

// The address alone is not enough, since a new store can be created where an old one was; the
// serial tells them apart. Once the panel has closed, openStore is null and so is the result.
NoteSequence* RollAdjustTiming::liveStore() const noexcept
{
    auto* store = ctx.document.getStore();
    return store != nullptr && store == openStore && store->getStoreSerial() == openStoreSerial ? store : nullptr;
}

// The callers hold a ScopedBatch around this, so that the separate replacements count as one
// change.
void RollAdjustTiming::writeNotes (NoteSequence& store, const std::vector<NoteData>& notes) const
{
    // A note deleted meanwhile stays deleted: replacing by id skips it
    for (const auto& note : notes)
        store.replaceNoteById (note);
}

juce::String RollAdjustTiming::positionOf (double beats) const
{
    return formatAdjustPosition (beats, settings.positionFormat, metre());
}

//==============================================================================
void RollAdjustTiming::showAdjustTiming (int kind)
{
    // An open session is cancelled first, so the new snapshot is taken from the real notes and not
    // from a preview. The other tools are asked only when the panel was closed.
    if (open)
        closeAdjustTiming (false);
    else if (blockedByOtherTool && blockedByOtherTool())
        return;

    auto* store = ctx.document.getStore();
    ctx.document.syncNotesFromStore();

    // The new target is built aside and replaces the member only once it is known to hold notes.
    // Kind 0 adjusts notes, 1 pitch points and 2 the points of an expression lane.
    AdjustTimingTarget next;
    next.kind = std::clamp (kind, 0, 2);
    std::vector<int> ids;
    const auto addId = [&ids] (int id)
    {
        // Negative ids stand for no note and are dropped, and an id already listed is not added
        // twice.
        if (id >= 0 && std::find (ids.begin(), ids.end(), id) == ids.end())
            ids.push_back (id);
    };

    if (next.kind == 1)
    {
        next.selectedPoints = ctx.selection.getPoints();

        for (const auto& [note, i] : ctx.selection.getSegments())
        {
            // Segment i joins points i and i + 1, so a selected segment 2 of a note brings in its
            // points 2 and 3.
            next.selectedPoints.insert ({ note, i });
            next.selectedPoints.insert ({ note, i + 1 });
        }

        for (const auto& point : next.selectedPoints)
            addId (point.first);
    }
    else if (next.kind == 2)
    {
        // Lanes 1 to 3 are accepted; another value falls back to lane 1.
        next.lane = laneKind >= 1 && laneKind <= 3 ? laneKind : 1;

        // These come from the last call of showForLanePoints, which stores them before it opens
        // the panel.
        for (const int i : laneIndices)
            next.selectedPoints.insert ({ laneNoteId, i });

        addId (laneNoteId);
    }
    else
    {
        // The primary note is added after the selected ones, and addId skips it if it is among
        // them.
        for (const int id : ctx.selection.getNoteIds())
            addId (id);

        addId (ctx.selection.getPrimaryId());
    }

    // In the roll's note order
    for (const auto& note : ctx.document.notes)
        if (std::find (ids.begin(), ids.end(), note.id) != ids.end())
            next.snapshot.push_back (note);

    // Ids that match no note in the document leave the snapshot empty too. From here on front()
    // can be used without a test.
    if (store == nullptr || next.snapshot.empty())
    {
        ctx.services.showStatusMessage ("Select notes or points first.", 4000);
        return;
    }

    target = std::move (next);
    openStore = store;
    // Pointer and serial are kept together, as liveStore compares both.
    openStoreSerial = store->getStoreSerial();
    loadAdjustTimingSettings();

    // In Move to, a stored position is replaced with the earliest start of this selection, so
    // opening the panel begins from where the notes are. In Move by, only an empty position is
    // filled in.
    if (settings.mode == 1 || settings.positionText.isEmpty())
    {
        double earliest = target.snapshot.front().start;

        for (const auto& note : target.snapshot)
            earliest = std::min (earliest, note.start);

        settings.positionText = positionOf (earliest);
    }

    errorText.clear();
    noticeText.clear();
    // Comes before open is set; layoutPanel also works when only the field exists, so the field is
    // placed already.
    makeField();
    open = true;
    panels.open (panelView);

    if (setToolHint)
        setToolHint (hintText);

    // The text goes in first, without a change report, and the preview is then run by hand. Both
    // need open or the field to be set up: updateAdjustTimingPreview does nothing while open is
    // false.
    refreshAdjustTimingField();
    updateAdjustTimingPreview();
    focusFieldSoon (50);
}

void RollAdjustTiming::showForLanePoints (int noteId, int lane, const std::vector<int>& indices)
{
    // Kept in members because showAdjustTiming takes only the kind; they must be set before the
    // call.
    laneNoteId = noteId;
    laneKind = lane;
    laneIndices = indices;
    showAdjustTiming (2);
}

void RollAdjustTiming::makeField()
{
    // At most one field exists at a time, so an earlier one is taken off the canvas first.
    removeField();
    field = std::make_unique<AdjField>();
    auto& f = *field;
    const juce::Colour accent (getThemeManager().getAccentColour());
    f.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff05080e));
    f.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    f.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff334155));
    f.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    f.setColour (juce::TextEditor::highlightColourId, accent.withAlpha ((juce::uint8) 0x4c));
    // Applies to text added afterwards, so it has to be set before refreshAdjustTimingField fills
    // the field.
    f.setFont (makeUiFont (15.0f));
    f.setJustification (juce::Justification::centred);
    f.setSelectAllWhenFocused (true);
    f.setMultiLine (false);
    f.setTitle ("Adjust Timing value");

    // The callbacks hold a weak reference, so one that arrives after this object is gone does
    // nothing.
    juce::WeakReference<RollAdjustTiming> safe (this);
    f.onStep = [safe] (int n)
    {
        if (auto* p = safe.get())
            p->stepAdjustTiming (n);
    };
    f.onReturnKey = [safe]
    {
        if (auto* p = safe.get())
            p->closeAdjustTiming (true);
    };
    f.onEscapeKey = [safe]
    {
        if (auto* p = safe.get())
            p->closeAdjustTiming (false);
    };
    f.onTextChange = [safe]
    {
        auto* p = safe.get();

        if (p == nullptr || p->field == nullptr)
            return;

        // Move to keeps the text as typed, since only the preview can say whether it reads as a
        // position; Move by turns it into a number at once.
        const auto text = p->field->getText();

        if (p->settings.mode == 1)
            p->settings.positionText = text;
        else
            p->settings.amount = adjusttiming::leadingDecimal (text);

        p->updateAdjustTimingPreview();
    };

    owner.addAndMakeVisible (f);
    // The field has no bounds until this call gives it the value box.
    layoutPanel();
}

void RollAdjustTiming::removeField()
{
    if (field != nullptr)
    {
        owner.removeChildComponent (field.get());
        field.reset();
    }
}

// Focus is taken later, when the panel may have closed or the canvas gone. The call therefore
// checks both references, open and the field again before it acts.
void RollAdjustTiming::focusFieldSoon (int delayMs)
{
    juce::WeakReference<RollAdjustTiming> safe (this);
    juce::Component::SafePointer<juce::Component> canvas (&owner);
    const auto focus = [safe, canvas]
    {
        if (auto* p = safe.get();
            p != nullptr && canvas != nullptr && p->open && p->field != nullptr && p->field->isShowing())
            p->field->grabKeyboardFocus();
    };

    // Even without a delay the call waits for the message loop, so it runs after the mouse press
    // in progress, which could move the focus itself.
    if (delayMs > 0)
        juce::Timer::callAfterDelay (delayMs, focus);
    else
        juce::MessageManager::callAsync (focus);
}

void RollAdjustTiming::refreshAdjustTimingField()
{
    if (field == nullptr)
        return;

    const bool moveTo = settings.mode == 1;
    // Only an amount can be negative, so the minus sign is allowed in Move by alone. The colon is
    // accepted just for bar positions.
    field->setInputRestrictions (24, ! moveTo                       ? "-0123456789."
                                     : settings.positionFormat == 0 ? "0123456789.:"
                                                                    : "0123456789.");
    // The false keeps the editor from reporting the change, so onTextChange does not run and
    // callers update the preview themselves. Amounts show at most four decimals.
    field->setText (moveTo ? settings.positionText : formatNumberTrimmed (settings.amount, 4), false);
    layoutPanel();
}

void RollAdjustTiming::updateAdjustTimingPreview()
{
    if (! open)
        return;

    std::vector<NoteData> adjusted;
    juce::String message;
    // The result is computed from the snapshot, not from the notes on show, so going from an
    // amount of 10 to 11 moves the notes by 11 and not by 21.
    const bool done = computeAdjustedTiming (settings, target, metre(), adjusted, message);

    if (done)
    {
        // A result can come with a message: the move worked but was cut short by neighbouring
        // points, which is a notice and not an error.
        errorText.clear();
        noticeText = message == adjusttiming::stoppedMessage ? "Stopped at the neighbouring points." : "";
    }
    else
    {
        errorText = message;
        noticeText.clear();
    }

    if (auto* store = liveStore())
    {
        // The original notes go back first, so that settings that cannot be applied show the notes
        // unmoved. The batch keeps this middle state from being published on its own.
        NoteSequence::ScopedBatch batch (*store);
        writeNotes (*store, target.snapshot);

        if (done)
            writeNotes (*store, adjusted);
    }

    ctx.document.syncNotesFromStore();
    // The message changes the panel's height, so the areas have to be laid out again.
    layoutPanel();
    owner.repaint();
}

void RollAdjustTiming::stepAdjustTiming (int direction)
{
    if (! open)
        return;

    if (settings.mode == 1)
    {
        double position = 0.0;

        // Text that does not read as a position cannot be stepped, so it is left for the user to
        // correct.
        if (! parseAdjustPosition (settings, metre(), position))
            return;

        // A step that is not finite counts as 0, and the result never goes below 0: with a grid
        // step of 0.25 beats, a step down from 0.1 would reach -0.15 and gives 0.
        const double step = ctx.getGridStepBeats();
        settings.positionText =
            positionOf (std::max (position + (double) direction * (std::isfinite (step) ? step : 0.0), 0.0));
    }
    else
    {
        // Unit 1, ticks, steps by 10; the other units step by 1.
        const double by = settings.unit == 1 ? 10.0 * direction : (double) direction;
        // Rounding to four decimals clears the remainders of binary fractions: 1.2 less 1 comes
        // out slightly below 0.2 and is set to 0.2.
        settings.amount = std::round ((settings.amount + by) * 10000.0) / 10000.0;
    }

    refreshAdjustTimingField();
    updateAdjustTimingPreview();
}

void RollAdjustTiming::closeAdjustTiming (bool apply)
{
    if (! open)
        return;

    // Null when the document has changed stores. Closing then goes on without writing any notes.
    auto* store = liveStore();

    if (apply)
    {
        std::vector<NoteData> adjusted;
        juce::String message;

        // Settings that cannot be applied leave the panel open with the error shown. This returns
        // before the store is written, and repeatAdjustTiming recognises the failure by open still
        // being true.
        if (! computeAdjustedTiming (settings, target, metre(), adjusted, message))
        {
            errorText = message;
            noticeText.clear();
            layoutPanel();
            owner.repaint();
            return;
        }

        if (store != nullptr)
        {
            // The undo step holds the notes as they were when the panel opened: they go back, the step is taken
            // and the adjusted notes go in, in one publish; an adjustment that changed nothing gives it back
            NoteSequence::ScopedBatch batch (*store);
            writeNotes (*store, target.snapshot);
            store->pushUndoState();
            // Names the step just pushed, so that giveBackUnchangedUndoStep can tell it from
            // others.
            const auto serial = store->newestUndoSerial();
            std::map<int, NoteData> before;

            // Read after the snapshot went back, so before holds the unadjusted notes. A note that
            // is no longer in the store gets no entry and is skipped below.
            for (const auto& note : target.snapshot)
                if (const auto live = NoteEdits::findNote (*store, note.id))
                    before.emplace (note.id, *live);

            writeNotes (*store, adjusted);

            {
                NoteEdits::Scope scope (*store);

                for (const auto& note : adjusted)
                {
                    if (before.count (note.id) == 0)
                        continue;

                    // Done after all the notes are written, so each refresh meets the adjusted
                    // notes. The LFO refresh depends on which curve the points belong to; whole
                    // notes need none here.
                    NoteEdits::updateStackGroup (scope, note.id);

                    if (target.kind == 1)
                        NoteEdits::refreshPitchLfos (scope, note.id);
                    else if (target.kind == 2)
                        NoteEdits::refreshExprLfos (scope, note.id);
                }
            }

            // Still inside the batch, and given the notes from before the change to compare with.
            giveBackUnchangedUndoStep (store, serial, before);
        }

        ctx.document.syncNotesFromStore();

        if (target.kind == 1 && onPitchPointsMoved)
            onPitchPointsMoved();

        // Settings are stored only after an apply that worked; cancelling leaves the last applied
        // ones in place for Repeat.
        saveAdjustTimingSettings();
    }
    else if (store != nullptr)
    {
        // Cancelling adds no undo step, as the preview never pushed one.
        NoteSequence::ScopedBatch batch (*store);
        writeNotes (*store, target.snapshot);
    }

    // Cleared before the rest, so focus calls still waiting find the panel closed and do nothing.
    open = false;
    dragging = false;
    panels.close (panelView);
    removeField();
    target.snapshot.clear();
    errorText.clear();
    noticeText.clear();
    // From here liveStore gives null, so no later write can reach the store of this session.
    openStore = nullptr;

    if (clearToolHint)
        clearToolHint();

    ctx.document.syncNotesFromStore();

    // The focus was in the field just removed, so the canvas takes it back for its keys.
    if (owner.isShowing())
        owner.grabKeyboardFocus();

    owner.repaint();
}

// Has to run while the document still holds the old store; after the switch liveStore gives null
// and the preview would stay in the old notes.
void RollAdjustTiming::endForStoreSwitch() { closeAdjustTiming (false); }

bool RollAdjustTiming::repeatAdjustTiming()
{
    if (getAppSettings().getString (settingsKey).isEmpty())
    {
        ctx.services.showStatusMessage ("Adjust timing once first (right-click a note).", 4000);
        return false;
    }

    // Opens the panel as usual, which takes the snapshot and loads the stored settings. Selected
    // points or segments win over notes, and lane points are not repeated from here.
    showAdjustTiming (ctx.selection.hasPoints() || ctx.selection.hasSegments() ? 1 : 0);

    // Not open means that another tool blocked it or nothing was selected.
    if (! open)
        return false;

    // The mode is known only now, because opening the panel loaded it. A fixed position is not
    // repeated, so the preview is taken back.
    if (settings.mode == 1)
    {
        closeAdjustTiming (false);
        ctx.services.showStatusMessage ("Repeat works with Move by - open Adjust timing for Move to.", 4000);
        return false;
    }

    closeAdjustTiming (true);

    // Still open means that the amount could not be applied; the panel stays up with its error.
    if (open)
        return false;

    ctx.services.showStatusMessage ("Adjusted timing by " + formatNumberTrimmed (settings.amount, 4) + " "
                                        + adjusttiming::unitLabel (settings.unit),
                                    4000);
    return true;
}

void RollAdjustTiming::saveAdjustTimingSettings() { getAppSettings().setString (settingsKey, settings.toStoredText()); }

void RollAdjustTiming::loadAdjustTimingSettings()
{
    settings.loadStoredText (getAppSettings().getString (settingsKey));
}

//==============================================================================
void RollAdjustTiming::switchMode (int newMode)
{
    // Pressing the current mode again must not replace a position that has been typed.
    if (newMode == settings.mode)
        return;

    settings.mode = newMode;

    if (newMode == 1 && ! target.snapshot.empty())
    {
        // Move to starts from the latest end when only ends move, and otherwise from the earliest
        // start. For notes from beat 4 to 6 and from 5 to 9, that is 9 for End only and 4 for the
        // other choices.
        const bool ends = settings.whatMoves == 2 && target.kind == 0;
        double at =
            ends ? target.snapshot.front().start + target.snapshot.front().length : target.snapshot.front().start;

        for (const auto& note : target.snapshot)
            at = ends ? std::max (at, note.start + note.length) : std::min (at, note.start);

        settings.positionText = positionOf (at);
    }

    refreshAdjustTimingField();
    updateAdjustTimingPreview();
}

void RollAdjustTiming::switchFormat (int newFormat)
{
    if (newFormat == settings.positionFormat)
        return;

    double position = 0.0;
    // Read before the format changes, because the text is still written in the old one. Text that
    // cannot be read is kept as it is.
    const bool read = parseAdjustPosition (settings, metre(), position);
    settings.positionFormat = newFormat;

    if (read)
        settings.positionText = positionOf (position);

    refreshAdjustTimingField();
    updateAdjustTimingPreview();
}

bool RollAdjustTiming::adjustTimingPanelPressed (float x, float y)
{
    if (! open)
        return false;

    // Asked for before the press is handled; if the press closes the panel, the waiting call finds
    // open false and leaves the focus alone.
    focusFieldSoon (0);
    layoutPanel();
    const juce::Point<float> p (x, y);
    // A reference to the live areas, which the actions below lay out again, so each branch returns
    // right after its action.
    const auto& a = areas;

    if (a.closeBox.contains (p) || a.cancel.contains (p))
    {
        closeAdjustTiming (false);
        return true;
    }

    if (a.apply.contains (p))
    {
        closeAdjustTiming (true);
        return true;
    }

    if (a.dragStrip.contains (p))
    {
        // Press point and offset are kept together, as dragTo measures the whole drag from them.
        dragging = true;
        dragPressMouse = p;
        dragPressOffset = dragOffset;
        return true;
    }

    // In Move to both buttons are empty rectangles and cannot be hit. The same holds for the unit,
    // format and what-moves rows whenever they are not on show.
    if (a.minus.contains (p) || a.plus.contains (p))
    {
        stepAdjustTiming (a.plus.contains (p) ? 1 : -1);
        return true;
    }

    for (int i = 0; i < 2; ++i)
        if (a.modes[(size_t) i].contains (p))
        {
            switchMode (i);
            return true;
        }

    for (int i = 0; i < 6; ++i)
        if (a.units[(size_t) i].contains (p))
        {
            // The amount keeps its number and only its meaning changes: 10 ms becomes 10 ticks.
            settings.unit = i;
            updateAdjustTimingPreview();
            return true;
        }

    for (int i = 0; i < 2; ++i)
        if (a.formats[(size_t) i].contains (p))
        {
            switchFormat (i);
            return true;
        }

    for (int i = 0; i < 3; ++i)
        if (a.whatMoves[(size_t) i].contains (p))
        {
            settings.whatMoves = i;
            updateAdjustTimingPreview();
            return true;
        }

    // A press outside cancels, while one on an empty part of the panel changes nothing; both count
    // as taken.
    if (! a.panel.contains (p))
        closeAdjustTiming (false);

    return true;
}

bool RollAdjustTiming::dragTo (juce::Point<float> position)
{
    if (! open || ! dragging)
        return false;

    // Measured from the press and not from the last call. layoutPanel may then cut the offset, and
    // a pointer that went too far has to come back that distance before the panel moves again.
    dragOffset = dragPressOffset + (position - dragPressMouse);
    layoutPanel();
    owner.repaint();
    return true;
}

bool RollAdjustTiming::release()
{
    // Tells the caller whether a drag was really under way.
    const bool was = dragging;
    dragging = false;
    return was;
}

bool RollAdjustTiming::keyPressed (const juce::KeyPress& key)
{
    if (! open)
        return false;

    if (key == juce::KeyPress::returnKey)
        closeAdjustTiming (true);
    else if (key == juce::KeyPress::escapeKey)
        closeAdjustTiming (false);
    else if (key == juce::KeyPress::upKey)
        stepAdjustTiming (1);
    else if (key == juce::KeyPress::downKey)
        stepAdjustTiming (-1);

    // While the panel is open every key counts as handled, so none goes on as a shortcut of the
    // canvas.
    return true;
}

//==============================================================================
void RollAdjustTiming::layoutPanel()
{
    // Starting from empty areas is what keeps the rows not on show from taking presses.
    areas = {};

    if (! open && field == nullptr)
        return;

    // Sizes are canvas units: the editor's transform applies the UI scale
    const float w = (float) owner.getWidth(), h = (float) owner.getHeight();
    const bool notes = target.kind == 0;
    const bool moveTo = settings.mode == 1;
    // A canvas 1000 wide gives the full 440; one 400 wide gives 360, which leaves 20 on each side.
    const float pw = std::min (w - 40.0f, 440.0f);
    // These heights must match the rows added up below. For notes the buttons end 309 below the
    // top of a panel 333 high, for points 258 of 279; a message adds 34 to both.
    const float ph =
        58.0f + (notes ? 275.0f : 221.0f) + (errorText.isNotEmpty() || noticeText.isNotEmpty() ? 34.0f : 0.0f);
    const float x0 = (w - pw) * 0.5f;
    // The resting top is 60 if there is room, less on a low canvas, but at least 8. A panel 333
    // high gets 60 on a canvas 900 high and 39 on one 380 high.
    const float y0 = std::min (std::max (h - ph - 8.0f, 8.0f), 60.0f);

    float x = x0 + dragOffset.x;
    // A quarter of the panel and 8 more stay on the canvas at either side: with widths of 1000 and
    // 440, x runs from -322 to 882, which leaves 118 in view.
    x = std::max (std::min (x, w - 0.25f * pw - 8.0f), 8.0f - 0.75f * pw);
    float y = y0 + dragOffset.y;
    // The top stays at least 4 down and, where the canvas allows, 40 above its lower edge, so the
    // drag strip remains within reach.
    y = y < 4.0f ? 4.0f : std::min (y, std::max (h - 40.0f, 4.0f));
    // The limited offset is written back, so it never holds more than the panel moved. Closing
    // does not clear it, so the panel opens again where it was left.
    dragOffset = { x - x0, y - y0 };

    auto& a = areas;
    a.panel = { x, y, pw, ph };
    a.closeBox = { x + pw - 36.0f, y + 18.0f, 22.0f, 22.0f };
    a.dragStrip = { x, y, pw - 44.0f, 40.0f };

    const float cx = x + 18.0f, cw = pw - 36.0f;
    float row = y + 18.0f + 22.0f + 10.0f;
    layoutRow ({ cx, row, cw, 26.0f }, a.modes.data(), 2);
    row += 26.0f + 10.0f + 15.0f;

    if (moveTo)
    {
        a.field = { cx, row, cw, 32.0f };
    }
    else
    {
        a.minus = { cx, row, 32.0f, 32.0f };
        a.plus = { cx + cw - 32.0f, row, 32.0f, 32.0f };
        // The value box leaves 38 on each side, 32 for a step button and 6 for the gap.
        a.field = { cx + 38.0f, row, cw - 76.0f, 32.0f };
    }

    row += 32.0f + 6.0f;

    // Both rows share one place, and only the one in use gets its rectangles.
    if (moveTo)
        layoutRow ({ cx, row, cw, 26.0f }, a.formats.data(), 2);
    else
        layoutRow ({ cx, row, cw, 26.0f }, a.units.data(), 6);

    row += 26.0f + 4.0f + 15.0f;

    if (notes)
    {
        row += 10.0f + 15.0f;
        layoutRow ({ cx, row, cw, 26.0f }, a.whatMoves.data(), 3);
        row += 26.0f + 4.0f + 30.0f;
    }
    else
    {
        row += 4.0f + 30.0f;
    }

    if (errorText.isNotEmpty() || noticeText.isNotEmpty())
        row += 4.0f + 30.0f;

    row += 10.0f;
    const float half = (cw - 10.0f) * 0.5f;
    a.cancel = { cx, row, half, 30.0f };
    a.apply = { cx + half + 10.0f, row, half, 30.0f };

    if (field != nullptr)
    {
        const auto bounds = a.field.reduced (1.0f).toNearestInt();

        // Painting runs this layout too, so the field is moved only when its bounds really differ.
        if (field->getBounds() != bounds)
            field->setBounds (bounds);
    }
}

void RollAdjustTiming::drawAdjustTimingPanel (juce::Graphics& g, juce::Point<float> pointer)
{
    if (! open)
        return;

    // Laid out again at each paint, so the panel follows a canvas that has changed its size.
    layoutPanel();
    const auto& a = areas;
    const auto p = a.panel;
    const juce::Colour accent (getThemeManager().getAccentColour());
    const bool notes = target.kind == 0;
    const bool moveTo = settings.mode == 1;
    const float cx = p.getX() + 18.0f, cw = p.getWidth() - 36.0f;

    // Shadow, body, border and the top highlight
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 89));
    g.fillRoundedRectangle (p.expanded (1.5f).translated (0.0f, 3.0f), 6.0f);
    g.setGradientFill (
        juce::ColourGradient::vertical (juce::Colour (0xf40e1220), p.getY(), juce::Colour (0xf4060a12), p.getBottom()));
    g.fillRoundedRectangle (p, 5.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (p.reduced (0.5f), 5.0f, 1.0f);
    g.setColour (juce::Colour (0x12ffffff));
    g.fillRect (p.getX() + 5.0f, p.getY() + 1.0f, p.getWidth() - 10.0f, 1.0f);

    // Grip bars of the drag strip
    const bool stripLit = dragging || a.dragStrip.contains (pointer);
    g.setColour (juce::Colour (stripLit ? 0xff64748b : 0xff334155));

    for (const float top : { 6.0f, 9.0f })
        g.fillRect (p.getCentreX() - 13.0f, p.getY() + top, 26.0f, 1.2f);

    // Header and the close box
    const juce::Rectangle<float> header (cx, p.getY() + 18.0f, cw, 22.0f);
    g.setColour (juce::Colours::white);
    g.setFont (makeLabelFontSemiBold (13.0f));
    g.drawText ("ADJUST TIMING", header, juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (makeUiFont (11.0f));
    // Notes are counted from the snapshot, points from the selection, because one note can hold
    // several selected points.
    g.drawText (notes ? countText ((int) target.snapshot.size(), "note")
                      : countText ((int) target.selectedPoints.size(), "point"),
                header.withTrimmedRight (30.0f), juce::Justification::centredRight, false);

    const auto c = a.closeBox.getCentre();
    g.setColour (a.closeBox.contains (pointer) ? juce::Colours::white : juce::Colour (0xff94a3b8));
    g.drawLine (c.x - 4.5f, c.y - 4.5f, c.x + 4.5f, c.y + 4.5f, 1.6f);
    g.drawLine (c.x - 4.5f, c.y + 4.5f, c.x + 4.5f, c.y - 4.5f, 1.6f);

    drawSegments (g, a.modes.data(), modeLabels, 2, settings.mode, pointer, accent);

    // The label above the field
    juce::String label = "Amount";

    if (moveTo)
        label = ! notes                   ? "First selected point at"
                : settings.whatMoves == 1 ? "Every selected note starts at"
                : settings.whatMoves == 2 ? "Every selected note ends at"
                                          : "First selected note starts at";

    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (12.0f));
    g.drawText (label, juce::Rectangle<float> (cx, a.field.getY() - 15.0f, cw, 15.0f), juce::Justification::centredLeft,
                false);

    // The field's ground and the step buttons
    g.setColour (juce::Colour (0xff05080e));
    g.fillRoundedRectangle (a.field, 3.0f);

    for (const auto* button : { &a.minus, &a.plus })
    {
        // Move to has no step buttons, and their rectangles are empty then.
        if (button->isEmpty())
            continue;

        const bool hot = button->contains (pointer);
        g.setColour (juce::Colour (hot ? 0xff141c28 : 0xff0a0e18));
        g.fillRoundedRectangle (*button, 3.0f);
        g.setColour (juce::Colour (hot ? 0xff64748b : 0xff334155));
        g.drawRoundedRectangle (button->reduced (0.5f), 3.0f, 1.0f);
        g.setColour (juce::Colours::white);
        g.setFont (makeUiFontSemiBold (16.0f));
        g.drawText (button == &a.minus ? juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) : juce::String ("+"),
                    *button, juce::Justification::centred, false);
    }

    const auto m = metre();
    const float lineTop = (moveTo ? a.formats[0] : a.units[0]).getBottom() + 4.0f;

    if (moveTo)
    {
        drawSegments (g, a.formats.data(), formatLabels, 2, settings.positionFormat, pointer, accent);
        drawLines (g,
                   settings.positionFormat == 0
                       ? "Like 3.2.240 - bar, beat, tick (960 ticks per quarter), as on the ruler."
                       : "Seconds from the start of the scrivet, at the current tempo.",
                   { cx, lineTop, cw, 15.0f }, 1, juce::Colour (0xff94a3b8));
    }
    else
    {
        const char* const unitLabels[] = { "ms", "ticks", "Grid", "1/16", "1/32", "1/64" };
        drawSegments (g, a.units.data(), unitLabels, 6, std::clamp (settings.unit, 0, 5), pointer, accent);
        // Shows the amount in both time units. With the beat as a quarter, 0.25 beats at 120 BPM
        // are 0.25 * 60000 / 120 = 125 ms and 0.25 * 960 = 240 ticks.
        const double beats = adjustDeltaBeats (settings, m);
        drawLines (g,
                   "= " + formatNumberTrimmed (beats * 60000.0 / m.tempo(), 1) + " ms  /  "
                       + formatNumberTrimmed (beats * 960.0, 1) + " ticks  at " + formatNumberTrimmed (m.tempo(), 2)
                       + " BPM.  Negative = earlier.",
                   { cx, lineTop, cw, 15.0f }, 1, juce::Colour (0xff94a3b8));
    }

    // From here down the text rows repeat the spacing in layoutPanel, 15 for this line and 30 for
    // each hint; change both places together.
    float row = lineTop + 15.0f;

    if (notes)
    {
        g.setColour (juce::Colours::white);
        g.setFont (makeUiFontSemiBold (12.0f));
        g.drawText ("What moves", juce::Rectangle<float> (cx, row + 10.0f, cw, 15.0f), juce::Justification::centredLeft,
                    false);
        drawSegments (g, a.whatMoves.data(), whatMovesLabels, 3, settings.whatMoves, pointer, accent);
        row = a.whatMoves[0].getBottom() + 4.0f;

        juce::String hint;

        if (moveTo && settings.whatMoves == 1)
            hint = "Lines up every selected note's start there; their ends stay put.";
        else if (moveTo && settings.whatMoves == 2)
            hint = "Lines up every selected note's end there; their starts stay put.";
        else
            hint =
                settings.whatMoves == 1 ? "The start moves, the end stays: the note gets longer or shorter. Curves "
                                          "stretch with it."
                : settings.whatMoves == 2
                    ? "Only the end moves: changes the length. Curves stretch with it."
                    : "Start and end move together; the rest of the selection keeps its spacing. Curves move with it.";

        drawLines (g, hint, { cx, row, cw, 30.0f }, 2, juce::Colour (0xff64748b));
    }
    else
    {
        row += 4.0f;
        drawLines (g,
                   target.kind == 1 ? "The first point moves the note's start, the last its end (both: the whole "
                                      "note); points between move inside it."
                                    : "Points stay inside their note.",
                   { cx, row, cw, 30.0f }, 2, juce::Colour (0xff64748b));
    }

    row += 30.0f;

    // The error and the notice share one place, and layoutPanel keeps room for one of them.
    if (errorText.isNotEmpty())
        drawLines (g, errorText, { cx, row + 4.0f, cw, 30.0f }, 2, juce::Colour (0xfff87171));
    else if (noticeText.isNotEmpty())
        drawLines (g, noticeText, { cx, row + 4.0f, cw, 30.0f }, 2, juce::Colour (0xfffbbf24));

    // CANCEL and APPLY (APPLY takes CANCEL's look while the settings cannot be applied)
    const auto drawButton =
        [&g, accent, pointer] (juce::Rectangle<float> r, const juce::String& text, bool primary, bool dimmed)
    {
        // Hovering lights a button, but a dimmed one keeps its flat look under the pointer.
        const bool hot = r.contains (pointer);
        const auto shape = makeNotchedRectPath (r, 4.0f, 6.0f);

        if (primary && ! dimmed)
            g.setGradientFill (juce::ColourGradient::vertical (hot ? accent : accent.darker (0.12f), r.getY(),
                                                               accent.darker (0.42f), r.getBottom()));
        else
            g.setColour (juce::Colour (hot && ! dimmed ? 0xff1e2939 : 0xff141c28));

        g.fillPath (shape);
        g.setColour (primary && ! dimmed ? accent.darker (0.55f)
                     : hot && ! dimmed   ? accent.withAlpha ((juce::uint8) 0xcc)
                                         : juce::Colour (0xff475569));
        g.strokePath (shape, juce::PathStrokeType (0.8f));
        g.setColour (dimmed           ? juce::Colour (0xff64748b)
                     : primary || hot ? juce::Colours::white
                                      : juce::Colour (0xffe2e8f0));
        g.setFont (makeLabelFontSemiBold (11.0f));
        g.drawText (text, r, juce::Justification::centred, false);
    };

    drawButton (a.cancel, "CANCEL", false, false);
    // The dimming is for the eye only: a press still reaches closeAdjustTiming, which computes
    // again and keeps the panel open if that fails.
    drawButton (a.apply, "APPLY", true, errorText.isNotEmpty());
}

} // namespace velmora::ui
