#pragma once

#include "engine/analysis/spectral/SpectralAnalyzer.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace spectral
{
/** One audio scan layer of the roll: its analyser and file. */
struct ScanLayer
{
    int id = 0;
    std::shared_ptr<SpectralAnalyzer> analyser;
    juce::String sourcePath;
    bool ownsFile = false; // a temporary recording or render the layer deletes
    bool visible = true;
    bool solo = false;
    juce::String name;
    int kind = 0; // 0 a file or a recorded take, 1 a render of the current track
    float opacity = 1.0f;
};

/** The roll's scan layers in display order, the active one, and the A/B pair. Message thread. */
class ScanLayerList
{
public:
    ~ScanLayerList();

    /** Appends a layer (the roll's add step gives it its id and analyser); the A/B pair is forgotten. */
    void appendLayer (ScanLayer layer);
    /** The id the next layer takes (then counted on). */
    int takeNextId() noexcept { return nextId++; }
    /** Stops and releases every analyser, deletes the files the layers own, and leaves no active layer. */
    void clear();

    const std::vector<ScanLayer>& getLayers() const noexcept { return layers; }
    int getActiveId() const noexcept { return activeId; }
    /** The first layer carrying the active id; none when the list is empty or no layer carries it. */
    const ScanLayer* activeLayer() const noexcept;
    /** The first layer carrying the id; none when no layer carries it. */
    const ScanLayer* findLayer (int id) const noexcept;
    bool selectLayer (int id);
    void setLayerVisible (int id, bool visible);
    bool removeLayer (int id);
    bool moveLayer (int id, int delta);
    void setSolo (int id, bool on);
    /** Sets a layer's opacity, clamped to 0..1. */
    void setLayerOpacity (int id, float opacity);

    /** Both remembered ids of the A/B pair name layers, or at least two layers are visible. */
    bool hasComparePair() const;
    /** Shows the other layer of the A/B pair (taken from the last two visible layers when it names no
        layers) and makes it the active one; false without two such layers.
    */
    bool swapCompare();

    /** The A/B pair: two remembered layer ids and which of them shows. */
    int abFirstId = -1, abSecondId = -1;
    bool abShowsSecond = false;

    /** The analyser whose samples the scan playback reads (message thread). */
    std::shared_ptr<SpectralAnalyzer> getActiveAnalyzer() const { return activeAnalyzer; }

    /** Hands the audio side another analyser: the old one is retired, the new address published. */
    void setActiveAnalyser (std::shared_ptr<SpectralAnalyzer> analyser);
    /** Frees the retired analysers and playback buffers the audio side no longer marks as in use. */
    void purgeRetired();

    /** The audio thread's view: marks the published analyser as in use and returns it (may be null); the
        mark is cleared by releaseActiveForAudio. Never locks.
    */
    SpectralAnalyzer* markActiveForAudio() noexcept;
    void releaseActiveForAudio() noexcept { analyserInUse.store (nullptr); }
    size_t getRetiredCount() const noexcept { return retired.size(); }

private:
    int indexOf (int id) const noexcept;
    void forgetAbPair() noexcept;

    std::vector<ScanLayer> layers;
    int activeId = -1;
    int nextId = 1;
    std::shared_ptr<SpectralAnalyzer> activeAnalyzer;
    std::vector<std::shared_ptr<SpectralAnalyzer>> retired;
    std::atomic<SpectralAnalyzer*> publishedAnalyser { nullptr }, analyserInUse { nullptr };
};
} // namespace spectral

} // namespace velmora::engine
