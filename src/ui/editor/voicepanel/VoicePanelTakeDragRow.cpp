/*
 * Shows the current audio take as a row that can be dragged out, opened and trashed, and wires
 * that row into the voice panel. The half-second timer and the trash action both go through
 * refresh, which compares the take's path with the one shown and, on a change, rebuilds the peaks,
 * reports to onTakeChanged and repaints. Painting uses those cached peaks but looks the file up
 * again, as the mouse handlers do. The owner must be set before the first refresh, or the row
 * finds no take.
 */
#include "ui/editor/voicepanel/VoicePanelTakeDragRow.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "model/platform/DesktopOpen.h"
#include "model/platform/Trash.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoicePanelState.h"
#include "ui/platform/ExternalFileDrag.h"
#include "ui/widgets/Fonts.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** A path names a take only when it is an absolute path to an existing file (not a folder). */
juce::File existingTakeFile (const juce::String& path)
{
    // juce::File expects an absolute path and asserts in debug builds on a relative one, so the
    // text is checked before a File is built from it.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};

    const juce::File file (path);
    return file.existsAsFile() ? file : juce::File();
}
} // namespace

VoiceSettingsComponent::TakeDragRow::TakeDragRow()
    : openTake ([] (const juce::File& file) { return platform::openWithDesktop (file); })
{
    // Two ticks a second, each running refresh, so nobody has to announce a new or deleted take to
    // the row.
    startTimer (500);
}

VoiceSettingsComponent::TakeDragRow::~TakeDragRow() { stopTimer(); }

juce::File VoiceSettingsComponent::TakeDragRow::getTakeFile() const
{
    if (owner == nullptr)
        return {};

    // The latest take file, which a take recorded on Play leaves when it ends
    if (auto latest = existingTakeFile (owner->getVoice().voicePanelState.latestTakeFile); latest != juce::File())
        return latest;

    // Else the audio the roll's active scan layer shows
    if (const auto* layer = owner->getSide().getScanLayers().activeLayer())
        return existingTakeFile (layer->sourcePath);

    return {};
}

void VoiceSettingsComponent::TakeDragRow::loadPeaks (const juce::File& file)
{
    // Cleared before anything can fail, so an unreadable or empty file leaves no bars of the
    // previous take behind.
    peaks.clear();
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr || reader->lengthInSamples <= 0)
        return;

    // 90 slices, each read for up to 256 samples of its first channel: short files overlap their slices
    const auto length = reader->lengthInSamples;
    peaks.assign ((size_t) numPeaks, 0.0f);
    juce::AudioBuffer<float> buffer (1, 256);
    buffer.clear();

    // With 90000 samples, slice 1 starts at 1000 and reads 1000 to 1255; with 100 samples, slice
    // 89 starts at 98 and reads only 2. At most 90 * 256 = 23040 samples are read however long the
    // take is, which keeps this short enough for the message thread.
    for (int i = 0; i < numPeaks; ++i)
    {
        const auto start = (juce::int64) ((double) i / (double) numPeaks * (double) length);
        const int n = (int) std::min<juce::int64> (length - start, 256);

        if (n <= 0)
            break;

        reader->read (&buffer, 0, n, start, true, false);
        peaks[(size_t) i] = buffer.getMagnitude (0, 0, n);
    }
}

void VoiceSettingsComponent::TakeDragRow::refresh()
{
    const auto file = getTakeFile();
    const auto path = file.getFullPathName();

    // The path alone decides, so an unchanged take costs a tick no file reading. shownPath starts
    // empty, which means a first refresh without a take also ends here and onTakeChanged is not
    // called.
    if (path == shownPath)
        return;

    // Stored before the load and whatever its outcome, so a file that cannot be read is tried once
    // and not again on every tick.
    shownPath = path;
    peaks.clear();

    if (file != juce::File())
        loadPeaks (file);

    if (onTakeChanged)
        onTakeChanged (file != juce::File());

    repaint();
}

void VoiceSettingsComponent::TakeDragRow::trashTake()
{
    const auto file = getTakeFile();

    if (file == juce::File() || ! file.existsAsFile() || owner == nullptr)
        return;

    const auto name = file.getFileName();
    auto& services = owner->getServices();

    // Success needs both the call's own result and the file really being gone from its place.
    if (model::trash::moveToTrash (file) && ! file.exists())
    {
        auto& latest = owner->getVoice().voicePanelState.latestTakeFile;

        // The trashed file may have come from the active scan layer instead; then the latest path
        // names something else and stays as it is.
        if (latest.equalsIgnoreCase (file.getFullPathName()))
            latest.clear();

        services.showToast ("Moved to Trash: " + name, "Recoverable from the Trash if you need it back.");
    }
    else
    {
        services.showToast ("Could not delete " + name, "The file may be open in another program.");
    }

    // Another file may now be the take, for example the scan layer's once the latest path is
    // cleared, so the row looks again at once instead of waiting for the timer.
    refresh();
    repaint();
}

void VoiceSettingsComponent::TakeDragRow::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (getTakeFile() != juce::File() ? juce::MouseCursor::DraggingHandCursor
                                                  : juce::MouseCursor::NormalCursor);
}

void VoiceSettingsComponent::TakeDragRow::mouseDrag (const juce::MouseEvent& e)
{
    // One drag per press, once the mouse has really moved
    if (dragStarted || e.getDistanceFromDragStart() < 4)
        return;

    if (const auto file = getTakeFile(); file != juce::File())
    {
        // Set before the drag begins, so further move events of this press return early; mouseDown
        // resets it for the next press.
        dragStarted = true;
        startExternalFileDrag ({ file.getFullPathName() });
    }
}

