/*
 * Describes the keys of settings.json in one static table and turns loosely typed values into the
 * form each key is stored in. A value enters through convertValue, which picks a converter by the
 * key's type; that converter then applies the key's rule or plain clamp, and hands back the
 * caller's fallback when the value as a whole can't be used. Lists and maps are filtered entry by
 * entry, so one bad entry doesn't cost the rest. The per-theme maps take their ranges from a
 * second table, matched to the first by key name. Apart from the constant tables there is no
 * shared state, so the functions need no lock and no order of calls.
 */
#include "engine/settings/AppSettingsInternal.h"

#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace appsettings
{
namespace
{
using KeyDef = AppSettings::KeyDef;
using KeyType = AppSettings::KeyType;

// This and noMax are used as a pair: a range of 1..0 is empty, which clampsExist reads as "leave
// the number alone".
constexpr double noClamp = 1.0; // minimum > maximum: no clamp
constexpr double noMax = 0.0;
// Counts the entries kept in the result, so entries that fail conversion don't use up the limit.
constexpr int maxMapEntries = 4096; // plug-in names per map

// The default shares the one numeric field of KeyDef, so it is held as 1.0 or 0.0, and
// defaultValue turns it back with a test against zero.
constexpr KeyDef boolKey (const char* name, bool value)
{
    return { name, KeyType::boolean, value ? 1.0 : 0.0, noClamp, noMax, "", Rule::none };
}

// The default is not checked against the range, so an "unset" marker may lie outside it:
// "uiScalePlugin" defaults to -1 with a range of 75..200. Such a key needs a rule that lets the
// marker through, otherwise convertInteger would clamp a stored -1 up to the minimum.
constexpr KeyDef intKey (const char* name, int value, int minimum, int maximum, Rule rule = Rule::none)
{
    return { name, KeyType::integer, (double) value, (double) minimum, (double) maximum, "", rule };
}

constexpr KeyDef intKeyFree (const char* name, int value)
{
    return { name, KeyType::integer, (double) value, noClamp, noMax, "", Rule::none };
}

// As with intKey, the default may lie outside the range when a rule preserves it: "noteThickness"
// defaults to -1.0 although its range starts at 0.02.
constexpr KeyDef numberKey (const char* name, double value, double minimum, double maximum, Rule rule = Rule::none)
{
    return { name, KeyType::number, value, minimum, maximum, "", rule };
}

constexpr KeyDef numberKeyFree (const char* name, double value)
{
    return { name, KeyType::number, value, noClamp, noMax, "", Rule::none };
}

constexpr KeyDef textKey (const char* name, const char* value = "", Rule rule = Rule::none)
{
    return { name, KeyType::text, 0.0, noClamp, noMax, value, rule };
}

constexpr KeyDef colourKey (const char* name) { return { name, KeyType::colour, 0.0, noClamp, noMax, "", Rule::none }; }

constexpr KeyDef listKey (const char* name, KeyType type, Rule rule = Rule::none)
{
    return { name, type, 0.0, noClamp, noMax, "", rule };
}

constexpr KeyDef objectKey (const char* name, Rule rule = Rule::none)
{
    return { name, KeyType::object, 0.0, noClamp, noMax, "", rule };
}

// Every key of settings.json. Keys without a stated default take the quiet choice (off, first option).
const KeyDef keyTable[] = {
    // Window, panels and tips
    intKey ("uiScale", 100, 75, 200),
    boolKey ("uiScaleChosen", false),
    intKey ("uiScalePlugin", -1, 75, 200, Rule::pluginScale),
    boolKey ("useSoftwareRenderer", false),
    boolKey ("navBarVisible", true),
    intKey ("prefsTab2", 0, 0, 6),
    boolKey ("quickBarCollapsed", false),
    boolKey ("showQuickStartOnOpen", true),
    textKey ("docsUrl", "https://velmora.app/docs"),
    boolKey ("showStatusHints", true),
    boolKey ("showChordReadout", true),
    boolKey ("viewTipDismissed", false),
    boolKey ("pillCalloutDismissed", false),
    boolKey ("bitwigTipShown", false),
    boolKey ("mixerPanelOpen", false),
    intKeyFree ("mixerPanelX", -1),
    intKeyFree ("mixerPanelY", -1),
    boolKey ("playlistOpen", false),
    intKey ("playlistOnTop", -1, -1, 1),
    intKey ("playlistListW", 168, 110, 420),
    boolKey ("automationPanelOpen", false),
    intKey ("followScope", 0, 0, 2),
    intKey ("nativePlayback", -1, -1, 1),
    boolKey ("headerScopeShown", true),
    boolKey ("headerScopeLock", true),
    intKey ("headerScopeLockNote", 0, 0, 2),
    intKey ("headerScopeCycles", 0, 0, 8, Rule::scopeCycles),
    intKey ("headerScopeRangeMs", 60, 10, 1000),
    intKey ("headerScopeGain", 0, 0, 8),
    intKey ("headerScopeStyle", 0, 0, 1),
    boolKey ("headerScopeVolumeColour", false),

    // Input, keys and camera
    intKeyFree ("rightClickMode", 0),
    intKeyFree ("rightClickPointsMode", 1),
    boolKey ("holdEraseHover", false),
    boolKey ("segmentHoldWholeNote", true),
    numberKey ("trackpadScrollSpeed", 4.0, 1.0, 5.0),
    numberKey ("mouseWheelSpeed", 1.0, 0.25, 4.0),
    numberKey ("middleDragZoomSpeed", 1.0, 0.25, 4.0),
    boolKey ("gamepadEnabled", false),
    intKey ("keyboardLayout", 0, 0, 2),
    intKey ("transposeFollow", 1, 0, 2),
    boolKey ("freeTransformShortcut", true),
    boolKey ("stretchBoxOnSelect", false),
    boolKey ("cameraRightClickFollow", true),
    numberKey ("cameraFollowSmoothing", 0.5, 0.0, 1.0),
    textKey ("stampAuditionKey"),
    boolKey ("stampPanelCollapsed", false),
    objectKey ("shortcuts"),
    objectKey ("modifiers"),

    // Preview, MIDI and tuning
    boolKey ("previewOnDraw", true),
    boolKey ("previewOnMove", true),
    boolKey ("previewOnPoints", true),
    boolKey ("previewOnArrows", true),
    boolKey ("previewOnPianoKeys", true),
    boolKey ("auditionWhilePlaying", true),
    boolKey ("previewNoteVelocity", false),
    boolKey ("previewMoveReplay", false),
    intKey ("previewsToMidiOut", 0, 0, 2),
    boolKey ("previewsOnCh16", false),
    boolKey ("rulerSound", false),
    boolKey ("clapNoteExpressions", false),
    boolKey ("liveThroughEngine", false),
    boolKey ("midiInputsChosen", false),
    intKey ("mpeBaseMode", 0, 0, 2),
    intKey ("middleC", -1, 3, 5, Rule::middleC),
    intKey ("jiRootSource", 0, 0, 1),
    boolKey ("timeSnapping", true),
    boolKey ("pitchSnapping", true),

    // Recording
    boolKey ("mpeHighSampleRecording", false),
    intKey ("recordSimplifyMode", 0, 0, 2),
    numberKey ("recordSimplifyStrength", 1.0, 0.0, 1.0),
    numberKey ("recordSimplifyStrengthExpr", 0.75, 0.0, 1.0),
    boolKey ("recordDefaultsV2", true),
    boolKey ("recordCaptureLFOs", true),
    boolKey ("preserveFineTuning", false),
    intKey ("recordOffsetMs", 0, -150, 150),
    boolKey ("recordCountIn", true),
    boolKey ("voicePolishPass", true),
    intKey ("voiceAudioCardMode", 0, 0, 1),
    intKey ("voicePitchCardMode", 0, 0, 1),

    // Roll view, grid and note look
    numberKey ("gridDetail", 1.0, 0.5, 2.0),
    numberKey ("gridBeatPct", 0.42, 0.0, 1.0),
    numberKey ("gridRowPct", 0.125, 0.0, 1.0),
    numberKey ("gridSubPct0", 0.55, 0.0, 1.0),
    numberKey ("gridSubPct1", 0.52, 0.0, 1.0),
    numberKey ("gridSubPct2", 0.38, 0.0, 1.0),
    numberKey ("gridSubPct3", 0.31, 0.0, 1.0),
    numberKey ("gridSubPct4", 0.24, 0.0, 1.0),
    numberKey ("gridAppear0", 56.0, 8.0, 4000.0),
    numberKey ("gridAppear1", 130.0, 8.0, 4000.0),
    numberKey ("gridAppear2", 220.0, 8.0, 4000.0),
    numberKey ("gridAppear3", 500.0, 8.0, 4000.0),
    numberKey ("gridAppear4", 1100.0, 8.0, 4000.0),
    intKey ("autoGridDensity", 1, 0, 2),
    numberKey ("gridOpacity", 0.65, 0.0, 1.0),
    numberKey ("scaleWashBrightness", 1.0, 0.0, 3.0),
    boolKey ("autoExpandTimeline", false),
    boolKey ("viewBeforeBarOne", true),
    boolKey ("noteShadowsFirst", false),
    boolKey ("bentNoteSlices", false),
    boolKey ("showPitchPoints", true),
    boolKey ("barGroupShading", true),
    boolKey ("hideAttachedNotes", false),
    boolKey ("hideGhostsDuringPlayback", false),
    boolKey ("dimUnselectedNotes", false),
    boolKey ("scanGhostNotes", false),
    boolKey ("vizAllNotes", true),
    boolKey ("pitchLabelsCents", true),
    boolKey ("showLfoGenesis", true),
    boolKey ("deleteAnimation", true),
    boolKey ("darkPlayable", false),
    intKey ("handleSizeMode", 0, 0, 2),
    intKey ("noteShading", 0, 0, 3),
    intKey ("bentNoteShading", 0, 0, 2),
    intKey ("bentGradient", 0, 0, 3),
    numberKey ("noteShadingDepth", 1.0, 0.0, 2.0),
    numberKey ("noteThickness", -1.0, 0.02, 2.0, Rule::unsetUnlessPositive),
    numberKey ("pointSize", -1.0, 0.0, 24.0, Rule::unsetIfNegative),
    boolKey ("realisticPianoKeys", true),
    intKey ("pianoKeyUserWidth", 0, 0, 240, Rule::keyWidth),
    boolKey ("showStopLine3", true),
    boolKey ("showStartLine", false),
    textKey ("playheadImageFile", "", Rule::fileName),
    numberKey ("playheadImageSize", 28.0, 8.0, 128.0),
    numberKey ("playheadImageAnchorX", 0.5, 0.0, 1.0),
    numberKey ("playheadImageAnchorY", 0.0, 0.0, 1.0),
    boolKey ("playheadImageTint", true),
    boolKey ("noteStrikeAnim", false),
    boolKey ("noteStrikeSelectedOnly", false),
    boolKey ("exprShowValues", false),
    boolKey ("resizeStretchCurves", false),
    boolKey ("kitLabelsRoll", false),
    numberKey ("followOffset", 0.0, 0.0, 4.0),

    // Scan panel and export
    intKey ("scanPanelTab", 1, 0, 4),
    boolKey ("scanOverlayOnTop", true),
    boolKey ("scanAnchorSnap", true),
    intKey ("exportMidiFormat", -1, -1, 4),
    intKey ("exportMidiRange", 0, 0, 3),
    intKey ("exportBendRange", 48, 1, 96),
    boolKey ("exportIncludePressure", true),
    boolKey ("exportIncludeSlide", true),
    boolKey ("exportIncludePan", true),
    boolKey ("exportOneTrackPerChannel", false),

    // Tools
    numberKey ("brushSimplify", 0.3, 0.05, 1.0),
    boolKey ("brushSnapStart2", false),
    colourKey ("brushColour"),
    listKey ("brushRecentColours", KeyType::colourList, Rule::recentColours),
    intKeyFree ("quickDetuneVoices", 3),
    numberKeyFree ("quickDetuneSpread", 0.5),
    boolKey ("transformWarpLast", false),
    boolKey ("transformHintDismissed", false),
    boolKey ("freeTransformSnapX2", false),
    boolKey ("freeTransformSnapY2", false),
    boolKey ("shiftScaleHintDismissed2", false),
    textKey ("adjustTimingLast"),
    boolKey ("lfoMatchSpeed", false),

    // Hosting and rack
    listKey ("customScanPaths", KeyType::textList),
    objectKey ("synthFormatPrefs", Rule::textMap),
    objectKey ("synthTierOverrides", Rule::tierMap),
    objectKey ("synthViews", Rule::recordMap),
    boolKey ("synthOpensDetached", false),
    intKey ("pluginHostingMode", 0, 0, 2),
    boolKey ("detachedSynthOnTop", false),
    boolKey ("synthSpaceLock", false),
    boolKey ("showSynthQuickStart", true),
    intKey ("rackBackground", 2, 0, 2),
    numberKey ("rackBackgroundBrightness", 0.5, 0.0, 1.0),
    boolKey ("rackFlow", true),
    boolKey ("rackGuideSeen", false),

    // Files, session, lessons and news
    listKey ("recentScrivets", KeyType::textList, Rule::recentPaths),
    textKey ("lastBrowseDirectory"),
    textKey ("lastScrivetDirectory"),
    boolKey ("autosaveEnabled", true),
    intKey ("autosaveIntervalMin", 2, 1, 60),
    intKey ("autosaveKeep", 10, 1, 100),
    boolKey ("autosaveNextToScrivet", false),
    boolKey ("usageTelemetryEnabled", false),
    textKey ("privacyPageUrl", "https://harrowfen.com/velmora/privacy"),
    textKey ("sessionId"),
    boolKey ("tutorialSeen", false),
    textKey ("tutorialLanguage"),
    intKeyFree ("lessonsDone", 0),
    listKey ("seenNewsIds", KeyType::textList),
    textKey ("lastSeenWhatsNewVersion"),
    boolKey ("showWhatsNewOnStartup", true),

    // Per-theme look maps (theme name -> value)
    objectKey ("themeNoteShading", Rule::themeMap),
    objectKey ("themeNoteOutline", Rule::themeMap),
    objectKey ("themeBentShading", Rule::themeMap),
    objectKey ("themeBentGradient", Rule::themeMap),
    objectKey ("themeMpeOutline", Rule::themeMap),
    objectKey ("themeShadingDepth", Rule::themeMap),
    objectKey ("themeMpeShadingDepth", Rule::themeMap),
    objectKey ("themeShadeStrength", Rule::themeMap),
    objectKey ("themeMpeShadeStrength", Rule::themeMap),
    objectKey ("themeBendRound", Rule::themeMap),
    objectKey ("themeNoteShadow", Rule::themeMap),
    objectKey ("themeShadowDist", Rule::themeMap),
    objectKey ("themeGridOpacity", Rule::themeMap),
    objectKey ("themeGridTone", Rule::themeMap),
    objectKey ("themeExprColour", Rule::themeColourMap),
};

// Each mapKey must be spelled exactly like its entry in keyTable, since convertObject finds the
// range by that name. The 0..0 range of "themeExprColour" is not applied during conversion: that
// key has its own rule, which checks colours instead of numbers.
const ThemeMapDef themeMapTable[] = {
    { "themeNoteShading", "noteShading", 0.0, 3.0, true },
    { "themeNoteOutline", "noteOutline", 0.0, 1.0, true },
    { "themeBentShading", "bentShading", 0.0, 2.0, true },
    { "themeBentGradient", "bentGradient", 0.0, 3.0, true },
    { "themeMpeOutline", "mpeOutline", 0.0, 1.0, true },
    { "themeShadingDepth", "shadingDepth", 0.0, 2.0, false },
    { "themeMpeShadingDepth", "mpeShadingDepth", 0.0, 2.0, false },
    { "themeShadeStrength", "shadeStrength", 0.0, 2.0, false },
    { "themeMpeShadeStrength", "mpeShadeStrength", 0.0, 2.0, false },
    { "themeBendRound", "bendRound", 0.0, 2.0, false },
    { "themeNoteShadow", "noteShadow", 0.0, 2.0, false },
    { "themeShadowDist", "shadowDist", 0.0, 3.0, false },
    { "themeGridOpacity", "gridOpacity", 0.0, 1.0, false },
    { "themeGridTone", "gridTone", -1.0, 1.0, false },
    { "themeExprColour", "laneColours", 0.0, 0.0, false },
};

//==============================================================================
bool isNumber (const juce::var& v) { return v.isInt() || v.isInt64() || v.isDouble(); }

// Booleans don't count as numbers here, so converters that accept them test isBool first. On a
// false return the result may hold an infinity or NaN, or be untouched, and must not be used.
bool readFiniteNumber (const juce::var& v, double& result)
{
    if (! isNumber (v))
        return false;

    result = (double) v;
    return std::isfinite (result);
}

// Equal limits still count as a clamp; just minimum > maximum switches it off.
bool clampsExist (const KeyDef& def) { return def.minimum <= def.maximum; }

double clampNumber (const KeyDef& def, double value)
{
    return clampsExist (def) ? juce::jlimit (def.minimum, def.maximum, value) : value;
}

int toIntSaturated (double value)
{
    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(),
                               std::round (value));
}

// Reads the value as a double first, so int, int64, double and bool inputs share one path, then
// lets the rule decide between an unset marker, a fixed choice and a clamp. Text is not parsed:
// "100" gives the fallback.
juce::var convertInteger (const KeyDef& def, const juce::var& raw, const juce::var& fallback)
{
    double number = 0.0;

    if (raw.isBool())
        number = (bool) raw ? 1.0 : 0.0;
    else if (! readFiniteNumber (raw, number))
        return fallback;

    switch (def.rule)
    {
        // The comparison with the unrounded number rejects fractions rather than rounding them:
        // 4.0 gives 4, but 4.2 rounds to 4, differs from it and gives -1. Octaves outside 3..5
        // also become -1 instead of the nearest limit.
        case Rule::middleC:
        {
            const auto octave = toIntSaturated (number);
            return octave >= 3 && octave <= 5 && number == (double) octave ? octave : -1;
        }
        // The sign is tested before clamping, otherwise the unset marker -1 would turn into 75. So
        // -1 stays -1, 0 becomes 75, 90.4 becomes 90 and 500 becomes 200.
        case Rule::pluginScale:
            return number < 0.0 ? -1 : toIntSaturated (juce::jlimit (75.0, 200.0, number));
        // Rounds first and then matches: 2.4 gives 2, while 3 gives 0 and not a neighbouring
        // choice.
        case Rule::scopeCycles:
        {
            const auto cycles = toIntSaturated (number);
            return cycles == 1 || cycles == 2 || cycles == 4 || cycles == 8 ? cycles : 0;
        }
        // Zero is a value of its own and must not be raised to the minimum, so it is split off
        // before the clamp: 0 stays 0, 10 becomes 28 and 300 becomes 240.
        case Rule::keyWidth:
        {
            const auto width = toIntSaturated (number);
            return width <= 0 ? 0 : juce::jlimit (28, 240, width);
        }
        // Rules meant for other key types are listed with the plain case, so they have no special
        // effect on an integer key. Clamping comes before rounding; the limits of integer keys are
        // whole numbers, so rounding can't leave the range. A key without a clamp is still held to
        // the int range.
        case Rule::none:
        case Rule::unsetUnlessPositive:
        case Rule::unsetIfNegative:
        case Rule::fileName:
        case Rule::recentPaths:
        case Rule::recentColours:
        case Rule::tierMap:
        case Rule::textMap:
        case Rule::recordMap:
        case Rule::themeMap:
        case Rule::themeColourMap:
        default:
            return toIntSaturated (clampNumber (def, number));
    }
}

// Unlike convertInteger, this accepts no booleans: true for a number key gives the fallback.
juce::var convertNumber (const KeyDef& def, const juce::var& raw, const juce::var& fallback)
{
    double number = 0.0;

    if (! readFiniteNumber (raw, number))
        return fallback;

    // Must run before the clamp, which would lift the marker into the range. For "noteThickness"
    // (0.02..2), 0 and -3 both give -1, while 0.01 gives 0.02.
    if (def.rule == Rule::unsetUnlessPositive && number <= 0.0)
        return -1.0;

    // Here zero is a real value, so the test is strict: for "pointSize" (0..24), 0 stays 0, -0.5
    // gives -1 and 30 gives 24.
    if (def.rule == Rule::unsetIfNegative && number < 0.0)
        return -1.0;

    return clampNumber (def, number);
}

// Accepts a bare name only, with no separator or drive colon, so it can't carry a folder part.
// Both slash kinds are refused on every platform. A name with white space at either end fails
// instead of being trimmed, and the length is counted in characters.
bool isPlainFileName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && ! name.containsAnyOf ("/\\:") && ! name.containsChar (0)
           && name == name.trim() && name.length() <= 255;
}

