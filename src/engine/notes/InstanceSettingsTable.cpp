/*
 * One static table describes how each per-instance setting maps to an XML attribute: its field in
 * InstanceSettings, its default, its range, and when it is written and read. Writing walks the
 * rows of one group and turns fields into attributes, while reading walks the whole table and
 * stores parsed text, or the row's default, into the fields. Real numbers pass through the same
 * limiting step in both directions, so a saved value and a loaded one agree. Lookups by attribute
 * name use an index that points into the table, which therefore has to stay unchanged once built.
 */
#include "engine/notes/InstanceSettingsTable.h"

#include "engine/settings/AppFolders.h"
#include "model/notes/text/NotesXmlText.h"
#include "model/notes/text/NumberText.h"

#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
using S = InstanceSettings;
using Spec = InstanceSettingSpec;
using K = Spec::Kind;
using G = Spec::Group;
using W = Spec::Write;
using R = Spec::ReadWhen;

/** Builds one row with chained setters. */
struct Row
{
    Spec spec;

    // Both ends are inclusive, and the limits count only because clamped is set with them. Like
    // the other setters, this returns the row itself, so a chain on a temporary ends in a
    // reference that the list in buildTable copies before the temporary is destroyed.
    Row& range (double lo, double hi)
    {
        spec.clamped = true;
        spec.minimum = lo;
        spec.maximum = hi;
        return *this;
    }

    Row& writes (W rule)
    {
        spec.write = rule;
        return *this;
    }

    // Decides whether the reader touches the field at all. It has no influence on writing, so a
    // row can be written by the table and still be read elsewhere.
    Row& when (R condition)
    {
        spec.readWhen = condition;
        return *this;
    }

    // The limit counts characters and applies on reading only. Setting it also makes the reader
    // trim the text, and a length of zero or less means no limit.
    Row& cap (int length)
    {
        spec.maxTextLength = length;
        return *this;
    }
};

// Holds the default as a double whatever the kind, so one member serves all rows. The field
// pointers stay unset here, and the helpers below fill in the one that matches the kind, which the
// later switches on kind rely on.
Row makeRow (G group, const char* name, K kind, double readDefault)
{
    Row r;
    r.spec.name = name;
    r.spec.kind = kind;
    r.spec.group = group;
    r.spec.readDefault = readDefault;
    return r;
}

Row i (G g, const char* name, InstanceSettingField<std::atomic<int>> f, int def)
{
    auto r = makeRow (g, name, K::integer, def);
    r.spec.intField = f;
    return r;
}

// The default goes through a signed 32-bit value because the field is an int: 0xFFFBBF24 is held
// as -278748. Left unsigned it would be 4294688548, which does not fit when readDefault is later
// cast back to int.
Row c (G g, const char* name, InstanceSettingField<std::atomic<int>> f, std::uint32_t def)
{
    auto r = makeRow (g, name, K::colour, (double) (std::int32_t) def);
    r.spec.intField = f;
    return r;
}

Row b (G g, const char* name, InstanceSettingField<std::atomic<bool>> f, bool def)
{
    auto r = makeRow (g, name, K::boolean, def ? 1.0 : 0.0);
    r.spec.boolField = f;
    return r;
}

Row f32 (G g, const char* name, InstanceSettingField<std::atomic<float>> f, double def)
{
    auto r = makeRow (g, name, K::real32, def);
    r.spec.floatField = f;
    return r;
}

Row f64 (G g, const char* name, InstanceSettingField<std::atomic<double>> f, double def)
{
    auto r = makeRow (g, name, K::real64, def);
    r.spec.doubleField = f;
    return r;
}

// The 0.0 is only a filler, since the default of a text row is the empty string. The plain member
// pointer reflects that texts are reached through getText and setText, not loaded as atomics.
Row t (G g, const char* name, juce::String S::*f)
{
    auto r = makeRow (g, name, K::text, 0.0);
    r.spec.textField = f;
    return r;
}

/** A flag written and read by the state code itself (no field). */
Row flag (G g, const char* name, bool def)
{
    // The row exists for its name: isInstanceSettingAttribute recognises it, while the table's own
    // writing, reading and default check pass it by.
    auto r = makeRow (g, name, K::boolean, def ? 1.0 : 0.0);
    r.spec.write = W::custom;
    r.spec.readWhen = R::never;
    return r;
}

