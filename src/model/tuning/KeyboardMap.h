#pragma once

#include "model/tuning/Tuning.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The header of a Scala keyboard map (".kbm"): on which MIDI note a scale's 1/1 sits, and which note sounds at
    which frequency. Only these values place a tuning; the key-by-key mapping lines after the header are not read
    (keys snap to the nearest degree of the scale).
*/
struct KeyboardMapInfo
{
    /** The header was found and its values are in range. */
    bool valid = false;

    /** The size of the key-by-key map (first header value): read, used nowhere. */
    int mapSize = 0;

    /** The MIDI note on which the scale's 1/1 sits (fourth value). */
    int middleNote = 60;

    /** The MIDI note whose frequency is given (fifth value). */
    int referenceNote = 69;

    /** The frequency of the reference note in Hz (sixth value). */
    double referenceFrequency = 440.0;

    /** Why the map can't be used, naming its line; empty when valid. */
    juce::String error;
};

/** Reads a keyboard map's header from the file's text: the first six values of the lines that are neither blank
    nor comments ("!"), each the text before the first space, then before the first tab. Values 1, 4 and 5 read as
    C integers, value 6 as a decimal number. Valid when the middle and reference notes are in 0..127 and the
    frequency is above 0; the values read are kept also when not.
*/
KeyboardMapInfo readKeyboardMap (const juce::String& text);

/** Reads a keyboard-map file (UTF-8 when well-formed, else Latin-1; at most 1 MB). A file that can't be read, or
    holds binary data, is not valid, with the reason.
*/
KeyboardMapInfo readKeyboardMapFile (const juce::File& file);

/** The tuning placed on the keyboard by a valid map: the scale's 1/1 on the middle note, shifted so that the
    reference note sounds at the reference frequency, named "<tuning> @ <kbmName>", category "Custom", not built
    in, not root dependent. A tuning without a scale (a 12-note offset table) becomes one first.
*/
TuningPreset applyKeyboardMap (TuningPreset tuning, const KeyboardMapInfo& info, const juce::String& kbmName);

} // namespace velmora::model
