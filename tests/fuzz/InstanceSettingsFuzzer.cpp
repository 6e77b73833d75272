// Feeds arbitrary bytes, read as a saved state's XML through the capped reader, to the state reader, and checks the
// settings table: every number it read is finite, within a float where the field is one and within the row's
// range, and the settings written from what was read read back the same.

#include "engine/notes/InstanceSettingsTable.h"
#include "fuzz/FuzzRequire.h"
#include "fuzz/FuzzRun.h"
#include "fuzz/FuzzXmlInput.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/state/ScrivetState.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace velmora::processor;

namespace
{
/** A number row's value, widened to a double; NaN for the rows that hold no number. */
double numberOf (const InstanceSettings& s, const InstanceSettingSpec& row)
{
    if (row.floatField != nullptr)
        return (double) row.floatField.of (s).load();

    if (row.doubleField != nullptr)
        return row.doubleField.of (s).load();

    return std::numeric_limits<double>::quiet_NaN();
}

bool isNumberRow (const InstanceSettingSpec& row)
{
    return row.kind == InstanceSettingSpec::Kind::real32 || row.kind == InstanceSettingSpec::Kind::real64;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzzrun::keepFrameworkForTheRun();
    const auto root = xmlOfFuzzInput (data, size);

    if (root == nullptr)
        return 0;

    ScrivetState state;
    NoteSequence sequence;
    juce::String error;

    if (! state.readStateXml (*root, sequence, {}, error))
        return 0;

    for (const auto& row : getInstanceSettingSpecs())
    {
        if (! row.hasField() || ! isNumberRow (row))
            continue;

        const auto v = numberOf (state.settings, row);
        require (std::isfinite (v));
        require (row.kind != InstanceSettingSpec::Kind::real32 || std::abs (v) <= std::numeric_limits<float>::max());
        require (! row.clamped || (v >= row.minimum && v <= row.maximum));
    }

    const auto written = state.createStateXml (sequence);
    require (written != nullptr);

    ScrivetState again;
    NoteSequence againSequence;
    require (again.readStateXml (*written, againSequence, {}, error));

    for (const auto& row : getInstanceSettingSpecs())
        if (row.hasField() && isNumberRow (row) && row.readWhen == InstanceSettingSpec::ReadWhen::always)
            require (numberOf (again.settings, row) == numberOf (state.settings, row));

    return 0;
}