std::vector<Spec> buildTable()
{
    // Rows are visited in this order, so the attributes of a group are set in this order too.
    // Names have to be unique, as the lookup by name keeps just the first row of a repeated one.
    // The order does not affect reading, because the read conditions look at the root's attributes
    // and not at fields filled earlier.
    std::vector<Row> rows {
        // Editor window (the editor never goes below 320 x 240)
        i (G::window, "editorW", &S::editorW, 1000).range (320, 16384),
        i (G::window, "editorH", &S::editorH, 650).range (240, 16384),

        // Time signature, tempo and loop
        i (G::window, "timeSigNum", &S::timeSigNum, 4).when (R::never),
        i (G::window, "timeSigDen", &S::timeSigDen, 4).when (R::never),
        b (G::window, "timeSigFollowHost", &S::timeSigFollowHost, false),
        f64 (G::window, "loopStartBar", &S::loopStartBar, 1.0),
        f64 (G::window, "loopEndBeat", &S::loopEndBeat, -1.0),
        b (G::window, "loopEndManual", &S::loopEndManual, false),
        f64 (G::window, "tempoBpm", &S::tempoBpm, 120.0).when (R::never),
        b (G::window, "loopMarkerGhosted", &S::loopMarkerGhosted, true),
        f64 (G::window, "loopWrapStart", &S::loopWrapStart, 0.0),
        f64 (G::window, "loopEndEffective", &S::loopEndEffective, 16.0).when (R::never),

        // Groove
        b (G::window, "grooveOn", &S::grooveOn, false),
        f32 (G::window, "grooveSwing", &S::grooveSwing, 0.0),
        f32 (G::window, "grooveAmount", &S::grooveAmount, 1.0),
        f32 (G::window, "grooveTighten", &S::grooveTighten, 0.0),
        f32 (G::window, "grooveAccent", &S::grooveAccent, 0.0),
        i (G::window, "grooveDiv", &S::grooveDiv, 4),
        f64 (G::window, "loopCount", &S::loopCount, 0.0),

        // Outputs
        b (G::window, "outputEnabled", &S::outputEnabled, true),
        b (G::window, "midiOutputEnabled", &S::midiOutputEnabled, true),
        b (G::window, "internalAudioEnabled", &S::internalAudioEnabled, true),
        b (G::window, "bitwigPerNote", &S::bitwigPerNote, false).when (R::never),
        b (G::window, "iaOffBitwig", &S::iaOffBitwig, false).writes (W::whenOn),

        // MPE and pitch bend
        i (G::window, "mpePitchBendRange", &S::mpePitchBendRange, 48).range (1, 96),
        i (G::window, "mpeManagerBendRange", &S::mpeManagerBendRange, 2).range (1, 96),
        b (G::window, "mpeWheelEnabled", &S::mpeWheelEnabled, false),
        b (G::window, "mpeKeepCh", &S::mpeKeepCh, false).writes (W::whenOn),
        t (G::window, "lnVel", &S::lnVel).writes (W::whenNotEmpty).cap (24),
        t (G::window, "lnPress", &S::lnPress).writes (W::whenNotEmpty).cap (24),
        t (G::window, "lnSlide", &S::lnSlide).writes (W::whenNotEmpty).cap (24),
        t (G::window, "lnPan", &S::lnPan).writes (W::whenNotEmpty).cap (24),
        i (G::window, "bendSetup", &S::bendSetup, 0).writes (W::whenNotZero).range (0, 2),

        // MIDI output routing
        i (G::routing, "midiOutputMode", &S::midiOutputMode, 0).range (0, 1),
        b (G::routing, "multiChannelOut", &S::multiChannelOut, false),
        i (G::routing, "multiChLo", &S::multiChLo, 1).range (1, 15),
        i (G::routing, "multiChHi", &S::multiChHi, 8).when (R::never),
        i (G::routing, "monoBendRange", &S::monoBendRange, 12).range (1, 96),
        i (G::routing, "pwPressureMode", &S::pwPressureMode, 0).range (0, 1),

        // Playback and triggers
        i (G::routing, "playbackMode", &S::playbackMode, 0),
        i (G::routing, "triggerNote", &S::triggerNote, -1),
        b (G::routing, "triggerEnabled", &S::triggerEnabled, false),
        b (G::routing, "triggerLoopWhileHeld", &S::triggerLoopWhileHeld, true),
        b (G::routing, "triggerTieAtLoop", &S::triggerTieAtLoop, false),
        i (G::routing, "stateAutoTiming", &S::stateAutoTiming, 0).range (0, 2),
        i (G::routing, "triggerPolyMode", &S::triggerPolyMode, 0),

        // Grid tuning and scale
        b (G::scaleAndView, "gridTuningOn", &S::gridTuningOn, false),
        i (G::scaleAndView, "gridTuningEdo", &S::gridTuningEdo, 12),
        i (G::scaleAndView, "gridTuningRoot", &S::gridTuningRoot, 0),
        b (G::scaleAndView, "scaleHighlight", &S::scaleHighlight, false),
        i (G::scaleAndView, "scaleRoot", &S::scaleRoot, 0),
        i (G::scaleAndView, "scaleMode", &S::scaleMode, 0),
        b (G::scaleAndView, "scaleFlats", &S::scaleFlats, false).when (R::never),
        b (G::scaleAndView, "scaleLock", &S::scaleLock, false),
        b (G::scaleAndView, "liveScaleLock", &S::liveScaleLock, false).writes (W::whenOn),
        b (G::scaleAndView, "scaleKeyChosen", &S::scaleKeyChosen, false).when (R::never),
        b (G::scaleAndView, "scaleFold", &S::scaleFold, false),
        b (G::scaleAndView, "scalePredictor", &S::scalePredictor, false),

        // View
        f32 (G::scaleAndView, "viewScrollX", &S::viewScrollX, 0.0),
        f32 (G::scaleAndView, "viewScrollY", &S::viewScrollY, 55.0),
        f32 (G::scaleAndView, "viewZoomX", &S::viewZoomX, 2.0),
        f32 (G::scaleAndView, "viewZoomY", &S::viewZoomY, 5.12),
        b (G::scaleAndView, "exprPanelOpen", &S::exprPanelOpen, false),

        // Join tool
        f64 (G::scaleAndView, "joinLen", &S::joinLen, 0.5),
        b (G::scaleAndView, "joinRand", &S::joinRand, false),
        b (G::scaleAndView, "joinSmart", &S::joinSmart, true),
        f64 (G::scaleAndView, "joinRMin", &S::joinRMin, 0.01),
        f64 (G::scaleAndView, "joinRMax", &S::joinRMax, 1.0),

        // Note drawing and transport keys
        f32 (G::scaleAndView, "noteWidthFactor", &S::noteWidthFactor, 0.46),
        f32 (G::scaleAndView, "pitchPointSize", &S::pitchPointSize, 12.0),
        c (G::scaleAndView, "playheadColor", &S::playheadColor, 0xFFFBBF24u),
        f32 (G::scaleAndView, "playheadOpacity", &S::playheadOpacity, 1.0),
        f32 (G::scaleAndView, "playheadThickness", &S::playheadThickness, 2.0),
        b (G::scaleAndView, "spaceBarDAW", &S::spaceBarDAW, false),

        // Built-in instrument choice (one field, four flags)
        flag (G::scaleAndView, "useBuiltInSynth", true),
        flag (G::scaleAndView, "useSamplerMode", false),
        flag (G::scaleAndView, "useSoundFontMode", false),
        flag (G::scaleAndView, "useKitMode", false),

        // SoundFont player
        t (G::soundFont, "bisSfFile", &S::bisSfFile).writes (W::whenNotEmpty).when (R::soundFontPresent),
        i (G::soundFont, "bisSfPreset", &S::bisSfPreset, 0).when (R::soundFontPresent),
        f32 (G::soundFont, "bisSfLevel", &S::bisSfLevel, 0.0).when (R::soundFontPresent),
        f32 (G::soundFont, "bisSfPress", &S::bisSfPress, 0.0).when (R::soundFontPresent),
        b (G::soundFont, "bisSfBendAuto", &S::bisSfBendAuto, true).when (R::soundFontPresent),
        f64 (G::soundFont, "bisSfBend", &S::bisSfBend, 2.0).when (R::soundFontPresent),
        i (G::soundFont, "bisSfPitch", &S::bisSfPitch, 0).when (R::never),
        f32 (G::soundFont, "bisSfXfadeMs", &S::bisSfXfadeMs, 50.0).when (R::soundFontPresent),
        i (G::soundFont, "bisSfBends", &S::bisSfBends, 0).range (0, 2).when (R::soundFontPresent),

        // Sampler
        t (G::sampler, "bisSmpFile", &S::bisSmpFile).writes (W::custom).when (R::never),
        i (G::sampler, "bisSmpRoot", &S::Sampler::bisSmpRoot, 60).when (R::samplerFileGiven),
        i (G::sampler, "bisSmpLoopMode", &S::Sampler::bisSmpLoopMode, 0).when (R::samplerFileGiven),
        i (G::sampler, "bisSmpLoopStart", &S::Sampler::bisSmpLoopStart, 0).when (R::samplerFileGiven),
        i (G::sampler, "bisSmpLoopEnd", &S::Sampler::bisSmpLoopEnd, 0).when (R::samplerFileGiven),
        i (G::sampler, "bisSmpStart", &S::Sampler::bisSmpStart, 0).when (R::samplerFileGiven),
        i (G::sampler, "bisSmpEnd", &S::Sampler::bisSmpEnd, 0).when (R::samplerFileGiven),
        i (G::sampler, "bisSmpOct", &S::Sampler::bisSmpOct, 0).when (R::samplerLevelPresent),
        i (G::sampler, "bisSmpSemi", &S::Sampler::bisSmpSemi, 0).when (R::samplerLevelPresent),
        f32 (G::sampler, "bisSmpLevel", &S::Sampler::bisSmpLevel, 0.0).when (R::samplerLevelPresent),
        i (G::sampler, "bisSmpInterp", &S::Sampler::bisSmpInterp, 1).range (0, 2).when (R::samplerLevelPresent),
        i (G::sampler, "bisSmpVoices", &S::Sampler::bisSmpVoices, 0).range (0, 2).when (R::samplerLevelPresent),
        f32 (G::sampler, "bisSmpGlide", &S::Sampler::bisSmpGlide, 80.0).when (R::samplerLevelPresent),
        f32 (G::sampler, "bisSmpDropSt", &S::Sampler::bisSmpDropSt, 0.0).when (R::samplerLevelPresent),
        f32 (G::sampler, "bisSmpDropMs", &S::Sampler::bisSmpDropMs, 60.0).when (R::samplerLevelPresent),
        i (G::sampler, "bisSmpBend", &S::Sampler::bisSmpBend, 0).range (0, 2).when (R::samplerLevelPresent),
        f64 (G::sampler, "bisSmpAtk", &S::Sampler::bisSmpAtk, 0.005).when (R::samplerLevelPresent),
        f64 (G::sampler, "bisSmpHold", &S::Sampler::bisSmpHold, 0.0).when (R::samplerLevelPresent),
        f64 (G::sampler, "bisSmpDec", &S::Sampler::bisSmpDec, 0.1).when (R::samplerLevelPresent),
        f64 (G::sampler, "bisSmpSus", &S::Sampler::bisSmpSus, 1.0).when (R::samplerLevelPresent),
        f64 (G::sampler, "bisSmpRel", &S::Sampler::bisSmpRel, 0.05).when (R::samplerLevelPresent),
        b (G::sampler, "bisSmpFiltOn", &S::Sampler::bisSmpFiltOn, true).when (R::samplerLevelPresent),
        i (G::sampler, "bisSmpFiltType", &S::Sampler::bisSmpFiltType, 1).when (R::samplerLevelPresent),
        f64 (G::sampler, "bisSmpFiltCut", &S::Sampler::bisSmpFiltCut, 20000.0).when (R::samplerLevelPresent),
        f64 (G::sampler, "bisSmpFiltRes", &S::Sampler::bisSmpFiltRes, 0.0).when (R::samplerLevelPresent),
        f64 (G::sampler, "bisSmpFiltDrv", &S::Sampler::bisSmpFiltDrv, 0.0).when (R::samplerLevelPresent),
        f64 (G::sampler, "bisSmpFiltMix", &S::Sampler::bisSmpFiltMix, 1.0).when (R::samplerLevelPresent),
        i (G::sampler, "bisSmpXfade", &S::Sampler::bisSmpXfade, -1).when (R::samplerFileGiven),

        // Roll tools, metronome, MIDI devices and panels
        i (G::rollTools, "uiTool", &S::uiTool, 0),
        b (G::rollTools, "uiTriplet", &S::uiTriplet, false),
        i (G::rollTools, "uiGridFixed", &S::uiGridFixed, -1),
        b (G::rollTools, "uiGridDotted", &S::uiGridDotted, false),
        b (G::rollTools, "uiGridVis", &S::uiGridVis, true),
        f32 (G::rollTools, "uiGridOp", &S::uiGridOp, 0.5),
        b (G::rollTools, "uiClean", &S::uiClean, false),
        f32 (G::rollTools, "metroVol", &S::metroVol, 1.0),
        i (G::rollTools, "metroSound", &S::metroSound, 0),
        i (G::rollTools, "playOffsetMs", &S::playOffsetMs, 0).range (-250, 250),
        i (G::rollTools, "midiClickCh", &S::midiClickCh, 16).range (1, 16),
        i (G::rollTools, "midiClickNote", &S::midiClickNote, 69).range (0, 120),
        t (G::rollTools, "midiInDev", &S::midiInDev).when (R::never),
        t (G::rollTools, "midiOutDev", &S::midiOutDev),
        i (G::rollTools, "midiOutRate", &S::midiOutRate, 0),
        b (G::rollTools, "midiInIgnoreHost", &S::midiInIgnoreHost, false).when (R::never),
        b (G::rollTools, "uiLinkPanel", &S::uiLinkPanel, false),
        b (G::rollTools, "uiReveal", &S::uiReveal, false),
        i (G::rollTools, "uiFollow", &S::uiFollow, 0),
        f64 (G::rollTools, "uiMarker", &S::uiMarker, 0.0),
        i (G::rollTools, "uiExprH", &S::uiExprH, 150),
        i (G::rollTools, "uiEDO", &S::uiEDO, 12).range (1, 128),
        f64 (G::rollTools, "uiEDORoot", &S::uiEDORoot, 60.0).writes (W::whenNotDefault).range (48, 84),
        i (G::rollTools, "uiTab", &S::uiTab, 0).range (0, 1),
        f64 (G::rollTools, "uiRampD", &S::uiRampD, 7.0),
        f64 (G::rollTools, "uiRampT", &S::uiRampT, 0.25),
        b (G::rollTools, "uiRampExt", &S::uiRampExt, false),
        b (G::rollTools, "uiRampEnd", &S::uiRampEnd, false),
        f64 (G::rollTools, "uiStrumAmt", &S::uiStrumAmt, 0.125),
        i (G::rollTools, "uiStrumDir", &S::uiStrumDir, 0),
        b (G::rollTools, "uiStrumKeep", &S::uiStrumKeep, true),
        f64 (G::rollTools, "uiNoteLen", &S::uiNoteLen, 1.0),
        i (G::rollTools, "uiKbOctave", &S::uiKbOctave, 3),

        // Colours and expression pitch range
        b (G::colours, "autoColor", &S::autoColor, true),
        b (G::colours, "exprPitchGlobal", &S::exprPitchGlobal, false),
        f64 (G::colours, "exprPitchMin", &S::exprPitchMin, 0.0),
        f64 (G::colours, "exprPitchMax", &S::exprPitchMax, 127.0),
        b (G::colours, "exprPitchHz", &S::exprPitchHz, false),

        // Video sync
        t (G::video, "videoPath", &S::videoPath),
        f64 (G::video, "videoAnchorBeat", &S::videoAnchorBeat, 0.0),
        f64 (G::video, "videoAnchorSec", &S::videoAnchorSec, 0.0),
        f64 (G::video, "videoFps", &S::videoFps, 0.0),
        f64 (G::video, "videoTimeOffset", &S::videoTimeOffset, 0.0),
        b (G::video, "videoOnTop", &S::videoOnTop, true),

        // Tuning snap
        b (G::tuneSnap, "tuneSnapOn", &S::tuneSnapOn, false),
        i (G::tuneSnap, "tuneSnapIdx", &S::tuneSnapIdx, 0),
        f64 (G::tuneSnap, "tuneSnapHz", &S::tuneSnapHz, 440.0),
        i (G::tuneSnap, "tuneRootSrc", &S::tuneRootSrc, -1).writes (W::whenNotDefault),
        t (G::tuneSnap, "tuneSnapName", &S::tuneSnapName).writes (W::whenNotEmpty),

        // Held without an attribute of its own
        i (G::internal, "instrumentMode", &S::instrumentMode, static_cast<int> (S::InstrumentMode::synth))
            .when (R::never),
    };

    // Row is only a building aid, so the table handed out contains the plain specs.
    std::vector<Spec> specs;
    specs.reserve (rows.size());

    for (auto& r : rows)
        specs.push_back (r.spec);

    return specs;
}

