-- Opens the saved session again, checks Halcyra came back with it, and saves it, so
-- that the session on disk now holds the state Halcyra handed back to Ardour.
local dir = os.getenv("HALCYRA_SESSION_DIR")
local name = os.getenv("HALCYRA_SESSION_NAME")

dofile(os.getenv("HALCYRA_SCRIPT_DIR") .. "/engine.lua")
start_engine()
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
