#pragma once
// The start-up pauses: they wait for one key press or for a request to stop
// (engine/StopRequest.h), whichever comes first. The wait looks at both in turn
// instead of blocking in the library's readkey, so a stop signal or the close
// button ends it without anything being put into the library's key buffer.
// [main thread only]

// Returns after reading one key (its value is not wanted) or once a stop is
// requested. Without an installed keyboard there is no key to wait for: it
// returns at once, as the library's readkey does then.
void waitForKeyOrStop();
// The same, giving the key as readkey gives it, or 0 for a stop (or no keyboard).
int readKeyOrStop();
