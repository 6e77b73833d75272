/*
 * Turns the snapshot's MIDI events and levels into text lines, value histories and card panels for
 * two kinds of monitor. For logs (kind 1), feedMidiLogs passes each event through the log's filter
 * and takesEvent, formats it once and stores the finished line, which buildMidiLogPanel and
 * logAsText later read back. For watches (kind 0), buildMonitorReadout works out the current
 * values from the snapshot, updateWatchHistories stores them, and buildWatchPanel joins a readout
 * with its history. Both stores are keyed by monitor id. A log's state also holds its pause flag,
 * filter mask and start time, which applyMidiLogChoice changes.
 */
#include "ui/rack/page/LoomworkMonitors.h"

#include "engine/settings/AppSettings.h"
#include "processor/rack/page/RackCardIds.h"
#include "ui/rack/canvas/RackStyle.h"
#include "ui/rack/page/LoomworkCardParts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using Snapshot = LoomworkPageTypes::Snapshot;

namespace
{
template <typename T>
T entryOr (const std::vector<T>& list, int i, T fallback)
{
    return i >= 0 && i < (int) list.size() ? list[(size_t) i] : fallback;
}

// Gives the bit number of an event in a log's filterMask. The order must match the kinds in
// buildMidiLogMenu: 0 notes, 1 pitch bend, 2 pressure, 3 CC, 4 the rest. Status 0xe3 loses its
// channel in the mask, becomes 0xe0 and gives 1, so the log tests it against mask bit 2.
int eventCategory (int status)
{
    switch (status & 0xf0)
    {
        case 0x80:
        case 0x90:
            return 0;
        case 0xe0:
            return 1;
        case 0xa0:
        case 0xd0:
            return 2;
        case 0xb0:
            return 3;
        default:
            return 4;
    }
}

// Decides whether an event belongs to a port of the "in" card, by the port's key: 100 takes the
// notes of all channels, 101..199 those of one channel setting, 200 the four expression kinds
// together, 301..306 a single source. A key outside these takes everything.
bool inputSourceTakes (int source, const Snapshot::MidiEvent& e)
{
    const int type = e.status & 0xf0;
    const bool note = type == 0x80 || type == 0x90;
    const bool cc = type == 0xb0;

    if (source == 200)
        return type == 0xe0 || type == 0xd0 || type == 0xa0 || (cc && (e.data1 == 74 || e.data1 == 10));

    if (source == 301)
        return type == 0xe0;

    if (source == 302)
        return type == 0xd0 || type == 0xa0;

    if (source == 303)
        return cc && e.data1 == 74;

    if (source == 304)
        return cc && e.data1 == 10;

    // Velocity and key are set when a note starts, so these two take note-ons alone. A note-on
    // with velocity 0 is a note-off in MIDI and is left out.
    if (source == 305 || source == 306)
        return type == 0x90 && e.data2 > 0;

    // All sound off (120) and all notes off (123) end notes, so they travel with the note messages
    // although they are controllers.
    const bool notesKind = note || (cc && (e.data1 == 120 || e.data1 == 123));

    if (source == 100)
        return notesKind;

    // Key 101 stands for channel setting 0, which the log prints as AUTO, and key 104 for setting
    // 3.
    if (source >= 101 && source <= 199)
        return notesKind && e.channel == source - 101;

    return true;
}

juce::uint32 lineColour (const Snapshot::MidiEvent& e)
{
    const auto& style = getRackStyle();
    const int type = e.status & 0xf0;

    // Must come before the next test, which takes each remaining 0x90 event as a note-off.
    if (type == 0x90 && e.data2 > 0)
        return style.notesColour.brighter (0.3f).getARGB();

    if (type == 0x80 || type == 0x90)
        return style.notesColour.withMultipliedAlpha (0.75f).getARGB();

    if (type == 0xd0 || type == 0xa0)
        return resolveUiColour (2, 0xffffc93c);

    if (type == 0xb0 && e.data1 == 74)
        return resolveUiColour (3, 0xff3ff0a0);

    if (type == 0xb0 && e.data1 == 10)
        return resolveUiColour (4, 0xff5fe0ff);

    if (type == 0xe0)
        return resolveUiColour (1, 0xff5f7dff);

    return style.textSecondary.getARGB();
}

juce::String padded (juce::String text, int width) { return text.paddedRight (' ', width); }

juce::String controllerName (int cc)
{
    switch (cc)
    {
        case 1:
            return "mod";
        case 6:
            return "data entry";
        case 7:
            return "volume";
        case 10:
            return "pan";
        case 11:
            return "expression";
        case 38:
            return "data lsb";
        case 64:
            return "sustain";
        case 74:
            return "slide";
        case 100:
            return "RPN lsb";
        case 101:
            return "RPN msb";
        case 120:
            return "all sound off";
        case 121:
            return "reset all";
        case 123:
            return "all notes off";
        default:
            return {};
    }
}

// Lists the held notes whose channel index the caller's filter accepts, both as keys and as text.
// It starts at channel 2, as heldNotesPeak does, while heldNotesList also looks at channel 1. The
// filter receives the index into the activity lists, not the note's channel setting.
void heldNotesText (const Snapshot& s, LoomworkPageTypes::MonitorReadout& r, const std::function<bool (int)>& accepts)
{
    const auto& a = s.channelActivity;
    juce::StringArray texts;
    r.kind = 1;

    for (int ch = 2; ch <= 16; ++ch)
    {
        const int note = (int) entryOr (a.note, ch, -1.0f);

        if (note < 0 || ! accepts (ch))
            continue;

        r.keys.push_back ((float) note);
        auto text = sharpNoteName (note, 4);
        const int setting = entryOr (a.noteChannel, ch, 0);

        if (setting >= 1)
            text << " ch" << setting;

        text << " v" << (int) entryOr (a.velocity, ch, 0.0f);
        texts.add (text);
    }

    // Up to three notes are spelled out. From four on, the total is followed by the first three,
    // so the reads of texts[0] to texts[2] stay in range.
    if (texts.size() < 4)
        r.text = texts.joinIntoString ("   ");
    else
        r.text = juce::String (texts.size()) + " NOTES   " + texts[0] + "  " + texts[1] + "  " + texts[2] + " ...";
}

// Finds the held value furthest from zero and keeps its sign: bends of 0.5 and -0.8 give -0.8.
// With no held note the result is 0. Sources 1 to 4 are read as they are; velocity and key are
// divided by 127 to bring them to 0..1.
float heldNotesPeak (const Snapshot& s, int source)
{
    const auto& a = s.channelActivity;
    float best = 0.0f;

    for (int ch = 2; ch <= 16; ++ch)
    {
        const float note = entryOr (a.note, ch, -1.0f);

        if (note < 0.0f)
            continue;

        float v = source == 1   ? entryOr (a.bend, ch, 0.0f)
                  : source == 2 ? entryOr (a.pressure, ch, 0.0f)
                  : source == 3 ? entryOr (a.slide, ch, 0.0f)
                  : source == 4 ? entryOr (a.pan, ch, 0.0f)
                  : source == 5 ? entryOr (a.velocity, ch, 0.0f) / 127.0f
                                : note / 127.0f;

        if (std::abs (v) > std::abs (best))
            best = v;
    }

    return best;
}
} // namespace

