// The AI pilot's tests.
