/*
 * Works out whether an instrument receives MPE and, if not, which bend range to play it with.
 * midiProfileFor rates the compatibility note, then looks for a range in the note's text, then in
 * the instance's parameters, then falls back to 2 semitones. Both searches read their number
 * through leadingNumber and treat 0 as nothing found.
 */
#include "processor/hosting/HostedMidiProfile.h"

#include "model/plugins/MpeCompatibility.h"
#include "processor/platform/PluginGuard.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
/** The number a text starts with after leading spaces and punctuation; 0 when there is none. */
double leadingNumber (const juce::String& text)
{
    // A minus sign is dropped with the other leading characters, so ": 48 semitones" gives 48 and
    // "-2" gives 2.
    auto rest = text.trimCharactersAtStart (" :=-\t");

    if (! juce::CharacterFunctions::isDigit (rest[0]))
        return 0.0;

    return rest.initialSectionContainingOnly ("0123456789.").getDoubleValue();
}

/** The names and texts come from the plug-in: read in one guarded call, 0 when it faults. */
double bendRangeOfParameters (const juce::AudioProcessor& instance)
{
    auto& asked = const_cast<juce::AudioProcessor&> (instance);

    return pluginguard::textsOr (asked, 0.0,
                                 [&]
                                 {
                                     for (auto* parameter : asked.getParameters())
                                     {
                                         const auto name = parameter->getName (64).toLowerCase();

                                         // The first matching parameter that shows at least 1
                                         // wins: "12 st" gives 12, while "Off" gives 0 and the
                                         // search goes on. There is no upper limit here;
                                         // HostedMidiRouting::setProfile clamps to 96.
                                         if (name.contains ("bend") && name.contains ("range"))
                                             if (const auto shown = leadingNumber (parameter->getCurrentValueAsText());
                                                 shown >= 1.0)
                                                 return shown;
                                     }

                                     return 0.0;
                                 });
}
} // namespace

double bendRangeInNote (const juce::String& note)
{
    const auto lower = note.toLowerCase();

    // The phrase has 10 characters, so at + 10 is the text right after it. A mention without a
    // usable number does not end the search: in "no bend range setting; bend range 48" the first
    // gives 0 and the second 48.
    for (int at = lower.indexOf ("bend range"); at >= 0; at = lower.indexOf (at + 1, "bend range"))
        if (const auto value = leadingNumber (lower.substring (at + 10)); value >= 1.0 && value <= 96.0)
            return value;

    return 0.0;
}

HostedMidiProfile midiProfileFor (const juce::String& formatName, const juce::String& mpeNote,
                                  const juce::AudioProcessor* instance)
{
    HostedMidiProfile profile;
    const auto tier = model::mpeNoteTier (mpeNote);
    const auto lv2 = formatName == juce::LV2PluginFormat::getFormatName();
    // A note rated as working wins even for LV2, and one rated as no MPE loses for all formats.
    // Any other rating counts as MPE except for LV2.
    profile.takesMpe = tier == model::MpeNoteTier::works || (tier != model::MpeNoteTier::noMpe && ! lv2);

    if (profile.takesMpe)
        return profile;

    // The note comes first, so the plug-in is asked for its parameter texts only when the note
    // names no range. A null instance skips that step.
    if (const auto named = bendRangeInNote (mpeNote); named > 0.0)
        profile.bendRange = named;
    else if (const auto shown = instance != nullptr ? bendRangeOfParameters (*instance) : 0.0; shown > 0.0)
        profile.bendRange = shown;
    else
        profile.bendRange = 2.0;

    return profile;
}

juce::String describeMidiProfile (const juce::String& pluginName, const HostedMidiProfile& profile)
{
    if (profile.takesMpe)
        return {};

    return pluginName + " takes no MPE: Velmora plays it on channel " + juce::String (profile.channel)
           + ", with bends at its own " + juce::String (profile.bendRange, 0) + "-semitone range.";
}

} // namespace velmora::processor