std::vector<int> heldNotesList (const Snapshot& s)
{
    std::vector<int> notes;
    const auto& a = s.channelActivity;

    for (int ch = 1; ch <= 16; ++ch)
    {
        const int note = (int) entryOr (a.note, ch, -1.0f);

        if (note >= 0)
        {
            // Velocity is kept within 1..127, and 100 stands in when the list is too short. Note
            // 60 at velocity 100 packs to 60 + 25600 = 25660; a reader gets the note back as the
            // remainder by 256.
            const int velocity =
                ch < (int) a.velocity.size() ? juce::jlimit (1, 127, (int) a.velocity[(size_t) ch]) : 100;
            notes.push_back (note + 256 * velocity);
        }
    }

    return notes;
}

juce::String midiLogNoteText (int note) { return rack::rackNoteName (note) + " (" + juce::String (note) + ")"; }

juce::String formatMidiLogLine (const Snapshot& s, const Snapshot::MidiEvent& e, std::int64_t startTime, int bendRange)
{
    // The fallback rate keeps the division of the time column from being by zero.
    const double rate = s.sampleRate > 0.0 ? s.sampleRate : 48000.0;
    const int type = e.status & 0xf0;
    juce::String message, value;

    if (type == 0x90 && e.data2 > 0)
    {
        message = "NOTE ON";
        value = midiLogNoteText (e.data1) + "  vel " + juce::String (e.data2);
    }
    else if (type == 0x80 || type == 0x90)
    {
        message = "NOTE OFF";
        value = midiLogNoteText (e.data1) + "  vel " + juce::String (e.data2);
    }
    else if (type == 0xa0)
    {
        message = "POLY AT";
        value = midiLogNoteText (e.data1) + "  " + juce::String (e.data2);
    }
    else if (type == 0xb0)
    {
        message = "CC " + juce::String (e.data1);
        value = juce::String (e.data2);

        if (const auto name = controllerName (e.data1); name.isNotEmpty())
            value << "  " << name;
    }
    else if (type == 0xc0)
    {
        message = "PROGRAM";
        value = juce::String (e.data1);
    }
    else if (type == 0xd0)
    {
        message = "PRESSURE";
        value = juce::String (e.data1);
    }
    else if (type == 0xe0)
    {
        // A bend message carries 14 bits, low seven first, with 8192 as the centre. Data bytes 0
        // and 96 give 12288, which is half of the upward range: +24.00 st at a range of 48.
        const int v = e.data2 * 128 + e.data1;
        const double st = (v - 8192) / 8192.0 * bendRange;
        message = "BEND";
        value = juce::String (v) + "  (" + (v >= 8192 ? "+" : "") + juce::String (st, 2) + " st)";
    }
    else
    {
        message = "SYSTEM";
        value = juce::String::toHexString (e.status).toUpperCase();
    }

    const auto hex = [] (int b) { return juce::String::toHexString (b & 0xff).paddedLeft ('0', 2).toUpperCase(); };
    // From 2 on, source packs layer and copy as 2 + 16 x layer + copy, both counted from 0. Source
    // 37 is therefore layer 2, copy 3, and prints as c4. Lower values have no copy.
    const juce::String copy = e.source < 2 ? juce::String ("-") : "c" + juce::String ((e.source - 2) % 16 + 1);
    const juce::String setting = e.channel < 0    ? juce::String ("-")
                                 : e.channel == 0 ? juce::String ("AUTO")
                                                  : "CH" + juce::String (e.channel);

    // Padding widens short texts but cuts nothing, so a text longer than its column pushes the
    // later ones to the right.
    return padded (juce::String ((double) (e.time - startTime) / rate, 3), 9) + padded (copy, 4) + padded (setting, 5)
           + padded ("mpe" + juce::String (e.status % 16 + 1), 6) + padded (message, 10) + padded (value, 26)
           + hex (e.status) + " " + hex (e.data1) + " " + hex (e.data2);
}

