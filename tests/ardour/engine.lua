-- What both session scripts share: failing with a message, and Ardour's engine on the test's jackd.
function fail(message)
  io.stderr:write(message .. "\n")
  os.exit(1)
end

function start_engine()
  if AudioEngine:set_backend("JACK", "", "") == nil or AudioEngine:start(false) ~= 0 then
    fail("cannot start Ardour's JACK backend")
  end
end
