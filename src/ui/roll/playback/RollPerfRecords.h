#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One paint of the roll while the performance trace runs: when it began, how long it took and how much of the
    roll's area it repainted. */
struct PaintRecord
{
    double startMs = 0.0; ///< the high-resolution clock's milliseconds
    float durationMs = 0.0f;
    float fraction = 0.0f; ///< 0..1 of the roll's area
};

/** The parts of a roll paint that the performance overlay and report time one by one. */
enum class RollPaintSection
{
    prep,
    grid,
    ghosts,
    spectro,
    image,
    headNav,
    notes,
    lfo,
    control,
    expression,
    dialogs
};

inline constexpr int rollPaintSectionCount = 11;

/** The section a paint layer's time counts in (by the layer's name; ghosted notes are drawn by the notes layer and
    count there, the capture render of a scripted run counts as the image section). */
RollPaintSection rollPaintSectionOfLayer (const char* layerName) noexcept;

/**
    What the roll measures of its paints while the performance trace runs (recording on): a record per paint,
    the wheel and pinch events, the worst time of each named paint step, and a slowly decaying maximum of each
    paint section. The editor's diagnostics switch it on, read it once a second and clear it.

    Message thread only.
*/
struct RollPerfRecords
{
    static constexpr std::size_t maxPaintRecords = 4096; ///< a second at the fastest refresh, with room to spare
    static constexpr std::size_t maxSteps = 256;

    struct Step
    {
        const char* name = nullptr; ///< a string literal (the paint layer's name)
        float worstMs = 0.0f;
    };

    bool recording = false;
    std::vector<PaintRecord> paints;
    int wheelPinchEvents = 0;
    std::vector<Step> steps;
    std::array<float, rollPaintSectionCount> sectionMs {}; ///< decaying maxima
    float paintPeakMs = 0.0f; ///< decaying maximum of one paint

    void addPaint (const PaintRecord& record)
    {
        if (paints.size() < maxPaintRecords)
            paints.push_back (record);

        const auto faded = paintPeakMs * 0.995f;
        paintPeakMs = record.durationMs > faded ? record.durationMs : faded;
    }

    /** The worst time of a named step (names are compared by address: each is one string literal). */
    void addStep (const char* name, float ms)
    {
        for (auto& step : steps)
        {
            if (step.name == name)
            {
                step.worstMs = step.worstMs < ms ? ms : step.worstMs;
                return;
            }
        }

        if (steps.size() < maxSteps)
            steps.push_back ({ name, ms });
    }

    /** A section's decaying maximum: the new time when larger, else the old one fading slowly. */
    void addSection (RollPaintSection section, float ms) noexcept
    {
        auto& value = sectionMs[(std::size_t) section];
        const auto faded = value * 0.995f;
        value = ms > faded ? ms : faded;
    }

    float getSection (RollPaintSection section) const noexcept { return sectionMs[(std::size_t) section]; }

    /** Everything back to nothing (a new trace). */
    void clear()
    {
        paints.clear();
        steps.clear();
        wheelPinchEvents = 0;
        sectionMs.fill (0.0f);
        paintPeakMs = 0.0f;
    }
};

} // namespace velmora::ui