double clampReal (const Spec& spec, double v)
{
    return spec.clamped ? juce::jlimit (spec.minimum, spec.maximum, v) : v;
}

/** The largest double whose text as the writer puts it (15 significant digits) still reads back finite. */
constexpr double largestWrittenDouble = 1.79769313486231e308;

/** A number as a row holds it and writes it, so that writing and reading it back give the same value: finite
    (not a number gives the read default, an infinity the largest value of its sign), within a 32-bit float for
    real32 rows, and within the row's range.
*/
double storableReal (const Spec& spec, double v)
{
    // This has to come before any limiting: a NaN compares false with both limits and would pass
    // through jlimit unchanged.
    if (std::isnan (v))
        v = spec.readDefault;

    if (spec.kind == K::real32)
    {
        // The value is brought within float range before the cast, because converting a double
        // beyond that range is undefined. The result is the float widened again, so 0.46 comes
        // back as about 0.46000000834, exactly what the field will hold.
        const auto largest = (double) std::numeric_limits<float>::max();
        return (double) (float) clampReal (spec, juce::jlimit (-largest, largest, v));
    }

    // The true maximum of a double, 1.7976931348623157e308, would round up to 1.79769313486232e308
    // at 15 digits, which is too large to read back. The row's range applies last, so an infinity
    // in uiEDORoot, with its range of 48 to 84, ends as 84.
    return clampReal (spec, juce::jlimit (-largestWrittenDouble, largestWrittenDouble, v));
}

