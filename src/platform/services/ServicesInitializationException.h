#pragma once
/// Thrown by an online service that is asked for something before the online services
/// have been initialised.
#include <stdexcept>
#include <string>

namespace kestrel {

class ServicesInitializationException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace kestrel
