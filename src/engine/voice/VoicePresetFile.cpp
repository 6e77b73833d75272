/*
 * Turns the voice tracker's settings and the recorder and panel values into an XML preset and
 * reads such a preset back into them. makeVoicePreset builds the document in memory and
 * applyVoicePreset copies one into the caller's structs; the two file functions only move a
 * document to or from disk, so a caller reads first and applies second. Both directions share the
 * tables of tracker fields, view switches and curve names, which keeps the attribute names the
 * same on each side. Values that fit no table have a branch of their own in writeEngine and a
 * matching step in readEngine, and both must change together.
 */
#include "engine/voice/VoicePresetFile.h"

#include "model/notes/text/NumberText.h"
#include "model/platform/SafeFileCopy.h"
#include "model/platform/SafeText.h"
#include "model/platform/SafeXml.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
/** Presets are a few kilobytes; anything far larger is not one. */
constexpr juce::int64 maxPresetFileBytes = 1024 * 1024;
// Caps the entries the per-route readers take and bounds the indices accepted for route rows.
constexpr int numRoutes = VoiceTrackerSettings::numRoutes;

using S = VoiceTrackerSettings;
using Member =
    std::variant<std::atomic<float> S::*, std::atomic<int> S::*, std::atomic<bool> S::*, std::atomic<double> S::*>;

/** The tracker's plain values of the Engine group, by name. */
struct TrackerField
{
    // Serves as both the lookup key in findTrackerField and the XML attribute name. After a
    // rename, presets saved under the old name no longer set this value.
    const char* name;
    // A pointer to member instead of a value, so the one table works on whichever settings object
    // is passed in. The alternative held by the variant decides the text conversion.
    Member member;
};

// A row here is enough for loading, since readEngine walks this table. Saving walks engineOrder
// instead, so a new row is written only once its name stands there too. Only single atomics of the
// four variant types fit; the route arrays, the 16-bit mask and the clamped trigWait are handled
// by name in writeEngine and readEngine.
const TrackerField trackerFields[] {
    { "sensitivity", &S::sensitivity },
    { "octaveShift", &S::octaveShift },
    { "semitoneShift", &S::semitoneShift },
    { "gateOn", &S::gateOn },
    { "gateOff", &S::gateOff },
    { "pressureEnabled", &S::pressureEnabled },
    { "autoTuneAmount", &S::autoTuneAmount },
    { "retuneMs", &S::retuneMs },
    { "flexAmount", &S::flexAmount },
    { "humanizeAmt", &S::humanizeAmt },
    { "styleMaxSlew", &S::styleMaxSlew },
    { "styleSolidClarity", &S::styleSolidClarity },
    { "breathGuard", &S::breathGuard },
    { "velLookaheadMs", &S::velLookaheadMs },
    { "loudSmooth", &S::loudSmooth },
    { "mouthSmooth", &S::mouthSmooth },
    { "tuneGate", &S::tuneGate },
    { "slideFromBrightness", &S::slideFromBrightness },
    { "noiseRouteOn", &S::noiseRouteOn },
    { "noiseSmooth", &S::noiseSmooth },
    { "noiseInvert", &S::noiseInvert },
    { "noiseMode", &S::noiseMode },
    { "noteEntryMode", &S::noteEntryMode },
    { "attackHoldMs", &S::attackHoldMs },
    { "noiseCC", &S::noiseCC },
    { "pitchSmoothWin", &S::pitchSmoothWin },
    { "stacPreviewBend", &S::stacPreviewBend },
    { "retrigGuardMs", &S::retrigGuardMs },
    { "triggersActive", &S::triggersActive },
    { "offOnGateOffOnly", &S::offOnGateOffOnly },
    { "loudTarget", &S::loudTarget },
    { "mouthTarget", &S::mouthTarget },
    { "noiseStartsNotes", &S::noiseStartsNotes },
    { "jawRouteOn", &S::jawRouteOn },
    { "jawSmooth", &S::jawSmooth },
    { "jawTarget", &S::jawTarget },
    { "tongueRouteOn", &S::tongueRouteOn },
    { "tongueSmooth", &S::tongueSmooth },
    { "tongueTarget", &S::tongueTarget },
    { "splitInterval", &S::splitInterval },
    { "bendPolicy", &S::bendPolicy },
    { "renoteCents", &S::renoteCents },
    { "noteSnapKey", &S::noteSnapKey },
    { "renoteStepBeats", &S::renoteStepBeats },
    { "velSource", &S::velSource },
    { "renoteLegato", &S::renoteLegato },
    { "releaseMs", &S::releaseMs },
    { "cc14bit", &S::cc14bit },
    { "pitchRouteOn", &S::pitchRouteOn },
    { "pitchSmooth", &S::pitchSmooth },
    { "pitchTarget", &S::pitchTarget },
    { "growlRouteOn", &S::growlRouteOn },
    { "growlSmooth", &S::growlSmooth },
    { "growlTarget", &S::growlTarget },
    { "vowelTune", &S::vowelTune },
    { "formantScale", &S::formantScale },
    { "loudPeakMix", &S::loudPeakMix },
    { "mapShowOut", &S::mapShowOut },
    { "mapShowMeas", &S::mapShowMeas },
    { "mapShowTmpl", &S::mapShowTmpl },
    { "resoRouteOn", &S::resoRouteOn },
    { "resoSmooth", &S::resoSmooth },
    { "resoTarget", &S::resoTarget },
    { "bendRouteOn", &S::bendRouteOn },
    { "bendSmooth", &S::bendSmooth },
    { "bendTarget", &S::bendTarget },
    { "clipRouteOn", &S::clipRouteOn },
    { "clipSmooth", &S::clipSmooth },
    { "clipTarget", &S::clipTarget },
    { "punchRouteOn", &S::punchRouteOn },
    { "punchSmooth", &S::punchSmooth },
    { "punchTarget", &S::punchTarget },
};