/** The value of a number row's field, as it is written. */
double writtenReal (const Spec& spec, const InstanceSettings& s)
{
    // A row without a float field must have a double field, so callers come here only for real
    // rows or after checking doubleField. The field itself is left as it is; only the returned
    // copy is limited.
    if (spec.floatField != nullptr)
        return storableReal (spec, (double) spec.floatField.of (s).load());

    return storableReal (spec, spec.doubleField.of (s).load());
}

// The casts lose nothing as long as integer rows are given whole limits. For midiClickNote, with a
// range of 0 to 120, a value of 200 gives 120.
int clampInt (const Spec& spec, int v)
{
    return spec.clamped ? juce::jlimit ((int) spec.minimum, (int) spec.maximum, v) : v;
}

/** A root's attributes by name, read in one pass: a state of a newer version may carry many thousands, which the
    framework's lookups by name would walk once for every setting. The first of a repeated name counts.
*/
class RootAttributes
{
public:
    explicit RootAttributes (const juce::XmlElement& root)
    {
        // An emplace leaves an existing entry alone, and that is what lets the first of a repeated
        // name count. Assigning by index would let the last one win.
        notesxml::forEachAttribute (root, [this] (const juce::String& name, const juce::String& value)
                                    { values.emplace (name, value); });
    }

