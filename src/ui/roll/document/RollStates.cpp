/*
 * Runs the panel of named note states: switching, logging, renaming, keeping and deleting them
 * through NoteEdits on the document's store. A switch is either made at once or left pending in
 * the store, and pollStatesPanel applies the pending one later, so it has to be called regularly.
 * After the notes were replaced, refreshAfterStateChange brings the document, the groove and the
 * selection back in line with the store. Presses and hovers are tested against the rectangles in
 * hits, and deferred callbacks hold weak references because this object may be gone when they run.
 */
#include "ui/roll/document/RollStates.h"

#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionTool.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/tools/RollLiveTools.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int statesKeptMessageMs = 3000;
constexpr int statesLoggedMessageMs = 2500;
constexpr int statesTimingMessageMs = 2200;

// A book without a list counts as holding no states.
int statesCount (const notestore::NamedStateBook& book) noexcept
{
    return book.list != nullptr ? (int) book.list->size() : 0;
}
} // namespace

// Looks at every note, since the last one in the list need not end last: notes spanning 0 to 8 and
// 4 to 5 give 8. An empty list gives 0.
double maxNoteEnd (const NoteSequence::NoteList& notes) noexcept
{
    double end = 0.0;

    for (const auto& note : notes)
        end = std::max (end, note.start + note.length);

    return end;
}

RollStates::RollStates (const RollContext& context, RollHeaderStripPresses& headerPresses,
                        juce::Component& surfaceToUse, Blockers blockersToRead, const RollCanvasLayout& layoutToRead)
    : ctx (context)
    , header (headerPresses)
    , surface (surfaceToUse)
    , blockers (blockersToRead)
    , layout (layoutToRead)
{
}

RollStates::~RollStates()
{
    // The rename field goes with the panel; the processor's copy of the blocker turns empty with the weak reference
    if (renameField != nullptr)
        if (auto* parent = renameField->getParentComponent())
            parent->removeChildComponent (renameField.get());
}

NoteSequence* RollStates::store() const noexcept { return ctx.document.getStore(); }
RollHost* RollStates::host() const noexcept { return ctx.rollHost; }

// Without a store a default book comes back, so callers check the list for null before walking it.
notestore::NamedStateBook RollStates::readBook() const
{
    if (auto* s = store())
        return s->getNamedStates();

    return {};
}

// Empty when no state has this id.
juce::String RollStates::stateName (int stateId) const
{
    const auto book = readBook();
    juce::String name;

    if (book.list != nullptr)
        for (const auto& state : *book.list)
            if (state.id == stateId)
                name = state.name;

    return name;
}

// The open flag lives with the header strip, so its button and this panel share one value.
bool RollStates::isPanelOpen() const noexcept { return header.statesPanelOpen; }

void RollStates::setPanelOpen (bool open)
{
    header.statesPanelOpen = open;
    ctx.services.repaintCanvas();
}

// To be called after an edit that replaced the store's notes. The document is synced before the
// selection is pruned, because the ids are checked against the new notes; ids that still exist
// stay selected.
void RollStates::refreshAfterStateChange()
{
    auto& document = ctx.document;

    // The groove values the store keeps with each state; the roll's other groove fields stay
    if (auto* store = document.getStore())
        ctx.snapping.takeStoredGroove (store->getGroove());

    document.syncNotesFromStore();

    std::set<int> present;

    for (const auto& note : document.notes)
        present.insert (note.id);

    auto& selection = ctx.selection;
    const auto isGone = [&present] (int id) { return present.count (id) == 0; };

    auto ids = selection.getNoteIds();

    // erase returns the next valid iterator, so the loop must not advance a second time after a
    // removal.
    for (auto it = ids.begin(); it != ids.end();)
        it = isGone (*it) ? ids.erase (it) : std::next (it);

    selection.setNoteIds (std::move (ids));

    // The primary note needs its own check because it may be missing from the note set.
    if (selection.getPrimaryId() >= 0 && isGone (selection.getPrimaryId()))
        selection.clearPrimary();

    // Takes the set by value: the selection's own set stays untouched until the pruned copy
    // replaces it.
    const auto keepPresent = [&isGone] (RollSelection::PointSet set)
    {
        for (auto it = set.begin(); it != set.end();)
            it = isGone (it->first) ? set.erase (it) : std::next (it);

        return set;
    };

    selection.setPoints (keepPresent (selection.getPoints()));
    selection.setSegments (keepPresent (selection.getSegments()));

    surface.repaint();
}