bool LoomworkMonitors::takesEvent (const Snapshot::Monitor& m, const Snapshot::MidiEvent& e)
{
    if (m.nodeId.isEmpty())
        return false;

    // The "in" card sees events of source 1 alone; the layer cards below need a source of 2 or
    // more.
    if (m.nodeId == "in")
        return e.source == 1 && inputSourceTakes (m.source, e);

    // The bound has to be tested first, because the layer number is worked out from source - 2.
    if (e.source <= 1 || rack::parseCardIndex (m.nodeId) != (e.source - 2) / 16)
        return false;

    if (m.nodeId.startsWith ("U"))
    {
        // An id without a copy suffix gives a negative number and takes the events of all the
        // layer's copies.
        const int copy = rack::parseIdSuffixOrNone (m.nodeId);
        return copy < 0 || copy == (e.source - 2) % 16;
    }

    // On an "L" card, port keys from 403 up pick a single copy: 405 takes copy 2, counted from 0.
    // Lower keys take the whole layer.
    if (m.nodeId.startsWith ("L") && m.source >= 403)
        return (e.source - 2) % 16 == m.source - 403;

    return true;
}

bool LoomworkMonitors::feedMidiLogs (const Snapshot& s)
{
    bool anyLog = false, changed = false;

    for (const auto& m : s.monitors)
    {
        if (m.kind != 1)
            continue;

        anyLog = true;
        // Creates the log's state the first time its monitor is seen.
        auto& log = midiLogs[m.id];

        // Events that arrive during a pause are skipped, not queued, so resuming does not bring
        // them back.
        if (log.paused)
            continue;

        const auto before = log.lines.size();
        const int range = logBendRange (s, m);

        for (const auto& e : s.midiEvents)
        {
            // The filter works while capturing. Changing it later neither hides lines already
            // stored nor recovers events that were turned away.
            if ((log.filterMask & (1 << eventCategory (e.status))) == 0 || ! takesEvent (m, e))
                continue;

            // A negative start time means that no event was taken yet. The first one taken becomes
            // time zero, and later lines count from it.
            if (log.startTime < 0)
                log.startTime = e.time;

            log.lines.push_back ({ e, formatMidiLogLine (s, e, log.startTime, range), lineColour (e) });
        }

        // Trimmed once after the whole batch, dropping the oldest lines from the front.
        if (log.lines.size() > (size_t) LoomworkPageTypes::MidiLogState::maxLines)
            log.lines.erase (
                log.lines.begin(),
                log.lines.begin()
                    + (std::ptrdiff_t) (log.lines.size() - (size_t) LoomworkPageTypes::MidiLogState::maxLines));

        changed = changed || log.lines.size() != before;
    }

    // This clears up after the last log has gone. While other logs remain, the state of a removed
    // one stays until removeLog is called.
    if (! anyLog)
        midiLogs.clear();

    return changed;
}

