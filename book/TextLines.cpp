/*
 * Cuts a buffer into lines in one pass, handing each to a callback as a view into the caller's
 * bytes, with nothing copied.
 */
#include "book/TextLines.h"
#include <cstddef>

void ForEachLine(std::string_view bytes, const std::function<void(int line, std::string_view text)>& each) {
    int line = 0;
    std::size_t start = 0;
    // "a\r\n\nb" gives "a", "" and "b"; a final LF starts no further line.
    while (start < bytes.size()) {
        ++line;
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::string_view text = bytes.substr(start, end - start);
        if (!text.empty() && text.back() == '\r') {
            text.remove_suffix(1);
        }
        start = next;
        each(line, text);
    }
}
