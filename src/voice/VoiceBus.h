#pragma once

#include <juce_core/juce_core.h>

/** The reader side of the voice bus that the Audio Send plug-in writes, as the processor holds it.

    For now it maps nothing: open() records the bus index and the reader never has samples.
*/
class VoiceBus
{
public:
    VoiceBus() = default;

    bool open (int busIndex) noexcept
    {
        bus = juce::jlimit (0, 7, busIndex);
        return false;
    }

    bool isOpen() const noexcept { return false; }
    int getNumAvailable() const noexcept { return 0; }
    int read (float*, int) noexcept { return 0; }
    void flush() noexcept {}

private:
    int bus = 0;

    JUCE_DECLARE_NON_COPYABLE (VoiceBus)
};
