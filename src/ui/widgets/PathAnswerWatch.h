#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

#include "engine/settings/PathQuery.h"
#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Asks again, within a probe's deadline, about the paths whose mounts did not answer, and calls onAnswered once one
    of them does (there or absent): what showed the path as not answering shows it again as it is. A path that
    answers is no longer watched. Message thread.
*/
class PathAnswerWatch final : private juce::Timer
{
public:
    PathAnswerWatch() = default;
    ~PathAnswerWatch() override { stopTimer(); }

    /** Watches path until it answers (nothing when it is watched already). */
    void watch (const juce::String& path, engine::pathquery::Kind kind);

    /** Whether a path is still watched. */
    bool isWatching() const noexcept { return ! watched.empty(); }

    std::function<void()> onAnswered;

    /** How often the watched paths are asked again. */
    static constexpr int intervalMs = 500;

private:
    struct Watched
    {
        juce::String path;
        engine::pathquery::Kind kind;
    };

    std::vector<Watched> watched;

    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE (PathAnswerWatch)
};

} // namespace velmora::ui
