/*
 * Reads ".mpe" JSON documents into notes, writes notes back, and makes notes from a file fit for
 * use. Reading goes from the file's text through the JSON parser to one NoteData for each object
 * in the notes array, and a document that does not fit gives an empty list, so a failed read looks
 * the same as a file without notes. Paths with another extension go to the MIDI importer instead.
 * Reader and writer share one set of member names and rules for left-out members, so they must
 * change together. The readers do no musical range checks; sanitiseFileNotes is a separate step
 * that a caller has to run.
 */
#include "engine/io/NotesFile.h"

#include "engine/io/MidiImport.h"
#include "model/platform/SafeFileCopy.h"
#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// These strings are the file format. If one changes, the member is no longer found in existing
// files and reads as absent, without an error. Pitch points use the long names (time,
// pitchOffset), the other three curves the short ones (t, v).
const juce::Identifier idNotes ("notes"), idNoteNumber ("noteNumber"), idStartBeat ("startBeat"),
    idLengthBeats ("lengthBeats"), idVelocity ("velocity"), idReleaseVelocity ("releaseVelocity"),
    idGhosted ("ghosted"), idPitchPoints ("pitchPoints"), idPressurePoints ("pressurePoints"),
    idSlidePoints ("slidePoints"), idPanPoints ("panPoints"), idPrEd ("prEd"), idSlEd ("slEd"), idPaEd ("paEd"),
    idTime ("time"), idPitchOffset ("pitchOffset"), idHandleInX ("handleInX"), idHandleInY ("handleInY"),
    idHandleOutX ("handleOutX"), idHandleOutY ("handleOutY"), idHandlesBroken ("handlesBroken"), idT ("t"), idV ("v"),
    idHix ("hix"), idHiy ("hiy"), idHox ("hox"), idHoy ("hoy"), idBroken ("broken");

// Tells an absent member from one that holds 0 or false, which reading the value alone cannot do.
bool has (const juce::var& object, const juce::Identifier& name)
{
    auto* o = object.getDynamicObject();
    return o != nullptr && o->hasProperty (name);
}

// An absent member reads as 0.0, so callers that need another default must ask has first.
double number (const juce::var& object, const juce::Identifier& name) { return (double) object.getProperty (name, {}); }

/** A member as an integer, truncated as the framework converts; numbers beyond an int's range are clamped. */
int integer (const juce::var& object, const juce::Identifier& name)
{
    const auto v = object.getProperty (name, {});

    if (v.isDouble() || v.isInt64())
    {
        const double d = (double) v;
        // Converting a double outside int's range is undefined in C++, hence the clamp before the
        // cast: 3000000000 gives 2147483647, and 60.9 gives 60. Infinity and NaN give 0.
        return std::isfinite (d) ? (int) std::clamp (d, -2147483648.0, 2147483647.0) : 0;
    }

    return (int) v;
}

// Pitch, start and length are set even when their members are absent, and are then 0. A note
// without a length thus survives reading but is dropped later by sanitiseFileNotes.
NoteData readNote (const juce::var& element)
{
    NoteData n;
    n.pitch = integer (element, idNoteNumber);
    n.start = number (element, idStartBeat);
    n.length = number (element, idLengthBeats);

    // An absent velocity must not turn into 0, so the default of NoteData stays; release velocity
    // and the ghosted flag work the same way.
    if (has (element, idVelocity))
        n.velocity = integer (element, idVelocity);

    if (has (element, idReleaseVelocity))
        n.releaseVelocity = integer (element, idReleaseVelocity);

    if (has (element, idGhosted))
        n.ghosted = (bool) element.getProperty (idGhosted, {});

    // getArray gives null for an absent member or one of another type, which leaves the curve
    // empty. Handle coordinates missing from a point become 0.
    if (const auto* points = element.getProperty (idPitchPoints, {}).getArray())
        for (auto& p : *points)
            if (p.isObject())
                n.pitchPoints.emplace_back (number (p, idTime), number (p, idPitchOffset), number (p, idHandleInX),
                                            number (p, idHandleInY), number (p, idHandleOutX), number (p, idHandleOutY),
                                            (bool) p.getProperty (idHandlesBroken, false));

    readExpressionPoints (element, idPressurePoints, n.pressurePoints);
    readExpressionPoints (element, idSlidePoints, n.slidePoints);
    readExpressionPoints (element, idPanPoints, n.panPoints);
    n.pressureEdited = (bool) element.getProperty (idPrEd, false);
    n.slideEdited = (bool) element.getProperty (idSlEd, false);
    n.panEdited = (bool) element.getProperty (idPaEd, false);
    return n;
}