/** The Engine group's attributes in the order of writing. */
constexpr const char* engineOrder[] {
    "sensitivity",         "octaveShift",   "semitoneShift",  "gateOn",           "gateOff",        "pressureEnabled",
    "autoTuneAmount",      "retuneMs",      "flexAmount",     "humanizeAmt",      "tuneScaleMask",  "styleMaxSlew",
    "styleSolidClarity",   "breathGuard",   "velLookaheadMs", "loudSmooth",       "mouthSmooth",    "tuneGate",
    "slideFromBrightness", "noiseRouteOn",  "noiseSmooth",    "noiseInvert",      "noiseMode",      "noteEntryMode",
    "attackHoldMs",        "noiseCC",       "pitchSmoothWin", "stacPreviewBend",  "retrigGuardMs",  "triggersActive",
    "routeReleaseMs",      "routeInvert",   "routeCcScope",   "offOnGateOffOnly", "loudTarget",     "mouthTarget",
    "noiseStartsNotes",    "jawRouteOn",    "jawSmooth",      "jawTarget",        "tongueRouteOn",  "tongueSmooth",
    "tongueTarget",        "splitInterval", "bendPolicy",     "renoteCents",      "noteSnapKey",    "renoteStepBeats",
    "velSource",           "renoteLegato",  "trigWait",       "releaseMs",        "cc14bit",        "pitchRouteOn",
    "pitchSmooth",         "pitchTarget",   "growlRouteOn",   "growlSmooth",      "growlTarget",    "vowelTune",
    "formantScale",        "loudPeakMix",   "levelWindowMs",  "exprSpacingMs",    "routeSpacingMs", "mapShowOut",
    "mapShowMeas",         "mapShowTmpl",   "templateLock",   "routeSlots",       "resoRouteOn",    "resoSmooth",
    "resoTarget",          "bendRouteOn",   "bendSmooth",     "bendTarget",       "clipRouteOn",    "clipSmooth",
    "clipTarget",          "punchRouteOn",  "punchSmooth",    "punchTarget",
};

// The 82 names are the 72 rows of trackerFields plus ten that writeEngine handles itself. The
// check notices an added or dropped name, but not a misspelt one, which writeEngine passes over
// without writing anything.
static_assert (std::size (engineOrder) == 82);

// Entry i names the element of panel.curves[i], both in writing and in reading. Swapping two names
// would load saved curves into each other's pads.
constexpr const char* curveNames[VoicePresetPanel::numCurves] { "PadDyn",    "PadLoud", "PadMouth", "PadNoise",
                                                                "PadTongue", "PadJaw",  "PadPitch", "PadGrowl",
                                                                "PadReso",   "PadBend", "PadClip",  "PadPunch" };

