// The crew seen from outside: a figure and its seat model carried with the aircraft, and the
// figure's head turning toward where the pilot looks, a little at a time.
#pragma once

struct UnitState;
struct PilotHeadMovement;
class ModelClass;

// Places the figure at the figure point and the seat model at the seat point (body axes), both
// with the aircraft's orientation, when the figure is within its drawing range.
void DrawCrewFigure(UnitState* owner, ModelClass* figure, ModelClass* seatModel, const float figurePoint[3],
                    const float seatPoint[3]);

// Head angles toward a direction given in the aircraft's axes.
void HeadAnglesToward(const float direction[3], float* yaw, float* pitch);

// Moves angle toward target by at most budget; true when it arrived.
bool StepHeadAngle(float* angle, float target, float budget);

// One frame of the head toward (targetYaw, targetPitch), wrapped and clamped to the head's limits
// and moved by at most the step budgets. True when both angles are there.
bool TurnHeadToward(const PilotHeadMovement& limits, float targetYaw, float targetPitch, float pitchBudget,
                    float yawBudget, float* headYaw, float* headPitch);

// The head node faces heading = yaw, pitch = pitch, roll 0 in the figure.
void SetFigureHead(ModelClass* figure, int headNode, float yaw, float pitch);
