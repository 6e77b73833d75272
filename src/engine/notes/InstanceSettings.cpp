#include "engine/notes/InstanceSettings.h"

#include "engine/notes/InstanceSettingsTable.h"
#include "engine/notes/MidiOutputSetup.h"
#include "model/tuning/KeySpelling.h"
#include "model/tuning/ScaleType.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
bool keyReadsBetterInFlats (int rootPitchClass, int scaleIndex)
{
    return spellPitchClass (rootPitchClass, ScaleType::get (juce::jlimit (0, 11, scaleIndex)).getPitchClassMask());
}
} // namespace

std::atomic<ScaleFlatsChooser> scaleFlatsChooserHook { &keyReadsBetterInFlats };

void InstanceSettings::copyFrom (const InstanceSettings& other)
{
    if (&other == this)
        return;

    // The block never reads a mode of the new state with the ranges or channels of the old one
    const MidiOutputSetupWrite outputSetupChange (*this);

    for (auto& spec : getInstanceSettingSpecs())
    {
        if (spec.intField != nullptr)
            (this->*spec.intField).store ((other.*spec.intField).load());
        else if (spec.boolField != nullptr)
            (this->*spec.boolField).store ((other.*spec.boolField).load());
        else if (spec.floatField != nullptr)
            (this->*spec.floatField).store ((other.*spec.floatField).load());
        else if (spec.doubleField != nullptr)
            (this->*spec.doubleField).store ((other.*spec.doubleField).load());
        else if (spec.textField != nullptr)
            setText (spec.textField, other.getText (spec.textField));
    }
}

juce::String InstanceSettings::getText (juce::String InstanceSettings::*field) const
{
    const juce::SpinLock::ScopedLockType sl (textLock);
    return this->*field;
}

void InstanceSettings::setText (juce::String InstanceSettings::*field, const juce::String& value)
{
    // Build the copy outside the lock; only the swap happens under it.
    auto copy = value;
    const juce::SpinLock::ScopedLockType sl (textLock);
    std::swap (this->*field, copy);
}

} // namespace velmora::engine
