#include "bench/neural/RatioTable.h"

void RatioTable::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration || run.error_occurred)
            continue;
        const auto found = run.counters.find("items_per_second");
        if (found != run.counters.end())
            rates_[run.run_name.function_name] = found->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
}

double RatioTable::Rate(const std::string& name) const {
    const auto found = rates_.find(name);
    return found == rates_.end() ? 0.0 : found->second;
}
