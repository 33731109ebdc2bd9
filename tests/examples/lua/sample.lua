--[[
  queue.lua - a first-in, first-out queue with O(1) push and pop.

  Items are kept in a table between two indices, so nothing is ever
  moved; the indices grow without bound, which Lua integers allow.
]]

local Queue = {}
Queue.__index = Queue

-- Creates an empty queue.
function Queue.new()
  return setmetatable({ first = 1, last = 0, items = {} }, Queue)
end

function Queue:push(value)
  local last = self.last + 1
  self.last = last
  self.items[last] = value
end

--- Removes and returns the oldest item, or nil when the queue is empty.
function Queue:pop()
  if self.first > self.last then
    return nil
  end
  local value = self.items[self.first]
  self.items[self.first] = nil -- let the collector have it
  self.first = self.first + 1
  return value
end

function Queue:__len()
  return self.last - self.first + 1
end

--[==[
  The tests below print a few lines; they use a long comment of level
  two so that "]]" may appear inside it, as in t[a[1]].
]==]

local q = Queue.new()
for i = 1, 5 do
  q:push(i * 2.5)
end

local total = 0
while #q > 0 do
  local v = q:pop()
  total = total + v
  if v % 2 == 0 and v ~= 10 then
    print(("even: %g"):format(v))
  elseif not (v > 7) then
    print("small: " .. tostring(v))
  end
end

print(string.format("total %.1f, hex %x", total, 0xFF))
goto done
--[===[ level three: "]==]" does not end it ]===]
print("never reached")
::done::
