/*
 * Turns owned flower records into views and views back into owned records. Both directions run
 * through the same templates: the target's text type decides whether a text is merely pointed at
 * or its characters are duplicated. A view therefore lasts no longer than the record it came from,
 * while an owned copy outlives the read buffer.
 */
#include "data/records.hpp"

#include <cstddef>
#include <type_traits>

namespace verdant {
namespace {

// Copies every text the two tables name, field by field, from one record
// kind to the other.
template <typename To, typename From, typename ToFields, typename FromFields>
void CopyTexts(To& to, const From& from, const ToFields& to_fields, const FromFields& from_fields) {
  // Texts are paired by index alone, so both tables must list the fields in the same order.
  for (std::size_t i = 0; i < to_fields.size(); ++i) {
    using ToText = std::remove_reference_t<decltype(to.*to_fields[i])>;
    // The conversion is spelled out because std::string does not convert implicitly from
    // std::string_view.
    to.*to_fields[i] = ToText(from.*from_fields[i]);
  }
}

template <typename To, typename From>
To SortCopy(const From& from) {
  To to;
  using ToText = std::remove_cvref_t<decltype(to.Names)>;
  using FromText = std::remove_cvref_t<decltype(from.Names)>;
  CopyTexts(to, from, kSortTexts<ToText>, kSortTexts<FromText>);
  // Height is a number, which the text copy passes over; without this line it would stay 0.
  to.Height = from.Height;
  return to;
}

template <typename To, typename From>
To CulturalCopy(const From& from) {
  To to;
  using ToText = std::remove_cvref_t<decltype(to.CommonName)>;
  using FromText = std::remove_cvref_t<decltype(from.CommonName)>;
  CopyTexts(to, from, kCulturalFields<ToText>, kCulturalFields<FromText>);
  return to;
}

}  // namespace

SortRecordView ViewOf(const SortRecord& record) { return SortCopy<SortRecordView>(record); }
CulturalRecordView ViewOf(const CulturalRecord& record) {
  return CulturalCopy<CulturalRecordView>(record);
}
SortRecord OwnedCopy(const SortRecordView& record) { return SortCopy<SortRecord>(record); }
CulturalRecord OwnedCopy(const CulturalRecordView& record) {
  return CulturalCopy<CulturalRecord>(record);
}

}  // namespace verdant
