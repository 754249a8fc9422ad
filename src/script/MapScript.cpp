/*
 * Runs one map's script calls as coroutines, one at a time. A call goes from the queue through
 * startCall, which builds its thread in protected mode, to resumeWith and run, which sort the
 * outcome into finished, waiting or failed. beginWait marks what a call waits for; finishWait or
 * update notes the end, and continueDue resumes the coroutine with the result. While a script runs
 * in the host nothing else is started or resumed: the queue and resumeDue keep that work for a
 * later update.
 */
#include "script/MapScript.h"

#include "script/CallTrace.h"
#include "script/Lua.h"
#include "script/Sandbox.h"
#include "script/ScriptHost.h"
#include "script/ThreadWatch.h"

namespace {

// The host's own work with the state (making globals, threads, strings) can fail
// for memory like any script; it runs in protected mode, and a job keeps to plain
// data and the Lua stack, so that nothing of ours needs unwinding.
struct LoadJob {
    MapScript* owner;
    const std::string* source;
    const char* chunkName;
    int environment = LUA_NOREF;
    lua_State* thread = nullptr;
    int threadReference = LUA_NOREF;
};

// Leaves the compiled chunk on a new thread's stack, ready for lua_resume. Both references are
// stored in the job as soon as they exist, so load() can free them if a later step raises.
int loadJob(lua_State* L) {
    auto* job = static_cast<LoadJob*>(lua_touserdata(L, 1));
    if (luaL_loadbufferx(L, job->source->data(), job->source->size(), job->chunkName, "t") !=
        LUA_OK) {
        return lua_error(L);
    }
    Sandbox::pushEnvironment(L, job->owner);
    // Two copies are needed: lua_setupvalue pops one and luaL_ref the other.
    lua_pushvalue(L, -1);
    lua_setupvalue(L, -3, 1);  // the chunk's _ENV: the map's own globals
    job->environment = luaL_ref(L, LUA_REGISTRYINDEX);
    job->thread = lua_newthread(L);
    job->threadReference = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_xmove(L, job->thread, 1);
    return 0;
}

struct CallJob {
    int environment;
    const std::string* function;
    const std::string* argument;  // null: no argument
    int type = LUA_TNIL;          // of the global named `function`
    lua_State* thread = nullptr;
    int threadReference = LUA_NOREF;
};

int callJob(lua_State* L) {
    auto* job = static_cast<CallJob*>(lua_touserdata(L, 1));
    lua_rawgeti(L, LUA_REGISTRYINDEX, job->environment);
    lua_pushlstring(L, job->function->data(), job->function->size());
    job->type = lua_rawget(L, -2);  // raw: no metamethod of the script runs here
    // Returns without a thread; startCall reads `type` to decide whether that is an error.
    if (job->type != LUA_TFUNCTION) return 0;
    job->thread = lua_newthread(L);
    job->threadReference = luaL_ref(L, LUA_REGISTRYINDEX);
    int values = 1;
    if (job->argument) {
        lua_pushlstring(L, job->argument->data(), job->argument->size());
        ++values;
    }
    lua_xmove(L, job->thread, values);
    return 0;
}

// "" when `job` ran, else its error.
std::string protectedRun(lua_State* L, lua_CFunction job, void* data) {
    // A C function without upvalues and a light pointer need no allocation, so these pushes cannot
    // fail for memory outside the protected call.
    lua_pushcfunction(L, job);
    lua_pushlightuserdata(L, data);
    const int status = lua_pcall(L, 1, 0, 0);
    if (status == LUA_OK) return {};
    std::string message = "script memory limit";
    if (status != LUA_ERRMEM && lua_type(L, -1) == LUA_TSTRING) message = lua_tostring(L, -1);
    lua_pop(L, 1);
    return message;
}

}  // namespace

MapScript::MapScript(ScriptHost& owner, ScriptWorld& world, std::string name)
    : host(owner),
      scriptWorld(world),
      scriptName(std::move(name)),
      chunkName("@" + scriptName),
      environment(LUA_NOREF),
      threadReference(LUA_NOREF) {}

// Both steps use the host's state, so the host must still be alive here. luaL_unref ignores
// LUA_NOREF, which covers a script that never loaded.
MapScript::~MapScript() {
    stop();
    luaL_unref(host.state(), LUA_REGISTRYINDEX, environment);
}

StoryState& MapScript::story() { return host.story(); }

