#pragma once

#include <juce_core/juce_core.h>

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The roll's status line: one message that lasts a number of milliseconds.

    The text is swapped as one shared object, so a reader on another thread never sees it half-written.
    Times are readings of the millisecond counter; the expiry is compared wrap-safe.
*/
class RollStatusLine
{
public:
    /** Shows text for durationMs milliseconds from nowMs; replaces any message at once. */
    void showAt (const juce::String& text, int durationMs, juce::uint32 nowMs);

    /** The message while it lasts; the first reading at or after the expiry clears it and returns an
        empty string.
    */
    juce::String readAt (juce::uint32 nowMs);

    /** The same reading at the millisecond counter's current value. */
    juce::String read() { return readAt (juce::Time::getMillisecondCounter()); }

    /** The running canvas tool's own hint, shown in place of the current tool's key hints while it is not
        empty; the tool sets it and empties it when it ends.
    */
    void setToolHintOverride (const juce::String& hint) { toolHint = hint; }
    void clearToolHintOverride() { toolHint.clear(); }
    const juce::String& getToolHintOverride() const noexcept { return toolHint; }

private:
    std::shared_ptr<const juce::String> text;
    juce::uint32 expiry = 0;
    juce::String toolHint;
};

} // namespace velmora::ui
