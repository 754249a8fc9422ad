#pragma once
// One map's script in the host's state: its own globals, and its calls (on_enter,
// an on_talk or on_step function), each run as a coroutine. Calls are queued and
// run one at a time, in the order they came, none lost. A call that waits (say,
// ask, wait, walk_to) is resumed when the level reports the end (talkClosed,
// answer, walkDone) or when update() reaches its time. A call that fails ends
// alone; its error goes to the host's error sink. Made by ScriptHost::open().
//
// Never destroyed, reloaded or stopped from inside one of its ScriptWorld methods
// (the script is running then): do it after the method returns. [main thread only]
#include <cstdint>
#include <deque>
#include <string>

struct lua_State;
class ScriptHost;
class ScriptWorld;
class StoryState;

class MapScript {
  public:
    enum class WaitKind { None, Talk, Answer, Time, Walk };

    ~MapScript();  // ends the call and drops the queue
    MapScript(const MapScript&) = delete;
    MapScript& operator=(const MapScript&) = delete;

    const std::string& name() const { return scriptName; }

    // Loads a new version of the script and runs its main part; on success it
    // replaces the old one (a waiting call ends, queued calls stay for the new
    // version). A version that fails keeps the old one: false, error reported.
    bool reload(const std::string& source);

    // The hero arrives on the map: on_enter(), if the script has one.
    void enter();
    // `function(objectName)`: a talk to an object with on_talk.
    void talk(const std::string& function, const std::string& objectName);
    // `function(triggerName)`: a step that ends inside a trigger with on_step.
    void step(const std::string& function, const std::string& triggerName);

    // Every frame: resumes a wait whose time has come, starts queued calls.
    // Allocates nothing when no call is due.
    void update(std::uint32_t nowMs);
    // The ends of what a call waits for; false (and nothing happens) when no call
    // waits for that, or the answer is not one of those offered.
    bool talkClosed();
    bool answer(int chosen);
    bool walkDone(bool arrived);

    // Ends the call and drops the queue (the hero leaves the map for good).
    void stop();
    // A call runs or waits, or calls are queued: a cutscene, no walking keys.
    bool busy() const { return thread != nullptr || !queue.empty(); }
    WaitKind waitingFor() const { return waitKind; }

    // For the script functions (ScriptApi).
    ScriptWorld& world() { return scriptWorld; }
    StoryState& story();
    // Marks what the call will wait for, before the world is asked (the world may
    // report the end at once); the script function then yields. Raises a script
    // error naming `function` unless the running code is this map's call itself
    // (not its main part, not a coroutine it made) and may yield here.
    void beginWait(lua_State* L, const char* function, WaitKind kind, std::uint32_t ms = 0,
                   int answers = 0);
    void cancelWait() { waitKind = WaitKind::None; }

  private:
    friend class ScriptHost;
    MapScript(ScriptHost& host, ScriptWorld& world, std::string name);
    bool load(const std::string& source, std::string& error);

    struct PendingCall {
        std::string function;
        std::string argument;
        bool hasArgument = false;
        bool optional = false;    // on_enter: a script need not have it
        const char* origin = "";  // the property that named it, for errors
    };
    enum class RunEnd { Finished, Waiting, Failed };

    void queueCall(PendingCall call);
    void startQueued();
    void startCall(const PendingCall& call);
    bool resumeWith(int values);
    void continueDue();
    bool finishWait(WaitKind kind, int value);
    RunEnd run(lua_State* runThread, int values, bool mayWait, std::string& error,
               const char* callName = nullptr);
    void endCall();
    void release(lua_State*& runThread, int& reference);

    ScriptHost& host;
    ScriptWorld& scriptWorld;
    std::string scriptName;
    std::string chunkName;  // "@" + name: how the engine names the file
    int environment;        // registry reference of the globals table

    std::deque<PendingCall> queue;
    lua_State* thread = nullptr;  // the running call's coroutine; the registry owns it
    int threadReference;
    std::string callFunction;      // its name, for tracebacks
    lua_State* running = nullptr;  // the coroutine run by run() right now
    bool runningMayWait = false;

    WaitKind waitKind = WaitKind::None;
    std::uint32_t waitUntil = 0;
    int answerCount = 0;
    bool resumeDue = false;  // the end came while script code ran: resume in update()
    int resumeValue = 0;     // the answer, or 1/0 for arrived
    std::uint32_t now = 0;
};
