#pragma once

#include <cstdint>
#include <exception>

namespace gogo {

// Carries one of the library's result codes up to the entry point that returns it.
class GogoError : public std::exception {
public:
    explicit GogoError(int32_t code) : code_(code) {}
    int32_t code() const { return code_; }
    const char *what() const noexcept override { return "libgogo error"; }

private:
    int32_t code_;
};

}  // namespace gogo
