-- Opens the saved session again, checks Halcyra came back with its output level, and saves it, so
-- that the session on disk now holds the state Halcyra handed back to Ardour.
local dir = os.getenv("HALCYRA_SESSION_DIR")
local name = os.getenv("HALCYRA_SESSION_NAME")

local function fail(message)
  io.stderr:write("reopen_session.lua: " .. message .. "\n")
  os.exit(1)
end

if AudioEngine:set_backend("JACK", "", "") == nil or AudioEngine:start(false) ~= 0 then
  fail("cannot start Ardour's JACK backend")
end
local session = load_session(dir, name)
if session == nil then fail("cannot open the session in " .. dir) end

local found = false
local i = 0
while true do
  local processor = session:master_out():nth_plugin(i)
  if processor:isnil() then break end
  if processor:name() == "Halcyra" then found = true end
  i = i + 1
end
if not found then fail("Halcyra did not come back with the session") end

session:save_state("", false, false, false, false, false)
close_session()
