/*
 * Maps the stored error kind to its fixed French message, with the invalid-operation text as the
 * fallback.
 */
#include "neural/FloatError.h"

const char* FloatError::what() const noexcept {
    switch (kind_) {
    case Kind::Overflow:
        return "Débordement en virgule flottante";
    case Kind::DivideByZero:
        return "Division par zéro en virgule flottante";
    case Kind::Invalid:
        break;
    }
    return "Opération en virgule flottante incorrecte";
}
