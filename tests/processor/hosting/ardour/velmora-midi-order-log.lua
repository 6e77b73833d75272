ardour {
	["type"]    = "dsp",
	name        = "Velmora MIDI Order Log",
	category    = "Utility",
	license     = "MIT",
	author      = "Velmora",
	description = [[Passes MIDI through and counts, per cycle, the events that come before the event ahead of them or lie outside the cycle]]
}

-- Shared memory, read by the session script after a run: 1 cycles, 2 events, 3 events before the one ahead of them,
-- 4 events outside the cycle, 5 records written, 6 longest cycle, 7 shortest cycle, 8 most events in a cycle,
-- 9 note-ons (of a velocity above 0), 10 channel pressure messages;
-- then records of five numbers for the first misplaced events: cycle, cycle length, time, status byte, first data byte.
local header = 10
local maxRecords = 100

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = -1, audio_out = -1 }, }
end

function dsp_init (rate)
	self:shmem ():allocate (header + maxRecords * 5)
	self:shmem ():clear ()
	self:shmem ():to_int (0):array ()[7] = 1000000000
end

function dsp_configure (ins, outs)
	n_out = outs
end

function dsp_runmap (bufs, in_map, out_map, n_samples, offset)
	ARDOUR.DSP.process_map (bufs, n_out, in_map, out_map, n_samples, offset)

	local s = self:shmem ():to_int (0):array ()
	s[1] = s[1] + 1
	s[6] = math.max (s[6], n_samples)
	s[7] = math.min (s[7], n_samples)

	local ib = in_map:get (ARDOUR.DataType ("midi"), 0)

	if ib == ARDOUR.ChanMapping.Invalid then
		return
	end

	local previous = -1
	local count = 0

	for _, e in pairs (bufs:get_midi (ib):table ()) do
		local t = e:time ()
		local bytes = e:buffer ():array ()
		local misplaced = false
		count = count + 1

		if e:size () == 3 and bytes[1] >= 0x90 and bytes[1] < 0xA0 and bytes[3] > 0 then
			s[9] = s[9] + 1
		end

		if e:size () == 2 and bytes[1] >= 0xD0 and bytes[1] < 0xE0 then
			s[10] = s[10] + 1
		end

		if t < previous then
			s[3] = s[3] + 1
			misplaced = true
		end

		if t < offset or t >= offset + n_samples then
			s[4] = s[4] + 1
			misplaced = true
		end

		if misplaced and s[5] < maxRecords then
			local r = header + s[5] * 5
			s[r + 1] = s[1]
			s[r + 2] = n_samples
			s[r + 3] = t
			s[r + 4] = bytes[1]
			s[r + 5] = e:size () > 1 and bytes[2] or -1
			s[5] = s[5] + 1
		end

		previous = t
	end

	s[2] = s[2] + count
	s[8] = math.max (s[8], count)
end