void LoomworkMonitors::updateWatchHistories (const Snapshot& s, const LoomworkPortTables& tables)
{
    for (const auto& m : s.monitors)
    {
        if (m.kind != 0)
            continue;

        const auto readout = buildMonitorReadout (s, tables, m);
        auto& history = watchHistories[m.id];

        // A different number of values means that the bars now show something else, so all their
        // histories start afresh. Going from the four expression bars to a single source leaves
        // one empty history.
        if (history.size() != readout.values.size())
            history.assign (readout.values.size(), {});

        for (size_t i = 0; i < readout.values.size(); ++i)
        {
            auto& values = history[i];
            values.push_back (readout.values[i]);

            if (values.size() > 60)
                values.erase (values.begin(), values.begin() + (std::ptrdiff_t) (values.size() - 60));
        }
    }
}

const LoomworkPageTypes::MidiLogState* LoomworkMonitors::findLog (int id) const
{
    const auto it = midiLogs.find (id);
    return it != midiLogs.end() ? &it->second : nullptr;
}

const std::vector<std::vector<float>>* LoomworkMonitors::findHistory (int id) const
{
    const auto it = watchHistories.find (id);
    return it != watchHistories.end() ? &it->second : nullptr;
}

// Works out what a watch shows now, without touching any stored state. An empty node id, an
// unknown port or a missing layer returns a default readout with no title or values.
LoomworkPageTypes::MonitorReadout LoomworkMonitors::buildMonitorReadout (const Snapshot& s,
                                                                         const LoomworkPortTables& tables,
                                                                         const Snapshot::Monitor& m)
{
    LoomworkPageTypes::MonitorReadout r;

    if (m.nodeId.isEmpty())
        return r;

    if (m.nodeId == "in")
    {
        const int port = tables.portIndexForKey ("in", m.source);

        if (port < 0 || port >= (int) tables.inputsCardPorts.size())
            return r;

        // For kind 0 the value is a channel setting: negative for all notes, 0 for auto, otherwise
        // the channel's number. Kind 1 is the four expression sources together, and for other
        // kinds the value picks one source out of 1..6.
        const auto [kind, value] = tables.inputsCardPorts[(size_t) port];

        if (kind == 0)
        {
            const int channel = value;
            heldNotesText (s, r,
                           [&s, channel] (int ch)
                           { return channel < 0 || entryOr (s.channelActivity.noteChannel, ch, 0) == channel; });
            r.title = channel < 0 ? "All notes" : channel == 0 ? "Auto notes" : "Channel " + juce::String (channel);
        }
        else if (kind == 1)
        {
            r.kind = 2;
            r.bipolar = true;
            r.title = "Expression";

            for (int source = 1; source <= 4; ++source)
            {
                r.values.push_back (heldNotesPeak (s, source));
                r.colours.push_back (expressionSourceColour (source).getARGB());
            }
        }
        else
        {
            static const char* const names[] = { "", "BEND", "PRESSURE", "SLIDE", "PAN", "VELOCITY", "KEY" };
            const juce::String name = names[juce::jlimit (1, 6, value)];
            r.kind = 2;
            // Bend and pan can lie on either side of zero; the other sources run from zero up.
            r.bipolar = value == 1 || value == 4;
            r.title = name.substring (0, 1) + name.substring (1).toLowerCase();
            r.values.push_back (heldNotesPeak (s, value));
            r.colours.push_back (expressionSourceColour (value).getARGB());
        }

        return r;
    }

    const int layerIndex = rack::parseCardIndex (m.nodeId);
    const auto* layer = findLayer (s, layerIndex);

    if (layer == nullptr)
        return r;

    const auto layerText = "Layer " + juce::String (layerIndex + 1);

    if (m.nodeId.startsWith ("F"))
    {
        // Applies the same key, velocity and channel test as LoomworkLiveActivity::layerRates, so
        // both must change together to agree on which notes a layer takes.
        heldNotesText (s, r,
                       [&s, layer] (int ch)
                       {
                           const int note = (int) entryOr (s.channelActivity.note, ch, -1.0f);
                           const int velocity = (int) entryOr (s.channelActivity.velocity, ch, 0.0f);
                           const int setting = juce::jlimit (0, 15, entryOr (s.channelActivity.noteChannel, ch, 0));
                           return note >= layer->keyLow && note <= layer->keyHigh && velocity >= layer->velocityLow
                                  && velocity <= layer->velocityHigh && (layer->channelMask & (1 << setting)) != 0;
                       });
        r.title = layerText + " notes";
        return r;
    }

    // From here on, output says what is shown: -2 the layer's MIDI, another negative number the
    // layer's audio, and 0 or more the audio of that copy.
    int output = 0;

    if (m.nodeId.startsWith ("U"))
    {
        output = rack::parseIdSuffixOrNone (m.nodeId);
    }
    else
    {
        const int port = tables.portIndexForKey (m.nodeId, m.source);

        if (port < 0)
            return r;

        output = tables.outputPortRole (m.nodeId, port);
    }

    if (output == -2)
    {
        r.kind = 1;

        // A copy counts when it has a note and is lit; a copy beyond the end of copyLit is taken
        // as not lit.
        for (size_t c = 0; c < layer->copyValues.size(); ++c)
            if (layer->copyValues[c] >= 0 && c < layer->copyLit.size() && layer->copyLit[c])
                r.keys.push_back ((float) layer->copyValues[c]);

        r.text = juce::String ((int) r.keys.size()) + " COPIES PLAYING";
        r.title = layerText + " MIDI";
        return r;
    }

    r.kind = 3;

    if (output < 0)
    {
        r.level = meterLevel (layer->peakLevel);
        r.title = layerText + " audio";
    }
    else
    {
        // Copy levels are scaled by the layer's gain here, while the layer's own peak above is
        // used as it stands. A gain of -20 dB multiplies by 0.1, and -100 dB or less counts as
        // silence.
        const float gain = layer->gainDb <= -100.0f ? 0.0f : std::pow (10.0f, layer->gainDb / 20.0f);
        r.level =
            output < (int) layer->copyLevels.size() ? meterLevel (gain * layer->copyLevels[(size_t) output]) : 0.0f;
        r.title = "Copy " + juce::String (output + 1) + " audio";
    }

    r.values.push_back (r.level);
    r.colours.push_back (getRackStyle().textSecondary.getARGB());
    return r;
}