juce::var convertText (const KeyDef& def, const juce::var& raw, const juce::var& fallback)
{
    if (! raw.isString())
        return fallback;

    auto text = raw.toString();

    // Empty text skips the check and is stored, as it is also this key's default. A rejected name
    // gives the fallback, so what ends up stored is up to the caller.
    if (def.rule == Rule::fileName && text.isNotEmpty() && ! isPlainFileName (text))
        return fallback;

    return text;
}

// Only a value that is no array gives the fallback. Items that aren't text are skipped, so an
// array with no usable item gives an empty list, not the fallback.
juce::var convertTextList (const KeyDef& def, const juce::var& raw, const juce::var& fallback)
{
    auto* array = raw.getArray();

    if (array == nullptr)
        return fallback;

    juce::Array<juce::var> result;

    for (auto& item : *array)
    {
        if (! item.isString())
            continue;

        // Order decides what survives: the first eight distinct paths are kept and later ones
        // dropped, so a caller adding a path has to put it at the front. Lists without this rule
        // keep duplicates and empty texts.
        if (def.rule == Rule::recentPaths)
        {
            const auto path = item.toString();

            if (path.isEmpty() || result.size() >= 8)
                continue;

            bool duplicate = false;

            // Compares as files, not as text, so that the platform's case rule for file names
            // applies. The unchecked constructor is used because the stored text may not be a full
            // path. At most eight kept entries are scanned for each item.
            for (auto& kept : result)
                duplicate = duplicate
                            || juce::File::createFileWithoutCheckingPath (kept.toString())
                                   == juce::File::createFileWithoutCheckingPath (path);

            if (duplicate)
                continue;
        }

        result.add (item.toString());
    }

    return result;
}

