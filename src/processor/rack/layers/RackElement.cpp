/*
 * Turns the running rack into a "Loomwork" XML element and rebuilds the rack from one. Reading
 * clears the rack, restores the rack-wide settings, then loads layer by layer: flags, effects,
 * plug-in, mix and routes, and last the playing copies. A layer whose plug-in cannot be made keeps
 * its element, which is written back until the layer runs. After a read, the element is remembered
 * together with what the running rack would write at that moment, so that a later save with equal
 * output returns the element as it was read. The document, the layers and one re-entrant lock are
 * shared by both directions.
 */
#include "processor/rack/layers/RackElement.h"

#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/platform/PluginGuard.h"
#include "processor/rack/layers/RackReadDefaults.h"

#include "model/notes/text/NumberText.h"
#include "processor/rack/graph/TreeDifferences.h"

#include <optional>
#include <set>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{
namespace
{
int intOf (const juce::XmlElement& e, const char* name, int fallback) { return e.getIntAttribute (name, fallback); }
// Any non-zero number counts as on: "1" and "2" are on, while "0", text without a number and a
// missing attribute are off.
bool flagOf (const juce::XmlElement& e, const char* name) { return e.getIntAttribute (name, 0) != 0; }
/** A number of the element as a float within lo..hi (a double that is finite may still be too large for one). */
float floatOf (const juce::XmlElement& e, const char* name, float fallback, float lo, float hi)
{
    return readFloatAttribute (e, name, fallback, lo, hi);
}

/** A card's place on the rack page: far beyond any page, but never past what the page's integer maths holds. */
constexpr float maxCardPosition = 1.0e6f;

/** A route's curve and times have no range of their own; any finite float works in the route's maths. */
constexpr float maxFloat = std::numeric_limits<float>::max();
// An off flag leaves no attribute, which flagOf reads back as off. Settings that are on by default
// are therefore stored inverted, as "noNotes" and "noAudio" are.
void setFlag (juce::XmlElement& e, const char* name, bool on)
{
    if (on)
        e.setAttribute (name, "1");
}

// The layers 0, 3 and 5 become "0 3 5". An empty list becomes empty text, which splitLayers turns
// back into an empty list.
juce::String joinLayers (const std::vector<int>& layers)
{
    juce::StringArray parts;

    for (auto l : layers)
        parts.add (juce::String (l));

    return parts.joinIntoString (" ");
}

std::vector<int> splitLayers (const juce::String& text)
{
    std::vector<int> result;

    // Two spaces in a row give an empty token; without the check below it would read as layer 0.
    for (const auto& token : juce::StringArray::fromTokens (text, " ", ""))
        if (token.isNotEmpty())
            result.push_back (token.getIntValue());

    return result;
}

// The element made by JUCE has the tag "PLUGIN", the one readDescription looks for.
std::unique_ptr<juce::XmlElement> descriptionElement (const juce::PluginDescription& d) { return d.createXml(); }

// Takes the first "PLUGIN" child. False means that there is none or that it holds no usable
// description, and callers must not go on with out then.
bool readDescription (const juce::XmlElement& parent, juce::PluginDescription& out)
{
    const auto* e = parent.getChildByName ("PLUGIN");
    return e != nullptr && out.loadFromXml (*e);
}

// -1 and 32 to 39 pass unchanged; other values go to the nearest end of 0 to 15. So 20 and 40 both
// become 15, and -5 becomes 0.
int clampOut (int v) { return v == -1 || (v >= 32 && v <= 39) ? v : juce::jlimit (0, 15, v); }

/** A copy of a read element to keep and write back as read: an attribute given twice keeps only its first value,
    the one every reader takes, so that what is written reads back the same. */
std::unique_ptr<juce::XmlElement> keptCopy (const juce::XmlElement& read)
{
    auto copy = std::make_unique<juce::XmlElement> (read);
    // The elements still to be visited wait on a list instead of the call stack, so deeply nested
    // input cannot exhaust the stack. Only attributes change during the walk, so the pointers stay
    // valid.
    std::vector<juce::XmlElement*> pending { copy.get() };

    while (! pending.empty())
    {
        auto* e = pending.back();
        pending.pop_back();
        juce::StringArray names, values;
        std::set<juce::String> seen;

        for (int i = 0; i < e->getNumAttributes(); ++i)
        {
            // The insertion fails for a name met before on this element, which drops the later
            // value: a="1" b="2" a="3" keeps a="1" b="2".
            if (! seen.insert (e->getAttributeName (i)).second)
                continue;

            names.add (e->getAttributeName (i));
            values.add (e->getAttributeValue (i));
        }

        // Differing counts mean that a name was repeated; other elements keep their attribute list
        // untouched.
        if (names.size() != e->getNumAttributes())
        {
            // Setting an attribute changes the first one of that name and would leave its repeats
            // in place, so the list is emptied and filled again in the old order.
            e->removeAllAttributes();

            for (int i = 0; i < names.size(); ++i)
                e->setAttribute (names[i], values[i]);
        }

        for (auto* child : e->getChildIterator())
            pending.push_back (child);
    }

    return copy;
}
} // namespace

RackElementIO::RackElementIO (RackDocument& d, std::array<Rack, RackDocument::numLayers>& l,
                              juce::CriticalSection& rackLock)
    : doc (d)
    , layers (l)
    , lock (rackLock)
{
}

// These values reach the plug-ins and copies made from now on; nothing already running is prepared
// again here. A rate of zero, below zero or not a number falls back to 48000, and a block below 1
// to 512.
void RackElementIO::setPlaybackDetails (double rate, int block) noexcept
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    blockSize = block >= 1 ? block : 512;
}

// The result is not null: without a root or a rack in it, the caller gets an element tagged
// "none". Passing that to applyRackStateElement clears the rack, since the readers check the tag
// before they load layers.
std::unique_ptr<juce::XmlElement> RackElementIO::rackElementOf (const juce::XmlElement* root)
{
    if (root != nullptr)
        if (const auto* e = root->getChildByName ("Loomwork"))
            return keptCopy (*e);

    return std::make_unique<juce::XmlElement> ("none");
}

