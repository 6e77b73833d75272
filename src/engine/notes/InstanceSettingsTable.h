#pragma once

#include "engine/notes/InstanceSettings.h"

#include <juce_core/juce_core.h>

#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Where a row's value lives: a field of InstanceSettings itself, or one of its Sampler record. Null when the
    row carries no value of that kind.
*/
template <typename Value>
struct InstanceSettingField
{
    InstanceSettingField() = default;
    InstanceSettingField (Value InstanceSettings::*field) noexcept // NOLINT: a member pointer converts
        : own (field)
    {
    }
    InstanceSettingField (Value InstanceSettings::Sampler::*field) noexcept // NOLINT: a member pointer converts
        : inSampler (field)
    {
    }

    Value& of (InstanceSettings& settings) const noexcept
    {
        return own != nullptr ? settings.*own : settings.sampler.*inSampler;
    }
    const Value& of (const InstanceSettings& settings) const noexcept
    {
        return own != nullptr ? settings.*own : settings.sampler.*inSampler;
    }

    bool operator== (std::nullptr_t) const noexcept { return own == nullptr && inSampler == nullptr; }
    bool operator!= (std::nullptr_t) const noexcept { return ! (*this == nullptr); }

    Value InstanceSettings::*own = nullptr;
    Value InstanceSettings::Sampler::*inSampler = nullptr;
};

/** One settings attribute of the Scrivet root: its name, kind, write rule, read default and range,
    and the field of InstanceSettings it carries. The table lists them in the order they are written.
*/
struct InstanceSettingSpec
{
    /** How the value is encoded. */
    enum class Kind
    {
        integer, ///< signed decimal
        boolean, ///< "1" or "0"
        real32, ///< a 32-bit float, written widened to double
        real64, ///< a double
        colour, ///< 32-bit ARGB as a signed decimal integer
        text ///< as is
    };

    /** When the writer emits the attribute. */
    enum class Write
    {
        always,
        whenOn, ///< only "1"
        whenNotEmpty,
        whenNotZero,
        whenNotDefault, ///< differs from the read default (an integer, or a number as it is written)
        custom ///< the state writer decides (instrument flags, sampler file)
    };

    /** Which part of the root the attribute is written in; the state writer puts child elements
        between the groups.
    */
    enum class Group
    {
        window, ///< editorW .. bendSetup, before the rack element
        routing, ///< midiOutputMode .. triggerPolyMode, after the rack element
        scaleAndView, ///< gridTuningOn .. useKitMode
        soundFont, ///< bisSf..., read only when "bisSfPreset" is present
        sampler, ///< bisSmp...
        rollTools, ///< uiTool .. uiKbOctave
        colours, ///< autoColor .. exprPitchHz
        video, ///< written only when "videoPath" is not empty
        tuneSnap, ///< written last
        internal ///< held but never written or read under its own name
    };

    /** An extra condition of the reader. */
    enum class ReadWhen
    {
        always,
        soundFontPresent, ///< the root has "bisSfPreset"
        samplerLevelPresent, ///< the root has "bisSmpLevel"
        samplerFileGiven, ///< "bisSmpFile" names an existing file
        never ///< the state reader's own code reads it
    };

    const char* name = "";
    Kind kind = Kind::integer;
    Group group = Group::internal;
    Write write = Write::always;
    ReadWhen readWhen = ReadWhen::always;
    double readDefault = 0.0;
    bool clamped = false;
    double minimum = 0.0, maximum = 0.0;
    int maxTextLength = 0; ///< 0: no cap; texts with a cap are also trimmed

    InstanceSettingField<std::atomic<int>> intField;
    InstanceSettingField<std::atomic<bool>> boolField;
    InstanceSettingField<std::atomic<float>> floatField;
    InstanceSettingField<std::atomic<double>> doubleField;
    juce::String InstanceSettings::*textField = nullptr;

    /** True when the row carries a field of InstanceSettings. */
    bool hasField() const noexcept
    {
        return intField != nullptr || boolField != nullptr || floatField != nullptr || doubleField != nullptr
               || textField != nullptr;
    }
};

/** Every settings attribute, in writing order. */
const std::vector<InstanceSettingSpec>& getInstanceSettingSpecs();

/** The row of an attribute name (exact match), or null. */
const InstanceSettingSpec* findInstanceSettingSpec (const juce::String& attributeName);

/** True when the name is a settings attribute of the table (including the instrument flags). */
bool isInstanceSettingAttribute (const juce::String& attributeName);

/** Writes the attributes of one group whose rule is not custom, in table order. */
void writeInstanceSettingsGroup (juce::XmlElement& root, const InstanceSettings& settings,
                                 InstanceSettingSpec::Group group);

/** True when every row of the group that carries a field holds what reading it from an absent attribute gives
    (its read default, or an empty text).
*/
bool scrivetSettingsGroupIsAtReadDefaults (const InstanceSettings& settings, InstanceSettingSpec::Group group);

/** Reads every row whose condition holds and whose rule is not "never" into the settings: an absent
    attribute gives the read default, a malformed one too, and numbers are clamped into their ranges.
    Reads nothing else; the state reader applies the rows it handles itself.
*/
void readInstanceSettingsTable (const juce::XmlElement& root, InstanceSettings& settings);

/** Parsers shared by the state reader: each returns false (leaving the value alone) when the text is
    absent or holds no value of the kind.
*/
namespace scrivetvalues
{
bool parseInt (const juce::String& text, int& value);
bool parseReal (const juce::String& text, double& value); ///< finite values only
bool parseBool (const juce::String& text, bool& value); ///< 1/t/y and 0/f/n, any case
std::uint32_t parseHex (const juce::String& text); ///< hexadecimal digits, other characters skipped
int readInt (const juce::XmlElement& e, const char* name, int fallback);
double readReal (const juce::XmlElement& e, const char* name, double fallback);
bool readBool (const juce::XmlElement& e, const char* name, bool fallback);
const char* boolText (bool on) noexcept;
} // namespace scrivetvalues

} // namespace velmora::engine
