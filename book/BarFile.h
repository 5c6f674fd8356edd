#pragma once
#include "book/DataFormat.h"
#include "book/HomeBar.h"
#include <set>
#include <string>
#include <string_view>
#include <vector>

// bar.txt as bytes: one ingredient Id per line in decimal, with no file access.

// The Ids read from bar.txt and the problems met.
struct BarRead {
    std::set<int32_t> ids;
    std::vector<ParseProblem> problems;
};

// Reads bar.txt: lines end with LF or CR LF, blank lines (spaces and TABs at most) are ignored, spaces
// and TABs around an Id are allowed, and the last line needs no line end. A line that is not one 32-bit
// integer is left out with a problem and reading goes on. An Id listed twice counts once.
BarRead ParseBar(std::string_view bytes);
// bar.txt for a bar: every Id it holds, ascending, each "%d" and CR LF as the data files end their lines.
std::string FormatBar(const HomeBar& bar);
