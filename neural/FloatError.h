#pragma once
#include <exception>

// The program's floating-point error: overflow, division by zero or an invalid operation.
class FloatError : public std::exception {
public:
    enum class Kind { Overflow, DivideByZero, Invalid };
    explicit FloatError(Kind kind) : kind_(kind) {}
    // The French text shown to the user, in UTF-8.
    const char* what() const noexcept override;
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};
