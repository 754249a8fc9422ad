-- The village's part of the story (docs/SCRIPTS.md walks through it).
-- Ada lost the key of Tam's garden gate by the pond; the hero finds it in the reeds
-- and opens the gate. Ada's part is in house.lua; both share the story's state:
--   met_ada     the hero has been inside and met Ada (house.lua)
--   looking     the hero promised Ada to look for the key (house.lua)
--   found_key   the key was picked up from the reeds
--   gate_open   the gate is open and Tam is back among his flowers
--   story_done  the hero walked into the garden
--   tam_talks   how often the hero has talked to Tam at the fence

-- Tile numbers (GIDs) as this map counts them: village.tsx starts at 1 (its firstgid),
-- so a tile's GID is its ID in the tileset + 1.
local GATE_OPEN = 57   -- tile 56: the gate, its leaves swung back
local REEDS = 16       -- tile 15: reeds, without the key
local GATE_X, GATE_Y = 32, 16
local KEY_X, KEY_Y = 36, 27

function on_enter()
    -- Tam stays at his fence until the gate opens; his garden self waits out of sight.
    if not get("gate_open") then
        hide("tam_in_garden")
    end
end

-- Tam at the fence (tam) and Tam in his garden (tam_in_garden) share this function:
-- it gets the name of the one the hero talks to.
function talk_tam(name)
    if name == "tam_in_garden" then
        say("My flowers! I'd forgotten how they smell up close. Mind where you step, friend.")
        return
    end
    local talks = (get("tam_talks") or 0) + 1
    set("tam_talks", talks)
    if count("key") > 0 then
        say("Is that Ada's key? Quick, friend, the gate!")
    elseif talks == 1 then
        say("Mind the gate, friend: it's locked, and I can't get in to my own flowers. " ..
            "Ada has the key. Go and say hello to her; the door is open.")
    else
        say("Still no key? Ada's door is just over there, by the path.")
    end
end

function at_reeds()
    if get("found_key") then
        return
    end
    if not get("looking") then
        local sights = {
            "Frogs plop into the water as you come near.",
            "A dragonfly hovers over the reeds, then darts away.",
            "The reeds rustle. Something small glints between them.",
        }
        say(sights[random(#sights)])
        return
    end
    set_tile("details", KEY_X, KEY_Y, REEDS)
    give("key")
    set("found_key", true)
    say("There, between the reeds: a small brass key. Ada's key!")
end

function at_gate()
    if get("gate_open") then
        return
    end
    if not take("key") then
        say("The garden gate is locked.")
        return
    end
    face("hero", "up")
    say("Ada's key turns with a creak...")
    set_tile("details", GATE_X, GATE_Y, GATE_OPEN)
    set("gate_open", true)
    hide("tam")
    show("tam_in_garden")
    say("...the gate swings open, and Tam hurries in to see his flowers.")
end

function in_garden()
    if get("story_done") then
        return
    end
    set("story_done", true)
    local x, y = hero()
    walk_to("tam_in_garden", x + 1, y)
    face("tam_in_garden", "left")
    face("hero", "right")
    say("Thank you, friend! Come and see the garden whenever you like.")
    log("story: the garden gate is open and Tam is among his flowers")
end
