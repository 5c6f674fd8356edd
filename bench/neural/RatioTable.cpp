#include "bench/neural/RatioTable.h"

#include <algorithm>

void RatioTable::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration || run.error_occurred)
            continue;
        const auto found = run.counters.find("items_per_second");
        if (found == run.counters.end())
            continue;
        // Of repeated runs the best, the least disturbed by other work on the machine.
        double& rate = rates_[run.run_name.function_name];
        rate = std::max(rate, found->second.value);
    }
    ConsoleReporter::ReportRuns(runs);
}

double RatioTable::Rate(const std::string& name) const {
    const auto found = rates_.find(name);
    return found == rates_.end() ? 0.0 : found->second;
}
