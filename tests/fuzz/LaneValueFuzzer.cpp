// Feeds arbitrary bytes to the lane value reader of every lane kind, with values shown and as percents and with
// axis labels, and checks that whatever it accepts is a finite value inside 0..1 and that a refused text leaves
// the value alone. The texts of the value read back must not crash either.

#include "model/notes/text/NumberText.h"
#include "model/platform/SafeText.h"
#include "ui/roll/lanes/LaneValueFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace velmora::ui;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // The prompt hands over what a text editor holds: valid UTF-8 without a zero character
    const auto* bytes = reinterpret_cast<const char*> (data);

    if (size > 4096 || ! isStrictUtf8 (bytes, size))
        return 0;

    const auto text = juce::String::fromUTF8 (bytes, (int) size);

    for (int kind = 0; kind <= 7; ++kind)
    {
        for (const bool showValues : { true, false })
        {
            LaneValueFormat format;
            format.kind = (LaneValueKind) kind;
            format.showValues = showValues;

            if (kind == 1)
            {
                format.lowLabel = "Off";
                format.highLabel = "Full";
            }

            // A synth reader that answers with whatever number the text gives, finite or not
            if (kind == (int) LaneValueKind::SynthUnits)
                format.parseValue = [] (const juce::String& t, double& out)
                {
                    out = readNumber (t, BeyondDouble::largest).value_or (0.0) / (t.containsChar ('n') ? 0.0 : 1.0);
                    return true;
                };

            const double untouched = 0.375;
            double out = untouched;

            if (format.parse (text, out))
            {
                if (! (std::isfinite (out) && out >= 0.0 && out <= 1.0))
                    std::abort();
            }
            else if (out != untouched)
            {
                std::abort();
            }

            format.valueText (out);
            format.displayText (out);
        }
    }

    return 0;
}
