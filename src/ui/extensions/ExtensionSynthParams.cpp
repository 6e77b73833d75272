/*
 * Finds, describes and lists a plug-in's parameters, and converts texts into values from 0 to 1.
 * findIn, describe and listIn do the work without protection, and the public functions named after
 * them run them behind the plug-in guard with a fallback answer. The list reuses the description
 * of a single parameter, so both give the same fields.
 */
#include "ui/extensions/ExtensionSynthParams.h"
#include "model/notes/text/NumberText.h"

#include "processor/platform/PluginGuard.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace extensions
{
namespace
{
constexpr int maxNameLength = 128;

juce::String nameOf (const juce::AudioProcessorParameter& parameter) { return parameter.getName (maxNameLength); }

// Keeps four decimals, so 0.123456 is reported as 0.1235.
double toTenThousandths (double value) { return std::round (value * 10000.0) / 10000.0; }

// Joins the names of the groups around a parameter with " / ", leaving out the root and unnamed
// groups. The cast is there because JUCE's lookup takes a pointer that isn't const; the parameter
// isn't changed here.
juce::String groupOf (juce::AudioProcessor& instance, const juce::AudioProcessorParameter& parameter)
{
    juce::StringArray names;

    const auto& root = instance.getParameterTree();

    for (const auto* group : root.getGroupsForParameter (const_cast<juce::AudioProcessorParameter*> (&parameter)))
        if (group != nullptr && group != &root && group->getName().isNotEmpty())
            names.add (group->getName());

    return names.joinIntoString (" / ");
}

/** The number in a text from its digits, points and minus signs alone; 0 when none remain. */
double numberIn (const juce::String& text)
{
    // Units fall away, so "-12.0 dB" is read from "-12.0".
    return readNumber (text.retainCharacters ("0123456789.-")).value_or (0.0);
}
} // namespace

// Parameters that aren't of JUCE's hosted kind have no id and give an empty string.
juce::String synthParameterId (const juce::AudioProcessorParameter& parameter)
{
    if (const auto* withId = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter))
        return withId->getParameterID();

    return {};
}

namespace
{
int findIn (juce::AudioProcessor& instance, const juce::String& reference)
{
    const auto& parameters = instance.getParameters();

    // This test must come first: an empty reference would otherwise equal the empty id of a
    // parameter without one.
    if (reference.isEmpty())
        return -1;

    if (reference.startsWithChar ('~'))
    {
        // Alternatives are tried in the order written, each against all parameters. With
        // "~cutoff|freq" a later parameter containing "cutoff" wins over an earlier one containing
        // "freq". Only this search by part of a name leaves out parameters that can't be
        // automated.
        for (auto alternative : juce::StringArray::fromTokens (reference.substring (1), "|", {}))
        {
            alternative = alternative.trim();

            if (alternative.isEmpty())
                continue;

            for (int i = 0; i < parameters.size(); ++i)
                if (parameters[i]->isAutomatable() && nameOf (*parameters[i]).containsIgnoreCase (alternative))
                    return i;
        }

        return -1;
    }

    // Separate passes make the better kind of match win wherever it stands: first the id, then the
    // exact name, then the name in any case. Among equal names the first parameter is taken.
    for (int i = 0; i < parameters.size(); ++i)
        if (synthParameterId (*parameters[i]) == reference)
            return i;

    for (int i = 0; i < parameters.size(); ++i)
        if (nameOf (*parameters[i]) == reference)
            return i;

    for (int i = 0; i < parameters.size(); ++i)
        if (nameOf (*parameters[i]).equalsIgnoreCase (reference))
            return i;

    return -1;
}

juce::var describe (juce::AudioProcessor& instance, int index)
{
    const auto& parameters = instance.getParameters();

    if (index < 0 || index >= parameters.size())
        return {};

    auto& parameter = *parameters[index];
    const int steps = parameter.getNumSteps();
    auto* object = new juce::DynamicObject();
    object->setProperty ("id", synthParameterId (parameter));
    object->setProperty ("name", nameOf (parameter));
    object->setProperty ("value", toTenThousandths (parameter.getValue()));
    object->setProperty ("text", parameter.getCurrentValueAsText());
    // 0 stands for a continuous parameter, which JUCE reports with the largest int, and for a
    // count too small to choose from.
    object->setProperty ("steps", steps == std::numeric_limits<int>::max() || steps < 2 ? 0 : steps);
    object->setProperty ("group", groupOf (instance, parameter));
    return juce::var (object);
}
} // namespace

