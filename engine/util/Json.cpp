#include "engine/util/Json.h"

#include "engine/core/Log.h"

namespace engine {
namespace detail {

std::string JsonErrorText(const std::exception& e) {
  std::string text = e.what();
  // nlohmann gives line and column; the byte offset is what a caller can index the text with.
  if (const auto* parse = dynamic_cast<const Json::parse_error*>(&e))
    text += " (byte " + std::to_string(parse->byte) + ")";
  return text;
}

void JsonFieldSkipped(std::string_view name, const std::exception& e) {
  Debug::LogWarning("JSON member '" + std::string(name) + "' kept its default: " + JsonErrorText(e));
}

}  // namespace detail

void RequireJsonObject(const Json& j) {
  if (!j.is_object())
    throw Json::type_error::create(302, std::string("type must be object, but is ") + j.type_name(), &j);
}

}  // namespace engine
