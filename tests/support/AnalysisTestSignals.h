#pragma once

#include <cmath>
#include <vector>

namespace analysistest
{
/** One stretch of a test signal: a tone gliding from one MIDI pitch to another, or silence (amplitude 0). */
struct Segment
{
    double seconds = 0.0;
    double fromPitch = 69.0;
    double toPitch = 69.0;
    double amplitude = 0.3;
    double vibratoSemitones = 0.0; // peak deviation
    double vibratoHz = 5.5;
};

inline double hzOf (double midi) { return 440.0 * std::pow (2.0, (midi - 69.0) / 12.0); }

/** A phase-continuous sine through the segments, with 5 ms fades at the edges of every sounding stretch. */
inline std::vector<float> synthesise (const std::vector<Segment>& segments, double sampleRate)
{
    std::vector<float> out;
    double phase = 0.0;

    for (const auto& segment : segments)
    {
        const auto count = (size_t) std::lround (segment.seconds * sampleRate);
        const auto fade = (size_t) (0.005 * sampleRate);

        for (size_t n = 0; n < count; ++n)
        {
            const double t = (double) n / sampleRate;
            const double position = count > 1 ? (double) n / (double) (count - 1) : 0.0;
            double pitch = segment.fromPitch + (segment.toPitch - segment.fromPitch) * position;
            pitch += segment.vibratoSemitones * std::sin (2.0 * M_PI * segment.vibratoHz * t);
            phase += 2.0 * M_PI * hzOf (pitch) / sampleRate;

            double gain = segment.amplitude;

            if (n < fade)
                gain *= (double) n / (double) fade;
            else if (count - n < fade)
                gain *= (double) (count - n) / (double) fade;

            out.push_back ((float) (gain * std::sin (phase)));
        }
    }

    return out;
}
} // namespace analysistest
