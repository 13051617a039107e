-- Builds the tracks session: a track per channel layout, each a sine generator into Halcyra, saved
-- once per track with the other tracks muted, as snapshots named after the tracks:
--   mono-strict    a mono track with strict I/O, what importing a mono voice file makes: 1 in / 1 out
--   mono-wide      the same track without strict I/O: 1 in / 2 out
--   stereo-strict  a stereo track with strict I/O: 2 in / 2 out
-- The mono strict track's panner has one input, which it sends 3 dB down to each side at its centre:
-- panned hard left it passes Halcyra's output at full level, as the other tracks' panners do.
local dir = os.getenv("HALCYRA_SESSION_DIR")
local seconds = 2

dofile(os.getenv("HALCYRA_SCRIPT_DIR") .. "/engine.lua")
start_engine()
local session = create_session(dir, "tracks", 48000)
if session == nil then fail("cannot create a session in " .. dir) end

local layouts = {
  { name = "mono-strict", channels = 1, strict = true, halcyra = "1/1" },
  { name = "mono-wide", channels = 1, strict = false, halcyra = "1/2" },
  { name = "stereo-strict", channels = 2, strict = true, halcyra = "2/2" },
}
-- Ardour applies control changes in its next process cycles: a snapshot waits for them.
local function settled(condition)
  for _ = 1, 100 do
    if condition() then return true end
    ARDOUR.LuaAPI.usleep(20000)
  end
  return false
end

local tracks = {}
for _, layout in ipairs(layouts) do
  local list = session:new_audio_track(layout.channels, 2, nil, 1, layout.name, ARDOUR.PresentationInfo.max_order,
    ARDOUR.TrackMode.Normal, true)
  if list:size() ~= 1 then fail("cannot add the track " .. layout.name) end
  local track = list:front()
  track:set_strict_io(layout.strict)
  local sine = ARDOUR.LuaAPI.new_plugin(session, "SinGen", ARDOUR.PluginType.Lua, "")
  if sine:isnil() then fail("Ardour's SinGen generator is missing") end
  local halcyra = ARDOUR.LuaAPI.new_plugin(session, "Halcyra", ARDOUR.PluginType.VST3, "")
  if halcyra:isnil() then fail("Halcyra is not on Ardour's VST3 path") end
  track:add_processor_by_index(sine, 0, nil, true)
  track:add_processor_by_index(halcyra, 1, nil, true)

  -- The layout Ardour configured Halcyra with is what this session is about.
  local insert = halcyra:to_insert()
  local configured = insert:input_streams():n_audio() .. "/" .. insert:output_streams():n_audio()
  print(layout.name .. ": Halcyra runs " .. configured .. " (in/out)")
  if configured ~= layout.halcyra then
    fail(layout.name .. ": Halcyra runs " .. configured .. ", not " .. layout.halcyra)
  end
  if layout.halcyra == "1/1" then
    track:pan_azimuth_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
  end
  tracks[layout.name] = track
end

-- A range marker, made the session range after saving.
session:locations():add_range(Temporal.timepos_t(0), Temporal.timepos_t(seconds * 48000))
for _, layout in ipairs(layouts) do
  for name, track in pairs(tracks) do
    track:mute_control():set_value(name == layout.name and 0 or 1, PBD.GroupControlDisposition.NoGroup)
  end
  if not settled(function()
        for name, track in pairs(tracks) do
          if track:muted() ~= (name ~= layout.name) then return false end
        end
        return true
      end) then
    fail(layout.name .. ": Ardour did not mute the other tracks")
  end
  session:save_state(layout.name, false, false, false, false, false)
end
close_session()

for _, layout in ipairs(layouts) do
  mark_session_range(dir .. "/" .. layout.name .. ".ardour")
end
