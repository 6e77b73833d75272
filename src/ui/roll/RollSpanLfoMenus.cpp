#include "ui/roll/RollSpanLfoMenus.h"

#include "model/notes/LfoRender.h"
#include "model/notes/NoteEdits.h"
#include "ui/roll/PianoRollEditor.h"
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
bool isLivePreview (PianoRollEditor& roll, bool onCcLane, int id, int index, int count)
{
    auto& launchers = roll.getToolLaunchers();
    const auto& edit = launchers.getSpanLfo().getSpanEdit();
    return launchers.getSpanLfo().isActive() && edit.onCcLane == onCcLane
           && (onCcLane ? edit.laneId : edit.noteId) == id && edit.previewWritten && index == count - 1;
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

void show (PianoRollEditor& roll, const Target& target, juce::Point<int> screen, const juce::String& editText)
{
    juce::PopupMenu menu;
    menu.addItem ((int) MenuItem::edit, editText);
    menu.addItem ((int) MenuItem::bake, "Bake LFO to Points");
    menu.addSeparator();
    menu.addItem ((int) MenuItem::remove, "Delete LFO");
    juce::Component::SafePointer<PianoRollEditor> safe (&roll);

    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&roll).withTargetScreenArea ({ screen.x, screen.y, 1, 1 }),
        [safe, target] (int result)
        {
            if (auto* editor = safe.getComponent())
                handleResult (*editor, target, result);
        });
}
} // namespace

bool expressionTarget (PianoRollEditor& roll, int noteId, int index, Target& out)
{
    const auto* store = roll.getNoteSequence();
    const auto note = store != nullptr ? NoteEdits::findNote (*store, noteId) : std::nullopt;

    if (! note || index < 0 || index >= (int) note->exprLfos.size())
        return false;

    const auto& r = note->exprLfos[(size_t) index];
    out = {
        false, noteId, r.type, r.t0, r.t1, isLivePreview (roll, false, noteId, index, (int) note->exprLfos.size())
    };
    return true;
}

bool laneTarget (PianoRollEditor& roll, int laneId, int index, Target& out)
{
    const auto* store = roll.getNoteSequence();
    CCAutomationLane lane;

    if (store == nullptr || ! store->getCCLanes().getLane (laneId, lane) || index < 0
        || index >= (int) lane.regions.size())
        return false;

    const auto& r = lane.regions[(size_t) index];
    out = { true, laneId, 0, r.t0, r.t1, isLivePreview (roll, true, laneId, index, (int) lane.regions.size()) };
    return true;
}

void showExprLfoMenu (PianoRollEditor& roll, int noteId, int index, juce::Point<int> screen)
{
    if (Target target; expressionTarget (roll, noteId, index, target))
        show (roll, target, screen, "Edit LFO");
}

void showCcLaneLfoMenu (PianoRollEditor& roll, int laneId, int index, juce::Point<int> screen)
{
    if (Target target; laneTarget (roll, laneId, index, target))
        show (roll, target, screen, "Edit LFO...");
}

void handleResult (PianoRollEditor& roll, const Target& target, int result)
{
    auto* store = roll.getNoteSequence();
    auto& binding = roll.getToolLaunchers().getSpanLfo();
    auto& windows = roll.getToolWindows();

    if (store == nullptr || result < (int) MenuItem::edit || result > (int) MenuItem::remove)
        return;

    const auto item = (MenuItem) result;

    // The record the open window previews: the window's own buttons
    if (target.livePreview && binding.isActive())
    {
        auto* window = windows.lfoWindow.get();

        if (item == MenuItem::bake && window->onBake)
            window->onBake();
        else if (item == MenuItem::remove && binding.getSpanEdit().editIndex >= 0 && window->onDelete)
            window->onDelete();
        else if (item == MenuItem::remove && window->onCancel)
            window->onCancel();

        return;
    }

    if (windows.lfoWindow != nullptr && windows.lfoWindow->onCancel)
        windows.lfoWindow->onCancel();

    const auto sameAs = [&target] (const auto& r)
    { return std::abs (r.t0 - target.t0) <= sameSpan && std::abs (r.t1 - target.t1) <= sameSpan; };

    if (! target.onCcLane)
    {
        roll.syncNotesFromStore();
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
            roll.showLfoDialogForExpression (target.id, target.type + 1, start, end, index);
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

        roll.syncNotesFromStore();
        roll.repaint();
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
        roll.showLfoDialogForCcLane (target.id, start, end, index);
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

    roll.getDocument().ccLanes = store->getCCLanes().copyLanes();
    roll.repaint();
}
} // namespace rollspanlfomenus

} // namespace velmora::ui
