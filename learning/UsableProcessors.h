#pragma once

// The number of processors this thread may run on: those of its affinity mask (taskset, a container's
// CPU set), at least 1. Work spread over more threads than that only waits for its turn.
unsigned UsableProcessors();

// How many threads a training run's learning steps are shared among when the user asks for it
// (CNeuralNet::ShareLearning): the usable processors, at most 6. Only the steps of a network too big for one
// core's caches are shared, and beyond six threads they gained nothing more on the benchmark.
unsigned LearningThreads();