// Handles are written only for points that have them, and the broken flag only when set on such a
// point. This matches the has checks in readExpressionPoints: a plain point carries just t and v.
juce::var expressionPoints (const CurvePointList& points)
{
    juce::Array<juce::var> list;

    for (auto& p : points)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty (idT, p.t);
        o->setProperty (idV, p.value);

        if (p.hasHandles())
        {
            o->setProperty (idHix, p.inX());
            o->setProperty (idHiy, p.inY());
            o->setProperty (idHox, p.outX());
            o->setProperty (idHoy, p.outY());

            if (p.isBroken())
                o->setProperty (idBroken, true);
        }

        // The var holds a counted reference to the object, so the raw pointer from new is not
        // deleted by hand.
        list.add (juce::var (o));
    }

    return list;
}

/** A notes document's text; empty for a missing file or one beyond the size limit. */
juce::String loadMpeText (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > maxMpeNotesFileBytes)
        return {};

    return loadTextFileStrictly (file, maxMpeNotesFileBytes);
}

// One bad coordinate condemns the whole point, handles included.
bool finitePoint (const CurvePoint& p)
{
    return std::isfinite (p.t) && std::isfinite (p.value) && std::isfinite (p.inX()) && std::isfinite (p.inY())
           && std::isfinite (p.outX()) && std::isfinite (p.outY());
}

} // namespace

//==============================================================================
void readExpressionPoints (const juce::var& object, const juce::Identifier& name, CurvePointList& points)
{
    const auto* list = object.getProperty (name, {}).getArray();

    // Points already in the list stay: entries are appended and the list is never cleared here.
    if (list == nullptr)
        return;

    for (auto& e : *list)
    {
        if (! e.isObject())
            continue;

        CurvePoint p (number (e, idT), number (e, idV));

        // Each handle coordinate is applied on its own, so an absent one keeps what the CurvePoint
        // constructor gave it.
        if (has (e, idHix))
            p.setInX (number (e, idHix));
        if (has (e, idHiy))
            p.setInY (number (e, idHiy));
        if (has (e, idHox))
            p.setOutX (number (e, idHox));
        if (has (e, idHoy))
            p.setOutY (number (e, idHoy));
        if (has (e, idBroken))
            p.setBroken ((bool) e.getProperty (idBroken, false));

        points.push_back (p);
    }
}

std::vector<NoteData> readMpeNotesText (const juce::String& text)
{
    juce::var root;

    if (parseJsonSafely (text, root).failed() || ! root.isObject() || ! has (root, idNotes))
        return {};

    const auto* list = root.getProperty (idNotes, {}).getArray();

    if (list == nullptr)
        return {};

    std::vector<NoteData> notes;
    notes.reserve ((size_t) list->size());

    // Elements that are not objects are skipped, so the result can be shorter than the array.
    for (auto& element : *list)
        if (element.isObject())
            notes.push_back (readNote (element));

    return notes;
}

std::vector<NoteData> readNotesFile (const juce::String& path)
{
    // juce::File expects an absolute path; a relative one gives no notes.
    if (! juce::File::isAbsolutePath (path))
        return {};

    const juce::File file (path);

    if (! file.hasFileExtension ("mpe"))
    {
        ImportedMidi imported;
        return importMidiFileAt (file, imported) ? std::move (imported.notes) : std::vector<NoteData>();
    }

    return readMpeNotesText (loadMpeText (file));
}

// Unlike readNotesFile, this does not look at the extension and moves the notes to beat 0.
std::vector<NoteData> readMpeNotesFile (const juce::File& file)
{
    auto notes = readMpeNotesText (loadMpeText (file));
    shiftNotesToBeatZero (notes);
    return notes;
}