// Compares the names one by one and returns a pointer into the static table, so nobody frees it.
// Null is an ordinary answer: it sends writeEngine on to the branches for values kept outside the
// table.
const TrackerField* findTrackerField (const juce::String& name)
{
    for (const auto& f : trackerFields)
        if (name == f.name)
            return &f;

    return nullptr;
}

juce::String presetFloatText (float v) { return juce::String (v); }
juce::String doubleText (double v) { return juce::String (v); }

/** Readers of outside values: a missing attribute leaves the value alone. */
bool readFloat (const juce::XmlElement& e, const char* name, float& v)
{
    // The return value tells the caller whether v now comes from the document. readEngine uses it
    // to clamp only values that were really read.
    if (! e.hasAttribute (name))
        return false;

    v = model::narrowToFloat (model::readNumberAttribute (e, name, 0.0, model::BeyondDouble::largest), 0.0f);
    return true;
}

/** Leading digits, as a 64-bit number held to an int's range; text without leading digits reads 0. */
int intOf (const juce::String& text)
{
    // The clamp runs in 64 bits before the cast, so a large number stops at the limit instead of
    // wrapping: "3000000000" becomes 2147483647. Trailing text is dropped, so "12ms" gives 12 and
    // "-7.9" gives -7.
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), text.trim().getLargeIntValue());
}

// Without the attribute v stays as it was and the result is false. An attribute that is present
// but empty counts as read and sets v to 0.
bool readInt (const juce::XmlElement& e, const char* name, int& v)
{
    if (! e.hasAttribute (name))
        return false;

    v = intOf (e.getStringAttribute (name));
    return true;
}

// Goes through readInt, so any non-zero number is true. A word has no leading digits, so "true"
// reads as 0 and gives false; the writers put out 1 and 0.
bool readBool (const juce::XmlElement& e, const char* name, bool& v)
{
    int i = 0;

    if (! readInt (e, name, i))
        return false;

    v = i != 0;
    return true;
}

// Visits the variant with a generic lambda, compiled once for each of the four pointer types.
// Inside it the type is known, and if constexpr keeps just the setAttribute call that fits.
void writeTrackerField (juce::XmlElement& e, const TrackerField& f, const S& s)
{
    std::visit (
        [&] (auto member)
        {
            // std::decay_t strips the const of this local. With the const left on, none of the
            // type tests below would match.
            const auto value = (s.*member).load();
            using T = std::decay_t<decltype (value)>;

            if constexpr (std::is_same_v<T, float>)
                e.setAttribute (f.name, presetFloatText (value));
            else if constexpr (std::is_same_v<T, double>)
                e.setAttribute (f.name, doubleText (value));
            else if constexpr (std::is_same_v<T, bool>)
                e.setAttribute (f.name, value ? 1 : 0);
            else
                e.setAttribute (f.name, value);
        },
        f.member);
}

// Does nothing without the attribute, so the setting keeps its value. Otherwise the type of the
// atomic picks the conversion: an int field given "3.7" stores 3, and a bool field given "2"
// stores true.
void readTrackerField (const juce::XmlElement& e, const TrackerField& f, S& s)
{
    if (! e.hasAttribute (f.name))
        return;

    std::visit (
        [&] (auto member)
        {
            // Taken by reference, as an atomic cannot be copied. The load() inside decltype is not
            // executed; it only names the value type.
            auto& target = s.*member;
            using T = std::decay_t<decltype (target.load())>;

            if constexpr (std::is_same_v<T, float>)
            {
                float v = target.load();
                readFloat (e, f.name, v);
                target.store (v);
            }
            else if constexpr (std::is_same_v<T, double>)
            {
                // An infinite or NaN result is stored as 0, so neither reaches the tracker through
                // a double field.
                const double v = model::readNumberAttribute (e, f.name, 0.0, model::BeyondDouble::largest);
                target.store (std::isfinite (v) ? v : 0.0);
            }
            else if constexpr (std::is_same_v<T, bool>)
                target.store (intOf (e.getStringAttribute (f.name)) != 0);
            else
                target.store (intOf (e.getStringAttribute (f.name)));
        },
        f.member);
}

/** Eleven values, each followed by a comma. */
template <typename Array>
juce::String routeListText (const Array& values)
{
    // The cast to int lets one template print both numbers and flags, so routeInvert comes out as
    // "0,1,0," and so on. The closing comma makes one more, empty part on reading, at index
    // numRoutes, where the loop of readRouteList has already stopped.
    juce::String text;

    for (const auto& v : values)
        text << (int) v.load() << ",";

    return text;
}

