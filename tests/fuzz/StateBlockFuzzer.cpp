// Feeds arbitrary bytes to the plug-in state's block reader, as setStateInformation hands them over: a refused block
// changes nothing; a read one writes a block that reads again, and every number of the settings stays finite. Its
// seeds are the hostile-state corpus (corpus/hostile_states), which the hosting test plays in the built formats.

#include "engine/notes/InstanceSettingsTable.h"
#include "fuzz/FuzzRequire.h"
#include "fuzz/FuzzRun.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/state/ScrivetState.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>

using namespace velmora::processor;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzzrun::keepFrameworkForTheRun();

    if (size > 1024 * 1024)
        return 0;

    ScrivetState state;
    NoteSequence sequence;
    juce::String error;

    if (! state.readStateBlock (data, (int) size, sequence, {}, error))
    {
        require (error.isNotEmpty());
        return 0;
    }

    for (const auto& row : getInstanceSettingSpecs())
    {
        if (row.floatField != nullptr)
            require (std::isfinite (row.floatField.of (state.settings).load()));

        if (row.doubleField != nullptr)
            require (std::isfinite (row.doubleField.of (state.settings).load()));
    }

    juce::MemoryBlock written;
    state.writeStateBlock (sequence, written);
    require (written.getSize() > 8);

    ScrivetState again;
    NoteSequence againSequence;
    require (again.readStateBlock (written.getData(), (int) written.getSize(), againSequence, {}, error));
    return 0;
}
