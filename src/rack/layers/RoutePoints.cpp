/*
 * Converts route points to and from one line of text: semicolons separate the points, commas the
 * values of a point, and its flag comes last as 1 or 0.
 */
#include "RoutePoints.h"

namespace rack
{

juce::String routePointsToText (const RoutePoints& points)
{
    juce::StringArray parts;

    for (const auto& p : points)
    {
        juce::StringArray fields;

        // Five decimals are kept, so 0.1234567 is read back as 0.12346.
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

        // The flag is read at index 6, so a shorter part is dropped whole.
        if (fields.size() < 7)
            continue;

        RoutePoint p;

        for (size_t k = 0; k < p.values.size(); ++k)
            p.values[k] = fields[(int) k].getDoubleValue();

        p.flag = fields[6] == "1";
        points.push_back (p);
    }

    return points;
}

} // namespace rack
