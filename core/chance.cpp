/*
 * Settles certain and impossible percentages before asking the shell's generator, so those use up
 * no draw.
 */
#include "core/chance.h"

#include "core/shell.h"
#include "interfaces/rnd.h"

bool PercentChance(int percent) {
    if (percent >= 100) return true;
    if (percent < 1) return false;
    RandomNumberInterface* random = ShellRandom();
    int draw = random ? random->rndGetInt(100) : 0;
    return draw <= percent;
}
