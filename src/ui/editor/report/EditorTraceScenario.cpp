/*
 * Drives a scripted run of the roll's view, chosen by a scenario number. begin selects the run,
 * tick advances it by a frame, and end closes it and returns what its checks logged. Steps go to
 * the roll directly or as two posted messages, and a shared flag stops messages that outlive their
 * run.
 */
#include "ui/editor/report/EditorTraceScenario.h"

#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/extensions/RollScriptedRun.h"

#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// -1 means no run. Scenarios 2 and 9 share kind 0 and differ in postsTwoAFrame.
int EditorTraceScenario::kindOfScenario (int s) noexcept
{
    switch (s)
    {
        case 2:
        case 9:
            return 0;
        case 3:
            return 1;
        case 4:
            return 2;
        case 5:
            return 3;
        case 6:
            return 4;
        case 7:
            return 6;
        case 8:
            return 5;
        case 10:
        case 11:
            return 7;
        default:
            return -1;
    }
}

bool EditorTraceScenario::postsTwoAFrame (int s) noexcept { return s == 6 || s == 7 || s == 9; }

int EditorTraceScenario::scenarioFromEnvironment()
{
    // Anything but one to three digits gives 0, which kindOfScenario maps to no run.
    const auto text = juce::SystemStats::getEnvironmentVariable ("VELMORA_PERF_SCENARIO", {}).trim();
    return text.containsOnly ("0123456789") && text.length() <= 3 ? text.getIntValue() : 0;
}

void EditorTraceScenario::begin (int s) noexcept
{
    scenario = s;
    kind = kindOfScenario (s);
    frame = 0;

    // Messages of an earlier run hold the old flag. It is lowered and then replaced, since raising
    // it again would revive them.
    if (live != nullptr)
        *live = false;

    live = std::make_shared<bool> (true);
}

void EditorTraceScenario::tick (PianoRollEditor& roll)
{
    if (kind < 0)
        return;

    const int n = frame++;

    if (! postsTwoAFrame (scenario))
    {
        roll.getCommands().getScriptedRun().runScriptedViewStep (kind, n);
        return;
    }

    // Two steps a frame as messages; a roll gone by then (or a run ended meanwhile) takes none
    juce::Component::SafePointer<PianoRollEditor> safeRoll (&roll);
    const int stepKind = kind;
    const std::shared_ptr<bool> running = live;

    // Frame 3 posts steps 6 and 7.
    for (const int step : { 2 * n, 2 * n + 1 })
        juce::MessageManager::callAsync (
            [safeRoll, stepKind, step, running]
            {
                if (safeRoll != nullptr && *running)
                    safeRoll->getCommands().getScriptedRun().runScriptedViewStep (stepKind, step);
            });
}

juce::String EditorTraceScenario::end (PianoRollEditor& roll)
{
    if (kind < 0)
        return {};

    auto& run = roll.getCommands().getScriptedRun();
    const bool checked = kind == 7 && run.hasBaseline();
    const auto log = run.getCheckLog();
    if (live != nullptr)
        *live = false;

    // Resetting kind to -1 makes further tick and end calls do nothing until begin.
    roll.getCommands().getScriptedRun().finishScriptedViewStep (std::exchange (kind, -1));

    // A kind 7 run with a baseline reports even an empty log.
    if (! checked && log.isEmpty())
        return {};

    return "stale: " + juce::JSON::toString (juce::var (log), true);
}

} // namespace velmora::ui
