#pragma once

// The number of processors this thread may run on: those of its affinity mask (taskset, a container's
// CPU set), at least 1. Work spread over more threads than that only waits for its turn.
unsigned UsableProcessors();