//==============================================================================
juce::String writeMpeNotesText (const std::vector<NoteData>& notes, const MpeNotesFileInfo& info)
{
    juce::Array<juce::var> list;

    for (auto& n : notes)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty (idNoteNumber, n.pitch);
        o->setProperty (idStartBeat, n.start);
        o->setProperty (idLengthBeats, n.length);
        o->setProperty (idVelocity, n.velocity);
        o->setProperty (idReleaseVelocity, n.releaseVelocity);

        if (n.ghosted)
            o->setProperty (idGhosted, true);

        juce::Array<juce::var> pitch;

        // Pitch points always carry all four handle coordinates and the broken flag, unlike the
        // points from expressionPoints.
        for (auto& p : n.pitchPoints)
        {
            auto* po = new juce::DynamicObject();
            po->setProperty (idTime, p.t);
            po->setProperty (idPitchOffset, p.value);
            po->setProperty (idHandleInX, p.inX());
            po->setProperty (idHandleInY, p.inY());
            po->setProperty (idHandleOutX, p.outX());
            po->setProperty (idHandleOutY, p.outY());
            po->setProperty (idHandlesBroken, p.isBroken());
            pitch.add (juce::var (po));
        }

        o->setProperty (idPitchPoints, pitch);

        // Empty curves are left out, which readExpressionPoints reads back as no points.
        if (! n.pressurePoints.empty())
            o->setProperty (idPressurePoints, expressionPoints (n.pressurePoints));
        if (! n.slidePoints.empty())
            o->setProperty (idSlidePoints, expressionPoints (n.slidePoints));
        if (! n.panPoints.empty())
            o->setProperty (idPanPoints, expressionPoints (n.panPoints));
        // The edited flags are written only when set; readNote takes an absent one as false.
        if (n.pressureEdited)
            o->setProperty (idPrEd, true);
        if (n.slideEdited)
            o->setProperty (idSlEd, true);
        if (n.panEdited)
            o->setProperty (idPaEd, true);

        list.add (juce::var (o));
    }

    auto* root = new juce::DynamicObject();
    // readMpeNotesText checks neither format nor version, so changing them here does not make it
    // refuse or convert older documents.
    root->setProperty ("format", "Velmora-MPE");
    root->setProperty ("version", 2);
    root->setProperty ("loopEndBeat", info.loopEndBeat);
    root->setProperty ("loopEndManual", info.loopEndManual);
    root->setProperty ("loopCount", info.loopCount);
    root->setProperty (idNotes, list);
    return juce::JSON::toString (juce::var (root), true);
}

bool writeMpeNotesFile (const juce::File& file, const std::vector<NoteData>& notes, const MpeNotesFileInfo& info)
{
    return replaceFileWithTextSafely (file, writeMpeNotesText (notes, info));
}

//==============================================================================
std::vector<NoteData> sanitiseFileNotes (std::vector<NoteData> notes)
{
    std::vector<NoteData> out;
    out.reserve (notes.size());

    for (auto& n : notes)
    {
        // This has to come before the clamping: std::max (0.0, NaN) gives 0.0 and would turn a
        // broken start into a valid one.
        if (! std::isfinite (n.start) || ! std::isfinite (n.length) || ! std::isfinite (n.micro) || ! (n.length > 0.0))
            continue;

        // Only the start moves, not the length: a note at -1 with length 2 ended at beat 1 and now
        // ends at beat 2.
        n.start = std::max (0.0, n.start);
        n.length = std::max (n.length, minimumNoteLength);
        n.pitch = std::clamp (n.pitch, 0, 127);
        n.micro = std::clamp (n.micro, -0.5, 0.5);
        // Velocity starts at 1 because MIDI treats a note-on with velocity 0 as a note-off; a
        // release velocity may be 0.
        n.velocity = std::clamp (n.velocity, 1, 127);
        n.releaseVelocity = std::clamp (n.releaseVelocity, 0, 127);

        // The remaining points keep their order, and a note stays even if it loses all of them.
        for (auto* curve : { &n.pitchPoints, &n.pressurePoints, &n.slidePoints, &n.panPoints })
            curve->erase (
                std::remove_if (curve->begin(), curve->end(), [] (const CurvePoint& p) { return ! finitePoint (p); }),
                curve->end());

        out.push_back (std::move (n));
    }

    return out;
}

} // namespace velmora::engine
