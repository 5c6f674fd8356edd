#pragma once
#include <memory>
#include <string>
#include <string_view>

// A locale collation that turns Windows-1252 names into byte strings whose memcmp order is the
// display order of the catalogue or the book.
class NameCollation {
public:
    // The catalogue's order: without regard to case, accented letters with their base letter.
    static NameCollation ForCatalogue(const std::string& locale = {});
    // The book's order: the same word sort, case as the last difference, lower case first.
    static NameCollation ForBook(const std::string& locale = {});

    NameCollation(NameCollation&&) noexcept;
    NameCollation& operator=(NameCollation&&) noexcept;
    ~NameCollation();

    // Sort key of a Windows-1252 name.
    std::string SortKey(std::string_view name) const;

private:
    struct Impl;
    explicit NameCollation(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The locale used when none is given: the environment's, or the root collation when it names none.
std::string DefaultCollationLocale();
