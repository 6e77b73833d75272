/*
 * Serves the playlist view from plain lists that a test fills by hand, with no arrangement model
 * behind them. A test fills the lists first, directly or through the add methods, and the
 * overrides then answer from them on each call. Clips name their pattern by id, so lengths, stamps
 * and passes go through findPattern and come out as zero or nothing for an unknown id.
 */
#pragma once

#include "ui/playlist/PlaylistSource.h"

#include <algorithm>
#include <map>
#include <vector>

using namespace velmora::ui;

/** An arrangement for the playlist view's tests: tracks of clips, patterns and named states in plain lists. */
class FakePlaylistSource : public PlaylistSource
{
public:
    struct Track
    {
        std::vector<PlaylistClipInfo> clips;
        bool muted = false;
    };

    std::vector<Track> tracks;
    std::vector<PlaylistPatternInfo> patterns;
    std::map<std::pair<int, int>, juce::String> stateNames;
    std::map<int, std::vector<NoteData>> notes; ///< by pattern id; bump notesVersion after a change
    // Counts calls of copyClipNotes, which is const, so a test can tell reused notes from a fresh
    // copy.
    mutable int noteCopies = 0;

    // Missing tracks up to the index are created empty. Use the returned reference at once:
    // another clip on the same track may reallocate the list and leave it dangling.
    PlaylistClipInfo& addClip (int track, int id, double start, double length, int row = -1, int patternId = 1)
    {
        while ((int) tracks.size() <= track)
            tracks.emplace_back();

        PlaylistClipInfo c;
        c.id = id;
        c.start = start;
        c.length = length;
        c.row = row;
        c.patternId = patternId;
        tracks[(size_t) track].clips.push_back (c);
        return tracks[(size_t) track].clips.back();
    }

    void addPattern (int id, double length, int colour = 0, const juce::String& name = {})
    {
        patterns.push_back ({ id, name.isEmpty() ? "Pattern " + juce::String (id) : name, colour, length, false, 0 });
    }

    int getNumPatterns() const override { return (int) patterns.size(); }
    // Indexes are not checked here or in the track and clip getters, so callers must stay within
    // the counts.
    PlaylistPatternInfo getPattern (int index) const override { return patterns[(size_t) index]; }
    int getNumTracks() const override { return (int) tracks.size(); }
    bool isTrackMuted (int t) const override { return tracks[(size_t) t].muted; }
    int getNumClips (int t) const override { return (int) tracks[(size_t) t].clips.size(); }
    PlaylistClipInfo getClip (int t, int i) const override { return tracks[(size_t) t].clips[(size_t) i]; }

    bool findPattern (int id, PlaylistPatternInfo& out) const override
    {
        for (const auto& p : patterns)
        {
            if (p.id == id)
            {
                out = p;
                return true;
            }
        }

        return false;
    }

    double getDisplayLength (int id, double) const override
    {
        PlaylistPatternInfo p;
        return findPattern (id, p) ? p.length : 0.0;
    }

    juce::String getStateName (int patternId, int stateId) const override
    {
        const auto it = stateNames.find ({ patternId, stateId });
        return it != stateNames.end() ? it->second : juce::String();
    }

    double songExtent() const override
    {
        double end = 4.0;

        for (const auto& t : tracks)
            for (const auto& c : t.clips)
                end = std::max (end, c.start + c.length);

        return end;
    }

    std::uint64_t getClipNotesStamp (int t, int i) const override
    {
        PlaylistPatternInfo p;
        // Adding one keeps 0 for a clip without a pattern: version 0 gives stamp 1.
        return findPattern (getClip (t, i).patternId, p) ? p.notesVersion + 1 : 0;
    }

    std::vector<NoteData> copyClipNotes (int t, int i) const override
    {
        ++noteCopies;
        const auto it = notes.find (getClip (t, i).patternId);
        return it != notes.end() ? it->second : std::vector<NoteData>();
    }

    /** Passes one pattern length apart, from the clip's start to its end. */
    void forEachClipPass (int t, int i, int cap, PlaylistPassVisitor& visitor) const override
    {
        const auto& c = tracks[(size_t) t].clips[(size_t) i];
        PlaylistPatternInfo p;

        if (! findPattern (c.patternId, p))
            return;

        for (int k = 0; k < cap; ++k)
        {
            // A clip at 2 of length 10 over a pattern of length 4 gives passes at 2, 6 and 10, the
            // last cut to 2; the next start, 14, is past the end at 12. With a pattern length of 0
            // the start never advances, and only the cap ends the loop.
            const double start = c.start + k * p.length;

            if (start >= c.start + c.length - 1.0e-9)
                return;

            if (! visitor.visitPass ({ start, std::min (p.length, c.start + c.length - start), k, c.patternOffset }))
                return;
        }
    }
};
