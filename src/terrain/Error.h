#pragma once
// The one error type of the program, for arithmetic faults, bad input texts
// and I/O failures alike. what() is the bare message; Shown() is what the
// user sees: the message with a full stop appended.

#include <stdexcept>
#include <string>

namespace terrabrick {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
  std::string Shown() const { return std::string(what()) + "."; }
};

// An arithmetic fault (overflow, division by zero, an invalid operation):
// the settings took the computation out of range.
class ArithmeticError : public Error {
 public:
  using Error::Error;
};

}  // namespace terrabrick
