#pragma once

#include "ui/editor/voicepanel/VoicePanelContext.h"
#include "ui/editor/voicepanel/VoicePanelGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VoicePanelSourceStrip;

/** The loaded voice file's waveform box on the source line (file input only): which part of the file it shows
    (the whole file until zoomed), one peak per column of that part (rebuilt only when the view, the file or the
    box width changes), the played part, the loop and the zoom bar, and the file's time readout.
*/
class VoicePanelFileView
{
public:
    /** Zooming stops at 0.2 % of the file. */
    static constexpr double minimumSpan = 0.002;

    VoicePanelFileView (VoicePanelContext& context, juce::Component& panel, const VoicePanelGeometry& geometry,
                        VoicePanelSourceStrip& source);

    double getViewStart() const noexcept { return fileViewStart; }
    double getViewEnd() const noexcept { return fileViewEnd; }
    /** The x of a file fraction in the box, and the fraction at an x (clamped to the file). */
    float fileFractionToX (double fraction) const noexcept;
    double xToFileFraction (float x) const noexcept;

    /** Zooms by factor (below 1 zooms in) around x, which keeps showing the same point of the file. */
    void zoomFileView (double factor, float x);
    /** Moves the view with a drag of dx pixels (dragging right shows earlier audio), keeping its span. */
    void panFileView (float dx);
    /** Shows the whole file again. */
    void resetFileView();

    /** Timer, in file input: the peaks of the part shown when anything they depend on changed, the play
        button's glyph and the time readout ("0:05.2 / 1:15.3  take.wav").
    */
    void refreshFileStrip();
    const std::vector<float>& getFileOverview() const noexcept { return fileOverview; }

    /** The box in file input: its body, the drop hint without a file, the peaks, loop, played part and zoom. */
    void paintFileBox (juce::Graphics& g) const;

private:
    void repaintBox();

    VoicePanelContext& ctx;
    juce::Component& owner;
    const VoicePanelGeometry& layout;
    VoicePanelSourceStrip& sourceStrip;
    double fileViewStart = 0.0, fileViewEnd = 1.0;
    std::vector<float> fileOverview;
    double overviewStart = -1.0, overviewEnd = -1.0;
    std::int64_t overviewLength = -1;
    int overviewColumns = -1;
};

} // namespace velmora::ui
