// Feeds arbitrary bytes to the stamp file reader, the way a damaged, hand-edited or hostile ".vlmstamp" dropped into
// the Stamps folder reaches it, and checks what it gives back: no crash, every number finite and inside its field's
// range, the caps kept, curves in time order, derived fields that follow the notes, and a reading that writing and
// reading again gives back.

#include "fuzz/FuzzRequire.h"
#include "model/notes/types/NoteData.h"
#include "model/platform/SafeText.h"
#include "model/tools/StampFile.h"

#include <cmath>
#include <cstdint>

using namespace velmora::model;

namespace
{
bool inRange (double v, double lo, double hi) { return std::isfinite (v) && v >= lo && v <= hi; }

bool nearlyEqual (double a, double b) { return std::abs (a - b) <= 1.0e-9 * std::max (1.0, std::abs (a)); }

void requireCurve (const CurvePointList& curve, bool pitch)
{
    require ((int) curve.size() <= maxStampCurvePoints);
    const double limit = pitch ? 128.0 : 1.0;

    for (size_t i = 0; i < curve.size(); ++i)
    {
        const auto& p = curve[i];
        require (inRange (p.t, 0.0, 1.0));
        require (inRange (p.value, pitch ? -limit : 0.0, limit));
        require (inRange (p.inX(), -4.0, 4.0) && inRange (p.outX(), -4.0, 4.0));
        require (inRange (p.inY(), -128.0, 128.0) && inRange (p.outY(), -128.0, 128.0));
        require (i == 0 || curve[i - 1].t <= p.t);
        require (pitch || (! p.isBroken() && ! p.isAuto()));
    }
}

// Handles whose numbers all lie within 0.0001 are not written: they read back as 0.
bool sameHandle (double a, double b) { return nearlyEqual (a, b) || (std::abs (a) <= 1.0e-4 && b == 0.0); }

// The broken flag is written only with visible handles, so it is not compared.
bool sameCurve (const CurvePointList& a, const CurvePointList& b)
{
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
        if (! nearlyEqual (a[i].t, b[i].t) || ! nearlyEqual (a[i].value, b[i].value)
            || ! sameHandle (a[i].inX(), b[i].inX()) || ! sameHandle (a[i].inY(), b[i].inY())
            || ! sameHandle (a[i].outX(), b[i].outX()) || ! sameHandle (a[i].outY(), b[i].outY())
            || a[i].isAuto() != b[i].isAuto())
            return false;

    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if ((juce::int64) size > maxStampFileBytes)
        return 0;

    const auto stamp = readStampJsonText (stringFromUtf8Strictly (reinterpret_cast<const char*> (data), size), "fuzz");

    require ((int) stamp.notes.size() <= maxStampNotes);
    require (stamp.tags.size() <= maxStampTags);
    require (stamp.noteCount == (int) stamp.notes.size());
    require (std::isfinite (stamp.totalBeats) && stamp.totalBeats >= 0.0);
    require (stamp.pitchSpan >= 0 && stamp.pitchSpan <= 127);

    for (const auto& note : stamp.notes)
    {
        require (inRange (note.beatOffset, 0.0, 1.0e6));
        require (note.pitchOffset >= 0 && note.pitchOffset <= 127);
        require (inRange (note.microPitch, -0.5, 0.5));
        require (inRange (note.lengthBeats, minimumNoteLength, 1.0e6));
        require (note.velocity >= 1 && note.velocity <= 127);
        requireCurve (note.pitchPoints, true);

        for (const auto* lane : { &note.pressure, &note.slide, &note.pan })
            requireCurve (*lane, false);
    }

    // What was read writes and reads back as itself (numbers to their written precision).
    const auto again = readStampJsonText (stampToJsonText (stamp), "other");
    require (again.name == stamp.name);
    require (again.notes.size() == stamp.notes.size());

    if (! stamp.notes.empty())
    {
        require (again.tags == stamp.tags);
        require (again.createdDate == stamp.createdDate);
        require (again.pitchSpan == stamp.pitchSpan && nearlyEqual (again.totalBeats, stamp.totalBeats));
    }

    for (size_t i = 0; i < stamp.notes.size(); ++i)
    {
        const auto& a = stamp.notes[i];
        const auto& b = again.notes[i];
        require (nearlyEqual (a.beatOffset, b.beatOffset) && a.pitchOffset == b.pitchOffset);
        require (nearlyEqual (a.microPitch, b.microPitch) && nearlyEqual (a.lengthBeats, b.lengthBeats));
        require (a.velocity == b.velocity);
        require (sameCurve (a.pitchPoints, b.pitchPoints) && sameCurve (a.pressure, b.pressure));
        require (sameCurve (a.slide, b.slide) && sameCurve (a.pan, b.pan));
    }

    return 0;
}
