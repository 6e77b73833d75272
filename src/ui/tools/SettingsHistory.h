#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The settings history of a note tool window: Ctrl+Z and Ctrl+Y step the window's settings while it is
    open. Changes are marked dirty as they happen and committed by a 100 ms timer, never while a mouse
    button is down, so a whole drag becomes one step.
*/
template <typename Snapshot>
class SettingsHistory
{
public:
    static constexpr std::size_t maxSteps = 200;

    std::function<Snapshot()> capture;
    std::function<void (const Snapshot&)> restore;
    std::function<void()> onChanged;

    /** Whether a mouse button is down now; the process-wide modifier keys unless a test replaces it. */
    std::function<bool()> isMouseButtonDown = []
    { return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); };

    std::vector<Snapshot> undoStack;
    std::vector<Snapshot> redoStack;
    Snapshot current {};
    bool primed = false;
    bool dirty = false;
    bool restoring = false;

    explicit SettingsHistory (Snapshot initial = {})
        : current (std::move (initial))
        , commitTimer (*this)
    {
        commitTimer.startTimer (100);
    }

    ~SettingsHistory() { commitTimer.stopTimer(); }

    /** The start of each change path: a change waits to be committed. */
    void markDirty() noexcept
    {
        if (! restoring)
            dirty = true;
    }

    /** Commits a waiting change as one step (the first call only records the starting state). */
    void commitPending()
    {
        if (! capture)
            return;

        if (! primed)
        {
            current = capture();
            primed = true;
            dirty = false;
            return;
        }

        if (! dirty || (isMouseButtonDown && isMouseButtonDown()))
            return;

        undoStack.push_back (current);
        if (undoStack.size() > maxSteps)
            undoStack.erase (undoStack.begin());
        redoStack.clear();
        current = capture();
        dirty = false;

        if (onChanged)
            onChanged();
    }

    bool undo() { return step (undoStack, redoStack); }
    bool redo() { return step (redoStack, undoStack); }

private:
    bool step (std::vector<Snapshot>& from, std::vector<Snapshot>& to)
    {
        commitPending();
        if (from.empty() || ! primed || ! restore)
            return false;

        to.push_back (current);
        current = from.back();
        from.pop_back();

        restoring = true;
        restore (current);
        dirty = false;
        restoring = false;

        if (capture)
            current = capture();
        return true;
    }

    struct CommitTimer : public juce::Timer
    {
        explicit CommitTimer (SettingsHistory& h)
            : history (h)
        {
        }
        void timerCallback() override { history.commitPending(); }
        SettingsHistory& history;
    };

    CommitTimer commitTimer;

    JUCE_DECLARE_NON_COPYABLE (SettingsHistory)
};

} // namespace velmora::ui
