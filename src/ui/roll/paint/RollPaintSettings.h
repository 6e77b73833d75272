#pragma once

#include <array>
#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::engine
{
class AppSettings;
} // namespace velmora::engine

namespace velmora::ui
{

/** The settings the roll's painters read, copied from AppSettings when its change count moves, so a paint
    pass reads plain values instead of looking keys up in the settings.
*/
struct RollPaintSettings
{
    std::uint32_t changeCount = 0;
    bool filled = false;

    // View
    bool autoExpandTimeline = false;
    float cameraFollowSmoothing = 0.0f;
    float cameraShake = 0.0f; ///< the follow camera's sway, 0..1 (the Camera Settings shake amount)

    // Notes
    bool noteShadowsFirst = false;
    bool hideAttachedNotes = false;
    bool showPitchPoints = false;
    int handleSizeMode = 0;

    // Grid
    bool useSoftwareRenderer = false;
    float gridDetail = 0.0f, gridBeatPct = 0.0f, gridRowPct = 0.0f, scaleWashBrightness = 0.0f;
    std::array<float, 5> gridSubPct {}, gridAppear {};

    // Keys, cursor and header
    bool realisticPianoKeys = true;
    bool showStopLine = true, showStartLine = false;
    float playheadImageSize = 28.0f, playheadImageAnchorX = 0.5f, playheadImageAnchorY = 0.0f;
    bool playheadImageTint = true;

    /** Copies the values again when the settings changed since the last copy; true when it copied. */
    bool refresh (const AppSettings& settings);
};

} // namespace velmora::ui
