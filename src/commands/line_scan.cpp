#include "commands/line_scan.hpp"

#include <algorithm>
#include <utility>

#include "base/fatal.hpp"
#include "data/line_format.hpp"
#include "data/line_reader.hpp"

namespace verdant {
namespace {

using line_format::kCarriageReturn;
using line_format::kEndOfDataMark;
using line_format::kFieldSeparator;
using line_format::kLineEnd;
using line_format::kLineFeed;
using line_format::kQuote;
constexpr char kBlank = ' ';
constexpr char kTab = '\t';

// A line of blanks and tabs, or none, holds no data: the reader takes it as
// one empty text.
bool HoldsNoData(std::string_view line) {
  return std::ranges::all_of(line, [](char c) { return c == kBlank || c == kTab; });
}

void ReadField(LineReader& reader, FieldForm form, std::string& text) {
  if (form == FieldForm::kText) {
    reader.ReadTextField(text);
  } else {
    reader.ReadIntegerField();
  }
}

}  // namespace

LineReading ReadLineAsRecord(std::string bytes, std::span<const FieldForm> forms) {
  using Shape = LineReading::Shape;
  LineReader reader(std::move(bytes));
  std::string text;
  std::size_t fields = 0;
  try {
    for (const FieldForm form : forms) {
      ReadField(reader, form, text);
      ++fields;
    }
  } catch (const FatalError& failure) {
    if (failure.Message() == kOverflowMessage) return {Shape::kOverflow, fields};
    if (failure.Message() == kInputPastEndMessage) return {Shape::kFewerFields, fields};
    throw;
  }
  // What is left the reader would take as the next record's first fields.
  try {
    while (!reader.AtEndOfData()) {
      reader.ReadTextField(text);
      ++fields;
    }
  } catch (const FatalError& failure) {
    if (failure.Message() != kInputPastEndMessage) throw;
  }
  return {fields == forms.size() ? Shape::kOneRecord : Shape::kMoreFields, fields};
}

LineScanner::LineScanner(std::span<const FieldForm> forms, FindingSink& findings,
                         MendedBytes* mended, std::uint64_t located_record)
    : forms_(forms), findings_(findings), mended_(mended), located_record_(located_record) {
  if (located_record_ == 1) located_place_ = line_start_;
}

void LineScanner::Feed(std::string_view bytes) {
  if (data_ended_) {
    hidden_bytes_ += bytes.size();
    Write(bytes);
    return;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == kEndOfDataMark) {
      data_ended_ = true;
      end_mark_ = {line_feeds_ + 1, offset_};
      EndData();
      // Nothing from the mark on is data: it stays as it is.
      Write(bytes.substr(i));
      hidden_bytes_ = bytes.size() - i - 1;
      return;
    }
    Take(bytes[i]);
  }
}

void LineScanner::Finish() {
  if (!data_ended_) EndData();
  if (hidden_bytes_ > 0) {
    findings_.Found({FindingKind::kHiddenAfterEndMark, end_mark_, hidden_bytes_, false});
  }
}

// Line ends count outside quoted texts only, as the reader's do; a double
// quote opens a text only where a field starts, after blanks, as the
// reader's text fields take it. Inside a text the next double quote closes
// it.
void LineScanner::Take(char byte) {
  if (carriage_return_pending_) {
    carriage_return_pending_ = false;
    if (byte == kLineFeed) {
      Count(byte);
      EndLine(LineEnd::kCrLf);
      return;
    }
    EndLine(LineEnd::kCr);
  }
  if (place_ == Place::kQuoted) {
    line_.push_back(byte);
    if (byte == kQuote) place_ = Place::kFieldStart;
    Count(byte);
    return;
  }
  if (byte == kCarriageReturn) {
    Count(byte);
    carriage_return_pending_ = true;
    return;
  }
  if (byte == kLineFeed) {
    Count(byte);
    EndLine(LineEnd::kLf);
    return;
  }
  line_.push_back(byte);
  if (place_ == Place::kUnquoted) {
    if (byte == kFieldSeparator) place_ = Place::kFieldStart;
  } else if (byte == kQuote) {
    place_ = Place::kQuoted;
    quote_ = {line_feeds_ + 1, offset_};
  } else if (byte != kBlank && byte != kFieldSeparator) {
    place_ = Place::kUnquoted;
  }
  Count(byte);
}

void LineScanner::Count(char byte) {
  last_byte_line_ = line_feeds_ + 1;
  if (byte == kLineFeed) ++line_feeds_;
  ++offset_;
}

// At the first byte 26 or the end of the file.
void LineScanner::EndData() {
  if (carriage_return_pending_) {
    carriage_return_pending_ = false;
    EndLine(LineEnd::kCr);
  }
  if (!line_.empty()) EndLine(LineEnd::kNone);
  CloseEmptyRun(/*after_last_record=*/true);
  end_of_data_ = {last_byte_line_, offset_};
}

