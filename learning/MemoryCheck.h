#pragma once
#include "learning/TrainingKind.h"
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Runs that build networks check beforehand that the machine can hold them: a rating network needs
// about 48·N² bytes, which a large catalogue turns into gigabytes.

// Tells how many bytes the system can still give, or none when it cannot be known.
using MemoryProbe = std::function<std::optional<uint64_t>()>;
// Replaces the probe (tests give a small figure); an empty function restores the system's.
void SetMemoryProbe(MemoryProbe probe);
// The bytes the system can still give: MemAvailable of /proc/meminfo, through the probe; none when unknown.
std::optional<uint64_t> AvailableMemoryBytes();

// The bytes one network of a kind for a catalogue of n entries allocates.
std::size_t NetworkBytes(TrainingKind kind, std::size_t n);
// The bytes a training run of a kind needs at its peak: its network and its training set of b cocktails.
std::size_t TrainingRunBytes(TrainingKind kind, std::size_t n, std::size_t b);

// The French refusal of a task (for instance "l'apprentissage du réseau des notes") that needs `needed`
// bytes when the system can give fewer, with both figures; none when it fits or the figure is unknown.
std::optional<std::string> RefuseForMemory(const std::string& task, uint64_t needed);

// The French text for an allocation that failed during a task ("Mémoire insuffisante pour …").
std::string OutOfMemoryMessage(const std::string& task);
