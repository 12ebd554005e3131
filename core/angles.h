// Wrapping an angle (or a cyclic phase) by whole turns, bounded whatever the value.
#pragma once

#include <cmath>
#include <type_traits>

// Which of the two moves a wrap makes first: the order decides the result at the range ends.
enum class TurnOrder { SubtractFirst, AddFirst };

// Angles within this many turns of zero are wrapped by repeated whole-turn steps in the angle's own
// precision, the arithmetic every result in range has always had; beyond it a single exact remainder
// brings the angle within half a turn first, so a huge value costs no more than a small one.
inline constexpr int kStepwiseTurns = 64;

// Moves `angle` by whole turns of `turn` (> 0): `turn` is subtracted while above(angle) holds and
// added while below(angle) holds, in `order`. The two tests describe a range at least one turn wide.
// A non-finite angle gives 0. Each step is `angle -= turn` / `angle += turn` with the operands'
// own types, so an angle in range wraps to the same bits as the plain loops give. A `companion`
// (an angle that must keep its distance to this one) takes the same steps; after the remainder it
// is moved by the same amount, and it is set to 0 with a non-finite angle.
// `center` is where the tests' range lies (0, or the reference a nearest-turn wrap compares with):
// the remainder is taken of the distance from it.
template <class Angle, class Turn, class Above, class Below>
Angle WrapByTurns(Angle angle, Turn turn, Above above, Below below, TurnOrder order = TurnOrder::SubtractFirst,
                  std::type_identity_t<Angle>* companion = nullptr, std::type_identity_t<Angle> center = Angle(0)) {
    if (!std::isfinite(angle)) {
        if (companion) *companion = Angle(0);
        return Angle(0);
    }
    if (std::fabs(angle - center) > kStepwiseTurns * turn) {
        Angle reduced = static_cast<Angle>(center + std::remainder(angle - center, turn));
        if (companion) *companion -= angle - reduced;
        angle = reduced;
    }
    // At most kStepwiseTurns steps in range: the caps only guard against tests narrower than a turn.
    constexpr int cap = kStepwiseTurns + 4;
    auto down = [&] {
        for (int step = 0; step < cap && above(angle); ++step) {
            angle -= turn;
            if (companion) *companion -= turn;
        }
    };
    auto up = [&] {
        for (int step = 0; step < cap && below(angle); ++step) {
            angle += turn;
            if (companion) *companion += turn;
        }
    };
    if (order == TurnOrder::SubtractFirst) {
        down();
        up();
    } else {
        up();
        down();
    }
    return angle;
}

// A cyclic phase in 0 .. 1 that has just been advanced: whole cycles are dropped while it is above
// 1 (or at 1 as well, with `dropOne`), and added while it is below 0. Bounded and non-finite to 0
// as WrapByTurns.
template <class Phase>
Phase WrapPhase(Phase phase, bool dropOne = false) {
    return WrapByTurns(
        phase, Phase(1), [dropOne](Phase p) { return dropOne ? p >= Phase(1) : p > Phase(1); },
        [](Phase p) { return p < Phase(0); });
}
