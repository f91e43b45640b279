#include "commands/record_output.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>

#include "base/byte_kernels.hpp"
#include "charset/cp437.hpp"
#include "commands/named.hpp"
#include "commands/usual_line_row.hpp"

namespace verdant {
namespace {

constexpr char kTab = '\t';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
// "-32768"
constexpr std::size_t kLongestNumber = 6;

constexpr std::array<Named<OutputFormat>, 3> kFormats{{
    {"tsv", OutputFormat::kTsv},
    {"csv", OutputFormat::kCsv},
    {"json", OutputFormat::kJson},
}};

// Tabs and line ends stay themselves, for the format to escape or quote;
// every other byte becomes the UTF-8 of the glyph the screen shows for it,
// so no byte of a file acts on a terminal the output reaches.
void AppendUtf8(std::string& out, std::uint8_t byte) {
  if (byte == kTab || byte == kLineFeed || byte == kCarriageReturn) {
    out.push_back(static_cast<char>(byte));
  } else if (byte >= 0x20 && byte < 0x7F) {
    out.push_back(static_cast<char>(byte));
  } else {
    out += cp437::Utf8(byte);
  }
}

// The length of the run of plain bytes text starts with: printable ASCII
// but the backslash, the bytes every format writes as they are, but for a
// double quote, which json escapes and csv doubles; it counts as plain when
// quotes_plain.
std::size_t PlainRun(std::string_view text, bool quotes_plain) {
  return PrintableRun(text, '\\', quotes_plain ? '\\' : '"');
}

// A byte that is not plain, in UTF-8 or as the escape the format writes: a
// tab, line end or backslash as \t, \n, \r or \\ in both tsv and json, and a
// double quote as \" in json.
void AppendEscapedByte(std::string& out, char c, bool escape_quotes) {
  switch (c) {
    case kTab:
      out += "\\t";
      break;
    case kLineFeed:
      out += "\\n";
      break;
    case kCarriageReturn:
      out += "\\r";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '"':
      if (escape_quotes) {
        out += "\\\"";
        break;
      }
      [[fallthrough]];
    default:
      AppendUtf8(out, static_cast<std::uint8_t>(c));
  }
}

// The text in UTF-8 with the bytes a format writes as escapes; runs of
// plain bytes, most of any text, are appended whole.
void AppendEscapedText(std::string& out, std::string_view text, bool escape_quotes) {
  while (!text.empty()) {
    const std::size_t run = PlainRun(text, !escape_quotes);
    out.append(text.substr(0, run));
    if (run == text.size()) return;
    AppendEscapedByte(out, text[run], escape_quotes);
    text.remove_prefix(run + 1);
  }
}

void AppendTsvText(std::string& out, std::string_view text) { AppendEscapedText(out, text, false); }

// Quoted, with quotes doubled, when the text holds a comma, a quote or a
// line end; as it is otherwise.
void AppendCsvText(std::string& out, std::string_view text) {
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos;
  if (quoted) out.push_back('"');
  while (!text.empty()) {
    const std::size_t run = PlainRun(text, false);
    out.append(text.substr(0, run));
    if (run == text.size()) break;
    if (text[run] == '"') out.push_back('"');
    AppendUtf8(out, static_cast<std::uint8_t>(text[run]));
    text.remove_prefix(run + 1);
  }
  if (quoted) out.push_back('"');
}

void AppendJsonText(std::string& out, std::string_view text) {
  out.push_back('"');
  AppendEscapedText(out, text, true);
  out.push_back('"');
}

void AppendField(std::string& out, const PrintedField& field,
                 void (*append_text)(std::string&, std::string_view)) {
  if (field.number) {
    std::array<char, kLongestNumber> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), *field.number);
    out.append(digits.data(), written.ptr);
  } else {
    append_text(out, field.text);
  }
}

// A tsv row whose texts are all plain, as most are, written into out at
// once, each text copied whole; false, with out as it was, when one is not.
bool AppendPlainTsvRow(std::span<const PrintedField> fields, std::string& out) {
  std::size_t most = fields.size();  // the tabs and the line feed
  for (const PrintedField& field : fields) {
    if (field.number) {
      most += kLongestNumber;
    } else if (PlainRun(field.text, true) == field.text.size()) {
      most += field.text.size();
    } else {
      return false;
    }
  }
  const std::size_t start = out.size();
  out.resize(start + most);
  char* next = out.data() + start;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) *next++ = kTab;
    const PrintedField& field = fields[i];
    if (field.number) {
      next = std::to_chars(next, next + kLongestNumber, *field.number).ptr;
    } else {
      next = std::copy(field.text.begin(), field.text.end(), next);
    }
  }
  *next++ = kLineFeed;
  out.resize(static_cast<std::size_t>(next - out.data()));
  return true;
}