void RackElementIO::noteSkipped (const juce::String& name) { doc.skippedRackPlugins.addIfNotAlreadyThere (name); }

//==================================================================================================
void RackElementIO::writeEffect (juce::XmlElement& e, EffectSlot& fx, bool withStates)
{
    // The parent element takes ownership of the child, hence the release.
    e.addChildElement (descriptionElement (fx.description).release());

    if (! withStates)
        return;

    // A running effect writes its live state; one without an instance, or one that faulted, the state it was
    // read, made or last written with.
    juce::MemoryBlock live;

    // The state goes into a separate buffer first, so a failed call leaves fx.state as it was. A
    // successful one updates the slot too, which makes writing with states a change to the rack
    // that needs the lock.
    if (fx.instance != nullptr && pluginguard::getState (*fx.instance, live))
        fx.state = live;

    if (fx.state.getSize() > 0)
        e.setAttribute ("state", fx.state.toBase64Encoding());
}

namespace
{
// Two nulls are equal and one null is not, so a rack that writes nothing can still count as
// unchanged. Attribute order matters in the comparison, which suits two elements built by the same
// writer.
bool sameForm (const juce::XmlElement* a, const juce::XmlElement* b)
{
    return a == nullptr || b == nullptr ? a == b : a->isEquivalentTo (b, false);
}
} // namespace

void RackElementIO::writeRackState (juce::XmlElement& parent, bool withStates)
{
    // Only the message thread changes the rack, and a write without plug-in states changes nothing of it: there
    // (the edit history writes the rack after every gesture) the rack is read without the lock, which the host's
    // save and the audio thread's idle render wait on.
    std::optional<juce::ScopedLock> sl;

    // The lock sits in an optional so that, once taken, it is held to the end of the function,
    // through the comparison with lastRead as well.
    if (withStates || ! juce::MessageManager::existsAndIsCurrentThread())
        sl.emplace (lock);

    // Null here means the rack is off and no layer is in use or waiting. If the rack wrote nothing
    // right after the read either, null equals null below and the read element is still written
    // back.
    auto running = writeRunningRack (withStates);

    // Saved unchanged since the last read: the read element goes back as it was read.
    if (withStates && lastRead.element != nullptr && sameForm (running.get(), lastRead.written.get()))
        parent.addChildElement (new juce::XmlElement (*lastRead.element));
    else if (running != nullptr)
        parent.addChildElement (running.release());

    if (withStates)
        selfCheck.check (parent);
}

// The result is also the yardstick for an unchanged rack, so it must depend on the rack's state
// alone: a changing value or child order in it would make each save look like an edit.
std::unique_ptr<juce::XmlElement> RackElementIO::writeRunningRack (bool withStates)
{
    // Written whenever the rack is on or any layer is in use (or waits for its plug-in), on or off.
    bool anyLayer = false;

    for (const auto& record : doc.layers)
        anyLayer = anyLayer || record.inUse || record.stored != nullptr;

    // Bus effects, monitors and cards do not count here: with the rack off and no layer in use or
    // waiting, they are not written.
    if (! doc.rackDrivesSound.load() && ! anyLayer)
        return {};

    auto element = std::make_unique<juce::XmlElement> ("Loomwork");
    auto* rack = element.get();
    rack->setAttribute ("on", doc.rackDrivesSound.load() ? 1 : 0);

    // Written only when off, since a missing attribute reads as on.
    if (! doc.multicore.load())
        rack->setAttribute ("multicore", "0");

    setFlag (*rack, "byChan", doc.byChan);
    setFlag (*rack, "fxReturn", doc.fxReturn);

    for (int bus = 0; bus < RackDocument::numBusChains; ++bus)
    {
        for (auto& fx : doc.busEffects[(size_t) bus])
        {
            auto* e = rack->createNewChildElement ("BusFx");
            e->setAttribute ("bus", bus);
            // Written as 0 as well as 1, because readEffect tells a missing attribute from a
            // stored 0 and records the difference in midiSetting.
            e->setAttribute ("midi", fx.settings->midi.load() ? 1 : 0);

            if (fx.settings->noteChannel.load() != -1)
                e->setAttribute ("noteCh", fx.settings->noteChannel.load());

            setFlag (*e, "bypass", fx.settings->bypass.load());
            e->setAttribute ("mix", (double) fx.settings->mix.load());
            writeEffect (*e, fx, withStates);
        }
    }

    for (const auto& m : doc.monitors)
    {
        auto* e = rack->createNewChildElement ("Monitor");
        e->setAttribute ("id", m.id);
        e->setAttribute ("from", m.from);
        e->setAttribute ("port", m.port);

        if (m.type != 0)
            e->setAttribute ("type", m.type);
    }

    for (const auto& id : doc.outNodes)
        rack->createNewChildElement ("OutNode")->setAttribute ("id", id);

    for (const auto& card : doc.zoneCards)
    {
        auto* e = rack->createNewChildElement ("ZoneCard");
        e->setAttribute ("id", card.id);
        // Version 2 leaves point into the card's list of zones. The reader takes a card without
        // this number as version 1, in which a leaf carries its own list of layers.
        e->setAttribute ("v", 2);

        for (size_t i = 0; i < card.leaves.size(); ++i)
        {
            auto* leaf = e->createNewChildElement ("Leaf");
            const auto& l = card.leaves[i];
            // A leaf beyond the end of leafZone is taken to be in zone 0.
            const auto zone = i < card.leafZone.size() ? card.leafZone[i] : 0;
            leaf->setAttribute ("lo", l.lo);
            leaf->setAttribute ("hi", l.hi);
            leaf->setAttribute ("vlo", l.vlo);
            leaf->setAttribute ("vhi", l.vhi);
            leaf->setAttribute ("zone", zone);
            // The layers are repeated on the leaf in the version 1 form; applyRackGlobals takes
            // them from the "Zone" elements when the version is 2. A zone index outside the card's
            // zones gives empty text.
            leaf->setAttribute ("layers", zone >= 0 && zone < card.zoneCount() ? joinLayers (card.zones[(size_t) zone])
                                                                               : juce::String());
        }

        for (const auto& zone : card.zones)
            e->createNewChildElement ("Zone")->setAttribute ("layers", joinLayers (zone));

        for (const auto& p : card.unlinked)
        {
            auto* u = e->createNewChildElement ("Unlinked");
            u->setAttribute ("axis", p.axis);
            u->setAttribute ("a", p.a);
            u->setAttribute ("b", p.b);
        }
    }

    // These "Node" elements are direct children of the rack. The graph has elements of the same
    // tag, but deeper down, and a search through direct children does not mix the two.
    for (const auto& [id, position] : doc.cardPositions)
    {
        auto* e = rack->createNewChildElement ("Node");
        e->setAttribute ("id", id);
        e->setAttribute ("x", (double) position.x);
        e->setAttribute ("y", (double) position.y);
    }

    if (doc.rackRouting != nullptr && doc.rackRouting->getNumChildElements() > 0)
    {
        // A copy, because the states are stripped from it or filled into it below while the
        // document's own routing must stay as it is.
        auto* graph = new juce::XmlElement (*doc.rackRouting);

        if (! withStates)
        {
            for (auto* node : graph->getChildWithTagNameIterator ("Node"))
                node->removeAttribute ("state");

            // Definitions hold nodes of their own one level down, and their states have to go too.
            for (auto* def : graph->getChildWithTagNameIterator ("Def"))
                for (auto* node : def->getChildWithTagNameIterator ("Node"))
                    node->removeAttribute ("state");
        }
        else if (writeGraphEffectStates != nullptr)
        {
            writeGraphEffectStates (*graph);
        }

        rack->addChildElement (graph);
    }

    for (int i = 0; i < RackDocument::numLayers; ++i)
    {
        const auto& record = doc.layers[(size_t) i];

        // An active layer is written from what runs. A layer still waiting for its plug-in writes
        // the element it was read from, so a missing plug-in does not cost the user its settings.
        if (doc.isLayerActive (i))
            writeLayer (*rack, i, withStates);
        else if (record.stored != nullptr)
            rack->addChildElement (new juce::XmlElement (*record.stored));
    }

    return element;
}

