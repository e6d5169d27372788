#pragma once

// The processors this process may run on: its affinity mask, which a
// container, `taskset` or a batch scheduler may have narrowed (at least 1).
int usableProcessors();