// Works like convertTextList: a non-array gives the fallback, and items that don't read as a
// colour are skipped.
juce::var convertColourList (const KeyDef& def, const juce::var& raw, const juce::var& fallback)
{
    auto* array = raw.getArray();

    if (array == nullptr)
        return fallback;

    juce::Array<juce::var> result;
    // Holds the plain numbers already kept, so duplicates are found by colour even when written in
    // different forms, such as a hex text and an integer. It is filled only under the
    // recentColours rule.
    juce::Array<juce::uint32> seen;

    for (auto& item : *array)
    {
        juce::uint32 argb = 0;

        if (! readColour (item, argb))
            continue;

        // The earliest entries win: the list 0, A, B, A becomes A, B, and a seventh distinct
        // colour is dropped.
        if (def.rule == Rule::recentColours)
        {
            if (argb == 0 || seen.contains (argb) || seen.size() >= 6)
                continue;

            seen.add (argb);
        }

        result.add (colourToVar (argb));
    }

    return result;
}

/** A new object holding the converted entries of a name-keyed map; entries that convert to void are dropped. */
template <typename Convert>
juce::var convertMap (const juce::var& raw, const juce::var& fallback, int maxEntries, Convert&& convertEntry)
{
    auto* source = raw.getDynamicObject();

    if (source == nullptr)
        return fallback;

    auto* result = new juce::DynamicObject();
    // Takes a counted reference at once, so the object is freed on every way out; the raw pointer
    // stays valid while this var lives.
    juce::var resultVar (result);

    for (auto& entry : source->getProperties())
    {
        // Checked before converting, so the map never grows past the limit; the entries that come
        // first in the source are the ones kept.
        if (result->getProperties().size() >= maxEntries)
            break;

        auto converted = convertEntry (entry.value);

        if (! converted.isVoid())
            result->setProperty (entry.name, converted);
    }

    return resultVar;
}