// Tries the new version beside the old one. `environment` changes only after the new main part has
// finished, so a failure leaves the old globals and a waiting call in place.
bool MapScript::load(const std::string& source, std::string& error) {
    LoadJob job{this, &source, chunkName.c_str()};
    const std::string failure = protectedRun(host.state(), loadJob, &job);
    if (!failure.empty()) {
        luaL_unref(host.state(), LUA_REGISTRYINDEX, job.environment);
        luaL_unref(host.state(), LUA_REGISTRYINDEX, job.threadReference);
        // With the name "a.lua", the message "a.lua:3: ..." is kept, while "script memory limit"
        // becomes "a.lua: script memory limit".
        const bool placed = failure.compare(0, scriptName.size() + 1, scriptName + ":") == 0;
        error = placed ? failure : scriptName + ": " + failure;
        return false;
    }
    const RunEnd end = run(job.thread, 0, false, error);
    release(job.thread, job.threadReference);
    if (end != RunEnd::Finished) {
        luaL_unref(host.state(), LUA_REGISTRYINDEX, job.environment);
        return false;
    }
    endCall();  // a call of the old version ends with it
    luaL_unref(host.state(), LUA_REGISTRYINDEX, environment);
    environment = job.environment;
    startQueued();
    return true;
}

bool MapScript::reload(const std::string& source) {
    std::string error;
    // A load ends the current call by resetting its coroutine, which must not happen to one that
    // is executing.
    if (host.running()) {
        error = scriptName + ": cannot load the script again while a script runs";
    } else if (load(source, error)) {
        return true;
    }
    host.report(error);
    return false;
}

void MapScript::enter() { queueCall({"on_enter", "", false, true, "on_enter"}); }

void MapScript::talk(const std::string& function, const std::string& objectName) {
    queueCall({function, objectName, true, false, "on_talk"});
}

void MapScript::step(const std::string& function, const std::string& triggerName) {
    queueCall({function, triggerName, true, false, "on_step"});
}

void MapScript::queueCall(PendingCall call) {
    queue.push_back(std::move(call));
    startQueued();
}

// Goes on while calls end without waiting. With three queued and the second one waiting, the first
// runs to its end, the second stays in `thread` and the third stays queued.
void MapScript::startQueued() {
    while (!host.running() && !thread && !queue.empty()) {
        // Taken off the queue before it runs, because the script may reach a world method that
        // queues another call.
        const PendingCall call = std::move(queue.front());
        queue.pop_front();
        startCall(call);
    }
}

void MapScript::startCall(const PendingCall& call) {
    CallJob job{environment, &call.function, call.hasArgument ? &call.argument : nullptr};
    const std::string failure = protectedRun(host.state(), callJob, &job);
    if (!failure.empty() || job.type != LUA_TFUNCTION) {
        // The job may have raised after making its thread; if it made none, the reference is
        // LUA_NOREF and nothing happens.
        luaL_unref(host.state(), LUA_REGISTRYINDEX, job.threadReference);
        if (!failure.empty()) {
            // Only a missing optional function is passed over in silence. An on_enter that holds a
            // number, say, is still reported.
            host.report(scriptName + ": " + failure);
        } else if (!(call.optional && job.type == LUA_TNIL)) {
            const std::string of = call.hasArgument ? " of '" + call.argument + "'" : "";
            host.report(scriptName + ": no function '" + call.function + "' for " + call.origin +
                        of);
        }
        return;
    }
    thread = job.thread;
    threadReference = job.threadReference;
    callFunction = call.function;
    waitKind = WaitKind::None;
    // The count leaves out the function itself, which lies below its argument on the thread's
    // stack.
    resumeWith(call.hasArgument ? 1 : 0);
}

// Runs the call's coroutine on; true while it waits.
bool MapScript::resumeWith(int values) {
    // Cleared before the run, so a kind found set afterwards came from beginWait during it. run()
    // relies on this to tell a wait from a bare yield.
    waitKind = WaitKind::None;
    resumeDue = false;
    std::string error;
    const RunEnd end = run(thread, values, true, error, callFunction.c_str());
    if (end == RunEnd::Waiting) return true;
    if (end == RunEnd::Failed) host.report(error);
    endCall();
    return false;
}

