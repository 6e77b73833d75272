/*
 * Builds the popup menu for one LFO record, on a note's expression or on a CC lane, and passes the
 * chosen item to the canvas's span LFO binding. An id and a list index are first resolved against
 * the store into a Target, and no menu opens when that fails. The menu answers later, so its
 * callback carries a copy of the Target, not a reference into the store.
 */
#include "ui/roll/RollSpanLfoMenus.h"

#include "model/notes/NoteEdits.h"
#include "ui/roll/RollMenuCanvas.h"
#include "ui/roll/RollMenuModel.h"
#include "ui/roll/RollSpanLfoBinding.h"
#include "ui/roll/RollWorkingCopy.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace rollspanlfomenus
{
namespace
{
/** The span binding previews on this target now, and the record is the last of its list. */
bool isLivePreview (RollMenuCanvas& canvas, bool onCcLane, int id, int index, int count)
{
    const auto* binding = canvas.menuSpanLfo();

    if (binding == nullptr)
        return false;

    const auto& edit = binding->getSpanEdit();
    // The kind is compared before the id, since a note and a lane may have the same number. With
    // three records in the list only index 2 can match, and only once the edit has written its
    // preview.
    return binding->isActive() && edit.onCcLane == onCcLane && (onCcLane ? edit.laneId : edit.noteId) == id
           && edit.previewWritten && index == count - 1;
}

void show (const RollContext& ctx, RollMenuCanvas& canvas, const Target& target, juce::Point<int> screen,
           const juce::String& editText)
{
    RollMenu menu;
    menu.addItem ((int) MenuItem::edit, editText)
        .addItem ((int) MenuItem::bake, "Bake LFO to Points")
        .addSeparator()
        .addItem ((int) MenuItem::remove, "Delete LFO");
    auto& owner = canvas.getMenuTarget();
    juce::Component::SafePointer<juce::Component> safe (&owner);

    menu.show (
        juce::PopupMenu::Options().withTargetComponent (&owner).withTargetScreenArea ({ screen.x, screen.y, 1, 1 }),
        [safe, &ctx, &canvas, target] (int result)
        {
            // ctx and canvas are captured by reference, so both must live as long as the owner
            // component, the only one checked here.
            if (safe != nullptr)
                handleResult (ctx, canvas, target, result);
        });
}
} // namespace

bool expressionTarget (const RollContext& ctx, RollMenuCanvas& canvas, int noteId, int index, Target& out)
{
    const auto* store = ctx.document.getStore();
    const auto note = store != nullptr ? NoteEdits::findNote (*store, noteId) : std::nullopt;

    // An index equal to the list's size is already out of range; on failure out keeps its old
    // contents.
    if (! note || index < 0 || index >= (int) note->exprLfos.size())
        return false;

    const auto& r = note->exprLfos[(size_t) index];
    out = {
        false, noteId, r.type, r.t0, r.t1, isLivePreview (canvas, false, noteId, index, (int) note->exprLfos.size())
    };
    return true;
}

bool laneTarget (const RollContext& ctx, RollMenuCanvas& canvas, int laneId, int index, Target& out)
{
    const auto* store = ctx.document.getStore();
    CCAutomationLane lane;

    // getLane has to fill the lane before its regions can be counted, so the index's upper bound
    // is tested last.
    if (store == nullptr || ! store->getCCLanes().getLane (laneId, lane) || index < 0
        || index >= (int) lane.regions.size())
        return false;

    const auto& r = lane.regions[(size_t) index];
    // A lane target has 0 in the place where an expression target has the record's type.
    out = { true, laneId, 0, r.t0, r.t1, isLivePreview (canvas, true, laneId, index, (int) lane.regions.size()) };
    return true;
}

void showExprLfoMenu (const RollContext& ctx, RollMenuCanvas& canvas, int noteId, int index, juce::Point<int> screen)
{
    if (Target target; expressionTarget (ctx, canvas, noteId, index, target))
        show (ctx, canvas, target, screen, "Edit LFO");
}

void showCcLaneLfoMenu (const RollContext& ctx, RollMenuCanvas& canvas, int laneId, int index, juce::Point<int> screen)
{
    if (Target target; laneTarget (ctx, canvas, laneId, index, target))
        show (ctx, canvas, target, screen, "Edit LFO...");
}

void handleResult (const RollContext& ctx, RollMenuCanvas& canvas, const Target& target, int result)
{
    juce::ignoreUnused (ctx);

    // JUCE reports 0 when the menu is dismissed without a choice, so nothing is sent on.
    if (auto* binding = canvas.menuSpanLfo(); binding != nullptr && result != 0)
    {
        if (target.onCcLane)
            binding->handleLaneLfoAction (target, result);
        else
            binding->handleExprLfoAction (target, result);
    }
}
} // namespace rollspanlfomenus

} // namespace velmora::ui
