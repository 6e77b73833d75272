#include "ui/midi/TriggerModMatrix.h"

#include "processor/plugin/TriggerDialogHost.h"
#include "ui/midi/MidiTriggerDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

TriggerModMatrix::TriggerModMatrix (MidiTriggerDialog& owner)
    : dialog (owner)
{
}

TriggerModMatrix::~TriggerModMatrix() = default;

int TriggerModMatrix::getRouteCount() const
{
    auto* host = dialog.getTriggerHost();
    auto* routes = host != nullptr ? host->getTriggerModRoutes() : nullptr;
    return routes != nullptr ? (int) routes->size() : 0;
}

void TriggerModMatrix::clearHitAreas() { dialog.hits.addRoute = {}; }

void TriggerModMatrix::paintRoutes (juce::Graphics& g, float headerY) { juce::ignoreUnused (g, headerY); }

bool TriggerModMatrix::mouseDown (const juce::MouseEvent& e)
{
    juce::ignoreUnused (e);
    return false;
}

bool TriggerModMatrix::mouseDrag (const juce::MouseEvent& e)
{
    juce::ignoreUnused (e);
    return false;
}

void TriggerModMatrix::mouseUp() {}

bool TriggerModMatrix::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::ignoreUnused (e, wheel);
    return false;
}

juce::String TriggerModMatrix::getTooltipAt (juce::Point<float> p) const
{
    juce::ignoreUnused (p);
    return {};
}

void TriggerModMatrix::timerTick() {}

} // namespace velmora::ui