// Resumes a thread once. `running` and `runningMayWait` are set around it for beginWait to check.
// After say the status is LUA_YIELD with a wait kind set, so the call waits; after a plain
// coroutine.yield no kind is set and the run fails as BareYield.
MapScript::RunEnd MapScript::run(lua_State* runThread, int values, bool mayWait, std::string& error,
                                 const char* callName) {
    running = runThread;
    runningMayWait = mayWait;
    host.beginRun();
    int results = 0;
    const int status = lua_resume(runThread, host.state(), values, &results);
    host.endRun();
    running = nullptr;
    const bool tooLong = host.budget().overTime();
    const bool waits = mayWait && waitKind != WaitKind::None;
    // Time is judged before status: a run over its budget fails even if it returned or yielded
    // normally.
    if (!tooLong && (status == LUA_OK || (status == LUA_YIELD && waits))) {
        lua_pop(runThread, results);
        return status == LUA_OK ? RunEnd::Finished : RunEnd::Waiting;
    }
    CallTrace::Cause cause = CallTrace::Cause::Error;
    if (tooLong) {
        cause = CallTrace::Cause::TooLong;
    } else if (status == LUA_YIELD) {
        cause = CallTrace::Cause::BareYield;
    }
    // Described here because the caller releases the thread next, and resetting it unwinds the
    // frames the trace reads.
    error = CallTrace::describe(runThread, status, cause, callName);
    if (error.compare(0, scriptName.size() + 1, scriptName + ":") != 0) {
        error = scriptName + ": " + error;  // no frame of the script is left to name a line
    }
    return RunEnd::Failed;
}

// Works without a call too, then only clearing the wait. It leaves the queue alone, so the caller
// decides whether to start the next call.
void MapScript::endCall() {
    if (thread) release(thread, threadReference);
    waitKind = WaitKind::None;
    resumeDue = false;
}

// Closes what the coroutine left open (its to-be-closed variables run their
// __close, under the budget like any script code) and lets it be collected.
// One stopped for running too long is not closed (see ThreadWatch.h).
void MapScript::release(lua_State*& runThread, int& reference) {
    if (runThread && !ThreadWatch::unwatched(runThread)) {
        host.beginRun();
        lua_resetthread(runThread);
        host.endRun();
    }
    luaL_unref(host.state(), LUA_REGISTRYINDEX, reference);
    runThread = nullptr;
    reference = LUA_NOREF;
}

void MapScript::update(std::uint32_t nowMs) {
    now = nowMs;
    if (host.running()) return;
    // The signed difference survives the clock's wrap. A wait of 16 ms begun at 4294967290 has
    // waitUntil 10: at 4294967295 the difference is -11, not yet due, and at 12 it is 2, due.
    if (waitKind == WaitKind::Time && !resumeDue &&
        static_cast<std::int32_t>(nowMs - waitUntil) >= 0) {
        resumeDue = true;
    }
    if (resumeDue) continueDue();
    if (!thread && !queue.empty()) startQueued();
}

// The value pushed becomes what ask or walk_to returns in the script; the other waits return
// nothing. waitKind must be read before resumeWith clears it.
void MapScript::continueDue() {
    int values = 0;
    if (waitKind == WaitKind::Answer) {
        lua_pushinteger(thread, resumeValue);
        values = 1;
    } else if (waitKind == WaitKind::Walk) {
        lua_pushboolean(thread, resumeValue);
        values = 1;
    }
    if (!resumeWith(values)) startQueued();
}

// Accepts one end per wait: a second is refused once resumeDue is set. While a script runs, the
// end is only recorded, since the coroutine may not have yielded yet.
bool MapScript::finishWait(WaitKind kind, int value) {
    if (waitKind != kind || resumeDue) return false;
    resumeDue = true;
    resumeValue = value;
    if (!host.running()) continueDue();
    return true;
}

bool MapScript::talkClosed() { return finishWait(WaitKind::Talk, 0); }

bool MapScript::answer(int chosen) {
    // With three answers offered, 1 to 3 pass and 0 or 4 are refused. A count left from an earlier
    // ask does no harm, as finishWait also checks the kind.
    if (chosen < 1 || chosen > answerCount) return false;
    return finishWait(WaitKind::Answer, chosen);
}

bool MapScript::walkDone(bool arrived) { return finishWait(WaitKind::Walk, arrived ? 1 : 0); }

void MapScript::stop() {
    queue.clear();
    endCall();
}

void MapScript::beginWait(lua_State* L, const char* function, WaitKind kind, std::uint32_t ms,
                          int answers) {
    // luaL_error does not return, so a refused wait leaves the fields below unchanged.
    if (L != running) luaL_error(L, "%s: cannot wait inside a coroutine the script made", function);
    if (!runningMayWait) luaL_error(L, "%s: cannot wait while the script loads", function);
    if (!lua_isyieldable(L)) {
        luaL_error(L, "%s: cannot wait here (inside a metamethod, an iterator or a sort)",
                   function);
    }
    waitKind = kind;
    // Counted from the last update, not from the moment of the call: wait(500) with `now` at 1000
    // is due at the first update at 1500 or later. The sum may wrap, which update() allows for.
    waitUntil = now + ms;
    answerCount = answers;
    resumeDue = false;
}
