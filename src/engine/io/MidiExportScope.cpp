/*
 * Decides what a MIDI export contains and how it is written, from the user's settings and the
 * current state of the sources. The settings are first resolved into options, namely the mode,
 * bend range and time window, and then a snapshot pairs those options with the notes and lanes to
 * export. A range that is not available falls back to the whole pattern rather than failing. Only
 * an export of selected notes can yield nothing.
 */
#include "engine/io/MidiExportScope.h"

#include "engine/settings/AppSettings.h"

#include <algorithm>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

// Copies the stored values unchecked. exportModeFor and makeExportOptions bring the format and the
// bend range into bounds later.
MidiExportSettings MidiExportSettings::fromAppSettings()
{
    const auto& s = getAppSettings();
    MidiExportSettings out;
    out.format = s.getInt ("exportMidiFormat");
    out.bendRange = s.getInt ("exportBendRange");
    out.includePressure = s.getBool ("exportIncludePressure");
    out.includeSlide = s.getBool ("exportIncludeSlide");
    out.includePan = s.getBool ("exportIncludePan");
    out.oneTrackPerChannel = s.getBool ("exportOneTrackPerChannel");
    out.range = s.getInt ("exportMidiRange");
    return out;
}

// A format of 0..4 is an explicit choice of mode. Any other value follows the processor's own
// output settings, or gives MPE when there is no processor.
int exportModeFor (const MidiExportSettings& settings, const MidiExportSources& sources)
{
    if (settings.format >= 0 && settings.format <= 4)
        return settings.format;

    if (! sources.processor.has_value())
        return (int) MidiExportMode::mpe;

    if (sources.processor->midiOutputMode == 1)
        return (int) MidiExportMode::bendLane;

    return sources.processor->multiChannelOut ? (int) MidiExportMode::multiChannel : (int) MidiExportMode::mpe;
}

// The loop runs from loopStart to the effective song length, so it needs a length below 100000
// that lies after the start. The pattern is always available.
bool isExportRangeAvailable (MidiExportScope scope, const MidiExportSources& sources)
{
    switch (scope)
    {
        case MidiExportScope::loop:
            return sources.effectiveSongLength < 100000.0 && sources.loopStart < sources.effectiveSongLength;
        case MidiExportScope::selection:
            return sources.hasSelection && sources.selectionEnd > sources.selectionStart;
        case MidiExportScope::song:
            return sources.processor.has_value() && sources.processor->songMode;
        case MidiExportScope::pattern:
            break;
    }

    return true;
}

MidiExportOptions makeExportOptions (const MidiExportSettings& settings, const MidiExportSources& sources)
{
    MidiExportOptions o;
    o.mode = exportModeFor (settings, sources);
    // The lower bound matters most: the bend range is a divisor when bends are computed.
    o.bendRange = std::clamp (settings.bendRange, 1, 96);
    o.includePressure = settings.includePressure;
    o.includeSlide = settings.includeSlide;
    o.includePan = settings.includePan;
    o.oneTrackPerChannel = settings.oneTrackPerChannel;

    // Without a processor these options keep the defaults of MidiExportOptions.
    if (const auto& p = sources.processor)
    {
        o.polyAftertouch = p->pwPressureMode == 1;
        o.tempoBpm = p->tempoBpm;
        o.channelLow = p->multiChLo;
        o.channelHigh = p->multiChHi;
        o.trackName = p->scrivetFile != juce::File() ? p->scrivetFile.getFileNameWithoutExtension() : "Velmora";
    }

    o.timeSigNumerator = sources.timeSigNumerator;
    o.timeSigDenominator = sources.timeSigDenominator;

    // Only the loop and the selection set a window here. The song, the pattern and an unavailable
    // range leave the default bounds in place.
    if (settings.range == (int) MidiExportScope::loop && isExportRangeAvailable (MidiExportScope::loop, sources))
    {
        o.rangeStart = sources.loopStart;
        o.rangeEnd = sources.effectiveSongLength;
    }
    else if (settings.range == (int) MidiExportScope::selection
             && isExportRangeAvailable (MidiExportScope::selection, sources))
    {
        o.rangeStart = sources.selectionStart;
        o.rangeEnd = sources.selectionEnd;
    }

    return o;
}

