-- Ada's part of the story (the village's part is in village.lua).

-- The question, and what each answer leads to: true when the hero said yes.
local function ask_for_help()
    local answer = ask("I lost the key to Tam's garden gate by the pond. Will you look for it?",
                       "Yes, I'll find it", "Not now")
    if answer == 1 then
        set("looking", true)
        say("Bless you! I was feeding the frogs where the path meets the water. Off you go!")
        warp("village.tmx", "from_house")  -- she shows the hero out of the door
        return true
    end
    say("Never mind. Help yourself at the table, the bread is fresh.")
    return false
end

-- The first visit: Ada comes over to the door to meet the hero.
function on_enter()
    if get("met_ada") then
        return
    end
    set("met_ada", true)
    local x, y = hero()
    walk_to("ada", x - 1, y)
    face("ada", "right")
    face("hero", "left")
    say("Oh, a visitor! Wipe your feet on the mat, please.")
    if not ask_for_help() then
        walk_to("ada", 3, 5)  -- back to her table
        face("ada", "down")
    end
end

function talk_ada()
    if get("gate_open") then
        say("Tam hasn't left his flowers since you opened the gate. Thank you!")
    elseif count("key") > 0 then
        say("My key! Go on, open the gate before Tam wears a path round that fence.")
    elseif get("looking") then
        say("Where the path meets the pond, among the reeds. Mind the frogs.")
    else
        ask_for_help()
    end
end