// Attributes at their default are mostly left out, so the defaults tested here must equal the
// fallbacks in applyLayerFlags and applyLayerMixAndRoutes. "lines", for example, is omitted at 15
// and read as 15 when missing; changing one side alone would change saved racks.
void RackElementIO::writeLayer (juce::XmlElement& parent, int i, bool withStates)
{
    auto& record = doc.layers[(size_t) i];
    const auto& f = record.flags;
    auto& layer = layers[(size_t) i];
    const auto& s = layer.settings;
    auto* e = parent.createNewChildElement ("Layer");

    e->setAttribute ("i", i);
    setFlag (*e, "noteFilter", f.noteFilter);
    setFlag (*e, "transposer", f.transposer);
    setFlag (*e, "split", f.split);

    if (f.defIns != 15)
        e->setAttribute ("defIns", f.defIns);

    // The running count wins. With no copies running, layer 0 writes doc.mainCopies, while another
    // layer writes its record's count but at least 1: a record of 4 gives 4, and a record of 0
    // gives 1.
    const auto running = layer.copyCount();
    e->setAttribute ("copies", i == 0 ? (running > 0 ? running : doc.mainCopies)
                                      : juce::jmax (1, running > 0 ? running : record.copies));
    setFlag (*e, "whole", i == 0 ? doc.mainWhole : f.whole);
    setFlag (*e, "modeSet", f.modeSet);
    e->setAttribute ("zlo", s.zlo.load());
    e->setAttribute ("zhi", s.zhi.load());
    e->setAttribute ("gain", (double) s.gain.load());
    setFlag (*e, "mute", s.mute.load());
    e->setAttribute ("out", s.out.load());

    if (s.midi.load() > 0)
        e->setAttribute ("midi", s.midi.load());

    if (s.bend.load() > 0)
        e->setAttribute ("bend", s.bend.load());

    setFlag (*e, "glide", s.glide.load());

    if (s.tr.load() != 0)
        e->setAttribute ("tr", s.tr.load());

    setFlag (*e, "noNotes", ! s.notes.load());

    if (s.lines.load() != 15)
        e->setAttribute ("lines", s.lines.load());

    if (s.chans.load() != 65535)
        e->setAttribute ("chans", (int) s.chans.load());

    if (s.srcs.load() != 65535)
        e->setAttribute ("srcs", (int) s.srcs.load());

    setFlag (*e, "audioSplit", f.audioSplit);
    setFlag (*e, "util", f.util);

    if (f.copyUtil != 0)
        e->setAttribute ("copyUtil", f.copyUtil);

    setFlag (*e, "noAudio", ! s.audio.load());

    // The two bounds go out as a pair once either is narrower than 1 to 127: a range of 1 to 100
    // writes both.
    if (s.vlo.load() > 1 || s.vhi.load() < 127)
    {
        e->setAttribute ("vlo", s.vlo.load());
        e->setAttribute ("vhi", s.vhi.load());
    }

    if (s.pan.load() != 0.0f)
        e->setAttribute ("pan", (double) s.pan.load());

    if (s.send.load() > 0.0f)
        e->setAttribute ("send", (double) s.send.load());

    // Layer 0 gets no share, state or plug-in description here, and loadLayerFromState returns
    // before reading them for it.
    if (i > 0)
    {
        e->setAttribute ("share", record.share);

        if (withStates && record.plugin != nullptr)
        {
            // A leader that faulted is not asked again: it keeps the state it was read, made or last written with.
            juce::MemoryBlock live;

            // As in writeEffect, a failed call leaves the record's state alone, and that state is
            // what gets written.
            if (pluginguard::getState (*record.plugin, live))
                record.state = live;

            e->setAttribute ("state", record.state.toBase64Encoding());
        }
    }

    for (auto& fx : record.effects)
    {
        auto* x = e->createNewChildElement ("Fx");
        setFlag (*x, "bypass", fx.settings->bypass.load());
        x->setAttribute ("mix", (double) fx.settings->mix.load());
        x->setAttribute ("midi", fx.settings->midi.load() ? 1 : 0);

        if (fx.settings->noteChannel.load() != -1)
            x->setAttribute ("noteCh", fx.settings->noteChannel.load());

        setFlag (*x, "perNote", fx.perNote);
        writeEffect (*x, fx, withStates);
    }

    for (int k = 0; k < Rack::maxCopies; ++k)
    {
        const auto& a = s.copyAudio[(size_t) k];

        // A copy at its defaults is skipped. The exact comparison of floats is fine here, as it
        // looks for the untouched values; the reader resets all copies before it applies the
        // elements it finds.
        if (a.gain.load() == 1.0f && a.pan.load() == 0.0f && ! a.mute.load() && a.out.load() == -1)
            continue;

        auto* c = e->createNewChildElement ("CopyAudio");
        c->setAttribute ("k", k);
        c->setAttribute ("gain", (double) a.gain.load());
        c->setAttribute ("pan", (double) a.pan.load());
        c->setAttribute ("mute", a.mute.load() ? 1 : 0);
        c->setAttribute ("out", a.out.load());
    }

    // These come from the record and no running copy is asked for them, so they are written with
    // or without plug-in states.
    for (const auto& [k, state] : record.copyStates)
    {
        auto* c = e->createNewChildElement ("CopyState");
        c->setAttribute ("k", k);
        c->setAttribute ("state", state.toBase64Encoding());
    }

    const auto* busOwner = record.plugin.get();

    for (int b = 1; b <= 15; ++b)
    {
        // -2 marks a bus without a destination, the value the reader gives each bus before it
        // applies the "Bus" elements.
        if (layer.getBusDest (b) == -2)
            continue;

        auto* c = e->createNewChildElement ("Bus");
        c->setAttribute ("b", b);
        c->setAttribute ("dest", layer.getBusDest (b));

        // The name is added when the layer's plug-in has such an output bus. Reading the rack back
        // uses the number and the destination alone.
        if (busOwner != nullptr && b < busOwner->getBusCount (false))
            if (const auto* bus = busOwner->getBus (false, b))
                c->setAttribute ("name", bus->getName());
    }

    if (i > 0)
        e->addChildElement (descriptionElement (record.description).release());

    // The routes are copied out in one call, so the loop works on a single set instead of reading
    // the layer again for each slot.
    RouteSet routes;
    layer.readRouteSet (routes);

    for (int m = 0; m < (int) routes.size(); ++m)
    {
        const auto& r = routes[(size_t) m];

        if (r.dest == Route::off)
            continue;

        auto* c = e->createNewChildElement ("Route");
        c->setAttribute ("s", m);

        // In slots 0 to 2 the slot number itself stands for the source, and the reader makes it
        // the source when it moves such a route up. Later slots have to name theirs.
        if (m > 2)
            c->setAttribute ("src", r.src);

        c->setAttribute ("dest", r.dest);
        c->setAttribute ("param", r.param);
        c->setAttribute ("cc", r.cc);
        c->setAttribute ("lo", (double) r.lo);
        c->setAttribute ("hi", (double) r.hi);
        c->setAttribute ("curve", (double) r.curve);
        c->setAttribute ("rise", (double) r.rise);
        c->setAttribute ("fall", (double) r.fall);

        if (r.fx >= 0)
            c->setAttribute ("fx", r.fx);

        // The second source and the amount mean something only together with an operation, so a
        // route without one (-1) leaves out all three.
        if (r.op >= 0)
        {
            c->setAttribute ("op", r.op);
            c->setAttribute ("s2", r.src2);
            c->setAttribute ("amt", (double) r.amount);
        }

        if (r.useTable)
        {
            c->setAttribute ("uc", "1");
            // The table goes out as its raw float bytes. The reader accepts exactly 516 bytes, 129
            // floats of four bytes, so a change to the table's size must be made there too.
            juce::MemoryBlock table (r.table.data(), sizeof (float) * r.table.size());
            c->setAttribute ("lut", table.toBase64Encoding());
            // The points come from the record, since the route itself carries just the finished
            // table.
            c->setAttribute ("pts", routePointsToText (record.routePoints[(size_t) m]));
        }
    }
}

