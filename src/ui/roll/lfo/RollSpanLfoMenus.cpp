/*
 * Builds the popup for one LFO record and passes the chosen item to the span binding. An index is
 * turned into a target (owner id, curve type, span ends, preview flag) while the menu is being
 * opened, and the callback carries that target by value. The choice therefore doesn't depend on
 * the index still being right when it arrives. Notes and lanes differ in how the target is read
 * and in which handler receives it.
 */
#include "ui/roll/lfo/RollSpanLfoMenus.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lfo/RollSpanLfoBinding.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace rollspanlfomenus
{
namespace
{
/** The span binding previews on this target now, and the record is the last of its list. */
bool isLivePreview (const RollSpanLfoBinding& binding, bool onCcLane, int id, int index, int count)
{
    // The preview record is written at the end of the list, so its index is compared with the last
    // one: with 3 records, index 2 can be the preview, while 0 and 1 are ordinary records.
    const auto& edit = binding.getSpanEdit();
    return binding.isActive() && edit.onCcLane == onCcLane && (onCcLane ? edit.laneId : edit.noteId) == id
           && edit.previewWritten && index == count - 1;
}

void show (const RollContext& ctx, juce::Component& menuTarget, RollSpanLfoBinding& spanLfo, const Target& target,
           juce::Point<int> screen, const juce::String& editText)
{
    // The item ids 1, 2 and 3 double as the action numbers of the binding's handlers, as
    // handleResult passes them on unchanged; renumber both sides together.
    RollMenu menu;
    menu.addItem ((int) MenuItem::edit, editText)
        .addItem ((int) MenuItem::bake, "Bake LFO to Points")
        .addSeparator()
        .addItem ((int) MenuItem::remove, "Delete LFO");
    auto& owner = menuTarget;
    juce::Component::SafePointer<juce::Component> safe (&owner);

    // The menu runs asynchronously, so the callback outlives this call: the target is copied,
    // while the context and the binding are held by reference and must still exist then.
    menu.show (
        juce::PopupMenu::Options().withTargetComponent (&owner).withTargetScreenArea ({ screen.x, screen.y, 1, 1 }),
        [safe, &ctx, &spanLfo, target] (int result)
        {
            if (safe != nullptr)
                handleResult (ctx, spanLfo, target, result);
        });
}
} // namespace

bool expressionTarget (const RollContext& ctx, const RollSpanLfoBinding& spanLfo, int noteId, int index, Target& out)
{
    const auto* store = ctx.document.getStore();
    const auto note = store != nullptr ? NoteEdits::findNote (*store, noteId) : std::nullopt;

    if (! note || index < 0 || index >= (int) note->exprLfos.size())
        return false;

    const auto& r = note->exprLfos[(size_t) index];
    // Filled by position, so this order must follow the fields of SpanLfoTarget. The preview flag
    // is a snapshot; forwardToWindow checks again that the window is open.
    out = { false, noteId, r.type,
            r.t0,  r.t1,   isLivePreview (spanLfo, false, noteId, index, (int) note->exprLfos.size()) };
    return true;
}

bool laneTarget (const RollContext& ctx, const RollSpanLfoBinding& spanLfo, int laneId, int index, Target& out)
{
    const auto* store = ctx.document.getStore();
    CCAutomationLane lane;

    if (store == nullptr || ! store->getCCLanes().getLane (laneId, lane) || index < 0
        || index >= (int) lane.regions.size())
        return false;

    const auto& r = lane.regions[(size_t) index];
    out = { true, laneId, 0, r.t0, r.t1, isLivePreview (spanLfo, true, laneId, index, (int) lane.regions.size()) };
    return true;
}

void showExprLfoMenu (const RollContext& ctx, juce::Component& menuTarget, RollSpanLfoBinding& spanLfo, int noteId,
                      int index, juce::Point<int> screen)
{
    if (Target target; expressionTarget (ctx, spanLfo, noteId, index, target))
        show (ctx, menuTarget, spanLfo, target, screen, "Edit LFO");
}

void showCcLaneLfoMenu (const RollContext& ctx, juce::Component& menuTarget, RollSpanLfoBinding& spanLfo, int laneId,
                        int index, juce::Point<int> screen)
{
    if (Target target; laneTarget (ctx, spanLfo, laneId, index, target))
        show (ctx, menuTarget, spanLfo, target, screen, "Edit LFO...");
}

void handleResult (const RollContext& ctx, RollSpanLfoBinding& spanLfo, const Target& target, int result)
{
    juce::ignoreUnused (ctx);

    if (result == 0)
        return;

    if (target.onCcLane)
        spanLfo.handleLaneLfoAction (target, result);
    else
        spanLfo.handleExprLfoAction (target, result);
}
} // namespace rollspanlfomenus

} // namespace velmora::ui
