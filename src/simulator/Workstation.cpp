/*
 * Answers each question about a workstation by reading fixed sections and keys of its scenario,
 * with a default when a key is missing or out of range. at() rereads simulation.ini each time it
 * is called, so a Workstation reflects the file as it stands at that moment. Readers come from
 * [Lecteurs], the card from [Carte], forced codes from [Retours] and [Erreurs], labels from
 * [Dictionnaire1] and [Dictionnaire2], and the journal switch from [Journal].
 */
#include "Workstation.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>

namespace standin {
namespace {

// Range checks against this bound keep the casts to uint16_t from wrapping.
constexpr int64_t kMaxU16 = std::numeric_limits<uint16_t>::max();
// More readers than any workstation has; a larger count reads as no count.
constexpr int64_t kMaxReaders = 1000;

}  // namespace

Workstation::Workstation(std::string folder, Scenario scenario)
    : folder_(std::move(folder)), scenario_(std::move(scenario)) {}

Workstation Workstation::at(const std::string& folder) { return Workstation(folder, Scenario::load(folder)); }

std::vector<std::string> Workstation::readers() const {
  // Example: Nombre=2 with only Lecteur1=A gives {"A", ""}. A missing name stays as an empty
  // entry, so reader numbers keep their positions.
  const int64_t count = scenario_.number("Lecteurs", "Nombre", 0, kMaxReaders).value_or(0);
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(count));
  for (int64_t i = 1; i <= count; ++i) {
    names.push_back(scenario_.text("Lecteurs", "Lecteur" + std::to_string(i)).value_or(""));
  }
  return names;
}

// Unlike readers(), this needs Nombre from 1 up: Nombre=0 or a missing value means no reader.
bool Workstation::hasReader() const { return scenario_.number("Lecteurs", "Nombre", 1, kMaxReaders).has_value(); }

std::optional<std::string> Workstation::cardFile() const {
  const auto name = scenario_.text("Carte", "Fichier");
  if (!name || name->empty()) return std::nullopt;
  // A name starting with '/' is taken as a full path; any other name is taken relative to the
  // folder.
  const std::string path = name->front() == '/' ? *name : pathInFolder(folder_, *name);
  std::error_code ignored;
  // File-system errors go into the ignored code and read as no card.
  if (path.empty() || !std::filesystem::is_regular_file(path, ignored)) return std::nullopt;
  return path;
}

uint16_t Workstation::cardState() const {
  return static_cast<uint16_t>(scenario_.number("Carte", "Etat", 0, kMaxU16).value_or(0));
}

uint16_t Workstation::sessionNumber() const {
  // The session defaults to 1 when the key is missing or out of range.
  return static_cast<uint16_t>(scenario_.number("Carte", "Session", 0, kMaxU16).value_or(1));
}

Outcome Workstation::outcome(const char* function, Outcome natural) const {
  // Status and error are overridden separately. Example: [Retours] Lec_LectureVitale=5 with no
  // [Erreurs] entry gives status 5 and keeps the natural error code.
  return {static_cast<uint16_t>(scenario_.number("Retours", function, 0, kMaxU16).value_or(natural.status)),
          static_cast<uint16_t>(scenario_.number("Erreurs", function, 0, kMaxU16).value_or(natural.error))};
}

std::optional<std::string> Workstation::label(int table, const std::string& code) const {
  if (table != 1 && table != 2) return std::nullopt;
  // The code is used as the key, so it matches regardless of letter case.
  return scenario_.text("Dictionnaire" + std::to_string(table), code);
}

bool Workstation::journalActive() const {
  // Any nonzero integer turns the journal on. A missing or non-numeric value, such as "oui",
  // leaves it off.
  const auto active =
      scenario_.number("Journal", "Actif", std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
  return active.value_or(0) != 0;
}

}  // namespace standin