// Empty entries are kept, so position i in the text stays route i: "5,,7" gives three parts with
// an empty one in the middle.
juce::StringArray splitAtCommas (const juce::String& text)
{
    juce::StringArray parts;
    parts.addTokens (text, ",", "");
    return parts;
}

/** Entry i of a per-route list, applied only when the list has a non-empty entry there. */
template <typename Apply>
void readRouteList (const juce::XmlElement& e, const char* name, Apply apply)
{
    // A missing attribute gives no parts, so apply is not called at all. With "20,,x" route 0 gets
    // 20, route 1 keeps its value and route 2 gets 0, because text without digits still counts as
    // an entry.
    const auto parts = splitAtCommas (e.getStringAttribute (name));

    for (int i = 0; i < std::min (numRoutes, parts.size()); ++i)
        if (parts[i].trim().isNotEmpty())
            apply (i, intOf (parts[i]));
}

// Walks engineOrder, so the attributes come out in that order whatever the order of trackerFields.
// Recorder and panel values are written here too, as the Engine group mixes them with the
// tracker's.
void writeEngine (juce::XmlElement& engine, const S& s, const VoicePresetRecorder& recorder,
                  const VoicePresetPanel& panel)
{
    for (const char* name : engineOrder)
    {
        const juce::String key (name);

        if (const auto* f = findTrackerField (key))
            writeTrackerField (engine, *f, s);
        else if (key == "tuneScaleMask")
            engine.setAttribute (key, (int) s.tuneScaleMask.load());
        else if (key == "routeReleaseMs")
            engine.setAttribute (key, routeListText (s.routeReleaseMs));
        else if (key == "routeInvert")
            engine.setAttribute (key, routeListText (s.routeInvert));
        else if (key == "routeCcScope")
            engine.setAttribute (key, routeListText (s.routeCcScope));
        else if (key == "trigWait")
            engine.setAttribute (key, s.trigWait.load());
        else if (key == "levelWindowMs")
            engine.setAttribute (key, presetFloatText (recorder.levelWindowMs));
        else if (key == "exprSpacingMs")
            engine.setAttribute (key, panel.exprSpacingMs);
        else if (key == "routeSpacingMs")
        {
            // Entry i is the spacing of route i. This join leaves no closing comma, unlike
            // routeListText.
            juce::StringArray parts;

            for (const int ms : panel.routeSpacingMs)
                parts.add (juce::String (ms));

            engine.setAttribute (key, parts.joinIntoString (","));
        }
        else if (key == "templateLock")
            engine.setAttribute (key, presetFloatText (recorder.templateLock));
        else if (key == "routeSlots")
        {
            // The entries are route indices in row order, not one value per route: rows 2, 0 and 5
            // become "2,0,5". No rows give an empty attribute, which readEngine tells apart from a
            // missing one: the first clears the rows, the second keeps them.
            juce::StringArray parts;

            for (const int route : panel.routeSlots)
                parts.add (juce::String (route));

            engine.setAttribute (key, parts.joinIntoString (","));
        }
    }
}

