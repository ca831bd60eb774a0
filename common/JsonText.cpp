#include "JsonText.h"

#include <string>

#include "Unicode.h"

bool jsonValueIsTrue(const rapidjson::Value& value) {
  if (value.IsBool()) return value.GetBool();
  if (value.IsInt()) return value.GetInt() == 1;
  if (value.IsInt64()) return value.GetInt64() == 1;
  if (value.IsUint64()) return value.GetUint64() == 1;
  if (value.IsString()) {
    std::string text(value.GetString(), value.GetStringLength());
    return equalsNoCase(text, "true") || equalsNoCase(text, "yes") || equalsNoCase(text, "on") ||
           equalsNoCase(text, "1");
  }
  return false;
}
