#include "ui/editor/report/EditorStartupJobs.h"

#include <algorithm>

namespace velmora::ui
{

void EditorStartupJobs::runAfter (int delayMs, std::function<void()> job)
{
    jobs.push_back ({ clock() + (juce::uint32) std::max (0, delayMs), std::move (job) });
}

void EditorStartupJobs::runDue()
{
    if (jobs.empty())
        return;

    // The counter wraps after 49 days: a job is due once the time since it fell due is not negative.
    const auto now = clock();
    const auto isDue = [now] (const Job& job) { return (juce::int32) (now - job.dueAt) >= 0; };

    // The due jobs leave the list before any runs (a job may schedule another), in the order they fell due
    const auto firstDue =
        std::stable_partition (jobs.begin(), jobs.end(), [&isDue] (const Job& job) { return ! isDue (job); });
    std::vector<Job> due (std::make_move_iterator (firstDue), std::make_move_iterator (jobs.end()));
    jobs.erase (firstDue, jobs.end());
    std::stable_sort (due.begin(), due.end(),
                      [] (const Job& a, const Job& b) { return (juce::int32) (a.dueAt - b.dueAt) < 0; });

    for (auto& job : due)
        job.run();
}

} // namespace velmora::ui
