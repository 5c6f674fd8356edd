// The line splitting shared by the side files: LF or CR LF, numbered from 1, the last line without LF.
#include "book/TextLines.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::pair<int, std::string>>;

Lines Split(std::string_view bytes) {
    Lines lines;
    ForEachLine(bytes, [&](int line, std::string_view text) { lines.emplace_back(line, std::string(text)); });
    return lines;
}

TEST(TextLines, SplitsAtLfOrCrLfAndNumbersFromOne) {
    const struct {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"\n", {{1, ""}}},
        {"a", {{1, "a"}}},
        {"a\nb", {{1, "a"}, {2, "b"}}},
        {"a\r\nb\r\n", {{1, "a"}, {2, "b"}}},
        {"a\r\n\r\n\nb\r", {{1, "a"}, {2, ""}, {3, ""}, {4, "b"}}},
        {"a\rb\r\r\n", {{1, "a\rb\r"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Split(c.bytes), c.lines) << c.bytes;
    }
}

} // namespace