// Reads into the caller's structs directly and applies the ranges afterwards. The order of
// attributes in the document does not matter, but the order of steps here does for routeCcScope.
void readEngine (const juce::XmlElement& e, S& s, VoicePresetRecorder& recorder, VoicePresetPanel& panel)
{
    for (const auto& f : trackerFields)
        readTrackerField (e, f, s);

    // Keeps the low 16 bits instead of clamping: 65537 becomes 1, and -1 becomes 65535 with all
    // bits set.
    if (int mask = 0; readInt (e, "tuneScaleMask", mask))
        s.tuneScaleMask.store ((std::uint16_t) (mask & 0xFFFF));

    readRouteList (e, "routeReleaseMs", [&] (int i, int v) { s.routeReleaseMs[(size_t) i].store (v); });
    readRouteList (e, "routeInvert", [&] (int i, int v) { s.routeInvert[(size_t) i].store (v != 0); });
    // Must run before the single ccScope below, which fills only routes that still hold 0. With
    // the list "0,3" and a ccScope of 4, route 0 ends at 5 and route 1 stays at 3. The upper bound
    // tested there keeps scope + 1 from overflowing an int.
    readRouteList (e, "routeCcScope", [&] (int i, int v) { s.routeCcScope[(size_t) i].store (v); });

    // Held to 1..3, so 0 becomes 1 and 9 becomes 3.
    if (int wait = 0; readInt (e, "trigWait", wait))
        s.trigWait.store (juce::jlimit (1, 3, wait));

    // An older single scope for every route: routes without a scope of their own take it (as scope + 1)
    if (int scope = 0; readInt (e, "ccScope", scope) && scope > 0 && scope < std::numeric_limits<int>::max())
        for (auto& routeScope : s.routeCcScope)
            if (routeScope.load() == 0)
                routeScope.store (scope + 1);

    // The raw number lands in the recorder first and the next statement corrects it, so 30 ends as
    // 21. Without the attribute neither step happens.
    if (readFloat (e, "levelWindowMs", recorder.levelWindowMs))
        recorder.levelWindowMs = juce::jlimit (3.0f, 21.0f, recorder.levelWindowMs);

    if (readInt (e, "exprSpacingMs", panel.exprSpacingMs))
        panel.exprSpacingMs = juce::jlimit (2, 60, panel.exprSpacingMs);

    if (e.hasAttribute ("routeSpacingMs"))
    {
        // Differs from readRouteList in that an empty entry counts and is stored as 0. Zero or
        // less becomes 0 and positive values are held to 2..60, so "-3,1,,90" gives 0, 2, 0 and
        // 60. Routes past the end of the list keep their spacing.
        const auto parts = splitAtCommas (e.getStringAttribute ("routeSpacingMs"));

        for (int i = 0; i < std::min (numRoutes, parts.size()); ++i)
        {
            const int v = intOf (parts[i]);
            panel.routeSpacingMs[(size_t) i] = v <= 0 ? 0 : juce::jlimit (2, 60, v);
        }
    }

    if (readFloat (e, "templateLock", recorder.templateLock))
        recorder.templateLock = juce::jlimit (0.0f, 1.0f, recorder.templateLock);

    if (e.hasAttribute ("routeSlots"))
    {
        // Cleared only once the attribute is known to exist, so the document's list replaces the
        // current rows instead of being added to them.
        panel.routeSlots.clear();

        for (const auto& part : splitAtCommas (e.getStringAttribute ("routeSlots")))
        {
            const auto text = part.trim();

            if (text.isEmpty())
                continue;

            // Accepted routes keep the order of the text, which becomes the order of the rows.
            // "4,4,11,0" gives rows 4 and 0, since the second 4 is a repeat and 11 lies past the
            // last route.
            const int route = intOf (text);

            if (route >= 0 && route < numRoutes
                && std::find (panel.routeSlots.begin(), panel.routeSlots.end(), route) == panel.routeSlots.end())
                panel.routeSlots.push_back (route);
        }
    }
}

// Pairs an attribute name with a plain bool of the panel. makeVoicePreset and applyVoicePreset
// loop over the same rows, so a new switch needs one row and no other code here.
struct UiSwitch
{
    const char* name;
    bool VoicePresetPanel::*member;
};

// The row order is the order of these attributes in the UI group. previewPlayback is not a row: it
// is handled by hand after scaleSel, and a row for it would process it twice.
const UiSwitch uiSwitches[] {
    { "flatNotes", &VoicePresetPanel::flatNotes }, { "anchorQuiet", &VoicePresetPanel::anchorQuiet },
    { "recNotes", &VoicePresetPanel::recNotes },   { "voiceTrace", &VoicePresetPanel::voiceTrace },
    { "recExpr", &VoicePresetPanel::recExpr },     { "recTrigs", &VoicePresetPanel::recTrigs },
    { "monNotes", &VoicePresetPanel::monNotes },   { "monExpr", &VoicePresetPanel::monExpr },
    { "monTrigs", &VoicePresetPanel::monTrigs },   { "gateSame", &VoicePresetPanel::gateSame },
    { "scan", &VoicePresetPanel::scan },           { "previewMonitor", &VoicePresetPanel::previewMonitor },
};

// Only element names are matched without regard to case; the attribute lookups are exact. Of
// several matching children the first is taken. The pointer belongs to root and is valid no longer
// than root is.
const juce::XmlElement* childIgnoringCase (const juce::XmlElement& root, juce::StringRef name)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (name))
            return child;

    return nullptr;
}

