#pragma once

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The mixer panel's one-line notice: its text and the millisecond counter when it was set. It shows for
    12 seconds from then.
*/
class MixerNotice
{
public:
    static constexpr juce::uint32 showMilliseconds = 12000;

    void set (const juce::String& newText, juce::uint32 now)
    {
        text = newText;
        time = now;
    }
    const juce::String& getText() const noexcept { return text; }
    juce::uint32 getTime() const noexcept { return time; }
    bool isShowing (juce::uint32 now) const noexcept { return text.isNotEmpty() && now - time < showMilliseconds; }

private:
    juce::String text;
    juce::uint32 time = 0;
};

} // namespace velmora::ui
