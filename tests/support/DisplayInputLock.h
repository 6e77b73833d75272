#pragma once

#include <juce_core/juce_core.h>

namespace testsupport
{
/** Held while a test drives the pointer, the keyboard or the focus of the display: tests sharing one X server would
    move each other's pointer and take each other's focus.
*/
class DisplayInputLock
{
public:
    DisplayInputLock()
        : lock ("velmora-display-input-"
                + juce::File::createLegalFileName (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {})))
    {
        held = lock.enter (300000);
    }

    /** False when another test kept the display for longer than a test may take. */
    bool isHeld() const noexcept { return held; }

private:
    juce::InterProcessLock lock;
    bool held = false;
};
} // namespace testsupport
