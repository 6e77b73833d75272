#pragma once

#include "analysis/spectral/SpectralAnalyzer.h"

#include <memory>
#include <mutex>
#include <vector>

namespace velmora::spectral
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
};

/** The roll's scan layers in display order, the active one, and the A/B pair. Message thread. */
class ScanLayerList
{
public:
    ~ScanLayerList();

    /** Appends a layer (the roll's add step gives it its id and analyser). */
    void appendLayer (ScanLayer layer);

    const std::vector<ScanLayer>& getLayers() const noexcept { return layers; }
    int getActiveId() const noexcept { return activeId; }
    bool selectLayer (int id);
    void setLayerVisible (int id, bool visible);
    bool removeLayer (int id);
    bool moveLayer (int id, int delta);
    void setSolo (int id, bool on);

    /** The A/B pair: two remembered layer ids and which of them shows. */
    int abFirstId = -1, abSecondId = -1;
    bool abShowsSecond = false;

    /** The analyser whose samples the scan playback reads. */
    std::shared_ptr<SpectralAnalyzer> getActiveAnalyzer() const;

private:
    int indexOf (int id) const noexcept;
    void forgetAbPair() noexcept;
    void handOver (std::shared_ptr<SpectralAnalyzer> analyser);

    std::vector<ScanLayer> layers;
    int activeId = -1;
    mutable std::mutex activeMutex;
    std::shared_ptr<SpectralAnalyzer> activeAnalyzer;
};
} // namespace velmora::spectral
