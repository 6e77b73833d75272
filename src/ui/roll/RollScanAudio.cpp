/*
 * Reads a tempo out of an audio file's name and turns the file into a new scan layer. addLayer
 * makes its refusals first, then records the file, appends and selects the layer, and starts the
 * analysis last. A list has to be attached beforehand.
 */
#include "ui/roll/RollScanAudio.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }
} // namespace

double RollScanAudio::tempoFromFileName (const juce::File& file)
{
    const auto name = file.getFileNameWithoutExtension().toLowerCase();
    const int length = name.length();
    double lone = 0.0;

    for (int i = 0; i < length;)
    {
        if (! isDigit (name[i]))
        {
            ++i;
            continue;
        }

        int end = i;

        while (end < length && isDigit (name[end]))
            ++end;

        const int digits = end - i;
        // A run of more than three digits counts as 0, so a long take number is never taken for a
        // tempo.
        const int value = digits <= 3 ? name.substring (i, end).getIntValue() : 0;
        int after = end;

        while (after < length && name[after] == ' ')
            ++after;

        if (name.substring (after, after + 3) == "bpm" && value >= 40 && value <= 300)
            return value;

        // The first plausible number is only a fallback: "loop 90 - 128 bpm" notes 90 here, scans
        // on and returns 128.
        if (lone == 0.0 && (digits == 2 || digits == 3) && value >= 60 && value <= 200)
            lone = value;

        i = end;
    }

    return lone;
}

RollScanAudio::AddResult RollScanAudio::addLayer (const juce::File& audio, double projectTempo)
{
    if (layers == nullptr)
        return AddResult::noLayers;

    if (audio == juce::File() || ! audio.existsAsFile())
        return AddResult::notAFile;

    if ((int) layers->getLayers().size() >= maxLayers)
        return AddResult::full;

    // Set only once nothing refuses the file, so a refused one leaves the previous file and tempo
    // in place.
    openedFile = audio;
    openedFileTempo = tempoFromFileName (audio);

    int id = 1;

    // One above the highest id in use; an empty list gives 1.
    for (const auto& existing : layers->getLayers())
        id = std::max (id, existing.id + 1);

    velmora::engine::spectral::ScanLayer layer;
    layer.id = id;
    layer.analyser = std::make_shared<velmora::engine::spectral::SpectralAnalyzer>();
    layer.sourcePath = audio.getFullPathName();
    layer.analyser->setColourMap (0);
    layer.analyser->audioTempo = openedFileTempo > 0.0 ? openedFileTempo : -1.0;

    // Keeps a share of the analyser, since the move below gives the layer away.
    auto analyser = layer.analyser;
    layers->appendLayer (std::move (layer));
    layers->selectLayer (id);
    analyser->startAnalysis (audio.getFullPathName(), projectTempo > 0.0 ? projectTempo : 120.0, 0.0);
    return AddResult::added;
}

} // namespace velmora::ui
