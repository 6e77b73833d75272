#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceTracker.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

float VoiceSettingsComponent::bendShape (float t, float bend) noexcept
{
    if (std::abs (bend) < 0.001f)
        return t;

    const float k = 3.0f * std::abs (bend) + 1.0f;
    return bend > 0.0f ? std::pow (t, k) : 1.0f - std::pow (1.0f - t, k);
}

VoiceSettingsComponent::CurvePad::CurvePad()
{
    const float line[5] { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };

    for (int i = 0; i < 5; ++i)
        points.push_back ({ line[i], line[i], 0.0f });
}

void VoiceSettingsComponent::CurvePad::setPoints (const float (&xs)[5], const float (&ys)[5])
{
    points.clear();

    for (int i = 0; i < 5; ++i)
        points.push_back ({ xs[i], ys[i], 0.0f });

    publish();
    repaint();
}

void VoiceSettingsComponent::CurvePad::resetToDefault()
{
    const float line[5] { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
    setPoints (line, line);
}

void VoiceSettingsComponent::CurvePad::bindPoints (std::vector<CurvePadPoint>* list)
{
    boundPoints = list;

    if (list == nullptr)
        return;

    if (list->empty())
    {
        *list = points;
        return;
    }

    // A stored shape is kept only when it is one the pad can hold: 2 to 12 points
    if (list->size() >= 2 && list->size() <= 12)
        points = *list;
    else
        *list = points;

    publish();
    repaint();
}

float VoiceSettingsComponent::CurvePad::evaluate (float x) const noexcept
{
    const int n = (int) points.size();

    if (n < 2)
        return x;

    const float a = juce::jlimit (0.0f, 1.0f, x);
    int i = 0;

    while (i < n - 2 && a > points[(size_t) i + 1].x)
        ++i;

    const auto& p = points[(size_t) i];
    const auto& q = points[(size_t) i + 1];
    const float t = juce::jlimit (0.0f, 1.0f, (a - p.x) / std::max (q.x - p.x, 0.0001f));
    return p.y + (q.y - p.y) * bendShape (t, p.bend);
}

void VoiceSettingsComponent::CurvePad::publish()
{
    if (boundPoints != nullptr)
        *boundPoints = points;

    if (! onCurveChanged)
        return;

    float table[tableSize];

    for (int i = 0; i < tableSize; ++i)
        table[i] = points.size() < 2 ? (float) i / 32.0f : evaluate ((float) i / 32.0f);

    onCurveChanged (table, tableSize);
}

//==============================================================================
namespace
{
/** A level (linear) on a pad's 0..1 scale: -60 dB at the bottom, 0 dB at the top. */
float padValueOfLevel (float level) noexcept
{
    return level <= 0.0f ? 0.0f : (std::max (20.0f * std::log10 (level), -60.0f) + 60.0f) / 60.0f;
}

/** The pad data record (VoicePanelState::curves) of each route's pad, by route index. */
constexpr int routeCurveRecord[11] { 1, 2, 5, 4, 3, 6, 7, 8, 9, 10, 11 };
} // namespace

void VoiceSettingsComponent::setUpCurvePads()
{
    auto& in = inputCurvePad;
    in.showAxisTitles = true;
    in.onCurveChanged = [this] (const float* values, int n) { context.recorder().publishInputCurve (values, n); };
    in.getInputLevel = [this] { return std::max (0.001f, padValueOfLevel (context.recorder().getInputLevel())); };
    in.getThreshold = [this] (int i)
    { return padValueOfLevel (i == 0 ? context.tracker().gateOn.load() : context.tracker().gateOff.load()); };
    in.setThreshold = [this] (int i, float x)
    { (i == 0 ? inputPart.noteOnKnob : inputPart.noteOffKnob).setValue (x * 60.0 - 60.0, juce::sendNotificationSync); };
    addChildComponent (in);

    for (int k = 0; k < (int) routeCurvePads.size(); ++k)
    {
        auto& pad = routeCurvePads[(size_t) k];
        pad.onCurveChanged = [this, k] (const float* values, int n)
        { context.tracker().publishCurveTable (k, values, n); };
        pad.getInputLevel = [this, k] { return context.tracker().getRoutes().getRouteInput (k); };

        // The routes that hold their value between notes show it
        if (k <= 7)
        {
            pad.isHoldActive = [this] { return context.tracker().getCurrentNote() < 0; };
            pad.getHoldLevel = [this, k] { return context.tracker().getRoutes().getRouteOutput (k); };
        }

        addChildComponent (pad);
    }
}

void VoiceSettingsComponent::bindCurvePads()
{
    auto& curves = context.panelState().curves;
    inputCurvePad.bindPoints (&curves[0]);

    // In the order of the pad records: Loud, Mouth, Noise, Tongue, Jaw, Pitch, Growl, Reso, Bend, Clip, Punch
    for (int record = 1; record < (int) curves.size(); ++record)
        for (int k = 0; k < (int) routeCurvePads.size(); ++k)
            if (routeCurveRecord[k] == record)
                routeCurvePads[(size_t) k].bindPoints (&curves[(size_t) record]);
}

void VoiceSettingsComponent::applyCurvePreset()
{
    static const float xs[6][5] { { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }, { 0.0f, 0.125f, 0.5f, 0.75f, 1.0f },
                                  { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }, { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f },
                                  { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }, { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f } };
    static const float ys[6][5] { { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f },   { 0.0f, 0.0f, 0.58f, 0.88f, 0.97f },
                                  { 0.0f, 0.1f, 0.5f, 0.9f, 1.0f },     { 0.0f, 0.38f, 0.6f, 0.78f, 0.92f },
                                  { 0.0f, 0.52f, 0.72f, 0.85f, 0.94f }, { 0.0f, 0.04f, 0.3f, 0.72f, 1.0f } };
    const int i = juce::jlimit (0, 5, inputPart.curvePresetBox.getSelectedId() - 1);
    inputCurvePad.setPoints (xs[i], ys[i]);
}

} // namespace velmora::ui