//==============================================================================
juce::String RollStates::stateSwitchBlocker() const
{
    // The first condition that holds supplies the text, so the order decides which reason is shown
    // when several apply. An empty result means a switch may go ahead.
    if (blockers.freeTransform.isActive())
        return "Apply or cancel Free Transform first (Enter / Esc)";

    if (blockers.toolWindows.lfoDialog != nullptr)
        return "Close the LFO Generator first";

    if (blockers.expressionTool.isExpressionToolShowing())
        return "Apply or cancel the Expression panel first";

    auto* h = host();

    if (h != nullptr && h->stateSwitches().isEditingLinkedNotes())
        return "Switch back from the Link edit first - states are per instance";

    // Either side can report a recording; without a host only the roll's own flag is tested.
    if (blockers.liveTools.performActive || (h != nullptr && h->recording().isRecording()))
        return "Stop recording first";

    return {};
}

// Also shows the reason as a toast, which suits a direct user action. The callback given to the
// host uses stateSwitchBlocker instead, which shows nothing.
juce::String RollStates::blockedMessage() const
{
    const auto reason = stateSwitchBlocker();

    if (reason.isNotEmpty())
        ctx.services.showToast ("States are paused", reason);

    return reason;
}

// Needs a book read after the switch, because kept names the state that the switch stored the
// notes in; 0 means none was needed.
void RollStates::showKept (const notestore::NamedStateBook& book)
{
    if (book.kept == 0)
        return;

    juce::String name;

    if (book.list != nullptr)
        for (const auto& state : *book.list)
            if (state.id == book.kept)
                name = state.name;

    ctx.services.showStatusMessage ("Your notes were kept as state " + name + " before switching", statesKeptMessageMs);
}

// Returns true when the switch was made, was left pending or was not needed. A caller that needs
// the new notes straight away must pass timed as false.
bool RollStates::switchToState (int stateId, bool timed)
{
    auto* s = store();

    if (s == nullptr)
        return false;

    {
        // Scoped to this check, because the book would be out of date after the edits below; they
        // read a new one.
        const auto book = readBook();

        // With state 2 current and 3 pending, a click on 2 must not stop here, or the pending
        // switch to 3 would stay. Being ahead of the blocker check, a click on the current state
        // with nothing pending shows no toast.
        if (stateId == book.current && book.pendingId == 0)
            return true;
    }

    if (blockedMessage().isNotEmpty())
        return false;

    auto* h = host();

    // Waiting makes sense only while the roll's own playback runs and the host plays neither
    // arrangement nor preview. In the other cases, and without a host, the switch is made at once.
    if (timed && ctx.playback.isRunning() && h != nullptr && ! h->stateSwitches().isArrangementOrPreviewPlaying())
    {
        // Cleared before the new request, so an earlier arming does not carry over to the state
        // asked for now.
        h->stateSwitches().clearArmedStateSwitch();

        if (! NoteEdits::requestStateSwitch (*s, stateId))
            return false;

        // The notes are still the old ones here, so only the panel is redrawn; pollStatesPanel
        // refreshes the rest when the switch is applied.
        ctx.services.repaintCanvas();
        return true;
    }

    if (NoteEdits::switchStateNow (*s, stateId))
    {
        refreshAfterStateChange();
        showKept (readBook());
        return true;
    }

    const auto book = readBook();

    // The toast fits just one failure: the notes belong to no state (current is 0) and the list
    // has no room to keep them. Other failures return false silently.
    if (book.current != 0 || statesCount (book) < NoteSequence::maxNamedStates)
        return false;

    ctx.services.showToast ("States are full", "Your current notes would have nowhere to go - delete a state first.");
    return false;
}

// Returns the new state's id, or 0 when there is no store, a blocker applies or the store took no
// further state.
int RollStates::logCurrentAsState (const juce::String& name)
{
    auto* s = store();

    if (s == nullptr || blockedMessage().isNotEmpty())
        return 0;

    const int id = NoteEdits::logState (*s, name);

    if (id == 0)
    {
        ctx.services.showToast ("States are full",
                                juce::String (NoteSequence::maxNamedStates) + " per pattern - delete one first.");
        return 0;
    }

    // The name is read back from the store, as the panel's log button passes an empty one.
    ctx.services.showStatusMessage ("Logged state " + stateName (id) + "  -  keep editing, click a chip to A/B",
                                    statesLoggedMessageMs);
    ctx.services.repaintCanvas();
    return id;
}