// Gathers everything the file needs into one value, or gives nullopt when selected notes are
// wanted but none can be exported.
std::optional<MidiExportSnapshot> takeExportMidiSnapshot (MidiExportRequest request, const MidiExportSettings& settings,
                                                          const MidiExportSources& sources, const MidiExportNotes& from)
{
    auto o = makeExportOptions (settings, sources);
    const bool selectionScope = settings.range == (int) MidiExportScope::selection;

    // The caller asks for an export without the selection, so the window makeExportOptions may
    // have set from it is replaced by -1 in both bounds.
    if (request == MidiExportRequest::noSelection && selectionScope)
        o.rangeStart = o.rangeEnd = -1.0;

    std::vector<NoteData> notes;
    // Selected notes are used on a direct request, or when the request follows the settings and
    // these name a selection that is available.
    const bool selection = request == MidiExportRequest::selection
                           || (request == MidiExportRequest::followScope && selectionScope
                               && isExportRangeAvailable (MidiExportScope::selection, sources));

    if (selection)
    {
        // The note sources are optional callbacks, so each is checked before it is called. Ghosted
        // notes are left out, and a selection of nothing else counts as empty.
        if (from.selected)
            for (auto& n : from.selected())
                if (! n.ghosted)
                    notes.push_back (n);

        if (notes.empty())
            return std::nullopt;

        double first = notes.front().start, last = notes.front().start + notes.front().length;

        for (auto& n : notes)
        {
            first = std::min (first, n.start);
            last = std::max (last, n.start + n.length);
        }

        // Notes that together span no time cannot form a window. The negated test also rejects
        // NaN.
        if (! (last > first))
            return std::nullopt;

        // The earliest selected note starts the file.
        o.rangeStart = first;
        // The window is fitted to the notes actually kept, replacing the selection bounds from the
        // sources. Kept notes at beats 5..6 and 7..9 give 5..9.
        o.rangeEnd = last;
    }
    else if (settings.range == (int) MidiExportScope::song && isExportRangeAvailable (MidiExportScope::song, sources)
             && from.song)
        notes = from.song();
    else if (from.pattern)
        notes = from.pattern();

    return MidiExportSnapshot { o, std::move (notes), from.lanes };
}

// Returns an empty string when there is nothing to export, so callers must check for it.
juce::String writeExportMidiFile (MidiExportRequest request, const MidiExportSettings& settings,
                                  const MidiExportSources& sources, const MidiExportNotes& from)
{
    const auto snapshot = takeExportMidiSnapshot (request, settings, sources, from);

    if (! snapshot.has_value())
        return {};

    return buildExportMidiFile (snapshot->options, snapshot->notes, snapshot->lanes, "Velmora_export");
}

juce::String exportModeName (int mode)
{
    // The order must match the mode numbers 0..4 that exportModeFor returns. An index outside them
    // is clamped to the nearest name.
    static const char* const names[] { "Notes only", "Note steps", "Bend lane", "MPE", "Multi-channel" };
    return names[std::clamp (mode, 0, 4)];
}

// Builds the tile's text from the same mode and range checks as the export, so that it names the
// fallback and not an unavailable range.
juce::String dragTileTextFor (bool hasContent, int selectedCount, const MidiExportSettings& settings,
                              const MidiExportSources& sources)
{
    if (! hasContent)
        return "DRAG MIDI  |  Nothing to export yet  |  Click: export options";

    juce::String scope;

    // Selected notes take precedence over the range in the settings.
    if (selectedCount > 0)
        scope = juce::String (selectedCount) + (selectedCount == 1 ? " selected note" : " selected notes");
    else if (settings.range == (int) MidiExportScope::loop && isExportRangeAvailable (MidiExportScope::loop, sources))
        scope = "the loop";
    else if (settings.range == (int) MidiExportScope::song && isExportRangeAvailable (MidiExportScope::song, sources))
        scope = "the song";
    else
        scope = "the whole scrivet";

    // The two bytes are the UTF-8 form of the plus-minus sign, so they must go through fromUTF8.
    const juce::String range = juce::String::fromUTF8 ("\xc2\xb1") + juce::String (settings.bendRange);
    static const char* const modes[] { "notes only", "note steps", "bend lane ", "MPE ", "multi-channel " };
    const int mode = std::clamp (exportModeFor (settings, sources), 0, 4);
    // Modes from 2 upwards use pitch bend, so they show the bend range, as in "MPE ±48". Their
    // names end in a space to separate the two.
    const juce::String modeText = juce::String (modes[mode]) + (mode >= 2 ? range : juce::String());

    return "Drag into your DAW: " + scope + ", " + modeText + "  |  Click: export options";
}

} // namespace velmora::engine
