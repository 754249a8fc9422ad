/*
 * Passes the finished message to std::runtime_error, whose what() returns it.
 */
#include "artc/SourceError.h"

namespace artc {

SourceError::SourceError(const std::string& message) : std::runtime_error(message) {}

}  // namespace artc
