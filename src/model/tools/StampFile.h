#pragma once

#include "model/notes/types/CurvePoint.h"

#include <juce_core/juce_core.h>

#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The largest stamp file that is read (bytes); a larger one is skipped like an unreadable one. */
constexpr juce::int64 maxStampFileBytes = 4 * 1024 * 1024;

/** The most notes a stamp file may hold; a file with more is skipped. */
constexpr int maxStampNotes = 4096;

/** The most points one curve of a stamp note may hold; a file with a longer curve is skipped. */
constexpr int maxStampCurvePoints = 4096;

/** The most tags a stamp file may hold; a file with more is skipped. */
constexpr int maxStampTags = 4096;

/** The extension of stamp files. */
constexpr const char* stampFileExtension = ".vlmstamp";

//==============================================================================
/** One note of a stamp, relative to the stamp's earliest start and lowest pitch. Curves are plain point curves
    (a stamp holds no LFOs and no expression layers): t 0..1 across the note, pitch values in semitones from the
    note's pitch, lane values 0..1.
*/
struct StampNote
{
    double beatOffset = 0.0; ///< beats after the earliest note of the stamp, >= 0
    int pitchOffset = 0; ///< semitones above the lowest note of the stamp, 0..127
    double microPitch = 0.0; ///< fine pitch offset in semitones, -0.5..0.5
    double lengthBeats = 1.0; ///< beats, >= 1/64
    int velocity = 100; ///< 1..127
    CurvePointList pitchPoints;
    CurvePointList pressure;
    CurvePointList slide;
    CurvePointList pan;

    bool operator== (const StampNote& o) const
    {
        return beatOffset == o.beatOffset && pitchOffset == o.pitchOffset && microPitch == o.microPitch
               && lengthBeats == o.lengthBeats && velocity == o.velocity && pitchPoints == o.pitchPoints
               && pressure == o.pressure && slide == o.slide && pan == o.pan;
    }

    bool operator!= (const StampNote& o) const { return ! (*this == o); }
};

/** What a stamp file holds, as plain data: the stamp's name, tags, notes and the fields derived from its notes,
    its created date (local ISO 8601 time with milliseconds and UTC offset), its file and whether it is a
    read-only factory stamp. The library's record (SavedStamp) adds the preview image.
*/
struct StampFileRecord
{
    juce::String name;
    juce::StringArray tags; ///< in the order given
    std::vector<StampNote> notes; ///< in capture or file order
    double totalBeats = 0.0; ///< derived: end of the latest note, in beats
    int pitchSpan = 0; ///< derived: highest minus lowest pitchOffset
    int noteCount = 0; ///< derived: number of notes (not stored in the file)
    juce::String createdDate;
    juce::File file; ///< empty until the stamp is saved
    bool isFactory = false; ///< read from the Factory folder: never rewritten or deleted

    /** Sets noteCount, pitchSpan and totalBeats from the notes (0 and 0 without notes). */
    void updateBounds();

    /** Same name, tags, notes, derived fields and date (the file and the factory flag are not compared). */
    bool hasSameContent (const StampFileRecord& o) const;
};

//==============================================================================
/** The current local time as a stamp's created date: ISO 8601 with dividers and milliseconds, then the UTC offset
    ("+hh:mm", or "Z" when it is zero).
*/
juce::String makeStampDate();

/** A lane curve as the JSON array of a stamp file: objects of "t" and "v", and "hix", "hiy", "hox", "hoy" when a
    handle number's magnitude is above 0.0001.
*/
juce::var curveToJson (const CurvePointList& curve);

/** A lane curve from a stamp file's array: each element "t" (0), "v" (0.5) and the handles (0), values made finite
    and brought into range (t and v 0..1), in file order. Anything but an array gives an empty curve.
*/
CurvePointList curveFromJson (const juce::var& value);

/** The stamp file's JSON object, its keys in the file's fixed order (docs/formats.md). */
juce::var stampToJson (const StampFileRecord& stamp);

/** The one-line JSON text of a stamp file. */
juce::String stampToJsonText (const StampFileRecord& stamp);

/** Reads a stamp from the text of a stamp file. The result's name is the file's "name", else fallbackName; text
    that is not JSON, not an object, or over the caps (more than maxStampNotes notes, maxStampTags tags or
    maxStampCurvePoints points in a curve) gives a record with an empty name and no notes. Every number is made
    finite and brought into the range its field keeps; the derived fields come from the notes, whatever the file
    says. Tags stay as written.
*/
StampFileRecord readStampJsonText (const juce::String& text, const juce::String& fallbackName);

/** Reads a stamp file (through the capped reader: at most maxStampFileBytes) with its file and factory flag set.
    A file that is missing, not a regular file, too large or unreadable gives a record with an empty name and no
    notes; a library lists only records with notes.
*/
StampFileRecord readStampJson (const juce::File& file, bool isFactory);

/** Writes the stamp to its file as one line of JSON (UTF-8 without a byte-order mark) through a temporary file
    beside it that is then moved over it (5 tries, 100 ms apart). On failure the old file stays as it was and the
    result says why.
*/
juce::Result writeStampJson (const StampFileRecord& stamp);

} // namespace velmora::model
