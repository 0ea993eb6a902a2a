#include "platform/base/Exception.h"

std::string ErrorBoxText(const std::string& Message) {
  // Compared as bytes: letters beyond ASCII sort after "." as well.
  if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.') return Message + ".";
  return Message;
}
