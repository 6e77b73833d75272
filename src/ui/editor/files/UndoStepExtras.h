#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What undoing or redoing a step of a note store does beyond the store: an import that also set the tempo, say.
    An extra is kept under the serial of the step it belongs to (a step keeps its serial in either history, and no
    two steps of any history share one) and runs when the roll undoes (redone false) or redoes (true) that step.
    The newest maxExtras are kept; an older step undoes its notes alone. Message thread only.
*/
class UndoStepExtras
{
public:
    using Extra = std::function<void (bool redone)>;

    static constexpr int maxExtras = 64;

    /** Ties extra to the step with serial (0, or an empty extra, ties nothing); a second extra of the same step
        replaces the first.
    */
    void attach (std::uint64_t serial, Extra extra);

    /** Runs the extra of the step with serial after the roll undid (redone false) or redid it; true when one ran. */
    bool stepped (std::uint64_t serial, bool redone) const;

    int size() const noexcept { return (int) extras.size(); }

private:
    struct Entry
    {
        std::uint64_t serial = 0;
        Extra extra;
    };

    std::deque<Entry> extras;
};

} // namespace velmora::ui