//==================================================================================================
void RackElementIO::resetLayer (int i)
{
    // The copies go before the leader, which is dropped further down: the copy of a built-in
    // instrument shares its leader's engine.
    layers[(size_t) i].releaseCopies();
    resetLayerSettings (i);

    if (i > 0)
    {
        auto& record = doc.layers[(size_t) i];
        // clearRack calls this with the lock already held; the lock is re-entrant, so taking it
        // again does not block.
        const juce::ScopedLock sl (lock);
        record.inUse = false;
        record.description = {};
        record.plugin.reset();
        record.state.reset();
        record.copies = 4;
        record.share = -1;
    }
}

// Clears what plays: the layers, the bus effects and the effect return. Monitors, cards and
// routing stay until applyRackGlobals or readRackStateElement replaces them.
void RackElementIO::clearRack()
{
    const juce::ScopedLock sl (lock);
    doc.rackDrivesSound.store (false);

    for (int i = 0; i < RackDocument::numLayers; ++i)
        resetLayer (i);

    for (auto& chain : doc.busEffects)
        chain.clear();

    doc.fxReturn = false;
}

// Fills in the record of an effect without creating an instance. It returns false when there is no
// readable description, and the caller then drops the slot.
bool RackElementIO::readEffect (const juce::XmlElement& e, EffectSlot& fx, bool perNoteAllowed)
{
    if (! readDescription (e, fx.description))
        return false;

    decodeStateText (e.getStringAttribute ("state"), fx.state);
    fx.perNote = perNoteAllowed && flagOf (e, "perNote");
    fx.settings->bypass.store (flagOf (e, "bypass"));
    fx.settings->mix.store (floatOf (e, "mix", 1.0f, 0.0f, 1.0f));
    // Only a stored 1 turns MIDI on; the fallback of -1 makes a missing attribute read as off.
    fx.settings->midi.store (intOf (e, "midi", -1) == 1);
    const auto noteChannel = intOf (e, "noteCh", -1);
    fx.settings->noteChannel.store (noteChannel);

    // An effect with neither a note channel nor a per-note role gets no MIDI, whatever was stored.
    if (noteChannel == -1 && ! fx.perNote)
        fx.settings->midi.store (false);

    // Taken after the correction above: midi="1" without a note channel gives 0, the same on a
    // per-note effect gives 1, and a missing attribute gives -1.
    fx.midiSetting = e.hasAttribute ("midi") ? (fx.settings->midi.load() ? 1 : 0) : -1;

    return true;
}