juce::String LoomworkMonitors::midiLogTitle (const Snapshot& s, const Snapshot::Monitor& m)
{
    if (m.nodeId.isEmpty())
        return "MIDI log";

    if (m.nodeId == "in")
    {
        if (m.source >= 100 && m.source <= 199)
            return "MIDI log  -  notes";

        if (m.source == 200)
            return "MIDI log  -  expression";

        static const char* const names[] = { "", "bend", "pressure", "slide", "pan", "velocity", "key" };
        // Keys 301..306 map to names 1..6. The clamp keeps other keys inside the table, and those
        // below 301 get the empty name.
        return juce::String ("MIDI log  -  ") + names[juce::jlimit (0, 6, m.source - 300)];
    }

    const int layer = rack::parseCardIndex (m.nodeId);
    auto title = "MIDI log  -  layer " + juce::String (layer + 1);

    if (const auto* l = findLayer (s, layer); l != nullptr && l->synthName.isNotEmpty())
        title << "  " << l->synthName;

    // Copies are counted from 1 in titles, so port key 403, which is copy 0 in takesEvent, shows
    // as copy 1.
    if (m.nodeId.startsWith ("U") && rack::parseIdSuffixOrNone (m.nodeId) >= 0)
        title << "  copy " << (rack::parseIdSuffixOrNone (m.nodeId) + 1);
    else if (m.nodeId.startsWith ("L") && m.source >= 403)
        title << "  copy " << (m.source - 402);

    return title;
}