    // An attribute that is present but empty counts as present here, a difference that get cannot
    // show.
    bool has (const char* name) const { return values.find (juce::String (name)) != values.end(); }

    // A missing name gives an empty string. The parsers reject empty text, so the reader needs no
    // separate test for absence before falling back to the default.
    juce::String get (const char* name) const
    {
        const auto it = values.find (juce::String (name));
        return it != values.end() ? it->second : juce::String();
    }

private:
    std::unordered_map<juce::String, juce::String> values;
};

// A single attribute answers for a whole set of rows: without bisSfPreset in the root, even a
// bisSfLevel that is there goes unread. When the answer is false the reader leaves the fields as
// they were and does not reset them.
bool conditionHolds (const RootAttributes& root, R condition)
{
    switch (condition)
    {
        case R::always:
            return true;
        case R::soundFontPresent:
            return root.has ("bisSfPreset");
        case R::samplerLevelPresent:
            return root.has ("bisSmpLevel");
        // While path queries are deferred, the path is tested as text only, exactly as it stands
        // in the attribute, with no relocation and no question to the file system.
        case R::samplerFileGiven:
        {
            // These travel with the sample: they apply only when the sampler can load the file.
            // Deferred, the sampler's loader decides once it has found the file.
            if (pathquery::deferred())
                return juce::File::isAbsolutePath (root.get ("bisSmpFile"));

            const auto path = relocateMovedPath (root.get ("bisSmpFile"));
            // The absolute test comes before the juce::File is made, since that class expects a
            // full path. Only a definite answer of absent turns the settings down; any other
            // answer from reach lets them apply.
            return path.isNotEmpty() && juce::File::isAbsolutePath (path)
                   && pathquery::reach (juce::File (path), pathquery::Kind::isFile) != pathquery::Reach::absent;
        }
        // Also leads to the false at the end. Fields of such rows keep their values, so whatever
        // fills them has to do so outside this table.
        case R::never:
            break;
    }

    return false;
}

