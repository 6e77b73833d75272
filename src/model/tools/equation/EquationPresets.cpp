/*
 * Builds the fixed table of example equations and hands it out by const reference. Two helpers
 * fill a Preset each for one of two kinds: a plain x range with values for a and b, or a rhythm
 * measured in beats. Both leave the other kind's fields at the struct defaults, so beatsMapping
 * tells a reader which fields carry meaning. The formulas are stored as plain text here; nothing
 * in this code parses them.
 */
#include "model/tools/equation/EquationPresets.h"

namespace velmora::model::EquationGen
{

namespace
{
// Sine spans -twoPi to twoPi, so with a = 1 it shows exactly two full periods.
constexpr double twoPi = 6.283185307179586;

Preset rangePreset (const char* name, const char* text, double a, double b, double xFrom, double xTo)
{
    Preset p;
    p.name = name;
    // Decoded explicitly as UTF-8, so a formula may hold non-ASCII characters; the name goes
    // through juce::String's plain char constructor, which expects ASCII.
    p.text = juce::String::fromUTF8 (text);
    p.a = a;
    p.b = b;
    p.xFrom = xFrom;
    p.xTo = xTo;
    return p;
}

// Leaves a and b at 1 and xFrom and xTo both at 0, so the extent comes from lengthBeats alone.
Preset rhythmPreset (const char* name, const char* text, double lengthBeats, bool notesMode)
{
    Preset p;
    p.name = name;
    p.text = juce::String::fromUTF8 (text);
    p.beatsMapping = true;
    p.lengthBeats = lengthBeats;
    p.notesMode = notesMode;
    return p;
}

std::vector<Preset> makePresets()
{
    // The order here is the order callers see. In a multi-line text each "\n" separates
    // statements, and the y line may use names defined below it. In 808 Kicks, x mod 1 restarts
    // the decay every beat: K(0) = 4.4 - 2.3 = 2.1, then it falls towards -2.3. Phonk Melody moves
    // one list item per half beat, so its 16 items last 8 beats and the 16-beat length runs
    // through them twice.
    return {
        rangePreset ("Sine", "sin(a*x)", 1.0, 1.0, -twoPi, twoPi),
        rangePreset ("Tan storm", "tan(x^2/b)", 1.0, 3.0, -6.0, 6.0),
        rangePreset ("Broken saw", "x mod 4 < 2 ? sqrt(|x|)/2 - 1 : (x^2+1)/(3x)", 1.0, 1.0, -12.0, 4.0),
        rangePreset ("Staircase", "floor(x)", 1.0, 1.0, -4.0, 4.0),
        rangePreset ("Spiral", "x*sin(a*x)", 3.0, 1.0, -6.0, 6.0),
        rhythmPreset ("808 Kicks", "y = K(x mod 1)\nK(d) = 4.4e^(-11d) - 2.3", 8.0, false),
        rhythmPreset ("Jersey Club",
                      "y = { K(u mod 1) if u < 2.75,  K(u - 2.75) if u < 3.5,  K(u - 3.5) otherwise }\n"
                      "u = x mod 4\n"
                      "K(d) = 4.6e^(-12d) - 2.3",
                      16.0, false),
        rhythmPreset ("Hardtekk",
                      "y = { K(2x mod 1) if floor(x) mod 4 = 3,  K(x mod 1) if x mod 1 < 1/2,  -1.3 otherwise }\n"
                      "K(d) = 4.6e^(-12d) - 2.3",
                      16.0, false),
        rhythmPreset ("Phonk 808",
                      "y = { -1.6 + 1.8(u - 3.5) if u >= 3.5,  3e^(-5(x mod 2)) - 1.6 + w otherwise }\n"
                      "u = x mod 4\n"
                      "w = 0.04 sin(12 pi x)",
                      16.0, false),
        rhythmPreset ("Psy Bass",
                      "y = { K(x mod 1) if x mod 1 < 1/4,  -1.15 if (4x mod 1) < 0.6 }\n"
                      "K(d) = 4.5e^(-12d) - 2.2",
                      16.0, false),
        rhythmPreset ("Acid Line", "y = -1 + m(2)/4 + m(4) * m(1) + m(8)/12\nm(k) = floor(k x) mod 2", 16.0, false),
        rhythmPreset ("Trance Arp",
                      "y = 0.5 + (7m + 12h(1 - m))/12 - (floor(x/4) mod 2)/4\n"
                      "n = floor(4x),  m = n mod 2,  h = floor((n mod 4)/2)\n"
                      "defined for (4x mod 1) < 0.7",
                      16.0, false),
        rhythmPreset ("Build-Up", "y = 1.2 - 2(p mod 1) + x/8\np = x^2/16", 16.0, false),
        rhythmPreset ("Phonk Melody",
                      "y = c[floor(2x) mod 16]/12\nc = (0, 3, 7, 3, 12, 10, 7, 5, 0, 3, 7, 10, 8, 7, 3, 2)", 16.0,
                      true),
    };
}
} // namespace

const std::vector<Preset>& equationPresets()
{
    // Being local, the table is built on the first call rather than at program start, and the
    // returned reference stays valid until static destruction.
    static const std::vector<Preset> presets = makePresets();
    return presets;
}

} // namespace velmora::model::EquationGen