void RollStates::installBlocker (RollHost* previousHost, RollHost* newHost)
{
    // Clears only a host this object installed its blocker on, so one set by somebody else
    // survives. Clearing comes before installing, so passing the same host twice still leaves the
    // blocker in place.
    if (previousHost != nullptr && previousHost == blockerHost)
        previousHost->stateSwitches().setStateSwitchBlocker ({});

    blockerHost = newHost;

    if (newHost == nullptr)
        return;

    // The host may outlive this object; once it is gone the callback answers with an empty reason,
    // which blocks nothing.
    juce::WeakReference<RollStates> weak (this);
    newHost->stateSwitches().setStateSwitchBlocker (
        [weak]() -> juce::String
        {
            if (auto* states = weak.get())
                return states->stateSwitchBlocker();

            return {};
        });
}

//==============================================================================
bool RollStates::handleStatesPanelPress (const juce::MouseEvent& e)
{
    const juce::Point<float> p ((float) e.x, (float) e.y);

    // From here on the press counts as handled, even on an empty spot of the panel, so it does not
    // reach the notes underneath.
    if (! isPanelOpen() || hits.panel.isEmpty() || ! hits.panel.contains (p))
        return false;

    // Done before the press is acted on, so the typed name is stored even if the press closes the
    // panel or switches state.
    if (renameField != nullptr)
        commitStateRename (true);

    const bool right = e.mods.isRightButtonDown() || e.mods.isPopupMenu();

    if (hits.close.contains (p))
    {
        header.statesPanelOpen = false;
        return true;
    }

    if (hits.help.contains (p))
    {
        helpShown = ! helpShown;
        ctx.services.repaintCanvas();
        return true;
    }

    if (auto* h = host())
    {
        static const char* const timingMessages[] = { "DAW switches land instantly (notes in progress are picked up)",
                                                      "DAW switches land on the next bar line",
                                                      "DAW switches land at the next loop" };

        for (int i = 0; i < 3; ++i)
        {
            // The index is at once the button, the message and the stored timing: 0 instantly, 1
            // next bar, 2 next loop. subtitleText relies on the same coding.
            if (hits.timing[(size_t) i].contains (p))
            {
                h->stateSwitches().setStateSwitchTiming (i);
                ctx.services.showStatusMessage (timingMessages[i], statesTimingMessageMs);
                ctx.services.repaintCanvas();
                return true;
            }
        }
    }

    if (! hits.log.isEmpty() && hits.log.contains (p))
    {
        // A right press on the log button is swallowed without logging anything.
        if (! right)
            logCurrentAsState ({});

        return true;
    }

    for (const auto& row : hits.rows)
    {
        if (! row.bounds.contains (p))
            continue;

        const int id = row.stateId;

        // A double click arrives as two presses: the first already switches to the state, and the
        // second opens the rename field.
        if (right)
            showStateRowMenu (id);
        else if (e.getNumberOfClicks() < 2)
            switchToState (id, true);
        else
            beginStateRename (id);

        break;
    }

    return true;
}

