/*
 * Bounds what one read reports: past the limit, Add keeps only a count, the first such line and
 * whether anything was lost, which Take turns into one closing entry.
 */
#include "book/ProblemList.h"

void ProblemList::Add(int line, std::string what, bool lost) {
    if (problems_.size() < kMaxProblemsPerFile) {
        problems_.push_back({line, std::move(what), lost});
        return;
    }
    if (unlisted_ == 0) {
        firstUnlistedLine_ = line;
    }
    ++unlisted_;
    unlistedLost_ = unlistedLost_ || lost;
}

std::vector<ParseProblem> ProblemList::Take() {
    // This entry comes on top of the limit, so the list can hold kMaxProblemsPerFile + 1.
    if (unlisted_ > 0) {
        problems_.push_back({firstUnlistedLine_,
                             std::to_string(unlisted_) + " autre(s) problème(s) à partir de cette ligne",
                             unlistedLost_});
        unlisted_ = 0;
        unlistedLost_ = false;
    }
    return std::move(problems_);
}
