/*
 * Turns a route's drawn curve into the text saved for it and back, so that a point list written by
 * the first function can be rebuilt by the second, to five decimals.
 */
#include "processor/rack/layers/RoutePoints.h"
#include "model/notes/text/NumberText.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

juce::String routePointsToText (const RoutePoints& points)
{
    juce::StringArray parts;

    for (const auto& p : points)
    {
        juce::StringArray fields;

        for (const auto v : p.values)
            fields.add (juce::String (v, 5));

        fields.add (p.flag ? "1" : "0");
        parts.add (fields.joinIntoString (","));
    }

    return parts.joinIntoString (";");
}

RoutePoints routePointsFromText (const juce::String& text)
{
    RoutePoints points;
    const auto parts = juce::StringArray::fromTokens (text, ";", {});

    for (const auto& part : parts)
    {
        const auto fields = juce::StringArray::fromTokens (part, ",", {});

        // Six numbers and the flag make seven fields. An empty part, as after a trailing ";", is
        // dropped here, and fields past the seventh are ignored.
        if (fields.size() < 7)
            continue;

        RoutePoint p;

        // A number that is not finite reads as 0, so that what is written reads back the same.
        for (size_t k = 0; k < p.values.size(); ++k)
        {
            // Text that does not read as a number becomes 0 and the point stays in the list.
            const auto v = readNumber (fields[(int) k]).value_or (0.0);
            p.values[k] = std::isfinite (v) ? v : 0.0;
        }

        p.flag = fields[6] == "1";
        points.push_back (p);
    }

    return points;
}

} // namespace rack

} // namespace velmora::processor
