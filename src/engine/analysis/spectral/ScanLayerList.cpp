/*
 * Keeps the scan layers in order and hands the active layer's analyser to the audio thread without
 * a lock. A change of active analyser goes through setActiveAnalyser, which retires the old one,
 * publishes the new address and then frees what the audio side has not marked. Layer edits find
 * their layer by id, and those that change the list, its order or a layer's visibility mostly
 * forget the A/B pair, so swapCompare picks a new one.
 */
#include "engine/analysis/spectral/ScanLayerList.h"

#include <algorithm>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace spectral
{
ScanLayerList::~ScanLayerList()
{
    for (auto& layer : layers)
        if (layer.analyser != nullptr)
            layer.analyser->stop();
}

void ScanLayerList::appendLayer (ScanLayer layer)
{
    layers.push_back (std::move (layer));
    forgetAbPair();
}

void ScanLayerList::clear()
{
    // Moved out first, so the purge inside setActiveAnalyser walks an empty list and no layer is
    // reachable while its analyser stops.
    auto gone = std::move (layers);
    layers.clear();
    activeId = -1;
    forgetAbPair();
    setActiveAnalyser (nullptr);

    for (auto& layer : gone)
    {
        if (layer.analyser != nullptr)
            layer.analyser->stop();

        layer.analyser.reset();
        const juce::File file (layer.sourcePath);

        if (layer.ownsFile && layer.sourcePath.isNotEmpty() && file.existsAsFile())
            file.deleteFile();
    }
}

int ScanLayerList::indexOf (int id) const noexcept
{
    for (size_t k = 0; k < layers.size(); ++k)
        if (layers[k].id == id)
            return (int) k;

    return -1;
}

const ScanLayer* ScanLayerList::activeLayer() const noexcept { return findLayer (activeId); }

const ScanLayer* ScanLayerList::findLayer (int id) const noexcept
{
    const int index = indexOf (id);
    return index >= 0 ? &layers[(size_t) index] : nullptr;
}

void ScanLayerList::forgetAbPair() noexcept
{
    // Clearing one id is enough: ids from takeNextId start at 1, and both users of the pair need
    // both ids to name a layer.
    abFirstId = -1;
    abShowsSecond = false;
}

void ScanLayerList::setActiveAnalyser (std::shared_ptr<SpectralAnalyzer> analyser)
{
    // The audio thread may still read through the raw address, so the old analyser is kept alive
    // here until a purge finds it unmarked.
    if (activeAnalyzer != nullptr)
        retired.push_back (std::move (activeAnalyzer));

    activeAnalyzer = std::move (analyser);
    // Published before the purge: a reader that marks the old address too late then sees the
    // change and retries.
    publishedAnalyser.store (activeAnalyzer.get());
    purgeRetired();
}

void ScanLayerList::purgeRetired()
{
    const auto* inUse = analyserInUse.load();
    retired.erase (
        std::remove_if (retired.begin(), retired.end(), [inUse] (const auto& a) { return a.get() != inUse; }),
        retired.end());

    for (auto& layer : layers)
        if (layer.analyser != nullptr)
        {
            std::lock_guard<std::mutex> guard (layer.analyser->getSamplesMutex());
            layer.analyser->purgeRetiredSamples();
        }
}

SpectralAnalyzer* ScanLayerList::markActiveForAudio() noexcept
{
    for (;;)
    {
        auto* published = publishedAnalyser.load();
        analyserInUse.store (published);

        // The second load proves the mark was set while the address was still published, so a
        // later purge sees it. If the address changed in between, the mark may have been missed
        // and is set again.
        if (publishedAnalyser.load() == published)
            return published;
    }
}

bool ScanLayerList::selectLayer (int id)
{
    const int index = indexOf (id);

    if (index < 0)
        return false;

    if (id == activeId && getActiveAnalyzer() == layers[(size_t) index].analyser)
        return true;

    activeId = id;
    setActiveAnalyser (layers[(size_t) index].analyser);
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

    auto removed = std::move (layers[(size_t) index]);
    layers.erase (layers.begin() + index);

    if (removed.id == activeId)
    {
        if (layers.empty())
        {
            activeId = -1;
            setActiveAnalyser (nullptr);
        }
        else
        {
            // The last layer takes over: with ids 1, 2, 3 and 1 active, removing 1 activates 3.
            activeId = layers.back().id;
            setActiveAnalyser (layers.back().analyser);
        }
    }
    else
    {
        purgeRetired();
    }

    forgetAbPair();

    if (removed.analyser != nullptr)
        removed.analyser->stop();

    removed.analyser.reset();
    const juce::File file (removed.sourcePath);

    if (removed.ownsFile && removed.sourcePath.isNotEmpty() && file.existsAsFile())
        file.deleteFile();

    return true;
}

bool ScanLayerList::moveLayer (int id, int delta)
{
    const int index = indexOf (id);

    if (index < 0)
        return false;

    const int target = std::clamp (index + delta, 0, (int) layers.size() - 1);

    if (target == index)
        return false;

    // The two ends trade places and nothing shifts: moving index 0 by 2 swaps the first and third
    // layers and leaves the second.
    std::swap (layers[(size_t) index], layers[(size_t) target]);
    forgetAbPair();
    return true;
}

void ScanLayerList::setSolo (int id, bool on)
{
    for (auto& layer : layers)
    {
        // Soloing one layer clears the others, and switching off clears all, whatever the id.
        layer.solo = on && layer.id == id;

        if (layer.solo)
            layer.visible = true;
    }
}

void ScanLayerList::setLayerOpacity (int id, float opacity)
{
    if (const int index = indexOf (id); index >= 0)
        layers[(size_t) index].opacity = std::clamp (opacity, 0.0f, 1.0f);
}

bool ScanLayerList::hasComparePair() const
{
    if (indexOf (abFirstId) >= 0 && indexOf (abSecondId) >= 0)
        return true;

    return std::count_if (layers.begin(), layers.end(), [] (const ScanLayer& l) { return l.visible; }) >= 2;
}

bool ScanLayerList::swapCompare()
{
    if (indexOf (abFirstId) < 0 || indexOf (abSecondId) < 0)
    {
        std::vector<int> visible;

        for (auto it = layers.rbegin(); it != layers.rend() && visible.size() < 2; ++it)
            if (it->visible)
                visible.push_back (it->id);

        if (visible.size() < 2)
        {
            abFirstId = -1;
            return false;
        }

        abFirstId = visible[0];
        abSecondId = visible[1];
        abShowsSecond = false;
    }

    // The flip also follows a fresh pick: with 4 and 7 the last visible layers, 7 is first and 4
    // second, so the first call shows 4 and hides 7.
    abShowsSecond = ! abShowsSecond;
    const int shown = abShowsSecond ? abSecondId : abFirstId, hidden = abShowsSecond ? abFirstId : abSecondId;
    auto& on = layers[(size_t) indexOf (shown)];
    auto& off = layers[(size_t) indexOf (hidden)];
    on.visible = true;
    off.visible = false;
    on.solo = off.solo = false;
    activeId = shown;

    if (on.analyser != activeAnalyzer)
        setActiveAnalyser (on.analyser);

    return true;
}
} // namespace spectral

} // namespace velmora::engine