// Leaving an attribute out loses nothing when the omitted value equals the row's read default,
// because the reader stores that default for a missing attribute. So a whenOn row needs a default
// of false, and a whenNotZero row a default of 0. A rule that does not suit the row's field type
// answers false.
bool shouldWrite (const Spec& spec, const InstanceSettings& s)
{
    switch (spec.write)
    {
        case W::always:
            return true;
        case W::custom:
            return false;
        case W::whenOn:
            return spec.boolField != nullptr && spec.boolField.of (s).load();
        case W::whenNotEmpty:
            return spec.textField != nullptr && s.getText (spec.textField).isNotEmpty();
        case W::whenNotZero:
            return spec.intField != nullptr && spec.intField.of (s).load() != 0;
        // For tuneRootSrc, whose default is -1, a value of -1 is left out and a value of 0 is
        // written.
        case W::whenNotDefault:
            if (spec.intField != nullptr)
                return spec.intField.of (s).load() != (int) spec.readDefault;

            // The comparison uses the value as it would be written. With uiEDORoot, a field of 90
            // counts as 84 and is written, while a NaN counts as the default of 60 and is left
            // out.
            return spec.doubleField != nullptr && writtenReal (spec, s) != spec.readDefault;
    }

    return false;
}
} // namespace

//==============================================================================
namespace scrivetvalues
{
// On failure the value is not touched, so callers can load it with a default first. Text after the
// leading digits is ignored, which makes "12.9" give 12.
bool parseInt (const juce::String& text, int& value)
{
    auto t = text.trim();

    if (t.startsWithChar ('+'))
        t = t.substring (1);

    // At least one digit must follow the optional sign, so "-" alone and "abc" are refused.
    // Without this check getLargeIntValue would return 0 for them, which could not be told from a
    // real 0.
    const auto digitsFrom = t.startsWithChar ('-') ? 1 : 0;

    if (t.length() <= digitsFrom || ! juce::CharacterFunctions::isDigit (t[digitsFrom]))
        return false;

    // Read as 64 bits and then limited, so "99999999999" gives 2147483647 and does not wrap round
    // to an unrelated number.
    const auto big = t.getLargeIntValue();
    value = (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                (juce::int64) std::numeric_limits<int>::max(), big);
    return true;
}

// Leaves the value untouched when readNumber finds no number, the same contract as parseInt. No
// limit is applied here; the table's reader does that through storableReal.
bool parseReal (const juce::String& text, double& value)
{
    const auto v = readNumber (text);

    if (! v.has_value())
        return false;

    value = *v;
    return true;
}

// Only the first character after leading white space decides: "true", "Yes" and "10" give true,
// "no" and "0.5" give false. Words such as "on" and "off" are not recognised, and the value then
// stays as it was.
bool parseBool (const juce::String& text, bool& value)
{
    const auto t = text.trimStart();

    if (t.isEmpty())
        return false;

    switch (t[0])
    {
        case '1':
        case 't':
        case 'T':
        case 'y':
        case 'Y':
            value = true;
            return true;
        case '0':
        case 'f':
        case 'F':
        case 'n':
        case 'N':
            value = false;
            return true;
        default:
            return false;
    }
}

// Characters that are not hex digits are skipped, so "#FF8000" gives 0xFF8000, and text without a
// hex digit gives 0. With more than eight digits the earliest are shifted out and the last eight
// remain.
std::uint32_t parseHex (const juce::String& text)
{
    std::uint32_t v = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue (*p);

        if (digit >= 0)
            v = (v << 4) | (std::uint32_t) digit;
    }