void VoiceSettingsComponent::TakeDragRow::mouseDoubleClick (const juce::MouseEvent&)
{
    // An empty std::function throws when called, so a cleared openTake makes the double click do
    // nothing.
    if (const auto file = getTakeFile(); file != juce::File() && openTake)
        openTake (file);
}

void VoiceSettingsComponent::TakeDragRow::paint (juce::Graphics& g)
{
    const auto* panel = findParentComponentOfClass<VoiceSettingsComponent>();
    // Outside a voice panel there is no scale to ask for, and the row draws at its natural size.
    const float scale = panel != nullptr ? panel->getUiScale() : 1.0f;
    const auto bounds = getLocalBounds().toFloat();
    const float width = bounds.getWidth(), height = bounds.getHeight();

    // The raised card
    const auto card = bounds.reduced (0.5f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff1a1a22), card.getY(),
                                                       juce::Colour (0xff121218), card.getBottom()));
    g.fillRoundedRectangle (card, 2.0f);
    g.setColour (juce::Colour (0xff3a3a48));
    g.drawRoundedRectangle (card, 2.0f, 0.8f);
    g.setFont (makeUiFontSemiBold (11.0f * scale));

    const auto file = getTakeFile();

    if (file == juce::File())
    {
        g.setColour (juce::Colour (0xff64748b));
        g.drawText ("No audio take yet", bounds, juce::Justification::centred, false);
        return;
    }

    // The overview takes 40 % of the row but no more than 120 pixels: a row 200 wide gives it 80,
    // a row 400 wide gives it 120.
    const float overview = std::min ({ width * 0.4f, 120.0f, width });
    paintOverview (
        g, { width - overview + 3.0f, 3.0f, std::max (overview - 6.0f, 0.0f), std::max (height - 6.0f, 0.0f) }, scale);

    // In a row 400 wide, 280 pixels remain: the glyph takes 20, and the name starts at 24 with 252
    // to spare. The max with zero keeps a very narrow row from producing a negative width.
    const float rest = width - overview;
    const float glyph = std::min (rest, 20.0f);
    g.setColour (juce::Colour (0xff22c55e));
    g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x93")),
                juce::Rectangle<float> (0.0f, 0.0f, glyph, height), juce::Justification::centred, false);
    g.setColour (juce::Colour (0xffcbd5e1));
    g.drawText (file.getFileName() + "  - drag out",
                juce::Rectangle<float> (glyph + 4.0f, 0.0f, std::max (rest - glyph - 8.0f, 0.0f), height),
                juce::Justification::centredLeft, true);
}

void VoiceSettingsComponent::setUpTakeRow()
{
    // The panel owns the row through this pointer, as a JUCE parent does not own its children.
    // addChildComponent leaves it invisible until something shows it.
    takeRow = std::make_unique<TakeDragRow>();
    takeRow->owner = editor;
    addChildComponent (*takeRow);

    // Trash works on the row's take, and only while there is one
    auto& trash = sourcePart.takeTrashButton;
    // Needed because the first refresh reports nothing when there is no take.
    trash.setEnabled (false);
    trash.onClick = [this] { takeRow->trashTake(); };
    takeRow->onTakeChanged = [&trash] (bool hasTake) { trash.setEnabled (hasTake); };
    // Comes last: it needs the owner to find the take and the callback to enable the button for a
    // take that already exists.
    takeRow->refresh();
}

void VoiceSettingsComponent::TakeDragRow::paintOverview (juce::Graphics& g, juce::Rectangle<float> box, float scale)
{
    g.setColour (juce::Colour (0xff0b1322));
    g.fillRoundedRectangle (box, 2.0f);

    if (peaks.empty())
        return;

    // Dereferencing is valid only because the empty case has returned above.
    const float loudest = *std::max_element (peaks.begin(), peaks.end());
    const bool silent = loudest < 0.001f;
    // Bars are scaled to the loudest slice, so a quiet take still fills the box. Below 0.001 the
    // factor stays 1, which avoids dividing by zero and blowing faint noise up to full height.
    const float norm = silent ? 1.0f : 1.0f / loudest;
    const float n = (float) peaks.size();
    const float middle = box.getY() + box.getHeight() * 0.5f;
    g.setColour (juce::Colour (silent ? 0xff64748b : 0xaa38bdf8));

    for (size_t i = 0; i < peaks.size(); ++i)
    {
        // In a box 22 high with a loudest peak of 0.5, norm is 2 and a peak of 0.25 reaches 0.25 *
        // 2 * 10 = 5 pixels each way from the middle. The floor of 0.5 leaves a line one pixel
        // high where the slice is silent.
        const float reach = std::max (peaks[i] * norm * (box.getHeight() * 0.5f - 1.0f), 0.5f);
        g.fillRect (box.getX() + (float) i * box.getWidth() / n, middle - reach,
                    std::max (box.getWidth() / n - 0.5f, 1.0f), 2.0f * reach);
    }

    // A take with nothing in it says so, and the rest of the row reads small
    if (silent)
    {
        g.setFont (makeUiFontSemiBold (8.0f * scale));
        g.setColour (juce::Colour (0xff64748b));
        g.drawText ("silent", box, juce::Justification::centred, false);
    }
}

} // namespace velmora::ui
