#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::engine::spectral
{
class SpectralAnalyzer;
} // namespace velmora::engine::spectral

namespace velmora::ui
{

struct RollContext;

/** A frequency as the range label writes it: from 1000 Hz in thousands with two decimals and "k" ("4.19k"), else
    with up to six significant digits ("27.5", "440").
*/
juce::String formatHz (double hz);

/** "Full" while no range is in force (0 < min < max), else "27.5-4.19k Hz". */
juce::String formatScanRangeLabel (double minHz, double maxHz);

/**
    The band of frequencies the scan layers show on the roll (display only: the audio, the conversion and the
    tuning are untouched, and the keyboard keeps its pitch mapping), and the small dialog that sets it. Both edges
    are 0 while no range is in force; the dialog stores no other pair than a valid one or 0 and 0. The range lives
    as long as the roll and is not saved. Message thread only.
*/
class RollScanRange
{
public:
    /** owner places the dialog (the roll's canvas; may be null in tests). */
    RollScanRange (const RollContext& context, juce::Component* owner);
    ~RollScanRange();

    double scanRangeMinHz = 0.0;
    double scanRangeMaxHz = 0.0;

    /** 0 < min < max. */
    bool isInForce() const noexcept { return scanRangeMinHz > 0.0 && scanRangeMaxHz > scanRangeMinHz; }
    juce::String getLabel() const { return formatScanRangeLabel (scanRangeMinHz, scanRangeMaxHz); }

    /** Opens "Scan display range" for the analyser's source (its Nyquist frequency taken now); false, and nothing
        opens, without an analyser.
    */
    bool showScanRangeDialog (const std::shared_ptr<velmora::engine::spectral::SpectralAnalyzer>& analyser);

    /** The dialog's OK with its two texts: both empty clear the range; else the numbers at their starts must hold
        1 <= min < max <= nyquist, or nothing changes and "Range not applied" says why. A valid pair is stored and
        named in a toast. The roll repaints when something was stored. True when the range was set or cleared.
    */
    bool applyScanDisplayRange (const juce::String& minText, const juce::String& maxText, double nyquist);

    /** The note nearest a frequency (A4 = 440 Hz), spelled in the roll's key with the user's octave numbering. */
    juce::String hzToNoteName (double hz) const;

    /** The open dialog, or null (the dialog's callback owns its window). */
    juce::AlertWindow* getOpenDialog() const noexcept { return openDialog.lock().get(); }

private:
    const RollContext& context;
    juce::Component* owner = nullptr;
    std::weak_ptr<juce::AlertWindow> openDialog;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollScanRange)
    JUCE_DECLARE_NON_COPYABLE (RollScanRange)
};

} // namespace velmora::ui
