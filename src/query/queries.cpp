/*
 * Resolves the chosen field to a member pointer once, so matching a record needs no further
 * choice.
 */
#include "query/queries.hpp"

#include <array>

namespace verdant {
namespace {

// Indexed by SortTextField, so the order must follow that enum: kUses is 1 and picks Uses.
constexpr std::array<std::string_view SortRecordView::*, 3> kTestedFields{
    &SortRecordView::Names, &SortRecordView::Uses, &SortRecordView::LightColorSeason};

}  // namespace

SortTextQuery::SortTextQuery(SortTextField field, std::string_view text)
    : field_(kTestedFields[static_cast<std::size_t>(field)]), key_(text) {}

}  // namespace verdant
