#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

/** Runs python3-mido on MIDI files: reading exports back and writing fixtures. */
namespace mido
{
/** True when python3 with mido is available. */
bool available();

/** Runs a python script with arguments; its standard output, or empty with ok false. */
juce::String run (const juce::String& script, const juce::StringArray& args, bool& ok);

/** Every message of every track of a file as mido reads it: a list (per track) of objects with "tick"
    (absolute), "type" and mido's fields ("channel" 1..16 here, "note", "velocity", "control", "value", "pitch"
    signed as mido gives it, "data" for meta events as a list).
*/
juce::var readFile (const juce::File& file);

/** Writes a file with mido: the script body gets `mido`, `f` (a MidiFile the body fills) and `path`. */
bool writeFile (const juce::File& file, const juce::String& body);
} // namespace mido

#define REQUIRE_MIDO()       \
    if (! mido::available()) \
    GTEST_SKIP() << "python3-mido is not installed"