// Appends to the chains, so they must be empty before; readRackStateElement has clearRack do that.
void RackElementIO::loadBusEffects (const juce::XmlElement& element)
{
    for (const auto* e : element.getChildWithTagNameIterator ("BusFx"))
    {
        EffectSlot fx;

        // A bus number out of range goes to the nearest chain, 20 to 16 for example, so the index
        // stays within 0 to 16.
        if (readEffect (*e, fx, false))
            doc.busEffects[(size_t) juce::jlimit (0, 16, intOf (*e, "bus", 0))].push_back (std::move (fx));
    }
}

// Must run before the layers are loaded, because applyLayerMixAndRoutes looks at doc.bySrc. It
// also accepts an element that is not a rack: the flags then go off and the monitors are replaced,
// but zone cards and multicore are left alone.
void RackElementIO::applyRackGlobals (const juce::XmlElement& element)
{
    const auto isRack = element.hasTagName ("Loomwork");
    doc.byChan = isRack && flagOf (element, "byChan");
    doc.bySrc = isRack && flagOf (element, "bySrc");
    doc.fxReturn = isRack && flagOf (element, "fxReturn");

    doc.monitors.clear();

    for (const auto* e : element.getChildWithTagNameIterator ("Monitor"))
    {
        MonitorRecord m { intOf (*e, "id", 0), e->getStringAttribute ("from"), intOf (*e, "port", -1),
                          intOf (*e, "type", 0) };
        // The next free id stays above each id read and does not go down: reading 2 and 7 makes it
        // at least 8.
        doc.nextMonitorId = juce::jmax (doc.nextMonitorId, m.id + 1);
        doc.monitors.push_back (m);
    }

    const auto* graph = element.getChildByName ("Graph");
    doc.rackRouting = graph != nullptr ? keptCopy (*graph) : nullptr;

    if (! isRack)
        return;

    doc.outNodes.clear();
    doc.cardPositions.clear();

    for (const auto* e : element.getChildWithTagNameIterator ("OutNode"))
        doc.outNodes.addIfNotAlreadyThere (e->getStringAttribute ("id"));

    doc.zoneCards.clear();

    for (const auto* e : element.getChildWithTagNameIterator ("ZoneCard"))
    {
        ZoneLayout card;
        // A card without an id takes the next free one, and the counter moves past it once the
        // card is kept.
        card.id = intOf (*e, "id", doc.nextCardId);
        const auto version = intOf (*e, "v", 1);

        for (const auto* leaf : e->getChildWithTagNameIterator ("Leaf"))
        {
            card.leaves.push_back ({ intOf (*leaf, "lo", 0), intOf (*leaf, "hi", 127), intOf (*leaf, "vlo", 1),
                                     intOf (*leaf, "vhi", 127) });

            if (version < 2)
            {
                // In version 1 each leaf gets a zone of its own, numbered by the zones added so
                // far: three leaves give the zones 0, 1 and 2.
                card.leafZone.push_back ((int) card.zones.size());
                card.zones.push_back (splitLayers (leaf->getStringAttribute ("layers")));
            }
            else
            {
                // The upper bound also limits the resize below to 64 zones, so a huge number in
                // the element cannot claim huge memory.
                card.leafZone.push_back (juce::jlimit (0, 63, intOf (*leaf, "zone", 0)));
            }
        }

        if (version >= 2)
        {
            for (const auto* zone : e->getChildWithTagNameIterator ("Zone"))
                card.zones.push_back (splitLayers (zone->getStringAttribute ("layers")));

            for (const auto* u : e->getChildWithTagNameIterator ("Unlinked"))
            {
                const auto a = intOf (*u, "a", 0), b = intOf (*u, "b", 0);

                if (a == b)
                    continue;

                // The smaller number goes first, so that 5 with 2 and 2 with 5 are the same pair.
                // An earlier equal pair is erased before the new one is added, so a pair occurs
                // once, at the place of its last mention.
                const UnlinkedPair pair { intOf (*u, "axis", 0), juce::jmin (a, b), juce::jmax (a, b) };
                card.unlinked.erase (std::remove (card.unlinked.begin(), card.unlinked.end(), pair),
                                     card.unlinked.end());
                card.unlinked.push_back (pair);
            }
        }

        int largest = -1;

        for (auto z : card.leafZone)
            largest = juce::jmax (largest, z);

        // Each leaf's zone index has to exist in the list. Leaves in zones 0 and 3 with two "Zone"
        // elements read make the list grow to four, the last two without layers.
        if ((int) card.zones.size() < largest + 1)
            card.zones.resize ((size_t) largest + 1);

        // A card without leaves is dropped before its id is counted.
        if (card.leaves.empty())
            continue;

        compactZones (card);
        doc.nextCardId = juce::jmax (doc.nextCardId, card.id + 1);
        doc.zoneCards.push_back (std::move (card));
    }

    doc.multicore.store (intOf (element, "multicore", 1) != 0);

    for (const auto* e : element.getChildWithTagNameIterator ("Node"))
        doc.cardPositions[e->getStringAttribute ("id")] = { floatOf (*e, "x", 0.0f, -maxCardPosition, maxCardPosition),
                                                            floatOf (*e, "y", 0.0f, -maxCardPosition,
                                                                     maxCardPosition) };
}

// "whole" is not among these flags: loadLayerFromState sets it together with the plug-in, and for
// layer 0 in doc.mainWhole.
void RackElementIO::applyLayerFlags (int i, const juce::XmlElement& e)
{
    auto& f = doc.layers[(size_t) i].flags;
    f.noteFilter = flagOf (e, "noteFilter");
    f.modeSet = flagOf (e, "modeSet");
    f.transposer = flagOf (e, "transposer");
    f.split = flagOf (e, "split");
    f.audioSplit = flagOf (e, "audioSplit");
    f.util = flagOf (e, "util");
    f.copyUtil = intOf (e, "copyUtil", 0);
    // The mask keeps the lowest four bits: 31 becomes 15 and 16 becomes 0.
    f.defIns = intOf (e, "defIns", 15) & 15;
}