    return v;
}

// A missing attribute reads as empty text, so absent and unreadable attributes both end in the
// fallback. The same holds for readReal and readBool.
int readInt (const juce::XmlElement& e, const char* name, int fallback)
{
    int v = fallback;
    return parseInt (e.getStringAttribute (name), v) ? v : fallback;
}

double readReal (const juce::XmlElement& e, const char* name, double fallback)
{
    double v = fallback;
    return parseReal (e.getStringAttribute (name), v) ? v : fallback;
}

bool readBool (const juce::XmlElement& e, const char* name, bool fallback)
{
    bool v = fallback;
    return parseBool (e.getStringAttribute (name), v) ? v : fallback;
}

// Both texts are ones that parseBool accepts, so flags survive a round trip.
const char* boolText (bool on) noexcept { return on ? "1" : "0"; }
} // namespace scrivetvalues

//==============================================================================
const std::vector<InstanceSettingSpec>& getInstanceSettingSpecs()
{
    // Built on the first call, once even if several threads arrive together, and constant from
    // then on. Pointers to its rows therefore stay valid, which the index by name depends on.
    static const auto table = buildTable();
    return table;
}

const InstanceSettingSpec* findInstanceSettingSpec (const juce::String& attributeName)
{
    // looked up for every attribute of a state: by hash, the first row of a name counting
    static const auto byName = []
    {
        std::unordered_map<juce::String, const InstanceSettingSpec*> rows;

        // The loop variable must be a reference: the map stores the row's address, and that of a
        // copy would dangle after each pass.
        for (auto& spec : getInstanceSettingSpecs())
            rows.emplace (juce::String (spec.name), &spec);

        return rows;
    }();

    const auto it = byName.find (attributeName);
    return it != byName.end() ? it->second : nullptr;
}

// The row of the internal group has a name but no attribute, so an attribute called instrumentMode
// is not counted as a setting. Rows the table does not read itself, such as tempoBpm, do count.
bool isInstanceSettingAttribute (const juce::String& attributeName)
{
    const auto* spec = findInstanceSettingSpec (attributeName);
    return spec != nullptr && spec->group != G::internal;
}

void writeInstanceSettingsGroup (juce::XmlElement& root, const InstanceSettings& s, InstanceSettingSpec::Group group)
{
    for (auto& spec : getInstanceSettingSpecs())
    {
        // The field test comes before the switch because each case below uses the field pointer of
        // its kind without checking it.
        if (spec.group != group || ! spec.hasField() || ! shouldWrite (spec, s))
            continue;

        switch (spec.kind)
        {
            case K::integer:
            case K::colour:
                // Colours go out as signed integers, so the default playhead colour is written as
                // -278748. The reader accepts that form as well as the unsigned one.
                root.setAttribute (spec.name, spec.intField.of (s).load());
                break;
            case K::boolean:
                root.setAttribute (spec.name, scrivetvalues::boolText (spec.boolField.of (s).load()));
                break;
            case K::real32:
            case K::real64:
                // Taking the limited value keeps NaN and infinities out of the text.
                root.setAttribute (spec.name, writtenReal (spec, s));
                break;
            case K::text:
                root.setAttribute (spec.name, s.getText (spec.textField));
                break;
        }
    }
}

