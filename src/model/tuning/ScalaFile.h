#pragma once

#include "model/tuning/Tuning.h"

#include <optional>

/** The Scala scale format (".scl") as this program reads it: lines of text, "!" starts a comment line, the first
    other line is the description, the next non-empty one the count of pitches, then one pitch a line: cents when
    the value holds a ".", else a ratio "a/b" or a whole number. Reading is lenient where users' files rely on it
    (lines that are not pitches are skipped, too few pitches are used as read), and says so.
*/

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The text of a Scala scale or keyboard-map file: the bytes as UTF-8 when they are well-formed UTF-8 (a leading
    byte-order mark dropped), else as Latin-1. Bytes that hold a zero byte are not text: the result is then empty
    and zeroByteLine the line of the first zero byte (else 0).
*/
juce::String decodeScalaBytes (const void* data, size_t numBytes, int& zeroByteLine);

/** The lines of a text split at LF, CR or CR LF, each trimmed of white space at both ends. */
juce::StringArray splitScalaLines (const juce::String& text);

/** A C integer at the start of text: an optional sign and the decimal digits that follow (anything after them
    ignored), held within the int range. Nothing when the text does not start so.
*/
std::optional<int> readLeadingInteger (const juce::String& text);

/** A decimal number at the start of text, as the C library reads one whatever the locale: white space, an optional
    sign, digits with an optional "." and exponent (anything after them ignored). 0 when the text does not start
    with a number; not a number when the number is out of the double range. The framework's own reader overflows
    on long exponents.
*/
double readLeadingDecimal (const juce::String& text);

/** What reading a Scala scale found. */
struct ScalaReadResult
{
    /** The tuning read ("Custom", not built in, root dependent); a tuning without scaleCents when refused. */
    TuningPreset tuning;

    /** Why the file can't be used, naming its line; empty when at least one pitch was read. */
    juce::String error;

    /** A pitch line that was not a pitch, with its line number (from 1) and its trimmed text. */
    struct SkippedLine
    {
        int line = 0;
        juce::String text;
    };

    /** The pitch lines that were skipped, in file order. */
    std::vector<SkippedLine> skippedLines;

    /** The count of pitches the file declares, and how many of them were read. */
    int declaredCount = 0, pitchesRead = 0;

    /** True when the tuning has pitches (and so can be used). */
    bool isReadable() const noexcept { return error.isEmpty(); }

    /** For a readable file read with problems, a message that names them ("skipped line 7 ("3a") and line 9
        ("5/0"); 3 of the 5 pitches the file declares"); empty for a clean read.
    */
    juce::String describeProblems() const;
};

/** Reads a Scala scale from its text. The description line gives the name (fallbackName when it is empty); the
    last pitch is the period, and the others, after 0, the scale's cents. Refused, with the line named: no count,
    a count of 0 or less ("no pitches"), no readable pitch.
*/
ScalaReadResult readScalaText (const juce::String& text, const juce::String& fallbackName,
                               const juce::String& sourcePath);

/** Reads a Scala scale file (at most 4 MB of text), named after its file name without extension when its
    description line is empty. A file that can't be read, or holds binary data, is refused with a reason.
*/
ScalaReadResult readScalaFile (const juce::File& file);

/** The tuning of readScalaText: without scaleCents (and numIntervals 0, so 12-TET) when the text is refused. */
TuningPreset parseScalaText (const juce::String& text, const juce::String& fallbackName,
                             const juce::String& sourcePath);

/** The tuning of readScalaFile for the file at path. */
TuningPreset loadScalaFile (const juce::String& path);

} // namespace velmora::model