//==============================================================================
void RollStates::beginStateRename (int stateId)
{
    // Only one field exists at a time; one that is still open is dropped without storing its text.
    commitStateRename (false);

    const auto hit = std::find_if (hits.rows.begin(), hits.rows.end(),
                                   [stateId] (const StateRowHit& row) { return row.stateId == stateId; });

    // The field is placed over the row's drawn rectangle, so a state without a visible row cannot
    // be renamed. hit is used again below, so nothing in between may change hits.rows.
    if (hit == hits.rows.end() || hit->bounds.getWidth() <= 0.0f || hit->bounds.getHeight() <= 0.0f)
        return;

    const auto name = stateName (stateId);
    renameStateId = stateId;
    // Remembered so that the name is never written to another pattern's store, where the same id
    // could mean a different state.
    renameStore = store();

    renameField = std::make_unique<juce::TextEditor> ("stateRename");
    auto& field = *renameField;
    field.setMultiLine (false);
    field.setInputRestrictions (renameLimit);
    field.setIndents (4, 1);
    field.setFont (makeUiFontSemiBold (11.0f));
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0d1117));
    field.setColour (juce::TextEditor::textColourId, juce::Colour (0xfff1f5f9));
    field.setColour (juce::TextEditor::outlineColourId, accent);
    field.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    field.setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    field.setText (name, false);
    field.selectAll();

    juce::WeakReference<RollStates> weak (this);
    // One edit can queue two calls, for example Return followed by the loss of focus; the second
    // finds no field and does nothing.
    const auto finish = [weak] (bool commit)
    {
        // The field's own callback deletes it: the commit runs once the callback has returned
        juce::MessageManager::callAsync (
            [weak, commit]
            {
                if (auto* states = weak.get())
                    states->commitStateRename (commit);
            });
    };
    field.onReturnKey = [finish] { finish (true); };
    field.onFocusLost = [finish] { finish (true); };
    field.onEscapeKey = [finish] { finish (false); };

    const auto row = hit->bounds;
    // Leaves 70 px free at the row's left and 50 px at its right: a row from 10 to 250 gives a
    // field from 80 to 200. The limits at 0 keep a narrow row from producing a negative size.
    const int x = juce::roundToInt (row.getX() + 70.0f);
    const int y = juce::roundToInt (row.getY() + 2.0f);
    field.setBounds (x, y, std::max (0, juce::roundToInt (row.getRight()) - x - 50),
                     std::max (0, juce::roundToInt (row.getHeight()) - 4));

    surface.addAndMakeVisible (field);

    // Keyboard focus can only be taken by a component that is on screen, so this follows adding
    // the field to the surface.
    if (surface.isShowing())
        field.grabKeyboardFocus();
}

void RollStates::commitStateRename (bool commit)
{
    if (renameField == nullptr)
        return;

    // Moved out of the member first: removing the field can trigger further callbacks, and a
    // nested call then sees no open rename.
    auto field = std::move (renameField);
    const auto text = field->getText().trim();

    if (auto* parent = field->getParentComponent())
        parent->removeChildComponent (field.get());

    field.reset();
    // Both values are copied and reset before the store is edited, so no rename is left half open.
    const int id = renameStateId;
    const auto* sameStore = renameStore;
    renameStateId = -1;
    renameStore = nullptr;

    // Blank text leaves the old name. The remembered store is only compared, never dereferenced,
    // so it may point to one that no longer exists.
    if (commit && id >= 1 && text.isNotEmpty() && store() != nullptr && store() == sameStore)
        NoteEdits::renameState (*store(), id, text.substring (0, renameLimit));

    ctx.services.repaintCanvas();
}

//==============================================================================
void RollStates::showStateRowMenu (int stateId)
{
    // The item numbers must match the cases in handleStateRowMenuResult; a result of 0 means the
    // menu was dismissed.
    juce::PopupMenu menu;
    menu.addItem (1, "Switch now");
    menu.addItem (2, "Rename...");
    menu.addItem (3, "Keep this one (drop the others)");
    menu.addSeparator();
    menu.addItem (4, "Delete");

    juce::WeakReference<RollStates> weak (this);
    RollMenu::show (menu, juce::PopupMenu::Options().withTargetComponent (&surface).withMousePosition(),
                    [weak, stateId] (int result)
                    {
                        if (auto* states = weak.get(); states != nullptr && result != 0)
                            states->handleStateRowMenuResult (stateId, result);
                    });
}

void RollStates::handleStateRowMenuResult (int stateId, int itemId)
{
    // Looked up when the choice arrives, since the store may have gone while the menu was open.
    auto* s = store();

    if (s == nullptr)
        return;

    switch (itemId)
    {
        case 1:
            // Untimed, so it takes effect at once even during playback, unlike a click on the row.
            switchToState (stateId, false);
            break;
        case 2:
            beginStateRename (stateId);
            break;
        case 3:
            // The refresh runs only if the store reports a change, so a refused edit leaves the
            // selection alone.
            if (NoteEdits::keepOnlyState (*s, stateId))
                refreshAfterStateChange();
            break;
        case 4:
            if (NoteEdits::deleteState (*s, stateId))
                refreshAfterStateChange();
            break;
        default:
            break;
    }
}