void RackElementIO::applyLayerEffects (int i, const juce::XmlElement& e)
{
    auto& chain = doc.layers[(size_t) i].effects;
    chain.clear(); // reading replaces the chain, also when a rebuild reads one layer again

    for (const auto* x : e.getChildWithTagNameIterator ("Fx"))
    {
        EffectSlot fx;

        // An element without a readable description is left out, and the effects after it move up
        // one place.
        if (readEffect (*x, fx, true))
            chain.push_back (std::move (fx));
    }
}

// Collects the routes and their points in local sets and stores them at the end, so the layer does
// not run with half of its routes replaced. Numbers are forced into range on the way, with
// fallbacks that match what writeLayer leaves out.
void RackElementIO::applyLayerMixAndRoutes (int i, const juce::XmlElement& e)
{
    auto& layer = layers[(size_t) i];
    auto& record = doc.layers[(size_t) i];
    auto& s = layer.settings;
    RouteSet routes {};
    std::array<RoutePoints, 11> points;

    for (const auto* r : e.getChildWithTagNameIterator ("Route"))
    {
        const auto slot = juce::jlimit (0, 10, intOf (*r, "s", 0));
        auto& route = routes[(size_t) slot];
        // Starting from an empty route means that the last element for a slot wins, with nothing
        // left over from an earlier one.
        route = {};
        route.src = slot >= 3 ? juce::jlimit (-1, 5, intOf (*r, "src", -1)) : -1;
        route.dest = juce::jlimit (0, 4, intOf (*r, "dest", 0));
        route.param = intOf (*r, "param", -1);
        route.cc = intOf (*r, "cc", 1);
        route.lo = floatOf (*r, "lo", 0.0f, 0.0f, 1.0f);
        route.hi = floatOf (*r, "hi", 1.0f, 0.0f, 1.0f);
        route.curve = floatOf (*r, "curve", 0.0f, -maxFloat, maxFloat);
        route.rise = floatOf (*r, "rise", 8.0f, -maxFloat, maxFloat);
        route.fall = floatOf (*r, "fall", 40.0f, -maxFloat, maxFloat);
        route.fx = intOf (*r, "fx", -1);

        if (slot >= 3)
        {
            route.op = juce::jlimit (-1, 7, intOf (*r, "op", -1));
            route.src2 = juce::jlimit (-1, 5, intOf (*r, "s2", -1));
            route.amount = floatOf (*r, "amt", 0.5f, 0.0f, 1.0f);
        }

        if (flagOf (*r, "uc"))
        {
            juce::MemoryBlock table;
            // A table of another length is refused, which also keeps the fixed-size copy below
            // within the decoded data. The points are read either way.
            route.useTable = decodeStateText (r->getStringAttribute ("lut"), table, 516) && table.getSize() == 516;

            if (route.useTable)
                std::memcpy (route.table.data(), table.getData(), 516);

            points[(size_t) slot] = routePointsFromText (r->getStringAttribute ("pts"));
        }
    }

    auto lines = intOf (e, "lines", 15) & 15;

    // Routes in the first three slots move to the first free slot from 3 to 10, with the old slot
    // number as their source, and the matching line bit is cleared. For a route in slot 1 with
    // slot 3 taken, the route lands in slot 4 with source 1, and lines goes from 15 to 11. The old
    // slot ends up empty.
    for (int legacy = 0; legacy < 3; ++legacy)
    {
        if (routes[(size_t) legacy].dest == Route::off)
            continue;

        for (int target = 3; target <= 10; ++target)
        {
            if (routes[(size_t) target].dest != Route::off)
                continue;

            routes[(size_t) target] = routes[(size_t) legacy];
            routes[(size_t) target].src = legacy;
            points[(size_t) target] = points[(size_t) legacy];
            lines &= ~(1 << (legacy + 1));
            break;
        }

        routes[(size_t) legacy] = {};
        points[(size_t) legacy] = {};
    }

    layer.setKeyZone (intOf (e, "zlo", 0), intOf (e, "zhi", 127));
    s.gain.store (floatOf (e, "gain", 1.0f, 0.0f, 4.0f));
    s.mute.store (flagOf (e, "mute"));
    s.out.store (clampOut (intOf (e, "out", 0)));
    s.midi.store (juce::jlimit (0, 16, intOf (e, "midi", 0)));
    s.bend.store (juce::jlimit (0, 96, intOf (e, "bend", 0)));
    s.glide.store (flagOf (e, "glide"));
    s.tr.store (juce::jlimit (-48, 48, intOf (e, "tr", 0)));
    s.notes.store (! flagOf (e, "noNotes"));
    s.lines.store (lines);
    // The cast and mask keep the lowest 16 bits, so a stored -1 becomes 65535, all bits set.
    s.chans.store ((std::uint32_t) intOf (e, "chans", 65535) & 0xffffu);
    // With routing by source the layer takes all sources, whatever its own mask says.
    s.srcs.store (doc.bySrc ? 0xffffu : ((std::uint32_t) intOf (e, "srcs", 65535) & 0xffffu));

    // Copies without a "CopyAudio" element must not keep values from before, since writeLayer
    // leaves out those at their defaults.
    layer.resetCopyAudio();

    for (const auto* c : e.getChildWithTagNameIterator ("CopyAudio"))
    {
        const auto k = intOf (*c, "k", -1);

        // An index out of range, or a missing one, is skipped rather than clamped, which would
        // overwrite the settings of another copy.
        if (k < 0 || k >= Rack::maxCopies)
            continue;

        auto& a = s.copyAudio[(size_t) k];
        a.gain.store (floatOf (*c, "gain", 1.0f, 0.0f, 4.0f));
        a.pan.store (floatOf (*c, "pan", 0.0f, -1.0f, 1.0f));
        a.mute.store (flagOf (*c, "mute"));
        const auto out = intOf (*c, "out", -1);
        // -3 passes as it is; the rest is limited to -1 to 15. So -2 becomes -1, and 35, which
        // clampOut would let through for a whole layer, becomes 15.
        a.out.store (out == -3 ? -3 : juce::jlimit (-1, 15, out));
    }

    s.audio.store (! flagOf (e, "noAudio"));
    layer.setVelocityZone (intOf (e, "vlo", 1), intOf (e, "vhi", 127));

    // Buses not named in the element must end up without a destination, so all are reset before
    // the stored ones are applied.
    for (int b = 0; b < 16; ++b)
        s.busDest[(size_t) b].store (-2);

    for (const auto* c : e.getChildWithTagNameIterator ("Bus"))
        layer.setBusDest (intOf (*c, "b", 0), intOf (*c, "dest", -2));

    s.pan.store (floatOf (e, "pan", 0.0f, -1.0f, 1.0f));
    s.send.store (floatOf (e, "send", 0.0f, 0.0f, 1.0f));
    record.routePoints = points;
    layer.storeRouteSet (routes);
}

