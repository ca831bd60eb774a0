// Truth of a JSON parameter value (RapidJSON), kept apart so that only its users pull RapidJSON in.
#pragma once

#include <rapidjson/document.h>

// A boolean gives its value, an integer whether it is 1, a string whether it is "true", "yes",
// "on" or "1" ignoring case; anything else is false.
bool jsonValueIsTrue(const rapidjson::Value& value);