// Waits until the descriptor takes more; false when it cannot be waited for.
bool AwaitRoom(int fd) {
  pollfd writable{fd, POLLOUT, 0};
  for (;;) {
    if (::poll(&writable, 1, -1) >= 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

DescriptorOutput::DescriptorOutput(int fd) : fd_(fd) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorOutput::~DescriptorOutput() { WriteOut(); }

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
  if (!WriteOut()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int DescriptorOutput::sync() { return WriteOut() ? 0 : -1; }

// A run of rows larger than the buffer goes out in one write after what the
// buffer holds, not through it.
std::streamsize DescriptorOutput::xsputn(const char* data, std::streamsize size) {
  const auto count = static_cast<std::size_t>(size);
  if (count < buffer_.size()) return std::streambuf::xsputn(data, size);
  if (!WriteOut()) return 0;
  if (failure_ != 0 || !WriteWhole(data, count)) return 0;
  return size;
}

// Once a write has failed, what comes after is thrown away: a reader that
// went away wants no more, and a full disk takes no more.
bool DescriptorOutput::WriteOut() {
  const bool written =
      failure_ == 0 && WriteWhole(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return written;
}

bool DescriptorOutput::WriteWhole(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written >= 0) {
      data += written;
      size -= static_cast<std::size_t>(written);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!AwaitRoom(fd_)) {
        failure_ = errno;
        return false;
      }
    } else if (errno != EINTR) {
      failure_ = errno;
      return false;
    }
  }
  return true;
}

int OutputFailure(const std::ostream& out) {
  const auto* descriptor = dynamic_cast<const DescriptorOutput*>(out.rdbuf());
  return descriptor == nullptr ? 0 : descriptor->Failure();
}

std::optional<OutputFormat> OutputFormatNamed(std::string_view name) {
  return ValueNamed<OutputFormat>(kFormats, name);
}

RecordPrinter::RecordPrinter(std::ostream& out, OutputFormat format,
                             std::span<const std::string_view> names)
    : out_(out), format_(format), names_(names) {}

void RecordPrinter::Header() {
  started_ = true;
  if (format_ == OutputFormat::kJson) {
    out_ << '[';
    return;
  }
  const char separator = format_ == OutputFormat::kTsv ? kTab : ',';
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (i > 0) out_ << separator;
    out_ << names_[i];
  }
  out_ << (format_ == OutputFormat::kTsv ? "\n" : "\r\n");
}

void RecordPrinter::Row(std::span<const PrintedField> fields) {
  scratch_.clear();
  AppendRow(fields, scratch_);
  Rows(scratch_);
}

// A JSON row that follows another begins with the comma between them.
void RecordPrinter::AppendRow(std::span<const PrintedField> fields, std::string& out) const {
  switch (format_) {
    case OutputFormat::kTsv:
      TsvRow(fields, out);
      break;
    case OutputFormat::kCsv:
      CsvRow(fields, out);
      break;
    case OutputFormat::kJson:
      out += ",";
      JsonRow(fields, out);
      break;
  }
}

bool RecordPrinter::AppendRowOfUsualLine(std::string_view line, std::string& out) const {
  return format_ == OutputFormat::kTsv && AppendTsvRowOfUsualLine(line, out);
}

void RecordPrinter::Rows(std::string_view rows) {
  if (!started_) Header();
  if (rows.empty()) return;
  if (format_ == OutputFormat::kJson && !any_row_) rows.remove_prefix(1);
  any_row_ = true;
  out_ << rows;
}

void RecordPrinter::TsvRow(std::span<const PrintedField> fields, std::string& out) {
  if (AppendPlainTsvRow(fields, out)) return;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.push_back(kTab);
    AppendField(out, fields[i], AppendTsvText);
  }
  out.push_back(kLineFeed);
}

// RFC 4180 ends its lines with CR LF.
void RecordPrinter::CsvRow(std::span<const PrintedField> fields, std::string& out) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.push_back(',');
    AppendField(out, fields[i], AppendCsvText);
  }
  out += "\r\n";
}

void RecordPrinter::JsonRow(std::span<const PrintedField> fields, std::string& out) {
  out += "\n{";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.push_back(',');
    AppendJsonText(out, fields[i].name);
    out.push_back(':');
    AppendField(out, fields[i], AppendJsonText);
  }
  out.push_back('}');
}

void RecordPrinter::Finish() {
  if (!started_) Header();
  if (format_ == OutputFormat::kJson) out_ << (any_row_ ? "\n]\n" : "]\n");
  out_.flush();
}

}  // namespace verdant