// Looks at every row of the group that has a field, whatever its write rule or read condition, so
// timeSigNum must be 4 even though the table does not read it. Flags without a field are passed
// over, and a group with no fields counts as being at its defaults.
bool scrivetSettingsGroupIsAtReadDefaults (const InstanceSettings& s, InstanceSettingSpec::Group group)
{
    for (auto& spec : getInstanceSettingSpecs())
    {
        if (spec.group != group || ! spec.hasField())
            continue;

        switch (spec.kind)
        {
            case K::integer:
            case K::colour:
                if (spec.intField.of (s).load() != (int) spec.readDefault)
                    return false;
                break;
            case K::boolean:
                if (spec.boolField.of (s).load() != (spec.readDefault != 0.0))
                    return false;
                break;
            case K::real32:
            case K::real64:
                // Both sides take the stored form. A noteWidthFactor left at its default holds
                // about 0.46000000834 and would differ from a plain 0.46.
                if (writtenReal (spec, s) != storableReal (spec, spec.readDefault))
                    return false;
                break;
            case K::text:
                // The default of a text is empty, so any content means a change.
                if (s.getText (spec.textField).isNotEmpty())
                    return false;
                break;
        }
    }

    return true;
}

// Each field whose condition holds is assigned, even when its attribute is missing: a root without
// grooveAmount sets it to 1.0, whatever it held before. Fields whose condition fails keep their
// present values.
void readInstanceSettingsTable (const juce::XmlElement& root, InstanceSettings& s)
{
    using namespace scrivetvalues;

    const RootAttributes attributes (root);
    std::map<R, bool> conditions; // each worked out once

    for (auto& spec : getInstanceSettingSpecs())
    {
        if (! spec.hasField())
            continue;

        // Working out samplerFileGiven can involve the file system. Sharing one answer avoids
        // asking again for each row and also means that rows with the same condition are either
        // all read or all skipped.
        auto condition = conditions.find (spec.readWhen);

        if (condition == conditions.end())
            condition = conditions.emplace (spec.readWhen, conditionHolds (attributes, spec.readWhen)).first;

        if (! condition->second)
            continue;

        const auto text = attributes.get (spec.name);

        switch (spec.kind)
        {
            case K::integer:
            case K::colour:
            {
                // Starts from the default, which stays in place if the text is empty or cannot be
                // parsed.
                int v = (int) spec.readDefault;

                if (spec.kind == K::colour)
                {
                    // The text "4294688548" falls between 2^31 and 2^32 and becomes 0xFFFBBF24,
                    // held as -278748. Through parseInt alone it would be cut to 2147483647, a
                    // different colour. Signed text such as "-278748" lies outside these bounds
                    // and takes the ordinary integer path.
                    double big = 0.0;

                    // An unsigned ARGB value written by another writer is taken modulo 2^32.
                    if (parseReal (text, big) && big >= 2147483648.0 && big < 4294967296.0)
                        v = (int) (std::uint32_t) big;
                    else
                        parseInt (text, v);
                }
                else
                {
                    parseInt (text, v);
                }

                // The range is applied to whatever was parsed, so a monoBendRange of "200" is
                // stored as 96.
                spec.intField.of (s).store (clampInt (spec, v));
                break;
            }
            case K::boolean:
            {
                bool v = spec.readDefault != 0.0;
                parseBool (text, v);
                spec.boolField.of (s).store (v);
                break;
            }
            case K::real32:
            case K::real64:
            {
                double v = spec.readDefault;
                parseReal (text, v);
                // Limits the parsed number just as writing does, so the value stored is one that
                // can be saved and read again unchanged. For real32 rows it is already rounded to
                // a float, and the cast below changes nothing.
                v = storableReal (spec, v);

                if (spec.kind == K::real32)
                    spec.floatField.of (s).store ((float) v);
                else
                    spec.doubleField.of (s).store (v);

                break;
            }
            case K::text:
            {
                auto v = text;

                // Trimming comes first so that leading spaces do not use up the allowed length.
                // Rows without a cap, such as videoPath, keep their text exactly, spaces included.
                if (spec.maxTextLength > 0)
                    v = v.trim().substring (0, spec.maxTextLength);

                // A missing attribute arrives here as empty text and clears whatever the field
                // held.
                s.setText (spec.textField, v);
                break;
            }
        }
    }
}

} // namespace velmora::engine
