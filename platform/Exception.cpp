#include "platform/Exception.h"

std::string ErrorBoxText(const std::string& message) {
  // Compared as bytes: letters beyond ASCII sort after "." as well.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}
