/*
 * Polls unanswered paths on a timer that runs only while there are any.
 */
#include "ui/widgets/PathAnswerWatch.h"

#include <algorithm>

namespace velmora::ui
{

void PathAnswerWatch::watch (const juce::String& path, engine::pathquery::Kind kind)
{
    const auto same = [&] (const Watched& w) { return w.path == path && w.kind == kind; };

    if (std::none_of (watched.begin(), watched.end(), same))
        watched.push_back ({ path, kind });

    // Starting a running timer would restart its countdown and put off the paths already waiting.
    if (! isTimerRunning())
        startTimer (intervalMs);
}

void PathAnswerWatch::timerCallback()
{
    using namespace engine::pathquery;

    const auto before = watched.size();
    watched.erase (std::remove_if (watched.begin(), watched.end(),
                                   [] (const Watched& w)
                                   { return reachOf (probe (w.path, w.kind)) != Reach::unknown; }),
                   watched.end());

    if (watched.empty())
        stopTimer();

    // Comes last, so onAnswered may call watch again; one call covers all paths answered in this
    // tick.
    if (watched.size() != before && onAnswered)
        onAnswered();
}

} // namespace velmora::ui
