// A percentage turned into a random yes or no through the host's shared generator.
#pragma once

// 100 or more always true, below 1 always false; otherwise true when rndGetInt(100) is at most
// percent, so p from 1 to 99 comes true in p + 1 of 100 draws. Without RND the draw counts as 0.
bool PercentChance(int percent);
