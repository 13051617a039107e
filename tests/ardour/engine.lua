-- What the session scripts share: failing with a message, Ardour's engine on the test's jackd, and
-- the session range of a saved snapshot.
function fail(message)
  io.stderr:write(message .. "\n")
  os.exit(1)
end

function start_engine()
  if AudioEngine:set_backend("JACK", "", "") == nil or AudioEngine:start(false) ~= 0 then
    fail("cannot start Ardour's JACK backend")
  end
end

-- Ardour's Lua cannot mark a session range: the range marker added before saving becomes one in the
-- saved snapshot.
function mark_session_range(path)
  local file = io.open(path, "r")
  if file == nil then fail("no saved session at " .. path) end
  local xml = file:read("a")
  file:close()
  local count
  xml, count = xml:gsub('name="range1"(.-)flags="IsRangeMarker"', 'name="session"%1flags="IsSessionRange"', 1)
  if count ~= 1 then fail("no range marker in " .. path) end
  file = io.open(path, "w")
  file:write(xml)
  file:close()
end