// The element is written even when the curve has no points. Reading that back finds fewer than two
// points and keeps the receiver's curve, so an empty curve does not clear one on loading.
void writeVoicePadCurve (juce::XmlElement& root, const char* name, const std::vector<VoicePresetPanel::Point>& curve)
{
    // The root owns the new element and the element owns its points, so these raw pointers are not
    // freed here.
    auto* e = root.createNewChildElement (name);

    for (const auto& p : curve)
    {
        auto* pt = e->createNewChildElement ("Pt");
        pt->setAttribute ("x", presetFloatText (p.x));
        pt->setAttribute ("y", presetFloatText (p.y));
        pt->setAttribute ("bend", presetFloatText (p.bend));
    }
}

/** A curve's points, at most the 12 a pad holds, on the unit square in the order of x with bends within -1..1;
    fewer than two keep the current curve. */
void readVoicePadCurve (const juce::XmlElement& root, const char* name, std::vector<VoicePresetPanel::Point>& curve)
{
    const auto* e = childIgnoringCase (root, name);

    if (e == nullptr)
        return;

    std::vector<VoicePresetPanel::Point> points;

    for (auto* pt : e->getChildIterator())
    {
        // The cap counts in document order, before the sort: of 14 points the last two are
        // dropped, whatever their x.
        if ((int) points.size() >= VoicePresetPanel::maxCurvePoints)
            break;

        // A fresh point for each element, so a missing coordinate is 0 and not left over from the
        // point before.
        VoicePresetPanel::Point p;
        readFloat (*pt, "x", p.x);
        readFloat (*pt, "y", p.y);
        readFloat (*pt, "bend", p.bend);
        points.push_back (
            { juce::jlimit (0.0f, 1.0f, p.x), juce::jlimit (0.0f, 1.0f, p.y), juce::jlimit (-1.0f, 1.0f, p.bend) });
    }

    // Sorts after the clamp, so points pushed to the same edge tie: an x of 1.5 followed by 1.2
    // gives 1.0 twice. The stable sort leaves such points in document order, which keeps a
    // vertical step the right way round.
    std::stable_sort (points.begin(), points.end(), [] (const auto& a, const auto& b) { return a.x < b.x; });

    // The points were gathered in a local list, so a curve that is turned down leaves the caller's
    // untouched.
    if (points.size() > 1)
        curve = std::move (points);
}
} // namespace

// An index outside the table gives an empty text and never null. The names are string literals, so
// the pointer stays valid and needs no freeing.
const char* voicePadCurveName (int index) noexcept
{
    return juce::isPositiveAndBelow (index, VoicePresetPanel::numCurves) ? curveNames[index] : "";
}

// Children and attributes are appended as the statements run, so their order here is their order
// in the file. applyVoicePreset looks things up by name and does not depend on it.
std::unique_ptr<juce::XmlElement> makeVoicePreset (const VoiceTrackerSettings& tracker,
                                                   const VoicePresetRecorder& recorder, const VoicePresetPanel& panel)
{
    auto root = std::make_unique<juce::XmlElement> ("VLVoicePreset");
    root->setAttribute ("version", "1");

    auto* layout = root->createNewChildElement ("Layout");
    layout->setAttribute ("cardAudio", presetFloatText (panel.cardAudio));
    layout->setAttribute ("cardVowel", presetFloatText (panel.cardVowel));
    layout->setAttribute ("cardPitch", presetFloatText (panel.cardPitch));
    layout->setAttribute ("stripExtra", panel.voicePanelExtraHeight);
    layout->setAttribute ("stripPinned", panel.voicePanelExtraHeightSet ? 1 : 0);

    writeEngine (*root->createNewChildElement ("Engine"), tracker, recorder, panel);

    auto* rec = root->createNewChildElement ("Recorder");
    rec->setAttribute ("hpfHz", presetFloatText (recorder.hpfHz));
    rec->setAttribute ("lpfHz", presetFloatText (recorder.lpfHz));
    rec->setAttribute ("curveEnabled", recorder.curveEnabled ? 1 : 0);
    // applyVoicePreset does not read this attribute back, so a preset saved with 1 still loads
    // with automatic gain off.
    rec->setAttribute ("autoGain", recorder.autoGain ? 1 : 0);

    auto* ui = root->createNewChildElement ("UI");
    ui->setAttribute ("style", panel.style);
    ui->setAttribute ("scale", panel.scale);
    ui->setAttribute ("curvePreset", panel.curvePreset);

    for (const auto& sw : uiSwitches)
        ui->setAttribute (sw.name, panel.*sw.member ? 1 : 0);

    ui->setAttribute ("scaleSel", panel.scaleSel);
    ui->setAttribute ("previewPlayback", panel.previewPlayback ? 1 : 0);

    for (int i = 0; i < VoicePresetPanel::numCurves; ++i)
        writeVoicePadCurve (*root, curveNames[i], panel.curves[(size_t) i]);

    return root;
}

