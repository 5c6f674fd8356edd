#include "book/ProblemList.h"

void ProblemList::Add(int line, std::string what) {
    if (problems_.size() < kMaxProblemsPerFile) {
        problems_.push_back({line, std::move(what)});
        return;
    }
    if (unlisted_ == 0) {
        firstUnlistedLine_ = line;
    }
    ++unlisted_;
}

std::vector<ParseProblem> ProblemList::Take() {
    if (unlisted_ > 0) {
        problems_.push_back({firstUnlistedLine_,
                             std::to_string(unlisted_) + " autre(s) problème(s) à partir de cette ligne"});
        unlisted_ = 0;
    }
    return std::move(problems_);
}
