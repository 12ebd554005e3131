// Filled by the engagement, search, combat and radar work.
