// The AI of every surface unit: a state (0 to 6) taken over from the leader or commander, which
// sets how the detect and weapon systems work and what each think tick does, and a command (0 to
// 8) that the think tick issues: 5 attacks an object, 6 to 8 and refused commands stop an attack,
// 1 to 3 hold, follow the route or keep station (the moving units' AIs fill those in).
//
// The framework's order and task calls carry the state: HandleOrder(state, object id or -1) is
// SetState, GetTask the state. The state's object (to attack, defend or wait for) is the
// framework's auxiliary object.
#pragma once
#include "objects/framework/object_ai.h"
#include "objects/surface/unit/unit_system_record.h"

// The AI flag bits the weapons raise between two think ticks.
enum : int {
    SURFACE_AI_GUN_READY = 0x10000,     // a gun had ammunition in its firing step
    SURFACE_AI_MISSILE_READY = 0x20000, // a launcher stood deployed with a missile on its rail
};

enum SurfaceCommand : int {
    SURFACE_COMMAND_NONE = 0,
    SURFACE_COMMAND_HOLD = 1,
    SURFACE_COMMAND_ROUTE = 2,
    SURFACE_COMMAND_STATION = 3,
    SURFACE_COMMAND_REFUSED = 4,
    SURFACE_COMMAND_ATTACK = 5,
    SURFACE_COMMAND_STOP_6 = 6,
    SURFACE_COMMAND_STOP_7 = 7,
    SURFACE_COMMAND_STOP_8 = 8,
};

constexpr int SURFACE_AI_STATES = 7;

class SurfaceUnitAIClass : public ObjectAIClass {
public:
    SurfaceUnitAIClass() = default;
    ~SurfaceUnitAIClass() override = default;

    // The framework's InitAI, then the unit's system record (the state's subclassRecord). The
    // unit starts in state 0, whose enter step (the sight on) runs at the first think tick, after
    // the systems have been set up.
    void InitAI(UnitState* unitState, GameObjectInterface* commander) override;
    // SetState(order, &argument) with argument -1 meaning no object.
    int HandleOrder(int order, int argument) override;
    // The state; no argument is written.
    int GetTask(int* argument) override;
    void Think() override;
    // The per-frame step of the current command (StepCommand).
    int FlyState() override;

    // 0 for the current state or a value of 7 or more; else the enter handler's result, and the
    // state changes when it is non-zero.
    virtual int SetState(int newState, const int* objectId);
    virtual int EnterState(int newState, const int* objectId);
    virtual int ThinkState1();
    virtual int ThinkState2();
    virtual int ThinkState3();
    virtual int ThinkState4();
    virtual int ThinkIdle();
    virtual int ThinkState6();
    virtual int RespondToThreat();
    virtual int EngageDetected(int radarOnly);
    virtual int FollowOrHold();
    // Starts a command; on success command = it and the start's result, else StopCommand,
    // command = 0 and 0.
    virtual int IssueCommand(int newCommand, const int* objectId);
    virtual int StopCommand(const int* objectId);
    virtual int StartCommand1(const int* objectId) { return StopCommand(objectId); }
    virtual int StartCommand2(const int* objectId) { return StopCommand(objectId); }
    virtual int StartCommand3(const int* objectId) { return StopCommand(objectId); }
    virtual int StartAttack(const int* objectId);
    virtual void StepCommand1() {}
    virtual void StepCommand2() {}
    virtual void StepCommand3() {}
    virtual int StepAttack();

    int command = 0;
    int engaged = 0;
    UnitSystemRecord* systems = nullptr;

protected:
    // The unit's own object and its heading.
    GameObjectInterface* _Self() const;
    float _CurrentHeading() const;

    // Set once the first think tick has run the enter step of the starting state 0.
    int started = 0;
};