// Each accepted value comes back as a new object, so later changes to the caller's object don't
// reach the stored one. The fallback is returned as it is, not copied.
juce::var convertObject (const KeyDef& def, const juce::var& raw, const juce::var& fallback)
{
    switch (def.rule)
    {
        case Rule::tierMap:
            return convertMap (raw, fallback, maxMapEntries,
                               [] (const juce::var& v) -> juce::var
                               {
                                   // Booleans and numbers both reduce to 0 or 1: false gives 0,
                                   // true gives 1 and 5 gives 1. Text and other types give void,
                                   // which makes convertMap drop the entry.
                                   if (v.isBool())
                                       return (bool) v ? 1 : 0;

                                   double number = 0.0;
                                   return readFiniteNumber (v, number) ? juce::var (number != 0.0 ? 1 : 0)
                                                                       : juce::var();
                               });

        case Rule::textMap:
            return convertMap (raw, fallback, maxMapEntries,
                               [] (const juce::var& v) { return v.isString() ? v : juce::var(); });

        // The records themselves are not checked, just that each one is an object. They are cloned
        // because copying a var that holds an object copies the reference, not the content.
        case Rule::recordMap:
            return convertMap (raw, fallback, maxMapEntries,
                               [] (const juce::var& v)
                               { return v.getDynamicObject() != nullptr ? deepCopy (v) : juce::var(); });

        case Rule::themeMap:
        {
            // Looked up once for the whole map. Every key with this rule must have a row in
            // themeMapTable, since the lambda below uses the pointer without a test of its own.
            // Capturing the pointer is fine because the table lives as long as the program.
            const auto* map = findThemeMap (def.name);
            jassert (map != nullptr);

            return convertMap (raw, fallback, maxThemeEntries,
                               [map] (const juce::var& v) -> juce::var
                               {
                                   double number = 0.0;

                                   if (v.isBool())
                                       number = (bool) v ? 1.0 : 0.0;
                                   else if (! readFiniteNumber (v, number))
                                       return {};

                                   // Clamps before rounding: for "themeNoteShading" (0..3,
                                   // integer), 2.6 gives 3 and 9 gives 3. For "themeGridTone"
                                   // (-1..1), -3 gives -1.0 and 0.4 stays 0.4.
                                   number = juce::jlimit (map->minimum, map->maximum, number);
                                   return map->isInteger ? juce::var (toIntSaturated (number)) : juce::var (number);
                               });
        }

        case Rule::themeColourMap:
            return convertMap (raw, fallback, maxThemeEntries,
                               [] (const juce::var& slots) -> juce::var
                               {
                                   auto* source = slots.getDynamicObject();

                                   if (source == nullptr)
                                       return {};

                                   auto* result = new juce::DynamicObject();
                                   juce::var resultVar (result);

                                   // Reads just the six known slots, so other members are left
                                   // behind. Colour 0 is left out too, which means a slot present
                                   // in the result holds a non-zero colour.
                                   for (int slot = 1; slot <= 6; ++slot)
                                   {
                                       const juce::Identifier name { juce::String (slot) };
                                       juce::uint32 argb = 0;

                                       if (source->hasProperty (name) && readColour (source->getProperty (name), argb)
                                           && argb != 0)
                                           result->setProperty (name, colourToVar (argb));
                                   }

                                   // A theme whose slots all fail still gives an empty object, not
                                   // void, so its name stays in the map and counts towards the
                                   // limit.
                                   return resultVar;
                               });

        // For "shortcuts" and "modifiers" this is the whole check: any JSON object is accepted and
        // cloned with its content untouched, while an array or plain value gives the fallback.
        case Rule::none:
        case Rule::middleC:
        case Rule::pluginScale:
        case Rule::scopeCycles:
        case Rule::keyWidth:
        case Rule::unsetUnlessPositive:
        case Rule::unsetIfNegative:
        case Rule::fileName:
        case Rule::recentPaths:
        case Rule::recentColours:
        default:
            return raw.getDynamicObject() != nullptr ? deepCopy (raw) : fallback;
    }
}
} // namespace

