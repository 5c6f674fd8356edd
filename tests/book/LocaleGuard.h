#pragma once
#include <filesystem>

// Switches the C library to a French locale, whose decimal separator is a comma, for one scope, and
// restores the "C" locale after. When no French locale is installed it builds one with localedef into
// a temporary folder of its own; Active() is false when that fails too.
class FrenchNumericLocale {
public:
    FrenchNumericLocale();
    ~FrenchNumericLocale();
    FrenchNumericLocale(const FrenchNumericLocale&) = delete;
    FrenchNumericLocale& operator=(const FrenchNumericLocale&) = delete;
    // Whether printf now writes a comma.
    bool Active() const { return active_; }

private:
    bool active_ = false;
    std::filesystem::path built_;
};
