#pragma once
#include "book/DataFormat.h"
#include <string>
#include <vector>

// Collects a reader's problems, keeping the first kMaxProblemsPerFile and counting the others.
class ProblemList {
public:
    // Records a problem at a line; lost tells whether something of the file was left out.
    void Add(int line, std::string what, bool lost = true);
    // The problems, with one last entry telling how many more were not listed.
    std::vector<ParseProblem> Take();

private:
    std::vector<ParseProblem> problems_;
    std::size_t unlisted_ = 0;
    bool unlistedLost_ = false;
    int firstUnlistedLine_ = 0;
};