// Nothing ends the function early once the root's name has matched. It therefore returns true even
// for a document with none of the groups, which changes no Engine, Recorder or UI value.
bool applyVoicePreset (const juce::XmlElement& root, VoiceTrackerSettings& tracker, VoicePresetRecorder& recorder,
                       VoicePresetPanel& panel)
{
    if (! root.getTagName().equalsIgnoreCase ("VLVoicePreset"))
        return false;

    if (const auto* engine = childIgnoringCase (root, "Engine"))
        readEngine (*engine, tracker, recorder, panel);

    if (const auto* rec = childIgnoringCase (root, "Recorder"))
    {
        // The filters within what the panel can set: a cut beyond the audio band would make the filter unstable
        if (readFloat (*rec, "hpfHz", recorder.hpfHz))
            recorder.hpfHz = juce::jlimit (0.0f, 800.0f, recorder.hpfHz);

        // Both filter values are clamped only when read: an lpfHz of 25000 becomes 20000 and one
        // of -5 becomes 0.
        if (readFloat (*rec, "lpfHz", recorder.lpfHz))
            recorder.lpfHz = juce::jlimit (0.0f, 20000.0f, recorder.lpfHz);

        readBool (*rec, "curveEnabled", recorder.curveEnabled);
        recorder.autoGain = false;
    }

    if (const auto* ui = childIgnoringCase (root, "UI"))
    {
        readInt (*ui, "style", panel.style);
        readInt (*ui, "scale", panel.scale);
        readInt (*ui, "curvePreset", panel.curvePreset);

        for (const auto& sw : uiSwitches)
            readBool (*ui, sw.name, panel.*sw.member);

        readInt (*ui, "scaleSel", panel.scaleSel);
        readBool (*ui, "previewPlayback", panel.previewPlayback);
    }

    // The curves sit directly under the root and not inside a group, so they are looked up there
    // one by one.
    for (int i = 0; i < VoicePresetPanel::numCurves; ++i)
        readVoicePadCurve (root, curveNames[i], panel.curves[(size_t) i]);

    if (const auto* layout = childIgnoringCase (root, "Layout"))
    {
        // The pairs carry pointers to the panel's members, so the loop writes through to the
        // panel. The clamp also runs when the attribute is missing, which holds the current size
        // to 0.35..6.0 as well.
        for (auto [name, value] :
             { std::pair { "cardAudio", &panel.cardAudio }, std::pair { "cardVowel", &panel.cardVowel },
               std::pair { "cardPitch", &panel.cardPitch } })
        {
            readFloat (*layout, name, *value);
            *value = juce::jlimit (0.35f, 6.0f, *value);
        }

        readInt (*layout, "stripExtra", panel.voicePanelExtraHeight);
        // Like the card sizes, clamped with or without the attribute, so 500 becomes 400.
        panel.voicePanelExtraHeight = juce::jlimit (0, 400, panel.voicePanelExtraHeight);
        readBool (*layout, "stripPinned", panel.voicePanelExtraHeightSet);
    }

    return true;
}

std::unique_ptr<juce::XmlElement> readVoicePresetFile (const juce::File& file)
{
    // The size is tested before any text is loaded, and the loader then gets the same limit. A
    // file of exactly 1048576 bytes passes this test.
    if (! file.existsAsFile() || file.getSize() > maxPresetFileBytes)
        return nullptr;

    return model::parseXmlSafely (model::loadTextFileStrictly (file, maxPresetFileBytes));
}

// The whole text is built in memory before the file is touched. The result is the only sign of a
// failed write, so callers need to look at it.
bool writeVoicePresetFile (const juce::XmlElement& preset, const juce::File& file)
{
    return model::replaceFileWithTextSafely (file, preset.toString (juce::XmlElement::TextFormat()));
}

} // namespace velmora::engine