// Loads one layer. Layer 0 has no plug-in of its own here and is finished early; the others create
// theirs, and if that fails the element is kept for writing back. The share number is handed to
// the caller in pendingShares instead of being applied at once.
void RackElementIO::loadLayerFromState (const juce::XmlElement& e, const juce::XmlElement& rackElement,
                                        std::vector<std::pair<int, int>>& pendingShares)
{
    const auto i = juce::jlimit (0, 7, intOf (e, "i", 0));
    auto& record = doc.layers[(size_t) i];
    applyLayerFlags (i, e);

    {
        const juce::ScopedLock sl (lock);
        record.copyStates.clear();

        for (const auto* c : e.getChildWithTagNameIterator ("CopyState"))
        {
            juce::MemoryBlock state;

            // A state that cannot be decoded is left out of the map rather than stored empty.
            if (decodeStateText (c->getStringAttribute ("state"), state))
                record.copyStates[intOf (*c, "k", -1)] = std::move (state);
        }
    }

    applyLayerEffects (i, e);

    if (i == 0)
    {
        doc.mainCopies = juce::jlimit (1, 14, intOf (e, "copies", 8));
        doc.mainWhole = flagOf (e, "whole");
        // The rack's on switch is applied here, with layer 0. clearRack has turned it off, so a
        // rack element without a "Layer" for layer 0 stays off.
        doc.rackDrivesSound.store (intOf (rackElement, "on", 1) != 0);
        applyLayerMixAndRoutes (0, e);
        return;
    }

    // The kept element is what writeRunningRack writes for a layer that is not active.
    const auto keep = [&] { record.stored = keptCopy (e); };
    juce::PluginDescription description;

    if (! readDescription (e, description) || factory == nullptr)
    {
        keep();
        return;
    }

    juce::MemoryBlock state;
    const auto hasState = decodeStateText (e.getStringAttribute ("state"), state);
    CreateResult result;
    auto instance = createGuarded (*factory, description, hasState ? &state : nullptr, sampleRate, blockSize, result);

    if (result == CreateResult::crashedLastLoad)
        noteSkipped (description.name);

    if (result == CreateResult::unknown)
        doc.messages.addIfNotAlreadyThere ("not loaded: " + description.name
                                           + " is not in a scan folder or the catalogue");

    if (instance == nullptr)
    {
        keep();
        return;
    }

    {
        // The plug-in and its record change together under the lock. The stored element goes,
        // because from now on the layer is written from what runs.
        const juce::ScopedLock sl (lock);
        auto old = std::move (record.plugin);
        record.stored.reset();
        record.inUse = true;
        record.description = description;
        record.plugin = std::move (instance);
        record.state = hasState ? state : juce::MemoryBlock();
        record.copies = intOf (e, "copies", 4);
        record.share = -1;
        record.flags.whole = flagOf (e, "whole");
    }

    applyLayerMixAndRoutes (i, e);
    pendingShares.emplace_back (i, intOf (e, "share", -1));
    juce::String message;
    // The message is dropped here. If the copies cannot be made, record.copies keeps the number
    // read, and writeLayer writes that number while none are running.
    setLayerCopies (i, record.copies, message);
}

// Builds a new set of copies for layer 1 or above and swaps it in for the old one. On failure it
// returns false with the reason in message, and the old copies go on playing.
bool RackElementIO::setLayerCopies (int i, int count, juce::String& message)
{
    if (i < 1 || i >= RackDocument::numLayers || factory == nullptr)
    {
        message = "no such layer";
        return false;
    }

    auto& record = doc.layers[(size_t) i];

    if (! doc.isLayerActive (i) || record.plugin == nullptr)
    {
        message = "no synth on that layer";
        return false;
    }

    // The swap is given the time the whole build took, measured from here, along with the number
    // of copies made.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto builtIn = record.description.pluginFormatName == "Velmora";
    // A built-in instrument, or a layer marked whole, runs as one copy whatever count was asked
    // for.
    const auto single = builtIn || record.flags.whole;
    layers[(size_t) i].settings.singleInstrument.store (single);

    // What the layer's instrument can play, as the main slot's: its owner says (a built-in one takes MPE).
    auto& instrumentMidi = layers[(size_t) i].settings.instrumentMidi;

    if (builtIn || describeInstrumentMidi == nullptr)
        instrumentMidi.setProfile (true, 1, 2.0);
    else
        describeInstrumentMidi (instrumentMidi, record.description, record.plugin.get());

    std::vector<std::unique_ptr<juce::AudioProcessor>> instances;

    // If the cast fails although the format is the built-in one, the layer falls through to
    // makeCopies, still with a count of one.
    if (auto* source = dynamic_cast<builtin::Plugin*> (record.plugin.get()); builtIn && source != nullptr)
    {
        // The only copy shares the leader's engine instead of loading a second one.
        std::unique_ptr<juce::AudioProcessor> copy = builtin::Plugin::makeLinkedCopy (*source);
        // The buses are enabled before the copy is prepared, because preparing sizes its buffers
        // for the layout it has then.
        copy->enableAllBuses();
        copy->setRateAndBufferSizeDetails (sampleRate, blockSize);
        copy->prepareToPlay (sampleRate, blockSize);
        instances.push_back (std::move (copy));
    }
    else if (! makeCopies (record.description, *record.plugin, single ? 1 : count, true, instances, message))
    {
        return false;
    }

    // Comes after the copies have received the leader's state, which would otherwise overwrite
    // their own, and before they join the set that plays.
    restoreCopyStates (i, instances);
    auto& layer = layers[(size_t) i];
    // Counted before the instances are moved into the set, which leaves this vector without them.
    const auto made = (int) instances.size();
    auto set = layer.makeCopySet (std::move (instances), sampleRate, blockSize);
    // Declared outside the locked block so that leaving the block does not free the old set while
    // the lock is held.
    std::unique_ptr<CopySet> replaced;

    {
        const juce::ScopedLock sl (lock);
        replaced =
            layer.swapCopySet (std::move (set), juce::Time::getMillisecondCounterHiRes() - started, (double) made);
        // The record takes the number that really runs, which may be lower than the one asked for.
        record.copies = layer.copyCount();
        recomputeShareGroups();
    }

    // The old copies are freed after the lock: it waits for the audio thread to leave them.
    layer.retireCopySet (std::move (replaced));
    return true;
}

