/*
 * Keeps the scan layers in order and publishes the active layer's analyser to readers. The mutex
 * guards only that published pointer; the list, the ids and the A/B fields have no lock and belong
 * to one thread. Selection and removal go through handOver(), which keeps the pointer in step with
 * activeId. Removing or moving a layer, or setting its visibility, also drops the remembered A/B
 * pair.
 */
#include "analysis/spectral/ScanLayerList.h"

#include <algorithm>

namespace velmora::spectral
{
// Other holders of the shared pointers can keep an analyser alive after the list is gone, so each
// is stopped explicitly.
ScanLayerList::~ScanLayerList()
{
    for (auto& layer : layers)
        if (layer.analyser != nullptr)
            layer.analyser->stop();
}

void ScanLayerList::appendLayer (ScanLayer layer) { layers.push_back (std::move (layer)); }

int ScanLayerList::indexOf (int id) const noexcept
{
    for (size_t k = 0; k < layers.size(); ++k)
        if (layers[k].id == id)
            return (int) k;

    return -1;
}

void ScanLayerList::forgetAbPair() noexcept
{
    abFirstId = -1;
    abShowsSecond = false;
}

void ScanLayerList::handOver (std::shared_ptr<SpectralAnalyzer> analyser)
{
    std::lock_guard<std::mutex> guard (activeMutex);
    activeAnalyzer = std::move (analyser);
}

// The returned copy shares ownership, so the analyser outlives its layer's removal for as long as
// the caller holds it.
std::shared_ptr<SpectralAnalyzer> ScanLayerList::getActiveAnalyzer() const
{
    std::lock_guard<std::mutex> guard (activeMutex);
    return activeAnalyzer;
}

bool ScanLayerList::selectLayer (int id)
{
    const int index = indexOf (id);

    if (index < 0)
        return false;

    if (id == activeId && getActiveAnalyzer() == layers[(size_t) index].analyser)
        return true;

    activeId = id;
    handOver (layers[(size_t) index].analyser);
    return true;
}

void ScanLayerList::setLayerVisible (int id, bool visible)
{
    const int index = indexOf (id);

    if (index < 0)
        return;

    layers[(size_t) index].visible = visible;
    forgetAbPair();
}

bool ScanLayerList::removeLayer (int id)
{
    const int index = indexOf (id);

    if (index < 0)
        return false;

    // Moved out first, because the erase destroys the slot while its id, analyser and path are
    // still needed below.
    auto removed = std::move (layers[(size_t) index]);
    layers.erase (layers.begin() + index);

    if (removed.id == activeId)
    {
        if (layers.empty())
        {
            activeId = -1;
            handOver (nullptr);
        }
        else
        {
            // The last layer in the list takes over. The hand-over comes before the stop below, so
            // new readers no longer get the removed analyser.
            activeId = layers.back().id;
            handOver (layers.back().analyser);
        }
    }

    forgetAbPair();

    if (removed.analyser != nullptr)
        removed.analyser->stop();

    removed.analyser.reset();
    const juce::File file (removed.sourcePath);

    // Only a file the layer owns is deleted; a file it merely refers to stays on disk.
    if (removed.ownsFile && removed.sourcePath.isNotEmpty() && file.existsAsFile())
        file.deleteFile();

    return true;
}

bool ScanLayerList::moveLayer (int id, int delta)
{
    const int index = indexOf (id);

    if (index < 0)
        return false;

    // Moves past either end stop at the end. In A, B, C, moving A by 5 gives target 2, and the
    // swap leaves C, B, A: the layers between keep their places.
    const int target = std::clamp (index + delta, 0, (int) layers.size() - 1);

    if (target == index)
        return false;

    std::swap (layers[(size_t) index], layers[(size_t) target]);
    forgetAbPair();
    return true;
}

void ScanLayerList::setSolo (int id, bool on)
{
    for (auto& layer : layers)
    {
        // At most the layer with this id ends up solo. Switching off, or passing an unknown id,
        // clears solo everywhere. A layer shown by its solo stays visible afterwards.
        layer.solo = on && layer.id == id;

        if (layer.solo)
            layer.visible = true;
    }
}
} // namespace velmora::spectral
