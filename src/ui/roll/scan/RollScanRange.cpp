/*
 * Keeps the frequency band the scan layers show and runs the dialog that sets it.
 * showScanRangeDialog opens a modal window and returns at once; when OK closes it, the callback
 * passes both texts to applyScanDisplayRange, which stores a valid pair or leaves the old one. The
 * callback owns the window and refers to the range weakly, while the range refers to the window
 * weakly, so neither keeps the other alive.
 */
#include "ui/roll/scan/RollScanRange.h"

#include "engine/analysis/spectral/SpectralAnalyzer.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/paint/RollPitchLabels.h"

#include <cmath>
#include <cstdio>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Up to six significant digits, as printf's %g writes them. */
juce::String generalNumber (double value)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%g", value);
    return text;
}

/** Builds the dialog's window and hands its result to the range while the range still exists. */
struct ScanRangeDialogCallback : juce::ModalComponentManager::Callback
{
    ScanRangeDialogCallback (RollScanRange& range, std::shared_ptr<juce::AlertWindow> window, double nyquistHz)
        : roll (&range)
        , dialog (std::move (window))
        , nyquist (nyquistHz)
    {
    }

    void modalStateFinished (int result) override
    {
        // 1 is the OK button's result. Cancel and the range's destructor both end the dialog with
        // 0, which applies nothing.
        if (result == 1 && roll != nullptr && dialog != nullptr)
            roll->applyScanDisplayRange (dialog->getTextEditorContents ("min"), dialog->getTextEditorContents ("max"),
                                         nyquist);
    }

    // Becomes null when the range is destroyed, so a late answer is dropped.
    juce::WeakReference<RollScanRange> roll;
    // Keeps the window alive until its text fields have been read.
    std::shared_ptr<juce::AlertWindow> dialog;
    double nyquist = 0.0;
};
} // namespace

juce::String formatHz (double hz)
{
    if (hz >= 1000.0)
        return juce::String (hz / 1000.0, 2) + "k";

    return generalNumber (hz);
}

juce::String formatScanRangeLabel (double minHz, double maxHz)
{
    // Written as a negated test so that a NaN on either side also gives "Full".
    if (! (minHz > 0.0 && maxHz > minHz))
        return "Full";

    return formatHz (minHz) + "-" + formatHz (maxHz) + " Hz";
}

RollScanRange::RollScanRange (const RollContext& ctx, juce::Component* ownerComponent)
    : context (ctx)
    , owner (ownerComponent)
{
}

RollScanRange::~RollScanRange()
{
    // A dialog still open finds no range to apply to; its window closes with the last owner of it
    if (auto window = openDialog.lock(); window != nullptr && window->isCurrentlyModal())
        window->exitModalState (0);
}

juce::String RollScanRange::hzToNoteName (double hz) const
{
    // Counts semitones from A4, which is note 69: 880 Hz gives 81 and 27.5 Hz gives 21. The
    // frequency must be above 0 for the logarithm; applyScanDisplayRange passes at least 1.
    const int note = (int) std::lround (12.0 * std::log2 (hz / 440.0) + 69.0);
    return formatNoteName (context.keyScale, note);
}

bool RollScanRange::showScanRangeDialog (const std::shared_ptr<velmora::engine::spectral::SpectralAnalyzer>& analyser)
{
    if (analyser == nullptr)
        return false;

    // Half the sample rate, so 44100 Hz allows edges up to 22050 Hz. The value is fixed for as
    // long as this dialog is open.
    const double nyquist = analyser->getPlaybackSampleRate() * 0.5;
    // An edge of 0 means no range, so its field opens empty rather than showing "0.0".
    const auto field = [] (double hz) { return hz > 0.0 ? juce::String (hz, 1) : juce::String(); };

    auto window = std::make_shared<juce::AlertWindow> (
        "Scan display range",
        "Show only this frequency band. Display only: audio, extraction and tuning are untouched, and the keyboard "
        "stays aligned.\nLeave both empty for the full range. Analysis covers 27.5 Hz (A0) to 4186 Hz (C8).",
        juce::MessageBoxIconType::QuestionIcon, owner);
    window->addTextEditor ("min", field (scanRangeMinHz), "Min Hz");
    window->addTextEditor ("max", field (scanRangeMaxHz), "Max Hz");
    window->addButton ("OK", 1, juce::KeyPress(), juce::KeyPress());
    window->addButton ("Cancel", 0, juce::KeyPress(), juce::KeyPress());

    openDialog = window;
    // The modal manager takes over the callback and deletes it afterwards. The last argument is
    // false because the shared pointer already owns the window, and deleting it on dismissal would
    // free it twice.
    window->enterModalState (true, new ScanRangeDialogCallback (*this, window, nyquist), false);
    return true;
}

bool RollScanRange::applyScanDisplayRange (const juce::String& minText, const juce::String& maxText, double nyquist)
{
    const auto minTrimmed = minText.trim(), maxTrimmed = maxText.trim();

    if (minTrimmed.isEmpty() && maxTrimmed.isEmpty())
    {
        scanRangeMinHz = scanRangeMaxHz = 0.0;
        context.services.repaintCanvas();
        return true;
    }

    // A text without a leading number reads as 0. One empty field is therefore refused below: an
    // empty minimum is under 1, and an empty maximum is not above the minimum.
    const double lo = minTrimmed.getDoubleValue(), hi = maxTrimmed.getDoubleValue();

    // Checked before anything is stored, so a refused entry leaves the earlier range in force. A
    // maximum equal to the Nyquist frequency is accepted.
    if (! std::isfinite (lo) || ! std::isfinite (hi) || lo < 1.0 || lo >= hi || hi > nyquist)
    {
        context.services.showToast ("Range not applied",
                                    "Needs 1 Hz <= min < max <= " + juce::String ((juce::int64) std::llround (nyquist))
                                        + " Hz (the source's Nyquist)");
        return false;
    }

    scanRangeMinHz = lo;
    scanRangeMaxHz = hi;
    context.services.showToast ("Scan range " + juce::String (lo, 1) + " Hz (" + hzToNoteName (lo) + ") to "
                                    + juce::String (hi, 1) + " Hz (" + hzToNoteName (hi) + ")",
                                "Display only - clipped on the keyboard's own pitch mapping");
    context.services.repaintCanvas();
    return true;
}

} // namespace velmora::ui
