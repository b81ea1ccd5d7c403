#pragma once
// The one failure type of the backend layer: a message meant for the user, nothing else.
#include <stdexcept>
#include <string>

namespace quelvane {

class BackendError : public std::runtime_error {
public:
    explicit BackendError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace quelvane
