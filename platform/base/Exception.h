// The exception classes of the program. Every error carries its finished message;
// the application shows it in the error box (see Application.h).
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string Text) : Message(std::move(Text)) {}
  const char* what() const noexcept override { return Message.c_str(); }

  std::string Message;
};

// Text that is not an integer (Convert.h).
class EConvertError : public Exception {
  using Exception::Exception;
};

// Errors of file streams.
class EStreamError : public Exception {
  using Exception::Exception;
};
class EFileStreamError : public EStreamError {
  using EStreamError::EStreamError;
};
class EFOpenError : public EFileStreamError {
  using EFileStreamError::EFileStreamError;
};
class EFCreateError : public EFileStreamError {
  using EFileStreamError::EFileStreamError;
};
class EWriteError : public EStreamError {
  using EStreamError::EStreamError;
};

// A picture that is missing from the catalogue, or that cannot be decoded.
class EPictureCollectionError : public Exception {
  using Exception::Exception;
};

// The display cannot be set up (mode, window, renderer, surfaces).
class EDisplayError : public Exception {
  using Exception::Exception;
};

// The text the error box shows: the message, with a full stop added when its last
// character sorts after "." (so "...)" or "...!" are left alone).
std::string ErrorBoxText(const std::string& Message);
