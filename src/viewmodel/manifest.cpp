#include "viewmodel/manifest.hpp"

#include <nlohmann/json.hpp>

namespace viewmodel {

Manifest parseManifest(std::string_view body) {
  Manifest manifest;
  if (body.size() > kManifestLimit) return manifest;
  const nlohmann::json doc = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return manifest;
  if (const auto it = doc.find("version"); it != doc.end() && it->is_string())
    manifest.version = it->get<std::string>();
  if (const auto it = doc.find("url"); it != doc.end() && it->is_string())
    manifest.url = it->get<std::string>();
  return manifest;
}

}  // namespace viewmodel
