#pragma once
#include <string>

// A French sentence for a system error number, with the system's own (English) text in brackets.
std::string FrenchSystemError(int error);