void LineScanner::EndLine(LineEnd end) {
  ++lines_;
  if (HoldsNoData(line_)) {
    EndEmptyLine(end);
  } else {
    EndLineWithData(end);
  }
  line_.clear();
  place_ = Place::kFieldStart;
  line_start_ = {line_feeds_ + 1, offset_};
  if (located_record_ == lines_ + 1 && lines_aligned_) located_place_ = line_start_;
}

void LineScanner::EndEmptyLine(LineEnd end) {
  lines_aligned_ = false;
  if (!empty_run_.open) {
    empty_run_.open = true;
    empty_run_.mended_start = mended_ ? mended_->Size() : 0;
  }
  Write(line_);
  WriteLineEnd(end, /*one_record=*/false);
  const EmptyLine empty{line_start_, line_.size(), end == LineEnd::kLf};
  if (empty_run_.listed.size() < kListedPerKind) {
    empty_run_.listed.push_back(empty);
    return;
  }
  ++empty_run_.unlisted;
  if (empty.ends_in_lf_alone) ++empty_run_.unlisted_lf_alone;
}

void LineScanner::EndLineWithData(LineEnd end) {
  using Shape = LineReading::Shape;
  CloseEmptyRun(/*after_last_record=*/false);
  Write(line_);
  if (place_ == Place::kQuoted) {
    // Only at the end of the data: the text runs to it, and a line end
    // added would become part of the text.
    findings_.Found({FindingKind::kOpenQuote, quote_, 0, false});
    return;
  }
  std::string bytes = std::move(line_);
  if (end != LineEnd::kNone) bytes.append(kLineEnd);
  const LineReading reading = ReadLineAsRecord(std::move(bytes), forms_);
  const bool one_record = reading.shape == Shape::kOneRecord;
  switch (reading.shape) {
    case Shape::kOneRecord:
      break;
    case Shape::kFewerFields:
      findings_.Found({FindingKind::kFewerFields, line_start_, reading.fields, false});
      break;
    case Shape::kMoreFields:
      findings_.Found({FindingKind::kMoreFields, line_start_, reading.fields, false});
      break;
    case Shape::kOverflow:
      findings_.Found({FindingKind::kOverflow, line_start_, reading.fields, false});
      break;
  }
  // A line end is mended only after a line that reads as one record: that
  // the line ends there is then the only sound reading.
  if (end == LineEnd::kLf) {
    findings_.Found({FindingKind::kLineEndInLfAlone, line_start_, 0, one_record});
  }
  if (end == LineEnd::kNone && one_record) {
    findings_.Found({FindingKind::kNoFinalLineEnd, line_start_, 0, true});
  }
  WriteLineEnd(end, one_record);
  last_line_one_record_ = one_record;
  lines_aligned_ = lines_aligned_ && one_record && (end == LineEnd::kCrLf || end == LineEnd::kCr);
}

// Empty lines after the last record hold nothing: they are mendable when
// the line before them reads as one record (or there is none), so that the
// reader took none of them into a record.
void LineScanner::CloseEmptyRun(bool after_last_record) {
  if (!empty_run_.open) return;
  const bool trailing = after_last_record && last_line_one_record_;
  for (const EmptyLine& empty : empty_run_.listed) {
    if (trailing) {
      findings_.Found({FindingKind::kBlankAfterRecords, empty.place, empty.blanks, true});
      continue;
    }
    findings_.Found({FindingKind::kEmptyLine, empty.place, empty.blanks, false});
    if (empty.ends_in_lf_alone) {
      findings_.Found({FindingKind::kLineEndInLfAlone, empty.place, 0, false});
    }
  }
  if (trailing) {
    if (empty_run_.unlisted > 0) {
      findings_.FoundUnlisted(FindingKind::kBlankAfterRecords, true, empty_run_.unlisted);
    }
    if (mended_) mended_->CutBackTo(empty_run_.mended_start);
  } else {
    if (empty_run_.unlisted > 0) {
      findings_.FoundUnlisted(FindingKind::kEmptyLine, false, empty_run_.unlisted);
    }
    if (empty_run_.unlisted_lf_alone > 0) {
      findings_.FoundUnlisted(FindingKind::kLineEndInLfAlone, false, empty_run_.unlisted_lf_alone);
    }
  }
  empty_run_ = EmptyRun{};
}

void LineScanner::Write(std::string_view bytes) {
  if (mended_ && !bytes.empty()) mended_->Write(bytes);
}

// The line end as it is, or CR LF where a line that reads as one record
// ends in LF alone or in nothing.
void LineScanner::WriteLineEnd(LineEnd end, bool one_record) {
  switch (end) {
    case LineEnd::kCrLf:
      Write(kLineEnd);
      break;
    case LineEnd::kCr:
      Write(std::string_view(&kCarriageReturn, 1));
      break;
    case LineEnd::kLf:
      Write(one_record ? kLineEnd : std::string_view(&kLineFeed, 1));
      break;
    case LineEnd::kNone:
      if (one_record) Write(kLineEnd);
      break;
  }
}

}  // namespace verdant
