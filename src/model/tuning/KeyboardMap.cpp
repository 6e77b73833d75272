/*
 * Reads the header of a keyboard map and uses it to place a tuning on the MIDI keys.
 * readKeyboardMapFile loads and decodes the bytes, readKeyboardMap turns the text into a
 * KeyboardMapInfo, and applyKeyboardMap takes that info and returns a changed copy of a tuning.
 * Failures travel as text in the info's error field. applyKeyboardMap does not look at the valid
 * flag, so its caller has to check it first.
 */
#include "model/tuning/KeyboardMap.h"

#include "model/tuning/ScalaFile.h"

#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
/** Keyboard maps are small text; anything far larger is not one. */
constexpr juce::int64 maxKeyboardMapFileBytes = 1024 * 1024;

constexpr int numHeaderValues = 6;

KeyboardMapInfo invalidMap (const juce::String& error)
{
    KeyboardMapInfo info;
    info.error = error;
    return info;
}

juce::String lineText (int line) { return "line " + juce::String (line) + ": "; }
} // namespace

KeyboardMapInfo readKeyboardMap (const juce::String& text)
{
    const auto lines = splitScalaLines (text);
    juce::StringArray values;
    juce::Array<int> valueLines;

    // Stops at the sixth value, so nothing after the header is looked at. values and valueLines
    // grow together: values[n] was read from line valueLines[n].
    for (int i = 0; i < lines.size() && values.size() < numHeaderValues; ++i)
    {
        const auto& line = lines.getReference (i);

        if (line.isEmpty() || line.startsWithChar ('!'))
            continue;

        values.add (line.upToFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf ("\t", false, false));
        valueLines.add (i + 1);
    }

    if (values.size() < numHeaderValues)
        return invalidMap (lineText (lines.size()) + "the file ends after " + juce::String (values.size())
                           + " of the six header values");

    KeyboardMapInfo info;
    info.mapSize = readLeadingInteger (values[0]).value_or (0);
    info.middleNote = readLeadingInteger (values[3]).value_or (0);
    info.referenceNote = readLeadingInteger (values[4]).value_or (0);
    info.referenceFrequency = readLeadingDecimal (values[5]);

    // Only the first failing check is reported. The frequency test is written as a negated
    // comparison so that it also refuses NaN, which readLeadingDecimal returns for a number out of
    // range.
    if (info.middleNote < 0 || info.middleNote > 127)
        info.error = lineText (valueLines[3]) + "the middle note " + values[3] + " is outside 0..127";
    else if (info.referenceNote < 0 || info.referenceNote > 127)
        info.error = lineText (valueLines[4]) + "the reference note " + values[4] + " is outside 0..127";
    else if (! (info.referenceFrequency > 0.0) || ! std::isfinite (info.referenceFrequency))
        info.error = lineText (valueLines[5]) + "the reference frequency " + values[5] + " is not above 0 Hz";

    info.valid = info.error.isEmpty();
    return info;
}

KeyboardMapInfo readKeyboardMapFile (const juce::File& file)
{
    juce::MemoryBlock bytes;

    // The size is checked before loading, so an oversized file is never read into memory.
    if (! file.existsAsFile() || file.getSize() > maxKeyboardMapFileBytes || ! file.loadFileAsData (bytes))
        return invalidMap ("the file can't be read");

    int zeroByteLine = 0;
    const auto text = decodeScalaBytes (bytes.getData(), bytes.getSize(), zeroByteLine);

    if (zeroByteLine > 0)
        return invalidMap (lineText (zeroByteLine) + "binary data, not text");

    return readKeyboardMap (text);
}

TuningPreset applyKeyboardMap (TuningPreset tuning, const KeyboardMapInfo& info, const juce::String& kbmName)
{
    if (tuning.scaleCents.empty())
    {
        std::vector<double> cents;

        // An offset table holds deviations from equal steps: an offset of -14 at index 4 becomes
        // 386 cents. Missing offsets count as 0.
        for (size_t i = 0; i < 12; ++i)
            cents.push_back (100.0 * (double) i + (i < tuning.centOffsets.size() ? tuning.centOffsets[i] : 0.0));

        auto rebuilt = makeTuningFromScaleCents (tuning.name, "Custom", std::move (cents), 1200.0, false);
        rebuilt.ratioLabels = tuning.ratioLabels;
        tuning = std::move (rebuilt);
    }

    tuning.rootDependent = false;
    tuning.builtIn = false;
    tuning.category = "Custom";
    tuning.kbmMiddleNote = info.middleNote;

    // The reference note's pitch is worked out as the scale places it, then compared with the
    // wanted one. With middle note 60, reference note 69 and m = 900, mappedHz is 440; a wanted
    // 432 Hz then gives a shift of about -31.8 cents.
    const double m = Tuning::mapCents (tuning, 100.0 * (info.referenceNote - info.middleNote));
    const double mappedHz = 440.0 * std::pow (2.0, (m / 100.0 + info.middleNote - 69) / 12.0);
    tuning.kbmShiftCents = 1200.0 * std::log2 (info.referenceFrequency / mappedHz);

    tuning.kbmName = kbmName;
    tuning.name = tuning.name + " @ " + kbmName;
    return tuning;
}

} // namespace velmora::model
