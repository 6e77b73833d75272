#include "ui/roll/RollSpanLfoMenus.h"

#include "model/notes/LfoRender.h"
#include "model/notes/NoteEdits.h"
#include "ui/roll/RollCanvasServices.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollMenuCanvas.h"
#include "ui/roll/RollSpanLfoBinding.h"
#include "ui/tools/LFODialog.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace rollspanlfomenus
{
namespace
{
constexpr double sameSpan = 1.0e-9;

/** The span binding previews on this target now, and the record is the last of its list. */
bool isLivePreview (RollMenuCanvas& canvas, bool onCcLane, int id, int index, int count)
{
    const auto* binding = canvas.menuSpanLfo();

    if (binding == nullptr)
        return false;

    const auto& edit = binding->getSpanEdit();
    return binding->isActive() && edit.onCcLane == onCcLane && (onCcLane ? edit.laneId : edit.noteId) == id
           && edit.previewWritten && index == count - 1;
}

/** The start and end points of a span: its anchors when both address points, else the points at its ends. */
template <typename Record>
std::pair<int, int> spanPoints (const Record& r, const CurvePointList& points)
{
    const int count = (int) points.size();

    if (r.ai0 >= 0 && r.ai0 < count && r.ai1 >= 0 && r.ai1 < count)
        return { r.ai0, r.ai1 };

    int start = 0, end = count - 1;

    for (int i = 0; i < count; ++i)
    {
        if (points[(size_t) i].t <= r.t0 + 0.001)
            start = i;

        if (points[(size_t) i].t <= r.t1 + 0.001)
            end = i;
    }

    return { start, end };
}

void show (const RollContext& ctx, RollMenuCanvas& canvas, const Target& target, juce::Point<int> screen,
           const juce::String& editText)
{
    juce::PopupMenu menu;
    menu.addItem ((int) MenuItem::edit, editText);
    menu.addItem ((int) MenuItem::bake, "Bake LFO to Points");
    menu.addSeparator();
    menu.addItem ((int) MenuItem::remove, "Delete LFO");
    auto& owner = canvas.getMenuTarget();
    juce::Component::SafePointer<juce::Component> safe (&owner);

    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&owner).withTargetScreenArea ({ screen.x, screen.y, 1, 1 }),
        [safe, &ctx, &canvas, target] (int result)
        {
            if (safe != nullptr)
                handleResult (ctx, canvas, target, result);
        });
}
} // namespace

bool expressionTarget (const RollContext& ctx, RollMenuCanvas& canvas, int noteId, int index, Target& out)
{
    const auto* store = ctx.document.getStore();
    const auto note = store != nullptr ? NoteEdits::findNote (*store, noteId) : std::nullopt;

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

    if (store == nullptr || ! store->getCCLanes().getLane (laneId, lane) || index < 0
        || index >= (int) lane.regions.size())
        return false;

    const auto& r = lane.regions[(size_t) index];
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
    auto* store = ctx.document.getStore();
    auto* binding = canvas.menuSpanLfo();
    auto* lfoWindow = canvas.menuLfoWindow();

    if (store == nullptr || result < (int) MenuItem::edit || result > (int) MenuItem::remove)
        return;

    const auto item = (MenuItem) result;

    // The record the open window previews: the window's own buttons
    if (target.livePreview && binding != nullptr && binding->isActive())
    {
        auto* window = lfoWindow;

        if (item == MenuItem::bake && window->onBake)
            window->onBake();
        else if (item == MenuItem::remove && binding->getSpanEdit().editIndex >= 0 && window->onDelete)
            window->onDelete();
        else if (item == MenuItem::remove && window->onCancel)
            window->onCancel();

        return;
    }

    if (lfoWindow != nullptr && lfoWindow->onCancel)
        lfoWindow->onCancel();

    const auto sameAs = [&target] (const auto& r)
    { return std::abs (r.t0 - target.t0) <= sameSpan && std::abs (r.t1 - target.t1) <= sameSpan; };

    if (! target.onCcLane)
    {
        ctx.document.syncNotesFromStore();
        const auto note = NoteEdits::findNote (*store, target.id);

        if (! note)
            return;

        int index = -1;

        for (int i = 0; i < (int) note->exprLfos.size() && index < 0; ++i)
            if (note->exprLfos[(size_t) i].type == target.type && sameAs (note->exprLfos[(size_t) i]))
                index = i;

        if (index < 0)
            return;

        if (item == MenuItem::edit)
        {
            const auto [start, end] =
                spanPoints (note->exprLfos[(size_t) index], note->lanePoints (std::clamp (target.type, 0, 2)));
            ctx.services.showLfoDialogForExpression (target.id, target.type + 1, start, end, index);
            return;
        }

        {
            NoteSequence::ScopedBatch batch (*store);
            store->pushUndoState();

            if (item == MenuItem::bake)
            {
                NoteEdits::bakeExprLfo (*store, target.id, index);
                NoteEdits::refreshExprLfos (*store, target.id);
            }
            else
                NoteEdits::deleteExprLfo (*store, target.id, index);
        }

        ctx.document.syncNotesFromStore();
        ctx.services.repaintCanvas();
        return;
    }

    CCAutomationLane lane;

    if (! store->getCCLanes().getLane (target.id, lane))
        return;

    int index = -1;

    for (int i = 0; i < (int) lane.regions.size() && index < 0; ++i)
        if (sameAs (lane.regions[(size_t) i]))
            index = i;

    if (index < 0)
        return;

    if (item == MenuItem::edit)
    {
        const auto [start, end] = spanPoints (lane.regions[(size_t) index], lane.points);
        ctx.services.showLfoDialogForCcLane (target.id, start, end, index);
        return;
    }

    store->pushUndoState();

    if (item == MenuItem::bake)
    {
        store->getCCLanes().bakeLaneLfo (target.id, index);
        store->getCCLanes().findLaneForEdit (target.id, [] (CCAutomationLane& live) { rebakeLaneLfoRegions (live); });
        store->getCCLanes().publishLanesIfChanged();
    }
    else
    {
        lane.regions.erase (lane.regions.begin() + index);
        store->getCCLanes().setLaneLfoRegions (target.id, std::move (lane.regions));
    }

    ctx.document.ccLanes = store->getCCLanes().copyLanes();
    ctx.services.repaintCanvas();
}
} // namespace rollspanlfomenus

} // namespace velmora::ui
