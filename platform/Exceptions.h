#pragma once
// The run time's exceptions. Application code raises and lets them pass; the
// event dispatch reports them to the user and keeps the program running.
#include <exception>
#include "platform/Types.h"

class RuntimeException : public std::exception {
public:
  RuntimeException() = default;
  explicit RuntimeException(String message, Int32 errorNumber = 0)
      : Message(std::move(message)), ErrorNumber(errorNumber) {}
  const char* what() const noexcept override { return Message.empty() ? name() : Message.c_str(); }
  virtual const char* name() const noexcept { return "RuntimeException"; }

  String Message;
  Int32 ErrorNumber = 0;
};

#define TELVANE_EXCEPTION(Name)                                  \
  class Name : public RuntimeException {                         \
  public:                                                        \
    using RuntimeException::RuntimeException;                    \
    const char* name() const noexcept override { return #Name; } \
  }

TELVANE_EXCEPTION(NilObjectException);
TELVANE_EXCEPTION(OutOfBoundsException);
TELVANE_EXCEPTION(OutOfMemoryException);
TELVANE_EXCEPTION(TypeMismatchException);
TELVANE_EXCEPTION(KeyNotFoundException);
TELVANE_EXCEPTION(IOException);
TELVANE_EXCEPTION(UnsupportedOperationException);
TELVANE_EXCEPTION(ThreadAlreadyRunningException);

// Ends a cooperative thread's body (Thread::Kill). Not a RuntimeException, so
// that code catching run-time errors does not swallow the end of its thread.
class ThreadEndException : public std::exception {
public:
  const char* what() const noexcept override { return "ThreadEndException"; }
};
