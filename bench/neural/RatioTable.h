#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The console output of Google Benchmark that also keeps each benchmark's items per second, to print the
// engine against FANN as a table of ratios once all have run.
class RatioTable : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // Steps per second of the named benchmark (the best of its repetitions), 0 when it did not run.
    double Rate(const std::string& name) const;

private:
    std::map<std::string, double> rates_;
};
