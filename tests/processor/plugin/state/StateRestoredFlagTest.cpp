// The instance remembers that a saved state was read into it (a reopened project), and only a state that was read.

#include "engine/notes/InstanceSettings.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace staterestoredflagtest
{
TEST (StateRestoredFlag, OnlyAStateThatWasReadMarksTheInstance)
{
    VelmoraAudioProcessor saved;
    juce::MemoryBlock block;
    saved.getStateInformation (block);
    EXPECT_FALSE (saved.getSettings().stateRestored.load());

    VelmoraAudioProcessor garbled;
    const char junk[] = "not a state at all";
    garbled.setStateInformation (junk, (int) sizeof (junk));
    EXPECT_FALSE (garbled.getSettings().stateRestored.load());

    VelmoraAudioProcessor reopened;
    reopened.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_TRUE (reopened.getSettings().stateRestored.load());
}
} // namespace staterestoredflagtest
