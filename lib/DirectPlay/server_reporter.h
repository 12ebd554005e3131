// Game-server reporting: a machine that hosts a game announces it and answers status queries on a
// thread of its own, through the query-and-reporting kit.
#pragma once
#include <pthread.h>

#include <atomic>
#include <mutex>

#include "core/spin_lock.h"
#include "interfaces/net_records.h"

class ServerReporterBase {
public:
    virtual void SetState(int state) = 0;
    // The state text ("initializing", "openplaying", ...).
    virtual const char* GetReportData() = 0;
    // The game name, the version text and the location.
    virtual const char* GetValueA() { return gameName; }
    virtual const char* GetValueB() { return versionText; }
    virtual int GetValueC() { return location; }
    virtual ~ServerReporterBase() = default;
    // Starts the reporting thread with params (kept by pointer); 1.
    virtual int Start(const ReportingParams* params) = 0;
    // Shuts the kit down and returns once the reporting thread has ended.
    virtual void Stop() = 0;
    // One processing step of the reporting thread; non-zero when the thread is to end.
    virtual int Process() = 0;
    virtual void Enable(int value) { enabled = value; }

protected:
    int enabled = 0;
    const char* gameName = "";
    const char* versionText = "";
    int location = 1;
};

class ServerReporter : public ServerReporterBase {
public:
    enum State : int { STATE_INITIALIZING = 0, STATE_OPEN_PLAYING = 1, STATE_CLOSED_PLAYING = 2, STATE_CLOSED = 3, STATE_EXITING = 4 };

    ServerReporter() = default;
    ServerReporter(const ServerReporter&) = delete;
    ServerReporter& operator=(const ServerReporter&) = delete;
    ~ServerReporter() override;

    void SetState(int state) override;
    const char* GetReportData() override { return stateText; }
    int Start(const ReportingParams* params) override;
    void Stop() override;
    int Process() override;
    // Non-zero and the kit not yet open: opens it (on the first frame that hosts a game).
    void Enable(int value) override;

    bool IsKitInitialised() const { return kitInitialised != 0; }
    // For tests: makes the next Start fail to create its thread.
    void RefuseNextThread() { refuseThread = true; }

protected:
    // The players answer, built on the host's thread so that the reporting thread never needs the
    // network layer's lock (the host's thread holds it while it takes the reporter's).
    void SetPlayersAnswer(const char* text);

private:
    static void* _ThreadProc(void* reporter);
    static void _QueryBasic(char* buffer, int size, void* reporter);
    static void _QueryInfo(char* buffer, int size, void* reporter);
    static void _QueryRules(char* buffer, int size, void* reporter);
    static void _QueryPlayers(char* buffer, int size, void* reporter);

    // The lock's owner may take it again; held only on the host's thread and by one processing
    // step, never around the network layer's lock.
    class Hold {
    public:
        explicit Hold(SpinLock& held) : lock(held) { lock.Lock(); }
        ~Hold() { lock.Unlock(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        SpinLock& lock;
    };

    const ReportingParams* params = nullptr;
    SpinLock reporterLock;
    pthread_t thread{};
    bool threadStarted = false;
    std::atomic<int> exitFlag{0};
    int kitInitialised = 0;
    char stateText[260] = "initializing";
    int stateIndex = STATE_INITIALIZING;
    bool refuseThread = false;
    std::mutex playersMutex;  // a leaf lock
    char playersAnswer[1400] = "";
};