// The names, values and texts come from the plug-in (a VST3's controller): each answer is made behind its guard.
int findSynthParameter (juce::AudioProcessor& instance, const juce::String& reference)
{
    // A fault gives the same -1 as a reference that isn't found, so callers have one case to
    // handle.
    return pluginguard::callOr (instance, "getName", -1, [&] { return findIn (instance, reference); });
}

juce::var describeSynthParameter (juce::AudioProcessor& instance, int index)
{
    return pluginguard::textsOr (instance, juce::var(), [&] { return describe (instance, index); });
}

juce::var synthParameterOptions (juce::AudioProcessorParameter& parameter)
{
    juce::Array<juce::var> options;
    const int steps = parameter.getNumSteps();

    // Only parameters with 2 to 128 steps get a list; others give an empty one.
    if (steps < 2 || steps > 128)
        return options;

    for (int j = 0; j < steps; ++j)
    {
        // Spreads the steps evenly with both ends included: five steps give 0, 0.25, 0.5, 0.75 and
        // 1.
        const auto value = (float) j / (float) (steps - 1);
        auto* option = new juce::DynamicObject();
        option->setProperty ("value", toTenThousandths (value));
        option->setProperty ("text", parameter.getText (value, maxNameLength).substring (0, maxNameLength));
        options.add (juce::var (option));
    }

    return options;
}

// Numbers are taken as values and clamped to 0..1, while strings are matched against the
// parameter's texts. Gives -1 when a string matches nothing and has no digit, or when the value is
// of another type.
double synthValueForText (juce::AudioProcessorParameter& parameter, const juce::var& value)
{
    if (value.isString())
    {
        const auto text = value.toString().trim();
        const auto read = juce::jlimit (0.0f, 1.0f, parameter.getValueForText (text));

        // The parameter's own conversion is accepted only if its result reads back as the same
        // text; otherwise the scan below looks for it.
        if (parameter.getText (read, maxNameLength).trim().equalsIgnoreCase (text))
            return read;

        const bool hasDigit = text.containsAnyOf ("0123456789");
        const double target = numberIn (text);
        double result = -1.0, best = 1e300;

        // Tries 1001 positions. An equal text ends the search at once, even after a near number
        // was found. Otherwise the nearest number wins, the lower position on a tie: for "440",
        // "445 Hz" beats "430 Hz".
        for (int i = 0; i <= 1000; ++i)
        {
            const double probe = i / 1000.0;
            const auto probeText = parameter.getText ((float) probe, maxNameLength).trim();

            if (probeText.equalsIgnoreCase (text))
                return probe;

            if (hasDigit)
            {
                if (const double distance = std::abs (numberIn (probeText) - target); distance < best)
                {
                    best = distance;
                    result = probe;
                }
            }
        }

        return result;
    }

    if (value.isInt() || value.isInt64() || value.isDouble())
        return juce::jlimit (0.0, 1.0, (double) value);

    return -1.0;
}

namespace
{
juce::var listIn (juce::AudioProcessor& instance, const juce::var& options)
{
    const auto filter = options["filter"].toString().trim();
    const auto group = options["group"].toString().trim();
    const int limit = options.hasProperty ("limit") ? juce::jlimit (1, 1000, (int) options["limit"]) : 200;
    juce::Array<juce::var> answer;
    const auto& parameters = instance.getParameters();

    // The limit counts the answers, not the parameters looked at, so matches far down the list are
    // still found.
    for (int i = 0; i < parameters.size() && answer.size() < limit; ++i)
    {
        if (! parameters[i]->isAutomatable())
            continue;

        auto described = describe (instance, i);
        const auto name = described["name"].toString();
        const auto groupText = described["group"].toString();

        // filter may match the name or the group, while group matches the group alone; when both
        // are given, both must hold.
        if (filter.isNotEmpty() && ! name.containsIgnoreCase (filter) && ! groupText.containsIgnoreCase (filter))
            continue;

        if (group.isNotEmpty() && ! groupText.containsIgnoreCase (group))
            continue;

        answer.add (described);
    }

    return answer;
}
} // namespace

juce::var listSynthParameters (juce::AudioProcessor& instance, const juce::var& options)
{
    // The fallback is an empty array, so callers can loop over the answer even after a fault.
    return pluginguard::textsOr (instance, juce::var (juce::Array<juce::var>()),
                                 [&] { return listIn (instance, options); });
}
} // namespace extensions

} // namespace velmora::ui