//==============================================================================
int numKeys() { return (int) juce::numElementsInArray (keyTable); }

// The index is not checked and must be in 0..numKeys() - 1. The reference points into the static
// table and may be kept.
const AppSettings::KeyDef& keyAt (int index) { return keyTable[index]; }

int numThemeMaps() { return (int) juce::numElementsInArray (themeMapTable); }

const ThemeMapDef& themeMapAt (int index) { return themeMapTable[index]; }

// Compares with case and returns null for a key that has no row, so callers with an arbitrary key
// must test the result. A found pointer stays valid for the life of the program.
const ThemeMapDef* findThemeMap (const juce::String& mapKey)
{
    for (auto& map : themeMapTable)
        if (mapKey == map.mapKey)
            return &map;

    return nullptr;
}

// Defaults bypass convertValue, so the table has to hold them in their final form. This is what
// lets the -1 markers through unclamped.
juce::var defaultValue (const AppSettings::KeyDef& def)
{
    switch (def.type)
    {
        case KeyType::boolean:
            return def.defaultNumber != 0.0;
        case KeyType::integer:
            return (int) def.defaultNumber;
        case KeyType::number:
            return def.defaultNumber;
        case KeyType::text:
            return juce::String (def.defaultText);
        case KeyType::colour:
            return colourToVar ((juce::uint32) def.defaultNumber);
        case KeyType::textList:
        case KeyType::colourList:
            // Built anew on each call, like the object below. Vars share arrays and objects by
            // reference, so one common default would let a change to one key show up in another.
            return juce::Array<juce::var>();
        case KeyType::object:
            // The raw key-map members stay absent until something is stored.
            if (def.rule == Rule::none)
                return {};

            return new juce::DynamicObject();
    }

    return {};
}

