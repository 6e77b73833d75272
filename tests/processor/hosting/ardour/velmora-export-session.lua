-- Runs Velmora on a MIDI track of a headless session on the dummy backend, with the order log after it, and exports
-- the session (free-wheeling). VELMORA_ARDOUR_STEP says what to do:
--   lv2        a new session with the LV2 VELMORA_ARDOUR_LV2_URI and its preset VELMORA_ARDOUR_PRESET, exported
--   vst3-save  a new session with the VST3, saved and closed (the state goes into the saved session)
--   load       the saved session, exported
--   control    a new session with a source that sends its MIDI out of order, exported
--   log-only   a new session with the order log alone on its track (no plug-in of ours), exported
--   times      the saved session loaded and saved again, not exported: prints how long each took
-- VELMORA_ARDOUR_DIR is the session folder, VELMORA_ARDOUR_SECONDS the length exported, VELMORA_ARDOUR_BLOCK the
-- backend's block size. VELMORA_ARDOUR_METER ("7/8") sets the session's meter from its start and
-- VELMORA_ARDOUR_TEMPO_CHANGE ("8:150") a tempo of 150 quarter notes a minute from quarter note 8 on ("0:97.3": 97.3
-- from the start). Prints one RESULT line, and a MISPLACED line for each of the first misplaced events.
local dir = assert (os.getenv ("VELMORA_ARDOUR_DIR"), "no session folder")
local step = assert (os.getenv ("VELMORA_ARDOUR_STEP"), "no step")
local seconds = tonumber (os.getenv ("VELMORA_ARDOUR_SECONDS") or "12")
local block = tonumber (os.getenv ("VELMORA_ARDOUR_BLOCK") or "1024")
local name = "midi-order"
local rate = 48000

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "no dummy backend")
backend:set_buffer_size (block)

local function addLog (session, track, index)
	local log = ARDOUR.LuaAPI.new_plugin (session, "Velmora MIDI Order Log", ARDOUR.PluginType.Lua, "")
	assert (not log:isnil (), "no order log")
	track:add_processor_by_index (log, index, nil, true)
	return log
end

local session, log

if step == "times" then
	-- The session's whole load (its plug-ins made and their states restored) and its save, each timed alone
	local start = ARDOUR.LuaAPI.monotonic_time ()
	session = load_session (dir, name)
	assert (session, "the saved session did not load")
	local loaded = ARDOUR.LuaAPI.monotonic_time ()
	session:save_state ("", false, false, false, false, false)
	local saved = ARDOUR.LuaAPI.monotonic_time ()
	print (string.format ("TIMES load_us=%d save_us=%d", loaded - start, saved - loaded))

	if io and io.stdout then
		io.stdout:flush ()
	end

	close_session ()
	quit ()
	return
end

if step == "load" then
	session = load_session (dir, name)
	assert (session, "the saved session did not load")
	local track = session:route_by_name ("Velmora")
	assert (not track:isnil (), "no Velmora track")
	local i = 0

	while true do
		local p = track:nth_plugin (i)

		if p:isnil () then
			break
		end

		if p:display_name () == "Velmora MIDI Order Log" then
			log = p
		end

		i = i + 1
	end
else
	session = create_session (dir, name, rate)
	assert (session, "no session")
	local tracks = session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
	                                       ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), false, ARDOUR.PluginInfo (),
	                                       nil, nil, 1, "Velmora", ARDOUR.PresentationInfo.max_order,
	                                       ARDOUR.TrackMode.Normal, true, false)
	local track = tracks:front ()
	local source

	if step == "lv2" then
		source = ARDOUR.LuaAPI.new_plugin (session, assert (os.getenv ("VELMORA_ARDOUR_LV2_URI"), "no LV2 IRI"),
		                                   ARDOUR.PluginType.LV2, assert (os.getenv ("VELMORA_ARDOUR_PRESET"), "no preset"))
	elseif step == "vst3-save" then
		-- A VST3 preset loaded here never returns (Ardour 7.3's restartComponent, which JUCE's controller calls from
		-- setComponentState, waits for ever), so the state goes into the saved session instead.
		source = ARDOUR.LuaAPI.new_plugin (session, "Velmora", ARDOUR.PluginType.VST3, "")
	elseif step == "control" then
		source = ARDOUR.LuaAPI.new_plugin (session, "Velmora Unordered MIDI Source", ARDOUR.PluginType.Lua, "")
	end

	if step == "log-only" then
		log = addLog (session, track, 0)
	else
		assert (source and not source:isnil (), "no source for step " .. step)
		track:add_processor_by_index (source, 0, nil, true)
		log = addLog (session, track, 1)
	end

end

-- quit () ends the tool only when the script has run to its end.
if step == "vst3-save" then
	session:save_state ("", false, false, false, false, false)
	close_session ()
	print ("SAVED")
	quit ()
	return
end

assert (log and not log:isnil (), "no order log on the track")

local meter = os.getenv ("VELMORA_ARDOUR_METER")
local tempoChange = os.getenv ("VELMORA_ARDOUR_TEMPO_CHANGE")

if meter or tempoChange then
	local map = Temporal.TempoMap.fetch_writable ()

	if meter then
		local divisions, unit = meter:match ("^(%d+)/(%d+)$")
		map:set_meter (Temporal.Meter (tonumber (divisions), tonumber (unit)), Temporal.timepos_t (0))
	end

	if tempoChange then
		local beat, bpm = tempoChange:match ("^(%d+):(%d+%.?%d*)$")
		map:set_tempo (Temporal.Tempo (tonumber (bpm), tonumber (bpm), 4),
		               Temporal.timepos_t.from_ticks (Temporal.ticks_per_beat * tonumber (beat)))
	end

	Temporal.TempoMap.update (map)
end

local export = session:simple_export ()
export:set_name ("midi-order")
export:set_range (0, seconds * rate)
assert (export:set_preset ("75969a1c-3133-4694-864b-a1fa50e43348"), "no WAV export preset")
assert (export:run_export (), "the export failed")

local s = log:to_insert ():plugin (0):to_luaproc ():shmem ():to_int (0):array ()
print (string.format ("RESULT cycles=%d events=%d unordered=%d outside=%d longest=%d shortest=%d busiest=%d noteons=%d pressure=%d",
                      s[1], s[2], s[3], s[4], s[6], s[7], s[8], s[9], s[10]))

for i = 0, s[5] - 1 do
	local r = 10 + i * 5
	print (string.format ("MISPLACED cycle %d of %d samples: %d: %02X %d", s[r + 1], s[r + 2], s[r + 3], s[r + 4], s[r + 5]))
end

-- The tool's output is a pipe here: what it holds goes out now, before the tool ends
if io and io.stdout then
	io.stdout:flush ()
end

close_session ()
quit ()
