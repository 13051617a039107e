-- Puts the voice clip on every track of the measured session from position 0. Ardour's Lua has no
-- file import without its GUI, so the clip's two mono files (already in the session's audio folder,
-- named as Ardour names imported files) are declared as sources in the session file first, with
-- the whole-file region Ardour would make for them; Ardour then copies that region onto the tracks.
local dir = os.getenv("HALCYRA_SESSION_DIR")
local name = os.getenv("HALCYRA_SESSION_NAME")
local samples = tonumber(os.getenv("HALCYRA_CLIP_SAMPLES"))
dofile(os.getenv("HALCYRA_TEST_SCRIPT_DIR") .. "/engine.lua")

local path = dir .. "/" .. name .. ".ardour"
local file = io.open(path, "r")
if file == nil then fail("no saved session at " .. path) end
local xml = file:read("a")
file:close()

local counter = tonumber(xml:match('id%-counter="(%d+)"'))
if counter == nil then fail("no id-counter in " .. path) end
local left, right, whole = counter + 1, counter + 2, counter + 3
xml = xml:gsub('id%-counter="%d+"', 'id-counter="' .. (counter + 10) .. '"', 1)

-- Superclock time (282240000 ticks a second in Ardour 7): "a" ticks, "@" its position.
local length = string.format("a%d@a0", samples * (282240000 // 48000))
local sources = string.format(
  '<Source name="voice%%L.wav" take-id="" type="audio" flags="" id="%d" natural-position="a0" channel="0" origin="" gain="1"/>' ..
  '<Source name="voice%%R.wav" take-id="" type="audio" flags="" id="%d" natural-position="a0" channel="0" origin="" gain="1"/>',
  left, right)
local region = string.format(
  '<Region name="voice" muted="0" opaque="1" locked="0" video-locked="0" automatic="0" whole-file="1" import="0" ' ..
  'external="1" sync-marked="0" left-of-split="0" right-of-split="0" hidden="0" position-locked="0" ' ..
  'valid-transients="0" start="a0" length="%s" sync-position="a0" ancestral-start="a0" ancestral-length="a0@a0" ' ..
  'stretch="1" shift="1" layering-index="0" tags="" contents="0" envelope-active="0" default-fade-in="0" ' ..
  'default-fade-out="0" fade-in-active="1" fade-out-active="1" scale-amplitude="1" id="%d" type="audio" ' ..
  'first-edit="nothing" source-0="%d" source-1="%d" master-source-0="%d" master-source-1="%d" channels="2"/>',
  length, whole, left, right, left, right)

local function insert(tag, content)
  local count
  xml, count = xml:gsub("<" .. tag .. "/>", function() return "<" .. tag .. ">" .. content .. "</" .. tag .. ">" end, 1)
  if count == 0 then
    xml, count = xml:gsub("<" .. tag .. ">", function() return "<" .. tag .. ">" .. content end, 1)
  end
  if count ~= 1 then fail("no <" .. tag .. "> in " .. path) end
end
insert("Sources", sources)
insert("Regions", region)
file = io.open(path, "w")
file:write(xml)
file:close()

start_engine()
local session = load_session(dir, name)
if session == nil then fail("cannot open the session in " .. dir) end
local clip = nil
for _, r in ARDOUR.RegionFactory.regions():iter() do
  if r:name() == "voice" then clip = r end
end
if clip == nil then fail("Ardour did not take the clip's sources") end
local placed = 0
for route in session:get_routes():iter() do
  local track = route:to_track()
  if not track:isnil() then
    track:playlist():add_region(ARDOUR.RegionFactory.clone_region(clip, true, true), Temporal.timepos_t(0), 1, false)
    placed = placed + 1
  end
end
if placed == 0 then fail("no tracks to place the clip on") end
session:save_state("", false, false, false, false, false)
close_session()