// No text is parsed into numbers or booleans; only colours have a text form. The fallback is
// returned without conversion or clamping, so the caller must pass one already in stored form,
// such as defaultValue's result.
juce::var convertValue (const AppSettings::KeyDef& def, const juce::var& raw, const juce::var& fallback)
{
    switch (def.type)
    {
        case KeyType::boolean:
            if (raw.isBool())
                return (bool) raw;

            // Any finite number other than zero counts as true, so 0 gives false and both 2 and -1
            // give true.
            if (double number = 0.0; readFiniteNumber (raw, number))
                return number != 0.0;

            return fallback;

        case KeyType::integer:
            return convertInteger (def, raw, fallback);
        case KeyType::number:
            return convertNumber (def, raw, fallback);
        case KeyType::text:
            return convertText (def, raw, fallback);

        case KeyType::colour:
        {
            juce::uint32 argb = 0;
            return readColour (raw, argb) ? colourToVar (argb) : fallback;
        }

        case KeyType::textList:
            return convertTextList (def, raw, fallback);
        case KeyType::colourList:
            return convertColourList (def, raw, fallback);
        case KeyType::object:
            return convertObject (def, raw, fallback);
    }

    return fallback;
}

// Writes argb only when it returns true, so a caller's initial value survives a failure. Booleans,
// void, arrays and objects are refused.
bool readColour (const juce::var& raw, juce::uint32& argb)
{
    if (raw.isInt())
    {
        // The cast keeps the bit pattern: -16777216 becomes 0xff000000 and -1 becomes 0xffffffff.
        argb = (juce::uint32) (int) raw; // negative values were written by a signed int form
        return true;
    }

    if (raw.isInt64() || raw.isDouble())
    {
        const auto number = (double) raw;

        // Refuses fractions instead of rounding them, since a neighbouring number would be a
        // different colour.
        if (! std::isfinite (number) || number != std::floor (number))
            return false;

        // An opaque colour is above the signed 32-bit range, so it arrives as an int64 or a
        // double: 4278190080 gives 0xff000000. Going through int64 keeps the double conversion
        // within range.
        if (number >= 0.0 && number <= 4294967295.0)
        {
            argb = (juce::uint32) (juce::int64) raw;
            return true;
        }

        // The same wrap as for a plain int, for negative values held in a wider type. Anything
        // below the smallest 32-bit int is refused, not cut down to its low bits.
        if (number < 0.0 && number >= -2147483648.0)
        {
            argb = (juce::uint32) (juce::int32) (juce::int64) raw;
            return true;
        }

        return false;
    }

    if (raw.isString())
    {
        auto text = raw.toString().trim();

        if (text.startsWithIgnoreCase ("0x"))
            text = text.substring (2);
        else if (text.startsWithChar ('#'))
            text = text.substring (1);

        // Checked before parsing because getHexValue64 skips characters that aren't hex digits, so
        // "12xy" would otherwise read as 0x12. Eight digits at most keep the result within 32
        // bits. Shorter texts are not given an alpha: "#ff8800" reads as 0x00ff8800.
        if (text.isEmpty() || text.length() > 8 || ! text.containsOnly ("0123456789abcdefABCDEF"))
            return false;

        argb = (juce::uint32) text.getHexValue64();
        return true;
    }

    return false;
}

// Widened to int64 so that a colour with a high alpha isn't written as a negative number:
// 0xff000000 is stored as 4278190080.
juce::var colourToVar (juce::uint32 argb) { return (juce::int64) argb; }

bool sameValue (const juce::var& a, const juce::var& b)
{
    // Settled before writing any JSON, so an absent value equals only another absent one.
    if (a.isVoid() || b.isVoid())
        return a.isVoid() == b.isVoid();

    // Comparing the text covers nested content, where comparing two object vars directly would
    // test whether they are the same object. It is strict about form: members in a different order
    // differ, and so do the integer 1 and the double 1.0, which is why values should be in stored
    // form first.
    return juce::JSON::toString (a, true) == juce::JSON::toString (b, true);
}

// A plain var copy shares any object or array inside it, so a snapshot made that way would change
// along with the original.
juce::var deepCopy (const juce::var& value) { return value.clone(); }
} // namespace appsettings

} // namespace velmora::engine