bool RollStates::hoverStatesPanel (juce::Point<float> p)
{
    const bool onButton = ! header.areas.states.isEmpty() && header.areas.states.contains (p);
    const bool inPanel = isPanelOpen() && ! hits.panel.isEmpty() && hits.panel.contains (p);
    const bool overHelp = inPanel && hits.help.contains (p);

    // Updated before the early return below, so the highlight also goes out when the pointer
    // leaves the panel. The repaint covers the help mark alone, with a 3 px margin.
    if (overHelp != helpHovered)
    {
        helpHovered = overHelp;
        ctx.services.repaintCanvasArea (hits.help.getSmallestIntegerContainer().expanded (3));
    }

    // False leaves the cursor and the hint line to whatever lies under the pointer.
    if (! onButton && ! inPanel)
        return false;

    const bool overTiming = inPanel
                            && std::any_of (hits.timing.begin(), hits.timing.end(),
                                            [p] (juce::Rectangle<float> r) { return r.contains (p); });
    const bool overRow = inPanel
                         && std::any_of (hits.rows.begin(), hits.rows.end(),
                                         [p] (const StateRowHit& row) { return row.bounds.contains (p); });
    const bool clickable = onButton || overHelp || overTiming || overRow || hits.close.contains (p)
                           || (! hits.log.isEmpty() && hits.log.contains (p));

    ctx.services.setCanvasCursor (clickable ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    if (overHelp)
        ctx.services.setHintLine ("States from your DAW: automate the \"State\" parameter - Off, 1, 2, 3... picks the "
                                  "numbered row (click for more)");
    else if (overTiming)
        ctx.services.setHintLine (
            "When a DAW-automated state change lands: instantly, on the next bar line, or at the next loop");

    return true;
}

//==============================================================================
void RollStates::pollStatesPanel()
{
    // A rename belongs to the store it began on: pointing the roll at another pattern cancels it
    if (renameField != nullptr && store() != renameStore)
        commitStateRename (false);

    // The STATES button closed the panel under an open rename: the name typed so far is kept
    if (renameField != nullptr && ! isPanelOpen())
        commitStateRename (true);

    auto* s = store();
    auto* h = host();

    // The state parameter can change without any mouse event, so it is compared here with the
    // value last drawn. The tolerance avoids repaints for rounding noise.
    if (h != nullptr && isPanelOpen() && ! hits.panel.isEmpty()
        && std::abs (h->stateSwitches().getStateParameterValue() - lastDrawnValue) > 0.0001f)
        ctx.services.repaintCanvasArea (hits.panel.getSmallestIntegerContainer().expanded (4));

    if (s == nullptr)
        return;

    if (h != nullptr && h->stateSwitches().takeStateSwitchDue())
    {
        if (NoteEdits::applyPendingStateSwitch (*s))
        {
            refreshAfterStateChange();
            showKept (readBook());
        }

        // Returns whether or not the switch was applied, so one poll never tries it twice.
        return;
    }

    // With playback stopped this does not wait for the host's due signal, so a pending switch is
    // applied at this poll.
    if (! ctx.playback.isRunning() && readBook().pendingId != 0 && NoteEdits::applyPendingStateSwitch (*s))
        refreshAfterStateChange();
}

//==============================================================================
int RollStates::stateRowOfValue (float value) noexcept { return juce::jlimit (0, 8, (int) std::lround (value * 8.0f)); }

float RollStates::automationDotY (float value, float rowsTop, int rowCount) noexcept
{
    const float y = rowsTop + (value * 8.0f - 0.5f) * rowHeight;
    return juce::jlimit (rowsTop - 5.0f, rowsTop + (float) rowCount * rowHeight + 5.0f, y);
}

juce::String RollStates::subtitleText() const
{
    const auto book = readBook();
    auto* h = host();
    // 0 stands for off and is also used without a host; a parameter value of 0.375 gives row 3.
    const int n = h != nullptr ? stateRowOfValue (h->stateSwitches().getStateParameterValue()) : 0;

    // A pending switch takes precedence over the automation text, as it is the next thing to
    // happen.
    if (book.pendingId != 0)
    {
        juce::String suffix;

        if (! ctx.playback.isRunning())
            suffix = " when playback starts";
        else
        {
            // The host's timing setting applies to switches from the DAW. With no row picked
            // there, the text uses 2, the next loop.
            const int timing = n >= 1 && h != nullptr ? h->stateSwitches().getStateSwitchTiming() : 2;
            suffix = timing == 0 ? " now" : timing == 1 ? " at the next bar" : " at the next loop";
        }

        return "Switching to " + stateName (book.pendingId) + suffix;
    }

    if (n >= 1)
        return "DAW automation: State " + juce::String (n) + " (the numbers below)";

    return "Click a state to switch";
}

} // namespace velmora::ui
