/*
 * Runs the card that asks how a dropped or chosen audio file is to be scanned, from opening it to
 * handing the file to the roll's scan layers. Opening resets the choices, guesses a tempo from the
 * file name and starts a thread that reads the waveform peaks. The result comes back on the
 * message thread and fills in the duration and section. Presses and drags edit the choices and the
 * section using the rectangles in scanConfirmHits. Closing reads the state once and, for a scan,
 * adds the layer. A load number raised by each load and close makes older reads stop and their
 * results count for nothing.
 */
#include "ui/roll/scan/RollScanConfirm.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/io/AudioFileLength.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/text/NumberText.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/widgets/DeferredDelete.h"
#include "ui/widgets/Fonts.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Also the longest stretch a superseded read still works through, because the load number is
// looked at once per block.
constexpr int waveformBlockFrames = 65536;
// The shortest section that pressing and dragging leave, except in a file that is itself shorter.
constexpr double minimumSectionSeconds = 0.1;

/** The file a path names; a path that is not absolute is taken in the working folder. */
juce::File fileOf (const juce::String& path)
{
    // Without this an empty path would resolve to the working folder itself, since a child file
    // with no name is its parent.
    if (path.isEmpty())
        return {};

    // juce::File expects an absolute path, so a relative one is resolved before a File is made
    // from it.
    return juce::File::isAbsolutePath (path) ? juce::File (path)
                                             : juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// ASCII digits only, so digits of other scripts do not start a number.
bool isDigitChar (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

// The conversion at a scan's end starts only while this setting holds 4, so writing it is part of
// asking for notes and not just a change of page.
void setConvertPageTab()
{
    getAppSettings().setInt ("scanPanelTab", 4); // the scan panel's CONVERT page
}
} // namespace

//==============================================================================
juce::String formatMinutesSeconds (double seconds)
{
    // NaN, infinite and negative times all show as 0:00.0.
    const double s = std::isfinite (seconds) ? std::max (0.0, seconds) : 0.0;
    const double minutes = std::floor (s / 60.0);
    const double rest = s - 60.0 * minutes;
    char text[32] = {};
    // Width 4 with one decimal pads the seconds to two digits: 65.5 gives 1 minute and a rest of
    // 5.5, shown as 1:05.5.
    std::snprintf (text, sizeof (text), "%04.1f", rest);
    return juce::String ((juce::int64) minutes) + ":" + juce::String (text);
}

double guessBpmFromFileName (const juce::String& fileName)
{
    // Lower case lets one comparison find "bpm" in any spelling. Each run of digits and dots is
    // then judged in turn: a number marked bpm ends the search, while the first plausible bare
    // number is only remembered. For "loop 120 90bpm" the guess is 120 until 90 is reached, and 90
    // is returned.
    const auto name = fileName.toLowerCase();
    const int length = name.length();
    double guess = 0.0;

    for (int i = 0; i < length;)
    {
        if (! isDigitChar (name[i]))
        {
            ++i;
            continue;
        }

        int end = i;

        while (end < length && (isDigitChar (name[end]) || name[end] == '.'))
            ++end;

        const auto run = name.substring (i, end);
        const double value = readNumber (run).value_or (0.0);
        // A bare number counts only at the start of a word, so the 120 in "take120" is not taken
        // as a tempo; a number marked bpm needs no such start.
        const bool wordStart = i == 0 || ! juce::CharacterFunctions::isLetterOrDigit (name[i - 1]);
        int after = end;

        while (after < length && name[after] == ' ')
            ++after;

        // The marker makes the number credible, hence the wider range of 40 to 300 here than the
        // 60 to 200 for a bare number. Spaces before the marker are skipped, so "128 bpm" works
        // like "128bpm".
        if (name.substring (after, after + 3) == "bpm" && value >= 40.0 && value <= 300.0)
            return value;

        // The digits before the dot decide the length test: "120.5" has the whole part "120" and
        // passes, while a track number such as "01" fails on its leading zero.
        const auto whole = run.upToFirstOccurrenceOf (".", false, false);
        const bool letterAfterIsBpm =
            end >= length || ! juce::CharacterFunctions::isLetter (name[end]) || name.substring (end, end + 3) == "bpm";

        if (guess == 0.0 && wordStart && (whole.length() == 2 || whole.length() == 3) && ! whole.startsWith ("0")
            && value >= 60.0 && value <= 200.0 && letterAfterIsBpm)
            guess = value;

        // Continues behind the whole run, so that the tail of a long number is never judged as a
        // number of its own.
        i = end;
    }

    // 0 means that no tempo was found.
    return guess;
}

ScanWaveformResult readScanWaveformPeaks (const juce::File& file, int loadId, const std::atomic<int>& currentLoad,
                                          int binCount, std::atomic<float>* progress)
{
    // Any early return leaves the peaks at zero, and the duration at 0 when the file could not be
    // opened or holds no frames. There is at least one bin, so the last bin index below stays
    // valid.
    ScanWaveformResult read;
    read.peaks.assign ((size_t) std::max (1, binCount), 0.0f);
    const auto bins = (juce::int64) read.peaks.size();

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto reader = createAudioFileReader (formats, file);

    if (reader == nullptr)
        return read;

    const auto frames = readableFrames (*reader, file);
    const double rate = reader->sampleRate;

    if (frames <= 0 || ! (rate > 0.0))
        return read;

    // Set before the blocks are read: a read that fails midway keeps the full duration and the
    // peaks found so far.
    read.duration = (double) frames / rate;
    const int channels = std::max (1, (int) reader->numChannels);
    juce::AudioBuffer<float> block (channels, waveformBlockFrames);

    for (juce::int64 start = 0; start < frames; start += waveformBlockFrames)
    {
        // A newer load or a closed card has changed the number. The flag tells the caller to drop
        // the partial peaks instead of showing them.
        if (currentLoad.load() != loadId)
        {
            read.superseded = true;
            return read;
        }

        const int count = (int) std::min<juce::int64> (waveformBlockFrames, frames - start);

        if (! reader->read (&block, 0, count, start, true, reader->numChannels > 1))
            break;

        for (int i = 0; i < count; ++i)
        {
            float peak = 0.0f;

            for (int c = 0; c < channels; ++c)
                peak = std::max (peak, std::abs (block.getReadPointer (c)[i]));

            // Multiplies before dividing, in 64 bits, so that long files neither overflow nor lose
            // their position. With 100000 frames and 500 bins, frame 250 gives 125000 / 100000,
            // which is bin 1. With fewer frames than bins some bins receive no frame and stay 0.
            const auto bin = (size_t) std::min (bins - 1, (start + i) * bins / frames);
            read.peaks[bin] = std::max (read.peaks[bin], peak);
        }

        if (progress != nullptr)
            progress->store ((float) ((double) (start + count) / (double) frames));
    }

    return read;
}

//==============================================================================
RollScanConfirm::RollScanConfirm (RollScan& scan, RollOpenPanels& openPanels, juce::Component& owner,
                                  RollHost* const& rollHost)
    : rollScan (scan)
    , panels (openPanels)
    , fieldOwner (owner)
    , host (rollHost)
{
    RollPanelComponent::Handlers handlers;
    // (its match row in the Standalone only)
    handlers.paint = [this] (juce::Graphics& g, juce::Rectangle<float> roll, juce::Point<float>)
    { drawScanConfirmModal (g, roll, juce::Colour (getThemeManager().getAccentColour()), 1.0f, runsStandalone()); };
    // Only a left press reaches its controls
    handlers.press = [this] (const juce::MouseEvent& e)
    {
        // On macOS a ctrl-click is a left button press that also counts as a popup click, so both
        // tests are needed.
        if (e.mods.isLeftButtonDown() && ! e.mods.isPopupMenu())
            press (e.position, 1.0f);
    };
    handlers.drag = [this] (const juce::MouseEvent& e) { drag (e.position.x); };
    handlers.release = [this] (const juce::MouseEvent&) { release(); };
    handlers.doubleClick = [this] (const juce::MouseEvent& e) { doubleClick (e.position); };
    handlers.cursorAt = [this] (juce::Point<float> p) { return cursorAt (p, 1.0f); };
    // Escape drops the file, as Cancel does
    handlers.key = [this] (const juce::KeyPress& key)
    {
        if (key != juce::KeyPress::escapeKey)
            return false;

        closeScanConfirm (false);
        return true;
    };
    handlers.wheel = [] (float) {};
    panelView.setHandlers (std::move (handlers));
}

// A read still running stops at its next block; its result finds no card
RollScanConfirm::~RollScanConfirm()
{
    stopTimer();
    // The reading thread compares against this shared number, so raising it is what stops the
    // thread.
    currentLoad->store (++scanConfirmLoadId);
    panels.close (panelView);
}

void RollScanConfirm::openScanConfirm (const juce::String& path)
{
    scanConfirmPath = path;
    loadScanConfirmWaveform (path);
    // Tempo matching stays off unless the file name yields a guess below. The convert choice is
    // not reset here, so it carries over from the previous card.
    scanConfirmMatchTempo = false;
    scanConfirmNewLayer = true;
    scanConfirmChannel = 0;

    const auto analyser = rollScan.getActiveAnalyser();
    // A new scan starts with the active layer's detail, or with 1 when there is no active layer.
    scanConfirmDetail = analyser != nullptr ? analyser->detailChoice : 1;
    scanConfirmOpen = true;
    panels.open (panelView);

    // The card can be opened again while it is up; the earlier field has to leave its parent
    // before a new one takes its place.
    dropBpmField();
    scanConfirmBpmField = std::make_unique<juce::TextEditor>();
    auto& field = *scanConfirmBpmField;
    field.setFont (makeUiFontSemiBold (15.0f));
    field.setJustification (juce::Justification::centred);
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    field.setInputRestrictions (6, "0123456789.");
    field.setTextToShowWhenEmpty ("project", juce::Colour (0xFF5F7089));
    // The field takes the keys while it has the focus: Escape there cancels the card as it does on the roll
    field.onEscapeKey = [card = juce::WeakReference<RollScanConfirm> (this)]
    {
        if (auto* target = card.get(); target != nullptr && target->isOpen())
            target->closeScanConfirm (false);
    };

    // The extension is cut off first, so the digit in "mp3" is not looked at. A whole guess is
    // written without decimals (128 as "128") and others with one (127.5 as "127.5"). The text is
    // set without a change notification.
    if (const double guess = guessBpmFromFileName (fileOf (path).getFileNameWithoutExtension()); guess > 0.0)
    {
        field.setText (guess == std::floor (guess) ? juce::String ((int) guess) : juce::String (guess, 1), false);
        scanConfirmMatchTempo = true;
    }

    fieldOwner.addAndMakeVisible (field);

    // The roll takes the keys while the card is up (Escape cancels it)
    if (fieldOwner.isShowing() && fieldOwner.getWantsKeyboardFocus())
        fieldOwner.grabKeyboardFocus();

    fieldOwner.repaint();
}

void RollScanConfirm::loadScanConfirmWaveform (const juce::String& path)
{
    // Storing the new number ends an older read at its next block, and clearing the peaks,
    // duration and section puts the card back into its reading state before the thread starts.
    const int loadId = ++scanConfirmLoadId;
    currentLoad->store (loadId);
    scanConfirmPeaks.clear();
    scanConfirmDuration = 0.0;
    scanConfirmSectionStart = 0.0;
    scanConfirmSectionEnd = 0.0;
    scanConfirmDragMode = 0;

    const auto file = fileOf (path);
    // The thread only carries this reference along; it is resolved in the message callback, so a
    // card deleted in the meantime is simply not found.
    const juce::WeakReference<RollScanConfirm> card (this);
    const auto shared = currentLoad;
    // The thread shares ownership of the progress report, so it can go on writing there after the
    // card has gone or moved on to another file.
    const auto report = std::make_shared<WaveformRead>();
    waveformRead = report;

    const bool launched = juce::Thread::launch (
        [card, file, loadId, shared, report]
        {
            auto read = readScanWaveformPeaks (file, loadId, *shared, peakBinCount, &report->progress);

            // A superseded read is dropped here: the newer load posts its own
            if (! read.superseded)
                juce::MessageManager::callAsync (
                    [card, loadId, read = std::move (read)]() mutable
                    {
                        if (auto* target = card.get())
                            target->applyWaveform (loadId, std::move (read));
                    });

            // Set for superseded reads too, and after the result was posted.
            report->ended.store (true);
        });

    // Without a thread the card stays in its reading state with the whole file as its section
    if (! launched)
        report->ended.store (true);

    // The progress bar moves at about 30 frames a second while the read runs
    startTimerHz (30);
}

void RollScanConfirm::timerCallback()
{
    // The timer ends itself once the card is closed or the read is over, and the repaint below
    // still runs that last time to show the final state.
    if (! scanConfirmOpen || ! isWaveformReadRunning())
        stopTimer();

    repaintWaveform();
}

void RollScanConfirm::applyWaveform (int loadId, ScanWaveformResult read)
{
    // Catches a result that was already posted when a newer load or a close raised the number; the
    // thread's own check cannot see that case.
    if (loadId != scanConfirmLoadId)
        return;

    stopTimer();
    scanConfirmPeaks = std::move (read.peaks);
    scanConfirmDuration = read.duration;
    // The section starts out as the whole file, which closing the card treats as no section at
    // all.
    scanConfirmSectionStart = 0.0;
    scanConfirmSectionEnd = read.duration;
    fieldOwner.repaint();
}

void RollScanConfirm::dropBpmField()
{
    if (scanConfirmBpmField == nullptr)
        return;

    scanConfirmBpmField->setVisible (false);
    fieldOwner.removeChildComponent (scanConfirmBpmField.get());
    // Deleted later because Escape in the field closes the card from within the field's own
    // callback; deleting it here would destroy an object still on the call stack.
    deleteLater (std::move (scanConfirmBpmField));
}

bool RollScanConfirm::runsStandalone() const
{
    // Decides both whether the tempo match row is drawn and whether closing may set the
    // transport's tempo. Without a host the answer is no.
    return host != nullptr && host->preferences().getPluginFormatName() == "Standalone";
}

bool RollScanConfirm::canReplaceActive() const
{
    const auto* layers = rollScan.getScanLayers();

    if (layers == nullptr)
        return false;

    // Replacing needs an active layer; otherwise a press on that choice leaves the new layer
    // choice in place.
    return layers->activeLayer() != nullptr;
}

//==============================================================================
void RollScanConfirm::closeScanConfirm (bool scan)
{
    // Everything is shut down first, for a cancel and a scan alike. The path, section and choices
    // remain in the members and are read further down.
    scanConfirmOpen = false;
    scanConfirmDragMode = 0;
    panels.close (panelView);
    // A read still running for the card stops at its next block
    currentLoad->store (++scanConfirmLoadId);
    stopTimer();

    // The text has to be taken before the field is dropped on the next line.
    const auto bpmText = scanConfirmBpmField != nullptr ? scanConfirmBpmField->getText().trim() : juce::String();
    dropBpmField();

    const auto file = fileOf (scanConfirmPath);

    // The file test comes last because it may wait on a slow mount and show a toast: a cancelled
    // card or an empty path never gets that far. None of these cases touches the scan's settings.
    if (! scan || rollScan.getScanLayers() == nullptr || scanConfirmPath.isEmpty() || ! rollScan.isScannableFile (file))
    {
        fieldOwner.repaint();
        return;
    }

    // An empty, unreadable or non-positive entry becomes 0, meaning that the audio's tempo is
    // unknown; the analysis then gets the followed tempo and no source tempo.
    const double typed = readNumber (bpmText).value_or (0.0);
    const double audioBpm = std::isfinite (typed) && typed > 0.0 ? typed : 0.0;
    double tempo = tempoFollowedBy (host);

    // Only the Standalone's own transport takes the audio's tempo; a host keeps its own
    if (scanConfirmMatchTempo && audioBpm > 0.0 && runsStandalone() && host->transport().setStandaloneTempo (audioBpm))
        tempo = audioBpm;

    const double start = scanConfirmSectionStart, end = scanConfirmSectionEnd, length = scanConfirmDuration;
    // A section within 0.01 s of both file ends counts as the whole file, and so does one of 0.05
    // s or less. In a 10 s file, 0.005 to 9.995 is scanned whole, while 2 to 10 is partial and
    // adds " [0:02.0-0:10.0]" to the layer's name.
    const bool partial = length > 0.0 && end > start + 0.05 && (start > 0.01 || end < length - 0.01);

    auto name = file.getFileName();

    if (partial)
        name << " [" << formatMinutesSeconds (start) << "-" << formatMinutesSeconds (end) << "]";

    // 0 converts nothing, 1 uses the single-voice tracker and 2 the polyphonic one. The flag is
    // written for each scan, so a skip asked for earlier does not carry over.
    const int convert = std::clamp (scanConfirmConvertMode, 0, 2);
    rollScan.scanConvertSkipped = convert == 0;

    if (convert != 0)
    {
        // Both calls prepare the conversion that follows the scan: it starts only with the CONVERT
        // page chosen and no earlier conversion running or kept.
        setConvertPageTab();
        rollScan.discardExtraction();

        // The choice picks the tracker: sliders tuned by hand for the same tracker are kept
        if (convert == 2 && ! rollScan.polyphonic)
            rollScan.applySoundPreset (4);
        else if (convert == 1 && rollScan.polyphonic)
            rollScan.applySoundPreset (0);
    }

    // The full path is passed because the card's path may be relative. The layer does not own the
    // file, so removing the layer leaves it on disk. -1 is passed for an unknown source tempo and
    // for both section ends when the whole file is scanned.
    const bool added = rollScan.addScanLayer (file.getFullPathName(), tempo, 0.0, name, 0, ! scanConfirmNewLayer, false,
                                              audioBpm > 0.0 ? audioBpm : -1.0, scanConfirmChannel, scanConfirmDetail,
                                              partial ? start : -1.0, partial ? end : -1.0);

    if (added && convert != 0)
        setConvertPageTab();

    // The view centres on what the scan found once it has run
    rollScan.scanCentrePending = rollScan.scanCentrePending || added;

    fieldOwner.repaint();
}

//==============================================================================
float RollScanConfirm::xOfSeconds (double seconds) const noexcept
{
    // The duration must be above 0, since it is the divisor. In a box 600 wide at x 20, second 2.5
    // of a 10 s file lies at 20 + 150 = 170.
    const auto& box = scanConfirmHits.waveform;
    return box.getX() + box.getWidth() * (float) (seconds / scanConfirmDuration);
}

double RollScanConfirm::secondsAtX (float x) const noexcept
{
    const auto& box = scanConfirmHits.waveform;
    // The inverse of xOfSeconds; it needs a box with a width. Positions beyond the sides give the
    // file's start or end, so a drag may leave the box.
    return std::clamp ((double) ((x - box.getX()) / box.getWidth()) * scanConfirmDuration, 0.0, scanConfirmDuration);
}

void RollScanConfirm::press (juce::Point<float> p, float uiScale)
{
    // The first area that contains the press takes it. A press on a section handle is therefore
    // tested before the rule that a press outside the panel cancels.
    const auto& h = scanConfirmHits;
    // Gives the index of the first rectangle under the press, or -1.
    const auto hitIndex = [p] (const auto& rects)
    {
        for (size_t i = 0; i < rects.size(); ++i)
            if (rects[i].contains (p))
                return (int) i;

        return -1;
    };

    if (const int i = hitIndex (h.convert); i >= 0)
        scanConfirmConvertMode = i;
    else if (! h.matchSwitch.isEmpty() && h.matchSwitch.contains (p))
        scanConfirmMatchTempo = ! scanConfirmMatchTempo;
    else if (const int c = hitIndex (h.channel); c >= 0)
        scanConfirmChannel = c;
    else if (const int d = hitIndex (h.detail); d >= 0)
        scanConfirmDetail = detailCodes[(size_t) d];
    else if (const int a = hitIndex (h.addAs); a >= 0)
    {
        if (a == 0)
            scanConfirmNewLayer = true;
        else if (canReplaceActive())
            scanConfirmNewLayer = false;
    }
    else if (h.waveform.contains (p) || onSectionHandle (p, uiScale))
    {
        // While the file is still being read the press only ends here
        if (hasWaveform() && h.waveform.getWidth() > 0.0f)
            pressWaveform (p.x, uiScale);
    }
    else if (h.scan.contains (p))
    {
        // Closing repaints the whole owner, so the smaller repaint at the end is skipped.
        closeScanConfirm (true);
        return;
    }
    else if (h.cancel.contains (p) || ! h.panel.contains (p))
    {
        closeScanConfirm (false);
        return;
    }
    else
        return; // the card's own background

    // A choice or the section changed: only the card looks different
    fieldOwner.repaint (scanConfirmHits.panel.getSmallestIntegerContainer());
}

// The handles stand half outside the box when the section reaches the file's start or end: the part outside still
// takes the press
bool RollScanConfirm::onSectionHandle (juce::Point<float> p, float uiScale) const noexcept
{
    const auto& box = scanConfirmHits.waveform;

    if (! hasWaveform() || box.getWidth() <= 0.0f || p.y < box.getY() || p.y >= box.getBottom())
        return false;

    // The same reach as in pressWaveform and cursorAt. They have to agree, or the cursor would
    // promise a handle that the press does not take.
    const float tolerance = 9.0f * uiScale;
    return std::abs (p.x - xOfSeconds (scanConfirmSectionStart)) <= tolerance
           || std::abs (p.x - xOfSeconds (scanConfirmSectionEnd)) <= tolerance;
}

void RollScanConfirm::pressWaveform (float x, float uiScale)
{
    const float tolerance = 9.0f * uiScale;
    const float startX = xOfSeconds (scanConfirmSectionStart), endX = xOfSeconds (scanConfirmSectionEnd);
    // A file shorter than 0.1 s allows only its own length: 0.04 s gives a minimum of 0.04.
    const double minimum = std::min (minimumSectionSeconds, scanConfirmDuration);

    // Mode 1 drags the start, 2 the end and 3 the whole section. The start is tested first, so it
    // wins when both handles are within reach.
    if (std::abs (x - startX) <= tolerance)
        scanConfirmDragMode = 1;
    else if (std::abs (x - endX) <= tolerance)
        scanConfirmDragMode = 2;
    else if (x > startX && x < endX)
    {
        scanConfirmDragMode = 3;
        // Kept in pixels, so that the section does not jump to put its start under the pointer
        // when the drag begins.
        scanConfirmGrabOffset = x - startX;
    }
    else
    {
        const double at = secondsAtX (x);

        // A press outside the section moves the nearer end there and goes on dragging it. With the
        // section 2 to 4 s of a 10 s file in a box 100 wide at x 0, a press at x 10 is 10 from the
        // start and 30 from the end, so the start moves to 1 s.
        if (std::abs (endX - x) > std::abs (startX - x))
        {
            scanConfirmSectionStart = std::min (at, scanConfirmSectionEnd - minimum);
            scanConfirmDragMode = 1;
        }
        else
        {
            scanConfirmSectionEnd = std::max (at, scanConfirmSectionStart + minimum);
            scanConfirmDragMode = 2;
        }
    }
}

bool RollScanConfirm::drag (float x)
{
    // False tells the caller that no section drag is under way; the tests also rule out a division
    // by zero below.
    if (! scanConfirmOpen || scanConfirmDragMode == 0 || ! (scanConfirmDuration > 0.0)
        || scanConfirmHits.waveform.getWidth() <= 0.0f)
        return false;

    const double duration = scanConfirmDuration;
    const double minimum = std::min (minimumSectionSeconds, duration);
    const double at = secondsAtX (x);

    // The ends cannot cross: with the end at 5 s, dragging the start to 4.97 stops it at 4.9. The
    // inner max keeps the upper limit from falling below 0, because std::clamp is undefined when
    // its limits are reversed.
    if (scanConfirmDragMode == 1)
        scanConfirmSectionStart = std::clamp (at, 0.0, std::max (0.0, scanConfirmSectionEnd - minimum));
    else if (scanConfirmDragMode == 2)
        scanConfirmSectionEnd = std::clamp (at, std::min (duration, scanConfirmSectionStart + minimum), duration);
    else
    {
        // Moving keeps the length, even against the file's ends. In a 10 s file with a box 100
        // wide at x 0, section 2 to 5 grabbed at x 30 has an offset of 10; at x 90 its start would
        // be 8, which is limited to 7, giving 7 to 10.
        const double length = scanConfirmSectionEnd - scanConfirmSectionStart;
        const auto& box = scanConfirmHits.waveform;
        const double moved = (double) ((x - scanConfirmGrabOffset - box.getX()) / box.getWidth()) * duration;
        scanConfirmSectionStart = std::clamp (moved, 0.0, std::max (0.0, duration - length));
        scanConfirmSectionEnd = scanConfirmSectionStart + length;
    }

    repaintWaveform();
    return true;
}

// A section change shows only in the waveform box and its handles, which reach a few pixels beyond its sides
void RollScanConfirm::repaintWaveform()
{
    fieldOwner.repaint (scanConfirmHits.waveform.expanded (16.0f, 2.0f).getSmallestIntegerContainer());
}

bool RollScanConfirm::doubleClick (juce::Point<float> p)
{
    if (! scanConfirmOpen || scanConfirmHits.waveform.isEmpty() || ! scanConfirmHits.waveform.contains (p))
        return false;

    if (scanConfirmDuration > 0.0)
    {
        scanConfirmSectionStart = 0.0;
        scanConfirmSectionEnd = scanConfirmDuration;
        // The presses of the double click may have begun a drag; ending it keeps further pointer
        // movement from shifting the restored section.
        scanConfirmDragMode = 0;
        repaintWaveform();
    }

    // The double click counts as handled even while the duration is still unknown.
    return true;
}

juce::MouseCursor::StandardCursorType RollScanConfirm::cursorAt (juce::Point<float> p, float uiScale) const
{
    using Cursor = juce::MouseCursor::StandardCursorType;
    const auto& h = scanConfirmHits;

    if ((h.waveform.contains (p) && hasWaveform()) || onSectionHandle (p, uiScale))
    {
        const float tolerance = 9.0f * uiScale;
        const float startX = xOfSeconds (scanConfirmSectionStart), endX = xOfSeconds (scanConfirmSectionEnd);

        if (std::abs (p.x - startX) <= tolerance || std::abs (p.x - endX) <= tolerance)
            return Cursor::LeftRightResizeCursor;

        // A hand for dragging inside the section, and a pointing hand outside it, where a press
        // moves the nearer end.
        return p.x > startX && p.x < endX ? Cursor::DraggingHandCursor : Cursor::PointingHandCursor;
    }

    const auto anyContains = [p] (const auto& rects)
    { return std::any_of (rects.begin(), rects.end(), [p] (const auto& r) { return r.contains (p); }); };

    if (h.scan.contains (p) || h.cancel.contains (p) || (! h.matchSwitch.isEmpty() && h.matchSwitch.contains (p))
        || anyContains (h.channel) || anyContains (h.detail) || anyContains (h.addAs))
        return Cursor::PointingHandCursor;

    return Cursor::NormalCursor;
}

} // namespace velmora::ui
