-- Builds the test session: a sine generator into Halcyra on the master bus, saved twice: snapshot
-- "unity" with the output level at 0 dB and the session itself at -6 dB.
local dir = os.getenv("HALCYRA_SESSION_DIR")
local name = os.getenv("HALCYRA_SESSION_NAME")
local seconds = 2

dofile(os.getenv("HALCYRA_SCRIPT_DIR") .. "/engine.lua")
start_engine()
local session = create_session(dir, name, 48000)
if session == nil then fail("cannot create a session in " .. dir) end

local sine = ARDOUR.LuaAPI.new_plugin(session, "SinGen", ARDOUR.PluginType.Lua, "")
if sine:isnil() then fail("Ardour's SinGen generator is missing") end
local halcyra = ARDOUR.LuaAPI.new_plugin(session, "Halcyra", ARDOUR.PluginType.VST3, "")
if halcyra:isnil() then fail("Halcyra is not on Ardour's VST3 path") end
local master = session:master_out()
master:add_processor_by_index(sine, 0, nil, true)
master:add_processor_by_index(halcyra, 1, nil, true)

-- Ardour sees VST3 parameters normalised: Output Level's -6..6 dB maps to 0..1.
local plugin = halcyra:to_insert():plugin(0)
local outputLevel = nil
for i = 0, plugin:parameter_count() - 1 do
  if plugin:parameter_label(i) == "Output Level" then outputLevel = i end
end
if outputLevel == nil then fail("Halcyra shows no Output Level parameter") end

-- A range marker, made the session range after saving.
session:locations():add_range(Temporal.timepos_t(0), Temporal.timepos_t(seconds * 48000))

if not ARDOUR.LuaAPI.set_processor_param(halcyra, outputLevel, 0.5) then fail("cannot set Output Level") end
session:save_state("unity", false, false, false, false, false)
if not ARDOUR.LuaAPI.set_processor_param(halcyra, outputLevel, 0.0) then fail("cannot set Output Level") end
session:save_state("", false, false, false, false, false)
close_session()

for _, snapshot in ipairs({ "unity", name }) do
  mark_session_range(dir .. "/" .. snapshot .. ".ardour")
end
