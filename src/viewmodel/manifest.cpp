#include "viewmodel/manifest.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace viewmodel {
namespace {

// The parser has checked the text is UTF-8, so every byte but a continuation byte
// starts a character.
std::size_t characters(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

Manifest parseManifest(std::string_view body) {
  Manifest manifest;
  if (body.size() > kManifestLimit) return manifest;
  const nlohmann::json doc = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return manifest;
  if (const auto it = doc.find("version"); it != doc.end() && it->is_string())
    manifest.version = it->get<std::string>();
  if (characters(manifest.version) > kVersionLimit) return Manifest{};
  if (const auto it = doc.find("url"); it != doc.end() && it->is_string())
    manifest.url = it->get<std::string>();
  return manifest;
}

}  // namespace viewmodel
