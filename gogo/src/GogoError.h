#pragma once

#include <cstdint>
#include <exception>

namespace gogo {

// Carries one of the library's result codes up to the entry point that
// returns it, with what caused it where that is known (an errno value or a
// GOGO_CAUSE_ value; 0: nothing more), for GOGO_ITEM_ERROR_CAUSE.
class GogoError : public std::exception {
public:
    explicit GogoError(int32_t code, int32_t cause = 0) : code_(code), cause_(cause) {}
    int32_t code() const { return code_; }
    int32_t cause() const { return cause_; }
    const char *what() const noexcept override { return "libgogo error"; }

private:
    int32_t code_;
    int32_t cause_;
};

}  // namespace gogo