// Picks the range used to turn bends into semitones: the layer's own when it is above 0, otherwise
// the first layer's mpeBendRange, or 48 when there are no layers. Lines are formatted as they
// arrive, so a later change of range leaves the stored ones as they were.
int LoomworkMonitors::logBendRange (const Snapshot& s, const Snapshot::Monitor& m)
{
    if (m.nodeId != "in")
        if (const auto* l = findLayer (s, rack::parseCardIndex (m.nodeId)); l != nullptr && l->bendRange > 0)
            return l->bendRange;

    return s.layers.empty() ? 48 : s.layers.front().mpeBendRange;
}

LoomworkCanvas::Monitor LoomworkMonitors::buildMidiLogPanel (const Snapshot::Monitor& m) const
{
    LoomworkCanvas::Monitor panel;
    panel.kind = 4;

    if (m.nodeId.isEmpty())
    {
        panel.label = "Drag a MIDI wire into WATCH";
        return panel;
    }

    // Shows the newest 18 lines: with 50 stored, the loop starts at 32. The size is compared
    // before subtracting because the unsigned difference would wrap round for a shorter log.
    if (const auto* log = findLog (m.id))
        for (size_t i = log->lines.size() > 18 ? log->lines.size() - 18 : 0; i < log->lines.size(); ++i)
        {
            panel.lines.add (log->lines[i].text);
            panel.lineColours.push_back (juce::Colour (log->lines[i].colour));
        }

    return panel;
}

LoomworkCanvas::Monitor LoomworkMonitors::buildWatchPanel (const LoomworkPageTypes::MonitorReadout& r,
                                                           int monitorId) const
{
    LoomworkCanvas::Monitor panel;
    panel.kind = juce::jmax (0, r.kind);
    panel.bipolar = r.bipolar;
    panel.label = r.text;
    panel.level = r.level;

    for (auto key : r.keys)
        panel.notes.push_back ((int) key);

    for (auto c : r.colours)
        panel.traceColours.push_back (juce::Colour (c));

    // The history is used when it has one list per current value. Otherwise, as before the first
    // updateWatchHistories, each trace gets the current value as its single point.
    if (const auto* history = findHistory (monitorId); history != nullptr && history->size() == r.values.size())
        panel.traces = *history;
    else
        for (auto v : r.values)
            panel.traces.push_back ({ v });

    return panel;
}

juce::String LoomworkMonitors::logAsText (const juce::String& title, const LoomworkPageTypes::MidiLogState& log)
{
    juce::String text = title + "\n" + "time     copy set  mpe   message   value                     bytes\n";

    for (const auto& line : log.lines)
        text << line.text << "\n";

    return text;
}

juce::PopupMenu LoomworkMonitors::buildMidiLogMenu (const juce::String& title,
                                                    const LoomworkPageTypes::MidiLogState& log)
{
    juce::PopupMenu show;
    static const char* const kinds[] = { "Notes", "Pitch bend", "Pressure", "CC", "Other" };

    // Item ids 10..14 stand for mask bits 0..4; applyMidiLogChoice relies on this when it turns an
    // id back into a bit.
    for (int b = 0; b < 5; ++b)
        show.addItem (10 + b, kinds[b], true, (log.filterMask & (1 << b)) != 0);

    show.addSeparator();
    // 31 is all five bits set, so the item is greyed out when nothing is filtered.
    show.addItem (20, "Show everything", log.filterMask != 31);

    juce::PopupMenu menu;
    menu.addSectionHeader (title);
    menu.addItem (1, log.paused ? "Resume" : "Pause");
    // A log that never took a message has nothing to clear (no lines, no time base)
    menu.addItem (2, "Clear", ! log.lines.empty() || log.startTime >= 0);
    menu.addItem (3, "Copy as text  (" + juce::String ((int) log.lines.size()) + " messages)", ! log.lines.empty());
    menu.addSubMenu ("Show", show);
    menu.addSeparator();
    menu.addItem (9, "Remove this log");
    return menu;
}

// Handles the picks that change the log's state alone. Copy (3) and remove (9) return false and
// are left to the caller. A kind's pick flips its bit: id 12 turns mask 31 into 27, which hides
// pressure from then on.
bool LoomworkMonitors::applyMidiLogChoice (LoomworkPageTypes::MidiLogState& state, int id)
{
    if (id == 1)
        state.paused = ! state.paused;
    else if (id == 2)
    {
        state.lines.clear();
        // Makes the next event taken set a new time zero. The pause flag and the filter outlast a
        // clear.
        state.startTime = -1;
    }
    else if (id >= 10 && id <= 14)
        state.filterMask ^= 1 << (id - 10);
    else if (id == 20)
        state.filterMask = 31;
    else
        return false;

    return true;
}

} // namespace velmora::ui
