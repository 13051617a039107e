-- Builds the measured session: N stereo tracks ("Voice 1" ...), each with Halcyra as its first
-- insert. The voice clip goes onto the tracks in a second pass (place_clip.lua), once Ardour knows
-- the clip's sources.
local dir = os.getenv("HALCYRA_SESSION_DIR")
local name = os.getenv("HALCYRA_SESSION_NAME")
local count = tonumber(os.getenv("HALCYRA_TRACKS"))

dofile(os.getenv("HALCYRA_TEST_SCRIPT_DIR") .. "/engine.lua")
start_engine()
local session = create_session(dir, name, 48000)
if session == nil then fail("cannot create a session in " .. dir) end

for i = 1, count do
  local tracks = session:new_audio_track(2, 2, nil, 1, "Voice " .. i, ARDOUR.PresentationInfo.max_order,
    ARDOUR.TrackMode.Normal, true)
  if tracks:size() ~= 1 then fail("cannot add track " .. i) end
  local halcyra = ARDOUR.LuaAPI.new_plugin(session, "Halcyra", ARDOUR.PluginType.VST3, "")
  if halcyra:isnil() then fail("Halcyra is not on Ardour's VST3 path") end
  tracks:front():add_processor_by_index(halcyra, 0, nil, true)
end
session:save_state("", false, false, false, false, false)
close_session()
