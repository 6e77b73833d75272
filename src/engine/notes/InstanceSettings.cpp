/*
 * Copies one settings object into another by walking the table of setting specs, and guards the
 * text fields with a spin lock. Each value is copied by itself, so a source that changes meanwhile
 * can leave a mix of old and new values.
 */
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

    // The first non-null field pointer decides the type. A field without a row in the table is not
    // copied. For texts, getText() has released the other object's lock before setText() takes
    // this one, so the two are never held together.
    for (auto& spec : getInstanceSettingSpecs())
    {
        if (spec.intField != nullptr)
            spec.intField.of (*this).store (spec.intField.of (other).load());
        else if (spec.boolField != nullptr)
            spec.boolField.of (*this).store (spec.boolField.of (other).load());
        else if (spec.floatField != nullptr)
            spec.floatField.of (*this).store (spec.floatField.of (other).load());
        else if (spec.doubleField != nullptr)
            spec.doubleField.of (*this).store (spec.doubleField.of (other).load());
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
    // The lock is released before copy is destroyed, so the old text is let go outside it as well.
    std::swap (this->*field, copy);
}

} // namespace velmora::engine