// Makes all the copies or none. The count is cut to Rack::maxCopies, and a count of zero or less
// succeeds with an empty list. The factory must exist; setLayerCopies checks that before it calls.
bool RackElementIO::makeCopies (const juce::PluginDescription& description, juce::AudioProcessor& leader, int count,
                                bool requireKnown, std::vector<std::unique_ptr<juce::AudioProcessor>>& instances,
                                juce::String& message)
{
    juce::MemoryBlock leaderState;
    // The leader is asked once, so the copies all start from the same state.
    pluginguard::getState (leader, leaderState);
    instances.clear();

    // Created outside the rack lock; installed under it by the caller.
    for (int k = 0; k < juce::jmin (count, Rack::maxCopies); ++k)
    {
        CreateResult result;
        juce::String creationError;
        auto instance = createGuarded (*factory, description, &leaderState, sampleRate, blockSize, result, requireKnown,
                                       &creationError);

        if (instance == nullptr)
        {
            if (result == CreateResult::crashedLastLoad)
                noteSkipped (description.name);

            // Copies are numbered from 0 in the message: a failure of the third reads "copy 2: ".
            message = "copy " + juce::String (k) + ": " + describeCreateFailure (result, creationError);
            instances.clear(); // the copies made so far go; the layer keeps the ones it had
            return false;
        }

        instances.push_back (std::move (instance));
    }

    return true;
}

// Reads a rack and then records what an unchanged save looks like. The order matters: settling and
// the zone cards alter the rack, so they must come before the comparison form is written, or the
// first save would already count as changed.
void RackElementIO::applyRackStateElement (const juce::XmlElement& element)
{
    readRackStateElement (element);

    const juce::ScopedLock sl (lock);

    // Zoned layers move onto zone cards and kit pads' output buses get their first targets here, before the
    // running rack is compared with what was read: a rack saved unchanged still writes back the element it read,
    // and the next read settles it the same way again. Reading the rack for the page never changes it.
    settleReadRack (doc, layers, [this] (int layer) { return getLayerPlugin (layer); });

    // A layer read its key and velocity range alone, the bounds of its zone: the zone cards give the layers on them
    // their rectangles back, so that a zone of several leaves plays only its own keys from the first block on.
    applyZoneCards();
    // Forgotten first, so that after an element that is not a rack, or one routed by source, no
    // earlier element can be written back.
    lastRead = {};

    // A rack routed by source is written as it runs, every layer taking all sources: routing by source itself is
    // never written, so the read element, which still has it, does not go back.
    if (element.hasTagName ("Loomwork") && ! doc.bySrc)
    {
        lastRead.element = keptCopy (element);
        // Written with states because writeRackState compares only in that case. A plug-in that
        // later reports another state makes the two differ, and the running rack is saved instead.
        lastRead.written = writeRunningRack (true);
    }
}

void RackElementIO::applyZoneCards()
{
    // applyRackStateElement already holds the lock when it calls this; a direct caller gets it
    // here.
    const juce::ScopedLock sl (lock);

    for (const auto& card : doc.zoneCards)
        applyZoneLayout (card, layers.data(), RackDocument::numLayers);
}

// Clears first, then reads bus effects, rack-wide settings and layers in that order. An element
// that is not a rack stops after the settings, which leaves an empty rack that is off.
void RackElementIO::readRackStateElement (const juce::XmlElement& element)
{
    clearRack();
    const juce::ScopedLock sl (lock);

    // applyRackGlobals clears these for a rack element alone, so the other case is covered here.
    doc.cardPositions.clear();
    doc.outNodes.clear();

    // applyLayerFlags runs just for layers that have an element, so the flags are reset here and
    // below for the ones that have none.
    for (auto& record : doc.layers)
        record.flags.noteFilter = record.flags.transposer = false;

    loadBusEffects (element);

    for (auto& record : doc.layers)
    {
        record.flags.split = record.flags.audioSplit = record.flags.util = false;
        record.flags.copyUtil = 0;
    }

    applyRackGlobals (element);

    if (! element.hasTagName ("Loomwork"))
    {
        doc.zoneCards.clear();
        return;
    }

    // Has to come before the loop below, in which layers without a usable plug-in store their
    // elements anew.
    for (auto& record : doc.layers)
        record.stored.reset();

    std::vector<std::pair<int, int>> shares;

    for (const auto* layer : element.getChildWithTagNameIterator ("Layer"))
        loadLayerFromState (*layer, element, shares);

    // Applied after the last layer: loading sets a share to -1 and works out the groups again for
    // each layer whose copies are made, so the numbers read take effect together in the final
    // pass.
    for (const auto& [layer, share] : shares)
        doc.layers[(size_t) layer].share = share;

    recomputeShareGroups();
}

} // namespace rack

} // namespace velmora::processor
